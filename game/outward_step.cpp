#include "outward_step.h"

#include "advance_leg.h"
#include "arithmetic.h"
#include "overreach.h"
#include "step_rules.h"

namespace plod {

namespace {

constexpr float kMaxStride = 109.0f;
// The excess is taken off in two parts: the legs' distance at start, then the travel of a fully
// held outward step. Together they are kMaxStride.
constexpr float kStartGap = 92.0f;
constexpr float kHeldStepTravel = 17.0f;

// Measures the stride against the other leg as it stands now; the other leg's own overreach
// allows a correspondingly longer stride. A stride beyond kMaxStride leaves the foot short,
// raised and turned in proportion to the excess, which becomes the leg's overreach.
void testStride(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    const Leg& other = game.*side.other;
    // The sign turns the right leg's targetX - other.x into the left leg's other.x - targetX;
    // multiplying by 1 or -1 is exact.
    Ext spread = side.sign * (Ext(leg.targetX) - Ext(other.x)) - Ext(other.overreach);
    if (spread <= kMaxStride) {
        leg.overreach = 0;
        return;
    }
    leg.overreach = roundToFloat((spread - kStartGap) - kHeldStepTravel);
    // Each correction starts from the stored integer target and the stored float overreach; the
    // product is not rounded on its own.
    Ext overreach = leg.overreach;
    leg.targetX = truncToInt(Ext(leg.targetX) - side.sign * (Ext(kOverreachX) * overreach));
    leg.targetHeight = truncToInt(Ext(leg.targetHeight) + Ext(kOverreachHeight) * overreach);
    leg.targetAngle =
        truncToInt(Ext(leg.targetAngle) - side.sign * (Ext(kOverreachAngle) * overreach));
}

}  // namespace

void runLiftOut(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    if (liftContinues(game, side)) {
        advanceLeg(leg, game.frameNumber);
        return;
    }
    startLowering(game, side, kOutwardWay);
}

void runLowerOut(Game& game, const LegSide& side) {
    if (lowerLeg(game, side, kOutwardWay)) testStride(game, side);
}

void runSettleOut(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    advanceLeg(leg, game.frameNumber);
    if (game.frameNumber == leg.deadline) leg.phase = Phase::Planted;
}

}  // namespace plod
