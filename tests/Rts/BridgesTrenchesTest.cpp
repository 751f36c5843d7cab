// Bridges and trenches on the map: the deck opens its cells and closes two side bands, its far
// ramp is no deck, blasts leave it standing; a trench keeps off water and cells its vehicle could
// not enter, fades in and out over 15 seconds of the battle clock, and once dug ignores blasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Scene/ModelWriter.h"
#include "ObjectManagerTestSupport.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleConstants.h"
#include "Rts/Bridges.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/Trenches.h"
#include "Services/GameTimer.h"

namespace {

using objmantest::ObjectManagerFixture;

// Starts at a value other than zero and only ever grows, also from one test to the next. SetUp
// restarts the timer, so tests depend on differences and not on the value itself.
DWORD g_bridgesTrenchesNow = 1000;
DWORD BridgesTrenchesClock() { return g_bridgesTrenchesNow; }

// Replaces the system's time with a counter the tests move by hand, so that 15-second fades run at
// once and to the millisecond, and builds small bridge and trench models of known size.
class BridgesTrenchesTest : public ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        // Saved because a test changes this process-wide constant; TearDown writes it back.
        m_width = RTSConstants::WIDTH_EDGES_BRIDGE;
        // The time source must be in place before InitGameTimer, so that the timer starts from the
        // test's clock. The battle context is chosen last, on the timer just started.
        Platform::SetTimeSourceForTesting(&BridgesTrenchesClock);
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
    }
    void TearDown() override {
        RTSConstants::WIDTH_EDGES_BRIDGE = m_width;
        // Null gives the real time back. The timer is started again afterwards so that it does not
        // go on from the test's clock.
        Platform::SetTimeSourceForTesting(nullptr);
        InitGameTimer();
        CRTSPhysicElementsManager::ReleaseInstance();
        ObjectManagerFixture::TearDown();
    }
    // The battle clock on by ms, a frame at a time.
    static void BridgesAdvance(int ms) {
        // The last step is only as long as what is left: 250 ms run as 100, 100 and 50. Zero or
        // less does nothing.
        for (; ms > 0; ms -= 100) {
            g_bridgesTrenchesNow += static_cast<DWORD>(std::min(ms, 100));
            UpdateGameTimer();
        }
    }
    // A bridge model: a deck 24 long along x and 8 wide, its top at height 0; optionally an end
    // ramp 3 long beyond its min-x end.
    void BridgesWriteModel(int number, bool ramp) {
        objmantest::ObjmanNode root{"bridge" + std::to_string(number), {}, {}, {{"Body", {-12, -1, -4}, {12, 0, 4}, {}}}};
        // The ramp's node stands in its middle, 13.5 out.
        if (ramp) root.children.push_back({CRTSBridge::kEndRampNode, {-1.5f, -1, -4}, {1.5f, 0, 4}, {}});
        std::unique_ptr<CDynamicObject> model = objmantest::ObjmanBuild(root, 5);
        // The ramp's box reaches 1.5 to either side of its node, so at -13.5 it covers -15 to -12
        // and meets the end of the deck. Without a ramp the node is not found and nothing is
        // moved.
        if (CDynamicObject* node = model->FindChild(CRTSBridge::kEndRampNode)) node->SetPosition({-13.5f, 0.0f, 0.0f});
        CModelWriter writer(411);
        writer.AddObject(*model);
        // ElementFile returns a path with backslashes, which are turned into the forward slashes
        // used for the files written here.
        std::string path = modelmasters::ElementFile(number, 0);
        for (char& c : path)
            if (c == '\\') c = '/';
        Write(path, writer.GetBytes());
        // The bridge flag in the record is what turns an ordinary scenario element of this number
        // into a bridge when it is placed.
        manager->NewScenarioElementMasterRecord(number)->isBridge = 1;
    }
    // Returns null if the object could not be made. It is requested as a scenario element but
    // looked up as a bridge, because the manager gives it that type from its record. With
    // fixedHeight the y passed in is kept, and as the model's top is at 0, it is also the height
    // of the deck.
    CRTSBridge* BridgesPlace(int number, float x, float y, float z) {
        T_NewScenarioObjectInfo info;
        info.model = number;
        info.type = SCO_TYPE_SCENARIO_ELEMENT;
        info.values.position = {x, y, z};
        info.values.fixedHeight = true;
        const int id = manager->NewScenarioObject(info);
        return id >= 0 ? RTSCasts::GetBridge(manager->GetScenarioObject(id, SCO_TYPE_BRIDGE)) : nullptr;
    }
    // Places a trench 4 wide in x and 6 long in z. The owner may be null, which stands for a
    // trench of the map; otherwise it is the unit that digs it and does not block it.
    CRTSTrench* TrenchPlace(float x, float z, CRTSBaseObject* owner) {
        WriteModel(modelmasters::ElementFile(691, 0), "trench", {-2, -1, -3}, {2, 0.5f, 3});
        // A test may place several trenches, so the record is made only the first time. It is
        // marked destructible, so that a blast can remove a trench that was not dug.
        if (!manager->GetScenarioElementMaster(691)) {
            T_ScenarioElementMaster* record = manager->NewScenarioElementMasterRecord(691);
            record->transitable = 1, record->pisable = 1, record->saltableInfanteria = 1;
            record->destruible = 1;
        }
        T_NewScenarioObjectInfo info;
        info.model = 691;
        info.type = SCO_TYPE_TRENCH;
        info.values.position = {x, 0.0f, z};
        info.trenchOwner = owner;
        const int id = manager->NewScenarioObject(info);
        return id >= 0 ? RTSCasts::GetTrench(manager->GetScenarioObject(id, SCO_TYPE_TRENCH)) : nullptr;
    }
    float m_width = 1.5f;
};

// Samples run inwards from each edge in steps of 0.5. At width 1.5 the low edge gives z 26.5, 27,
// 27.5 and 28, hence rows 26 to 28, and the high edge 34.5, 34, 33.5 and 33, hence rows 34 and 33.
// At width 1 the low edge stops at 27.5 and row 28 stays open.
TEST_F(BridgesTrenchesTest, TheSideBandsAreSampledEveryHalfUnitUpToTheirWidth) {
    BridgesWriteModel(1, false);
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const struct {
        float width;
        bool row28Blocked;
    } cases[] = {{1.5f, true}, {1.0f, false}};
    for (const auto& c : cases) {
        // Clears the bridge of the case before; the model and its record are then set up again for
        // this one.
        ResetBattleObjects();
        BridgesWriteModel(1, false);
        RTSConstants::WIDTH_EDGES_BRIDGE = c.width;
        // A river along z under x = 29 .. 31.
        for (int x = 29; x <= 31; ++x)
            for (int z = 0; z < 64; ++z) map->GetCell(x, z)->flags |= mapcell::kBlocked;
        // The deck spans x 18 .. 42 and z 26.5 .. 34.5.
        CRTSBridge* bridge = BridgesPlace(1, 30.0f, 5.0f, 30.5f);
        ASSERT_NE(bridge, nullptr);
        ASSERT_TRUE(bridge->HasDeck());
        EXPECT_FLOAT_EQ(bridge->GetDeckLength(), 24.0f);
        EXPECT_FLOAT_EQ(bridge->GetDeckHeight(), 5.0f) << "one deck height";
        for (int z : {26, 27, 33, 34}) EXPECT_TRUE(map->GetCell(30, z)->IsBlocked()) << "band row " << z;
        EXPECT_EQ(map->GetCell(30, 28)->IsBlocked(), c.row28Blocked) << "width " << c.width << " includes 1.5";
        // These rows were blocked by the river, so finding them open shows that the deck lifts the
        // block and does not merely add its own flag.
        for (int z = 29; z <= 32; ++z) {
            EXPECT_FALSE(map->GetCell(30, z)->IsBlocked()) << "deck row " << z;
            EXPECT_TRUE(map->GetCell(30, z)->Has(mapcell::kBridge)) << z;
            EXPECT_EQ(map->GetCellBridge(30, z), bridge);
        }
        EXPECT_TRUE(map->GetCell(30, 27)->Has(mapcell::kBridge)) << "a deck cell inside a band stays a bridge cell";
        EXPECT_FALSE(map->GetCell(30, 36)->Has(mapcell::kBridge));
        // Taken off the map, deck and bands are open again.
        bridge->SetFootprint(false);
        // The river's block does not return with the bridge gone: all nine rows are open, those of
        // the deck and those of the bands.
        for (int z = 26; z <= 34; ++z) {
            EXPECT_FALSE(map->GetCell(30, z)->IsBlocked()) << z;
            EXPECT_FALSE(map->GetCell(30, z)->Has(mapcell::kBridge)) << z;
        }
        EXPECT_TRUE(bridge->GetBandCells().empty());
    }
}

TEST_F(BridgesTrenchesTest, TheEndRampIsNoPartOfTheDeck) {
    BridgesWriteModel(1, false);
    BridgesWriteModel(2, true);
    // The two decks cover z 8.5 to 16.5 and z 40.5 to 48.5, so neither touches the other's cells.
    CRTSBridge* plain = BridgesPlace(1, 30.0f, 2.0f, 12.5f);
    CRTSBridge* ramped = BridgesPlace(2, 30.0f, 2.0f, 44.5f);
    ASSERT_TRUE(plain && ramped);
    EXPECT_EQ(plain->GetEndRamp(), nullptr);
    ASSERT_NE(ramped->GetEndRamp(), nullptr);
    EXPECT_FLOAT_EQ(plain->GetDeckLength(), 24.0f) << "the whole box";
    EXPECT_FLOAT_EQ(ramped->GetDeckLength(), 24.0f) << "27 of box less the 3 of ramp";
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // The ramp lies over x 15 .. 18 of the ramped bridge.
    EXPECT_FALSE(map->GetCell(16, 44)->Has(mapcell::kBridge));
    // The deck begins at x 18, so 19 is on it while 16 is still under the ramp.
    EXPECT_TRUE(map->GetCell(19, 44)->Has(mapcell::kBridge));
    // The whole box runs from x 15 to 42 with its middle at 28.5, while the deck from 18 to 42 has
    // its middle at 30.
    EXPECT_NEAR(ramped->GetDeckCentre().x, 30.0f, 1e-4f) << "the middle of the deck, not of the box";
}

TEST_F(BridgesTrenchesTest, ABlastLeavesTheBridgeStanding) {
    BridgesWriteModel(1, false);
    // Marked destructible on purpose: what keeps the bridge standing must then be its own handling
    // of blasts and not its record.
    manager->GetScenarioElementMaster(1)->destruible = 1;
    CRTSBridge* bridge = BridgesPlace(1, 30.0f, 2.0f, 30.5f);
    ASSERT_NE(bridge, nullptr);
    bridge->ApplyExplosion({30.0f, 2.0f, 30.5f}, 10000.0f, 0.0f, 20);
    EXPECT_FALSE(bridge->IsDestroyed());
    EXPECT_NE(bridge->GetModel(), nullptr);
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(30, 30)->Has(mapcell::kBridge));
    // A shell on the deck chips it: low int(p·0.05) in 1..5, high int(p·0.2) in low..10.
    CRTSPhysicElementsManager::GetInstancePtr()->Reset();
    // Power 1 gives 0 for both products, raised to 1, so exactly one chip. Power 40 gives 2 to 8,
    // and power 1000 gives 50 and 200, cut to 5 and 10.
    for (float power : {1.0f, 40.0f, 1000.0f}) bridge->OnProjectileImpact({30, 2, 30}, {0, 1, 0}, 9, power);
    const auto& chips = CRTSPhysicElementsManager::GetInstancePtr()->GetElements();
    // Each impact adds one entry, whose count is the number of chips, so the entries follow the
    // order of the three powers.
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0].count, 1);
    EXPECT_GE(chips[1].count, 2);
    EXPECT_LE(chips[1].count, 8);
    EXPECT_GE(chips[2].count, 5);
    EXPECT_LE(chips[2].count, 10);
    EXPECT_FLOAT_EQ(chips[2].speed, 15.0f);
}

TEST_F(BridgesTrenchesTest, ATrenchFadesInAndOutOverFifteenSecondsOfTheBattleClock) {
    CRTSTrench* trench = TrenchPlace(20.5f, 20.5f, nullptr);
    ASSERT_NE(trench, nullptr);
    EXPECT_EQ(trench->GetScenarioType(), SCO_TYPE_TRENCH);
    // The same call starts a fade in either direction; whether DigStep or FillStep is called
    // afterwards decides if the trench appears or vanishes.
    trench->RestartFade();
    EXPECT_EQ(trench->GetRemainingMs(), 15000);
    BridgesAdvance(7500);
    // A step returns true only when it completes the fade, but the trench already counts as dug
    // from the first step on.
    EXPECT_FALSE(trench->DigStep());
    EXPECT_TRUE(trench->IsDug());
    EXPECT_EQ(trench->GetRemainingMs(), 7500);
    // Opacity is the share of time gone: 7500 of 15000 is 0.5.
    EXPECT_NEAR(trench->GetModel()->GetOpacity(), 0.5f, 1e-4f);
    BridgesAdvance(7500);
    EXPECT_TRUE(trench->DigStep());
    EXPECT_FLOAT_EQ(trench->GetModel()->GetOpacity(), 1.0f);
    EXPECT_FALSE(trench->DigStep()) << "true once a fade";

    trench->RestartFade();
    BridgesAdvance(3000);
    EXPECT_FALSE(trench->FillStep());
    // Filling uses the share that is left: 12000 of 15000 is 0.8.
    EXPECT_NEAR(trench->GetModel()->GetOpacity(), 0.8f, 1e-4f);
    // The fill runs on the battle clock even while another context is active.
    SetTimeContext(TIME_CONTEXT_MENUS);
    BridgesAdvance(5000);
    SetTimeContext(TIME_CONTEXT_BATTLE);
    // With the 3000 from before, these 12000 make up the full 15000, so the next step finishes the
    // fill.
    BridgesAdvance(12000);
    EXPECT_TRUE(trench->FillStep());
    EXPECT_FLOAT_EQ(trench->GetModel()->GetOpacity(), 0.0f);
    EXPECT_FALSE(trench->FillStep());

    // Digging started in another context is finished at once.
    SetTimeContext(TIME_CONTEXT_MENUS);
    // The fade is started while the menus are active and stepped in the battle context, so the
    // first step ends it without any time passing.
    trench->RestartFade();
    SetTimeContext(TIME_CONTEXT_BATTLE);
    EXPECT_TRUE(trench->DigStep());
    EXPECT_EQ(trench->GetRemainingMs(), 0);
}

TEST_F(BridgesTrenchesTest, ATrenchOnWaterOrInAnothersWayTakesNoCell) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // A single cell under water beneath the trench is enough to refuse the place.
    map->GetCell(40, 40)->flags |= mapcell::kUnderWater;
    CRTSTrench* wet = TrenchPlace(40.5f, 40.5f, nullptr);
    ASSERT_NE(wet, nullptr);
    // A refused trench still exists as an object with a model; it only takes no cells and carries
    // the flag, so callers must check the flag and not just for null.
    EXPECT_TRUE(wet->IsPlacementBlockedFlag());
    EXPECT_FALSE(wet->IsOnMap());
    EXPECT_NE(wet->GetModel(), nullptr) << "shown all the same";
    EXPECT_FALSE(map->GetCell(40, 40)->Has(mapcell::kTrench));
    EXPECT_TRUE(wet->ReleaseModel());

    // A standing soldier blocks a trench of the map; the vehicle that digs one never blocks it.
    AddUnit(100, 1, 0, 0);
    T_NewUnitInfo info;
    info.model = 100;
    info.position = {20.5f, 0.0f, 20.5f};
    const int id = manager->NewUnit(info);
    ASSERT_GE(id, 0);
    C_RTSBaseUnit* soldier = manager->GetUnit(id);
    CRTSTrench* refused = TrenchPlace(20.5f, 20.5f, nullptr);
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->IsPlacementBlockedFlag());
    // The refused trench is removed first, so that the next one at the same place is judged
    // against the soldier alone.
    manager->RemoveScenarioObject(refused->GetId(), SCO_TYPE_TRENCH);
    // Same place and same soldier as before, now given as the owner: only that turns the refusal
    // into a trench on the map.
    CRTSTrench* own = TrenchPlace(20.5f, 20.5f, soldier);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->IsPlacementBlockedFlag());
    EXPECT_TRUE(own->IsOnMap());
    EXPECT_TRUE(map->GetCell(20, 20)->Has(mapcell::kTrench));
    EXPECT_EQ(own->GetTrenchOwner(), soldier);
}

TEST_F(BridgesTrenchesTest, ADugTrenchIgnoresBlastsAMapTrenchDoesNot) {
    CRTSTrench* dug = TrenchPlace(10.5f, 10.5f, nullptr);
    CRTSTrench* map = TrenchPlace(30.5f, 10.5f, nullptr);
    ASSERT_TRUE(dug && map);
    dug->RestartFade();
    // A single step is enough to mark the trench as dug; no time has to pass on the clock.
    dug->DigStep();
    // Each blast is centred on the trench itself with the same power, so being dug is the only
    // difference between the two.
    for (CRTSTrench* trench : {dug, map})
        trench->ApplyExplosion(trench->GetPositionVector(), 10000.0f, 0.0f, 10);
    EXPECT_FALSE(dug->IsDestroyed());
    EXPECT_NE(dug->GetModel(), nullptr);
    EXPECT_TRUE(map->IsDestroyed());
}

TEST_F(BridgesTrenchesTest, ATrenchLeansWithTheGroundItStandsOn) {
    CRTSTrench* trench = TrenchPlace(30.5f, 30.5f, nullptr);
    ASSERT_NE(trench, nullptr);
    // Corners 4 to 7 are the bottom face. Corners 0 and 3 differ along x and 0 and 1 along z,
    // which gives the 4 by 6 of the model and shows that the heading was not turned.
    scnelem::T_Corners c;
    ASSERT_TRUE(trench->GetBoxCorners(&c));
    // Flat ground: the bottom stays level and the heading is kept.
    for (int i = 5; i < 8; ++i) EXPECT_NEAR(c[i].y, c[4].y, 1e-4f);
    EXPECT_NEAR(c[0].x - c[3].x, 4.0f, 1e-4f);
    EXPECT_NEAR(c[0].z - c[1].z, 6.0f, 1e-4f);
}

}  // namespace
