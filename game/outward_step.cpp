#include "outward_step.h"

namespace plod {}  // namespace plod
