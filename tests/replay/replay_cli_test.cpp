// The plod_replay program itself: its arguments, its help, and its exit statuses when the script
// cannot be read or the output or a picture cannot be written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "address_sanitized.h"
#include "file_text.h"
#include "tool_run.h"

namespace plod {
namespace {

namespace fs = std::filesystem;
using test::countLines;
using test::readText;
using test::runTool;
using test::startTool;
using test::ToolEnd;
using test::ToolRun;
using test::waitTool;

constexpr char kUsage[] =
    "usage: plod_replay [--queries] [--png DIR [--every N]] < SCRIPT\n"
    "run 'plod_replay --help' for the script, the output and the exit statuses\n";

struct ToolResult {
    ToolEnd end;
    std::string out, err;
};

// A scratch directory holding a one-frame script ("one"), a longer one ("long") and an empty
// directory for pictures ("pics"). Its name has a space in it, and the tool is run from a folder
// "sp ace" in it, as from a clone in such a folder. What a run writes is kept in "out" and "err".
class ToolTest : public testing::Test {
protected:
    ToolTest() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("plod cli-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "pics");
        fs::create_directories(dir_ / "sp ace");
        fs::create_symlink(PLOD_REPLAY, dir_ / "sp ace" / "plod_replay");
        std::ofstream(dir_ / "one") << "1 -\n";
        std::ofstream(dir_ / "long") << "2000 -\n";
    }
    ~ToolTest() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The tool with `args`, its script from `script` in the scratch directory, its output and
    // errors kept.
    ToolRun tool(std::vector<std::string> args, const std::string& script = "one") const {
        ToolRun run;
        run.program = (dir_ / "sp ace" / "plod_replay").string();
        run.args = std::move(args);
        run.in = (dir_ / script).string();
        run.out = (dir_ / "out").string();
        run.err = (dir_ / "err").string();
        return run;
    }

    ToolResult run(const ToolRun& run) {
        fs::remove(dir_ / "out");
        fs::remove(dir_ / "err");
        const ToolEnd end = runTool(run);
        return {end, readText(dir_ / "out"), readText(dir_ / "err")};
    }

    std::vector<std::string> pictures() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "pics"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string pics() const { return (dir_ / "pics").string(); }

    fs::path dir_;
};

TEST_F(ToolTest, BadArgumentsAreUsageErrorsThatSayWhatIsWrong) {
    const std::string p = pics();
    const std::string badEvery = "N must be a whole number from 1 to 2147483647";
    const struct {
        std::vector<std::string> args;
        std::string problem;  // the first line, after "plod_replay: "
    } cases[] = {
        {{"--bogus"}, "'--bogus': unknown option"},
        {{"-x"}, "'-x': unknown option"},
        {{"-q"}, "'-q': unknown option"},
        {{"extra"}, "'extra': unexpected argument; the script comes on standard input"},
        {{"--queries=1"}, "'--queries=1': unknown option; a value goes after a space, as in "
                          "--png DIR"},
        {{"--png=" + p}, "'--png=" + p + "': unknown option; a value goes after a space, as in "
                                         "--png DIR"},
        {{"--queries", "--queries"}, "--queries: given twice"},
        {{"--png"}, "--png: the folder DIR is missing after it"},
        {{"--png", ""}, "--png '': DIR must not be empty"},
        {{"--png", p, "--png", p}, "--png: given twice"},
        {{"--png", "a", "--png", "b"}, "--png: given twice"},
        {{"--every", "3"}, "--every: only with --png"},
        {{"--png", p, "--every"}, "--every: the number N is missing after it"},
        {{"--png", p, "--every", ""}, "--every '': " + badEvery},
        {{"--png", p, "--every", "0"}, "--every '0': " + badEvery},
        {{"--png", p, "--every", "-1"}, "--every '-1': " + badEvery},
        {{"--png", p, "--every", "+3"}, "--every '+3': " + badEvery},
        {{"--png", p, "--every", "3x"}, "--every '3x': " + badEvery},
        {{"--png", p, "--every", " 3"}, "--every ' 3': " + badEvery},
        {{"--png", p, "--every", "2147483648"}, "--every '2147483648': " + badEvery},
        {{"--png", p, "--every", "99999999999999999999999"},
         "--every '99999999999999999999999': " + badEvery},
        {{"--png", p, "--every", "3\n'"}, "--every '3\\x0A\\x27': " + badEvery},
        {{"--png", p, "--every", "1", "--every", "2"}, "--every: given twice"},
        // A word is shown at most 256 bytes long, however long it is.
        {{"--" + std::string(100'000, 'x')},
         "'--" + std::string(254, 'x') + "...': unknown option"},
        {{std::string(256, 'y')},
         "'" + std::string(256, 'y') +
             "': unexpected argument; the script comes on standard input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const ToolResult r = run(tool(c.args));
        EXPECT_EQ(r.end.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "plod_replay: " + c.problem + "\n" + kUsage);
        EXPECT_TRUE(pictures().empty());
    }
}

TEST_F(ToolTest, AFolderThatCannotTakePicturesIsToldBeforeAnyFrame) {
    const fs::path file = dir_ / "a-file";
    std::ofstream(file) << "x";
    fs::create_directories(dir_ / "read-only");
    fs::permissions(dir_ / "read-only", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    const struct {
        fs::path dir;
        const char* why;
        bool asNobody;  // permissions do not stop root
    } cases[] = {
        {dir_ / "missing", "No such file or directory", false},
        {file, "Not a directory", false},
        {file / "sub", "Not a directory", false},
        {dir_ / "read-only", "Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir.string());
        ToolRun t = tool({"--png", c.dir.string()}, "long");
        t.asNobody = c.asNobody;
        const ToolResult r = run(t);
        EXPECT_EQ(r.end.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "plod_replay: cannot write pictures in '" + c.dir.string() +
                             "': " + c.why + "\n");
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "read-only"));
    EXPECT_EQ(readText(file), "x");
}

TEST_F(ToolTest, AFolderIsShownQuotedOnOneShortLine) {
    const std::string under = dir_.string() + "/";
    const struct {
        std::string dir, shown, why;
    } cases[] = {
        {under + "x\ny", "'" + under + "x\\x0Ay'", "No such file or directory"},
        {under + "\x1B[31mred", "'" + under + "\\x1B[31mred'", "No such file or directory"},
        {under + "it's", "'" + under + "it\\x27s'", "No such file or directory"},
        {std::string(100'000, 'x'), "'" + std::string(256, 'x') + "...'", "File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.substr(0, 80));
        const ToolResult r = run(tool({"--png", c.dir}));
        EXPECT_EQ(r.end.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "plod_replay: cannot write pictures in " + c.shown + ": " + c.why + "\n");
    }
}

// The pictures are made relative to the folder, so a folder path near the system's limit takes
// them as well as a short one.
TEST_F(ToolTest, AFolderWithALongPathTakesEveryPicture) {
    std::ofstream(dir_ / "three") << "3 -\n";
    fs::path deep = dir_ / "pics";
    while (deep.string().size() < 4069 - 201) deep /= std::string(200, 'd');
    deep /= std::string(4069 - deep.string().size() - 1, 'e');
    ASSERT_EQ(deep.string().size(), 4069u);
    fs::create_directories(deep);
    const ToolResult r = run(tool({"--png", deep.string()}, "three"));
    EXPECT_EQ(r.end.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(countLines(r.out), 3);
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(deep))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000000.png", "frame-000001.png",
                                               "frame-000002.png"}));
}

// In an append-only folder a file can be made but not removed: the check's own file would be
// left behind, so the folder is refused, naming it. Only root can make a folder so, and only
// on a file system that keeps the flag.
TEST_F(ToolTest, AFolderWhereTheCheckCannotRemoveItsFileIsRefused) {
    const fs::path folder = dir_ / "pics";
    auto setAppendOnly = [&](bool on) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        bool done = fd != -1 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd != -1) ::close(fd);
        return done;
    };
    if (::geteuid() != 0 || !setAppendOnly(true))
        GTEST_SKIP() << "an append-only folder needs root and a file system that keeps the flag";
    const pid_t child = startTool(tool({"--png", folder.string()}));
    const ToolEnd end = waitTool(child);
    ASSERT_TRUE(setAppendOnly(false));
    const std::string probe =
        ".plod_replay" + std::string(19, '-') + "." + std::to_string(child) + ".0.part";
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(readText(dir_ / "out"), "");
    EXPECT_EQ(readText(dir_ / "err"), "plod_replay: cannot write pictures in '" + folder.string() +
                                          "': its test file " + probe +
                                          " could not be removed: Operation not permitted\n");
    EXPECT_EQ(pictures(), std::vector<std::string>{probe});
}

TEST_F(ToolTest, EveryTakesItsWholeRangeInAnyOrder) {
    std::ofstream(dir_ / "five") << "5 -\n";
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> pictures;
    } cases[] = {
        {{"--png", pics(), "--every", "2147483647"}, {"frame-000000.png"}},
        {{"--every", "0002", "--queries", "--png", pics()},
         {"frame-000000.png", "frame-000002.png", "frame-000004.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        fs::remove_all(dir_ / "pics");
        fs::create_directories(dir_ / "pics");
        const ToolResult r = run(tool(c.args, "five"));
        EXPECT_EQ(r.end.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(pictures(), c.pictures);
    }
}

TEST_F(ToolTest, HelpGoesToStandardOutput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--queries", "--help"}}) {
        SCOPED_TRACE(args[0]);
        const ToolResult r = run(tool(args));
        EXPECT_EQ(r.end.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(
            r.out.rfind("usage: plod_replay [--queries] [--png DIR [--every N]] < SCRIPT\n", 0),
            0u);
        for (const char* fact : {"2147483647", "10000000", "4096", "\n  0  ", "\n  1  ", "\n  2  ",
                                 "\n  129, 130, 143  ", "\n  141  ", "-5 Rising",
                                 "Q frameNumber LETTERS", ".frame-NNNNNN.png.PID.K.part"})
            EXPECT_NE(r.out.find(fact), std::string::npos) << fact;
    }
}

TEST_F(ToolTest, OutputThatCannotBeWrittenEndsWithStatusOne) {
    // A full device, a closed stream, and the help into a full device. A single frame's line
    // stays in the buffer until the final flush, which is where its failure shows.
    ToolRun full = tool({});
    full.out = "/dev/full";
    ToolRun closed = tool({});
    closed.out = "";
    ToolRun closedWithPictures = tool({"--png", pics()});
    closedWithPictures.out = "";
    ToolRun help = tool({"--help"});
    help.out = "/dev/full";
    for (const ToolRun& t : {full, closed, closedWithPictures, help}) {
        SCOPED_TRACE(t.out + (t.args.empty() ? "" : " " + t.args[0]));
        const ToolResult r = run(t);
        EXPECT_EQ(r.end.status, 1);
        EXPECT_EQ(r.err.rfind("plod_replay: cannot write the output: ", 0), 0u) << r.err;
        EXPECT_EQ(countLines(r.err), 1) << r.err;
    }
    EXPECT_EQ(run(full).err, "plod_replay: cannot write the output: No space left on device\n");
}

TEST_F(ToolTest, NoFrameRunsOnceTheOutputHasFailed) {
    // The pictures show how far the run went: all 20 of them if it ran to the end.
    ToolRun t = tool({"--png", pics(), "--every", "100"}, "long");
    t.out = "/dev/full";
    const ToolResult r = run(t);
    EXPECT_EQ(r.end.status, 1);
    EXPECT_EQ(countLines(r.err), 1) << r.err;
    EXPECT_FALSE(pictures().empty());
    EXPECT_LT(pictures().size(), 20u);
}

TEST_F(ToolTest, AScriptThatCannotBeReadEndsWithStatusOne) {
    // A directory cannot be read as text; a closed standard input cannot be read at all.
    for (const std::string& in : {dir_.string(), std::string()}) {
        SCOPED_TRACE(in);
        ToolRun t = tool({});
        t.in = in;
        const ToolResult r = run(t);
        EXPECT_EQ(r.end.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("plod_replay: cannot read the script: ", 0), 0u) << r.err;
        EXPECT_EQ(countLines(r.err), 1) << r.err;
    }
}

TEST_F(ToolTest, APictureCutShortByTheFileSizeLimitLeavesNothingBehind) {
    // A limit of one block: the picture's write fails with EFBIG, as on a full disk, rather than
    // killing the tool with SIGXFSZ. No root is needed. A picture already there must survive.
    ToolRun t = tool({"--png", pics()}, "long");
    t.out = "/dev/null";
    t.fileSizeLimit = 1024;
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier picture" : "into an empty directory");
        if (earlier) std::ofstream(dir_ / "pics" / "frame-000000.png") << "earlier";
        const ToolResult r = run(t);
        EXPECT_EQ(r.end.status, 1);
        EXPECT_EQ(r.err, "plod_replay: cannot write frame-000000.png in '" + pics() +
                             "': File too large\n");
        if (earlier) {
            EXPECT_EQ(pictures(), std::vector<std::string>{"frame-000000.png"});
            EXPECT_EQ(readText(dir_ / "pics" / "frame-000000.png"), "earlier");
        } else {
            EXPECT_EQ(pictures(), std::vector<std::string>{});
        }
    }
}

TEST_F(ToolTest, OutputCutShortByTheFileSizeLimitEndsWithStatusOne) {
    ToolRun t = tool({}, "long");
    t.fileSizeLimit = 1024;
    const ToolResult r = run(t);
    EXPECT_EQ(r.end.status, 1);
    EXPECT_EQ(r.err, "plod_replay: cannot write the output: File too large\n");
}

using test::kAddressSanitized;

TEST_F(ToolTest, AnInputWithoutEndIsRefusedAtOnce) {
    // Without a bound on the line the tool would read /dev/zero until memory ran out; the
    // limits keep a fault from taking the machine with it (but for the memory cap under the
    // address sanitizer, whose shadow memory needs more than any cap).
    ToolRun t = tool({});
    t.in = "/dev/zero";
    if (!kAddressSanitized) t.memoryLimit = rlim_t{1'000'000} * 1024;
    const ToolEnd end = waitTool(startTool(t), std::chrono::seconds(60));
    EXPECT_EQ(end.status, 2);
    EXPECT_EQ(readText(dir_ / "out"), "");
    EXPECT_EQ(readText(dir_ / "err"), "plod_replay: line 1: longer than 4096 bytes\n");
}

TEST_F(ToolTest, RunningOutOfMemoryIsOneLineAndStatusOne) {
    if (kAddressSanitized) GTEST_SKIP() << "the address sanitizer's shadow needs more than any cap";
    // From caps too small to load the program at all up to ones that let the run finish: each
    // run either never starts (the loader's failure), says it ran out of memory, or finishes.
    std::ofstream(dir_ / "three") << "3 -\n";
    int outOfMemory = 0, finished = 0;
    for (rlim_t kib = 4096; kib <= 24576; kib += 512) {
        SCOPED_TRACE(kib);
        fs::remove_all(dir_ / "pics");
        fs::create_directories(dir_ / "pics");
        ToolRun t = tool({"--png", pics()}, "three");
        t.memoryLimit = kib * 1024;
        const ToolResult r = run(t);
        if (r.end.status == 127 && r.err.find("plod_replay: ") != 0) continue;
        if (r.end.status == 0) {
            ++finished;
            EXPECT_EQ(countLines(r.out), 3);
            EXPECT_EQ(pictures().size(), 3u);
            continue;
        }
        ++outOfMemory;
        EXPECT_EQ(r.end.status, 1);
        EXPECT_EQ(r.err, "plod_replay: out of memory\n");
        for (const std::string& name : pictures()) EXPECT_TRUE(name.starts_with("frame-")) << name;
    }
    EXPECT_GT(outOfMemory, 0);
    EXPECT_GT(finished, 0);
}

TEST_F(ToolTest, AReaderThatGoesAwayEndsTheToolAsTheHelpSays) {
    int reader = -1;
    const pid_t child = startTool(tool({}, "long"), &reader);
    ASSERT_NE(child, -1);
    char first = 0;
    EXPECT_EQ(::read(reader, &first, 1), 1);
    ::close(reader);
    const ToolEnd end = waitTool(child);
    EXPECT_EQ(end.signal, SIGPIPE);  // a shell's 141
    EXPECT_EQ(readText(dir_ / "err"), "");
}

}  // namespace
}  // namespace plod
