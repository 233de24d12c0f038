#pragma once
// Opening and closing the display (display.cpp): the video driver, the screen mode, the window
// and its renderer. present.cpp shows the frames in it.
//
//     startVideo();    // once, from initPlatform
//     closeDisplay();  // on every way out
namespace plod {

// Starts SDL's video on the driver SDL_VIDEODRIVER names, else on the first real one that
// starts; ends the process as cannotOpenDisplay where none does, or where the one named shows
// no window (dummy, offscreen) and allowHeadlessDriver was not called.
void startVideo();

// Closes the window and SDL itself, which puts a switched screen mode back. Every way out goes
// through here (Escape, a stop signal, a display that cannot be opened).
void closeDisplay();

}  // namespace plod
