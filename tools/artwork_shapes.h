#pragma once
// The body picture as grey levels with alpha, before it is written as PNG: the animal seen from
// the side, facing right, painted from per-row tables of its outline, ear patch and eye.
//
//     GreyPicture body = paintOldBody();
//     uint8_t alpha = body.alpha[y * body.width + x];  // 153 or more: drawn
//     uint8_t grey = body.grey[y * body.width + x];    // red, green and blue alike
#include <cstdint>
#include <vector>

namespace plod {

// The grey of the body, head and trunk, and of the legs' one-pixel picture.
inline constexpr uint8_t kFillGrey = 114;

struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> grey;   // width * height, rows top to bottom
    std::vector<uint8_t> alpha;  // same layout
};

// 294 x 168. Always the same pixels: nothing depends on time, locale or platform.
GreyPicture paintOldBody();

}  // namespace plod
