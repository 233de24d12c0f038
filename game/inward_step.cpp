#include "inward_step.h"

#include "advance_leg.h"
#include "arithmetic.h"
#include "payback.h"
#include "step_rules.h"

namespace plod {

namespace {

constexpr float kMinLegGap = 80.0f;

// The stepping leg may come no closer than kMinLegGap to the other leg; only the stepping leg is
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
    startLowering(game, side, kInwardWay);
}

void runLowerIn(Game& game, const LegSide& side) {
    // No payback and no gap clamp while lowering: the truncated x may drift inside the gap. An
    // inward step records no stride: as the settle starts, whatever this leg still owed is
    // dropped.
    if (lowerLeg(game, side, kInwardWay)) (game.*side.leg).overreach = 0;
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
