// The SDL backend's tick timers and frame wait: periods, when ticks are counted, and how the
// game's frame tail (finishFrame) keeps to 60 a second on it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "platform.h"
#include "run.h"
#include "sdl_test_support.h"
#include "state.h"

namespace plod {
namespace {

using namespace std::chrono_literals;

// CPU time of the calling thread, in which the frame wait runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Times the calling thread has blocked so far (voluntary context switches): a wait that sleeps
// in small steps blocks at every step, however loaded the machine.
long threadBlocks() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

TEST_F(SdlBackend, TheTimerPeriodIsWholeMilliseconds) {
    const struct {
        float rate;
        uint32_t periodMs;
    } cases[] = {{60.0f, 16},
                 {30.0f, 33},
                 {1000.0f, 1},
                 {1.0e6f, 1},
                 {std::numeric_limits<float>::infinity(), 1},
                 {0.5f, 2000},
                 {1.0e-6f, 1'000'000'000},
                 // Longer than SDL's timer takes: the longest it does, about 24.8 days.
                 {1.0e-7f, INT32_MAX},
                 {1.0e-30f, INT32_MAX},
                 {std::numeric_limits<float>::denorm_min(), INT32_MAX},
                 {0.0f, 0},
                 {-60.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        TickTimer* timer = startTickTimer(c.rate);
        EXPECT_EQ(tickPeriodMs(timer), c.periodMs) << c.rate;
        stopTickTimer(timer);
        releaseTickTimer(timer);
    }
}

TEST_F(SdlBackend, TicksAreCountedOnlyWhenEventsAreTakenIn) {
    const struct {
        const char* name;
        void (*takeIn)();
    } intakes[] = {{"keyPresses", [] { keyPresses(VirtualKey::Escape); }},
                   {"isKeyHeld", [] { isKeyHeld(VirtualKey::Left); }}};
    for (const auto& intake : intakes) {
        SCOPED_TRACE(intake.name);
        TickTimer* timer = startTickTimer(60.0f);
        ASSERT_TRUE(waitUntilATickIsQueued());
        EXPECT_EQ(tickCount(timer), 0) << "tickCount takes in nothing";
        EXPECT_EQ(tickCount(timer), 0);
        intake.takeIn();
        EXPECT_GT(tickCount(timer), 0);
        stopTickTimer(timer);
        releaseTickTimer(timer);
    }
}

TEST_F(SdlBackend, WaitingForATickLeavesKeyEventsPending) {
    TickTimer* timer = startTickTimer(1.0f);
    pushKey(SDLK_f, true);
    EXPECT_EQ(tickCount(timer), 0);
    EXPECT_EQ(keyPresses(VirtualKey::F), 1);
    stopTickTimer(timer);
    releaseTickTimer(timer);
}

TEST_F(SdlBackend, AStoppedTimerCountsNothingMore) {
    TickTimer* timer = startTickTimer(60.0f);
    ASSERT_TRUE(waitUntilATickIsQueued());
    keyPresses(VirtualKey::Escape);
    int counted = tickCount(timer);
    ASSERT_GT(counted, 0);
    stopTickTimer(timer);
    std::this_thread::sleep_for(50ms);
    keyPresses(VirtualKey::Escape);
    EXPECT_EQ(tickCount(timer), counted);
    releaseTickTimer(timer);
}

TEST_F(SdlBackend, TicksStillQueuedWhenTheTimerStopsAreDropped) {
    TickTimer* timer = startTickTimer(60.0f);
    ASSERT_TRUE(waitUntilATickIsQueued());
    stopTickTimer(timer);
    keyPresses(VirtualKey::Escape);
    EXPECT_EQ(tickCount(timer), 0);
    releaseTickTimer(timer);
}

TEST_F(SdlBackend, QueuedTicksOfAReleasedTimerDoNotReachTheNextOne) {
    // The next timer is likely to get the released one's memory; it must not get its ticks.
    TickTimer* old = startTickTimer(60.0f);
    ASSERT_TRUE(waitUntilATickIsQueued());
    stopTickTimer(old);
    releaseTickTimer(old);
    TickTimer* next = startTickTimer(1.0f);
    keyPresses(VirtualKey::Escape);
    EXPECT_EQ(tickCount(next), 0);
    stopTickTimer(next);
    releaseTickTimer(next);
}

TEST_F(SdlBackend, TwoTimersCountTheirOwnTicks) {
    TickTimer* fast = startTickTimer(60.0f);
    TickTimer* slow = startTickTimer(1.0f);
    ASSERT_TRUE(waitUntilATickIsQueued());
    keyPresses(VirtualKey::Escape);
    EXPECT_GT(tickCount(fast), 0);
    EXPECT_EQ(tickCount(slow), 0);
    for (TickTimer* t : {fast, slow}) {
        stopTickTimer(t);
        releaseTickTimer(t);
    }
}

// The game's frame tail as it runs: the wait for a fresh 16 ms timer's tick, the next timer, the
// present. Its frames keep to the present's slots 1000/60 ms apart. On a loaded machine timers
// start and tick late, and the frames with them: with every core busy the mean has reached
// 32 ms, and three frames in four 19.8 ms or more, but the quickest tenth always kept within
// 16.5 ms. A wait that slept past the tick to its cap makes every frame 20 ms and more.
TEST_F(SdlBackend, TheFrameLoopRunsAtSixtyFramesASecond) {
    constexpr int kFrames = 120;
    Game game;
    game.frameTimer = startTickTimer(60.0f);
    for (int i = 0; i < 5; ++i) finishFrame(game);  // the first frames find the slots' grid
    auto start = std::chrono::steady_clock::now();
    std::vector<double> frameMs;
    for (int i = 0; i < kFrames; ++i) {
        auto frameStart = std::chrono::steady_clock::now();
        finishFrame(game);
        frameMs.push_back(msSince(frameStart));
    }
    double meanMs = msSince(start) / kFrames;
    EXPECT_EQ(game.frameNumber, 5 + kFrames);
    stopTickTimer(game.frameTimer);
    releaseTickTimer(game.frameTimer);

    EXPECT_GT(meanMs, kFrameMs * 0.97);
    EXPECT_LT(lowerDecile(frameMs), kFrameMs * 1.15)
        << "a mean of " << meanMs << " ms, about " << 1000.0 / meanMs << " frames a second";
}

// The wait for a fresh timer's tick ends on the tick, not at the wait's cap, and sleeps until
// then. A fast timer puts the tick far ahead of the cap: a wait that does not wake on it lasts
// 20 ms; at the game's own rate the tick comes too close to the cap to tell. Load holds many
// waits back, so only the quickest tenth, not the mean, must end on the tick. Each wait is the
// game's frame tail, started two slots after the last present: the present after the wait is
// then due at once, so the tail lasts as long as its wait.
//
// Sleeping is judged two ways. The share of a core: measured at loads of 20 to 27 on 8 cores, a
// wait that sleeps until the tick takes 0.05 at most at 250 Hz (the timer's start and stop
// weigh in a short wait) and 0.015 at 60 Hz; one that spins takes 0.65 to 0.86 at a load of 20
// and still 0.17 to 0.24 at 27, as the other work gets the cores. A wait that sleeps in steps
// of 20 us takes 0.2 to 0.25, and 0.11 to 0.15 under load: too close to a sleeping wait's share
// for a limit that load cannot break, but it blocks (gives up the core) 11 to 114 times a wait,
// where a wait that sleeps until the tick blocks once.
TEST_F(SdlBackend, AFrameWaitEndsOnTheTickAndSleepsUntilThen) {
    const struct {
        float rate;
        double periodMs, quickestBelowMs, coreShareBelow;
    } cases[] = {{250.0f, 4, 11, 0.12}, {60.0f, 16, 24, 0.08}};
    Game game;
    auto tail = [&](float rate) {
        game.frameTimer = startTickTimer(rate);
        finishFrame(game);
        stopTickTimer(game.frameTimer);
        releaseTickTimer(game.frameTimer);
    };
    // A frame drawn from a clear, sent once: the presents after it have nothing new to send, as
    // in an idle game.
    clearFrame();
    tail(60.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        constexpr int kWaits = 40;
        double waitedMs = 0, cpuMs = 0;
        long blocks = 0;
        std::vector<double> waits;
        for (int i = 0; i < kWaits; ++i) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(2 * kFrameMs));
            auto start = std::chrono::steady_clock::now();
            double cpuStart = threadCpuMs();
            long blocksBefore = threadBlocks();
            tail(c.rate);
            blocks += threadBlocks() - blocksBefore;
            cpuMs += threadCpuMs() - cpuStart;
            waits.push_back(msSince(start));
            waitedMs += waits.back();
        }
        EXPECT_GT(waitedMs / kWaits, c.periodMs - 0.5);
        EXPECT_LT(lowerDecile(waits), c.quickestBelowMs);
        EXPECT_LT(cpuMs / waitedMs, c.coreShareBelow)
            << cpuMs << " ms of CPU in " << waitedMs << " ms";
        EXPECT_LT(static_cast<double>(blocks) / kWaits, 4.0) << "blocked " << blocks << " times";
    }
}

}  // namespace
}  // namespace plod
