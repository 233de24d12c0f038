#include "fallen.h"

namespace plod {

void runFallenFrame(Game&) {}

}  // namespace plod
