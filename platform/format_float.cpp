// Placeholder: status-line number format.
#include <cstdio>

#include "platform.h"

namespace plod {

std::string formatFloat(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%#.9g", static_cast<double>(value));
    return text;
}

}  // namespace plod
