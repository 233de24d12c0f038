#pragma once
// The status line's number format: a 32-bit float as "%#.9g" of the value widened to double,
// the exponent at least three digits.
//
//     std::string a = formatFloat(12.5f);   // "12.5000000"
//     std::string b = formatFloat(0.0001f); // "9.99999975e-005"
#include <string>

namespace plod {

std::string formatFloat(float value);

}  // namespace plod
