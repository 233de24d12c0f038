// Tests that end their program in the middle, run one at a time by test_main_test.cpp to see
// what the shared test main makes of it. Not a test program of the suite itself.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Probe, Passes) {}

TEST(Probe, ExitsWithZero) { std::exit(0); }

TEST(Probe, ExitsWithThree) { std::exit(3); }

TEST(Probe, QuickExits) { std::quick_exit(0); }

TEST(Probe, ExpectsAChildToExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

class ProbeSetUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { std::exit(0); }
};

TEST_F(ProbeSetUp, NeverRuns) {}

}  // namespace
