// The shared test main: a test program that exit()s before its tests finish fails, with a line
// naming the test it was in, whatever status it exited with; one that runs its tests to the end,
// death tests included, ends as GoogleTest says.
#include <gtest/gtest.h>

#include <string>

#include "file_text.h"
#include "own_folder.h"
#include "tool_run.h"

namespace plod {
namespace {

constexpr const char* kNoLine = "";

TEST(TestMain, AnExitBeforeTheTestsFinishIsAFailureThatNamesTheTest) {
    const struct {
        const char* args;
        int status;
        const char* says;  // a line of standard error, or kNoLine for none of the main's own
    } cases[] = {
        {"--gtest_filter=Probe.Passes", 0, kNoLine},
        {"--gtest_filter=Probe.ExpectsAChildToExit", 0, kNoLine},
        {"--gtest_list_tests", 0, kNoLine},
        {"--gtest_filter=Probe.ExitsWithZero", 1,
         "test program: exit() was called during Probe.ExitsWithZero, before the tests finished\n"},
        {"--gtest_filter=Probe.ExitsWithThree", 1,
         "test program: exit() was called during Probe.ExitsWithThree, before the tests "
         "finished\n"},
        {"--gtest_filter=Probe.QuickExits", 1,
         "test program: exit() was called during Probe.QuickExits, before the tests finished\n"},
        {"--gtest_filter=ProbeSetUp.*", 1,
         "test program: exit() was called during the set-up or tear-down of ProbeSetUp, before "
         "the tests finished\n"},
    };
    test::OwnFolder folder;
    ASSERT_FALSE(folder.path().empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        test::ToolRun run;
        run.program = PLOD_EXIT_PROBE;
        run.args = {c.args};
        run.out = (folder.path() / "out").string();
        run.err = (folder.path() / "err").string();
        const test::ToolEnd end = test::waitTool(test::startTool(run), std::chrono::seconds(60));
        EXPECT_EQ(end.signal, 0);
        EXPECT_EQ(end.status, c.status);
        const std::string err = test::readText(run.err);
        if (*c.says)
            EXPECT_NE(err.find(c.says), std::string::npos) << err;
        else
            EXPECT_EQ(err.find("test program:"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace plod
