// A long run of random keys through the real frame loop: after every frame, read where the
// replay prints the state, the rules that hold whatever the player does still hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "arithmetic.h"
#include "game_fixture.h"
#include "replay.h"
#include "run_script.h"
#include "script_backend.h"

namespace plod {
namespace {

constexpr int64_t kSoakFrames = 1'000'000;

// Random held keys among F D L R, up to two presses each of F and D in the first frame, and
// 1 to 40 frames per instruction. `walking` holds exactly one arrow most of the time, so that
// the legs step, over-stretch and pay back far more often than under wholly random keys, which
// keep the animal down most of the run.
KeyScript randomScript(uint32_t seed, int64_t frames, bool walking = false) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::discrete_distribution<int> pressCount({6, 3, 1});
    KeyScript script;
    int64_t total = 0;
    char arrow = 'R';
    while (total < frames) {
        const int64_t count = std::min<int64_t>(length(random), frames - total);
        std::string held, presses;
        if (walking) {
            if (percent(random) < 3) arrow = arrow == 'R' ? 'L' : 'R';
            if (percent(random) < 85) held += arrow;
            for (char key : std::string("FD"))
                if (percent(random) < 30) held += key;
        } else {
            for (char key : std::string("FDLR"))
                if (coin(random)) held += key;
        }
        for (char key : std::string("FD")) presses.append(pressCount(random), key);
        total += count;
        script.instructions.emplace_back(count, held, presses);
    }
    return script;
}

bool namedPhase(Phase phase) {
    switch (phase) {
    case Phase::Planted:
    case Phase::LiftOut:
    case Phase::LowerOut:
    case Phase::SettleOut:
    case Phase::LiftIn:
    case Phase::LowerIn:
    case Phase::SettleIn:
    case Phase::Rising:
    case Phase::Slipping: return true;
    }
    return false;
}

bool stepStage(Phase p) { return namedPhase(p) && p != Phase::Planted && std::abs(int(p)) != 5; }
bool inwardStage(Phase p) {
    return p == Phase::LiftIn || p == Phase::LowerIn || p == Phase::SettleIn;
}
bool settling(Phase p) { return p == Phase::SettleOut || p == Phase::SettleIn; }
bool gettingUp(Phase p) { return p == Phase::Rising || p == Phase::Slipping; }

// The phases a leg can be in at the end of a frame whose logic ran in `posture`, given its phase
// at the end of the frame before. Stages hand on only forward within a step, and a step is
// neither restarted nor reversed; while fallen a step only runs out and the legs splay, a pull
// turns to a slip, and either ends Planted.
bool allowedChange(Posture posture, Phase from, Phase to) {
    using P = Phase;
    if (from == to) return true;
    if (posture == Posture::Fallen) {
        if (stepStage(from) || from == P::Slipping) return to == P::Planted;
        if (from == P::Planted) return to == P::Rising;
        return from == P::Rising && (to == P::Slipping || to == P::Planted);
    }
    switch (from) {
    case P::Planted: return to == P::LiftOut || to == P::LiftIn;
    case P::LiftOut: return to == P::LowerOut || to == P::SettleOut;
    case P::LowerOut: return to == P::SettleOut;
    case P::LiftIn: return to == P::LowerIn || to == P::SettleIn;
    case P::LowerIn: return to == P::SettleIn;
    case P::SettleOut:
    case P::SettleIn: return to == P::Planted;
    default: return false;
    }
}

bool finite(const Leg& leg) {
    return std::isfinite(leg.x) && std::isfinite(leg.height) && std::isfinite(leg.angle) &&
           std::isfinite(leg.overreach) && std::isfinite(leg.tilt);
}

// Whether an Upright frame may pay back `debtor`'s overreach: the left leg's only in the right
// leg's settle, the right leg's in the left leg's settle and in the frames its lift goes on.
bool mayBePaidBack(const Game& before, const Game& after, bool leftDebtor) {
    if (leftDebtor)
        return before.rightLeg.phase == Phase::SettleIn || after.rightLeg.phase == Phase::SettleIn;
    return after.leftLeg.phase == Phase::LiftIn || before.leftLeg.phase == Phase::SettleIn ||
           after.leftLeg.phase == Phase::SettleIn;
}

// Checks every frame against the one before it and keeps, for each rule broken, the count and
// the first frame's two state lines.
struct Watch {
    int64_t frames = 0, fallenFrames = 0, falls = 0, standUps = 0;
    int64_t leftPaid = 0, rightPaidByLift = 0, rightPaidBySettle = 0, overreaches = 0;
    uint32_t phasesSeen = 0;  // bit phase + 5 for each phase seen
    Game before;              // the state at program start, then the last frame's
    std::map<std::string, int64_t> broken;
    std::string firstBroken;

    void expect(bool holds, const char* rule, const Game& now) {
        if (holds) return;
        if (broken[rule]++ == 0)
            firstBroken += std::string(rule) + "\n  before: " + stateLine(before) +
                           "\n  after:  " + stateLine(now) + "\n";
    }

    void seeLeg(const Game& now, bool left) {
        const Leg& leg = left ? now.leftLeg : now.rightLeg;
        const Leg& was = left ? before.leftLeg : before.rightLeg;
        const Leg& other = left ? now.rightLeg : now.leftLeg;
        const Posture logic = before.posture;  // the posture this frame's logic ran in
        if (namedPhase(leg.phase)) phasesSeen |= 1u << (static_cast<int32_t>(leg.phase) + 5);

        expect(namedPhase(leg.phase), "phase is a named value", now);
        expect(finite(leg), "leg values are finite", now);
        expect(leg.height >= 31, "height at least 31", now);
        expect(!(leg.overreach < 0), "overreach not negative", now);
        expect(!gettingUp(leg.phase) || now.posture == Posture::Fallen,
               "Rising and Slipping only while Fallen", now);
        expect(!stepStage(leg.phase) || !gettingUp(other.phase),
               "no step stage beside a pull or slip", now);
        // A stage ends by its deadline, a settle in its deadline frame.
        expect(!stepStage(leg.phase) || now.frameNumber <= leg.deadline,
               "a step stage has not passed its deadline", now);
        expect(!settling(leg.phase) || now.frameNumber < leg.deadline,
               "a settle ends in its deadline frame", now);
        expect(leg.phase != Phase::Slipping ||
                   (leg.deadline - now.frameNumber >= 1 && leg.deadline - now.frameNumber <= 4),
               "a slip has one to four frames to run", now);
        expect(!inwardStage(leg.phase) || leg.targetAngle == 0,
               "an inward step aims the angle at 0", now);
        expect(leg.phase != Phase::SettleIn || leg.overreach == 0,
               "an inward settle has cleared its own overreach", now);

        expect(allowedChange(logic, was.phase, leg.phase), "phase change follows the steps", now);
        const int32_t presses = left ? now.pressesD : now.pressesF;
        expect(was.phase != Phase::Planted || leg.phase == Phase::Planted || presses != 0,
               "a leg leaves Planted only on a press of its key", now);

        if (logic == Posture::Fallen) {
            // Nothing is paid while fallen; standing up clears both debts.
            bool stoodUp = now.leftLeg.overreach == 0 && now.rightLeg.overreach == 0;
            expect(leg.overreach == was.overreach || stoodUp, "no payback while Fallen", now);
            return;
        }

        // An Upright frame: the leg's own settle entry sets its overreach; otherwise only a
        // payback, in the stages that pay this leg, lowers it.
        bool ownEntry = settling(leg.phase) && leg.phase != was.phase;
        bool payable = mayBePaidBack(before, now, left) && was.overreach > 0;
        if (!ownEntry) {
            expect(leg.overreach == was.overreach || (payable && leg.overreach < was.overreach),
                   "overreach falls only by a payback where this leg is paid", now);
            if (leg.overreach < was.overreach) {
                if (left)
                    ++leftPaid;
                else if (now.leftLeg.phase == Phase::LiftIn)
                    ++rightPaidByLift;
                else
                    ++rightPaidBySettle;
            }
        }
        if (leg.phase == Phase::SettleOut && was.phase != Phase::SettleOut && leg.overreach > 0)
            ++overreaches;

        if (was.phase == Phase::Planted && leg.phase == Phase::Planted) {
            // A planted leg is moved only by a payback, and that never turns it or retargets it.
            expect(leg.tilt == was.tilt && leg.targetX == was.targetX &&
                       leg.targetHeight == was.targetHeight && leg.targetAngle == was.targetAngle &&
                       leg.targetTilt == was.targetTilt,
                   "a planted leg keeps its tilt and targets", now);
            expect(payable || (leg.x == was.x && leg.height == was.height &&
                               leg.angle == was.angle && leg.overreach == was.overreach),
                   "a planted leg moves only when paid back", now);
        }
        if (settling(was.phase) && leg.phase == Phase::Planted) {
            // A settle ends on its targets, the tilt level; only the right leg can be paid back
            // after its own blocks, by the left leg's inward step.
            expect(leg.tilt == 0, "a step ends level", now);
            bool paidAfter = !left && payable;
            expect(paidAfter || (leg.height == leg.targetHeight && leg.angle == leg.targetAngle),
                   "a step ends on its target height and angle", now);
            expect(paidAfter || was.phase == Phase::SettleIn || leg.x == leg.targetX,
                   "an outward step ends on its target x", now);
        }
    }

    void see(const Game& now) {
        expect(now.frameNumber == frames, "frameNumber counts the frames by one", now);
        expect(now.posture == Posture::Upright || now.posture == Posture::Fallen,
               "posture is a named value", now);
        expect(std::isfinite(now.bodyHeight), "bodyHeight is finite", now);
        seeLeg(now, true);
        seeLeg(now, false);

        if (before.posture == Posture::Upright) {
            expect(now.bodyHeight == before.bodyHeight &&
                       now.targetBodyHeight == before.targetBodyHeight,
                   "the body moves only while Fallen", now);
        }
        if (before.posture == Posture::Upright && now.posture == Posture::Fallen) {
            ++falls;
            int32_t deadline = deadlineAfter(now.frameNumber, 8);
            expect(now.leftLeg.deadline == deadline && now.rightLeg.deadline == deadline,
                   "a fall gives both legs the deadline 8 frames on", now);
        }
        if (before.posture == Posture::Fallen && now.posture == Posture::Upright) {
            ++standUps;
            const Leg& l = now.leftLeg;
            const Leg& r = now.rightLeg;
            expect(l.phase == Phase::Planted && r.phase == Phase::Planted && l.tilt == 0 &&
                       r.tilt == 0 && l.overreach == 0 && r.overreach == 0,
                   "standing up plants both legs level and without debt", now);
            expect(Ext(l.x) > Ext(l.targetX) - 2 && Ext(r.x) < Ext(r.targetX) + 2,
                   "the animal stands only with both legs near their standing x", now);
        }
        if (now.posture == Posture::Fallen) ++fallenFrames;
        ++frames;
        before = now;
    }
};

// Runs the whole frame loop over the script, checking each frame at its frame wait.
Watch soak(const KeyScript& script) {
    Game game;
    Watch watch;
    test::runScript(game, script, [&] { watch.see(game); });
    return watch;
}

std::string brokenRules(const Watch& watch) {
    std::ostringstream out;
    for (const auto& [rule, count] : watch.broken) out << count << " x " << rule << "\n";
    return out.str() + watch.firstBroken;
}

// Wholly random keys keep the animal down most of the time: they reach every phase, the fall,
// the pulls, the slips and the stand-up.
TEST(Soak, RandomKeysKeepTheRules) {
    Watch watch = soak(randomScript(20240615u, kSoakFrames));
    EXPECT_EQ(watch.frames, kSoakFrames);
    EXPECT_TRUE(watch.broken.empty()) << brokenRules(watch);
    // The keys must reach the fallen logic and back for the run to mean anything.
    EXPECT_GT(watch.fallenFrames, kSoakFrames / 100);
    EXPECT_GT(watch.standUps, 100);
    EXPECT_EQ(std::popcount(watch.phasesSeen), 9);
}

// Walking keys: many strides too long, and paybacks by both legs' settles and the left lift.
TEST(Soak, WalkingKeysKeepTheRules) {
    Watch watch = soak(randomScript(1989u, kSoakFrames / 2, true));
    EXPECT_EQ(watch.frames, kSoakFrames / 2);
    EXPECT_TRUE(watch.broken.empty()) << brokenRules(watch);
    EXPECT_GT(watch.overreaches, 100);
    EXPECT_GT(watch.leftPaid, 100);
    EXPECT_GT(watch.rightPaidByLift, 100);
    EXPECT_GT(watch.rightPaidBySettle, 100);
    EXPECT_GT(watch.falls, 100);
}

}  // namespace
}  // namespace plod
