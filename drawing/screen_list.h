#pragma once
// The lazy screen behind screen.h: a canvas and the operations drawn since the last clear, of
// which the first `drawn` are in the canvas's pixels. Recording reads the drawing state from
// the canvas at the moment of the call; drawPending rasterises each operation with the state
// it was recorded with, so the pixels are those that drawing at once would have given.
//
//     ScreenList s{Canvas(800, 600), {}, 0};
//     s.canvas.drawRed = s.canvas.drawGreen = s.canvas.drawBlue = 0;
//     recordClear(s);
//     recordSegment(s, 0, 570, 800, 570, true);
//     uint32_t p = drawPending(s).pixel(10, 570);  // 0xFF000000
#include <cstddef>
#include <string>

#include "canvas.h"
#include "screen.h"

namespace plod {

struct ScreenList {
    Canvas canvas;
    DrawList list;     // since the last clear, or since the canvas was made
    size_t drawn = 0;  // how many of list.ops the canvas's pixels hold
};

// A list this long is drawn and forgotten, so that drawing with no clear and no look at the
// pixels cannot grow it without end; the list then begins with no clear and equals nothing.
inline constexpr size_t kMaxScreenOps = 1024;
inline constexpr size_t kMaxScreenTextBytes = 64 * 1024;

// Starts a new list that begins with a clear to the canvas's clear colour.
void recordClear(ScreenList& screen);
void recordSegment(ScreenList& screen, float x1, float y1, float x2, float y2, bool lastPixel);
void recordSprite(ScreenList& screen, const Sprite& sprite, float x, float y);
void recordLabel(ScreenList& screen, const std::string& text, float x, float y);

// Rasterises the operations not drawn yet, in order, and returns the canvas.
Canvas& drawPending(ScreenList& screen);

}  // namespace plod
