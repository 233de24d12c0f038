// The drawing operations of platform.h, on the one screen. They are noted down, not drawn: the
// pixels are made when screenCanvas() is asked for them (screen_list.h).
#include <utility>

#include "canvas.h"
#include "image.h"
#include "platform.h"
#include "screen.h"
#include "screen_list.h"

namespace plod {

namespace {

// A fresh screen of the given size: the canvas starts opaque black with the default colours,
// rotation and scale, and nothing is noted yet.
ScreenList newScreen(int width, int height) { return ScreenList{Canvas(width, height), {}, 0}; }

// Made on first use at 800 by 600; every operation in this file reads and writes this one list.
ScreenList& screen() {
    static ScreenList list = newScreen(800, 600);
    return list;
}

// Empty by default, so tracePlatformCall does nothing until setPlatformTrace installs a hook.
std::function<void(std::string_view)>& trace() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

}  // namespace

// Replaces the whole screen, so anything noted and the colours, rotation and scale held on the old
// canvas are dropped.
void openScreen(int width, int height) { screen() = newScreen(width, height); }
Canvas& screenCanvas() { return drawPending(screen()); }
const DrawList& screenDrawList() { return screen().list; }

void setPlatformTrace(std::function<void(std::string_view)> hook) { trace() = std::move(hook); }
void tracePlatformCall(std::string_view name) {
    if (trace()) trace()(name);
}

// Stored on the canvas, not noted; out-of-range values are kept as given and clamped to 0 to 255
// only when a clear is rasterised.
void setClearColour(int red, int green, int blue) {
    tracePlatformCall("setClearColour");
    Canvas& c = screen().canvas;
    c.clearRed = red;
    c.clearGreen = green;
    c.clearBlue = blue;
}

void clearFrame() {
    tracePlatformCall("clearFrame");
    recordClear(screen());
}

// Set straight on the canvas like the clear colour, and likewise clamped only when drawing.
void setDrawColour(int red, int green, int blue) {
    tracePlatformCall("setDrawColour");
    Canvas& c = screen().canvas;
    c.drawRed = red;
    c.drawGreen = green;
    c.drawBlue = blue;
}

void drawSegment(float x1, float y1, float x2, float y2, bool lastPixel) {
    tracePlatformCall("drawSegment");
    recordSegment(screen(), x1, y1, x2, y2, lastPixel);
}

// Like the scale below, kept on the canvas rather than noted as a step.
void setSpriteRotation(float degrees) {
    tracePlatformCall("setSpriteRotation");
    screen().canvas.rotation = degrees;
}

void setSpriteScale(float across, float down) {
    tracePlatformCall("setSpriteScale");
    screen().canvas.scaleX = across;
    screen().canvas.scaleY = down;
}

// A null sprite is still traced but notes nothing.
void drawSprite(const Sprite* sprite, float x, float y) {
    tracePlatformCall("drawSprite");
    if (sprite) recordSprite(screen(), *sprite, x, y);
}

void drawLabel(const std::string& text, float x, float y) {
    tracePlatformCall("drawLabel");
    recordLabel(screen(), text, x, y);
}

}  // namespace plod
