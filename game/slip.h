#pragma once
#include "state.h"

namespace plod {}  // namespace plod
