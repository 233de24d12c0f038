// PNG decoding with libpng from memory, the sprites made from the images, and loadSprite.
#include "image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>

#include "embedded_files.h"
#include "float_rules.h"
#include "platform.h"
#include "png_errors.h"
#include "screen.h"

namespace plod {

namespace {

// Larger images are refused before any pixel memory is taken (a 16384 by 16384 RGBA image
// is already 1 GiB).
constexpr std::uint64_t kMaxPixels = 16384ull * 16384ull;
// Deflate never turns one byte into more than 1032, so a header that declares more pixel data
// than that can come from the file is refused before the pixels are allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Everything the decoder owns lives here, in decodePng's frame: a libpng error leaves
// decodeWithLibpng by longjmp, which must not skip a destructor, so that function keeps no
// object with one. The destructor frees libpng's structs on every path.
struct DecodeState {
    DecodeState() = default;
    DecodeState(const DecodeState&) = delete;
    DecodeState& operator=(const DecodeState&) = delete;
    ~DecodeState() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }

    png_structp png = nullptr;
    png_infop info = nullptr;
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    char error[kPngErrorBytes] = {};
    Image image;
    std::vector<png_bytep> rows;
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<DecodeState*>(png_get_io_ptr(png));
    if (length > state->size - state->offset) png_error(png, "the data ends before the image");
    std::memcpy(out, state->bytes + state->offset, length);
    state->offset += length;
}

bool decodeWithLibpng(DecodeState& state) {
    state.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, state.error, keepPngError, dropPngWarning);
    if (!state.png) {
        std::snprintf(state.error, sizeof state.error, "libpng could not start");
        return false;
    }
    state.info = png_create_info_struct(state.png);
    if (!state.info) {
        std::snprintf(state.error, sizeof state.error, "libpng could not start");
        return false;
    }
    if (setjmp(png_jmpbuf(state.png))) return false;

    png_structp png = state.png;
    png_infop info = state.info;
    png_set_read_fn(png, &state, readBytes);
    // A bad checksum anywhere, in an ancillary chunk too, means a damaged file.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (pixels > kMaxPixels) png_error(png, "the image is larger than 16384 by 16384 pixels");
    const std::uint64_t packedBytes = pixels * png_get_channels(png, info) * bitDepth / 8;
    if (packedBytes > kMaxInflateRatio * state.size)
        png_error(png, "the declared size needs more data than the file can hold");

    // Everything becomes 8-bit RGBA; gamma, background and the other ancillary chunks are
    // deliberately left unapplied.
    bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        hasAlpha = true;
    }
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = std::size_t{width} * 4;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");

    Image& image = state.image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.hasAlpha = hasAlpha;
    image.rgba.resize(rowBytes * height);
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = image.rgba.data() + y * rowBytes;
    png_read_image(png, state.rows.data());
    // Reading on to IEND checks the checksums of the chunks after the pixels too.
    png_read_end(png, nullptr);
    return true;
}

bool centreHandlesOnLoad = false;

std::deque<Sprite>& loadedSprites() {
    static std::deque<Sprite> sprites;  // a deque: pointers handed out stay valid as it grows
    return sprites;
}

}  // namespace

ImageResult decodePng(const unsigned char* bytes, std::size_t size) {
    if (!bytes || size == 0) return {std::nullopt, "the file is empty"};
    DecodeState state;
    state.bytes = bytes;
    state.size = size;
    try {
        if (!decodeWithLibpng(state)) return {std::nullopt, state.error};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "not enough memory for the image"};
    }
    return {std::move(state.image), {}};
}

Sprite makeSprite(const Image& image, const SpriteOptions& options, bool centreHandle) {
    Sprite sprite;
    sprite.width = image.width;
    sprite.height = image.height;
    sprite.options = options;
    sprite.rgba = image.rgba;
    // An image with alpha keeps its own transparency, black pixels included.
    if (options.masked && !image.hasAlpha) {
        for (std::size_t i = 0; i + 3 < sprite.rgba.size(); i += 4) {
            const bool black =
                sprite.rgba[i] == 0 && sprite.rgba[i + 1] == 0 && sprite.rgba[i + 2] == 0;
            sprite.rgba[i + 3] = black ? 0 : 255;
        }
    }
    if (centreHandle) {
        sprite.handleX = static_cast<float>(image.width) * 0.5f;
        sprite.handleY = static_cast<float>(image.height) * 0.5f;
    }
    return sprite;
}

void setCentreHandlesOnLoad(bool on) {
    tracePlatformCall("setCentreHandlesOnLoad");
    centreHandlesOnLoad = on;
}

const Sprite* loadSprite(const char* name) {
    tracePlatformCall("loadSprite");
    if (!name) return nullptr;
    std::optional<EmbeddedStream> stream = openEmbeddedFile(name);
    if (!stream) return nullptr;
    ImageResult decoded = decodePng(stream->bytes, stream->size);
    if (!decoded.image) return nullptr;
    return &loadedSprites().emplace_back(
        makeSprite(*decoded.image, kDefaultSpriteOptions, centreHandlesOnLoad));
}

}  // namespace plod
