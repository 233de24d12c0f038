#pragma once
// The inward step of either leg: LiftIn, LowerIn and SettleIn. It keeps the legs at least
// minLegGap apart while it lifts and settles, clears the leg's own overreach as it settles, and
// is where the other leg's overreach is paid back.
#include "state.h"

namespace plod {

// The three inward stage blocks of one leg, for a leg in that block's phase. A block that ends
// its stage sets the next stage's targets and leaves the move to that stage's block.
void runLiftIn(Game& game, const LegSide& side);
void runLowerIn(Game& game, const LegSide& side);
void runSettleIn(Game& game, const LegSide& side);

}  // namespace plod
