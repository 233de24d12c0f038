// plod_replay --png: which frames become pictures, that they hold the canvas as drawn, and that a
// directory that cannot take them stops the tool with status 1.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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
    stopTickTimer(game.frameTimer);
    releaseTickTimer(game.frameTimer);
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

TEST(ReplayPng, UnwritableDirectoryEndsWithStatusOneAndAMessage) {
    TempDir dir;
    const fs::path file = dir.path() / "not-a-directory";
    std::ofstream(file) << "x";
    // Paths that fail for root as well: permissions would not stop root.
    for (const fs::path& target : {dir.path() / "missing", file / "sub"}) {
        SCOPED_TRACE(target.string());
        ReplayOptions options;
        options.pngDir = target.string();
        std::istringstream in(kScript);
        std::ostringstream out, err;
        EXPECT_EQ(runReplay(in, out, err, options), 1);
        // It stops at the first picture, after that frame's state line.
        EXPECT_EQ(countLines(out.str()), 1);
        EXPECT_EQ(countLines(err.str()), 1);
        EXPECT_NE(err.str().find((target / "frame-000000.png").string()), std::string::npos)
            << err.str();
    }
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

TEST(ReplayPng, WhatHoldsTheTemporaryNameIsNeitherFollowedNorOverwritten) {
    TempDir dir;
    const fs::path picture = dir.path() / "frame-000000.png";
    const fs::path partial = dir.path() / "frame-000000.png.part";
    const fs::path victim = dir.path() / "victim";
    const struct {
        const char* what;
        void (*plant)(const fs::path& partial, const fs::path& victim);
    } cases[] = {
        {"a link to another file",
         [](const fs::path& p, const fs::path& v) { fs::create_symlink(v, p); }},
        {"a link to nowhere",
         [](const fs::path& p, const fs::path& v) { fs::create_symlink(v / "none", p); }},
        {"a file left by an earlier run",
         [](const fs::path& p, const fs::path&) { std::ofstream(p) << "left"; }},
        {"a directory", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(partial);
        std::ofstream(victim) << "precious";
        c.plant(partial, victim);
        const auto before = fs::symlink_status(partial).type();

        ReplayOptions options;
        options.pngDir = dir.path().string();
        std::istringstream in(kScript);
        std::ostringstream out, err;
        EXPECT_EQ(runReplay(in, out, err, options), 1);
        // The message names the name that was taken, not the picture.
        EXPECT_EQ(err.str(), "plod_replay: cannot write " + partial.string() + ": File exists\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(picture)));
        EXPECT_EQ(fs::symlink_status(partial).type(), before);
        EXPECT_EQ(readFile(victim), (Bytes{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    }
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
    EXPECT_EQ(message, picture.string() + ".part: File too large");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);
}

TEST(ReplayPng, ToolWritesPicturesAndFailsOnAnUnwritableDirectory) {
    TempDir dir;
    const fs::path script = dir.path() / "walk.script";
    std::ofstream(script) << kScript;
    const fs::path pictures = dir.path() / "pictures";
    fs::create_directories(pictures);
    auto run = [&](const fs::path& target) {
        const std::string command = std::string(PLOD_REPLAY) + " --png '" + target.string() +
                                    "' --every 3 < '" + script.string() + "' > '" +
                                    (dir.path() / "out").string() + "' 2> '" +
                                    (dir.path() / "err").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    EXPECT_EQ(run(pictures), 0);
    EXPECT_TRUE(fs::exists(pictures / "frame-000000.png"));
    EXPECT_TRUE(fs::exists(pictures / "frame-000003.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 2);

    EXPECT_EQ(run(dir.path() / "missing"), 1);
    const Bytes err = readFile(dir.path() / "err");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_NE(std::string(err.begin(), err.end()).find("frame-000000.png"), std::string::npos);
}

}  // namespace
}  // namespace plod
