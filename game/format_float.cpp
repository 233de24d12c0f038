// The status line's number format.
#include "format_float.h"

#include <cstdio>

namespace plod {

// "%#.9g" keeps the decimal point and the trailing zeros; the C library writes at least two
// exponent digits, the status line wants at least three, so the exponent is widened here.
std::string formatFloat(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%#.9g", static_cast<double>(value));
    std::string text = buffer;
    size_t e = text.find('e');
    if (e == std::string::npos) return text;
    size_t digits = e + 2;  // past the exponent's sign, which "%g" always writes
    size_t count = text.size() - digits;
    if (count < 3) text.insert(digits, 3 - count, '0');
    return text;
}

}  // namespace plod
