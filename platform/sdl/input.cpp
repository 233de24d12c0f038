// The keyboard and the window's events of platform.h: SDL's keys become the game's virtual
// keys here, a focus change clears them, and window events tell the pacer what the window may
// have lost. Every query takes in the pending events first.
#include "input.h"

#include <SDL.h>

#include <optional>

#include "frame_wait.h"
#include "platform.h"
#include "process.h"
#include "sdl_state.h"

namespace plod {

namespace {

constexpr VirtualKey kKeys[] = {VirtualKey::F, VirtualKey::D, VirtualKey::Right, VirtualKey::Left,
                                VirtualKey::Escape};
constexpr int kKeyCount = SdlState::kKeyCount;
static_assert(sizeof kKeys / sizeof kKeys[0] == kKeyCount);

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

void clearKeys(SdlState& s) {
    for (int i = 0; i < kKeyCount; ++i) {
        s.held[i] = false;
        s.presses[i] = 0;
    }
}

// A focus change clears what was held or pressed before it, at the earliest sign of the change:
// a key event reaches only a window that has the focus, and SDL on X11 reports a regained focus
// some 200 ms late, after the keys of the new focus, which must not be wiped then.
void focusLost(SdlState& s) {
    clearKeys(s);
    s.awaitingFocus = true;
}

void focusSeen(SdlState& s) {
    if (!s.awaitingFocus) return;
    clearKeys(s);
    s.awaitingFocus = false;
}

void handleEvent(SdlState& s, const SDL_Event& e) {
    if (countIfTick(e)) return;
    switch (e.type) {
    case SDL_KEYDOWN:
        focusSeen(s);
        if (auto key = virtualKeyOf(e.key.keysym.sym); key && !e.key.repeat) {
            int slot = keySlot(*key);
            if (!s.held[slot]) s.presses[slot]++;
            s.held[slot] = true;
        }
        break;
    case SDL_KEYUP:
        focusSeen(s);
        if (auto key = virtualKeyOf(e.key.keysym.sym)) s.held[keySlot(*key)] = false;
        break;
    case SDL_WINDOWEVENT:
        // A close request (SDL_WINDOWEVENT_CLOSE) is ignored: Escape is the only way out.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost(s);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusSeen(s);
        // Every window event, focus and moves too, not only shown, exposed, restored or
        // resized: the window may have lost what it showed, and one more frame costs little.
        s.pacer.windowContentLost();
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: s.pacer.windowContentLost(); break;
    default:
        // SDL_QUIT, a close request, is ignored like everything else.
        break;
    }
}

}  // namespace

void takeInEvents() {
    endIfStopSignalled();
    SdlState& s = sdlState();
    noteTicksSeen();
    // One look at the window system per query: SDL_PollEvent would look again for every event.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handleEvent(s, e);
}

void startTrackingKeys() {
    takeInEvents();
    focusLost(sdlState());
}

bool isKeyHeld(VirtualKey key) {
    takeInEvents();
    int slot = keySlot(key);
    return slot >= 0 && sdlState().held[slot];
}

int keyPresses(VirtualKey key) {
    takeInEvents();
    int slot = keySlot(key);
    if (slot < 0) return 0;
    int count = sdlState().presses[slot];
    sdlState().presses[slot] = 0;
    return count;
}

}  // namespace plod
