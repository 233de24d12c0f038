// The lazy screen: the pixels screenCanvas() gives against drawing every call at once on a plain
// Canvas, and what screenDrawList() tells apart.
#include "screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "image.h"
#include "platform.h"
#include "run.h"
#include "run_script.h"
#include "screen_list.h"
#include "script_backend.h"
#include "state.h"

namespace plod {
namespace {

// Every case opens the screen at this size and builds its reference Canvas at the same size, so
// the size assertions in expectSameCanvas hold and each pixel index means the same place in both.
constexpr int kWidth = 64, kHeight = 48;

// A filtered sprite of colours and alphas on both sides of one half, and the game's kind of
// one-pixel leg, unfiltered.
const Sprite& sprite(int which) {
    // Each immediately invoked lambda runs once, on the first call. The array is static, so the
    // pointer that drawSprite receives from &sprite(n) stays valid after this function returns and
    // is the same on every call.
    static const Sprite sprites[2] = {
        [] {
            Sprite s;
            s.width = 5;
            s.height = 4;
            s.handleX = 2.5f;
            s.handleY = 2;
            // Twenty pixels of four bytes fill the 5×4 sprite. The casts to uint8_t wrap the
            // products modulo 256: k=3 gives red 176, green 296→40 and blue 162. Alpha is 255
            // unless k is a multiple of 3, where it is k*13, so k=0 gives 0 and k=18 gives 234.
            for (int k = 0; k < 20; ++k)
                s.rgba.insert(s.rgba.end(),
                              {static_cast<uint8_t>(k * 53 + 17), static_cast<uint8_t>(k * 97 + 5),
                               static_cast<uint8_t>(255 - k * 31),
                               static_cast<uint8_t>(k % 3 ? 255 : k * 13)});
            return s;
        }(),
        [] {
            Sprite s;
            s.width = s.height = 1;
            s.handleX = s.handleY = 0.5f;
            s.options.filtered = false;
            s.rgba = {114, 114, 114, 255};
            return s;
        }(),
    };
    return sprites[which];
}

// One call of a sequence. Look compares the screen with the reference at that point; Poke writes
// a pixel into the canvas that screenCanvas() gives (and into the reference).
struct Call {
    enum Kind { ClearColour, Clear, Colour, Segment, Rotation, Scale, SpriteAt, Label, Look, Poke };
    // What a to d and text hold depends on kind. They carry colour components, segment ends, a
    // rotation, two scale factors or a sprite's x and y, with the sprite index in c. For Poke they
    // hold column, row and colour. The text holds a label's string, or "last" for a segment that
    // draws its end pixel.
    Call(Kind kind, float a = 0, float b = 0, float c = 0, float d = 0, std::string text = {})
        : kind(kind), a(a), b(b), c(c), d(d), text(std::move(text)) {}
    Kind kind;
    float a, b, c, d;
    std::string text;
};

Call clearColour(int r, int g, int b) { return {Call::ClearColour, float(r), float(g), float(b)}; }
Call clear() { return {Call::Clear}; }
Call colour(int r, int g, int b) { return {Call::Colour, float(r), float(g), float(b)}; }
Call segment(float x1, float y1, float x2, float y2, bool last = false) {
    return {Call::Segment, x1, y1, x2, y2, last ? "last" : ""};
}
Call rotation(float degrees) { return {Call::Rotation, degrees}; }
Call scale(float across, float down) { return {Call::Scale, across, down}; }
Call spriteAt(int which, float x, float y) { return {Call::SpriteAt, x, y, float(which)}; }
Call label(const std::string& text, float x, float y) { return {Call::Label, x, y, 0, 0, text}; }
Call look() { return {Call::Look}; }
// The float keeps the small colours the cases poke (77, 99, 1, 2) exactly, and drawAtOnce and
// callScreen turn it back into an int.
Call poke(int i, int j, uint32_t colour) { return {Call::Poke, float(i), float(j), float(colour)}; }

// The obvious way: every call changes the canvas at once.
void drawAtOnce(Canvas& c, const Call& k) {
    // Truncation gives the components for ClearColour and Colour. For Poke it gives column r, row
    // g and colour b.
    const int r = static_cast<int>(k.a), g = static_cast<int>(k.b), b = static_cast<int>(k.c);
    switch (k.kind) {
    case Call::ClearColour: c.clearRed = r, c.clearGreen = g, c.clearBlue = b; break;
    case Call::Clear: canvasClear(c); break;
    case Call::Colour: c.drawRed = r, c.drawGreen = g, c.drawBlue = b; break;
    case Call::Segment: canvasSegment(c, k.a, k.b, k.c, k.d, k.text == "last"); break;
    case Call::Rotation: c.rotation = k.a; break;
    case Call::Scale: c.scaleX = k.a, c.scaleY = k.b; break;
    case Call::SpriteAt: canvasSprite(c, sprite(static_cast<int>(k.c)), k.a, k.b); break;
    case Call::Label: canvasLabel(c, k.text, k.a, k.b); break;
    case Call::Look: break;
    // Pixels are stored row-major, so poke(3, 10, 77) writes index 10*64+3 = 643 with packRgb(0,
    // 0, 77).
    case Call::Poke: c.pixels[static_cast<size_t>(g) * c.width + r] = packRgb(0, 0, b); break;
    }
}

// Mirrors drawAtOnce through the screen's free functions, so that both sides receive the same
// calls in the same order.
void callScreen(const Call& k) {
    const int r = static_cast<int>(k.a), g = static_cast<int>(k.b), b = static_cast<int>(k.c);
    switch (k.kind) {
    case Call::ClearColour: setClearColour(r, g, b); break;
    case Call::Clear: clearFrame(); break;
    case Call::Colour: setDrawColour(r, g, b); break;
    case Call::Segment: drawSegment(k.a, k.b, k.c, k.d, k.text == "last"); break;
    case Call::Rotation: setSpriteRotation(k.a); break;
    case Call::Scale: setSpriteScale(k.a, k.b); break;
    case Call::SpriteAt: drawSprite(&sprite(static_cast<int>(k.c)), k.a, k.b); break;
    case Call::Label: drawLabel(k.text, k.a, k.b); break;
    case Call::Look: break;
    case Call::Poke: {
        // The poke goes into the canvas screenCanvas() returns. The case about a caller's writes
        // expects it to land above everything drawn before the poke and below everything drawn
        // after it, and to be wiped by a later clear.
        Canvas& c = screenCanvas();
        c.pixels[static_cast<size_t>(g) * c.width + r] = packRgb(0, 0, b);
        break;
    }
    }
}

void expectSameCanvas(const Canvas& screen, const Canvas& reference) {
    // The sizes are asserted first, and the test stops if they differ, because the loop below
    // indexes the screen's pixels by the reference's size.
    ASSERT_EQ(screen.width, reference.width);
    ASSERT_EQ(screen.height, reference.height);
    // Counting the differing pixels gives one failure per comparison instead of thousands. The
    // drawing state is compared too, because the screen must report the same colours, rotation and
    // scale even while its drawing is deferred.
    int differing = 0;
    for (size_t p = 0; p < reference.pixels.size(); ++p)
        differing += screen.pixels[p] != reference.pixels[p];
    EXPECT_EQ(differing, 0) << "pixels differ";
    EXPECT_EQ(screen.drawRed, reference.drawRed);
    EXPECT_EQ(screen.drawGreen, reference.drawGreen);
    EXPECT_EQ(screen.drawBlue, reference.drawBlue);
    EXPECT_EQ(screen.clearRed, reference.clearRed);
    EXPECT_EQ(screen.clearGreen, reference.clearGreen);
    EXPECT_EQ(screen.clearBlue, reference.clearBlue);
    EXPECT_EQ(screen.rotation, reference.rotation);
    EXPECT_EQ(screen.scaleX, reference.scaleX);
    EXPECT_EQ(screen.scaleY, reference.scaleY);
}

std::vector<Call> gameFrame(const std::string& status) {
    // Rotation and scale are set back to 0 and 1 before the label, so the label is drawn with the
    // defaults. The second sprite scale(4, 7) also applies to the third sprite, because nothing
    // resets it in between.
    return {clear(),
            colour(0, 0, 0),
            segment(0, 40, 64, 40, true),
            colour(255, 255, 255),
            rotation(-6),
            spriteAt(0, 30.25f, 25.5f),
            scale(4, 7),
            rotation(12.5f),
            spriteAt(1, 20, 36),
            rotation(-23.3f),
            spriteAt(1, 40.4f, 33.1f),
            rotation(0),
            scale(1, 1),
            colour(0, 0, 0),
            label(status, 0, 0)};
}

// Labels of `length` characters each, at places and in colours that differ, after a clear.
std::vector<Call> longLabels(size_t count, size_t length) {
    // For n=10 the colour is (400%256, 900%256, 255-200%256) = (144, 132, 55). The label is drawn
    // at x=28, y=22. For n=0 the label starts at x=-2, partly off the left edge.
    std::vector<Call> calls = {clear()};
    for (size_t k = 0; k < count; ++k) {
        const int n = static_cast<int>(k);
        calls.push_back(colour(n * 40 % 256, n * 90 % 256, 255 - n * 20 % 256));
        calls.push_back(label(std::string(length, static_cast<char>('A' + n % 26)),
                              float(n * 3 % kWidth) - 2, float(n * 7 % kHeight)));
    }
    return calls;
}

std::vector<Call> manySegments(size_t count) {
    // Each segment runs from the top row to row kHeight-1 and has its own colour before it. So
    // count segments make 2*count+1 calls in all, counting the leading clear.
    std::vector<Call> calls = {clear()};
    for (size_t k = 0; k < count; ++k) {
        const int n = static_cast<int>(k);
        calls.push_back(colour(n % 256, n * 7 % 256, n * 13 % 256));
        calls.push_back(segment(float(n % kWidth), 0, float(n * 5 % kWidth), float(kHeight - 1)));
    }
    return calls;
}

// The first argument is taken by value so the copy can be appended to and returned without
// changing the caller's vector.
std::vector<Call> joined(std::vector<Call> a, const std::vector<Call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LazyScreen, GivesThePixelsOfDrawingEveryCallAtOnce) {
    const struct {
        const char* name;
        std::vector<Call> calls;
    } cases[] = {
        {"drawing on the new canvas before any clear",
         {colour(200, 10, 30), segment(2, 3, 60, 40), rotation(30), spriteAt(0, 20.5f, 17.25f),
          label("Ab", 3, 5)}},
        {"a frame as the game draws it", gameFrame("L0.00000000, R0.00000000")},
        {"two frames, the second over the first",
         joined(gameFrame("L1.5"), gameFrame("L9.99999975e-005, R28.7000008"))},
        {"the state changes between operations of one kind",
         {clear(), colour(255, 0, 0), segment(0, 0, 63, 47), colour(0, 255, 0),
          segment(0, 47, 63, 0, true), rotation(30), spriteAt(0, 20, 20), rotation(-45),
          scale(3, 2), spriteAt(0, 20, 20), colour(100, 200, 50), scale(12, 20), rotation(200),
          spriteAt(1, 40, 30), label("xyz", 10.5f, 30.25f)}},
        {"a clear colour set after the clear applies to the next clear only",
         {clearColour(10, 20, 30), clear(), clearColour(200, 0, 0), segment(1, 1, 50, 9), look(),
          clear(), label("A", 8, 8)}},
        {"a look in the middle of a frame, then more drawing",
         {clear(), spriteAt(0, 12, 12), look(), segment(0, 12, 63, 13), label("q", 9, 3), look(),
          rotation(90), spriteAt(0, 14, 12)}},
        {"a look before any operation and two looks in a row",
         {look(), clear(), look(), look(), segment(5, 5, 5, 40, true)}},
        {"a caller's writes stay under later drawing and go under a clear",
         {clear(), segment(0, 10, 63, 10), poke(3, 10, 77), poke(30, 30, 99),
          segment(0, 30, 40, 30), look(), poke(5, 5, 1), clear(), poke(6, 6, 2), label("W", 0, 0)}},
        {"a clear drops what was drawn before it unseen",
         {clear(), spriteAt(0, 10, 10), spriteAt(0, 30, 30), clearColour(0, 0, 255), clear(),
          label("ok", 20, 20)}},
        {"a list too long to keep is drawn first", manySegments(kMaxScreenOps + 40)},
        {"labels too long to keep are drawn first", longLabels(12, kMaxScreenTextBytes / 5)},
        {"drawing after the too long list",
         joined(manySegments(kMaxScreenOps), {look(), label("after", 1, 30), spriteAt(0, 5, 5)})},
    };
    // Each case reopens the screen, so pending drawing and state from the previous case do not
    // carry over. Both sides take every call in step. A Look compares them mid-sequence, and every
    // case is compared once more at the end.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        openScreen(kWidth, kHeight);
        Canvas reference(kWidth, kHeight);
        for (size_t step = 0; step < k.calls.size(); ++step) {
            drawAtOnce(reference, k.calls[step]);
            callScreen(k.calls[step]);
            // The step number in the trace tells which look failed when a case has several.
            if (k.calls[step].kind == Call::Look) {
                SCOPED_TRACE("look at step " + std::to_string(step));
                expectSameCanvas(screenCanvas(), reference);
            }
        }
        expectSameCanvas(screenCanvas(), reference);
    }
}

TEST(LazyScreen, DrawingAndItsDrawListTouchNoPixelUntilTheCanvasIsAskedFor) {
    openScreen(kWidth, kHeight);
    // The reference and the pixel copy are taken before any drawing. Only the later call to
    // screenCanvas() may bring the pixels up to date, so the first comparison shows that drawing
    // and screenDrawList() left them as they were.
    const Canvas& kept = screenCanvas();
    const std::vector<uint32_t> before = kept.pixels;
    for (const Call& k : gameFrame("L0.00000000")) callScreen(k);
    const DrawList list = screenDrawList();
    EXPECT_EQ(kept.pixels, before);
    // Asking for the canvas again is what draws the pending frame, so the pixels now differ from
    // the copy.
    EXPECT_NE(screenCanvas().pixels, before);
}

// The frame loop through the real start-up with nothing looking at the pixels, as in the
// replay tool without --png and the logic tests: the frames are noted, never drawn.
TEST(LazyScreen, AGameRunThatNeverLooksDrawsNothing) {
    // The reference is taken before the game starts. The game's own start-up reopens the screen at
    // its display size, and the assertion on the size below relies on that.
    const Canvas& kept = screenCanvas();
    Game game;
    test::runScript(game, KeyScript{{KeyInstruction{1, "R", "F"}, KeyInstruction{3, "R", ""}}});
    // As the display opened them: black, untouched by the four frames.
    ASSERT_EQ(kept.pixels.size(), 800u * 600u);
    EXPECT_TRUE(std::all_of(kept.pixels.begin(), kept.pixels.end(),
                            [](uint32_t p) { return p == packRgb(0, 0, 0); }));
    // Only the last frame's operations are kept as a list; the earlier frames were never drawn
    // onto kept.
    EXPECT_EQ(screenDrawList().ops.size(), 6u) << "clear, line, body, two legs, status";
    // Calling screenCanvas() here draws the kept frame for the first time. The two pixels checked
    // then differ, where before every pixel was black.
    EXPECT_EQ(screenCanvas().pixel(400, 570), packRgb(0, 0, 0));
    EXPECT_EQ(screenCanvas().pixel(400, 571), packRgb(255, 255, 255));
}

// The parts of one frame that a test below changes one at a time.
struct Frame {
    int clearRed = 255;
    int red = 0;
    float lineY = 40;
    bool lastPixel = true;
    float turn = -6;
    float across = 4, down = 7;
    int which = 0;
    float x = 30.25f, y = 25.5f;
    std::string text = "L0.00000000, R", secondText = "0.00000000";
    float textX = 0;
    bool extraLabel = false;
    bool stateChangedAfterwards = false;
};

DrawList drawListOf(const Frame& f) {
    // The clear colour is set and the clear comes first, so every list starts with a clear. The
    // test below it shows that a list without one never compares equal.
    setClearColour(f.clearRed, 255, 255);
    clearFrame();
    setDrawColour(f.red, 0, 0);
    drawSegment(0, f.lineY, 64, f.lineY, f.lastPixel);
    setDrawColour(255, 255, 255);
    setSpriteRotation(f.turn);
    setSpriteScale(f.across, f.down);
    drawSprite(&sprite(f.which), f.x, f.y);
    setSpriteRotation(0);
    setSpriteScale(1, 1);
    setDrawColour(0, 0, 0);
    drawLabel(f.text, f.textX, 0);
    drawLabel(f.secondText, 0, 20);
    if (f.extraLabel) drawLabel("!", 0, 20);
    // These calls change only the drawing state after the last operation. The list must not differ
    // because of them.
    if (f.stateChangedAfterwards) {
        setDrawColour(1, 2, 3);
        setSpriteRotation(45);
        setSpriteScale(2, 2);
        setClearColour(0, 0, 0);
    }
    return screenDrawList();
}

TEST(DrawList, TheSameFrameDrawnTwiceIsEqualAndAnyChangeInWhatItDrawsIsNot) {
    openScreen(kWidth, kHeight);
    // The lists are built one after another on the same open screen. Each clearFrame starts a new
    // list, so base holds only its own frame.
    const DrawList base = drawListOf(Frame{});
    EXPECT_TRUE(base == drawListOf(Frame{}));
    EXPECT_TRUE(base == drawListOf(Frame{.stateChangedAfterwards = true}))
        << "the drawing state after the last operation draws nothing";

    // Several changes move a value by one float step: 40.000004f is the next float above 40,
    // -6.0000005f the next below -6, and 30.250002f the next above 30.25. So the comparison must
    // be exact, with no tolerance.
    const struct {
        const char* name;
        std::function<void(Frame&)> change;
    } changes[] = {
        {"clear colour", [](Frame& f) { f.clearRed = 254; }},
        {"drawing colour", [](Frame& f) { f.red = 1; }},
        {"a segment's end", [](Frame& f) { f.lineY = 40.000004f; }},
        {"the end point's pixel", [](Frame& f) { f.lastPixel = false; }},
        {"rotation", [](Frame& f) { f.turn = -6.0000005f; }},
        {"scale across", [](Frame& f) { f.across = 4.5f; }},
        {"scale down", [](Frame& f) { f.down = 7.5f; }},
        {"sprite", [](Frame& f) { f.which = 1; }},
        {"sprite position", [](Frame& f) { f.x = 30.250002f; }},
        {"text", [](Frame& f) { f.secondText = "0.00000001"; }},
        {"the same letters split otherwise between the labels",
         [](Frame& f) { f.text = "L0.00000000, ", f.secondText = "R0.00000000"; }},
        {"label position", [](Frame& f) { f.textX = 1; }},
        {"one operation more", [](Frame& f) { f.extraLabel = true; }},
    };
    // Each change starts from default Frame values, so only one thing differs from base. Both ==
    // and != are checked, so neither operator is taken as the other's inverse.
    for (const auto& k : changes) {
        SCOPED_TRACE(k.name);
        Frame changed;
        k.change(changed);
        const DrawList other = drawListOf(changed);
        EXPECT_FALSE(base == other);
        EXPECT_TRUE(base != other);
    }
}

TEST(DrawList, AListWithoutALeadingClearEqualsNothingNotEvenItself) {
    openScreen(kWidth, kHeight);
    // A freshly opened screen has no leading clear, so even the empty list is unequal to itself.
    const DrawList empty = screenDrawList();
    EXPECT_FALSE(empty == empty);
    setDrawColour(0, 0, 0);
    drawSegment(0, 40, 64, 40, true);
    const DrawList first = screenDrawList();
    EXPECT_FALSE(first == first);
    // Reopening and repeating the same calls still gives no leading clear, so the two lists
    // differ.
    openScreen(kWidth, kHeight);
    setDrawColour(0, 0, 0);
    drawSegment(0, 40, 64, 40, true);
    EXPECT_FALSE(first == screenDrawList());
    EXPECT_TRUE(first != screenDrawList());

    // A list grown past what is kept is drawn and forgotten: it no longer knows what is under it.
    for (const Call& k : manySegments(kMaxScreenOps)) callScreen(k);
    const DrawList overflowed = screenDrawList();
    EXPECT_FALSE(overflowed == overflowed);
    EXPECT_LT(overflowed.ops.size(), kMaxScreenOps);
}

// Few labels with long texts: the texts kept stay within the cap and one label's length.
TEST(DrawList, LabelTextsPastWhatIsKeptAreDrawnAndForgotten) {
    openScreen(kWidth, kHeight);
    // A fifth of the text cap lets about five labels' texts be kept before the cap is passed. The
    // 40 labels pass it many times.
    const size_t length = kMaxScreenTextBytes / 5;
    size_t most = 0;
    for (const Call& k : longLabels(40, length)) {
        callScreen(k);
        // The largest kept text size is recorded after every call. The bound is then the cap plus
        // one label, which allows for the label that crosses the cap.
        most = std::max(most, screenDrawList().texts.size());
    }
    EXPECT_LT(most, kMaxScreenTextBytes + length);
    const DrawList overflowed = screenDrawList();
    EXPECT_FALSE(overflowed == overflowed);
}

// What the backend relies on to skip presenting: the idle game draws equal lists frame after
// frame, and a moving leg makes them differ.
TEST(DrawList, TheIdleGameDrawsEqualFramesAndAStepDoesNot) {
    // The callback runs once per frame and records that frame's list, so there is one list for
    // each frame the script runs.
    auto drawListsOf = [](KeyScript script) {
        std::vector<DrawList> lists;
        Game game;
        test::runScript(game, std::move(script), [&] { lists.push_back(screenDrawList()); });
        return lists;
    };
    const std::vector<DrawList> idle = drawListsOf(KeyScript{{KeyInstruction{3, "", ""}}});
    ASSERT_EQ(idle.size(), 3u);
    EXPECT_TRUE(idle[0] == idle[1]);
    EXPECT_TRUE(idle[1] == idle[2]);
    const std::vector<DrawList> step =
        drawListsOf(KeyScript{{KeyInstruction{1, "R", "F"}, KeyInstruction{1, "R", ""}}});
    ASSERT_EQ(step.size(), 2u);
    // The idle frames and the first frame of the step script already differ, and so do the step
    // script's two frames.
    EXPECT_FALSE(idle[0] == step[0]);
    EXPECT_FALSE(step[0] == step[1]);
}

}  // namespace
}  // namespace plod
