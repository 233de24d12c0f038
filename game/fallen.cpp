#include "fallen.h"

#include <initializer_list>

#include "advance_leg.h"
#include "arithmetic.h"
#include "fallen_stance.h"
#include "midpoint.h"
#include "pull.h"

namespace plod {

namespace {

constexpr int64_t kPoseTime = 8;
constexpr Ext kPullTime = 3;  // frames per pixel of pull distance
constexpr Ext kBodyRise = 13, kBodyRisePer = 30;
constexpr int32_t kResplayShift = 30;

bool bothPlanted(const Game& game) {
    return game.rightLeg.phase == Phase::Planted && game.leftLeg.phase == Phase::Planted;
}

bool pulledOrSlipping(const Leg& leg) {
    return leg.phase == Phase::Rising || leg.phase == Phase::Slipping;
}

// Aims both legs and the body at the splayed stance, reached in kPoseTime frames; only the legs'
// x differs from one splay to another: `targetX(leg, side)` gives it.
template <typename TargetX>
void splay(Game& game, TargetX targetX) {
    game.targetBodyHeight = kSplayBodyHeight;
    for (const LegSide* side : {&kLeftSide, &kRightSide}) {
        Leg& leg = game.*side->leg;
        leg.targetX = targetX(leg, *side);
        leg.targetHeight = kSplayHeight;
        leg.targetAngle = kSplayAngle * side->sign;
        leg.targetTilt = kSplayTilt;
    }
    game.rightLeg.deadline = deadlineAfter(game.frameNumber, kPoseTime);
    game.leftLeg.deadline = deadlineAfter(game.frameNumber, kPoseTime);
}

// The interrupted steps run on to the deadline the fall gave them; then the legs splay about
// their midpoint.
void catchUp(Game& game) {
    if (game.frameNumber < game.rightLeg.deadline) {
        if (game.leftLeg.phase != Phase::Planted) advanceLeg(game.leftLeg, game.frameNumber);
        if (game.rightLeg.phase != Phase::Planted) advanceLeg(game.rightLeg, game.frameNumber);
        return;
    }
    game.leftLeg.phase = Phase::Planted;
    game.rightLeg.phase = Phase::Planted;
    const Ext mid = midX(game);
    splay(game, [mid](const Leg&, const LegSide& side) {
        return truncToInt(mid + side.sign * kSplayHalfWidth);
    });
}

// The right leg's deadline alone paces the body, whatever the left leg's says.
void sink(Game& game) {
    advanceLeg(game.leftLeg, game.frameNumber);
    advanceLeg(game.rightLeg, game.frameNumber);
    game.bodyHeight = stepToward(game.bodyHeight, game.targetBodyHeight,
                                 framesLeft(game.rightLeg.deadline, game.frameNumber));
}

// Nothing moves toward these until a pull starts.
void setStandingTargets(Game& game) {
    game.bodyHeight = static_cast<float>(game.targetBodyHeight);
    Ext mid = midX(game);
    for (const LegSide* side : {&kLeftSide, &kRightSide}) {
        Leg& leg = game.*side->leg;
        leg.targetX = truncToInt(mid + side->sign * kStandingHalfWidth);
        leg.targetHeight = kStandingHeight;
        leg.targetAngle = kStandingAngle;
        leg.targetTilt = kStandingTilt * side->sign;
    }
}

// The leg's key pressed while neither its outward arrow nor the other leg's key is held.
bool pullAsked(const Game& game, const LegSide& side) {
    return game.*side.presses != 0 && !isKeyHeld(side.outwardArrow) && !isKeyHeld(side.otherKey);
}

// The pull takes 3 frames per pixel still to go inward and raises the body 13 px per 30.
void startPull(Game& game, const LegSide& side) {
    Leg& leg = game.*side.leg;
    Ext distance = side.sign * (static_cast<Ext>(leg.x) - leg.targetX);
    leg.deadline = truncToInt(static_cast<Ext>(game.frameNumber) + kPullTime * distance);
    game.targetBodyHeight = truncToInt(game.bodyHeight + distance / kBodyRisePer * kBodyRise);
    leg.phase = Phase::Rising;
}

// The leg's key pressed with its outward arrow held and the other leg's key up.
bool resplayAsked(const Game& game, const LegSide& side) {
    return game.*side.presses != 0 && !isKeyHeld(side.otherKey) && isKeyHeld(side.outwardArrow);
}

// Splays both legs again, 30 px further out than the targets they hold; phases stay.
void resplay(Game& game) {
    splay(game, [](const Leg& leg, const LegSide& side) {
        return wrappingAdd(leg.targetX, side.sign * kResplayShift);
    });
}

// Each test acts on its own; when several fire, the later writes replace the earlier ones.
void awaitPlayer(Game& game) {
    if (pullAsked(game, kRightSide)) startPull(game, kRightSide);
    if (pullAsked(game, kLeftSide)) startPull(game, kLeftSide);
    if (resplayAsked(game, kRightSide) || resplayAsked(game, kLeftSide)) resplay(game);
}

// Sinking into the pose last set, then the standing targets, then waiting for the player.
void runPlantedBranch(Game& game) {
    if (game.frameNumber < game.rightLeg.deadline)
        sink(game);
    else if (game.frameNumber == game.rightLeg.deadline)
        setStandingTargets(game);
    else
        awaitPlayer(game);
}

}  // namespace

void runFallenFrame(Game& game) {
    if (bothPlanted(game))
        runPlantedBranch(game);
    else if (pulledOrSlipping(game.leftLeg) || pulledOrSlipping(game.rightLeg))
        runPullBranch(game);
    else
        catchUp(game);
}

}  // namespace plod
