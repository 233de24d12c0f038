#pragma once
// Slipping back: a pull let go before its deadline slides the leg and the body back, away from
// the standing targets, for at most four frames; then the leg rests.
#include "state.h"

namespace plod {

// One frame of a Slipping leg: while its deadline is ahead and its angle inside the splayed
// limit, x, height, angle, tilt and the body each move away from their targets by a twentieth
// of the step that would bring them closer; otherwise the leg turns Planted with its deadline
// one frame back. Other phases are left alone.
void slipLeg(Game& game, const LegSide& side);

}  // namespace plod
