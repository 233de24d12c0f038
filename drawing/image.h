#pragma once
// PNG images and the sprites made from them.
//
// decodePng turns PNG bytes into 8-bit RGBA samples with no gamma or background applied; an
// image that cannot be decoded is an empty result with a reason. makeSprite applies the load
// options (mask, filter, handle) that loadSprite uses.
//
//     ImageResult r = decodePng(bytes, size);
//     if (!r.image) std::fprintf(stderr, "%s\n", r.error.c_str());
//     Sprite s = makeSprite(*r.image, kDefaultSpriteOptions, /*centreHandle=*/true);
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plod {

struct Image {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;      // colour type with alpha (or a tRNS chunk)
    std::vector<uint8_t> rgba;  // width * height * 4 samples, rows top to bottom
};

struct ImageResult {
    std::optional<Image> image;
    std::string error;  // why there is no image
};

ImageResult decodePng(const unsigned char* bytes, std::size_t size);

struct SpriteOptions {
    bool masked = true;    // an image without alpha: black transparent, the rest opaque
    bool filtered = true;  // bilinear sampling clamped at the edges; else nearest
};
inline constexpr SpriteOptions kDefaultSpriteOptions{};

struct Sprite {
    int width = 0;
    int height = 0;
    SpriteOptions options;
    float handleX = 0, handleY = 0;  // image point that lands on the drawing position
    std::vector<uint8_t> rgba;       // after masking
};

Sprite makeSprite(const Image& image, const SpriteOptions& options, bool centreHandle);

}  // namespace plod
