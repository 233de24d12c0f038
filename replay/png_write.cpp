// PNG writing with libpng into memory, then one file write under a temporary name of the
// process's own.
#include "png_write.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>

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
    char error[256] = {};  // a fixed buffer: the error handler must not allocate
    std::vector<unsigned char> out;
    std::vector<unsigned char> row;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<EncodeState*>(png_get_io_ptr(png));
    state->out.insert(state->out.end(), data, data + length);
}

void flushNothing(png_structp) {}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<EncodeState*>(png_get_error_ptr(png));
    std::snprintf(state->error, sizeof state->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

bool encodeWithLibpng(const Canvas& canvas, EncodeState& state) {
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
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

// The temporary file being made, for removeFileInProgress in a signal handler: a fixed buffer,
// since the handler must not allocate, set and cleared only with the stop signals held off.
char gInProgress[4096 + 64];
volatile std::sig_atomic_t gHaveInProgress = 0;

// Makes a new file under the first free partialName of `path` and notes it as in progress;
// returns its descriptor, or -1 with the reason in errno.
int createPartial(const std::string& path, std::string& partial) {
    for (int attempt = 0; attempt < kPartialNameTries; ++attempt) {
        partial = partialName(path, attempt);
        if (partial.size() >= sizeof gInProgress) {
            errno = ENAMETOOLONG;
            return -1;
        }
        StopSignalsHeld held;
        // Made new or not at all: whatever holds the name (a file left by a run that was
        // killed outright, or a symbolic link to someone's file) is left as it is.
        const int fd =
            ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd != -1) {
            std::memcpy(gInProgress, partial.c_str(), partial.size() + 1);
            gHaveInProgress = 1;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Ends the file in progress: renamed to `path` when given, else removed. Returns false, with the
// reason in errno, if the rename fails; the file is removed then.
bool finishPartial(const std::string& partial, const char* path) {
    StopSignalsHeld held;
    gHaveInProgress = 0;
    if (path && std::rename(partial.c_str(), path) == 0) return true;
    const int why = errno;
    ::unlink(partial.c_str());
    errno = why;
    return false;
}

}  // namespace

std::string partialName(const std::string& path, int attempt) {
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, base) + "." + path.substr(base) + "." + std::to_string(::getpid()) + "." +
           std::to_string(attempt) + ".part";
}

void removeFileInProgress() {
    if (gHaveInProgress) ::unlink(gInProgress);
}

bool canWriteInto(const std::string& dir, std::string* error) {
    struct stat info = {};
    const int why = ::stat(dir.c_str(), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (why != 0) {
        if (error) *error = std::strerror(why);
        return false;
    }
    std::string partial;
    const int fd = createPartial(dir + "/plod_replay", partial);
    if (fd == -1) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    finishPartial(partial, nullptr);
    return true;
}

bool writePng(const Canvas& canvas, const std::string& path, std::string* error) {
    std::vector<unsigned char> bytes = encodePng(canvas, error);
    if (bytes.empty()) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    // The picture takes its name only once it is complete: a full disk or a size limit must not
    // leave a truncated file that looks like a frame, nor destroy one that was there before.
    auto fail = [&](int why) {
        if (error) *error = path + ": " + std::strerror(why);
        return false;
    };
    std::string partial;
    const int fd = createPartial(path, partial);
    if (fd == -1) return fail(errno);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int why = errno;
        ::close(fd);
        finishPartial(partial, nullptr);
        return fail(why);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    // The stream's buffer holds the end of the file, or all of a small one, until the close:
    // a full disk or a size limit can show only there.
    const bool closed = std::fclose(file) == 0;
    const int closeErrno = errno;
    if (!written || !closed) {
        finishPartial(partial, nullptr);
        return fail(written ? closeErrno : writeErrno);
    }
    if (!finishPartial(partial, path.c_str())) return fail(errno);
    return true;
}

}  // namespace plod
