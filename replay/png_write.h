#pragma once
// Writing a canvas as an 8-bit RGB PNG: plod_replay's --png frames, and tests that look at them.
// The canvas's alpha (always opaque) is dropped. The pictures go into a folder opened once, so
// that its name is looked up once: a folder moved or swapped for another mid-run changes
// nothing, the pictures go on into the one that was opened.
//
//     std::string why;
//     std::optional<PictureFolder> folder = PictureFolder::open("pictures", &why);
//     if (!folder || !folder->write(screenCanvas(), "frame-000000.png", &why))
//         std::cerr << why << '\n';
//     std::vector<unsigned char> bytes = encodePng(canvas);  // empty when it cannot be encoded
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"

namespace plod {

// The PNG file of `canvas` in memory; empty, with the reason in `error` when given, if the
// canvas has no pixels or libpng fails (running out of memory among the reasons).
std::vector<unsigned char> encodePng(const Canvas& canvas, std::string* error = nullptr);

// How many temporary names a picture tries before it gives up.
inline constexpr int kPartialNameTries = 100;

// The temporary name of try `attempt` (from 0) for the file `name`: hidden, and this process's
// own, ".NAME.PID.ATTEMPT.part".
std::string partialName(const std::string& name, int attempt);

// A folder that takes pictures, held open from the check before the first frame to the end.
class PictureFolder {
public:
    // Opens `dir` and checks that it can take the longest picture name a run can make (frame
    // numbers gain digits past 999,999, up to the largest a frame count can reach), by making a
    // file of a name that long there and removing it. Empty, with the reason in `error`, if
    // `dir` is not a folder, a file cannot be made in it, or the one made cannot be removed.
    static std::optional<PictureFolder> open(const std::string& dir, std::string* error);

    PictureFolder(PictureFolder&& other) noexcept;
    PictureFolder& operator=(PictureFolder&&) = delete;
    ~PictureFolder();

    // Writes encodePng(canvas) as `name` (a name without a slash) in the folder, replacing any
    // file there once the new one is complete. It is written under a partialName first, a file
    // made new: a name that is taken, by anything, is neither followed nor overwritten but
    // passed over for the next try. Returns false, with the reason in `error`, if it cannot be
    // encoded or the file cannot be written in full; no partial file is left then (or, should
    // its removal fail too, the reason says so and names it), and a file already at `name`
    // stays as it was.
    bool write(const Canvas& canvas, const std::string& name, std::string* error) const;

private:
    explicit PictureFolder(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Removes the temporary file PictureFolder is making, if there is one. Safe in a signal handler,
// for one that then ends the process: the signals that end the process are held off while the
// name is taken and while it is given up, so the file is never left unnamed here.
void removeFileInProgress();

}  // namespace plod
