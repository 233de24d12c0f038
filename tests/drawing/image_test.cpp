// PNG decoding, masking, handles and loadSprite, on small PNG files built here byte by byte, a
// corpus of damaged ones, and the game's artwork compiled into it.
#include "image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "embedded_artwork.h"
#include "embedded_files.h"
#include "game_fixture.h"
#include "platform.h"
#include "png_chunks.h"
#include "png_file.h"

namespace plod {
namespace {

using Bytes = std::vector<unsigned char>;

// ---- building PNG files by hand ----

Bytes deflate(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

const Bytes kSignature(std::begin(kPngSignature), std::end(kPngSignature));

struct Chunk {
    std::string type;
    Bytes data;
};

// A whole file: signature, IHDR, the chunks given, one IDAT holding `scanlines` (each row's
// packed bytes, filter type 0 added here), IEND.
struct PngRecipe {
    int width = 1, height = 1, bitDepth = 8, colourType = 2;
    Bytes scanlines;
    std::vector<Chunk> chunks;  // before IDAT: PLTE, tRNS, ancillary chunks
};

int channelsOf(int colourType) {
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    }
    return 0;
}

Bytes makePng(const PngRecipe& r) {
    const std::size_t rowBytes =
        (static_cast<std::size_t>(r.width) * channelsOf(r.colourType) * r.bitDepth + 7) / 8;
    Bytes raw;
    for (int y = 0; y < r.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), r.scanlines.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                   r.scanlines.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
    }
    Bytes out = kSignature;
    appendPngChunk(out, "IHDR", pngHeader(r.width, r.height, r.bitDepth, r.colourType));
    for (const Chunk& c : r.chunks) appendPngChunk(out, c.type, c.data);
    appendPngChunk(out, "IDAT", deflate(raw));
    appendPngChunk(out, "IEND", {});
    return out;
}

// An 8-bit RGB file in Adam7 order; `rgb` holds the pixels row by row.
Bytes makeInterlacedRgb(int width, int height, const Bytes& rgb) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    Bytes raw;
    for (const Pass& p : passes) {
        if (p.x0 >= width) continue;  // a pass with no columns has no rows either
        for (int y = p.y0; y < height; y += p.dy) {
            raw.push_back(0);
            for (int x = p.x0; x < width; x += p.dx)
                for (int c = 0; c < 3; ++c)
                    raw.push_back(rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]);
        }
    }
    Bytes out = kSignature;
    appendPngChunk(out, "IHDR", pngHeader(width, height, 8, 2, 1));
    appendPngChunk(out, "IDAT", deflate(raw));
    appendPngChunk(out, "IEND", {});
    return out;
}

ImageResult decode(const Bytes& bytes) { return decodePng(bytes.data(), bytes.size()); }

// ---- valid files decode to the right RGBA ----

struct DecodeCase {
    const char* name;
    PngRecipe png;
    bool hasAlpha;
    Bytes rgba;
};

Bytes be16(std::uint16_t v) {
    return {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

const Bytes kPalette = {255, 0, 0, 0, 255, 0, 0, 0, 255};

std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases = {
        {"rgb8", {2, 1, 8, 2, {10, 20, 30, 0, 0, 0}, {}}, false, {10, 20, 30, 255, 0, 0, 0, 255}},
        {"rgba8",
         {2, 1, 8, 6, {1, 2, 3, 4, 250, 251, 252, 0}, {}},
         true,
         {1, 2, 3, 4, 250, 251, 252, 0}},
        {"grey8",
         {3, 1, 8, 0, {0, 7, 255}, {}},
         false,
         {0, 0, 0, 255, 7, 7, 7, 255, 255, 255, 255, 255}},
        {"greyAlpha8",
         {2, 1, 8, 4, {50, 128, 200, 0}, {}},
         true,
         {50, 50, 50, 128, 200, 200, 200, 0}},
        {"palette8",
         {3, 1, 8, 3, {2, 0, 1}, {{"PLTE", kPalette}}},
         false,
         {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
        {"palette8WithTrns",
         {3, 1, 8, 3, {2, 0, 1}, {{"PLTE", kPalette}, {"tRNS", {0, 128}}}},
         true,
         {0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 128}},
        {"palette4",
         {3, 1, 4, 3, {0x12, 0x00}, {{"PLTE", kPalette}}},
         false,
         {0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255}},
        {"grey1",
         {10, 1, 1, 0, {0xB0, 0x80}, {}},
         false,
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255,
          0,   0,   0,   255, 0, 0, 0, 255, 0,   0,   0,   255, 255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey2",
         {4, 1, 2, 0, {0x1B}, {}},
         false,
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"grey4", {2, 1, 4, 0, {0x3F}, {}}, false, {51, 51, 51, 255, 255, 255, 255, 255}},
        // 16-bit samples keep their high byte: 0x12FF gives 0x12 and 0x00FF gives 0, where
        // rounding would give 0x13 and 1.
        {"rgb16",
         {2,
          1,
          16,
          2,
          {0x12, 0xFF, 0xAB, 0xCD, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0x80, 0x01, 0x02},
          {}},
         false,
         {0x12, 0xAB, 0xFF, 255, 0x00, 0x80, 0x01, 255}},
        {"rgba16",
         {1, 1, 16, 6, {0x10, 0xFF, 0x20, 0x00, 0x30, 0x80, 0x7F, 0xFF}, {}},
         true,
         {0x10, 0x20, 0x30, 0x7F}},
        {"grey16",
         {2, 1, 16, 0, {0xAB, 0xFF, 0x01, 0x00}, {}},
         false,
         {0xAB, 0xAB, 0xAB, 255, 1, 1, 1, 255}},
        {"grey8WithTrns",
         {2, 1, 8, 0, {7, 200}, {{"tRNS", be16(7)}}},
         true,
         {7, 7, 7, 0, 200, 200, 200, 255}},
        {"grey1WithTrns",
         {2, 1, 1, 0, {0x40}, {{"tRNS", be16(0)}}},
         true,
         {0, 0, 0, 0, 255, 255, 255, 255}},
        {"rgb8WithTrns",
         {2, 1, 8, 2, {10, 20, 30, 40, 50, 60}, {{"tRNS", {0, 40, 0, 50, 0, 60}}}},
         true,
         {10, 20, 30, 255, 40, 50, 60, 0}},
        // The transparent colour is matched on all 16 bits, before the low byte goes.
        {"rgb16WithTrns",
         {2,
          1,
          16,
          2,
          {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x12, 0x35, 0x56, 0x78, 0x9A, 0xBC},
          {{"tRNS", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}}},
         true,
         {0x12, 0x56, 0x9A, 0, 0x12, 0x56, 0x9A, 255}},
        {"twoRows",
         {2, 2, 8, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
         false,
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
    };
    Bytes gamma;
    appendBigEndian32(gamma, 10000);  // 0.1, far from anything neutral
    Bytes phys;
    appendBigEndian32(phys, 2835);
    appendBigEndian32(phys, 2835);
    phys.push_back(1);
    const Bytes comment = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'};
    // An RGBA image whose gamma and background must not change its pixels.
    cases.push_back({"ancillaryChunksChangeNothing",
                     {2,
                      1,
                      8,
                      6,
                      {100, 150, 200, 100, 30, 60, 90, 0},
                      {{"sRGB", {0}},
                       {"gAMA", gamma},
                       {"bKGD", {0, 255, 0, 0, 0, 0}},
                       {"pHYs", phys},
                       {"tIME", {0x07, 0xE8, 1, 2, 3, 4, 5}},
                       {"tEXt", comment},
                       {"vpAg", {1, 2, 3}}}},
                     true,
                     {100, 150, 200, 100, 30, 60, 90, 0}});
    return cases;
}

TEST(DecodePng, ValidFilesGiveEightBitRgba) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        ImageResult r = decode(makePng(c.png));
        ASSERT_TRUE(r.image) << r.error;
        EXPECT_EQ(r.image->width, c.png.width);
        EXPECT_EQ(r.image->height, c.png.height);
        EXPECT_EQ(r.image->hasAlpha, c.hasAlpha);
        EXPECT_EQ(r.image->rgba, c.rgba);
        EXPECT_TRUE(r.error.empty());
    }
}

TEST(DecodePng, InterlacedFileGivesThePixelsInRasterOrder) {
    const int width = 5, height = 6;
    Bytes rgb, rgba;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char v[3] = {static_cast<unsigned char>(i),
                                    static_cast<unsigned char>(100 + i),
                                    static_cast<unsigned char>(255 - i)};
        rgb.insert(rgb.end(), v, v + 3);
        rgba.insert(rgba.end(), v, v + 3);
        rgba.push_back(255);
    }
    ImageResult r = decode(makeInterlacedRgb(width, height, rgb));
    ASSERT_TRUE(r.image) << r.error;
    EXPECT_EQ(r.image->width, width);
    EXPECT_EQ(r.image->height, height);
    EXPECT_EQ(r.image->rgba, rgba);
}

TEST(DecodePng, WarningsStayOffStandardError) {
    // A second pHYs is a benign fault that libpng reports as a warning.
    Bytes phys;
    appendBigEndian32(phys, 1);
    appendBigEndian32(phys, 1);
    phys.push_back(0);
    PngRecipe png{1, 1, 8, 2, {1, 2, 3}, {{"pHYs", phys}, {"pHYs", phys}}};
    testing::internal::CaptureStderr();
    ImageResult r = decode(makePng(png));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(r.image) << r.error;
    EXPECT_EQ(r.image->rgba, (Bytes{1, 2, 3, 255}));
}

// ---- damaged files give nothing, with a reason ----

// A small valid file with an ancillary chunk, so that damage outside the pixels shows too.
Bytes corpusBase() {
    return makePng({3,
                    2,
                    8,
                    2,
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                    {{"tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'}}}});
}

// A file whose header declares the given size and format over a few bytes of pixel data (64
// zeros), whatever the size needs.
Bytes withIhdr(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType) {
    Bytes out = kSignature;
    appendPngChunk(out, "IHDR", pngHeader(width, height, bitDepth, colourType));
    appendPngChunk(out, "IDAT", deflate(Bytes(64, 0)));
    appendPngChunk(out, "IEND", {});
    return out;
}

void expectNothing(const Bytes& bytes, std::size_t size, const std::string& what) {
    ImageResult r = decodePng(bytes.data(), size);
    EXPECT_FALSE(r.image) << what;
    EXPECT_FALSE(r.error.empty()) << what;
}

TEST(DecodePngCorpus, TheBaseFileIsValid) { ASSERT_TRUE(decode(corpusBase()).image); }

TEST(DecodePngCorpus, EveryTruncationGivesNothing) {
    const Bytes base = corpusBase();
    testing::internal::CaptureStderr();
    for (std::size_t length = 0; length < base.size(); ++length)
        expectNothing(base, length, "truncated to " + std::to_string(length) + " bytes");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DecodePngCorpus, EveryChangedByteGivesNothing) {
    // Each byte is covered by the signature, a chunk's length, or a chunk's checksum, so no
    // single changed byte may decode; the checksum bytes themselves are among them.
    const Bytes base = corpusBase();
    testing::internal::CaptureStderr();
    for (std::size_t at = 0; at < base.size(); ++at) {
        Bytes bad = base;
        bad[at] ^= 0x01;
        expectNothing(bad, bad.size(), "byte " + std::to_string(at) + " changed");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DecodePngCorpus, EveryChunkWithAFlippedChecksumGivesNothing) {
    const Bytes base = corpusBase();
    const std::optional<std::vector<test::PngChunk>> chunks = test::pngChunks(base);
    ASSERT_TRUE(chunks);
    for (const test::PngChunk& chunk : *chunks) {
        for (std::size_t i = 0; i < 4; ++i) {
            Bytes bad = base;
            bad[chunk.crcOffset() + i] ^= 0x80;
            expectNothing(bad, bad.size(), chunk.type + " checksum byte " + std::to_string(i));
        }
    }
    EXPECT_EQ(chunks->size(), 4u);  // IHDR, tEXt, IDAT, IEND
}

TEST(DecodePngCorpus, BadFilesGiveNothing) {
    const Bytes base = corpusBase();
    auto withSignature = [&](Bytes signature) {
        Bytes bad = base;
        std::copy(signature.begin(), signature.end(), bad.begin());
        return bad;
    };
    auto withChunks = [](std::vector<Chunk> chunks) {
        Bytes out = kSignature;
        for (const Chunk& c : chunks) appendPngChunk(out, c.type, c.data);
        return out;
    };
    Bytes garbage(300);
    std::uint32_t seed = 12345;
    for (unsigned char& b : garbage)
        b = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 16);
    Bytes signedGarbage = kSignature;
    signedGarbage.insert(signedGarbage.end(), garbage.begin(), garbage.end());
    Bytes brokenStream = deflate(Bytes(7, 0));
    brokenStream[2] ^= 0xFF;  // the checksum of the chunk is right, the zlib data is not

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"first signature byte", withSignature({0x88})},
        {"line ending turned into LF", withSignature({0x89, 'P', 'N', 'G', '\n', 0x1A, '\n', 0})},
        {"zero signature", withSignature(Bytes(8, 0))},
        {"garbage", garbage},
        {"garbage after the signature", signedGarbage},
        {"absurd size", withIhdr(100000, 100000, 8, 6)},
        {"largest side and bit depth", withIhdr(0x7FFFFFFF, 0x7FFFFFFF, 16, 6)},
        // Within the pixel limit, but a few bytes cannot inflate to 32 MiB of pixels.
        {"more pixels than the data can hold", withIhdr(16384, 16384, 1, 0)},
        {"zero width", withIhdr(0, 1, 8, 2)},
        {"zero height", withIhdr(1, 0, 8, 2)},
        {"bad bit depth", withIhdr(1, 1, 7, 2)},
        {"bad colour type", withIhdr(1, 1, 8, 5)},
        {"no IDAT", withChunks({{"IHDR", pngHeader(1, 1, 8, 2)}, {"IEND", {}}})},
        {"no IHDR", withChunks({{"IDAT", deflate({0, 1, 2, 3})}, {"IEND", {}}})},
        {"palette without PLTE",
         withChunks({{"IHDR", pngHeader(1, 1, 8, 3)}, {"IDAT", deflate({0, 0})}, {"IEND", {}}})},
        {"too little pixel data", withChunks({{"IHDR", pngHeader(2, 2, 8, 2)},
                                              {"IDAT", deflate({0, 1, 2, 3, 4, 5, 6})},
                                              {"IEND", {}}})},
        {"broken zlib data",
         withChunks({{"IHDR", pngHeader(1, 1, 8, 2)}, {"IDAT", brokenStream}, {"IEND", {}}})},
        {"no IEND", withChunks({{"IHDR", pngHeader(1, 1, 8, 2)}, {"IDAT", deflate({0, 1, 2, 3})}})},
    };
    for (const auto& [what, bytes] : cases) expectNothing(bytes, bytes.size(), what);
}

// A header declaring more pixel data than the file's bytes could inflate to is refused with its
// own reason, before the pixels are allocated or any of their data is read: the same reason comes
// when the file stops right after the data chunk's header. Deflate turns a byte into at most 1032.
TEST(DecodePngCorpus, ADeclaredSizeTheDataCannotHoldIsRefusedBeforeThePixelsAreTaken) {
    const std::string kCannotHold = "the declared size needs more data than the file can hold";
    const std::string kTooLarge = "the image is larger than 16384 by 16384 pixels";
    Bytes cutAfterDataHeader = withIhdr(12000, 12000, 8, 6);
    cutAfterDataHeader.resize(8 + 25 + 8);  // signature, IHDR, the IDAT's length and type
    // An 8-bit grey column holds one byte a pixel, so 1032 rows for each byte of the file is the
    // most it may declare. The file's size does not depend on the sizes it declares.
    const auto most = static_cast<std::uint32_t>(1032 * withIhdr(1, 1, 8, 0).size());
    struct Case {
        const char* what;
        Bytes bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"12000 by 12000 RGBA from a few bytes", withIhdr(12000, 12000, 8, 6), kCannotHold},
        {"cut after the data chunk's header", cutAfterDataHeader, kCannotHold},
        {"one bit a pixel, within the pixel limit", withIhdr(16384, 16384, 1, 0), kCannotHold},
        {"one byte more than the file can hold", withIhdr(1, most + 1, 8, 0), kCannotHold},
        {"one column more than the pixel limit", withIhdr(16385, 16384, 8, 6), kTooLarge},
    };
    for (const Case& c : cases) {
        ImageResult r = decode(c.bytes);
        EXPECT_FALSE(r.image) << c.what;
        EXPECT_EQ(r.error, c.reason) << c.what;
    }
    // At the limit itself the size passes; the missing pixel data is what fails.
    ImageResult atLimit = decode(withIhdr(1, most, 8, 0));
    EXPECT_FALSE(atLimit.image);
    EXPECT_FALSE(atLimit.error.empty());
    EXPECT_NE(atLimit.error, kCannotHold);
}

TEST(DecodePngCorpus, EmptyBufferGivesNothing) {
    ImageResult none = decodePng(nullptr, 0);
    EXPECT_FALSE(none.image);
    EXPECT_FALSE(none.error.empty());
    const unsigned char byte = 0x89;
    ImageResult empty = decodePng(&byte, 0);
    EXPECT_FALSE(empty.image);
    EXPECT_FALSE(empty.error.empty());
}

TEST(DecodePngCorpus, TruncatedArtworkGivesNothing) {
    struct File {
        const unsigned char* bytes;
        std::size_t size;
    };
    for (const auto& [bytes, size] :
         {File{kOldBodyPng, kOldBodyPngSize}, File{kGrayPng, kGrayPngSize}}) {
        ASSERT_TRUE(decodePng(bytes, size).image);
        for (std::size_t length = 0; length < size; length += 1 + length / 16) {
            ImageResult r = decodePng(bytes, length);
            EXPECT_FALSE(r.image) << "truncated to " << length;
            EXPECT_FALSE(r.error.empty());
        }
        EXPECT_FALSE(decodePng(bytes, size - 1).image);
    }
}

// ---- masking and handles ----

Image imageOf(int width, int height, bool hasAlpha, Bytes rgba) {
    Image p;
    p.width = width;
    p.height = height;
    p.hasAlpha = hasAlpha;
    p.rgba = std::move(rgba);
    return p;
}

TEST(MakeSprite, MaskMakesBlackTransparentInAnImageWithoutAlpha) {
    // Black, then a pixel one step from black in each channel, then the game's grey.
    const Image rgb = imageOf(
        5, 1, false, {0, 0, 0, 255, 1, 0, 0, 255, 0, 1, 0, 255, 0, 0, 1, 255, 114, 114, 114, 255});
    Sprite s = makeSprite(rgb, kDefaultSpriteOptions, false);
    EXPECT_EQ(s.rgba,
              (Bytes{0, 0, 0, 0, 1, 0, 0, 255, 0, 1, 0, 255, 0, 0, 1, 255, 114, 114, 114, 255}));

    SpriteOptions unmasked = kDefaultSpriteOptions;
    unmasked.masked = false;
    EXPECT_EQ(makeSprite(rgb, unmasked, false).rgba, rgb.rgba);
}

TEST(MakeSprite, MaskLeavesAnImageWithAlphaUnchanged) {
    // An opaque black pixel (the body's eye), a transparent grey one, a half-transparent black.
    const Image rgba = imageOf(3, 1, true, {0, 0, 0, 255, 114, 114, 114, 0, 0, 0, 0, 153});
    Sprite s = makeSprite(rgba, kDefaultSpriteOptions, false);
    EXPECT_EQ(s.rgba, rgba.rgba);
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 1);
    EXPECT_TRUE(s.options.masked);
    EXPECT_TRUE(s.options.filtered);
}

TEST(MakeSprite, HandleIsTheCentreWhenAskedElseTheCorner) {
    struct Case {
        int width, height;
        float x, y;
    };
    for (const Case& c :
         {Case{294, 168, 147, 84}, Case{1, 1, 0.5f, 0.5f}, Case{3, 5, 1.5f, 2.5f}}) {
        const Image p = imageOf(c.width, c.height, false,
                                Bytes(static_cast<std::size_t>(c.width) * c.height * 4, 255));
        Sprite centred = makeSprite(p, kDefaultSpriteOptions, true);
        EXPECT_EQ(centred.width, c.width);
        EXPECT_EQ(centred.height, c.height);
        EXPECT_EQ(centred.handleX, c.x);
        EXPECT_EQ(centred.handleY, c.y);
        Sprite cornered = makeSprite(p, kDefaultSpriteOptions, false);
        EXPECT_EQ(cornered.handleX, 0.0f);
        EXPECT_EQ(cornered.handleY, 0.0f);
    }
}

// ---- loadSprite ----

class LoadSpriteTest : public ::testing::Test {
protected:
    void SetUp() override { clearEmbeddedFiles(); }
    void TearDown() override {
        clearEmbeddedFiles();
        setCentreHandlesOnLoad(false);
    }
};

TEST_F(LoadSpriteTest, MasksAndCentresByTheSwitchAsItIsAtLoading) {
    // 3 by 5 RGB with a black pixel first.
    Bytes scanlines(3 * 5 * 3, 60);
    scanlines[0] = scanlines[1] = scanlines[2] = 0;
    static Bytes file;
    file = makePng({3, 5, 8, 2, scanlines, {}});
    ASSERT_EQ(registerEmbeddedFile("box.png", file.data(), file.size()), 1);

    setCentreHandlesOnLoad(false);
    const Sprite* corner = loadSprite("box.png");
    setCentreHandlesOnLoad(true);
    const Sprite* centre = loadSprite("box.png");
    ASSERT_TRUE(corner);
    ASSERT_TRUE(centre);
    EXPECT_NE(corner, centre);
    EXPECT_EQ(corner->handleX, 0.0f);
    EXPECT_EQ(corner->handleY, 0.0f);
    EXPECT_EQ(centre->handleX, 1.5f);
    EXPECT_EQ(centre->handleY, 2.5f);
    EXPECT_EQ(centre->width, 3);
    EXPECT_EQ(centre->height, 5);
    EXPECT_EQ(centre->rgba[3], 0);    // the black pixel
    EXPECT_EQ(centre->rgba[7], 255);  // its grey neighbour
    EXPECT_TRUE(centre->options.masked);
    EXPECT_TRUE(centre->options.filtered);

    // Sprites live for the process: later loads leave earlier pointers valid.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(loadSprite("box.png"));
    EXPECT_EQ(corner->width, 3);
    EXPECT_EQ(corner->rgba.size(), 60u);
}

TEST_F(LoadSpriteTest, UnknownOrBadFilesGiveNothing) {
    EXPECT_EQ(loadSprite("gray.png"), nullptr);
    EXPECT_EQ(loadSprite(nullptr), nullptr);

    static Bytes truncated, flipped;
    truncated = corpusBase();
    truncated.resize(truncated.size() / 2);
    flipped = corpusBase();
    flipped[29] ^= 0x01;  // last byte of the IHDR checksum
    static const unsigned char empty = 0;
    registerEmbeddedFile("truncated.png", truncated.data(), truncated.size());
    registerEmbeddedFile("flipped.png", flipped.data(), flipped.size());
    registerEmbeddedFile("empty.png", &empty, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadSprite("truncated.png"), nullptr);
    EXPECT_EQ(loadSprite("flipped.png"), nullptr);
    EXPECT_EQ(loadSprite("empty.png"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Names are exact here too.
    EXPECT_EQ(loadSprite("Truncated.png"), nullptr);
}

// The alpha a file stores, whatever its colour type, reaches the canvas as the test of one half:
// 127 is left alone, 128 and 255 are drawn. The pixels are black, so that at 128 the alpha is the
// pixel's only byte that is not zero, and come in runs of three, so that equal neighbours are
// sampled as well as different ones.
TEST_F(LoadSpriteTest, AStoredAlphaOfOneHalfIsDrawnAndJustBelowIsNot) {
    const int alphas[] = {127, 128, 255};
    struct Case {
        const char* name;
        int bitDepth, colourType;
        Bytes pixels[3];  // one pixel's bytes for each of the alphas
        std::vector<Chunk> chunks;
    };
    const Case cases[] = {
        {"RGBA", 8, 6, {{0, 0, 0, 127}, {0, 0, 0, 128}, {0, 0, 0, 255}}, {}},
        {"grey and alpha", 8, 4, {{0, 127}, {0, 128}, {0, 255}}, {}},
        // The low byte of a 16-bit alpha is dropped: 0x7FFF is 127, 0x8000 is 128.
        {"16-bit RGBA",
         16,
         6,
         {{0, 0, 0, 0, 0, 0, 0x7F, 0xFF},
          {0, 0, 0, 0, 0, 0, 0x80, 0x00},
          {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
         {}},
        {"palette with transparency",
         8,
         3,
         {{0}, {1}, {2}},
         {{"PLTE", Bytes(9, 0)}, {"tRNS", {127, 128, 255}}}},
    };
    static std::vector<Bytes> files;  // registered files must outlive the test's loads
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes scanlines;
        for (int row = 0; row < 2; ++row)
            for (const Bytes& pixel : c.pixels)
                for (int k = 0; k < 3; ++k)
                    scanlines.insert(scanlines.end(), pixel.begin(), pixel.end());
        files.push_back(makePng({9, 2, c.bitDepth, c.colourType, scanlines, c.chunks}));
        const std::string name = std::string(c.name) + ".png";
        ASSERT_EQ(registerEmbeddedFile(name.c_str(), files.back().data(), files.back().size()), 1);
        const Sprite* sprite = loadSprite(name.c_str());
        ASSERT_TRUE(sprite);
        Canvas canvas(16, 6);
        for (std::size_t k = 0; k < canvas.pixels.size(); ++k)
            canvas.pixels[k] = packRgb(200, 100, static_cast<int>(k));
        const Canvas before = canvas;
        canvasSprite(canvas, *sprite, 3, 2);
        for (int j = 0; j < canvas.height; ++j)
            for (int i = 0; i < canvas.width; ++i) {
                const bool covered = i >= 3 && i < 12 && j >= 2 && j < 4;
                const bool drawn = covered && alphas[(i - 3) / 3] >= 128;
                EXPECT_EQ(canvas.pixel(i, j), drawn ? packRgb(0, 0, 0) : before.pixel(i, j))
                    << i << "," << j;
            }
    }
}

// ---- the game's artwork ----

TEST(GameArtwork, DecodesToItsSizes) {
    ImageResult body = decodePng(kOldBodyPng, kOldBodyPngSize);
    ASSERT_TRUE(body.image) << body.error;
    EXPECT_EQ(body.image->width, 294);
    EXPECT_EQ(body.image->height, 168);
    EXPECT_TRUE(body.image->hasAlpha);
    EXPECT_EQ(body.image->rgba.size(), 294u * 168u * 4u);

    ImageResult grey = decodePng(kGrayPng, kGrayPngSize);
    ASSERT_TRUE(grey.image) << grey.error;
    EXPECT_EQ(grey.image->width, 1);
    EXPECT_EQ(grey.image->height, 1);
    EXPECT_FALSE(grey.image->hasAlpha);
    EXPECT_EQ(grey.image->rgba, (Bytes{114, 114, 114, 255}));
}

TEST_F(LoadSpriteTest, GameArtworkLoadsCentredAndTheBodyKeepsItsAlpha) {
    registerEmbeddedFile("OldBody.png", kOldBodyPng, kOldBodyPngSize);
    registerEmbeddedFile("gray.png", kGrayPng, kGrayPngSize);
    setCentreHandlesOnLoad(true);
    const Sprite* body = loadSprite("OldBody.png");
    const Sprite* leg = loadSprite("gray.png");
    ASSERT_TRUE(body);
    ASSERT_TRUE(leg);
    EXPECT_EQ(body->width, 294);
    EXPECT_EQ(body->height, 168);
    EXPECT_EQ(body->handleX, 147.0f);
    EXPECT_EQ(body->handleY, 84.0f);
    // Masking leaves an image with alpha as decoded, so black pixels (the eye) stay opaque.
    EXPECT_EQ(body->rgba, decodePng(kOldBodyPng, kOldBodyPngSize).image->rgba);
    EXPECT_EQ(leg->width, 1);
    EXPECT_EQ(leg->height, 1);
    EXPECT_EQ(leg->handleX, 0.5f);
    EXPECT_EQ(leg->handleY, 0.5f);
    EXPECT_EQ(leg->rgba, (Bytes{114, 114, 114, 255}));
}

TEST_F(LoadSpriteTest, TheGameStartsWithBothSpritesLoadedCentred) {
    std::vector<Game> frames = test::playScript("1 -\n");
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_TRUE(frames[0].bodySprite);
    ASSERT_TRUE(frames[0].legSprite);
    EXPECT_EQ(frames[0].bodySprite->handleX, 147.0f);
    EXPECT_EQ(frames[0].bodySprite->handleY, 84.0f);
    EXPECT_EQ(frames[0].legSprite->handleX, 0.5f);
    EXPECT_EQ(frames[0].legSprite->handleY, 0.5f);
}

}  // namespace
}  // namespace plod
