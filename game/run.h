#pragma once
#include "state.h"

namespace plod {

// The program: start-up, then one pass of runFrame per frame until Escape ends the process in
// a frame wait. Does not return.
[[noreturn]] void runGame(Game& game);

// One pass of the frame loop.
void runFrame(Game& game);

}  // namespace plod
