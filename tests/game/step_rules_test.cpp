// The stages that the outward and the inward step share, for both legs: the lowering that
// follows a lift, and the settle that starts once the lowering is over.
#include "step_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"

namespace plod {
namespace {

struct Targets {
    Phase phase;
    int32_t x, height, angle, tilt, deadline;
};

void expectTargets(const Leg& leg, const Targets& t, const std::string& where) {
    EXPECT_EQ(leg.phase, t.phase) << where;
    EXPECT_EQ(leg.targetX, t.x) << where;
    EXPECT_EQ(leg.targetHeight, t.height) << where;
    EXPECT_EQ(leg.targetAngle, t.angle) << where;
    EXPECT_EQ(leg.targetTilt, t.tilt) << where;
    EXPECT_EQ(leg.deadline, t.deadline) << where;
}

struct Case {
    const char* name;
    const LegSide& side;
    const StepWay& way;
    float x, height, angle;
    int32_t targetAngle;  // what the lift was heading for
    Targets expected;
};

// Frame 100. The lowering goes straight down from the x (and, outward, the angle) the lift
// stopped at, two frames a pixel above 39; the inward step's angle keeps heading for its 0.
TEST(StepRules, TheLoweringStartsStraightDownFromWhereTheLiftStopped) {
    const Case cases[] = {
        {"right out", kRightSide, kOutwardWay, 262.75f, 43.25f, -15.5f, -25,
         {Phase::LowerOut, 262, 39, -15, -4, 108}},
        {"left out", kLeftSide, kOutwardWay, 143.75f, 45, 25, 25,
         {Phase::LowerOut, 143, 39, 25, 4, 112}},
        {"right in", kRightSide, kInwardWay, 240.5f, 44.5f, -7.5f, 0,
         {Phase::LowerIn, 240, 39, 0, -3, 111}},
        {"left in", kLeftSide, kInwardWay, 166.25f, 40, 6.75f, 0,
         {Phase::LowerIn, 166, 39, 0, 3, 102}},
        // Cut toward zero, and a leg already below 39 gets a deadline behind it.
        {"left out past 0", kLeftSide, kOutwardWay, -3.75f, 36, 9.5f, 25,
         {Phase::LowerOut, -3, 39, 9, 4, 94}},
    };
    for (const Case& c : cases) {
        Game game;
        game.frameNumber = 100;
        Leg& leg = game.*c.side.leg;
        leg = {.x = c.x, .height = c.height, .angle = c.angle, .targetAngle = c.targetAngle};
        startLowering(game, c.side, c.way);
        expectTargets(leg, c.expected, c.name);
        EXPECT_EQ(leg.x, c.x) << c.name << ": the lowering moves nothing in its first frame";
    }
}

// Frame 100, the lowering's deadline at 99. The settle aims 7 px further along the step's way
// from the leg's own x, onto the ground, level, in 20 frames; the outward step also turns the
// leg upright, the inward step leaves the angle target as it was.
TEST(StepRules, AfterItsDeadlineTheLoweringHandsTheLegToTheSettle) {
    const Case cases[] = {
        {"right out", kRightSide, kOutwardWay, 262.5f, 39, -15, -15,
         {Phase::SettleOut, 269, 31, 0, 0, 120}},
        {"left out", kLeftSide, kOutwardWay, 150.5f, 39, 25, 25,
         {Phase::SettleOut, 143, 31, 0, 0, 120}},
        {"right in", kRightSide, kInwardWay, 240.5f, 39, -2, 5,
         {Phase::SettleIn, 233, 31, 5, 0, 120}},
        {"left in", kLeftSide, kInwardWay, 170.5f, 39, 2, -5,
         {Phase::SettleIn, 177, 31, -5, 0, 120}},
        // Cut toward zero: -10.5 gives -10.
        {"left out past 0", kLeftSide, kOutwardWay, -3.5f, 39, 9, 9,
         {Phase::SettleOut, -10, 31, 0, 0, 120}},
    };
    for (const Case& c : cases) {
        Game game;
        game.frameNumber = 100;
        Leg& leg = game.*c.side.leg;
        leg = {.x = c.x,
               .height = c.height,
               .angle = c.angle,
               .phase = c.way.lowerPhase,
               .targetX = 1000,
               .targetHeight = 39,
               .targetAngle = c.targetAngle,
               .targetTilt = 7,
               .deadline = 99};
        EXPECT_TRUE(lowerLeg(game, c.side, c.way)) << c.name;
        expectTargets(leg, c.expected, c.name);
        EXPECT_EQ(leg.x, c.x) << c.name << ": the settle moves nothing in its first frame";
    }
}

// Up to and including its deadline the lowering moves the leg a share of the way; x, height,
// angle and tilt all move, and the stage goes on.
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
