// The arithmetic every formula follows, and the one interpolation step of a leg.
#include "arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "advance_leg.h"
#include "game_fixture.h"
#include "step_rules.h"

namespace plod {
namespace {

using test::g9;

TEST(TruncToInt, CutsTowardZeroThroughDouble) {
    struct Case {
        Ext value;
        int32_t expected;
    };
    const Case cases[] = {
        {6.5L, 6},
        {-13.5L, -13},
        {-0.7L, 0},
        {259.999L, 259},
        // Below 39 in the extended format, a double ulp there being 2^-47: within half of it the
        // double is 39 itself (a half rounds to the even 39), further below it is not.
        {39.0L - std::ldexp(1.0L, -50), 39},
        {39.0L - std::ldexp(1.0L, -48), 39},
        {39.0L - 3 * std::ldexp(1.0L, -49), 38},
        {39.0L - std::ldexp(1.0L, -40), 38},
        {-39.0L + std::ldexp(1.0L, -50), -39},
        // The ends of the range.
        {2147483647.75L, INT32_MAX},
        {-2147483648.75L, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(truncToInt(c.value), c.expected) << static_cast<double>(c.value);
}

// Past the 32-bit range every value gives INT32_MIN, in every build; the sanitizer build checks
// that no conversion out of range is left.
TEST(TruncToInt, OutOfRangeGivesInt32Min) {
    const Ext cases[] = {
        2147483648.0L,
        // Rounds up to 2^31 through double, although cut directly it would fit.
        2147483648.0L - std::ldexp(1.0L, -30),
        -2147483649.0L,
        std::ldexp(1.0L, 40),
        -std::ldexp(1.0L, 40),
        // Beyond every double: the double step gives an infinity.
        std::ldexp(1.0L, 2000),
        INFINITY,
        -INFINITY,
        NAN,
    };
    for (Ext v : cases) EXPECT_EQ(truncToInt(v), INT32_MIN) << static_cast<double>(v);
}

// From frame 2^31 on, a deadline formed through truncToInt no longer fits: a leg lowering from
// height 45 in frame 2^31 + 5 would end in frame 2^31 + 17.
TEST(TruncToInt, ADeadlineFromFrame2To31IsInt32Min) {
    Game game;
    game.frameNumber = (int64_t{1} << 31) + 5;
    Leg leg{.x = 259, .height = 45};
    EXPECT_EQ(lowerDeadline(game, leg), INT32_MIN);
    game.frameNumber = INT32_MAX - 20;
    EXPECT_EQ(lowerDeadline(game, leg), INT32_MAX - 8);
}

TEST(Deadlines, KeepTheLow32BitsAndCompareSignExtended) {
    EXPECT_EQ(deadlineAfter(100, 30), 130);
    EXPECT_EQ(deadlineAfter(0, -1), -1);
    EXPECT_EQ(deadlineAfter(0x7FFFFFFFLL, 1), INT32_MIN);
    EXPECT_EQ(static_cast<double>(framesLeft(130, 100)), 30.0);
}

// Built for a target with fused multiply-adds, the compiler must still round every product
// before it is added: fused, (1 + 2^-30)^2 - (1 + 2^-29) would keep the 2^-60 that rounding drops.
TEST(FloatRules, AProductIsRoundedBeforeItIsAdded) {
    volatile double factor = 1 + std::ldexp(1.0, -30);
    volatile double addend = -(1 + std::ldexp(1.0, -29));
    const double a = factor, c = addend;
    EXPECT_EQ(a * a + c, 0.0);
}

Leg firstLift() {
    Leg leg{.x = 249};
    leg.targetX = 259;
    leg.targetHeight = 45;
    leg.targetAngle = -25;
    leg.targetTilt = -6;
    leg.deadline = 130;
    leg.overreach = 2.5f;
    leg.phase = Phase::LiftOut;
    return leg;
}

// The first lift of the right leg from the starting stance, called in every frame S..S+30.
TEST(AdvanceLeg, FirstLiftMovesInEqualRoundedSteps) {
    struct Row {
        int frame;
        const char *x, *height, *angle, *tilt;
    };
    const Row rows[] = {
        {0, "249.333328", "31.4666672", "-0.833333313", "-0.200000003"},
        {1, "249.666656", "31.9333344", "-1.66666663", "-0.400000006"},
        {2, "249.999985", "32.4000015", "-2.5", "-0.600000024"},
        {9, "252.333282", "35.6666718", "-8.33333302", "-2.00000024"},
        {28, "258.666687", "44.5333328", "-24.1666679", "-5.80000019"},
        {29, "259", "45", "-25", "-6"},
        {30, "259", "45", "-25", "-6"},
    };
    Leg leg = firstLift();
    const Leg before = leg;
    size_t next = 0;
    for (int f = 0; f <= 30; ++f) {
        advanceLeg(leg, 100 + f);
        if (next < std::size(rows) && rows[next].frame == f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(g9(leg.x), rows[next].x);
            EXPECT_EQ(g9(leg.height), rows[next].height);
            EXPECT_EQ(g9(leg.angle), rows[next].angle);
            EXPECT_EQ(g9(leg.tilt), rows[next].tilt);
            ++next;
        }
    }
    // Only the four moving values change.
    EXPECT_EQ(leg.overreach, before.overreach);
    EXPECT_EQ(leg.phase, before.phase);
    EXPECT_EQ(leg.targetX, before.targetX);
    EXPECT_EQ(leg.deadline, before.deadline);
}

TEST(AdvanceLeg, AtOrPastTheDeadlineSnapsOntoTheTargets) {
    for (int64_t frame : {130, 131, 5000}) {
        Leg leg = firstLift();
        leg.x = 1.25f;
        advanceLeg(leg, frame);
        EXPECT_EQ(leg.x, 259.0f);
        EXPECT_EQ(leg.height, 45.0f);
        EXPECT_EQ(leg.angle, -25.0f);
        EXPECT_EQ(leg.tilt, -6.0f);
    }
}

TEST(AdvanceLeg, OneFrameLeftMovesTheWholeRoundedDifference) {
    Leg leg = firstLift();
    leg.x = 250.1f;
    advanceLeg(leg, 129);
    EXPECT_EQ(leg.x, 259.0f);
    EXPECT_EQ(leg.height, 45.0f);
}

// Each value moves on its own: one already on its target stays there exactly while the other
// three still take their steps.
TEST(AdvanceLeg, AValueOnItsTargetStaysWhileTheOthersMove) {
    struct Value {
        const char* name;
        float Leg::*value;
        int32_t Leg::*target;
    };
    const Value values[] = {
        {"x", &Leg::x, &Leg::targetX},
        {"height", &Leg::height, &Leg::targetHeight},
        {"angle", &Leg::angle, &Leg::targetAngle},
        {"tilt", &Leg::tilt, &Leg::targetTilt},
    };
    for (const Value& on : values) {
        SCOPED_TRACE(std::string(on.name) + " on its target");
        Leg leg = firstLift();
        leg.*on.value = static_cast<float>(leg.*on.target);
        const Leg before = leg;
        advanceLeg(leg, 110);
        for (const Value& v : values) {
            if (v.value == on.value)
                EXPECT_EQ(leg.*v.value, before.*v.value) << v.name;
            else
                EXPECT_NE(leg.*v.value, before.*v.value) << v.name;
        }
    }
}

}  // namespace
}  // namespace plod
