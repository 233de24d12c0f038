// PNG writing with libpng into memory, then one file write under a temporary name of the
// process's own, in a folder held open.
#include "png_write.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include "png_errors.h"
#include "stop_signals.h"

namespace plod {

namespace {

// Everything with a destructor lives here, in the caller's frame: a libpng error leaves
// encodeWithLibpng by longjmp, which must not skip a destructor.
struct EncodeState {
    EncodeState() = default;
    EncodeState(const EncodeState&) = delete;
    EncodeState& operator=(const EncodeState&) = delete;
    ~EncodeState() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }

    png_structp png = nullptr;
    png_infop info = nullptr;
    char error[kPngErrorBytes] = {};
    std::vector<unsigned char> out;
    std::vector<unsigned char> row;
};

// Called from inside libpng, which an exception must not cross: running out of memory here
// becomes libpng's error, raised once the exception is done with.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<EncodeState*>(png_get_io_ptr(png));
    bool grown = true;
    try {
        state->out.insert(state->out.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

bool encodeWithLibpng(const Canvas& canvas, EncodeState& state) {
    state.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, state.error, keepPngError, dropPngWarning);
    if (state.png) state.info = png_create_info_struct(state.png);
    if (!state.info) {
        std::snprintf(state.error, sizeof state.error, "libpng could not start");
        return false;
    }
    if (setjmp(png_jmpbuf(state.png))) return false;

    png_structp png = state.png;
    png_set_write_fn(png, &state, appendBytes, flushNothing);
    // Replays write many frames of mostly flat colour: the fastest level and the "up" filter
    // alone make files as small as the adaptive filters do, several times faster.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, state.info, static_cast<png_uint_32>(canvas.width),
                 static_cast<png_uint_32>(canvas.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, state.info);
    state.row.resize(static_cast<std::size_t>(canvas.width) * 3);
    for (int y = 0; y < canvas.height; ++y) {
        unsigned char* out = state.row.data();
        for (int x = 0; x < canvas.width; ++x) {
            const std::uint32_t p = canvas.pixel(x, y);
            *out++ = static_cast<unsigned char>(p >> 16);
            *out++ = static_cast<unsigned char>(p >> 8);
            *out++ = static_cast<unsigned char>(p);
        }
        png_write_row(png, state.row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<unsigned char> encodePng(const Canvas& canvas, std::string* error) {
    if (canvas.width <= 0 || canvas.height <= 0 ||
        canvas.pixels.size() != static_cast<std::size_t>(canvas.width) * canvas.height) {
        if (error) *error = "the canvas has no pixels";
        return {};
    }
    EncodeState state;
    if (!encodeWithLibpng(canvas, state)) {
        if (error) *error = state.error;
        return {};
    }
    return std::move(state.out);
}

namespace {

// The temporary file being made, for removeFileInProgress in a signal handler: its folder and a
// fixed buffer for its name, since the handler must not allocate, set and cleared only with the
// ending signals held off.
int gInProgressFolder = -1;
char gInProgress[256];
volatile std::sig_atomic_t gHaveInProgress = 0;

// The signals held off while the file in progress is noted or given up; worked out once, since
// every picture holds them twice.
const sigset_t& endingSignals() {
    static const sigset_t signals = endingSignalSet();
    return signals;
}

// What a message says when every temporary name of `name` was tried and found taken.
std::string takenNames(const std::string& name) {
    return "the temporary names " + partialName(name, 0) + " to " +
           partialName(name, kPartialNameTries - 1) + " are all taken";
}

// Makes a new file in `folder` under the first free partialName of `name` and notes it as in
// progress; returns its descriptor, or -1 with the reason in errno (EEXIST: every name taken).
int createPartial(int folder, const std::string& name, std::string& partial) {
    for (int attempt = 0; attempt < kPartialNameTries; ++attempt) {
        partial = partialName(name, attempt);
        if (partial.size() >= sizeof gInProgress) {
            errno = ENAMETOOLONG;
            return -1;
        }
        SignalsHeld held(endingSignals());
        // Made new or not at all: whatever holds the name (a file left by a run that was
        // killed outright, or a symbolic link to someone's file) is left as it is.
        const int fd = ::openat(folder, partial.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd != -1) {
            std::memcpy(gInProgress, partial.c_str(), partial.size() + 1);
            gInProgressFolder = folder;
            gHaveInProgress = 1;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// How the file in progress ended when it did not take its name: why it failed, and, if it could
// not be removed either, why not.
struct Failure {
    int why = 0;
    int notRemoved = 0;
};

// Ends the file in progress: renamed to `name` when given, else removed. Returns nothing when
// the rename is done; else the reason (`why` if given, or the rename's), the file removed.
std::optional<Failure> finishPartial(int folder, const std::string& partial, const char* name,
                                     int why = 0) {
    SignalsHeld held(endingSignals());
    gHaveInProgress = 0;
    if (name && ::renameat(folder, partial.c_str(), folder, name) == 0) return std::nullopt;
    Failure failure{why != 0 ? why : errno, 0};
    if (::unlinkat(folder, partial.c_str(), 0) != 0) failure.notRemoved = errno;
    return failure;
}

std::string describe(const Failure& failure, const std::string& partial) {
    std::string text = std::strerror(failure.why);
    if (failure.notRemoved != 0)
        text += std::string("; its temporary file ") + partial +
                " could not be removed: " + std::strerror(failure.notRemoved);
    return text;
}

// The longest name a picture takes: "frame-" and a frame number of as many digits as the
// largest frame count has, then ".png".
constexpr std::size_t kLongestPictureName = sizeof "frame-9223372036854775807.png" - 1;

}  // namespace

std::string partialName(const std::string& name, int attempt) {
    return "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".part";
}

void removeFileInProgress() {
    if (gHaveInProgress) ::unlinkat(gInProgressFolder, gInProgress, 0);
}

std::optional<PictureFolder> PictureFolder::open(const std::string& dir, std::string* error) {
    // A handle on the folder itself, not its contents: a folder that can be written in but not
    // listed takes pictures too.
    const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd == -1) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    PictureFolder folder(fd);
    // As long a name as the longest temporary one: a picture's name plus one more digit of
    // its try, since the probe's first try has one digit and a picture's last has two.
    std::string probe = "plod_replay";
    probe.resize(kLongestPictureName + 1, '-');
    std::string partial;
    const int made = createPartial(fd, probe, partial);
    if (made == -1) {
        if (error) *error = errno == EEXIST ? takenNames(probe) : std::strerror(errno);
        return std::nullopt;
    }
    ::close(made);
    if (const std::optional<Failure> failure = finishPartial(fd, partial, nullptr);
        failure && failure->notRemoved != 0) {
        if (error)
            *error = "its test file " + partial +
                     " could not be removed: " + std::strerror(failure->notRemoved);
        return std::nullopt;
    }
    return folder;
}

PictureFolder::PictureFolder(PictureFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

PictureFolder::~PictureFolder() {
    if (fd_ != -1) ::close(fd_);
}

bool PictureFolder::write(const Canvas& canvas, const std::string& name, std::string* error) const {
    std::vector<unsigned char> bytes = encodePng(canvas, error);
    if (bytes.empty()) return false;
    // The picture takes its name only once it is complete: a full disk or a size limit must not
    // leave a truncated file that looks like a frame, nor destroy one that was there before.
    std::string partial;
    const int fd = createPartial(fd_, name, partial);
    if (fd == -1) {
        if (error) *error = errno == EEXIST ? takenNames(name) : std::strerror(errno);
        return false;
    }
    auto fail = [&](int why) {
        const std::optional<Failure> failure = finishPartial(fd_, partial, nullptr, why);
        if (error) *error = describe(*failure, partial);
        return false;
    };
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int why = errno;
        ::close(fd);
        return fail(why);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    // The stream's buffer holds the end of the file, or all of a small one, until the close:
    // a full disk or a size limit can show only there.
    const bool closed = std::fclose(file) == 0;
    const int closeErrno = errno;
    if (!written || !closed) return fail(written ? closeErrno : writeErrno);
    if (const std::optional<Failure> failure = finishPartial(fd_, partial, name.c_str())) {
        if (error) *error = describe(*failure, partial);
        return false;
    }
    return true;
}

}  // namespace plod
