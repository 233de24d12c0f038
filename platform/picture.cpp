// Placeholder: PNG decoding and sprites.
#include "picture.h"

#include "platform.h"
#include "screen.h"

namespace plod {

PictureResult decodePng(const unsigned char*, std::size_t) { return {std::nullopt, "not built"}; }
Sprite makeSprite(const Picture&, const SpriteOptions&, bool) { return {}; }

void setCentreHandlesOnLoad(bool) { tracePlatformCall("setCentreHandlesOnLoad"); }
// The call is traced before any loading, so the trace shows it even when the result is null.
const Sprite* loadSprite(const char*, int) {
    tracePlatformCall("loadSprite");
    return nullptr;
}

}  // namespace plod
