#include "slip.h"

namespace plod {}  // namespace plod
