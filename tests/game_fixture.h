#pragma once
// Helpers for tests that drive the game: a whole run from a key script with the state of every
// frame, frames of a state set up by hand, and a held-key setting for calling one part of the
// frame's logic directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run.h"
#include "run_script.h"
#include "script_backend.h"
#include "state.h"

namespace plod::test {

// The state of every frame of a run from start-up, taken where plod_replay prints it (after
// the logic, the height floor and the fall test). Fails the test on a malformed script.
inline std::vector<Game> playScript(const std::string& text) {
    std::vector<Game> frames;
    Game game;
    runScript(game, text, [&] { frames.push_back(game); });
    return frames;
}

// From now on every isKeyHeld query answers from `held` (letters F D L R), and no key has
// been pressed. For tests that set up a Game by hand and call one stage.
inline void holdKeys(const std::string& held) {
    loadKeyScript(KeyScript{{KeyInstruction{10000000, held, ""}}});
}

// One frame of a Game set up by hand, played through the game's own frame (runFrame, drawing
// included): `held` (letters F D L R) answers the key queries and `presses` (letters F D) are
// the frame's presses, the frame runs at the game's frame number, and the frame number moves on.
// Returns the state as plod_replay prints it, at the frame wait. The one-frame script stays
// loaded, so heldQueriesThisFrame() still tells this frame's queries; its hook cannot run again,
// as the script has ended.
inline Game playFrame(Game& game, const std::string& held = "", const std::string& presses = "") {
    Game shown;
    loadKeyScript(KeyScript{{KeyInstruction{1, held, presses}}}, [&] { shown = game; });
    try {
        runFrame(game);
    } catch (const ScriptEnded&) {
    }
    releaseFrameTimer(game);
    return shown;
}

// Fallen and splayed with `frame` the next frame to run, both legs Planted at heights 34 and
// angles +57 / -57 with the standing targets 157 and 249 set (height 31, tilts +12 / -12), the
// body at 58, and both deadlines at `deadline`: the state in which the planted branch waits for
// a pull.
inline Game splayedStance(int64_t frame, float leftX, float rightX, int32_t deadline) {
    Game game;
    game.posture = Posture::Fallen;
    game.frameNumber = frame;
    game.leftLeg = {.x = leftX,
                    .height = 34,
                    .angle = 57,
                    .targetX = 157,
                    .targetHeight = 31,
                    .targetTilt = 12,
                    .deadline = deadline};
    game.rightLeg = {.x = rightX,
                     .height = 34,
                     .angle = -57,
                     .targetX = 249,
                     .targetHeight = 31,
                     .targetTilt = -12,
                     .deadline = deadline};
    game.bodyHeight = 58;
    game.targetBodyHeight = 58;
    return game;
}

// A float as the 9 significant digits the tables are written with.
inline std::string g9(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

}  // namespace plod::test
