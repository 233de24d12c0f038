#pragma once
// Helpers for tests that drive the game: a whole run from a key script with the state of every
// frame, and a held-key setting for calling one part of the frame directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fall.h"
#include "fallen.h"
#include "run.h"
#include "script_backend.h"
#include "state.h"
#include "upright.h"

namespace plod::test {

// The state of every frame of a run from start-up, taken where plod_replay prints it (after
// the logic, the height floor and the fall test). Fails the test on a malformed script.
inline std::vector<Game> playScript(const std::string& text) {
    std::istringstream in(text);
    KeyScriptResult parsed = parseKeyScript(in);
    std::vector<Game> frames;
    if (!parsed.script) {
        ADD_FAILURE() << "script line " << parsed.errorLine << ": " << parsed.error;
        return frames;
    }
    Game game;
    loadKeyScript(std::move(*parsed.script), [&] { frames.push_back(game); });
    try {
        runGame(game);
    } catch (const ScriptEnded&) {
    }
    return frames;
}

// From now on every isKeyHeld query answers from `held` (letters F D L R), and no key has
// been pressed. For tests that set up a Game by hand and call one stage.
inline void holdKeys(const std::string& held) {
    loadKeyScript(KeyScript{{KeyInstruction{10000000, held, ""}}});
}

// Runs the upright logic of one frame of a hand-made Game, with `held` answering the key
// queries and the given presses, then moves on to the next frame number. Returns the state
// after the logic.
inline Game uprightFrame(Game& game, const std::string& held, int pressesF = 0, int pressesD = 0) {
    holdKeys(held);
    game.pressesF = pressesF;
    game.pressesD = pressesD;
    runUprightFrame(game);
    Game after = game;
    ++game.frameNumber;
    return after;
}

// The next frame's logic on a hand-made state while it is fallen, in the frame loop's order: the
// given presses, the fallen logic, the height floor and the fall test.
inline void nextFrame(Game& game, int pressesF = 0, int pressesD = 0) {
    ++game.frameNumber;
    game.pressesF = pressesF;
    game.pressesD = pressesD;
    if (game.posture == Posture::Fallen) runFallenFrame(game);
    applyHeightFloor(game);
    testForFall(game);
}

// Fallen and splayed, both legs Planted at heights 34 and angles +57 / -57 with the standing
// targets 157 and 249 set (height 31, tilts +12 / -12), the body at 58, and both deadlines at
// `deadline`: the state in which the planted branch waits for a pull.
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
