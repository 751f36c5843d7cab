// The territory table's tests: a loose data tree in a fresh working directory with small campaign
// tables written by the test, the process log captured there, the campaign rules set per test and
// every campaign singleton released around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Serialization/SerializedFile.h"
#include "Config/Config.h"
#include "Services/Log.h"
#include "TestSupport.h"

// Sets the fields of a territory that the turn work sets.
struct TerritoryTestAccess {
    // Fills the fields with recognisable values for comparison after saving and loading. The
    // numbers differ between fields, so two swapped numeric fields would show.
    static void SetSaved(C_MANTerritory& t) {
        t.m_nextUnitOrderId = 17;
        t.m_nextBuildingOrderId = 49999;
        t.m_automaticTaxes = true;
        t.m_automaticBuildings = false;
        t.m_automaticUnits = true;
        t.m_population = 123456;
        t.m_playerPresence = true;
        t.m_populationLoss = true;
        t.m_insurrection = true;
        t.m_isolated = true;
        // Each nation gets its own value, on both sides of zero: nation 0 has -200, nation 22 has
        // -2 and nation 23 has 7.
        for (int n = 0; n < C_MANTerritory::kNationCount; ++n) t.m_affinity[static_cast<std::size_t>(n)] = n * 9 - 200;
        t.m_taxRate = 0.35f;
        t.m_income = 812.25f;
        t.m_researchRate = 0.5f;
        t.m_buildingHealth[3] = 42.5f;
        t.m_reserved = 0;
        t.m_paidUnitType = 77;
        t.m_paidBuildingKind = 5;
    }
    // The vector holds plain pointers, so adding or erasing an element through this reference
    // neither creates nor frees a building.
    static std::vector<CMANBuilding*>& Buildings(C_MANTerritory& t) { return t.m_buildings; }
    static std::deque<ConstructElem>& UnitQueue(C_MANTerritory& t) { return t.m_unitQueue; }
    static std::deque<ConstructElem>& BuildingQueue(C_MANTerritory& t) { return t.m_buildingQueue; }
    static float TaxPercent(const C_MANTerritory& t) { return t.m_taxPercent; }
    static std::uint32_t NextUnitOrder(const C_MANTerritory& t) { return t.m_nextUnitOrderId; }
    static std::uint32_t NextBuildingOrder(const C_MANTerritory& t) { return t.m_nextBuildingOrderId; }
    static bool AutomaticTaxes(const C_MANTerritory& t) { return t.m_automaticTaxes; }
    static bool AutomaticBuildings(const C_MANTerritory& t) { return t.m_automaticBuildings; }
    static bool AutomaticUnits(const C_MANTerritory& t) { return t.m_automaticUnits; }
    static bool Isolated(const C_MANTerritory& t) { return t.m_isolated; }
    static bool Insurrection(const C_MANTerritory& t) { return t.m_insurrection; }
    static std::uint8_t Selected(const C_MANTerritory& t) { return t.m_selected; }
    static const vector3<float>& Center(const C_MANTerritory& t) { return t.m_center; }
};

namespace territoryworld {

// Archive-encodes a root into the bytes of a serialized file.
template <class T>
std::string Encode(const T& root) {
    // A failed write is reported by EXPECT_TRUE without ending the test, so the caller still
    // receives whatever bytes were written.
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(WriteSerializedFile(out, root));
    return out.str();
}

// Returns the reader's result code unchanged and checks nothing itself, so a test can feed it
// damaged bytes and compare the code.
template <class T>
int Decode(const std::string& bytes, T& root) {
    std::istringstream in(bytes, std::ios::binary);
    return ReadSerializedFile(in, root, false, static_cast<std::uint32_t>(bytes.size()));
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Released before the test as well as after it, so singletons left by an earlier test
        // cannot bring their tables along.
        ReleaseWorld();
        ResetDataFiles();
        // Has to follow ResetDataFiles, which deletes the manager: the flag is set on the instance
        // created afterwards.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        C_Log* log = C_Log::GetInstancePtr();
        // The log is closed before its file name changes, then opened on a file in the test's own
        // directory, where LogText reads it.
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
        C_Config* config = C_Config::GetInstancePtr();
        m_saved = *config;
        // The name and the testing flag have members of their own, and TearDown restores them from
        // there and not from m_saved.
        m_savedGameName = config->savedGameName;
        m_savedTesting = config->PRUEBAS;
        config->savedGameName.clear();
        config->USE_OF_AFFINITY = true;
        config->USE_OF_RAW = true;
        config->USE_OF_OIL = true;
        config->PRUEBAS = false;
        config->HISTORIC_RIGOR = 1;  // the 1939 tables
        config->BANDO = 0;
    }
    void TearDown() override {
        ReleaseWorld();
        C_Config* config = C_Config::GetInstancePtr();
        config->savedGameName = m_savedGameName;
        config->USE_OF_AFFINITY = m_saved.USE_OF_AFFINITY;
        config->USE_OF_RAW = m_saved.USE_OF_RAW;
        config->USE_OF_OIL = m_saved.USE_OF_OIL;
        config->PRUEBAS = m_savedTesting;
        config->HISTORIC_RIGOR = m_saved.HISTORIC_RIGOR;
        config->BANDO = m_saved.BANDO;
        // The log file lies in m_dir, which goes with the fixture after TearDown, so it has to be
        // closed by now.
        C_Log::GetInstancePtr()->Close();
        ResetDataFiles();
    }
    // The territories go first, while the armies, factions and buildings they may refer to still
    // exist. Keep that order when adding a singleton.
    static void ReleaseWorld() {
        CMANGlobeTerritories::ReleaseInstance();
        CMANGlobeTexturesManager::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CMANBuildingManager::ReleaseInstance();
    }
    static void ResetDataFiles() {
        // The path cache is cleared last, since paths found in one test's directory mean nothing
        // in the next one's.
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }

    // A table of "Tables/Territories/" with the given root and elements.
    void WriteTable(const std::string& fileName, const std::string& root, const std::string& elements) const {
        const std::filesystem::path file = m_dir.Path() / "Tables" / "Territories" / fileName;
        std::filesystem::create_directories(file.parent_path());
        // The cache is cleared after each write, so a path looked up before the file existed is
        // resolved again. Writing the same name twice replaces the table.
        testsupport::WriteFile(file, "<?xml version=\"1.0\"?>\n<" + root + ">\n" + elements + "</" + root + ">\n");
        ClearLoosePathCache();
    }
    bool Exists(const std::string& fileName) const {
        return std::filesystem::exists(m_dir.Path() / "Tables" / "Territories" / fileName);
    }
    std::string LogText() const { return testsupport::ReadFile(m_dir.Path() / "capture.txt"); }
    std::size_t LogCount(const std::string& needle) const {
        const std::string text = LogText();
        std::size_t count = 0;
        // The search goes on one character after each hit, so overlapping hits count: "aa" is
        // found twice in "aaa".
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
        return count;
    }

    testsupport::ScopedTempDir m_dir;
    GameConfig m_saved;
    std::string m_savedGameName;
    bool m_savedTesting = false;
};

// A small world for the table: which territories are sea, their owners and populations, their
// neighbours, squares and centres, and which ones the globe's textures show.
struct T_World {
    // The containers are sparse. A territory that is not listed is written as land, owned by
    // "OCEAN", with a population of 1000 and no neighbours or squares.
    std::set<int> sea;
    std::map<int, std::string> owners;  // nation keyword by territory; others unowned ("OCEAN")
    std::map<int, int> populations;
    std::map<int, std::vector<int>> neighbours;
    std::map<int, std::vector<vector3<float>>> squares;
    std::map<int, vector3<float>> centers;
    std::set<int> offGlobe;
    std::string armies;  // InitialArmies_1939 elements
};

class TableTest : public WorldTest {
protected:
    // Writes every table of the world for the 600 territories.
    void WriteWorld(const T_World& w) const {
        std::string fixed, start, neighbours, squares, centers;
        // Ids start at 1, and each of the 600 gets an element in every table written from this
        // loop, even when the test says nothing about it.
        for (int n = 1; n <= 600; ++n) {
            const bool sea = w.sea.count(n) != 0;
            // One buffer serves every line. snprintf cuts off longer text instead of overrunning,
            // which would leave broken XML, so owner keywords must stay short.
            char line[256];
            // Name and area follow from the id, so a test can predict them: territory 7 has name
            // text 5007 and area 7.
            std::snprintf(line, sizeof line, "<territory_data id=\"%d\" type=\"%s\" idTxtName=\"%d\" area=\"%d\"/>\n", n,
                          sea ? "SEA" : "LAND", 5000 + n, n);
            fixed += line;
            const auto owner = w.owners.find(n);
            const auto population = w.populations.find(n);
            std::snprintf(line, sizeof line, "<territory_data id=\"%d\" idNation=\"%s\" Population=\"%d\" Wealth=\"1.5\"/>\n",
                          n, owner != w.owners.end() ? owner->second.c_str() : "OCEAN",
                          population != w.populations.end() ? population->second : 1000);
            start += line;
            neighbours += "<TERRIT_" + std::to_string(n) + ">";
            if (const auto it = w.neighbours.find(n); it != w.neighbours.end()) {
                neighbours += "<NeighboursData Number=\"" + std::to_string(it->second.size()) + "\"";
                for (std::size_t i = 0; i < it->second.size(); ++i) {
                    // The attributes count from zero with three digits: neighbours 5 and 9 become
                    // Number="2" n000="5" n001="9".
                    std::snprintf(line, sizeof line, " n%03zu=\"%d\"", i, it->second[i]);
                    neighbours += line;
                }
                neighbours += "/>";
            }
            neighbours += "</TERRIT_" + std::to_string(n) + ">\n";
            squares += "<TERRIT_" + std::to_string(n) + "><CenterLocation longit=\"1.5\" latit=\"0.5\"/>";
            if (const auto it = w.squares.find(n); it != w.squares.end()) {
                squares += "<SquaresData Number=\"" + std::to_string(it->second.size()) + "\"";
                for (std::size_t i = 0; i < it->second.size(); ++i) {
                    const vector3<float>& p = it->second[i];
                    // Squares use the same numbering with one attribute per axis, the first being
                    // square000_x, square000_y and square000_z.
                    std::snprintf(line, sizeof line, " square%03zu_x=\"%g\" square%03zu_y=\"%g\" square%03zu_z=\"%g\"", i, p.x, i,
                                  p.y, i, p.z);
                    squares += line;
                }
                squares += "/>";
            }
            squares += "</TERRIT_" + std::to_string(n) + ">\n";
            const auto center = w.centers.find(n);
            // Unlisted territories all share this one centre, so a test that depends on positions
            // or distances must list its own.
            const vector3<float> c = center != w.centers.end() ? center->second : vector3<float>{0.0f, 12.68f, 0.0f};
            std::snprintf(line, sizeof line, "<TERRIT_%d><Center3DLocation X=\"%g\" Y=\"%g\" Z=\"%g\"/></TERRIT_%d>\n", n, c.x, c.y,
                          c.z, n);
            centers += line;
        }
        WriteTable("Territories_FixedData.xml", "TERRITORIES", fixed);
        WriteTable("Territories_1939.xml", "TERRITORIES", start);
        // The army elements go into the file as the test wrote them, without defaults.
        WriteTable("InitialArmies_1939.xml", "TERRITORIES", w.armies);
        WriteTable("Neighbours.xml", "TERRITORIES_NEIGHBOURS", neighbours);
        WriteTable("Squares.xml", "TERRITORIES_SQUARES", squares);
        WriteTable("Centers.xml", "TERRITORIES_CENTERS", centers);
    }

    // The globe's textures show every territory but the off-globe ones.
    static void ShowOnGlobe(const T_World& w) {
        CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
        for (int n = 1; n <= 600; ++n) {
            if (w.offGlobe.count(n)) continue;
            // The colour is between 1 and 200 and never 0. Territories 200 apart share one: 1, 201
            // and 401 all get 2.
            textures->SetColorCode(n, n % 200 + 1);
            // The slots run from 0 to 230, so they are shared too: slot 1 takes territories 1, 232
            // and 463.
            textures->AddTerritoryToSlot(n % 231, n);
        }
    }

    // The tables and the globe's slots must be in place before LoadTerritories. The returned table
    // belongs to its singleton and is valid until ReleaseWorld, which TearDown calls.
    CMANGlobeTerritories* Load(const T_World& w) {
        WriteWorld(w);
        ShowOnGlobe(w);
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        return table;
    }
};

}  // namespace territoryworld
