#pragma once
// What the SDL backend chose, for its own tests; the game uses platform.h only.
//
// The backend, platform/sdl/, one job a file: start_up.cpp (initPlatform and openDisplay, where
// a failure to get a display ends the process), display.cpp (driver, mode, window, renderer),
// process.cpp (the stop signals, the way out by Escape, the FPU mode), present.cpp (sending
// frames, letterboxed, paced by pacer.cpp), input.cpp (events, keys, focus), frame_wait.cpp (the
// tick timers and the frame wait), lost_server.cpp (a lost X server during start-up); the state
// they share is in sdl_state.h. Calls go one way: start_up.cpp uses the others, and display.cpp
// uses none of them but lost_server.cpp.
//
//     openDisplay(800, 600, 32, 60);
//     DisplayReport r = displayReport();  // r.modeSwitched: the screen runs 800 by 600 itself
//     uint32_t ms = tickPeriodMs(startTickTimer(60.0f));  // 16
#include <cstdint>
#include <string>

#include "platform.h"

namespace plod {

struct DisplayReport {
    bool open = false;
    bool modeSwitched = false;  // an exact mode of the asked size; else the desktop, scaled into
    bool vsync = false;         // presents follow the display's refresh; else paced by the clock
    int outputWidth = 0;        // the window's size in pixels
    int outputHeight = 0;
    std::string renderer;  // SDL's name for the renderer that shows the frame
};

DisplayReport displayReport();

// Lets SDL_VIDEODRIVER name a driver that shows no window (dummy, offscreen, evdev), which the
// game refuses: its tests run on one. Called before openDisplay.
void allowHeadlessDriver();

// The colour of window pixel (x, y) as 0xRRGGBB, read back from the renderer after a present;
// only the software renderer keeps it readable then.
uint32_t windowPixel(int x, int y);

// Fills the window with one colour without presenting, as a window system that lost
// it might: what the screen shows next tells whether the backend sent the frame again.
void fillWindow(uint32_t rgb);

// The timer's period in ms; 0 for a timer that never ticks.
uint32_t tickPeriodMs(const TickTimer* timer);

}  // namespace plod
