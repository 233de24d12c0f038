#pragma once
// When the display backend sends a frame, and whether it must: fed timestamps (integer ticks
// of a clock of a given frequency) and window events, it answers without touching a screen.
// SDL-free, so that its tests run headless; it goes with the display (present.cpp).
//
//     Pacer pacer(SDL_GetPerformanceFrequency(), vsync);
//     if (pacer.followsRefresh()) {
//         present();
//         if (pacer.presentGaveUpOnRefresh(now())) vsyncOff();
//     } else {
//         sleepUntil(pacer.clockSlot(now()));
//         if (changed || !pacer.maySkipUnchanged()) present();
//     }
#include <cstdint>

namespace plod {

class Pacer {
public:
    // Presents are trusted to follow a 60 Hz refresh only while runs of this many intervals
    // between them average between these shares of 1000/60 ms. A loop held back by nothing but
    // the game's 16 ms timer comes out near 0.96.
    static constexpr int kRunLength = 120;
    static constexpr double kRefreshLow = 0.98, kRefreshHigh = 1.05;
    // A gap longer than this many frames is a stall of the whole program (a debugger, a
    // suspended machine, a window being dragged), not the screen's rate: the run it falls in is
    // not judged. A second one within a run's length is the screen's doing after all.
    static constexpr int kStallFrames = 6;

    Pacer(uint64_t ticksPerSecond, bool refreshPaced);

    // Whether the presents are held to the display's refresh; once false, false for good.
    bool followsRefresh() const { return refreshPaced_; }

    // Under refresh pacing, after each present: notes its time and judges a finished run. True
    // exactly once, when the presents turned out not to follow a 60 Hz refresh: from then on the
    // clock paces them, and the caller switches the display's own pacing off.
    bool presentGaveUpOnRefresh(uint64_t now);

    // Under clock pacing, before each present (sent or skipped): the time at which it is due,
    // on a grid of slots 1000/60 ms apart. A late present keeps to the grid; one that has missed
    // a whole slot starts the grid again from now, and is due at once.
    uint64_t clockSlot(uint64_t now);

    // Whether a frame equal to the one last sent may be left as the window holds it: only under
    // clock pacing (a refresh-paced present is what paces the game) and while the window is
    // known to hold it.
    bool maySkipUnchanged() const { return !refreshPaced_ && windowHoldsFrame_; }
    // The window may have lost what it held (exposed, shown, restored, resized, render reset).
    void windowContentLost() { windowHoldsFrame_ = false; }
    void frameSent() { windowHoldsFrame_ = true; }

private:
    bool switchToClock();

    uint64_t ticksPerSecond_;
    uint64_t slot_;  // ticks per 1000/60 ms
    bool refreshPaced_;
    bool windowHoldsFrame_ = false;

    bool gridStarted_ = false;
    uint64_t nextSlot_ = 0;

    int runIntervals_ = -1;  // intervals measured in the current run; -1 before its first present
    uint64_t runStart_ = 0;
    uint64_t lastPresent_ = 0;
    int presentsSinceStall_ = kRunLength;  // a first stall is forgiven
};

}  // namespace plod
