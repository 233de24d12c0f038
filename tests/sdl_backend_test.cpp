// The SDL backend with real SDL on its headless "dummy" video driver: events are pushed into
// SDL's own queue, as the window system would put them there.
#include "sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "platform.h"
#include "screen.h"

namespace plod {
namespace {

using namespace std::chrono_literals;

void pushKey(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushWindowEvent(Uint8 what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

unsigned short x87ControlWord() {
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    return control;
}

constexpr VirtualKey kAllKeys[] = {VirtualKey::F, VirtualKey::D, VirtualKey::Right,
                                   VirtualKey::Left, VirtualKey::Escape};

constexpr double kFrameMs = 1000.0 / 60.0;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU time of the calling thread, in which the frame wait and the present run.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The game's frame wait: Escape is asked for in every round, and that query takes the ticks in.
void waitForTick(TickTimer* timer) {
    for (;;) {
        keyPresses(VirtualKey::Escape);
        if (tickCount(timer) != 0) return;
    }
}

// Writes a line when the window is hidden, as destroying it does (putting a switched mode
// back on the way): what a process ending on a signal shows of its orderly close.
int noteWindowClosed(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN) {
        const char line[] = "window closed\n";
        ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
        (void)written;
    }
    return 1;
}

class SdlBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        initPlatform();
        ASSERT_TRUE(openDisplay(800, 600, 32, 60, 0));
    }

    // Every test starts with all keys up and no presses counted.
    void SetUp() override {
        for (SDL_Keycode code : {SDLK_f, SDLK_d, SDLK_RIGHT, SDLK_LEFT, SDLK_ESCAPE})
            pushKey(code, false);
        for (VirtualKey key : kAllKeys) keyPresses(key);
    }
};

TEST_F(SdlBackend, EachSdlKeyIsItsVirtualKey) {
    const struct {
        SDL_Keycode code;
        VirtualKey key;
    } cases[] = {{SDLK_f, VirtualKey::F},
                 {SDLK_d, VirtualKey::D},
                 {SDLK_RIGHT, VirtualKey::Right},
                 {SDLK_LEFT, VirtualKey::Left},
                 {SDLK_ESCAPE, VirtualKey::Escape}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.code));
        pushKey(c.code, true);
        for (VirtualKey key : kAllKeys) {
            EXPECT_EQ(isKeyHeld(key), key == c.key) << static_cast<int>(key);
            EXPECT_EQ(keyPresses(key), key == c.key ? 1 : 0) << static_cast<int>(key);
        }
        pushKey(c.code, false);
        EXPECT_FALSE(isKeyHeld(c.key));
    }
}

TEST_F(SdlBackend, KeysTheGameDoesNotReadChangeNothing) {
    pushKey(SDLK_g, true);
    pushKey(SDLK_SPACE, true);
    pushKey(SDLK_F4, true);
    for (VirtualKey key : kAllKeys) {
        EXPECT_FALSE(isKeyHeld(key));
        EXPECT_EQ(keyPresses(key), 0);
    }
}

TEST_F(SdlBackend, PressesCountUpToDownTransitionsUntilTheQuery) {
    enum Step { Down, Up, Repeat };
    const struct {
        const char* name;
        std::vector<Step> steps;
        int presses;
        bool held;
    } cases[] = {
        {"nothing", {}, 0, false},
        {"down", {Down}, 1, true},
        {"down up", {Down, Up}, 1, false},
        {"two presses", {Down, Up, Down, Up}, 2, false},
        {"two presses, held", {Down, Up, Down}, 2, true},
        {"auto-repeat", {Down, Repeat, Repeat, Repeat}, 1, true},
        {"auto-repeat after release", {Down, Up, Repeat}, 1, false},
        {"up alone", {Up}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Step step : c.steps) pushKey(SDLK_f, step != Up, step == Repeat);
        EXPECT_EQ(isKeyHeld(VirtualKey::F), c.held);
        EXPECT_EQ(keyPresses(VirtualKey::F), c.presses);
        EXPECT_EQ(keyPresses(VirtualKey::F), 0) << "the query resets the count";
        pushKey(SDLK_f, false);
        keyPresses(VirtualKey::F);
    }
}

TEST_F(SdlBackend, AQueryResetsOnlyItsOwnKey) {
    pushKey(SDLK_f, true);
    pushKey(SDLK_d, true);
    pushKey(SDLK_d, false);
    EXPECT_EQ(keyPresses(VirtualKey::F), 1);
    EXPECT_TRUE(isKeyHeld(VirtualKey::F)) << "a query leaves the held state alone";
    EXPECT_EQ(keyPresses(VirtualKey::D), 1);
}

TEST_F(SdlBackend, HeldStateAnswersForTheMomentOfTheQuery) {
    pushKey(SDLK_RIGHT, true);
    EXPECT_TRUE(isKeyHeld(VirtualKey::Right));
    EXPECT_TRUE(isKeyHeld(VirtualKey::Right));
    pushKey(SDLK_RIGHT, false);
    EXPECT_FALSE(isKeyHeld(VirtualKey::Right));
}

TEST_F(SdlBackend, AFocusChangeClearsTheKeysOfTheFocusBeforeIt) {
    // SDL on X11 reports a regained focus some 200 ms late, after the first keys of the new
    // focus: a key event is already the sign that the window has the focus again.
    enum Kind { Down, Up, Lost, Gained };
    struct Event {
        Kind kind;
        SDL_Keycode code = SDLK_UNKNOWN;
    };
    const struct {
        const char* name;
        std::vector<Event> events;
        bool fHeld;
        int fPresses;
        bool rightHeld;
        int dPresses;
    } cases[] = {
        {"keys, then the focus lost",
         {{Down, SDLK_f}, {Down, SDLK_d}, {Up, SDLK_d}, {Down, SDLK_RIGHT}, {Lost}},
         false,
         0,
         false,
         0},
        {"the focus lost, keys, then the late regained focus",
         {{Lost}, {Down, SDLK_f}, {Down, SDLK_RIGHT}, {Down, SDLK_d}, {Up, SDLK_d}, {Gained}},
         true,
         1,
         true,
         1},
        {"keys, the focus lost, keys of the new focus, the late regained focus",
         {{Down, SDLK_f}, {Down, SDLK_RIGHT}, {Down, SDLK_d}, {Lost}, {Down, SDLK_f}, {Gained}},
         true,
         1,
         false,
         0},
        {"held over a loss and the regained focus",
         {{Down, SDLK_f}, {Down, SDLK_RIGHT}, {Lost}, {Gained}},
         false,
         0,
         false,
         0},
        {"the focus lost and regained, then keys",
         {{Down, SDLK_f},
          {Lost},
          {Gained},
          {Down, SDLK_RIGHT},
          {Up, SDLK_RIGHT},
          {Down, SDLK_RIGHT}},
         false,
         0,
         true,
         0},
        {"keys of the first focus before SDL reports it",
         {{Down, SDLK_f}, {Down, SDLK_d}, {Gained}},
         true,
         1,
         false,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Event& e : c.events) {
            if (e.kind == Down || e.kind == Up)
                pushKey(e.code, e.kind == Down);
            else
                pushWindowEvent(e.kind == Lost ? SDL_WINDOWEVENT_FOCUS_LOST
                                               : SDL_WINDOWEVENT_FOCUS_GAINED);
        }
        EXPECT_EQ(isKeyHeld(VirtualKey::F), c.fHeld);
        EXPECT_EQ(keyPresses(VirtualKey::F), c.fPresses);
        EXPECT_EQ(isKeyHeld(VirtualKey::Right), c.rightHeld);
        EXPECT_EQ(keyPresses(VirtualKey::D), c.dPresses);

        // F is up as far as the game knows now, so going down again is a press.
        pushKey(SDLK_f, false);
        pushKey(SDLK_RIGHT, false);
        pushKey(SDLK_f, true);
        EXPECT_EQ(keyPresses(VirtualKey::F), 1);
        pushKey(SDLK_f, false);
        EXPECT_FALSE(isKeyHeld(VirtualKey::F));
    }
}

TEST_F(SdlBackend, CloseRequestsAreIgnored) {
    pushKey(SDLK_f, true);
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(keyPresses(VirtualKey::Escape), 0);
    // Still running, and the keys are as they were.
    EXPECT_TRUE(isKeyHeld(VirtualKey::F));
    EXPECT_EQ(keyPresses(VirtualKey::F), 1);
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
    TickTimer* timer = startTickTimer(60.0f);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(tickCount(timer), 0) << "tickCount takes in nothing";
    EXPECT_EQ(tickCount(timer), 0);
    keyPresses(VirtualKey::Escape);
    EXPECT_GT(tickCount(timer), 0);
    stopTickTimer(timer);
    releaseTickTimer(timer);
}

TEST_F(SdlBackend, IsKeyHeldTakesInTicksToo) {
    TickTimer* timer = startTickTimer(60.0f);
    std::this_thread::sleep_for(50ms);
    isKeyHeld(VirtualKey::Left);
    EXPECT_GT(tickCount(timer), 0);
    stopTickTimer(timer);
    releaseTickTimer(timer);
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
    std::this_thread::sleep_for(50ms);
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
    std::this_thread::sleep_for(50ms);
    stopTickTimer(timer);
    keyPresses(VirtualKey::Escape);
    EXPECT_EQ(tickCount(timer), 0);
    releaseTickTimer(timer);
}

TEST_F(SdlBackend, QueuedTicksOfAReleasedTimerDoNotReachTheNextOne) {
    // The next timer is likely to get the released one's memory; it must not get its ticks.
    TickTimer* old = startTickTimer(60.0f);
    std::this_thread::sleep_for(50ms);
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
    std::this_thread::sleep_for(50ms);
    keyPresses(VirtualKey::Escape);
    EXPECT_GT(tickCount(fast), 0);
    EXPECT_EQ(tickCount(slow), 0);
    for (TickTimer* t : {fast, slow}) {
        stopTickTimer(t);
        releaseTickTimer(t);
    }
}

TEST_F(SdlBackend, PresentsArePacedToSixtyAFrameWhetherOrNotThePictureChanges) {
    for (bool changing : {false, true}) {
        SCOPED_TRACE(changing ? "changing picture" : "same picture");
        presentFrame();  // the first present of a picture may be slow, and the grid keeps to it
        presentFrame();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) {
            if (changing) screenCanvas().pixels[0] ^= 0x00FFFFFFu;
            presentFrame();
        }
        // Ten presents fill ten slots of 1000/60 ms, a little less where the ones before came
        // late; unpaced they would take next to nothing.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 130ms);
    }
}

// The game's frame loop as it runs: the wait for a fresh 16 ms timer's tick, the next timer, the
// present. Its frames keep to the present's slots 1000/60 ms apart. On a loaded machine each
// timer starts and ticks late, and the frames with them (a mean of 18.9 ms has been seen with
// every core busy); a wait that slept past the tick to its cap runs the loop at about 46 frames
// a second even on an idle one.
TEST_F(SdlBackend, TheFrameLoopRunsAtSixtyAFrame) {
    constexpr int kFrames = 120;
    TickTimer* timer = startTickTimer(60.0f);
    auto frame = [&] {
        waitForTick(timer);
        stopTickTimer(timer);
        TickTimer* next = startTickTimer(60.0f);
        releaseTickTimer(timer);
        timer = next;
        presentFrame();
    };
    for (int i = 0; i < 5; ++i) frame();  // the first frames find the slots' grid
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) frame();
    double meanMs = msSince(start) / kFrames;
    stopTickTimer(timer);
    releaseTickTimer(timer);

    EXPECT_GT(meanMs, kFrameMs * 0.97);
    EXPECT_LT(meanMs, kFrameMs * 1.3) << "about " << 1000.0 / meanMs << " frames a second";
}

// The wait for a fresh timer's tick ends on the tick, not at the wait's cap, and sleeps until
// then: a busy wait takes most of a core even on a loaded machine, a sleeping one next to
// nothing. A fast timer puts the tick far ahead of the cap: a wait that does not wake on it
// lasts 20 ms; at the game's own rate the tick comes too close to the cap to tell.
TEST_F(SdlBackend, AFrameWaitEndsOnTheTickAndSleepsUntilThen) {
    const struct {
        float rate;
        double periodMs, meanBelowMs;
    } cases[] = {{250.0f, 4, 11}, {60.0f, 16, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        constexpr int kWaits = 40;
        double waitedMs = 0, cpuMs = 0;
        for (int i = 0; i < kWaits; ++i) {
            TickTimer* timer = startTickTimer(c.rate);
            auto start = std::chrono::steady_clock::now();
            double cpuStart = threadCpuMs();
            waitForTick(timer);
            cpuMs += threadCpuMs() - cpuStart;
            waitedMs += msSince(start);
            stopTickTimer(timer);
            releaseTickTimer(timer);
        }
        double meanMs = waitedMs / kWaits;
        EXPECT_GT(meanMs, c.periodMs - 0.5);
        EXPECT_LT(meanMs, c.meanBelowMs);
        EXPECT_LT(cpuMs / waitedMs, 0.25) << cpuMs << " ms of CPU in " << waitedMs << " ms";
    }
}

// A present due one slot after the one before returns when that slot comes: one that slept too
// long would hold every frame back that much after its slot. Measured against a plain sleep of a
// slot, which a loaded machine delays as much.
TEST_F(SdlBackend, AClockPacedPresentReturnsWhenItsSlotComes) {
    std::vector<double> presents, sleeps;
    for (int i = 0; i < 15; ++i) {
        std::this_thread::sleep_for(40ms);  // two slots missed: the grid starts again
        presentFrame();                     // due at once
        auto start = std::chrono::steady_clock::now();
        presentFrame();  // due one slot later
        presents.push_back(msSince(start));

        start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFrameMs));
        sleeps.push_back(msSince(start));
    }
    EXPECT_GT(median(presents), kFrameMs - 1.5);
    EXPECT_LT(median(presents), median(sleeps) + 4) << "a plain sleep: " << median(sleeps);
}

TEST_F(SdlBackend, TheWindowShowsTheCanvasInItsOwnColours) {
    // A colour of three different channels shows any mix-up of their order; the dummy screen
    // has the picture's shape, so the scaled picture fills it.
    Canvas& canvas = screenCanvas();
    for (uint32_t colour : {0x102030u, 0x405060u, 0x405060u, 0x102030u}) {
        std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0xFF000000u | colour);
        presentFrame();
        for (auto [x, y] : {std::pair{0, 0}, std::pair{512, 384}, std::pair{1023, 767}})
            EXPECT_EQ(windowPixel(x, y), colour) << std::hex << colour << " at " << x << "," << y;
    }
}

TEST_F(SdlBackend, AnUnchangedPictureIsSentAgainOnlyWhenTheWindowMayHaveLostIt) {
    // Drawn as the game draws, so that the screen knows the picture for what it is.
    constexpr uint32_t kPicture = 0x123456u, kLost = 0xABCDEFu;
    auto drawFrame = [] {
        setClearColour(0x12, 0x34, 0x56);
        clearFrame();
    };
    auto shown = [] { return windowPixel(512, 384); };
    drawFrame();
    presentFrame();
    ASSERT_EQ(shown(), kPicture);
    fillWindow(kLost);
    drawFrame();
    presentFrame();
    EXPECT_EQ(shown(), kLost) << "an unchanged picture is not sent";

    const struct {
        const char* name;
        Uint32 type;
        Uint8 windowEvent;
    } losses[] = {
        {"exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED},
        {"shown", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN},
        {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
        {"size changed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED},
        {"render targets reset", SDL_RENDER_TARGETS_RESET, 0},
        {"render device reset", SDL_RENDER_DEVICE_RESET, 0},
    };
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.name);
        SDL_Event e;
        SDL_zero(e);
        e.type = loss.type;
        e.window.event = loss.windowEvent;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        keyPresses(VirtualKey::Escape);  // the frame wait takes the event in
        fillWindow(kLost);
        drawFrame();
        presentFrame();
        EXPECT_EQ(shown(), kPicture) << "sent again";
        fillWindow(kLost);
        drawFrame();
        presentFrame();
        EXPECT_EQ(shown(), kLost) << "and then skipped again";
    }
    setClearColour(255, 255, 255);
}

TEST_F(SdlBackend, WithoutAnExactModeTheDesktopIsCoveredAndNothingPacesButTheClock) {
    // The dummy screen has only a 1024 by 768 mode.
    DisplayReport report = displayReport();
    EXPECT_TRUE(report.open);
    EXPECT_FALSE(report.modeSwitched);
    EXPECT_EQ(report.outputWidth, 1024);
    EXPECT_EQ(report.outputHeight, 768);
    EXPECT_FALSE(report.vsync) << report.renderer;
}

TEST_F(SdlBackend, OpeningTheDisplayResetsTheDrawingStateAndKeepsTheFpuMode) {
    setDrawColour(0, 0, 0);
    setSpriteRotation(30);
    setSpriteScale(2, 3);
    // Single precision, rounding toward zero: what a careless driver might leave behind.
    std::fesetround(FE_TOWARDZERO);
    unsigned short careless = static_cast<unsigned short>((x87ControlWord() & ~0x0F00u) | 0x0C00u);
    asm volatile("fldcw %0" : : "m"(careless));

    ASSERT_TRUE(openDisplay(800, 600, 32, 60, 0));
    EXPECT_EQ(x87ControlWord() & 0x0F00u, 0x0300u) << "extended precision, round to nearest";
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);

    const Canvas& canvas = screenCanvas();
    EXPECT_EQ(canvas.width, 800);
    EXPECT_EQ(canvas.height, 600);
    EXPECT_EQ(canvas.drawRed, 255);
    EXPECT_EQ(canvas.drawGreen, 255);
    EXPECT_EQ(canvas.drawBlue, 255);
    EXPECT_EQ(canvas.rotation, 0);
    EXPECT_EQ(canvas.scaleX, 1);
    EXPECT_EQ(canvas.scaleY, 1);
    presentFrame();
    EXPECT_EQ(x87ControlWord() & 0x0F00u, 0x0300u);
}

// Run in a fresh process each: SDL is not started there yet.
TEST(SdlBackendWithoutDisplay, EndsWithStatusOneAndOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        const char* driver;  // SDL_VIDEODRIVER, or null for SDL's own choice
    } cases[] = {{"x11 asked for", "x11"},
                 {"any driver", nullptr},
                 // Set but empty is not asking: not a driver that shows nothing.
                 {"empty driver setting", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                unsetenv("XDG_RUNTIME_DIR");
                if (c.driver)
                    setenv("SDL_VIDEODRIVER", c.driver, 1);
                else
                    unsetenv("SDL_VIDEODRIVER");
                initPlatform();
                openDisplay(800, 600, 32, 60, 0);
            },
            ::testing::ExitedWithCode(1), "^plod: cannot open the display: [^\n]+\n$");
    }
}

// Run in a fresh process each. The signal only marks the game for ending: the next event intake
// closes the display and the process then dies of that same signal.
TEST(SdlBackendSignals, EndTheGameAtTheNextEventIntakeByTheSameSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        int signal;
        bool ignoredAtStart;  // as in a background job of a script
    } cases[] = {{"SIGINT", SIGINT, false},
                 {"SIGTERM", SIGTERM, false},
                 {"SIGHUP", SIGHUP, false},
                 {"SIGINT ignored from the start", SIGINT, true},
                 {"SIGTERM ignored from the start", SIGTERM, true},
                 {"SIGHUP ignored from the start (nohup)", SIGHUP, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ended = [&](int status) {
            if (c.ignoredAtStart) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return WIFSIGNALED(status) && WTERMSIG(status) == c.signal;
        };
        EXPECT_EXIT(
            {
                std::signal(c.signal, c.ignoredAtStart ? SIG_IGN : SIG_DFL);
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                initPlatform();
                openDisplay(800, 600, 32, 60, 0);
                SDL_AddEventWatch(noteWindowClosed, nullptr);
                std::raise(c.signal);
                std::fprintf(stderr, "still running\n");
                isKeyHeld(VirtualKey::F);
                std::fprintf(stderr, "past the intake\n");
                std::exit(0);
            },
            ended,
            c.ignoredAtStart ? "^still running\npast the intake\n$"
                             : "^still running\nwindow closed\n$");
    }
}

// Run in a fresh process each. A second signal before the game has acted on the first ends it
// at once, by that signal, without waiting for the orderly close.
TEST(SdlBackendSignals, ASecondOneEndsTheGameAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                initPlatform();
                openDisplay(800, 600, 32, 60, 0);
                SDL_AddEventWatch(noteWindowClosed, nullptr);
                std::raise(signal);
                std::fprintf(stderr, "after the first\n");
                std::raise(signal);
                std::fprintf(stderr, "after the second\n");
                isKeyHeld(VirtualKey::F);
                std::exit(0);
            },
            ::testing::KilledBySignal(signal), "^after the first\n$");
    }
}

}  // namespace
}  // namespace plod
