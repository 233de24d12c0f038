// The roundings of the fallen posture's numbers: the body sinks in steps each rounded to a float
// before it moves, and the legs' midpoint, from which the splay and the standing targets are cut,
// is carried in the extended format and never rounded to a float.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "state.h"

namespace plod {
namespace {

using test::playFrame;

// With the left leg a hair below 0 and the right at 200 the midpoint is 100 - 2^-25: cut at once
// it leaves every target one below where a midpoint rounded to 100 first would put it.
constexpr float kJustBelowZero = -0x1p-24f;

// The catch-up's end: the interrupted steps have reached the fall's deadline, and the legs aim
// 76 px either side of the midpoint.
TEST(FallenRounding, SplayTargetsAreCutFromTheUnroundedMidpoint) {
    Game game;
    game.posture = Posture::Fallen;
    game.frameNumber = 500;
    game.leftLeg.x = kJustBelowZero;
    game.leftLeg.phase = Phase::SettleOut;
    game.leftLeg.deadline = 500;
    game.rightLeg.x = 200;
    game.rightLeg.phase = Phase::SettleIn;
    game.rightLeg.deadline = 500;
    playFrame(game);
    EXPECT_EQ(game.leftLeg.phase, Phase::Planted);
    EXPECT_EQ(game.leftLeg.targetX, 23);    // 24 from a rounded midpoint
    EXPECT_EQ(game.rightLeg.targetX, 175);  // 176
    EXPECT_EQ(game.rightLeg.deadline, 508);
}

// Sunk: in the frame of the right leg's deadline the standing targets are set 46 px either side
// of the midpoint.
TEST(FallenRounding, StandingTargetsAreCutFromTheUnroundedMidpoint) {
    Game game = test::splayedStance(600, kJustBelowZero, 200, 600);
    playFrame(game);
    EXPECT_EQ(game.leftLeg.targetX, 53);    // 54 from a rounded midpoint
    EXPECT_EQ(game.rightLeg.targetX, 145);  // 146
    EXPECT_EQ(game.leftLeg.targetHeight, kStandingHeight);
}

// The body's sinking step of the frame, (0 - 56.5) / 7, is rounded to a float before the body
// moves: 48.4285736, not the 48.4285698 of an unrounded step.
TEST(FallenRounding, SinkingStepIsRoundedBeforeTheBodyMoves) {
    Game game = test::splayedStance(700, 127, 279, 707);
    game.bodyHeight = 56.5f;
    game.targetBodyHeight = 0;
    playFrame(game);
    EXPECT_EQ(test::g9(game.bodyHeight), "48.4285736");
}

}  // namespace
}  // namespace plod
