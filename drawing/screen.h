#pragma once
// The drawing's one screen canvas, for the backends and the replay tool: the game never
// includes this. openDisplay calls openScreen; presentFrame shows screenCanvas().
//
// Drawing is lazy: the drawing operations of platform.h only note what they were asked to draw
// since the last clear, and screenCanvas() rasterises what is not drawn yet. A run that never
// looks at the pixels (the replay tool without --png, the logic tests) never draws them.
//
//     clearFrame();
//     drawSegment(0, 570, 800, 570, true);
//     bool same = shown == screenDrawList();  // no pixel touched
//     folder.write(screenCanvas(), "frame-000000.png", &why);  // now drawn
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"

namespace plod {

struct Sprite;

// (Re)creates the screen canvas at this size with the drawing state of a newly opened display:
// white, rotation 0, scale 1 by 1, clear colour white. What it holds is unknown to
// screenDrawList() until the next clearFrame.
void openScreen(int width, int height);

// The screen canvas with everything drawn so far rasterised into it, in the order drawn, the
// same pixels as drawing each operation at once would give. Its drawing state (colour,
// rotation, scale, clear colour) is always the current one. A caller may write into it; a
// reference kept across later drawing sees that drawing only after the next call.
Canvas& screenCanvas();

enum class ScreenOpKind : uint8_t { Clear, Segment, Sprite, Label };

// One drawing operation with everything its pixels depend on; what it does not depend on
// keeps its default, so that two equal operations draw the same pixels.
struct ScreenOp {
    ScreenOpKind kind = ScreenOpKind::Clear;
    bool lastPixel = false;                      // Segment
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;        // Segment's ends; Sprite and Label at (x1, y1)
    float rotation = 0, scaleX = 1, scaleY = 1;  // Sprite
    int red = 0, green = 0, blue = 0;            // the drawing colour; for Clear the clear colour
    const Sprite* sprite = nullptr;          // Sprite: loaded sprites live as long as the process
    uint32_t textStart = 0, textLength = 0;  // Label: its text in the list's `texts`
};

// The screen's draw list: the operations drawn since the last clear (a few hundred bytes a
// frame), so a backend can keep the one it showed last and skip an unchanged one without looking
// at the pixels. Two lists compare equal only when both begin with a clear and hold the same
// operations, floats compared bit for bit: then they are the same
// pixels. A list that does not begin with a clear drew over pixels it does not know, and
// equals nothing, not even itself. Pixels written into screenCanvas() by hand are not in it.
struct DrawList {
    std::vector<ScreenOp> ops;
    std::string texts;  // the labels' texts, one after the other
    bool operator==(const DrawList& other) const;
};
// The screen's list as it stands; rasterises nothing. Keep a copy to compare with later.
const DrawList& screenDrawList();

// A development hook: when set, every platform operation reports its name as it is called, so a
// test can check the order of the game's calls. Unset in the game.
void setPlatformTrace(std::function<void(std::string_view)> trace);
void tracePlatformCall(std::string_view name);

}  // namespace plod
