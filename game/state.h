#pragma once
// The program-wide state: one Game value, owned by main (or by a test), passed by reference to
// every part of the frame. Nothing else is carried from one frame to the next.
#include <cstdint>

#include "platform.h"

namespace plod {

// A leg's step machine. Rising and Slipping occur only while Fallen.
enum class Phase : int32_t {
    Planted = 0,
    LiftOut = 1,
    LowerOut = 2,
    SettleOut = 3,
    LiftIn = -1,
    LowerIn = -2,
    SettleIn = -3,
    Rising = -5,
    Slipping = 5,
};

enum class Posture : int32_t { Upright = 0, Fallen = 1 };

inline constexpr int32_t kGroundY = 570;  // screen y of the ground line; heights count up from it
// The height of a leg standing on the ground: where a step settles and the fallen legs are pulled
// to, the lowest height the floor leaves, and where every leg starts.
inline constexpr int32_t kStandingHeight = 31;

// One leg. x and height locate the centre of its 41 by 65 rectangle; a leg at kStandingHeight
// reaches 1.5 px below the ground line. Angles and tilts are degrees, positive clockwise on screen.
struct Leg {
    float x = 0;
    float height = kStandingHeight;
    float angle = 0;
    float overreach = 0;  // stretch debt of the last outward step, less what was paid back
    Phase phase = Phase::Planted;
    int32_t targetX = 0;
    int32_t targetHeight = 0;
    int32_t targetAngle = 0;
    int32_t targetTilt = 0;
    int32_t deadline = 0;  // frame at which the leg arrives on its targets
    float tilt = 0;        // the leg's share of the body's rotation
};

struct Game {
    Leg leftLeg{.x = 157};   // key D, the smaller x
    Leg rightLeg{.x = 249};  // key F
    float bodyHeight = 84;   // body sprite's centre above the ground line
    int32_t targetBodyHeight = 0;
    int64_t frameNumber = 0;
    TickTimer* frameTimer = nullptr;
    Posture posture = Posture::Upright;
    const Sprite* bodySprite = nullptr;
    const Sprite* legSprite = nullptr;

    // Press counts read at the head of each frame; only that frame's posture logic reads them,
    // and only as zero or not.
    int32_t pressesF = 0;
    int32_t pressesD = 0;
};

// What differs between the two legs' mirror-image rules. Everything else is written once, the
// directions turned by `sign`.
struct LegSide {
    Leg Game::*leg;
    Leg Game::*other;
    int32_t Game::*presses;   // this frame's presses of the leg's key
    VirtualKey key;           // F for the right leg, D for the left
    VirtualKey otherKey;      // the other leg's key
    VirtualKey outwardArrow;  // points away from the other leg
    VirtualKey inwardArrow;
    int sign;  // +1: outward is +x (right leg); -1: outward is -x (left leg)
    // The one rule that is not a mirror image: the left leg's inward lift pays back the right
    // leg's overreach, the right leg's inward lift pays nothing. Only inward steps pay: either
    // leg's inward settle pays the other back, and no outward stage pays.
    bool liftPaysBack;
};

inline constexpr LegSide kRightSide{
    .leg = &Game::rightLeg,
    .other = &Game::leftLeg,
    .presses = &Game::pressesF,
    .key = VirtualKey::F,
    .otherKey = VirtualKey::D,
    .outwardArrow = VirtualKey::Right,
    .inwardArrow = VirtualKey::Left,
    .sign = +1,
    .liftPaysBack = false,
};
inline constexpr LegSide kLeftSide{
    .leg = &Game::leftLeg,
    .other = &Game::rightLeg,
    .presses = &Game::pressesD,
    .key = VirtualKey::D,
    .otherKey = VirtualKey::F,
    .outwardArrow = VirtualKey::Left,
    .inwardArrow = VirtualKey::Right,
    .sign = -1,
    .liftPaysBack = true,
};

}  // namespace plod
