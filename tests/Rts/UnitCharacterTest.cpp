// A battle unit's character and the Vorodan bonuses it applies.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "ObjectManagerTestSupport.h"
#include "Rts/UnitCharacter.h"

namespace {

using objmantest::ObjectManagerFixture;

// The five bonuses go in by index: 1.5 at index 1, the caller's speed bonus at 3 and 2.0 at 4. The
// differing values show which bonus a figure was multiplied by.
std::unique_ptr<CRTSUnitCharacter> UnitCharacterMake(int kind, float speedBonus) {
    auto record = std::make_unique<CRTSUnitCharacter>();
    record->Fill("Leader", kind, {1.0f, 1.5f, 1.0f, speedBonus, 2.0f}, {true});
    return record;
}

TEST(UnitCharacterTest, BonusOutsideItsFiveIndicesIsZero) {
    CBonus bonus;
    // Each index gets its own value, index plus one, so a read from the wrong slot would show.
    for (int i = 0; i < CBonus::kCount; ++i) bonus.SetBonus(i, 1.0f + static_cast<float>(i));
    EXPECT_FLOAT_EQ(bonus.GetBonus(0), 1.0f);
    EXPECT_FLOAT_EQ(bonus.GetBonus(4), 5.0f);
    EXPECT_EQ(bonus.GetBonus(5), 0.0f);
    EXPECT_EQ(bonus.GetBonus(-1), 0.0f);
    bonus.SetBonus(5, 9.0f);
    EXPECT_EQ(bonus.GetValues().size(), 5u) << "an index outside writes nothing";
}

TEST(UnitCharacterTest, RecordReadsZeroUntilFilledAndKeepsKindsBelowThree) {
    CRTSUnitCharacter record;
    EXPECT_FALSE(record.IsActive());
    EXPECT_EQ(record.GetCharacterBonus(1), 0.0f);
    // Only the first of the five bonuses is given, and the kind is out of range. The record still
    // becomes active and keeps its name.
    record.Fill("General Ash", 7, {1.2f}, {});
    EXPECT_TRUE(record.IsActive());
    EXPECT_EQ(record.GetKind(), 0) << "kind 3 or more is kept as 0";
    EXPECT_FLOAT_EQ(record.GetCharacterBonus(0), 1.2f);
    EXPECT_EQ(record.GetCharacterBonus(1), 0.0f) << "a bonus the character did not give";
    EXPECT_EQ(record.GetCharacterBonus(5), 0.0f);
    EXPECT_EQ(record.GetName(), "General Ash");
}

class UnitCharacterUnitTest : public ObjectManagerFixture {
protected:
    C_RTSBaseUnit* MakeUnitCharacterUnit(int model, int type) {
        TF_RTSUnit* record = AddUnit(model, 1, 0, type);
        // The record's speed is divided by 3.6 to get the unit's: 36 / 3.6 = 10. The tests give
        // each unit its own model and so its own record.
        record->velmax = 36.0f;
        T_NewUnitInfo info;
        info.armyId = 0;
        info.model = model;
        // The last digit of the model spaces the units one apart, so 300, 301 and 302 stand at x
        // 10.5, 11.5 and 12.5.
        info.position = {10.5f + static_cast<float>(model % 10), 0.0f, 10.5f};
        return manager->GetUnit(manager->NewUnit(info));
    }
};

TEST_F(UnitCharacterUnitTest, OnlyAVorodanScalesTheFigures) {
    C_RTSBaseUnit* plain = MakeUnitCharacterUnit(300, 0);
    C_RTSBaseUnit* vorodan = MakeUnitCharacterUnit(301, 0);
    C_RTSBaseUnit* general = MakeUnitCharacterUnit(302, UNIT_TYPE_GENERAL);
    ASSERT_TRUE(plain && vorodan && general);
    vorodan->SetCharacter(UnitCharacterMake(CRTSUnitCharacter::kVorodan, 1.2f));
    // The general receives the same bonuses as the Vorodan, so his unchanged figures come from his
    // kind and not from empty bonuses.
    general->SetCharacter(UnitCharacterMake(2, 1.2f));

    EXPECT_FLOAT_EQ(plain->GetMaxSpeed(), 10.0f);
    // 10 x 1.2 = 12.
    EXPECT_FLOAT_EQ(vorodan->GetMaxSpeed(), 12.0f);
    EXPECT_FLOAT_EQ(vorodan->GetSpeed(), 12.0f) << "the walk uses the maximum speed";
    EXPECT_FLOAT_EQ(general->GetMaxSpeed(), 10.0f) << "kind 2 gets no bonus";
    ASSERT_NE(general->GetCharacter(), nullptr);
    EXPECT_EQ(general->GetCharacter()->GetName(), "Leader");
    // Every index is tried, including those where the general's record holds 1.5 and 2.0, and 8
    // has to come back as 8.
    for (int index = 0; index < CBonus::kCount; ++index) {
        EXPECT_FLOAT_EQ(plain->ApplyVorodanBonus(index, 8.0f), 8.0f) << "unchanged, not times 0";
        EXPECT_FLOAT_EQ(general->ApplyVorodanBonus(index, 8.0f), 8.0f);
    }
    // 8 x 1.5 = 12 for weapon power, and below it 8 x 2.0 = 16 for aiming.
    EXPECT_FLOAT_EQ(vorodan->ApplyVorodanBonus(CBonus::WEAPON_POWER, 8.0f), 12.0f);
    EXPECT_FLOAT_EQ(vorodan->ApplyVorodanBonus(CBonus::AIMING, 8.0f), 16.0f);
}

}  // namespace
