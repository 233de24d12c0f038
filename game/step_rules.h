#pragma once
// The rules that the outward and the inward step share: how long a lift goes on, the lowering
// that follows it, and the settle onto the ground that ends the step. What differs between the
// two steps is a StepWay.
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

// What the outward and the inward step do differently in the stages they share. The tilt is the
// right leg's; the left leg's has the other sign.
struct StepWay {
    int along;  // +1: the step carries the leg outward; -1: inward
    Phase lowerPhase;
    Phase settlePhase;
    int32_t lowerTilt;  // the target tilt while lowering
    // The outward step aims the angle: straight down from where the lift stopped, then upright
    // as it settles. The inward step leaves it heading for the 0 its start set.
    bool aimsAngle;
};
inline constexpr StepWay kOutwardWay{+1, Phase::LowerOut, Phase::SettleOut, -4, true};
inline constexpr StepWay kInwardWay{-1, Phase::LowerIn, Phase::SettleIn, -3, false};

// Whether the leg's lift goes on in this frame: during its first kShortestLiftFrames whatever the
// key does, then while the leg's key is held, up to and including the deadline frame. Queries the
// key once, in every call.
bool liftContinues(const Game& game, const LegSide& side);

// The deadline of a lowering stage: two frames per unit of height above 39. A leg below 39 gets
// a deadline already past, so its lowering ends at once.
int32_t lowerDeadline(const Game& game, const Leg& leg);

// The end of the lift: the lift stops where it is and the leg goes straight down from there to
// kLowerHeight, x cut to a whole number, by lowerDeadline. Moves nothing in this frame.
void startLowering(Game& game, const LegSide& side, const StepWay& way);

// One frame of the lowering stage: up to and including its deadline the leg moves; after it,
// the settle starts and the function returns true. The settle aims the leg onto
// kStandingHeight, level, kSettleOffset further along the step's way, over kSettleFrames; it
// moves nothing in this frame.
bool lowerLeg(Game& game, const LegSide& side, const StepWay& way);

}  // namespace plod
