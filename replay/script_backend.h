#pragma once
// The scripted backend: keys from a script, a timer that has always ticked, no window. The tests
// and plod_replay link it in place of the SDL backend; the game cannot tell the difference.
//
//     KeyScriptResult r = parseKeyScript(std::cin);
//     Game game;
//     loadKeyScript(std::move(*r.script), [&] { std::cout << game.frameNumber << '\n'; });
//     try { runGame(game); } catch (const ScriptEnded& end) { return end.status; }
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plod {

// The longest script line, in bytes without its end (LF, or CR LF); a longer line is malformed.
// It keeps an input without end (plod_replay < /dev/zero) from growing without bound, and it
// bounds the presses of a line, so that their counts cannot overflow.
inline constexpr std::size_t kMaxScriptLineBytes = 4096;

// One script line: COUNT frames with KEYS held; PRESSES counted in the first of them. Held in
// 12 bytes, since a script can run to millions of lines.
struct KeyInstruction {
    KeyInstruction() = default;
    // `held`: letters from F D L R E; `presses`: letters from F D E, a letter a press (FF is two
    // presses of F). Other letters are ignored; a press count past 65535 is held as 65535.
    KeyInstruction(int64_t frames, std::string_view held, std::string_view presses);

    int32_t count = 1;     // frames, from 1 to 10000000 in a script
    uint8_t heldKeys = 0;  // a bit per key: F 1, D 2, L 4, R 8, E 16
    uint16_t pressesF = 0, pressesD = 0, pressesEscape = 0;
};

struct KeyScript {
    std::vector<KeyInstruction> instructions;
};

struct KeyScriptResult {
    std::optional<KeyScript> script;
    // Without a script, either the text could not be read (`unreadable`, `error` the system's
    // reason) or line `errorLine` (1-based) is malformed and `error` says how. Words of the line
    // are quoted short and printable, whatever bytes they hold.
    bool unreadable = false;
    int64_t errorLine = 0;
    std::string error;
};

// Reads the whole script before anything runs: a fault on any line (one longer than
// kMaxScriptLineBytes among them), or a read error on `in`, gives no script at all.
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

// Drops the script and the hook, so that nothing is left calling into a run that has finished:
// afterwards no key is held or pressed and the next presentation ends the (empty) script.
// Timers the game still holds stay valid.
void unloadKeyScript();

// The held-key queries made since the current frame began, as letters F D L R.
const std::string& heldQueriesThisFrame();

}  // namespace plod
