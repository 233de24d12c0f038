// The body's image, painted in layers: the silhouette (body ellipse, domed head, trunk) from
// per-row edges, softened where the outline runs nearly level; then the greys of the fill, the
// sheen along the top, the ear patch and the eye; then the colours kept in the see-through
// pixels, which the game's filtered drawing blends into the outline.
#include "artwork_shapes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <span>

namespace plod {

namespace {

constexpr int kWidth = 294;
constexpr int kHeight = 168;

constexpr uint8_t kEarGrey = 180;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 255;
constexpr uint8_t kOpaque = 255;

// The rows where the shapes begin and end.
constexpr int kCrownRow = 8;          // top of the head
constexpr int kBackTopRow = 24;       // top of the back
constexpr int kFirstJoinedRow = 36;   // head and back meet from here down
constexpr int kJawTopRow = 79;        // the gap between belly and trunk opens
constexpr int kJawBottomRow = 82;     // from here the belly is the plain ellipse again
constexpr int kBellyBottomRow = 142;  // bottom of the belly
constexpr int kTrunkTipRow = 150;     // the trunk's last pixel

// The ear patch.
constexpr int kEarTopRow = 22;
constexpr int kEarBottomRow = 75;

// Columns below the belly where the legs meet it: their see-through pixels keep the fill grey,
// so the filtered drawing shows no light seam between body and leg.
constexpr int kLegColumns[][2] = {{78, 118}, {174, 214}};

// Black is kept above the crown and left of the rump.
constexpr int kLastBlackRow = 7;
constexpr int kLastBlackColumn = 53;

// One pixel x of an edge pinned at a row; between knots the edge follows a monotone cubic.
struct EdgeKnot {
    int row;
    int x;
};

// The back of the head, from the crown down to the last row where it stands apart from the
// back: a dome that falls steeply at first.
constexpr EdgeKnot kHeadBack[] = {{8, 240}, {16, 222}, {22, 215}, {24, 213}, {32, 206}, {35, 203}};

// The front of the head and then the outside of the trunk, crown to tip: the forehead bulges
// forward to 291, the trunk hangs straight, swells a pixel and curls in to a point.
constexpr EdgeKnot kFront[] = {{8, 252},   {16, 272},  {22, 280},  {24, 281},  {32, 285},
                               {34, 286},  {41, 286},  {48, 288},  {56, 289},  {61, 291},
                               {112, 291}, {120, 292}, {136, 292}, {142, 291}, {144, 290},
                               {148, 284}, {150, 275}};

// The inside of the trunk, facing the belly: nearly straight, the trunk thickening toward the
// belly a pixel at a time, then turning out to meet the front edge at the tip. Each of the two
// upper thickenings is a single step between neighbouring rows: a curve spread over the rows
// from 116 to 120 would round half of them back to 267.
constexpr EdgeKnot kTrunkInner[] = {{79, 268},  {102, 268}, {103, 267}, {116, 267},
                                    {117, 266}, {120, 266}, {128, 266}, {136, 265},
                                    {142, 266}, {144, 266}, {148, 272}, {150, 275}};

// The jaw: the last of the head's underside, running down and back from the trunk into the
// belly's curve.
constexpr EdgeKnot kJaw[] = {{79, 264}, {80, 253}, {82, 240}};

// The ear patch: a drop with a domed top, widest a little above its middle, its front edge
// receding to a narrow tip.
constexpr EdgeKnot kEarBack[] = {{22, 244}, {24, 239}, {32, 228}, {36, 228}, {40, 226},
                                 {41, 225}, {56, 225}, {64, 227}, {72, 229}, {75, 234}};
constexpr EdgeKnot kEarFront[] = {{22, 250}, {24, 256}, {32, 261}, {36, 263}, {40, 264}, {41, 265},
                                  {46, 265}, {48, 263}, {56, 259}, {64, 249}, {72, 242}, {75, 237}};

// An edge through its knots, one whole pixel per row. The curve is the monotone piecewise
// cubic of Fritsch and Carlson: between two knots it never goes beyond either, so the outline
// moves steadily from one pinned row to the next.
class Edge {
public:
    explicit Edge(std::span<const EdgeKnot> knots) : knots_(knots), slopes_(knots.size()) {
        const std::size_t n = knots.size();
        std::vector<double> widths(n - 1), secants(n - 1);
        for (std::size_t k = 0; k + 1 < n; ++k) {
            widths[k] = knots[k + 1].row - knots[k].row;
            secants[k] = (knots[k + 1].x - knots[k].x) / widths[k];
        }
        for (std::size_t k = 1; k + 1 < n; ++k) {
            // A knot between a rise and a fall, or beside a level stretch, is a turning point.
            if (secants[k - 1] * secants[k] <= 0) continue;
            const double w1 = 2 * widths[k] + widths[k - 1];
            const double w2 = widths[k] + 2 * widths[k - 1];
            slopes_[k] = (w1 + w2) / (w1 / secants[k - 1] + w2 / secants[k]);
        }
        slopes_[0] = endSlope(widths[0], widths[n > 2 ? 1 : 0], secants[0], secants[n > 2 ? 1 : 0]);
        slopes_[n - 1] = endSlope(widths[n - 2], widths[n > 2 ? n - 3 : 0], secants[n - 2],
                                  secants[n > 2 ? n - 3 : 0]);
    }

    int first() const { return knots_.front().row; }
    int last() const { return knots_.back().row; }

    int at(int row) const {
        assert(row >= first() && row <= last());
        std::size_t k = 0;
        while (k + 2 < knots_.size() && knots_[k + 1].row <= row) ++k;
        const double h = knots_[k + 1].row - knots_[k].row;
        const double t = (row - knots_[k].row) / h;
        const double t2 = t * t, t3 = t2 * t;
        const double x = (2 * t3 - 3 * t2 + 1) * knots_[k].x + (t3 - 2 * t2 + t) * h * slopes_[k] +
                         (3 * t2 - 2 * t3) * knots_[k + 1].x + (t3 - t2) * h * slopes_[k + 1];
        // At a knot t is 0 (or 1 at the last), so the pinned pixel comes out exactly.
        return static_cast<int>(std::floor(x + 0.5));
    }

private:
    // The slope at an end knot from its own interval and the next one in, kept from
    // overshooting the way the interior slopes are.
    static double endSlope(double h0, double h1, double secant0, double secant1) {
        const double slope = ((2 * h0 + h1) * secant0 - h0 * secant1) / (h0 + h1);
        if (slope * secant0 <= 0) return 0;
        if (secant0 * secant1 < 0 && std::abs(slope) > std::abs(3 * secant0)) return 3 * secant0;
        return slope;
    }

    std::span<const EdgeKnot> knots_;
    std::vector<double> slopes_;
};

struct Run {
    int left;
    int right;  // inclusive
};

bool insideBodyEllipse(int x, int y) {
    const double across = (x + 0.5 - 148) / 93.5;
    const double down = (y + 0.5 - 83.5) / 59;
    return across * across + down * down <= 1;
}

// Rows where the drawn body keeps a pixel or so off the ellipse: a six-pixel cap on the top of
// the back and the bottom of the belly, which the ellipse only touches, a flank that stays out
// at its widest for a few rows, and a rounder curve low on the rump and the belly.
struct BodyRowFix {
    int row;
    int left;
    int right;
};
constexpr BodyRowFix kBodyRowFixes[] = {{24, 145, 150}, {80, 54, 240},  {81, 54, 240},
                                        {82, 54, 240},  {83, 54, 240},  {112, 66, 229},
                                        {128, 87, 208}, {142, 145, 150}};

Run bodyRun(int y) {
    for (const BodyRowFix& fix : kBodyRowFixes) {
        if (fix.row == y) return {fix.left, fix.right};
    }
    Run run{0, kWidth - 1};
    while (!insideBodyEllipse(run.left, y)) ++run.left;
    while (!insideBodyEllipse(run.right, y)) --run.right;
    return run;
}

// The drawn runs of every row, left to right.
std::vector<std::vector<Run>> silhouetteRuns() {
    const Edge headBack(kHeadBack), front(kFront), trunkInner(kTrunkInner), jaw(kJaw);
    std::vector<std::vector<Run>> rows(kHeight);
    for (int y = kCrownRow; y <= kTrunkTipRow; ++y) {
        std::vector<Run>& runs = rows[y];
        if (y >= kBackTopRow && y <= kBellyBottomRow) {
            Run body = bodyRun(y);
            // From the first joined row to the jaw, body and head are one run.
            if (y >= kFirstJoinedRow && y < kJawTopRow) body.right = front.at(y);
            if (y >= kJawTopRow && y <= kJawBottomRow) body.right = std::max(body.right, jaw.at(y));
            runs.push_back(body);
        }
        if (y < kFirstJoinedRow) runs.push_back({headBack.at(y), front.at(y)});
        if (y >= kJawTopRow) runs.push_back({trunkInner.at(y), front.at(y)});
    }
    return rows;
}

// Softening of the near-level steps of the outline. A step of at least kMinSoftStep pixels
// between two rows (and no more than kMaxSoftStep, beyond which the rows are not the same edge)
// gets a faint pixel just beyond the shorter row's end, a second, fainter one beyond it on a
// long step, and a partly see-through end on the longer row; the flatter the step, the more
// the two rows share their corner.
constexpr int kMinSoftStep = 4;
constexpr int kLongSoftStep = 7;
constexpr int kMaxSoftStep = 16;

uint8_t faintAlpha(int step) { return step >= 9 ? 119 : step >= 5 ? 85 : 17; }
constexpr uint8_t kFainterAlpha = 17;
uint8_t partialAlpha(int step) { return step >= kLongSoftStep ? 153 : step >= 5 ? 187 : 221; }

// The greys of the faint pixels outside the silhouette: the fainter, the lighter.
uint8_t faintGrey(uint8_t alpha) { return alpha >= 119 ? 122 : alpha >= 85 ? 126 : 132; }

// The sheen along every edge that faces up: the top pixel and the one below it.
constexpr uint8_t kSheenTop = 130;
constexpr uint8_t kSheenBelow = 121;

// The eye: a black disc with a soft rim of dark greys beside it and a row of them beneath.
struct EyeRow {
    int row;
    int left;
    int right;  // black from left to right, inclusive
};
constexpr EyeRow kEye[] = {{38, 276, 278}, {39, 275, 279}, {40, 274, 280}, {41, 273, 280},
                           {42, 273, 280}, {43, 273, 280}, {44, 273, 280}, {45, 274, 280},
                           {46, 274, 279}, {47, 275, 278}};
constexpr uint8_t kEyeRimSide = 60;
constexpr uint8_t kEyeRimBelow = 84;

// The 5 x 5 tent (1 2 3 2 1 in each direction, 81 in all) that blends a patch into what lies
// around it over two pixels.
constexpr int kTent[5] = {1, 2, 3, 2, 1};
constexpr int kTentTotal = 81;

class Painter {
public:
    Painter() {
        image_.width = kWidth;
        image_.height = kHeight;
        image_.grey.assign(kWidth * kHeight, kWhite);
        image_.alpha.assign(kWidth * kHeight, 0);
    }

    GreyImage paint() {
        const std::vector<std::vector<Run>> runs = silhouetteRuns();
        fillSilhouette(runs);
        softenLevelSteps(runs);
        paintSheen();
        paintEar();
        paintEye();
        paintFaintPixels();
        paintSeeThroughPixels();
        return std::move(image_);
    }

private:
    static bool inImage(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
    static std::size_t at(int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; }

    uint8_t& alpha(int x, int y) { return image_.alpha[at(x, y)]; }
    uint8_t& grey(int x, int y) { return image_.grey[at(x, y)]; }
    bool filled(int x, int y) const { return inImage(x, y) && silhouette_[at(x, y)]; }

    void fillSilhouette(const std::vector<std::vector<Run>>& runs) {
        silhouette_.assign(kWidth * kHeight, false);
        for (int y = 0; y < kHeight; ++y) {
            for (const Run& run : runs[y]) {
                for (int x = run.left; x <= run.right; ++x) {
                    silhouette_[at(x, y)] = true;
                    alpha(x, y) = kOpaque;
                    grey(x, y) = kFillGrey;
                }
            }
        }
    }

    void softenLevelSteps(const std::vector<std::vector<Run>>& runs) {
        for (int y = 0; y < kHeight; ++y) {
            for (const Run& run : runs[y]) {
                for (int neighbour : {y - 1, y + 1}) {
                    softenStep(run.right, y, neighbour, +1);
                    softenStep(run.left, y, neighbour, -1);
                }
            }
        }
    }

    // `end` is the last pixel of a run in row y, going in direction `dir`; the neighbouring row
    // may carry on past it.
    void softenStep(int end, int y, int neighbour, int dir) {
        for (int i = 1; i <= kMinSoftStep; ++i) {
            if (!filled(end + dir * i, neighbour)) return;
        }
        int longerEnd = end + dir * kMinSoftStep;
        while (filled(longerEnd + dir, neighbour)) longerEnd += dir;
        const int step = (longerEnd - end) * dir;
        if (step > kMaxSoftStep) return;
        uint8_t& faint = alpha(end + dir, y);
        faint = std::max(faint, faintAlpha(step));
        if (step >= kLongSoftStep) {
            uint8_t& fainter = alpha(end + 2 * dir, y);
            fainter = std::max(fainter, kFainterAlpha);
        }
        uint8_t& partial = alpha(longerEnd, neighbour);
        partial = std::min(partial, partialAlpha(step));
    }

    void paintSheen() {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!filled(x, y) || filled(x, y - 1)) continue;
                grey(x, y) = kSheenTop;
                if (filled(x, y + 1)) grey(x, y + 1) = kSheenBelow;
            }
        }
    }

    void paintEar() {
        const Edge back(kEarBack), front(kEarFront);
        std::vector<bool> patch(kWidth * kHeight, false);
        for (int y = kEarTopRow; y <= kEarBottomRow; ++y) {
            for (int x = back.at(y); x <= front.at(y); ++x) patch[at(x, y)] = true;
        }
        // The rim: the fill within two pixels of the patch turns toward its grey, by how much
        // of the patch lies under the tent around it.
        for (int y = kEarTopRow - 2; y <= kEarBottomRow + 2; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!filled(x, y)) continue;
                if (patch[at(x, y)]) {
                    grey(x, y) = kEarGrey;
                    continue;
                }
                int weight = 0;
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        if (inImage(x + dx, y + dy) && patch[at(x + dx, y + dy)]) {
                            weight += kTent[dx + 2] * kTent[dy + 2];
                        }
                    }
                }
                if (weight == 0) continue;
                const int base = grey(x, y);
                grey(x, y) = static_cast<uint8_t>(
                    base + ((kEarGrey - base) * weight + kTentTotal / 2) / kTentTotal);
            }
        }
    }

    void paintEye() {
        for (const EyeRow& row : kEye) {
            for (int x = row.left; x <= row.right; ++x) grey(x, row.row) = kBlack;
            grey(row.left - 1, row.row) = kEyeRimSide;
            grey(row.right + 1, row.row) = kEyeRimSide;
        }
        const EyeRow& lowest = kEye[std::size(kEye) - 1];
        for (int x = lowest.left; x <= lowest.right; ++x) grey(x, lowest.row + 1) = kEyeRimBelow;
    }

    void paintFaintPixels() {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!filled(x, y) && alpha(x, y) > 0) grey(x, y) = faintGrey(alpha(x, y));
            }
        }
    }

    // The colours of the wholly see-through pixels.
    void paintSeeThroughPixels() {
        std::vector<int> lowestShown(kWidth, -1);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (alpha(x, y) > 0) lowestShown[x] = y;
            }
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (alpha(x, y) > 0) continue;
                if (y <= kLastBlackRow || x <= kLastBlackColumn) {
                    grey(x, y) = kBlack;
                } else if (underBellyInLegColumn(x, y, lowestShown)) {
                    grey(x, y) = kFillGrey;
                } else {
                    grey(x, y) = fringeGrey(x, y);
                }
            }
        }
    }

    static bool underBellyInLegColumn(int x, int y, const std::vector<int>& lowestShown) {
        for (const auto& columns : kLegColumns) {
            if (x >= columns[0] && x <= columns[1] && y > lowestShown[x]) return true;
        }
        return false;
    }

    // White, turning toward the fill within two pixels of anything shown, so that the
    // filtered drawing does not leave a light halo where it blends in the outside.
    uint8_t fringeGrey(int x, int y) const {
        int weight = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (inImage(x + dx, y + dy) && image_.alpha[at(x + dx, y + dy)] > 0) {
                    weight += kTent[dx + 2] * kTent[dy + 2];
                }
            }
        }
        return static_cast<uint8_t>(kWhite -
                                    ((kWhite - kFillGrey) * weight + kTentTotal / 2) / kTentTotal);
    }

    GreyImage image_;
    std::vector<bool> silhouette_;  // the runs before softening
};

}  // namespace

GreyImage paintOldBody() { return Painter().paint(); }

}  // namespace plod
