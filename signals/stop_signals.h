#pragma once
// The stop signals, SIGINT, SIGTERM and SIGHUP, as the game and the replay tool both take them:
// caught unless ignored at start, and, once their work is done, ending the process by that same
// signal so that its parent sees what ended it (a shell reports 130, 143 or 129).
//
//     catchStopSignals(onStop);  // at start
//     ...
//     tidyUp();                  // in onStop, or where the signal is acted on
//     endBySignal(signal);
#include <pthread.h>
#include <signal.h>

#include <cstdlib>

namespace plod {

inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

inline sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStopSignals) sigaddset(&set, signal);
    return set;
}

// `handler` takes each stop signal, with the other two held off while it runs; the signal itself
// goes back to its default action as the handler starts, so a second one of it acts at once. A
// signal ignored when the process started (a background job, nohup) stays ignored.
inline void catchStopSignals(void (*handler)(int)) {
    for (int signal : kStopSignals) {
        struct sigaction old = {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = handler;
        action.sa_mask = stopSignalSet();
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

// Holds off the stop signals for its lifetime: a handler that tidies up then never sees the
// tidy state half made.
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        const sigset_t stop = stopSignalSet();
        pthread_sigmask(SIG_BLOCK, &stop, &old_);
    }
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Dies of `signal` itself, its default action put back and it let through. Safe in a signal
// handler.
[[noreturn]] inline void endBySignal(int signal) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}

}  // namespace plod
