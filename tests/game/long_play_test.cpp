// Recorded long play: generated walks of hundreds of thousands of frames whose whole
// `plod_replay --queries` output must hash to the digests kept in long_play/digests.txt. A
// rounding dropped or added anywhere in the game shows here, even one that surfaces only after
// a hundred thousand frames of walking, falling and being pulled up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fnv1a.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFrames = 400'000;
// A digest is taken after every this many frames, so that a difference is placed in time.
constexpr int64_t kDigestEvery = 100'000;

// SplitMix64: a few lines, the same sequence on every machine and library (the standard
// library's distributions are not specified to the bit).
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = state_ += 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // A whole number in [0, n); the bias of the modulo is the same everywhere, so it is harmless.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

// A walk: one arrow held most of the time and turned now and then, the leg keys held and
// pressed at random, 1 to 40 frames a line. The animal steps, over-stretches and pays the
// stretch back, falls and is pulled up, many times over.
std::string walkScript(uint64_t seed, int64_t frames) {
    Random random(seed);
    std::ostringstream script;
    char arrow = 'R';
    for (int64_t total = 0; total < frames;) {
        const int64_t count = std::min<int64_t>(1 + random.below(40), frames - total);
        std::string held;
        if (random.below(100) < 2) arrow = arrow == 'R' ? 'L' : 'R';
        if (random.below(100) < 90) held += arrow;
        if (random.below(100) < 10) held += 'F';
        if (random.below(100) < 10) held += 'D';
        std::string presses;
        for (char key : {'F', 'D'}) {
            const int r = random.below(10);
            presses.append(r < 6 ? 0 : r < 9 ? 1 : 2, key);
        }
        script << count << ' ' << (held.empty() ? "-" : held);
        if (!presses.empty()) script << ' ' << presses;
        script << '\n';
        total += count;
    }
    return script.str();
}

struct Played {
    std::vector<std::string> digests;  // of the output up to the end of each kDigestEvery frames
    int64_t frames = 0;
    plod::test::ToolEnd end;
};

// Runs `replay` --queries on `script` and digests its output as it comes.
Played play(const std::string& replay, const std::string& name, const std::string& script) {
    const fs::path file =
        fs::temp_directory_path() / ("plod-long-play-" + name + "-" + std::to_string(getpid()));
    std::ofstream(file) << script;
    Played played;
    plod::test::ToolRun run;
    run.program = replay;
    run.args = {"--queries"};
    run.in = file.string();
    int outFd = -1;
    const pid_t child = plod::test::startTool(run, &outFd);
    FILE* out = outFd == -1 ? nullptr : ::fdopen(outFd, "r");
    if (!out) {
        if (outFd != -1) ::close(outFd);
        played.end = plod::test::waitTool(child);
        fs::remove(file);
        return played;
    }
    plod::test::Fnv1a digest;
    bool lineStart = true, stateLine = false;
    char buffer[1 << 16];
    for (size_t size; (size = std::fread(buffer, 1, sizeof buffer, out)) > 0;) {
        // Digested a line at a time, so that each digest ends exactly after a state line.
        size_t from = 0;
        for (size_t i = 0; i < size; ++i) {
            if (lineStart) stateLine = buffer[i] != 'Q';
            lineStart = buffer[i] == '\n';
            if (!lineStart || !stateLine) continue;
            if (++played.frames % kDigestEvery != 0) continue;
            digest.add(buffer + from, i + 1 - from);
            from = i + 1;
            played.digests.push_back(digest.hex());
        }
        digest.add(buffer + from, size - from);
    }
    std::fclose(out);
    played.end = plod::test::waitTool(child);
    fs::remove(file);
    return played;
}

// long_play/digests.txt: "NAME DIGEST..." lines; # starts a comment line.
std::vector<std::string> recordedDigests(const std::string& name) {
    std::ifstream in(std::string(PLOD_SOURCE_DIR) + "/tests/game/long_play/digests.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#' || first != name) continue;
        std::vector<std::string> digests;
        for (std::string d; words >> d;) digests.push_back(d);
        return digests;
    }
    return {};
}

struct Walk {
    const char* name;
    uint64_t seed;
};
void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

class LongPlay : public testing::TestWithParam<Walk> {};

TEST_P(LongPlay, OutputMatchesTheRecordedDigests) {
    const Walk walk = GetParam();
    const Played played = play(PLOD_REPLAY, walk.name, walkScript(walk.seed, kFrames));
    ASSERT_EQ(played.end.signal, 0);
    ASSERT_EQ(played.end.status, 0);
    ASSERT_EQ(played.frames, kFrames);

    const std::vector<std::string> recorded = recordedDigests(walk.name);
    std::string line = walk.name;
    for (const std::string& d : played.digests) line += " " + d;
    ASSERT_EQ(recorded.size(), played.digests.size())
        << "no digests recorded for " << walk.name << "; this run gives:\n"
        << line;
    for (size_t i = 0; i < recorded.size(); ++i) {
        ASSERT_EQ(played.digests[i], recorded[i])
            << "the output differs within frames " << i * kDigestEvery << " to "
            << (i + 1) * kDigestEvery - 1 << "; if the change means to alter the game's "
            << "numbers, record this run's line in long_play/digests.txt:\n"
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, LongPlay,
                         testing::Values(Walk{"walk1", 1}, Walk{"walk2", 2}, Walk{"walk3", 3},
                                         Walk{"walk4", 4}),
                         [](const testing::TestParamInfo<Walk>& info) { return info.param.name; });

// The tool started from a folder whose name holds a space, through a link to it: the path
// reaches it whole.
TEST(LongPlayTool, StartsFromAPathWithASpace) {
    const fs::path folder =
        fs::temp_directory_path() / ("plod-long-play-" + std::to_string(getpid())) / "sp ace";
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder);
    const fs::path link = folder / "plod_replay";
    fs::create_symlink(PLOD_REPLAY, link);
    const Played played = play(link.string(), "space", walkScript(5, 1000));
    fs::remove_all(folder.parent_path());
    EXPECT_EQ(played.end.signal, 0);
    EXPECT_EQ(played.end.status, 0);
    EXPECT_EQ(played.frames, 1000);
}

}  // namespace
