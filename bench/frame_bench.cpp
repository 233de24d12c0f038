// The cost of drawing one whole frame into the software canvas: clear, the ground line, the body
// turned by a few degrees, both legs turned and the longest (34-character) status line. The
// drawing operations only note what to draw; screenCanvas() inside the timed loop rasterises it,
// so the figure is that of real drawing.
//
//     build/bench/frame_bench
//
// Besides Google Benchmark's mean, it reports `median_us`, the median frame over all frames run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "draw.h"
#include "embedded_artwork.h"
#include "platform.h"
#include "screen.h"
#include "state.h"

namespace plod {
namespace {

void drawOneFrame(benchmark::State& state) {
    registerEmbeddedFile("OldBody.png", kOldBodyPng, kOldBodyPngSize);
    registerEmbeddedFile("gray.png", kGrayPng, kGrayPngSize);
    openScreen(800, 600);
    setCentreHandlesOnLoad(true);
    Game game;
    game.bodySprite = loadSprite("OldBody.png");
    game.legSprite = loadSprite("gray.png");
    if (!game.bodySprite || !game.legSprite) {
        state.SkipWithError("the embedded artwork did not load");
        return;
    }
    // Mid-stride: the body turned by the tilts, both legs turned, both values in exponent form.
    game.leftLeg.tilt = -2.5f;
    game.rightLeg.tilt = -1.2f;
    game.leftLeg.angle = 12.5f;
    game.rightLeg.x = 257.4f;
    game.rightLeg.height = 43.2f;
    game.rightLeg.angle = -23.3f;
    game.leftLeg.overreach = 0.0001f;
    game.rightLeg.overreach = 0.00001f;

    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        clearFrame();
        drawGroundLine();
        drawScene(game);
        // The rasterisation itself: without this call nothing would be drawn.
        benchmark::DoNotOptimize(screenCanvas().pixels.data());
        benchmark::ClobberMemory();
        auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (micros.empty()) return;
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["frames"] = static_cast<double>(micros.size());
}
BENCHMARK(drawOneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace plod

BENCHMARK_MAIN();
