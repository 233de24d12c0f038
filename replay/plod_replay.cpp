// plod_replay: runs the game's real logic and drawing from a key script on standard input and
// prints the game state once per frame.
//   plod_replay [--queries] [--png DIR [--every N]] < SCRIPT
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "png_write.h"
#include "quoted.h"
#include "replay.h"
#include "stop_signals.h"
#include "whole_number.h"

namespace {

using plod::quoted;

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
  end, LF or CR LF, not counted) is malformed, whatever it holds: no more presses than
  that fit on one line. An Escape press ends the run after that frame's line.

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
              six digits at least); DIR must be a folder the tool can write in, which
              is checked before anything else: if not, status 1 and nothing runs.
              DIR is opened once, before the first frame: the pictures go into that
              folder even if its name is moved or made to mean another mid-run.
              A picture is written first under a hidden name of the run's own in DIR,
              .frame-NNNNNN.png.PID.K.part (PID the tool's process id, K from 0 up),
              always a file made new: a name that is taken, by anything, is neither
              followed nor overwritten but passed over for the next K. Once complete
              it is renamed to its frame's name, replacing what is there, so runs at
              once into one DIR all finish and the last to rename a frame wins. On
              any signal that would end the tool and can be caught (SIGINT, SIGTERM,
              SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, SIGXCPU, SIGALRM, the real-time
              signals and the rest) the picture being written is removed and the tool
              ends by that signal. Only one killed outright (SIGKILL, a power cut) can
              leave its hidden file behind, which stops no later run
  --every N   with --png, only the frames whose number is a multiple of N, a whole
              number from 1 to 2147483647
  -h, --help  print this help and exit
  Each option may be given once.

Exit status:
  0    the script ended, or Escape was pressed
  1    DIR cannot take pictures (before any frame runs), the script could not be
       read, the output or a picture could not be written (a full disk, or the
       file-size limit: SIGXFSZ is ignored, so that a write past it fails as on a
       full disk), or memory ran out; no partial picture is left
  2    a usage error (the argument and what is wrong with it, then the usage), or a
       malformed script line (before any frame runs)
  129, 130, 143  ended by SIGHUP, SIGINT or SIGTERM (as a shell reports it); any
       other signal that ends the tool likewise gives 128 + its number, and a
       signal ignored when the tool started stays ignored
  141  killed by SIGPIPE: the reader of the output went away (plod_replay | head -1),
       as for any filter
)";

enum class Action { Run, Help, Usage };

struct Command {
    Action action = Action::Run;
    plod::ReplayOptions options;
    std::string problem;  // with Usage: the argument and what is wrong with it
};

Command parseArguments(int argc, char** argv) {
    Command command;
    auto usage = [](std::string problem) { return Command{Action::Usage, {}, std::move(problem)}; };
    bool queries = false, png = false, every = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") return {Action::Help, {}, {}};
        if (arg == "--queries") {
            if (std::exchange(queries, true)) return usage("--queries: given twice");
            command.options.queries = true;
        } else if (arg == "--png") {
            if (std::exchange(png, true)) return usage("--png: given twice");
            if (i + 1 == argc) return usage("--png: the folder DIR is missing after it");
            command.options.pngDir = argv[++i];
            if (command.options.pngDir.empty()) return usage("--png '': DIR must not be empty");
        } else if (arg == "--every") {
            if (std::exchange(every, true)) return usage("--every: given twice");
            if (i + 1 == argc) return usage("--every: the number N is missing after it");
            const std::optional<int64_t> n = plod::parseWholeNumber(argv[++i], INT32_MAX);
            if (!n || *n < 1)
                return usage("--every " + quoted(argv[i]) +
                             ": N must be a whole number from 1 to 2147483647");
            command.options.every = *n;
        } else if (arg.rfind("--png=", 0) == 0 || arg.rfind("--every=", 0) == 0 ||
                   arg.rfind("--queries=", 0) == 0) {
            return usage(quoted(arg) + ": unknown option; a value goes after a space, as in " +
                         "--png DIR");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage(quoted(arg) + ": unknown option");
        } else {
            return usage(quoted(arg) + ": unexpected argument; the script comes on standard input");
        }
    }
    if (every && !png) return usage("--every: only with --png");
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

// Every signal that would end the tool removes the picture being written, then ends the tool by
// that same signal. A signal ignored at start (nohup) stays so.
void endOnSignal(int signal) {
    plod::removeFileInProgress();
    plod::endBySignal(signal);
}

// Running out of memory, wherever it happens, is one line and status 1. The line is written
// straight to the descriptor: the stream could need memory of its own.
int outOfMemory() {
    plod::removeFileInProgress();
    constexpr char kLine[] = "plod_replay: out of memory\n";
    (void)!::write(2, kLine, sizeof kLine - 1);
    return 1;
}

int run(const Command& command) {
    switch (command.action) {
    case Action::Usage:
        std::cerr << "plod_replay: " << command.problem << "\n"
                  << kUsage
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

}  // namespace

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    plod::catchSignals(plod::endingSignalSet(), endOnSignal);
    // Past the file-size limit a write then fails with EFBIG, as on a full disk, and the tool
    // says so and removes its partial picture, instead of dying of the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        std::ios::sync_with_stdio(false);  // takes buffers of its own
        return run(parseArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}
