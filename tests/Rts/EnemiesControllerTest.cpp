// The multiple-enemies controller: target assignment and its refusals, the engage pace, the
// enemies-in-range list (entering, leaving, ties, flags of units made later) and the lookups
// outside their lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/EnemiesController.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitStatus.h"

namespace {

using objmantest::ObjectManagerFixture;

constexpr int kMecRifleModel = 100;
constexpr int kMecRifleWeapon = 3;
constexpr float kMecRange = 50.0f;
constexpr int kMecPairModel = 101, kMecTankModel = 102, kMecFighterModel = 103;

class EnemiesControllerTest : public ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kMecRifleWeapon);
        weapon->VSinfanteria = 1.0f;
        weapon->VSvehiculos = 0.2f;
        weapon->maxalcancedisparo = kMecRange;
        TF_RTSUnit* rifle = AddUnit(kMecRifleModel, 0, UNIT_CLASS_INFANTRY, 0);
        rifle->narmas = 1;
        rifle->idarma = {kMecRifleWeapon};
        // Two rifles, a tank with two guns, a fighter with one.
        const struct {
            int model, unitClass, type;
        } armed[] = {{kMecPairModel, UNIT_CLASS_INFANTRY, 0},
                     {kMecTankModel, UNIT_CLASS_VEHICLE, UNIT_TYPE_TANK},
                     {kMecFighterModel, UNIT_CLASS_AIR, 27}};
        for (const auto& a : armed) {
            TF_RTSUnit* record = AddUnit(a.model, 0, a.unitClass, a.type);
            record->narmas = a.unitClass == UNIT_CLASS_AIR ? 1 : 2;
            record->idarma.assign(static_cast<std::size_t>(record->narmas), kMecRifleWeapon);
        }
        // Armies 0 and 2 on side 0, army 3 on side 1.
        manager->NewArmy(0, true, 0);
        manager->NewArmy(3, false, 1);
        manager->NewArmy(2, false, 0);
    }
    void TearDown() override {
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kMecRifleWeapon);
        ObjectManagerFixture::TearDown();
    }
    C_RTSBaseUnit* MecAddSoldier(int army, float x, float z, int model = kMecRifleModel) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        info.snapToCell = false;
        const int id = manager->NewUnit(info);
        return manager->GetUnit(id);
    }
    static CRTSMultipleEnemysController& MecOf(C_RTSBaseUnit* unit) { return unit->GetMEC(); }
    // The events of a type (-1 every type) the unit's model holds; the model's queue is emptied.
    static std::vector<AI::Event> MecTakeEvents(C_RTSBaseUnit* unit, int type) {
        std::vector<AI::Event> found;
        for (const AI::Event& e : unit->GetAIModel()->GetEvents())
            if (type < 0 || e.type == type) found.push_back(e);
        unit->GetAIModel()->ClearGoalsAndQueues();
        return found;
    }
};

TEST_F(EnemiesControllerTest, AssignTargetRefusesAlliesOwnArmyNullAndBadIndexes) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 10.5f, 10.5f);
    C_RTSBaseUnit* friendInArms = MecAddSoldier(0, 11.5f, 10.5f);
    C_RTSBaseUnit* ally = MecAddSoldier(2, 12.5f, 10.5f);
    C_RTSBaseUnit* enemy = MecAddSoldier(3, 30.5f, 10.5f);
    CRTSMultipleEnemysController& mec = MecOf(self);
    ASSERT_EQ(mec.GetNumWeapons(), 1);
    const struct {
        CRTSBaseObject* object;
        int weapon;
        bool accepted;
    } cases[] = {
        {ally, 0, false}, {friendInArms, 0, false}, {nullptr, 0, false},
        {enemy, -1, false}, {enemy, 1, false}, {enemy, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mec.AssignTarget(c.object, c.weapon), c.accepted) << c.weapon;
        EXPECT_EQ(mec.HasTargetAssigned(0), c.accepted);
        EXPECT_EQ(mec.GetEnemy(0), c.accepted ? enemy : nullptr);
    }
    mec.UnassignTarget(0);
    EXPECT_FALSE(mec.HasTargetAssigned(0));
    EXPECT_EQ(mec.GetEnemy(0), nullptr);
    EXPECT_FLOAT_EQ(mec.GetTargetPos(0).y, CRTSMultipleEnemysController::kUnassignedHeight);
}

TEST_F(EnemiesControllerTest, ReadyToEngageOncePerMoreThan3000Ms) {
    CRTSMultipleEnemysController& mec = MecOf(MecAddSoldier(0, 10.5f, 10.5f));
    const struct {
        std::uint32_t now;
        bool ready;
    } steps[] = {{0, false}, {3000, false}, {3001, true}, {3001, false}, {6001, false}, {6002, true}, {6002, false}};
    for (const auto& s : steps) {
        manager->SetBattleTime(s.now);
        EXPECT_EQ(mec.ReadyToEngage(), s.ready) << s.now;
    }
}

TEST_F(EnemiesControllerTest, LookupsOutsideTheListsAnswerNothing) {
    CRTSMultipleEnemysController& mec = MecOf(MecAddSoldier(0, 10.5f, 10.5f));
    for (int i : {-1, 1, 1000}) {
        EXPECT_EQ(mec.GetEnemy(i), nullptr);
        EXPECT_EQ(mec.GetEnemyInRange(i), nullptr);
        EXPECT_EQ(mec.GetEnemyInRangeData(i), nullptr);
        const vector3<float> p = mec.GetTargetPos(i);
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(mec.GetTargetDistance(i), 0.0f);
        EXPECT_EQ(mec.GetWeaponId(i), -1);
        EXPECT_EQ(mec.GetWeaponShotTime(i), 0u);
        EXPECT_FALSE(mec.HasTargetAssigned(i));
        EXPECT_FALSE(mec.CanShootTarget(i));
        EXPECT_FALSE(mec.IsTargetInShotRange(i));
        mec.UnassignTarget(i);
        mec.AssignTargetPos({1, 2, 3}, i, true);
        mec.SetWeaponShotTime(i, false, 7);
    }
    EXPECT_EQ(mec.GetFirstAssignedWeapon(), -1);
    EXPECT_EQ(mec.GetWeaponId(0), kMecRifleWeapon);
}

TEST_F(EnemiesControllerTest, EnemiesEnterAndLeaveAndTiesKeepTheEarliest) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 10.5f, 10.5f);
    C_RTSBaseUnit* a = MecAddSoldier(3, 30.5f, 10.5f);  // 20 m
    C_RTSBaseUnit* b = MecAddSoldier(3, 10.5f, 30.5f);  // 20 m, a tie
    C_RTSBaseUnit* far = MecAddSoldier(3, 63.5f, 63.5f);
    MecAddSoldier(2, 12.5f, 10.5f);  // an ally next to it is never tracked
    CRTSMultipleEnemysController& mec = MecOf(self);
    EXPECT_TRUE(mec.ScanEnemyArmies());
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 2);
    EXPECT_EQ(mec.GetEnemyInRange(0), a);
    EXPECT_EQ(mec.GetEnemyInRange(1), b);
    EXPECT_EQ(mec.GetNearestEnemyIndex(), 0u);
    EXPECT_TRUE(mec.IsEnemyInShotRange(0));
    EXPECT_FALSE(mec.ScanEnemyArmies());
    (void)far;

    // The nearest walks away: the other one moves into its place and becomes the nearest.
    a->SetPosition({63.5f, 0.0f, 10.5f});
    EXPECT_TRUE(mec.ScanEnemyArmies());
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 1);
    EXPECT_EQ(mec.GetEnemyInRange(0), b);
    EXPECT_EQ(mec.GetNearestEnemyIndex(), 0u);

    // A dead enemy is out of range at the next scan; nothing left means no nearest.
    b->SetDead(true);
    EXPECT_TRUE(mec.ScanEnemyArmies());
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 0);
    EXPECT_EQ(mec.GetNearestEnemyInRange(), nullptr);
}

TEST_F(EnemiesControllerTest, AfterTheNearestLeavesTheEarliestOfEqualDistancesIsNearest) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 20.5f, 20.5f);
    C_RTSBaseUnit* near = MecAddSoldier(3, 25.5f, 20.5f);  // 5 m
    C_RTSBaseUnit* c = MecAddSoldier(3, 20.5f, 30.5f);     // 10 m
    C_RTSBaseUnit* d = MecAddSoldier(3, 30.5f, 20.5f);     // 10 m
    CRTSMultipleEnemysController& mec = MecOf(self);
    EXPECT_TRUE(mec.ScanEnemyArmies());
    EXPECT_EQ(mec.GetNearestEnemyInRange()->enemy.Get(), near);
    near->SetDead(true);
    EXPECT_TRUE(mec.ScanEnemyArmies());
    // d took the freed first place, so it is now the earliest of the two at 10 m.
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 2);
    EXPECT_EQ(mec.GetEnemyInRange(0), d);
    EXPECT_EQ(mec.GetEnemyInRange(1), c);
    EXPECT_EQ(mec.GetNearestEnemyIndex(), 0u);
}

TEST_F(EnemiesControllerTest, UnitsMadeAfterInitAreFlaggedWithoutOverrunningTheFlags) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 10.5f, 10.5f);
    CRTSMultipleEnemysController& mec = MecOf(self);
    std::vector<C_RTSBaseUnit*> late;
    for (int i = 0; i < 40; ++i) late.push_back(MecAddSoldier(3, 20.5f + static_cast<float>(i % 5), 12.5f));
    EXPECT_TRUE(mec.ScanEnemyArmies());
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 40);
    EXPECT_TRUE(mec.IsEnemyFlagged(late.back()->GetId()));
    mec.ClearEnemiesInRange();
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 0);
    // Cleared flags: every one enters again.
    EXPECT_TRUE(mec.ScanEnemyArmies());
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 40);
    mec.ResizeEnemyFlags();
    EXPECT_FALSE(mec.ScanEnemyArmies());
    // One slipped into the lists without the manager's creation: his flag is made when he is met.
    auto* stray = new C_RTSInfantryUnit();
    ASSERT_TRUE(stray->Init(static_cast<int>(manager->GetUnits().size()), kMecRifleModel,
                            CFixedDataManager::GetInstancePtr()->GetUnitData(kMecRifleModel), {12.5f, 0.0f, 12.5f},
                            T_UnitInitValues{}, nullptr));
    stray->SetArmyId(3);
    stray->SetArmy(manager->GetArmy(3));
    manager->GetUnits().push_back(stray);
    manager->GetInfantry().push_back(stray);
    manager->GetArmy(3)->AddUnit(stray);
    EXPECT_TRUE(mec.ScanEnemyArmies());
    EXPECT_TRUE(mec.IsEnemyFlagged(stray->GetId()));
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 41);
}

// Thirty enemies walk in and out of sight over many scans, some falling. A plain model of the
// list's rules runs beside the controller: entries appended on entering, the last moved into a
// leaver's place, the nearest kept incrementally (replaced by a strictly nearer one, recomputed
// earliest-first only when it leaves). After each scan both agree entry by entry.
TEST_F(EnemiesControllerTest, EnemiesWalkingInAndOutKeepOneEntryEachAndTheNearest) {
    // In a corner of the 64-cell map, so that walkers 30..60 m away cross the 50 m sight.
    C_RTSBaseUnit* self = MecAddSoldier(0, 1.5f, 1.5f);
    std::vector<C_RTSBaseUnit*> walkers;
    for (int i = 0; i < 30; ++i) walkers.push_back(MecAddSoldier(3, 40.5f, 40.5f));
    CRTSMultipleEnemysController& mec = MecOf(self);
    struct MecModelEntry {
        int id;
        float distance;
    };
    std::vector<MecModelEntry> model;
    std::size_t nearest = model.max_size();
    for (int scan = 0; scan < 60; ++scan) {
        for (int i = 0; i < 30; ++i) {
            // Each walker on his own path around the soldier, crossing the sight's edge now and then.
            const float radius = 30.0f + static_cast<float>((i * 7 + scan * (i % 4 + 1)) % 31);
            const float turn = 0.37f * static_cast<float>(i) + 0.05f * static_cast<float>(scan);
            const float angle = 0.1f + 1.3f * (turn - std::floor(turn));
            walkers[static_cast<std::size_t>(i)]->SetPosition(
                {1.5f + radius * std::cos(angle), 0.0f, 1.5f + radius * std::sin(angle)});
        }
        if (scan % 9 == 8) walkers[static_cast<std::size_t>(scan % 30)]->SetDead(true);
        bool expectChange = false;
        for (C_RTSBaseUnit* u : walkers) {
            const vector3<float> a = self->GetPositionVector(), b = u->GetPositionVector();
            const float d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
            const bool seen = !u->IsDead() && d < kMecRange;
            const auto at = std::find_if(model.begin(), model.end(), [u](const MecModelEntry& e) { return e.id == u->GetId(); });
            const std::size_t k = static_cast<std::size_t>(at - model.begin());
            if (at == model.end() && seen) {
                model.push_back({u->GetId(), d});
                if (nearest >= model.size() - 1 || model[nearest].distance > d) nearest = model.size() - 1;
                expectChange = true;
            } else if (at != model.end() && !seen) {
                const std::size_t last = model.size() - 1;
                model[k] = model[last];
                model.pop_back();
                if (nearest == k)
                    nearest = model.max_size();
                else if (nearest == last)
                    nearest = k;
                if (nearest == model.max_size())
                    for (std::size_t j = 0; j < model.size(); ++j)
                        if (nearest == model.max_size() || model[j].distance < model[nearest].distance) nearest = j;
                expectChange = true;
            } else if (at != model.end()) {
                model[k].distance = d;
                if (nearest >= model.size() || model[nearest].distance > d) nearest = k;
            }
        }
        EXPECT_EQ(mec.ScanEnemyArmies(), expectChange) << "scan " << scan;
        ASSERT_EQ(mec.GetNumEnemiesInRange(), static_cast<int>(model.size())) << "scan " << scan;
        for (int k = 0; k < mec.GetNumEnemiesInRange(); ++k) {
            const auto* entry = mec.GetEnemyInRangeData(k);
            EXPECT_EQ(entry->source.id, model[static_cast<std::size_t>(k)].id) << "scan " << scan;
            EXPECT_TRUE(mec.IsEnemyFlagged(entry->source.id));
            EXPECT_TRUE(mec.IsEnemyInShotRange(k));
        }
        EXPECT_EQ(mec.GetNearestEnemyIndex(),
                  model.empty() ? CRTSMultipleEnemysController::kNoEnemy : static_cast<std::uint32_t>(nearest))
            << "scan " << scan;
    }
    for (C_RTSBaseUnit* u : walkers)
        EXPECT_EQ(mec.IsEnemyFlagged(u->GetId()), std::any_of(model.begin(), model.end(), [u](const MecModelEntry& e) {
                      return e.id == u->GetId();
                  }));
    EXPECT_FALSE(mec.IsEnemyInShotRange(static_cast<int>(model.size())));
}

// The sight of a soldier above his target grows by the high-position bonus per metre; a change of
// the constant reaches units that already asked for it.
TEST_F(EnemiesControllerTest, TheRangeFollowsTheHighPositionConstantWhenItChanges) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 10.5f, 10.5f);
    C_RTSBaseUnit* below = MecAddSoldier(3, 30.5f, 10.5f);
    self->SetPosition({10.5f, 10.0f, 10.5f});
    below->SetPosition({30.5f, 0.0f, 10.5f});
    EXPECT_FLOAT_EQ(self->GetWeaponMaxRange(0, nullptr), kMecRange);
    ASSERT_TRUE(MecOf(self).AssignTarget(below, 0));
    CRTSConstantsLoader& constants = manager->GetConstants();
    const struct {
        float perMetre;
        float range;
    } cases[] = {{0.01f, kMecRange * 1.1f}, {0.02f, kMecRange * 1.2f}, {0.0f, kMecRange}};
    for (const auto& c : cases) {
        const std::uint32_t version = constants.GetVersion();
        constants.Set("FIRERANGE_BONUS_TERRAINUNIT_HIGH_POSITION_PER_METER", c.perMetre);
        EXPECT_NE(constants.GetVersion(), version);
        EXPECT_FLOAT_EQ(self->GetWeaponMaxRange(0, nullptr), c.range) << c.perMetre;
        EXPECT_FLOAT_EQ(self->GetWeaponMaxRange(0, nullptr), c.range) << c.perMetre;
    }
}

TEST_F(EnemiesControllerTest, EscapeDirectionPointsAwayFromTheEnemies) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 20.5f, 20.5f);
    CRTSMultipleEnemysController& mec = MecOf(self);
    vector3<float> v{9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(mec.GetEscapeDirection(&v));
    EXPECT_EQ(v.x, 9.0f);
    MecAddSoldier(3, 30.5f, 20.5f);
    mec.ScanEnemyArmies();
    EXPECT_TRUE(mec.GetEscapeDirection(&v));
    EXPECT_NEAR(v.x, -1.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
}

TEST_F(EnemiesControllerTest, TwoTargetsDyingInOneFrameAreToldOverTwoFrames) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 10.5f, 10.5f, kMecPairModel);
    C_RTSBaseUnit* a = MecAddSoldier(3, 20.5f, 10.5f);
    C_RTSBaseUnit* b = MecAddSoldier(3, 10.5f, 20.5f);
    CRTSMultipleEnemysController& mec = MecOf(self);
    ASSERT_TRUE(mec.AssignTarget(a, 0));
    ASSERT_TRUE(mec.AssignTarget(b, 1));
    mec.Update();
    EXPECT_NEAR(mec.GetTargetDistance(1), 10.0f, 1e-4f);
    EXPECT_TRUE(mec.CanShootAnyTarget());
    EXPECT_TRUE(mec.IsTargetInShotRange(0));
    EXPECT_EQ(MecTakeEvents(self, AI::Event::CAN_SHOOT).size(), 2u);
    a->SetDead(true);
    b->SetDead(true);
    for (int weapon = 0; weapon < 2; ++weapon) {
        mec.Update();
        const std::vector<AI::Event> deaths = MecTakeEvents(self, AI::Event::ENEMY_DEATH);
        ASSERT_EQ(deaths.size(), 1u) << weapon;
        EXPECT_EQ(deaths[0].number, static_cast<float>(weapon));
        EXPECT_EQ(deaths[0].object.Get(), weapon == 0 ? a : b);
        EXPECT_FALSE(mec.HasTargetAssigned(weapon));
    }
    mec.Update();
    EXPECT_TRUE(MecTakeEvents(self, AI::Event::ENEMY_DEATH).empty());
    EXPECT_FALSE(mec.HasAnyTargetAssigned());
}

TEST_F(EnemiesControllerTest, ATargetThatMayNotBeTargetedIsDroppedWithItsOwnEvent) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 10.5f, 10.5f);
    C_RTSBaseUnit* enemy = MecAddSoldier(3, 20.5f, 10.5f);
    CRTSMultipleEnemysController& mec = MecOf(self);
    ASSERT_TRUE(mec.AssignTarget(enemy, 0));
    enemy->SetState(T_UnitStatus::ABOARD);
    mec.Update();
    const std::vector<AI::Event> dropped = MecTakeEvents(self, AI::Event::ENEMY_CANT_BE_TARGET);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].object.Get(), enemy);
    EXPECT_FALSE(mec.HasTargetAssigned(0));
}

TEST_F(EnemiesControllerTest, EnemiesInRangeAreToldOnChangeAndAfterEachTimeOut) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 10.5f, 10.5f);
    C_RTSBaseUnit* enemy = MecAddSoldier(3, 20.5f, 10.5f);
    CRTSMultipleEnemysController& mec = MecOf(self);
    const std::uint32_t interval = CRTSMultipleEnemysController::kDefaultTimeOutInterval;
    const struct {
        std::uint32_t now;
        int event;  // 0: none
    } frames[] = {
        {100, AI::Event::ENEMIES_IN_RANGE_CHANGE},
        {100 + interval, 0},
        {101 + interval, AI::Event::ENEMIES_IN_RANGE_TIME_OUT},
        {101 + 2 * interval, 0},
        {102 + 2 * interval, AI::Event::ENEMIES_IN_RANGE_TIME_OUT},
    };
    for (const auto& f : frames) {
        manager->SetBattleTime(f.now);
        mec.Update();
        std::vector<AI::Event> told;
        for (const AI::Event& e : MecTakeEvents(self, -1))
            if (e.type == AI::Event::ENEMIES_IN_RANGE_CHANGE || e.type == AI::Event::ENEMIES_IN_RANGE_TIME_OUT)
                told.push_back(e);
        ASSERT_EQ(told.size(), f.event ? 1u : 0u) << f.now;
        if (!f.event) continue;
        EXPECT_EQ(told[0].type, f.event);
        EXPECT_EQ(told[0].object.Get(), enemy);
        EXPECT_EQ(told[0].number, 0.0f);
    }
    // Gone out of sight: a change, then silence with nobody in range.
    enemy->SetPosition({63.5f, 0.0f, 63.5f});
    mec.Update();
    EXPECT_EQ(MecTakeEvents(self, AI::Event::ENEMIES_IN_RANGE_CHANGE).size(), 1u);
    manager->SetBattleTime(100000);
    mec.Update();
    EXPECT_TRUE(MecTakeEvents(self, AI::Event::ENEMIES_IN_RANGE_TIME_OUT).empty());
}

TEST_F(EnemiesControllerTest, ShootingEventsByTheKindOfTheOwner) {
    C_RTSBaseUnit* enemy = MecAddSoldier(3, 30.5f, 30.5f);
    const struct {
        int model;
        std::size_t canShoot, outOfRange;
    } cases[] = {
        // Both rifles; out of range once the aim point is 60 m away, still on the 64-cell map the line of fire crosses.
        {kMecPairModel, 2, 2},
        // A tank tells it can shoot for its main gun only.
        {kMecTankModel, 1, 2},
        // A fighter tells neither, and its weapon 0 is never out of range.
        {kMecFighterModel, 0, 0},
    };
    for (const auto& c : cases) {
        C_RTSBaseUnit* self = MecAddSoldier(0, 0.5f, 0.5f, c.model);
        ASSERT_NE(self, nullptr) << c.model;
        CRTSMultipleEnemysController& mec = MecOf(self);
        for (int i = 0; i < mec.GetNumWeapons(); ++i) mec.AssignTargetPos({60.5f, 0.0f, 0.5f}, i, true);
        MecTakeEvents(self, 0);
        mec.Update();
        EXPECT_EQ(MecTakeEvents(self, AI::Event::CAN_SHOOT).size(), c.canShoot) << c.model;
        mec.Update();
        EXPECT_EQ(MecTakeEvents(self, AI::Event::ENEMY_OUT_OF_RANGE).size(), c.outOfRange) << c.model;
        EXPECT_FALSE(mec.CanShootTarget(0) && c.outOfRange > 0) << c.model;
    }
    (void)enemy;
}

TEST_F(EnemiesControllerTest, ASoldierInsideIsSeenAsHisVehicleAndHisEntryNeverOutlivesHim) {
    C_RTSBaseUnit* self = MecAddSoldier(0, 10.5f, 10.5f);
    C_RTSBaseUnit* truck = MecAddSoldier(3, 30.5f, 10.5f, kMecTankModel);
    C_RTSBaseUnit* rider = MecAddSoldier(3, 30.5f, 12.5f);
    CRTSMultipleEnemysController& mec = MecOf(self);
    // Getting on: he may not be targeted, so his vehicle stands for him.
    constexpr int kMecGettingOn = 9;
    rider->SetState(kMecGettingOn);
    rider->SetTransportId(truck->GetId());
    EXPECT_TRUE(mec.ScanEnemyArmies());
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 2);
    EXPECT_EQ(mec.GetEnemyInRange(0), truck);  // the truck itself comes after the soldiers
    EXPECT_EQ(mec.GetEnemyInRange(1), truck);
    EXPECT_TRUE(mec.IsEnemyFlagged(rider->GetId()));
    // The truck drives off with him: both entries go.
    truck->SetPosition({63.5f, 0.0f, 10.5f});
    EXPECT_TRUE(mec.ScanEnemyArmies());
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 0);
    // Back in sight, then he gets off and falls: no entry is left naming the truck for him.
    truck->SetPosition({30.5f, 0.0f, 10.5f});
    EXPECT_TRUE(mec.ScanEnemyArmies());
    rider->SetState(T_UnitStatus::READY);
    rider->SetTransportId(-1);
    rider->SetDead(true);
    EXPECT_TRUE(mec.ScanEnemyArmies());
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 1);
    EXPECT_EQ(mec.GetEnemyInRangeData(0)->source.Get(), truck);
    EXPECT_FALSE(mec.IsEnemyFlagged(rider->GetId()));
}

}  // namespace

namespace {

// With many units the scan goes through the battle's grid: two soldiers standing together, one
// scanning as the game does and one walking every enemy, keep the same entries (in the same order,
// at the same distances), the same flags and the same nearest entry while 150 enemies (soldiers,
// tanks, fighters) spread over 400 m move about, some falling, a new battle time each scan.
TEST_F(EnemiesControllerTest, ManyUnitsAreScannedThroughTheGridAsTheFullWalkScansThem) {
    C_RTSBaseUnit* grid = MecAddSoldier(0, 200.5f, 200.5f);
    C_RTSBaseUnit* full = MecAddSoldier(0, 200.5f, 200.5f);
    std::vector<C_RTSBaseUnit*> enemies;
    for (int i = 0; i < 150; ++i) {
        const int model = i % 10 == 3 ? kMecTankModel : i % 10 == 7 ? kMecFighterModel : kMecRifleModel;
        enemies.push_back(MecAddSoldier(i % 3 == 0 ? 2 : 3, 0.5f, 0.5f, model));
    }
    ASSERT_GE(manager->GetUnits().size(), 64u);
    CRTSMultipleEnemysController& a = MecOf(grid);
    CRTSMultipleEnemysController& b = MecOf(full);
    int seen = 0;
    for (int scan = 0; scan < 80; ++scan) {
        manager->SetBattleTime(static_cast<std::uint32_t>(1000 + 50 * scan));
        for (int i = 0; i < 150; ++i) {
            const float turn = 0.61f * static_cast<float>(i) + 0.04f * static_cast<float>(scan);
            const float radius = static_cast<float>((i * 37 + scan * (i % 5 + 1)) % 200);
            enemies[static_cast<std::size_t>(i)]->SetPosition(
                {200.5f + radius * std::cos(turn), 0.0f, 200.5f + radius * std::sin(turn)});
        }
        if (scan % 7 == 6) enemies[static_cast<std::size_t>((scan * 13) % 150)]->SetDead(true);
        EXPECT_EQ(a.ScanEnemyArmies(), b.ScanEnemyArmiesFully()) << "scan " << scan;
        ASSERT_EQ(a.GetNumEnemiesInRange(), b.GetNumEnemiesInRange()) << "scan " << scan;
        for (int k = 0; k < a.GetNumEnemiesInRange(); ++k) {
            EXPECT_EQ(a.GetEnemyInRangeData(k)->source.id, b.GetEnemyInRangeData(k)->source.id) << "scan " << scan;
            EXPECT_EQ(a.GetEnemyInRangeData(k)->distance, b.GetEnemyInRangeData(k)->distance) << "scan " << scan;
        }
        EXPECT_EQ(a.GetNearestEnemyIndex(), b.GetNearestEnemyIndex()) << "scan " << scan;
        for (const C_RTSBaseUnit* u : enemies) EXPECT_EQ(a.IsEnemyFlagged(u->GetId()), b.IsEnemyFlagged(u->GetId()));
        seen += a.GetNumEnemiesInRange();
    }
    // The sight took in some of them and left most outside.
    EXPECT_GT(seen, 80);
    EXPECT_LT(seen, 80 * 75);
}

}  // namespace
