// The campaign score history: the weighted items of each turn from the factions, the battle events
// with their mirrored side, the queries over the history and its saved layout bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Manager/BattleManager.h"
#include "Manager/MANBattle.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/ScoreManager.h"
#include "ScoreWeightsSupport.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "ReferenceArchive.h"
#include "Serialization/Serialization.h"
#include "TerritoryQueriesSupport.h"
#include "../Serialization/ArchiveTestSupport.h"

namespace {

using scoretest::Weight;

// Returns the address of the constant itself, so a test can overwrite a battle value as well as
// read it. `kind` indexes the list unchecked and must stay in 0..4, from heroic victory to major
// defeat.
float* EventValue(int kind) {
    float* values[CMANScoreManager::kBattleEventKinds] = {
        &MANConst::BATTLE_EVENT_VALUE_HEROIC_VICTORY, &MANConst::BATTLE_EVENT_VALUE_MAJOR_VICTORY,
        &MANConst::BATTLE_EVENT_VALUE_MINOR_VICTORY, &MANConst::BATTLE_EVENT_VALUE_MINOR_DEFEAT,
        &MANConst::BATTLE_EVENT_VALUE_MAJOR_DEFEAT,
    };
    return values[kind];
}

// Replaces every item weight and battle value with a known number and starts a new manager for
// each test. The constants are globals, so TearDown has to put them back or other tests would see
// the changed values.
class ScoreManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < CMANScoreManager::kItems; ++i) {
            m_weights.push_back(*Weight(i));
            *Weight(i) = 0.5f + static_cast<float>(i);  // no two alike
        }
        for (int k = 0; k < CMANScoreManager::kBattleEventKinds; ++k) {
            m_events.push_back(*EventValue(k));
            *EventValue(k) = 100.0f - 20.5f * static_cast<float>(k);  // 100 79.5 59 38.5 18
        }
        // Releasing first makes GetInstance build a new manager instead of handing over one that
        // an earlier test filled. Init then gives the seven nations their empty lists.
        CMANScoreManager::ReleaseInstance();
        score = CMANScoreManager::GetInstance();
        score->Init();
    }
    void TearDown() override {
        CMANScoreManager::ReleaseInstance();
        for (int i = 0; i < CMANScoreManager::kItems; ++i) *Weight(i) = m_weights[static_cast<std::size_t>(i)];
        for (int k = 0; k < CMANScoreManager::kBattleEventKinds; ++k) *EventValue(k) = m_events[static_cast<std::size_t>(k)];
    }
    // Nation 2 owns territories 1..count, all land.
    CMANFaction* FactionWithTerritories(int count) {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        CMANFaction* faction = factions->CreateFaction(2);
        for (int id = 1; id <= count; ++id) faction->AddTerritory(&world.Territory(id, 2));
        return faction;
    }

    QueryWorld world;
    CMANScoreManager* score = nullptr;

private:
    std::vector<float> m_weights;
    std::vector<float> m_events;
};

// Probes the queries at both ends of the valid range and one step outside: nations 0 and 6 against
// -1 and 7, items 0 and 11 against -1 and 12.
TEST_F(ScoreManagerTest, EveryQueryAnswersZeroWithoutRecords) {
    for (CMANScoreManager* manager : {score, static_cast<CMANScoreManager*>(nullptr)}) {
        CMANScoreManager fresh;  // never initialised
        // The null entry selects `fresh`, so the same checks run on a started manager and on one
        // without any lists to index.
        CMANScoreManager& m = manager ? *manager : fresh;
        for (int nation : {0, 6, -1, 7}) {
            for (int item : {0, 11, -1, 12}) {
                EXPECT_EQ(m.GetWeightedItem(item, nation, -1), 0);
                EXPECT_EQ(m.GetWeightedItem(item, nation, 0), 0);
                EXPECT_EQ(m.GetRawItem(item, nation, 0), 0.0f);
                EXPECT_EQ(m.GetRawItem(item, nation, -1), 0.0f);
                EXPECT_EQ(m.SumItem(item, nation), 0);
                EXPECT_EQ(m.AverageItem(item, nation), 0);
            }
            EXPECT_EQ(m.SumBattleEvents(nation), 0);
            EXPECT_EQ(m.TotalScore(nation), 0);
        }
        EXPECT_EQ(m.GetTurnCount(), 0);
    }
    EXPECT_TRUE(score->ComputeTurnRecord(7).empty());
    EXPECT_TRUE(score->ComputeTurnRecord(-1).empty());
}

TEST_F(ScoreManagerTest, TurnRecordsWeighTheFactionsItems) {
    CMANFaction* faction = FactionWithTerritories(10);
    // Adding the difference to the current amount lands on 1234 whatever a new faction starts
    // with. The diplomacy factor below is set the same way.
    faction->AddCredits(1234.0f - faction->GetCredits());
    faction->SetTechnology(3, true);
    faction->SetTechnology(17, true);
    faction->AddBuildingCount(4, 2);
    faction->AddBuildingCount(9, 1);
    faction->SetRawMaterialAmount(9, 260);
    faction->AddDiplomacyFactor(0.25f - faction->GetDiplomacyFactor(false));
    score->UpdateTurnScore();
    ASSERT_EQ(score->GetTurnCount(), 1);
    const std::vector<float>& first = score->GetTurnRecords()[2][0];
    ASSERT_EQ(first.size(), 12u);
    // By item index: 4 is the territories, 6 the two technologies, 8 the credits, 9 the 2 + 1
    // buildings, 10 the diplomacy factor and 11 the amount of material 9. The gain items 5 and 7
    // are 0 in a first record.
    const float raw[12] = {0, 0, 0, 0, 10, 0, 2, 0, 1234, 3, 0.25f, 260};
    for (int item = 0; item < 12; ++item) {
        SCOPED_TRACE(item);
        EXPECT_EQ(first[static_cast<std::size_t>(item)], raw[item] * *Weight(item));
        EXPECT_EQ(score->GetRawItem(item, 2, 0), raw[item]);
        EXPECT_EQ(score->GetRawItem(item, 2, -1), raw[item]);
        // Naming turn 0 answers 0 although a record exists there. Asking for -1, the latest, does
        // reach that record when it is the only one, as the last test below shows.
        EXPECT_EQ(score->GetWeightedItem(item, 2, 0), 0);  // the starting record is not a turn
    }
    // Nations without a faction record zeros, one record each all the same.
    for (int nation = 0; nation < 7; ++nation) ASSERT_EQ(score->GetTurnRecords()[static_cast<std::size_t>(nation)].size(), 1u);
    EXPECT_EQ(score->GetTurnRecords()[0][0], std::vector<float>(12, 0.0f));
}

TEST_F(ScoreManagerTest, GainsSubtractThePreviousStoredGain) {
    FactionWithTerritories(10);
    const float w = 0.5f;
    *Weight(CMANScoreManager::kTerritoriesGained) = w;
    for (int turn = 0; turn < 3; ++turn) score->UpdateTurnScore();
    const auto& records = score->GetTurnRecords()[2];
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0][5], 0.0f);
    EXPECT_EQ(records[1][5], (10.0f - 0.0f) * w);
    // What is subtracted is the stored, weighted gain of the turn before, not the earlier
    // territory count. Turn 1 stores (10 - 0) x 0.5 = 5, so turn 2 stores (10 - 5) x 0.5 = 2.5.
    EXPECT_EQ(records[2][5], (10.0f - 10.0f * w) * w);
    EXPECT_EQ(score->GetWeightedItem(5, 2, 1), 5);
    EXPECT_EQ(score->GetWeightedItem(5, 2, -1), 2);  // 2.5 truncated
    EXPECT_EQ(score->GetWeightedItem(5, 2, 3), 0);   // not below the turn count
    EXPECT_EQ(score->GetWeightedItem(5, 2, -2), 0);
    EXPECT_EQ(score->GetRawItem(5, 2, 2), 5.0f);
    // Each value truncated before adding: 0 + 5 + 2.
    EXPECT_EQ(score->SumItem(5, 2), 7);
    // The divisor is all three records, the starting one included, in integer division: 7 / 3 = 2,
    // where dividing by two turns would give 3.
    EXPECT_EQ(score->AverageItem(5, 2), 7 / 3);
}

TEST_F(ScoreManagerTest, RawItemsDivideByTheirOwnWeight) {
    CMANFaction* faction = FactionWithTerritories(1);
    faction->AddBuildingCount(2, 4);
    faction->AddDiplomacyFactor(0.5f - faction->GetDiplomacyFactor(false));
    *Weight(CMANScoreManager::kBuildings) = 3.0f;
    *Weight(CMANScoreManager::kDistrust) = 8.0f;
    *Weight(CMANScoreManager::kMoney) = 0.0f;
    // The weights must be set before this call, which multiplies them into the record: 4 buildings
    // are stored as 12 and the factor 0.5 as 4.
    score->UpdateTurnScore();
    EXPECT_EQ(score->GetRawItem(9, 2, 0), 4.0f);
    EXPECT_EQ(score->GetRawItem(10, 2, 0), 0.5f);
    // A weight of 0 stores 0 and divides by 1.
    EXPECT_EQ(score->GetRawItem(8, 2, 0), 0.0f);
    // Changing a weight afterwards changes the division only.
    *Weight(CMANScoreManager::kBuildings) = 6.0f;
    // The stored 12 is now divided by 6. A raw value is right only while the weight is the one its
    // record was written with.
    EXPECT_EQ(score->GetRawItem(9, 2, 0), 2.0f);
}

TEST_F(ScoreManagerTest, NegativeTotalsCountAsZero) {
    CMANFaction* faction = FactionWithTerritories(1);
    faction->AddCredits(-500.0f - faction->GetCredits());
    *Weight(CMANScoreManager::kMoney) = 1.0f;
    score->UpdateTurnScore();
    // A second record is needed because turn 0 reports 0 as a weighted item; turn 1 is the first
    // that can show -500.
    score->UpdateTurnScore();
    EXPECT_EQ(score->GetWeightedItem(8, 2, 1), -500);
    EXPECT_EQ(score->SumItem(8, 2), 0);
    EXPECT_EQ(score->AverageItem(8, 2), 0);
    int expected = 0;
    // Each item is floored at 0 by itself, so the debt adds nothing instead of eating into the
    // points of the other items. The 59 added below is the minor victory, 100 - 2 x 20.5.
    for (int item = 0; item < 12; ++item) expected += score->SumItem(item, 2);
    score->AddBattleEvent(CMANScoreManager::kMinorVictory, 2);
    EXPECT_EQ(score->TotalScore(2), expected + 59);
}

// The mirror is not its own inverse: heroic and major victories both become a major defeat, while
// a major defeat mirrors back to a major victory. A kind outside 0..4 gives -1.
TEST_F(ScoreManagerTest, BattleResultsMirrorForTheOtherSide) {
    struct Case {
        int kind;
        int mirror;
    } const cases[] = {{0, 4}, {1, 4}, {2, 3}, {3, 2}, {4, 1}, {5, -1}, {-1, -1}};
    for (const Case& c : cases) EXPECT_EQ(CMANScoreManager::MirrorBattleEvent(c.kind), c.mirror) << c.kind;

    // The first list takes the result and the second its mirror. Nations 8, -1 and 46 are passed
    // over without stopping the rest, so 0 and 3 get 100 and 5 gets the 18 of a major defeat.
    score->AddBattleResult(CMANScoreManager::kHeroicVictory, {0, 8, 3}, {5, -1, 46});
    score->AddBattleResult(CMANScoreManager::kMinorDefeat, {5}, {0});
    score->AddBattleResult(7, {0}, {5});  // not a result: nothing
    score->AddBattleEvent(-1, 0);
    score->AddBattleEvent(5, 0);
    score->AddBattleEvent(0, 7);
    const auto& events = score->GetBattleEvents();
    EXPECT_EQ(events[0], (std::vector<float>{100.0f, 59.0f}));
    EXPECT_EQ(events[3], (std::vector<float>{100.0f}));
    EXPECT_EQ(events[5], (std::vector<float>{18.0f, 38.5f}));
    EXPECT_EQ(score->SumBattleEvents(5), 18 + 38);
    EXPECT_EQ(score->SumBattleEvents(0), 159);
    EXPECT_EQ(score->TotalScore(5), 56);
    EXPECT_EQ(score->SumBattleEvents(7), 0);
}

TEST_F(ScoreManagerTest, AutomaticBattlesRecordBothSides) {
    // The degree is read from the defenders' side.
    struct Case {
        int degree;
        int attackersKind;  // -1: nothing recorded
        int defendersKind;
    } const cases[] = {
        {12, 4, 0},  // the defenders' heroic victory
        {4, 4, 1},   // the defenders' major victory: a major defeat for the attackers
        {6, 3, 2},
        {8, 2, 3},   // the defenders' minor defeat
        {10, 1, 4},  // the defenders' major defeat
        {3, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        // Empties the event lists for each case; otherwise the values of earlier cases would pile
        // up in the lists compared below.
        score->Init();
        CMANBattle battle;
        battle.attackers = {1, 9};
        battle.defenders = {4};
        battle.victoryDegree = c.degree;
        CMANBattleManager::GetInstancePtr()->RecordBattleScores(battle);
        const auto& events = score->GetBattleEvents();
        const auto expect = [](int kind) { return kind < 0 ? std::vector<float>{} : std::vector<float>{*EventValue(kind)}; };
        EXPECT_EQ(events[1], expect(c.attackersKind));
        EXPECT_EQ(events[4], expect(c.defendersKind));
        EXPECT_TRUE(events[2].empty());  // nation 9 is outside the scored nations
    }
    EXPECT_EQ(CMANScoreManager::BattleEventOfDegree(7), -1);
    CMANBattleManager::ReleaseInstance();
    CCharacterManager::ReleaseInstance();
}

// turnCount, then the records by nation, turn and item, then the battle events by nation.
std::string ExpectedBits(const CMANScoreManager& m) {
    // Rebuilds the saved form from the getters, without the class's own serialization, so a change
    // of order or width there shows as a difference.
    testsupport::ReferenceArchive a;
    a.Int(m.GetTurnCount());
    // Lists at every depth are led by their length, written with the full 32-bit range as its
    // limit, since a reader must know the size before the elements.
    a.Value(static_cast<std::uint32_t>(m.GetTurnRecords().size()), 0xFFFFFFFFu);
    for (const auto& nation : m.GetTurnRecords()) {
        a.Value(static_cast<std::uint32_t>(nation.size()), 0xFFFFFFFFu);
        for (const auto& record : nation) {
            a.Value(static_cast<std::uint32_t>(record.size()), 0xFFFFFFFFu);
            for (float v : record) a.Float(v);
        }
    }
    a.Value(static_cast<std::uint32_t>(m.GetBattleEvents().size()), 0xFFFFFFFFu);
    for (const auto& nation : m.GetBattleEvents()) {
        a.Value(static_cast<std::uint32_t>(nation.size()), 0xFFFFFFFFu);
        for (float v : nation) a.Float(v);
    }
    return a.Finish();
}

TEST_F(ScoreManagerTest, SavedLayoutBitForBitAndBack) {
    CClassDescriptor<CMANScoreManager>* description = CClassDescriptor<CMANScoreManager>::GetInstancePtr();
    EXPECT_EQ(description->GetClassName(), "CMANScoreManager");
    EXPECT_EQ(description->GetPartCount(), 3u);
    EXPECT_EQ(score->GetClassDescription(), description);

    // Seven empty lists of each.
    EXPECT_EQ(archivetest::WriteBits(*score), ExpectedBits(*score));
    CMANFaction* faction = FactionWithTerritories(3);
    faction->AddCredits(-77.25f);
    score->UpdateTurnScore();
    score->UpdateTurnScore();
    score->AddBattleResult(CMANScoreManager::kMajorVictory, {2}, {4, 6});
    EXPECT_EQ(archivetest::WriteBits(*score), ExpectedBits(*score));

    const std::vector<unsigned char> bytes = archivetest::Bytes(*score);
    CMANScoreManager read;  // an empty history is replaced whole
    ASSERT_TRUE(archivetest::ReadBytes(bytes, read));
    EXPECT_EQ(read.GetTurnCount(), 2);
    EXPECT_EQ(read.GetTurnRecords(), score->GetTurnRecords());
    EXPECT_EQ(read.GetBattleEvents(), score->GetBattleEvents());
    EXPECT_EQ(archivetest::Bytes(read), bytes);

    EXPECT_TRUE(read.IsWellFormed());
    // A longer history is cut to the saved one.
    CMANScoreManager longer;
    longer.Init();
    // Four turns against the saved two: reading has to drop records and not merely overwrite the
    // first ones. The byte comparison would show any left over.
    for (int i = 0; i < 4; ++i) longer.UpdateTurnScore();
    ASSERT_TRUE(archivetest::ReadBytes(bytes, longer));
    EXPECT_EQ(archivetest::Bytes(longer), bytes);
}

}  // namespace

namespace {

// A manager never started that records a battle saves a history that reads back whole.
TEST_F(ScoreManagerTest, ABattleBeforeTheFirstTurnKeepsTheHistoryWhole) {
    CMANScoreManager fresh;
    // With no Init before it, recording a battle must leave the whole manager in a consistent
    // shape, not only the lists of the nations that fought.
    fresh.AddBattleResult(CMANScoreManager::kMajorVictory, {2}, {4, 6});
    EXPECT_TRUE(fresh.IsWellFormed());
    CMANScoreManager read;
    ASSERT_TRUE(archivetest::ReadBytes(archivetest::Bytes(fresh), read));
    EXPECT_TRUE(read.IsWellFormed());
    EXPECT_EQ(read.GetBattleEvents(), fresh.GetBattleEvents());
    EXPECT_EQ(read.GetTurnCount(), 0);
}

// A history whose nation 0 has one record of three items although one turn of twelve is counted.
TEST_F(ScoreManagerTest, DamagedHistoriesAreToldApartAndStillAnswer) {
    EXPECT_TRUE(score->IsWellFormed());
    CMANScoreManager fresh;
    EXPECT_TRUE(fresh.IsWellFormed());  // never started: empty, which a saved game may hold
    struct Case {
        const char* what;
        int turnCount;
        int recordItems;
        int nations;
        bool wellFormed;
    } const cases[] = {
        {"whole", 1, 12, 7, true},
        {"short record", 1, 3, 7, false},
        {"turn count beyond the records", 2, 12, 7, false},
        {"negative turn count", -1, 12, 7, false},
        {"six nations", 1, 12, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ReferenceArchive a;
        // Written by hand in the order of ExpectedBits, so that counts which contradict each other
        // can be stored. Only the turn part varies; the seven event lists stay empty.
        a.Int(c.turnCount);
        a.Value(static_cast<std::uint32_t>(c.nations), 0xFFFFFFFFu);
        for (int n = 0; n < c.nations; ++n) {
            a.Value(1, 0xFFFFFFFFu);
            a.Value(static_cast<std::uint32_t>(c.recordItems), 0xFFFFFFFFu);
            for (int i = 0; i < c.recordItems; ++i) a.Float(2.5f * static_cast<float>(i));
        }
        a.Value(7, 0xFFFFFFFFu);
        for (int n = 0; n < 7; ++n) a.Value(0, 0xFFFFFFFFu);
        CMANScoreManager read;
        // Reading succeeds for the damaged cases too, even where the counts do not agree.
        // IsWellFormed has to be asked separately to tell them apart.
        ASSERT_TRUE(archivetest::Read(archivetest::FromBits(a.Finish()), read));
        EXPECT_EQ(read.IsWellFormed(), c.wellFormed);
        for (int item : {0, 2, 5, 11}) {
            // The answers are ignored here. The point is that a three-item record, a missing
            // nation or a turn count that does not fit must not lead to an index outside the
            // lists.
            read.GetWeightedItem(item, 0, -1);
            read.GetRawItem(item, 0, 0);
            read.SumItem(item, 0);
            read.AverageItem(item, 0);
        }
        // Item 11 holds 2.5 x 11 = 27.5, cut to 27. A turn count of 2 over one record still finds
        // it, while a short record, a negative count or six nations give 0.
        EXPECT_EQ(read.GetWeightedItem(11, 0, -1), c.recordItems == 12 && c.turnCount >= 1 && c.nations == 7 ? 27 : 0);
        read.TotalScore(6);
    }
}

}  // namespace
