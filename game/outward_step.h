#pragma once
// The outward step of either leg: LiftOut, LowerOut and SettleOut, with the stride test that
// turns a too-long stride into the leg's overreach. What it shares with the inward step is in
// step_rules.h.
#include "state.h"

namespace plod {

// The three outward stage blocks of one leg, for a leg in that block's phase. A block that ends
// its stage sets the next stage's targets and leaves the move to that stage's block.
void runLiftOut(Game& game, const LegSide& side);
void runLowerOut(Game& game, const LegSide& side);
void runSettleOut(Game& game, const LegSide& side);

}  // namespace plod
