// The two pictures as PNG files whose every byte is fixed: the chunks written by hand, the pixels
// in one IDAT compressed by zlib at fixed settings.
#include "artwork_generator.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "artwork_shapes.h"
#include "png_file.h"

namespace plod {

namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kColourRgb = 2;
constexpr unsigned char kColourRgba = 6;

Bytes standardRgb() { return {0}; }  // sRGB, perceptual rendering intent

Bytes whiteBackground() {
    Bytes data;
    for (int sample = 0; sample < 3; ++sample) appendBigEndian16(data, 255);
    return data;
}

Bytes pixelsPerMetre() {
    Bytes data;
    appendBigEndian32(data, 2835);  // 72 dots per inch, both ways
    appendBigEndian32(data, 2835);
    data.push_back(1);  // the unit is the metre
    return data;
}

// A fixed date, so that the files come out the same whenever they are made.
Bytes timeStamp() {
    Bytes data;
    appendBigEndian16(data, 2026);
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
    Bytes png(std::begin(kPngSignature), std::end(kPngSignature));
    appendPngChunk(
        png, "IHDR",
        pngHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8, colourType));
    return png;
}

void endPng(Bytes& png, const Bytes& samples, std::size_t rowBytes) {
    appendPngChunk(png, "IDAT", compress(unfilteredRows(samples, rowBytes)));
    appendPngChunk(png, "IEND", {});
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
    appendPngChunk(png, "sRGB", standardRgb());
    appendPngChunk(png, "bKGD", whiteBackground());
    appendPngChunk(png, "pHYs", pixelsPerMetre());
    appendPngChunk(png, "tIME", timeStamp());
    endPng(png, samples, static_cast<std::size_t>(body.width) * 4);
    return png;
}

std::vector<unsigned char> makeGrayPng() {
    const Bytes samples = {kFillGrey, kFillGrey, kFillGrey};
    Bytes png = beginPng(1, 1, kColourRgb);
    appendPngChunk(png, "sRGB", standardRgb());
    appendPngChunk(png, "pHYs", pixelsPerMetre());
    appendPngChunk(png, "tIME", timeStamp());
    appendPngChunk(png, "tEXt", comment("Comment", "plod leg grey"));
    endPng(png, samples, samples.size());
    return png;
}

}  // namespace plod
