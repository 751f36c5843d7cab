// The saved form of the multiple-enemies controller: its codes with targets of both kinds, an enemy
// in range and the flags, a unit without weapons, the flags of 130 units, no nearest enemy; a
// round trip byte for byte with the entries' units restored from the flags; and the reads refused
// or mended: another weapon count, another owner, too many flags, a nearest index the list does
// not reach, a read that fails after the entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelDescriptionTestSupport.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/EnemiesController.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"

namespace {

using namespace modeldesctest;
using objmantest::ObjectManagerFixture;

constexpr int kDescRifleModel = 110, kDescPairModel = 111, kDescUnarmedModel = 112;
constexpr int kDescRifleWeapon = 13;
constexpr float kDescRange = 50.0f;

class EnemiesControllerDescriptionsTest : public ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kDescRifleWeapon);
        weapon->VSinfanteria = 1.0f;
        weapon->maxalcancedisparo = kDescRange;
        TF_RTSUnit* rifle = AddUnit(kDescRifleModel, 0, UNIT_CLASS_INFANTRY, 0);
        rifle->narmas = 1;
        rifle->idarma = {kDescRifleWeapon};
        TF_RTSUnit* pair = AddUnit(kDescPairModel, 0, UNIT_CLASS_INFANTRY, 0);
        pair->narmas = 2;
        pair->idarma = {kDescRifleWeapon, kDescRifleWeapon};
        AddUnit(kDescUnarmedModel, 0, UNIT_CLASS_INFANTRY, 0);
        manager->NewArmy(0, true, 0);
        manager->NewArmy(3, false, 1);
    }
    void TearDown() override {
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kDescRifleWeapon);
        ObjectManagerFixture::TearDown();
    }
    C_RTSBaseUnit* AddSoldier(int army, float x, float z, int model = kDescRifleModel) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        info.snapToCell = false;
        return manager->GetUnit(manager->NewUnit(info));
    }
};

TEST_F(EnemiesControllerDescriptionsTest, TargetsWeaponsAnEnemyInRangeFlagsAndTheNearestAreWrittenInOrder) {
    C_RTSBaseUnit* self = AddSoldier(0, 10.5f, 10.5f, kDescPairModel);
    C_RTSBaseUnit* enemy = AddSoldier(3, 30.5f, 10.5f);
    CRTSMultipleEnemysController& mec = self->GetMEC();
    ASSERT_TRUE(mec.AssignTarget(enemy, 0));
    mec.AssignTargetPos({20.5f, 0.0f, 10.5f}, 1, true);
    ASSERT_TRUE(mec.ScanEnemyArmies());
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 1);
    const ArchiveRun run = WriteRun(mec);
    ASSERT_TRUE(run.ok) << run.error;
    const ValueLog expected = {
        // The owner, new.
        {2, 2},
        // Two targets: the enemy (new) and its point not yet taken, then a point 10 away.
        {2, kFull}, {3, 3}, {0, kFull}, {0, kFull}, {0, kFull}, {0, kFull}, {1, 1}, {0, 1},
        {0, 4}, {FloatCode(20.5f), kFull}, {0, kFull}, {FloatCode(10.5f), kFull}, {FloatCode(10.0f), kFull}, {1, 1},
        {0, 1},
        // Two weapons and nothing of theirs.
        {2, kFull},
        // The enemy 20 away, known by now.
        {1, kFull}, {3, 4}, {FloatCode(20.0f), kFull}, {0, 1},
        // A flag per unit so far, the enemy's set; the nearest is entry 0.
        {2, kFull}, {0, 1}, {1, 1}, {0, kFull}};
    EXPECT_EQ(Slice(run.log, 0, expected.size()), expected);
}

TEST_F(EnemiesControllerDescriptionsTest, AClearedTargetNoWeaponsNoEnemyAndTheFlagsOf130Units) {
    C_RTSBaseUnit* armed = AddSoldier(0, 10.5f, 10.5f);
    C_RTSBaseUnit* unarmed = AddSoldier(0, 12.5f, 10.5f, kDescUnarmedModel);
    for (int i = 2; i < 130; ++i) AddSoldier(0, 2.5f + static_cast<float>(i % 50), 40.5f);
    ASSERT_EQ(manager->GetUnits().size(), 130u);

    CRTSMultipleEnemysController& cleared = armed->GetMEC();
    cleared.AssignTargetPos({5.0f, 1.0f, 5.0f}, 0, true);
    cleared.UnassignTarget(0);
    cleared.ResizeEnemyFlags();
    const ArchiveRun first = WriteRun(cleared);
    ASSERT_TRUE(first.ok) << first.error;
    const ValueLog target = {{1, kFull}, {0, 3}, {FloatCode(cleared.GetTargetPos(0).x), kFull},
                             {FloatCode(-3000.0f), kFull}};
    EXPECT_EQ(Slice(first.log, 1, target.size()), target);
    EXPECT_EQ(first.log[1 + target.size() + 2], (std::pair<std::uint32_t, std::uint32_t>{0, 1})) << "hasTarget 0";

    CRTSMultipleEnemysController& none = unarmed->GetMEC();
    none.ResizeEnemyFlags();
    const ArchiveRun run = WriteRun(none);
    ASSERT_TRUE(run.ok) << run.error;
    ValueLog expected = {{2, 2}, {0, kFull}, {0, kFull}, {0, kFull}, {130, kFull}};
    expected.insert(expected.end(), 130, {0, 1});
    expected.push_back({CRTSMultipleEnemysController::kNoEnemy, kFull});
    EXPECT_EQ(Slice(run.log, 0, expected.size()), expected);
    EXPECT_EQ(CRTSMultipleEnemysController::kNoEnemy, 268435455u);
}

TEST_F(EnemiesControllerDescriptionsTest, AReadRestoresTheEntriesTheirUnitsAndTheirIndexByteForByte) {
    C_RTSBaseUnit* self = AddSoldier(0, 10.5f, 10.5f, kDescPairModel);
    C_RTSBaseUnit* a = AddSoldier(3, 30.5f, 10.5f);
    C_RTSBaseUnit* b = AddSoldier(3, 10.5f, 25.5f);
    CRTSMultipleEnemysController& mec = self->GetMEC();
    ASSERT_TRUE(mec.AssignTarget(b, 1));
    ASSERT_TRUE(mec.ScanEnemyArmies());
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 2);
    const std::vector<C_RTSBaseUnit*> battle = {self, a, b};
    const ArchiveRun written = WriteRun(battle);
    ASSERT_TRUE(written.ok) << written.error;

    // The reader's copy has moved on: no entries, no targets.
    mec.ClearEnemiesInRange();
    mec.UnassignTarget(1);
    std::vector<C_RTSBaseUnit*> target = battle;
    const ArchiveRun read = ReadRun(written.bytes, target);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(WriteRun(battle).bytes, written.bytes);
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 2);
    EXPECT_EQ(mec.GetEnemyInRange(0), a);
    EXPECT_EQ(mec.GetEnemyInRange(1), b);
    EXPECT_EQ(mec.GetNearestEnemyIndex(), 1u);
    EXPECT_TRUE(mec.IsEnemyFlagged(a->GetId()) && mec.IsEnemyFlagged(b->GetId()));
    EXPECT_EQ(mec.GetEnemy(1), b);
    EXPECT_EQ(mec.GetWeaponId(1), kDescRifleWeapon) << "the weapon records stay the reader's";
    EXPECT_EQ(mec.GetEnemyInRangeData(0)->source.Get(), a);
    EXPECT_EQ(mec.GetEnemyInRangeData(1)->source.Get(), b);

    // Each entry is found again by its unit: leaving sight takes out the right one.
    b->SetPosition({63.5f, 0.0f, 63.5f});
    EXPECT_TRUE(mec.ScanEnemyArmies());
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 1);
    EXPECT_EQ(mec.GetEnemyInRange(0), a);
    EXPECT_EQ(mec.GetNearestEnemyIndex(), 0u);
    a->SetDead(true);
    EXPECT_TRUE(mec.ScanEnemyArmies());
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 0);
}

// A controller of two weapons, one enemy in range and three flags, written as the root.
TEST_F(EnemiesControllerDescriptionsTest, ReadsOfAnotherSetUpAreRefusedAndAnUnreachableNearestIsNone) {
    C_RTSBaseUnit* self = AddSoldier(0, 10.5f, 10.5f, kDescPairModel);
    C_RTSBaseUnit* enemy = AddSoldier(3, 30.5f, 10.5f);
    C_RTSBaseUnit* second = AddSoldier(3, 10.5f, 25.5f);
    CRTSMultipleEnemysController& mec = self->GetMEC();
    ASSERT_TRUE(mec.UpdateEnemyInRange(enemy));
    mec.ResizeEnemyFlags();
    const ArchiveRun written = WriteRun(mec);
    ASSERT_TRUE(written.ok) << written.error;
    constexpr std::size_t kOwner = 0, kTargets = 1, kWeapons = 16, kEntries = 17, kFlags = 21, kNearest = 25;
    ASSERT_EQ(written.log.size() > kNearest, true);
    ASSERT_EQ(written.log[kNearest], (std::pair<std::uint32_t, std::uint32_t>{0, kFull}));
    const struct {
        std::size_t index;
        std::uint32_t code;
        const char* reason;  // null: read, nearest as given
        std::uint32_t nearest;
    } cases[] = {
        {kOwner, 0, "an enemies controller is read as another unit's", 0},
        {kOwner, 1, "a pointer code names an object of another class", 0},
        {kTargets, 3, "the weapons' targets: the count read is not the reader's own", 0},
        {kTargets, 1, "the weapons' targets: the count read is not the reader's own", 0},
        {kWeapons, 1, "the weapons: the count read is not the reader's own", 0},
        {kEntries, CRTSMultipleEnemysController::kMaxSavedFlags + 1, "the enemies in range: more than 65536", 0},
        {kFlags, CRTSMultipleEnemysController::kMaxSavedFlags + 1, "the units' in-range flags: more than 65536", 0},
        {kNearest, 1, nullptr, CRTSMultipleEnemysController::kNoEnemy},
        {kNearest, kFull, nullptr, CRTSMultipleEnemysController::kNoEnemy},
        {kNearest, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        const ArchiveRun read = ReadRun(Forge(written.log, {{c.index, c.code}}), mec);
        if (c.reason) {
            EXPECT_FALSE(read.ok) << c.index;
            EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
        } else {
            EXPECT_TRUE(read.ok) << c.index << ": " << read.error;
            EXPECT_EQ(mec.GetNearestEnemyIndex(), c.nearest) << c.code;
        }
        EXPECT_EQ(mec.GetNumWeapons(), 2) << "the weapons stay";
        ASSERT_TRUE(ReadRun(written.bytes, mec).ok);
    }

    // A read that fails after the entries leaves a nearest index within them and the entries found
    // by their units.
    ASSERT_TRUE(mec.UpdateEnemyInRange(second));
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 2);
    ASSERT_EQ(mec.GetNearestEnemyIndex(), 1u);
    const ArchiveRun failed =
        ReadRun(Forge(written.log, {{kFlags, CRTSMultipleEnemysController::kMaxSavedFlags + 1}}), mec);
    ASSERT_FALSE(failed.ok);
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 1);
    EXPECT_EQ(mec.GetNearestEnemyIndex(), CRTSMultipleEnemysController::kNoEnemy);
    EXPECT_EQ(mec.GetNearestEnemyInRange(), nullptr);
    enemy->SetDead(true);
    second->SetDead(true);
    mec.UpdateEnemyInRange(enemy);
    mec.UpdateEnemyInRange(second);
    EXPECT_EQ(mec.GetNumEnemiesInRange(), 0) << "the entries left are found and taken out";
}

}  // namespace
