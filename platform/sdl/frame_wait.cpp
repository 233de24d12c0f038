// The tick timers and the frame wait of platform.h: each timer is an SDL timer whose thread
// pushes a tick event to the game thread's queue; tickCount sleeps until a tick has been pushed.
#include "frame_wait.h"

#include <SDL.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform.h"
#include "sdl_backend.h"
#include "sdl_state.h"

namespace plod {

namespace {

// How long tickCount sleeps at most before it lets the wait loop look again. A timer's tick
// wakes it at once; the cap, longer than the frame timer's period so that a running timer
// always comes first, only bounds the wait for a timer that ticks slowly or not at all.
constexpr int kTickWaitCapMs = 20;

// On SDL's timer thread: reads only the tick event's type, and moves the count of ticks pushed.
Uint32 postTick(Uint32 interval, void* param) {
    SdlState& s = sdlState();
    SDL_Event e;
    SDL_zero(e);
    e.type = s.tickEvent;
    e.user.code = static_cast<Sint32>(reinterpret_cast<uintptr_t>(param));
    SDL_PushEvent(&e);
    // Counted after the push: a wait that sees the count move finds the tick in the queue.
    TicksPushed& ticksPushed = s.ticksPushed;
    {
        std::lock_guard<std::mutex> hold(ticksPushed.lock);
        ++ticksPushed.count;
    }
    ticksPushed.pushed.notify_one();
    return interval;
}

}  // namespace

void registerTickEvent() {
    SdlState& s = sdlState();
    if (s.tickEvent == static_cast<Uint32>(-1)) s.tickEvent = SDL_RegisterEvents(1);
}

bool countIfTick(const SDL_Event& event) {
    SdlState& s = sdlState();
    if (event.type != s.tickEvent) return false;
    auto serial = static_cast<uint32_t>(event.user.code);
    for (TickTimer* timer : s.timers)
        if (timer->serial == serial) {
            // A stopped timer's ticks still in the queue are dropped.
            if (timer->running) timer->ticks++;
            break;
        }
    return true;
}

void noteTicksSeen() {
    SdlState& s = sdlState();
    std::lock_guard<std::mutex> hold(s.ticksPushed.lock);
    s.ticksSeen = s.ticksPushed.count;
}

TickTimer* startTickTimer(float rate) {
    SdlState& s = sdlState();
    registerTickEvent();
    auto* timer = new TickTimer;
    timer->serial = s.nextSerial++;
    timer->running = true;
    // A rate of 0 or less (or not a number) never ticks; above 1000 a second the period stays at
    // 1 ms, and below one tick in about 24.8 days at 2^31 - 1 ms: SDL's timer, counting in 32
    // bits, fires without end at a longer one.
    float period = 1000.0f / rate;
    if (rate > 0) {
        constexpr float kLongerThanLongestMs = 2147483648.0f;  // 2^31
        timer->periodMs = period < 1.0f                    ? 1u
                          : period >= kLongerThanLongestMs ? uint32_t{INT32_MAX}
                                                           : static_cast<uint32_t>(period);
        timer->id = SDL_AddTimer(timer->periodMs, postTick,
                                 reinterpret_cast<void*>(static_cast<uintptr_t>(timer->serial)));
    }
    s.timers.push_back(timer);
    return timer;
}

int tickCount(TickTimer* timer) {
    if (!timer) return 0;
    // The frame wait asks again and again: sleep until a tick has been pushed since the events
    // were last taken in (leaving it in the queue) so that the wait does not spin a core. Input
    // does not cut the sleep short: the wait's next Escape query, a tick later, takes it in.
    if (timer->ticks == 0) {
        SdlState& s = sdlState();
        TicksPushed& ticksPushed = s.ticksPushed;
        std::unique_lock<std::mutex> hold(ticksPushed.lock);
        ticksPushed.pushed.wait_for(hold, std::chrono::milliseconds(kTickWaitCapMs),
                                    [&] { return ticksPushed.count != s.ticksSeen; });
    }
    return timer->ticks;
}

void stopTickTimer(TickTimer* timer) {
    if (!timer || !timer->running) return;
    if (timer->id) SDL_RemoveTimer(timer->id);
    timer->id = 0;
    timer->running = false;
}

void releaseTickTimer(TickTimer* timer) {
    if (!timer) return;
    if (timer->id) SDL_RemoveTimer(timer->id);
    std::vector<TickTimer*>& timers = sdlState().timers;
    for (size_t i = 0; i < timers.size(); ++i)
        if (timers[i] == timer) {
            timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    delete timer;
}

uint32_t tickPeriodMs(const TickTimer* timer) { return timer ? timer->periodMs : 0; }

}  // namespace plod
