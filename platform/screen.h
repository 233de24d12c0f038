#pragma once
// The platform core's one screen canvas, for the backends and the replay tool: the game never
// includes this. openDisplay calls openScreen; presentFrame shows screenCanvas().
#include <functional>
#include <string_view>

#include "canvas.h"

namespace plod {

// (Re)creates the screen canvas at this size with the drawing state of a newly opened display:
// white, rotation 0, scale 1 by 1, clear colour white.
void openScreen(int width, int height);
Canvas& screenCanvas();

// A development hook: when set, every platform operation reports its name as it is called, so a
// test can check the order of the game's calls. Unset in the game.
void setPlatformTrace(std::function<void(std::string_view)> trace);
void tracePlatformCall(std::string_view name);

}  // namespace plod
