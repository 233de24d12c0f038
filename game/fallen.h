#pragma once
#include "state.h"

namespace plod {

// The right leg's angle in the splayed stance, turned outward; the left leg's is +57.
inline constexpr int32_t kSplayAngle = -57;

// The logic of one Fallen frame: exactly one of the catch-up, planted and pull branches.
void runFallenFrame(Game& game);

}  // namespace plod
