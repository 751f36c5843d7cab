// The hand-over record: its lookup (ids above 7 share entry 7), entries never replaced, units
// without a nation dropped, relations both ways, the reset and the result degrees' names.
#include "Comun/MANRTSBattleData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MANRTSBattleDataTest, ConstructionAndResetLeaveNoMapNoResultAndNoNations) {
    CMANRTSBattleData data;
    EXPECT_EQ(data.GetMapNumber(), -1);
    // Degree 3 is the one named BATTLE_NO_RESULT; for the map and the sides, -1 stands for none.
    EXPECT_EQ(data.GetVictoryDegree(), 3);
    EXPECT_EQ(data.GetFightingSideWinner(), -1);
    EXPECT_EQ(data.GetHeroicSide(), -1);
    EXPECT_EQ(data.GetBattleTime(), 0);
    EXPECT_EQ(data.CountUnits(), 0);
    data.Init(12.0f, 45, 3);
    data.AddNation(0, 1, 4, 1);
    data.AddUnit(0, 0, 600, 0.0f, 100.0f, 100.0f, false, 0, nullptr);
    data.SetResult(4, 1, -1);
    data.SetBattleTime(5000);
    EXPECT_EQ(data.GetFirstValue(), 12.0f);
    EXPECT_EQ(data.GetMapNumber(), 45);
    // Reset also clears what Init stored, the first value and the map number, which Init itself
    // would overwrite with new ones.
    data.Reset();
    EXPECT_EQ(data.GetFirstValue(), 0.0f);
    EXPECT_EQ(data.GetMapNumber(), -1);
    EXPECT_EQ(data.GetVictoryDegree(), 3);
    EXPECT_EQ(data.GetFightingSideWinner(), -1);
    EXPECT_EQ(data.GetHeroicSide(), -1);
    EXPECT_EQ(data.GetBattleTime(), 0);
    EXPECT_EQ(data.GetNationCount(), 0);
    EXPECT_EQ(data.CountUnits(), 0);
}

TEST(MANRTSBattleDataTest, InitClearsTheResultAndTheNations) {
    CMANRTSBattleData data;
    // The nation and the result are stored before Init on purpose, to show that Init throws them
    // away. Callers therefore have to call Init first and fill the record afterwards.
    data.AddNation(2, 0, 0, 0);
    data.SetResult(8, 0, 0);
    data.SetBattleTime(100);
    data.Init(12.0f, 7, 2);
    EXPECT_EQ(data.GetVictoryDegree(), 3);
    EXPECT_EQ(data.GetFightingSideWinner(), -1);
    EXPECT_EQ(data.GetHeroicSide(), -1);
    EXPECT_EQ(data.GetBattleTime(), 0);
    EXPECT_EQ(data.GetNationCount(), 0);
    // The third argument may be nonsense without harm. Handed straight to a vector as a size, -5
    // would turn into a huge unsigned number and throw.
    EXPECT_NO_THROW(data.Init(12.0f, 1, -5));
    EXPECT_NO_THROW(data.Init(12.0f, 1, 1 << 30));
}

TEST(MANRTSBattleDataTest, TheGenericNationFindsTheFirstNationAboveSevenButNotTheOtherWay) {
    CMANRTSBattleData data;
    data.AddNation(3, 0, 0, 0);
    data.AddNation(9, 0, 0, 1);
    data.AddNation(12, 0, 0, 1);
    ASSERT_NE(data.GetNation(7), nullptr);
    // A lookup of 7 accepts the first entry in insertion order whose id is 7 or more, here 9 and
    // not 12. Other ids must match exactly, so 12 finds its own entry and 5 finds none.
    EXPECT_EQ(data.GetNation(7)->nation, 9);
    EXPECT_EQ(data.GetNation(12)->nation, 12);
    EXPECT_EQ(data.GetNation(5), nullptr);
    CMANRTSBattleData other;
    other.AddNation(7, 0, 0, 0);
    // The sharing works in one direction only: an entry 7 does not answer for 9.
    EXPECT_EQ(other.GetNation(9), nullptr);
    // Ids above 7 share entry 7 once 7 exists: a later 9 finds nothing of its own but is no 7.
    EXPECT_EQ(CMANRTSBattleData::BattleNationOf(12), 7);
    EXPECT_EQ(CMANRTSBattleData::BattleNationOf(8), 7);
    // Ids up to 7 map to themselves; 8 is the first one folded into 7.
    EXPECT_EQ(CMANRTSBattleData::BattleNationOf(6), 6);
}

TEST(MANRTSBattleDataTest, AddNationNeverReplacesAnEntry) {
    CMANRTSBattleData data;
    data.AddNation(3, 2, 10, 1);
    // The second call for the same id is ignored as a whole, so start point 2 and side 1 from the
    // first call remain.
    data.AddNation(3, 0, 5, 0);
    ASSERT_EQ(data.GetNationCount(), 1);
    EXPECT_EQ(data.GetNation(3)->fightingSide, 1);
    EXPECT_EQ(data.GetNation(3)->startPoint, 2);
    // The generic entry also stands for 7: adding 7 after 9 adds nothing.
    data.AddNation(9, 1, 0, 0);
    // The check for an existing entry follows the same rule as GetNation: 7 finds 9, and the count
    // stays at two, for 3 and 9.
    data.AddNation(7, 3, 0, 1);
    EXPECT_EQ(data.GetNationCount(), 2);
}

TEST(MANRTSBattleDataTest, NationIdsOutsideTheRelationsAreRefused) {
    CMANRTSBattleData data;
    // An id doubles as an index into the 47 relations, so 0 to 46 are valid and 47 is the first
    // one refused.
    for (int id : {-1, 47, 1000}) data.AddNation(id, 0, 0, 0);
    EXPECT_EQ(data.GetNationCount(), 0);
    data.AddNation(46, 0, 0, 0);
    EXPECT_EQ(data.GetNationCount(), 1);
}

TEST(MANRTSBattleDataTest, ANewEntryHasFortySevenRelationsOfThreeAndZeroForItself) {
    CMANRTSBattleData data;
    data.AddNation(5, 0, 0, 0);
    const CMANRTSBattleData::CNationData* entry = data.GetNation(5);
    ASSERT_EQ(entry->relations.size(), 47u);
    for (int n = 0; n < 47; ++n) EXPECT_EQ(entry->GetRelation(n), n == 5 ? 0 : 3) << n;
    // Reading outside the table gives 0, the same value a nation has towards itself, so 0 alone
    // does not prove that the id was valid.
    for (int outside : {-1, 47, 100}) EXPECT_EQ(entry->GetRelation(outside), 0) << outside;
}

TEST(MANRTSBattleDataTest, SetRelationChangesBothEntriesOnlyWhenBothExist) {
    CMANRTSBattleData data;
    data.AddNation(0, 0, 0, 1);
    data.AddNation(3, 0, 0, 0);
    data.SetRelation(0, 3, 2);
    EXPECT_EQ(data.GetNation(0)->GetRelation(3), 2);
    EXPECT_EQ(data.GetNation(3)->GetRelation(0), 2);
    // Nation 6 has no entry, so nothing is written, not even the half that could be. Both nations
    // must be added before their relation is set, whichever of them is named first.
    data.SetRelation(0, 6, 1);
    EXPECT_EQ(data.GetNation(0)->GetRelation(6), 3);
    data.SetRelation(6, 3, 1);
    EXPECT_EQ(data.GetNation(3)->GetRelation(6), 3);
    // Writing straight to an entry with an id beyond the table is ignored and raises no error.
    data.GetNation(0)->SetRelation(60, 9);
    EXPECT_EQ(data.GetNation(0)->GetRelation(60), 0);
}

TEST(MANRTSBattleDataTest, UnitsGoToTheirNationAndAreDroppedWithoutOne) {
    CMANRTSBattleData data;
    data.AddNation(0, 0, 4, 1);
    data.AddNation(9, 0, 4, 0);
    // The arguments start with unit type, nation and model, followed later by life and morale. The
    // nation must already have an entry, because AddUnit creates none.
    data.AddUnit(23, 0, 623, 150.0f, 100.0f, 90.0f, false, 0, nullptr);
    data.AddUnit(4, 0, 604, 0.0f, 70.0f, 80.0f, true, 0, nullptr);
    data.AddUnit(0, 7, 600, 0.0f, 40.0f, 50.0f, false, 0, nullptr);  // into entry 9
    data.AddUnit(0, 5, 600, 0.0f, 40.0f, 50.0f, false, 0, nullptr);  // no entry: dropped
    data.AddUnit(0, 7, -1, 0.0f, 0.0f, 0.0f, false, 0, nullptr);     // empty entry, still counted
    // Two units for nation 0 and two that entry 9 took for nation 7. The one with model -1 counts
    // too, so this number is not the number of units with a model.
    EXPECT_EQ(data.CountUnits(), 4);
    const CMANRTSBattleData::CNationData* germany = data.GetNation(0);
    ASSERT_EQ(germany->GetUnitCount(), 2);
    const CMANRTSBattleData::CUnitData* para = germany->GetItem(1);
    ASSERT_NE(para, nullptr);
    EXPECT_EQ(para->unitType, 4);
    EXPECT_EQ(para->model, 604);
    EXPECT_EQ(para->life, 70.0f);
    EXPECT_EQ(para->morale, 80.0f);
    EXPECT_TRUE(para->transported);
    EXPECT_EQ(germany->GetItem(0)->GetLevel(), 1);
    // Valid indexes run from 0 to the count minus one; outside them the answer is null, so callers
    // can test the pointer instead of the index.
    EXPECT_EQ(germany->GetItem(2), nullptr);
    EXPECT_EQ(germany->GetItem(-1), nullptr);
    EXPECT_EQ(data.GetNation(7)->GetUnitCount(), 2);
}

TEST(MANRTSBattleDataTest, DegreesHaveTheirScriptNames) {
    const struct {
        int degree;
        const char* name;
    } cases[] = {{3, "BATTLE_NO_RESULT"},     {4, "BATTLE_MAJOR_VICTORY"}, {6, "BATTLE_MINOR_VICTORY"},
                 {8, "BATTLE_MINOR_DEFEAT"}, {10, "BATTLE_MAJOR_DEFEAT"}, {12, "BATTLE_HEROIC_VICTORY"}};
    for (const auto& c : cases) {
        ASSERT_NE(GetBattleResultName(c.degree), nullptr) << c.degree;
        EXPECT_STREQ(GetBattleResultName(c.degree), c.name);
        EXPECT_TRUE(IsBattleResultDegree(c.degree));
    }
    // The degrees are not contiguous. The gaps 5, 7, 9 and 11 matter as much as the values outside
    // the range, and the name lookup and the predicate must agree on each of them.
    for (int other : {0, 1, 2, 5, 7, 9, 11, 13, -1}) {
        EXPECT_EQ(GetBattleResultName(other), nullptr) << other;
        EXPECT_FALSE(IsBattleResultDegree(other));
    }
}

TEST(MANRTSBattleDataTest, TheProgramHoldsOneRecord) {
    // The accessor must hand out the same object on each call. The other tests build local records
    // instead, so nothing they store reaches this shared one.
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr(), CMANRTSBattleData::GetInstancePtr());
    EXPECT_NE(CMANRTSBattleData::GetInstancePtr(), nullptr);
}

}  // namespace
