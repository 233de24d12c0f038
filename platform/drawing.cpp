// The drawing operations of platform.h, on the one screen canvas.
#include <utility>

#include "canvas.h"
#include "picture.h"
#include "platform.h"
#include "screen.h"

namespace plod {

namespace {

// One canvas for the whole process, made at 800 by 600 on first use; every drawing operation below
// writes into it, and openScreen replaces it in place.
Canvas& screen() {
    static Canvas canvas(800, 600);
    return canvas;
}

// Empty until setPlatformTrace stores a hook; the same object is read by every traced call.
std::function<void(std::string_view)>& trace() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

}  // namespace

// Assigning a fresh Canvas also resets the drawing state to the struct's defaults (white draw and
// clear colour, rotation 0, scale 1 by 1), and the pixels to opaque black.
void openScreen(int width, int height) { screen() = Canvas(width, height); }
Canvas& screenCanvas() { return screen(); }
// The pixel vector is copied, so the result keeps this moment's picture even while drawing goes
// on, and compares equal to another only pixel for pixel.
ScreenPicture screenPicture() { return ScreenPicture{screen().pixels}; }

void setPlatformTrace(std::function<void(std::string_view)> hook) { trace() = std::move(hook); }
// With no hook set, the call costs one emptiness check.
void tracePlatformCall(std::string_view name) {
    if (trace()) trace()(name);
}

// Only stores the colour; pixels change at the next clearFrame.
void setClearColour(int red, int green, int blue) {
    tracePlatformCall("setClearColour");
    Canvas& c = screen();
    c.clearRed = red;
    c.clearGreen = green;
    c.clearBlue = blue;
}

void clearFrame() {
    tracePlatformCall("clearFrame");
    canvasClear(screen());
}

void setDrawColour(int red, int green, int blue) {
    tracePlatformCall("setDrawColour");
    Canvas& c = screen();
    c.drawRed = red;
    c.drawGreen = green;
    c.drawBlue = blue;
}

// Colour, rotation and scale are state on the canvas, so they must be set before the draw they are
// meant to affect.
void drawSegment(float x1, float y1, float x2, float y2, bool lastPixel) {
    tracePlatformCall("drawSegment");
    canvasSegment(screen(), x1, y1, x2, y2, lastPixel);
}

void setSpriteRotation(float degrees) {
    tracePlatformCall("setSpriteRotation");
    screen().rotation = degrees;
}

void setSpriteScale(float across, float down) {
    tracePlatformCall("setSpriteScale");
    screen().scaleX = across;
    screen().scaleY = down;
}

void drawSprite(const Sprite* sprite, float x, float y, int /*frame*/) {
    tracePlatformCall("drawSprite");
    // A null sprite is still traced, but draws nothing.
    if (sprite) canvasSprite(screen(), *sprite, x, y);
}

void drawLabel(const std::string& text, float x, float y) {
    tracePlatformCall("drawLabel");
    canvasLabel(screen(), text, x, y);
}

}  // namespace plod
