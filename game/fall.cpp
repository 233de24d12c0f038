#include "fall.h"

#include "arithmetic.h"
#include "overreach.h"

namespace plod {

namespace {

constexpr Ext kOffGroundHeight = 34;
constexpr Ext kOverreachLimit = 10;
constexpr float kRaisedHeight = 39;
constexpr int64_t kFallDelay = 8;

// More than 3 px above the ground, not counting the raise that the leg's own overreach
// correction gave its foot. Carried unrounded: a float difference could round onto 34.
bool offGround(const Leg& leg) {
    return static_cast<Ext>(leg.height) - static_cast<Ext>(kOverreachHeight) * leg.overreach >
           kOffGroundHeight;
}

bool inInwardStep(const Leg& leg) { return static_cast<int32_t>(leg.phase) < 0; }

// Both feet off the ground at once.
bool unsupported(const Game& game) { return offGround(game.rightLeg) && offGround(game.leftLeg); }

// Too much overreach while a foot is raised, and no inward step under way to pay it back.
bool overStretched(const Game& game) {
    const Leg& right = game.rightLeg;
    const Leg& left = game.leftLeg;
    return static_cast<Ext>(right.overreach) + left.overreach > kOverreachLimit &&
           (right.height >= kRaisedHeight || left.height >= kRaisedHeight) &&
           !inInwardStep(right) && !inInwardStep(left);
}

}  // namespace

void applyHeightFloor(Game& game) {
    // Written as "not at least" so that nothing below the floor slips through.
    if (!(game.leftLeg.height >= kStandingHeight)) game.leftLeg.height = kStandingHeight;
    if (!(game.rightLeg.height >= kStandingHeight)) game.rightLeg.height = kStandingHeight;
}

void testForFall(Game& game) {
    if (game.posture != Posture::Upright) return;
    if (!unsupported(game) && !overStretched(game)) return;
    // Phases, positions and targets stay: the interrupted steps now end at the new deadline.
    game.posture = Posture::Fallen;
    game.leftLeg.deadline = deadlineAfter(game.frameNumber, kFallDelay);
    game.rightLeg.deadline = deadlineAfter(game.frameNumber, kFallDelay);
}

}  // namespace plod
