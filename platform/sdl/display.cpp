// The display behind platform.h's openDisplay: the video driver, a full-screen window in an
// exact mode where the screen switches to one (else covering the desktop), and its renderer,
// which decides whether the display's refresh or the clock paces the frames. Failures are
// returned, with SDL's reason, to openDisplay (start_up.cpp).
#include "display.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "lost_server.h"
#include "sdl_backend.h"
#include "sdl_state.h"

namespace plod {

namespace {

void closeWindow(SdlState& s) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    s.report = DisplayReport{};
}

// Drivers that show nothing on a screen: never tried unasked, and refused where SDL_VIDEODRIVER
// names one, but for the backend's own tests.
bool isHeadlessDriver(const char* name) {
    return SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
           SDL_strcasecmp(name, "evdev") == 0;
}

bool isSixtyHz(int refreshRate) { return refreshRate >= 59 && refreshRate <= 61; }

// The screen's own mode of this size with the refresh rate nearest the one asked for; a mode
// whose rate the screen does not tell (0) is taken only where there is no other.
std::optional<SDL_DisplayMode> exactMode(int width, int height, int refreshRate) {
    auto distance = [&](const SDL_DisplayMode& m) {
        return m.refresh_rate == 0 ? INT_MAX : std::abs(m.refresh_rate - refreshRate);
    };
    std::optional<SDL_DisplayMode> best;
    for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w != width || mode.h != height) continue;
        if (!best || distance(mode) < distance(*best)) best = mode;
    }
    return best;
}

int desktopRefreshRate() {
    SDL_DisplayMode mode;
    return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
}

// Where no window manager places full-screen windows (a bare X server, a kiosk), the window
// covers the screen only if it is made there in the first place.
SDL_Rect displayBounds() {
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &bounds);
    return bounds;
}

// A GL that rasterises on the CPU (llvmpipe under Xvfb or in a virtual machine) spends several
// threads on showing a frame that is drawn in software already; SDL's own copy is far cheaper.
bool isSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "GDI Generic"})
        if (std::strstr(name, software)) return true;
    return false;
}

// The window's renderer, made while the window is still hidden: SDL may have to make the
// window again for GL. Only a GPU that holds presents back to a screen that says it runs at
// 60 Hz paces the game; SDL's software renderer would merely sleep, as the backend does itself.
SDL_Renderer* makeRenderer(SDL_Window* window, bool wantVsync, bool& vsync) {
    LostServerCrashExit lostServerCrash(window);
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, wantVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer && isSoftwareGl(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (!renderer) {
        // Straight to the window's own buffer, not through yet another renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info;
    vsync = renderer && wantVsync && SDL_GetRendererInfo(renderer, &info) == 0 &&
            (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
            (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return renderer;
}

// Full screen in the exact mode `mode` of this size, where the screen switches to it; false,
// with nothing left open, where it does not.
bool openInExactMode(SdlState& s, int width, int height, const SDL_DisplayMode& mode, bool& vsync) {
    SDL_Rect bounds = displayBounds();
    s.window = SDL_CreateWindow("", bounds.x, bounds.y, width, height,
                                SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN);
    if (!s.window) return false;
    SDL_SetWindowDisplayMode(s.window, &mode);
    s.renderer = makeRenderer(s.window, isSixtyHz(mode.refresh_rate), vsync);
    SDL_ShowWindow(s.window);
    SDL_DisplayMode now;
    bool switched =
        s.renderer && SDL_GetCurrentDisplayMode(0, &now) == 0 && now.w == width && now.h == height;
    if (!switched) closeWindow(s);
    return switched;
}

// Covering the desktop in its own mode, the frame scaled into it. Returns why even this cannot
// be had.
std::optional<std::string> openOverDesktop(SdlState& s, int width, int height, bool& vsync) {
    SDL_Rect bounds = displayBounds();
    if (bounds.w <= 0 || bounds.h <= 0)
        bounds = SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    s.window = SDL_CreateWindow("", bounds.x, bounds.y, bounds.w, bounds.h,
                                SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN);
    if (!s.window) return SDL_GetError();
    s.renderer = makeRenderer(s.window, isSixtyHz(desktopRefreshRate()), vsync);
    SDL_ShowWindow(s.window);
    if (!s.renderer) return SDL_GetError();
    return std::nullopt;
}

struct OutputSize {
    int width, height;
};

// The texture the canvas is sent through, filtered only when the window's size is not the
// frame's: there it is scaled with its shape kept, black borders round it (present.cpp). The
// texture is null where it cannot be made.
OutputSize makeTexture(SdlState& s, int width, int height) {
    OutputSize output{width, height};
    SDL_GetRendererOutputSize(s.renderer, &output.width, &output.height);
    bool scaled = output.width != width || output.height != height;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaled ? "linear" : "nearest");
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  width, height);
    return output;
}

// What the new display starts from: no cursor or text input, a fresh pacer, no frame sent.
void resetForDisplay(SdlState& s, int width, int height, bool vsync) {
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();
    s.width = width;
    s.height = height;
    s.pacer = Pacer(SDL_GetPerformanceFrequency(), vsync);
    s.lastFrameSent = DrawList{};
}

DisplayReport reportOn(SDL_Renderer* renderer, bool modeSwitched, bool vsync, OutputSize output) {
    SDL_RendererInfo info;
    SDL_zero(info);
    SDL_GetRendererInfo(renderer, &info);
    return DisplayReport{true,         modeSwitched,  vsync,
                         output.width, output.height, info.name ? info.name : ""};
}

}  // namespace

// Tries SDL's real video drivers in its own order; a game nobody can see would be worse than
// the error. Wayland is skipped where it has no socket to look for: its library would print a
// line of its own.
std::optional<std::string> startVideo() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
        // A game with no window could be ended by nothing but a signal.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && isHeadlessDriver(driver) && !sdlState().headlessAllowed)
            return std::string("the video driver ") + driver + " shows no window";
        return std::nullopt;
    }
    bool waylandReachable = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
    std::string firstError;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (isHeadlessDriver(name)) continue;
        if (SDL_strcasecmp(name, "wayland") == 0 && !waylandReachable) continue;
        // Over SDL_VIDEODRIVER too, which may be set but empty.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return std::nullopt;
        if (firstError.empty()) firstError = SDL_GetError();
    }
    if (firstError.empty()) firstError = "no video driver";
    if (!std::getenv("DISPLAY")) firstError += " (DISPLAY is not set)";
    return firstError;
}

void allowHeadlessDriver() { sdlState().headlessAllowed = true; }

void closeDisplay() {
    closeWindow(sdlState());
    SDL_Quit();
}

std::optional<std::string> openWindow(int width, int height, int refreshRate) {
    SdlState& s = sdlState();
    closeWindow(s);
    // Full screen in an exact mode of this size where the screen has one and switches to it,
    // else over the desktop.
    std::optional<SDL_DisplayMode> mode = exactMode(width, height, refreshRate);
    bool vsync = false;
    bool modeSwitched = mode && openInExactMode(s, width, height, *mode, vsync);
    if (!modeSwitched) {
        if (std::optional<std::string> failure = openOverDesktop(s, width, height, vsync))
            return failure;
    }
    OutputSize output = makeTexture(s, width, height);
    if (!s.texture) return SDL_GetError();
    resetForDisplay(s, width, height, vsync);
    s.report = reportOn(s.renderer, modeSwitched, vsync, output);
    return std::nullopt;
}

DisplayReport displayReport() {
    const SdlState& s = sdlState();
    DisplayReport report = s.report;
    report.vsync = report.open && s.pacer.followsRefresh();
    return report;
}

}  // namespace plod
