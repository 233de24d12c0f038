// The step-start rules and the order of one upright frame, through the real frame loop.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "run_script.h"
#include "script_backend.h"
#include "state.h"

namespace plod {
namespace {

using test::g9;
using test::playScript;

bool isStartingStance(const Leg& leg, float x) {
    return leg.x == x && leg.height == 31 && leg.angle == 0 && leg.tilt == 0 &&
           leg.phase == Phase::Planted && leg.targetX == 0 && leg.deadline == 0;
}

// One press in the first frame, from the starting stance: the rule of the held arrow fires for
// the pressed leg, and its lift block moves it once with 30 frames left.
TEST(StartRules, APressStartsAStepTowardTheHeldArrowAndMovesItOnce) {
    struct Case {
        const char* script;
        Leg Game::*leg;
        Leg Game::*other;
        float otherX;
        Phase phase;
        int32_t targetX, targetAngle, targetTilt;
        const char *x, *height, *angle, *tilt;
    };
    const Case cases[] = {
        {"1 R F\n", &Game::rightLeg, &Game::leftLeg, 157, Phase::LiftOut, 259, -25, -6,
         "249.333328", "31.4666672", "-0.833333313", "-0.200000003"},
        {"1 L F\n", &Game::rightLeg, &Game::leftLeg, 157, Phase::LiftIn, 239, 0, -4, "248.666672",
         "31.4666672", "0", "-0.13333334"},
        {"1 L D\n", &Game::leftLeg, &Game::rightLeg, 249, Phase::LiftOut, 147, 25, 6, "156.666672",
         "31.4666672", "0.833333313", "0.200000003"},
        {"1 R D\n", &Game::leftLeg, &Game::rightLeg, 249, Phase::LiftIn, 167, 0, 4, "157.333328",
         "31.4666672", "0", "0.13333334"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<Game> frames = playScript(c.script);
        ASSERT_EQ(frames.size(), 1u);
        const Leg& leg = frames[0].*c.leg;
        EXPECT_EQ(leg.phase, c.phase);
        EXPECT_EQ(leg.targetX, c.targetX);
        EXPECT_EQ(leg.targetHeight, 45);
        EXPECT_EQ(leg.targetAngle, c.targetAngle);
        EXPECT_EQ(leg.targetTilt, c.targetTilt);
        EXPECT_EQ(leg.deadline, 30);
        EXPECT_EQ(g9(leg.x), c.x);
        EXPECT_EQ(g9(leg.height), c.height);
        EXPECT_EQ(g9(leg.angle), c.angle);
        EXPECT_EQ(g9(leg.tilt), c.tilt);
        EXPECT_EQ(leg.overreach, 0);
        EXPECT_TRUE(isStartingStance(frames[0].*c.other, c.otherX));
    }
}

// With one arrow held and both keys pressed, both rules of that arrow fire: the animal shifts
// toward the arrow with one leg stepping out and the other in.
TEST(StartRules, BothLegsCanStartInOneFrame) {
    struct Case {
        const char* script;
        Phase right, left;
        int32_t rightTargetX, leftTargetX;
        const char *rightX, *leftX;
    };
    const Case cases[] = {
        {"1 R FD\n", Phase::LiftOut, Phase::LiftIn, 259, 167, "249.333328", "157.333328"},
        {"1 L FD\n", Phase::LiftIn, Phase::LiftOut, 239, 147, "248.666672", "156.666672"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<Game> frames = playScript(c.script);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].rightLeg.phase, c.right);
        EXPECT_EQ(frames[0].leftLeg.phase, c.left);
        EXPECT_EQ(frames[0].rightLeg.targetX, c.rightTargetX);
        EXPECT_EQ(frames[0].leftLeg.targetX, c.leftTargetX);
        EXPECT_EQ(g9(frames[0].rightLeg.x), c.rightX);
        EXPECT_EQ(g9(frames[0].leftLeg.x), c.leftX);
    }
}

// A step starts only while exactly one arrow is held, and presses no rule uses are not kept:
// holding an arrow in the next frames starts nothing.
TEST(StartRules, NeitherOrBothArrowsStartNothingAndThePressIsLost) {
    for (const char* script : {"1 - FD\n5 R\n", "1 LR FD\n5 L\n", "1 FD FD\n5 RFD\n"}) {
        SCOPED_TRACE(script);
        std::vector<Game> frames = playScript(script);
        ASSERT_EQ(frames.size(), 6u);
        for (const Game& g : frames) {
            EXPECT_TRUE(isStartingStance(g.rightLeg, 249));
            EXPECT_TRUE(isStartingStance(g.leftLeg, 157));
        }
    }
}

// A press made while the leg is still stepping does nothing, even in the frame in which its
// settle ends; a new press is needed once it is Planted, from the next frame on.
TEST(StartRules, PressesWhileTheLegStepsAreLost) {
    struct Case {
        const char* step;  // the held arrow and the first press of frame 0
        int pressFrame;
        float planted;  // where the step lands at frame 30
    };
    const Case cases[] = {
        {"R F", 5, 259},  {"R F", 20, 259}, {"R F", 29, 259},
        {"R F", 30, 259}, {"L F", 15, 238}, {"L F", 30, 238},
    };
    for (const Case& c : cases) {
        std::string arrow(1, c.step[0]);
        std::ostringstream script;
        script << "1 " << c.step << "\n"
               << c.pressFrame - 1 << ' ' << arrow << "\n1 " << arrow << " F\n"
               << 45 - c.pressFrame << ' ' << arrow << "\n";
        SCOPED_TRACE(script.str());
        std::vector<Game> frames = playScript(script.str());
        ASSERT_EQ(frames.size(), 46u);
        for (int k = 30; k <= 45; ++k) {
            EXPECT_EQ(frames[k].rightLeg.phase, Phase::Planted) << k;
            EXPECT_EQ(frames[k].rightLeg.x, c.planted) << k;
        }
    }
}

TEST(StartRules, ALegPlantedInFrameNCanStartAgainInFrameNPlusOne) {
    std::vector<Game> frames = playScript("1 R F\n30 R\n1 R F\n");
    ASSERT_EQ(frames.size(), 32u);
    EXPECT_EQ(frames[30].rightLeg.phase, Phase::Planted);
    EXPECT_EQ(frames[31].rightLeg.phase, Phase::LiftOut);
    EXPECT_EQ(frames[31].rightLeg.targetX, 269);
    EXPECT_EQ(frames[31].rightLeg.deadline, 61);
}

// The rules look at presses, not at the held state of F: keeping F down after a held step ends
// starts nothing.
TEST(StartRules, HoldingTheKeyWithoutANewPressStartsNothing) {
    std::vector<Game> frames = playScript("1 RF F\n100 RF\n");
    ASSERT_EQ(frames.size(), 101u);
    for (int k = 64; k <= 100; ++k) {
        EXPECT_EQ(frames[k].rightLeg.phase, Phase::Planted) << k;
        EXPECT_EQ(frames[k].rightLeg.x, 266) << k;
    }
}

// The held-key queries of every frame of a script, in the order the frame made them.
std::vector<std::string> queriesOf(const std::string& text) {
    std::vector<std::string> queries;
    Game game;
    test::runScript(game, text, [&] { queries.push_back(heldQueriesThisFrame()); });
    return queries;
}

// Right-out, right-in, left-out, left-in, each stopping at its first failed condition, then
// the lift blocks' key queries, the right leg's first.
TEST(UprightFrame, QueriesTheKeysInRuleOrderThenInTheLiftBlocks) {
    struct Case {
        const char* script;
        int frame;
        const char* queries;
    };
    const Case cases[] = {
        {"1 - FD\n", 0, "RLLR"},
        {"1 LR FD\n", 0, "RLLRLRRL"},
        {"1 R F\n", 0, "RLLLRLF"},
        {"1 L F\n", 0, "RLRLRRF"},
        {"1 R FD\n", 0, "RLLLRLFD"},
        // The arrows are still queried while the leg lifts; the settle queries nothing.
        {"1 R F\n5 LR\n", 3, "RLLRLRRLF"},
        {"1 R F\n25 -\n", 20, "RLLR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<std::string> queries = queriesOf(c.script);
        ASSERT_GT(queries.size(), static_cast<size_t>(c.frame));
        EXPECT_EQ(queries[c.frame], c.queries);
    }
}

}  // namespace
}  // namespace plod
