// plod_replay: runs the game's real logic and drawing from a key script on standard input and
// prints the game state once per frame.
//   plod_replay [--queries] [--png DIR [--every N]] < SCRIPT
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "replay.h"
#include "whole_number.h"

namespace {

constexpr char kUsage[] = "usage: plod_replay [--queries] [--png DIR [--every N]] < SCRIPT\n";

constexpr char kHelp[] = R"(usage: plod_replay [--queries] [--png DIR [--every N]] < SCRIPT

Runs the game from start-up against a scripted keyboard and a timer that has always
ticked, and prints the game state once per frame.

Script (standard input), one instruction a line:   COUNT KEYS [PRESSES]
  COUNT    frames the line lasts, a whole number from 1 to 10000000
  KEYS     keys held in those frames: - for none, else distinct letters of F D L R E
           (F and D the leg keys, L and R the arrows, E Escape)
  PRESSES  optional, letters of F D E, each a press counted once at the start of the
           line (FF: two presses of F)
  # starts a comment; blank lines are ignored. A line longer than 4096 bytes (its
  newline not counted) is malformed, whatever it holds: no more presses than that fit
  on one line. An Escape press ends the run after that frame's line.

Output (standard output), one line a frame, 26 fields:
  frameNumber posture bodyHeight targetBodyHeight, then for the left leg and then the
  right leg: x height angle tilt overreach phase targetX targetHeight targetAngle
  targetTilt deadline
  Floats are %.9g of the value widened to double; integers plain decimal.
  posture: 0 Upright, 1 Fallen
  phase:   0 Planted, 1 LiftOut, 2 LowerOut, 3 SettleOut, -1 LiftIn, -2 LowerIn,
           -3 SettleIn, -5 Rising, 5 Slipping

Options:
  --queries   before each state line, a line "Q frameNumber LETTERS": the held-key
              queries of the frame's logic in order, letters F D L R, or - for none
  --png DIR   write each frame's picture as DIR/frame-NNNNNN.png (the frame number,
              six digits at least); DIR must not be empty. A picture is first made
              as a new file named with .part added, then renamed; where that name
              is taken already, by anything, the tool stops with status 1
  --every N   with --png, only the frames whose number is a multiple of N, a whole
              number from 1 to 2147483647
  -h, --help  print this help and exit
  Each option may be given once.

Exit status:
  0    the script ended, or Escape was pressed
  1    the script could not be read, or the output or a picture could not be written
       (a full disk, or the file-size limit); no partial picture is left
  2    a usage error, or a malformed script line (before any frame runs)
  141  killed by SIGPIPE: the reader of the output went away (plod_replay | head -1),
       as for any filter
)";

enum class Action { Run, Help, Usage };

struct Command {
    Action action = Action::Run;
    plod::ReplayOptions options;
};

Command parseArguments(int argc, char** argv) {
    Command command;
    const Command usage{Action::Usage, {}};
    bool queries = false, png = false, every = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") return {Action::Help, {}};
        if (arg == "--queries") {
            if (std::exchange(queries, true)) return usage;
            command.options.queries = true;
        } else if (arg == "--png") {
            if (std::exchange(png, true) || i + 1 == argc) return usage;
            command.options.pngDir = argv[++i];
            if (command.options.pngDir.empty()) return usage;
        } else if (arg == "--every") {
            if (std::exchange(every, true) || i + 1 == argc) return usage;
            // A whole number from 1 to 2147483647.
            const std::optional<int64_t> n = plod::parseWholeNumber(argv[++i], INT32_MAX);
            if (!n || *n < 1) return usage;
            command.options.every = *n;
        } else {
            return usage;
        }
    }
    if (every && !png) return usage;
    return command;
}

// A standard stream closed at start stays failing as closed (a read-only /dev/null cannot be
// written, a write-only one cannot be read), and no picture file can take its number and
// receive the output meant for it.
void holdClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (held != fd && held != -1) close(held);
    }
}

}  // namespace

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    // Past the file-size limit a write then fails with EFBIG, as on a full disk, and the tool
    // says so and removes its partial picture, instead of dying of the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    const Command command = parseArguments(argc, argv);
    switch (command.action) {
    case Action::Usage:
        std::cerr << kUsage
                  << "run 'plod_replay --help' for the script, the output and the "
                     "exit statuses\n";
        return 2;
    case Action::Help:
        errno = 0;
        std::cout << kHelp << std::flush;
        if (!std::cout) {
            std::cerr << "plod_replay: cannot write the output: "
                      << (errno != 0 ? std::strerror(errno) : "write error") << "\n";
            return 1;
        }
        return 0;
    case Action::Run: break;
    }
    return plod::runReplay(std::cin, std::cout, std::cerr, command.options);
}
