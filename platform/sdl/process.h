#pragma once
// The process around the game (process.cpp): start-up, the stop signals, the ways out, the FPU
// mode.
//
//     endIfStopSignalled();  // first thing at every event intake
//     keepFpuMode();         // after anything that may have called a driver
#include <string>

namespace plod {

// One line on standard error, the display closed, status 1.
[[noreturn]] void cannotOpenDisplay(std::string reason);

// Where SIGINT, SIGTERM or SIGHUP has come: closes the display and dies of that signal.
void endIfStopSignalled();

// Puts the x87 unit back to extended precision, round to nearest, where a driver changed it.
void keepFpuMode();

}  // namespace plod
