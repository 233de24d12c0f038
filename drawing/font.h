#pragma once
// The built-in bitmap font of drawLabel: 96 glyphs for the character codes 32 to 127, each 8
// pixels wide and 16 high, one bit per pixel. A glyph's row holds its 8 pixels from bit 7 (the
// leftmost column) down to bit 0; a code outside 32 to 127 has no glyph.
//
//     const Glyph* glyph = glyphFor('R');
//     for (int y = 0; y < kGlyphHeight; ++y)
//         for (int x = 0; x < kGlyphWidth; ++x) if (glyph->isSet(x, y)) plot(penX + x, y);
#include <cstdint>

namespace plod {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kFirstGlyphCode = 32;
inline constexpr int kLastGlyphCode = 127;

struct Glyph {
    uint8_t rows[kGlyphHeight] = {};

    constexpr bool isSet(int x, int y) const { return (rows[y] >> (kGlyphWidth - 1 - x)) & 1; }
};

// The glyph of `code`, or nullptr when `code` lies outside 32 to 127.
const Glyph* glyphFor(int code);

}  // namespace plod
