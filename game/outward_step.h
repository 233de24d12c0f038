#pragma once
// The outward step of either leg: LiftOut, LowerOut and SettleOut, with the stride test that
// turns a too-long stride into the leg's overreach. The lift rule and the lowering deadline are
// shared with the inward step.
#include <cstdint>

#include "state.h"

namespace plod {

// Shared by the outward and inward steps: the leg lowers to 39, then settles over 20 frames onto
// the ground (kStandingHeight) 7 px further along its way.
inline constexpr int32_t kLowerHeight = 39;
inline constexpr float kSettleOffset = 7.0f;
inline constexpr int64_t kSettleFrames = 20;

// Whether the leg's lift goes on in this frame: during its first ten frames whatever the key
// does, then while the leg's key is held, up to and including the deadline frame. Queries the
// key once, in every call.
bool liftContinues(const Game& game, const LegSide& side);

// The deadline of a lowering stage: two frames per unit of height above 39. A leg below 39 gets
// a deadline already past, so its lowering ends at once.
int32_t lowerDeadline(const Game& game, const Leg& leg);

// The three outward stage blocks of one leg, for a leg in that block's phase. A block that ends
// its stage sets the next stage's targets and leaves the move to that stage's block.
void runLiftOut(Game& game, const LegSide& side);
void runLowerOut(Game& game, const LegSide& side);
void runSettleOut(Game& game, const LegSide& side);

}  // namespace plod
