// Supply points: created from their table record with the flag and the first side-0 army as
// holder; taken over by one army alone in range after the flag-change time (frozen and started
// again while two armies are there); the voices of the player's gain and loss; at most three
// units each healed, rearmed and refuelled a frame, in unit-id order; the interaction records of
// the supplied units; dead and removed units dropped; the saved state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/SupplyPoints.h"
#include "Rts/UnitNetwork.h"
#include "Services/GameTimer.h"

namespace {

// Stands in for the control's services and notes the ids in the order they are asked for, so a
// test can check both which voices came and that no others did.
class SupplyVoices : public IRTSControlServices {
public:
    void PlayVoice(int id) override { voices.push_back(id); }
    std::vector<int> voices;
};

// Reports a network game in which this machine is not the server, the case in which a point must
// not change hands by itself.
class SupplyClientNetwork : public IRTSUnitNetwork {
public:
    bool IsNetworkGame() const override { return true; }
    bool IsServer() const override { return false; }
};

// One supply point record, three armies and a soldier model. The tests move time themselves
// through Frames, and the soldiers take no steps of their own, so they stay where they are put.
class SupplyPointTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        m_context = GetTimeContext();
        // The time context is global. The tests run in the battle's, and TearDown puts back the
        // one saved above.
        SetTimeContext(TIME_CONTEXT_BATTLE);
        C_RTSControl::SetServices(&voices);
        // The base reaches 0.7 to each side. A point at 32.5 thus covers 31.8 to 33.2, that is
        // cells 31 to 33, which is what the cell checks rely on.
        WriteModel(modelmasters::SCOFile(kSupplyModel), "sco", {-0.7f, 0.0f, -0.7f}, {0.7f, 8.0f, 0.7f},
                   {C_RTSSupplyPoint::kFlagNode});
        T_SCOMaster* record = manager->NewSCOMasterRecord(kSupplyModel);
        record->kind = 0;
        // In seconds, while the capture count runs in milliseconds: the limit is 30 * 1000.
        record->changeFlagTime = 30.0f;
        record->supplyRange = 10.0f;
        record->supplyPerSecond = 1.0f;
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        // The last argument is the fighting side. Army 2 shares side 0 with army 0 and is its
        // ally; army 1 is the enemy.
        manager->NewArmy(2, false, 0);
        AddUnit(kSupplySoldierModel, 0, UNIT_CLASS_INFANTRY, 0)->dimc = 1;
    }
    void TearDown() override {
        // The services pointer is static and points into this fixture, so it must be cleared
        // before the fixture goes. The same holds for the network, which one test keeps on its own
        // stack.
        C_RTSControl::SetServices(nullptr);
        RTSUnitNetwork::SetNetwork(nullptr);
        SetTimeContext(m_context);
        objmantest::ObjectManagerFixture::TearDown();
    }
    // Null when the manager refuses the object or when it is not a supply point. It is looked up
    // under the special type, although the object itself reports SCO_TYPE_SUPPLY_POINT.
    C_RTSSupplyPoint* NewPoint(float x = 32.5f, float z = 32.5f) {
        T_NewScenarioObjectInfo info;
        info.model = kSupplyModel;
        info.type = SCO_TYPE_SPECIAL;
        info.values.position = {x, 0.0f, z};
        const int id = manager->NewScenarioObject(info);
        if (id < 0) return nullptr;
        return dynamic_cast<C_RTSSupplyPoint*>(manager->GetScenarioObject(id, SCO_TYPE_SPECIAL));
    }
    C_RTSInfantryUnit* Soldier(int army, float x, float z) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = kSupplySoldierModel;
        info.position = {x, 0.0f, z};
        C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(manager->GetUnit(manager->NewUnit(info)));
        // Placed once more by hand, so the distances in the tests hold whatever spot the manager
        // chose.
        if (soldier) SupplyMove(soldier, x, z);
        return soldier;
    }
    // The unit is taken off the map before its position changes and put back after, so that it
    // leaves the cells of the old place and enters those of the new one. It must be a terrain
    // unit, as the cast is not checked.
    static void SupplyMove(C_RTSBaseUnit* unit, float x, float z) {
        auto* terrain = static_cast<C_RTSTerrainUnit*>(unit);
        terrain->SetOnMap(false);
        terrain->SetPosition({x, 0.0f, z});
        terrain->SetOnMap(true);
    }
    // Frames of the object manager: the clock and every supply point's step.
    void Frames(int count, std::uint32_t ms = 100) {
        for (int i = 0; i < count; ++i) {
            // The clock goes first, because the points compare battle time with the time of their
            // next scan.
            manager->SetBattleTime(manager->GetBattleTime() + ms);
            for (C_RTSSpecialControlObject* point : manager->GetSpecialObjects()) point->Control(ms);
        }
    }
    // Keeps the order of the point's own list, since the tests check that order as well as the
    // members.
    static std::vector<int> SuppliedIds(const C_RTSSupplyPoint* point) {
        std::vector<int> ids;
        for (const RTSUnitHandle& h : point->GetSuppliedUnits()) ids.push_back(h.id);
        return ids;
    }

    static constexpr int kSupplyModel = 0;
    static constexpr int kSupplySoldierModel = 121;
    SupplyVoices voices;
    int m_context = 0;
};

TEST_F(SupplyPointTest, IsMadeFromItsRecordWithFlagFirstOwnerAndDescription) {
    // 44 is the length of the text with its quotes and line end, and must change with it. The mark
    // |n splits the description into the two lines expected below.
    CTexto::GetInstancePtr()->LoadBuffer("TXT12502 = \"Supply point|nHeals and rearms\"\n", 44);
    C_RTSSupplyPoint* point = NewPoint();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetScenarioType(), SCO_TYPE_SUPPLY_POINT);
    EXPECT_EQ(point->GetObjectType(), 0);
    ASSERT_NE(point->GetFlag(), nullptr);
    EXPECT_EQ(point->GetFlag()->GetName(), "(MORPHDUMMY)");
    // The first army of fighting side 0 in the manager's order.
    EXPECT_EQ(point->GetOwnerArmy(), 0);
    EXPECT_EQ(point->GetNationId(), 0);
    EXPECT_FALSE(point->IsDestructible());
    ASSERT_NE(point->GetDescription(), nullptr);
    EXPECT_EQ(*point->GetDescription(), (std::vector<std::string>{"Supply point", "Heals and rearms"}));
    // Its own cell and those under its base are its and blocked.
    const T_MapCell* own = C_Mapa::GetInstancePtr()->GetCell(32, 32);
    EXPECT_TRUE(own->HasObject(point));
    EXPECT_TRUE(own->IsBlocked());
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(31, 31)->IsBlocked());
    EXPECT_FALSE(C_Mapa::GetInstancePtr()->GetCell(30, 32)->IsBlocked());
    // Together with the fixed 200 ms this puts the first scan at most 400 ms after creation, which
    // is why the other tests wait 5 frames of 100 ms for it.
    EXPECT_LE(point->GetScanDelay(), 200u);
    // Leaving the map opens its cells again.
    point->ReleaseFromWorld();
    EXPECT_FALSE(own->IsBlocked());
    EXPECT_FALSE(own->HasObject(point));
    // The text table is a singleton, so the entry is taken out again for later tests.
    CTexto::GetInstancePtr()->Clear();

    // Without a record, or with a record without a model, there is no point.
    T_NewScenarioObjectInfo info;
    info.model = 7;
    info.type = SCO_TYPE_SPECIAL;
    info.values.position = {10.5f, 0.0f, 10.5f};
    EXPECT_EQ(manager->NewScenarioObject(info), -1);
    // Record 8 exists but no model was written for it, unlike number 7 above, which has no record
    // at all.
    manager->NewSCOMasterRecord(8);
    info.model = 8;
    EXPECT_EQ(manager->NewScenarioObject(info), -1);
}

// The capture completes in the first frame that starts with more than changeFlagTime * 1000 ms
// counted; the player's loss is voice 412.
TEST_F(SupplyPointTest, ALoneArmyTakesItAfterMoreThanTheFlagChangeTime) {
    C_RTSSupplyPoint* point = NewPoint();
    ASSERT_NE(point, nullptr);
    // 4 units from the point, well inside its range of 10.
    ASSERT_NE(Soldier(1, 36.5f, 32.5f), nullptr);
    Frames(5);  // the first scan, whatever its delay
    ASSERT_EQ(point->GetCapturingArmy(), 1);
    int frames = 0;
    // Stops on the exact limit. The bound of 1000 frames ends the loop if the count does not run.
    while (point->GetCaptureTime() < 30000.0f && frames < 1000) {
        Frames(1);
        ++frames;
    }
    // Exact equality is fair here: steps of 100 ms add up to 30000 without rounding in a float.
    ASSERT_EQ(point->GetCaptureTime(), 30000.0f);
    Frames(1);
    EXPECT_EQ(point->GetOwnerArmy(), 0) << "30000 ms is not more than the limit";
    EXPECT_EQ(point->GetCaptureTime(), 30100.0f);
    EXPECT_TRUE(voices.voices.empty());
    // This frame starts with 30100 counted, more than 30000, so now the point changes hands.
    Frames(1);
    EXPECT_EQ(point->GetOwnerArmy(), 1);
    EXPECT_EQ(point->GetNationId(), 1);
    EXPECT_EQ(voices.voices, (std::vector<int>{C_RTSSupplyPoint::kVoiceLost}));
    // The new holder alone counts nothing.
    Frames(50);
    EXPECT_EQ(point->GetCaptureTime(), 0.0f);
    EXPECT_EQ(point->GetOwnerArmy(), 1);
}

TEST_F(SupplyPointTest, ThePlayersCaptureIsVoice411AndTheHoldersUnitsAloneChangeNothing) {
    C_RTSSupplyPoint* point = NewPoint();
    ASSERT_NE(point, nullptr);
    C_RTSInfantryUnit* mine = Soldier(0, 30.5f, 32.5f);
    ASSERT_NE(mine, nullptr);
    // 40 seconds, longer than a capture takes, so a count running for the holder's own soldier
    // would have shown.
    Frames(400);
    EXPECT_EQ(point->GetOwnerArmy(), 0);
    EXPECT_EQ(point->GetCaptureTime(), 0.0f);
    // Handing the point over directly plays no voice, so the list below holds only the one for the
    // capture.
    point->SetOwnerArmy(1);
    // A capture takes 302 frames: 300 to reach 30000, one that goes past it and one that hands the
    // point over. The other three leave time for the scan that notices the soldier.
    Frames(305);
    EXPECT_EQ(point->GetOwnerArmy(), 0);
    EXPECT_EQ(voices.voices, (std::vector<int>{C_RTSSupplyPoint::kVoiceTaken}));
}

TEST_F(SupplyPointTest, TwoArmiesInRangeFreezeTheCountAndOneLeavingStartsItAgain) {
    C_RTSSupplyPoint* point = NewPoint();
    ASSERT_NE(point, nullptr);
    C_RTSInfantryUnit* enemy = Soldier(1, 36.5f, 32.5f);
    ASSERT_NE(enemy, nullptr);
    Frames(100);
    // Of the 10 seconds at most half a second goes by before the first scan, so more than 9000 ms
    // must have been counted.
    EXPECT_GT(point->GetCaptureTime(), 9000.0f);
    C_RTSInfantryUnit* defender = Soldier(0, 28.5f, 32.5f);
    ASSERT_NE(defender, nullptr);
    Frames(5);
    // -1 stands for no army alone in range. Being contested throws the count away; it does not
    // merely pause it.
    EXPECT_EQ(point->GetCapturingArmy(), -1);
    EXPECT_EQ(point->GetCaptureTime(), 0.0f) << "the count starts again when contested";
    // 40 seconds is past the 30 second limit, so a count still running in secret would end in a
    // capture here.
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        ASSERT_EQ(point->GetCaptureTime(), 0.0f) << "frozen while contested, frame " << i;
        ASSERT_EQ(point->GetOwnerArmy(), 0);
    }
    // The defender leaves: the enemy's count starts from 0.
    SupplyMove(defender, 5.5f, 5.5f);
    Frames(5);
    EXPECT_EQ(point->GetCapturingArmy(), 1);
    // Five frames are 500 ms and the scan has to see the defender gone first, so a value below 500
    // shows that the old count was not taken up again.
    EXPECT_LT(point->GetCaptureTime(), 500.0f);
    Frames(305);
    EXPECT_EQ(point->GetOwnerArmy(), 1);
}

// Five units in range: life for units 0..4, ammunition for 1..4, fuel for 4 only (as ids): the
// first three of each in id order get it each frame.
TEST_F(SupplyPointTest, AtMostThreeUnitsEachAreHealedRearmedAndRefuelledPerFrame) {
    C_RTSSupplyPoint* point = NewPoint();
    ASSERT_NE(point, nullptr);
    std::vector<C_RTSInfantryUnit*> units;
    // The five stand from x 29.5 to 35.5, at most 5 units from the point. The middle one belongs
    // to the allied army 2 and must be served like the holder's own.
    for (int i = 0; i < 5; ++i) units.push_back(Soldier(i == 2 ? 2 : 0, 29.5f + static_cast<float>(i) * 1.5f, 36.5f));
    // Lacks nothing, so he stays off the list although he is in range.
    C_RTSInfantryUnit* full = Soldier(0, 30.5f, 28.5f);
    // Hurt below and in range as well, but on the other side. Together with the holder's men he
    // also keeps the point contested, so it does not change hands.
    C_RTSInfantryUnit* enemy = Soldier(1, 34.5f, 28.5f);
    ASSERT_TRUE(full && enemy);
    for (C_RTSInfantryUnit* u : units) ASSERT_NE(u, nullptr);
    for (int i = 0; i < 5; ++i) {
        units[i]->SetLife(50.0f);
        if (i >= 1) units[i]->AddAmmo(-50.0f);
        if (i == 4) units[i]->AddFuel(-50.0f);
    }
    enemy->SetLife(50.0f);
    Frames(5);
    // The holder's side (army 2 is its ally) needing something; never the enemy or a full unit.
    std::vector<int> expected;
    for (C_RTSInfantryUnit* u : units) expected.push_back(u->GetId());
    // The soldiers were made one after the other, so their order of creation is also the id order
    // the list must have.
    EXPECT_EQ(SuppliedIds(point), expected);
    for (C_RTSInfantryUnit* u : units) {
        ASSERT_EQ(u->GetInteractions().size(), 2u);
        EXPECT_EQ(u->GetInteractions()[0].kind, C_RTSSupplyPoint::kInterSupply);
        EXPECT_EQ(u->GetInteractions()[1].kind, C_RTSSupplyPoint::kInterHeal);
        EXPECT_EQ(u->GetInteractions()[0].object, point);
    }
    EXPECT_TRUE(full->GetInteractions().empty());
    EXPECT_TRUE(enemy->GetInteractions().empty());

    // The frames used for the scan may already have given something, so the gain of one step is
    // measured from here and not from 50.
    std::vector<float> life, ammo, fuel;
    for (C_RTSInfantryUnit* u : units) {
        life.push_back(u->GetLife());
        ammo.push_back(u->GetAmmunition());
        fuel.push_back(u->GetFuel());
    }
    manager->SetBattleTime(manager->GetBattleTime() + 1000);
    // One step of a whole second at 1 a second gives a unit served exactly 1.
    point->Control(1000);
    // The limit of three counts only units that lack the item. Unit 0 has full ammunition and
    // takes no place there, so 1, 2 and 3 are rearmed and 4 is the one too many, yet 4 is still
    // first in line for fuel.
    const bool healed[5] = {true, true, true, false, false};
    const bool rearmed[5] = {false, true, true, true, false};
    const bool refuelled[5] = {false, false, false, false, true};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(units[i]->GetLife() - life[i], healed[i] ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(units[i]->GetAmmunition() - ammo[i], rearmed[i] ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(units[i]->GetFuel() - fuel[i], refuelled[i] ? 1.0f : 0.0f);
    }
    EXPECT_EQ(enemy->GetLife(), 50.0f);

    // A unit that leaves the range loses both records at the next scan.
    SupplyMove(units[0], 5.5f, 5.5f);
    Frames(5);
    EXPECT_TRUE(units[0]->GetInteractions().empty());
    EXPECT_EQ(SuppliedIds(point), (std::vector<int>(expected.begin() + 1, expected.end())));
}

TEST_F(SupplyPointTest, DeadAndRemovedUnitsLeaveTheSuppliedList) {
    C_RTSSupplyPoint* point = NewPoint();
    ASSERT_NE(point, nullptr);
    C_RTSInfantryUnit* a = Soldier(0, 30.5f, 36.5f);
    C_RTSInfantryUnit* b = Soldier(0, 33.5f, 36.5f);
    C_RTSInfantryUnit* c = Soldier(0, 35.5f, 36.5f);
    ASSERT_TRUE(a && b && c);
    for (C_RTSInfantryUnit* u : {a, b, c}) u->SetLife(40.0f);
    Frames(5);
    ASSERT_EQ(point->GetSuppliedUnits().size(), 3u);
    // Read beforehand, because the soldier must not be touched once the manager has removed him.
    const int removedId = c->GetId();
    // Two ways of leaving: one is marked dead while the manager still has him, the other is gone
    // from the manager altogether. The list must drop both.
    a->SetDead(true);
    manager->RemoveUnit(removedId);
    const float before = b->GetLife();
    Frames(1);
    EXPECT_EQ(SuppliedIds(point), (std::vector<int>{b->GetId()}));
    // 100 ms at 1 a second is 0.1 of life for the one who is left.
    EXPECT_NEAR(b->GetLife() - before, 0.1f, 1e-4f);
}

// The first scan comes with the first frame more than 200 + delay ms after creation.
TEST_F(SupplyPointTest, TheFirstScanWaitsItsDelay) {
    // Well past 200 ms, so a scan that measured from the start of the battle instead of the
    // creation would come too early.
    manager->SetBattleTime(5000);
    C_RTSSupplyPoint* point = NewPoint();
    ASSERT_NE(point, nullptr);
    ASSERT_NE(Soldier(1, 36.5f, 32.5f), nullptr);
    const std::uint32_t delay = point->GetScanDelay();
    std::uint32_t first = 0;
    for (int i = 0; i < 500 && point->GetCapturingArmy() < 0; ++i) {
        // Steps of 1 ms pin down the exact time. With a delay of 130 the first scan is due at 5000
        // + 200 + 130 + 1 = 5331. The 500 steps allowed cover the longest wait, 401.
        Frames(1, 1);
        first = manager->GetBattleTime();
    }
    if (delay == 0)
        EXPECT_EQ(first, 5000u + 1u) << "no delay: the clock is long past 200 ms";
    else
        EXPECT_EQ(first, 5000u + 200u + delay + 1u);
}

TEST_F(SupplyPointTest, AClientOnlyShowsTheOwnerTheServerSends) {
    C_RTSSupplyPoint* point = NewPoint();
    ASSERT_NE(point, nullptr);
    SupplyClientNetwork net;
    RTSUnitNetwork::SetNetwork(&net);
    C_Config* config = C_Config::GetInstancePtr();
    config->NETCONNECT = 1;
    config->NETHOST = 0;
    ASSERT_NE(Soldier(1, 36.5f, 32.5f), nullptr);
    // 40 seconds with the enemy alone in range would be a capture on a server; here the holder
    // must stay the same.
    Frames(400);
    EXPECT_EQ(point->GetOwnerArmy(), 0) << "the client never takes it itself";
    // Changing the saved state and restoring it plays the part of the server's message. The next
    // step then shows the new nation, without a voice.
    T_SupplyPointState state = point->GetSavedState();
    state.ownerArmy = 1;
    point->RestoreSavedState(state);
    Frames(1);
    EXPECT_EQ(point->GetNationId(), 1);
    EXPECT_TRUE(voices.voices.empty());
}

TEST_F(SupplyPointTest, ItsSavedStateComesBackAndUnknownsAreLeftOut) {
    C_RTSSupplyPoint* point = NewPoint();
    // About 30 units from the soldiers, so whatever it lists after the restore can only come from
    // the saved state.
    C_RTSSupplyPoint* other = NewPoint(12.5f, 12.5f);
    ASSERT_TRUE(point && other);
    C_RTSInfantryUnit* a = Soldier(0, 30.5f, 36.5f);
    C_RTSInfantryUnit* enemy = Soldier(1, 36.5f, 30.5f);
    ASSERT_TRUE(a && enemy);
    a->SetLife(20.0f);
    Frames(5);
    T_SupplyPointState state = point->GetSavedState();
    EXPECT_EQ(state.ownerArmy, 0);
    EXPECT_EQ(state.suppliedUnits, (std::vector<std::int32_t>{a->GetId()}));
    // Both armies stand near the first point, so nobody is capturing it.
    EXPECT_EQ(state.capturingArmy, -1);
    other->RestoreSavedState(state);
    EXPECT_EQ(SuppliedIds(other), (std::vector<int>{a->GetId()}));
    EXPECT_EQ(other->GetOwnerArmy(), 0);
    // There is no army 9 and there are no units 999 or -1, and time cannot be negative. Each value
    // falls back by itself: the armies to -1, the time to 0, the list to empty.
    T_SupplyPointState bad;
    bad.ownerArmy = 9;
    bad.capturingArmy = 9;
    bad.captureTime = -5.0f;
    bad.suppliedUnits = {999, -1};
    other->RestoreSavedState(bad);
    EXPECT_EQ(other->GetOwnerArmy(), -1);
    EXPECT_EQ(other->GetCapturingArmy(), -1);
    EXPECT_EQ(other->GetCaptureTime(), 0.0f);
    EXPECT_TRUE(other->GetSuppliedUnits().empty());

    // A count past the limit with no army holding the point alone gives it to nobody.
    T_SupplyPointState late;
    // 40000 ms is past the 30000 limit, but no capturing army is given. The step clears the count,
    // keeps the holder and plays no voice.
    late.ownerArmy = 0;
    late.captureTime = 40000.0f;
    other->RestoreSavedState(late);
    manager->SetBattleTime(manager->GetBattleTime() + 100);
    other->Control(100);
    EXPECT_EQ(other->GetOwnerArmy(), 0);
    EXPECT_EQ(other->GetCaptureTime(), 0.0f);
    EXPECT_TRUE(voices.voices.empty());
}

}  // namespace
