#include "upright.h"

#include "arithmetic.h"
#include "inward_step.h"
#include "outward_step.h"
#include "platform.h"
#include "step_rules.h"

namespace plod {

namespace {

enum class Direction { Outward, Inward };

// One step-start rule: a press of the leg's key, while the arrow of its direction of travel is
// held and the other arrow is not, starts a step of a Planted leg. What differs between rules:
struct StartRule {
    const LegSide& side;
    Direction direction;
    int32_t targetAngle;
    int32_t targetTilt;
};

constexpr StartRule kRightOut{kRightSide, Direction::Outward, -25, -6};
constexpr StartRule kRightIn{kRightSide, Direction::Inward, 0, -4};
constexpr StartRule kLeftOut{kLeftSide, Direction::Outward, 25, 6};
constexpr StartRule kLeftIn{kLeftSide, Direction::Inward, 0, 4};

constexpr int32_t kLiftHeight = 45;
constexpr int kLiftTravel = 10;

void applyStartRule(Game& game, const StartRule& rule) {
    const LegSide& side = rule.side;
    Leg& leg = game.*side.leg;
    bool outward = rule.direction == Direction::Outward;
    VirtualKey arrow = outward ? side.outwardArrow : side.inwardArrow;
    VirtualKey otherArrow = outward ? side.inwardArrow : side.outwardArrow;
    // Each condition is its own query, made only once those before it held. The phase comes
    // last, so the arrows are queried even while the leg is busy.
    if (!isKeyHeld(arrow)) return;
    if (isKeyHeld(otherArrow)) return;
    if (game.*side.presses == 0) return;
    if (leg.phase != Phase::Planted) return;

    leg.phase = outward ? Phase::LiftOut : Phase::LiftIn;
    leg.targetHeight = kLiftHeight;
    leg.targetAngle = rule.targetAngle;
    leg.targetTilt = rule.targetTilt;
    int travel = (outward ? kLiftTravel : -kLiftTravel) * side.sign;
    leg.targetX = truncToInt(Ext(leg.x) + travel);
    leg.deadline = deadlineAfter(game.frameNumber, kLiftFrames);
}

// Each test reads the phase afresh, so a stage that ends hands the leg to the next stage within
// the frame; only the last block of that chain moves the leg.
void runStageBlocks(Game& game, const LegSide& side) {
    const Leg& leg = game.*side.leg;
    if (leg.phase == Phase::LiftOut) runLiftOut(game, side);
    if (leg.phase == Phase::LowerOut) runLowerOut(game, side);
    if (leg.phase == Phase::SettleOut) runSettleOut(game, side);
    if (leg.phase == Phase::LiftIn) runLiftIn(game, side);
    if (leg.phase == Phase::LowerIn) runLowerIn(game, side);
    if (leg.phase == Phase::SettleIn) runSettleIn(game, side);
}

}  // namespace

void runUprightFrame(Game& game) {
    // The rules run one after another on the same legs: a later rule sees a start that an
    // earlier one made in this frame. The arrows are queried afresh and may have changed in
    // between, so it is the phase check that keeps a leg from starting twice. A leg that
    // started here gets its first move from its lift block below.
    applyStartRule(game, kRightOut);
    applyStartRule(game, kRightIn);
    applyStartRule(game, kLeftOut);
    applyStartRule(game, kLeftIn);

    // The right leg's blocks run to the end first: they see the left leg of the previous frame
    // (apart from their own payback), and the left leg's blocks see this frame's right leg.
    runStageBlocks(game, kRightSide);
    runStageBlocks(game, kLeftSide);
}

}  // namespace plod
