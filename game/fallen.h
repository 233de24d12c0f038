#pragma once
#include "state.h"

namespace plod {

// The logic of one Fallen frame: exactly one of the catch-up, planted and pull branches.
void runFallenFrame(Game& game);

}  // namespace plod
