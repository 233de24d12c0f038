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

// Writes encodePng(canvas) to `path`, replacing any file there once the new one is complete (it
// is written to `path` + ".part" first, a file made new: where that name is taken, by anything,
// the write fails and leaves it alone). Returns false, with the reason in `error` when given
// ("PATH: why", PATH the one that failed), if it cannot be encoded or the file cannot be
// written in full; no partial file is left then, and a file already at `path` stays as it was.
bool writePng(const Canvas& canvas, const std::string& path, std::string* error);

}  // namespace plod
