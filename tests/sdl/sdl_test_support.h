#pragma once
// What the SDL backend's tests share: real SDL on its headless "dummy" video driver, events
// pushed into SDL's own queue as the window system would put them there, and a wait for a
// timer's tick to be queued. The frame's tail (the frame wait, the timer's replacement, the
// present) is not repeated here: the tests run the game's own finishFrame on a Game that holds
// the timer.
//
//     class SdlInput : public SdlBackend {};  // the display open, all keys up
//     pushKey(SDLK_f, true);
//     EXPECT_EQ(keyPresses(VirtualKey::F), 1);
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform.h"
#include "sdl/sdl_backend.h"

namespace plod {

inline void pushKey(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void pushWindowEvent(Uint8 what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

constexpr VirtualKey kAllKeys[] = {VirtualKey::F, VirtualKey::D, VirtualKey::Right,
                                   VirtualKey::Left, VirtualKey::Escape};

constexpr double kFrameMs = 1000.0 / 60.0;

inline double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The time the quickest tenth of the values keep within: a loaded machine holds many of them
// back, but hardly ever nine in ten.
inline double lowerDecile(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 10];
}

// Waits until some timer's tick is in SDL's queue, without taking anything in: only the timers
// push events of a registered type. False if none comes within seconds.
inline bool waitUntilATickIsQueued() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT) < 1) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The display open once for the test program; every test starts with all keys up and no
// presses counted.
class SdlBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        allowHeadlessDriver();
        initPlatform();
        ASSERT_TRUE(openDisplay(800, 600, 32, 60));
    }

    void SetUp() override {
        for (SDL_Keycode code : {SDLK_f, SDLK_d, SDLK_RIGHT, SDLK_LEFT, SDLK_ESCAPE})
            pushKey(code, false);
        for (VirtualKey key : kAllKeys) keyPresses(key);
    }
};

}  // namespace plod
