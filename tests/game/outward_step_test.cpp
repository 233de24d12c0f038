// The outward step: its lift, lowering and settle, and the stride test with its overreach.
#include "outward_step.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "state.h"
#include "upright.h"

namespace plod {
namespace {

using test::g9;
using test::holdKeys;
using test::playFrame;
using test::playScript;

struct Row {
    int frame;
    Phase phase;
    const char *x, *height, *angle, *tilt;
};

struct Targets {
    int frame;
    int32_t x, height, angle, tilt, deadline;
};

void expectRows(const std::vector<Game>& frames, Leg Game::*leg, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        ASSERT_LT(static_cast<size_t>(r.frame), frames.size());
        const Leg& l = frames[r.frame].*leg;
        EXPECT_EQ(l.phase, r.phase);
        EXPECT_EQ(g9(l.x), r.x);
        EXPECT_EQ(g9(l.height), r.height);
        EXPECT_EQ(g9(l.angle), r.angle);
        EXPECT_EQ(g9(l.tilt), r.tilt);
    }
}

void expectTargets(const std::vector<Game>& frames, Leg Game::*leg,
                   const std::vector<Targets>& rows) {
    for (const Targets& t : rows) {
        SCOPED_TRACE(t.frame);
        ASSERT_LT(static_cast<size_t>(t.frame), frames.size());
        const Leg& l = frames[t.frame].*leg;
        EXPECT_EQ(l.targetX, t.x);
        EXPECT_EQ(l.targetHeight, t.height);
        EXPECT_EQ(l.targetAngle, t.angle);
        EXPECT_EQ(l.targetTilt, t.tilt);
        EXPECT_EQ(l.deadline, t.deadline);
    }
}

// F released before the lift's tenth frame: the lift runs its ten frames, ends below 39 so the
// lowering is entered and left in the release frame, and the settle starts there.
TEST(OutwardStep, TappedRightStepFromTheStartingStance) {
    std::vector<Game> frames = playScript("1 R F\n40 -\n");
    expectRows(frames, &Game::rightLeg,
               {
                   {0, Phase::LiftOut, "249.333328", "31.4666672", "-0.833333313", "-0.200000003"},
                   {9, Phase::LiftOut, "252.333282", "35.6666718", "-8.33333302", "-2.00000024"},
                   {10, Phase::SettleOut, "252.666626", "35.4333382", "-7.91666651", "-1.90000021"},
                   {29, Phase::SettleOut, "259", "31", "0", "0"},
                   {30, Phase::Planted, "259", "31", "0", "0"},
                   {40, Phase::Planted, "259", "31", "0", "0"},
               });
    expectTargets(frames, &Game::rightLeg, {{10, 259, 31, 0, 0, 30}});
    EXPECT_EQ(frames[10].rightLeg.overreach, 0);
}

TEST(OutwardStep, HeldRightStepFromTheStartingStance) {
    std::vector<Game> frames = playScript("1 RF F\n70 F\n");
    expectRows(frames, &Game::rightLeg,
               {
                   {29, Phase::LiftOut, "259", "45", "-25", "-6"},
                   {30, Phase::LiftOut, "259", "45", "-25", "-6"},
                   {31, Phase::LowerOut, "259", "44.5", "-25", "-5.83333349"},
                   {42, Phase::LowerOut, "259", "39", "-25", "-4"},
                   {43, Phase::LowerOut, "259", "39", "-25", "-4"},
                   {44, Phase::SettleOut, "259.350006", "38.5999985", "-23.75", "-3.79999995"},
                   {63, Phase::SettleOut, "266", "31", "0", "0"},
                   {64, Phase::Planted, "266", "31", "0", "0"},
               });
    expectTargets(
        frames, &Game::rightLeg,
        {{30, 259, 45, -25, -6, 30}, {31, 259, 39, -25, -4, 43}, {44, 266, 31, 0, 0, 64}});
    // The spread is exactly 109: allowed.
    EXPECT_EQ(frames[44].rightLeg.overreach, 0);
}

TEST(OutwardStep, HeldLeftStepRunsOnTheSameFrames) {
    std::vector<Game> frames = playScript("1 LD D\n70 D\n");
    expectRows(frames, &Game::leftLeg,
               {
                   {30, Phase::LiftOut, "147", "45", "25", "6"},
                   {31, Phase::LowerOut, "147", "44.5", "25", "5.83333349"},
                   {64, Phase::Planted, "140", "31", "0", "0"},
               });
    expectTargets(frames, &Game::leftLeg, {{31, 147, 39, 25, 4, 43}, {44, 140, 31, 0, 0, 64}});
    EXPECT_EQ(frames[44].leftLeg.phase, Phase::SettleOut);
    EXPECT_EQ(frames[44].leftLeg.overreach, 0);
}

// The key held in frames S..S+k-1 and up from S+k, for either leg from the starting stance.
TEST(OutwardStep, ReleaseFrameDecidesTheLoweringAndTheLanding) {
    struct Case {
        int k;
        const char* height;  // at the end of the last lift frame
        int lowerDeadline;   // -1: already past, the lowering is left in the release frame
        int settleFrom, plantedAt;
        float rightLands, leftLands;
    };
    const Case cases[] = {
        {10, "35.6666718", -1, 10, 30, 259, 146}, {12, "36.6000061", -1, 12, 32, 259, 146},
        {13, "37.0666733", -1, 13, 33, 260, 145}, {17, "38.933342", -1, 17, 37, 261, 144},
        {18, "39.4000092", 18, 19, 39, 261, 144}, {19, "39.8666763", 20, 21, 41, 262, 143},
        {20, "40.3333435", 22, 23, 43, 262, 143}, {21, "40.8000107", 24, 25, 45, 262, 143},
        {24, "42.2000084", 30, 31, 51, 264, 142}, {30, "45", 42, 43, 63, 266, 140},
        {31, "45", 43, 44, 64, 266, 140},
    };
    struct Side {
        const char* keys;
        Leg Game::*leg;
        float Case::*lands;
    };
    const Side sides[] = {{"RF", &Game::rightLeg, &Case::rightLands},
                          {"LD", &Game::leftLeg, &Case::leftLands}};
    for (const Side& side : sides) {
        for (const Case& c : cases) {
            std::ostringstream script;
            script << "1 " << side.keys << ' ' << side.keys[1] << "\n";
            if (c.k > 1) script << c.k - 1 << ' ' << side.keys[1] << "\n";
            script << "80 -\n";
            SCOPED_TRACE(script.str());
            std::vector<Game> frames = playScript(script.str());
            ASSERT_EQ(frames.size(), static_cast<size_t>(c.k + 80));
            auto at = [&](int frame) -> const Leg& { return frames[frame].*side.leg; };
            EXPECT_EQ(at(c.k - 1).phase, Phase::LiftOut);
            EXPECT_EQ(g9(at(c.k - 1).height), c.height);
            if (c.lowerDeadline >= 0) {
                EXPECT_EQ(at(c.k).phase, Phase::LowerOut);
                EXPECT_EQ(at(c.k).deadline, c.lowerDeadline);
                EXPECT_EQ(at(c.settleFrom - 1).phase, Phase::LowerOut);
            }
            EXPECT_EQ(at(c.settleFrom).phase, Phase::SettleOut);
            EXPECT_EQ(at(c.plantedAt - 1).phase, Phase::SettleOut);
            EXPECT_EQ(at(c.plantedAt).phase, Phase::Planted);
            EXPECT_EQ(at(c.plantedAt).x, c.*side.lands);
        }
    }
}

// The lift's x is short of 256 by a rounding, so the lowering's cut takes it to 255.
TEST(OutwardStep, LiftRoundingReleasedAtFrame21LandsAt262) {
    std::vector<Game> frames = playScript("1 RF F\n20 F\n40 -\n");
    EXPECT_EQ(g9(frames[20].rightLeg.x), "255.999969");
    EXPECT_EQ(frames[21].rightLeg.targetX, 255);
    EXPECT_EQ(frames[25].rightLeg.targetX, 262);
    EXPECT_EQ(frames[45].rightLeg.x, 262);
}

// Only the key's state from the lift's tenth frame on counts.
TEST(OutwardStep, KeyUpDuringTheFirstTenFramesDoesNotEndTheLift) {
    std::vector<Game> frames = playScript("1 R F\n9 -\n20 F\n40 -\n");
    EXPECT_EQ(frames[29].rightLeg.phase, Phase::LiftOut);
    EXPECT_EQ(frames[30].rightLeg.phase, Phase::LowerOut);
    EXPECT_EQ(frames[30].rightLeg.deadline, 42);
    EXPECT_EQ(frames[63].rightLeg.phase, Phase::Planted);
    EXPECT_EQ(frames[63].rightLeg.x, 266);
}

// The lowering ends (its deadline past) with the leg at `x`: the settle target is x + 7 or
// x - 7, and the stride against the other leg as it stands now decides the overreach.
TEST(StrideTest, ExcessBecomesOverreachAndCorrectsTheSettleTargets) {
    struct Case {
        const char* name;
        const LegSide& side;
        float x, otherX, otherOverreach;
        const char* overreach;
        int32_t targetX, targetHeight, targetAngle;
    };
    const Case cases[] = {
        {"right spread 109", kRightSide, 259, 157, 0, "0", 266, 31, 0},
        // 1.4 x 5 with the stored factor is 6.99999988, so the foot comes back 7.
        {"right spread 114", kRightSide, 264, 157, 0, "5", 264, 33, -4},
        // The same excess takes the left foot back only 6: truncation toward zero.
        {"left spread 114", kLeftSide, 142, 249, 0, "5", 141, 33, 4},
        {"right second held step", kRightSide, 276, 157, 0, "17", 259, 37, -15},
        {"left second held step", kLeftSide, 130, 249, 0, "17", 146, 37, 15},
        {"other leg's overreach allows more", kRightSide, 264, 157, 5, "0", 271, 31, 0},
        {"right spread 109.25", kRightSide, 259, 156.75f, 0, "0.25", 265, 31, 0},
        // The other leg near 0: the spread is not rounded on its own, which would give
        // 7.69999695.
        {"right spread 116.7 unrounded", kRightSide, 110, 0.3f, 0, "7.69999981", 106, 34, -6},
        // 40 less 2^-20 is stored as 40, and the corrections start from the stored value: from
        // the unrounded one the height would be cut to 46; with 0.9 x 40 rounded on its own
        // (36) the angle would be -36.
        {"right overreach rounded to 40", kRightSide, 142, 0x1p-20f, 0, "40", 93, 47, -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdKeys("");
        Game game;
        game.frameNumber = 100;
        Leg& leg = game.*c.side.leg;
        Leg& other = game.*c.side.other;
        leg.phase = Phase::LowerOut;
        leg.x = c.x;
        leg.height = 39;
        leg.angle = -25 * c.side.sign;
        leg.overreach = 3;  // an older debt, replaced
        leg.deadline = 99;
        other.x = c.otherX;
        other.overreach = c.otherOverreach;
        runLowerOut(game, c.side);
        EXPECT_EQ(leg.phase, Phase::SettleOut);
        EXPECT_EQ(g9(leg.overreach), c.overreach);
        EXPECT_EQ(leg.targetX, c.targetX);
        EXPECT_EQ(leg.targetHeight, c.targetHeight);
        EXPECT_EQ(leg.targetAngle, c.targetAngle);
        EXPECT_EQ(leg.targetTilt, 0);
        EXPECT_EQ(leg.deadline, 120);
        // The switch does not move the leg; the settle block does.
        EXPECT_EQ(leg.x, c.x);
        EXPECT_EQ(leg.height, 39);
    }
}

// A second fully held step after the first one: spread 126, so the foot comes down 7 px
// behind where the step began, raised and turned.
TEST(StrideTest, SecondHeldStepOverreaches) {
    struct Case {
        const char* keys;
        Leg Game::*leg;
        int32_t targetX, targetAngle;
        float landsAt;
    };
    const Case cases[] = {{"RF", &Game::rightLeg, 259, -15, 259},
                          {"LD", &Game::leftLeg, 146, 15, 146}};
    for (const Case& c : cases) {
        std::ostringstream script;
        script << "1 " << c.keys << ' ' << c.keys[1] << "\n64 " << c.keys << "\n1 " << c.keys << ' '
               << c.keys[1] << "\n70 " << c.keys << "\n";
        SCOPED_TRACE(script.str());
        std::vector<Game> frames = playScript(script.str());
        ASSERT_EQ(frames.size(), 136u);
        const Leg& entry = frames[65 + 44].*c.leg;
        EXPECT_EQ(entry.phase, Phase::SettleOut);
        EXPECT_EQ(g9(entry.overreach), "17");
        EXPECT_EQ(entry.targetX, c.targetX);
        EXPECT_EQ(entry.targetHeight, 37);
        EXPECT_EQ(entry.targetAngle, c.targetAngle);
        // The first step's overreach of 0 held through this step's lift and lowering.
        EXPECT_EQ((frames[65 + 43].*c.leg).overreach, 0);
        const Leg& planted = frames[65 + 64].*c.leg;
        EXPECT_EQ(planted.phase, Phase::Planted);
        EXPECT_EQ(planted.x, c.landsAt);
        EXPECT_EQ(planted.height, 37);
        EXPECT_EQ(planted.angle, c.targetAngle);
    }
}

// An older debt stays through the lift and the lowering and is replaced only by the stride
// test.
TEST(StrideTest, OldOverreachLastsUntilTheSettleBegins) {
    Game game;
    game.rightLeg.overreach = 3;
    std::vector<Game> frames{playFrame(game, "R", "F")};
    for (int k = 1; k <= 30; ++k) frames.push_back(playFrame(game));
    for (int k = 0; k <= 9; ++k) EXPECT_EQ(frames[k].rightLeg.overreach, 3) << k;
    EXPECT_EQ(frames[10].rightLeg.phase, Phase::SettleOut);
    EXPECT_EQ(frames[10].rightLeg.overreach, 0);
}

// Both legs end their lowering in one frame. The right leg's test sees the left leg unmoved
// (spread 222 - 111 = 111, overreach 2); the left leg's test sees the right leg after its first
// settle step, 215.199997, and its new overreach: 215.199997 - 104 - 2 exceeds 109.
TEST(StrideTest, LeftLegsTestSeesThisFramesRightLeg) {
    holdKeys("");
    Game game;
    game.frameNumber = 100;
    for (Leg* leg : {&game.rightLeg, &game.leftLeg}) {
        leg->phase = Phase::LowerOut;
        leg->height = 39;
        leg->deadline = 99;
    }
    game.rightLeg.x = 215;
    game.leftLeg.x = 111;
    runUprightFrame(game);
    EXPECT_EQ(g9(game.rightLeg.overreach), "2");
    EXPECT_EQ(game.rightLeg.targetX, 219);
    EXPECT_EQ(g9(game.rightLeg.x), "215.199997");
    EXPECT_EQ(game.leftLeg.targetX, 104);
    EXPECT_EQ(g9(game.leftLeg.overreach), "0.199996948");
}

// Targets cut toward zero, so at negative x they move to the right.
TEST(OutwardStep, NegativeXTruncatesTowardZero) {
    struct Case {
        const char* name;
        const LegSide& side;
        Phase phase;
        float otherX;
        int32_t targetX;
    };
    const Case cases[] = {
        {"right lowering", kRightSide, Phase::LiftOut, -150, -50},
        {"left lowering", kLeftSide, Phase::LiftOut, 50, -50},
        {"right settle", kRightSide, Phase::LowerOut, -150, -43},
        {"left settle", kLeftSide, Phase::LowerOut, 50, -57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdKeys("");
        Game game;
        game.frameNumber = 100;
        Leg& leg = game.*c.side.leg;
        leg.phase = c.phase;
        leg.x = -50.4f;
        leg.height = 39;
        leg.deadline = 99;
        (game.*c.side.other).x = c.otherX;
        if (c.phase == Phase::LiftOut)
            runLiftOut(game, c.side);
        else
            runLowerOut(game, c.side);
        EXPECT_EQ(leg.targetX, c.targetX);
    }
}

// Tapped from x -100 the right foot goes 11 px and the left foot 10, the reverse of the
// starting stance.
TEST(OutwardStep, TappedStepsFromNegativeX) {
    struct Case {
        const char* arrow;
        const LegSide& side;
        float x, otherX, landsAt;
    };
    const Case cases[] = {{"R", kRightSide, -100, -190, -89}, {"L", kLeftSide, -100, -10, -110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow);
        Game game;
        (game.*c.side.leg).x = c.x;
        (game.*c.side.other).x = c.otherX;
        bool right = c.side.leg == &Game::rightLeg;
        playFrame(game, c.arrow, right ? "F" : "D");
        Game last;
        for (int k = 1; k <= 30; ++k) last = playFrame(game);
        const Leg& leg = last.*c.side.leg;
        EXPECT_EQ(leg.phase, Phase::Planted);
        EXPECT_EQ(leg.x, c.landsAt);
        EXPECT_EQ(leg.overreach, 0);
    }
}

}  // namespace
}  // namespace plod
