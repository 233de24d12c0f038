#pragma once
// The scripted backend: keys from a script, a timer that has always ticked, no window. The tests
// and plod_replay link it in place of the SDL backend; the game cannot tell the difference.
//
//     KeyScriptResult r = parseKeyScript(std::cin);
//     loadKeyScript(*r.script, [&] { printState(game); });
//     try { runGame(game); } catch (const ScriptEnded& end) { return end.status; }
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace plod {

// One script line: COUNT frames with KEYS held; PRESSES counted in the first of them.
struct KeyInstruction {
    int64_t count = 1;
    std::string held;     // letters from F D L R E; empty for "-"
    std::string presses;  // letters from F D E, a letter a press
};

struct KeyScript {
    std::vector<KeyInstruction> instructions;
};

struct KeyScriptResult {
    std::optional<KeyScript> script;
    int errorLine = 0;  // 1-based line of the first fault
    std::string error;  // what is wrong with it
};

KeyScriptResult parseKeyScript(std::istream& in);

// Thrown where the process would end: by quitProgram (status 0) and after the script's last
// frame has been presented (status 0). Code that runs the game catches it.
struct ScriptEnded {
    int status = 0;
};

// Starts the scripted keyboard over from frame 0 with `script`. `atFrameWait` runs once per
// frame, at the frame wait's first Escape query, before its count is answered: the frame's
// logic and drawing are done by then.
void loadKeyScript(KeyScript script, std::function<void()> atFrameWait = {});

// The held-key queries made since the current frame began, as letters F D L R.
const std::string& heldQueriesThisFrame();

// Number of frames presented so far.
int64_t presentedFrames();

}  // namespace plod
