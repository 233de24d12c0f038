#pragma once
// The signals that end the process, as the game and the replay tool take them: caught unless
// ignored at start, and, once their work is done, ending the process by that same signal so that
// its parent sees what ended it (a shell reports 128 + the signal's number: 130 for SIGINT).
// The game takes the stop signals, SIGINT, SIGTERM and SIGHUP; the replay tool every signal whose
// default action ends the process, since any of them would leave its picture half written.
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

// Besides the stop signals, those whose default action ends the process and that a handler can
// take (SIGKILL and SIGSTOP cannot be), real-time ones apart.
inline constexpr int kOtherEndingSignals[] = {
    SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

inline sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStopSignals) sigaddset(&set, signal);
    return set;
}

// The stop signals, the others above and every real-time signal: all that end the process
// unless caught. (The real-time range is known only at run time: the C library keeps the
// lowest few for itself.)
inline sigset_t endingSignalSet() {
    sigset_t set = stopSignalSet();
    for (int signal : kOtherEndingSignals) sigaddset(&set, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
    return set;
}

// `handler` takes each signal of `signals`, with all of them held off while it runs; the signal
// itself goes back to its default action as the handler starts, so a second one of it acts at
// once. A signal ignored when the process started (a background job, nohup) stays ignored.
inline void catchSignals(const sigset_t& signals, void (*handler)(int)) {
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (sigismember(&signals, signal) != 1) continue;
        struct sigaction old = {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = handler;
        action.sa_mask = signals;
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

inline void catchStopSignals(void (*handler)(int)) { catchSignals(stopSignalSet(), handler); }

// Holds off `signals` for its lifetime: a handler that tidies up then never sees the tidy state
// half made.
class SignalsHeld {
public:
    explicit SignalsHeld(const sigset_t& signals) { pthread_sigmask(SIG_BLOCK, &signals, &old_); }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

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
