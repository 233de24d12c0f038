// PNG writing with libpng into memory, then one file write under a temporary name.
#include "png_write.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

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

bool writePng(const Canvas& canvas, const std::string& path, std::string* error) {
    std::vector<unsigned char> bytes = encodePng(canvas, error);
    if (bytes.empty()) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    // The picture takes its name only once it is complete: a full disk or a size limit must not
    // leave a truncated file that looks like a frame, nor destroy one that was there before.
    const std::string partial = path + ".part";
    auto fail = [&](const std::string& failed, int why, bool created) {
        if (created) std::remove(partial.c_str());
        if (error) *error = failed + ": " + std::strerror(why);
        return false;
    };
    // Made new or not at all: whatever already holds the name (a file left by a run that was
    // killed, or a symbolic link to someone's file) is neither followed nor overwritten.
    const int fd =
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd == -1) return fail(partial, errno, false);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int why = errno;
        ::close(fd);
        return fail(partial, why, true);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    // The stream's buffer holds the end of the file, or all of a small one, until the close:
    // a full disk or a size limit can show only there.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) return fail(partial, written ? errno : writeErrno, true);
    if (std::rename(partial.c_str(), path.c_str()) != 0) return fail(path, errno, true);
    return true;
}

}  // namespace plod
