// Placeholder: the software rasteriser.
#include "canvas.h"

#include <algorithm>

namespace plod {

// The clear colour is packed into one opaque pixel at the moment of clearing, so a colour set
// after this call shows only at the next clear.
void canvasClear(Canvas& c) {
    std::fill(c.pixels.begin(), c.pixels.end(), packRgb(c.clearRed, c.clearGreen, c.clearBlue));
}
void canvasSegment(Canvas&, float, float, float, float, bool) {}
void canvasSprite(Canvas&, const Sprite&, float, float) {}
void canvasLabel(Canvas&, const std::string&, float, float) {}

}  // namespace plod
