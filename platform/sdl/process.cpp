// The process around the game, for platform.h: the stop signals and their orderly close, the
// way out by Escape, and the FPU mode the game's arithmetic needs.
#include "process.h"

#include <cfenv>
#include <csignal>
#include <cstdlib>

#include "display.h"
#include "platform.h"
#include "stop_signals.h"

namespace plod {

namespace {

// SIGINT, SIGTERM or SIGHUP once one has come; the game thread acts on it at its next event
// intake. Written by the signal handler, so not in the backend's state.
volatile std::sig_atomic_t gStopSignal = 0;

void noteStopSignal(int signal) { gStopSignal = signal; }

// The display is closed (which puts a switched mode back) before the process dies of the
// signal itself.
[[noreturn]] void endOnSignal(int signal) {
    closeDisplay();
    endBySignal(signal);
}

}  // namespace

// Ctrl-C, SIGTERM and a closed terminal end the game through an orderly close at the next
// event intake, so that a switched screen mode is put back.
void takeStopSignals() { catchStopSignals(noteStopSignal); }

void endIfStopSignalled() {
    if (gStopSignal != 0) endOnSignal(gStopSignal);
}

// The game's arithmetic runs in x87 extended precision rounded to nearest. Linux starts a
// process so; a driver that changed it would change the game's numbers, so it is put back.
void keepFpuMode() {
    if (std::fegetround() != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    // Precision control (bits 8-9) 3: 64-bit significand; rounding control (bits 10-11) 0: nearest.
    unsigned short wanted = static_cast<unsigned short>((control & ~0x0F00u) | 0x0300u);
    if (wanted != control) asm volatile("fldcw %0" : : "m"(wanted));
}

void quitProgram() {
    closeDisplay();
    std::exit(0);
}

}  // namespace plod
