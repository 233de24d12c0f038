// The committed artwork: that the generator makes exactly these bytes, that they are the PNG
// files the game expects, and that the body's image shows the animal it should, read back from
// the committed bytes.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "artwork_generator.h"
#include "png_chunks.h"

namespace {

using plod::test::PngChunk;
using plod::test::pngChunks;
using plod::test::readBigEndian32;
using Bytes = std::vector<unsigned char>;

Bytes readAsset(const std::string& name) {
    std::ifstream in(std::string(PLOD_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An image decoded with libpng's simplified reader, 8-bit RGBA whatever the file holds.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
    bool inside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    uint8_t grey(int x, int y) const { return at(x, y)[0]; }
    uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
    // The game draws the pixels of at least half alpha.
    bool drawn(int x, int y) const { return inside(x, y) && alpha(x, y) >= 128; }
    bool shown(int x, int y) const { return inside(x, y) && alpha(x, y) > 0; }
};

std::optional<Decoded> decode(const Bytes& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Decoded out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

const Decoded& body() {
    static const Decoded image = [] {
        std::optional<Decoded> decoded = decode(readAsset("OldBody.png"));
        return decoded ? *decoded : Decoded{};
    }();
    return image;
}

using Runs = std::vector<std::pair<int, int>>;

template <typename Pred>
Runs runsOf(int y, Pred pred) {
    Runs runs;
    for (int x = 0; x < body().width; ++x) {
        if (!pred(x, y)) continue;
        if (!runs.empty() && runs.back().second == x - 1) {
            runs.back().second = x;
        } else {
            runs.push_back({x, x});
        }
    }
    return runs;
}

Runs drawnRuns(int y) {
    return runsOf(y, [](int x, int y) { return body().drawn(x, y); });
}

std::string show(const Runs& runs) {
    std::string text;
    for (const auto& [left, right] : runs) {
        if (!text.empty()) text += ", ";
        text += std::to_string(left) + "-" + std::to_string(right);
    }
    return text;
}

class BodyImage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(body().width, 294) << "OldBody.png did not decode as 294 x 168";
        ASSERT_EQ(body().height, 168);
    }
};

TEST(Assets, GeneratorGivesTheCommittedFiles) {
    const struct {
        const char* name;
        Bytes made;
    } cases[] = {{"OldBody.png", plod::makeOldBodyPng()}, {"gray.png", plod::makeGrayPng()}};
    for (const auto& c : cases) {
        const Bytes committed = readAsset(c.name);
        ASSERT_EQ(committed.size(), c.made.size()) << c.name << ": run make_artwork assets";
        const auto diff = std::mismatch(committed.begin(), committed.end(), c.made.begin());
        EXPECT_TRUE(diff.first == committed.end())
            << c.name << " differs at byte " << (diff.first - committed.begin());
    }
}

TEST(Assets, FilesAreWholePngsWithTheirChunks) {
    const struct {
        const char* name;
        uint32_t width, height;
        unsigned char colourType;
        std::vector<std::string> chunks;
    } cases[] = {
        {"OldBody.png", 294, 168, 6, {"IHDR", "sRGB", "bKGD", "pHYs", "tIME", "IDAT", "IEND"}},
        {"gray.png", 1, 1, 2, {"IHDR", "sRGB", "pHYs", "tIME", "tEXt", "IDAT", "IEND"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::vector<PngChunk>> chunks = pngChunks(readAsset(c.name));
        ASSERT_TRUE(chunks.has_value());
        std::vector<std::string> types;
        for (const PngChunk& chunk : *chunks) {
            types.push_back(chunk.type);
            EXPECT_TRUE(chunk.crcMatches) << chunk.type;
        }
        EXPECT_EQ(types, c.chunks);
        const Bytes& ihdr = chunks->front().data;
        ASSERT_EQ(ihdr.size(), 13u);
        EXPECT_EQ(readBigEndian32(&ihdr[0]), c.width);
        EXPECT_EQ(readBigEndian32(&ihdr[4]), c.height);
        EXPECT_EQ(ihdr[8], 8);  // bit depth
        EXPECT_EQ(ihdr[9], c.colourType);
        EXPECT_EQ(ihdr[10], 0);  // compression
        EXPECT_EQ(ihdr[11], 0);  // filter method
        EXPECT_EQ(ihdr[12], 0);  // not interlaced
        EXPECT_TRUE(chunks->back().data.empty());
    }
}

TEST(Assets, GrayIsOneOpaquePixelOfTheFillGrey) {
    const std::optional<Decoded> gray = decode(readAsset("gray.png"));
    ASSERT_TRUE(gray.has_value());
    ASSERT_EQ(gray->width, 1);
    ASSERT_EQ(gray->height, 1);
    // No alpha in the file: the reader makes it opaque, and it is not the black that masking
    // would turn see-through.
    EXPECT_EQ(std::vector<uint8_t>(gray->rgba.begin(), gray->rgba.end()),
              (std::vector<uint8_t>{114, 114, 114, 255}));
}

TEST_F(BodyImage, DrawnRowsFollowTheOutline) {
    const struct {
        int row;
        const char* runs;
    } cases[] = {
        {8, "240-252"},
        {16, "222-272"},
        {22, "215-280"},
        {24, "145-150, 213-281"},
        {32, "101-194, 206-285"},
        {36, "91-286"},
        {40, "84-286"},
        {48, "73-288"},
        {56, "65-289"},
        {64, "59-291"},
        {72, "56-291"},
        {75, "55-291"},
        {78, "55-291"},
        {79, "55-264, 268-291"},
        {80, "54-253, 268-291"},
        {82, "54-240, 268-291"},
        {88, "55-240, 268-291"},
        {96, "57-238, 268-291"},
        {104, "61-234, 267-291"},
        {112, "66-229, 267-291"},
        {120, "75-220, 266-292"},
        {128, "87-208, 266-292"},
        {136, "107-188, 265-292"},
        {142, "145-150, 266-291"},
        {144, "266-290"},
        {148, "272-284"},
        {150, "275-275"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(drawnRuns(c.row)), c.runs) << "row " << c.row;

    // The head stands apart from the back down to row 35; its front edge between the rows above.
    EXPECT_EQ(drawnRuns(35).size(), 2u);
    for (int y = 34; y <= 41; ++y) EXPECT_EQ(drawnRuns(y).back().second, 286) << "row " << y;
}

// The inside of the trunk, every row from the jaw to the tip: 268 down to row 102, 267 to row
// 116, then 264 to 266 while it hangs. Going down it only thickens toward the belly, except
// where the sampled rows themselves move it back out: 265 at row 136 but 266 at 142, and the
// curl from 144 to the tip.
TEST_F(BodyImage, TrunkInnerEdgeThickensTowardTheBellyRowByRow) {
    const std::pair<int, int> sampled[] = {
        {79, 268},  {80, 268},  {82, 268},  {88, 268},  {96, 268},  {104, 267}, {112, 267},
        {120, 266}, {128, 266}, {136, 265}, {142, 266}, {144, 266}, {148, 272}, {150, 275}};
    // Whether the sampled rows around the step from row y - 1 to row y move the edge outward.
    auto outwardAllowed = [&](int y) {
        for (std::size_t i = 0; i + 1 < std::size(sampled); ++i) {
            if (y > sampled[i].first && y <= sampled[i + 1].first) {
                return sampled[i + 1].second > sampled[i].second;
            }
        }
        return false;
    };
    int above = -1;
    for (int y = 79; y <= 150; ++y) {
        const Runs runs = drawnRuns(y);
        ASSERT_FALSE(runs.empty()) << "row " << y;
        const int inner = runs.back().first;
        if (y <= 102) {
            EXPECT_EQ(inner, 268) << "row " << y;
        } else if (y <= 116) {
            EXPECT_EQ(inner, 267) << "row " << y;
        } else if (y <= 144) {
            EXPECT_GE(inner, 264) << "row " << y;
            EXPECT_LE(inner, 266) << "row " << y;
        }
        if (above >= 0 && inner > above) {
            EXPECT_TRUE(outwardAllowed(y))
                << "moves out from " << above << " to " << inner << " at row " << y;
        }
        above = inner;
    }
    EXPECT_EQ(above, 275);
}

TEST_F(BodyImage, SilhouetteStaysWithinItsBounds) {
    int left = body().width, right = -1, top = body().height, bottom = -1;
    for (int y = 0; y < body().height; ++y) {
        for (int x = 0; x < body().width; ++x) {
            if (!body().drawn(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(left, 54);
    EXPECT_EQ(right, 292);
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, 150);
}

// Between two rows of the table every edge moves one way only, or not at all: no notch, no
// jag. Rows where the number of runs changes (the head meeting the back, the jaw opening) start
// afresh.
TEST_F(BodyImage, OutlineRunsSteadilyBetweenSampledRows) {
    const int sampled[] = {8,  16, 22, 24, 32,  36,  40,  48,  56,  64,  72,  75,  78, 79,
                           80, 82, 88, 96, 104, 112, 120, 128, 136, 142, 144, 148, 150};
    for (std::size_t i = 0; i + 1 < std::size(sampled); ++i) {
        std::vector<int> direction;  // per edge: -1, +1, or 0 while it has not moved
        for (int y = sampled[i]; y < sampled[i + 1]; ++y) {
            const Runs upper = drawnRuns(y), lower = drawnRuns(y + 1);
            if (upper.size() != lower.size()) {
                direction.clear();
                continue;
            }
            direction.resize(upper.size() * 2, 0);
            for (std::size_t j = 0; j < upper.size(); ++j) {
                const int moves[2] = {lower[j].first - upper[j].first,
                                      lower[j].second - upper[j].second};
                for (int side = 0; side < 2; ++side) {
                    const int sign = (moves[side] > 0) - (moves[side] < 0);
                    int& seen = direction[j * 2 + side];
                    if (sign == 0) continue;
                    EXPECT_TRUE(seen == 0 || seen == sign)
                        << "edge " << j * 2 + side << " turns back between rows " << y << " and "
                        << y + 1;
                    seen = sign;
                }
            }
        }
    }
}

TEST_F(BodyImage, EarPatchIsTheDropOfTheTable) {
    auto ear = [](int y) {
        return runsOf(y,
                      [](int x, int y) { return body().drawn(x, y) && body().grey(x, y) == 180; });
    };
    const struct {
        int row;
        const char* runs;
    } cases[] = {{22, "244-250"}, {24, "239-256"}, {32, "228-261"}, {36, "228-263"},
                 {40, "226-264"}, {48, "225-263"}, {56, "225-259"}, {64, "227-249"},
                 {72, "229-242"}, {75, "234-237"}};
    for (const auto& c : cases) EXPECT_EQ(show(ear(c.row)), c.runs) << "row " << c.row;

    for (int y = 0; y < body().height; ++y) {
        const Runs runs = ear(y);
        if (y < 22 || y > 75) {
            EXPECT_TRUE(runs.empty()) << "row " << y;
            continue;
        }
        ASSERT_EQ(runs.size(), 1u) << "row " << y;
        const bool widest = y >= 41 && y <= 46;
        EXPECT_TRUE(widest ? runs[0] == std::make_pair(225, 265)
                           : runs[0].first >= 225 && runs[0].second <= 265)
            << "row " << y << ": " << show(runs);
    }

    // The rim: every fill pixel beside the patch is a grey between the two.
    for (int y = 22; y <= 75; ++y) {
        for (const auto& [left, right] : ear(y)) {
            for (int x : {left - 1, right + 1}) {
                EXPECT_GT(body().grey(x, y), 114) << x << "," << y;
                EXPECT_LT(body().grey(x, y), 180) << x << "," << y;
            }
        }
    }
}

TEST_F(BodyImage, EyeIsAnOpaqueBlackDiscWithADarkRim) {
    int black = 0;
    for (int y = 0; y < body().height; ++y) {
        for (int x = 0; x < body().width; ++x) {
            const uint8_t grey = body().grey(x, y);
            if (!body().drawn(x, y) || grey >= 114) continue;
            if (grey == 0) {
                ++black;
                EXPECT_EQ(body().alpha(x, y), 255) << x << "," << y;
                EXPECT_TRUE(y >= 38 && y <= 47 && x >= 273 && x <= 280) << x << "," << y;
            } else {
                EXPECT_TRUE(y >= 38 && y <= 48 && x >= 272 && x <= 281)
                    << "dark grey " << int{grey} << " at " << x << "," << y;
            }
        }
    }
    EXPECT_GE(black, 50);
    EXPECT_LE(black, 70);
    auto eye = [](int y) {
        return runsOf(y, [](int x, int y) { return body().drawn(x, y) && body().grey(x, y) == 0; });
    };
    EXPECT_EQ(show(eye(40)), "274-280");
    for (int y = 41; y <= 44; ++y) EXPECT_EQ(show(eye(y)), "273-280") << "row " << y;
    EXPECT_FALSE(eye(38).empty());
    EXPECT_FALSE(eye(47).empty());
}

TEST_F(BodyImage, SoftAlphaOnlyAtTheOutline) {
    std::set<int> levels;
    int soft = 0;
    for (int y = 0; y < body().height; ++y) {
        for (int x = 0; x < body().width; ++x) {
            const uint8_t alpha = body().alpha(x, y);
            levels.insert(alpha);
            if (alpha == 0 || alpha == 255) continue;
            ++soft;
            EXPECT_GE(body().grey(x, y), 114) << x << "," << y;
            EXPECT_LE(body().grey(x, y), 136) << x << "," << y;
            // On the outline: a see-through pixel on one side, an opaque one on another.
            bool besideClear = false, besideOpaque = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!body().inside(x + dx, y + dy)) continue;
                    besideClear |= body().alpha(x + dx, y + dy) == 0;
                    besideOpaque |= body().alpha(x + dx, y + dy) == 255;
                }
            }
            EXPECT_TRUE(besideClear && besideOpaque) << x << "," << y;
        }
    }
    EXPECT_EQ(levels, (std::set<int>{0, 17, 85, 119, 153, 187, 221, 255}));
    EXPECT_GE(soft, 30);
    EXPECT_LE(soft, 120);
}

TEST_F(BodyImage, EveryPixelIsNeutralGrey) {
    for (int y = 0; y < body().height; ++y) {
        for (int x = 0; x < body().width; ++x) {
            const uint8_t* p = body().at(x, y);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
        }
    }
}

// Besides the ear and the eye, the drawn greys stay close to the fill: the outline is at most
// slightly lighter.
TEST_F(BodyImage, MostOfTheAnimalIsTheFillGrey) {
    auto nearEar = [](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (body().drawn(x + dx, y + dy) && body().grey(x + dx, y + dy) == 180) return true;
            }
        }
        return false;
    };
    auto inEye = [](int x, int y) { return x >= 272 && x <= 281 && y >= 38 && y <= 48; };
    int drawn = 0, fill = 0;
    for (int y = 0; y < body().height; ++y) {
        for (int x = 0; x < body().width; ++x) {
            if (!body().drawn(x, y)) continue;
            ++drawn;
            fill += body().grey(x, y) == 114;
            if (nearEar(x, y) || inEye(x, y)) continue;
            EXPECT_GE(body().grey(x, y), 114) << x << "," << y;
            EXPECT_LE(body().grey(x, y), 136) << x << "," << y;
        }
    }
    EXPECT_GT(fill, drawn * 8 / 10);
}

// What the see-through pixels hold matters where the filtered drawing blends them in.
TEST_F(BodyImage, SeeThroughPixelsKeepTheirColoursByRegion) {
    auto nearShown = [](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (body().shown(x + dx, y + dy)) return true;
            }
        }
        return false;
    };
    auto inLegColumn = [](int x) { return (x >= 78 && x <= 118) || (x >= 174 && x <= 214); };
    for (int x = 0; x < body().width; ++x) {
        int lowestShown = -1;
        for (int y = 0; y < body().height; ++y) {
            if (body().shown(x, y)) lowestShown = y;
        }
        if (inLegColumn(x)) {
            // Under the belly, down to the bottom of the image.
            EXPECT_GE(lowestShown, 110) << "column " << x;
            EXPECT_LE(lowestShown, 142) << "column " << x;
        }
        for (int y = 0; y < body().height; ++y) {
            if (body().shown(x, y)) continue;
            const int grey = body().grey(x, y);
            if (y <= 7 || x <= 53) {
                EXPECT_EQ(grey, 0) << x << "," << y;
            } else if (inLegColumn(x) && y > lowestShown) {
                EXPECT_EQ(grey, 114) << x << "," << y;
            } else if (nearShown(x, y)) {
                EXPECT_GE(grey, 115) << x << "," << y;
                EXPECT_LE(grey, 254) << x << "," << y;
            } else {
                EXPECT_EQ(grey, 255) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(body().alpha(0, 0), 0);
    EXPECT_EQ(body().alpha(53, 83), 0);
}

}  // namespace
