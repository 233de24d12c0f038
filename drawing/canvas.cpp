// The software rasteriser behind the drawing operations: clear, lines, sprites and text on one
// Canvas. Coordinates are in double; pixel (i, j) is the unit square from (i, j) to (i + 1, j + 1),
// its centre (i + 0.5, j + 0.5).
#include "canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "float_rules.h"
#include "font.h"
#include "image.h"

namespace plod {

namespace {

// Far enough outside any canvas that clamping a coordinate to it changes nothing drawn, and
// small enough that the clamped value converts to int64_t safely.
constexpr double kFarAway = 1e12;

double clampFar(double v) { return std::clamp(v, -kFarAway, kFarAway); }

int clampChannel(int v) { return std::clamp(v, 0, 255); }

// floor() for values above -1, well inside the int range: a sampled image coordinate is
// never below -0.5, and this is much cheaper than the library call per pixel.
[[gnu::always_inline]] inline int floorFromMinusOne(double v) {
    return static_cast<int>(v) - static_cast<int>(v < 0);
}

// A channel value from the filter, rounded to the nearest integer with halves going up. The
// blend never leaves 0 to 255 by more than a rounding error, so cutting toward zero after adding
// one half is the same as taking the floor.
int roundChannel(double v) { return clampChannel(static_cast<int>(v + 0.5)); }

// The channel tinted by the drawing colour, to the nearest integer: channel * tint / 255 never
// lies exactly halfway, so adding 127 before the division rounds it.
int tint(int channel, int colour) { return (channel * colour + 127) / 255; }

// An edge of the image's rectangle includes the pixel centres on it when its inward normal
// (nx, ny) on screen points right, or straight down for a level edge: the top-left rule.
bool includesCentresOnEdge(double nx, double ny) { return nx > 0 || (nx == 0 && ny > 0); }

// Everything one sprite drawing needs, copied by value so that the inner loops keep it in
// registers instead of reloading it after every pixel store.
struct SpriteDraw {
    const uint8_t* rgba;
    int width, height;
    size_t stride;  // bytes per image row
    double x, y;
    double hx, hy;
    double sx, sy;
    double c, s;
    bool uFromZero, vFromZero;  // the u = 0 (v = 0) edge includes its centres, u = w (v = h) not
    bool untinted;              // white: channel * 255 / 255 is the channel itself
    int tintRed, tintGreen, tintBlue;
};

// An image pixel's bytes R, G, B, A read as one word (little-endian, as on every machine the
// game builds for), so that a whole pixel is compared, tested and repacked at once.
static_assert(std::endian::native == std::endian::little);
[[gnu::always_inline]] inline uint32_t loadPixel(const uint8_t* p) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}
bool alphaFromOneHalf(uint32_t rgba) { return rgba >= 0x80000000u; }  // A of 128 and more

[[gnu::always_inline]] inline void writeBlended(const SpriteDraw& d, int r, int g, int b,
                                                uint32_t& out) {
    out = d.untinted ? packRgb(r, g, b)
                     : packRgb(tint(r, d.tintRed), tint(g, d.tintGreen), tint(b, d.tintBlue));
}

// One image pixel taken as it is: 0xAABBGGRR becomes 0xFFRRGGBB.
[[gnu::always_inline]] inline void writeSample(const SpriteDraw& d, uint32_t rgba, uint32_t& out) {
    if (!alphaFromOneHalf(rgba)) return;
    if (d.untinted)
        out = 0xFF000000u | __builtin_bswap32(rgba) >> 8;
    else
        writeBlended(d, rgba & 0xFF, rgba >> 8 & 0xFF, rgba >> 16 & 0xFF, out);
}

// The bilinear blend of four samples at weights (tu, tv), or the one sample when all four are
// equal: they blend to themselves exactly (every difference is 0), as over the body's fill and
// the whole of the one-pixel leg, so the arithmetic is skipped.
[[gnu::always_inline]] inline void blendSamples(const SpriteDraw& d, const uint8_t* p00,
                                                const uint8_t* p10, const uint8_t* p01,
                                                const uint8_t* p11, bool uniform, double tu,
                                                double tv, uint32_t& out) {
    if (uniform) {
        writeSample(d, loadPixel(p00), out);
        return;
    }
    auto blend = [&](int k) {
        const double top = p00[k] + (p10[k] - p00[k]) * tu;
        const double bottom = p01[k] + (p11[k] - p01[k]) * tu;
        return roundChannel(top + (bottom - top) * tv);
    };
    if (blend(3) < 128) return;
    writeBlended(d, blend(0), blend(1), blend(2), out);
}

// A filtered pixel whose four samples may lie beyond the image's edges: clamped there, with
// no wrap to the opposite side. fu and fv are never below -0.5.
[[gnu::always_inline]] inline void shadeFilteredAtEdge(const SpriteDraw& d, double fu, double fv,
                                                       uint32_t& out) {
    const int u0 = floorFromMinusOne(fu);
    const int v0 = floorFromMinusOne(fv);
    const size_t left = static_cast<size_t>(std::clamp(u0, 0, d.width - 1)) * 4;
    const size_t right = static_cast<size_t>(std::clamp(u0 + 1, 0, d.width - 1)) * 4;
    const size_t top = static_cast<size_t>(std::clamp(v0, 0, d.height - 1)) * d.stride;
    const size_t bottom = static_cast<size_t>(std::clamp(v0 + 1, 0, d.height - 1)) * d.stride;
    const uint8_t* p00 = d.rgba + top + left;
    const uint8_t* p10 = d.rgba + top + right;
    const uint8_t* p01 = d.rgba + bottom + left;
    const uint8_t* p11 = d.rgba + bottom + right;
    const uint32_t first = loadPixel(p00);
    const bool uniform =
        first == loadPixel(p10) && first == loadPixel(p01) && first == loadPixel(p11);
    blendSamples(d, p00, p10, p01, p11, uniform, fu - u0, fv - v0, out);
}

// A filtered pixel with 0 <= fu < width - 1 and 0 <= fv < height - 1: its four samples are
// image pixels, the floors are plain truncations, and no clamping is needed.
[[gnu::always_inline]] inline void shadeFilteredInside(const SpriteDraw& d, double fu, double fv,
                                                       uint32_t& out) {
    const int u0 = static_cast<int>(fu);
    const int v0 = static_cast<int>(fv);
    const uint8_t* p00 = d.rgba + static_cast<size_t>(v0) * d.stride + static_cast<size_t>(u0) * 4;
    const uint8_t* p01 = p00 + d.stride;
    // Each pair of neighbours in one 8-byte load.
    uint64_t upper, lower;
    std::memcpy(&upper, p00, 8);
    std::memcpy(&lower, p01, 8);
    const bool uniform =
        upper == lower && static_cast<uint32_t>(upper) == static_cast<uint32_t>(upper >> 32);
    blendSamples(d, p00, p00 + 4, p01, p01 + 4, uniform, fu - u0, fv - v0, out);
}

// An unfiltered pixel: the nearest image pixel, clamped to the image.
[[gnu::always_inline]] inline void shadeNearest(const SpriteDraw& d, double u, double v,
                                                uint32_t& out) {
    const int pu = std::clamp(floorFromMinusOne(u), 0, d.width - 1);
    const int pv = std::clamp(floorFromMinusOne(v), 0, d.height - 1);
    writeSample(
        d, loadPixel(d.rgba + static_cast<size_t>(pv) * d.stride + static_cast<size_t>(pu) * 4),
        out);
}

// Narrows [lo, hi] to the integers where `holds` is true, for a predicate that is monotone over
// them (false then true, or true then false); returns whether any is left.
template <class Predicate>
bool narrowTo(int& lo, int& hi, Predicate holds) {
    const bool first = holds(lo), last = holds(hi);
    if (first && last) return true;
    if (!first && !last) return false;
    int no = first ? hi : lo, yes = first ? lo : hi;  // the ends, one on each side
    while (std::abs(yes - no) > 1) {
        const int middle = no + (yes - no) / 2;
        (holds(middle) ? yes : no) = middle;
    }
    (first ? hi : lo) = yes;
    return true;
}

// Rows j0..j1 and columns i0..i1 are the sprite's bounding box on the canvas; within a row,
// columns are counted from i0, so that no pointer is formed before a buffer. Every centre goes
// through the inverse mapping of canvas.h; unscaled (kDivide false) the divisions by 1 are left
// out, which changes nothing. Along a row the computed u and v are monotone in the column (each
// step of the arithmetic is a correctly rounded monotone operation), so each of the four edge
// tests holds on one run of columns: found by bisection, they leave one run per row where every
// centre is inside and nothing outside it is.
template <bool kFiltered, bool kDivide>
void drawSpriteBox(Canvas& canvas, const SpriteDraw d, int i0, int i1, int j0, int j1) {
    const double w = d.width;
    const double h = d.height;
    uint32_t* const pixels = canvas.pixels.data();
    const size_t canvasWidth = static_cast<size_t>(canvas.width);
    // c * dx and s * dx depend on the column only: work them out once per drawing, not once per
    // pixel (the same products, so the same values). The buffer only ever grows.
    const size_t columns = static_cast<size_t>(i1 - i0 + 1);
    thread_local std::vector<double> columnTerms;
    columnTerms.resize(std::max(columnTerms.size(), 2 * columns));
    double* const cdx = columnTerms.data();
    double* const sdx = cdx + columns;
    for (int i = i0; i <= i1; ++i) {
        const double dx = (i + 0.5) - d.x;
        cdx[i - i0] = d.c * dx;
        sdx[i - i0] = d.s * dx;
    }
    const bool single = d.width == 1 && d.height == 1;
    uint32_t singleColour = 0;
    writeSample(d, loadPixel(d.rgba), singleColour);
    const bool singleDrawn = alphaFromOneHalf(loadPixel(d.rgba));
    for (int j = j0; j <= j1; ++j) {
        const double dy = (j + 0.5) - d.y;
        const double sdy = d.s * dy;
        const double cdy = d.c * dy;
        auto uAt = [&](int i) {
            double su = cdx[i] + sdy;
            if constexpr (kDivide) su /= d.sx;
            return d.hx + su;
        };
        auto vAt = [&](int i) {
            double sv = cdy - sdx[i];
            if constexpr (kDivide) sv /= d.sy;
            return d.hy + sv;
        };
        int lo = 0, hi = i1 - i0;
        const bool any =
            narrowTo(lo, hi, [&](int i) { return d.uFromZero ? uAt(i) >= 0 : uAt(i) > 0; }) &&
            narrowTo(lo, hi, [&](int i) { return d.uFromZero ? uAt(i) < w : uAt(i) <= w; }) &&
            narrowTo(lo, hi, [&](int i) { return d.vFromZero ? vAt(i) >= 0 : vAt(i) > 0; }) &&
            narrowTo(lo, hi, [&](int i) { return d.vFromZero ? vAt(i) < h : vAt(i) <= h; });
        if (!any) continue;
        uint32_t* row = pixels + static_cast<size_t>(j) * canvasWidth + i0;
        if (single) {
            // A one-pixel image gives its pixel at every sample point, filtered or not.
            if (singleDrawn) std::fill(row + lo, row + hi + 1, singleColour);
        } else if constexpr (!kFiltered) {
            for (int i = lo; i <= hi; ++i) shadeNearest(d, uAt(i), vAt(i), row[i]);
        } else {
            // The sample points fu = u - 0.5, fv = v - 0.5 are monotone too: find the run whose
            // four samples all lie inside the image, and clamp only around it.
            auto fuAt = [&](int i) { return uAt(i) - 0.5; };
            auto fvAt = [&](int i) { return vAt(i) - 0.5; };
            int inLo = lo, inHi = hi;
            const bool inner = narrowTo(inLo, inHi, [&](int i) { return fuAt(i) >= 0; }) &&
                               narrowTo(inLo, inHi, [&](int i) { return fuAt(i) < w - 1; }) &&
                               narrowTo(inLo, inHi, [&](int i) { return fvAt(i) >= 0; }) &&
                               narrowTo(inLo, inHi, [&](int i) { return fvAt(i) < h - 1; });
            if (!inner) inLo = hi + 1, inHi = hi;
            for (int i = lo; i < inLo; ++i) shadeFilteredAtEdge(d, fuAt(i), fvAt(i), row[i]);
            for (int i = inLo; i <= inHi; ++i) shadeFilteredInside(d, fuAt(i), fvAt(i), row[i]);
            for (int i = inHi + 1; i <= hi; ++i) shadeFilteredAtEdge(d, fuAt(i), fvAt(i), row[i]);
        }
    }
}

void plot(Canvas& canvas, int64_t i, int64_t j, uint32_t colour) {
    if (i < 0 || j < 0 || i >= canvas.width || j >= canvas.height) return;
    canvas.pixels[static_cast<size_t>(j) * canvas.width + static_cast<size_t>(i)] = colour;
}

uint32_t drawColour(const Canvas& canvas) {
    return packRgb(clampChannel(canvas.drawRed), clampChannel(canvas.drawGreen),
                   clampChannel(canvas.drawBlue));
}

}  // namespace

SpriteTurn spriteTurn(float degrees) {
    // No turn at all: nothing mapped with it lands inside an image (and the quarter count below
    // would be NaN converted to int).
    if (!std::isfinite(degrees)) return {NAN, NAN};
    // Take out whole quarter turns first, so that 90, 180 and -90 give exact zeros and ones; the
    // remainder is exact too (fmod is, and so is the subtraction of a small multiple of 90).
    double d = std::fmod(static_cast<double>(degrees), 360.0);
    double quarters = std::nearbyint(d / 90);
    double rest = (d - 90 * quarters) * (std::numbers::pi / 180);
    double c = std::cos(rest);
    double s = std::sin(rest);
    switch ((static_cast<int>(quarters) % 4 + 4) % 4) {
    case 1: return {-s, c};
    case 2: return {-c, -s};
    case 3: return {s, -c};
    default: return {c, s};
    }
}

void canvasClear(Canvas& c) {
    if (c.pixels.empty()) return;
    // One row by hand, then whole-row copies: a 4-byte fill loop of the whole canvas costs
    // several times more than the library's wide copies.
    const uint32_t colour =
        packRgb(clampChannel(c.clearRed), clampChannel(c.clearGreen), clampChannel(c.clearBlue));
    const size_t rowLength = static_cast<size_t>(c.width);
    std::fill_n(c.pixels.data(), rowLength, colour);
    for (size_t at = rowLength; at < c.pixels.size(); at += rowLength)
        std::memcpy(c.pixels.data() + at, c.pixels.data(), rowLength * sizeof(uint32_t));
}

void canvasSegment(Canvas& canvas, float x1, float y1, float x2, float y2, bool lastPixel) {
    const double ax = static_cast<double>(x1) + 0.5, ay = static_cast<double>(y1) + 0.5;
    const double bx = static_cast<double>(x2) + 0.5, by = static_cast<double>(y2) + 0.5;
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
        return;
    const uint32_t colour = drawColour(canvas);
    // Step along the major axis one pixel at a time; the minor coordinate is taken where the
    // line crosses the centre line of that column (or row).
    const bool alongX = std::abs(bx - ax) >= std::abs(by - ay);
    const double a0 = alongX ? ax : ay, a1 = alongX ? bx : by;  // major axis
    const double m0 = alongX ? ay : ax, m1 = alongX ? by : bx;  // minor axis
    const double first = std::floor(clampFar(a0));
    const double last = std::floor(clampFar(a1));
    double lo, hi;
    if (first < last) {
        lo = first;
        hi = lastPixel ? last : last - 1;
    } else if (first > last) {
        lo = lastPixel ? last : last + 1;
        hi = first;
    } else {
        if (!lastPixel) return;
        lo = hi = first;
    }
    const int limit = alongX ? canvas.width : canvas.height;
    lo = std::max(lo, 0.0);
    hi = std::min(hi, static_cast<double>(limit - 1));
    const double slope = a1 != a0 ? (m1 - m0) / (a1 - a0) : 0;
    // The minor coordinate is followed from an end whose terms stay small: from an end where
    // they are huge (a slanted line from 1e30), they cancel near the canvas and lose every
    // pixel to rounding. A line with no such end cannot be placed, and draws nothing.
    auto followable = [&](double a, double m) {
        return std::abs(m) + std::abs(a * slope) <= kFarAway;
    };
    const bool fromStart = followable(a0, m0);
    if (!fromStart && !followable(a1, m1)) return;
    const double fromA = fromStart ? a0 : a1;
    const double fromM = fromStart ? m0 : m1;
    for (int64_t k = static_cast<int64_t>(lo); k <= static_cast<int64_t>(hi); ++k) {
        const double minor = std::floor(clampFar(fromM + ((k + 0.5) - fromA) * slope));
        const auto m = static_cast<int64_t>(minor);
        if (alongX)
            plot(canvas, k, m, colour);
        else
            plot(canvas, m, k, colour);
    }
}

void canvasSprite(Canvas& canvas, const Sprite& sprite, float x, float y) {
    if (sprite.width <= 0 || sprite.height <= 0 ||
        sprite.rgba.size() < static_cast<size_t>(sprite.width) * sprite.height * 4)
        return;
    if (canvas.width <= 0 || canvas.height <= 0) return;
    // A NaN or infinite placement has no pixels to cover.
    for (float v :
         {x, y, canvas.rotation, canvas.scaleX, canvas.scaleY, sprite.handleX, sprite.handleY})
        if (!std::isfinite(v)) return;
    const SpriteTurn turn = spriteTurn(canvas.rotation);
    const double c = turn.cos, s = turn.sin;
    const double sx = canvas.scaleX, sy = canvas.scaleY;
    // A zero scale leaves no area to cover.
    if (sx == 0 || sy == 0) return;

    const int tr = clampChannel(canvas.drawRed), tg = clampChannel(canvas.drawGreen),
              tb = clampChannel(canvas.drawBlue);
    const SpriteDraw d{
        .rgba = sprite.rgba.data(),
        .width = sprite.width,
        .height = sprite.height,
        .stride = static_cast<size_t>(sprite.width) * 4,
        .x = x,
        .y = y,
        .hx = sprite.handleX,
        .hy = sprite.handleY,
        .sx = sx,
        .sy = sy,
        .c = c,
        .s = s,
        // The inward normals of the u = 0 and v = 0 edges are the gradients of u and v.
        .uFromZero = includesCentresOnEdge(c / sx, s / sx),
        .vFromZero = includesCentresOnEdge(-s / sy, c / sy),
        .untinted = tr == 255 && tg == 255 && tb == 255,
        .tintRed = tr,
        .tintGreen = tg,
        .tintBlue = tb,
    };

    // The bounding box of the four mapped corners, one pixel wider on every side than the
    // centres it strictly needs, so rounding in the corners never drops a pixel; the inside test
    // decides each pixel exactly.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (double pu : {-d.hx, d.width - d.hx}) {
        for (double pv : {-d.hy, d.height - d.hy}) {
            double X = d.x + pu * sx * c - pv * sy * s;
            double Y = d.y + pu * sx * s + pv * sy * c;
            minX = std::min(minX, X), maxX = std::max(maxX, X);
            minY = std::min(minY, Y), maxY = std::max(maxY, Y);
        }
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) ||
        !std::isfinite(maxY))
        return;
    const double i0 = std::max(std::floor(clampFar(minX) - 0.5) - 1, 0.0);
    const double i1 = std::min(std::ceil(clampFar(maxX) - 0.5) + 1, canvas.width - 1.0);
    const double j0 = std::max(std::floor(clampFar(minY) - 0.5) - 1, 0.0);
    const double j1 = std::min(std::ceil(clampFar(maxY) - 0.5) + 1, canvas.height - 1.0);
    if (i0 > i1 || j0 > j1) return;
    auto box = [&](auto draw) {
        draw(canvas, d, static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(j0),
             static_cast<int>(j1));
    };
    const bool scaled = sx != 1 || sy != 1;
    if (sprite.options.filtered)
        scaled ? box(drawSpriteBox<true, true>) : box(drawSpriteBox<true, false>);
    else
        scaled ? box(drawSpriteBox<false, true>) : box(drawSpriteBox<false, false>);
}

void canvasLabel(Canvas& canvas, const std::string& text, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const uint32_t colour = drawColour(canvas);
    // The screen pixel whose centre lies in a glyph pixel's unit square, as for sprites.
    const auto left = static_cast<int64_t>(std::ceil(clampFar(x) - 0.5));
    const auto top = static_cast<int64_t>(std::ceil(clampFar(y) - 0.5));
    if (top >= canvas.height || top + kGlyphHeight <= 0) return;
    int64_t pen = left;
    for (char ch : text) {
        const Glyph* glyph = glyphFor(static_cast<unsigned char>(ch));
        if (!glyph) continue;
        if (pen < canvas.width && pen + kGlyphWidth > 0) {
            for (int gy = 0; gy < kGlyphHeight; ++gy)
                for (int gx = 0; gx < kGlyphWidth; ++gx)
                    if (glyph->isSet(gx, gy)) plot(canvas, pen + gx, top + gy, colour);
        }
        pen += kGlyphWidth;
    }
}

}  // namespace plod
