// The Fallen posture: catching up, splaying, sinking, the standing targets and the waiting
// state with its pull starts and re-splay.
#include "fallen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "replay.h"
#include "script_backend.h"

namespace plod {
namespace {

using test::g9;
using test::playFrame;

void expectLeg(const Leg& leg, float x, float height, float angle, float tilt,
               const std::string& where) {
    EXPECT_EQ(g9(leg.x), g9(x)) << where;
    EXPECT_EQ(g9(leg.height), g9(height)) << where;
    EXPECT_EQ(g9(leg.angle), g9(angle)) << where;
    EXPECT_EQ(g9(leg.tilt), g9(tilt)) << where;
}

void expectTargets(const Leg& leg, int32_t x, int32_t height, int32_t angle, int32_t tilt,
                   const std::string& where) {
    EXPECT_EQ(leg.targetX, x) << where;
    EXPECT_EQ(leg.targetHeight, height) << where;
    EXPECT_EQ(leg.targetAngle, angle) << where;
    EXPECT_EQ(leg.targetTilt, tilt) << where;
}

std::string frameName(int64_t offset) { return "T+" + std::to_string(offset); }

// The right leg falls mid-lift, over-stretched, with the left leg planted at 150; the lift
// arrives at 270 and the splay, sinking and standing targets follow. Presses of F and D in
// every frame up to T+16 start nothing.
TEST(FallenPosture, FallDuringALiftCatchesUpSplaysSinksAndWaits) {
    const int64_t T = 200;
    Game game;
    game.frameNumber = T;
    game.leftLeg = {.x = 150,
                    .height = 31,
                    .overreach = 5,
                    .targetX = 150,
                    .targetHeight = 31,
                    .deadline = 150};
    game.rightLeg = {.x = 262,
                     .height = 40,
                     .angle = -15,
                     .overreach = 6,
                     .phase = Phase::LiftOut,
                     .targetX = 270,
                     .targetHeight = 45,
                     .targetAngle = -25,
                     .targetTilt = -6,
                     .deadline = 215,
                     .tilt = -3};
    // Frame T: the lift goes on with F held, and the stretch with the foot raised topples the
    // animal.
    playFrame(game, "F");
    ASSERT_EQ(game.posture, Posture::Fallen);

    for (int k = 1; k <= 7; ++k) {
        playFrame(game, "", "FD");
        expectLeg(game.leftLeg, 150, 31, 0, 0, frameName(k));
        EXPECT_EQ(game.leftLeg.phase, Phase::Planted) << frameName(k);
        EXPECT_EQ(game.rightLeg.phase, Phase::LiftOut) << frameName(k);
        EXPECT_EQ(game.bodyHeight, 84) << frameName(k);
        if (k < 7) {
            EXPECT_LT(game.rightLeg.x, 270) << frameName(k);
        }
    }
    expectLeg(game.rightLeg, 270, 45, -25, -6, "T+7");

    playFrame(game, "", "FD");  // the splay: nothing moves yet
    EXPECT_EQ(game.leftLeg.phase, Phase::Planted);
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
    expectTargets(game.leftLeg, 134, 34, 57, 0, "T+8");
    expectTargets(game.rightLeg, 286, 34, -57, 0, "T+8");
    EXPECT_EQ(game.leftLeg.deadline, T + 16);
    EXPECT_EQ(game.rightLeg.deadline, T + 16);
    EXPECT_EQ(game.targetBodyHeight, 58);
    EXPECT_EQ(game.bodyHeight, 84);
    expectLeg(game.leftLeg, 150, 31, 0, 0, "T+8");
    expectLeg(game.rightLeg, 270, 45, -25, -6, "T+8");

    const char* body[] = {"80.2857132", "76.5714264", "72.8571396", "69.1428528",
                          "65.428566",  "61.714283",  "58"};
    for (int k = 9; k <= 15; ++k) {
        playFrame(game, "", "FD");
        EXPECT_EQ(g9(game.bodyHeight), body[k - 9]) << frameName(k);
    }
    expectLeg(game.leftLeg, 134, 34, 57, 0, "T+15");
    expectLeg(game.rightLeg, 286, 34, -57, 0, "T+15");

    playFrame(game, "", "FD");  // the standing targets, from the splayed stance
    expectTargets(game.leftLeg, 164, 31, 0, 12, "T+16");
    expectTargets(game.rightLeg, 256, 31, 0, -12, "T+16");
    EXPECT_EQ(g9(game.bodyHeight), "58");
    expectLeg(game.leftLeg, 134, 34, 57, 0, "T+16");
    expectLeg(game.rightLeg, 286, 34, -57, 0, "T+16");
    EXPECT_EQ(game.leftLeg.phase, Phase::Planted);
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
    // The debts of the fall stay on show until the animal stands.
    EXPECT_EQ(game.leftLeg.overreach, 5);
    EXPECT_EQ(game.rightLeg.overreach, 6);

    // Waiting without a press: nothing moves, whatever the targets.
    Game waiting = game;
    for (int k = 17; k <= 30; ++k) playFrame(game);
    waiting.frameNumber = game.frameNumber;
    EXPECT_EQ(stateLine(game), stateLine(waiting));

    // A right pull of 30 px: 90 frames, and the body is to rise 13.
    const int64_t P = game.frameNumber;
    playFrame(game, "", "F");
    EXPECT_EQ(game.rightLeg.phase, Phase::Rising);
    EXPECT_EQ(game.rightLeg.deadline, P + 90);
    EXPECT_EQ(game.targetBodyHeight, 71);

    // With the right pull done (F held to the end) the left leg's 30 px count from 71.
    for (int k = 1; k <= 91; ++k) playFrame(game, "F");
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
    EXPECT_EQ(g9(game.bodyHeight), "71");
    const Game leftPull = playFrame(game, "D", "D");
    EXPECT_EQ(leftPull.leftLeg.phase, Phase::Rising);
    EXPECT_EQ(leftPull.leftLeg.deadline, leftPull.frameNumber + 90);
    EXPECT_EQ(game.targetBodyHeight, 84);
}

// A first fall with both legs planted: no splay, the body sinks to the ground line, and legs
// 92 px apart get standing targets on their own positions.
TEST(FallenPosture, FirstFallWithBothLegsPlantedSinksTheBodyToZero) {
    const int64_t T = 300;
    Game game;
    game.frameNumber = T;
    game.leftLeg = {.x = 157, .height = 31, .targetX = 157, .targetHeight = 31, .deadline = 250};
    game.rightLeg = {.x = 249,
                     .height = 39,
                     .angle = -18,
                     .overreach = 20,
                     .targetX = 249,
                     .targetHeight = 39,
                     .targetAngle = -18,
                     .deadline = 260};
    // Frame T: nothing moves, and the stretch with the right foot raised topples the animal.
    playFrame(game);
    ASSERT_EQ(game.posture, Posture::Fallen);

    const char* body[] = {"72", "60", "48", "36", "24", "12", "0"};
    for (int k = 1; k <= 7; ++k) {
        playFrame(game, "", "FD");  // lost: the animal is still sinking
        EXPECT_EQ(g9(game.bodyHeight), body[k - 1]) << frameName(k);
        EXPECT_EQ(game.leftLeg.phase, Phase::Planted) << frameName(k);
        EXPECT_EQ(game.rightLeg.phase, Phase::Planted) << frameName(k);
        expectLeg(game.leftLeg, 157, 31, 0, 0, frameName(k));
        expectLeg(game.rightLeg, 249, 39, -18, 0, frameName(k));
    }
    playFrame(game, "", "FD");
    EXPECT_EQ(g9(game.bodyHeight), "0");
    EXPECT_EQ(game.targetBodyHeight, 0);
    expectTargets(game.leftLeg, 157, 31, 0, 12, "T+8");
    expectTargets(game.rightLeg, 249, 31, 0, -12, "T+8");
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);

    // The first frame that can start a pull; its distance is 0, so it ends at once in the next
    // frame, and the stand-up test that runs there passes.
    playFrame(game, "F", "F");
    EXPECT_EQ(game.rightLeg.phase, Phase::Rising);
    EXPECT_EQ(game.rightLeg.deadline, T + 9);
    EXPECT_EQ(game.targetBodyHeight, 0);
    playFrame(game, "F");
    EXPECT_EQ(game.posture, Posture::Upright);
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
    EXPECT_EQ(game.rightLeg.deadline, T + 9);
    EXPECT_EQ(game.rightLeg.overreach, 0);
    expectLeg(game.rightLeg, 249, 39, -18, 0, "T+10");
}

// Waiting in the splayed stance, with `frame` the next frame to run: left leg 15 px out from its
// standing x, right leg 30.
Game waitingSplayed(int64_t frame) {
    return test::splayedStance(frame, 142, 279, static_cast<int32_t>(frame - 2));
}

TEST(FallenPosture, WaitingStartsPullsAndReSplays) {
    struct Case {
        const char* presses;
        const char* held;
        bool rightRising, leftRising, resplay;
        int32_t targetBodyHeight;
        const char* queries;
    };
    const Case cases[] = {
        {"F", "", true, false, false, 71, "RDDR"},
        {"F", "L", true, false, false, 71, "RDDR"},
        {"F", "R", false, false, true, 58, "RDR"},
        {"F", "D", false, false, false, 58, "RDD"},
        {"FF", "F", true, false, false, 71, "RDDR"},
        {"D", "", false, true, false, 64, "LFFL"},
        {"D", "R", false, true, false, 64, "LFFL"},
        {"D", "L", false, false, true, 58, "LFL"},
        {"D", "F", false, false, false, 58, "LFF"},
        // Both pull starts: the body target counts only the left leg's distance.
        {"FD", "", true, true, false, 64, "RDLFDRFL"},
        {"FD", "FD", false, false, false, 58, "RDLFDF"},
        // A pull start and the re-splay: the pulled leg stays Rising with re-splayed targets.
        {"FD", "L", true, false, true, 58, "RDLDRFL"},
        {"FD", "R", false, true, true, 58, "RLFDR"},
        {"", "FDLR", false, false, false, 58, "-"},
    };
    const int64_t W = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("presses '") + c.presses + "' held '" + c.held + "'");
        Game game = waitingSplayed(W);
        playFrame(game, c.held, c.presses);
        const std::string& q = heldQueriesThisFrame();
        EXPECT_EQ(q.empty() ? "-" : q, c.queries);
        EXPECT_EQ(game.rightLeg.phase, c.rightRising ? Phase::Rising : Phase::Planted);
        EXPECT_EQ(game.leftLeg.phase, c.leftRising ? Phase::Rising : Phase::Planted);
        EXPECT_EQ(game.targetBodyHeight, c.targetBodyHeight);
        if (c.resplay) {
            expectTargets(game.leftLeg, 127, 34, 57, 0, "re-splay");
            expectTargets(game.rightLeg, 279, 34, -57, 0, "re-splay");
            EXPECT_EQ(game.leftLeg.deadline, W + 8);
            EXPECT_EQ(game.rightLeg.deadline, W + 8);
        } else {
            expectTargets(game.leftLeg, 157, 31, 0, 12, "standing");
            expectTargets(game.rightLeg, 249, 31, 0, -12, "standing");
            EXPECT_EQ(game.rightLeg.deadline, c.rightRising ? W + 90 : W - 2);
            EXPECT_EQ(game.leftLeg.deadline, c.leftRising ? W + 45 : W - 2);
        }
        // Nothing moves in the frame of a pull start or a re-splay.
        expectLeg(game.leftLeg, 142, 34, 57, 0, "left");
        expectLeg(game.rightLeg, 279, 34, -57, 0, "right");
        EXPECT_EQ(game.bodyHeight, 58);
    }
}

// The pull distance counts inward from the leg's x to its standing x, and may be 0 or negative.
TEST(FallenPosture, PullStartTakesThreeFramesAPixelAndRaisesTheBody13Per30) {
    struct Case {
        bool right;
        float x, bodyHeight;
        int32_t deadlineAhead, targetBodyHeight;
    };
    const Case cases[] = {
        {true, 279, 58, 90, 71},
        {true, 279.5f, 58, 91, 71},  // 91.5 frames and 71.2166 cut toward zero
        {true, 249, 58.75f, 0, 58},  // on the standing target
        {true, 240, 58, -27, 54},    // inside it: 58 - 3.9
        {false, 127, 58, 90, 71},
        {false, 187, 10.5f, -90, -2},  // -2.5 cut toward zero
    };
    const int64_t W = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.right ? "right" : "left") + " at " + g9(c.x));
        Game game = waitingSplayed(W);
        game.bodyHeight = c.bodyHeight;
        (c.right ? game.rightLeg : game.leftLeg).x = c.x;
        playFrame(game, "", c.right ? "F" : "D");
        const Leg& leg = c.right ? game.rightLeg : game.leftLeg;
        EXPECT_EQ(leg.phase, Phase::Rising);
        EXPECT_EQ(leg.deadline, W + c.deadlineAhead);
        EXPECT_EQ(game.targetBodyHeight, c.targetBodyHeight);
    }
}

// Pulled to its re-splayed target in the same frame as its pull start, the right leg stands at
// once; the legs are up with their stance still spread.
TEST(FallenPosture, PullStartWithReSplayStandsUpInTheNextFrame) {
    const int64_t W = 900;
    Game game = waitingSplayed(W);
    game.leftLeg.x = 127;
    playFrame(game, "L", "FD");
    ASSERT_EQ(game.rightLeg.phase, Phase::Rising);
    ASSERT_EQ(game.rightLeg.targetX, 279);
    playFrame(game);
    EXPECT_EQ(game.posture, Posture::Upright);
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
    EXPECT_EQ(game.rightLeg.deadline, W);  // the slip ended at once on the angle limit
    expectLeg(game.leftLeg, 127, 34, 57, 0, "left");
    expectLeg(game.rightLeg, 279, 34, -57, 0, "right");
}

// The right leg's deadline chooses the step and paces the body; each leg keeps its own.
TEST(FallenPosture, SinkingFollowsTheRightLegsDeadline) {
    const int64_t F = 400;
    Game game;
    game.posture = Posture::Fallen;
    game.frameNumber = F;
    game.leftLeg = {.x = 100, .height = 31, .targetX = 110, .targetHeight = 31, .deadline = F + 2};
    game.rightLeg = {.x = 200, .height = 31, .targetX = 200, .targetHeight = 31, .deadline = F + 4};
    game.targetBodyHeight = 0;
    const char* body[] = {"63", "42", "21", "0"};
    const char* leftX[] = {"105", "110", "110", "110"};
    for (int k = 0; k < 4; ++k) {
        playFrame(game);
        EXPECT_EQ(g9(game.bodyHeight), body[k]) << "F+" << k;
        EXPECT_EQ(g9(game.leftLeg.x), leftX[k]) << "F+" << k;
        EXPECT_EQ(game.leftLeg.targetTilt, 0) << "F+" << k;
    }
    playFrame(game);  // F+4, the right leg's deadline
    EXPECT_EQ(game.leftLeg.targetX, 109);
    EXPECT_EQ(game.rightLeg.targetX, 201);
    EXPECT_EQ(game.leftLeg.targetTilt, 12);
}

// In the right leg's deadline frame the body is put onto its target, wherever it has got to.
TEST(FallenPosture, StandingTargetsFramePutsTheBodyOnItsTarget) {
    Game game;
    game.posture = Posture::Fallen;
    game.frameNumber = 600;
    game.rightLeg.deadline = 600;
    game.bodyHeight = 50.25f;
    game.targetBodyHeight = 58;
    playFrame(game);
    EXPECT_EQ(g9(game.bodyHeight), "58");
    expectTargets(game.leftLeg, 157, 31, 0, 12, "left");
    expectTargets(game.rightLeg, 249, 31, 0, -12, "right");
    expectLeg(game.leftLeg, 157, 31, 0, 0, "left");
    expectLeg(game.rightLeg, 249, 31, 0, 0, "right");
}

}  // namespace
}  // namespace plod
