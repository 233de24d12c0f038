#pragma once
#include "state.h"

namespace plod {

// The black ground line across the screen at kGroundY; leaves the drawing colour white.
void drawGroundLine();
// Body, legs and status line, from the state after the frame's logic. Reads the state only.
void drawScene(const Game& game);

}  // namespace plod
