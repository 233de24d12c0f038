#include "fall.h"

namespace plod {

void applyHeightFloor(Game&) {}
void testForFall(Game&) {}

}  // namespace plod
