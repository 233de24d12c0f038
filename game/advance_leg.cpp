/*
 * Moves a leg's x, height, angle and tilt one frame toward their whole-number targets. Before the
 * deadline, each value covers its remaining difference divided by the frames left; from the
 * deadline on, each is set to its target.
 */
#include "advance_leg.h"

#include "arithmetic.h"

namespace plod {

void advanceLeg(Leg& leg, int64_t frameNumber) {
    if (frameNumber >= leg.deadline) {
        leg.x = static_cast<float>(leg.targetX);
        leg.height = static_cast<float>(leg.targetHeight);
        leg.angle = static_cast<float>(leg.targetAngle);
        leg.tilt = static_cast<float>(leg.targetTilt);
        return;
    }
    Ext left = framesLeft(leg.deadline, frameNumber);
    leg.x = stepToward(leg.x, leg.targetX, left);
    leg.height = stepToward(leg.height, leg.targetHeight, left);
    leg.angle = stepToward(leg.angle, leg.targetAngle, left);
    leg.tilt = stepToward(leg.tilt, leg.targetTilt, left);
}

}  // namespace plod
