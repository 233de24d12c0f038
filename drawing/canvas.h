#pragma once
// A software canvas of 32-bit pixels with the drawing state that the platform's drawing
// operations keep between calls (colour, rotation, scale, clear colour). Needs no SDL.
//
//     Canvas c(800, 600);
//     c.drawRed = c.drawGreen = c.drawBlue = 0;
//     canvasSegment(c, 0, 570, 800, 570, true);
//     uint32_t p = c.pixel(10, 570);  // 0xFF000000
#include <cstdint>
#include <string>
#include <vector>

namespace plod {

struct Sprite;

// Pixels are 0xAARRGGBB, always opaque (alpha 0xFF).
struct Canvas {
    Canvas() = default;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0xFF000000u) {}

    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    int clearRed = 255, clearGreen = 255, clearBlue = 255;
    int drawRed = 255, drawGreen = 255, drawBlue = 255;
    float rotation = 0;  // degrees, positive clockwise on screen
    float scaleX = 1, scaleY = 1;

    uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t packRgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// Fills every pixel with the clear colour.
void canvasClear(Canvas& canvas);

// A 1-pixel line in the drawing colour from (x1, y1) to (x2, y2), both moved half a pixel right
// and down onto pixel centres. One pixel is drawn per column (or per row, when the line is
// steeper than 45 degrees) from the start point's pixel up to, but not including, the end
// point's pixel; `lastPixel` adds the end point's pixel. Pixels off the canvas are skipped. A NaN
// or infinite end draws nothing, and so does a slanted line whose ends both lie about 1e12
// pixels or more away, whose course across the canvas is lost to rounding.
void canvasSegment(Canvas& canvas, float x1, float y1, float x2, float y2, bool lastPixel);

// Draws `sprite` with its handle on (x, y), scaled by (scaleX, scaleY) along its own axes and then
// turned by `rotation` about the handle. Every screen pixel whose centre lies inside the mapped
// rectangle takes the image's colour at the matching image point (bilinear when the sprite
// is filtered, else nearest), tinted by the drawing colour, and is written opaque when the
// sampled alpha is 128 or more; otherwise it is left alone. The arithmetic, in double, so that
// a test can redo it pixel by pixel:
//   (c, s) = spriteTurn(rotation); dx = (i + 0.5) - x; dy = (j + 0.5) - y;
//   u = handleX + (c * dx + s * dy) / scaleX;  v = handleY + (c * dy - s * dx) / scaleY;
// inside when 0 <= u < width and 0 <= v < height, where an edge whose inward side faces right
// on screen (or straight down, for a level edge) includes its centres and the opposite edge
// excludes them: a top-left rule, so abutting sprites never share or miss a pixel.
// Filtered: fu = u - 0.5, fv = v - 0.5, pixels floor(fu) and floor(fu) + 1 (likewise rows)
// clamped to the image, weights tu = fu - floor(fu), tv likewise; each channel, alpha too,
// is top = p00 + (p10 - p00) * tu, bottom = p01 + (p11 - p01) * tu, top + (bottom - top) * tv,
// then rounded to the nearest integer (halves up). Nearest: pixel floor(u), floor(v), clamped.
// Tint: channel * drawColour / 255, rounded to the nearest integer.
// A NaN or infinite position, rotation, scale or handle draws nothing, as does a zero scale.
void canvasSprite(Canvas& canvas, const Sprite& sprite, float x, float y);

// Text in the built-in 8 by 16 font (font.h): the set bits of each glyph in the drawing colour,
// the first cell's top-left corner at (x, y), the pen moving 8 pixels right per character. A
// character outside 32 to 127 draws nothing and does not move the pen. A glyph pixel lands on
// the screen pixel whose centre lies in it (top and left edges included), as with sprites. A
// NaN or infinite position draws nothing.
void canvasLabel(Canvas& canvas, const std::string& text, float x, float y);

// The cosine and sine of a rotation in degrees, exact at every multiple of 90 degrees, so that
// a quarter turn keeps pixel edges on pixel edges. A NaN or infinite rotation gives NaN for both.
struct SpriteTurn {
    double cos = 1;
    double sin = 0;
};
SpriteTurn spriteTurn(float degrees);

}  // namespace plod
