// Presenting frames for platform.h: the canvas sent to the window, letterboxed to its shape,
// in step with the display's refresh or on the clock's 1000/60 ms slots (the pacer decides),
// and an unchanged frame left as the window holds it under the clock.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform.h"
#include "process.h"
#include "screen.h"
#include "sdl_backend.h"
#include "sdl_state.h"

namespace plod {

namespace {

// Where the frame goes in the window: as large as fits with its shape kept, centred, in
// whole pixels (SDL's own logical size leaves a column short at some scales).
SDL_Rect frameRect(const SdlState& b) {
    int outputWidth = b.width, outputHeight = b.height;
    SDL_GetRendererOutputSize(b.renderer, &outputWidth, &outputHeight);
    if (b.width <= 0 || b.height <= 0) return SDL_Rect{0, 0, outputWidth, outputHeight};
    int64_t w = outputWidth, h = int64_t{outputWidth} * b.height / b.width;
    if (h > outputHeight) {
        h = outputHeight;
        w = int64_t{outputHeight} * b.width / b.height;
    }
    return SDL_Rect{static_cast<int>((outputWidth - w) / 2),
                    static_cast<int>((outputHeight - h) / 2), static_cast<int>(w),
                    static_cast<int>(h)};
}

// The only place the canvas is asked for, so that a frame that is not sent is not drawn.
void sendFrame(SdlState& b) {
    const Canvas& canvas = screenCanvas();
    if (canvas.width != b.width || canvas.height != b.height) return;
    SDL_UpdateTexture(b.texture, nullptr, canvas.pixels.data(),
                      canvas.width * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
    SDL_RenderClear(b.renderer);
    SDL_Rect place = frameRect(b);
    SDL_RenderCopy(b.renderer, b.texture, nullptr, &place);
    SDL_RenderPresent(b.renderer);
    if (!b.pacer.followsRefresh()) b.lastFrameSent = screenDrawList();
    b.pacer.frameSent();
}

void sleepUntil(uint64_t target) {
    uint64_t now = SDL_GetPerformanceCounter();
    if (now >= target) return;
    double seconds = static_cast<double>(target - now) / SDL_GetPerformanceFrequency();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

void presentFrame() {
    tracePlatformCall("presentFrame");
    SdlState& b = sdlState();
    if (!b.renderer) return;
    if (b.pacer.followsRefresh()) {
        sendFrame(b);
        if (b.pacer.presentGaveUpOnRefresh(SDL_GetPerformanceCounter()))
            SDL_RenderSetVSync(b.renderer, 0);
    } else {
        // The clock paces the frames here, so a frame the window holds already need not be
        // sent again: an idle game then costs next to nothing.
        bool changed = !b.pacer.maySkipUnchanged() || b.lastFrameSent != screenDrawList();
        sleepUntil(b.pacer.clockSlot(SDL_GetPerformanceCounter()));
        if (changed) sendFrame(b);
    }
    keepFpuMode();
}

void fillWindow(uint32_t rgb) {
    SdlState& b = sdlState();
    if (!b.renderer) return;
    SDL_SetRenderDrawColor(b.renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
    SDL_RenderClear(b.renderer);
}

uint32_t windowPixel(int x, int y) {
    SdlState& b = sdlState();
    SDL_Rect one{x, y, 1, 1};
    uint32_t pixel = 0;
    if (!b.renderer ||
        SDL_RenderReadPixels(b.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0)
        return 0;
    return pixel & 0xFFFFFFu;
}

}  // namespace plod
