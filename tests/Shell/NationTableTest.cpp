/*
 * Checks the table of nations handed to a battle, the entries it keeps per nation and the units
 * stored in them. SetNation creates an entry, SetRelation and AddUnit then work through the table,
 * and the tests read the outcome back with GetNation. An entry has to exist first: relations and
 * units for a nation without one are dropped silently. The last tests look at a single unit's
 * experience and level without a table.
 */
#include "Shell/NationTable.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The fixed fields get different nonzero values, so the test that reads a unit back can tell when
// AddUnit loses or swaps one.
T_HandOverUnitEntry Unit(std::int32_t nation, std::int32_t type, float experience = 0.0f) {
    T_HandOverUnitEntry record;
    record.unitType = type;
    record.nationId = nation;
    record.unitKind = 2;
    record.experience = experience;
    record.lifeShare = 100.0f;
    record.secondValue = 50.0f;
    record.flag = true;
    record.id = 77;
    return record;
}

TEST(NationTableTest, InitSetsNoResultAndEmptiesTheTable) {
    CMANRTSBattleData data;
    // The data is filled before Init so that the checks prove a reset and not just the
    // constructor's defaults: the degree goes from 1 to 3, the winning side from 0 to -1, and the
    // one entry disappears.
    data.GetNationTable().SetNation(0, 1, 4, 2);
    data.SetVictoryDegree(1);
    data.SetWinningSide(0);
    data.Init(12, 45, 3);
    EXPECT_EQ(data.GetBattleId(), 12);
    EXPECT_EQ(data.GetMapNumber(), 45);
    EXPECT_EQ(data.GetClearedValue(), 0);
    EXPECT_EQ(data.GetVictoryDegree(), 3);
    EXPECT_EQ(data.GetWinningSide(), -1);
    EXPECT_EQ(data.GetThirdResult(), -1);
    EXPECT_EQ(data.GetNationTable().GetCount(), 0);
}

TEST(NationTableTest, UnreasonableCountsReserveNothingAndDoNotThrow) {
    CMANRTSBattleData data;
    EXPECT_NO_THROW(data.Init(1, 1, -5));
    EXPECT_NO_THROW(data.Init(1, 1, 1 << 30));
    CNationTable table;
    EXPECT_NO_THROW(table.SetNation(2, 0, -1, 0));
    // Passing -1 or 1 << 30 (about a billion) straight to a container's reserve would throw or
    // claim gigabytes. The entry must still be created, hence the count of 2.
    EXPECT_NO_THROW(table.SetNation(3, 0, 1 << 30, 0));
    EXPECT_EQ(table.GetCount(), 2);
}

TEST(NationTableTest, GenericNationFindsTheFirstNationAboveSeven) {
    CNationTable table;
    table.SetNation(3, 0, 0, 0);
    table.SetNation(9, 0, 0, 0);
    table.SetNation(12, 0, 0, 0);
    // Id 7 has no entry of its own and matches the first nation above 7, here 9 and not 12. Ids
    // below 7 need an exact match, so 5 yields null.
    ASSERT_NE(table.GetNation(7), nullptr);
    EXPECT_EQ(table.GetNation(7)->GetNationId(), 9);
    EXPECT_EQ(table.GetNation(3)->GetNationId(), 3);
    EXPECT_EQ(table.GetNation(5), nullptr);
    EXPECT_TRUE(table.FindNation(5) == table.end());
}

TEST(NationTableTest, SecondSetNationKeepsTheFirstEntry) {
    CNationTable table;
    table.SetNation(4, 10, 8, 20);
    // A second call for the same nation is ignored as a whole, so SetNation cannot be used to
    // update an entry: 10 and 20 stay, 11 and 21 are lost.
    table.SetNation(4, 11, 9, 21);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetNation(4)->GetValue(), 10);
    EXPECT_EQ(table.GetNation(4)->GetLastValue(), 20);
}

TEST(NationTableTest, NewEntryRelationsAreThreeAndZeroForItselfAndFourOutside) {
    CNationTable table;
    table.SetNation(5, 0, 0, 0);
    const CNationData* entry = table.GetNation(5);
    for (int n = 0; n < kHandOverRelationCount; ++n) EXPECT_EQ(entry->GetRelation(n), n == 5 ? 0 : 3) << n;
    // An index outside the relations, negative ones included, answers 4 instead of reading past
    // the array.
    EXPECT_EQ(entry->GetRelation(50), 4);
    EXPECT_EQ(entry->GetRelation(47), 4);
    EXPECT_EQ(entry->GetRelation(-1), 4);
}

TEST(NationTableTest, RelationsAreSetBothWaysOnlyWhenBothNationsHaveEntries) {
    CNationTable table;
    table.SetNation(0, 0, 0, 0);
    table.SetNation(3, 0, 0, 0);
    table.SetRelation(0, 3, 1);
    EXPECT_EQ(table.GetNation(0)->GetRelation(3), 1);
    EXPECT_EQ(table.GetNation(3)->GetRelation(0), 1);
    table.SetRelation(0, 6, 2);  // nation 6 has no entry
    EXPECT_EQ(table.GetNation(0)->GetRelation(6), 3);
    // Now the missing nation is the first argument. 3 is what a new entry starts with, so it shows
    // that the existing side was not written alone.
    table.SetRelation(6, 3, 2);
    EXPECT_EQ(table.GetNation(3)->GetRelation(6), 3);
    table.GetNation(0)->SetRelation(60, 9);  // outside: ignored
    EXPECT_EQ(table.GetNation(0)->GetRelation(60), 4);
}

TEST(NationTableTest, UnitsGoToTheirNationsEntryAndAreCounted) {
    CNationTable table;
    EXPECT_EQ(table.CountUnits(), 0);
    table.SetNation(0, 0, 4, 0);
    table.SetNation(3, 0, 4, 0);
    table.AddUnit(Unit(0, 11));
    table.AddUnit(Unit(3, 12));
    table.AddUnit(Unit(3, 13));
    table.AddUnit(Unit(5, 14));  // no entry: dropped
    EXPECT_EQ(table.CountUnits(), 3);
    CNationData* usa = table.GetNation(3);
    ASSERT_EQ(usa->GetUnitCount(), 2);
    const T_HandOverUnit* second = usa->GetItem(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->unitType, 13);
    EXPECT_EQ(second->unitKind, 2);
    EXPECT_EQ(second->lifeShare, 100.0f);
    EXPECT_EQ(second->secondValue, 50.0f);
    EXPECT_TRUE(second->flag);
    EXPECT_EQ(second->id, 77);
    // Valid indexes are 0 and 1 here; one past the end and -1 both give null, which callers can
    // test for.
    EXPECT_EQ(usa->GetItem(2), nullptr);
    EXPECT_EQ(usa->GetItem(-1), nullptr);
}

TEST(NationTableTest, SetResultsStoresExperienceLifeAndSecondValueInOrder) {
    T_HandOverUnit unit;
    // All three parameters are floats, so a swapped pair would still compile; three different
    // values expose it.
    unit.SetResults(250.0f, 40.0f, 12.5f);
    EXPECT_EQ(unit.experience, 250.0f);
    EXPECT_EQ(unit.lifeShare, 40.0f);
    EXPECT_EQ(unit.secondValue, 12.5f);
}

TEST(NationTableTest, LevelIsExperienceHundredsTruncated) {
    const struct {
        float experience;
        int level;
    } cases[] = {{0.0f, 0}, {99.9f, 0}, {100.0f, 1}, {250.0f, 2}, {499.0f, 4}, {500.0f, 5}};
    for (const auto& c : cases) {
        T_HandOverUnit unit;
        unit.experience = c.experience;
        EXPECT_EQ(unit.GetLevel(), c.level) << c.experience;
    }
}

TEST(NationTableTest, ExperienceGainShrinksWithLevelAndIsHeld) {
    const struct {
        float experience, gain, expected;
    } cases[] = {
        {150.0f, 300.0f, 250.0f},  // level 1: 150, held at 100
        {480.0f, 60.0f, 492.0f},   // level 4: 12
        {480.0f, 400.0f, 500.0f},  // held at 500
        {50.0f, -30.0f, 50.0f},    // a negative gain adds nothing
        {0.0f, 40.0f, 40.0f},
        {120.0f, std::numeric_limits<float>::quiet_NaN(), 120.0f},  // not a number: nothing added
    };
    for (const auto& c : cases) {
        T_HandOverUnit unit;
        unit.experience = c.experience;
        unit.AddExperience(c.gain);
        EXPECT_FLOAT_EQ(unit.experience, c.expected) << c.experience << " + " << c.gain;
    }
}

}  // namespace
