// The SDL backend's display: what it opens on the dummy screen, how it presents and paces the
// frames, and what the window shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "platform.h"
#include "screen.h"
#include "sdl_test_support.h"

namespace plod {
namespace {

using namespace std::chrono_literals;

unsigned short x87ControlWord() {
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    return control;
}

TEST_F(SdlBackend, PresentsArePacedToSixtyASecondWhetherOrNotTheFrameChanges) {
    for (bool changing : {false, true}) {
        SCOPED_TRACE(changing ? "changing frame" : "same frame");
        presentFrame();  // the first present of a frame may be slow, and the grid keeps to it
        presentFrame();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) {
            if (changing) screenCanvas().pixels[0] ^= 0x00FFFFFFu;
            presentFrame();
        }
        // Ten presents fill ten slots of 1000/60 ms, a little less where the ones before came
        // late; unpaced they would take next to nothing.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 130ms);
    }
}

// A present due one slot after the one before returns when that slot comes: one that slept too
// long would hold every frame back that much after its slot. Measured against a plain sleep of a
// slot, which a loaded machine delays about as much. With every core busy the two medians of a
// round still part by up to 12 ms now and then: the best of three rounds counts, and an
// oversleep of half a slot loses all three on an idle machine.
TEST_F(SdlBackend, AClockPacedPresentReturnsWhenItsSlotComes) {
    constexpr int kRounds = 3;
    double presentMs = 0, sleepMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> presents, sleeps;
        for (int i = 0; i < 15; ++i) {
            std::this_thread::sleep_for(40ms);  // two slots missed: the grid starts again
            presentFrame();                     // due at once
            auto start = std::chrono::steady_clock::now();
            presentFrame();  // due one slot later
            presents.push_back(msSince(start));

            start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFrameMs));
            sleeps.push_back(msSince(start));
        }
        presentMs = median(presents);
        sleepMs = median(sleeps);
        if (presentMs < sleepMs + 6) break;
    }
    EXPECT_GT(presentMs, kFrameMs - 1.5);
    EXPECT_LT(presentMs, sleepMs + 6) << "a plain sleep: " << sleepMs << ", in the last round";
}

TEST_F(SdlBackend, TheWindowShowsTheCanvasInItsOwnColours) {
    // A colour of three different channels shows any mix-up of their order; the dummy screen
    // has the canvas's shape, so the scaled frame fills it.
    Canvas& canvas = screenCanvas();
    for (uint32_t colour : {0x102030u, 0x405060u, 0x405060u, 0x102030u}) {
        std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0xFF000000u | colour);
        presentFrame();
        for (auto [x, y] : {std::pair{0, 0}, std::pair{512, 384}, std::pair{1023, 767}})
            EXPECT_EQ(windowPixel(x, y), colour) << std::hex << colour << " at " << x << "," << y;
    }
}

TEST_F(SdlBackend, AnUnchangedFrameIsSentAgainOnlyWhenTheWindowMayHaveLostIt) {
    // Drawn as the game draws, so that the screen's list knows the frame for what it is.
    constexpr uint32_t kFrame = 0x123456u, kLost = 0xABCDEFu;
    auto drawFrame = [] {
        setClearColour(0x12, 0x34, 0x56);
        clearFrame();
    };
    auto shown = [] { return windowPixel(512, 384); };
    drawFrame();
    presentFrame();
    ASSERT_EQ(shown(), kFrame);
    fillWindow(kLost);
    drawFrame();
    presentFrame();
    EXPECT_EQ(shown(), kLost) << "an unchanged frame is not sent";

    const struct {
        const char* name;
        Uint32 type;
        Uint8 windowEvent;
    } losses[] = {
        {"exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED},
        {"shown", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN},
        {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
        {"size changed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED},
        {"render targets reset", SDL_RENDER_TARGETS_RESET, 0},
        {"render device reset", SDL_RENDER_DEVICE_RESET, 0},
    };
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.name);
        SDL_Event e;
        SDL_zero(e);
        e.type = loss.type;
        e.window.event = loss.windowEvent;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        keyPresses(VirtualKey::Escape);  // the frame wait takes the event in
        fillWindow(kLost);
        drawFrame();
        presentFrame();
        EXPECT_EQ(shown(), kFrame) << "sent again";
        fillWindow(kLost);
        drawFrame();
        presentFrame();
        EXPECT_EQ(shown(), kLost) << "and then skipped again";
    }
    setClearColour(255, 255, 255);
}

TEST_F(SdlBackend, WithoutAnExactModeTheDesktopIsCoveredAndNothingPacesButTheClock) {
    // The dummy screen has only a 1024 by 768 mode.
    DisplayReport report = displayReport();
    EXPECT_TRUE(report.open);
    EXPECT_FALSE(report.modeSwitched);
    EXPECT_EQ(report.outputWidth, 1024);
    EXPECT_EQ(report.outputHeight, 768);
    EXPECT_FALSE(report.vsync) << report.renderer;
}

TEST_F(SdlBackend, OpeningTheDisplayResetsTheDrawingStateAndKeepsTheFpuMode) {
    setDrawColour(0, 0, 0);
    setSpriteRotation(30);
    setSpriteScale(2, 3);
    // Single precision, rounding toward zero: what a careless driver might leave behind.
    std::fesetround(FE_TOWARDZERO);
    unsigned short careless = static_cast<unsigned short>((x87ControlWord() & ~0x0F00u) | 0x0C00u);
    asm volatile("fldcw %0" : : "m"(careless));

    ASSERT_TRUE(openDisplay(800, 600, 32, 60));
    EXPECT_EQ(x87ControlWord() & 0x0F00u, 0x0300u) << "extended precision, round to nearest";
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);

    const Canvas& canvas = screenCanvas();
    EXPECT_EQ(canvas.width, 800);
    EXPECT_EQ(canvas.height, 600);
    EXPECT_EQ(canvas.drawRed, 255);
    EXPECT_EQ(canvas.drawGreen, 255);
    EXPECT_EQ(canvas.drawBlue, 255);
    EXPECT_EQ(canvas.rotation, 0);
    EXPECT_EQ(canvas.scaleX, 1);
    EXPECT_EQ(canvas.scaleY, 1);
    presentFrame();
    EXPECT_EQ(x87ControlWord() & 0x0F00u, 0x0300u);
}

}  // namespace
}  // namespace plod
