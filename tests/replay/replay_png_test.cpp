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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "image.h"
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

// A fresh directory for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("plod-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

int countLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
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

    TempDir dir;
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
        const Bytes file = readFile(dir.path() / name);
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

TEST(ReplayPng, APictureThatCannotTakeItsNameLeavesNothingBehind) {
    TempDir dir;
    // The picture is complete but its name is held by a directory.
    const fs::path taken = dir.path() / "frame-000000.png";
    fs::create_directories(taken);
    std::string why;
    EXPECT_FALSE(writePng(Canvas(4, 4), taken.string(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_directory(taken));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ReplayPng, WhatHoldsATemporaryNameIsNeitherFollowedNorOverwritten) {
    TempDir dir;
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
            taken.push_back(partialName(picture.string(), attempt));
            c.plant(taken.back(), victim);
        }
        const auto before = fs::symlink_status(taken[0]).type();

        std::string why;
        ASSERT_TRUE(writePng(Canvas(4, 4), picture.string(), &why)) << why;
        EXPECT_EQ(readFile(picture), encodePng(Canvas(4, 4)));
        for (const fs::path& t : taken) EXPECT_EQ(fs::symlink_status(t).type(), before);
        EXPECT_EQ(readFile(victim), (Bytes{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
        // The victim, the picture and the two taken names: nothing else.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
    }
}

TEST(ReplayPng, APictureWhoseTemporaryNamesAreAllTakenFailsAndNamesItself) {
    TempDir dir;
    const fs::path picture = dir.path() / "frame-000000.png";
    for (int attempt = 0; attempt < kPartialNameTries; ++attempt)
        std::ofstream(partialName(picture.string(), attempt)) << "left";
    std::string why;
    EXPECT_FALSE(writePng(Canvas(4, 4), picture.string(), &why));
    EXPECT_EQ(why, picture.string() + ": File exists");
    EXPECT_FALSE(fs::exists(fs::symlink_status(picture)));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              kPartialNameTries);
}

// The stream's buffer holds a small file whole until the close, so a size limit below it
// shows only there: the close must fail the write as any other failure does.
TEST(ReplayPng, AFailedCloseFailsThePicture) {
    TempDir dir;
    const fs::path picture = dir.path() / "small.png";
    ASSERT_GT(encodePng(Canvas(4, 4)).size(), 16u);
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
        const bool written = writePng(Canvas(4, 4), picture.string(), &why);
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
    EXPECT_EQ(message, picture.string() + ": File too large");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);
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
    TempDir dir;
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
    TempDir dir;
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
    EXPECT_EQ(readFile(dir.path() / "err"), Bytes{});
}

TEST(ReplayPng, AStopSignalRemovesThePictureBeingWrittenAndEndsTheTool) {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int signal : signals) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const fs::path script = dir.path() / "script";
        std::ofstream(script) << "1000000 R\n";
        const fs::path pictures = dir.path() / "pictures";
        fs::create_directories(pictures);
        ToolRun run;
        run.args = {"--png", pictures.string()};
        run.in = script.string();
        const pid_t child = startTool(run);
        ASSERT_NE(child, -1);
        // Stopped at random moments until one is caught with a picture half written; the signal
        // then comes as it resumes.
        auto halfWritten = [&](const std::string& start) {
            for (const std::string& name : namesIn(pictures))
                if (name.starts_with(start) && name.ends_with(".part")) return true;
            return false;
        };
        bool caught = false;
        for (int tries = 0; tries < 20000 && !caught; ++tries) {
            ::usleep(static_cast<useconds_t>(tries * 7919 % 1000));
            ::kill(child, SIGSTOP);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
            ASSERT_TRUE(WIFSTOPPED(status));
            caught = halfWritten(".frame-");
            if (caught) ::kill(child, signal);
            ::kill(child, SIGCONT);
        }
        if (!caught) ::kill(child, signal);
        const ToolEnd end = waitTool(child);
        EXPECT_TRUE(caught) << "no picture was caught half written";
        EXPECT_EQ(end.signal, signal);
        EXPECT_FALSE(halfWritten(""));
        for (const std::string& name : namesIn(pictures)) EXPECT_TRUE(name.starts_with("frame-"));
    }
}

}  // namespace
}  // namespace plod
