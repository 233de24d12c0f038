#pragma once
// The body's image as grey levels with alpha, before it is written as PNG: the animal seen from
// the side, facing right, painted from per-row tables of its outline, ear patch and eye.
//
//     GreyImage body = paintOldBody();
//     uint8_t alpha = body.alpha[y * body.width + x];  // 153 or more: drawn
//     uint8_t grey = body.grey[y * body.width + x];    // red, green and blue alike
#include <cstdint>
#include <vector>

namespace plod {

// The grey of the body, head and trunk, and of the legs' one-pixel image.
inline constexpr uint8_t kFillGrey = 114;

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> grey;   // width * height, rows top to bottom
    std::vector<uint8_t> alpha;  // same layout
};

// 294 x 168. Always the same pixels: nothing depends on time, locale or platform.
GreyImage paintOldBody();

}  // namespace plod
