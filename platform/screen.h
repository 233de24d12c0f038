#pragma once
// The platform core's one screen canvas, for the backends and the replay tool: the game never
// includes this. openDisplay calls openScreen; presentFrame shows screenCanvas().
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "canvas.h"

namespace plod {

// (Re)creates the screen canvas at this size with the drawing state of a newly opened display:
// white, rotation 0, scale 1 by 1, clear colour white.
void openScreen(int width, int height);
Canvas& screenCanvas();

// Identifies the picture the screen canvas holds once drawn: two equal values are the same
// pixels. A backend keeps the one it showed last, so that it need not send an unchanged picture.
struct ScreenPicture {
    std::vector<uint32_t> pixels;
    bool operator==(const ScreenPicture&) const = default;
};
ScreenPicture screenPicture();

// A development hook: when set, every platform operation reports its name as it is called, so a
// test can check the order of the game's calls. Unset in the game.
void setPlatformTrace(std::function<void(std::string_view)> trace);
void tracePlatformCall(std::string_view name);

}  // namespace plod
