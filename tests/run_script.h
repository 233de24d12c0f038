#pragma once
// Runs the game from start-up on a key script, through the real frame loop and the scripted
// backend, until the script ends.
//
//     std::vector<int64_t> numbers;
//     Game game;
//     runScript(game, "1 R F\n4 R\n", [&] { numbers.push_back(game.frameNumber); });
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "platform.h"
#include "run.h"
#include "script_backend.h"
#include "state.h"

namespace plod::test {

// Stops and releases the game's frame timer, if it holds one, once a run is over.
inline void releaseFrameTimer(Game& game) {
    if (!game.frameTimer) return;
    stopTickTimer(game.frameTimer);
    releaseTickTimer(game.frameTimer);
    game.frameTimer = nullptr;
}

// `atFrameWait` runs once a frame at the frame wait, when the frame's logic and drawing are done
// (script_backend.h). The game's frame timer is stopped and released once the script ends.
inline void runScript(Game& game, KeyScript script, std::function<void()> atFrameWait = {}) {
    loadKeyScript(std::move(script), std::move(atFrameWait));
    try {
        runGame(game);
    } catch (const ScriptEnded&) {
    }
    // The hook holds the caller's locals, which do not outlive the run.
    unloadKeyScript();
    releaseFrameTimer(game);
}

// The same from the script's text. A malformed script fails the test with the parse message and
// runs nothing; the return value says whether the game ran.
inline bool runScript(Game& game, const std::string& text, std::function<void()> atFrameWait = {}) {
    std::istringstream in(text);
    KeyScriptResult parsed = parseKeyScript(in);
    if (!parsed.script) {
        ADD_FAILURE() << "script line " << parsed.errorLine << ": " << parsed.error;
        return false;
    }
    runScript(game, std::move(*parsed.script), std::move(atFrameWait));
    return true;
}

}  // namespace plod::test
