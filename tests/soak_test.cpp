// A long run of random keys through the real frame loop: whatever the player does, the state
// stays well formed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "game_fixture.h"
#include "platform.h"
#include "replay.h"
#include "run.h"
#include "script_backend.h"

namespace plod {
namespace {

constexpr int64_t kSoakFrames = 1'000'000;

// Random held keys among F D L R, up to two presses each of F and D in the first frame, and
// 1 to 40 frames per instruction.
KeyScript randomScript(uint32_t seed, int64_t frames) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> coin(0, 1);
    std::discrete_distribution<int> pressCount({6, 3, 1});
    KeyScript script;
    int64_t total = 0;
    while (total < frames) {
        KeyInstruction instruction;
        instruction.count = std::min<int64_t>(length(random), frames - total);
        for (char key : std::string("FDLR"))
            if (coin(random)) instruction.held += key;
        for (char key : std::string("FD")) instruction.presses.append(pressCount(random), key);
        total += instruction.count;
        script.instructions.push_back(instruction);
    }
    return script;
}

bool finite(const Leg& leg) {
    return std::isfinite(leg.x) && std::isfinite(leg.height) && std::isfinite(leg.angle) &&
           std::isfinite(leg.overreach) && std::isfinite(leg.tilt);
}

bool namedPhase(Phase phase) {
    switch (phase) {
    case Phase::Planted:
    case Phase::LiftOut:
    case Phase::LowerOut:
    case Phase::SettleOut:
    case Phase::LiftIn:
    case Phase::LowerIn:
    case Phase::SettleIn:
    case Phase::Rising:
    case Phase::Slipping: return true;
    }
    return false;
}

bool wellFormed(const Game& game) {
    return finite(game.leftLeg) && finite(game.rightLeg) && std::isfinite(game.bodyHeight) &&
           namedPhase(game.leftLeg.phase) && namedPhase(game.rightLeg.phase) &&
           (game.posture == Posture::Upright || game.posture == Posture::Fallen);
}

// Counts the frames seen and keeps the first one that is not well formed.
struct Watch {
    int64_t frames = 0, badFrames = 0, fallenFrames = 0, standUps = 0;
    Posture last = Posture::Upright;
    uint32_t phasesSeen = 0;  // bit phase + 5 for each phase seen
    std::string firstBad;

    void see(const Game& game) {
        ++frames;
        if (game.posture == Posture::Fallen) ++fallenFrames;
        if (last == Posture::Fallen && game.posture == Posture::Upright) ++standUps;
        last = game.posture;
        for (Phase phase : {game.leftLeg.phase, game.rightLeg.phase})
            if (namedPhase(phase)) phasesSeen |= 1u << (static_cast<int32_t>(phase) + 5);
        if (!wellFormed(game) && badFrames++ == 0) firstBad = stateLine(game);
    }
};

// A million frames of the frame's logic, the scripted keyboard moved on by the frame wait's
// Escape query and the presentation as in the game. The drawing is left out: it costs about
// half a millisecond a frame, and the run below covers it.
TEST(Soak, RandomKeysKeepTheLogicWellFormed) {
    Game game;
    Watch watch;
    loadKeyScript(randomScript(20240615u, kSoakFrames));
    try {
        for (;;) {
            runFrameLogic(game);
            watch.see(game);
            keyPresses(VirtualKey::Escape);
            ++game.frameNumber;
            presentFrame();
        }
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(watch.frames, kSoakFrames);
    EXPECT_EQ(watch.badFrames, 0) << "first: " << watch.firstBad;
    // The keys must reach the fallen logic and back for the run to mean anything.
    EXPECT_GT(watch.fallenFrames, kSoakFrames / 100);
    EXPECT_GT(watch.standUps, 100);
    EXPECT_EQ(std::popcount(watch.phasesSeen), 9);
}

// The whole frame loop, drawing included, checked at every frame wait.
TEST(Soak, RandomKeysThroughTheWholeFrameLoop) {
    constexpr int64_t kFrames = 2500;
    Game game;
    Watch watch;
    loadKeyScript(randomScript(7u, kFrames), [&] { watch.see(game); });
    try {
        runGame(game);
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(watch.frames, kFrames);
    EXPECT_EQ(watch.badFrames, 0) << "first: " << watch.firstBad;
}

}  // namespace
}  // namespace plod
