// The shared and national special models of the generated world as the campaign reads them: the
// shared ships 800..805 make naval armies that keep to the sea and carry what their kind carries,
// the docks build them, the intelligence office builds each nation's spy (980 + n), and every
// playable nation starts with its hero army (900 + n) in its capital; a new spy has a chance to
// sabotage the airfield.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Manager/MANBuildingManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"
#include "tools/WorldGen/Content.h"

namespace {

using namespace worldgenturns;

class WorldGenSharedUnits : public TurnsTest {
protected:
    void TearDown() override {
        C_Config::GetInstancePtr()->USE_OF_RAW = m_savedUseOfRaw;
        CFixedDataManager::ReleaseInstance();
        CMANUnitDataManager::ReleaseInstance();
        MANConstantsLoader::ClearConstants();
        TurnsTest::TearDown();
    }

    // The world with the tables the game loads: the battle unit and weapon tables, the campaign
    // unit and building tables, the territories and their initial armies.
    void LoadWorld() {
        ASSERT_NO_FATAL_FAILURE(GenerateWorld());
        m_savedUseOfRaw = C_Config::GetInstancePtr()->USE_OF_RAW;
        const std::filesystem::path weapons = "Tables/Weapons/Weapons.xml";
        std::filesystem::create_directories(weapons.parent_path());
        std::filesystem::copy_file(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / weapons, weapons,
                                   std::filesystem::copy_options::overwrite_existing);
        ClearLoosePathCache();
        ASSERT_TRUE(CFixedDataManager::GetInstancePtr()->LoadTables());
        ASSERT_TRUE(CMANUnitDataManager::GetInstancePtr()->Init());
        ASSERT_GT(CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData(), 0);
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
    }

    // A land territory of the nation with a sea neighbour, and that sea; false when none.
    static bool FindShore(int nation, int* land, int* sea) {
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        for (int id = 1; id <= 600; ++id) {
            C_MANTerritory* t = table->GetTerritPtr(id);
            if (!t || t->IsSeaTerritory() || t->GetOwner() != nation) continue;
            for (int k = 0; k < t->GetNumNeighbours(); ++k) {
                C_MANTerritory* n = table->GetTerritPtr(t->GetNeighbour(k));
                if (n && n->IsSeaTerritory() && !n->AreAllSquaresOccupied()) {
                    *land = id;
                    *sea = n->GetId();
                    return true;
                }
            }
        }
        return false;
    }

    bool m_savedUseOfRaw = false;
};

TEST_F(WorldGenSharedUnits, SharedShipsAreNavalArmiesThatKeepToTheSea) {
    ASSERT_NO_FATAL_FAILURE(LoadWorld());
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    const int nation = 3;
    int land = -1, sea = -1;
    ASSERT_TRUE(FindShore(nation, &land, &sea));
    C_MANTerritory* shore = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(land);
    C_MANTerritory* water = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(sea);

    const struct {
        int id, type;
    } ships[] = {{800, 32}, {801, 33}, {802, 34}, {803, 35}, {804, 36}, {805, 37}};
    for (const auto& ship : ships) {
        SCOPED_TRACE(ship.id);
        const TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(ship.id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->idclase, 4);
        EXPECT_EQ(record->idtipo, ship.type);
        const auto fleet = armies->CreateArmy(nation, sea, 1, &ship.id, nullptr);
        ASSERT_NE(fleet, nullptr);
        EXPECT_TRUE(fleet->IsNavalArmy());
        EXPECT_EQ(fleet->GetKind(), EMANArmyKind::Naval);
        EXPECT_FALSE(fleet->CanMoveInto(shore));
        armies->DeleteArmy(fleet.get());
        armies->PurgeDeletedArmies();
    }
    // The battle's turret rules want three turrets and a side battery on 800, five and a battery on 801.
    EXPECT_GE(CFixedDataManager::GetInstancePtr()->GetUnitData(800)->narmas, 4);
    EXPECT_GE(CFixedDataManager::GetInstancePtr()->GetUnitData(801)->narmas, 6);

    // The fleet roles count the shared ships by their kinds: a battleship with a destroyer is a
    // battle fleet, a troopship with a submarine a mixed fleet that is not merged.
    {
        const int battleship = 800, destroyer = 803, troops = 805, sub = 804;
        const auto a = armies->CreateArmy(nation, sea, 1, &battleship, nullptr);
        const auto b = armies->CreateArmy(nation, sea, 1, &destroyer, nullptr);
        const auto c = armies->CreateArmy(nation, sea, 1, &troops, nullptr);
        const auto d = armies->CreateArmy(nation, sea, 1, &sub, nullptr);
        ASSERT_TRUE(a && b && c && d);
        EXPECT_TRUE(CMANNavalArmy::CanMergeFleets(*a, *b));
        EXPECT_FALSE(CMANNavalArmy::CanMergeFleets(*c, *d));
        for (const auto& army : {a, b, c, d}) armies->DeleteArmy(army.get());
        armies->PurgeDeletedArmies();
    }

    // The troopship takes a land army aboard, the submarine the nation's spy.
    const int troopship = 805, submarine = 804, rifles = nation * 100, spy = 980 + nation;
    const auto transport = armies->CreateArmy(nation, sea, 1, &troopship, nullptr);
    const auto boat = armies->CreateArmy(nation, sea, 1, &submarine, nullptr);
    const auto infantry = armies->CreateArmy(nation, land, 1, &rifles, nullptr);
    const auto agent = armies->CreateArmy(nation, land, 1, &spy, nullptr);
    ASSERT_TRUE(transport && boat && infantry && agent);
    EXPECT_EQ(agent->GetKind(), EMANArmyKind::Spy);
    EXPECT_TRUE(transport->GetUnits().front()->CanTransport(infantry));
    EXPECT_FALSE(boat->GetUnits().front()->CanTransport(infantry));
    EXPECT_TRUE(boat->GetUnits().front()->CanTransport(agent));
    EXPECT_FALSE(transport->CanMoveInto(water)) << "the sea it stands in";
    EXPECT_FALSE(transport->CanMoveInto(shore));
    // Another sea next to it is open to the fleet.
    bool seaward = false;
    for (int k = 0; k < water->GetNumNeighbours(); ++k) {
        C_MANTerritory* next = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(water->GetNeighbour(k));
        if (next && next->IsSeaTerritory() && !next->AreAllSquaresOccupied()) seaward = seaward || transport->CanMoveInto(next);
    }
    EXPECT_TRUE(seaward);
}

TEST_F(WorldGenSharedUnits, DocksBuildTheSharedShipsAndTheIntelligenceOfficeTheSpy) {
    ASSERT_NO_FATAL_FAILURE(LoadWorld());
    C_Config::GetInstancePtr()->USE_OF_RAW = false;
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    const int nation = 0;
    int land = -1, sea = -1;
    ASSERT_TRUE(FindShore(nation, &land, &sea));
    C_MANTerritory* t = table->GetTerritPtr(land);
    auto buildable = [&] {
        t->UpdateBuildableUnits();
        return t->GetBuildableUnitTypes();
    };
    auto has = [](const std::vector<std::int32_t>& ids, int id) { return std::count(ids.begin(), ids.end(), id) > 0; };
    // Without docks and without an intelligence office: neither the shared ships nor the spy.
    for (int kind : {worldgen::kDocks, worldgen::kIntelligence}) t->SetBuildingSlot(kind, nullptr);
    std::vector<std::int32_t> ids = buildable();
    for (int id = 800; id <= 805; ++id) EXPECT_FALSE(has(ids, id)) << id;
    EXPECT_FALSE(has(ids, 980 + nation));
    EXPECT_FALSE(has(ids, 900 + nation)) << "a hero is never built";

    for (int kind : {worldgen::kDocks, worldgen::kIntelligence}) {
        CMANBuilding* building = buildings->GetBuildingPtr(C_MANTerritory::kBuildingObjectBase + kind);
        ASSERT_NE(building, nullptr) << kind;
        t->SetBuildingSlot(kind, building);
    }
    ids = buildable();
    for (int id : {800, 801, 802, 803, 805}) EXPECT_TRUE(has(ids, id)) << id;
    EXPECT_TRUE(has(ids, 980 + nation));
    EXPECT_FALSE(has(ids, 900 + nation));
}

TEST_F(WorldGenSharedUnits, EveryPlayableNationStartsWithItsHeroArmy) {
    ASSERT_NO_FATAL_FAILURE(LoadWorld());
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (int nation = 0; nation < 7; ++nation) {
        SCOPED_TRACE(nation);
        const CMANFaction* faction = factions->GetFaction(nation);
        ASSERT_NE(faction, nullptr);
        const auto hero = faction->GetVorodanArmy();
        ASSERT_NE(hero, nullptr);
        EXPECT_TRUE(hero->IsVorodan());
        EXPECT_EQ(hero->GetNation(), nation);
        ASSERT_EQ(hero->GetNumUnits(), 1);
        EXPECT_EQ(hero->GetUnits().front()->GetUnitId(), 900 + nation);
        C_MANTerritory* home = hero->GetTerritory();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->GetOwner(), nation);
        // The hero stands in the capital, whose intelligence office trains the nation's spy.
        home->UpdateBuildableUnits();
        const std::vector<std::int32_t>& ids = home->GetBuildableUnitTypes();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 980 + nation), 1);
    }
}

// A spy fresh from the intelligence office (rank 0) in an undefended enemy territory: the
// airfield's cost, counted twice, leaves it a chance, as it leaves one for the barracks.
TEST_F(WorldGenSharedUnits, ANewSpyHasAChanceToSabotageTheAirfield) {
    ASSERT_NO_FATAL_FAILURE(LoadWorld());
    MANConstantsLoader constants;
    ASSERT_TRUE(constants.LoadConstants());
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    constexpr int kAirfield = 11, kBarracks = 0;
    for (int nation = 0; nation < 7; ++nation) {
        SCOPED_TRACE(nation);
        const int owner = (nation + 1) % 7;
        // A land territory of the owner where none of its armies stand.
        C_MANTerritory* target = nullptr;
        for (int id = 1; id <= 600 && target == nullptr; ++id) {
            C_MANTerritory* t = table->GetTerritPtr(id);
            if (!t || t->IsSeaTerritory() || t->GetOwner() != owner) continue;
            bool defended = false;
            for (const auto& weak : t->GetTempUnits())
                if (const auto army = weak.lock()) defended = defended || army->GetNation() == owner;
            if (!defended) target = t;
        }
        ASSERT_NE(target, nullptr);
        const int spyModel = 980 + nation;
        const auto spy = std::dynamic_pointer_cast<CMANSpyArmy>(armies->CreateArmy(nation, target->GetId(), 1, &spyModel, nullptr));
        ASSERT_NE(spy, nullptr);
        ASSERT_EQ(spy->GetRank(), 0);
        auto chance = [&](int kind) {
            spy->SetSabotageOrder(target->GetId(), kind);
            return spy->GetActionChance(CMANSpyArmy::SPY_SABOTAGE);
        };
        const float base = spy->GetBaseChance(spy->GetDifficulty(CMANSpyArmy::SPY_SABOTAGE));
        const float airfield = chance(kAirfield);
        EXPECT_GT(airfield, 0.0f);
        EXPECT_NEAR(airfield, base - 0.1f * C_MANTerritory::GetBuildingTableCost(kAirfield), 1e-3f);
        EXPECT_GT(chance(kBarracks), 0.0f);
        armies->DeleteArmy(spy.get());
        armies->PurgeDeletedArmies();
    }
}

}  // namespace
