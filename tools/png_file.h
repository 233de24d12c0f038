#pragma once
// PNG files written by hand, so that every byte is the caller's to fix: the signature, then
// chunks of length, type, data and CRC-32. The artwork generator writes the game's pictures
// with it, and the tests their own small and damaged files.
//
//     std::vector<unsigned char> png(std::begin(kPngSignature), std::end(kPngSignature));
//     appendPngChunk(png, "IHDR", pngHeader(1, 1, 8, 2));
//     appendPngChunk(png, "IDAT", deflated);  // then "IEND" with no data
#include <cstdint>
#include <string_view>
#include <vector>

namespace plod {

inline constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Numbers in PNG are big-endian; the 16-bit form writes the low 16 bits of `value`.
void appendBigEndian16(std::vector<unsigned char>& out, uint32_t value);
void appendBigEndian32(std::vector<unsigned char>& out, uint32_t value);

// One chunk at the end of `png`: the data's length, the four-letter type, the data, and the
// CRC-32 of type and data. Nothing is checked, so a test may write a chunk a reader must refuse.
void appendPngChunk(std::vector<unsigned char>& png, std::string_view type,
                    const std::vector<unsigned char>& data);

// The IHDR chunk's 13 bytes, with compression and filter method 0; interlace 1 is Adam7.
std::vector<unsigned char> pngHeader(uint32_t width, uint32_t height, uint8_t bitDepth,
                                     uint8_t colourType, uint8_t interlace = 0);

}  // namespace plod
