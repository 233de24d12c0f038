// The inward step: its lift, lowering and settle, the minimum gap between the legs and the
// clearing of the stepping leg's own overreach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "state.h"
#include "upright.h"

namespace plod {
namespace {

using test::g9;
using test::playFrame;
using test::playScript;

// From the starting stance, held to the end or tapped, for either leg. A held step ends its
// lift at s+31 from height 45 and settles from s+44; a tapped one ends its lift below 39 at
// s+10 and settles from there.
TEST(InwardStep, StepsFromTheStartingStance) {
    struct Case {
        const char* script;
        Leg Game::*leg;
        int liftEnd;
        const char* liftX;  // at the end of the last lift frame
        int lowerDeadline;  // -1: already past, the settle starts in the lift's end frame
        int32_t lowerTargetX;
        int settleFrom;
        int32_t settleTargetX;
        float plantedX;  // at settleFrom + 20
    };
    const Case cases[] = {
        {"1 LF F\n70 F\n", &Game::rightLeg, 31, "239", 43, 239, 44, 232, 237},
        {"1 L F\n40 -\n", &Game::rightLeg, 10, "245.666718", -1, 0, 10, 238, 238},
        {"1 RD D\n70 D\n", &Game::leftLeg, 31, "167", 43, 167, 44, 174, 169},
        {"1 R D\n40 -\n", &Game::leftLeg, 10, "160.333282", -1, 0, 10, 167, 167},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<Game> frames = playScript(c.script);
        auto at = [&](int frame) -> const Leg& { return frames.at(frame).*c.leg; };
        EXPECT_EQ(at(c.liftEnd - 1).phase, Phase::LiftIn);
        EXPECT_EQ(g9(at(c.liftEnd - 1).x), c.liftX);
        if (c.lowerDeadline >= 0) {
            EXPECT_EQ(at(c.liftEnd).phase, Phase::LowerIn);
            EXPECT_EQ(at(c.liftEnd).deadline, c.lowerDeadline);
            EXPECT_EQ(at(c.liftEnd).targetX, c.lowerTargetX);
        }
        EXPECT_EQ(at(c.settleFrom - 1).phase,
                  c.lowerDeadline >= 0 ? Phase::LowerIn : Phase::LiftIn);
        EXPECT_EQ(at(c.settleFrom).phase, Phase::SettleIn);
        EXPECT_EQ(at(c.settleFrom).targetX, c.settleTargetX);
        EXPECT_EQ(at(c.settleFrom).deadline, c.settleFrom + 20);
        EXPECT_EQ(at(c.settleFrom + 19).phase, Phase::SettleIn);
        EXPECT_EQ(at(c.settleFrom + 20).phase, Phase::Planted);
        EXPECT_EQ(at(c.settleFrom + 20).x, c.plantedX);
        EXPECT_EQ(at(c.settleFrom + 20).height, 31);
        EXPECT_EQ(at(c.settleFrom + 20).angle, 0);
        EXPECT_EQ(at(c.settleFrom + 20).tilt, 0);
    }
}

// A held step's settle aims 7 px past the gap: the clamp holds the leg 80 from the other leg
// from s+49 on, through the deadline frame, where it stays off its target.
TEST(MinLegGap, HoldsAHeldSettleEightyFromTheOtherLeg) {
    struct Case {
        const char* script;
        Leg Game::*leg;
        const char* settle[5];  // x at s+44 to s+48
        float clampX;
    };
    const Case cases[] = {
        {"1 LF F\n70 F\n",
         &Game::rightLeg,
         {"238.649994", "238.299988", "237.949982", "237.599976", "237.249969"},
         237},
        {"1 RD D\n70 D\n",
         &Game::leftLeg,
         {"167.350006", "167.700012", "168.050018", "168.400024", "168.750031"},
         169},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<Game> frames = playScript(c.script);
        ASSERT_EQ(frames.size(), 71u);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(g9((frames[44 + k].*c.leg).x), c.settle[k]) << k;
        for (int k = 49; k <= 70; ++k) EXPECT_EQ((frames[k].*c.leg).x, c.clampX) << k;
        EXPECT_EQ((frames[64].*c.leg).phase, Phase::Planted);
    }
}

// A right leg held at 240.5 by the clamp when its lift ends lowers onto its cut x of 240, inside
// the gap; the first settle frame clamps it back, and it is Planted there.
TEST(MinLegGap, DoesNotActWhileLowering) {
    Game game;
    game.frameNumber = 100;
    game.leftLeg.x = 160.5f;
    Leg& right = game.rightLeg;
    right.phase = Phase::LiftIn;
    right.x = 240.5f;
    right.height = 45;
    right.tilt = -4;
    right.targetX = 230;
    right.targetHeight = 45;
    right.targetTilt = -4;
    right.deadline = 110;
    std::vector<Game> frames;
    for (int k = 0; k <= 33; ++k) frames.push_back(playFrame(game));
    EXPECT_EQ(frames[0].rightLeg.phase, Phase::LowerIn);
    EXPECT_EQ(frames[0].rightLeg.targetX, 240);
    EXPECT_EQ(frames[0].rightLeg.deadline, 112);
    EXPECT_LT(frames[0].rightLeg.x, 240.5f);
    EXPECT_EQ(frames[12].rightLeg.phase, Phase::LowerIn);
    EXPECT_EQ(frames[12].rightLeg.x, 240);
    EXPECT_EQ(frames[13].rightLeg.phase, Phase::SettleIn);
    EXPECT_EQ(frames[13].rightLeg.targetX, 233);
    EXPECT_EQ(frames[13].rightLeg.x, 240.5f);
    EXPECT_EQ(frames[33].rightLeg.phase, Phase::Planted);
    EXPECT_EQ(frames[33].rightLeg.x, 240.5f);
}

// Released below 39 the lift, the lowering and the settle all act in one frame, with the one
// move the settle makes with 20 frames left; the settle aims from the lift's own x.
TEST(InwardStep, LiftEndingBelow39MovesOnceWithTwentyFramesLeft) {
    std::vector<Game> frames = playScript("1 L F\n40 -\n");
    const Leg& leg = frames[10].rightLeg;
    EXPECT_EQ(leg.phase, Phase::SettleIn);
    EXPECT_EQ(leg.deadline, 30);
    EXPECT_EQ(g9(leg.x), "245.283386");
    EXPECT_EQ(g9(leg.height), "35.4333382");
    EXPECT_EQ(g9(leg.tilt), "-1.26666665");
}

// Released at 39.4000092 the lowering's deadline is the release frame itself: one call puts
// the leg on the lowering targets, and the settle starts in the next frame.
TEST(InwardStep, LiftEndingBetween39And39Point5LowersInOneFrame) {
    std::vector<Game> frames = playScript("1 LF F\n17 F\n30 -\n");
    EXPECT_EQ(g9(frames[17].rightLeg.x), "243.000031");
    EXPECT_EQ(g9(frames[17].rightLeg.height), "39.4000092");
    const Leg& lowered = frames[18].rightLeg;
    EXPECT_EQ(lowered.phase, Phase::LowerIn);
    EXPECT_EQ(lowered.deadline, 18);
    EXPECT_EQ(lowered.x, 243);
    EXPECT_EQ(lowered.height, 39);
    EXPECT_EQ(lowered.angle, 0);
    EXPECT_EQ(lowered.tilt, -3);
    EXPECT_EQ(frames[19].rightLeg.phase, Phase::SettleIn);
    EXPECT_EQ(frames[19].rightLeg.targetX, 236);
    EXPECT_EQ(frames[19].rightLeg.deadline, 39);
}

// A leg left raised and turned by an over-long stride steps inward: its debt stays through the
// lift and the lowering and is cleared as the settle begins, and the angle ends at 0.
TEST(InwardStep, ClearsTheLegsOwnOverreachAsTheSettleBegins) {
    Game game;
    Leg& right = game.rightLeg;
    right.x = 259;
    right.height = 37;
    right.angle = -15;
    right.overreach = 17;
    std::vector<Game> frames{playFrame(game, "L", "F")};
    for (int k = 1; k <= 40; ++k) frames.push_back(playFrame(game));
    EXPECT_EQ(frames[10].rightLeg.phase, Phase::LowerIn);
    EXPECT_EQ(frames[10].rightLeg.deadline, 11);
    for (int k = 0; k <= 11; ++k) EXPECT_EQ(frames[k].rightLeg.overreach, 17) << k;
    EXPECT_EQ(frames[12].rightLeg.phase, Phase::SettleIn);
    EXPECT_EQ(frames[12].rightLeg.overreach, 0);
    EXPECT_EQ(frames[12].rightLeg.targetAngle, 0);
    const Leg& planted = frames[32].rightLeg;
    EXPECT_EQ(planted.phase, Phase::Planted);
    EXPECT_EQ(planted.angle, 0);
    EXPECT_EQ(planted.height, 31);
}

}  // namespace
}  // namespace plod
