// The scripted backend of platform.h.
#include "script_backend.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform.h"
#include "quoted.h"
#include "screen.h"
#include "whole_number.h"

namespace plod {

struct TickTimer {
    bool running = true;
};

namespace {

struct ScriptState {
    KeyScript script;
    std::function<void()> atFrameWait;
    size_t instruction = 0;  // index of the instruction of the current frame
    int64_t frameInInstruction = 0;
    int pendingF = 0, pendingD = 0, pendingEscape = 0;  // presses not yet read
    bool waitSeen = false;                              // the current frame's wait has begun
    std::string queries;
    // Timers the game has not released when a run ends stay owned here, not leaked.
    std::vector<std::unique_ptr<TickTimer>> timers;
};

ScriptState& state() {
    static ScriptState s;
    return s;
}

constexpr uint8_t kHeldF = 1, kHeldD = 2, kHeldLeft = 4, kHeldRight = 8, kHeldEscape = 16;

uint8_t heldBit(char letter) {
    switch (letter) {
    case 'F': return kHeldF;
    case 'D': return kHeldD;
    case 'L': return kHeldLeft;
    case 'R': return kHeldRight;
    case 'E': return kHeldEscape;
    }
    return 0;
}

// Presses pile up only while nobody reads them; even then the count must not overflow.
void addPresses(int& pending, uint16_t presses) {
    pending = static_cast<int>(std::min<int64_t>(int64_t{pending} + presses, INT_MAX));
}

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
    s.queries.clear();
    s.waitSeen = false;
    if (s.instruction >= s.script.instructions.size() || s.frameInInstruction != 0) return;
    const KeyInstruction& now = s.script.instructions[s.instruction];
    addPresses(s.pendingF, now.pressesF);
    addPresses(s.pendingD, now.pressesD);
    addPresses(s.pendingEscape, now.pressesEscape);
}

uint8_t heldNow(const ScriptState& s) {
    if (s.instruction >= s.script.instructions.size()) return 0;
    return s.script.instructions[s.instruction].heldKeys;
}

bool parseWord(std::string_view word, std::string_view allowed, bool distinct) {
    for (size_t i = 0; i < word.size(); ++i) {
        if (allowed.find(word[i]) == std::string_view::npos) return false;
        if (distinct && word.find(word[i]) != i) return false;
    }
    return true;
}

// The words of a line as the C locale's >> reads them: runs of bytes between white space.
// Fills at most the four of `words` (a fourth is one too many) and returns how many it filled.
size_t splitWords(std::string_view line, std::string_view (&words)[4]) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    size_t found = 0;
    size_t at = line.find_first_not_of(kSpace);
    while (at != std::string_view::npos && found < std::size(words)) {
        const size_t end = std::min(line.find_first_of(kSpace, at), line.size());
        words[found++] = line.substr(at, end - at);
        at = line.find_first_not_of(kSpace, end);
    }
    return found;
}

constexpr int64_t kMaxCount = 10000000;

}  // namespace

static_assert(sizeof(KeyInstruction) == 12, "the header promises 12 bytes an instruction");

KeyInstruction::KeyInstruction(int64_t frames, std::string_view held, std::string_view presses)
    : count(static_cast<int32_t>(std::clamp<int64_t>(frames, 0, INT32_MAX))) {
    for (char c : held) heldKeys |= heldBit(c);
    auto countOf = [&](char letter) {
        return static_cast<uint16_t>(
            std::min<size_t>(std::count(presses.begin(), presses.end(), letter), UINT16_MAX));
    };
    pressesF = countOf('F');
    pressesD = countOf('D');
    pressesEscape = countOf('E');
}

KeyScriptResult parseKeyScript(std::istream& in) {
    // The presses of one key on a line, at most as many as its bytes, fit a 16-bit count.
    static_assert(kMaxScriptLineBytes <= UINT16_MAX);
    KeyScript script;
    int64_t number = 0;
    auto fail = [&](std::string why) {
        return KeyScriptResult{std::nullopt, false, number, std::move(why)};
    };
    // Room for a line of the longest length, a CR that ends it with the newline, and the
    // terminating NUL that getline adds: a longer line fills it without reaching its newline,
    // and getline then reports failure.
    std::vector<char> buffer(kMaxScriptLineBytes + 2);
    // The reason of a read error is in errno; a stale value must not pass for it.
    errno = 0;
    for (;;) {
        in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto extracted = static_cast<size_t>(in.gcount());
        if (in.bad() || (extracted == 0 && in.eof())) break;
        ++number;
        // gcount counts the newline too, when there was one.
        std::string_view line(buffer.data(), in.eof() || in.fail() ? extracted : extracted - 1);
        // A CR before the newline (or the end of the text) belongs to the line's end.
        const size_t length = line.size() - (!in.fail() && line.ends_with('\r') ? 1 : 0);
        if (in.fail() || length > kMaxScriptLineBytes)
            return fail("longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
        line = line.substr(0, line.find('#'));
        std::string_view words[4];
        const size_t found = splitWords(line, words);
        if (found == 0) continue;
        const std::string_view count = words[0], held = words[1], presses = words[2],
                               extra = words[3];
        if (found < 2) return fail("missing KEYS after the frame count");
        if (found > 3) return fail("unexpected " + quoted(extra) + " after PRESSES");
        const std::optional<int64_t> frames = parseWholeNumber(count, kMaxCount);
        if (!frames || *frames < 1)
            return fail("COUNT " + quoted(count) + " is not a whole number from 1 to 10000000");
        if (held != "-" && !parseWord(held, "FDLRE", true))
            return fail("KEYS " + quoted(held) + " must be '-' or distinct letters from F D L R E");
        if (!parseWord(presses, "FDE", false))
            return fail("PRESSES " + quoted(presses) + " must be letters from F D E");
        script.instructions.emplace_back(*frames, held == "-" ? "" : held, presses);
    }
    if (in.bad()) {
        const int why = errno;
        return {std::nullopt, true, 0, why != 0 ? std::strerror(why) : "read error"};
    }
    return {std::move(script), false, 0, {}};
}

void loadKeyScript(KeyScript script, std::function<void()> atFrameWait) {
    ScriptState& s = state();
    std::vector<std::unique_ptr<TickTimer>> timers = std::move(s.timers);
    s = ScriptState{};
    s.timers = std::move(timers);
    s.script = std::move(script);
    s.atFrameWait = std::move(atFrameWait);
    beginFrame(s);
}

void unloadKeyScript() { loadKeyScript(KeyScript{}); }

const std::string& heldQueriesThisFrame() { return state().queries; }

void initPlatform() { tracePlatformCall("initPlatform"); }

bool openDisplay(int width, int height, int, int) {
    tracePlatformCall("openDisplay");
    openScreen(width, height);
    return true;
}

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
    throw ScriptEnded{0};
}

bool isKeyHeld(VirtualKey key) {
    ScriptState& s = state();
    char letter = keyLetter(key);
    tracePlatformCall(std::string("isKeyHeld:") + letter);
    if (letter != 'E') s.queries.push_back(letter);
    return (heldNow(s) & heldBit(letter)) != 0;
}

int keyPresses(VirtualKey key) {
    ScriptState& s = state();
    char letter = keyLetter(key);
    tracePlatformCall(std::string("keyPresses:") + letter);
    int* count = nullptr;
    switch (key) {
    case VirtualKey::F: count = &s.pendingF; break;
    case VirtualKey::D: count = &s.pendingD; break;
    case VirtualKey::Escape:
        if (!s.waitSeen) {
            s.waitSeen = true;
            if (s.atFrameWait) s.atFrameWait();
        }
        count = &s.pendingEscape;
        break;
    default: return 0;
    }
    return std::exchange(*count, 0);
}

// A timer that has always ticked: the frame wait never waits.
TickTimer* startTickTimer(float) {
    tracePlatformCall("startTickTimer");
    return state().timers.emplace_back(std::make_unique<TickTimer>()).get();
}
int tickCount(TickTimer*) {
    tracePlatformCall("tickCount");
    return 1;
}
void stopTickTimer(TickTimer* timer) {
    tracePlatformCall("stopTickTimer");
    if (timer) timer->running = false;
}
void releaseTickTimer(TickTimer* timer) {
    tracePlatformCall("releaseTickTimer");
    std::erase_if(state().timers, [&](const auto& t) { return t.get() == timer; });
}

}  // namespace plod
