#include "step_rules.h"

#include "arithmetic.h"

namespace plod {

namespace {

constexpr int32_t kLiftMinimum = 20;  // frames before the deadline from which the key counts
constexpr float kLowerFramesPerPixel = 2.0f;

}  // namespace

bool liftContinues(const Game& game, const LegSide& side) {
    const Leg& leg = game.*side.leg;
    bool held = isKeyHeld(side.key);
    if (held && game.frameNumber <= leg.deadline) return true;
    // deadline - 20 is 32-bit arithmetic, sign-extended for the comparison.
    int32_t keyCountsFrom = wrappingAdd(leg.deadline, -kLiftMinimum);
    return game.frameNumber < keyCountsFrom;
}

int32_t lowerDeadline(const Game& game, const Leg& leg) {
    return truncToInt(Ext(game.frameNumber) +
                      (Ext(leg.height) - Ext(kLowerHeight)) * kLowerFramesPerPixel);
}

}  // namespace plod
