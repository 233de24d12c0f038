/*
 * Records each drawing call as a ScreenOp holding the canvas's drawing state at the moment of the
 * call, and rasterises only when drawPending is asked for the pixels. recordClear empties the list
 * and starts it with a clear, so operations recorded but not yet drawn are dropped unseen. append
 * draws and then forgets a full list before adding to it. drawPending replays the operations from
 * `drawn` onward, loading each one's recorded state into the canvas, and then puts back the state
 * it found, so callers keep seeing the current colour, rotation and scale.
 */
#include "screen_list.h"

#include <bit>
#include <string_view>
#include <utility>

#include "image.h"

namespace plod {

namespace {

// Bit for bit, so that -0 and 0 count as different and a NaN as equal to itself: equal
// operations then take the very same inputs.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Every field is compared, including those an operation's kind does not use; the recorders leave
// those at their defaults, so they always match between operations of the same kind.
bool sameOp(const ScreenOp& a, const ScreenOp& b) {
    return a.kind == b.kind && a.lastPixel == b.lastPixel && sameBits(a.x1, b.x1) &&
           sameBits(a.y1, b.y1) && sameBits(a.x2, b.x2) && sameBits(a.y2, b.y2) &&
           sameBits(a.rotation, b.rotation) && sameBits(a.scaleX, b.scaleX) &&
           sameBits(a.scaleY, b.scaleY) && a.red == b.red && a.green == b.green &&
           a.blue == b.blue && a.sprite == b.sprite && a.textStart == b.textStart &&
           a.textLength == b.textLength;
}

bool beginsWithClear(const DrawList& p) {
    return !p.ops.empty() && p.ops.front().kind == ScreenOpKind::Clear;
}

ScreenOp withDrawColour(ScreenOpKind kind, const Canvas& c) {
    ScreenOp op;
    op.kind = kind;
    op.red = c.drawRed;
    op.green = c.drawGreen;
    op.blue = c.drawBlue;
    return op;
}

// The pending operations are drawn before the list is emptied, so the pixels still hold them. The
// new list then begins without a clear and compares equal to nothing. The test runs before the
// push, so the list never holds more than kMaxScreenOps operations. The texts can pass their limit
// by one label, since the text is appended after this check.
void append(ScreenList& screen, const ScreenOp& op) {
    DrawList& p = screen.list;
    if (p.ops.size() >= kMaxScreenOps || p.texts.size() >= kMaxScreenTextBytes) {
        drawPending(screen);
        p.ops.clear();
        p.texts.clear();
        screen.drawn = 0;
    }
    p.ops.push_back(op);
}

// The canvas's drawing state, which an operation borrows while it is drawn.
struct DrawingState {
    int clearRed, clearGreen, clearBlue;
    int drawRed, drawGreen, drawBlue;
    float rotation, scaleX, scaleY;
};

DrawingState stateOf(const Canvas& c) {
    return {c.clearRed, c.clearGreen, c.clearBlue, c.drawRed, c.drawGreen,
            c.drawBlue, c.rotation,   c.scaleX,    c.scaleY};
}

void restoreState(Canvas& c, const DrawingState& s) {
    c.clearRed = s.clearRed, c.clearGreen = s.clearGreen, c.clearBlue = s.clearBlue;
    c.drawRed = s.drawRed, c.drawGreen = s.drawGreen, c.drawBlue = s.drawBlue;
    c.rotation = s.rotation, c.scaleX = s.scaleX, c.scaleY = s.scaleY;
}

// Copies the operation's recorded state into the canvas before the canvas call. State that the
// kind does not carry stays as the canvas holds it, and drawPending restores the whole state
// afterwards.
void drawOp(Canvas& c, const ScreenOp& op, const std::string& texts) {
    switch (op.kind) {
    case ScreenOpKind::Clear:
        c.clearRed = op.red, c.clearGreen = op.green, c.clearBlue = op.blue;
        canvasClear(c);
        break;
    case ScreenOpKind::Segment:
        c.drawRed = op.red, c.drawGreen = op.green, c.drawBlue = op.blue;
        canvasSegment(c, op.x1, op.y1, op.x2, op.y2, op.lastPixel);
        break;
    case ScreenOpKind::Sprite:
        c.drawRed = op.red, c.drawGreen = op.green, c.drawBlue = op.blue;
        c.rotation = op.rotation, c.scaleX = op.scaleX, c.scaleY = op.scaleY;
        canvasSprite(c, *op.sprite, op.x1, op.y1);
        break;
    case ScreenOpKind::Label:
        c.drawRed = op.red, c.drawGreen = op.green, c.drawBlue = op.blue;
        // textStart and textLength were set by recordLabel from the same texts string, so the
        // slice lies within it.
        canvasLabel(c, texts.substr(op.textStart, op.textLength), op.x1, op.y1);
        break;
    }
}

}  // namespace

// A list that does not begin with a clear fails here, even when compared with itself. The texts
// are compared whole because label operations refer to them only by offset.
bool DrawList::operator==(const DrawList& other) const {
    if (!beginsWithClear(*this) || !beginsWithClear(other)) return false;
    if (ops.size() != other.ops.size() || texts != other.texts) return false;
    for (size_t k = 0; k < ops.size(); ++k)
        if (!sameOp(ops[k], other.ops[k])) return false;
    return true;
}

void recordClear(ScreenList& screen) {
    // Whatever was not drawn yet is covered by the clear, so it is dropped unseen.
    screen.list.ops.clear();
    screen.list.texts.clear();
    screen.drawn = 0;
    // The clear colour is read now, so a later change to it does not alter this clear.
    const Canvas& c = screen.canvas;
    ScreenOp op;
    op.kind = ScreenOpKind::Clear;
    op.red = c.clearRed;
    op.green = c.clearGreen;
    op.blue = c.clearBlue;
    screen.list.ops.push_back(op);
}

void recordSegment(ScreenList& screen, float x1, float y1, float x2, float y2, bool lastPixel) {
    ScreenOp op = withDrawColour(ScreenOpKind::Segment, screen.canvas);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    op.lastPixel = lastPixel;
    append(screen, op);
}

void recordSprite(ScreenList& screen, const Sprite& sprite, float x, float y) {
    const Canvas& c = screen.canvas;
    ScreenOp op = withDrawColour(ScreenOpKind::Sprite, c);
    op.x1 = x, op.y1 = y;
    op.rotation = c.rotation, op.scaleX = c.scaleX, op.scaleY = c.scaleY;
    op.sprite = &sprite;
    append(screen, op);
}

void recordLabel(ScreenList& screen, const std::string& text, float x, float y) {
    ScreenOp op = withDrawColour(ScreenOpKind::Label, screen.canvas);
    op.x1 = x, op.y1 = y;
    append(screen, op);
    // After append, which may have emptied the texts.
    DrawList& p = screen.list;
    // The offset is the length of texts before this label. For example, after a label "L1", a
    // second label "abc" gets textStart 2 and textLength 3.
    p.ops.back().textStart = static_cast<uint32_t>(p.texts.size());
    p.ops.back().textLength = static_cast<uint32_t>(text.size());
    p.texts += text;
}

Canvas& drawPending(ScreenList& screen) {
    Canvas& c = screen.canvas;
    const std::vector<ScreenOp>& ops = screen.list.ops;
    // With nothing pending, this skips saving and restoring the state.
    if (screen.drawn == ops.size()) return c;
    const DrawingState now = stateOf(c);
    for (; screen.drawn < ops.size(); ++screen.drawn)
        drawOp(c, ops[screen.drawn], screen.list.texts);
    // Without this, the canvas would be left in the last operation's colour, rotation and scale
    // rather than the caller's current state.
    restoreState(c, now);
    return c;
}

}  // namespace plod
