#include "pull.h"

#include "advance_leg.h"
#include "arithmetic.h"
#include "fallen_stance.h"
#include "slip.h"

namespace plod {

namespace {

constexpr int64_t kSlipTime = 4;  // a slip never has more frames than this to run

// Less than 2 px short of the standing x, or anywhere past it toward the other leg: right
// x < targetX + 2, left x > targetX - 2. The bound is a 32-bit integer compared exactly with the
// float x; multiplying both sides by the sign is exact.
bool nearStandingX(const Game& game, const LegSide& side) {
    const Leg& leg = game.*side.leg;
    int32_t bound = wrappingAdd(leg.targetX, side.sign * kStandUpMargin);
    return side.sign * static_cast<Ext>(leg.x) < side.sign * static_cast<Ext>(bound);
}

}  // namespace

void runPullBranch(Game& game) {
    pullLegIn(game, kRightSide);
    slipLeg(game, kRightSide);
    pullLegIn(game, kLeftSide);
    slipLeg(game, kLeftSide);
    testStandUp(game);
}

void pullLegIn(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    if (leg.phase != Phase::Rising) return;
    if (isKeyHeld(side.key) && !isKeyHeld(side.outwardArrow) && game.frameNumber <= leg.deadline) {
        // Each frame with the inward arrow takes a frame off the pull, before the leg moves.
        if (isKeyHeld(side.inwardArrow)) leg.deadline = wrappingAdd(leg.deadline, -1);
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
    if (!nearStandingX(game, kLeftSide)) return;
    if (!nearStandingX(game, kRightSide)) return;
    game.leftLeg.phase = Phase::Planted;
    game.rightLeg.phase = Phase::Planted;
    game.posture = Posture::Upright;
    game.leftLeg.tilt = 0;
    game.rightLeg.tilt = 0;
    game.leftLeg.overreach = 0;
    game.rightLeg.overreach = 0;
}

}  // namespace plod
