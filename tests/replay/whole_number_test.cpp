// parseWholeNumber, which reads the script's frame counts and the tool's --every: its whole
// range of bounds, up to the largest, without overflow on the way.
#include "whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace plod {
namespace {

TEST(WholeNumber, IsReadUpToItsBoundAndNoFurther) {
    constexpr int64_t kMax = INT64_MAX;
    const struct {
        std::string word;
        int64_t max;
        std::optional<int64_t> value;
    } cases[] = {
        {"0", 0, 0},
        {"000", 0, 0},
        {"1", 0, std::nullopt},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"2147483648", INT32_MAX, std::nullopt},
        {"9223372036854775807", kMax, kMax},
        {"000009223372036854775807", kMax, kMax},
        {"9223372036854775808", kMax, std::nullopt},
        {"9999999999999999999", kMax, std::nullopt},
        {"99999999999999999999999999999", kMax, std::nullopt},
        // One below a tenth of the largest: the next digit would once have gone past it.
        {"922337203685477579", kMax / 10 - 1, kMax / 10 - 1},
        {"922337203685477580", kMax / 10 - 1, std::nullopt},
        {"9223372036854775799", kMax / 10 - 1, std::nullopt},
        {"", kMax, std::nullopt},
        {"-1", kMax, std::nullopt},
        {"+1", kMax, std::nullopt},
        {"1 ", kMax, std::nullopt},
        {"7", -1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word + " up to " + std::to_string(c.max));
        EXPECT_EQ(parseWholeNumber(c.word, c.max), c.value);
    }
}

}  // namespace
}  // namespace plod
