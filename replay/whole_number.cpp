// Reading the whole numbers of the script and the flags, without overflow on the way.
#include "whole_number.h"

namespace plod {

std::optional<int64_t> parseWholeNumber(std::string_view word, int64_t max) {
    if (word.empty() || max < 0) return std::nullopt;
    int64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // value * 10 + digit > max, asked without computing it, which could overflow.
        if (digit > max || value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace plod
