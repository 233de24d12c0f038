#pragma once
// The process around the game (process.cpp): the stop signals, the ways out, the FPU mode.
//
//     takeStopSignals();     // once, at start-up
//     endIfStopSignalled();  // first thing at every event intake
//     keepFpuMode();         // after anything that may have called a driver
namespace plod {

// From now on SIGINT, SIGTERM and SIGHUP (where not ignored) only mark the game for ending,
// which endIfStopSignalled then carries out.
void takeStopSignals();

// Where SIGINT, SIGTERM or SIGHUP has come: closes the display and dies of that signal.
void endIfStopSignalled();

// Puts the x87 unit back to extended precision, round to nearest, where a driver changed it.
void keepFpuMode();

}  // namespace plod
