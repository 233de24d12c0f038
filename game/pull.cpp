#include "pull.h"

#include "advance_leg.h"
#include "arithmetic.h"
#include "slip.h"

namespace plod {

namespace {

constexpr int64_t kSlipTime = 4;  // a slip never has more frames than this to run

// The bound is a 32-bit integer compared exactly with the float x, not converted to a float.
bool nearStandingX(const Leg& leg, const FallenSide& side) {
    int32_t bound = wrappingAdd(leg.targetX, side.standUpMargin);
    return side.passesStandUp(leg.x, bound);
}

}  // namespace

void runPullBranch(Game& game) {
    pullLegIn(game, kRightFallen);
    slipLeg(game, kRightFallen);
    pullLegIn(game, kLeftFallen);
    slipLeg(game, kLeftFallen);
    testStandUp(game);
}

void pullLegIn(Game& game, const FallenSide& side) {
    Leg& leg = game.*side.legs.leg;
    if (leg.phase != Phase::Rising) return;
    if (isKeyHeld(side.legs.key) && !isKeyHeld(side.legs.outwardArrow) &&
        game.frameNumber <= leg.deadline) {
        // Each frame with the inward arrow takes a frame off the pull, before the leg moves.
        if (isKeyHeld(side.legs.inwardArrow)) leg.deadline = wrappingAdd(leg.deadline, -1);
        advanceLeg(leg, game.frameNumber);
        // The body covers the same share of its way as the leg, and arrives with it.
        if (game.frameNumber < leg.deadline)
            game.bodyHeight = stepToward(game.bodyHeight, game.targetBodyHeight,
                                         framesLeft(leg.deadline, game.frameNumber));
        else
            game.bodyHeight = static_cast<float>(game.targetBodyHeight);
        return;
    }
    // The slip that follows in this frame gets at most four frames; a pull already at or past
    // its deadline keeps it, so the slip ends at once.
    leg.phase = Phase::Slipping;
    if (leg.deadline > game.frameNumber) leg.deadline = deadlineAfter(game.frameNumber, kSlipTime);
}

void testStandUp(Game& game) {
    if (!nearStandingX(game.leftLeg, kLeftFallen)) return;
    if (!nearStandingX(game.rightLeg, kRightFallen)) return;
    game.leftLeg.phase = Phase::Planted;
    game.rightLeg.phase = Phase::Planted;
    game.posture = Posture::Upright;
    game.leftLeg.tilt = 0;
    game.rightLeg.tilt = 0;
    game.leftLeg.overreach = 0;
    game.rightLeg.overreach = 0;
}

}  // namespace plod
