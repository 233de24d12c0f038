#pragma once
// plod_replay's work, callable in-process: runs the real game from start-up against a key
// script and writes one state line per frame.
//
//     std::istringstream script("10 R F\n");
//     std::ostringstream out, err;
//     int status = runReplay(script, out, err, {});
#include <cstdint>
#include <iosfwd>
#include <string>

#include "state.h"

namespace plod {

struct ReplayOptions {
    bool queries = false;  // a "Q frame LETTERS" line before each state line
    std::string pngDir;    // where to write frame-NNNNNN.png; empty: none
    int64_t every = 1;     // with pngDir: only frames whose number is a multiple of this
};

// The 26 fields of one frame: frameNumber posture bodyHeight targetBodyHeight, then the 11
// fields of leftLeg and of rightLeg. Floats as "%.9g" of the value widened to double.
std::string stateLine(const Game& game);

// Returns the exit status: 0 at Escape or at the end of the script; 2 for a malformed script
// (one message on `err`, before any frame runs); 1 when pngDir cannot take files (one message
// on `err`, before the script is read), or when the script cannot be read, the output cannot be
// written or a picture cannot be written (one message on `err`; no frame runs after the
// failure, and no partial picture is left). Leaves no script loaded in the backend.
int runReplay(std::istream& script, std::ostream& out, std::ostream& err,
              const ReplayOptions& options);

}  // namespace plod
