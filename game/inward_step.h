#pragma once
// The inward step of either leg: LiftIn, LowerIn and SettleIn. While it lifts and settles, a
// stepping leg that came closer than kMinLegGap (80 px) to the other leg is put back at that
// gap; it drops the leg's own overreach as the settle starts, and is where the other leg's
// overreach is paid back. What it shares with the outward step is in step_rules.h.
#include "state.h"

namespace plod {

// The three inward stage blocks of one leg, for a leg in that block's phase. A block that ends
// its stage sets the next stage's targets and leaves the move to that stage's block.
void runLiftIn(Game& game, const LegSide& side);
void runLowerIn(Game& game, const LegSide& side);
void runSettleIn(Game& game, const LegSide& side);

}  // namespace plod
