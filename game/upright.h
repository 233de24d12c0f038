#pragma once
#include "state.h"

namespace plod {

// The logic of one Upright frame: the four step-start rules, then the right leg's six stage
// blocks, then the left leg's.
void runUprightFrame(Game& game);

}  // namespace plod
