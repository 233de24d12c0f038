#pragma once
// An X server that goes away while the display is being opened ends the game as a display that
// cannot be opened does, status 1 and one line ("plod: cannot open the display: ..."), rather
// than with Xlib's own lines or a crash inside the GL driver that SDL's renderer starts. Past
// start-up, Xlib and the driver are left their own ways.
//
//     LostServerExit lostServer;                  // the whole of opening the display
//     LostServerCrashExit crash(window);          // around making the window's renderer
#include <SDL.h>

namespace plod {

// For its lifetime, Xlib's handler of a lost connection is one that prints the line and ends
// the process; before and after, it is whatever it was. Loads Xlib where it can, so that the
// handler is in place before SDL opens the connection; does nothing where there is no Xlib.
class LostServerExit {
public:
    LostServerExit();
    ~LostServerExit();
    LostServerExit(const LostServerExit&) = delete;
    LostServerExit& operator=(const LostServerExit&) = delete;

private:
    void* xlib_ = nullptr;
    void* previous_ = nullptr;  // the handler to put back
};

// For its lifetime, a SIGSEGV that comes once the window's X connection is closed by the server
// prints the line and ends the process: the GL driver reads a reply that never came. Any other
// SIGSEGV, or any window not on X, is left to the action there was before.
class LostServerCrashExit {
public:
    explicit LostServerCrashExit(SDL_Window* window);
    ~LostServerCrashExit();
    LostServerCrashExit(const LostServerCrashExit&) = delete;
    LostServerCrashExit& operator=(const LostServerCrashExit&) = delete;

private:
    bool installed_ = false;
};

}  // namespace plod
