#include "draw.h"

#include <string>

#include "arithmetic.h"
#include "display_settings.h"
#include "format_float.h"
#include "midpoint.h"
#include "platform.h"

namespace plod {

namespace {

constexpr float kLegScaleAcross = 41;
constexpr float kLegScaleDown = 65;
constexpr float kBodyOffsetX = 3;  // the body sits this far left of the legs' midpoint

// Screen y of a point `height` above the ground line, rounded once.
float screenYAbove(float height) { return roundToFloat(static_cast<Ext>(kGroundY) - height); }

}  // namespace

void drawGroundLine() {
    setDrawColour(0, 0, 0);
    // Across the whole width; the end point's own pixel lies just off the screen.
    drawSegment(0, static_cast<float>(kGroundY), static_cast<float>(kDisplayWidth),
                static_cast<float>(kGroundY), true);
    // White stays in force through the frame's logic, up to the sprites: they are untinted.
    setDrawColour(255, 255, 255);
}

void drawScene(const Game& game) {
    const Leg& left = game.leftLeg;
    const Leg& right = game.rightLeg;

    setSpriteRotation(roundToFloat(static_cast<Ext>(left.tilt) + right.tilt));
    // The midpoint is not rounded before the offset comes off; ties go to even here, so with the
    // legs at 157 and 249.333328 the body's x lands on 200.166656.
    const float bodyX = roundToFloat(midX(game) - kBodyOffsetX);
    drawSprite(game.bodySprite, bodyX, screenYAbove(game.bodyHeight));

    setSpriteScale(kLegScaleAcross, kLegScaleDown);
    setSpriteRotation(left.angle);
    drawSprite(game.legSprite, left.x, screenYAbove(left.height));
    setSpriteRotation(right.angle);
    drawSprite(game.legSprite, right.x, screenYAbove(right.height));

    // Lines and text are drawn only unturned and unscaled, so put both back before the label;
    // the next frame's ground line relies on it too.
    setSpriteRotation(0);
    setSpriteScale(1, 1);
    setDrawColour(0, 0, 0);
    // Appended piece by piece: "L" + a string trips GCC's -Wrestrict at -O3.
    std::string status = "L";
    status += formatFloat(left.overreach);
    status += ", R";
    status += formatFloat(right.overreach);
    drawLabel(status, 0, 0);
}

}  // namespace plod
