// The backend's start-up, for platform.h: initPlatform and openDisplay. Every step below them
// returns why it failed; only here does a failure end the process, with one line and status 1.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "display.h"
#include "frame_wait.h"
#include "input.h"
#include "lost_server.h"
#include "platform.h"
#include "process.h"
#include "screen.h"

namespace plod {

namespace {

[[noreturn]] void endWithoutDisplay(std::string reason) {
    for (char& c : reason)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "plod: cannot open the display: %s\n", reason.c_str());
    closeDisplay();
    std::exit(1);
}

}  // namespace

void initPlatform() {
    // SIGINT, SIGTERM and SIGHUP are the backend's own (takeStopSignals), not an ignored close
    // request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
    takeStopSignals();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) endWithoutDisplay(SDL_GetError());
    registerTickEvent();
    keepFpuMode();
}

bool openDisplay(int width, int height, int /*depth*/, int refreshRate) {
    std::optional<std::string> failure;
    {
        // An X server lost while the driver starts or the window is made ends the game here.
        LostServerExit lostServer;
        if (!SDL_WasInit(SDL_INIT_VIDEO)) failure = startVideo();
        if (!failure) failure = openWindow(width, height, refreshRate);
    }
    if (failure) endWithoutDisplay(*failure);

    openScreen(width, height);
    startTrackingKeys();
    keepFpuMode();
    return true;
}

}  // namespace plod
