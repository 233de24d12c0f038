#include "payback.h"

#include "arithmetic.h"
#include "overreach.h"

namespace plod {

void payBackOverreach(Game& game, const LegSide& stepping) {
    const Leg& leg = game.*stepping.leg;
    Leg& debtor = game.*stepping.other;
    if (!(debtor.overreach > 0)) return;
    if (!(game.frameNumber < leg.deadline)) return;

    Ext left = framesLeft(leg.deadline, game.frameNumber);
    // The stepping leg's remaining way to its target, positive toward the debtor; the debtor
    // pays in its own outward direction, the opposite sign.
    Ext d = stepping.sign * (Ext(leg.x) - Ext(leg.targetX));
    Ext s = -stepping.sign;

    // Each scaled product is rounded before the division, each quotient before it is added.
    Ext payX = roundToFloat(roundToFloat(kOverreachX * d) / left);
    Ext payHeight = roundToFloat(roundToFloat(kOverreachHeight * d) / left);
    Ext payAngle = roundToFloat(roundToFloat(kOverreachAngle * d) / left);
    // The same amount, bit for bit, as the stepping leg's x increment of this frame.
    Ext payDebt = roundToFloat(roundToFloat(d) / left);
    debtor.x = roundToFloat(Ext(debtor.x) + s * payX);
    debtor.height = roundToFloat(Ext(debtor.height) - payHeight);
    debtor.angle = roundToFloat(Ext(debtor.angle) + s * payAngle);
    debtor.overreach = roundToFloat(Ext(debtor.overreach) - payDebt);

    if (debtor.overreach >= 0) return;
    // Paid beyond the debt: take the foot back by the part paid too much, each field rounded once.
    Ext over = debtor.overreach;
    debtor.x = roundToFloat(Ext(debtor.x) + s * kOverreachX * over);
    debtor.height = roundToFloat(Ext(debtor.height) - kOverreachHeight * over);
    debtor.angle = roundToFloat(Ext(debtor.angle) + s * kOverreachAngle * over);
    debtor.overreach = 0;
}

}  // namespace plod
