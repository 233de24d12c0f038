#include "inward_step.h"

namespace plod {}  // namespace plod
