#pragma once
// The stances of the Fallen posture: the splayed one the legs sink into, and the standing one
// they are pulled back to. The fallen logic sets them as targets, the slip stops at the splay's
// angle, and the stand-up test measures against the standing x.
#include <cstdint>

namespace plod {

// The splayed stance, about the legs' midpoint. Angles and tilts are the right leg's; the left
// leg's have the other sign.
inline constexpr int32_t kSplayHalfWidth = 76;
inline constexpr int32_t kSplayHeight = 34;
inline constexpr int32_t kSplayAngle = -57;  // turned outward
inline constexpr int32_t kSplayTilt = 0;
inline constexpr int32_t kSplayBodyHeight = 58;

// The standing targets, about the legs' midpoint, at kStandingHeight. The tilt makes the body
// lean while only one leg is pulled in.
inline constexpr int32_t kStandingHalfWidth = 46;
inline constexpr int32_t kStandingAngle = 0;
inline constexpr int32_t kStandingTilt = -12;

// A leg less than this short of its standing x, or anywhere past it, is close enough to stand.
inline constexpr int32_t kStandUpMargin = 2;

}  // namespace plod
