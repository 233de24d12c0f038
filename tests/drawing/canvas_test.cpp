// The software canvas: sprites against a slow per-pixel reference, lines, text and the font.
#include "canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fnv1a.h"
#include "font.h"
#include "image.h"

namespace plod {
namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

Sprite spriteOf(int width, int height, const std::vector<Rgba>& pixels, float hx, float hy,
                bool filtered) {
    Sprite sprite;
    sprite.width = width;
    sprite.height = height;
    sprite.options.filtered = filtered;
    sprite.handleX = hx;
    sprite.handleY = hy;
    for (const Rgba& p : pixels) sprite.rgba.insert(sprite.rgba.end(), {p.r, p.g, p.b, p.a});
    return sprite;
}

// A deterministic sprite with colours and alphas all over the range, the threshold included.
Sprite patternSprite(int width, int height, float hx, float hy, bool filtered) {
    static const uint8_t kAlphas[] = {0, 255, 127, 128, 200, 60, 255, 140, 100, 255, 129, 126};
    std::vector<Rgba> pixels;
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            int k = v * width + u;
            pixels.push_back({static_cast<uint8_t>(k * 53 + 17), static_cast<uint8_t>(k * 97 + 5),
                              static_cast<uint8_t>(255 - k * 31), kAlphas[k % 12]});
        }
    return spriteOf(width, height, pixels, hx, hy, filtered);
}

// A background that no sprite pixel is likely to equal, so untouched pixels show.
Canvas patternedCanvas(int width, int height) {
    Canvas canvas(width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            canvas.pixels[static_cast<size_t>(j) * width + i] =
                packRgb(i * 7 % 256, j * 11 % 256, 1);
    return canvas;
}

// The 24 by 16 patterned canvas with the sprite rotation and scale of a case.
Canvas turnedCanvas(float rotation, float scaleX, float scaleY) {
    Canvas canvas = patternedCanvas(24, 16);
    canvas.rotation = rotation;
    canvas.scaleX = scaleX;
    canvas.scaleY = scaleY;
    return canvas;
}

// The mapping written out plainly for every pixel centre of the canvas: no bounding box, no
// fast paths. Which edges keep their centres is decided from the forward mapping's directions.
void referenceSprite(Canvas& canvas, const Sprite& sp, float x, float y) {
    const SpriteTurn turn = spriteTurn(canvas.rotation);
    const double c = turn.cos, s = turn.sin;
    const double sx = canvas.scaleX, sy = canvas.scaleY;
    // On screen the sprite's +u axis points along (sx c, sx s) and its +v axis along
    // (-sy s, sy c); an edge is a left or top edge when the interior lies to its right or below.
    auto leftOrTop = [](double ix, double iy) { return ix > 0 || (ix == 0 && iy > 0); };
    const bool uZeroIn = leftOrTop(sx * c, sx * s);
    const bool vZeroIn = leftOrTop(-sy * s, sy * c);
    for (int j = 0; j < canvas.height; ++j) {
        for (int i = 0; i < canvas.width; ++i) {
            const double dx = (i + 0.5) - x;
            const double dy = (j + 0.5) - y;
            const double u = sp.handleX + (c * dx + s * dy) / sx;
            const double v = sp.handleY + (c * dy - s * dx) / sy;
            const bool inU = uZeroIn ? (0 <= u && u < sp.width) : (0 < u && u <= sp.width);
            const bool inV = vZeroIn ? (0 <= v && v < sp.height) : (0 < v && v <= sp.height);
            if (!inU || !inV) continue;
            auto at = [&](int pu, int pv, int k) {
                pu = std::clamp(pu, 0, sp.width - 1);
                pv = std::clamp(pv, 0, sp.height - 1);
                return static_cast<double>(
                    sp.rgba[(static_cast<size_t>(pv) * sp.width + pu) * 4 + k]);
            };
            int value[4];
            for (int k = 0; k < 4; ++k) {
                if (sp.options.filtered) {
                    const double fu = u - 0.5, fv = v - 0.5;
                    const int u0 = static_cast<int>(std::floor(fu));
                    const int v0 = static_cast<int>(std::floor(fv));
                    const double tu = fu - u0, tv = fv - v0;
                    const double top = at(u0, v0, k) + (at(u0 + 1, v0, k) - at(u0, v0, k)) * tu;
                    const double bottom =
                        at(u0, v0 + 1, k) + (at(u0 + 1, v0 + 1, k) - at(u0, v0 + 1, k)) * tu;
                    value[k] = static_cast<int>(std::floor(top + (bottom - top) * tv + 0.5));
                    value[k] = std::clamp(value[k], 0, 255);
                } else {
                    value[k] = static_cast<int>(
                        at(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)), k));
                }
            }
            if (value[3] < 128) continue;
            auto tinted = [](int channel, int colour) {
                return static_cast<int>(std::lround(channel * colour / 255.0));
            };
            canvas.pixels[static_cast<size_t>(j) * canvas.width + i] =
                packRgb(tinted(value[0], canvas.drawRed), tinted(value[1], canvas.drawGreen),
                        tinted(value[2], canvas.drawBlue));
        }
    }
}

int countDifferences(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (size_t k = 0; k < a.pixels.size(); ++k) n += a.pixels[k] != b.pixels[k];
    return n;
}

TEST(CanvasSprite, MatchesThePerPixelReferenceOverAGridOfInputs) {
    const float rotations[] = {0, 25, -25, 90, -90, 180, 270, 37.3f, -0.2f, 45, 359.9f, 1e-3f};
    struct Scale {
        float x, y;
    };
    const Scale scales[] = {{1, 1}, {41, 65}, {2.5f, 0.75f}, {-2, 1.5f}};
    struct Position {
        float x, y;
    };
    // Inside, fractional, on pixel centres, and off each of the four edges and far away.
    const Position positions[] = {{32, 24}, {20.25f, 30.6f}, {10.5f, 7.5f},
                                  {-6, 24}, {70.3f, 24},     {32, -5.5f},
                                  {32, 52}, {-1e6f, 1e7f},   {0.1f, 47.9f}};
    const Sprite sprites[] = {patternSprite(5, 4, 2.5f, 2, true),
                              patternSprite(5, 4, 2.5f, 2, false),
                              patternSprite(3, 7, 0, 0, true),
                              patternSprite(3, 7, 3, 1.25f, false),
                              patternSprite(12, 9, 6, 4.5f, true),
                              spriteOf(1, 1, {{90, 140, 200, 200}}, 0.5f, 0.5f, true),
                              spriteOf(1, 1, {{90, 140, 200, 200}}, 0.25f, 1, false),
                              spriteOf(1, 1, {{90, 140, 200, 100}}, 0.5f, 0.5f, true)};
    int cases = 0;
    for (float rotation : rotations)
        for (Scale scale : scales)
            for (Position at : positions)
                for (const Sprite& sprite : sprites) {
                    Canvas fast = patternedCanvas(64, 48);
                    fast.rotation = rotation;
                    fast.scaleX = scale.x;
                    fast.scaleY = scale.y;
                    fast.drawRed = 255, fast.drawGreen = 180, fast.drawBlue = 40;
                    Canvas slow = fast;
                    canvasSprite(fast, sprite, at.x, at.y);
                    referenceSprite(slow, sprite, at.x, at.y);
                    ASSERT_EQ(countDifferences(fast, slow), 0)
                        << "rotation " << rotation << " scale " << scale.x << "x" << scale.y
                        << " at (" << at.x << ", " << at.y << ") sprite " << sprite.width << "x"
                        << sprite.height << (sprite.options.filtered ? " filtered" : "");
                    ++cases;
                }
    EXPECT_EQ(cases, 12 * 4 * 9 * 8);
}

// The game's own sizes on the full screen: a turned body-sized sprite and a turned leg.
TEST(CanvasSprite, MatchesTheReferenceOnTheFullScreenAtTheGamesSizes) {
    struct Case {
        int width, height;
        float hx, hy, scaleX, scaleY, rotation, x, y;
    };
    const Case cases[] = {{294, 168, 147, 84, 1, 1, -3.7f, 200.166656f, 486},
                          {294, 168, 147, 84, 1, 1, 12, 790, 590},
                          {1, 1, 0.5f, 0.5f, 41, 65, -0.833333313f, 249.333328f, 538.533325f},
                          {1, 1, 0.5f, 0.5f, 41, 65, -25, 259, 525},
                          {1, 1, 0.5f, 0.5f, 41, 65, 57, 5, 536}};
    for (const Case& k : cases) {
        Sprite sprite = patternSprite(k.width, k.height, k.hx, k.hy, true);
        Canvas fast = patternedCanvas(800, 600);
        fast.rotation = k.rotation;
        fast.scaleX = k.scaleX;
        fast.scaleY = k.scaleY;
        Canvas slow = fast;
        canvasSprite(fast, sprite, k.x, k.y);
        referenceSprite(slow, sprite, k.x, k.y);
        EXPECT_EQ(countDifferences(fast, slow), 0) << "rotation " << k.rotation;
    }
}

TEST(CanvasSprite, QuarterTurnsAreExact) {
    for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f, 360.0f, 450.0f}) {
        SpriteTurn t = spriteTurn(degrees);
        EXPECT_TRUE(t.cos == 0 || std::abs(t.cos) == 1) << degrees;
        EXPECT_TRUE(t.sin == 0 || std::abs(t.sin) == 1) << degrees;
    }
    EXPECT_EQ(spriteTurn(90).sin, 1);  // clockwise on screen with y down
    EXPECT_EQ(spriteTurn(-90).sin, -1);
    EXPECT_EQ(spriteTurn(180).cos, -1);
    EXPECT_NEAR(spriteTurn(-25).sin, -0.422618261740699, 1e-12);
    EXPECT_NEAR(spriteTurn(-25).cos, 0.906307787036650, 1e-12);
}

// Which columns and rows of a canvas hold a pixel other than the background.
struct Covered {
    int minI = 1 << 30, maxI = -1, minJ = 1 << 30, maxJ = -1, count = 0;
};
Covered coveredBy(const Canvas& canvas, uint32_t background) {
    Covered c;
    for (int j = 0; j < canvas.height; ++j)
        for (int i = 0; i < canvas.width; ++i)
            if (canvas.pixel(i, j) != background) {
                c.minI = std::min(c.minI, i), c.maxI = std::max(c.maxI, i);
                c.minJ = std::min(c.minJ, j), c.maxJ = std::max(c.maxJ, j);
                ++c.count;
            }
    return c;
}

// A centre exactly on a top or left edge is drawn, on a bottom or right edge it is not, however
// the sprite is turned.
TEST(CanvasSprite, CentresOnTheEdgeBelongToTheTopAndLeftEdgesOnly) {
    struct Case {
        float rotation;
        int minI, maxI, minJ, maxJ;
    };
    // A 2 by 3 sprite with its handle at its top-left corner, placed on the centre of (10, 7).
    const Case cases[] = {
        {0, 10, 11, 7, 9}, {180, 8, 9, 4, 6}, {90, 7, 9, 7, 8}, {-90, 10, 12, 5, 6}};
    for (bool filtered : {false, true}) {
        Sprite sprite = spriteOf(2, 3, std::vector<Rgba>(6, {9, 9, 9, 255}), 0, 0, filtered);
        for (const Case& k : cases) {
            Canvas canvas(20, 20);
            canvas.rotation = k.rotation;
            uint32_t background = canvas.pixel(0, 0);
            canvasSprite(canvas, sprite, 10.5f, 7.5f);
            Covered c = coveredBy(canvas, background);
            EXPECT_EQ(c.minI, k.minI) << k.rotation;
            EXPECT_EQ(c.maxI, k.maxI) << k.rotation;
            EXPECT_EQ(c.minJ, k.minJ) << k.rotation;
            EXPECT_EQ(c.maxJ, k.maxJ) << k.rotation;
            EXPECT_EQ(c.count, 6) << k.rotation;
        }
    }
}

TEST(CanvasSprite, TheStretchedLegPixelCoversFortyOneBySixtyFivePixels) {
    Sprite leg = spriteOf(1, 1, {{114, 114, 114, 255}}, 0.5f, 0.5f, true);
    Canvas canvas(800, 600);
    canvas.scaleX = 41;
    canvas.scaleY = 65;
    canvasSprite(canvas, leg, 157, 539);
    Covered c = coveredBy(canvas, 0xFF000000u);
    EXPECT_EQ(c.minI, 136);
    EXPECT_EQ(c.maxI, 176);
    EXPECT_EQ(c.minJ, 506);
    EXPECT_EQ(c.maxJ, 570);
    EXPECT_EQ(c.count, 41 * 65);
    EXPECT_EQ(canvas.pixel(136, 506), packRgb(114, 114, 114));
    EXPECT_EQ(canvas.pixel(176, 570), packRgb(114, 114, 114));
}

// Unturned, unscaled and at a whole-number offset the filter has nothing to blend: every screen
// pixel takes exactly one sprite pixel, which is what the body relies on at the start.
TEST(CanvasSprite, AWholeNumberOffsetCopiesImagePixelsOneForOne) {
    Sprite body = patternSprite(294, 168, 147, 84, true);
    Canvas canvas = patternedCanvas(800, 600);
    Canvas before = canvas;
    canvasSprite(canvas, body, 200, 486);
    for (int v = 0; v < 168; ++v)
        for (int u = 0; u < 294; ++u) {
            const uint8_t* p = &body.rgba[(static_cast<size_t>(v) * 294 + u) * 4];
            uint32_t expected =
                p[3] >= 128 ? packRgb(p[0], p[1], p[2]) : before.pixel(53 + u, 402 + v);
            ASSERT_EQ(canvas.pixel(53 + u, 402 + v), expected) << u << "," << v;
        }
    // Nothing outside the sprite's rectangle (53, 402) to (347, 570) changed.
    for (int j = 0; j < 600; ++j)
        for (int i = 0; i < 800; ++i)
            if (i < 53 || i >= 347 || j < 402 || j >= 570) {
                ASSERT_EQ(canvas.pixel(i, j), before.pixel(i, j)) << i << "," << j;
            }
}

TEST(CanvasSprite, AlphaFromOneHalfUpIsDrawnOpaqueAndBelowIsLeftAlone) {
    for (bool filtered : {false, true}) {
        Sprite sprite = spriteOf(3, 1, {{10, 20, 30, 127}, {10, 20, 30, 128}, {40, 50, 60, 255}}, 0,
                                 0, filtered);
        Canvas canvas = patternedCanvas(8, 4);
        Canvas before = canvas;
        canvasSprite(canvas, sprite, 2, 1);
        EXPECT_EQ(canvas.pixel(2, 1), before.pixel(2, 1));
        EXPECT_EQ(canvas.pixel(3, 1), packRgb(10, 20, 30));  // opaque, not blended
        EXPECT_EQ(canvas.pixel(4, 1), packRgb(40, 50, 60));
    }
}

TEST(CanvasSprite, TheDrawingColourTintsChannelByChannel) {
    Sprite sprite = spriteOf(1, 1, {{200, 100, 51, 255}}, 0, 0, false);
    Canvas canvas(4, 4);
    canvas.drawRed = 128, canvas.drawGreen = 255, canvas.drawBlue = 0;
    canvasSprite(canvas, sprite, 1, 1);
    // 200 * 128 / 255 = 100.39 and 51 * 0 / 255 = 0, each to the nearest integer.
    EXPECT_EQ(canvas.pixel(1, 1), packRgb(100, 100, 0));
    canvas.drawRed = canvas.drawGreen = canvas.drawBlue = 254;
    canvasSprite(canvas, sprite, 1, 1);
    EXPECT_EQ(canvas.pixel(1, 1), packRgb(199, 100, 51));  // 199.22, 99.61, 50.8
}

TEST(CanvasSprite, FilteringBlendsStraightAlphaAndClampsAtTheEdges) {
    // Two pixels: opaque black and a transparent white. Blended straight, the colour moves
    // toward the white that the transparent pixel stores (premultiplied, it would stay black).
    Sprite sprite = spriteOf(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 0}}, 0, 0, true);
    Canvas canvas(10, 4);
    canvas.scaleX = 4;
    uint32_t background = canvas.pixel(0, 0);
    canvasSprite(canvas, sprite, 0, 0);
    // Image u of column i is (i + 0.5) / 4: columns 0 and 1 lie left of the first pixel's
    // centre and take it unblended (clamped), column 3 is at u 0.875, column 4 at 1.125.
    EXPECT_EQ(canvas.pixel(0, 0), packRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(1, 0), packRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(3, 0), packRgb(96, 96, 96));  // 255 * 0.375 = 95.6; alpha 159
    EXPECT_EQ(canvas.pixel(4, 0), background);           // alpha 255 * 0.375 = 95.6
    EXPECT_EQ(canvas.pixel(7, 0), background);
}

TEST(CanvasSprite, SpritesOffTheCanvasDrawOnlyWhatIsOnIt) {
    Sprite sprite = spriteOf(4, 4, std::vector<Rgba>(16, {1, 2, 3, 255}), 0, 0, false);
    struct Case {
        float x, y;
        int count;
    };
    const Case cases[] = {{-2, -2, 4}, {8, 8, 4},  {-4, 3, 0},         {10, 0, 0},
                          {3, -4, 0},  {3, 10, 0}, {-3e38f, 3e38f, 0}, {INFINITY, 0, 0},
                          {NAN, 2, 0}, {0, 0, 16}};
    for (const Case& k : cases) {
        Canvas canvas(10, 10);
        canvasSprite(canvas, sprite, k.x, k.y);
        EXPECT_EQ(coveredBy(canvas, 0xFF000000u).count, k.count) << k.x << "," << k.y;
        EXPECT_EQ(canvas.pixels.size(), 100u);
    }
    // A sprite far larger than the canvas covers all of it.
    Canvas canvas(10, 10);
    canvas.scaleX = canvas.scaleY = 1e6f;
    canvas.rotation = 33;
    Sprite centred = sprite;
    centred.handleX = centred.handleY = 2;
    canvasSprite(canvas, centred, 5, 5);
    EXPECT_EQ(coveredBy(canvas, 0xFF000000u).count, 100);
    // A zero scale leaves nothing to cover.
    Canvas flat(10, 10);
    flat.scaleX = 0;
    canvasSprite(flat, centred, 5, 5);
    EXPECT_EQ(coveredBy(flat, 0xFF000000u).count, 0);
}

// A patterned canvas with one more row of pixels after its last, outside its height: a write
// one row past the end, or one column past the right edge (wrapping onto the next row's start),
// changes a pixel that a comparison of the whole buffer sees.
Canvas guardedCanvas(int width, int height) {
    Canvas canvas = patternedCanvas(width, height + 1);
    canvas.height = height;
    return canvas;
}

// Flush with each edge the sprite's last column or row is drawn; straddling it, the part on the
// canvas is; one pixel further out, nothing is, and nowhere else does a pixel change.
TEST(CanvasSprite, ClipsExactlyAtEachEdgeOfTheCanvas) {
    constexpr int kWidth = 8, kHeight = 6;
    std::vector<Rgba> colours;
    for (int k = 0; k < 9; ++k)
        colours.push_back({static_cast<uint8_t>(k * 40 + 10), static_cast<uint8_t>(200 - k * 20),
                           static_cast<uint8_t>(50 + k), 255});
    struct Position {
        int x, y;
    };
    const Position positions[] = {
        {5, 1}, {6, 1},  {8, 1},                              // right: flush, straddling, just past
        {1, 3}, {1, 4},  {1, 6},                              // bottom
        {0, 1}, {-1, 1}, {-3, 1},                             // left
        {1, 0}, {1, -1}, {1, -3},                             // top
        {6, 4}, {5, 3},  {-1, -1}, {6, -1}, {-1, 4}, {8, 6},  // corners
    };
    for (bool filtered : {false, true}) {
        // At a whole-number offset each covered pixel takes exactly one image pixel, filtered too.
        const Sprite sprite = spriteOf(3, 3, colours, 0, 0, filtered);
        for (const Position& at : positions) {
            Canvas canvas = guardedCanvas(kWidth, kHeight);
            Canvas expected = canvas;
            for (int j = std::max(at.y, 0); j < std::min(at.y + 3, kHeight); ++j)
                for (int i = std::max(at.x, 0); i < std::min(at.x + 3, kWidth); ++i) {
                    const Rgba& p = colours[static_cast<size_t>(j - at.y) * 3 + (i - at.x)];
                    expected.pixels[static_cast<size_t>(j) * kWidth + i] = packRgb(p.r, p.g, p.b);
                }
            canvasSprite(canvas, sprite, static_cast<float>(at.x), static_cast<float>(at.y));
            EXPECT_EQ(canvas.pixels, expected.pixels)
                << "at (" << at.x << ", " << at.y << ")" << (filtered ? " filtered" : "");
        }
    }
}

// Every way a pixel is taken from the image (the one-pixel image, a run of equal pixels, nearest,
// the filter's blend) draws an alpha of 128 and leaves 127 alone, whatever the colour: black at
// 128 is the one pixel whose four bytes read as exactly one half.
TEST(CanvasSprite, AlphaOfExactlyOneHalfIsDrawnByEverySampler) {
    struct Kind {
        const char* name;
        int width, height;
        bool filtered;
        float scaleX, scaleY, rotation;
    };
    const Kind kinds[] = {
        {"one pixel", 1, 1, false, 1, 1, 0},
        {"one pixel, filtered and stretched", 1, 1, true, 3, 2, 0},
        {"nearest", 3, 3, false, 1, 1, 0},
        {"filtered", 3, 3, true, 1, 1, 0},
        {"filtered, turned and scaled", 3, 3, true, 2, 2, 90},
        {"nearest, turned and scaled", 3, 3, false, 1.5f, 2, 180},
    };
    const Rgba colours[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {10, 20, 30, 0}};
    for (const Kind& kind : kinds)
        for (int alpha : {127, 128, 255})
            for (Rgba colour : colours) {
                colour.a = static_cast<uint8_t>(alpha);
                const Sprite sprite = spriteOf(
                    kind.width, kind.height,
                    std::vector<Rgba>(static_cast<size_t>(kind.width) * kind.height, colour), 0.5f,
                    0.5f, kind.filtered);
                Canvas canvas = turnedCanvas(kind.rotation, kind.scaleX, kind.scaleY);
                Canvas expected = canvas;
                referenceSprite(expected, sprite, 7, 5);
                canvasSprite(canvas, sprite, 7, 5);
                SCOPED_TRACE(testing::Message()
                             << kind.name << ", alpha " << alpha << ", colour " << int{colour.r}
                             << "," << int{colour.g} << "," << int{colour.b});
                const int changed = countDifferences(canvas, turnedCanvas(0, 1, 1));
                EXPECT_EQ(changed > 0, alpha >= 128);
                EXPECT_EQ(countDifferences(canvas, expected), 0);
            }
    // The filter's blend of two alphas is rounded before the test: halfway between 0 and 255
    // is 127.5, which rounds to 128 and is drawn; between 0 and 254 it is 127, left alone.
    struct Blend {
        uint8_t left, right;
        bool drawn;
    };
    for (const Blend& b : {Blend{0, 255, true}, Blend{0, 254, false}, Blend{1, 255, true},
                           Blend{255, 0, true}, Blend{254, 0, false}}) {
        const Sprite sprite = spriteOf(2, 1, {{0, 0, 0, b.left}, {0, 0, 0, b.right}}, 0, 0, true);
        Canvas canvas = patternedCanvas(8, 4);
        const Canvas before = canvas;
        // The centre of column 3 maps to u = 1, midway between the two image pixels' centres.
        canvasSprite(canvas, sprite, 2.5f, 1);
        EXPECT_EQ(canvas.pixel(3, 1) != before.pixel(3, 1), b.drawn)
            << int{b.left} << " and " << int{b.right};
    }
}

// A NaN or infinite rotation, scale, position or handle has no pixels to cover, and converting
// it to a pixel index would be undefined.
TEST(CanvasSprite, NonFiniteInputDrawsNothing) {
    struct Case {
        float rotation, scaleX, scaleY, x, y;
    };
    const Case cases[] = {
        {NAN, 1, 1, 12, 8},
        {INFINITY, 1, 1, 12, 8},
        {-INFINITY, 41, 65, 12, 8},
        {0, NAN, 1, 12, 8},
        {0, 1, NAN, 12, 8},
        {25, INFINITY, 65, 12, 8},
        {25, 41, -INFINITY, 12, 8},
        {0, INFINITY, INFINITY, 12, 8},
        {0, 1, 1, NAN, 8},
        {0, 1, 1, 12, INFINITY},
        {-25, 41, 65, -INFINITY, NAN},
    };
    const Sprite sprites[] = {patternSprite(5, 4, 2.5f, 2, true),
                              patternSprite(5, 4, 2.5f, 2, false),
                              spriteOf(1, 1, {{114, 114, 114, 255}}, 0.5f, 0.5f, true)};
    for (const Case& k : cases)
        for (const Sprite& sprite : sprites) {
            Canvas canvas = turnedCanvas(k.rotation, k.scaleX, k.scaleY);
            const Canvas before = canvas;
            canvasSprite(canvas, sprite, k.x, k.y);
            EXPECT_EQ(countDifferences(canvas, before), 0)
                << "rotation " << k.rotation << " scale " << k.scaleX << "x" << k.scaleY << " at ("
                << k.x << ", " << k.y << ") sprite " << sprite.width << "x" << sprite.height;
        }
    for (float handle : {NAN, INFINITY}) {
        Sprite sprite = patternSprite(5, 4, 2.5f, 2, true);
        sprite.handleY = handle;
        Canvas canvas = patternedCanvas(24, 16);
        const Canvas before = canvas;
        canvasSprite(canvas, sprite, 12, 8);
        EXPECT_EQ(countDifferences(canvas, before), 0) << "handle " << handle;
    }
}

// Far positions, huge and tiny scales and huge rotations still draw what the mapping puts on
// the canvas, pixel for pixel as the reference, and no index leaves its buffer.
TEST(CanvasSprite, ExtremeFiniteInputDrawsWhatTheMappingPutsOnTheCanvas) {
    constexpr int kWhole = 24 * 16;
    constexpr int kAny = -1;  // no simple count: the reference alone decides
    struct Case {
        float rotation, scaleX, scaleY, x, y;
        int covered;  // pixels an opaque 5 by 4 sprite with its handle at its centre covers
    };
    const Case cases[] = {
        {0, 1, 1, 3e38f, 8, 0},
        {0, 1, 1, -3e38f, -3e38f, 0},
        {45, 1, 1, 1e30f, -1e30f, 0},
        // So large that the canvas sees one sprite point, 1.5 and 1 from the corner.
        {0, 1e30f, 1e30f, 1e30f, 1e30f, kWhole},
        {0, 3e38f, 3e38f, 0, 0, kWhole},
        {33, -3e38f, 3e38f, -3e38f, 3e38f, kWhole},
        {45, 1e30f, 1e30f, 1e30f, -1e30f, kWhole},
        {90, 1e30f, 1e-30f, 3e38f, -3e38f, kAny},
        // So thin that only centres exactly on the handle's column (or on the handle) are inside.
        {0, 1e-45f, 1, 12.5f, 8, 4},
        {0, 1e-30f, 1e-30f, 12.5f, 8.5f, 1},
        {0, 0, 5, 12, 8, 0},
        {0, -0.0f, -0.0f, 12, 8, 0},
        {1e30f, 1, 1, 12, 8, kAny},
        {-3e38f, 2.5f, 0.75f, 12, 8, kAny},
        {359.99997f, 41, 65, 12.3f, 8.7f, kAny},
    };
    std::vector<Rgba> opaque(20);
    for (size_t k = 0; k < opaque.size(); ++k)
        opaque[k] = {static_cast<uint8_t>(k * 11), static_cast<uint8_t>(200 - k), 7, 255};
    const Sprite sprites[] = {spriteOf(5, 4, opaque, 2.5f, 2, true),
                              patternSprite(5, 4, 2.5f, 2, true),
                              patternSprite(5, 4, 2.5f, 2, false)};
    for (const Case& k : cases)
        for (const Sprite& sprite : sprites) {
            Canvas fast = turnedCanvas(k.rotation, k.scaleX, k.scaleY);
            Canvas slow = fast;
            const Canvas before = fast;
            canvasSprite(fast, sprite, k.x, k.y);
            referenceSprite(slow, sprite, k.x, k.y);
            SCOPED_TRACE(testing::Message()
                         << "rotation " << k.rotation << " scale " << k.scaleX << "x" << k.scaleY
                         << " at (" << k.x << ", " << k.y << ")");
            EXPECT_EQ(countDifferences(fast, slow), 0);
            if (&sprite == &sprites[0] && k.covered != kAny) {
                EXPECT_EQ(countDifferences(fast, before), k.covered);
            }
        }
}

TEST(CanvasSegment, TheGroundLineBlackensRowFiveHundredSeventyAcrossTheScreen) {
    Canvas canvas(800, 600);
    canvas.clearRed = canvas.clearGreen = canvas.clearBlue = 255;
    canvasClear(canvas);
    canvas.drawRed = canvas.drawGreen = canvas.drawBlue = 0;
    canvasSegment(canvas, 0, 570, 800, 570, true);
    for (int j = 0; j < 600; ++j)
        for (int i = 0; i < 800; ++i)
            ASSERT_EQ(canvas.pixel(i, j), j == 570 ? packRgb(0, 0, 0) : packRgb(255, 255, 255))
                << i << "," << j;
}

TEST(CanvasSegment, TheEndPointsPixelIsDrawnOnlyWithLastPixel) {
    struct Case {
        float x1, y1, x2, y2;
        bool last;
        std::vector<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        {2, 3, 6, 3, false, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {2, 3, 6, 3, true, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {6, 3, 2, 3, false, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {4, 1, 4, 4, true, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {1, 1, 4, 4, false, {{1, 1}, {2, 2}, {3, 3}}},
        {1, 1, 7, 3, true, {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
        {5, 5, 5, 5, false, {}},
        {5, 5, 5, 5, true, {{5, 5}}},
        {-5, 2, 3, 2, true, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {7, -3, 7, 20, false, {{7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}}},
        {-1e30f, 9, 1e30f, 9, true, {}},  // row 9 is off the 8-row canvas
        {NAN, 0, 3, 0, true, {}},
    };
    for (const Case& k : cases) {
        Canvas canvas(8, 8);
        canvas.drawRed = 255;
        canvasSegment(canvas, k.x1, k.y1, k.x2, k.y2, k.last);
        std::set<std::pair<int, int>> drawn;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i)
                if (canvas.pixel(i, j) != 0xFF000000u) drawn.insert({i, j});
        std::set<std::pair<int, int>> expected(k.pixels.begin(), k.pixels.end());
        EXPECT_EQ(drawn, expected)
            << "(" << k.x1 << "," << k.y1 << ")-(" << k.x2 << "," << k.y2 << ")";
    }
}

// The pixel on the last column (or row) a line reaches is drawn, the one just past it is not,
// and no other pixel changes: a column one past the right edge would wrap onto the start of the
// next row, a row one past the bottom would land after the buffer.
TEST(CanvasSegment, ClipsExactlyAtEachEdgeOfTheCanvas) {
    constexpr int kWidth = 8, kHeight = 6;
    struct Case {
        float x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;
    };
    auto run = [](int fromI, int toI, int fromJ, int toJ) {
        std::vector<std::pair<int, int>> pixels;
        for (int j = fromJ; j <= toJ; ++j)
            for (int i = fromI; i <= toI; ++i) pixels.push_back({i, j});
        return pixels;
    };
    const Case cases[] = {
        // Right edge: on the last column, on the one past it, steep across it, level beyond it.
        {7, 1, 7, 4, run(7, 7, 1, 4)},
        {8, 1, 8, 4, {}},
        {6, 0, 10, 8, {{6, 0}, {7, 1}, {7, 2}}},
        {0, 2, 30, 2, run(0, 7, 2, 2)},
        // Bottom edge.
        {1, 5, 4, 5, run(1, 4, 5, 5)},
        {1, 6, 4, 6, {}},
        {0, 3, 8, 7, {{0, 3}, {1, 4}, {2, 4}, {3, 5}, {4, 5}}},
        {3, 0, 3, 30, run(3, 3, 0, 5)},
        // Left edge.
        {0, 1, 0, 4, run(0, 0, 1, 4)},
        {-1, 1, -1, 4, {}},
        {1, 0, -3, 8, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},
        {-30, 4, 5, 4, run(0, 5, 4, 4)},
        // Top edge.
        {1, 0, 4, 0, run(1, 4, 0, 0)},
        {1, -1, 4, -1, {}},
        {0, 2, 8, -2, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}}},
        {6, -30, 6, 3, run(6, 6, 0, 3)},
        // Through the bottom-right corner pixel and on past it.
        {2, 0, 9, 7, {{2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 5}}},
    };
    for (const Case& k : cases) {
        Canvas canvas = guardedCanvas(kWidth, kHeight);
        Canvas expected = canvas;
        for (auto [i, j] : k.pixels)
            expected.pixels[static_cast<size_t>(j) * kWidth + i] = packRgb(255, 255, 255);
        canvasSegment(canvas, k.x1, k.y1, k.x2, k.y2, true);
        EXPECT_EQ(canvas.pixels, expected.pixels)
            << "(" << k.x1 << "," << k.y1 << ")-(" << k.x2 << "," << k.y2 << ")";
    }
}

std::set<std::pair<int, int>> drawnPixels(const Canvas& canvas, uint32_t background) {
    std::set<std::pair<int, int>> drawn;
    for (int j = 0; j < canvas.height; ++j)
        for (int i = 0; i < canvas.width; ++i)
            if (canvas.pixel(i, j) != background) drawn.insert({i, j});
    return drawn;
}

// A line is followed from an end near the canvas; a NaN or infinite end draws nothing, and so
// does a slanted line whose ends both lie so far away that its course is lost to rounding.
TEST(CanvasSegment, FarAndNonFiniteEndsDrawOnlyWhatCanBePlaced) {
    struct Case {
        float x1, y1, x2, y2;
        bool last;
        std::vector<std::pair<int, int>> pixels;
    };
    const std::vector<std::pair<int, int>> diagonalFromThree = {
        {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
    const std::vector<std::pair<int, int>> row5 = {{0, 5}, {1, 5}, {2, 5}, {3, 5},
                                                   {4, 5}, {5, 5}, {6, 5}, {7, 5}};
    const std::vector<std::pair<int, int>> column2 = {{2, 0}, {2, 1}, {2, 2}, {2, 3},
                                                      {2, 4}, {2, 5}, {2, 6}, {2, 7}};
    const Case cases[] = {
        // Followed from the far end, every column would land on row 0.
        {1e30f, 1e30f, 3, 3, true, diagonalFromThree},
        {3, 3, 1e30f, 1e30f, false, diagonalFromThree},
        {-1e30f, -1e30f, 1e30f, 1e30f, true, {}},
        {3e38f, -3e38f, -3e38f, 3e38f, true, {}},
        {-1e30f, 5, 1e30f, 5, false, row5},
        {2, -3e38f, 2, 3e38f, true, column2},
        {1e30f, 5, 7, 5, true, {{7, 5}}},
        // Far ends, but so nearly level that the line can be followed from either.
        {-1e13f, 4, 1e13f, 5, true, row5},
        {INFINITY, 1, 2, 3, true, {}},
        {1, 2, -INFINITY, 3, true, {}},
        {1, NAN, 6, 3, true, {}},
        {1, 2, 6, NAN, false, {}},
        {-INFINITY, 5, INFINITY, 5, true, {}},
    };
    for (const Case& k : cases) {
        Canvas canvas(8, 8);
        canvas.drawRed = 255;
        canvasSegment(canvas, k.x1, k.y1, k.x2, k.y2, k.last);
        const std::set<std::pair<int, int>> expected(k.pixels.begin(), k.pixels.end());
        EXPECT_EQ(drawnPixels(canvas, 0xFF000000u), expected)
            << "(" << k.x1 << "," << k.y1 << ")-(" << k.x2 << "," << k.y2 << ")";
    }
}

TEST(CanvasLabel, SetBitsTakeTheDrawingColourAndClearBitsLeaveTheCanvas) {
    Canvas canvas = patternedCanvas(40, 30);
    Canvas before = canvas;
    canvas.drawRed = 10, canvas.drawGreen = 20, canvas.drawBlue = 30;
    canvasLabel(canvas, "R", 5, 7);
    const Glyph* glyph = glyphFor('R');
    ASSERT_NE(glyph, nullptr);
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 40; ++i) {
            bool inCell = i >= 5 && i < 13 && j >= 7 && j < 23;
            bool set = inCell && glyph->isSet(i - 5, j - 7);
            EXPECT_EQ(canvas.pixel(i, j), set ? packRgb(10, 20, 30) : before.pixel(i, j));
        }
}

TEST(CanvasLabel, ThePenMovesEightPixelsPerCharacterAndSkipsCodesWithoutGlyphs) {
    auto draw = [](const std::string& text, float x) {
        Canvas canvas(80, 20);
        canvasLabel(canvas, text, x, 2);
        return canvas;
    };
    Canvas separate = draw("A", 3);
    canvasLabel(separate, "B", 11, 2);
    canvasLabel(separate, "7", 19, 2);
    EXPECT_EQ(countDifferences(draw("AB7", 3), separate), 0);
    // Codes outside 32 to 127 draw nothing and take no room.
    EXPECT_EQ(countDifferences(draw("A\x01"
                                    "B\x1f\x80\xff"
                                    "7",
                                    3),
                               separate),
              0);
    EXPECT_EQ(coveredBy(draw("\t\n\xc3\xa9", 3), 0xFF000000u).count, 0);
    // A space takes room but draws nothing.
    EXPECT_EQ(countDifferences(draw(" A", 3), draw("A", 11)), 0);
}

TEST(CanvasLabel, TextPartlyOffTheCanvasDrawsOnlyWhatIsOnIt) {
    Canvas whole(40, 40);
    canvasLabel(whole, "WXYZ", 4, 4);
    Canvas shifted(40, 40);
    canvasLabel(shifted, "WXYZ", -12, -9);  // 16 left and 13 up: the last two glyphs show
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 40; ++i) {
            bool fromWhole =
                i + 16 < 40 && j + 13 < 40 && whole.pixel(i + 16, j + 13) != 0xFF000000u;
            EXPECT_EQ(shifted.pixel(i, j) != 0xFF000000u, fromWhole) << i << "," << j;
        }
    for (float x : {-1e30f, 1e30f, 36.0f, -7.0f})
        for (float y : {-1e30f, 1e30f, 35.0f, -15.0f}) canvasLabel(whole, "MW@#", x, y);
    EXPECT_EQ(whole.pixels.size(), 1600u);
}

TEST(CanvasLabel, NonFiniteAndFarPositionsDrawNothing) {
    const float positions[][2] = {{NAN, 2},       {2, NAN},    {INFINITY, 2},      {2, -INFINITY},
                                  {-1e30f, 2},    {1e30f, 2},  {2, 1e30f},         {2, -3e38f},
                                  {3e38f, 3e38f}, {-1e12f, 2}, {-2147483648.0f, 2}};
    for (const auto& at : positions) {
        Canvas canvas(40, 20);
        canvasLabel(canvas, "MW@#", at[0], at[1]);
        EXPECT_EQ(coveredBy(canvas, 0xFF000000u).count, 0) << at[0] << "," << at[1];
    }
}

TEST(Font, EveryCodeFromThirtyTwoToOneHundredTwentySevenHasItsOwnGlyph) {
    EXPECT_EQ(glyphFor(31), nullptr);
    EXPECT_EQ(glyphFor(128), nullptr);
    EXPECT_EQ(glyphFor(-1), nullptr);
    std::set<std::vector<uint8_t>> shapes;
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
        const Glyph* glyph = glyphFor(code);
        ASSERT_NE(glyph, nullptr) << code;
        std::vector<uint8_t> rows(glyph->rows, glyph->rows + kGlyphHeight);
        bool blank = std::all_of(rows.begin(), rows.end(), [](uint8_t r) { return r == 0; });
        EXPECT_EQ(blank, code == ' ') << "code " << code;
        EXPECT_TRUE(shapes.insert(rows).second) << "code " << code << " repeats a glyph";
    }
}

// The characters of the status line stand on one baseline and keep one pixel clear on the right.
TEST(Font, TheStatusLinesCharactersSitOnRowTwelveWithinSevenColumns) {
    for (char ch : std::string("0123456789LRe")) {
        const Glyph* glyph = glyphFor(ch);
        int lowest = -1;
        for (int y = 0; y < kGlyphHeight; ++y) {
            if (glyph->rows[y]) lowest = y;
            EXPECT_FALSE(glyph->isSet(7, y)) << ch;
        }
        EXPECT_EQ(lowest, 12) << ch;
    }
}

// Every character the status line can draw, each as drawn black on white, pinned by the digest of
// its red, green and blue bytes. The golden pictures show all of these but '+', which needs an
// overreach no walk can reach. A change meant to alter a glyph records the new digest here.
TEST(Font, TheStatusLinesGlyphsAreDrawnAsRecorded) {
    const struct {
        char ch;
        const char* digest;
    } glyphs[] = {
        {'0', "0682bde8c312ca11"}, {'1', "5bc756b8e2aa103b"}, {'2', "aed28d69ceeb8d3e"},
        {'3', "2dca482dd6b56410"}, {'4', "9449418e65cbeda4"}, {'5', "1703540c90bce431"},
        {'6', "19cf6499ef9c5dc1"}, {'7', "6bf5bcf26d08c05d"}, {'8', "d0abfed7f4997dae"},
        {'9', "edcebd8f51f86331"}, {'.', "439292f9d811d341"}, {'-', "2c2a2cdf54125246"},
        {'+', "e6fb17a4755a5e46"}, {'e', "8954502d87e6ec29"}, {',', "4ab49e824f6273a3"},
        {'L', "cef7dca0c75a1141"}, {'R', "a9d2254005d5accd"},
    };
    for (const auto& g : glyphs) {
        Canvas canvas(8, 16);
        for (uint32_t& p : canvas.pixels) p = packRgb(255, 255, 255);
        canvas.drawRed = canvas.drawGreen = canvas.drawBlue = 0;
        canvasLabel(canvas, std::string(1, g.ch), 0, 0);
        test::Fnv1a digest;
        for (uint32_t p : canvas.pixels) {
            digest.add(static_cast<unsigned char>(p >> 16));
            digest.add(static_cast<unsigned char>(p >> 8));
            digest.add(static_cast<unsigned char>(p));
        }
        EXPECT_EQ(digest.hex(), g.digest) << "the glyph of '" << g.ch << "'";
    }
}

}  // namespace
}  // namespace plod
