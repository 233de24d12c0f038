// Ending the start-up in one line when the X server goes away (lost_server.h). Xlib is reached
// through the copy SDL loads, by name, so that the game links no X library of its own.
#include "lost_server.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>

namespace plod {

namespace {

constexpr char kLostLine[] =
    "plod: cannot open the display: the connection to the X server was lost\n";

// Safe in a signal handler: write and _exit only. No atexit work, which would talk to the
// server that is gone.
[[noreturn]] void printLostAndEnd() {
    ssize_t written = write(STDERR_FILENO, kLostLine, sizeof kLostLine - 1);
    static_cast<void>(written);
    _exit(1);
}

using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

int onLostConnection(Display*) { printLostAndEnd(); }

SetIoErrorHandler setterIn(void* xlib) {
    return xlib ? reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler")) : nullptr;
}

// The connection the SIGSEGV handler looks at (-1: none) and the action it hands others to.
volatile std::sig_atomic_t gConnection = -1;
struct sigaction gPreviousSegv;

// The server's end is closed: for a local socket the hang-up, for TCP the end of its stream.
bool connectionClosed(int fd) {
    pollfd watched{fd, POLLIN | POLLRDHUP, 0};
    return poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

void onSegv(int signal, siginfo_t* info, void*) {
    int fd = gConnection;
    if (fd >= 0 && connectionClosed(fd)) printLostAndEnd();
    // Not ours: with the previous action back, a fault happens again as the instruction reruns;
    // a SIGSEGV sent by kill is sent again, to be taken once this handler returns.
    sigaction(SIGSEGV, &gPreviousSegv, nullptr);
    if (info->si_code <= 0) raise(signal);
}

int xConnection(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(wm.info.x11.display);
}

}  // namespace

LostServerExit::LostServerExit() {
    // The same library SDL opens by this name, so one handler for both.
    xlib_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (SetIoErrorHandler set = setterIn(xlib_))
        previous_ = reinterpret_cast<void*>(set(onLostConnection));
}

LostServerExit::~LostServerExit() {
    if (SetIoErrorHandler set = setterIn(xlib_)) set(reinterpret_cast<IoErrorHandler>(previous_));
    if (xlib_) dlclose(xlib_);
}

LostServerCrashExit::LostServerCrashExit(SDL_Window* window) {
    int fd = xConnection(window);
    if (fd < 0) return;
    gConnection = fd;
    struct sigaction action {};
    action.sa_sigaction = onSegv;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    installed_ = sigaction(SIGSEGV, &action, &gPreviousSegv) == 0;
    if (!installed_) gConnection = -1;
}

LostServerCrashExit::~LostServerCrashExit() {
    if (!installed_) return;
    sigaction(SIGSEGV, &gPreviousSegv, nullptr);
    gConnection = -1;
}

}  // namespace plod
