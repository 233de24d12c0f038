#include "slip.h"

#include "arithmetic.h"

namespace plod {

namespace {

constexpr Ext kSlipDivisor = 20;

// The interpolation step toward the target is rounded, but its twentieth is not: only the
// moved value is.
float slipAway(float value, int32_t target, Ext left) {
    float difference = roundToFloat(static_cast<Ext>(target) - value);
    float step = roundToFloat(difference / left);
    return roundToFloat(static_cast<Ext>(value) - step / kSlipDivisor);
}

}  // namespace

void slipLeg(Game& game, const FallenSide& side) {
    Leg& leg = game.*side.legs.leg;
    if (leg.phase != Phase::Slipping) return;
    if (game.frameNumber < leg.deadline && side.insideAngleLimit(leg.angle, side.angleLimit)) {
        Ext left = framesLeft(leg.deadline, game.frameNumber);
        leg.x = slipAway(leg.x, leg.targetX, left);
        leg.height = slipAway(leg.height, leg.targetHeight, left);
        leg.angle = slipAway(leg.angle, leg.targetAngle, left);
        leg.tilt = slipAway(leg.tilt, leg.targetTilt, left);
        game.bodyHeight = slipAway(game.bodyHeight, game.targetBodyHeight, left);
        return;
    }
    // The values stay where the last step left them, off their targets. From the next frame
    // on the deadline lies behind, so the planted branch goes straight to waiting.
    leg.phase = Phase::Planted;
    leg.deadline = deadlineAfter(game.frameNumber, -1);
}

}  // namespace plod
