#include "slip.h"

#include "arithmetic.h"
#include "fallen_stance.h"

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

// A slip step starts only while the leg is turned outward less than in the splayed stance:
// right angle > -57, left angle < 57. The sign turns the left leg's angle into the right leg's
// terms, exactly.
bool insideAngleLimit(const Leg& leg, const LegSide& side) {
    return side.sign * static_cast<Ext>(leg.angle) > static_cast<Ext>(kSplayAngle);
}

}  // namespace

void slipLeg(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    if (leg.phase != Phase::Slipping) return;
    if (game.frameNumber < leg.deadline && insideAngleLimit(leg, side)) {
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
