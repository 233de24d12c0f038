#pragma once
// Getting up: pulling a splayed leg in toward its standing targets while its key is held, and
// the stand-up once both legs are close enough.
#include "state.h"

namespace plod {

// The pull branch of a Fallen frame: pullLegIn and slipLeg for the right leg, then for the
// left, then testStandUp. Each step sees what the earlier ones wrote.
void runPullBranch(Game& game);

// One frame of a Rising leg: it moves while its key is held and its outward arrow is not, up to
// its deadline, faster with its inward arrow; otherwise it turns to Slipping. Other phases
// are left alone and query no key.
void pullLegIn(Game& game, const LegSide& side);

// Both legs close enough to their standing x: the animal stands, Upright with both legs
// Planted, level and without overreach, wherever the legs and the body have got to.
void testStandUp(Game& game);

}  // namespace plod
