#include "step_rules.h"

#include "arithmetic.h"

namespace plod {

namespace {

// The lift's frames before its deadline in which the key decides whether it goes on.
constexpr int32_t kKeyDecidingFrames = static_cast<int32_t>(kLiftFrames - kShortestLiftFrames);
constexpr float kLowerFramesPerPixel = 2.0f;

}  // namespace

bool liftContinues(const Game& game, const LegSide& side) {
    const Leg& leg = game.*side.leg;
    bool held = isKeyHeld(side.key);
    if (held && game.frameNumber <= leg.deadline) return true;
    // deadline - 20 is 32-bit arithmetic, sign-extended for the comparison.
    int32_t keyDecidesFrom = wrappingAdd(leg.deadline, -kKeyDecidingFrames);
    return game.frameNumber < keyDecidesFrom;
}

int32_t lowerDeadline(const Game& game, const Leg& leg) {
    return truncToInt(Ext(game.frameNumber) +
                      (Ext(leg.height) - Ext(kLowerHeight)) * kLowerFramesPerPixel);
}

}  // namespace plod
