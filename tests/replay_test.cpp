// plod_replay: its script language and its output.
#include "replay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace plod {
namespace {

// Exit status and everything written to the output and error streams by one run.
struct Result {
    int status;
    std::string out, err;
};

// Feeds the script through a string stream, so each test runs a whole replay without files;
// options default to none.
Result replay(const std::string& script, ReplayOptions options = {}) {
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = runReplay(in, out, err, options);
    return {status, out.str(), err.str()};
}

// "1 -" is one frame with no key held; its state line begins with the frame number 0.
TEST(Replay, FirstFrameOfAnEmptyLine) {
    Result r = replay("1 -\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0 0 84 0 157 31 0 0 0 0 0 0 0 0 0 249 31 0 0 0 0 0 0 0 0 0\n");
}

// Leading spaces and a trailing comment are allowed; the second frame's line starts "1 0 84", so
// it follows a newline.
TEST(Replay, CommentsAndBlankLinesAreIgnored) {
    Result r = replay("# a comment\n\n  2 -   # two frames\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, 2), "0 ");
    EXPECT_NE(r.out.find("\n1 0 84"), std::string::npos);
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
        // Exactly one newline means a single error message.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// The first line holds all five keys and all three pressable letters; the second reaches the
// largest count, 10000000.
TEST(Replay, TheLimitsOfACountAreAccepted) {
    EXPECT_EQ(replay("1 FDLRE FFDDE\n").status, 0);
    EXPECT_EQ(replay("1 - E\n10000000 -\n").status, 0);  // Escape ends it at once
}

}  // namespace
}  // namespace plod
