#pragma once
#include "arithmetic.h"
#include "state.h"

namespace plod {

// What differs between the two legs while fallen, beside the keys, arrows and the sign of
// outward in LegSide. The splay and the standing stance lie either side of the legs' midpoint,
// outward by the side's sign.
struct FallenSide {
    LegSide legs;
    int32_t Game::*presses;  // pressesF for the right leg, pressesD for the left
    VirtualKey otherKey;     // the other leg's key: held, it blocks this leg's pull start
    int32_t splayAngle;      // turned outward: -57 right, +57 left
    int32_t standingTilt;    // -12 right, +12 left, so the body leans while one leg is in
    // The stand-up term: the leg passes once it is less than 2 px short of its standing x, or
    // anywhere past it toward the other leg. Right: x < targetX + 2; left: x > targetX - 2.
    int32_t standUpMargin;
    bool (*passesStandUp)(Ext x, Ext bound);
    // A slip step runs only while the angle has not reached the splayed one. Right:
    // angle > -57; left: angle < 57.
    float angleLimit;
    bool (*insideAngleLimit)(Ext angle, Ext limit);
};

extern const FallenSide kRightFallen;
extern const FallenSide kLeftFallen;

// The logic of one Fallen frame: exactly one of the catch-up, planted and pull branches.
void runFallenFrame(Game& game);

}  // namespace plod
