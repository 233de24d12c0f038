// The SDL backend's ways out, each in a fresh process: no display at all, Escape's quit, and the
// stop signals with their orderly close.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "own_folder.h"
#include "platform.h"
#include "sdl_test_support.h"
#include "tool_run.h"

namespace plod {
namespace {

using namespace std::chrono_literals;

// Writes a line when the window is hidden, as destroying it does (putting a switched mode
// back on the way): what a process ending on a signal shows of its orderly close.
int noteWindowClosed(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN) {
        const char line[] = "window closed\n";
        ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
        (void)written;
    }
    return 1;
}

// Run in a fresh process each: SDL is not started there yet.
TEST(SdlBackendWithoutDisplay, EndsWithStatusOneAndOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* kAnyReason = "^plod: cannot open the display: [^\n]+\n$";
    const struct {
        const char* name;
        const char* driver;  // SDL_VIDEODRIVER, or null for SDL's own choice
        const char* says;
    } cases[] = {{"x11 asked for", "x11", kAnyReason},
                 {"any driver", nullptr, kAnyReason},
                 // Set but empty is not asking: not a driver that shows nothing.
                 {"empty driver setting", "", kAnyReason},
                 // One that starts but shows nothing is refused, by its name.
                 {"dummy asked for", "dummy",
                  "^plod: cannot open the display: the video driver dummy shows no window\n$"},
                 {"offscreen asked for", "offscreen",
                  "^plod: cannot open the display: the video driver offscreen shows no window\n$"},
                 {"evdev asked for", "evdev",
                  "^plod: cannot open the display: the video driver evdev shows no window\n$"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                unsetenv("XDG_RUNTIME_DIR");
                if (c.driver)
                    setenv("SDL_VIDEODRIVER", c.driver, 1);
                else
                    unsetenv("SDL_VIDEODRIVER");
                initPlatform();
                openDisplay(800, 600, 32, 60);
            },
            ::testing::ExitedWithCode(1), c.says);
    }
}

// The game itself does not let a driver that shows nothing in: nothing could end it but a
// signal.
TEST(SdlBackendWithoutDisplay, TheGameRefusesADriverThatShowsNoWindow) {
    test::OwnFolder folder;
    ASSERT_FALSE(folder.path().empty()) << "no folder of the test's own";
    test::ToolRun run;
    run.program = PLOD_GAME;
    run.err = (folder.path() / "err").string();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const test::ToolEnd end = test::waitTool(test::startTool(run), std::chrono::seconds(10));
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(end.signal, 0) << "still running after 10 s";
    EXPECT_EQ(end.status, 1);
    std::ifstream file(run.err);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "plod: cannot open the display: the video driver dummy shows no window\n");
}

// Escape's way out, in a fresh process: the display closed, then status 0.
TEST(SdlBackendWaysOut, QuitProgramClosesTheDisplayAndEndsWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            allowHeadlessDriver();
            initPlatform();
            openDisplay(800, 600, 32, 60);
            SDL_AddEventWatch(noteWindowClosed, nullptr);
            quitProgram();
        },
        ::testing::ExitedWithCode(0), "^window closed\n$");
}

// Run in a fresh process each. The signal only marks the game for ending: the next event intake
// closes the display and the process then dies of that same signal.
TEST(SdlBackendSignals, EndTheGameAtTheNextEventIntakeByTheSameSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        int signal;
        bool ignoredAtStart;  // as in a background job of a script
    } cases[] = {{"SIGINT", SIGINT, false},
                 {"SIGTERM", SIGTERM, false},
                 {"SIGHUP", SIGHUP, false},
                 {"SIGINT ignored from the start", SIGINT, true},
                 {"SIGTERM ignored from the start", SIGTERM, true},
                 {"SIGHUP ignored from the start (nohup)", SIGHUP, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ended = [&](int status) {
            if (c.ignoredAtStart) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return WIFSIGNALED(status) && WTERMSIG(status) == c.signal;
        };
        EXPECT_EXIT(
            {
                std::signal(c.signal, c.ignoredAtStart ? SIG_IGN : SIG_DFL);
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                allowHeadlessDriver();
                initPlatform();
                openDisplay(800, 600, 32, 60);
                SDL_AddEventWatch(noteWindowClosed, nullptr);
                std::raise(c.signal);
                std::fprintf(stderr, "still running\n");
                isKeyHeld(VirtualKey::F);
                std::fprintf(stderr, "past the intake\n");
                std::exit(0);
            },
            ended,
            c.ignoredAtStart ? "^still running\npast the intake\n$"
                             : "^still running\nwindow closed\n$");
    }
}

// Run in a fresh process each. A second signal before the game has acted on the first ends it
// at once, by that signal, without waiting for the orderly close.
TEST(SdlBackendSignals, ASecondOneEndsTheGameAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                allowHeadlessDriver();
                initPlatform();
                openDisplay(800, 600, 32, 60);
                SDL_AddEventWatch(noteWindowClosed, nullptr);
                std::raise(signal);
                std::fprintf(stderr, "after the first\n");
                std::raise(signal);
                std::fprintf(stderr, "after the second\n");
                isKeyHeld(VirtualKey::F);
                std::exit(0);
            },
            ::testing::KilledBySignal(signal), "^after the first\n$");
    }
}

}  // namespace
}  // namespace plod
