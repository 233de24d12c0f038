#pragma once
// The rules that the outward and the inward step share: how long a lift goes on, where and how
// fast the leg then lowers, and the settle onto the ground that ends the step.
#include <cstdint>

#include "state.h"

namespace plod {

// A lift's deadline, where a leg whose key is held that long reaches the top, is 30 frames after
// the frame the step starts in; the lift's first 10 frames go on whatever the key does.
inline constexpr int64_t kLiftFrames = 30;
inline constexpr int64_t kShortestLiftFrames = 10;

// The leg lowers to 39, then settles over 20 frames onto the ground (kStandingHeight) 7 px
// further along its way.
inline constexpr int32_t kLowerHeight = 39;
inline constexpr float kSettleOffset = 7.0f;
inline constexpr int64_t kSettleFrames = 20;

// Whether the leg's lift goes on in this frame: during its first kShortestLiftFrames whatever the
// key does, then while the leg's key is held, up to and including the deadline frame. Queries the
// key once, in every call.
bool liftContinues(const Game& game, const LegSide& side);

// The deadline of a lowering stage: two frames per unit of height above 39. A leg below 39 gets
// a deadline already past, so its lowering ends at once.
int32_t lowerDeadline(const Game& game, const Leg& leg);

}  // namespace plod
