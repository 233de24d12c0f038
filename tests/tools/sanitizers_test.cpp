// The sanitizer build must in fact sanitize: a fault of each kind it is there to catch ends the
// process with the sanitizer's report. check.sh runs its sanitizer stage with
// PLOD_EXPECT_SANITIZERS=1, so a stage configured without the sanitizers fails here instead of
// summing up unchecked runs as passed; the build defines PLOD_SANITIZE when it adds them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "address_sanitized.h"

namespace {

using plod::test::kAddressSanitized;

#ifdef PLOD_SANITIZE
constexpr bool kBuiltWithSanitizers = true;
#else
constexpr bool kBuiltWithSanitizers = false;
#endif

bool expected() {
    const char* value = std::getenv("PLOD_EXPECT_SANITIZERS");
    return kBuiltWithSanitizers || (value != nullptr && std::strcmp(value, "1") == 0);
}

// Each fault goes through volatile values, so that the compiler can neither see it nor fold it.
void readAfterFree() {
    int* volatile cells = new int[4]{};
    delete[] cells;
    volatile int read = cells[1];
    (void)read;
}

void overflowASignedSum() {
    volatile int big = INT_MAX;
    volatile int sum = big + 1;
    (void)sum;
}

void convertAnOutOfRangeFloat() {
    volatile double huge = 1e300;
    volatile int converted = static_cast<int>(huge);
    (void)converted;
}

TEST(SanitizersDeathTest, CatchEachKindOfFaultWhereExpected) {
    EXPECT_EQ(kAddressSanitized, kBuiltWithSanitizers)
        << "the build's PLOD_SANITIZE and the address sanitizer disagree";
    if (!expected()) return;  // an ordinary build: nothing to catch
    ASSERT_TRUE(kAddressSanitized) << "PLOD_EXPECT_SANITIZERS is set, but this build is not "
                                      "sanitized: configure it with -DPLOD_SANITIZE=ON";
    EXPECT_DEATH(readAfterFree(), "heap-use-after-free");
    EXPECT_DEATH(overflowASignedSum(), "signed integer overflow");
    EXPECT_DEATH(convertAnOutOfRangeFloat(), "outside the range of representable values");
}

}  // namespace
