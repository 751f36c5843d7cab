// The building of a territory's battle and the writing of its units into the hand-over record:
// the entry split, the record's nations, carriers, which armies and units fight (fleets beside a
// land battle, capitals, troopships), the sides of many nations, bombing runs and their weapons.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Config/Config.h"
#include "Manager/BattleFixture.h"
#include "Manager/BattleManager.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANBattle.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace battlefixture {
namespace {

// Builds battles from armies placed in a small fixture world and checks who takes part, on which
// side and with which entries. Army puts units into a territory, BuildTerritoryBattle turns the
// territory into a battle or gives null, and WriteBattleUnitsInto copies that battle's units into
// the hand-over record. The record is one shared object, so a test that writes to it calls Init
// first. Expected entry numbers rest on the division factors set in SetUp, and the helpers read
// back nations and unit types from the battle's unit map.
class BattlePreparationTest : public BattleFixtureTest {
protected:
    void SetUp() override {
        BattleFixtureTest::SetUp();
        // Clearing comes before the assignments below; in the other order it would wipe the
        // factors just set.
        MANConstantsLoader::ClearConstants();
        m_units = C_Config::GetInstancePtr()->NUMBER_OF_UNITS;
        // The setting belongs to the shared configuration, so the old value is kept in m_units and
        // put back in TearDown. With 1 the factors below give the entry counts directly: a tank at
        // full life becomes three entries.
        C_Config::GetInstancePtr()->NUMBER_OF_UNITS = 1.0f;
        MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR = 1;
        MANConst::RTS_UNITS_DIVISION_INFANTRY_PARATROOPER = 1;
        MANConst::RTS_UNITS_DIVISION_TRANSPORTE_AEREO = 2;
        MANConst::RTS_UNITS_DIVISION_TANQUE = 3;
    }
    void TearDown() override {
        C_Config::GetInstancePtr()->NUMBER_OF_UNITS = m_units;
        MANConstantsLoader::ClearConstants();
        // The manager may still hold a pending battle that points at the fixture's units, so it
        // goes before the base class clears its world.
        CMANBattleManager::ReleaseInstance();
        BattleFixtureTest::TearDown();
    }

    // The map is walked in key order, so all units of one nation stand together and comparing with
    // the last nation noted is enough to drop duplicates. The result is in ascending order.
    static std::vector<int> NationsOf(const CMANBattle& battle) {
        std::vector<int> nations;
        for (const auto& [nation, unit] : battle.units)
            if (nations.empty() || nations.back() != nation) nations.push_back(nation);
        return nations;
    }
    // Gives the types in the order the units were put into the battle. A nation that takes no part
    // yields an empty list, which the tests use to show that it was left out.
    static std::vector<int> TypesOf(const CMANBattle& battle, int nation) {
        std::vector<int> types;
        const auto [first, last] = battle.units.equal_range(nation);
        for (auto it = first; it != last; ++it) types.push_back(it->second->GetUnitType());
        return types;
    }

    float m_units = 1.0f;
};

// The remainder decides the last entry. 3 x 90 = 270 gives 100, 100 and 70, but 2 x 65 = 130 and 3
// x 80 = 240 lose their remainders of 30 and 40. A total below a hundred still gives its one
// entry, as 40 does, and a factor of 0 gives one entry of life 0 and not an empty list.
TEST_F(BattlePreparationTest, LifeTimesTheFactorIsCutIntoEntriesOfAtMostAHundred) {
    const struct {
        int factor;
        float life;
        std::vector<float> entries;
    } cases[] = {
        {2, 65.0f, {100.0f}},
        {3, 80.0f, {100.0f, 100.0f}},
        {3, 90.0f, {100.0f, 100.0f, 70.0f}},
        {1, 40.0f, {40.0f}},
        {1, 100.0f, {100.0f}},
        {0, 80.0f, {0.0f}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitBattleLife(c.factor, c.life), c.entries) << c.factor << " x " << c.life;
}

TEST_F(BattlePreparationTest, AUnitIsWrittenAsItsEntriesAndItsRangeIsKept) {
    auto germans = Army(2, 0, {kRifles, kTank});
    germans->GetUnit(1)->SetLife(90.0f);  // factor 3: 100, 100, 70
    auto british = Army(2, 4, {kRifles}, 40.0f);
    auto battle = BuildTerritoryBattle(Territory(2), 0);
    ASSERT_NE(battle, nullptr);
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    record.Init(12.0f, 5, 3);
    WriteBattleUnitsInto(*battle, record);
    const CMANRTSBattleData::CNationData* g = record.GetNation(0);
    ASSERT_NE(g, nullptr);
    // One entry for the riflemen and three for the tank.
    ASSERT_EQ(g->GetUnitCount(), 4);
    EXPECT_EQ(g->GetItem(0)->life, 100.0f);
    EXPECT_EQ(g->GetItem(1)->life, 100.0f);
    EXPECT_EQ(g->GetItem(3)->life, 70.0f);
    EXPECT_EQ(g->GetItem(1)->model, ModelOfType(kTank));
    EXPECT_EQ(g->fightingSide, 0);
    EXPECT_EQ(record.GetNation(4)->fightingSide, 1);
    EXPECT_EQ(record.GetNation(4)->GetItem(0)->life, 40.0f);
    const TBattleEntryRange* tank = battle->GetEntryRange(germans->GetUnit(1));
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->side, 0);
    // The riflemen hold entry 0, so the tank's range starts at 1 and covers 1, 2 and 3. The
    // entryIndex checked below names the last of them, 1 + 3 - 1 = 3.
    EXPECT_EQ(tank->first, 1);
    EXPECT_EQ(tank->count, 3);
    EXPECT_EQ(battle->entryIndex.at(germans->GetUnit(1)), 3);
    // These tables count campaign units and not entries: the tank is 1 here although it was
    // written three times.
    EXPECT_EQ(battle->initialTables.at(0)[1].units, 1);  // the tank's category
    EXPECT_EQ(battle->initialTables.at(0)[0].units, 1);
}

TEST_F(BattlePreparationTest, OnlyTheFirstEntryOfALeadersUnitCarriesItsBattleCharacter) {
    auto germans = Army(2, 0, {kTank, kRifles});
    CMANBaseUnit* tank = germans->GetUnit(0);
    // The leader is set up before the battle is built and written, since the entry takes its
    // character from the unit at that time.
    ASSERT_TRUE(tank->GetCharacter().Init(tank, kTank, 0, MAN_CHARACTER_OTHER));
    Army(2, 4, {kRifles});
    auto battle = BuildTerritoryBattle(Territory(2), 0);
    ASSERT_NE(battle, nullptr);
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    record.Init(12.0f, 1, 3);
    WriteBattleUnitsInto(*battle, record);
    const CMANRTSBattleData::CNationData* g = record.GetNation(0);
    ASSERT_EQ(g->GetUnitCount(), 4);  // the tank's three entries, then the riflemen
    EXPECT_NE(g->GetItem(0)->character, nullptr);
    EXPECT_EQ(g->GetItem(1)->character, nullptr);
    EXPECT_EQ(g->GetItem(2)->character, nullptr);
    EXPECT_EQ(g->GetItem(3)->character, nullptr);
    // The character manager is a singleton too; releasing it keeps this leader out of the tests
    // that follow.
    CCharacterManager::ReleaseInstance();
}

TEST_F(BattlePreparationTest, ANationAboveSevenWritesIntoEntrySeven) {
    Army(8, 1, {kRifles});
    Army(8, 12, {kRifles, kRifles});
    auto battle = BuildTerritoryBattle(Territory(8), 0);
    ASSERT_NE(battle, nullptr);
    // The battle keeps the campaign's number 12; only the record folds it into entry 7, whose own
    // nation field then reads 7.
    EXPECT_EQ(battle->attackers, std::vector<int>{12});
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    record.Init(12.0f, 1, 3);
    WriteBattleUnitsInto(*battle, record);
    ASSERT_NE(record.GetNation(7), nullptr);
    EXPECT_EQ(record.GetNation(7)->nation, 7);
    EXPECT_EQ(record.GetNation(7)->GetUnitCount(), 2);
    EXPECT_EQ(record.GetNation(7)->fightingSide, 1);
    EXPECT_EQ(record.GetNation(7)->GetItem(0)->GetLevel(), 0);
}

TEST_F(BattlePreparationTest, AParatrooperPointsAtItsTransportsLastEntry) {
    Army(2, 0, {kRifles});
    Army(2, 4, {kRifles});
    auto planes = Army(2, 4, {kAirTransport});
    // Carried armies stand in no territory list of their own.
    std::vector<int> models{ModelOfType(kParatrooper)};
    auto paras = CMANArmyManager::GetInstancePtr()->CreateArmy(4, 2, 1, models.data(), nullptr);
    ASSERT_NE(paras, nullptr);
    // The army was made without the Army helper, so it is added by hand to the fixture's list of
    // armies.
    m_armies.push_back(paras);
    ASSERT_TRUE(planes->GetUnit(0)->AddTransportedArmy(paras, false));
    auto battle = BuildTerritoryBattle(Territory(2), 0);
    ASSERT_NE(battle, nullptr);
    // The passenger is the key and its plane the value, so the writer can look up the carrier from
    // the paratrooper.
    EXPECT_EQ(battle->carriers.at(paras->GetUnit(0)), planes->GetUnit(0));
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    record.Init(12.0f, 1, 3);
    WriteBattleUnitsInto(*battle, record);
    const CMANRTSBattleData::CNationData* uk = record.GetNation(4);
    // Rifles 0, transport 1 and 2 (factor 2), paratroopers 3.
    ASSERT_EQ(uk->GetUnitCount(), 4);
    EXPECT_EQ(uk->GetItem(1)->unitType, kAirTransport);
    EXPECT_FALSE(uk->GetItem(1)->transported);
    EXPECT_TRUE(uk->GetItem(3)->transported);
    // The plane's entries stand before the passenger's, so the index points back to an entry
    // already in the record.
    EXPECT_EQ(uk->GetItem(3)->carrierIndex, 2);
}

TEST_F(BattlePreparationTest, AnAirTransportWithoutParatroopersStaysOut) {
    Army(2, 0, {kRifles});
    Army(2, 4, {kRifles});
    Army(2, 4, {kAirTransport});
    auto battle = BuildTerritoryBattle(Territory(2), 0);
    ASSERT_NE(battle, nullptr);
    // The plane is missing from nation 4's units, while the riflemen beside it still fight.
    EXPECT_EQ(TypesOf(*battle, 4), std::vector<int>{kRifles});
}

TEST_F(BattlePreparationTest, TerritoriesWithoutABattleGiveNone) {
    EXPECT_EQ(BuildTerritoryBattle(Territory(2), 0), nullptr) << "no army";
    Army(2, 0, {kRifles});
    EXPECT_EQ(BuildTerritoryBattle(Territory(2), 0), nullptr) << "one nation";
    // The armies add up within a territory: nations 0 and 2 now both stand here, but as allies
    // they have nobody to fight.
    Army(2, 2, {kRifles});
    EXPECT_EQ(BuildTerritoryBattle(Territory(2), 0), nullptr) << "allies";
    Army(10, 0, {kTroopship});
    Army(10, 4, {kTroopship});
    EXPECT_EQ(BuildTerritoryBattle(Territory(10), 0), nullptr) << "troopships alone";
    // Another territory is used, so that the living armies placed above cannot turn this into a
    // battle.
    Army(4, 2, {kRifles}, 0.0f);
    Army(4, 4, {kRifles}, 0.0f);
    EXPECT_EQ(BuildTerritoryBattle(Territory(4), 0), nullptr) << "lifeless units";
}

TEST_F(BattlePreparationTest, AFleetBesideALandBattleBringsOnlyBattleshipsAndCruisersOfFightingNations) {
    Army(3, 4, {kRifles});
    Army(3, 0, {kRifles});
    Army(10, 0, {kBattleship, kDestroyer, kCruiser});
    Army(10, 2, {kDestroyer, kBattleship});  // no land army of 2 in the battle
    auto battle = BuildTerritoryBattle(Territory(3), 0);
    ASSERT_NE(battle, nullptr);
    // The land army comes first and then the ships in their order within the fleet, with the
    // destroyer between them skipped.
    EXPECT_EQ(TypesOf(*battle, 0), (std::vector<int>{kRifles, kBattleship, kCruiser}));
    // Nation 2 is an ally of 0 and has a battleship, but without a land army in territory 3 even
    // that ship stays out.
    EXPECT_TRUE(TypesOf(*battle, 2).empty());
    EXPECT_EQ(battle->defenders, std::vector<int>{4});
    EXPECT_EQ(battle->attackers, std::vector<int>{0});
}

TEST_F(BattlePreparationTest, OnlyATokyoCapitalTakesFleetsIntoItsBattle) {
    Army(7, 1, {kRifles});
    Army(7, 3, {kRifles});
    Army(12, 3, {kBattleship});
    auto tokyo = BuildTerritoryBattle(Territory(7), 0);
    ASSERT_NE(tokyo, nullptr);
    EXPECT_EQ(TypesOf(*tokyo, 3), (std::vector<int>{kRifles, kBattleship}));

    Army(1, 0, {kRifles});
    Army(1, 4, {kRifles});
    Army(10, 4, {kBattleship});
    auto capital = BuildTerritoryBattle(Territory(1), 0);
    ASSERT_NE(capital, nullptr);
    // The same kind of fleet that joined in territory 7 is left out here, so being a capital
    // beside the sea is not enough.
    EXPECT_EQ(TypesOf(*capital, 4), std::vector<int>{kRifles});
}

TEST_F(BattlePreparationTest, ForeignFleetsInALandTerritoryAreSetOutOfBattle) {
    Army(2, 0, {kRifles});
    Army(2, 4, {kRifles});
    auto fleet = Army(2, 3, {kBattleship});
    auto battle = BuildTerritoryBattle(Territory(2), 0);
    ASSERT_NE(battle, nullptr);
    // Building the battle also changes the armies: the fleet left out is marked, so the call is
    // more than a query.
    EXPECT_TRUE(fleet->IsOutOfBattle());
    EXPECT_TRUE(TypesOf(*battle, 3).empty());
}

TEST_F(BattlePreparationTest, FiveNationsKeepTheOwnersGroupFirstAndAtMostFourTogether) {
    for (int nation : {0, 2, 3, 4, 5}) Army(3, nation, {kRifles});
    auto battle = BuildTerritoryBattle(Territory(3), 2);
    ASSERT_NE(battle, nullptr);
    // The group of 3, 4 and 5 fills three of the four places. One is left for the allies 0 and 2,
    // and it goes to 0.
    EXPECT_EQ(battle->defenders, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(battle->attackers, std::vector<int>{0});
    EXPECT_EQ(NationsOf(*battle), (std::vector<int>{0, 3, 4, 5}));
    EXPECT_FALSE(battle->bombingRun);
    // Every nation on a side has an entry point of its own.
    std::vector<int> points;
    for (const auto& [nation, point] : battle->entryPoints) points.push_back(point);
    std::sort(points.begin(), points.end());
    // Sorted first, because the test asks only that the four points are all different and lie in 0
    // to 3, not which nation has which.
    EXPECT_EQ(points, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(BattlePreparationTest, ABombArmyMakesItsNationTheBombingNation) {
    Army(2, 0, {kRifles});
    Army(2, 4, {kRifles});
    Army(2, 4, {kV1});
    auto battle = BuildTerritoryBattle(Territory(2), 0);
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->bombingRun);
    EXPECT_EQ(battle->specialWeapon, 1);
    EXPECT_EQ(battle->attackers, std::vector<int>{4});
    EXPECT_EQ(battle->defenders, std::vector<int>{0});
    // The riflemen of nation 4 stand in the same territory but drop out, because a bombing run is
    // fought by the bomb alone on that side.
    EXPECT_EQ(TypesOf(*battle, 4), std::vector<int>{kV1});
    EXPECT_EQ(TypesOf(*battle, 0), std::vector<int>{kRifles});
    // A bombing run has no ground approach, so nothing is assigned here, unlike in the land battle
    // of the test above.
    EXPECT_TRUE(battle->entryPoints.empty());
}

TEST_F(BattlePreparationTest, AVOneAndAnAtomicBombCarryTheAtomicBombOnce) {
    // The recorder must exist before the battle is built, because the news and the advisor's line
    // are raised during the building.
    RecordingTerritoryEvents events;
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(4);
    Army(2, 0, {kRifles});
    Army(2, 4, {kV1, kAtomicBomb, kAtomicBomb});
    auto battle = BuildTerritoryBattle(Territory(2), 0);
    ASSERT_NE(battle, nullptr);
    // A flying bomb alone gives 1, as in the test above; beside an atomic bomb the higher value 3
    // wins.
    EXPECT_EQ(battle->specialWeapon, 3);
    EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "news 25 -1 -1"), 1);
    // rfind from position 0 tests only the start of the line, so whatever follows the number does
    // not matter.
    EXPECT_EQ(std::count_if(events.lines.begin(), events.lines.end(),
                            [](const std::string& l) { return l.rfind("advisor 21100", 0) == 0; }),
              1);
}

TEST_F(BattlePreparationTest, ARaidKeepsTheRaidersAircraftAndTheDefendersFightersAndAntiAircraft) {
    Army(2, 0, {kRifles, kAntiAircraft, kTank});
    Army(2, 0, {kFighter});
    Army(2, 4, {kFighter, kLevelBomber, kAirReconnaissance});
    auto battle = BuildTerritoryBattle(Territory(2), 0);
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->bombingRun);
    // A raid by ordinary aircraft is a bombing run as well, but with no special weapon.
    EXPECT_EQ(battle->specialWeapon, 0);
    // Riflemen and tank cannot take part in an air raid and are left out; on the other side the
    // reconnaissance plane is.
    EXPECT_EQ(TypesOf(*battle, 0), (std::vector<int>{kAntiAircraft, kFighter}));
    EXPECT_EQ(TypesOf(*battle, 4), (std::vector<int>{kFighter, kLevelBomber}));
}

TEST_F(BattlePreparationTest, AnAirArmyOverTheSeaTakesNoPart) {
    Army(10, 0, {kDestroyer});
    Army(10, 4, {kCruiser});
    Army(10, 4, {kFighter});
    auto battle = BuildTerritoryBattle(Territory(10), 0);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(TypesOf(*battle, 4), std::vector<int>{kCruiser});
}

TEST_F(BattlePreparationTest, CrewsAndBuildingsOfTheTerritoryAreCounted) {
    MANConst::MAX_DIVISION_INFANTRY_REGULAR = 12;
    MANConst::MAX_DIVISION_TANQUE = 4;
    MANConst::MAX_DIVISION_BOMB_V1 = 1;
    // Crews scale with life: 12 x 0.5 = 6 men for each unit.
    Army(5, 5, {kRifles, kRifles}, 50.0f);  // 6 + 6
    // 4 x 0.49 = 1.96 counts as 2, so the number is rounded and not cut off.
    Army(5, 0, {kTank, kAntiAircraft}, 49.0f);  // 2; anti-aircraft guns are not counted
    auto battle = BuildTerritoryBattle(Territory(5), 0);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->initialMen, 12);
    EXPECT_EQ(battle->initialVehicles, 2);
    EXPECT_EQ(battle->men, 12);
    EXPECT_EQ(battle->initialBombs, 0);
    EXPECT_EQ(battle->initialBuildings, 1);  // the radar station
    EXPECT_EQ(battle->buildings, 1);
}

TEST_F(BattlePreparationTest, TheManagerPreparesItsPendingBattleIntoTheRecord) {
    Army(2, 0, {kRifles});
    Army(2, 4, {kRifles, kRifles});
    CMANBattleManager* manager = CMANBattleManager::GetInstancePtr();
    // The manager takes over the battle, so the test reads it back through GetPendingBattle and
    // keeps no pointer of its own.
    manager->SetPendingBattle(BuildTerritoryBattle(Territory(2), 0));
    ASSERT_NE(manager->GetPendingBattle(), nullptr);
    CMANRTSBattleData::GetInstancePtr()->Init(12.0f, 3, 3);
    manager->PrepareBattle();
    // Riflemen have factor 1, so three units give three entries: one for nation 0 and two for
    // nation 4.
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->CountUnits(), 3);
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetNation(4)->fightingSide, 1);
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetNation(4)->GetUnitCount(), 2);
    EXPECT_EQ(manager->GetStep(), 0);
    EXPECT_TRUE(manager->IsReadyForNextBattle());
}

TEST_F(BattlePreparationTest, StartPointsFollowTheEntryPoints) {
    // Germany came from the north (entry 2 -> point 1 -> start 1), Britain from the west.
    Army(2, 0, {kRifles}, 100.0f, 0.0f, 1);
    Army(2, 4, {kRifles}, 100.0f, 0.0f, 3);
    auto battle = BuildTerritoryBattle(Territory(2), 1);
    ASSERT_NE(battle, nullptr);
    const int germanPoint = battle->entryPoints.at(0);
    const int britishPoint = battle->entryPoints.at(4);
    EXPECT_NE(germanPoint, britishPoint);
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    record.Init(12.0f, 1, 3);
    AddBattleNationEntries(*battle, record);
    // Translates an entry point into a start point: 0 and 3 stay as they are, while 1 and 2 change
    // places.
    const int startOf[4] = {0, 2, 1, 3};
    EXPECT_EQ(record.GetNation(0)->startPoint, startOf[germanPoint]);
    EXPECT_EQ(record.GetNation(4)->startPoint, startOf[britishPoint]);
    // The entry already has room for at least 21 units although none has been written yet.
    EXPECT_EQ(record.GetNation(0)->units.capacity() >= 21u, true);
}

}  // namespace
}  // namespace battlefixture

namespace battlefixture {
namespace {

// Sends the shared log into a file of a temporary folder, so that a test can read back what the
// code under test wrote. The log is closed before it gets its new name and opened again after
// that.
class EntryPointsLogTest : public BattleFixtureTest {
protected:
    void SetUp() override {
        BattleFixtureTest::SetUp();
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
    }
    void TearDown() override {
        // The folder is a member and outlives TearDown, so the file is closed by the time the
        // folder goes away.
        C_Log::GetInstancePtr()->Close();
        BattleFixtureTest::TearDown();
    }
    testsupport::ScopedTempDir m_dir;
};

TEST_F(EntryPointsLogTest, TwoNationsPreferringOnePointAndOneWithoutAPreferenceAreSpreadAndLogged) {
    // Preferences count from 1, and 0 means none: 2 asks for point 1. Nation 2 is on neither side
    // in the call below, so it must vanish from the map.
    std::map<int, int> points{{0, 2}, {2, 3}, {4, 2}, {5, 0}};
    adjustEntryPointsToCurrentFight(points, {4, 5}, {0}, 1);
    // 0 takes point 1; 4 finds it taken and 5 has no preference: the free places from rotation 1.
    EXPECT_EQ(points, (std::map<int, int>{{0, 1}, {4, 3}, {5, 2}}));
    // Closing writes out what the log still holds; only then is the file complete for reading.
    C_Log::GetInstancePtr()->Close();
    const std::string text = testsupport::ReadFile(m_dir.Path() / "capture.txt");
    const std::size_t original = text.find("Puntos de entrada originales:\n");
    const std::size_t final = text.find("Puntos de entrada finales:\n");
    ASSERT_NE(original, std::string::npos) << text;
    ASSERT_NE(final, std::string::npos) << text;
    EXPECT_LT(original, final);
    // The text is cut at the second heading, so that the same nation's line can be checked once
    // with its old value and once with its new one.
    const std::string before = text.substr(original, final - original);
    const std::string after = text.substr(final);
    for (const char* line : {"(0): 2\n", "(2): 3\n", "(4): 2\n", "(5): 0\n"}) EXPECT_NE(before.find(line), std::string::npos) << line;
    for (const char* line : {"(0): 1\n", "(4): 3\n", "(5): 2\n"}) EXPECT_NE(after.find(line), std::string::npos) << line;
    EXPECT_EQ(after.find("(2):"), std::string::npos);
    EXPECT_NE(text.find("adjustEntryPointsToCurrentFight"), std::string::npos);
}

}  // namespace
}  // namespace battlefixture
