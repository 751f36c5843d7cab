// The battle tests' world holds what they rely on.
#include "Manager/BattleFixture.h"

namespace battlefixture {
namespace {

using BattleFixtureSelfTest = BattleFixtureTest;

TEST_F(BattleFixtureSelfTest, TerritoriesHaveTheirKindsOwnersCapitalsAndCoasts) {
    // Ids 1 to 9 are land and 10 to 12 are sea in the fixture's rows, so the id alone gives the
    // expected kind.
    for (int id = 1; id <= kTerritoryCount; ++id) EXPECT_EQ(Territory(id).IsSeaTerritory(), id >= 10) << id;
    EXPECT_EQ(Territory(3).GetOwner(), 4);
    EXPECT_EQ(Territory(9).GetOwner(), 12);
    EXPECT_TRUE(Territory(1).IsCapitalTerritory());
    EXPECT_TRUE(Territory(7).IsCapitalTerritory());
    EXPECT_EQ(Territory(7).GetData()->Environment, ENVIRONMENT_TOKIO);
    EXPECT_FALSE(Territory(2).IsCapitalTerritory());
    EXPECT_TRUE(Territory(1).IsCoastal());
    // Territory 2 borders 1, 3 and 4, all land, so its list of sea neighbours stays empty.
    // Territory 5, between 3, 4 and 6, is inland for the same reason.
    EXPECT_FALSE(Territory(2).IsCoastal());
    EXPECT_FALSE(Territory(5).IsCoastal());
}

TEST_F(BattleFixtureSelfTest, AlliancesAreAtWarWithEachOther) {
    CMANFactionManager* f = CMANFactionManager::GetInstancePtr();
    EXPECT_TRUE(f->HasFactionStatus3(0, 4));
    EXPECT_TRUE(f->HasFactionStatus3(4, 0));
    EXPECT_TRUE(f->HasFactionStatus0(3, 5));
    EXPECT_TRUE(f->HasFactionStatus0(0, 2));
    EXPECT_FALSE(f->HasFactionStatus3(0, 2));
    // Nation 12 stands outside both alliances: status 3 with 1 but status 1 with 0, although 0 and
    // 1 are allies.
    EXPECT_TRUE(f->HasFactionStatus3(12, 1));
    EXPECT_FALSE(f->HasFactionStatus3(12, 0));
}

TEST_F(BattleFixtureSelfTest, ArmiesOfEveryKindAreListedWithTheirUnitTypes) {
    const struct {
        std::initializer_list<int> types;
        bool air, naval, bomb;
    } cases[] = {
        {{kRifles, kTank, kArtillery}, false, false, false},
        {{kFighter, kLevelBomber}, true, false, false},
        {{kBattleship, kDestroyer}, false, true, false},
        {{kV1}, false, false, true},
    };
    for (const auto& c : cases) {
        auto army = Army(2, 0, c.types);
        ASSERT_NE(army, nullptr);
        EXPECT_EQ(army->IsAirArmy(), c.air);
        EXPECT_EQ(army->IsNavalArmy(), c.naval);
        EXPECT_EQ(army->IsBombArmy(), c.bomb);
        int i = 0;
        for (int type : c.types) EXPECT_EQ(army->GetUnit(i++)->GetUnitType(), type);
    }
    // One army is added per case and none is taken away, so territory 2 lists four at the end, the
    // ships and the bomb among them.
    EXPECT_EQ(Territory(2).GetUnits().size(), 4u);
}

}  // namespace
}  // namespace battlefixture
