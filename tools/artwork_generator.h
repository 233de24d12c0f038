#pragma once
// The game's artwork, the two PNG files it embeds, complete: the body (294 x 168 RGBA) and the
// legs' grey pixel (1 x 1 RGB). make_artwork writes them to assets/; assets_test checks that
// the committed files are exactly these bytes.
//
//     std::vector<unsigned char> body = makeOldBodyPng();
//     std::ofstream("OldBody.png", std::ios::binary)
//         .write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
#include <vector>

namespace plod {

// The same bytes on every run: fixed time stamp, fixed filter and compression settings.
std::vector<unsigned char> makeOldBodyPng();
std::vector<unsigned char> makeGrayPng();

}  // namespace plod
