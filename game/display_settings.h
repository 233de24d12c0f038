#pragma once
// The display mode the game asks for and the rate of the timer that ends each frame's wait.

namespace plod {

inline constexpr int kDisplayWidth = 800;
inline constexpr int kDisplayHeight = 600;
inline constexpr int kDisplayDepth = 32;  // bits a pixel
inline constexpr int kDisplayRefreshRate = 60;
inline constexpr float kFrameTimerRate = 60.0f;  // ticks a second: a 16 ms period

}  // namespace plod
