#pragma once
// The state the SDL backend's pieces share, in one struct with one owner. The game thread owns
// all of it and is the only one to touch it, with two exceptions said where they are: the tick
// event's type, which SDL's timer thread reads, and the count of ticks pushed, which it moves.
//
//     SdlState& s = sdlState();
//     if (s.renderer) s.pacer.windowContentLost();
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "pacer.h"
#include "screen.h"
#include "sdl_backend.h"

namespace plod {

struct TickTimer {
    uint32_t serial = 0;  // what its tick events carry: a freed timer's address may come back
    SDL_TimerID id = 0;
    uint32_t periodMs = 0;
    int ticks = 0;
    bool running = false;
};

// Counts the ticks pushed by any timer, so that the frame wait can sleep until one comes without
// asking the window system: waking an SDL wait through X11 takes a round trip through the X
// server, and every look at the queue another one. SDL's timer thread moves the count under the
// lock.
struct TicksPushed {
    std::mutex lock;
    std::condition_variable pushed;
    uint64_t count = 0;
};

struct SdlState {
    static constexpr int kKeyCount = 5;  // the keys the game reads (input.cpp)

    // The display (display.cpp) and what the window holds (present.cpp).
    bool headlessAllowed = false;  // by the backend's tests only (allowHeadlessDriver)
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    DisplayReport report;
    Pacer pacer{60, false};  // made afresh for each display
    DrawList lastFrameSent;  // kept while the clock paces

    // The keys (input.cpp).
    bool held[kKeyCount] = {};
    int presses[kKeyCount] = {};
    // Set when the focus is lost (and at the start), until the first sign of the focus: a key
    // event or a regained focus.
    bool awaitingFocus = true;

    // The timers (frame_wait.cpp). The tick event's type is set once before any timer exists;
    // from then on the timer thread reads it.
    std::vector<TickTimer*> timers;
    uint32_t nextSerial = 1;
    Uint32 tickEvent = static_cast<Uint32>(-1);
    TicksPushed ticksPushed;
    uint64_t ticksSeen = 0;  // ticksPushed.count when the events were last taken in
};

// Never destroyed: a timer thread may still push a tick while the process ends.
SdlState& sdlState();

}  // namespace plod
