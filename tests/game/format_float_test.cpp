// The status line's number format: "%#.9g" with an exponent of at least three digits.
#include "format_float.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "draw.h"
#include "platform.h"
#include "screen.h"
#include "state.h"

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

// The status line as drawScene puts it on the screen's draw list: "L", the left leg's overreach,
// ", R" and the right leg's, in black at the top-left corner. Play keeps an overreach finite and
// not negative; of such lines the widest, two values in exponent form, take 34 characters.
TEST(StatusLine, ShowsBothOverreachValuesWhateverTheirSize) {
    struct Case {
        float left, right;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "L0.00000000, R0.00000000"},
        {5, 17, "L5.00000000, R17.0000000"},
        {0.0001f, 1e-5f, "L9.99999975e-005, R9.99999975e-006"},
        {FLT_MAX, FLT_TRUE_MIN, "L3.40282347e+038, R1.40129846e-045"},
        {FLT_MIN, 4294967296.0f, "L1.17549435e-038, R4.29496730e+009"},
        {999999936.0f, 0.00012f, "L999999936., R0.000119999997"},
        // Out of play, but the sign is shown too.
        {-0.0f, -FLT_MAX, "L-0.00000000, R-3.40282347e+038"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Game game;
        game.leftLeg.overreach = c.left;
        game.rightLeg.overreach = c.right;
        clearFrame();
        drawScene(game);
        const DrawList& list = screenDrawList();
        std::vector<const ScreenOp*> labels;
        for (const ScreenOp& op : list.ops)
            if (op.kind == ScreenOpKind::Label) labels.push_back(&op);
        ASSERT_EQ(labels.size(), 1u);
        const ScreenOp& label = *labels[0];
        EXPECT_EQ(list.texts.substr(label.textStart, label.textLength), c.text);
        EXPECT_EQ(label.x1, 0);
        EXPECT_EQ(label.y1, 0);
        EXPECT_EQ(label.red + label.green + label.blue, 0);
        if (!std::signbit(c.left) && !std::signbit(c.right)) {
            EXPECT_LE(label.textLength, 34u);
        }
    }
}

}  // namespace
}  // namespace plod
