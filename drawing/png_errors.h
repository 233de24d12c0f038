#pragma once
// libpng's errors as values, for the PNG reading and writing alike. libpng reports an error by
// calling a handler that must not return; this one keeps the message in the caller's fixed
// buffer and jumps back to the caller's setjmp, which then returns false with it:
//
//     char error[kPngErrorBytes] = {};
//     png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, keepPngError,
//                                              dropPngWarning);
//     if (setjmp(png_jmpbuf(png))) return false;  // error holds why
#include <png.h>

#include <cstddef>
#include <cstdio>

namespace plod {

// The size of the buffer keepPngError writes: fixed, since the handler must not allocate.
inline constexpr std::size_t kPngErrorBytes = 256;

// The error handler: the error pointer given to libpng is a char[kPngErrorBytes].
[[noreturn]] inline void keepPngError(png_structp png, png_const_charp message) {
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), kPngErrorBytes, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (an unknown chunk, a benign oddity) change nothing and must not reach stderr.
inline void dropPngWarning(png_structp, png_const_charp) {}

}  // namespace plod
