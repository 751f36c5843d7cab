#include <gtest/gtest.h>

#include "ManagerBattleScene/BattleSceneSupport.h"

namespace {

using namespace battlescenesupport;

class BattleSceneStateTest : public BattleSceneTest {};

// Land territory 2 of nation 0 attacked by nation 3 coming from territory 3.
TEST_F(BattleSceneStateTest, BombersAgainstGroundOnlyShowStateZero) {
    MakeBattle(2, {{3, {kLevelBomber, kTacticalBomber}, {}, 3}}, {{0, {kRifles, kTank}}});
    CMANBattleScene& s = StartScene();
    EXPECT_EQ(s.GetState(), CMANBattleScene::kStateAirVsGround);
    EXPECT_EQ(s.CountSideActors(1), 2);
    EXPECT_EQ(s.CountSideActors(0), 0);
}

}  // namespace
