// The pacing decisions on exact timestamps: screens of several rates as the game's loop meets
// them, stalls, the clock's slot grid, and when an unchanged frame may stay in the window.
#include "sdl/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plod {
namespace {

constexpr uint64_t kNanoseconds = 1'000'000'000;  // the performance counter's rate on Linux
constexpr uint64_t kMs = 1'000'000;

// A screen refreshing at numerator / denominator Hz: the time of its first vblank at or after
// `t` ns.
struct Screen {
    uint64_t numerator, denominator = 1;
    uint64_t vblankAtOrAfter(uint64_t t) const {
        uint64_t perVblank = denominator * kNanoseconds;
        uint64_t n = (t * numerator + perVblank - 1) / perVblank;
        return n * perVblank / numerator;
    }
};

// The times of `count` presents of the game's loop on a screen that holds each present to the
// next vblank: the frame wait ends 16 ms after the previous one, or a little after the previous
// present where that came later (the frame's own work), and the present follows at once.
std::vector<uint64_t> vsyncPresents(Screen screen, int count) {
    const uint64_t timer = 16 * kMs, work = kMs / 2;
    std::vector<uint64_t> presents;
    uint64_t waitEnd = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t present = screen.vblankAtOrAfter(waitEnd);
        presents.push_back(present);
        waitEnd = std::max(waitEnd + timer, present + work);
    }
    return presents;
}

// The index of the present after which the pacer gave up on the refresh, or -1.
int switchAt(Pacer& pacer, const std::vector<uint64_t>& presents) {
    for (size_t i = 0; i < presents.size(); ++i)
        if (pacer.presentGaveUpOnRefresh(presents[i])) return static_cast<int>(i);
    return -1;
}

TEST(Pacer, KeepsToTheRefreshOnlyWhereThePresentsComeAtSixtyHz) {
    const struct {
        const char* name;
        Screen screen;
        double meanMs;  // the model's mean interval, so that the row says what it tests
        int switchAt;   // -1: stays in step with the refresh
    } cases[] = {
        {"60 Hz", {60}, 16.667, -1},
        {"59.94 Hz", {60000, 1001}, 16.683, -1},
        {"58 Hz", {58}, 17.241, -1},
        {"61 Hz", {61}, 16.393, -1},
        // The 16 ms timer, not the screen, sets the pace: 75 Hz gives intervals of one vblank
        // and now and then two (13.3, 26.7 ms), 144 Hz two or three (13.9, 20.8 ms).
        {"75 Hz", {75}, 16.0, Pacer::kRunLength},
        {"144 Hz", {144}, 16.030, Pacer::kRunLength},
        {"62 Hz", {62}, 16.129, Pacer::kRunLength},
        {"57 Hz", {57}, 17.544, Pacer::kRunLength},
        {"30 Hz", {30}, 33.333, Pacer::kRunLength},
        // 100 ms apart is six frames, not yet a stall: judged like any screen.
        {"10 Hz", {10}, 100.0, Pacer::kRunLength},
        // Every interval a stall: the second within a run's length is the screen's.
        {"5 Hz", {5}, 200.0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint64_t> presents = vsyncPresents(c.screen, 5 * Pacer::kRunLength + 1);
        double meanMs = static_cast<double>(presents[Pacer::kRunLength] - presents[0]) /
                        Pacer::kRunLength / kMs;
        EXPECT_NEAR(meanMs, c.meanMs, 0.001);

        Pacer pacer(kNanoseconds, true);
        EXPECT_EQ(switchAt(pacer, presents), c.switchAt);
        EXPECT_EQ(pacer.followsRefresh(), c.switchAt < 0);
        if (c.switchAt >= 0) {
            EXPECT_FALSE(pacer.presentGaveUpOnRefresh(presents.back() + 100 * kMs))
                << "the switch is reported once";
        }
    }
}

// A 60 Hz screen with gaps of these lengths after the presents with these indices.
std::vector<uint64_t> sixtyHzWithGaps(std::vector<std::pair<int, uint64_t>> gaps, int count) {
    std::vector<uint64_t> presents;
    uint64_t t = 0;
    for (int i = 0; i < count; ++i) {
        presents.push_back(t);
        t += kNanoseconds / 60;
        for (auto [after, length] : gaps)
            if (after == i) t += length;
    }
    return presents;
}

TEST(Pacer, AStallOfTheWholeProgramIsNotTheScreensRate) {
    const int count = 6 * Pacer::kRunLength;
    const struct {
        const char* name;
        std::vector<std::pair<int, uint64_t>> gaps;
        int switchAt;
    } cases[] = {
        {"one stall of 1 s mid-run", {{50, 1000 * kMs}}, -1},
        {"a stall in the very first interval", {{0, 300 * kMs}}, -1},
        {"stalls a run's length apart",
         {{50, 1000 * kMs}, {50 + Pacer::kRunLength + 1, 500 * kMs}},
         -1},
        {"just over six frames", {{50, 84 * kMs}}, -1},
        {"a second stall within a run's length", {{50, 1000 * kMs}, {120, 200 * kMs}}, 121},
        // Six frames is an interval like any other: two of them spoil the run they lie in.
        {"six frames twice",
         {{50, 5 * kNanoseconds / 60}, {60, 5 * kNanoseconds / 60}},
         Pacer::kRunLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pacer pacer(kNanoseconds, true);
        EXPECT_EQ(switchAt(pacer, sixtyHzWithGaps(c.gaps, count)), c.switchAt);
    }
}

TEST(Pacer, RunsFollowOneAnotherWithoutAGap) {
    // The present that ends a good run starts the next one: 120 intervals of 1.06 frames after it
    // switch at the 120th.
    Pacer pacer(6000, true);  // 100 ticks a frame
    uint64_t t = 0;
    for (int i = 0; i <= Pacer::kRunLength; ++i, t += 100)
        ASSERT_FALSE(pacer.presentGaveUpOnRefresh(t));
    t -= 100;
    for (int i = 1; i < Pacer::kRunLength; ++i)
        ASSERT_FALSE(pacer.presentGaveUpOnRefresh(t + 106 * i));
    EXPECT_TRUE(pacer.presentGaveUpOnRefresh(t + 106 * Pacer::kRunLength));
}

TEST(Pacer, TheClockKeepsToItsGridUntilAWholeSlotIsMissed) {
    Pacer pacer(6000, false);  // slots of 100 ticks
    const struct {
        uint64_t now, due;
    } steps[] = {
        {1000, 1000},  // the first present starts the grid
        {1040, 1100},  // early: waits for its slot
        {1150, 1200},
        // A burst of late presents, each less than a slot behind, keeps to the grid.
        {1350, 1300},
        {1480, 1400},
        {1599, 1500},
        {1620, 1600},
        {1650, 1700},  // back in time
        // A whole slot missed (1800 was due): the grid starts again from now.
        {1900, 1900},
        {1910, 2000},
        // A stall of a second.
        {8100, 8100},
        {8150, 8200},
        {8200, 8300},
    };
    for (const auto& s : steps) EXPECT_EQ(pacer.clockSlot(s.now), s.due) << "at " << s.now;
}

TEST(Pacer, AfterGivingUpTheRefreshTheClockStartsItsGridFromNow) {
    Pacer pacer(6000, true);
    std::vector<uint64_t> presents;
    for (int i = 0; i <= Pacer::kRunLength; ++i) presents.push_back(50 * i);  // 120 Hz
    ASSERT_EQ(switchAt(pacer, presents), Pacer::kRunLength);
    EXPECT_EQ(pacer.clockSlot(7000), 7000u);
    EXPECT_EQ(pacer.clockSlot(7001), 7100u);
}

TEST(Pacer, AnUnchangedFrameMayStayOnlyUnderTheClockWhileTheWindowHoldsIt) {
    Pacer clock(6000, false);
    EXPECT_FALSE(clock.maySkipUnchanged()) << "nothing sent yet";
    clock.frameSent();
    EXPECT_TRUE(clock.maySkipUnchanged());
    EXPECT_TRUE(clock.maySkipUnchanged()) << "skipping leaves the window as it was";
    clock.windowContentLost();
    EXPECT_FALSE(clock.maySkipUnchanged());
    clock.windowContentLost();
    clock.frameSent();
    EXPECT_TRUE(clock.maySkipUnchanged());

    // Where the refresh paces the game, every present is sent: skipping one would run the game
    // a frame ahead.
    Pacer refresh(6000, true);
    refresh.frameSent();
    EXPECT_FALSE(refresh.maySkipUnchanged());
}

}  // namespace
}  // namespace plod
