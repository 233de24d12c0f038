// The cost of one whole frame of the game through the scripted backend, on a mid-stride state:
// clear, the ground line, the frame's logic (which moves nothing here), the body turned by a few
// degrees, both legs turned, the longest (34-character) status line, then the frame's tail. The
// drawing operations only note what to draw; screenCanvas() at the frame wait rasterises it, so
// the figure is that of real drawing.
//
//     build/bench/frame_bench
//
// Besides Google Benchmark's mean, it reports `median_us`, the median frame over all frames run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform.h"
#include "run.h"
#include "screen.h"
#include "script_backend.h"
#include "state.h"

namespace plod {
namespace {

void drawOneFrame(benchmark::State& state) {
    // More frames with no key held than the benchmark runs. The rasterisation itself: without
    // this call nothing would be drawn.
    loadKeyScript(KeyScript{{KeyInstruction{10000000, "", ""}}}, [] {
        benchmark::DoNotOptimize(screenCanvas().pixels.data());
        benchmark::ClobberMemory();
    });
    Game game;
    startUp(game);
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
        runFrame(game);
        auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    unloadKeyScript();
    stopTickTimer(game.frameTimer);
    releaseTickTimer(game.frameTimer);
    game.frameTimer = nullptr;
    if (micros.empty()) return;
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["frames"] = static_cast<double>(micros.size());
}
BENCHMARK(drawOneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace plod

BENCHMARK_MAIN();
