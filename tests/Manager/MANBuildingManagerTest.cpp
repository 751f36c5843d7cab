// The building manager: the thirty building tables read by model id, the kind tests and the cost
// the scripts read, the capital monuments placed on their territories, drawn and picked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

// Fixture for the table tests. Each test writes its own XML files and then asks for the manager
// singleton, which TearDown releases so that no records carry over into the next test.
class BuildingManagerTables : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFiles();
        // Must follow ResetFiles, which deletes the file manager; set before it, the flag would go
        // with the old instance.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    }
    void TearDown() override {
        CMANBuildingManager::ReleaseInstance();
        ResetFiles();
    }
    static void ResetFiles() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }
    // The file id only picks the file name, for example 250 gives MANbuilding0250.xml, with the 0
    // a fixed part of the name and not padding. The id that counts as the key is the modelid
    // inside the elements, so the two may differ on purpose.
    void WriteBuilding(int fileId, const std::string& elements) const {
        const std::filesystem::path file =
            m_dir.Path() / "Tables" / "Buildings" / ("MANbuilding0" + std::to_string(fileId) + ".xml");
        std::filesystem::create_directories(file.parent_path());
        testsupport::WriteFile(file, "<?xml version=\"1.0\"?>\n<buildings>\n" + elements + "</buildings>\n");
        // Path lookups made before the file existed must not decide whether it is found now.
        ClearLoosePathCache();
    }

    testsupport::ScopedTempDir m_dir;
};

TEST_F(BuildingManagerTables, RecordsAreKeyedByModelIdWithTheirDefaults) {
    WriteBuilding(250, R"(<man_building_fixed_data modelid="250" cost="400" turns="2" mcost="20" constructionBranch="UNIT_CLASS_INFANTRY"/>)");
    // No mcost and a branch outside the table.
    WriteBuilding(251, R"(<man_building_fixed_data modelid="251" cost="900" constructionBranch="UNIT_CLASS_SUBMARINE"/>)");
    // This file fills another kind's record; a later file giving the same id wins.
    WriteBuilding(252, R"(<man_building_fixed_data modelid="260" cost="1" constructionBranch="UNIT_CLASS_NAVAL"/>)");
    WriteBuilding(260, R"(<man_building_fixed_data modelid="260" cost="600"/>)");
    // Missing and out-of-range ids are skipped; other elements are not read.
    WriteBuilding(253, R"(<man_building_fixed_data cost="5"/><man_building_fixed_data modelid="280" cost="5"/><other modelid="253"/>)");
    CMANBuildingManager* manager = CMANBuildingManager::GetInstancePtr();
    // The count is of files read, not of records kept. Five files are written, but they hold only
    // four usable elements, and those fill three kinds: 0, 1 and 10.
    EXPECT_EQ(manager->LoadBuildingFixedData(), 5);
    // Kinds without a record give null and are passed over; a record that exists must sit at
    // modelid minus 250.
    for (int kind = 0; kind < 30; ++kind)
        if (const TF_MANBuilding* record = manager->GetBuildingFixedData(kind)) { EXPECT_EQ(record->modelid, 250 + kind); }

    const TF_MANBuilding* barracks = manager->GetBuildingFixedData(0);
    ASSERT_NE(barracks, nullptr);
    EXPECT_EQ(barracks->modelid, 250);
    EXPECT_EQ(barracks->turns, 2);
    EXPECT_FLOAT_EQ(barracks->mcost, 20.0f);
    EXPECT_EQ(barracks->constructionBranch, 0);
    const TF_MANBuilding* elite = manager->GetBuildingFixedData(1);
    ASSERT_NE(elite, nullptr);
    // With mcost left out the record holds 50, and with turns left out it holds -1.
    EXPECT_FLOAT_EQ(elite->mcost, 50.0f);
    EXPECT_EQ(elite->turns, -1);
    // An unknown branch name ends as -1, the same value as a missing one, so a reader of the
    // record can't tell the two apart.
    EXPECT_EQ(elite->constructionBranch, -1);
    // File 252 exists but its element carries id 260, so kind 2 stays empty. Kind 3 is empty too,
    // because nothing in file 253 has a usable id.
    EXPECT_EQ(manager->GetBuildingFixedData(2), nullptr);
    EXPECT_EQ(manager->GetBuildingFixedData(3), nullptr);
    const TF_MANBuilding* port = manager->GetBuildingFixedData(10);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->cost, 600);
    // The later element has no branch attribute and the result is -1: the second record replaces
    // the first whole and is not merged with it.
    EXPECT_EQ(port->constructionBranch, -1);
    // Each building object points at its kind's record.
    EXPECT_EQ(manager->GetBuildingPtr(250)->GetFixedRecord(), barracks);
    // The building object exists even when its kind has no record, so callers must check the
    // record pointer for null.
    EXPECT_EQ(manager->GetBuildingPtr(252)->GetFixedRecord(), nullptr);
}

TEST_F(BuildingManagerTables, ConstructionCostWithoutRecordIsMinusOne) {
    WriteBuilding(265, R"(<man_building_fixed_data modelid="265" cost="1600"/>)");
    CMANBuildingManager* manager = CMANBuildingManager::GetInstancePtr();
    manager->LoadBuildingFixedData();
    EXPECT_EQ(manager->GetBuildingtConstructionCost(15), 1600);
    // Kinds -1 and 30 lie outside the table, while 0, 14 and 29 are valid but were given no file.
    // Both situations give -1, which must not be taken for a real cost.
    for (int kind : {-1, 0, 14, 29, 30}) EXPECT_EQ(manager->GetBuildingtConstructionCost(kind), -1) << kind;
    EXPECT_EQ(manager->GetBuildingFixedData(-1), nullptr);
    EXPECT_EQ(manager->GetBuildingFixedData(30), nullptr);
}

TEST(BuildingManagerKinds, ScriptTestsOfAKind) {
    // The range runs past both ends of the table, so the static tests must also answer false for
    // kinds that don't exist.
    for (int kind = -1; kind <= 31; ++kind) {
        // Kind 9 is the gap: 0 to 8 and 10 are factories.
        const bool factory = (kind >= 0 && kind <= 8) || kind == 10;
        EXPECT_EQ(CMANBuildingManager::IsFactory(kind), factory) << kind;
        EXPECT_EQ(CMANBuildingManager::IsAirfield(kind), kind == 11) << kind;
        EXPECT_EQ(CMANBuildingManager::IsResearchCentre(kind), kind == 15) << kind;
    }
    CMANBuildingManager* manager = CMANBuildingManager::GetInstancePtr();
    for (int kind = 0; kind < 30; ++kind) {
        const CMANBuilding* building = manager->GetBuildingPtr(250 + kind);
        ASSERT_NE(building, nullptr);
        EXPECT_EQ(building->GetKind(), kind);
        EXPECT_EQ(building->IsHeadquarters(), kind >= 16 && kind <= 22) << kind;
        EXPECT_EQ(building->IsCapitalMonument(), kind >= 23) << kind;
        // For monuments the model number is not the lookup id. Kind 23 is fetched with 273 but
        // reports model 267, and kind 29 is fetched with 279 but reports 273, which is also the
        // lookup id of kind 23. Never pass one where the other is expected.
        EXPECT_EQ(building->GetModelNumber(), kind < 23 ? 250 + kind : 267 + kind - 23) << kind;
    }
    CMANBuildingManager::ReleaseInstance();
}

// ---- Monuments -------------------------------------------------------------------------------

class BuildingManagerMonuments : public ::testing::Test {
protected:
    // The capital territories, each with a centre of its own; the last one missing.
    void MakeCapitals(bool withLast) {
        for (const auto& place : CMANBuildingManager::kMonumentPlaces) {
            if (!withLast && place.nation == 6) continue;
            C_MANTerritory& territory = world.Territory(place.territoryId, place.nation);
            // The nation number serves as the x coordinate, so every capital has a different
            // centre and a monument put on the wrong one would show.
            territory.SetCenter3DLocation({static_cast<float>(place.nation), 1.0f, 0.0f});
            // Squares are added farthest first, at 0.2, 0.1 and 0 from the centre, so taking
            // simply the first one would pick the wrong square.
            for (int i = 0; i < 3; ++i)
                territory.GetData()->squares.emplace_back(
                    vector3<float>{static_cast<float>(place.nation) + 0.1f * static_cast<float>(2 - i), 1.0f, 0.0f}, true);
        }
    }

    QueryWorld world;
};

TEST_F(BuildingManagerMonuments, MonumentsStandOnTheirCapitalsAndMissingTerritoriesAreSkipped) {
    for (int nation = 0; nation < 7; ++nation) CMANFactionManager::GetInstancePtr()->CreateFaction(nation);
    MakeCapitals(false);
    CMANBuildingManager* manager = CMANBuildingManager::GetInstancePtr();
    // The log is a shared singleton, so the test compares against the count before the call and
    // not against zero.
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    EXPECT_EQ(manager->CreateCapitalBuildings(), 6);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors + 1);
    for (const auto& place : CMANBuildingManager::kMonumentPlaces) {
        if (place.nation == 6) {
            EXPECT_FALSE(manager->IsMonumentPlaced(place.kind));
            continue;
        }
        C_MANTerritory* territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(place.territoryId);
        CMANBuilding* monument = manager->GetBuildingPtr(250 + place.kind);
        EXPECT_TRUE(manager->IsMonumentPlaced(place.kind));
        // The territory's slot is indexed by kind and holds the manager's own object, not a copy.
        EXPECT_EQ(territory->GetBuildings()[static_cast<std::size_t>(place.kind)], monument);
        EXPECT_FLOAT_EQ(territory->GetBuildingHealth()[static_cast<std::size_t>(place.kind)], 100.0f);
        EXPECT_EQ(CMANFactionManager::GetInstancePtr()->GetFaction(place.nation)->GetBuildingCount(place.kind), 1);
        EXPECT_FLOAT_EQ(monument->GetModelScale(), 0.008f);
    }
    // Kinds 24 and 25 stand off the centre; the square nearest them is the one taken.
    const CMANBuilding* palace = manager->GetBuildingPtr(274);
    // The centre is (1, 1, 0), and the offset of -0.26, -0.03 and 0.06 puts the monument at (0.74,
    // 0.97, 0.06).
    EXPECT_FLOAT_EQ(palace->GetPosition().x, 1.0f - 0.26f);
    EXPECT_FLOAT_EQ(palace->GetPosition().y, 1.0f - 0.03f);
    EXPECT_FLOAT_EQ(palace->GetPosition().z, 0.06f);
    const auto& squares = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(113)->GetData()->squares;
    ASSERT_EQ(squares.size(), 3u);
    // The square at x 1.0 was added last and is now first, so placing a monument reorders the list
    // by distance. Indexes into squares taken before the call no longer hold.
    EXPECT_FLOAT_EQ(squares[0].m_position.x, 1.0f);
    EXPECT_TRUE(squares[0].m_occupied);
    EXPECT_FALSE(squares[1].m_occupied);
    EXPECT_FALSE(squares[2].m_occupied);

    manager->DrawCapitalBuildings();
    // Kind 29 has no territory here, and only placed monuments are drawn.
    EXPECT_EQ(manager->GetBuildingPtr(279)->GetDrawCount(), 0);
    const auto* reichstag = dynamic_cast<CMANCapitalBuilding*>(manager->GetBuildingPtr(273));
    ASSERT_NE(reichstag, nullptr);
    EXPECT_EQ(reichstag->GetDrawCount(), 1);
    EXPECT_EQ(reichstag->GetBaseDrawCount(), 1);
    // A second call finds them in place and counts nothing twice.
    EXPECT_EQ(manager->CreateCapitalBuildings(), 0);
    EXPECT_EQ(CMANFactionManager::GetInstancePtr()->GetFaction(0)->GetBuildingCount(23), 1);
}

struct T_PickCase {
    const char* name;
    vector3<float> origin;
    vector3<float> direction;
    vector3<float> point;
    int expected;
};

TEST_F(BuildingManagerMonuments, PickingReturnsTheNearestHitOr31) {
    MakeCapitals(true);
    CMANBuildingManager* manager = CMANBuildingManager::GetInstancePtr();
    // The result 31 means no monument; it is outside the kinds 0 to 29.
    EXPECT_EQ(manager->PickCapitalBuilding({0, 0, 0}, T_Ray{{1, 0, 0}, {-5, 1, 0}}), 31);  // nothing placed yet
    ASSERT_EQ(manager->CreateCapitalBuildings(), 7);
    // Put kinds 23 and 26 on one line along x, the others far away.
    for (int kind = 23; kind <= 29; ++kind) manager->GetBuildingPtr(250 + kind)->SetPosition({0.0f, 50.0f + kind, 0.0f});
    // Positions are set after creation, because CreateCapitalBuildings places the monuments
    // itself.
    manager->GetBuildingPtr(273)->SetPosition({0.0f, 0.0f, 0.0f});
    manager->GetBuildingPtr(276)->SetPosition({2.0f, 0.0f, 0.0f});
    // Among the monuments the ray hits, the nearest to the point wins, not the nearest to the
    // ray's origin. With the point at x 3, kind 26 is 1 away and kind 23 is 3 away, so 26 is
    // returned although the ray meets 23 first. In the last case the point lies right on kind 23,
    // but the ray misses it, so 26 is returned.
    const T_PickCase cases[] = {
        {"no monument under the ray", {-5, 5, 0}, {1, 0, 0}, {0, 5, 0}, 31},
        {"both hit, point near the first", {-5, 0, 0}, {1, 0, 0}, {-1, 0, 0}, 23},
        {"both hit, point near the second", {-5, 0, 0}, {1, 0, 0}, {3, 0, 0}, 26},
        {"only the second hit", {2, 5, 0}, {0, -1, 0}, {0, 0, 0}, 26},
    };
    for (const T_PickCase& c : cases)
        EXPECT_EQ(manager->PickCapitalBuilding(c.point, T_Ray{c.direction, c.origin}), c.expected) << c.name;
    // Two monuments in one place: equal distances, the lower kind wins.
    manager->GetBuildingPtr(273)->SetPosition({2.0f, 0.0f, 0.0f});
    // Both monuments are now at x 2, each 1 away from the point.
    EXPECT_EQ(manager->PickCapitalBuilding({3, 0, 0}, T_Ray{{1, 0, 0}, {-5, 0, 0}}), 23);
}

}  // namespace
