// What one frame shows: the first frame through the real start-up, and frames of states set up
// by hand, checked against the same sprites drawn at positions worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "game_fixture.h"
#include "image.h"
#include "platform.h"
#include "run.h"
#include "run_script.h"
#include "screen.h"
#include "script_backend.h"
#include "state.h"

namespace plod {
namespace {

const uint32_t kWhite = packRgb(255, 255, 255);
const uint32_t kBlack = packRgb(0, 0, 0);
const uint32_t kLegGrey = packRgb(114, 114, 114);

struct Rect {
    int left, top, right, bottom;  // inclusive
    bool contains(int i, int j) const { return i >= left && i <= right && j >= top && j <= bottom; }
};
constexpr Rect kLeftLegAtStart{136, 506, 176, 570};
constexpr Rect kRightLegAtStart{228, 506, 268, 570};
constexpr Rect kStatusAtStart{0, 0, 191, 15};

// The first frame as the frame wait finds it, from the real start-up with no key held, and the
// game it was drawn from (for its sprites).
struct FirstFrame {
    Game game;
    Canvas canvas;
};

const FirstFrame& firstFrame() {
    static FirstFrame* frame = [] {
        auto* f = new FirstFrame;
        test::runScript(f->game, "1 -\n", [f] { f->canvas = screenCanvas(); });
        return f;
    }();
    return *frame;
}

bool onLeg(int i, int j) {
    return kLeftLegAtStart.contains(i, j) || kRightLegAtStart.contains(i, j);
}

TEST(FirstFrame, TheGroundLineRunsAcrossRowFiveHundredSeventyUnderTheLegs) {
    const Canvas& c = firstFrame().canvas;
    ASSERT_EQ(c.width, 800);
    ASSERT_EQ(c.height, 600);
    // The legs are drawn after the line and cover it under their 41 columns.
    for (int i = 0; i < 800; ++i)
        EXPECT_EQ(c.pixel(i, 570), onLeg(i, 570) ? kLegGrey : kBlack) << "column " << i;
    for (int i = 0; i < 800; ++i) EXPECT_EQ(c.pixel(i, 571), kWhite) << "column " << i;
}

TEST(FirstFrame, EachLegIsAFortyOneBySixtyFiveGreyRectangleStandingOnTheLine) {
    const Canvas& c = firstFrame().canvas;
    for (Rect leg : {kLeftLegAtStart, kRightLegAtStart}) {
        for (int j = leg.top; j <= leg.bottom; ++j)
            for (int i = leg.left; i <= leg.right; ++i)
                ASSERT_EQ(c.pixel(i, j), kLegGrey) << i << "," << j;
        // Below the belly the columns beside a leg are white, down to the line.
        for (int j = 553; j < 570; ++j) {
            EXPECT_EQ(c.pixel(leg.left - 1, j), kWhite) << leg.left - 1 << "," << j;
            EXPECT_EQ(c.pixel(leg.right + 1, j), kWhite) << leg.right + 1 << "," << j;
        }
    }
}

TEST(FirstFrame, TheStatusLineIsBlackTextInTheTopLeftCorner) {
    const Canvas& c = firstFrame().canvas;
    const std::string text = "L0.00000000, R0.00000000";
    Canvas expected(800, 16);
    canvasClear(expected);
    expected.drawRed = expected.drawGreen = expected.drawBlue = 0;
    canvasLabel(expected, text, 0, 0);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 800; ++i)
            ASSERT_EQ(c.pixel(i, j), expected.pixel(i, j)) << i << "," << j;
    // Only black and white there, black confined to the 24 cells, and every cell but the space
    // holds some black.
    for (size_t cell = 0; cell < text.size(); ++cell) {
        int black = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 8; ++i) {
                uint32_t p = c.pixel(static_cast<int>(cell) * 8 + i, j);
                EXPECT_TRUE(p == kBlack || p == kWhite);
                black += p == kBlack;
            }
        EXPECT_EQ(black > 0, text[cell] != ' ') << "cell " << cell;
    }
    for (int j = 0; j < 16; ++j)
        for (int i = kStatusAtStart.right + 1; i < 800; ++i) ASSERT_EQ(c.pixel(i, j), kWhite);
}

// The body is its image copied one for one, (u, v) landing on (53 + u, 402 + v): every other
// pixel outside the legs, the line and the status line is white.
TEST(FirstFrame, TheBodyIsItsImageCopiedOneForOneBetweenTheLegs) {
    const FirstFrame& f = firstFrame();
    ASSERT_NE(f.game.bodySprite, nullptr) << "the body sprite did not load";
    const Sprite& body = *f.game.bodySprite;
    ASSERT_EQ(body.width, 294);
    ASSERT_EQ(body.height, 168);
    for (int j = 16; j < 600; ++j)
        for (int i = 0; i < 800; ++i) {
            if (onLeg(i, j) || j == 570) continue;
            uint32_t expected = kWhite;
            int u = i - 53, v = j - 402;
            if (u >= 0 && u < 294 && v >= 0 && v < 168) {
                const uint8_t* p = &body.rgba[(static_cast<size_t>(v) * 294 + u) * 4];
                if (p[3] >= 128) expected = packRgb(p[0], p[1], p[2]);
            }
            ASSERT_EQ(f.canvas.pixel(i, j), expected) << i << "," << j;
        }
}

TEST(FirstFrame, TheSilhouetteSpansItsColumnsAndRowsWithTheBellyAndTrunkTipWhereTheyBelong) {
    const Canvas& c = firstFrame().canvas;
    int minI = 800, maxI = -1, minJ = 600, maxJ = -1;
    int bellyLowest = -1;  // between the legs
    std::vector<int> lastRow;
    for (int j = 16; j < 600; ++j)
        for (int i = 0; i < 800; ++i) {
            if (onLeg(i, j) || j == 570 || c.pixel(i, j) == kWhite) continue;
            minI = std::min(minI, i), maxI = std::max(maxI, i);
            minJ = std::min(minJ, j), maxJ = std::max(maxJ, j);
            if (i > kLeftLegAtStart.right && i < kRightLegAtStart.left) bellyLowest = j;
            if (j == 552) lastRow.push_back(i);
        }
    EXPECT_EQ(minI, 107);
    EXPECT_EQ(maxI, 345);
    EXPECT_EQ(minJ, 410);
    EXPECT_EQ(maxJ, 552);
    EXPECT_EQ(bellyLowest, 544);
    EXPECT_EQ(lastRow, std::vector<int>{328});  // the trunk's tip
}

// ---- frames of states set up by hand ----

// Sprites of the game's sizes whose every pixel differs from its neighbours, so that moving
// them by the least step of a float changes what is drawn.
Sprite testBody() {
    Sprite s;
    s.width = 294;
    s.height = 168;
    s.handleX = 147;
    s.handleY = 84;
    for (int v = 0; v < 168; ++v)
        for (int u = 0; u < 294; ++u) {
            uint8_t alpha = (u < 10 || v > 150) ? 0 : 255;
            s.rgba.insert(s.rgba.end(), {static_cast<uint8_t>(u * 37 + v * 11),
                                         static_cast<uint8_t>(u * 5 + v * 91),
                                         static_cast<uint8_t>(u * v), alpha});
        }
    return s;
}

Sprite testLeg(bool gradient) {
    Sprite s;
    if (gradient) {
        s.width = s.height = 2;
        s.handleX = s.handleY = 1;
        s.rgba = {0, 90, 255, 255, 255, 10, 0, 255, 40, 255, 170, 255, 200, 0, 90, 255};
    } else {
        s.width = s.height = 1;
        s.handleX = s.handleY = 0.5f;
        s.rgba = {114, 114, 114, 255};
    }
    return s;
}

// The drawing state seen by each drawSprite call.
struct SpriteCall {
    float rotation, scaleX, scaleY;
    int red, green, blue;
};

class DrawSceneTest : public ::testing::Test {
protected:
    void SetUp() override { openScreen(800, 600); }
    void TearDown() override { setPlatformTrace({}); }

    // Plays one frame from `game` through the game's own frame, recording each drawSprite's
    // drawing state, and returns the state the scene was drawn from. The states set up here are
    // ones that the frame's logic leaves as they are, unless the test plays keys.
    Game drawFrame(Game game, const std::string& held = "", const std::string& presses = "") {
        setPlatformTrace([this](std::string_view name) {
            if (name != "drawSprite") return;
            const Canvas& c = screenCanvas();
            sprites.push_back({c.rotation, c.scaleX, c.scaleY, c.drawRed, c.drawGreen, c.drawBlue});
        });
        Game shown = test::playFrame(game, held, presses);
        setPlatformTrace({});
        return shown;
    }

    std::vector<SpriteCall> sprites;
};

// The frame drawn by hand: white, the line, then each sprite at the given place and turn.
struct Placed {
    const Sprite* sprite;
    float x, y, rotation, scaleX, scaleY;
};
Canvas expectedFrame(const std::vector<Placed>& placed, const std::string& status) {
    Canvas c(800, 600);
    canvasClear(c);
    c.drawRed = c.drawGreen = c.drawBlue = 0;
    canvasSegment(c, 0, 570, 800, 570, true);
    c.drawRed = c.drawGreen = c.drawBlue = 255;
    for (const Placed& p : placed) {
        c.rotation = p.rotation;
        c.scaleX = p.scaleX;
        c.scaleY = p.scaleY;
        if (p.sprite) canvasSprite(c, *p.sprite, p.x, p.y);
    }
    c.drawRed = c.drawGreen = c.drawBlue = 0;
    canvasLabel(c, status, 0, 0);
    return c;
}

int differences(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (size_t k = 0; k < a.pixels.size(); ++k) n += a.pixels[k] != b.pixels[k];
    return n;
}

// Fallen and waiting, so that the frame's logic moves nothing: the body high enough to lie
// under the status line, both legs on the body and on each other.
TEST_F(DrawSceneTest, EachPartIsDrawnOverThoseBeforeItAndNothingElseIsDrawn) {
    const Sprite body = testBody();
    const Sprite leg = testLeg(true);
    Game game;
    game.bodySprite = &body;
    game.legSprite = &leg;
    game.posture = Posture::Fallen;
    game.frameNumber = 10;
    game.leftLeg = {.x = 100, .height = 500, .angle = 20, .overreach = 1.5f, .tilt = 2};
    game.rightLeg = {.x = 120, .height = 495, .angle = -30, .tilt = -5};
    game.bodyHeight = 520;
    drawFrame(game);

    const Placed bodyAt{&body, 107, 50, -3, 1, 1};
    const Placed leftAt{&leg, 100, 70, 20, 41, 65};
    const Placed rightAt{&leg, 120, 75, -30, 41, 65};
    const std::string status = "L1.50000000, R0.00000000";
    const Canvas drawn = screenCanvas();
    EXPECT_EQ(differences(drawn, expectedFrame({bodyAt, leftAt, rightAt}, status)), 0);
    // The parts overlap, so another order would show.
    EXPECT_GT(differences(drawn, expectedFrame({bodyAt, rightAt, leftAt}, status)), 0);
    EXPECT_GT(differences(drawn, expectedFrame({leftAt, rightAt, bodyAt}, status)), 0);
}

// The first frame of a right outward step from the start.
TEST_F(DrawSceneTest, TheFirstFrameOfARightOutwardStepPlacesEachSpriteExactly) {
    const Sprite body = testBody();
    const Sprite leg = testLeg(true);
    Game game;
    game.bodySprite = &body;
    game.legSprite = &leg;
    const Game shown = drawFrame(game, "R", "F");
    EXPECT_EQ(shown.rightLeg.x, 249.333328f);
    EXPECT_EQ(shown.rightLeg.height, 31.4666672f);
    EXPECT_EQ(shown.rightLeg.angle, -0.833333313f);
    EXPECT_EQ(shown.rightLeg.tilt, -0.200000003f);

    ASSERT_EQ(sprites.size(), 3u);
    // Body: turned by the tilt sum, unscaled, untinted.
    EXPECT_EQ(sprites[0].rotation, -0.200000003f);
    EXPECT_EQ(sprites[0].scaleX, 1);
    EXPECT_EQ(sprites[0].scaleY, 1);
    EXPECT_EQ(sprites[0].red + sprites[0].green + sprites[0].blue, 3 * 255);
    // Left leg, then right leg, each turned by its own angle and stretched to 41 by 65.
    EXPECT_EQ(sprites[1].rotation, 0);
    EXPECT_EQ(sprites[2].rotation, -0.833333313f);
    for (int k : {1, 2}) {
        EXPECT_EQ(sprites[k].scaleX, 41);
        EXPECT_EQ(sprites[k].scaleY, 65);
        EXPECT_EQ(sprites[k].red + sprites[k].green + sprites[k].blue, 3 * 255);
    }

    // (157 + 249.333328) / 2 - 3 lies halfway between two floats: ties to even give 200.166656.
    auto frameWith = [&](float bodyX, float rightY) {
        return expectedFrame({{&body, bodyX, 486, -0.200000003f, 1, 1},
                              {&leg, 157, 539, 0, 41, 65},
                              {&leg, 249.333328f, rightY, -0.833333313f, 41, 65}},
                             "L0.00000000, R0.00000000");
    };
    const Canvas drawn = screenCanvas();
    EXPECT_EQ(differences(drawn, frameWith(200.166656f, 538.533325f)), 0);
    // The comparison tells neighbouring floats apart, so the positions above are the exact ones.
    EXPECT_GT(differences(drawn, frameWith(std::nextafter(200.166656f, 0.0f), 538.533325f)), 0);
    EXPECT_GT(differences(drawn, frameWith(std::nextafter(200.166656f, 1e9f), 538.533325f)), 0);
    EXPECT_GT(differences(drawn, frameWith(200.166656f, std::nextafter(538.533325f, 0.0f))), 0);
    EXPECT_GT(differences(drawn, frameWith(200.166656f, std::nextafter(538.533325f, 1e9f))), 0);
}

TEST_F(DrawSceneTest, TheBodyTurnsByTheSumOfTheTiltsAlone) {
    struct Case {
        float leftTilt, rightTilt, leftAngle, rightAngle, rotation;
    };
    const Case cases[] = {{12, -12, 57, -57, 0},
                          {0, -6, 0, 0, -6},
                          {-6, 0, -25, 25, -6},
                          {3.5f, 1.25f, 0, -25, 4.75f}};
    for (const Case& k : cases) {
        Game game;
        game.leftLeg.tilt = k.leftTilt;
        game.rightLeg.tilt = k.rightTilt;
        game.leftLeg.angle = k.leftAngle;
        game.rightLeg.angle = k.rightAngle;
        sprites.clear();
        drawFrame(game);
        ASSERT_EQ(sprites.size(), 3u);
        EXPECT_EQ(sprites[0].rotation, k.rotation);
        EXPECT_EQ(sprites[1].rotation, k.leftAngle);
        EXPECT_EQ(sprites[2].rotation, k.rightAngle);
    }
}

// The drawing state at the end of a frame is the same whatever was drawn: black, unturned,
// unscaled, ready for the next frame's ground line.
TEST_F(DrawSceneTest, EveryFrameEndsBlackUnturnedAndUnscaled) {
    Game turned;
    turned.leftLeg.angle = 57;
    turned.rightLeg.angle = -57;
    turned.leftLeg.tilt = -6;
    turned.rightLeg.overreach = 12.5f;
    turned.bodyHeight = 58;
    for (const Game& game : {Game{}, turned}) {
        drawFrame(game);
        const Canvas& c = screenCanvas();
        EXPECT_EQ(c.drawRed, 0);
        EXPECT_EQ(c.drawGreen, 0);
        EXPECT_EQ(c.drawBlue, 0);
        EXPECT_EQ(c.rotation, 0);
        EXPECT_EQ(c.scaleX, 1);
        EXPECT_EQ(c.scaleY, 1);
    }
}

TEST_F(DrawSceneTest, TheStatusLineJoinsBothOverreachValues) {
    Game game;
    game.leftLeg.overreach = 0.0001f;
    game.rightLeg.overreach = 28.7f;
    drawFrame(game);
    EXPECT_EQ(differences(screenCanvas(), expectedFrame({}, "L9.99999975e-005, R28.7000008")), 0);
}

// A leg at the top of its lift, turned 25 degrees anticlockwise about its centre (259, 525):
// its lower end swings toward +x.
TEST_F(DrawSceneTest, ALegAtTheTopOfItsLiftIsTurnedAboutItsCentre) {
    const Sprite leg = testLeg(false);
    Game game;
    game.legSprite = &leg;
    game.rightLeg.x = 259;
    game.rightLeg.height = 45;
    game.rightLeg.angle = -25;
    drawFrame(game);
    const Canvas& c = screenCanvas();
    auto at = [&](double x, double y) {
        return c.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    };
    // From the centre toward the lower edge's midpoint, about (272.7, 554.5).
    const double dx = 0.42261826, dy = 0.90630779;
    EXPECT_EQ(at(259, 525), kLegGrey);
    EXPECT_EQ(at(272.7 - 1.5 * dx, 554.5 - 1.5 * dy), kLegGrey);
    EXPECT_EQ(at(272.7 + 1.5 * dx, 554.5 + 1.5 * dy), kWhite);
    // And to the upper edge's midpoint, about (245.3, 495.5).
    EXPECT_EQ(at(245.3 + 1.5 * dx, 495.5 + 1.5 * dy), kLegGrey);
    EXPECT_EQ(at(245.3 - 1.5 * dx, 495.5 - 1.5 * dy), kWhite);
    // The side edges lie 20.5 px either side of the centre across the turned leg.
    EXPECT_EQ(at(259 + 19 * dy, 525 - 19 * dx), kLegGrey);
    EXPECT_EQ(at(259 + 22 * dy, 525 - 22 * dx), kWhite);
    EXPECT_EQ(at(259 - 19 * dy, 525 + 19 * dx), kLegGrey);
    EXPECT_EQ(at(259 - 22 * dy, 525 + 22 * dx), kWhite);
    // Unturned, the leg would cover its lower-left corner at (238.5, 557.5); turned, that end
    // has swung right.
    EXPECT_EQ(at(240, 556), kWhite);
}

}  // namespace
}  // namespace plod
