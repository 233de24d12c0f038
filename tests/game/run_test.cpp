// The start-up and the frame loop, against the scripted backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "replay.h"
#include "screen.h"

namespace plod {
namespace {

using test::playScript;

// Records the platform calls of a run; drawing and held-key queries are left out unless asked.
struct CallLog {
    std::vector<std::string> calls;
    CallLog() {
        setPlatformTrace([this](std::string_view name) { calls.emplace_back(name); });
    }
    ~CallLog() { setPlatformTrace({}); }
};

int run(const std::string& script, std::string* out = nullptr) {
    std::istringstream in(script);
    std::ostringstream o, e;
    int status = runReplay(in, o, e, {});
    if (out) *out = o.str();
    return status;
}

TEST(StartUp, CallsThePlatformInOrder) {
    CallLog log;
    run("1 -\n");
    const std::vector<std::string> startUp(log.calls.begin(), log.calls.begin() + 10);
    EXPECT_EQ(startUp, (std::vector<std::string>{"registerEmbeddedFile", "registerEmbeddedFile",
                                                 "initPlatform", "openDisplay", "setClearColour",
                                                 "setCentreHandlesOnLoad", "loadSprite",
                                                 "loadSprite", "startTickTimer", "clearFrame"}));
}

TEST(FrameLoop, OnePassCallsThePlatformInOrder) {
    CallLog log;
    run("2 -\n");
    // The second pass, from its clearFrame to its presentFrame.
    auto first = std::find(log.calls.begin(), log.calls.end(), "presentFrame");
    ASSERT_NE(first, log.calls.end());
    std::vector<std::string> pass(first + 1, log.calls.end());
    ASSERT_FALSE(pass.empty());
    EXPECT_EQ(pass.front(), "clearFrame");
    EXPECT_EQ(std::vector<std::string>(pass.begin() + 1, pass.begin() + 6),
              (std::vector<std::string>{"setDrawColour", "drawSegment", "setDrawColour",
                                        "keyPresses:F", "keyPresses:D"}));
    // After the presses only the logic's key queries and the scene's drawing until the wait.
    auto wait = std::find(pass.begin(), pass.end(), "keyPresses:E");
    ASSERT_NE(wait, pass.end());
    for (auto it = pass.begin() + 6; it < wait; ++it)
        EXPECT_TRUE(it->rfind("isKeyHeld:", 0) == 0 || it->rfind("set", 0) == 0 ||
                    *it == "drawSprite" || *it == "drawLabel")
            << *it;
    EXPECT_EQ(std::vector<std::string>(wait, pass.end()),
              (std::vector<std::string>{"keyPresses:E", "tickCount", "stopTickTimer",
                                        "startTickTimer", "releaseTickTimer", "presentFrame"}));
    EXPECT_EQ(std::count(pass.begin(), pass.end(), "keyPresses:F"), 1);
}

TEST(FrameLoop, FrameNumberIsKDuringPassK) {
    std::vector<Game> frames = playScript("7 -\n");
    ASSERT_EQ(frames.size(), 7u);
    for (size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(frames[k].frameNumber, int64_t(k));
}

TEST(FrameLoop, EscapeEndsInThatPassesWaitWithoutPresenting) {
    CallLog log;
    std::string out;
    EXPECT_EQ(run("3 -\n1 - E\n5 -\n", &out), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4);  // pass 3 printed its line
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "presentFrame"), 3);
    EXPECT_EQ(log.calls.back(), "quitProgram");
}

TEST(FrameLoop, EscapeReleasedBeforeTheWaitStillEnds) {
    // A press that is not held: the count, not the held state, ends the program.
    std::string out;
    EXPECT_EQ(run("2 -\n1 E\n3 -\n", &out), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 6);  // a held Escape is no press
    EXPECT_EQ(run("2 -\n1 - E\n3 -\n", &out), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
}

TEST(FrameLoop, ThePressesOfAFrameAreReadOnceAndThenGone) {
    // Two presses of F in one frame read as 2 at its head; the next frame reads 0.
    std::vector<Game> frames = playScript("1 - FF\n1 -\n");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].pressesF, 2);
    EXPECT_EQ(frames[1].pressesF, 0);
    // A press of F with no arrow held starts nothing, and is not kept for the next frame.
    frames = playScript("1 - F\n5 R\n");
    for (const Game& g : frames) EXPECT_EQ(g.rightLeg.phase, Phase::Planted);
}

TEST(FrameLoop, AFrameTimerIsAlwaysThereAndTheNewOneStartsBeforeTheOldGoes) {
    CallLog log;
    run("4 -\n");
    int live = 0, most = 0, fewest = 1;
    for (const std::string& c : log.calls) {
        if (c == "startTickTimer") most = std::max(most, ++live);
        if (c == "releaseTickTimer") fewest = std::min(fewest, --live);
    }
    EXPECT_EQ(live, 1);
    EXPECT_EQ(fewest, 1);  // never none, once the first has started
    EXPECT_EQ(most, 2);    // the new timer starts before the old one is released
}

}  // namespace
}  // namespace plod
