#pragma once
// The legs' midpoint, where the body is drawn and about which the fallen legs splay and stand.
#include "arithmetic.h"
#include "state.h"

namespace plod {

// Half the sum of the legs' x, carried in the extended format and not rounded on its own.
inline Ext midX(const Game& game) {
    return (static_cast<Ext>(game.leftLeg.x) + game.rightLeg.x) / 2;
}

}  // namespace plod
