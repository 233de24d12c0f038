#include "inward_step.h"

#include "advance_leg.h"
#include "arithmetic.h"
#include "payback.h"
#include "step_rules.h"

namespace plod {

namespace {

constexpr float kMinLegGap = 80.0f;
// The right leg's target tilt while it lowers from an inward lift tilted -4; the left leg's +3.
constexpr int32_t kLowerInTilt = -3;

// The stepping leg may come no closer than minLegGap to the other leg; only the stepping leg is
// moved back. The sign turns the right leg's x >= other.x + 80 into the left leg's
// x <= other.x - 80; the comparison uses the unrounded sum, so a gap of exactly 80 passes.
void keepMinLegGap(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    const Leg& other = game.*side.other;
    Ext limit = Ext(other.x) + side.sign * Ext(kMinLegGap);
    if (!(side.sign * Ext(leg.x) >= side.sign * limit)) leg.x = roundToFloat(limit);
}

}  // namespace

void runLiftIn(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    if (liftContinues(game, side)) {
        // Not a mirror image: only the left leg's lift pays the other leg back.
        if (side.liftPaysBack) payBackOverreach(game, side);
        advanceLeg(leg, game.frameNumber);
        keepMinLegGap(game, side);
        return;
    }
    // The lift stops where it is; the angle keeps heading for the 0 the step started with.
    leg.phase = Phase::LowerIn;
    leg.targetHeight = kLowerHeight;
    leg.targetX = truncToInt(leg.x);
    leg.targetTilt = kLowerInTilt * side.sign;
    leg.deadline = lowerDeadline(game, leg);
}

void runLowerIn(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    // No payback and no gap clamp while lowering: the truncated x may drift inside the gap.
    if (game.frameNumber <= leg.deadline) {
        advanceLeg(leg, game.frameNumber);
        return;
    }
    leg.phase = Phase::SettleIn;
    leg.targetX = truncToInt(Ext(leg.x) - side.sign * Ext(kSettleOffset));
    leg.targetHeight = kStandingHeight;
    leg.targetTilt = 0;
    leg.deadline = deadlineAfter(game.frameNumber, kSettleFrames);
    // An inward step records no stride; whatever this leg still owed is dropped.
    leg.overreach = 0;
}

void runSettleIn(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    // Either leg's settle pays back the other leg's overreach, before its own move.
    payBackOverreach(game, side);
    advanceLeg(leg, game.frameNumber);
    keepMinLegGap(game, side);
    if (game.frameNumber == leg.deadline) leg.phase = Phase::Planted;
}

}  // namespace plod
