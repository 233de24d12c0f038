// The plod_replay program itself: its arguments, its help, and its exit statuses when the script
// cannot be read or the output or a picture cannot be written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: plod_replay [--queries] [--png DIR [--every N]] < SCRIPT\n"
    "run 'plod_replay --help' for the script, the output and the exit statuses\n";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int countLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

struct ToolResult {
    int status;
    std::string out, err;
};

// A scratch directory holding a one-frame script ("one"), a longer one ("long") and an empty
// directory for pictures ("pics"). Commands run through sh with the tool's path in $REPLAY and
// the directory in $DIR, and send what they want kept to $DIR/out and $DIR/err.
class ToolTest : public testing::Test {
protected:
    ToolTest() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("plod-cli-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "pics");
        std::ofstream(dir_ / "one") << "1 -\n";
        std::ofstream(dir_ / "long") << "2000 -\n";
        ::setenv("REPLAY", PLOD_REPLAY, 1);
        ::setenv("DIR", dir_.c_str(), 1);
    }
    ~ToolTest() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    ToolResult run(const std::string& command) {
        fs::remove(dir_ / "out");
        fs::remove(dir_ / "err");
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(dir_ / "out"),
                readText(dir_ / "err")};
    }

    std::vector<std::string> pictures() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "pics"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(ToolTest, BadArgumentsAreUsageErrors) {
    const char* cases[] = {
        "--bogus",
        "extra",
        "-q",
        "--queries=1",
        "--queries --queries",
        "--png",
        "--png ''",
        "--png \"$DIR/pics\" --png \"$DIR/pics\"",
        "--every 3",  // without --png
        "--png \"$DIR/pics\" --every",
        "--png \"$DIR/pics\" --every ''",
        "--png \"$DIR/pics\" --every 0",
        "--png \"$DIR/pics\" --every -1",
        "--png \"$DIR/pics\" --every +3",
        "--png \"$DIR/pics\" --every 3x",
        "--png \"$DIR/pics\" --every ' 3'",
        "--png \"$DIR/pics\" --every 2147483648",
        "--png \"$DIR/pics\" --every 99999999999999999999999",
        "--png \"$DIR/pics\" --every 1 --every 2",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const ToolResult r = run("\"$REPLAY\" " + std::string(args) +
                                 " < \"$DIR/one\" > \"$DIR/out\" 2> \"$DIR/err\"");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, kUsage);
        EXPECT_TRUE(pictures().empty());
    }
}

TEST_F(ToolTest, EveryTakesItsWholeRangeInAnyOrder) {
    std::ofstream(dir_ / "five") << "5 -\n";
    const struct {
        const char* args;
        std::vector<std::string> pictures;
    } cases[] = {
        {"--png \"$DIR/pics\" --every 2147483647", {"frame-000000.png"}},
        {"--every 0002 --queries --png \"$DIR/pics\"",
         {"frame-000000.png", "frame-000002.png", "frame-000004.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove_all(dir_ / "pics");
        fs::create_directories(dir_ / "pics");
        const ToolResult r = run("\"$REPLAY\" " + std::string(c.args) +
                                 " < \"$DIR/five\" > \"$DIR/out\" 2> \"$DIR/err\"");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(pictures(), c.pictures);
    }
}

TEST_F(ToolTest, HelpGoesToStandardOutput) {
    for (const char* args : {"--help", "-h", "--queries --help"}) {
        SCOPED_TRACE(args);
        const ToolResult r =
            run("\"$REPLAY\" " + std::string(args) + " > \"$DIR/out\" 2> \"$DIR/err\"");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(
            r.out.rfind("usage: plod_replay [--queries] [--png DIR [--every N]] < SCRIPT\n", 0),
            0u);
        for (const char* fact : {"2147483647", "10000000", "4096", "\n  0  ", "\n  1  ", "\n  2  ",
                                 "\n  141  ", "-5 Rising", "Q frameNumber LETTERS"})
            EXPECT_NE(r.out.find(fact), std::string::npos) << fact;
    }
}

TEST_F(ToolTest, OutputThatCannotBeWrittenEndsWithStatusOne) {
    // A full device, a closed stream, and the help into a full device. A single frame's line
    // stays in the buffer until the final flush, which is where its failure shows.
    for (const char* command :
         {"\"$REPLAY\" < \"$DIR/one\" > /dev/full 2> \"$DIR/err\"",
          "\"$REPLAY\" < \"$DIR/one\" >&- 2> \"$DIR/err\"",
          "\"$REPLAY\" --png \"$DIR/pics\" < \"$DIR/one\" >&- 2> \"$DIR/err\"",
          "\"$REPLAY\" --help > /dev/full 2> \"$DIR/err\""}) {
        SCOPED_TRACE(command);
        const ToolResult r = run(command);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("plod_replay: cannot write the output: ", 0), 0u) << r.err;
        EXPECT_EQ(countLines(r.err), 1) << r.err;
    }
    EXPECT_EQ(run("\"$REPLAY\" < \"$DIR/one\" > /dev/full 2> \"$DIR/err\"").err,
              "plod_replay: cannot write the output: No space left on device\n");
}

TEST_F(ToolTest, NoFrameRunsOnceTheOutputHasFailed) {
    // The pictures show how far the run went: all 20 of them if it ran to the end.
    const ToolResult r =
        run("\"$REPLAY\" --png \"$DIR/pics\" --every 100 < \"$DIR/long\" > /dev/full "
            "2> \"$DIR/err\"");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(countLines(r.err), 1) << r.err;
    EXPECT_FALSE(pictures().empty());
    EXPECT_LT(pictures().size(), 20u);
}

TEST_F(ToolTest, AScriptThatCannotBeReadEndsWithStatusOne) {
    // A directory cannot be read as text; a closed standard input cannot be read at all.
    for (const char* command : {"\"$REPLAY\" < \"$DIR\" > \"$DIR/out\" 2> \"$DIR/err\"",
                                "\"$REPLAY\" <&- > \"$DIR/out\" 2> \"$DIR/err\""}) {
        SCOPED_TRACE(command);
        const ToolResult r = run(command);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("plod_replay: cannot read the script: ", 0), 0u) << r.err;
        EXPECT_EQ(countLines(r.err), 1) << r.err;
    }
}

TEST_F(ToolTest, APictureCutShortByTheFileSizeLimitLeavesNothingBehind) {
    // A limit of one block: the picture's write fails with EFBIG, as on a full disk, rather than
    // killing the tool with SIGXFSZ. No root is needed. A picture already there must survive.
    const std::string command =
        "bash -c 'ulimit -f 1; exec \"$0\" \"$@\"' \"$REPLAY\" "
        "--png \"$DIR/pics\" < \"$DIR/long\" > /dev/null 2> \"$DIR/err\"";
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier picture" : "into an empty directory");
        if (earlier) std::ofstream(dir_ / "pics" / "frame-000000.png") << "earlier";
        const ToolResult r = run(command);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "plod_replay: cannot write " + (dir_ / "pics").string() +
                             "/frame-000000.png.part: File too large\n");
        if (earlier) {
            EXPECT_EQ(pictures(), std::vector<std::string>{"frame-000000.png"});
            EXPECT_EQ(readText(dir_ / "pics" / "frame-000000.png"), "earlier");
        } else {
            EXPECT_EQ(pictures(), std::vector<std::string>{});
        }
    }
}

TEST_F(ToolTest, OutputCutShortByTheFileSizeLimitEndsWithStatusOne) {
    const ToolResult r =
        run("bash -c 'ulimit -f 1; exec \"$0\"' \"$REPLAY\" < \"$DIR/long\" "
            "> \"$DIR/out\" 2> \"$DIR/err\"");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plod_replay: cannot write the output: File too large\n");
}

// Whether this build, and so the tool beside it, runs under the address sanitizer: GCC says so
// with a macro, Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
#else
constexpr bool kAddressSanitized = false;
#endif

TEST_F(ToolTest, AnInputWithoutEndIsRefusedAtOnce) {
    // Without a bound on the line the tool would read /dev/zero until memory ran out; the
    // limits keep a fault from taking the machine with it (but for the memory cap under the
    // address sanitizer, whose shadow memory needs more than any cap).
    const std::string limit = kAddressSanitized ? "" : "ulimit -v 1000000; ";
    const ToolResult r = run("bash -c '" + limit + "exec timeout 60 \"$0\"' \"$REPLAY\" " +
                             "< /dev/zero > \"$DIR/out\" 2> \"$DIR/err\"");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "plod_replay: line 1: longer than 4096 bytes\n");
}

TEST_F(ToolTest, AReaderThatGoesAwayEndsTheToolAsTheHelpSays) {
    const ToolResult r =
        run("bash -c '\"$0\" < \"$DIR/long\" 2> \"$DIR/err\" | head -c 1 > /dev/null; "
            "echo ${PIPESTATUS[0]} > \"$DIR/out\"' \"$REPLAY\"");
    EXPECT_EQ(r.out, "141\n");
    EXPECT_EQ(r.err, "");
}

}  // namespace
