#pragma once
// The display (display.cpp): the video driver, the screen mode, the window and its renderer.
// present.cpp shows the frames in it. Each step that can fail says why as a value; start_up.cpp,
// where openDisplay starts, decides what a failure does.
//
//     if (std::optional<std::string> failure = startVideo()) ...  // once, before the first window
//     if (std::optional<std::string> failure = openWindow(800, 600, 60)) ...
//     closeDisplay();  // on every way out
#include <optional>
#include <string>

namespace plod {

// Starts SDL's video on the driver SDL_VIDEODRIVER names, else on the first real one that
// starts. Returns why none could be had: none started, or the one named shows no window
// (dummy, offscreen, evdev) and allowHeadlessDriver was not called.
[[nodiscard]] std::optional<std::string> startVideo();

// Replaces any window by a full-screen one of the frame's size: in the screen's own mode of that
// size with the refresh rate nearest `refreshRate` where the screen switches to it, else covering
// the desktop, the frame scaled into it. Returns why no window could be had.
[[nodiscard]] std::optional<std::string> openWindow(int width, int height, int refreshRate);

// Closes the window and SDL itself, which puts a switched screen mode back. Every way out goes
// through here (Escape, a stop signal, a display that cannot be opened).
void closeDisplay();

}  // namespace plod
