#pragma once
#include "state.h"

namespace plod {

// Pays back part of the other leg's overreach while `stepping` steps inward: the debt falls by
// the stepping leg's planned travel of this frame, and the debtor's foot moves outward, down and
// back by 1.4, 0.4 and 0.9 times that. A payment beyond the debt is undone. Does nothing when
// the debtor owes nothing or the stepping leg has reached its deadline. Call it before the
// stepping leg's move of the frame; it changes only the debtor.
void payBackOverreach(Game& game, const LegSide& stepping);

}  // namespace plod
