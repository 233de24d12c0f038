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
SDL_Rect frameRect(const SdlState& s) {
    int outputWidth = s.width, outputHeight = s.height;
    SDL_GetRendererOutputSize(s.renderer, &outputWidth, &outputHeight);
    if (s.width <= 0 || s.height <= 0) return SDL_Rect{0, 0, outputWidth, outputHeight};
    int64_t w = outputWidth, h = int64_t{outputWidth} * s.height / s.width;
    if (h > outputHeight) {
        h = outputHeight;
        w = int64_t{outputHeight} * s.width / s.height;
    }
    return SDL_Rect{static_cast<int>((outputWidth - w) / 2),
                    static_cast<int>((outputHeight - h) / 2), static_cast<int>(w),
                    static_cast<int>(h)};
}

// The only place the canvas is asked for, so that a frame that is not sent is not drawn.
void sendFrame(SdlState& s) {
    const Canvas& canvas = screenCanvas();
    if (canvas.width != s.width || canvas.height != s.height) return;
    SDL_UpdateTexture(s.texture, nullptr, canvas.pixels.data(),
                      canvas.width * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_Rect place = frameRect(s);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &place);
    SDL_RenderPresent(s.renderer);
    if (!s.pacer.followsRefresh()) s.lastFrameSent = screenDrawList();
    s.pacer.frameSent();
}

void sleepUntil(uint64_t target) {
    uint64_t now = SDL_GetPerformanceCounter();
    if (now >= target) return;
    double seconds = static_cast<double>(target - now) / SDL_GetPerformanceFrequency();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

void presentFrame() {
    SdlState& s = sdlState();
    if (!s.renderer) return;
    if (s.pacer.followsRefresh()) {
        sendFrame(s);
        if (s.pacer.presentGaveUpOnRefresh(SDL_GetPerformanceCounter()))
            SDL_RenderSetVSync(s.renderer, 0);
    } else {
        // The clock paces the frames here, so a frame the window holds already need not be
        // sent again: an idle game then costs next to nothing.
        bool changed = !s.pacer.maySkipUnchanged() || s.lastFrameSent != screenDrawList();
        sleepUntil(s.pacer.clockSlot(SDL_GetPerformanceCounter()));
        if (changed) sendFrame(s);
    }
    keepFpuMode();
}

void fillWindow(uint32_t rgb) {
    SdlState& s = sdlState();
    if (!s.renderer) return;
    SDL_SetRenderDrawColor(s.renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
    SDL_RenderClear(s.renderer);
}

uint32_t windowPixel(int x, int y) {
    SdlState& s = sdlState();
    SDL_Rect one{x, y, 1, 1};
    uint32_t pixel = 0;
    if (!s.renderer ||
        SDL_RenderReadPixels(s.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0)
        return 0;
    return pixel & 0xFFFFFFu;
}

}  // namespace plod
