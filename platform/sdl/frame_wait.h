#pragma once
// The tick timers and the frame wait (frame_wait.cpp): ticks are pushed by SDL's timer thread
// and counted when the game thread takes in its events.
//
//     registerTickEvent();                 // before any timer
//     if (countIfTick(event)) continue;    // in the event intake
#include <SDL.h>

namespace plod {

// Gets the event type of the ticks from SDL, once.
void registerTickEvent();

// Counts a tick event for its timer; false for any other event.
bool countIfTick(const SDL_Event& event);

// Notes that the events are being taken in now, before the queue is read: a tick pushed after
// this is either taken in now or wakes the next wait.
void noteTicksSeen();

}  // namespace plod
