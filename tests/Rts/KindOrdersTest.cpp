// The kinds' orders as the game gives them (SetOrder) and the battle's frame carries them out
// through the basic AI model: the order reaches the kind's action, the completion pops the goal,
// a wrong target or kind leaves the unit idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AirCombatTestSupport.h"
#include "InfantryFigureDoubles.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/MineActions.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitStatus.h"
#include "UnitOrdersTestSupport.h"

namespace {

AI::Order KindOrdersOrder(int type, vector3<float> point = AI::kNoPosition, CRTSBaseObject* object = nullptr) {
    AI::Order order(type);
    order.pos3D = point;
    order.object = object;
    return order;
}

// Battle frames of ms each until done says so or the frames run out; the frames it took.
template <typename Done>
int KindOrdersFrames(RTSObjectManager* manager, std::uint32_t ms, int frames, Done done) {
    for (int frame = 0; frame < frames; ++frame) {
        if (done()) return frame;
        manager->Control(ms);
    }
    return frames;
}

bool KindOrdersHasGoal(const C_RTSBaseUnit* unit, int type) {
    const AI::UnitAIModel* ai = unit->GetAIModel();
    if (!ai) return false;
    return std::any_of(ai->GetGoals().begin(), ai->GetGoals().end(), [type](const AI::Goal& g) { return g.type == type; });
}

// ---- Aircraft

class KindOrdersAirTest : public aircombattest::AirCombatFixture {
protected:
    void SetUp() override {
        aircombattest::AirCombatFixture::SetUp();
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(512, 512));
        // At a transport's speed the five jump within the run.
        CFixedDataManager::GetInstancePtr()->GetUnitData(aircombattest::kAircraftTransportModel)->velmax = 220.0f;
    }
    template <typename Done>
    int KindOrdersRun(int frames, Done done) {
        return KindOrdersFrames(manager, 20, frames, done);
    }
};

// A take-off order lifts a parked aircraft and its event ends the goal; a second does nothing; a
// soldier refuses it.
TEST_F(KindOrdersAirTest, TakeOffLiftsAParkedAircraftOnce) {
    C_RTSAirUnit* fighter = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(fighter, nullptr);
    ASSERT_FALSE(fighter->IsInMap());
    fighter->SetOrder(AI::Order(AI::Order::TAKE_OFF));
    manager->Control(20);
    EXPECT_TRUE(fighter->IsInMap());
    manager->Control(20);
    EXPECT_FALSE(fighter->GetAIModel()->HasGoals()) << "TAKEN_OFF ended the goal";

    const float flown = fighter->GetPathDistance();
    fighter->SetOrder(AI::Order(AI::Order::TAKE_OFF));
    manager->Control(20);
    EXPECT_TRUE(fighter->IsInMap());
    EXPECT_FALSE(fighter->GetAIModel()->HasGoals());
    EXPECT_GT(fighter->GetPathDistance(), flown) << "the flight went on";

    C_RTSBaseUnit* soldier = NewTarget({40.0f, 0.0f, 40.0f});
    ASSERT_NE(soldier, nullptr);
    soldier->SetOrder(AI::Order(AI::Order::TAKE_OFF));
    manager->Control(20);
    EXPECT_FALSE(soldier->GetAIModel()->HasGoals());
    EXPECT_NE(LogText().find("refuses order TAKE_OFF"), std::string::npos);
}

// A parked transport takes off, flies its run and drops its five troopers where it is sent: by a
// drop order, an attack on a point, or a move with the flag set; a plain move only flies there.
TEST_F(KindOrdersAirTest, ATransportDropsItsTroopersWhereItIsSent) {
    const struct {
        const char* name;
        int order;
        bool flag;
        int dropped;
    } cases[] = {{"drop order", AI::Order::DROP_PARATROOPERS, false, 5},
                 {"attack on a point", AI::Order::ATTACK_POS, false, 5},
                 {"move with the flag", AI::Order::GOTO_POS, true, 5},
                 {"plain move", AI::Order::GOTO_POS, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTransportModel, 0);
        ASSERT_NE(plane, nullptr);
        ASSERT_EQ(plane->GetParatrooperCount(), 5);
        AI::Order order = KindOrdersOrder(c.order, {256.0f, 0.0f, 256.0f});
        order.boolean = c.flag;
        plane->SetOrder(order);
        manager->Control(20);
        EXPECT_TRUE(plane->IsInMap()) << "it takes off first";
        const int frames = KindOrdersRun(8000, [&] { return !plane->GetAIModel()->HasGoals(); });
        EXPECT_LT(frames, 8000) << "the goal ended";
        EXPECT_EQ(plane->GetParatroopersDropped(), c.dropped);
        if (c.dropped == 0) {
            EXPECT_LT(std::hypot(plane->GetPositionVector().x - 256.0f, plane->GetPositionVector().z - 256.0f), 200.0f);
            EXPECT_EQ(plane->GetParatrooperCount(), 5);
        }
    }
}

// Without a drop point the transport only reports the failure: it stays parked with its troopers.
TEST_F(KindOrdersAirTest, ADropWithoutAPointLeavesTheTransportIdle) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTransportModel, 0);
    ASSERT_NE(plane, nullptr);
    plane->SetOrder(AI::Order(AI::Order::DROP_PARATROOPERS));
    manager->Control(20);
    manager->Control(20);
    EXPECT_FALSE(plane->GetAIModel()->HasGoals());
    EXPECT_FALSE(plane->IsInMap());
    EXPECT_EQ(plane->GetParatrooperCount(), 5);
    EXPECT_NE(LogText().find("No drop point"), std::string::npos);

    C_RTSAirUnit* fighter = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    fighter->SetOrder(KindOrdersOrder(AI::Order::DROP_PARATROOPERS, {100.0f, 0.0f, 100.0f}));
    manager->Control(20);
    EXPECT_FALSE(fighter->GetAIModel()->HasGoals());
    EXPECT_FALSE(fighter->IsInMap()) << "a fighter refuses a drop";
}

// A level bomber sent at a point takes off, bombs it and the end of its run ends the goal; a
// fighter sent at an enemy aircraft takes off and intercepts it.
TEST_F(KindOrdersAirTest, BombersBombAPointAndFightersInterceptAircraft) {
    C_RTSAirUnit* bomber = NewAircraft(aircombattest::kAircraftLevelModel, 0);
    ASSERT_NE(bomber, nullptr);
    bomber->SetOrder(KindOrdersOrder(AI::Order::ATTACK_POS, {256.0f, 0.0f, 300.0f}));
    manager->Control(20);
    EXPECT_TRUE(bomber->IsInMap());
    const int frames = KindOrdersRun(8000, [&] { return !bomber->GetAIModel()->HasGoals(); });
    EXPECT_LT(frames, 8000);
    EXPECT_GT(bomber->GetBombsReleased(), 0);
    EXPECT_FALSE(bomber->GetMEC().HasTargetAssigned(0)) << "the ended attack frees its weapon";

    // A fighter sent at a point flies there; the goal ends on arrival.
    C_RTSAirUnit* scout = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(scout, nullptr);
    scout->SetOrder(KindOrdersOrder(AI::Order::ATTACK_POS, {300.0f, 0.0f, 200.0f}));
    manager->Control(20);
    EXPECT_TRUE(scout->IsInMap());
    float nearest = 1e9f;
    KindOrdersRun(8000, [&] {
        const vector3<float>& at = scout->GetPositionVector();
        nearest = std::min(nearest, std::hypot(at.x - 300.0f, at.z - 200.0f));
        return !scout->GetAIModel()->HasGoals();
    });
    EXPECT_FALSE(scout->GetAIModel()->HasGoals());
    EXPECT_LT(nearest, 150.0f);

    // Sent at a soldier, a fighter takes off and comes over him, flying its route frame by frame.
    C_RTSBaseUnit* soldier = NewTarget({420.0f, 0.0f, 90.0f});
    C_RTSAirUnit* strafer = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(strafer, nullptr);
    strafer->SetOrder(KindOrdersOrder(AI::Order::ATTACK_UNIT, AI::kNoPosition, soldier));
    manager->Control(20);
    manager->Control(20);
    vector3<float> last = strafer->GetPositionVector();
    float closest = 1e9f, leap = 0.0f;
    KindOrdersRun(1500, [&] {
        const vector3<float>& at = strafer->GetPositionVector();
        leap = std::max(leap, std::hypot(at.x - last.x, at.z - last.z));
        last = at;
        closest = std::min(closest, std::hypot(at.x - 420.0f, at.z - 90.0f));
        return false;
    });
    EXPECT_LT(leap, 10.0f) << "over the ground no more than a frame's flight at a time";
    EXPECT_LT(closest, 60.0f) << "the pass goes over the soldier";
    EXPECT_EQ(strafer->GetMEC().GetEnemy(0), soldier);

    C_RTSAirUnit* enemy = NewAircraft(aircombattest::kAircraftTransportModel, 1);
    ASSERT_NE(enemy, nullptr);
    enemy->TakeOff();
    C_RTSAirUnit* fighter = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(fighter, nullptr);
    AI::Order attack = KindOrdersOrder(AI::Order::ATTACK_UNIT, AI::kNoPosition, enemy);
    fighter->SetOrder(attack);
    manager->Control(20);
    EXPECT_TRUE(fighter->IsInMap());
    KindOrdersRun(10, [] { return false; });
    EXPECT_EQ(fighter->GetMEC().GetEnemy(0), enemy);
    EXPECT_TRUE(fighter->IsEngaged());
    EXPECT_TRUE(KindOrdersHasGoal(fighter, AI::Goal::ATTACK_UNIT));
}

// ---- Ground kinds made by the battle's factory

class KindOrdersGroundTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        manager->SetPlayerArmy(0);
        manager->SetBattleTime(10000);
        // Fuel and ammunition run low only when the battle counts them (the fixture restores it).
        C_Config::GetInstancePtr()->ACTIVE_FUEL = true;
        C_Config::GetInstancePtr()->ACTIVE_AMMO = true;
    }
    C_RTSBaseUnit* KindOrdersUnit(int army, int unitClass, int type, float x, float z, float dimz = 1.0f) {
        const int model = nextModel++;
        TF_RTSUnit* record = AddUnit(model, army, unitClass, type);
        record->dimz = dimz;
        record->dimx = unitClass == UNIT_CLASS_VEHICLE ? 2.0f : 1.0f;
        record->dimy = 1.8f;
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        C_RTSBaseUnit* unit = manager->GetUnit(manager->NewUnit(info));
        EXPECT_NE(unit, nullptr);
        if (auto* soldier = RTSCasts::GetInfantryUnit(unit)) soldier->SetFigure(&figure);
        return unit;
    }
    template <typename Done>
    int KindOrdersGroundFrames(int frames, Done done) {
        return KindOrdersFrames(manager, 50, frames, done);
    }
    void TearDown() override {
        for (C_RTSBaseUnit* unit : manager->GetUnits())
            if (auto* soldier = RTSCasts::GetInfantryUnit(unit)) soldier->SetFigure(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }

    int nextModel = 400;
    figuredoubles::ToldFigure figure;
};

// The carers' orders start the kind's interaction with the unit named; the partner made whole ends
// it; a partner of the wrong kind only ends the goal.
TEST_F(KindOrdersGroundTest, CareOrdersReachTheKindsActionAndEndWithTheInteraction) {
    const struct {
        const char* name;
        int workerClass, workerType, order, patientClass, patientType;
        int interaction;  // -1: the action refuses the partner
    } cases[] = {
        {"medic heals a soldier", UNIT_CLASS_INFANTRY, UNIT_TYPE_MEDIC, AI::Order::HEAL_UNIT, UNIT_CLASS_INFANTRY, 0,
         C_RTSMedicalUnit::kInteractionHeal},
        {"engineer repairs a truck", UNIT_CLASS_INFANTRY, UNIT_TYPE_ENGINEER, AI::Order::REPAIR_UNIT, UNIT_CLASS_VEHICLE,
         UNIT_TYPE_TRANSPORT, C_RTSEngineerUnit::kInteractionRepair},
        {"supply truck supplies a soldier", UNIT_CLASS_VEHICLE, UNIT_TYPE_SUPPLY, AI::Order::SUPPLY_UNIT,
         UNIT_CLASS_INFANTRY, 0, VEHICLE_INTERACTION_SUPPLY},
        {"medic sent to himself", UNIT_CLASS_INFANTRY, UNIT_TYPE_MEDIC, AI::Order::HEAL_UNIT, -1, 0, -1},
    };
    float z = 10.5f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        z += 8.0f;
        C_RTSBaseUnit* worker = KindOrdersUnit(0, c.workerClass, c.workerType, 20.5f, z, 4.0f);
        ASSERT_NE(worker, nullptr);
        C_RTSBaseUnit* patient =
            c.patientClass < 0 ? worker : KindOrdersUnit(0, c.patientClass, c.patientType, 21.5f, z + 1.0f, 4.0f);
        ASSERT_NE(patient, nullptr);
        patient->SetLife(40.0f);
        patient->AddFuel(40.0f - patient->GetFuel());
        worker->SetOrder(KindOrdersOrder(c.order, AI::kNoPosition, patient));
        manager->Control(50);
        auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(worker);
        ASSERT_NE(terrain, nullptr);
        if (c.interaction < 0) {
            manager->Control(50);
            EXPECT_FALSE(worker->GetAIModel()->HasGoals());
            EXPECT_EQ(terrain->GetInteraction().kind, -1);
            continue;
        }
        EXPECT_EQ(terrain->GetInteraction().kind, c.interaction);
        EXPECT_EQ(terrain->GetInteraction().partner, patient->GetId());
        ASSERT_TRUE(worker->GetAIModel()->HasGoals());
        EXPECT_TRUE(worker->GetAIModel()->GetGoals().front().fromOrder);
        // Made whole: the kind's step reports the end and the goal comes off.
        patient->SetLife(100.0f);
        patient->AddFuel(100.0f);
        patient->AddAmmo(100.0f);
        const int frames = KindOrdersGroundFrames(20, [&] { return !worker->GetAIModel()->HasGoals(); });
        EXPECT_LT(frames, 20);
        EXPECT_EQ(terrain->GetInteraction().kind, -1);
    }
}

// An idle medic, engineer or supply truck takes on the nearest friend in need of it in range, and
// nobody else.
TEST_F(KindOrdersGroundTest, IdleCarersLookAfterTheNearestFriendInNeed) {
    const struct {
        const char* name;
        int workerClass, workerType, patientClass, patientType, patientArmy;
        float life;
        int goal;  // NONE: he stays idle
    } cases[] = {
        {"medic, wounded friend", UNIT_CLASS_INFANTRY, UNIT_TYPE_MEDIC, UNIT_CLASS_INFANTRY, 0, 0, 30.0f,
         AI::Goal::HEAL_UNIT},
        {"medic, wounded enemy", UNIT_CLASS_INFANTRY, UNIT_TYPE_MEDIC, UNIT_CLASS_INFANTRY, 0, 1, 30.0f, AI::Goal::NONE},
        {"medic, healthy friend", UNIT_CLASS_INFANTRY, UNIT_TYPE_MEDIC, UNIT_CLASS_INFANTRY, 0, 0, 100.0f,
         AI::Goal::NONE},
        {"engineer, damaged truck", UNIT_CLASS_INFANTRY, UNIT_TYPE_ENGINEER, UNIT_CLASS_VEHICLE, UNIT_TYPE_TRANSPORT, 0,
         30.0f, AI::Goal::REPAIR_UNIT},
        {"supply truck, soldier short of fuel", UNIT_CLASS_VEHICLE, UNIT_TYPE_SUPPLY, UNIT_CLASS_INFANTRY, 0, 0,
         30.0f, AI::Goal::SUPPLY_UNIT},
    };
    // Side by side on the 64-cell map, each case's units out of action before the next.
    float z = 4.5f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        z += 10.0f;
        C_RTSBaseUnit* worker = KindOrdersUnit(0, c.workerClass, c.workerType, 10.5f, z, 4.0f);
        C_RTSBaseUnit* patient = KindOrdersUnit(c.patientArmy, c.patientClass, c.patientType, 14.5f, z, 4.0f);
        ASSERT_NE(worker, nullptr);
        ASSERT_NE(patient, nullptr);
        if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(patient)) terrain->SetOnMap(true);
        if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(worker)) terrain->SetOnMap(true);
        patient->SetLife(c.life);
        patient->AddFuel(c.life - patient->GetFuel());
        patient->AddAmmo(c.life - patient->GetAmmunition());
        worker->UpdateAI(false);
        const AI::Goal* goal = worker->GetAIModel()->GetTopGoal();
        if (c.goal == AI::Goal::NONE) {
            EXPECT_EQ(goal, nullptr);
        } else {
            ASSERT_NE(goal, nullptr);
            EXPECT_EQ(goal->type, c.goal);
            EXPECT_EQ(goal->object.Get(), patient);
            EXPECT_FALSE(goal->fromOrder);
        }
        // Out of the way of the next case.
        patient->SetLife(0.0f);
        worker->SetLife(0.0f);
    }
}

// A soldier ordered onto a truck walks to it and boards; the truck's order to get off sets him down
// beside it, and the truck's goal ends when the last one is off.
TEST_F(KindOrdersGroundTest, SoldiersBoardATruckAndTheTruckSetsThemDown) {
    auto* truck = RTSCasts::GetTransportVehicleUnit(KindOrdersUnit(0, UNIT_CLASS_VEHICLE, UNIT_TYPE_TRANSPORT, 20.5f, 24.5f, 4.0f));
    auto* soldier = RTSCasts::GetInfantryUnit(KindOrdersUnit(0, UNIT_CLASS_INFANTRY, 0, 20.5f, 16.5f));
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(soldier, nullptr);
    soldier->SetOrder(KindOrdersOrder(AI::Order::GET_ON_TRANSPORT, AI::kNoPosition, truck));
    KindOrdersGroundFrames(400, [&] { return soldier->GetState() == T_UnitStatus::ABOARD; });
    ASSERT_EQ(soldier->GetState(), T_UnitStatus::ABOARD);
    EXPECT_EQ(soldier->GetTransportId(), truck->GetId());
    EXPECT_EQ(truck->GetSeats().GetPassengerCount(), 1);

    // A soldier cannot set anybody down.
    soldier->SetOrder(AI::Order(AI::Order::GET_OFF_UNITS));
    manager->Control(50);
    EXPECT_FALSE(KindOrdersHasGoal(soldier, AI::Goal::GET_OFF_UNITS));

    truck->SetOrder(AI::Order(AI::Order::GET_OFF_UNITS));
    manager->Control(50);
    EXPECT_TRUE(KindOrdersHasGoal(truck, AI::Goal::GET_OFF_UNITS));
    KindOrdersGroundFrames(400, [&] { return truck->GetSeats().GetPassengerCount() == 0 && !truck->GetAIModel()->HasGoals(); });
    EXPECT_EQ(truck->GetSeats().GetPassengerCount(), 0);
    EXPECT_FALSE(truck->GetAIModel()->HasGoals()) << "UNITS_GOT_OFF ended the goal";
    KindOrdersGroundFrames(200, [&] { return !soldier->GetAIModel()->HasGoals(); });
    EXPECT_NE(soldier->GetState(), T_UnitStatus::ABOARD);
    EXPECT_EQ(soldier->GetTransportId(), -1);
    EXPECT_TRUE(soldier->IsOnMap());
}

// Three aboard get off in turn: each passenger's order waits its seat's delay (two seats a step).
TEST_F(KindOrdersGroundTest, PassengersGetOffTwoSeatsADelayStepApart) {
    manager->GetConstants().Set("TRANSPORT_DROP_DELAY", 500.0f);
    auto* truck = RTSCasts::GetTransportVehicleUnit(KindOrdersUnit(0, UNIT_CLASS_VEHICLE, UNIT_TYPE_TRANSPORT, 30.5f, 34.5f, 4.0f));
    ASSERT_NE(truck, nullptr);
    std::vector<C_RTSInfantryUnit*> riders;
    for (int i = 0; i < 3; ++i) {
        riders.push_back(RTSCasts::GetInfantryUnit(KindOrdersUnit(0, UNIT_CLASS_INFANTRY, 0, 28.5f + 2.0f * i, 24.5f)));
        ASSERT_NE(riders.back(), nullptr);
        riders.back()->SetOrder(KindOrdersOrder(AI::Order::GET_ON_TRANSPORT, AI::kNoPosition, truck));
    }
    KindOrdersGroundFrames(800, [&] { return truck->GetSeats().GetPassengerCount() == 3; });
    KindOrdersGroundFrames(100, [&] {
        return std::all_of(riders.begin(), riders.end(), [](const C_RTSInfantryUnit* r) { return r->GetState() == T_UnitStatus::ABOARD; });
    });
    ASSERT_EQ(truck->GetSeats().GetPassengerCount(), 3);
    truck->SetOrder(AI::Order(AI::Order::GET_OFF_UNITS));
    const std::uint32_t start = manager->GetBattleTime();
    std::vector<std::uint32_t> off(riders.size(), 0);
    KindOrdersGroundFrames(800, [&] {
        for (std::size_t i = 0; i < riders.size(); ++i)
            if (off[i] == 0 && truck->GetSeats().GetSeatOf(riders[i]->GetId()) < 0) off[i] = manager->GetBattleTime();
        return std::all_of(off.begin(), off.end(), [](std::uint32_t t) { return t != 0; });
    });
    std::vector<std::uint32_t> seen = off;
    std::sort(seen.begin(), seen.end());
    ASSERT_GT(seen.front(), 0u);
    // Passenger seats start at 2: the first pair waits one step, then fades out and steps down.
    EXPECT_GE(seen[0] - start, 500u);
    EXPECT_LT(seen[1] - seen[0], 100u) << "one pair of seats leaves together";
    EXPECT_GE(seen[2] - seen[1], 450u) << "the next pair waits one step more";
    KindOrdersGroundFrames(100, [&] { return !truck->GetAIModel()->HasGoals(); });
    EXPECT_FALSE(truck->GetAIModel()->HasGoals());
}

// An engineer sent to lay a mine field lays its mines one by one, one goal a mine; sent to sweep
// it, he takes them up again.
TEST_F(KindOrdersGroundTest, AnEngineerLaysAndSweepsAMineFieldMineByMine) {
    manager->GetConstants().Set("MINES_IN_MINE_FIELD", 3.0f);
    manager->GetConstants().Set("LAY_MINE_FIELD_RADIUS", 2.0f);
    auto* engineer = dynamic_cast<C_RTSEngineerUnit*>(KindOrdersUnit(0, UNIT_CLASS_INFANTRY, UNIT_TYPE_ENGINEER, 30.5f, 30.5f));
    ASSERT_NE(engineer, nullptr);
    engineer->SetOnMap(true);
    // Every clip ends at once and passes the frame the mine goes down or comes up.
    figure.ended = true;
    figure.passed = {63.0f, 112.0f};
    engineer->SetOrder(KindOrdersOrder(AI::Order::LAY_MINE_FIELD, {30.5f, 0.0f, 30.5f}));
    manager->Control(50);
    auto* ai = dynamic_cast<AI::BasicUnitAIModel*>(engineer->GetAIModel());
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->GetMineRoute().size(), 2u) << "the first mine is under way";
    int most = 0;
    KindOrdersGroundFrames(2000, [&] {
        int layGoals = 0;
        for (const AI::Goal& g : ai->GetGoals()) layGoals += g.type == AI::Goal::LAY_MINE ? 1 : 0;
        most = std::max(most, layGoals);
        return !ai->HasGoals();
    });
    EXPECT_FALSE(ai->HasGoals());
    EXPECT_EQ(most, 1) << "one mine at a time";
    EXPECT_EQ(manager->GetMines().size(), 3u);

    engineer->SetOrder(KindOrdersOrder(AI::Order::SWEEP_MINE_FIELD, {30.5f, 0.0f, 30.5f}));
    manager->Control(50);
    KindOrdersGroundFrames(2000, [&] { return !ai->HasGoals(); });
    std::size_t left = 0;
    for (const auto& mine : manager->GetMines()) left += mine ? 1 : 0;
    EXPECT_EQ(left, 0u);

    // A medic knows nothing of mines.
    C_RTSBaseUnit* medic = KindOrdersUnit(0, UNIT_CLASS_INFANTRY, UNIT_TYPE_MEDIC, 40.5f, 40.5f);
    medic->SetOrder(KindOrdersOrder(AI::Order::LAY_MINE_FIELD, {40.5f, 0.0f, 40.5f}));
    manager->Control(50);
    EXPECT_FALSE(medic->GetAIModel()->HasGoals());
}

// A unit ordered to a general joins his command; anything but a general is refused.
TEST_F(KindOrdersGroundTest, AssignToGeneralPutsTheUnitUnderTheGeneral) {
    auto* general = RTSCasts::GetGeneralUnit(KindOrdersUnit(0, UNIT_CLASS_INFANTRY, UNIT_TYPE_GENERAL, 30.5f, 30.5f));
    auto* soldier = dynamic_cast<C_RTSTerrainUnit*>(KindOrdersUnit(0, UNIT_CLASS_INFANTRY, 0, 32.5f, 30.5f));
    auto* other = dynamic_cast<C_RTSTerrainUnit*>(KindOrdersUnit(0, UNIT_CLASS_INFANTRY, 0, 34.5f, 30.5f));
    ASSERT_NE(general, nullptr);
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(other, nullptr);
    soldier->SetOrder(KindOrdersOrder(AI::Order::ASSIGN_TO_GENERAL, AI::kNoPosition, general));
    other->SetOrder(KindOrdersOrder(AI::Order::ASSIGN_TO_GENERAL, AI::kNoPosition, soldier));
    manager->Control(50);
    EXPECT_EQ(soldier->GetGeneral(), general->GetId());
    EXPECT_EQ(other->GetGeneral(), -1);
    EXPECT_FALSE(soldier->GetAIModel()->HasGoals());
    EXPECT_NE(LogText().find("refuses order ASSIGN_TO_GENERAL"), std::string::npos);
}

// ---- Towing, on the guns' flat grid

class KindOrdersTowTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        manager->GetConstants().Set("STATIC_MAX_ANGLE_CARRIER", 1.2f);
        manager->GetConstants().Set("STATIC_OPEN_SUPPORTS_SPEED", 0.5f);
    }
    C_RTSStaticVehicleUnit* KindOrdersGun(float x, float z) {
        auto* gun = AddOrdersUnit<C_RTSStaticVehicleUnit>(0, 18, x, z);
        records.back().aperturapatas = 1.0f;
        return gun;
    }
    C_RTSTransportVehicleUnit* KindOrdersCarrier(float x, float z) {
        auto* carrier = AddOrdersUnit<C_RTSTransportVehicleUnit>(0, UNIT_TYPE_TRANSPORT, x, z);
        records.back().dimz = 6.0f;
        return carrier;
    }
    template <typename Done>
    int KindOrdersTowFrames(int frames, Done done) {
        return KindOrdersFrames(manager, 50, frames, done);
    }
};

// A carrier hitches the gun it is sent to and the hitch ends the goal; sent to unload, it lets the
// gun go, which deploys; a soldier as the gun, or a carrier without one, only ends the goal; a
// soldier refuses to tow.
TEST_F(KindOrdersTowTest, ACarrierHitchesTheGunItIsSentToAndUnloadsIt) {
    C_RTSTransportVehicleUnit* carrier = KindOrdersCarrier(50.5f, 50.5f);
    C_RTSStaticVehicleUnit* gun = KindOrdersGun(50.5f, 45.5f);
    carrier->SetOrder(KindOrdersOrder(AI::Order::LOAD_CANNON, AI::kNoPosition, gun));
    KindOrdersTowFrames(400, [&] { return carrier->GetHookedGun() == gun && !carrier->GetAIModel()->HasGoals(); });
    EXPECT_EQ(carrier->GetHookedGun(), gun);
    EXPECT_EQ(gun->GetState(), C_RTSStaticVehicleUnit::STATUS_TOWED);
    EXPECT_FALSE(carrier->GetAIModel()->HasGoals()) << "CANNON_LOADED ended the goal";

    carrier->SetOrder(AI::Order(AI::Order::UNLOAD_CANNON));
    KindOrdersTowFrames(400, [&] { return gun->GetState() == C_RTSStaticVehicleUnit::STATUS_DEPLOYED; });
    EXPECT_EQ(carrier->GetHookedGun(), nullptr);
    EXPECT_EQ(gun->GetState(), C_RTSStaticVehicleUnit::STATUS_DEPLOYED);
    EXPECT_FALSE(KindOrdersHasGoal(carrier, AI::Goal::UNLOAD_CANNON));

    // Sent to unload at a point, it tows the gun there first.
    carrier->SetOrder(KindOrdersOrder(AI::Order::LOAD_CANNON, AI::kNoPosition, gun));
    KindOrdersTowFrames(400, [&] { return carrier->GetHookedGun() == gun && !carrier->GetAIModel()->HasGoals(); });
    ASSERT_EQ(carrier->GetHookedGun(), gun);
    carrier->SetOrder(KindOrdersOrder(AI::Order::UNLOAD_CANNON, {50.5f, 0.0f, 70.5f}));
    KindOrdersTowFrames(800, [&] { return gun->GetState() == C_RTSStaticVehicleUnit::STATUS_DEPLOYED; });
    EXPECT_EQ(gun->GetState(), C_RTSStaticVehicleUnit::STATUS_DEPLOYED);
    EXPECT_GT(carrier->GetPositionVector().z, 65.0f) << "it drove to the point before unloading";
    EXPECT_GT(gun->GetPositionVector().z, 58.0f);

    const struct {
        const char* name;
        int order;
        CRTSBaseObject* object;
    } failures[] = {{"load a soldier", AI::Order::LOAD_CANNON, AddOrdersUnit(0, 0, 60.5f, 50.5f)},
                    {"unload without a gun", AI::Order::UNLOAD_CANNON, nullptr}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        carrier->SetOrder(KindOrdersOrder(f.order, AI::kNoPosition, f.object));
        manager->Control(50);
        manager->Control(50);
        EXPECT_FALSE(carrier->GetAIModel()->HasGoals());
        EXPECT_EQ(carrier->GetInteraction().kind, -1);
        EXPECT_EQ(carrier->GetHookedGun(), nullptr);
    }
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 0, 70.5f, 50.5f);
    soldier->SetOrder(KindOrdersOrder(AI::Order::LOAD_CANNON, AI::kNoPosition, gun));
    manager->Control(50);
    EXPECT_FALSE(soldier->GetAIModel()->HasGoals());
    EXPECT_FALSE(gun->HasTowingCarrier());
}

}  // namespace
