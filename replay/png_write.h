#pragma once
// Writing a canvas as an 8-bit RGB PNG: plod_replay's --png frames, and tests that look at them.
// The canvas's alpha (always opaque) is dropped.
//
//     std::string why;
//     if (!writePng(screenCanvas(), "frame-000000.png", &why)) std::cerr << why << '\n';
//     std::vector<unsigned char> bytes = encodePng(canvas);  // empty when it cannot be encoded
#include <string>
#include <vector>

#include "canvas.h"

namespace plod {

// The PNG file of `canvas` in memory; empty, with the reason in `error` when given, if the
// canvas has no pixels or libpng fails.
std::vector<unsigned char> encodePng(const Canvas& canvas, std::string* error = nullptr);

// How many temporary names a picture tries before it gives up.
inline constexpr int kPartialNameTries = 100;

// The temporary name of try `attempt` (from 0) for the file `path`: hidden, in the same folder,
// and this process's own, "DIR/.NAME.PID.ATTEMPT.part" for "DIR/NAME".
std::string partialName(const std::string& path, int attempt);

// Writes encodePng(canvas) to `path`, replacing any file there once the new one is complete. It
// is written under a partialName first, a file made new: a name that is taken, by anything, is
// neither followed nor overwritten but passed over for the next try. Returns false, with the
// reason in `error` when given ("PATH: why"), if it cannot be encoded or the file cannot be
// written in full; no partial file is left then, and a file already at `path` stays as it was.
bool writePng(const Canvas& canvas, const std::string& path, std::string* error);

// Whether writePng can make files in `dir`, found by making one there (under a partialName of
// "DIR/plod_replay") and removing it; false, with the system's reason in `error`, if not.
bool canWriteInto(const std::string& dir, std::string* error);

// Removes the temporary file writePng or canWriteInto is making, if there is one. Safe in a
// signal handler, for one that then ends the process: SIGINT, SIGTERM and SIGHUP are held off
// while the name is taken and while it is given up, so the file is never left unnamed here.
void removeFileInProgress();

}  // namespace plod
