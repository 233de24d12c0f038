// Pulling a splayed leg in, faster with the inward arrow, and standing up.
#include "pull.h"

#include <gtest/gtest.h>

#include <string>

#include "fall.h"
#include "fallen.h"
#include "game_fixture.h"
#include "replay.h"
#include "script_backend.h"
#include "slip.h"

namespace plod {
namespace {

using test::g9;
using test::holdKeys;
using test::playFrame;

std::string legValues(const Leg& leg) {
    return g9(leg.x) + ", " + g9(leg.height) + ", " + g9(leg.angle) + ", " + g9(leg.tilt);
}

// Splayed around a midpoint of 203 and waiting, the standing targets at 157 and 249, with
// `frame` the next frame to run. The debts of the fall are still shown.
Game splayed(int64_t frame) {
    Game game = test::splayedStance(frame, 127, 279, static_cast<int32_t>(frame - 10));
    game.leftLeg.overreach = 5;
    game.rightLeg.overreach = 6;
    return game;
}

// The right leg pulled in full with F held, then the left leg with D held until the stand-up
// cuts its pull short, five frames before it would have arrived.
TEST(PullLegIn, RightThenLeftPullStandsTheAnimalUp) {
    const int64_t S = 1000;
    Game game = splayed(S);
    playFrame(game, "F", "F");
    ASSERT_EQ(game.rightLeg.phase, Phase::Rising);
    ASSERT_EQ(game.rightLeg.deadline, S + 90);
    ASSERT_EQ(game.targetBodyHeight, 71);

    const std::string splayedLeft = legValues(game.leftLeg);
    playFrame(game, "F");
    EXPECT_EQ(legValues(game.rightLeg), "278.662933, 33.9662933, -56.3595505, -0.134831458");
    EXPECT_EQ(legValues(game.leftLeg), splayedLeft);
    EXPECT_EQ(g9(game.bodyHeight), "58.1460686");
    while (game.frameNumber <= S + 84) playFrame(game, "F");
    EXPECT_EQ(g9(game.rightLeg.x), "250.685425");  // inside its stand-up term from here on
    while (game.frameNumber <= S + 89) playFrame(game, "F");
    EXPECT_EQ(legValues(game.rightLeg), "249, 31, 0, -12");
    EXPECT_EQ(g9(game.bodyHeight), "71");
    playFrame(game, "F");  // S+90, the deadline: already there
    EXPECT_EQ(game.rightLeg.phase, Phase::Rising);
    playFrame(game, "F");  // S+91: the pull ends, and its slip with it
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
    EXPECT_EQ(game.rightLeg.deadline, S + 90);
    EXPECT_EQ(legValues(game.rightLeg), "249, 31, 0, -12");
    EXPECT_EQ(game.posture, Posture::Fallen);

    const int64_t S2 = S + 92;
    ASSERT_EQ(game.frameNumber, S2);
    playFrame(game, "D", "D");
    ASSERT_EQ(game.leftLeg.phase, Phase::Rising);
    ASSERT_EQ(game.leftLeg.deadline, S2 + 90);
    ASSERT_EQ(game.targetBodyHeight, 84);
    while (game.frameNumber <= S2 + 83) playFrame(game, "D");
    EXPECT_EQ(legValues(game.leftLeg), "154.977554, 31.2022514, 3.84269476, 11.1910095");
    EXPECT_EQ(g9(game.bodyHeight), "83.1235886");
    EXPECT_EQ(game.posture, Posture::Fallen);

    playFrame(game, "D");
    EXPECT_EQ(game.posture, Posture::Upright);
    EXPECT_EQ(legValues(game.leftLeg), "155.314636, 31.1685429, 3.20224571, 0");
    EXPECT_EQ(legValues(game.rightLeg), "249, 31, 0, 0");
    EXPECT_EQ(g9(game.bodyHeight), "83.2696533");
    EXPECT_EQ(game.targetBodyHeight, 84);
    EXPECT_EQ(game.leftLeg.phase, Phase::Planted);
    EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
    EXPECT_EQ(game.leftLeg.overreach, 0);
    EXPECT_EQ(game.rightLeg.overreach, 0);
    EXPECT_EQ(game.leftLeg.deadline, S2 + 90);
}

// With the inward arrow held from S+1 the deadline comes one frame closer in every frame, so
// the frames left shrink by two: an even pull jumps onto its targets at S+n/2, an odd one
// arrives at S+(n-1)/2 and rests there a frame.
TEST(PullLegIn, InwardArrowShortensThePullEveryFrame) {
    struct Case {
        float x;
        int n;
        int64_t arrives, snaps, ends;  // frames after S
    };
    const Case cases[] = {
        {279, 90, 45, 45, 46},
        {279.5f, 91, 45, 46, 47},
    };
    const int64_t S = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n));
        Game game = splayed(S);
        game.rightLeg.x = c.x;
        playFrame(game, "", "F");
        ASSERT_EQ(game.rightLeg.deadline, S + c.n);
        for (int64_t k = 1; k < c.ends; ++k) {
            playFrame(game, "FL");
            ASSERT_EQ(game.rightLeg.phase, Phase::Rising) << "S+" << k;
            EXPECT_EQ(game.rightLeg.deadline, S + c.n - k) << "S+" << k;
            EXPECT_EQ(game.rightLeg.x == 249, k >= c.arrives) << "S+" << k;
            if (k >= c.snaps) {
                EXPECT_EQ(legValues(game.rightLeg), "249, 31, 0, -12") << "S+" << k;
                EXPECT_EQ(g9(game.bodyHeight), "71") << "S+" << k;
            }
        }
        playFrame(game, "FL");
        EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
        EXPECT_EQ(game.rightLeg.deadline, S + c.ends - 1);
    }
}

// The leg key, then the outward arrow only if the key is held, then the inward arrow only if
// the pull goes on; a leg that is not Rising asks nothing.
TEST(PullLegIn, QueriesKeysOnlyAsFarAsTheTestGoes) {
    struct Case {
        bool right;
        Phase phase;
        const char* held;
        const char* queries;
        Phase after;
        int32_t deadlineChange;
    };
    const Case cases[] = {
        {true, Phase::Rising, "F", "FRL", Phase::Rising, 0},
        {true, Phase::Rising, "FD", "FRL", Phase::Rising, 0},
        {true, Phase::Rising, "FL", "FRL", Phase::Rising, -1},
        {true, Phase::Rising, "", "F", Phase::Slipping, 0},
        {true, Phase::Rising, "FR", "FR", Phase::Slipping, 0},
        {true, Phase::Rising, "FLR", "FR", Phase::Slipping, 0},
        {false, Phase::Rising, "D", "DLR", Phase::Rising, 0},
        {false, Phase::Rising, "DR", "DLR", Phase::Rising, -1},
        {false, Phase::Rising, "DL", "DL", Phase::Slipping, 0},
        {true, Phase::Planted, "FLR", "", Phase::Planted, 0},
        {false, Phase::Slipping, "DLR", "", Phase::Slipping, 0},
    };
    const int64_t S = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.right ? "right" : "left") + " held '" + c.held + "'");
        Game game = splayed(S);
        Leg& leg = c.right ? game.rightLeg : game.leftLeg;
        leg.phase = c.phase;
        // A deadline ahead by 4 stays 4 ahead when the pull turns to a slip.
        leg.deadline = S + 4;
        holdKeys(c.held);
        pullLegIn(game, c.right ? kRightSide : kLeftSide);
        EXPECT_EQ(heldQueriesThisFrame(), c.queries);
        EXPECT_EQ(leg.phase, c.after);
        EXPECT_EQ(leg.deadline, S + 4 + c.deadlineChange);
    }
}

// A pull let go while its deadline is ahead slips for four frames from the release, even when
// the deadline was nearer; let go in its deadline frame or later, it keeps the deadline.
TEST(PullLegIn, LetGoMovesADeadlineAheadToFourFrames) {
    struct Case {
        int32_t ahead, after;
    };
    const Case cases[] = {{30, 4}, {4, 4}, {1, 4}, {0, 0}, {-3, -3}};
    const int64_t E = 3500;
    for (const Case& c : cases) {
        Game game = splayed(E);
        game.leftLeg.phase = Phase::Rising;
        game.leftLeg.deadline = static_cast<int32_t>(E + c.ahead);
        holdKeys("");
        pullLegIn(game, kLeftSide);
        EXPECT_EQ(game.leftLeg.phase, Phase::Slipping) << c.ahead;
        EXPECT_EQ(game.leftLeg.deadline, E + c.after) << c.ahead;
    }
}

// F pressed and let go before the next frame: the slip gets S+5, but the splayed angle sits on
// its limit, so the leg is Planted at once, nothing having moved.
TEST(PullLegIn, TapEndsInTheNextFrameWithoutMoving) {
    const int64_t S = 4000;
    Game game = splayed(S);
    playFrame(game, "", "F");
    ASSERT_EQ(game.rightLeg.phase, Phase::Rising);

    // Frame S+1 a stage at a time, for the deadline between the two.
    ASSERT_EQ(game.frameNumber, S + 1);
    pullLegIn(game, kRightSide);
    EXPECT_EQ(game.rightLeg.phase, Phase::Slipping);
    EXPECT_EQ(game.rightLeg.deadline, S + 5);
    slipLeg(game, kRightSide);

    Game unmoved = splayed(S);
    unmoved.frameNumber = S + 1;
    unmoved.rightLeg.deadline = S;
    unmoved.targetBodyHeight = 71;
    EXPECT_EQ(stateLine(game), stateLine(unmoved));
}

// The pull's distance is carried unrounded into its deadline and the body's target: a leg a
// hair from x 0 with its standing x 30 px further in is 30 - 2^-21 from it, which a float
// would round to 30, giving a deadline one frame later (S + 90) and a body target of 71.
TEST(PullLegIn, DistanceIsNotRoundedBeforeItIsCut) {
    struct Case {
        const char* name;
        Leg Game::*leg;
        const char* key;
        float x;
        int32_t targetX;
    };
    const Case cases[] = {
        {"right", &Game::rightLeg, "F", -0x1p-21f, -30},
        {"left", &Game::leftLeg, "D", 0x1p-21f, 30},
    };
    const int64_t S = 4500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game = splayed(S);
        Leg& leg = game.*c.leg;
        leg.x = c.x;
        leg.targetX = c.targetX;
        playFrame(game, "", c.key);
        ASSERT_EQ(leg.phase, Phase::Rising);
        EXPECT_EQ(leg.deadline, S + 89);
        EXPECT_EQ(game.targetBodyHeight, 70);
    }
}

// The body rises with the pull in steps each rounded to a float before it moves: from 8 toward
// 84 with six frames left, 20.6666679, not the 20.666666 of an unrounded step.
TEST(PullLegIn, BodysStepIsRoundedBeforeTheBodyMoves) {
    const int64_t S = 4700;
    Game game = splayed(S);
    game.rightLeg.phase = Phase::Rising;
    game.rightLeg.deadline = static_cast<int32_t>(S) + 6;
    game.bodyHeight = 8;
    game.targetBodyHeight = 84;
    playFrame(game, "F");
    ASSERT_EQ(game.rightLeg.phase, Phase::Rising);
    EXPECT_EQ(g9(game.bodyHeight), "20.6666679");
}

// A pull of a leg on or past its standing x has its deadline at or before its start: it ends
// in its first frame whatever is held, nothing moves, and the stand-up test runs there.
TEST(PullLegIn, PullFromOnOrPastTheTargetEndsAtOnce) {
    struct Case {
        float rightX, leftX;
        bool standsUp;
    };
    const Case cases[] = {
        {249, 157, true},
        {240, 157, true},
        {249.2f, 157, true},  // 0.6 frames: the deadline is the start frame
        {249, 127, false},
    };
    const int64_t S = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE("right at " + g9(c.rightX) + ", left at " + g9(c.leftX));
        Game game = splayed(S);
        game.rightLeg.x = c.rightX;
        game.leftLeg.x = c.leftX;
        playFrame(game, "F", "F");
        ASSERT_EQ(game.rightLeg.phase, Phase::Rising);
        ASSERT_LE(game.rightLeg.deadline, S);
        playFrame(game, "FL");
        EXPECT_EQ(game.rightLeg.phase, Phase::Planted);
        EXPECT_EQ(game.rightLeg.deadline, S);
        EXPECT_EQ(game.posture, c.standsUp ? Posture::Upright : Posture::Fallen);
        EXPECT_EQ(legValues(game.rightLeg), g9(c.rightX) + ", 34, -57, 0");
        EXPECT_EQ(g9(game.bodyHeight), "58");
    }
}

// Strict on both sides; the bound is the 32-bit target plus or minus 2, compared exactly with
// the float x. Both phases may be anything the pull branch leaves.
TEST(TestStandUp, NeedsBothLegsWithinTwoPixelsOfTheirStandingX) {
    struct Case {
        float leftX;
        int32_t leftTarget;
        float rightX;
        int32_t rightTarget;
        bool standsUp;
    };
    const Case cases[] = {
        {155, 157, 249, 249, false},
        {155.000015f, 157, 249, 249, true},
        {157, 157, 251, 249, false},
        {157, 157, 250.999985f, 249, true},
        {230, 157, 180, 249, true},  // both past their targets toward each other
        {127, 157, 249, 249, false},
        {157, 157, 279, 249, false},
        // The bounds 16777217 and 16777219 are no floats: converted to one they would round to
        // 16777216 and 16777220, and these legs would fail.
        {157, 157, 16777216, 16777215, true},
        {16777220, 16777221, 249, 249, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("left " + g9(c.leftX) + " of " + std::to_string(c.leftTarget) + ", right " +
                     g9(c.rightX) + " of " + std::to_string(c.rightTarget));
        Game game = splayed(6000);
        game.leftLeg.x = c.leftX;
        game.leftLeg.targetX = c.leftTarget;
        game.leftLeg.phase = Phase::Rising;
        game.leftLeg.tilt = 9;
        game.rightLeg.x = c.rightX;
        game.rightLeg.targetX = c.rightTarget;
        game.rightLeg.phase = Phase::Slipping;
        game.rightLeg.tilt = -3;
        Game expected = game;
        if (c.standsUp) {
            expected.posture = Posture::Upright;
            expected.leftLeg.phase = Phase::Planted;
            expected.rightLeg.phase = Phase::Planted;
            expected.leftLeg.tilt = 0;
            expected.rightLeg.tilt = 0;
            expected.leftLeg.overreach = 0;
            expected.rightLeg.overreach = 0;
        }
        testStandUp(game);
        EXPECT_EQ(stateLine(game), stateLine(expected));
    }
}

// Both pull starts in one frame, then F and D held: each pull step moves the body with its own
// leg's frames, and the two legs pass the stand-up test together.
TEST(PullLegIn, BothLegsPulledTogetherStandUpTogether) {
    const int64_t S = 7000;
    Game game = splayed(S);
    playFrame(game, "", "FD");
    ASSERT_EQ(game.rightLeg.phase, Phase::Rising);
    ASSERT_EQ(game.leftLeg.phase, Phase::Rising);
    while (game.frameNumber <= S + 83) playFrame(game, "FD");
    EXPECT_EQ(game.posture, Posture::Fallen);
    EXPECT_GT(game.rightLeg.x, 251);
    EXPECT_LT(game.leftLeg.x, 155);
    playFrame(game, "FD");
    EXPECT_EQ(game.posture, Posture::Upright);
    EXPECT_LT(game.rightLeg.x, 251);
    EXPECT_GT(game.leftLeg.x, 155);
}

}  // namespace
}  // namespace plod
