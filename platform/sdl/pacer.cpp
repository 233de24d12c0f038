// The pacer's decisions on timestamps alone: the runs of refresh-paced presents, the clock's grid.
#include "pacer.h"

namespace plod {

Pacer::Pacer(uint64_t ticksPerSecond, bool refreshPaced)
    : ticksPerSecond_(ticksPerSecond), slot_(ticksPerSecond / 60), refreshPaced_(refreshPaced) {}

bool Pacer::presentGaveUpOnRefresh(uint64_t now) {
    if (!refreshPaced_) return false;
    if (runIntervals_ < 0) {
        runIntervals_ = 0;
        runStart_ = lastPresent_ = now;
        return false;
    }
    uint64_t gap = now - lastPresent_;
    lastPresent_ = now;
    // gap > kStallFrames * 1000/60 ms, in whole ticks.
    if (gap * 60 > kStallFrames * ticksPerSecond_) {
        if (presentsSinceStall_ < kRunLength) return switchToClock();
        presentsSinceStall_ = 0;
        runIntervals_ = 0;
        runStart_ = now;
        return false;
    }
    if (presentsSinceStall_ < kRunLength) ++presentsSinceStall_;
    if (++runIntervals_ < kRunLength) return false;

    double frame = static_cast<double>(now - runStart_) / ticksPerSecond_ / kRunLength * 60.0;
    if (frame < kRefreshLow || frame > kRefreshHigh) return switchToClock();
    // The present that ends a run starts the next, so that no interval goes unseen.
    runIntervals_ = 0;
    runStart_ = now;
    return false;
}

bool Pacer::switchToClock() {
    refreshPaced_ = false;
    return true;
}

uint64_t Pacer::clockSlot(uint64_t now) {
    if (!gridStarted_ || now >= nextSlot_ + slot_) {
        gridStarted_ = true;
        nextSlot_ = now;
    }
    uint64_t due = nextSlot_;
    nextSlot_ += slot_;
    return due;
}

}  // namespace plod
