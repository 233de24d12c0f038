#pragma once
// A PNG file read back chunk by chunk, with no decoding: for tests that check which chunks a
// writer made, or that damage one part of a file on purpose.
//
//     std::optional<std::vector<PngChunk>> chunks = pngChunks(bytes);
//     if (chunks) for (const PngChunk& c : *chunks) check(c.type, c.crcMatches);
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plod::test {

inline uint32_t readBigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

struct PngChunk {
    std::size_t offset = 0;  // of its length field in the file
    std::string type;
    std::vector<unsigned char> data;
    bool crcMatches = false;

    std::size_t crcOffset() const { return offset + 8 + data.size(); }
};

// The chunks after the signature, in file order; nullopt when the signature is wrong, a chunk
// runs past the end, or bytes follow IEND. A wrong CRC is reported, not refused.
inline std::optional<std::vector<PngChunk>> pngChunks(const std::vector<unsigned char>& png) {
    // The reader's own copy of the signature, so that a wrong one in a writer shows.
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return std::nullopt;
    std::vector<PngChunk> chunks;
    std::size_t pos = 8;
    while (pos < png.size()) {
        if (png.size() - pos < 12) return std::nullopt;
        const uint32_t length = readBigEndian32(&png[pos]);
        if (png.size() - pos - 12 < length) return std::nullopt;
        PngChunk chunk;
        chunk.offset = pos;
        chunk.type.assign(reinterpret_cast<const char*>(&png[pos + 4]), 4);
        chunk.data.assign(png.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(pos + 8 + length));
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[pos + 4], length + 4);
        chunk.crcMatches = crc == readBigEndian32(&png[pos + 8 + length]);
        pos += 12 + length;
        chunks.push_back(std::move(chunk));
        if (chunks.back().type == "IEND" && pos != png.size()) return std::nullopt;
    }
    return chunks;
}

}  // namespace plod::test
