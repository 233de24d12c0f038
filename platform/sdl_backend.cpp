// The SDL2 backend of platform.h: a full-screen window that shows the screen canvas, the
// keyboard by virtual-key codes, and timers that post their ticks to the game thread's event
// queue. Nothing outside this file sees SDL.
#include "sdl_backend.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <signal.h>

#include <cfenv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pacer.h"
#include "platform.h"
#include "screen.h"

namespace plod {

struct TickTimer {
    uint32_t serial = 0;  // what its tick events carry: a freed timer's address may come back
    SDL_TimerID id = 0;
    uint32_t periodMs = 0;
    int ticks = 0;
    bool running = false;
};

namespace {

// How long tickCount sleeps at most before it lets the wait loop look again. A timer's tick
// wakes it at once; the limit, longer than the frame timer's period so that a running timer
// always comes first, only bounds the wait for a timer that ticks slowly or not at all.
constexpr int kIdleWaitMs = 20;

constexpr VirtualKey kKeys[] = {VirtualKey::F, VirtualKey::D, VirtualKey::Right, VirtualKey::Left,
                                VirtualKey::Escape};
constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];

int keySlot(VirtualKey key) {
    for (int i = 0; i < kKeyCount; ++i)
        if (kKeys[i] == key) return i;
    return -1;
}

// The one place where SDL's keys become the game's virtual keys. Letters by the symbol the layout
// gives them, as the game's key names are.
std::optional<VirtualKey> virtualKeyOf(SDL_Keycode code) {
    switch (code) {
    case SDLK_f: return VirtualKey::F;
    case SDLK_d: return VirtualKey::D;
    case SDLK_RIGHT: return VirtualKey::Right;
    case SDLK_LEFT: return VirtualKey::Left;
    case SDLK_ESCAPE: return VirtualKey::Escape;
    default: return std::nullopt;
    }
}

struct Backend {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    DisplayReport report;

    Pacer pacer{60, false};  // made afresh for each display
    ScreenPicture shown;     // the picture last sent, kept while the clock paces

    bool held[kKeyCount] = {};
    int presses[kKeyCount] = {};
    // Set when the focus is lost (and at the start), until the first sign of the focus: a key
    // event or a regained focus.
    bool awaitingFocus = true;

    std::vector<TickTimer*> timers;
    uint32_t nextSerial = 1;
};

Backend& backend() {
    static Backend b;
    return b;
}

// Set once before any timer exists; the timer thread only reads it.
Uint32 gTickEvent = static_cast<Uint32>(-1);

// SIGINT, SIGTERM or SIGHUP once one has come; the game thread acts on it at its next event
// intake.
volatile std::sig_atomic_t gStopSignal = 0;

void noteStopSignal(int signal) { gStopSignal = signal; }

// Ctrl-C, SIGTERM and a closed terminal (SIGHUP) end the game through an orderly close, so that
// a switched screen mode is put back. A signal ignored when the game started (a background job,
// nohup) stays ignored; a second one while the first is being acted on takes its default action
// at once.
void catchStopSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old = {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = noteStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

void closeWindow(Backend& b) {
    if (b.texture) SDL_DestroyTexture(b.texture);
    if (b.renderer) SDL_DestroyRenderer(b.renderer);
    if (b.window) SDL_DestroyWindow(b.window);
    b.texture = nullptr;
    b.renderer = nullptr;
    b.window = nullptr;
    b.report = DisplayReport{};
}

// Every way out goes through here (Escape, a stop signal, a display that cannot be opened):
// SDL_Quit puts a switched screen mode back.
void closeDisplay() {
    closeWindow(backend());
    SDL_Quit();
}

[[noreturn]] void cannotOpenDisplay(std::string reason) {
    for (char& c : reason)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "plod: cannot open the display: %s\n", reason.c_str());
    closeDisplay();
    std::exit(1);
}

// Drivers that show nothing on a screen: used only when SDL_VIDEODRIVER names them (the tests).
bool isHeadlessDriver(const char* name) {
    return SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
           SDL_strcasecmp(name, "evdev") == 0;
}

// Tries SDL's real video drivers in its own order; a game nobody can see would be worse than
// the error. Wayland is skipped where it has no socket to look for: its library would print a
// line of its own.
void startVideo() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) cannotOpenDisplay(SDL_GetError());
        return;
    }
    bool waylandReachable = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
    std::string firstError;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (isHeadlessDriver(name)) continue;
        if (SDL_strcasecmp(name, "wayland") == 0 && !waylandReachable) continue;
        // Over SDL_VIDEODRIVER too, which may be set but empty.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
        if (firstError.empty()) firstError = SDL_GetError();
    }
    if (firstError.empty()) firstError = "no video driver";
    if (!std::getenv("DISPLAY")) firstError += " (DISPLAY is not set)";
    cannotOpenDisplay(firstError);
}

// The game's arithmetic runs in x87 extended precision rounded to nearest. Linux starts a
// process so; a driver that changed it would change the game's numbers, so it is put back.
void keepFpuMode() {
    if (std::fegetround() != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    // Precision control (bits 8-9) 3: 64-bit significand; rounding control (bits 10-11) 0: nearest.
    unsigned short wanted = static_cast<unsigned short>((control & ~0x0F00u) | 0x0300u);
    if (wanted != control) asm volatile("fldcw %0" : : "m"(wanted));
}

void clearKeys(Backend& b) {
    for (int i = 0; i < kKeyCount; ++i) {
        b.held[i] = false;
        b.presses[i] = 0;
    }
}

// A focus change clears what was held or pressed before it, at the earliest sign of the change:
// a key event reaches only a window that has the focus, and SDL on X11 reports a regained focus
// some 200 ms late, after the keys of the new focus, which must not be wiped then.
void focusLost(Backend& b) {
    clearKeys(b);
    b.awaitingFocus = true;
}

void focusSeen(Backend& b) {
    if (!b.awaitingFocus) return;
    clearKeys(b);
    b.awaitingFocus = false;
}

void countTick(Backend& b, uint32_t serial) {
    for (TickTimer* t : b.timers)
        if (t->serial == serial) {
            // A stopped timer's ticks still in the queue are dropped.
            if (t->running) t->ticks++;
            return;
        }
}

void handleEvent(Backend& b, const SDL_Event& e) {
    if (e.type == gTickEvent) {
        countTick(b, static_cast<uint32_t>(e.user.code));
        return;
    }
    switch (e.type) {
    case SDL_KEYDOWN:
        focusSeen(b);
        if (auto key = virtualKeyOf(e.key.keysym.sym); key && !e.key.repeat) {
            int slot = keySlot(*key);
            if (!b.held[slot]) b.presses[slot]++;
            b.held[slot] = true;
        }
        break;
    case SDL_KEYUP:
        focusSeen(b);
        if (auto key = virtualKeyOf(e.key.keysym.sym)) b.held[keySlot(*key)] = false;
        break;
    case SDL_WINDOWEVENT:
        // A close request (SDL_WINDOWEVENT_CLOSE) is ignored: Escape is the only way out.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost(b);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusSeen(b);
        // Shown, exposed, restored, resized: the window may have lost its picture.
        b.pacer.pictureLost();
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: b.pacer.pictureLost(); break;
    default:
        // SDL_QUIT, a close request, is ignored like everything else.
        break;
    }
}

// Counts the ticks pushed by any timer, so that the frame wait can sleep until one comes without
// asking the window system: waking an SDL wait through X11 takes a round trip through the X
// server, and every look at the queue another one. Never destroyed: a timer thread may still
// post while the process ends.
struct TicksPushed {
    std::mutex lock;
    std::condition_variable pushed;
    uint64_t count = 0;
};

TicksPushed& ticksPushed() {
    static TicksPushed* t = new TicksPushed;
    return *t;
}

// The game thread's own note of ticksPushed().count when it last took in the events.
uint64_t gTicksSeen = 0;

// The display is closed (which puts a switched mode back) before the process dies of the
// signal itself, so that its parent sees what ended it: a shell reports 130, 143 or 129.
[[noreturn]] void endOnSignal(int signal) {
    closeDisplay();
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}

void takeInEvents() {
    if (gStopSignal != 0) endOnSignal(gStopSignal);
    Backend& b = backend();
    // Noted before the queue is read: a tick pushed after this is either taken in now or moves
    // the count past what tickCount waits on.
    {
        TicksPushed& t = ticksPushed();
        std::lock_guard<std::mutex> hold(t.lock);
        gTicksSeen = t.count;
    }
    // One look at the window system per query: SDL_PollEvent would look again for every event.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handleEvent(b, e);
}

Uint32 postTick(Uint32 interval, void* param) {
    SDL_Event e;
    SDL_zero(e);
    e.type = gTickEvent;
    e.user.code = static_cast<Sint32>(reinterpret_cast<uintptr_t>(param));
    SDL_PushEvent(&e);
    // Counted after the push: a wait that sees the count move finds the tick in the queue.
    TicksPushed& t = ticksPushed();
    {
        std::lock_guard<std::mutex> hold(t.lock);
        ++t.count;
    }
    t.pushed.notify_one();
    return interval;
}

// Where the picture goes in the window: as large as fits with its shape kept, centred, in
// whole pixels (SDL's own logical size leaves a column short at some scales).
SDL_Rect pictureRect(const Backend& b) {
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

// The only place the canvas is asked for, so that a picture that is not sent is not drawn.
void sendPicture(Backend& b) {
    const Canvas& canvas = screenCanvas();
    if (canvas.width != b.width || canvas.height != b.height) return;
    SDL_UpdateTexture(b.texture, nullptr, canvas.pixels.data(),
                      canvas.width * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
    SDL_RenderClear(b.renderer);
    SDL_Rect place = pictureRect(b);
    SDL_RenderCopy(b.renderer, b.texture, nullptr, &place);
    SDL_RenderPresent(b.renderer);
    if (!b.pacer.followsRefresh()) b.shown = screenPicture();
    b.pacer.pictureSent();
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
// threads on showing a picture that is drawn in software already; SDL's own copy is far cheaper.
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

void sleepUntil(uint64_t target) {
    uint64_t now = SDL_GetPerformanceCounter();
    if (now >= target) return;
    double seconds = static_cast<double>(target - now) / SDL_GetPerformanceFrequency();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

void initPlatform() {
    tracePlatformCall("initPlatform");
    // SIGINT and SIGTERM are the backend's own (catchStopSignals), not an ignored close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
    catchStopSignals();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) cannotOpenDisplay(SDL_GetError());
    if (!SDL_WasInit(SDL_INIT_VIDEO)) startVideo();
    if (gTickEvent == static_cast<Uint32>(-1)) gTickEvent = SDL_RegisterEvents(1);
    keepFpuMode();
}

bool openDisplay(int width, int height, int depth, int refreshRate, int) {
    tracePlatformCall("openDisplay");
    Backend& b = backend();
    closeWindow(b);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) initPlatform();

    // Full screen in an exact mode of this size where the screen has one and switches to it...
    bool modeSwitched = false, vsync = false;
    std::optional<SDL_DisplayMode> mode;
    if (depth != 0) mode = exactMode(width, height, refreshRate);
    if (mode) {
        SDL_Rect bounds = displayBounds();
        b.window = SDL_CreateWindow("", bounds.x, bounds.y, width, height,
                                    SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN);
        if (b.window) {
            SDL_SetWindowDisplayMode(b.window, &*mode);
            b.renderer = makeRenderer(b.window, isSixtyHz(mode->refresh_rate), vsync);
            SDL_ShowWindow(b.window);
            SDL_DisplayMode now;
            modeSwitched = b.renderer && SDL_GetCurrentDisplayMode(0, &now) == 0 &&
                           now.w == width && now.h == height;
            if (!modeSwitched) closeWindow(b);
        }
    }
    // ...else covering the desktop, the picture scaled into it.
    if (!b.window) {
        SDL_Rect bounds = displayBounds();
        Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (depth == 0 || bounds.w <= 0 || bounds.h <= 0) {
            bounds = SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
            if (depth == 0) flags = 0;
        }
        b.window =
            SDL_CreateWindow("", bounds.x, bounds.y, bounds.w, bounds.h, flags | SDL_WINDOW_HIDDEN);
        if (!b.window) cannotOpenDisplay(SDL_GetError());
        b.renderer = makeRenderer(b.window, isSixtyHz(desktopRefreshRate()), vsync);
        SDL_ShowWindow(b.window);
    }
    if (!b.renderer) cannotOpenDisplay(SDL_GetError());

    // On a screen of another size the picture is scaled with its shape kept, black borders
    // round it (pictureRect); it is filtered only when it is really scaled.
    int outputWidth = width, outputHeight = height;
    SDL_GetRendererOutputSize(b.renderer, &outputWidth, &outputHeight);
    bool scaled = outputWidth != width || outputHeight != height;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaled ? "linear" : "nearest");
    b.texture = SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  width, height);
    if (!b.texture) cannotOpenDisplay(SDL_GetError());

    SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();
    b.width = width;
    b.height = height;
    b.pacer = Pacer(SDL_GetPerformanceFrequency(), vsync);
    b.shown = ScreenPicture{};
    SDL_RendererInfo info;
    SDL_zero(info);
    SDL_GetRendererInfo(b.renderer, &info);
    b.report = DisplayReport{true,        modeSwitched, vsync,
                             outputWidth, outputHeight, info.name ? info.name : ""};

    openScreen(width, height);
    // Keys are tracked from here on: nothing that happened before counts, and the window is
    // taken to have the focus at its first sign.
    takeInEvents();
    focusLost(b);
    keepFpuMode();
    return true;
}

void presentFrame() {
    tracePlatformCall("presentFrame");
    Backend& b = backend();
    if (!b.renderer) return;
    if (b.pacer.followsRefresh()) {
        sendPicture(b);
        if (b.pacer.refreshPresented(SDL_GetPerformanceCounter()))
            SDL_RenderSetVSync(b.renderer, 0);
    } else {
        // The clock paces the frames here, so a picture the screen shows already need not be
        // sent again: an idle game then costs next to nothing.
        bool changed = !b.pacer.maySkipUnchanged() || b.shown != screenPicture();
        sleepUntil(b.pacer.clockSlot(SDL_GetPerformanceCounter()));
        if (changed) sendPicture(b);
    }
    keepFpuMode();
}

void quitProgram() {
    tracePlatformCall("quitProgram");
    closeDisplay();
    std::exit(0);
}

bool isKeyHeld(VirtualKey key) {
    tracePlatformCall("isKeyHeld");
    takeInEvents();
    int slot = keySlot(key);
    return slot >= 0 && backend().held[slot];
}

int keyPresses(VirtualKey key) {
    tracePlatformCall("keyPresses");
    takeInEvents();
    int slot = keySlot(key);
    if (slot < 0) return 0;
    int count = backend().presses[slot];
    backend().presses[slot] = 0;
    return count;
}

TickTimer* startTickTimer(float rate) {
    tracePlatformCall("startTickTimer");
    Backend& b = backend();
    if (gTickEvent == static_cast<Uint32>(-1)) gTickEvent = SDL_RegisterEvents(1);
    auto* timer = new TickTimer;
    timer->serial = b.nextSerial++;
    timer->running = true;
    // A rate of 0 or less (or not a number) never ticks; above 1000 a second the period stays at
    // 1 ms, and below one tick in about 24.8 days at 2^31 - 1 ms: SDL's timer, counting in 32
    // bits, fires without end at a longer one.
    float period = 1000.0f / rate;
    if (rate > 0) {
        constexpr float kLongerThanLongestMs = 2147483648.0f;  // 2^31
        timer->periodMs = period < 1.0f                    ? 1u
                          : period >= kLongerThanLongestMs ? uint32_t{INT32_MAX}
                                                           : static_cast<uint32_t>(period);
        timer->id = SDL_AddTimer(timer->periodMs, postTick,
                                 reinterpret_cast<void*>(static_cast<uintptr_t>(timer->serial)));
    }
    b.timers.push_back(timer);
    return timer;
}

int tickCount(TickTimer* timer) {
    tracePlatformCall("tickCount");
    if (!timer) return 0;
    // The frame wait asks again and again: sleep until a tick has been pushed since the events
    // were last taken in (leaving it in the queue) so that the wait does not spin a core. Input
    // does not cut the sleep short: the wait's next Escape query, a tick later, takes it in.
    if (timer->ticks == 0) {
        TicksPushed& t = ticksPushed();
        std::unique_lock<std::mutex> hold(t.lock);
        t.pushed.wait_for(hold, std::chrono::milliseconds(kIdleWaitMs),
                          [&] { return t.count != gTicksSeen; });
    }
    return timer->ticks;
}

void stopTickTimer(TickTimer* timer) {
    tracePlatformCall("stopTickTimer");
    if (!timer || !timer->running) return;
    if (timer->id) SDL_RemoveTimer(timer->id);
    timer->id = 0;
    timer->running = false;
}

void releaseTickTimer(TickTimer* timer) {
    tracePlatformCall("releaseTickTimer");
    if (!timer) return;
    if (timer->id) SDL_RemoveTimer(timer->id);
    std::vector<TickTimer*>& timers = backend().timers;
    for (size_t i = 0; i < timers.size(); ++i)
        if (timers[i] == timer) {
            timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    delete timer;
}

void fillWindow(uint32_t rgb) {
    Backend& b = backend();
    if (!b.renderer) return;
    SDL_SetRenderDrawColor(b.renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
    SDL_RenderClear(b.renderer);
}

uint32_t tickPeriodMs(const TickTimer* timer) { return timer ? timer->periodMs : 0; }

DisplayReport displayReport() {
    const Backend& b = backend();
    DisplayReport report = b.report;
    report.vsync = report.open && b.pacer.followsRefresh();
    return report;
}

uint32_t windowPixel(int x, int y) {
    Backend& b = backend();
    SDL_Rect one{x, y, 1, 1};
    uint32_t pixel = 0;
    if (!b.renderer ||
        SDL_RenderReadPixels(b.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0)
        return 0;
    return pixel & 0xFFFFFFu;
}

}  // namespace plod
