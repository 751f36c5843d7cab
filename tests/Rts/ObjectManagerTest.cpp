// The object manager's frame (generals first, units that drop their model), the camera pass,
// chimney smokes, armies, removals, Reset and the network time synchronisation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ObjectManagerTestSupport.h"
#include "Rts/Building.h"
#include "Services/GameTimer.h"

namespace {

using objmantest::ObjectManagerFixture;

// A soldier that writes down which of its steps ran.
class ObjmanRecordingUnit : public C_RTSInfantryUnit {
public:
    // The log is borrowed, not owned, and has to outlive the unit's last step.
    ObjmanRecordingUnit(std::vector<int>* log, int type) : m_log(log) { SetUnitType(type); }
    // Replaces the soldier's normal step, so these units do nothing but write. The kind of step is
    // coded in the number: a plain id here, 1000 added for the dead step and 2000 for the inactive
    // one, which stays unambiguous while ids are below 1000.
    void Control(std::uint32_t) override {
        m_log->push_back(GetId());
        // Drops the model in the middle of the unit's own step, while the manager is still walking
        // its units.
        if (dropNow) DropModel();
    }
    void ControlDead(std::uint32_t) override { m_log->push_back(1000 + GetId()); }
    void ControlInactive(std::uint32_t) override { m_log->push_back(2000 + GetId()); }
    bool dropNow = false;

private:
    std::vector<int>* m_log;
};

// The camera and the effects a test sets.
class ObjmanFakeWorld : public IRTSObjectWorld {
public:
    // Hands out slots 0, 1, 2 and so on, and started ends as the number of smokes begun. A failure
    // answers -1 and is not counted.
    int StartChimneySmoke(const vector3<float>&) override { return fail ? -1 : started++; }
    int GetEffectId(int slot) override { return slot >= 0 ? 28 : -1; }
    void StopEffect(int) override { ++stopped; }
    bool GetCameraPosition(vector3<float>* p) override {
        *p = camera;
        return haveCamera;
    }
    int GetFollowedUnitId() override { return followed; }
    int started = 0, stopped = 0, followed = -1;
    bool fail = false, haveCamera = true;
    // Far off the map, so a test that sets no camera position has nothing hidden by the camera
    // pass.
    vector3<float> camera{-100.0f, 0.0f, -100.0f};
};

// The world reaches the manager only in tests that call SetWorld, and the manager gets just a
// pointer to this member.
class ObjectManagerTest : public ObjectManagerFixture {
protected:
    // Goes round NewUnit, so the unit gets no army and no map cell. The id is taken from the list
    // size before the push, which keeps id and list position equal; a null entry counts as well,
    // so the unit added after it skips a number.
    ObjmanRecordingUnit* AddRecordingUnit(int type) {
        auto* unit = new ObjmanRecordingUnit(&log, type);
        unit->SetId(static_cast<int>(manager->GetUnits().size()));
        manager->GetUnits().push_back(unit);
        manager->GetInfantry().push_back(unit);
        return unit;
    }
    // The house model starts at its corner instead of being centred: placed at (20, 0, 20) it
    // fills 20 to 24 in x and z and 0 to 3 in height. The table row is made only once, so the same
    // model can be built repeatedly.
    int MakeBuilding(int model, vector3<float> at, std::vector<std::string> nodes = {}) {
        WriteModel(modelmasters::BuildingFile(model, "", 0), "house", {0, 0, 0}, {4, 3, 4}, nodes);
        if (!manager->GetBuildingMaster(model)) manager->NewBuildingMasterRecord(model);
        T_NewScenarioObjectInfo info;
        info.model = model;
        info.type = SCO_TYPE_BUILDING;
        info.values.position = at;
        info.values.fixedHeight = true;
        return manager->NewScenarioObject(info);
    }
    std::vector<int> log;
    ObjmanFakeWorld world;
};

TEST_F(ObjectManagerTest, GeneralsActFirstAndEachUnitGetsOneStep) {
    AddRecordingUnit(0);
    AddRecordingUnit(UNIT_TYPE_GENERAL);
    // A hole as left by a removed unit; it takes position 2, and Control has to pass over it.
    manager->GetUnits().push_back(nullptr);
    ObjmanRecordingUnit* dead = AddRecordingUnit(0);
    dead->SetDead(true);
    ObjmanRecordingUnit* special = AddRecordingUnit(0);
    special->SetDead(true);
    // Being dead alone leads to ControlDead. With this state as well, the unit gets
    // ControlInactive instead, which is the 2004 in the expected log.
    special->SetState(UNIT_STATE_SPECIAL);
    AddRecordingUnit(UNIT_TYPE_GENERAL);
    manager->Control(50);
    // Both generals, 1 and 5, come before soldier 0 although 5 was added last. The rest follow in
    // list order, and no id appears twice.
    EXPECT_EQ(log, (std::vector<int>{1, 5, 0, 1003, 2004}));
}

TEST_F(ObjectManagerTest, AUnitThatDropsItsModelGoesInTheSameFrameAndLeavesEveryList) {
    manager->SetWorld(&world);
    AddRecordingUnit(0);
    ObjmanRecordingUnit* leaving = AddRecordingUnit(0);
    AddRecordingUnit(UNIT_TYPE_GENERAL);
    leaving->dropNow = true;
    manager->GetSelection() = {0, 1, 2};
    manager->NewArmy(0, true, 0)->AddUnit(leaving);
    // The position is set before EnterMap so that the unit is registered in cell (7, 7).
    leaving->SetPosition({7.5f, 0.0f, 7.5f});
    leaving->EnterMap();
    ASSERT_TRUE(C_Mapa::GetInstancePtr()->GetCell(7, 7)->HasObject(leaving));
    // The camera sits right at the unit that is about to go, so the camera pass of the same frame
    // must not leave it in the hidden list.
    world.camera = {7.5f, 0.5f, 7.5f};
    manager->Control(50);
    EXPECT_EQ(manager->GetUnit(1), nullptr);
    // The slot is emptied, not closed up, so the units behind it keep their ids. The infantry list
    // does shrink, from three to two.
    ASSERT_EQ(manager->GetUnits().size(), 3u);
    EXPECT_EQ(manager->GetUnit(0)->GetId(), 0);
    EXPECT_EQ(manager->GetUnit(2)->GetId(), 2);
    EXPECT_EQ(manager->GetInfantry().size(), 2u);
    EXPECT_EQ(manager->GetSelection(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(manager->GetArmy(0)->GetUnits().empty());
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(7, 7)->objects.empty());
    EXPECT_TRUE(manager->GetCameraHidden().empty());
    log.clear();
    manager->Control(50);
    EXPECT_EQ(log, (std::vector<int>{2, 0}));
}

TEST_F(ObjectManagerTest, ChimneysSmokeByTheSquaredLogarithmOfTheirCount) {
    manager->SetWorld(&world);
    const int house = MakeBuilding(1, {5, 0, 5});
    C_RTSBuilding* building = manager->GetBuildings()[static_cast<std::size_t>(house)];
    const struct {
        int chimneys;
        // The logarithm is cut to a whole number before squaring. For 100, ln is 4.6, cut to 4,
        // giving 16; squaring first would give 21. For 8, ln is 2.08, giving 2 and then 4. Zero
        // chimneys must give 0 even though the logarithm has no finite value there.
        int smokes;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {8, 4}, {100, 16}, {1000, 36}};
    for (const auto& c : cases) {
        // Reset drops the chimney records of the previous case; otherwise the counts would add up
        // from case to case.
        manager->Reset();
        world.started = 0;
        for (int i = 0; i < c.chimneys; ++i) manager->AddChimneySmoke(building, nullptr);
        manager->StartChimneySmokes();
        EXPECT_EQ(world.started, c.smokes) << c.chimneys;
        EXPECT_EQ(RTSObjectManager::ChimneySmokeCount(c.chimneys), c.smokes);
    }
    // The chimneys of a model are found by their names; every started smoke of a building stops.
    manager->Reset();
    world.started = 0;
    const int farm = MakeBuilding(2, {30, 0, 30}, {"Chimenea00", "Chimenea01", "Chimenea07", "Chimenea12"});
    MakeBuilding(2, {40, 0, 40}, {"Chimenea00", "Chimenea01", "Chimenea07", "Chimenea12"});
    MakeBuilding(2, {50, 0, 50}, {"Chimenea00", "Chimenea01", "Chimenea07", "Chimenea12"});
    // Three houses with four named nodes each give nine records, so one of the four names is not
    // taken for a chimney. Nine records allow four smokes: ln 9 is 2.2, cut to 2, squared 4.
    ASSERT_EQ(manager->GetChimneySmokes().size(), 9u);
    manager->StartChimneySmokes();
    EXPECT_EQ(world.started, 4);
    // The four smokes are spread over three houses, so the farm's share is counted from the
    // records rather than assumed. Stopping must then make exactly that many StopEffect calls and
    // leave the other houses alone.
    int lit = 0;
    for (const T_ChimneySmoke& c : manager->GetChimneySmokes())
        if (c.buildingId == farm && c.effectSlot >= 0) ++lit;
    manager->StopChimneySmoke(manager->GetBuildings()[static_cast<std::size_t>(farm)]);
    EXPECT_EQ(world.stopped, lit);
    // Smokes that cannot start leave the records unlit.
    manager->Reset();
    world.fail = true;
    // Three chimneys would allow one smoke, so a start is attempted and refused.
    MakeBuilding(2, {30, 0, 30}, {"Chimenea00", "Chimenea01", "Chimenea02"});
    manager->StartChimneySmokes();
    for (const T_ChimneySmoke& c : manager->GetChimneySmokes()) EXPECT_EQ(c.effectSlot, -1);
}

TEST_F(ObjectManagerTest, TheCameraInsideAHouseHidesItUntilItLeaves) {
    manager->SetWorld(&world);
    const int house = MakeBuilding(1, {20, 0, 20});
    CRTSBaseObject* building = manager->GetScenarioObject(house, SCO_TYPE_BUILDING);
    WriteModel(modelmasters::ElementFile(9, 0), "trench", {-2, -1, -2}, {2, 1, 2});
    manager->NewScenarioElementMasterRecord(9);
    T_NewScenarioObjectInfo trench;
    trench.model = 9;
    trench.type = SCO_TYPE_TRENCH;
    // The trench lies under the house, covering x and z 20 to 24 and y -1 to 1. The camera enters
    // its box as well in the last frame, yet only the house may be hidden.
    trench.values.position = {22.0f, 0.0f, 22.0f};
    trench.values.fixedHeight = true;
    const int trenchId = manager->NewScenarioObject(trench);
    ASSERT_GE(trenchId, 0);
    CRTSBaseObject* dug = manager->GetScenarioObject(trenchId, SCO_TYPE_TRENCH);
    const struct {
        vector3<float> camera;
        // The house is 3 high, so 1.5 and 2.0 are inside and 3.5 is above the roof. The third
        // frame checks that a hidden house stays hidden while the camera moves within it, and the
        // last that it can be hidden again after coming back.
        bool houseVisible;
    } frames[] = {
        {{10.0f, 50.0f, 10.0f}, true},
        {{22.0f, 1.5f, 22.0f}, false},
        {{22.5f, 2.0f, 21.5f}, false},
        {{22.0f, 3.5f, 22.0f}, true},
        {{22.0f, 1.0f, 22.0f}, false},
    };
    for (const auto& f : frames) {
        world.camera = f.camera;
        manager->Control(50);
        EXPECT_EQ(building->IsVisible(), f.houseVisible) << f.camera.x << "," << f.camera.y;
        EXPECT_TRUE(dug->IsVisible());
    }
    // The house is listed once, however many frames it was hidden. The last frame leaves it hidden
    // on purpose, so that Reset below has something to clear.
    EXPECT_EQ(manager->GetCameraHidden().size(), 1u);
    // A new battle starts with nothing hidden.
    manager->Reset();
    EXPECT_TRUE(manager->GetCameraHidden().empty());
}

TEST_F(ObjectManagerTest, TheCameraHidesUnitsTallerThanItButNotTheOneItFollows) {
    manager->SetWorld(&world);
    AddUnit(100, 0, 0, 0);
    T_NewUnitInfo info;
    info.model = 100;
    info.position = {15.5f, 0.0f, 15.5f};
    const int a = manager->NewUnit(info);
    info.position = {16.5f, 0.0f, 15.5f};
    const int b = manager->NewUnit(info);
    // The camera is equally far from both units, half a cell off in x and in z, so only being
    // followed can explain why b stays visible.
    world.camera = {16.0f, 1.0f, 15.0f};
    world.followed = b;
    manager->Control(50);
    EXPECT_TRUE(manager->GetUnit(a)->IsHidden());
    EXPECT_FALSE(manager->GetUnit(b)->IsHidden());
    // Raising the camera above the unit's head is enough to show it again; it does not have to
    // move away.
    world.camera.y = 3.0f;
    manager->Control(50);
    EXPECT_FALSE(manager->GetUnit(a)->IsHidden());
}

TEST_F(ObjectManagerTest, RemovedObjectsLeaveTheirCellsAndCoarseCells) {
    const int house = MakeBuilding(1, {20, 0, 20});
    C_RTSBuilding* building = manager->GetBuildings()[static_cast<std::size_t>(house)];
    C_Mapa* map = C_Mapa::GetInstancePtr();
    ASSERT_TRUE(map->GetCell(21, 23)->HasObject(building));
    ASSERT_TRUE(map->GetHighLevelCell(1, 1)->HasObject(building));
    // The building is entered in the active list, the fading list and the selection, so its
    // removal has to clear each of them along with the slot and the cells.
    manager->AddActiveBuilding(building);
    manager->AddFadingObject(building);
    manager->SetSelectedBuilding(house);
    manager->RemoveScenarioObject(house, SCO_TYPE_BUILDING);
    EXPECT_EQ(manager->GetScenarioObject(house, SCO_TYPE_BUILDING), nullptr);
    EXPECT_TRUE(map->GetCell(21, 23)->objects.empty());
    EXPECT_FALSE(map->GetHighLevelCell(1, 1)->HasObject(building));
    EXPECT_TRUE(manager->GetActiveBuildings().empty());
    EXPECT_EQ(manager->GetSelectedBuilding(), -1);
    // Removing the empty slot, or a type without a list, changes nothing.
    manager->RemoveScenarioObject(house, SCO_TYPE_BUILDING);
    // Neither 4 nor 42 has a list to remove from, so both calls have to return without touching
    // anything.
    manager->RemoveScenarioObject(0, 4);
    manager->RemoveScenarioObject(0, 42);
    // The fading list is not checked directly. Running a frame makes the manager go through its
    // lists after the removal, where a leftover pointer to the building would be used.
    manager->Control(50);
}

TEST_F(ObjectManagerTest, ArmiesOfOneSideAreAlliesAndThePlayerArmyIsKept) {
    RTSArmy* a = manager->NewArmy(0, true, 0);
    RTSArmy* b = manager->NewArmy(3, false, 1);
    // Shares side 0 with the first army, which was made two calls earlier. The alliance therefore
    // has to be written into the older army as well as the new one.
    RTSArmy* c = manager->NewArmy(2, false, 0);
    EXPECT_EQ(manager->GetPlayerArmy(), a);
    EXPECT_TRUE(a->IsAlly(2));
    EXPECT_TRUE(c->IsAlly(0));
    EXPECT_TRUE(a->IsEnemy(3));
    EXPECT_TRUE(b->IsEnemy(0));
    EXPECT_TRUE(b->IsEnemy(2));
    EXPECT_EQ(manager->GetArmy(3), b);
    EXPECT_EQ(manager->GetArmy(5), nullptr);
    // Factions come in the order of creation, not sorted by army id.
    EXPECT_EQ(manager->GetArmyFactions(), (std::vector<int>{0, 3, 2}));
    manager->SetPlayerArmy(3);
    EXPECT_EQ(manager->GetPlayerArmyId(), 3);
    // Modifiers start at 1, which is neutral for a factor.
    for (int i = 0; i < RTSArmy::kModifiers; ++i) EXPECT_FLOAT_EQ(a->GetModifier(i), 1.0f);
}

TEST_F(ObjectManagerTest, LookupsOutsideTheListsAnswerNull) {
    // The manager is still empty, so even id 0 is outside the lists.
    for (int id : {-1, 0, 5, 1 << 30}) {
        EXPECT_EQ(manager->GetUnit(id), nullptr);
        EXPECT_EQ(manager->GetMine(id), nullptr);
        EXPECT_EQ(manager->GetScenarioObject(id, SCO_TYPE_BUILDING), nullptr);
    }
    EXPECT_EQ(manager->GetUnitModel(8, 0), 0);
    EXPECT_EQ(manager->GetUnitModel(0, 100), 0);
    // The last corner of the table is army 7, type 99. The two reads above lie one step beyond it
    // in each direction and answer 0 instead of reading past the end.
    manager->SetUnitModel(7, 99, 799);
    EXPECT_EQ(manager->GetUnitModel(7, 99), 799);
    EXPECT_TRUE(manager->IsDetailEnabled(0));
    // Outside a battle detail 0 is switched off while detail 2 stays on.
    manager->SetBattle(false);
    EXPECT_FALSE(manager->IsDetailEnabled(0));
    EXPECT_TRUE(manager->IsDetailEnabled(2));
    EXPECT_FALSE(manager->IsDetailEnabled(3));
}

TEST_F(ObjectManagerTest, AReleasedManagerComesBackEmpty) {
    AddUnit(100, 0, 0, 0);
    T_NewUnitInfo info;
    info.model = 100;
    info.position = {3.5f, 0.0f, 3.5f};
    ASSERT_EQ(manager->NewUnit(info), 0);
    manager->NewArmy(0, true, 0);
    RTSObjectManager::ReleaseInstance();
    EXPECT_FALSE(RTSObjectManager::IsCreated());
    // The map outlives the manager, so the release has to take the units out of their cells, or
    // the cells would keep pointers to deleted units.
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(3, 3)->objects.empty());
    // The old pointer is dead after the release, so the fixture's member must be set again before
    // anything else uses it.
    manager = RTSObjectManager::GetInstancePtr();
    EXPECT_TRUE(manager->GetUnits().empty());
    EXPECT_TRUE(manager->GetArmies().empty());
    EXPECT_EQ(manager->GetPlayerArmy(), nullptr);
    // The row for model 100 can still be found, but it no longer holds a loaded model.
    EXPECT_EQ(manager->GetUnitMaster(100)->model, nullptr);
}

TEST_F(ObjectManagerTest, TimeSynchIsTakenOnlyFromTheServerAndOnlyWhenFinite) {
    SetBattleTimeLeft(10000.0f);
    SetGameSpeed(1.0f);
    // The speeds fit 1 + (local - remote) / 1500, held between 0 and 30. 8500 is 1500 behind the
    // local 10000 and gives 2; 12000 would give -0.33 and becomes 0; -1e9 runs into the upper
    // bound.
    const struct {
        float remote;
        bool server;
        bool taken;
        float speed;
    } cases[] = {
        {8500.0f, true, true, 2.0f},
        {10000.0f, true, true, 1.0f},
        {12000.0f, true, true, 0.0f},
        {-1.0e9f, true, true, 30.0f},
        {std::numeric_limits<float>::quiet_NaN(), true, false, 0.0f},
        {std::numeric_limits<float>::infinity(), true, false, 0.0f},
        {9000.0f, false, false, 0.0f},
    };
    for (const auto& c : cases) {
        // 0.5 is none of the expected speeds, so a refused message is recognised by the value
        // staying as it was.
        SetGameSpeed(0.5f);
        EXPECT_EQ(manager->ApplyTimeSynch(c.remote, c.server), c.taken) << c.remote;
        EXPECT_NEAR(GetGameSpeed(), c.taken ? c.speed : 0.5f, 1e-3f) << c.remote;
    }
    // This is the local time set at the top, not the last remote value taken, which was -1e9.
    EXPECT_FLOAT_EQ(manager->GetTimeSynch(), 10000.0f);
    // The game speed is set through free functions and not through the manager, so it is put back
    // to normal for whatever runs next.
    SetGameSpeed(1.0f);
}

TEST_F(ObjectManagerTest, UnitsWalkToTheirTargetAndFollowTheirCells) {
    AddUnit(100, 0, 0, 0);
    T_NewUnitInfo info;
    info.model = 100;
    info.position = {10.5f, 0.0f, 10.5f};
    const int id = manager->NewUnit(info);
    C_RTSBaseUnit* unit = manager->GetUnit(id);
    unit->MoveTo({30.5f, 0.0f, 10.5f});
    // 18 km/h is 5 units a second: 20 units in four seconds of 50 ms frames.
    for (int frame = 0; frame < 78; ++frame) manager->Control(50);
    // One frame covers 0.25 units, so 78 frames make 19.5 of the 20 and the unit is still on its
    // way. The two frames below complete the distance.
    EXPECT_TRUE(unit->IsMoving());
    manager->Control(50);
    manager->Control(50);
    EXPECT_FALSE(unit->IsMoving());
    EXPECT_NEAR(unit->GetPositionVector().x, 30.5f, 1e-3f);
    C_Mapa* map = C_Mapa::GetInstancePtr();
    EXPECT_TRUE(map->GetCell(30, 10)->HasObject(unit));
    EXPECT_FALSE(map->GetCell(10, 10)->HasObject(unit));
    // The walk crosses a coarse cell border as well, so the unit has to leave (0, 0) and enter (1,
    // 0) in that grid too.
    EXPECT_TRUE(map->GetHighLevelCell(1, 0)->HasObject(unit));
    EXPECT_FALSE(map->GetHighLevelCell(0, 0)->HasObject(unit));
    unit->SetPosture(INFANTRY_PS_KNEELING);
    EXPECT_EQ(unit->GetPosture(), INFANTRY_PS_KNEELING);
    unit->ModifyLife(-150.0f);
    EXPECT_TRUE(unit->IsDestroyed());
    // A destroyed unit ignores the order and does not start to move.
    unit->MoveTo({0.5f, 0.0f, 0.5f});
    EXPECT_FALSE(unit->IsMoving());
}

}  // namespace
