// Mines: a blast sets one off only when (1 - d/R) * damage is more than DAMAGE_DETONATE_MINE and
// then on one draw in eleven; a set-off mine goes up after TIME_DELAY_DETONATE plus 0..1000 ms and
// its own blast may set off the mines around it; a cell with a scenario object or a mine takes no
// mine; only the server decides, a client follows the server's message.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Config/Config.h"
#include "Engine/Effects/ExplosionServices.h"
#include "LogCapture.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleConstants.h"
#include "Rts/Mines.h"
#include "Rts/RTSControl.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Trees.h"
#include "Rts/UnitNetwork.h"
#include "ExplosionServicesStub.h"

namespace {

// Stands in for the network and logs what the server would send: SendRemoveMine keeps its (index,
// flag) pairs in order, so a test can compare the whole traffic. The server flag changes the role
// while the object stays installed.
class MineNetwork : public IRTSUnitNetwork {
public:
    bool IsNetworkGame() const override { return true; }
    bool IsServer() const override { return server; }
    void SendRemoveMine(int mineIndex, bool flag) override { removed.emplace_back(mineIndex, flag); }
    bool server = true;
    std::vector<std::pair<int, bool>> removed;
};

// The explosions' neighbours: only the area damage of the battle control, and a count.
class MineBlastServices : public ExplosionServicesStub {
public:
    float GetWaterLevel() override { return -1000.0f; }
    // Against the fixture's threshold of 10, a blast of damage 100 can count out to nine tenths of
    // its radius: (1 - d/R) x 100 > 10 gives d < 0.9 R.
    float GetWeaponDamage(C_RTSBaseUnit*, std::int32_t) override { return 100.0f; }
    // Counts the blast, then hands it to the real battle control, which is how it reaches the
    // neighbouring mines. Without the forwarding the first mine would go up alone.
    float ApplyAreaDamage(const vector3<float>& position, float radius, float damage, void* target) override {
        ++blasts;
        return C_RTSControl::GetInstancePtr()->ApplyAreaDamage(position, radius, damage, target);
    }
    std::int32_t StartVisualFX(std::int32_t, const vector3<float>&, const vector3<float>&, float) override { return -1; }
    std::int32_t CreateBuiltinEffect(std::int32_t, const vector3<float>&, const vector3<float>&, std::int32_t, float,
                                     C_RTSBaseUnit*) override {
        return -1;
    }
    int blasts = 0;
};

class MineTest : public objmantest::ObjectManagerFixture {
protected:
    // The delay and the threshold are globals shared with other tests, so they are saved before
    // being overwritten. A delay of 0 leaves just the random 0..1000 ms, and the fixed seed gives
    // the same draws at every run. The base SetUp comes first because manager is used below.
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        m_delay = RTSConstants::TIME_DELAY_DETONATE;
        m_threshold = RTSConstants::DAMAGE_DETONATE_MINE;
        RTSConstants::TIME_DELAY_DETONATE = 0;
        RTSConstants::DAMAGE_DETONATE_MINE = 10.0f;
        manager->SetBattleSeed(1234u);
    }
    // The network and services doubles are locals of the test bodies and are gone by now, so both
    // hooks are cleared before the base tear-down can reach them.
    void TearDown() override {
        RTSConstants::TIME_DELAY_DETONATE = m_delay;
        RTSConstants::DAMAGE_DETONATE_MINE = m_threshold;
        RTSUnitNetwork::SetNetwork(nullptr);
        SetExplosionServices(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }
    // Gives null when NewMine refuses the cell with a negative index; the test of occupied cells
    // depends on that.
    CRTSMine* LayMine(float x, float z, int army = 0) {
        T_MineData data;
        data.armyId = army;
        const vector3<float> at{x, 0.0f, z};
        const int index = manager->NewMine(&at, data);
        return index >= 0 ? manager->GetMine(index) : nullptr;
    }
    // The same blast on the mine up to tries times; whether it went off.
    static bool MineBlastUntil(CRTSMine* mine, const vector3<float>& point, float damage, int radius, int tries) {
        for (int i = 0; i < tries && !mine->IsTriggered(); ++i) mine->ApplyExplosion(point, damage, radius);
        return mine->IsTriggered();
    }
    // The role is held by the double and by the configuration. Both are set here together so that
    // they cannot disagree about who the server is.
    void NetworkGame(MineNetwork* net, bool server) {
        net->server = server;
        RTSUnitNetwork::SetNetwork(net);
        C_Config::GetInstancePtr()->NETCONNECT = 1;
        C_Config::GetInstancePtr()->NETHOST = server ? 1 : 0;
    }

    std::int32_t m_delay = 0;
    float m_threshold = 0.0f;
};

TEST_F(MineTest, ABlastMustBeStrongerThanTheThresholdAndWithinItsRadius) {
    // A comparison with NaN is false, so a damage of NaN must come out as not stronger than the
    // threshold.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Just above the threshold: (1 - 7.5/10) x 40.5 = 10.125. The radius needs a check of its own:
    // with radius -5 at distance 0 the formula alone gives (1 - 0) x 1000 = 1000, which would
    // pass.
    const struct {
        const char* name;
        float distance;
        float damage;
        int radius;
        bool goesOff;
    } cases[] = {
        {"exactly the threshold: (1 - 7.5/10) x 40 = 10", 7.5f, 40.0f, 10, false},
        {"a little more than it", 7.5f, 40.5f, 10, true},
        {"beyond the radius", 11.0f, 1000.0f, 10, false},
        {"at the centre, damage 10", 0.0f, 10.0f, 10, false},
        {"at the centre, damage 10.5", 0.0f, 10.5f, 10, true},
        {"radius 0", 0.0f, 1000.0f, 0, false},
        {"negative radius", 0.0f, 1000.0f, -5, false},
        {"no damage figure", 0.0f, nan, 10, false},
    };
    // Mines of earlier cases stay on the map and a cell takes one mine, so the next case moves
    // three cells on.
    float z = 4.5f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRTSMine* mine = LayMine(20.5f, z);
        z += 3.0f;
        ASSERT_NE(mine, nullptr);
        // Offset from the mine's own position along x alone, so the distance is exactly the one in
        // the table, whatever height the mine lies at.
        const vector3<float> point = mine->GetPositionVector() + vector3<float>{c.distance, 0.0f, 0.0f};
        // One draw in eleven: 300 tries miss it with a chance of 4e-13.
        EXPECT_EQ(MineBlastUntil(mine, point, c.damage, c.radius, 300), c.goesOff);
    }
}

TEST_F(MineTest, AStrongBlastSetsOffAboutOneMineInEleven) {
    int laid = 0, off = 0;
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 18; ++z) {
            CRTSMine* mine = LayMine(static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f);
            ASSERT_NE(mine, nullptr);
            ++laid;
            // One blast at the centre carries the full 100, well over the threshold of 10, so the
            // draw alone decides. It is applied to this mine directly and does not touch those
            // already laid.
            mine->ApplyExplosion(mine->GetPositionVector(), 100.0f, 10);
            off += mine->IsTriggered();
        }
    ASSERT_EQ(laid, 1152);
    // 1152 / 11 = 104.7, a standard deviation of 9.8.
    EXPECT_GT(off, 70);
    // The limits 70 and 140 lie about 3.5 standard deviations either side of the mean, wide enough
    // for another seed and narrow enough to notice a different chance.
    EXPECT_LT(off, 140);
}

TEST_F(MineTest, ASetOffMineKeepsItsFirstTimeAndGoesUpAfterItsDelay) {
    manager->SetBattleTime(1000);
    CRTSMine* mine = LayMine(10.5f, 10.5f);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->Update()) << "nothing before it is set off";
    mine->Trigger();
    manager->SetBattleTime(1500);
    // A second trigger must not restart the delay, or repeated blasts could hold a mine back.
    mine->Trigger();
    EXPECT_EQ(mine->GetSetOffTime(), 1000u);
    // The clock goes back to the set-off time, so 0 ms have passed; the comparison is strict, so
    // even a draw of 0 does not let it go up.
    manager->SetBattleTime(1000);
    EXPECT_FALSE(mine->Update()) << "0 ms is never more than the delay";
    manager->SetBattleTime(2001);
    EXPECT_TRUE(mine->Update()) << "1001 ms is more than 0 + 0..1000";
    EXPECT_TRUE(mine->IsRemoved());
    EXPECT_TRUE(mine->IsDead());
    // Going up must also free the cell, not just mark the mine; position 10.5 falls in cell 10.
    EXPECT_EQ(C_Mapa::GetInstancePtr()->GetCell(10, 10)->GetMine(), nullptr);
    EXPECT_FALSE(mine->Update()) << "once";

    RTSConstants::TIME_DELAY_DETONATE = 500;
    CRTSMine* later = LayMine(12.5f, 10.5f);
    ASSERT_NE(later, nullptr);
    later->Trigger();
    manager->SetBattleTime(2501);
    EXPECT_FALSE(later->Update()) << "500 ms is not more than 500 + 0..1000";
    bool up = false;
    std::uint32_t at = 0;
    // Set off at 2001, the mine needs more than 500 to 1500 ms. The largest draw is first exceeded
    // at 3502 in steps of 10, inside the upper limit of 3511 checked below.
    for (std::uint32_t t = 2502; t <= 4000 && !up; t += 10) {
        manager->SetBattleTime(t);
        up = later->Update();
        at = t;
    }
    EXPECT_TRUE(up);
    EXPECT_GT(at, 2001u + 500u);
    EXPECT_LE(at, 2001u + 1510u);
}

// A minefield: the first mine's blast reaches the others, whose own blasts reach further ones.
TEST_F(MineTest, AMineGoingUpSetsOffTheMinesAroundIt) {
    MineBlastServices services;
    SetExplosionServices(&services);
    std::vector<CRTSMine*> field;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) field.push_back(LayMine(20.5f + 2.0f * i, 20.5f + 2.0f * j));
    for (CRTSMine* m : field) ASSERT_NE(m, nullptr);
    // Index 24 is 3 x 7 + 3, the middle of the field at (26.5, 26.5), with three rows of mines on
    // every side.
    field[24]->Trigger();
    // 60 seconds of battle. With delay 0 a mine goes up at most 1100 ms after it is set off, so
    // even a chain through all 49, one after another, ends within 53.9 s and leaves none waiting
    // to go up.
    for (int frame = 0; frame < 600; ++frame) manager->Control(100);
    EXPECT_GT(services.blasts, 2);
    // Every mine that went up left the list; the others wait, none of them set off.
    EXPECT_EQ(manager->GetMines().size(), static_cast<std::size_t>(49 - services.blasts));
    for (CRTSMine* m : manager->GetMines()) EXPECT_FALSE(m->IsTriggered());
    C_RTSControl::GetInstancePtr()->Release();
}

TEST_F(MineTest, ACellWithAScenarioObjectOrAMineTakesNoMine) {
    C_RTSTree tree;
    T_ScenarioInitValues values;
    values.position = {30.5f, 0.0f, 30.5f};
    ASSERT_TRUE(tree.Init(0, -1, values, nullptr));
    EXPECT_EQ(LayMine(30.5f, 30.5f), nullptr);
    ASSERT_NE(LayMine(36.5f, 30.5f), nullptr);
    // Both 36.2 and 36.5 fall in cell 36, and 30.9 and 30.5 in cell 30: the cell counts, not the
    // exact point.
    EXPECT_EQ(LayMine(36.2f, 30.9f), nullptr) << "the cell holds a mine";
    EXPECT_EQ(manager->GetMines().size(), 1u);
    // The tree is a local object, so it must leave the map before it is destroyed, or the map
    // would keep a pointer to it.
    tree.ReleaseFromWorld();
}

TEST_F(MineTest, OnlyTheServerDecidesAndItTellsTheClients) {
    MineNetwork net;
    NetworkGame(&net, true);
    // Takes index 0, so that the message expected below must carry the real index 1 and not a
    // default zero.
    LayMine(5.5f, 5.5f);
    CRTSMine* mine = LayMine(10.5f, 10.5f);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(MineBlastUntil(mine, mine->GetPositionVector(), 100.0f, 10, 300));
    EXPECT_EQ(net.removed, (std::vector<std::pair<int, bool>>{{1, true}}));

    // A client sets off no mine on its own...
    NetworkGame(&net, false);
    net.removed.clear();
    CRTSMine* other = LayMine(20.5f, 20.5f);
    ASSERT_NE(other, nullptr);
    // On a server 300 such blasts would almost surely set it off, so a miss here comes from the
    // role and not from the draw.
    EXPECT_FALSE(MineBlastUntil(other, other->GetPositionVector(), 100.0f, 10, 300));
    EXPECT_TRUE(net.removed.empty());
    // ...but follows the server: flag 1 sets it off, flag 0 sweeps it.
    const T_RTSNetSender server{true, -1};
    // Index 2 is the third mine laid. Setting it off leaves it in the list until its delay is
    // over, so the size stays 3; the sweep of mine 0 below shortens the list at once.
    EXPECT_TRUE(RTSUnitNetwork::ReceiveRemoveMine(server, 2, true));
    EXPECT_TRUE(other->IsTriggered());
    EXPECT_EQ(manager->GetMines().size(), 3u);
    EXPECT_TRUE(RTSUnitNetwork::ReceiveRemoveMine(server, 0, false));
    EXPECT_EQ(manager->GetMines().size(), 2u);
    testsupport::LogCapture log;
    // With two mines left, 2 is the first index past the end. Indices arrive from the network, so
    // bad ones must be refused without changing the list.
    for (const int bad : {-1, 2, 1000000, std::numeric_limits<int>::min()})
        EXPECT_FALSE(RTSUnitNetwork::ReceiveRemoveMine(server, bad, true)) << bad;
    EXPECT_EQ(manager->GetMines().size(), 2u);
}

}  // namespace
