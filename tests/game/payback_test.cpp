// The payback of a leg's overreach while the other leg steps inward, and where it runs.
#include "payback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "run.h"
#include "script_backend.h"
#include "state.h"
#include "upright.h"

namespace plod {
namespace {

using test::g9;
using test::holdKeys;
using test::playFrame;

constexpr int64_t kF = 100;

// In frame F the right leg turns from its lowering to its settle at x 247.5 (target 240,
// deadline F + 20); the left leg stands at 143, height 32, angle 2 with a debt of `debt`.
Game rightLegAboutToSettle(float debt) {
    Game game;
    game.frameNumber = kF;
    Leg& right = game.rightLeg;
    right.phase = Phase::LowerIn;
    right.x = 247.5f;
    right.height = 39;
    right.tilt = -3;
    right.targetX = 247;
    right.targetHeight = 39;
    right.targetTilt = -3;
    right.deadline = kF - 1;
    Leg& left = game.leftLeg;
    left.x = 143;
    left.height = 32;
    left.angle = 2;
    left.overreach = debt;
    return game;
}

std::vector<Game> settleFrames(Game game, int count) {
    std::vector<Game> frames;
    for (int k = 0; k < count; ++k) frames.push_back(playFrame(game));
    return frames;
}

// Every payment is 0.375, the right leg's travel of the frame; the seventh pays beyond the debt
// of 2.5 and is undone.
TEST(Payback, RightLegsSettlePaysTheLeftLegsDebtFrameByFrame) {
    struct Row {
        const char *x, *height, *angle, *overreach, *rightX;
    };
    const Row rows[] = {
        {"142.475006", "31.8500004", "1.66250002", "2.125", "247.125"},
        {"141.950012", "31.7000008", "1.32500005", "1.75", "246.75"},
        {"141.425018", "31.5500011", "0.987500072", "1.375", "246.375"},
        {"140.900024", "31.4000015", "0.650000095", "1", "246"},
        {"140.375031", "31.2500019", "0.312500119", "0.625", "245.625"},
        {"139.850037", "31.1000023", "-0.0249998868", "0.25", "245.25"},
        // After the undo; the four lines alone left 139.325043, 30.9500027, -0.362499893, -0.125.
        {"139.500046", "31.0000019", "-0.249999896", "0", "244.875"},
    };
    std::vector<Game> frames = settleFrames(rightLegAboutToSettle(2.5f), 22);
    EXPECT_EQ(frames[0].rightLeg.phase, Phase::SettleIn);
    EXPECT_EQ(frames[0].rightLeg.targetX, 240);
    EXPECT_EQ(frames[0].rightLeg.deadline, kF + 20);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const Leg& left = frames[k].leftLeg;
        EXPECT_EQ(g9(left.x), rows[k].x);
        EXPECT_EQ(g9(left.height), rows[k].height);
        EXPECT_EQ(g9(left.angle), rows[k].angle);
        EXPECT_EQ(g9(left.overreach), rows[k].overreach);
        EXPECT_EQ(g9(frames[k].rightLeg.x), rows[k].rightX);
    }
    // Paid up: the left foot keeps its pose; the right leg settles on.
    for (int k = 7; k < 22; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(frames[k].leftLeg.x, frames[6].leftLeg.x);
        EXPECT_EQ(frames[k].leftLeg.height, frames[6].leftLeg.height);
        EXPECT_EQ(frames[k].leftLeg.angle, frames[6].leftLeg.angle);
        EXPECT_EQ(frames[k].leftLeg.overreach, 0);
    }
    EXPECT_EQ(frames[19].rightLeg.x, 240);
    EXPECT_EQ(frames[19].rightLeg.phase, Phase::SettleIn);
    EXPECT_EQ(frames[20].rightLeg.phase, Phase::Planted);
}

// A debt of 2.625 is used up exactly in the seventh frame: 0 is no overshoot, nothing is undone.
TEST(Payback, DebtUsedUpExactlyIsNotUndone) {
    Game game = rightLegAboutToSettle(2.625f);
    std::vector<Game> frames;
    for (int k = 0; k < 6; ++k) frames.push_back(playFrame(game));
    // The seventh payment takes the foot below 31; the height floor after the logic raises it.
    Game logicOnly = game;
    holdKeys("");
    runUprightFrame(logicOnly);
    EXPECT_EQ(g9(logicOnly.leftLeg.height), "30.9500027");
    for (int k = 6; k < 10; ++k) frames.push_back(playFrame(game));
    const Leg& left = frames[6].leftLeg;
    EXPECT_EQ(left.overreach, 0);
    EXPECT_EQ(g9(left.x), "139.325043");
    EXPECT_EQ(g9(left.angle), "-0.362499893");
    EXPECT_EQ(left.height, 31);
    EXPECT_EQ(frames[9].leftLeg.x, left.x);
    EXPECT_EQ(frames[9].leftLeg.angle, left.angle);
}

// A debt of 10 against a settle that travels 7.5: the remainder stays after the step, and the
// foot keeps its partly corrected pose.
TEST(Payback, DebtLargerThanTheStepPartlyStays) {
    std::vector<Game> frames = settleFrames(rightLegAboutToSettle(10), 30);
    EXPECT_EQ(frames[20].rightLeg.phase, Phase::Planted);
    EXPECT_EQ(g9(frames[19].leftLeg.overreach), "2.5");
    // Twenty rounded payments of about 0.525, not exactly 10.5.
    EXPECT_EQ(g9(frames[19].leftLeg.x), "132.500122");
    for (int k = 20; k < 30; ++k) {
        EXPECT_EQ(frames[k].leftLeg.overreach, frames[19].leftLeg.overreach) << k;
        EXPECT_EQ(frames[k].leftLeg.x, frames[19].leftLeg.x) << k;
    }
}

// The left leg steps inward from 150 with its key released at once; the right leg owes 6. The
// ten lift frames pay a third each and a little more, the settle pays the rest, and its eighth
// frame overshoots and is undone. The payments take the right foot below 31, and the height
// floor holds it there from the step's fifteenth frame on.
TEST(Payback, LeftLegsLiftAndSettlePayTheRightLegsDebt) {
    Game game;
    game.rightLeg.x = 251;
    game.rightLeg.height = 33;
    game.rightLeg.angle = -5;
    game.rightLeg.overreach = 6;
    game.leftLeg.x = 150;
    std::vector<Game> frames{playFrame(game, "R", "D")};
    for (int k = 1; k <= 30; ++k) frames.push_back(playFrame(game));
    EXPECT_EQ(frames[0].leftLeg.targetX, 160);
    EXPECT_EQ(g9(frames[0].rightLeg.overreach), g9(6 - 0.333333343f));
    EXPECT_EQ(g9(frames[9].leftLeg.x), "153.333282");
    EXPECT_EQ(g9(frames[9].rightLeg.overreach), "2.66665697");
    // The lift ends below 39, so the settle begins and pays in the same frame.
    EXPECT_EQ(frames[10].leftLeg.phase, Phase::SettleIn);
    EXPECT_LT(frames[10].rightLeg.overreach, frames[9].rightLeg.overreach);
    EXPECT_GT(frames[16].rightLeg.overreach, 0);
    const Leg& paid = frames[17].rightLeg;
    EXPECT_EQ(paid.overreach, 0);
    EXPECT_EQ(g9(paid.x), "259.400085");
    EXPECT_EQ(g9(paid.angle), "0.399999738");
    for (int k = 18; k <= 30; ++k) {
        EXPECT_EQ(frames[k].rightLeg.x, paid.x) << k;
        EXPECT_EQ(frames[k].rightLeg.angle, paid.angle) << k;
    }
    EXPECT_GT(frames[13].rightLeg.height, 31);
    for (int k = 14; k <= 30; ++k) EXPECT_EQ(frames[k].rightLeg.height, 31) << k;
    EXPECT_EQ(frames[30].posture, Posture::Upright);
}

// One call, worked out by hand from the rule with exact fractions (each extended step rounded to
// a 64-bit significand, each rounding to float to 24 bits, ties to even), not from this code's
// output. Each row needs the rounding it names: the value in its comment is what that field
// becomes when the rounding is dropped. Positions near 0 and below it, as walking left off the
// screen reaches, are where a product and the sum it goes into have different exponents.
TEST(Payback, EachRoundingOfOneCallShowsInItsResult) {
    struct Case {
        const char* name;
        const LegSide& stepping;
        float x;  // the stepping leg's
        int32_t targetX;
        int32_t framesLeft;
        float debtorX, debtorHeight, debtorAngle, debtorOverreach;
        const char *wantX, *wantHeight, *wantAngle, *wantOverreach;  // the debtor afterwards
    };
    const Case cases[] = {
        // d rounded before it is divided: the debt would be 2.34000015 (1.65999985 paid, not
        // 1.66000009).
        {"right toward -5, debt paid by rounded d", kRightSide, 3.3f, -5, 5, -77.5f, 33, 3, 4,
         "-79.8239975", "32.3359985", "1.50600004", "2.33999991"},
        // 1.4 d rounded before it is divided: x would be -1.40999985.
        {"right near 0, x product", kRightSide, 0.3f, -5, 7, -0.5f, 33, 2.5f, 0.65f, "-1.40999997",
         "32.7400017", "1.91500008", "0"},
        // The undo's x in one rounding: -0.238000065 with 1.4 o rounded first; the debt's
        // quotient rounded before it is taken off: -0.238000035.
        {"right from 0, undo x and debt quotient", kRightSide, 1.6f, -5, 13, 0, 35.9f, -0.5f, 0.17f,
         "-0.23800008", "35.8320045", "-0.653000057", "0"},
        // The undo's height in one rounding: 32.7839966 with 0.4 o rounded first; the angle's
        // quotient rounded before it is added: 1.13899982 without.
        {"right, undo height and angle quotient", kRightSide, 0.4f, -9, 3, -1.3f, 33.3f, 2.3f,
         1.29f, "-3.10599995", "32.7840004", "1.13899994", "0"},
        // 0.4 d rounded before it is divided: the height would be 30.358799.
        {"right below 0, height product", kRightSide, -7.735f, -22, 5, -80, 31.5f, 0, 6,
         "-83.9942017", "30.3588009", "-2.56769991", "3.14700007"},
        // 0.9 d rounded before it is divided: the angle would be 1.90684199.
        {"left from below 0, angle product", kLeftSide, -3.7f, 7, 19, 1.7f, 33.1f, 1.4f, 2.9f,
         "2.48842096", "32.8747368", "1.90684211", "2.3368423"},
        // The angle's product and quotient: -0.175000012 and -0.174999997 without them.
        {"left, angle near 0", kLeftSide, 7.4f, 10, 5, -1.7f, 35.8f, -0.4f, 0.25f, "-1.35000002",
         "35.7000008", "-0.174999982", "0"},
        // The x quotient rounded before it is added: x would be -0.0169230886; the debt's
        // quotient: 0.139230758.
        {"left, x just below 0", kLeftSide, 2.8f, 11, 13, -0.9f, 34.6f, 1.1f, 0.77f, "-0.01692307",
         "34.3476906", "1.6676923", "0.139230788"},
        // The undo's x in one rounding: 2.41600037 with 1.4 o rounded first; 1.4 d rounded
        // before it is divided: 2.41599989.
        {"left, undo x and x product", kLeftSide, 1.4f, 6, 3, 1.8f, 32, 0.4f, 0.44f, "2.41600013",
         "31.8240013", "0.796000063", "0"},
        // 0.4 d rounded before it is divided: the height would be 37.232399.
        {"left, height product", kLeftSide, 11.62f, 27, 20, 92, 37.54f, 1, 9, "93.0765991",
         "37.2324028", "1.69210005", "8.23099995"},
        // The height's quotient rounded before it is taken off shows only where the height is
        // as small as the payment, far below the floor (-0.913333356 without it).
        {"right, height near 0", kRightSide, -0.3f, -10, 3, -0.3f, 0.38f, 0.5f, 5, "-4.82666683",
         "-0.913333416", "-2.40999985", "1.76666665"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.frameNumber = kF;
        Leg& stepping = game.*c.stepping.leg;
        stepping.phase = Phase::SettleIn;
        stepping.x = c.x;
        stepping.targetX = c.targetX;
        stepping.deadline = static_cast<int32_t>(kF) + c.framesLeft;
        Leg& debtor = game.*c.stepping.other;
        debtor.x = c.debtorX;
        debtor.height = c.debtorHeight;
        debtor.angle = c.debtorAngle;
        debtor.overreach = c.debtorOverreach;
        const Leg before = stepping;
        payBackOverreach(game, c.stepping);
        EXPECT_EQ(g9(debtor.x), c.wantX);
        EXPECT_EQ(g9(debtor.height), c.wantHeight);
        EXPECT_EQ(g9(debtor.angle), c.wantAngle);
        EXPECT_EQ(g9(debtor.overreach), c.wantOverreach);
        EXPECT_EQ(stepping.x, before.x);
    }
}

// Who pays when: the right leg's debt in the left leg's lift and settle, the left leg's only
// in the right leg's settle; nothing in the lowering or in an outward step.
TEST(Payback, RunsOnlyInTheStagesOfTheOtherLegsInwardStep) {
    struct Case {
        const char* name;
        const char* arrow;
        bool rightSteps;
        bool held;
        int firstPayment;  // -1: none in the whole step
    };
    const Case cases[] = {
        {"right inward held", "L", true, true, 44}, {"right inward tapped", "L", true, false, 10},
        {"right outward", "R", true, true, -1},     {"left inward held", "R", false, true, 0},
        {"left outward", "L", false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        Leg Game::*debtor = c.rightSteps ? &Game::leftLeg : &Game::rightLeg;
        (game.*debtor).overreach = 5;
        std::string key = c.rightSteps ? "F" : "D";
        std::vector<Game> frames{playFrame(game, c.arrow + key, key)};
        for (int k = 1; k <= 64; ++k) frames.push_back(playFrame(game, c.held ? key : ""));
        int first = -1;
        for (int k = 0; k <= 64 && first < 0; ++k)
            if ((frames[k].*debtor).overreach != 5) first = k;
        EXPECT_EQ(first, c.firstPayment);
    }
}

// The left leg's lift continues into its deadline frame while D is held; that frame pays
// nothing, and the one before it pays the whole remaining way.
TEST(Payback, DeadlineFramePaysNothing) {
    Game game;
    game.rightLeg.overreach = 20;
    std::vector<Game> frames{playFrame(game, "RD", "D")};
    for (int k = 1; k <= 30; ++k) frames.push_back(playFrame(game, "D"));
    EXPECT_EQ(frames[29].leftLeg.x, 167);
    EXPECT_LT(frames[29].rightLeg.overreach, frames[28].rightLeg.overreach);
    EXPECT_EQ(frames[30].leftLeg.phase, Phase::LiftIn);
    EXPECT_EQ(frames[30].rightLeg.x, frames[29].rightLeg.x);
    EXPECT_EQ(frames[30].rightLeg.height, frames[29].rightLeg.height);
    EXPECT_EQ(frames[30].rightLeg.angle, frames[29].rightLeg.angle);
    EXPECT_EQ(frames[30].rightLeg.overreach, frames[29].rightLeg.overreach);
}

// The undo adds 1.4 times the stored negative debt in one rounding: here the product rounded on
// its own first would give 142.300171.
TEST(Payback, OvershootIsUndoneWithOneRoundingPerField) {
    Game game;
    game.frameNumber = kF;
    game.rightLeg.phase = Phase::SettleIn;
    game.rightLeg.x = 240.5f;
    game.rightLeg.targetX = 240;
    game.rightLeg.deadline = kF + 1;
    game.leftLeg.x = 143;
    game.leftLeg.overreach = 0.49988555908203125f;  // 0.5 - 3840 / 2^25: overshoots by that
    payBackOverreach(game, kRightSide);
    EXPECT_EQ(game.leftLeg.overreach, 0);
    EXPECT_EQ(g9(game.leftLeg.x), "142.300156");
}

// Either test failing on its own leaves every field alone.
TEST(Payback, NoDebtOrNoFramesLeftChangesNothing) {
    struct Case {
        const char* name;
        float debt;
        int32_t deadline;
    };
    const Case cases[] = {
        {"no debt", 0, kF + 10},
        {"deadline frame", 2.5f, kF},
        {"past the deadline", 2.5f, kF - 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.frameNumber = kF;
        game.rightLeg.phase = Phase::SettleIn;
        game.rightLeg.x = 245;
        game.rightLeg.targetX = 238;
        game.rightLeg.deadline = c.deadline;
        game.leftLeg.x = 143;
        game.leftLeg.height = 32;
        game.leftLeg.angle = 2;
        game.leftLeg.overreach = c.debt;
        Game before = game;
        payBackOverreach(game, kRightSide);
        EXPECT_EQ(game.leftLeg.x, before.leftLeg.x);
        EXPECT_EQ(game.leftLeg.height, before.leftLeg.height);
        EXPECT_EQ(game.leftLeg.angle, before.leftLeg.angle);
        EXPECT_EQ(game.leftLeg.overreach, before.leftLeg.overreach);
        EXPECT_EQ(game.rightLeg.x, before.rightLeg.x);
    }
}

}  // namespace
}  // namespace plod
