// A soldier's scripted approach to a building's door or a transport's back, the interaction
// timer's step that follows a partner, a target handed over from the goal, and waiting in cover for
// a vehicle to come near.
#include <gtest/gtest.h>

#include <vector>

#include "ObjectManagerTestSupport.h"
#include "Rts/ModelMasters.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryActionLinks.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"
#include "Services/GameTimer.h"

namespace {

DWORD g_infantryApproachClock = 0;
DWORD InfantryApproachClock() { return g_infantryApproachClock; }

constexpr int kApproachGoalInteraction = 22;
constexpr int kApproachGoalGetOnTransport = 27;

// A model whose goals the test sets.
class InfantryApproachModel : public AI::BasicUnitAIModel {
public:
    using AI::BasicUnitAIModel::BasicUnitAIModel;
    void Update(bool) override {}
    void Push(int type, CRTSBaseObject* object, float number = AI::kNoNumber, vector3<float> point = AI::kNoPosition) {
        AI::Goal goal(type);
        goal.object = RTSObjectHandle(object);
        goal.number = number;
        goal.pos3D = point;
        PushGoal(goal);
    }
    void PopAll() {
        while (HasGoals()) PopGoal();
    }
    // The last event of the type; null when none came.
    const AI::Event* Last(int type) const {
        for (auto it = GetEvents().rbegin(); it != GetEvents().rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }
    std::vector<int> EventTypes() const {
        std::vector<int> types;
        for (const AI::Event& e : GetEvents()) types.push_back(e.type);
        return types;
    }
};

class InfantryApproachTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        Platform::SetTimeSourceForTesting(&InfantryApproachClock);
        g_infantryApproachClock = 50000;
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        UpdateGameTimer();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        weapon = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kApproachWeapon);
        weapon->maxalcancedisparo = 40.0f;
        weapon->VSinfanteria = 1.0f;
    }
    void TearDown() override {
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kApproachWeapon);
        objmantest::ObjectManagerFixture::TearDown();
        SetTimeContext(TIME_CONTEXT_MENUS);
        Platform::SetTimeSourceForTesting(nullptr);
    }
    C_RTSBaseUnit* ApproachUnit(int army, int unitClass, int type, float x, float z, int weapons = 0) {
        const int model = nextModel++;
        TF_RTSUnit* record = AddUnit(model, 0, unitClass, type);
        record->dimx = 1.0f;
        record->dimy = 1.8f;
        record->dimz = unitClass == UNIT_CLASS_VEHICLE ? 4.0f : 0.6f;
        record->dimc = 1;
        record->narmas = weapons;
        record->idarma.assign(static_cast<std::size_t>(weapons), kApproachWeapon);
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        return manager->GetUnit(manager->NewUnit(info));
    }
    C_RTSInfantryUnit* ApproachSoldier(float x, float z, int weapons = 0) {
        auto* soldier = RTSCasts::GetInfantryUnit(ApproachUnit(0, UNIT_CLASS_INFANTRY, 0, x, z, weapons));
        if (soldier) {
            auto model = std::make_unique<InfantryApproachModel>(*soldier);
            ai = model.get();
            soldier->SetAIModel(std::move(model));
        }
        return soldier;
    }
    // A house of the battle's own (its handle resolves) without doors of its model.
    C_RTSBuilding* ApproachHouse(float x, float z) {
        if (!houseMaster) {
            WriteModel(modelmasters::BuildingFile(1, "", 0), "farmhouse", {-3, 0, -3}, {3, 4, 3});
            manager->NewBuildingMasterRecord(1);
            houseMaster = true;
        }
        T_NewScenarioObjectInfo info;
        info.model = 1;
        info.type = SCO_TYPE_BUILDING;
        info.values.position = {x, 0.0f, z};
        const int index = manager->NewScenarioObject(info);
        return RTSCasts::GetBuilding(manager->GetScenarioObject(index, SCO_TYPE_BUILDING));
    }
    void ApproachFrames(int count) {
        for (int i = 0; i < count; ++i) {
            g_infantryApproachClock += 50;
            UpdateGameTimer();
            manager->Control(50);
        }
    }

    static constexpr int kApproachWeapon = 31;
    TF_RTSWeapon* weapon = nullptr;
    InfantryApproachModel* ai = nullptr;
    bool houseMaster = false;
    int nextModel = 300;
};

TEST_F(InfantryApproachTest, ToABuildingHeWalksToTheNearestDoorAndFacesIn) {
    C_RTSInfantryUnit* soldier = ApproachSoldier(30.5f, 10.5f);
    ASSERT_NE(soldier, nullptr);
    C_RTSBuilding* house = ApproachHouse(30.5f, 31.5f);
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(house->AddDoor({30.5f, 0.0f, 28.4f}, {0.0f, 0.0f, -1.0f}), 0);
    ASSERT_EQ(house->AddDoor({30.5f, 0.0f, 34.6f}, {0.0f, 0.0f, 1.0f}), 1);
    const T_MpPto front{house->GetDoor(0)->outsideX, house->GetDoor(0)->outsideZ};
    ASSERT_LT(front.z, 29);
    ai->Push(kApproachGoalInteraction, house);
    soldier->StartApproachInteraction();
    EXPECT_TRUE(soldier->IsMovePending());
    EXPECT_EQ(soldier->GetRequestedCell(), front);
    // He faces against the door's outward normal: into the house.
    EXPECT_FLOAT_EQ(soldier->GetArrivalHeading(), 0.0f);
    EXPECT_TRUE(ai->EventTypes().empty());
    ApproachFrames(200);
    EXPECT_EQ(soldier->GetCell(), front);
    EXPECT_NEAR(soldier->GetHeading(), 0.0f, 0.01f);
    // Beyond the house the other door is the nearer: the timer's step takes him there.
    soldier->SetPosition({30.5f, 0.0f, 45.5f});
    soldier->ApproachInteraction();
    EXPECT_EQ(soldier->GetRequestedCell(), (T_MpPto{house->GetDoor(1)->outsideX, house->GetDoor(1)->outsideZ}));
    EXPECT_NEAR(soldier->GetArrivalHeading(), 3.14159265f, 1e-5f);

    // A house without a door he can use: he hears so and stays.
    C_RTSBuilding* shut = ApproachHouse(50.5f, 50.5f);
    ASSERT_NE(shut, nullptr);
    // The new goal replaces the old as an order would: popped, which ends the walk to the other
    // door (pushing a movement goal leaves a walk running).
    ai->PopAll();
    ai->ClearGoalsAndQueues();
    ai->Push(kApproachGoalInteraction, shut);
    soldier->StartApproachInteraction();
    EXPECT_FALSE(soldier->IsMovePending());
    EXPECT_EQ(ai->EventTypes(), (std::vector<int>{infantryevents::kCantEnterBuilding}));
}

TEST_F(InfantryApproachTest, ToBoardATransportHeWalksBehindItAndFollowsItWhileItMoves) {
    C_RTSInfantryUnit* soldier = ApproachSoldier(20.5f, 10.5f);
    C_RTSBaseUnit* truck = ApproachUnit(0, UNIT_CLASS_VEHICLE, UNIT_TYPE_TRANSPORT, 20.5f, 40.5f);
    ASSERT_TRUE(soldier && RTSCasts::GetTransportVehicleUnit(truck));
    ai->Push(kApproachGoalGetOnTransport, truck);
    soldier->StartApproachInteraction();
    // Two metres of half length and one more behind the truck's back, facing the truck.
    EXPECT_EQ(soldier->GetRequestedCell(), (T_MpPto{20, 37}));
    EXPECT_FLOAT_EQ(soldier->GetArrivalHeading(), 0.0f);

    // The timer's step: a standing truck changes nothing; a moving one is followed.
    soldier->ApproachInteraction();
    EXPECT_EQ(soldier->GetRequestedCell(), (T_MpPto{20, 37}));
    truck->SetPosition({20.5f, 0.0f, 50.5f});
    truck->SetCurrentSpeed(3.0f);
    soldier->ApproachInteraction();
    EXPECT_EQ(soldier->GetRequestedCell(), (T_MpPto{20, 47}));
    // A wrecked truck ends the interaction.
    truck->SetLife(0.0f);
    ASSERT_TRUE(truck->IsDead());
    soldier->ApproachInteraction();
    EXPECT_EQ(ai->EventTypes(), (std::vector<int>{infantryevents::kFinishedInteraction}));
}

TEST_F(InfantryApproachTest, AnyOtherPartnerIsApproachedAsAGroundUnit) {
    C_RTSInfantryUnit* soldier = ApproachSoldier(20.5f, 10.5f);
    C_RTSBaseUnit* friendSoldier = ApproachUnit(0, UNIT_CLASS_INFANTRY, 0, 20.5f, 30.5f);
    ASSERT_TRUE(soldier && friendSoldier);
    ai->Push(kApproachGoalInteraction, friendSoldier);
    soldier->StartApproachInteraction();
    EXPECT_TRUE(soldier->IsMovePending());
    ApproachFrames(120);
    const vector3<float> gap = friendSoldier->GetPositionVector() - soldier->GetPositionVector();
    EXPECT_LT(gap.Length(), 2.0f);
}

TEST_F(InfantryApproachTest, LaunchBulletGivesTheGoalsTargetToItsWeapon) {
    C_RTSInfantryUnit* soldier = ApproachSoldier(20.5f, 10.5f, 2);
    C_RTSBaseUnit* enemy = ApproachUnit(1, UNIT_CLASS_INFANTRY, 0, 20.5f, 30.5f);
    ASSERT_TRUE(soldier && enemy);
    const struct {
        float number;
        bool object;
        int weapon;
    } cases[] = {{1.0f, true, 1}, {7.0f, true, 0}, {-1.0f, true, 0}, {AI::kNoNumber, true, 0}, {1.0f, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        soldier->GetMEC().UnassignTarget(0);
        soldier->GetMEC().UnassignTarget(1);
        ai->ClearGoalsAndQueues();
        ai->Push(AI::Goal::LAUNCH_BULLET, c.object ? enemy : nullptr, c.number, {25.5f, 0.0f, 35.5f});
        soldier->LaunchBullet();
        EXPECT_TRUE(soldier->GetMEC().HasTargetAssigned(c.weapon));
        EXPECT_FALSE(soldier->GetMEC().HasTargetAssigned(1 - c.weapon));
        if (c.object) {
            EXPECT_EQ(soldier->GetMEC().GetEnemy(c.weapon), enemy);
        } else {
            EXPECT_EQ(soldier->GetMEC().GetEnemy(c.weapon), nullptr);
            EXPECT_EQ(soldier->GetMEC().GetTargetPos(c.weapon), (vector3<float>{25.5f, 0.0f, 35.5f}));
        }
    }
}

TEST_F(InfantryApproachTest, WaitingInCoverHeHearsOfAVehicleComingNearOrOfTheWaitRunningOut) {
    C_RTSInfantryUnit* soldier = ApproachSoldier(20.5f, 10.5f, 1);
    C_RTSTerrainUnit* tank =
        static_cast<C_RTSTerrainUnit*>(RTSCasts::GetVehicleUnit(ApproachUnit(1, UNIT_CLASS_VEHICLE, UNIT_TYPE_TANK, 40.5f, 10.5f)));
    ASSERT_TRUE(soldier && tank);
    ai->Push(AI::Goal::ATTACK_UNIT, tank);
    soldier->WaitToAttack();
    // Standing: never near in time; the wait runs out after 20 s.
    ApproachFrames(390);
    EXPECT_EQ(ai->Last(infantryevents::kEnemyNotApproaching), nullptr);
    ApproachFrames(20);
    EXPECT_NE(ai->Last(infantryevents::kEnemyNotApproaching), nullptr);
    EXPECT_EQ(ai->Last(infantryevents::kEnemyApproaching), nullptr);
    EXPECT_TRUE(soldier->IsWaitingToAttack());

    // Driving toward a waypoint a second away, in the line of fire: it comes, once it has turned
    // and gathered speed (a tank turns on the spot first; on a short way it backs up).
    ai->ClearGoalsAndQueues();
    ai->Push(AI::Goal::ATTACK_UNIT, tank);
    soldier->WaitToAttack();
    ASSERT_TRUE(tank->StartMoveTo({30, 10}, 30, kNoNumber));
    for (int i = 0; i < 300 && !ai->Last(infantryevents::kEnemyApproaching); ++i) ApproachFrames(1);
    const AI::Event* e = ai->Last(infantryevents::kEnemyApproaching);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->object.Refers(tank));
    // The tank's waypoint at that moment: a cell on its way west.
    EXPECT_FLOAT_EQ(e->pos3D.z, 10.5f);
    EXPECT_GT(e->pos3D.x, 30.0f);
    EXPECT_LT(e->pos3D.x, 40.5f);
    EXPECT_EQ(ai->Last(infantryevents::kEnemyNotApproaching), nullptr);
    EXPECT_FALSE(soldier->IsWaitingToAttack());
}

}  // namespace
