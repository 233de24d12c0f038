#pragma once
// The operations the game calls: display, drawing, sprites, keyboard, timer and process.
//
// Two backends implement the display, keyboard, timer and process parts: `plod` links the SDL2
// one (platform/sdl/), the tests and `plod_replay` link the scripted one (replay/).
// Drawing and sprites live in drawing/ (no SDL) and draw into one 800 by 600 software canvas
// (screen.h); a backend only shows that canvas. Nothing here includes or calls the game.
//
//     openDisplay(800, 600, 32, 60);
//     setDrawColour(0, 0, 0);
//     drawSegment(0, 570, 800, 570, true);
//     presentFrame();
#include <cstddef>
#include <cstdint>
#include <string>

namespace plod {

// Windows virtual-key codes, the game's names for the keys it reads.
enum class VirtualKey : int {
    Escape = 0x1B,
    Left = 0x25,
    Right = 0x27,
    D = 0x44,
    F = 0x46,
};

struct Sprite;     // a decoded image with its handle and load options (image.h)
struct TickTimer;  // a periodic tick source owned by the backend

// ---- process and display (backend) ----

// The backend's own set-up; called once by the game's start-up, before openDisplay.
void initPlatform();

// Opens the full-screen display of `width` by `height` pixels, at the screen's refresh rate
// nearest `refreshRate` where it can switch to a mode of that size. `depth` (bits a pixel, 32
// from the game) is not read: the canvas is 32-bit whatever it says. Resets the drawing state to
// white, rotation 0, scale 1 by 1. Always returns true: where no display at all can be had the
// backend does not return but ends the process with status 1 and one line on standard error.
bool openDisplay(int width, int height, int depth, int refreshRate);

// Shows the canvas, paced to 60 frames a second: in step with the display's refresh where it
// really runs at 60 Hz, otherwise by waiting for the next 1000/60 ms slot.
void presentFrame();

// Closes the display and ends the process with status 0. Does not return.
[[noreturn]] void quitProgram();

// ---- drawing (drawing/, into the screen canvas) ----

void setClearColour(int red, int green, int blue);
// Fills the whole canvas with the clear colour.
void clearFrame();
// Colour of later lines and text and tint of later sprites; each channel 0 to 255.
void setDrawColour(int red, int green, int blue);
// A 1-pixel line from (x1, y1) to (x2, y2), end points moved half a pixel onto pixel centres; the
// end point's own pixel is drawn only when `lastPixel` is set.
void drawSegment(float x1, float y1, float x2, float y2, bool lastPixel);
// Rotation in degrees, positive clockwise on screen, of later sprites.
void setSpriteRotation(float degrees);
// Scale of later sprites along the image's own axes.
void setSpriteScale(float across, float down);
// Draws `sprite` with its handle on (x, y), scaled then turned about the handle, tinted by the
// drawing colour, writing only pixels whose alpha is at least one half. A null sprite draws
// nothing.
void drawSprite(const Sprite* sprite, float x, float y);
// Text in the built-in 8 by 16 font, the first cell's top-left corner at (x, y).
void drawLabel(const std::string& text, float x, float y);

// ---- sprites (drawing/) ----

// Makes `size` bytes at `bytes` openable under `name` (exact, case-sensitive). The bytes are not
// copied and must live as long as the process. Returns 1, or 0 when the name is taken already.
int registerEmbeddedFile(const char* name, const unsigned char* bytes, std::size_t size);
// While on, every sprite loaded gets its handle at its centre. Off at program start.
void setCentreHandlesOnLoad(bool on);
// Decodes the embedded PNG named `name` masked with black and filtered. Returns nullptr
// ("nothing") when the image cannot be opened or decoded. The sprite lives until the process
// ends.
const Sprite* loadSprite(const char* name);

// ---- keyboard (backend) ----

// Takes in the pending events, then answers whether `key` is down at this moment.
bool isKeyHeld(VirtualKey key);
// Takes in the pending events, then returns how many times `key` went down since the previous
// call for the same key; the count restarts at 0. Auto-repeat is not counted. A focus
// change clears the counts and held states from before it, at its first sign (a regained focus
// shows first in a key event, often before the window system says so).
int keyPresses(VirtualKey key);

// ---- timer (backend) ----

// A new periodic timer of period 1000 / rate ms, truncated to whole ms and kept within 1 ms to
// 2^31 - 1 ms; a rate of 0 or less, or NaN, never ticks. Its ticks are counted only when the
// game thread takes in its events (isKeyHeld, keyPresses).
TickTimer* startTickTimer(float rate);
// Ticks counted so far. Takes in no events itself. While the count is 0 it sleeps until some
// timer's tick is pending, or for a short while at most, so that a wait loop around it does not
// spin a core; a key does not wake it (the loop's next intake takes the key in).
int tickCount(TickTimer* timer);
// No further tick of the timer is counted.
void stopTickTimer(TickTimer* timer);
// Destroys a stopped timer.
void releaseTickTimer(TickTimer* timer);

}  // namespace plod
