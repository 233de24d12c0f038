// PNG writing by hand, so that every byte is ours to fix: the signature, then chunks of length,
// type, data and CRC-32, with the pixels in one IDAT compressed by zlib at fixed settings.
#include "artwork_generator.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "artwork_shapes.h"

namespace plod {

namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

constexpr unsigned char kColourRgb = 2;
constexpr unsigned char kColourRgba = 6;

void putU16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

void putU32(Bytes& out, uint32_t value) {
    putU16(out, value >> 16);
    putU16(out, value & 0xffff);
}

void appendChunk(Bytes& png, std::string_view type, const Bytes& data) {
    putU32(png, static_cast<uint32_t>(data.size()));
    const std::size_t typeStart = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + typeStart,
                            static_cast<uInt>(png.size() - typeStart));
    putU32(png, static_cast<uint32_t>(crc));
}

Bytes header(int width, int height, unsigned char colourType) {
    Bytes data;
    putU32(data, static_cast<uint32_t>(width));
    putU32(data, static_cast<uint32_t>(height));
    data.push_back(8);  // bits per sample
    data.push_back(colourType);
    data.push_back(0);  // deflate
    data.push_back(0);  // the one filter method
    data.push_back(0);  // not interlaced
    return data;
}

Bytes standardRgb() { return {0}; }  // sRGB, perceptual rendering intent

Bytes whiteBackground() {
    Bytes data;
    for (int sample = 0; sample < 3; ++sample) putU16(data, 255);
    return data;
}

Bytes pixelsPerMetre() {
    Bytes data;
    putU32(data, 2835);  // 72 dots per inch, both ways
    putU32(data, 2835);
    data.push_back(1);  // the unit is the metre
    return data;
}

// A fixed date, so that the files come out the same whenever they are made.
Bytes timeStamp() {
    Bytes data;
    putU16(data, 2026);
    for (unsigned char part : {1, 1, 0, 0, 0}) data.push_back(part);  // month, day, h, m, s
    return data;
}

Bytes comment(std::string_view keyword, std::string_view text) {
    Bytes data(keyword.begin(), keyword.end());
    data.push_back(0);
    data.insert(data.end(), text.begin(), text.end());
    return data;
}

Bytes compress(const Bytes& raw) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib could not start");
    }
    Bytes out(deflateBound(&stream, static_cast<uLong>(raw.size())));
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("zlib could not compress");
    return out;
}

// Each row behind filter type 0, unfiltered: the image is long runs of a few greys, which
// deflate packs better as they are than any of the difference filters does.
Bytes unfilteredRows(const Bytes& samples, std::size_t rowBytes) {
    Bytes raw;
    raw.reserve(samples.size() + samples.size() / rowBytes);
    for (std::size_t start = 0; start < samples.size(); start += rowBytes) {
        raw.push_back(0);
        raw.insert(raw.end(), samples.begin() + static_cast<std::ptrdiff_t>(start),
                   samples.begin() + static_cast<std::ptrdiff_t>(start + rowBytes));
    }
    return raw;
}

Bytes beginPng(int width, int height, unsigned char colourType) {
    Bytes png(std::begin(kSignature), std::end(kSignature));
    appendChunk(png, "IHDR", header(width, height, colourType));
    return png;
}

void endPng(Bytes& png, const Bytes& samples, std::size_t rowBytes) {
    appendChunk(png, "IDAT", compress(unfilteredRows(samples, rowBytes)));
    appendChunk(png, "IEND", {});
}

}  // namespace

std::vector<unsigned char> makeOldBodyPng() {
    const GreyImage body = paintOldBody();
    Bytes samples;
    samples.reserve(body.grey.size() * 4);
    for (std::size_t i = 0; i < body.grey.size(); ++i) {
        for (int channel = 0; channel < 3; ++channel) samples.push_back(body.grey[i]);
        samples.push_back(body.alpha[i]);
    }
    Bytes png = beginPng(body.width, body.height, kColourRgba);
    appendChunk(png, "sRGB", standardRgb());
    appendChunk(png, "bKGD", whiteBackground());
    appendChunk(png, "pHYs", pixelsPerMetre());
    appendChunk(png, "tIME", timeStamp());
    endPng(png, samples, static_cast<std::size_t>(body.width) * 4);
    return png;
}

std::vector<unsigned char> makeGrayPng() {
    const Bytes samples = {kFillGrey, kFillGrey, kFillGrey};
    Bytes png = beginPng(1, 1, kColourRgb);
    appendChunk(png, "sRGB", standardRgb());
    appendChunk(png, "pHYs", pixelsPerMetre());
    appendChunk(png, "tIME", timeStamp());
    appendChunk(png, "tEXt", comment("Comment", "plod leg grey"));
    endPng(png, samples, samples.size());
    return png;
}

}  // namespace plod
