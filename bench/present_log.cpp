// An LD_PRELOAD shim for timing presents, not part of the game: every SDL_RenderPresent call
// writes the CLOCK_REALTIME time (the clock `date +%s%N` reads) at which it was made, in ns, as one
// line of the file named by PLOD_PRESENT_LOG. bench/present_times.sh builds and uses it.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Present = void (*)(void*);

std::FILE* logFile() {
    static std::FILE* file = [] {
        const char* path = std::getenv("PLOD_PRESENT_LOG");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    static auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (std::FILE* file = logFile()) {
        // Unbuffered in effect: the game may die of a signal or be killed at the end.
        std::fprintf(file, "%lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
        std::fflush(file);
    }
    real(renderer);
}
