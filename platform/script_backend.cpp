// The scripted backend of platform.h.
#include "script_backend.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <utility>

#include "platform.h"
#include "screen.h"

namespace plod {

// stopTickTimer clears running.
struct TickTimer {
    bool running = true;
};

namespace {

// All scripted keyboard state of one run in one place; loadKeyScript replaces it whole except for
// the timers.
struct ScriptState {
    KeyScript script;
    std::function<void()> atFrameWait;
    size_t instruction = 0;  // index of the instruction of the current frame
    // Frames already presented within the current instruction; 0 means its first frame.
    int64_t frameInInstruction = 0;
    // Presses waiting to be read; they add up across frames until keyPresses hands them out and
    // zeroes them.
    int pendingF = 0, pendingD = 0, pendingEscape = 0;
    bool waitSeen = false;  // the current frame's wait has begun
    // Letters of this frame's isKeyHeld queries, in call order.
    std::string queries;
    // Timers the game has not released when a run ends stay owned here, not leaked.
    std::vector<std::unique_ptr<TickTimer>> timers;
};

ScriptState& state() {
    static ScriptState s;
    return s;
}

// The script's letter for each key; '?' for a value outside the enum.
char keyLetter(VirtualKey key) {
    switch (key) {
    case VirtualKey::F: return 'F';
    case VirtualKey::D: return 'D';
    case VirtualKey::Left: return 'L';
    case VirtualKey::Right: return 'R';
    case VirtualKey::Escape: return 'E';
    }
    return '?';
}

// Presses of an instruction count in its first frame only.
void beginFrame(ScriptState& s) {
    // The query log and the wait flag restart every frame, while pending presses are only ever
    // added to, so presses not read in an earlier frame carry over. An instruction "3 - FF" adds 2
    // to pendingF in its first frame and nothing in the other two.
    s.queries.clear();
    s.waitSeen = false;
    if (s.instruction >= s.script.instructions.size() || s.frameInInstruction != 0) return;
    for (char c : s.script.instructions[s.instruction].presses) {
        if (c == 'F') s.pendingF++;
        if (c == 'D') s.pendingD++;
        if (c == 'E') s.pendingEscape++;
    }
}

const std::string& heldNow(const ScriptState& s) {
    static const std::string none;
    // Past the last instruction no key is held; the static empty string keeps the returned
    // reference valid.
    if (s.instruction >= s.script.instructions.size()) return none;
    return s.script.instructions[s.instruction].held;
}

// With `distinct`, find gives a letter's first index, so a repeat fails: in "FF" the second F is
// at 1 but find returns 0. An empty word passes.
bool parseWord(const std::string& word, const std::string& allowed, bool distinct) {
    for (size_t i = 0; i < word.size(); ++i) {
        if (allowed.find(word[i]) == std::string::npos) return false;
        if (distinct && word.find(word[i]) != i) return false;
    }
    return true;
}

// The largest COUNT a line may give.
constexpr int64_t kMaxCount = 10000000;

// A word of a bad line as the message shows it: at most kQuotedBytes of its bytes, in quotes,
// each byte outside printable ASCII and each quote or backslash as \xNN, so that the message
// stays one short printable line whatever the script holds.
std::string quoted(const std::string& word) {
    constexpr size_t kQuotedBytes = 32;
    std::string text = "'";
    for (size_t i = 0; i < word.size() && i < kQuotedBytes; ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        // A tab, for instance, becomes \x09; the 8-byte buffer holds the four characters and the
        // terminator.
        if (byte < 0x20 || byte >= 0x7F || byte == '\'' || byte == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += static_cast<char>(byte);
        }
    }
    if (word.size() > kQuotedBytes) text += "...";
    return text + "'";
}

}  // namespace

// Digits only: no sign, space or empty word. The running value is held at max + 1, so a long run
// of digits stays small and is then refused; for max 10000000, "99999999999" stops at 10000001 and
// fails, while "007" gives 7.
std::optional<int64_t> parseWholeNumber(const std::string& word, int64_t max) {
    if (word.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min(value * 10 + (c - '0'), max + 1);
    }
    if (value > max) return std::nullopt;
    return value;
}

// Every line read counts toward `number`, blank and comment lines too, so a failure names the line
// as it stands in the file.
KeyScriptResult parseKeyScript(std::istream& in) {
    KeyScript script;
    std::string line;
    int64_t number = 0;
    auto fail = [&](std::string why) {
        return KeyScriptResult{std::nullopt, false, number, std::move(why)};
    };
    // The reason of a read error is in errno; a stale value must not pass for it.
    errno = 0;
    while (std::getline(in, line)) {
        ++number;
        // Everything from the first '#' on is dropped.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string count, held, presses, extra;
        // A line with no words left is skipped.
        if (!(words >> count)) continue;
        // A missing PRESSES word stays empty and means no presses; a fourth word lands in `extra`
        // and fails the line.
        words >> held >> presses >> extra;
        if (held.empty()) return fail("missing KEYS after the frame count");
        if (!extra.empty()) return fail("unexpected " + quoted(extra) + " after PRESSES");
        const std::optional<int64_t> frames = parseWholeNumber(count, kMaxCount);
        if (!frames || *frames < 1)
            return fail("COUNT " + quoted(count) + " is not a whole number from 1 to 10000000");
        // "-" stands for no key held.
        if (held == "-")
            held.clear();
        else if (!parseWord(held, "FDLRE", true))
            return fail("KEYS " + quoted(held) + " must be '-' or distinct letters from F D L R E");
        if (!parseWord(presses, "FDE", false))
            return fail("PRESSES " + quoted(presses) + " must be letters from F D E");
        script.instructions.push_back({*frames, held, presses});
    }
    // A stream that went bad is a read error, not the end of input; errno supplies the reason
    // where set, otherwise a fixed text.
    if (in.bad()) {
        const int why = errno;
        return {std::nullopt, true, 0, why != 0 ? std::strerror(why) : "read error"};
    }
    return {std::move(script), false, 0, {}};
}

void loadKeyScript(KeyScript script, std::function<void()> atFrameWait) {
    ScriptState& s = state();
    // Timers live through a reload so pointers the game still holds stay valid.
    std::vector<std::unique_ptr<TickTimer>> timers = std::move(s.timers);
    s = ScriptState{};
    s.timers = std::move(timers);
    s.script = std::move(script);
    s.atFrameWait = std::move(atFrameWait);
    // Counts the first instruction's presses for frame 0.
    beginFrame(s);
}

// An empty script makes the next presentFrame throw ScriptEnded.
void unloadKeyScript() { loadKeyScript(KeyScript{}); }

const std::string& heldQueriesThisFrame() { return state().queries; }

void initPlatform() { tracePlatformCall("initPlatform"); }

bool openDisplay(int width, int height, int, int, int) {
    tracePlatformCall("openDisplay");
    openScreen(width, height);
    return true;
}

// Presenting ends the current frame: after COUNT presents the next instruction begins. With counts
// 2 then 1, the second present moves to instruction 1 and the third runs past the end and throws,
// so a script of N frames in all ends at its Nth present.
void presentFrame() {
    tracePlatformCall("presentFrame");
    ScriptState& s = state();
    if (s.instruction < s.script.instructions.size() &&
        ++s.frameInInstruction >= s.script.instructions[s.instruction].count) {
        s.instruction++;
        s.frameInInstruction = 0;
    }
    if (s.instruction >= s.script.instructions.size()) throw ScriptEnded{0};
    beginFrame(s);
}

void quitProgram() {
    tracePlatformCall("quitProgram");
    // Throwing instead of exiting hands control back to whoever runs the game.
    throw ScriptEnded{0};
}

bool isKeyHeld(VirtualKey key) {
    ScriptState& s = state();
    char letter = keyLetter(key);
    tracePlatformCall(std::string("isKeyHeld:") + letter);
    // Escape queries are left out of the log, which holds only F D L R.
    if (letter != 'E') s.queries.push_back(letter);
    return heldNow(s).find(letter) != std::string::npos;
}

int keyPresses(VirtualKey key) {
    ScriptState& s = state();
    char letter = keyLetter(key);
    tracePlatformCall(std::string("keyPresses:") + letter);
    int* count = nullptr;
    // Left and Right have no press count and always answer 0.
    switch (key) {
    case VirtualKey::F: count = &s.pendingF; break;
    case VirtualKey::D: count = &s.pendingD; break;
    case VirtualKey::Escape:
        // The first Escape count query of a frame marks its wait, so atFrameWait runs once per
        // frame however often Escape is asked.
        if (!s.waitSeen) {
            s.waitSeen = true;
            if (s.atFrameWait) s.atFrameWait();
        }
        count = &s.pendingEscape;
        break;
    default: return 0;
    }
    // Hands out the count and zeroes it in one step, so each press is reported once.
    return std::exchange(*count, 0);
}

// A timer that has always ticked: the frame wait never waits.
TickTimer* startTickTimer(float) {
    tracePlatformCall("startTickTimer");
    // The timer is owned by the state; the raw pointer stays valid until releaseTickTimer.
    return state().timers.emplace_back(std::make_unique<TickTimer>()).get();
}
int tickCount(TickTimer*) {
    tracePlatformCall("tickCount");
    // Always 1, so a wait loop on it ends at once.
    return 1;
}
void stopTickTimer(TickTimer* timer) {
    tracePlatformCall("stopTickTimer");
    // A null timer is ignored.
    if (timer) timer->running = false;
}
void releaseTickTimer(TickTimer* timer) {
    tracePlatformCall("releaseTickTimer");
    // Destroys the matching owned timer; a pointer not found here, null included, removes nothing.
    std::erase_if(state().timers, [&](const auto& t) { return t.get() == timer; });
}

}  // namespace plod
