/*
 * Writes the pieces of a PNG file by hand: big-endian numbers, whole chunks closed by a CRC-32
 * computed with zlib, and the IHDR data. Both appendPngChunk and pngHeader build their numbers
 * from the two append functions, the 32-bit one through the 16-bit one.
 */
#include "png_file.h"

#include <zlib.h>

#include <cstddef>

namespace plod {

// High byte first; bits above 16 are dropped, so 0x12345 writes 0x23 then 0x45.
void appendBigEndian16(std::vector<unsigned char>& out, uint32_t value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

// 0x01020304 goes out as 01 02 03 04, the high half first.
void appendBigEndian32(std::vector<unsigned char>& out, uint32_t value) {
    appendBigEndian16(out, value >> 16);
    appendBigEndian16(out, value & 0xffff);
}

// The length counts only the data, so an empty IEND chunk is 12 bytes: length 0, the type and the
// CRC.
void appendPngChunk(std::vector<unsigned char>& png, std::string_view type,
                    const std::vector<unsigned char>& data) {
    appendBigEndian32(png, static_cast<uint32_t>(data.size()));
    const std::size_t typeStart = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + typeStart,
                            static_cast<uInt>(png.size() - typeStart));
    appendBigEndian32(png, static_cast<uint32_t>(crc));
}

std::vector<unsigned char> pngHeader(uint32_t width, uint32_t height, uint8_t bitDepth,
                                     uint8_t colourType, uint8_t interlace) {
    std::vector<unsigned char> data;
    appendBigEndian32(data, width);
    appendBigEndian32(data, height);
    data.push_back(bitDepth);
    data.push_back(colourType);
    data.push_back(0);  // deflate
    data.push_back(0);  // the one filter method
    data.push_back(interlace);
    return data;
}

}  // namespace plod
