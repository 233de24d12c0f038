// The main of every test program. A program that ends through exit() while its tests still run
// (code under test that quits the process, say on a window's close request) would otherwise end
// with whatever status it was given, 0 included, and ctest would count the test passed: here it
// ends with status 1 and a line naming the test that was running.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool testsFinished = false;

std::string runningNow() {
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    if (const ::testing::TestInfo* test = tests.current_test_info())
        return std::string(test->test_suite_name()) + "." + test->name();
    if (const ::testing::TestSuite* suite = tests.current_test_suite())
        return std::string("the set-up or tear-down of ") + suite->name();
    return "no test (before or after them all)";
}

void failIfEndedEarly() {
    // A death test's child is meant to end inside its test.
    if (testsFinished || ::testing::internal::InDeathTestChild()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "test program: exit() was called during %s, before the tests finished\n",
                 runningNow().c_str());
    std::fflush(stderr);
    ::_exit(1);  // the status exit() was given is no longer ours to change any other way
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::atexit(failIfEndedEarly);
    std::at_quick_exit(failIfEndedEarly);
    const int status = RUN_ALL_TESTS();
    testsFinished = true;
    return status;
}
