// The pictures of the golden scripts, pinned: each frame's canvas as --png would write it, hashed
// and compared with golden/pictures.txt. A pixel moved anywhere in the scene or the status line
// shows here, in the span of frames where it happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fnv1a.h"
#include "platform.h"
#include "run.h"
#include "run_script.h"
#include "screen.h"
#include "script_backend.h"

namespace plod {
namespace {

namespace fs = std::filesystem;

// A digest is taken of each this many frames, so that a difference is placed in time.
constexpr int kFramesADigest = 64;

// The pixels' red, green and blue bytes, row by row: the picture's content, whatever the PNG
// library makes of it.
void addPixels(test::Fnv1a& digest, const Canvas& canvas) {
    for (const std::uint32_t p : canvas.pixels)
        for (const int shift : {16, 8, 0}) digest.add(static_cast<unsigned char>(p >> shift));
}

// "NAME FRAMES DIGEST...": the script's frame count, then a digest of each kFramesADigest frames.
std::string picturesLine(const fs::path& script) {
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> digests;
    test::Fnv1a digest;
    int frames = 0;
    Game game;
    const bool ran = test::runScript(game, text.str(), [&] {
        addPixels(digest, screenCanvas());
        if (++frames % kFramesADigest == 0) {
            digests.push_back(digest.hex());
            digest = test::Fnv1a{};
        }
    });
    if (!ran) return script.stem().string() + " unreadable";
    if (frames % kFramesADigest != 0) digests.push_back(digest.hex());
    std::string line = script.stem().string() + " " + std::to_string(frames);
    for (const std::string& d : digests) line += " " + d;
    return line;
}

TEST(GoldenPictures, EveryFrameIsDrawnAsRecorded) {
    const fs::path golden = fs::path(PLOD_SOURCE_DIR) / "tests/replay/golden";
    std::vector<std::string> recorded;
    std::ifstream in(golden / "pictures.txt");
    ASSERT_TRUE(in) << "no " << (golden / "pictures.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') recorded.push_back(line);

    std::vector<fs::path> scripts;
    for (const fs::directory_entry& e : fs::directory_iterator(golden))
        if (e.path().extension() == ".script") scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    std::vector<std::string> drawn;
    for (const fs::path& script : scripts) drawn.push_back(picturesLine(script));

    std::ostringstream fresh;
    for (const std::string& line : drawn) fresh << line << '\n';
    EXPECT_EQ(drawn, recorded) << "the pictures as drawn now, for " << (golden / "pictures.txt")
                               << " if the change is meant:\n"
                               << fresh.str();
}

}  // namespace
}  // namespace plod
