#pragma once
// The window's events and the keys (input.cpp): isKeyHeld and keyPresses take the events in.
//
//     startTrackingKeys();  // openDisplay, once the window is up
//     takeInEvents();       // every query
namespace plod {

// Takes in every pending event: keys, the focus, what the window holds, the timers' ticks.
void takeInEvents();

// Takes in what is pending and forgets it: nothing before the window counts, and the window is
// taken to have the focus at its first sign.
void startTrackingKeys();

}  // namespace plod
