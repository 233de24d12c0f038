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
    float rotation = 0;          // degrees, positive clockwise on screen
    float scaleX = 1, scaleY = 1;

    uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t packRgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

void canvasClear(Canvas& canvas);
void canvasSegment(Canvas& canvas, float x1, float y1, float x2, float y2, bool lastPixel);
void canvasSprite(Canvas& canvas, const Sprite& sprite, float x, float y);
void canvasLabel(Canvas& canvas, const std::string& text, float x, float y);

}  // namespace plod
