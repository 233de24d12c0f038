#include "step_rules.h"

#include "advance_leg.h"
#include "arithmetic.h"

namespace plod {

namespace {

// The lift's frames before its deadline in which the key decides whether it goes on.
constexpr int32_t kKeyDecidingFrames = static_cast<int32_t>(kLiftFrames - kShortestLiftFrames);
constexpr float kLowerFramesPerPixel = 2.0f;

void startSettle(Game& game, const LegSide& side, const StepWay& way) {
    Leg& leg = game.*side.leg;
    leg.phase = way.settlePhase;
    // From the leg's own x, not from the lowering target stored a moment ago when the lowering
    // ends at once. Multiplying by the signs is exact: x - 7 and x + (-7) are the same sum.
    leg.targetX = truncToInt(Ext(leg.x) + way.along * side.sign * Ext(kSettleOffset));
    leg.targetHeight = kStandingHeight;
    if (way.aimsAngle) leg.targetAngle = 0;
    leg.targetTilt = 0;
    leg.deadline = deadlineAfter(game.frameNumber, kSettleFrames);
}

}  // namespace

bool liftContinues(const Game& game, const LegSide& side) {
    const Leg& leg = game.*side.leg;
    bool held = isKeyHeld(side.key);
    if (held && game.frameNumber <= leg.deadline) return true;
    // The deadline less kKeyDecidingFrames is 32-bit arithmetic, sign-extended for the
    // comparison.
    int32_t keyDecidesFrom = wrappingAdd(leg.deadline, -kKeyDecidingFrames);
    return game.frameNumber < keyDecidesFrom;
}

int32_t lowerDeadline(const Game& game, const Leg& leg) {
    return truncToInt(Ext(game.frameNumber) +
                      (Ext(leg.height) - Ext(kLowerHeight)) * kLowerFramesPerPixel);
}

void startLowering(Game& game, const LegSide& side, const StepWay& way) {
    Leg& leg = game.*side.leg;
    leg.phase = way.lowerPhase;
    leg.targetHeight = kLowerHeight;
    leg.targetX = truncToInt(leg.x);
    if (way.aimsAngle) leg.targetAngle = truncToInt(leg.angle);
    leg.targetTilt = way.lowerTilt * side.sign;
    leg.deadline = lowerDeadline(game, leg);
}

bool lowerLeg(Game& game, const LegSide& side, const StepWay& way) {
    Leg& leg = game.*side.leg;
    if (game.frameNumber <= leg.deadline) {
        advanceLeg(leg, game.frameNumber);
        return false;
    }
    startSettle(game, side, way);
    return true;
}

}  // namespace plod
