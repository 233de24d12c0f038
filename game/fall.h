#pragma once
#include "state.h"

namespace plod {

// Keeps each leg's height at kStandingHeight (31) or more; every frame, whatever the posture.
void applyHeightFloor(Game& game);
// While Upright: an unsupported or over-stretched stance makes the animal fall.
void testForFall(Game& game);

}  // namespace plod
