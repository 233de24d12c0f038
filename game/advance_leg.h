#pragma once
#include "state.h"

namespace plod {

// Moves one leg one frame toward its four targets: at or past its deadline it snaps onto them,
// otherwise each of x, height, angle and tilt covers 1/framesLeft of its remaining way. Touches
// nothing else.
void advanceLeg(Leg& leg, int64_t frameNumber);

}  // namespace plod
