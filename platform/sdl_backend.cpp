// Placeholder: the SDL2 backend of platform.h.
#include <cstdlib>

#include "platform.h"
#include "screen.h"

namespace plod {

void initPlatform() {}
bool openDisplay(int width, int height, int, int, int) {
    openScreen(width, height);
    return true;
}
void presentFrame() {}
void quitProgram() { std::exit(0); }
bool isKeyHeld(VirtualKey) { return false; }
int keyPresses(VirtualKey) { return 0; }
struct TickTimer {};
TickTimer* startTickTimer(float) { return new TickTimer; }
int tickCount(TickTimer*) { return 1; }
void stopTickTimer(TickTimer*) {}
void releaseTickTimer(TickTimer* timer) { delete timer; }

}  // namespace plod
