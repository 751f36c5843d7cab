/*
 * Drives the player's selection through the object manager with boxes, clicks, keys, unit types
 * and numbered groups, and then the formation and move orders given to selected units. A test
 * places units with Add, acts on the manager or lets C_RTSControl read a key double, and compares
 * the sorted ids from Selected with those it expects. The manager, the map and the key services
 * are shared by the whole process: SetUp prepares them before any unit is added, and TearDown
 * takes them down in reverse. Tests that change other shared state, such as the configuration or
 * the group model factory, put it back themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "LogCapture.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/BattleUnits.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/Orders.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/Selection.h"
#include "Rts/SelectionBox.h"
#include "Rts/UnitGroup.h"
#include "Rts/UnitSearch.h"
#include "Services/GameTimer.h"

namespace {

// Stands in for the keyboard and the voices. A test fills held and pressed with action numbers;
// nothing clears them after a read, so a pressed action fires again at the next ControlBattleKeys
// unless the test changes the set.
class SelectionKeys : public IBattleKeyServices {
public:
    bool IsActionHeld(int action) const override { return held.count(action) != 0; }
    bool IsActionPressed(int action) const override { return pressed.count(action) != 0; }
    void PlayVoice(int first, int last) override { voices.emplace_back(first, last); }
    // Records the change and also passes it on to the manager, so the next key press starts from
    // the new army.
    void SetPlayerArmy(int army) override {
        playerArmies.push_back(army);
        RTSObjectManager::GetInstancePtr()->SetPlayerArmy(army);
    }
    std::set<int> held, pressed;
    // The pairs are the arguments as given; their number shows how many voices a selection has
    // played.
    std::vector<std::pair<int, int>> voices;
    std::vector<int> playerArmies;
};

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's own member is registered globally here, so TearDown has to unregister it
        // before the fixture dies.
        SetBattleKeyServices(&keys);
        // Orders given outside the battle's clock would be placement orders.
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        // Positions in the tests have to stay below 128 on both axes; the farthest unit stands at
        // 120.5.
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(128, 128));
        manager = RTSObjectManager::GetInstancePtr();
        // Army 0 is the player's and army 1 the opponent. The tests rely on these two ids.
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
    }
    void TearDown() override {
        // Units go before the map they stand on, and the key services last, as the reverse of
        // SetUp.
        manager->Reset();
        RTSObjectManager::ReleaseInstance();
        C_Mapa::GetInstancePtr()->Release();
        SetBattleKeyServices(nullptr);
    }
    // A unit of the army standing at (x, z), registered as the set-up load would.
    template <typename Unit = C_RTSInfantryUnit>
    C_RTSBaseUnit* Add(int army, int type, float x, float z, int model = 1) {
        // The unit is given a pointer to this record, so the record has to stay at its address
        // while further units are added.
        records.emplace_back();
        TF_RTSUnit& record = records.back();
        auto unit = std::make_unique<Unit>();
        record.idnacion = army;
        record.idclase = unit->GetUnitClass();
        record.idtipo = type;
        record.velmax = 36.0f;  // 10 units a second
        unit->SetUnitType(type);
        EXPECT_TRUE(unit->Init(-1, model, &record, {x, 0.0f, z}, T_UnitInitValues{}, nullptr));
        // The smart pointer gives the unit up here; from now on the manager's list holds it, and
        // the test keeps a plain pointer.
        C_RTSBaseUnit* raw = unit.release();
        // Taken before push_back, so the id equals the unit's index in the list, which looking
        // units up by id depends on.
        raw->SetId(static_cast<int>(manager->GetUnits().size()));
        manager->GetUnits().push_back(raw);
        // A unit stands in the common list and also in the list of its class, as code that walks
        // one class would otherwise not find it.
        if (raw->GetUnitClass() == UNIT_CLASS_INFANTRY) manager->GetInfantry().push_back(static_cast<C_RTSInfantryUnit*>(raw));
        if (raw->GetUnitClass() == UNIT_CLASS_VEHICLE) manager->GetVehicles().push_back(static_cast<C_RTSVehicleUnit*>(raw));
        if (raw->GetUnitClass() == UNIT_CLASS_AIR) manager->GetAircraft().push_back(static_cast<C_RTSAirUnit*>(raw));
        // The army is stored as id and as pointer, and the army's own list is filled below. All
        // three have to agree for searches by army to work.
        raw->SetArmyId(army);
        raw->SetArmy(manager->GetArmy(army));
        if (RTSArmy* a = manager->GetArmy(army)) a->AddUnit(raw);
        return raw;
    }
    // The ground rectangle seen from high above.
    static T_SelectionBox SelectionGroundBox(float x0, float z0, float x1, float z1) {
        const vector3<float> corners[4] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
        // With the eye 10000 units above the middle, the sides are nearly vertical, so a unit on
        // the ground is inside just when its x and z are in the rectangle.
        return MakeSelectionBox({(x0 + x1) * 0.5f, 10000.0f, (z0 + z1) * 0.5f}, corners);
    }
    // Sorts a copy, since the group's order is no part of what is tested. Expected lists must
    // therefore be in ascending id order, which is the order in which Add was called.
    std::vector<int> Selected() {
        std::vector<int> ids = manager->GetSelectionGroup().GetReachableUnits();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    SelectionKeys keys;
    RTSObjectManager* manager = nullptr;
    // A deque, because emplace_back leaves references to its existing elements valid; a vector
    // could move the records away from under the units.
    std::deque<TF_RTSUnit> records;
};

// Ids run 0 to 9 for the soldiers, 10 for the truck, 11 to 13 for the passengers and 14 for the
// enemy.
TEST_F(SelectionTest, ABoxAroundTenSoldiersAndATruckTakesElevenAndAroundTheTruckAloneItsPassengers) {
    std::vector<int> soldiers;
    for (int i = 0; i < 10; ++i) soldiers.push_back(Add(0, 1, 20.5f + static_cast<float>(i), 20.5f)->GetId());
    C_RTSBaseUnit* truck = Add<C_RTSTransportVehicleUnit>(0, UNIT_TYPE_TRANSPORT, 25.5f, 25.5f);
    std::vector<int> passengers;
    for (int i = 0; i < 3; ++i) {
        // The passengers stand at the truck's own position, so geometrically the box holds them as
        // well; being carried is what keeps them out.
        C_RTSBaseUnit* passenger = Add(0, 1, 25.5f, 25.5f);
        truck->AddPassenger(passenger);
        passengers.push_back(passenger->GetId());
    }
    C_RTSBaseUnit* enemy = Add(1, 1, 22.5f, 22.5f);

    manager->SelectUnitsInBox(SelectionGroundBox(15, 15, 35, 30), false, false);
    std::vector<int> expected = soldiers;
    // Needs no sorting: the truck was added after the soldiers and has the highest id of the
    // eleven.
    expected.push_back(truck->GetId());
    EXPECT_EQ(Selected(), expected);
    EXPECT_EQ(manager->GetSelectionCount(), 11);
    EXPECT_EQ(manager->GetSelectedTransport(), -1);
    for (int id : passengers) EXPECT_FALSE(manager->GetUnit(id)->IsSelected());
    EXPECT_FALSE(enemy->IsSelected());
    EXPECT_TRUE(truck->IsSelected());
    ASSERT_EQ(keys.voices.size(), 1u);
    // Several units taken give one voice call with the range 450 to 452; a single unit gives 451
    // and -1 in the next test.
    EXPECT_EQ(keys.voices[0], std::make_pair(450, 452));
    // The manager's id list follows.
    EXPECT_EQ(manager->GetSelection().size(), 11u);

    // The soldiers stand at z = 20.5, outside this box. With the transport as the one unit caught,
    // its passengers join the selection: four ids in all.
    manager->SelectUnitsInBox(SelectionGroundBox(24, 24, 27, 27), false, false);
    expected = passengers;
    expected.push_back(truck->GetId());
    // The truck was appended last but has a lower id than its passengers.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Selected(), expected);
    EXPECT_EQ(manager->GetSelectedTransport(), truck->GetId());
    for (int id : soldiers) EXPECT_FALSE(manager->GetUnit(id)->IsSelected());

    // A new box lets the transport's passengers go.
    manager->SelectUnitsInBox(SelectionGroundBox(19, 19, 22, 22), false, false);
    EXPECT_EQ(Selected(), (std::vector<int>{soldiers[0], soldiers[1]}));
    EXPECT_EQ(manager->GetSelectedTransport(), -1);
    for (int id : passengers) EXPECT_FALSE(manager->GetUnit(id)->IsSelected());
}

TEST_F(SelectionTest, BoxesPlayOneVoiceByCountAndNeverTakeAircraftOrTheDestroyed) {
    C_RTSBaseUnit* one = Add(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* plane = Add<C_RTSAirUnit>(0, 27, 11.5f, 10.5f);
    C_RTSBaseUnit* dead = Add(0, 1, 12.5f, 10.5f);
    // Life 0 is enough to shut the unit out; it still stands in the manager's lists and inside the
    // box.
    dead->SetLife(0.0f);
    manager->SelectUnitsInBox(SelectionGroundBox(5, 5, 15, 15), false, false);
    EXPECT_EQ(Selected(), std::vector<int>{one->GetId()});
    EXPECT_FALSE(plane->IsSelected());
    EXPECT_FALSE(dead->IsSelected());
    // A plain box over empty ground clears the selection, and the number of voices stays at one.
    manager->SelectUnitsInBox(SelectionGroundBox(50, 50, 60, 60), false, false);
    EXPECT_EQ(manager->GetSelectionCount(), 0);
    ASSERT_EQ(keys.voices.size(), 1u) << "an empty box says nothing";
    EXPECT_EQ(keys.voices[0], std::make_pair(451, -1));
    // An additive box keeps what there was; a unit in a state that cannot be selected is left out.
    C_RTSBaseUnit* busy = Add(0, 1, 52.5f, 52.5f);
    // This unit is alive, the player's own and inside the box, so its state is the one thing that
    // can exclude it.
    busy->SetState(UNIT_STATE_SPECIAL);
    manager->SelectUnit(one, false, false, false);
    // The second argument makes the box additive: the first unit stands far outside it and stays
    // selected.
    manager->SelectUnitsInBox(SelectionGroundBox(50, 50, 60, 60), true, false);
    EXPECT_EQ(Selected(), std::vector<int>{one->GetId()});
}

TEST_F(SelectionTest, ClicksToggleAdditivelyAndForceKeepsTheUnit) {
    C_RTSBaseUnit* a = Add(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = Add(0, 1, 12.5f, 10.5f);
    C_RTSBaseUnit* enemy = Add(1, 1, 14.5f, 10.5f);
    // An enemy and a null pointer are both refused with false, which callers can pass on without
    // checking first.
    EXPECT_FALSE(manager->SelectUnit(enemy, false, false, false));
    EXPECT_FALSE(manager->SelectUnit(nullptr, false, false, false));
    EXPECT_TRUE(manager->SelectUnit(a, false, false, false));
    EXPECT_TRUE(manager->SelectUnit(b, true, false, false));
    EXPECT_EQ(manager->GetSelectionCount(), 2);
    // An additive click on a selected unit takes it out; with force it stays.
    manager->SelectUnit(b, true, false, true);
    EXPECT_TRUE(b->IsSelected());
    manager->SelectUnit(b, true, false, false);
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(Selected(), std::vector<int>{a->GetId()});
    // A plain click replaces.
    manager->SelectUnit(b, false, false, false);
    EXPECT_EQ(Selected(), std::vector<int>{b->GetId()});
    EXPECT_FALSE(a->IsSelected());
    manager->UnselectUnit(b);
    // A null unit is accepted and changes nothing.
    manager->UnselectUnit(nullptr);
    EXPECT_EQ(manager->GetSelectionCount(), 0);
    EXPECT_FALSE(b->IsSelected());
}

// The numbers are actions from the key services; what counts is which unit types each one takes
// and that the opponent's tank never comes along.
TEST_F(SelectionTest, SelectionKeysTakeTheirTypesAndTheAdditiveKeyKeepsTheSelection) {
    C_RTSBaseUnit* rifleman = Add(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* gunner = Add(0, 7, 11.5f, 10.5f);
    C_RTSBaseUnit* driver = Add(0, 9, 12.5f, 10.5f);
    C_RTSBaseUnit* medic = Add(0, 6, 13.5f, 10.5f);
    C_RTSBaseUnit* tank = Add<C_RTSVehicleUnit>(0, 23, 100.5f, 100.5f);
    C_RTSBaseUnit* antiTank = Add<C_RTSVehicleUnit>(0, 18, 101.5f, 100.5f);
    C_RTSBaseUnit* enemyTank = Add<C_RTSVehicleUnit>(1, 23, 102.5f, 100.5f);
    C_RTSControl* control = C_RTSControl::GetInstancePtr();

    // The first key takes types 1 and 6 out of the four infantry types present and leaves types 7
    // and 9 alone.
    keys.pressed = {135};
    control->ControlBattleKeys();
    EXPECT_EQ(Selected(), (std::vector<int>{rifleman->GetId(), medic->GetId()}));
    EXPECT_FALSE(gunner->IsSelected());
    EXPECT_FALSE(driver->IsSelected());
    // 136 with the additive key adds the anti-tank guns and tanks.
    keys.pressed = {136};
    // Action 24 is held, not pressed: it modifies the other key and has no effect of its own here.
    keys.held = {24};
    control->ControlBattleKeys();
    // The vehicles stand about 90 units away on each axis, so these keys do not depend on
    // distance.
    EXPECT_EQ(Selected(), (std::vector<int>{rifleman->GetId(), medic->GetId(), tank->GetId(), antiTank->GetId()}));
    EXPECT_FALSE(enemyTank->IsSelected());
    // Without it the selection is replaced.
    keys.held.clear();
    keys.pressed = {139};
    control->ControlBattleKeys();
    EXPECT_EQ(Selected(), std::vector<int>{medic->GetId()});
    EXPECT_FALSE(tank->IsSelected());
    // 132: everything of the player on the map.
    keys.pressed = {132};
    control->ControlBattleKeys();
    // Seven units exist and one is the enemy's, which leaves 6.
    EXPECT_EQ(manager->GetSelectionCount(), 6);
    EXPECT_FALSE(enemyTank->IsSelected());
}

TEST_F(SelectionTest, ADoubleClickTakesTheTypeWhereverItStands) {
    C_RTSBaseUnit* near = Add(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* far = Add(0, 1, 120.5f, 120.5f);
    // Two decoys next to the first unit: one of the same army but another type, one of the same
    // type but another army.
    Add(0, 2, 11.5f, 10.5f);
    Add(1, 1, 12.5f, 10.5f);
    manager->SelectArmyUnitsOfType(0, 1);
    EXPECT_EQ(Selected(), (std::vector<int>{near->GetId(), far->GetId()}));
    // Of the selection, only a type.
    Add(0, 2, 13.5f, 10.5f);
    manager->SelectArmyUnitsOfType(0, 2);
    // Two units of type 1 and two of type 2: choosing by type in an army adds to what is selected
    // instead of replacing it.
    EXPECT_EQ(manager->GetSelectionCount(), 4);
    // In contrast to SelectArmyUnitsOfType, this one reduces the current selection to the type.
    manager->SelectUnitsOfType(1);
    EXPECT_EQ(Selected(), (std::vector<int>{near->GetId(), far->GetId()}));
}

TEST_F(SelectionTest, NumberedGroupsMoveAndAnEmptySelectionDeletesItsGroup) {
    C_RTSBaseUnit* a = Add(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = Add(0, 1, 12.5f, 10.5f);
    manager->SelectUnit(a, false, false, false);
    manager->SelectUnit(b, true, false, false);
    EXPECT_TRUE(manager->AssignSelectionToGroup(3));
    ASSERT_TRUE(manager->HasPlayerGroup(3));
    // Kept for the comparison below, which shows that the group is renumbered and not rebuilt: the
    // same object turns up under 5.
    const RTSCompoundGroup* three = manager->GetPlayerGroup(3);
    // The same units again to 5: the group moves.
    EXPECT_TRUE(manager->AssignSelectionToGroup(5));
    EXPECT_FALSE(manager->HasPlayerGroup(3));
    ASSERT_TRUE(manager->HasPlayerGroup(5));
    EXPECT_EQ(manager->GetPlayerGroup(5), three);
    EXPECT_EQ(manager->GetPlayerGroup(5)->GetNumber(), 5);
    // Recall it.
    manager->UnselectAll();
    // Clearing the selection left the numbered group intact, so it can be recalled with the same
    // units.
    manager->SelectPlayerGroup(5, false);
    EXPECT_EQ(Selected(), (std::vector<int>{a->GetId(), b->GetId()}));
    EXPECT_TRUE(a->IsSelected());
    // An empty selection deletes the group.
    manager->UnselectAll();
    // Returns false although it does something: with nothing selected, the call removes the group
    // that held the number.
    EXPECT_FALSE(manager->AssignSelectionToGroup(5));
    EXPECT_FALSE(manager->HasPlayerGroup(5));
    EXPECT_FALSE(manager->AssignSelectionToGroup(12));
    // A unit that leaves the battle leaves the selection.
    manager->SelectUnit(a, false, false, false);
    manager->SelectUnit(b, true, false, false);
    // The unit has to vanish from the selection group and from the manager's id list; an id left
    // in either would point at a unit that is gone.
    manager->RemoveUnit(a->GetId());
    EXPECT_EQ(Selected(), std::vector<int>{b->GetId()});
    EXPECT_EQ(manager->GetSelection(), std::vector<int>{b->GetId()});
    // Without a player army nothing happens.
    manager->SetPlayerArmy(-1);
    EXPECT_FALSE(manager->AssignSelectionToGroup(1));
    EXPECT_FALSE(manager->HasPlayerGroup(1));
}

TEST_F(SelectionTest, OrientationPreviewsAndAMoveOrderCloseOnThePoint) {
    // A zero vector has no direction, so the manager falls back to +z, which is angle 0.
    manager->SetOrientationDirection({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(manager->GetOrientationDirection().z, 1.0f);
    EXPECT_FLOAT_EQ(manager->GetOrientationAngle(), 0.0f);
    manager->SetOrientationPoint({50, 0, 50});
    manager->SetOrientationTarget({60, 0, 50});
    EXPECT_FLOAT_EQ(manager->GetOrientationDirection().x, 1.0f);
    // From (50, 50) to (60, 50) the direction is +x. Angles start at +z, so this is a quarter
    // turn, pi / 2.
    EXPECT_NEAR(manager->GetOrientationAngle(), 1.5707963f, 1e-5f);
    EXPECT_TRUE(manager->HasFormationPreview()) << "the decal is shown";
    manager->RemoveOrientationDecal();
    // Removing the decal resets the angle to the marker for "no orientation", which keeps it apart
    // from the valid angle 0.
    EXPECT_FLOAT_EQ(manager->GetOrientationAngle(), CRTSSelection::kNoOrientation);
    EXPECT_FALSE(manager->HasFormationPreview());

    C_RTSBaseUnit* a = Add(0, 1, 10.5f, 10.5f);
    // One unit: no formation preview.
    manager->SelectUnit(a, false, false, false);
    const vector3<float> east{1, 0, 0};
    EXPECT_FALSE(manager->PreviewFormation(0, &east));
    // A single unit can still be given a formation although there is nothing to preview; both
    // preview slots stay empty.
    EXPECT_TRUE(manager->FormFormation(0, &east));
    EXPECT_TRUE(manager->GetFormationPreview(0).Empty());
    EXPECT_TRUE(manager->GetFormationPreview(1).Empty());

    std::vector<C_RTSBaseUnit*> units{a};
    for (int i = 1; i < 6; ++i) units.push_back(Add(0, 1, 10.5f + static_cast<float>(i), 10.5f));
    // Additive with force: the first unit is already selected, and without force this click would
    // take it out again.
    for (C_RTSBaseUnit* unit : units) manager->SelectUnit(unit, true, false, true);
    manager->SetOrientationPoint({60, 0, 60});
    manager->BuildSelectionPreview();
    // One preview point for each of the six selected units.
    EXPECT_EQ(manager->GetFormationPreview(0).points.size(), 6u);
    EXPECT_TRUE(manager->GiveOrientedMoveOrder());
    // The battle's frame: paths come the frame after they are asked for, and units that meet on
    // the way wait for each other before taking their slots.
    for (int frame = 0; frame < 600; ++frame)
        manager->Control(50);
    // 600 frames of 50 ms are 30 s. At 10 units a second the straight way of about 70 units takes
    // 7 s, and the rest is room for waiting. The tolerance of 6 allows for slots spread around the
    // target.
    for (C_RTSBaseUnit* unit : units) {
        const vector3<float>& p = unit->GetPositionVector();
        EXPECT_NEAR(p.x, 60.0f, 6.0f);
        EXPECT_NEAR(p.z, 60.0f, 6.0f);
        EXPECT_FALSE(unit->IsMoving());
    }
    // No two units share a slot.
    for (std::size_t i = 0; i < units.size(); ++i)
        for (std::size_t j = i + 1; j < units.size(); ++j) {
            const vector3<float> d = units[i]->GetPositionVector() - units[j]->GetPositionVector();
            // The distance is squared, so the bound means that two units stand more than one unit
            // apart.
            EXPECT_GT(Dot(d, d), 1.0f);
        }
}

TEST_F(SelectionTest, ArmiesSentTowardsEachOtherCloseTheDistance) {
    for (int i = 0; i < 4; ++i) {
        Add(0, 1, 10.5f + static_cast<float>(i) * 2.0f, 10.5f);
        Add(1, 1, 100.5f + static_cast<float>(i) * 2.0f, 100.5f);
    }
    Add<C_RTSVehicleUnit>(1, 23, 110.5f, 110.5f);
    // There is no army 4, so the order is refused.
    EXPECT_FALSE(GiveArmyMoveOrder(4, {0, 0, 0}));
    // Mean position of an army's units. Empty entries in the list are skipped, and the army needs
    // at least one unit, as the sum is divided by their number.
    auto centre = [this](int army) {
        vector3<float> c{0, 0, 0};
        int n = 0;
        for (C_RTSBaseUnit* unit : manager->GetUnits())
            if (unit && unit->GetArmyId() == army) c += unit->GetPositionVector(), ++n;
        return c * (1.0f / static_cast<float>(n));
    };
    // Both centres are taken before any order, so each army heads for the place where the other
    // one started.
    const vector3<float> a0 = centre(0), b0 = centre(1);
    EXPECT_TRUE(GiveArmyMoveOrder(0, b0));
    EXPECT_TRUE(GiveArmyMoveOrder(1, a0));
    for (int frame = 0; frame < 60; ++frame)
        manager->Control(50);
    const vector3<float> d0 = b0 - a0, d1 = centre(1) - centre(0);
    // Squared distances: a factor of 0.5 asks for about 0.71 of the old distance, here from
    // roughly 130 down to 92. In 60 frames of 50 ms, at 10 units a second, each side can cover up
    // to 30.
    EXPECT_LT(Dot(d1, d1), Dot(d0, d0) * 0.5f);
}

TEST_F(SelectionTest, TheCameraKeysWalkThroughTheUnitsAndTheArmies) {
    const int crew = Add(0, 7, 10.5f, 10.5f)->GetId();
    const int first = Add(0, 1, 11.5f, 10.5f)->GetId();
    const int enemy = Add(1, 1, 12.5f, 10.5f)->GetId();
    C_RTSBaseUnit* dead = Add(0, 1, 13.5f, 10.5f);
    dead->SetLife(0.0f);
    (void)crew;
    // The search starts at the beginning and passes over the type 7 unit, although it has the
    // lowest id. A filter of -1 accepts anything.
    EXPECT_EQ(FindNextUnit(-1, -1, -1, -1, -1), first);
    // Without an army filter the enemy's unit is the next one.
    EXPECT_EQ(FindNextUnit(first, -1, -1, -1, -1), enemy);
    // The dead unit behind the enemy is skipped before the search wraps.
    EXPECT_EQ(FindNextUnit(enemy, -1, -1, -1, -1), first) << "wraps round";
    // The second argument limits the search to army 0. The start unit is not offered as its own
    // successor, so the result is -1.
    EXPECT_EQ(FindNextUnit(first, 0, -1, -1, -1), -1) << "the only match";
    EXPECT_EQ(FindPreviousUnit(first, -1, -1, -1, -1), enemy);
    EXPECT_EQ(FindPreviousUnit(-1, -1, -1, -1, -1), enemy);
    EXPECT_EQ(FindNextUnit(-1, -1, -1, 1, 99), -1) << "no unit of that model";

    // Armies 0, 3 and 5 in a single-player game: 0 -> 3 -> 5 -> 0; a network game stops after 6.
    manager->NewArmy(3, false, 1);
    manager->NewArmy(5, false, 1);
    // This also drops armies 0 and 1 from SetUp. Army 1 would otherwise come between 0 and 3.
    manager->Reset();
    for (int id : {0, 3, 5}) manager->NewArmy(id, id == 0, id == 0 ? 0 : 1);
    EXPECT_EQ(NextPlayerArmyId(0, false), 3);
    EXPECT_EQ(NextPlayerArmyId(3, false), 5);
    EXPECT_EQ(NextPlayerArmyId(5, false), 0);
    EXPECT_EQ(NextPlayerArmyId(5, true), -1);
    manager->Reset();
    // With no army to find, a search that wraps round needs a stop of its own, or it would circle
    // forever.
    EXPECT_EQ(NextPlayerArmyId(0, false), -1) << "no army: the search ends";

    // Through the keys, in test mode.
    for (int id : {0, 3, 5}) manager->NewArmy(id, id == 0, id == 0 ? 0 : 1);
    C_Config* config = C_Config::GetInstancePtr();
    // The configuration is a singleton, so the old mode is kept and put back at the end.
    const bool tests = config->PRUEBAS;
    config->PRUEBAS = true;
    keys.pressed = {54};
    keys.held = {57};
    C_RTSControl::GetInstancePtr()->ControlBattleKeys();
    C_RTSControl::GetInstancePtr()->ControlBattleKeys();
    C_RTSControl::GetInstancePtr()->ControlBattleKeys();
    // One step per call with the same keys still down. It advances because the key double hands
    // the new army to the manager each time.
    EXPECT_EQ(keys.playerArmies, (std::vector<int>{3, 5, 0}));
    // A test key toggles its render flag bits.
    const std::uint32_t flags = C_RTSControl::GetInstancePtr()->GetRenderFlags();
    keys.pressed = {37};
    keys.held.clear();
    C_RTSControl::GetInstancePtr()->ControlBattleKeys();
    // The exclusive or flips bits 5 and 20 and leaves the others as they were; a second press
    // would bring the old value back.
    EXPECT_EQ(C_RTSControl::GetInstancePtr()->GetRenderFlags(), flags ^ ((1u << 5) | (1u << 20)));
    // The control object is shared too, so its flags are put back for the tests that follow.
    C_RTSControl::GetInstancePtr()->SetRenderFlags(flags);
    config->PRUEBAS = tests;
}

// A group model that, as the game's, seeds a generator of its own from the runtime generator when
// it is made; it counts the models made and their steps.
class SelectionSeededGroupModel : public AI::UnitGroupAIModel {
public:
    explicit SelectionSeededGroupModel(RTSUnitGroup* group) : AI::UnitGroupAIModel(group) { ++made; }
    // Counts and does nothing else, so stepping the group draws no random numbers and moves no
    // unit.
    void Update(bool) override { ++steps; }
    CRandomizer random;
    // Static, because the models are made inside the groups and the test holds no pointer to them.
    // The counts run on across battles, so the test resets them once and then compares
    // differences.
    static inline int made = 0;
    static inline int steps = 0;
};

std::unique_ptr<AI::UnitGroupAIModel> SelectionSeededGroupFactory(RTSUnitGroup* group) {
    return std::make_unique<SelectionSeededGroupModel>(group);
}

// Two battles in one process: the second's selection is made, seeded and stepped as the first's
// was, so the runtime generator stands alike after it in both; nothing of the first battle's
// selection group is stepped in the second.
TEST_F(SelectionTest, EachBattleMakesItsOwnSelectionGroupAsTheFirstBattleDid) {
    SelectionSeededGroupModel::made = SelectionSeededGroupModel::steps = 0;
    int drawnAfter[2] = {0, 0};
    for (int battle = 0; battle < 2; ++battle) {
        if (battle == 1) {
            // As the battle control releases a battle and the next load makes its manager.
            manager->Reset();
            RTSObjectManager::ReleaseInstance();
            // The old pointer died with the released instance. The fixture's member has to be
            // renewed, since Add, Selected and TearDown go through it.
            manager = RTSObjectManager::GetInstancePtr();
            manager->NewArmy(0, true, 0);
            manager->NewArmy(1, false, 1);
        }
        Add(0, 1, 20.5f, 20.5f);
        // Only the selection's group is made while the counting model is the groups' model.
        RTSUnitGroup::SetAIModelFactory(&SelectionSeededGroupFactory);
        // Seeded after Add and with the same value in both battles, so whatever adding the unit
        // drew has no influence on what is compared.
        SeedRandomGenerators(20261216u);
        const int made = SelectionSeededGroupModel::made, steps = SelectionSeededGroupModel::steps;
        // In the second battle this would step a selection group left over from the first, and the
        // count would show it.
        RTSUnitGroup::UpdateAllGroups();
        EXPECT_EQ(SelectionSeededGroupModel::steps, steps) << "battle " << battle << ": no selection group yet";
        manager->SelectUnitsInBox(SelectionGroundBox(15, 15, 35, 30), false, false);
        EXPECT_EQ(SelectionSeededGroupModel::made, made + 1) << "battle " << battle;
        EXPECT_EQ(manager->GetSelectionCount(), 1) << "battle " << battle;
        // The next number equals that of the other battle only if equally many were drawn since
        // the seeding, so this one draw stands for the whole state of the generator.
        drawnAfter[battle] = CrtRand();
        RTSUnitGroup::UpdateAllGroups();
        EXPECT_EQ(SelectionSeededGroupModel::steps, steps + 1) << "battle " << battle;
        // Null puts the standard model back before the next battle adds units, and for the tests
        // that follow.
        RTSUnitGroup::SetAIModelFactory(nullptr);
    }
    EXPECT_EQ(drawnAfter[1], drawnAfter[0]);
}

}  // namespace

TEST_F(SelectionTest, NarrowingKeepsTheSelectedUnitsOfTheTypesAndNothingElse) {
    // Types 0, 5, 5 and 6, all inside the box used below.
    std::vector<C_RTSBaseUnit*> units = {Add(0, 0, 20.5f, 20.5f), Add(0, 5, 21.5f, 20.5f), Add(0, 5, 22.5f, 20.5f),
                                         Add(0, 6, 23.5f, 20.5f)};
    // The right type but outside the box: narrowing must not bring in units that were not
    // selected.
    C_RTSBaseUnit* unselected = Add(0, 5, 40.5f, 40.5f);
    manager->SelectUnitsInBox(SelectionGroundBox(15, 15, 30, 30), false, false);
    ASSERT_EQ(manager->GetSelectionCount(), 4);

    // No selected unit of the type: the selection stays.
    manager->NarrowSelectionToType(12);
    EXPECT_EQ(manager->GetSelectionCount(), 4);

    manager->NarrowSelectionToTypes({5, 6});
    EXPECT_EQ(Selected(), (std::vector<int>{units[1]->GetId(), units[2]->GetId(), units[3]->GetId()}));
    EXPECT_FALSE(unselected->IsSelected());
    EXPECT_FALSE(units[0]->IsSelected());

    manager->NarrowSelectionToType(6);
    EXPECT_EQ(Selected(), (std::vector<int>{units[3]->GetId()}));
    // The manager's id list has to shrink together with the selection group that Selected reads.
    EXPECT_EQ(manager->GetSelection(), (std::vector<int>{units[3]->GetId()}));
}
