// plod_replay --png: which frames become pictures, that they hold the canvas as drawn, and that
// a picture is complete or not there at all, whatever holds its names, ends the tool or runs
// beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_text.h"
#include "image.h"
#include "own_folder.h"
#include "platform.h"
#include "png_write.h"
#include "replay.h"
#include "run.h"
#include "run_script.h"
#include "screen.h"
#include "script_backend.h"
#include "tool_run.h"

namespace plod {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using test::countLines;
using test::OwnFolder;
using test::readBytes;
using test::readText;
using test::runTool;
using test::startTool;
using test::ToolEnd;
using test::ToolRun;
using test::waitTool;

Bytes rgbaOf(const Canvas& canvas) {
    Bytes out;
    out.reserve(canvas.pixels.size() * 4);
    for (std::uint32_t p : canvas.pixels) {
        out.push_back(static_cast<unsigned char>(p >> 16));
        out.push_back(static_cast<unsigned char>(p >> 8));
        out.push_back(static_cast<unsigned char>(p));
        out.push_back(255);
    }
    return out;
}

// A lift of the right leg, so that the frames differ once the scene is drawn.
const char kScript[] = "1 R F\n4 R\n";

// The canvas of every frame of kScript at the frame wait, where the pictures are taken.
std::vector<Canvas> canvasesAsDrawn() {
    std::vector<Canvas> canvases;
    Game game;
    test::runScript(game, kScript, [&] { canvases.push_back(screenCanvas()); });
    return canvases;
}

TEST(ReplayPng, WritesEveryNthFrameAsDrawn) {
    const std::vector<Canvas> drawn = canvasesAsDrawn();
    ASSERT_EQ(drawn.size(), 5u);
    // Otherwise a picture of the wrong frame could not be told from the right one.
    ASSERT_NE(drawn[0].pixels, drawn[2].pixels);
    ASSERT_NE(drawn[2].pixels, drawn[4].pixels);

    OwnFolder dir;
    ReplayOptions options;
    options.pngDir = dir.path().string();
    options.every = 2;
    std::istringstream in(kScript);
    std::ostringstream out, err;
    ASSERT_EQ(runReplay(in, out, err, options), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(countLines(out.str()), 5);

    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000000.png", "frame-000002.png",
                                               "frame-000004.png"}));

    for (int frame : {0, 2, 4}) {
        SCOPED_TRACE(frame);
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        const Bytes file = readBytes(dir.path() / name);
        ImageResult r = decodePng(file.data(), file.size());
        ASSERT_TRUE(r.image) << r.error;
        EXPECT_EQ(r.image->width, 800);
        EXPECT_EQ(r.image->height, 600);
        EXPECT_FALSE(r.image->hasAlpha);
        EXPECT_TRUE(r.image->rgba == rgbaOf(drawn[frame])) << "frame " << frame << " differs";
    }
}

TEST(ReplayPng, EncodesEveryPixelOfACanvas) {
    Canvas canvas(7, 3);
    for (std::size_t i = 0; i < canvas.pixels.size(); ++i)
        canvas.pixels[i] = packRgb(static_cast<int>(i * 37 % 256), static_cast<int>(i * 11 % 256),
                                   static_cast<int>(255 - i));
    const Bytes png = encodePng(canvas);
    ImageResult r = decodePng(png.data(), png.size());
    ASSERT_TRUE(r.image) << r.error;
    EXPECT_EQ(r.image->width, 7);
    EXPECT_EQ(r.image->height, 3);
    EXPECT_EQ(r.image->rgba, rgbaOf(canvas));

    std::string why;
    EXPECT_TRUE(encodePng(Canvas{}, &why).empty());
    EXPECT_FALSE(why.empty());
}

// The folder at `dir`, which the test expects to open.
PictureFolder openFolder(const fs::path& dir) {
    std::string why;
    std::optional<PictureFolder> folder = PictureFolder::open(dir.string(), &why);
    EXPECT_TRUE(folder) << why;
    if (!folder) throw std::runtime_error(why);
    return std::move(*folder);
}

// The temporary name of this process's try `attempt` for `name`, written out here rather than
// taken from the code that makes it.
std::string ownPartial(const std::string& name, int attempt, pid_t pid = ::getpid()) {
    return "." + name + "." + std::to_string(pid) + "." + std::to_string(attempt) + ".part";
}

std::ptrdiff_t entriesIn(const fs::path& dir) {
    return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
}

TEST(ReplayPng, APictureThatCannotTakeItsNameLeavesNothingBehind) {
    OwnFolder dir;
    // The picture is complete but its name is held by a directory.
    const fs::path taken = dir.path() / "frame-000000.png";
    fs::create_directories(taken);
    std::string why;
    EXPECT_FALSE(openFolder(dir.path()).write(Canvas(4, 4), "frame-000000.png", &why));
    EXPECT_EQ(why, "Is a directory");
    EXPECT_TRUE(fs::is_directory(taken));
    EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(ReplayPng, WhatHoldsATemporaryNameIsNeitherFollowedNorOverwritten) {
    OwnFolder dir;
    const fs::path picture = dir.path() / "frame-000000.png";
    const fs::path victim = dir.path() / "victim";
    const struct {
        const char* what;
        void (*plant)(const fs::path& partial, const fs::path& victim);
    } cases[] = {
        {"a link to another file",
         [](const fs::path& p, const fs::path& v) { fs::create_symlink(v, p); }},
        {"a link to nowhere",
         [](const fs::path& p, const fs::path& v) { fs::create_symlink(v / "none", p); }},
        {"a file left by an earlier run of the same process id",
         [](const fs::path& p, const fs::path&) { std::ofstream(p) << "left"; }},
        {"a directory", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        std::ofstream(victim) << "precious";
        // The first two names are taken; the picture is made under the third.
        std::vector<fs::path> taken;
        for (int attempt : {0, 1}) {
            taken.push_back(dir.path() / ownPartial("frame-000000.png", attempt));
            c.plant(taken.back(), victim);
        }
        const auto before = fs::symlink_status(taken[0]).type();

        std::string why;
        ASSERT_TRUE(openFolder(dir.path()).write(Canvas(4, 4), "frame-000000.png", &why)) << why;
        EXPECT_EQ(readBytes(picture), encodePng(Canvas(4, 4)));
        for (const fs::path& t : taken) EXPECT_EQ(fs::symlink_status(t).type(), before);
        EXPECT_EQ(readBytes(victim), (Bytes{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
        // The victim, the picture and the two taken names: nothing else.
        EXPECT_EQ(entriesIn(dir.path()), 4);
    }
}

TEST(ReplayPng, APictureWhoseTemporaryNamesAreAllTakenSaysWhichAreTaken) {
    OwnFolder dir;
    const PictureFolder folder = openFolder(dir.path());
    for (int attempt = 0; attempt < kPartialNameTries; ++attempt)
        std::ofstream(dir.path() / ownPartial("frame-000002.png", attempt)) << "left";
    std::string why;
    EXPECT_FALSE(folder.write(Canvas(4, 4), "frame-000002.png", &why));
    EXPECT_EQ(why, "the temporary names " + ownPartial("frame-000002.png", 0) + " to " +
                       ownPartial("frame-000002.png", 99) + " are all taken");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "frame-000002.png")));
    EXPECT_EQ(entriesIn(dir.path()), kPartialNameTries);
}

// The folder is found once, when it is opened: moved away and replaced by a link to another
// folder, or by another folder, it still takes the pictures, and the newcomer gets none.
TEST(ReplayPng, AnOpenedFolderKeepsTakingThePicturesWhateverItsNameComesToMean) {
    const struct {
        const char* what;
        void (*replace)(const fs::path& name, const fs::path& other);
    } cases[] = {
        {"a link",
         [](const fs::path& n, const fs::path& o) { fs::create_directory_symlink(o, n); }},
        {"a folder",
         [](const fs::path& n, const fs::path& o) {
             fs::create_directory(n);
             (void)o;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnFolder dir;
        const fs::path name = dir.path() / "pics", moved = dir.path() / "moved",
                       other = dir.path() / "other";
        fs::create_directories(name);
        fs::create_directories(other);
        const PictureFolder folder = openFolder(name);
        fs::rename(name, moved);
        c.replace(name, other);
        std::string why;
        ASSERT_TRUE(folder.write(Canvas(4, 4), "frame-000000.png", &why)) << why;
        EXPECT_EQ(readBytes(moved / "frame-000000.png"), encodePng(Canvas(4, 4)));
        EXPECT_EQ(entriesIn(moved), 1);
        EXPECT_EQ(entriesIn(other), 0);
        EXPECT_EQ(entriesIn(name), 0);
    }
}

// The stream's buffer holds a small file whole until the close, so a size limit below it
// shows only there: the close must fail the write as any other failure does.
TEST(ReplayPng, AFailedCloseFailsThePicture) {
    OwnFolder dir;
    ASSERT_GT(encodePng(Canvas(4, 4)).size(), 16u);
    const PictureFolder folder = openFolder(dir.path());
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Not the test process's own limit: the child's, for this one write.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        const bool written = folder.write(Canvas(4, 4), "small.png", &why);
        const std::string message = (written ? "written" : why);
        (void)!::write(report[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string message;
    char chunk[256];
    for (ssize_t n; (n = ::read(report[0], chunk, sizeof chunk)) > 0;) message.append(chunk, n);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(message, "File too large");
    EXPECT_EQ(entriesIn(dir.path()), 0);
}

// The names in `dir`, sorted.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> framesUpTo(int last) {
    std::vector<std::string> names;
    for (int frame = 0; frame <= last; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        names.push_back(name);
    }
    return names;
}

TEST(ReplayPng, FilesLeftByARunThatCouldNotCleanUpStopNoLaterRun) {
    OwnFolder dir;
    const fs::path script = dir.path() / "script";
    std::ofstream(script) << "3 R F\n";
    const fs::path pictures = dir.path() / "pictures";
    fs::create_directories(pictures);
    // An earlier version's temporary name, and a hidden one of a run killed outright.
    const std::vector<std::string> left = {".frame-000001.png.99999999.0.part",
                                           "frame-000000.png.part"};
    for (const std::string& name : left) std::ofstream(pictures / name) << "left";
    ToolRun run;
    run.args = {"--png", pictures.string()};
    run.in = script.string();
    for (int time : {1, 2}) {
        SCOPED_TRACE(time);
        const ToolEnd end = runTool(run);
        EXPECT_EQ(end.status, 0);
        std::vector<std::string> wanted = framesUpTo(2);
        wanted.insert(wanted.end(), left.begin(), left.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(namesIn(pictures), wanted);
    }
}

TEST(ReplayPng, RunsAtOnceIntoOneDirectoryAllFinish) {
    OwnFolder dir;
    const fs::path script = dir.path() / "script";
    std::ofstream(script) << "1 R F\n299 R\n";
    ToolRun run;
    run.args = {"--png", dir.path().string()};
    run.in = script.string();
    run.err = (dir.path() / "err").string();
    std::vector<pid_t> runs;
    for (int i = 0; i < 4; ++i) runs.push_back(startTool(run));
    for (pid_t child : runs) EXPECT_EQ(waitTool(child).status, 0);
    std::vector<std::string> wanted = framesUpTo(299);
    wanted.insert(wanted.begin(), "err");
    wanted.push_back("script");
    EXPECT_EQ(namesIn(dir.path()), wanted);
    EXPECT_EQ(readBytes(dir.path() / "err"), Bytes{});
}

// Stops `child` at random moments until `wanted` holds while it is stopped, and leaves it
// stopped then; returns false (the child running) if that never came in `tries`.
template <typename Wanted>
bool stopWhen(pid_t child, Wanted wanted, int tries = 20000) {
    for (int i = 0; i < tries; ++i) {
        ::usleep(static_cast<useconds_t>(i * 7919 % 1000));
        ::kill(child, SIGSTOP);
        int status = 0;
        if (::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) return false;
        if (wanted()) return true;
        ::kill(child, SIGCONT);
    }
    return false;
}

// The hidden names in `dir` that end in ".part".
std::vector<std::string> partialsIn(const fs::path& dir) {
    std::vector<std::string> partials;
    for (const std::string& name : namesIn(dir))
        if (name.ends_with(".part")) partials.push_back(name);
    return partials;
}

// Whether a picture is half written in `dir` (not the folder check's own file).
bool pictureHalfWritten(const fs::path& dir) {
    for (const std::string& name : partialsIn(dir))
        if (name.starts_with(".frame-")) return true;
    return false;
}

// A run of the tool writing a picture of every frame of a long script into "pictures" in a
// fresh directory.
struct PictureRun {
    OwnFolder dir;
    fs::path pictures = dir.path() / "pictures";
    ToolRun run;

    explicit PictureRun(const std::string& script = "1000000 R\n") {
        std::ofstream(dir.path() / "script") << script;
        fs::create_directories(pictures);
        run.args = {"--png", pictures.string()};
        run.in = (dir.path() / "script").string();
        run.err = (dir.path() / "err").string();
    }
};

// The name of the picture being written when the tool was stopped, if it is one of the run's
// own names, whole: ".frame-NNNNNN.png.PID.0.part".
bool isOwnPartial(const std::string& name, pid_t pid) {
    const std::string tail = "." + std::to_string(pid) + ".0.part";
    return name.size() == sizeof ".frame-000000.png" - 1 + tail.size() &&
           name.starts_with(".frame-") && name.ends_with(tail) &&
           name.find(".png.") == sizeof ".frame-000000" - 1;
}

TEST(ReplayPng, EverySignalThatWouldEndTheToolRemovesThePictureBeingWritten) {
    std::vector<int> signals = {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
    for (int signal : {SIGRTMIN, SIGRTMIN + 1, (SIGRTMIN + SIGRTMAX) / 2, SIGRTMAX})
        signals.push_back(signal);
    for (int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        PictureRun p;
        const pid_t child = startTool(p.run);
        ASSERT_NE(child, -1);
        // Caught with a picture half written, the signal then comes as it resumes.
        const bool caught = stopWhen(child, [&] { return pictureHalfWritten(p.pictures); });
        const std::vector<std::string> partials = partialsIn(p.pictures);
        ::kill(child, signal);
        ::kill(child, SIGCONT);
        const ToolEnd end = waitTool(child);
        ASSERT_TRUE(caught) << "no picture was caught half written";
        ASSERT_EQ(partials.size(), 1u);
        EXPECT_TRUE(isOwnPartial(partials[0], child)) << partials[0];
        EXPECT_EQ(end.signal, signal);
        EXPECT_EQ(partialsIn(p.pictures), std::vector<std::string>{});
        for (const std::string& name : namesIn(p.pictures)) EXPECT_TRUE(name.starts_with("frame-"));
        EXPECT_EQ(readText(p.dir.path() / "err"), "");
    }
}

TEST(ReplayPng, ASignalIgnoredAtStartStaysIgnored) {
    for (int signal : {SIGHUP, SIGUSR1, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        PictureRun p;
        p.run.ignoredSignals = {signal};
        const pid_t child = startTool(p.run);
        ASSERT_NE(child, -1);
        const bool caught = stopWhen(child, [&] { return pictureHalfWritten(p.pictures); });
        const std::size_t before = namesIn(p.pictures).size();
        ::kill(child, signal);
        ::kill(child, SIGCONT);
        // The run goes on past the signal, to where a stop signal that is not ignored ends it.
        bool wentOn = false;
        for (int i = 0; i < 10000 && !wentOn; ++i) {
            wentOn = namesIn(p.pictures).size() > before + 2;
            ::usleep(1000);
        }
        ::kill(child, SIGTERM);
        const ToolEnd end = waitTool(child);
        EXPECT_TRUE(caught) << "no picture was caught half written";
        EXPECT_TRUE(wentOn);
        EXPECT_EQ(end.signal, SIGTERM);
        EXPECT_EQ(partialsIn(p.pictures), std::vector<std::string>{});
    }
}

// Mid-run the folder's name is made to lead elsewhere, by a link or another folder put in its
// place: the pictures still go into the folder the tool opened, under its new name.
TEST(ReplayPng, AFolderSwappedMidRunChangesNothing) {
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link put in its place" : "another folder put in its place");
        PictureRun p("200 R\n");
        const fs::path moved = p.dir.path() / "moved", other = p.dir.path() / "other";
        fs::create_directories(other);
        const pid_t child = startTool(p.run);
        ASSERT_NE(child, -1);
        const bool caught = stopWhen(child, [&] {
            return fs::exists(p.pictures / "frame-000002.png") &&
                   !fs::exists(p.pictures / "frame-000150.png");
        });
        fs::rename(p.pictures, moved);
        if (link)
            fs::create_directory_symlink(other, p.pictures);
        else
            fs::create_directory(p.pictures);
        ::kill(child, SIGCONT);
        const ToolEnd end = waitTool(child);
        ASSERT_TRUE(caught) << "the run was not caught early enough";
        EXPECT_EQ(end.status, 0);
        EXPECT_EQ(readText(p.dir.path() / "err"), "");
        EXPECT_EQ(namesIn(moved), framesUpTo(199));
        EXPECT_EQ(namesIn(other), std::vector<std::string>{});
        EXPECT_EQ(namesIn(p.pictures), std::vector<std::string>{});
    }
}

// A folder that stops taking files mid-run: the picture being written can then neither take its
// name nor be removed, and the message says both.
TEST(ReplayPng, ATemporaryFileThatCannotBeRemovedIsNamedInTheError) {
    PictureRun p;
    p.run.asNobody = true;  // permissions do not stop root
    // A folder of the test's own is its owner's alone: nobody must reach the pictures in it.
    fs::permissions(p.dir.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(p.pictures, fs::perms::all);
    const pid_t child = startTool(p.run);
    ASSERT_NE(child, -1);
    const bool caught = stopWhen(child, [&] { return pictureHalfWritten(p.pictures); });
    const std::vector<std::string> partials = partialsIn(p.pictures);
    fs::permissions(p.pictures, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    ::kill(child, SIGCONT);
    const ToolEnd end = waitTool(child);
    ASSERT_TRUE(caught) << "no picture was caught half written";
    ASSERT_EQ(partials.size(), 1u);
    const std::string frame = partials[0].substr(1, sizeof "frame-000000.png" - 1);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(readText(p.dir.path() / "err"),
              "plod_replay: cannot write " + frame + " in '" + p.pictures.string() +
                  "': Permission denied; its temporary file " + ownPartial(frame, 0, child) +
                  " could not be removed: Permission denied\n");
    EXPECT_EQ(partialsIn(p.pictures), partials);
}

}  // namespace
}  // namespace plod
