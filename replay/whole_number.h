#pragma once
// Whole numbers as the replay script's frame counts and the tool's --every write them: decimal
// digits only, no sign, no spaces, any number of leading zeros.
//
//     std::optional<int64_t> frames = parseWholeNumber("0040", 10000000);  // 40
//     bool tooBig = !parseWholeNumber("2147483648", INT32_MAX);            // true
#include <cstdint>
#include <optional>
#include <string_view>

namespace plod {

// The value of a word of decimal digits from 0 to `max` (any max from 0 to INT64_MAX), any
// number of leading zeros allowed; nothing for any other word, and for a negative `max`.
std::optional<int64_t> parseWholeNumber(std::string_view word, int64_t max);

}  // namespace plod
