// The stages that the outward and the inward step share, for both legs: the lowering that
// follows a lift, and the settle that starts once the lowering is over.
#include "step_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"

namespace plod {
namespace {

// The targets a stage sets, and its deadline.
struct Targets {
    int32_t x, height, angle, tilt, deadline;
};

struct Case {
    const LegSide& side;
    const StepWay& way;
    struct {
        float x, height, angle;
        int32_t targetAngle;  // what the lift was heading for
    } leg;
    Targets expected;
};

std::string nameOf(const Case& c) {
    return std::string(c.side.sign > 0 ? "right" : "left") + (c.way.along > 0 ? " out" : " in") +
           " from x " + test::g9(c.leg.x);
}

// Puts `start` in place of the case's leg at frame 100, runs `stage`, and checks that the leg
// is in `phase` with the case's targets and has not moved.
template <typename Stage>
void expectStage(const Case& c, const Leg& start, Phase phase, Stage stage) {
    const std::string where = nameOf(c);
    Game game;
    game.frameNumber = 100;
    Leg& leg = game.*c.side.leg;
    leg = start;
    stage(game, c);
    EXPECT_EQ(leg.phase, phase) << where;
    EXPECT_EQ(leg.targetX, c.expected.x) << where;
    EXPECT_EQ(leg.targetHeight, c.expected.height) << where;
    EXPECT_EQ(leg.targetAngle, c.expected.angle) << where;
    EXPECT_EQ(leg.targetTilt, c.expected.tilt) << where;
    EXPECT_EQ(leg.deadline, c.expected.deadline) << where;
    EXPECT_EQ(leg.x, c.leg.x) << where << ": nothing moves in the stage's first frame";
}

// Frame 100. The lowering goes straight down from the x (and, outward, the angle) the lift
// stopped at, two frames a pixel above 39; the inward step's angle keeps heading for its 0.
TEST(StepRules, TheLoweringStartsStraightDownFromWhereTheLiftStopped) {
    const Case cases[] = {
        {kRightSide, kOutwardWay, {262.75f, 43.25f, -15.5f, -25}, {262, 39, -15, -4, 108}},
        {kLeftSide, kOutwardWay, {143.75f, 45, 25, 25}, {143, 39, 25, 4, 112}},
        {kRightSide, kInwardWay, {240.5f, 44.5f, -7.5f, 0}, {240, 39, 0, -3, 111}},
        {kLeftSide, kInwardWay, {166.25f, 40, 6.75f, 0}, {166, 39, 0, 3, 102}},
        // Cut toward zero, and a leg already below 39 gets a deadline behind it.
        {kLeftSide, kOutwardWay, {-3.75f, 36, 9.5f, 25}, {-3, 39, 9, 4, 94}},
    };
    for (const Case& c : cases)
        expectStage(c,
                    {.x = c.leg.x,
                     .height = c.leg.height,
                     .angle = c.leg.angle,
                     .targetAngle = c.leg.targetAngle},
                    c.way.along > 0 ? Phase::LowerOut : Phase::LowerIn,
                    [](Game& game, const Case& k) { startLowering(game, k.side, k.way); });
}

// Frame 100, the lowering's deadline at 99. The settle aims 7 px further along the step's way
// from the leg's own x, onto the ground, level, in 20 frames; the outward step also turns the
// leg upright, the inward step leaves the angle target as it was.
TEST(StepRules, AfterItsDeadlineTheLoweringHandsTheLegToTheSettle) {
    const Case cases[] = {
        {kRightSide, kOutwardWay, {262.5f, 39, -15, -15}, {269, 31, 0, 0, 120}},
        {kLeftSide, kOutwardWay, {150.5f, 39, 25, 25}, {143, 31, 0, 0, 120}},
        {kRightSide, kInwardWay, {240.5f, 39, -2, 5}, {233, 31, 5, 0, 120}},
        {kLeftSide, kInwardWay, {170.5f, 39, 2, -5}, {177, 31, -5, 0, 120}},
        // Cut toward zero: -10.5 gives -10.
        {kLeftSide, kOutwardWay, {-3.5f, 39, 9, 9}, {-10, 31, 0, 0, 120}},
    };
    for (const Case& c : cases)
        expectStage(c,
                    {.x = c.leg.x,
                     .height = c.leg.height,
                     .angle = c.leg.angle,
                     .phase = c.way.lowerPhase,
                     .targetX = 1000,
                     .targetHeight = 39,
                     .targetAngle = c.leg.targetAngle,
                     .targetTilt = 7,
                     .deadline = 99},
                    c.way.along > 0 ? Phase::SettleOut : Phase::SettleIn,
                    [](Game& game, const Case& k) {
                        EXPECT_TRUE(lowerLeg(game, k.side, k.way)) << nameOf(k);
                    });
}

// Up to and including its deadline the lowering moves the leg its share of the way, and the
// stage goes on.
TEST(StepRules, UpToItsDeadlineTheLoweringMovesTheLeg) {
    for (const StepWay* way : {&kOutwardWay, &kInwardWay}) {
        for (int64_t frame : {int64_t{96}, int64_t{100}}) {
            Game game;
            game.frameNumber = frame;
            game.rightLeg = {.x = 262,
                             .height = 43,
                             .angle = -15,
                             .phase = way->lowerPhase,
                             .targetX = 262,
                             .targetHeight = 39,
                             .targetAngle = -15,
                             .targetTilt = -4,
                             .deadline = 100};
            EXPECT_FALSE(lowerLeg(game, kRightSide, *way));
            const Leg& leg = game.rightLeg;
            EXPECT_EQ(leg.phase, way->lowerPhase);
            // Four frames left at 96: a quarter of the way; at the deadline it is all there.
            EXPECT_EQ(test::g9(leg.height), frame == 96 ? "42" : "39");
            EXPECT_EQ(test::g9(leg.tilt), frame == 96 ? "-1" : "-4");
        }
    }
}

}  // namespace
}  // namespace plod
