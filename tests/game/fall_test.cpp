// The height floor and the fall test at the end of every frame's logic.
#include "fall.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game_fixture.h"
#include "replay.h"

namespace plod {
namespace {

// Each case runs in both postures, so the floor applies whether or not the animal has fallen. The
// whole state is compared through stateLine, so the floor may change nothing but the two heights.
TEST(HeightFloor, RaisesOnlyHeightsBelow31InEitherPosture) {
    struct Case {
        float height, expected;
    };
    // The float just below 31 is raised, while the one just above, 31.0000019, is kept: only
    // heights strictly under 31 move.
    const Case cases[] = {
        {31, 31}, {std::nextafter(31.0f, 0.0f), 31},  // 30.9999981
        {4, 31},  {31.0000019f, 31.0000019f},        {45, 45},
    };
    for (Posture posture : {Posture::Upright, Posture::Fallen}) {
        for (const Case& c : cases) {
            Game game;
            game.posture = posture;
            game.leftLeg.height = c.height;
            game.rightLeg.height = c.height;
            // A target below the floor stays 20 in the expected state, so the floor must act on
            // current heights and never on targets.
            game.leftLeg.targetHeight = 20;
            Game expected = game;
            expected.leftLeg.height = c.expected;
            expected.rightLeg.height = c.expected;
            applyHeightFloor(game);
            EXPECT_EQ(stateLine(game), stateLine(expected))
                << test::g9(c.height) << " posture " << static_cast<int>(posture);
        }
    }
}

// One leg's inputs to the fall test: its height, its overreach and its phase.
struct LegCase {
    float height, overreach;
    Phase phase;
};

// `falls` says whether testForFall must leave the game Fallen; otherwise the posture must stay
// Upright.
struct FallCase {
    const char* what;
    LegCase right, left;
    bool falls;
};

// Every comparison is strict but the raised-foot one, and none rounds its sum or difference.
const FallCase kFallCases[] = {
    {"both exactly 34", {34, 0, Phase::LiftOut}, {34, 0, Phase::LiftOut}, false},
    {"both just above 34",
     {34.0000038f, 0, Phase::LiftOut},
     {34.0000038f, 0, Phase::LiftOut},
     true},
    {"one foot just above 34", {34.0000038f, 0, Phase::LiftOut}, {34, 0, Phase::LiftOut}, false},
    // 34.4000015 - 0.4 x 1 lies 1.5e-6 above 34, less than half a float step: a rounded
    // difference would be 34 itself.
    {"overreach share unrounded",
     {34.4000015f, 1, Phase::LowerOut},
     {34.4000015f, 1, Phase::SettleOut},
     true},
    {"overreach share one step lower",
     {34.3999977f, 1, Phase::LowerOut},
     {34.3999977f, 1, Phase::SettleOut},
     false},
    {"resting at 35 with overreach 10 is on the ground",
     {35, 10, Phase::Planted},
     {45, 0, Phase::LiftOut},
     false},
    {"resting at 35 without overreach is off it",
     {35, 0, Phase::Planted},
     {45, 0, Phase::LiftOut},
     true},
    {"total overreach exactly 10", {45, 6, Phase::LiftOut}, {31, 4, Phase::Planted}, false},
    // 10 + 2^-21 is a tie between two floats that goes to 10: the sum must stay unrounded.
    {"total overreach just above 10",
     {45, 6, Phase::LiftOut},
     {31, 4.00000048f, Phase::Planted},
     true},
    {"right foot at exactly 39", {39, 6, Phase::SettleOut}, {31, 5, Phase::Planted}, true},
    {"right foot just below 39",
     {38.9999962f, 6, Phase::SettleOut},
     {31, 5, Phase::Planted},
     false},
    {"left foot at 39 counts too", {31, 6, Phase::Planted}, {39, 5, Phase::LowerOut}, true},
    {"both planted and stretched", {40, 25, Phase::Planted}, {31, 0, Phase::Planted}, true},
    {"left leg in LiftIn", {45, 6, Phase::LiftOut}, {31, 5, Phase::LiftIn}, false},
    {"left leg in LowerIn", {45, 6, Phase::LiftOut}, {31, 5, Phase::LowerIn}, false},
    {"left leg in SettleIn", {45, 6, Phase::LiftOut}, {31, 5, Phase::SettleIn}, false},
    {"right leg in SettleIn", {31, 6, Phase::SettleIn}, {45, 5, Phase::LiftOut}, false},
    {"inward step lifting both feet", {45, 0, Phase::LiftIn}, {45, 0, Phase::LiftOut}, true},
};

// Builds a game in frame 1000 with unequal deadlines, 1010 and 1020. Every field the case does not
// name keeps its default.
Game standingWith(const FallCase& c) {
    Game game;
    game.frameNumber = 1000;
    game.rightLeg.height = c.right.height;
    game.rightLeg.overreach = c.right.overreach;
    game.rightLeg.phase = c.right.phase;
    game.rightLeg.deadline = 1010;
    game.leftLeg.height = c.left.height;
    game.leftLeg.overreach = c.left.overreach;
    game.leftLeg.phase = c.left.phase;
    game.leftLeg.deadline = 1020;
    return game;
}

// Only the posture is checked here; what else a fall changes is pinned down by the next test.
TEST(FallTest, FallsWhenUnsupportedOrOverStretched) {
    for (const FallCase& c : kFallCases) {
        Game game = standingWith(c);
        testForFall(game);
        EXPECT_EQ(game.posture, c.falls ? Posture::Fallen : Posture::Upright) << c.what;
    }
}

TEST(FallTest, FallChangesOnlyThePostureAndBothDeadlines) {
    // The frame and both legs are replaced below. Every field gets a distinct, non-default value,
    // so stateLine shows any change the fall makes beyond the three expected ones.
    Game game = standingWith(kFallCases[1]);
    game.frameNumber = 2000;
    game.leftLeg = {.x = 150.5f,
                    .height = 44,
                    .angle = 12,
                    .overreach = 3,
                    .phase = Phase::LiftOut,
                    .targetX = 140,
                    .targetHeight = 45,
                    .targetAngle = 25,
                    .targetTilt = 6,
                    .deadline = 2011,
                    .tilt = 5};
    game.rightLeg = {.x = 259,
                     .height = 39.5f,
                     .angle = -20,
                     .overreach = 1.5f,
                     .phase = Phase::LowerOut,
                     .targetX = 259,
                     .targetHeight = 39,
                     .targetAngle = -25,
                     .targetTilt = -4,
                     .deadline = 2001,
                     .tilt = -4.5f};
    // The body's current and target heights differ, so a fall that moved the body or reset its
    // target would show.
    game.bodyHeight = 71;
    game.targetBodyHeight = 84;
    Game expected = game;
    expected.posture = Posture::Fallen;
    // A fall sets both deadlines to the frame plus 8: 2000 + 8 = 2008. That is earlier than the
    // left leg's 2011 and later than the right leg's 2001.
    expected.leftLeg.deadline = 2008;
    expected.rightLeg.deadline = 2008;
    testForFall(game);
    EXPECT_EQ(stateLine(game), stateLine(expected));
}

TEST(FallTest, DoesNothingWhileFallen) {
    for (const FallCase& c : kFallCases) {
        Game game = standingWith(c);
        // Once the game is already Fallen, even the cases that fall from Upright must leave every
        // field unchanged, frame and deadlines included.
        game.posture = Posture::Fallen;
        const std::string before = stateLine(game);
        testForFall(game);
        EXPECT_EQ(stateLine(game), before) << c.what;
    }
}

}  // namespace
}  // namespace plod
