// plod_replay: runs the game's real logic and drawing from a key script on standard input and
// prints the game state once per frame.
//   plod_replay [--queries] [--png DIR [--every N]] < SCRIPT
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "replay.h"

namespace {

int usage() {
    std::cerr << "usage: plod_replay [--queries] [--png DIR [--every N]] < SCRIPT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    plod::ReplayOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--queries") {
            options.queries = true;
        } else if (arg == "--png" && i + 1 < argc) {
            options.pngDir = argv[++i];
        } else if (arg == "--every" && i + 1 < argc) {
            char* end = nullptr;
            long long n = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || n < 1) return usage();
            options.every = n;
        } else {
            return usage();
        }
    }
    std::ios::sync_with_stdio(false);
    return plod::runReplay(std::cin, std::cout, std::cerr, options);
}
