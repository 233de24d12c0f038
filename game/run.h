#pragma once
#include "state.h"

namespace plod {

// The program: start-up, then one pass of the frame loop per frame until Escape ends the process
// in a frame wait. Does not return.
[[noreturn]] void runGame(Game& game);

// The frame's logic between the ground line and the scene: the press reads, the posture's
// logic, the height floor and the fall test.
void runFrameLogic(Game& game);

}  // namespace plod
