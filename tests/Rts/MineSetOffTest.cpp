// A soldier stepping onto a mine: an enemy's mine is set off once at the battle time, the layer's
// own side passes, and the host tells the clients first; a client leaves it to the host.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Config/Config.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Mines.h"
#include "Rts/UnitNetwork.h"

namespace {

class MineSetOffNetwork : public IRTSUnitNetwork {
public:
    bool IsNetworkGame() const override { return true; }
    bool IsServer() const override { return server; }
    void SendRemoveMine(int mineIndex, bool flag) override { removed.emplace_back(mineIndex, flag); }
    bool server = true;
    std::vector<std::pair<int, bool>> removed;
};

class MineSetOffTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        AddUnit(kMineSoldierModel, 0, UNIT_CLASS_INFANTRY, 0)->dimc = 1;
    }
    void TearDown() override {
        RTSUnitNetwork::SetNetwork(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }
    C_RTSInfantryUnit* MineSoldier(int army, float x, float z) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = kMineSoldierModel;
        info.position = {x, 0.0f, z};
        return RTSCasts::GetInfantryUnit(manager->GetUnit(manager->NewUnit(info)));
    }
    CRTSMine* MineOf(int layer, float x, float z) {
        T_MineData data;
        data.armyId = layer;
        const vector3<float> at{x, 0.0f, z};
        const int index = manager->NewMine(&at, data);
        return index >= 0 ? manager->GetMine(index) : nullptr;
    }
    // The soldier steps onto the cell and takes his place on the map there.
    static void MineStepOnto(C_RTSInfantryUnit* soldier, float x, float z) {
        soldier->SetOnMap(false);
        soldier->SetPosition({x, 0.0f, z});
        soldier->SetOnMap(true);
    }

    static constexpr int kMineSoldierModel = 120;
};

TEST_F(MineSetOffTest, AnEnemysMineGoesOffOnceAndTheLayersSidePasses) {
    CRTSMine* other = MineOf(0, 10.5f, 10.5f);
    CRTSMine* mine = MineOf(0, 20.5f, 20.5f);
    ASSERT_TRUE(other && mine);
    C_RTSInfantryUnit* own = MineSoldier(0, 20.5f, 15.5f);
    C_RTSInfantryUnit* enemy = MineSoldier(1, 25.5f, 20.5f);
    ASSERT_TRUE(own && enemy);
    MineStepOnto(own, 20.5f, 20.5f);
    EXPECT_FALSE(mine->IsSetOff());
    manager->SetBattleTime(4321);
    MineStepOnto(enemy, 20.5f, 20.5f);
    EXPECT_TRUE(mine->IsSetOff());
    EXPECT_EQ(mine->GetSetOffTime(), 4321u);
    // Once: a second step leaves the first time.
    manager->SetBattleTime(5000);
    enemy->TriggerMine(mine);
    EXPECT_EQ(mine->GetSetOffTime(), 4321u);
    EXPECT_FALSE(other->IsSetOff());
    // Not a mine: nothing.
    enemy->TriggerMine(own);
}

TEST_F(MineSetOffTest, TheHostTellsTheClientsWhichMineWentOffAndAClientWaitsForIt) {
    MineSetOffNetwork net;
    RTSUnitNetwork::SetNetwork(&net);
    C_Config* config = C_Config::GetInstancePtr();
    config->NETCONNECT = 1;
    config->NETHOST = 1;
    MineOf(0, 10.5f, 10.5f);
    CRTSMine* mine = MineOf(0, 20.5f, 20.5f);
    C_RTSInfantryUnit* enemy = MineSoldier(1, 25.5f, 20.5f);
    ASSERT_TRUE(mine && enemy);
    MineStepOnto(enemy, 20.5f, 20.5f);
    EXPECT_TRUE(mine->IsSetOff());
    EXPECT_EQ(net.removed, (std::vector<std::pair<int, bool>>{{1, true}}));

    // A client: the host's message will do it.
    net.server = false;
    net.removed.clear();
    config->NETHOST = 0;
    CRTSMine* third = MineOf(0, 30.5f, 30.5f);
    ASSERT_NE(third, nullptr);
    MineStepOnto(enemy, 30.5f, 30.5f);
    EXPECT_FALSE(third->IsSetOff());
    EXPECT_TRUE(net.removed.empty());
}

}  // namespace
