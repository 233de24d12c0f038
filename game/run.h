#pragma once
#include "state.h"

namespace plod {

// The program: start-up, then one pass of the frame loop per frame until Escape ends the process
// in a frame wait. Does not return.
[[noreturn]] void runGame(Game& game);

// Start-up: the embedded pictures registered, the platform and the display opened, the clear
// colour, both sprites loaded, the frame timer started, the posture upright.
void startUp(Game& game);

// One pass of the frame loop, the one place that orders the frame: clear, ground line,
// runFrameLogic, the scene, then finishFrame. Tests and the benchmark play frames through it.
void runFrame(Game& game);

// The frame's logic between the ground line and the scene: the press reads, the posture's
// logic, the height floor and the fall test.
void runFrameLogic(Game& game);

// The frame's tail once the scene is drawn: the wait for the frame timer (Escape ends the process
// there), the frame count, the timer's replacement and the presentation.
void finishFrame(Game& game);

}  // namespace plod
