// The multiple-enemies controller: target assignment and its refusals, the engage pace, the
// enemies-in-range list (entering, leaving, ties, flags of units made later) and the lookups
// outside their lists.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/EnemiesController.h"
#include "Rts/RTSArmy.h"

namespace {

using objmantest::ObjectManagerFixture;

constexpr int kMecRifleModel = 100;
constexpr int kMecRifleWeapon = 3;
constexpr float kMecRange = 50.0f;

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
        // Armies 0 and 2 on side 0, army 3 on side 1.
        manager->NewArmy(0, true, 0);
        manager->NewArmy(3, false, 1);
        manager->NewArmy(2, false, 0);
    }
    void TearDown() override {
        controllers.clear();
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kMecRifleWeapon);
        ObjectManagerFixture::TearDown();
    }
    C_RTSBaseUnit* MecAddSoldier(int army, float x, float z) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = kMecRifleModel;
        info.position = {x, 0.0f, z};
        info.snapToCell = false;
        const int id = manager->NewUnit(info);
        return manager->GetUnit(id);
    }
    CRTSMultipleEnemysController& MecOf(C_RTSBaseUnit* unit) {
        auto& slot = controllers[unit->GetId()];
        if (!slot) {
            slot = std::make_unique<CRTSMultipleEnemysController>();
            slot->Init(unit);
        }
        return *slot;
    }
    std::map<int, std::unique_ptr<CRTSMultipleEnemysController>> controllers;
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
    EXPECT_TRUE(mec.GetEnemyInRangeData(0)->inShotRange);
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
    mec.ClearEnemiesInRange();
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 0);
    // Cleared flags: every one enters again.
    EXPECT_TRUE(mec.ScanEnemyArmies());
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 40);
    mec.ResizeEnemyFlags();
    EXPECT_FALSE(mec.ScanEnemyArmies());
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

}  // namespace
