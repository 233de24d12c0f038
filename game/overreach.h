#pragma once
// What one unit of a leg's overreach is worth: an over-stretched foot is pulled back, raised and
// left turned by these amounts per unit, the payback gives back the same amounts, and the fall
// test takes the raise off the foot's height. Each is used at its 32-bit float value.

namespace plod {

inline constexpr float kOverreachX = 1.4f;
inline constexpr float kOverreachHeight = 0.4f;
inline constexpr float kOverreachAngle = 0.9f;

}  // namespace plod
