#include "upright.h"

namespace plod {

void runUprightFrame(Game&) {}

}  // namespace plod
