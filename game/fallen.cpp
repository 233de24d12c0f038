#include "fallen.h"

#include <initializer_list>

#include "advance_leg.h"
#include "pull.h"

namespace plod {

namespace {

bool isBelow(Ext value, Ext bound) { return value < bound; }
bool isAbove(Ext value, Ext bound) { return value > bound; }

constexpr int32_t kSplayHalfWidth = 76;
constexpr int32_t kSplayHeight = 34;
constexpr int32_t kSplayTilt = 0;
constexpr int32_t kSplayBodyHeight = 58;
constexpr int64_t kPoseTime = 8;
constexpr int32_t kStandingHalfWidth = 46;
constexpr int32_t kStandingHeight = 31;
constexpr int32_t kStandingAngle = 0;
constexpr Ext kPullTime = 3;  // frames per pixel of pull distance
constexpr Ext kBodyRise = 13, kBodyRisePer = 30;
constexpr int32_t kResplayShift = 30;

bool bothPlanted(const Game& game) {
    return game.rightLeg.phase == Phase::Planted && game.leftLeg.phase == Phase::Planted;
}

bool pulledOrSlipping(const Leg& leg) {
    return leg.phase == Phase::Rising || leg.phase == Phase::Slipping;
}

Ext midX(const Game& game) { return (static_cast<Ext>(game.leftLeg.x) + game.rightLeg.x) / 2; }

// The interrupted steps run on to the deadline the fall gave them; then the legs splay.
void catchUp(Game& game) {
    if (game.frameNumber < game.rightLeg.deadline) {
        if (game.leftLeg.phase != Phase::Planted) advanceLeg(game.leftLeg, game.frameNumber);
        if (game.rightLeg.phase != Phase::Planted) advanceLeg(game.rightLeg, game.frameNumber);
        return;
    }
    game.leftLeg.phase = Phase::Planted;
    game.rightLeg.phase = Phase::Planted;
    game.targetBodyHeight = kSplayBodyHeight;
    Ext mid = midX(game);
    for (const FallenSide* side : {&kLeftFallen, &kRightFallen}) {
        Leg& leg = game.*side->legs.leg;
        leg.targetX = truncToInt(mid + side->legs.sign * kSplayHalfWidth);
        leg.targetHeight = kSplayHeight;
        leg.targetAngle = side->splayAngle;
        leg.targetTilt = kSplayTilt;
    }
    game.rightLeg.deadline = deadlineAfter(game.frameNumber, kPoseTime);
    game.leftLeg.deadline = deadlineAfter(game.frameNumber, kPoseTime);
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
    for (const FallenSide* side : {&kLeftFallen, &kRightFallen}) {
        Leg& leg = game.*side->legs.leg;
        leg.targetX = truncToInt(mid + side->legs.sign * kStandingHalfWidth);
        leg.targetHeight = kStandingHeight;
        leg.targetAngle = kStandingAngle;
        leg.targetTilt = side->standingTilt;
    }
}

// The leg's key pressed while neither its outward arrow nor the other leg's key is held.
bool pullAsked(const Game& game, const FallenSide& side) {
    return game.*side.presses != 0 && !isKeyHeld(side.legs.outwardArrow) &&
           !isKeyHeld(side.otherKey);
}

// The pull takes 3 frames per pixel still to go inward and raises the body 13 px per 30.
void startPull(Game& game, const FallenSide& side) {
    Leg& leg = game.*side.legs.leg;
    Ext distance = side.legs.sign * (static_cast<Ext>(leg.x) - leg.targetX);
    leg.deadline = truncToInt(static_cast<Ext>(game.frameNumber) + kPullTime * distance);
    game.targetBodyHeight = truncToInt(game.bodyHeight + distance / kBodyRisePer * kBodyRise);
    leg.phase = Phase::Rising;
}

// The leg's key pressed with its outward arrow held and the other leg's key up.
bool resplayAsked(const Game& game, const FallenSide& side) {
    return game.*side.presses != 0 && !isKeyHeld(side.otherKey) &&
           isKeyHeld(side.legs.outwardArrow);
}

// Spreads both legs 30 px further out from the targets they hold; phases stay.
void resplay(Game& game) {
    game.rightLeg.deadline = deadlineAfter(game.frameNumber, kPoseTime);
    game.leftLeg.deadline = deadlineAfter(game.frameNumber, kPoseTime);
    game.targetBodyHeight = kSplayBodyHeight;
    for (const FallenSide* side : {&kLeftFallen, &kRightFallen}) {
        Leg& leg = game.*side->legs.leg;
        leg.targetX = wrappingAdd(leg.targetX, side->legs.sign * kResplayShift);
        leg.targetHeight = kSplayHeight;
        leg.targetAngle = side->splayAngle;
        leg.targetTilt = kSplayTilt;
    }
}

// Each test acts on its own; when several fire, the later writes replace the earlier ones.
void awaitPlayer(Game& game) {
    if (pullAsked(game, kRightFallen)) startPull(game, kRightFallen);
    if (pullAsked(game, kLeftFallen)) startPull(game, kLeftFallen);
    if (resplayAsked(game, kRightFallen) || resplayAsked(game, kLeftFallen)) resplay(game);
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

const FallenSide kRightFallen{
    .legs = kRightSide,
    .presses = &Game::pressesF,
    .otherKey = VirtualKey::D,
    .splayAngle = -57,
    .standingTilt = -12,
    .standUpMargin = 2,
    .passesStandUp = isBelow,
    .angleLimit = -57,
    .insideAngleLimit = isAbove,
};

const FallenSide kLeftFallen{
    .legs = kLeftSide,
    .presses = &Game::pressesD,
    .otherKey = VirtualKey::F,
    .splayAngle = 57,
    .standingTilt = 12,
    .standUpMargin = -2,
    .passesStandUp = isAbove,
    .angleLimit = 57,
    .insideAngleLimit = isBelow,
};

void runFallenFrame(Game& game) {
    if (bothPlanted(game))
        runPlantedBranch(game);
    else if (pulledOrSlipping(game.leftLeg) || pulledOrSlipping(game.rightLeg))
        runPullBranch(game);
    else
        catchUp(game);
}

}  // namespace plod
