/*
 * Hands out the backend's one shared state, built on first use and never freed.
 */
#include "sdl_state.h"

namespace plod {

SdlState& sdlState() {
    // A function-local static, so the first call builds it, once, even if threads race.
    static SdlState* state = new SdlState;
    return *state;
}

}  // namespace plod
