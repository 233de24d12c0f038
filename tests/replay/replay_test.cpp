// plod_replay: its script language and its output.
#include "replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "own_folder.h"
#include "platform.h"
#include "script_backend.h"

namespace plod {
namespace {

struct Result {
    int status;
    std::string out, err;
};

Result replay(const std::string& script, ReplayOptions options = {}) {
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = runReplay(in, out, err, options);
    return {status, out.str(), err.str()};
}

TEST(Replay, FirstFrameOfALineWithNoKeys) {
    Result r = replay("1 -\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0 0 84 0 157 31 0 0 0 0 0 0 0 0 0 249 31 0 0 0 0 0 0 0 0 0\n");
}

TEST(Replay, CommentsAndBlankLinesAreIgnored) {
    Result r = replay("# a comment\n\n  2 -   # two frames\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, 2), "0 ");
    EXPECT_NE(r.out.find("\n1 0 84"), std::string::npos);
}

TEST(Replay, AScriptWithoutInstructionsRunsNoFrame) {
    const test::OwnFolder pictures;
    ReplayOptions options;
    options.pngDir = pictures.path().string();
    for (const char* script : {"", "\n", "# only a comment\n", "\n  # two comments\n\t#\n"}) {
        SCOPED_TRACE(script);
        const Result r = replay(script, options);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(std::filesystem::is_empty(pictures.path()));
    }
}

TEST(Replay, QueriesComeBeforeEachStateLine) {
    ReplayOptions options;
    options.queries = true;
    // With no arrow held each start rule stops at its first query: right, left, left, right.
    Result r = replay("1 -\n", options);
    EXPECT_EQ(r.out, "Q 0 RLLR\n0 0 84 0 157 31 0 0 0 0 0 0 0 0 0 249 31 0 0 0 0 0 0 0 0 0\n");
}

TEST(Replay, AMalformedLineStopsBeforeAnyFrame) {
    const struct {
        const char* script;
        int line;
    } cases[] = {
        {"0 -\n", 1},
        {"10000001 -\n", 1},
        {"-5 -\n", 1},
        {"1.5 -\n", 1},
        {"abc -\n", 1},
        {"1\n", 1},
        {"1 -\n2 FF\n", 2},
        {"1 -\n# fine\n3 X\n", 3},
        {"1 R L\n", 1},
        {"1 R F D\n", 1},
        {"1 RL F\n\n1 R FDx\n", 3},
    };
    for (const auto& c : cases) {
        Result r = replay(c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(r.out, "") << c.script;
        EXPECT_NE(r.err.find("line " + std::to_string(c.line) + ":"), std::string::npos)
            << c.script << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(Replay, TheLimitsOfACountAreAccepted) {
    EXPECT_EQ(replay("1 FDLRE FFDDE\n").status, 0);
    EXPECT_EQ(replay("1 - E\n10000000 -\n").status, 0);  // Escape ends it at once
}

TEST(Replay, ACountIsJudgedByItsValue) {
    const struct {
        std::string word;
        int64_t frames;  // 0: rejected
    } cases[] = {
        {"3", 3},
        {"00000003", 3},
        {"000000003", 3},
        {std::string(1000, '0') + "7", 7},
        {"10000000", 10000000},
        {"0010000000", 10000000},
        {"10000001", 0},
        {"0", 0},
        {"0000", 0},
        {std::string("1").append(100, '0'), 0},  // not "1" + ...: GCC's -Wrestrict at -O3
        {std::string(40, '9'), 0},
        {"+3", 0},
        {"3a", 0},
        {"0x10", 0},
        {"\xD9\xA3", 0},  // a digit of another script
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        std::istringstream in(c.word + " -\n");
        const KeyScriptResult r = parseKeyScript(in);
        if (c.frames == 0) {
            EXPECT_FALSE(r.script);
            EXPECT_FALSE(r.unreadable);
            EXPECT_EQ(r.errorLine, 1);
        } else {
            ASSERT_TRUE(r.script) << r.error;
            ASSERT_EQ(r.script->instructions.size(), 1u);
            EXPECT_EQ(r.script->instructions[0].count, c.frames);
        }
    }
}

TEST(Replay, AnErrorQuotesABadWordShortAndPrintable) {
    const std::string x256(256, 'x');
    const struct {
        std::string word, shown;
    } cases[] = {
        {x256, x256},
        {x256 + "y", x256 + "..."},
        {std::string(kMaxScriptLineBytes - 6, 'x'), x256 + "..."},  // the longest line
        // NUL, Escape, a next-line byte, the quote and the backslash.
        {std::string("A\0\x1B\x85'\\B", 7), "A\\x00\\x1B\\x85\\x27\\x5CB"},
        // The cut counts the word's bytes, not the characters shown for them.
        {std::string(255, 'x') + "\x7F\xFF", std::string(255, 'x') + "\\x7F..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Result r = replay("1 - F " + c.word + "\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "plod_replay: line 1: unexpected '" + c.shown + "' after PRESSES\n");
    }
    // Each word of a line is quoted the same way.
    EXPECT_EQ(replay("1x\x1B -\n").err,
              "plod_replay: line 1: COUNT '1x\\x1B' is not a whole number from 1 to 10000000\n");
    EXPECT_EQ(
        replay("1 F\x1B\n").err,
        "plod_replay: line 1: KEYS 'F\\x1B' must be '-' or distinct letters from F D L R E\n");
    EXPECT_EQ(replay("1 F F\x1B\n").err,
              "plod_replay: line 1: PRESSES 'F\\x1B' must be letters from F D E\n");
}

TEST(Replay, ALineLongerThanTheBoundIsMalformed) {
    // "1 -" padded with a comment to `bytes` bytes before the newline.
    auto padded = [](size_t bytes) { return "1 - #" + std::string(bytes - 5, 'x'); };
    const std::string tooLong = "longer than 4096 bytes\n";
    const struct {
        std::string script;
        std::string err;  // empty: the script runs
    } cases[] = {
        {padded(4096) + "\n", ""},
        {padded(4096), ""},  // without its newline
        // A CR before the newline, or before the end, is the line's end, not the line's.
        {padded(4096) + "\r\n", ""},
        {padded(4096) + "\r", ""},
        {padded(4095) + "\r\r\n", ""},
        {padded(4096) + "\r\r\n", "plod_replay: line 1: " + tooLong},
        {padded(4097) + "\r\n", "plod_replay: line 1: " + tooLong},
        {padded(4096) + "x\n", "plod_replay: line 1: " + tooLong},
        {"1 - " + std::string(4092, 'F') + "\n", ""},
        {padded(4097) + "\n", "plod_replay: line 1: " + tooLong},
        {padded(4097), "plod_replay: line 1: " + tooLong},
        {"1 -\n\n" + padded(5000) + "\n1 -\n", "plod_replay: line 3: " + tooLong},
        // An input without end, such as /dev/zero, is told at once.
        {std::string(1 << 20, '\0'), "plod_replay: line 1: " + tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.substr(0, 40));
        const Result r = replay(c.script);
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.empty(), !c.err.empty());
    }
}

TEST(Replay, EveryPressOfTheLongestLineCounts) {
    // The most presses a line can hold, one key's and the three keys' together.
    const struct {
        std::string presses;
        int f, d, escape;
    } cases[] = {
        {std::string(4092, 'F'), 4092, 0, 0},
        {std::string(1364, 'D') + std::string(1364, 'F') + std::string(1364, 'E'), 1364, 1364,
         1364},
    };
    for (const auto& c : cases) {
        std::istringstream in("1 - " + c.presses + "\n");
        KeyScriptResult parsed = parseKeyScript(in);
        ASSERT_TRUE(parsed.script) << parsed.error;
        loadKeyScript(std::move(*parsed.script));
        EXPECT_EQ(keyPresses(VirtualKey::F), c.f);
        EXPECT_EQ(keyPresses(VirtualKey::D), c.d);
        EXPECT_EQ(keyPresses(VirtualKey::Escape), c.escape);
        unloadKeyScript();
    }
}

TEST(Replay, AFinishedRunLeavesNothingThatCallsBackIntoIt) {
    // Ended by Escape and by a picture that cannot take its name (a directory holds it), both
    // with frames of the script still to run: whoever drives the backend next must not reach
    // the finished run's hook.
    const test::OwnFolder folder;
    const std::filesystem::path& taken = folder.path();
    std::filesystem::create_directories(taken / "frame-000000.png");
    const struct {
        const char* script;
        std::string pngDir;
        int status;
    } cases[] = {
        {"1 - E\n5 -\n", "", 0},
        {"1 -\n5 -\n", taken.string(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ReplayOptions options;
        options.pngDir = c.pngDir;
        std::istringstream in(c.script);
        std::ostringstream out, err;
        ASSERT_EQ(runReplay(in, out, err, options), c.status);
        const std::string printed = out.str();
        try {
            presentFrame();
        } catch (const ScriptEnded&) {
        }
        EXPECT_EQ(keyPresses(VirtualKey::Escape), 0);
        EXPECT_FALSE(isKeyHeld(VirtualKey::Right));
        EXPECT_EQ(out.str(), printed);
    }
}

}  // namespace
}  // namespace plod
