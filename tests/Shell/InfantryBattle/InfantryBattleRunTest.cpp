// Two companies of sixty soldiers (riflemen, grenadiers, machine-gunners, snipers, a mortar team and
// a general of nations 0 and 3) fight on map 0, headless, through the game's start-up functions on
// the recording device. In the campaign's battle the record comes from the battle manager (two
// armies of each nation meeting in a territory, the player's "b_yes"); the sides close under test
// orders, some go into the village's houses and behind cover, they fire, throw grenades and fall
// until the mission script ends the battle, and the result reaches the campaign on the way back.
// Two runs give the same state every 100 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Manager/BattleFixture.h"
#include "Manager/BattleManager.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Rts/RTSControl.h"
#include "Shell/BattleAnswers.h"
#include "Shell/BattleSetup.h"
#include "Shell/Control.h"
#include "Shell/BattleUnitAIModels.h"
#include "Support/InfantryBattleSetup.h"

namespace {

namespace bf = battlefixture;
using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kInfantryRunHashEvery = 100;
// The battle runs at the test mode's speed 5: each 50 ms frame moves it by the clock's longest
// step, 250 ms, so a battle of ten minutes is 2,400 frames.
constexpr float kInfantryRunSpeed = 5.0f;
// The test orders press on every 20 s of battle.
constexpr int kInfantryRunPressEvery = 80;
// Under the sanitizers a frame costs several times more: the same battle, fewer frames. The plain
// battle is over in about 2,200 frames (the companies meet after 800); the sanitized one stops
// once both sides have lost men. The direct runs compare 250 s of battle, fire included.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kInfantryRunToTheEnd = false;
constexpr int kInfantryRunTicks = 300;
constexpr int kInfantryRunLongest = 1200;
#else
constexpr bool kInfantryRunToTheEnd = true;
constexpr int kInfantryRunTicks = 1000;
constexpr int kInfantryRunLongest = 3200;
#endif

struct T_InfantryRunTrace {
    std::vector<std::uint64_t> hashes;
    std::vector<infantrybattle::T_BattleEvent> events;
    infantrybattle::T_Tallies tallies;
    std::uint32_t ticks = 0;
    std::string writtenBack;
    int degree = -1;
    int winner = -2;
    bool endedByScript = false;
    bool backInCampaign = false;
    bool recordReset = false;
    int placedModelsLeft = -1;
};

void InfantryRunReport(const InfantryBattle& battle, const T_InfantryRunTrace& trace) {
    const infantrybattle::T_Tallies& t = trace.tallies;
    std::printf("infantry battle: %u ticks, %d units, soldiers %d/%d, shots %d, grenades %d, mortar shells %d, "
                "deaths %d, in buildings %d (ever %d), events %zu, degree %d\n",
                battle.Ticks(), t.unitsAtStart, t.soldiers[0], t.soldiers[1], t.shots, t.grenades, t.mortarShells,
                t.deaths, t.inBuildings, t.buildingsEntered, trace.events.size(), trace.degree);
    if (const char* keep = std::getenv("ZRHAB_KEEP_RUN_LOG")) {
        std::error_code ignored;
        std::filesystem::copy_file(battle.LogFile(), keep, std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

// The battle of a run: frames until it is over and back in the campaign (or the limit), hashed.
T_InfantryRunTrace InfantryRunFight(InfantryBattle& battle, int ticks, bool toTheEnd) {
    T_InfantryRunTrace trace;
    EXPECT_TRUE(battle.Start()) << battle.Error();
    if (!battle.InBattle()) return trace;
    battle.CloseUnderTestOrders();
    const C_RTSControl* control = C_RTSControl::GetInstancePtr();
    for (int i = 1; i <= (toTheEnd ? kInfantryRunLongest : ticks) && battle.InBattle(); ++i) {
        battle.Tick();
        if (i % kInfantryRunPressEvery == 0 && control->GetBattleOver() != 1) battle.PressOnUnderTestOrders();
        if (i % kInfantryRunHashEvery == 0 && battle.InBattle()) trace.hashes.push_back(battle.StateHash());
    }
    if (toTheEnd && kInfantryRunToTheEnd) trace.backInCampaign = battle.Finish(kInfantryRunHashEvery);
    trace.placedModelsLeft = GetPlacedBattleModelCount();
    trace.tallies = battle.Tallies();
    trace.events = battle.EventLog();
    trace.ticks = battle.Ticks();
    trace.writtenBack = battle.WrittenBack();
    trace.degree = battle.VictoryDegree();
    trace.winner = battle.Winner();
    trace.endedByScript = battle.EndedByScript();
    const CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    trace.recordReset = record->GetNationCount() == 0 && record->GetVictoryDegree() == BATTLE_NO_RESULT;
    InfantryRunReport(battle, trace);
    return trace;
}

// The campaign world of the battle fixture: nation 0 comes from territory 1 into territory 3,
// where nation 3 stands; each company in two armies (an army holds sixteen units), each campaign
// unit as many soldiers as its type's division.
class InfantryBattleRunTest : public bf::BattleFixtureTest {
protected:
    void SetUp() override {
        bf::BattleFixtureTest::SetUp();
        for (std::size_t i = 0; i < kDivisions.size(); ++i) {
            m_savedDivisions[i] = *kDivisions[i].value;
            *kDivisions[i].value = kDivisions[i].soldiers;
        }
        CMANBattleManager::ReleaseInstance();
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(0);
    }
    void TearDown() override {
        CMANBattleManager::ReleaseInstance();
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(-1);
        for (std::size_t i = 0; i < kDivisions.size(); ++i) *kDivisions[i].value = m_savedDivisions[i];
        bf::BattleFixtureTest::TearDown();
    }

    struct T_InfantryRunDivision {
        int type;
        std::int32_t* value;
        int soldiers;
    };
    inline static const std::array<T_InfantryRunDivision, 6> kDivisions = {{
        {bf::kRifles, &MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR, 3},
        {10, &MANConst::RTS_UNITS_DIVISION_INFANTRY_SPECIAL, 2},
        {bf::kMachineGun, &MANConst::RTS_UNITS_DIVISION_INFANTRY_MACHINEGUN, 3},
        {bf::kSniper, &MANConst::RTS_UNITS_DIVISION_INFANTRY_SNIPER, 1},
        {bf::kMortar, &MANConst::RTS_UNITS_DIVISION_INFANTRY_MORTAR, 2},
        {bf::kGeneral, &MANConst::RTS_UNITS_DIVISION_INFANTRY_GENERAL, 1},
    }};
    static int DivisionOf(int type) {
        for (const T_InfantryRunDivision& d : kDivisions)
            if (d.type == type) return d.soldiers;
        return 1;
    }

    // The company's campaign units, stationed in territory 3 in armies of at most sixteen.
    void StationCompany(int nation, int from) {
        std::vector<int> models;
        for (const infantrybattle::T_CompanyRow& row : infantrybattle::CompanyOf(nation, 60)) {
            CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(row.model);
            const int division = DivisionOf(row.type);
            EXPECT_EQ(row.soldiers % division, 0) << "type " << row.type;
            for (int i = 0; i < row.soldiers / division; ++i) models.push_back(row.model);
        }
        for (std::size_t first = 0; first < models.size(); first += CMANArmy::kMaxUnits) {
            const std::size_t last = std::min(models.size(), first + CMANArmy::kMaxUnits);
            std::vector<int> part(models.begin() + static_cast<std::ptrdiff_t>(first),
                                  models.begin() + static_cast<std::ptrdiff_t>(last));
            std::vector<float> experience(part.size(), 0.0f);
            auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, 3, static_cast<int>(part.size()),
                                                                      part.data(), experience.data());
            ASSERT_NE(army, nullptr);
            for (int i = 0; i < army->GetNumUnits(); ++i) {
                army->GetUnit(i)->SetLife(100.0f);
                army->GetUnit(i)->SetMorale(100.0f);
            }
            army->SetTerritId(3);
            army->SetPreviousTerritId(from);
            QueryWorld::Station(Territory(3), {army});
            m_armies.push_back(army);
        }
    }

    // The campaign's side of the hand-over: the scan finds the battle, the record is written for map
    // 0, and the player answers "b_yes".
    bool HandOver() {
        StationCompany(0, 1);
        StationCompany(3, -1);
        if (HasFatalFailure()) return false;
        CMANBattleManager* manager = CMANBattleManager::GetInstancePtr();
        manager->SetGeneratorState(7u, 8u, 9u);
        EXPECT_FALSE(manager->ProcessNextBattle());
        if (!manager->GetPendingBattle()) return false;
        CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
        EXPECT_EQ(record->GetNationCount(), 2);
        record->SetMapNumber(0);
        // The battle starts where the record puts each side: the attackers at the northern side's
        // east end, across the village from the defenders.
        if (CMANRTSBattleData::CNationData* attackers = record->GetNation(3)) attackers->startPoint = 1;
        for (int i = 0; i < 3 && manager->GetStep() != CMANBattleManager::kStepIdle; ++i) manager->Control();
        EXPECT_TRUE(PressBattleButton("b_yes"));
        return C_Control::GetInstancePtr()->GetMode() == APP_MODE_BATTLE;
    }

    T_InfantryRunTrace CampaignRun(int ticks, bool toTheEnd) {
        Options options;
        options.gameDir = ZRHAB_GAME_DIR;
        options.render = false;
        options.gameSpeed = kInfantryRunSpeed;
        // Grenadiers fire their sub-machine guns: sent up to throw under the pressing orders they
        // fall to the other side's on the way; their tables pick their moment to throw.
        options.grenadiersThrowByThemselves = true;
        options.handOver = [this] { return HandOver(); };
        InfantryBattle battle(options);
        return InfantryRunFight(battle, ticks, toTheEnd);
    }

    std::array<std::int32_t, 6> m_savedDivisions{};
};

TEST_F(InfantryBattleRunTest, TwoCompaniesFightFromTheHandOverToTheResultInTheCampaign) {
    const T_InfantryRunTrace trace = CampaignRun(kInfantryRunTicks, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(trace.tallies.soldiers[0], 60);
    EXPECT_EQ(trace.tallies.soldiers[1], 60);
    EXPECT_GT(trace.tallies.buildingsEntered, 0) << "soldiers went into the village's houses";
    EXPECT_GT(trace.tallies.shots, 0);
    EXPECT_GT(trace.tallies.deaths, 0);
    if (!kInfantryRunToTheEnd) return;
    EXPECT_GT(trace.tallies.grenades, 0) << "the grenadiers threw";
    EXPECT_GT(trace.tallies.mortarShells, 0) << "the mortar teams fired";
    EXPECT_TRUE(trace.endedByScript) << "the mission's end, not the countdown";
    EXPECT_NE(trace.degree, BATTLE_NO_RESULT);
    EXPECT_FALSE(trace.writtenBack.empty());
    EXPECT_TRUE(trace.backInCampaign);
    EXPECT_TRUE(trace.recordReset) << "ApplyBattleResults took the result and cleared the record";
    EXPECT_EQ(trace.placedModelsLeft, 0) << "the battle's placed models went with it";
}

// The battle as the set-up hands it over by itself (the benchmark's), twice in one process.
TEST(InfantryBattleDirectRunTest, TwoRunsOfTheSameBattleGiveTheSameStatesAndEvents) {
    auto run = [] {
        Options options;
        options.gameDir = ZRHAB_GAME_DIR;
        options.render = false;
        options.gameSpeed = kInfantryRunSpeed;
        InfantryBattle battle(options);
        return InfantryRunFight(battle, kInfantryRunTicks, false);
    };
    const T_InfantryRunTrace first = run();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(first.tallies.soldiers[0], 60);
    EXPECT_EQ(first.tallies.soldiers[1], 60);
    ASSERT_GE(first.hashes.size(), 2u);
    if (kInfantryRunToTheEnd) {
        EXPECT_GT(first.tallies.shots, 0) << "the compared stretch has the battle under fire";
        EXPECT_GT(first.tallies.deaths, 0);
    }
    const T_InfantryRunTrace second = run();
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_TRUE(second.events == first.events);
    EXPECT_EQ(second.tallies.shots, first.tallies.shots);
    EXPECT_EQ(second.tallies.deaths, first.tallies.deaths);
}

// With soldiers on their behaviour tables, grenadiers walked up like riflemen throw their grenades
// by themselves, and the mortar teams fire.
TEST(InfantryBattleDirectRunTest, OnTheirTablesGrenadiersThrowByThemselvesAndMortarTeamsFire) {
    struct Restore {
        bool soldiers = InfantryThinksThroughTables();
        ~Restore() { SetInfantryThinksThroughTables(soldiers); }
    } restore;
    SetInfantryThinksThroughTables(true);
    Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.render = false;
    options.gameSpeed = kInfantryRunSpeed;
    options.grenadiersThrowByThemselves = true;
    // Snipers pick grenadiers off on their way up to throwing reach: the companies leave them out.
    options.snipers = false;
    // The companies start at opposite corners: the long walk up brings them in line abreast.
    options.startPoints[0] = 0;
    options.startPoints[1] = 1;
    InfantryBattle battle(options);
    const T_InfantryRunTrace trace = InfantryRunFight(battle, kInfantryRunTicks, false);
    ASSERT_FALSE(HasFailure());
    if (!kInfantryRunToTheEnd) return;
    EXPECT_GT(trace.tallies.grenades, 0) << "no order sent a grenadier to throw";
    EXPECT_GT(trace.tallies.mortarShells, 0);
}

}  // namespace
