// Slipping back after a pull that was let go before its deadline.
#include "slip.h"

#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"
#include "replay.h"

namespace plod {
namespace {

using test::g9;
using test::playFrame;

std::string values(const Leg& leg, float bodyHeight) {
    return g9(leg.x) + " " + g9(leg.height) + " " + g9(leg.angle) + " " + g9(leg.tilt) + " " +
           g9(bodyHeight);
}

// Fallen at frame `frame` with both legs planted away from their standing x, so that no
// stand-up interferes: the left one out at 127, the right one at 279.
Game fallenAt(int64_t frame) {
    return test::splayedStance(frame, 127, 279, static_cast<int32_t>(frame - 20));
}

// The right pull let go in frame E, 26 frames before its deadline: four slip steps, each d
// growing by 1/80, 1/60, 1/40 and 1/20 of itself, then Planted.
TEST(SlipLeg, LetGoPullSlipsBackFourFramesThenRests) {
    const int64_t E = 800;
    Game game = fallenAt(E);
    game.rightLeg = {.x = 290,
                     .height = 33,
                     .angle = -38,
                     .phase = Phase::Rising,
                     .targetX = 270,
                     .targetHeight = 31,
                     .targetAngle = 0,
                     .targetTilt = -12,
                     .deadline = E + 30,
                     .tilt = -4};
    game.bodyHeight = 62;
    game.targetBodyHeight = 71;
    const char* rows[] = {
        "290.25 33.0250015 -38.4749985 -3.9000001 61.8875008",
        "290.587494 33.0587502 -39.1162491 -3.7650001 61.7356262",
        "291.102173 33.110218 -40.0941544 -3.55912519 61.5040169",
        "292.157288 33.2157288 -42.0988617 -3.13708138 61.0292168",
    };
    for (int k = 0; k < 4; ++k) {
        playFrame(game);
        EXPECT_EQ(values(game.rightLeg, game.bodyHeight), rows[k]) << "E+" << k;
        EXPECT_EQ(game.rightLeg.phase, Phase::Slipping) << "E+" << k;
        EXPECT_EQ(game.rightLeg.deadline, E + 4) << "E+" << k;
    }
    playFrame(game);  // E+4: the deadline; nothing moves
    EXPECT_EQ(values(game.rightLeg, game.bodyHeight), rows[3]);
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
    EXPECT_EQ(game.rightLeg.deadline, E + 3);

    // E+5: both planted and the deadline behind, so the waiting state, which moves nothing.
    Game before = game;
    playFrame(game);
    before.frameNumber = game.frameNumber;
    EXPECT_EQ(stateLine(game), stateLine(before));
}

// A leg already at or beyond its splayed angle when its pull turns into a slip does not move:
// it is Planted in that same frame with its deadline one frame back.
TEST(SlipLeg, AngleAtOrBeyondTheLimitEndsTheSlipInTheSwitchFrame) {
    struct Case {
        bool right;
        float angle;
        bool steps;
    };
    const Case cases[] = {
        {true, -57, false}, {true, -57.5f, false}, {true, -56.9f, true},
        {false, 57, false}, {false, 57.5f, false}, {false, 56.9f, true},
    };
    const int64_t E = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.right ? "right" : "left") + " at " + g9(c.angle));
        Game game = fallenAt(E);
        Leg& leg = c.right ? game.rightLeg : game.leftLeg;
        leg.angle = c.angle;
        leg.phase = Phase::Rising;
        leg.deadline = E + 30;
        game.targetBodyHeight = 71;
        Game unmoved = game;
        playFrame(game);
        EXPECT_EQ(leg.phase, c.steps ? Phase::Slipping : Phase::Planted);
        EXPECT_EQ(leg.deadline, c.steps ? E + 4 : E - 1);
        EXPECT_EQ(game.targetBodyHeight, 71);
        EXPECT_EQ(values(leg, game.bodyHeight) ==
                      values(c.right ? unmoved.rightLeg : unmoved.leftLeg, unmoved.bodyHeight),
                  !c.steps);
    }
}

// A step that starts inside the limit is taken whole, past the limit; the next frame ends it.
TEST(SlipLeg, StepStartedInsideTheLimitMayCarryPastIt) {
    struct Case {
        bool right;
        float angle;
        const char* afterE;
        const char* afterE1;
    };
    const Case cases[] = {
        {true, -55.5f, "-56.1937485", "-57.1303101"},
        {false, 55.5f, "56.1937485", "57.1303101"},
    };
    const int64_t E = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right ? "right" : "left");
        Game game = fallenAt(E);
        // The leg stands on its standing x (the other one does not), so only the angle and the
        // body move.
        Leg& leg = c.right ? game.rightLeg : game.leftLeg;
        leg = {.x = c.right ? 249.0f : 157.0f,
               .height = 31,
               .angle = c.angle,
               .phase = Phase::Slipping,
               .targetX = c.right ? 249 : 157,
               .targetHeight = 31,
               .deadline = E + 4};
        playFrame(game);
        EXPECT_EQ(g9(leg.angle), c.afterE);
        playFrame(game);
        EXPECT_EQ(g9(leg.angle), c.afterE1);
        EXPECT_EQ(leg.phase, Phase::Slipping);
        playFrame(game);
        EXPECT_EQ(g9(leg.angle), c.afterE1);
        EXPECT_EQ(leg.phase, Phase::Planted);
        EXPECT_EQ(leg.deadline, E + 1);
        EXPECT_EQ(game.posture, Posture::Fallen);
    }
}

// The right leg's step runs first; the body's second update starts from the first one's value
// with the left leg's frames (the other order would give 61.6596909).
TEST(SlipLeg, BothLegsSlippingMoveTheBodyTwiceRightFirst) {
    const int64_t E = 1100;
    Game game = fallenAt(E);
    game.rightLeg.phase = Phase::Slipping;
    game.rightLeg.angle = -40;
    game.rightLeg.deadline = E + 4;
    game.leftLeg.phase = Phase::Slipping;
    game.leftLeg.angle = 40;
    game.leftLeg.deadline = E + 2;
    game.bodyHeight = 62;
    game.targetBodyHeight = 71;
    playFrame(game);
    EXPECT_EQ(g9(game.bodyHeight), "61.659687");
}

// Only the moved value is rounded, not the twentieth of the step: from a tilt of -0.5 toward
// -12 with one frame left the step is -11.5, so taking off its exact twentieth adds 0.575 and
// gives 0.075000003; a twentieth rounded first (-0.574999988) would give 0.0749999881.
TEST(SlipLeg, TwentiethOfTheStepIsNotRounded) {
    const int64_t E = 1200;
    Game game = fallenAt(E);
    game.rightLeg.phase = Phase::Slipping;
    game.rightLeg.angle = -40;
    game.rightLeg.tilt = -0.5f;
    game.rightLeg.deadline = E + 1;
    slipLeg(game, kRightSide);
    EXPECT_EQ(g9(game.rightLeg.tilt), "0.075000003");
}

// The difference from the target and its share of the frames are each rounded to a float
// before the twentieth comes off; a leg near x 0 with its target far off is where both show.
// Worked out by hand with exact fractions; the last column is x with the rounding dropped.
TEST(SlipLeg, DifferenceAndStepAreEachRounded) {
    struct Case {
        const char* name;
        float x;
        int32_t targetX;
        int32_t framesLeft;
        const char* want;
    };
    const Case cases[] = {
        // 0.751666665 with the difference unrounded, 0.751666784 with the step unrounded.
        {"both", -1.9f, -161, 3, "0.751666844"},
        {"difference", 2.8f, 83, 3, "1.46333337"},  // 1.46333325 unrounded
        {"step", 3, 221, 3, "-0.633333206"},        // -0.633333325 unrounded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t E = 1250;
        Game game = fallenAt(E);
        Leg& leg = game.rightLeg;
        leg = {.x = c.x,
               .height = 31,
               .angle = -40,
               .phase = Phase::Slipping,
               .targetX = c.targetX,
               .targetHeight = 31,
               .targetAngle = -40,
               .deadline = static_cast<int32_t>(E) + c.framesLeft};
        slipLeg(game, kRightSide);
        EXPECT_EQ(g9(leg.x), c.want);
        EXPECT_EQ(leg.height, 31);
        EXPECT_EQ(leg.angle, -40);
    }
}

// A slip can take the height below 31 when its target lies above (re-splayed targets); the
// floor at the end of the frame raises it again.
TEST(SlipLeg, HeightBelowTheFloorIsRaisedInTheSameFrame) {
    const int64_t E = 1300;
    Game game = fallenAt(E);
    game.rightLeg = {.x = 279,
                     .height = 31,
                     .angle = -40,
                     .phase = Phase::Slipping,
                     .targetX = 279,
                     .targetHeight = 34,
                     .targetAngle = -57,
                     .deadline = E + 4};
    Game direct = game;
    slipLeg(direct, kRightSide);
    EXPECT_EQ(g9(direct.rightLeg.height), "30.9624996");
    playFrame(game);
    EXPECT_EQ(g9(game.rightLeg.height), "31");
}

// The stand-up in a frame of a slip ends it there: Planted through the stand-up, the deadline
// kept.
TEST(SlipLeg, StandUpDuringASlipKeepsTheDeadline) {
    const int64_t E = 1400;
    Game game = fallenAt(E);
    game.leftLeg.x = 157;
    game.rightLeg.x = 249.5f;
    game.rightLeg.angle = -40;
    game.rightLeg.phase = Phase::Slipping;
    game.rightLeg.deadline = E + 4;
    playFrame(game);
    EXPECT_EQ(game.posture, Posture::Upright);
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
    EXPECT_EQ(game.rightLeg.deadline, E + 4);
    EXPECT_EQ(g9(game.rightLeg.x), "249.506256");
}

}  // namespace
}  // namespace plod
