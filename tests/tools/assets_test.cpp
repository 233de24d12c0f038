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

// Whether a pixel within two of (x, y), across, down or both, is one that `pred` picks.
template <typename Pred>
bool withinTwoPixels(int x, int y, Pred pred) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (pred(x + dx, y + dy)) return true;
        }
    }
    return false;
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

// Where the three shapes meet and part, row by row: the head alone at the top, head and back
// side by side, one mass from the first joined row, belly and trunk apart below the jaw, and the
// trunk alone below the belly. How the outline runs within each band is the painter's choice.
TEST_F(BodyImage, HeadBackBellyAndTrunkMeetAndPartByRows) {
    const struct {
        int first, last;
        std::size_t runs;
        const char* what;
    } bands[] = {
        {0, 7, 0, "above the crown"},
        {8, 23, 1, "the head alone"},
        {24, 35, 2, "the back and the head apart"},
        {36, 78, 1, "one mass"},
        {79, 142, 2, "the belly and the trunk apart"},
        {143, 150, 1, "the trunk alone"},
        {151, 167, 0, "below the trunk's tip"},
    };
    for (const auto& band : bands) {
        for (int y = band.first; y <= band.last; ++y) {
            EXPECT_EQ(drawnRuns(y).size(), band.runs) << band.what << ", row " << y;
        }
    }
}

// Head, eye and trunk lie at the right: everything drawn above the back or below the belly, and
// every black pixel, is well right of the handle's column, and below the jaw the run that holds
// the handle's column (the belly) comes first, the trunk after it.
TEST_F(BodyImage, TheAnimalFacesRight) {
    constexpr int kHandleX = 147;
    for (int y = 0; y < body().height; ++y) {
        for (int x = 0; x < body().width; ++x) {
            if (!body().drawn(x, y)) continue;
            if (y < 24 || y > 142) {
                EXPECT_GT(x, kHandleX + 50) << x << "," << y;
            }
            if (body().grey(x, y) == 0) {
                EXPECT_GT(x, kHandleX + 100) << "eye at " << x << "," << y;
            }
        }
    }
    for (int y = 79; y <= 142; ++y) {
        const Runs runs = drawnRuns(y);
        ASSERT_EQ(runs.size(), 2u) << "row " << y;
        EXPECT_TRUE(runs[0].first <= kHandleX && kHandleX <= runs[0].second) << "row " << y;
        EXPECT_GT(runs[1].first, kHandleX + 100) << "row " << y;
    }
}

// Worked in half pixels and whole numbers, so that no rounding decides a pixel on the rim.
bool insideBodyEllipse(int x, int y) {
    const long long across = 2 * x + 1 - 296, down = 2 * y + 1 - 167;  // from (148, 83.5)
    return across * across * 118 * 118 + down * down * 187 * 187 <= 187LL * 187 * 118 * 118;
}

// The body is the ellipse of centre (148, 83.5) and half-axes 93.5 across and 59 down: left of
// the head and trunk it and the drawn pixels differ only where the outline is softened and the
// back and belly are capped, a few dozen pixels.
TEST_F(BodyImage, TheBodyIsTheEllipseLeftOfTheHead) {
    int differ = 0;
    for (int y = 0; y < body().height; ++y) {
        for (int x = 0; x < 206; ++x) differ += body().drawn(x, y) != insideBodyEllipse(x, y);
    }
    EXPECT_LE(differ, 46);
}

// The game places the picture by its centre (147, 84), the body's height above the ground being
// that point's: the body's rows from the back to the belly and its widest row below the jaw are
// centred on it to within a pixel.
TEST_F(BodyImage, TheBodyIsCentredOnTheHandle) {
    int top = -1, bottom = -1;
    for (int y = 0; y < body().height; ++y) {
        const Runs runs = drawnRuns(y);
        if (runs.empty() || runs.front().first > 147) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    EXPECT_NEAR((top + bottom + 1) / 2.0, 84, 1) << "rows " << top << " to " << bottom;
    std::pair<int, int> widest{0, -1};
    for (int y = 83; y <= 142; ++y) {
        const std::pair<int, int> belly = drawnRuns(y).front();
        if (belly.second - belly.first > widest.second - widest.first) widest = belly;
    }
    EXPECT_NEAR((widest.first + widest.second + 1) / 2.0, 147, 1)
        << "widest " << widest.first << " to " << widest.second;
}

// The head's and the trunk's marks: the crown's row, the brow standing upright, the front
// reaching out to the trunk's outer edge, the trunk hanging straight below the jaw, and its tip.
TEST_F(BodyImage, HeadAndTrunkHaveTheirMarks) {
    EXPECT_EQ(show(drawnRuns(8)), "240-252");
    for (int y = 34; y <= 41; ++y) EXPECT_EQ(drawnRuns(y).back().second, 286) << "row " << y;
    for (int y = 61; y <= 142; ++y) {
        const std::pair<int, int> trunk = drawnRuns(y).back();
        EXPECT_GE(trunk.second, 291) << "row " << y;
        EXPECT_LE(trunk.second, 292) << "row " << y;
        if (y < 79) continue;
        EXPECT_GE(trunk.first, 264) << "row " << y;
        EXPECT_LE(trunk.first, 268) << "row " << y;
    }
    EXPECT_EQ(show(drawnRuns(150)), "275-275");
}

// Around the animal the picture is see-through: its edges, and everything more than two pixels
// from the drawn silhouette, where the softened steps end.
TEST_F(BodyImage, TheBackgroundIsSeeThrough) {
    auto nearDrawn = [](int x, int y) {
        return withinTwoPixels(x, y, [](int i, int j) { return body().drawn(i, j); });
    };
    for (int y = 0; y < body().height; ++y) {
        for (int x = 0; x < body().width; ++x) {
            const bool edge = x == 0 || y == 0 || x == body().width - 1 || y == body().height - 1;
            if (edge || !nearDrawn(x, y)) {
                EXPECT_EQ(body().alpha(x, y), 0) << x << "," << y;
            }
        }
    }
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

// The ear patch, a drop on the head: one run a row from row 22 to row 75, a domed top that
// widens going down to its widest rows, then narrowing to a tip near x 234 to 237.
TEST_F(BodyImage, EarPatchIsADropOnTheHead) {
    auto ear = [](int y) {
        return runsOf(y,
                      [](int x, int y) { return body().drawn(x, y) && body().grey(x, y) == 180; });
    };
    std::pair<int, int> above{0, -1};
    for (int y = 0; y < body().height; ++y) {
        const Runs runs = ear(y);
        if (y < 22 || y > 75) {
            EXPECT_TRUE(runs.empty()) << "row " << y;
            continue;
        }
        ASSERT_EQ(runs.size(), 1u) << "row " << y;
        const std::pair<int, int> run = runs[0];
        const bool widest = y >= 41 && y <= 46;
        EXPECT_TRUE(widest ? run == std::make_pair(225, 265)
                           : run.first >= 225 && run.second <= 265)
            << "row " << y << ": " << show(runs);
        if (y > 22 && y <= 41) {
            EXPECT_TRUE(run.first <= above.first && run.second >= above.second)
                << "the top narrows at row " << y << ": " << show(runs);
        }
        if (y > 46) {
            EXPECT_TRUE(run.first >= above.first && run.second <= above.second)
                << "the drop widens at row " << y << ": " << show(runs);
        }
        above = run;
    }
    EXPECT_GE(above.first, 232);
    EXPECT_LE(above.second, 239);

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
        return withinTwoPixels(
            x, y, [](int i, int j) { return body().drawn(i, j) && body().grey(i, j) == 180; });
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
        return withinTwoPixels(x, y, [](int i, int j) { return body().shown(i, j); });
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
