#pragma once
#include "state.h"

namespace plod {

// The program: start-up, then one pass of runFrame per frame until Escape ends the process in
// a frame wait. Does not return.
[[noreturn]] void runGame(Game& game);

// One pass of the frame loop: clear, ground line, the frame's logic, the scene, the frame wait,
// the frame count, the timer's replacement and the presentation.
void runFrame(Game& game);

// The frame's logic between the ground line and the scene: the press reads, the posture's
// logic, the height floor and the fall test.
void runFrameLogic(Game& game);

}  // namespace plod
