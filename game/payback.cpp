#include "payback.h"

namespace plod {}  // namespace plod
