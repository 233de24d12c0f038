#include "pull.h"

namespace plod {}  // namespace plod
