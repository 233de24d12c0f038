#include "draw.h"

namespace plod {

void drawGroundLine() {}
void drawScene(const Game&) {}

}  // namespace plod
