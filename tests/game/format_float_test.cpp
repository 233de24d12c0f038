// The status line's number format: "%#.9g" with an exponent of at least three digits.
#include "format_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace plod {
namespace {

TEST(FormatFloat, WritesNineSignificantDigitsWithAThreeDigitExponent) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.00000000"},
        {5.0f, "5.00000000"},
        {12.5f, "12.5000000"},
        {17.0f, "17.0000000"},
        {1.4f, "1.39999998"},
        {0.3f, "0.300000012"},
        {28.7f, "28.7000008"},
        {0.00012f, "0.000119999997"},  // the last value written without an exponent
        {0.0001f, "9.99999975e-005"},  // just below 0.0001
        {0.00001f, "9.99999975e-006"},
        {1e9f, "1.00000000e+009"},     // 10 digits do not fit in 9
        {123456792.0f, "123456792."},  // the largest exponent written in full
        {-2.5f, "-2.50000000"},
        {-3e-7f, "-3.00000011e-007"},
        {3e38f, "3.00000001e+038"},   // three digits already: nothing added
        {1e-40f, "9.99994610e-041"},  // a subnormal float
    };
    for (const Case& k : cases) EXPECT_EQ(formatFloat(k.value), k.text) << k.text;
}

// The widest status line: two values in exponent form make 34 characters.
TEST(FormatFloat, AValueTakesAtMostFifteenCharacters) {
    // Built by appending, as the drawing does: "L" + a string trips GCC's -Wrestrict at -O3.
    const auto status = [](float left, float right) {
        std::string s = "L";
        s += formatFloat(left);
        s += ", R";
        s += formatFloat(right);
        return s;
    };
    EXPECT_EQ(status(0.0001f, 1e-5f).size(), 34u);
    EXPECT_EQ(status(0, 0), "L0.00000000, R0.00000000");
}

}  // namespace
}  // namespace plod
