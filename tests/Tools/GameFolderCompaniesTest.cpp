// The forces of the shipped maps (every catalogue map, with its row's two nations) stand on rows
// of the battle unit table the build made: every unit line of a map's objects file names a model
// of its nation of the class and type the force asks for (riflemen, machine-gunners, snipers, mortar teams; battle tanks, a troop lorry, a towed
// anti-tank gun and a towed quad flak gun; fighters and level bombers), the coast map's ships are
// the two with turrets and broadsides, and the nation file counts them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "GameFileSupport.h"
#include "tools/MapGen/BattleMaps.h"

namespace {

// The unit class and type of each model within a nation's hundred.
const std::map<int, std::pair<int, int>> kCompanyKinds = {
    {0, {0, 0}},   {1, {0, 12}},  {23, {0, 3}},  {21, {0, 14}}, {5, {1, 23}},
    {14, {1, 25}}, {24, {1, 18}}, {34, {1, 16}}, {7, {2, 27}},  {8, {2, 29}},
};

}  // namespace

TEST(GameFolderCompanies, EverySoldierOfTheShippedMapsHasItsUnitRow) {
    const std::map<int, tooltest::T_UnitRow> rows = tooltest::UnitRows();
    ASSERT_FALSE(rows.empty());
    int fullForces = 0;
    for (const mapgen::T_CatalogueMap& map : mapgen::kCatalogueMaps) {
        const int number = map.number;
        SCOPED_TRACE(number);
        char folder[32], pack[16];
        std::snprintf(folder, sizeof folder, "RTS/Maps/map_%03d/", number);
        std::snprintf(pack, sizeof pack, "map_%03d.dat", number);
        const std::string objects = tooltest::GameFile((std::string(folder) + "Objects.fld").c_str(), pack);
        ASSERT_FALSE(objects.empty());
        int soldiers = 0, vehicles = 0, aircraft = 0;
        std::vector<int> ships;
        const std::regex unitLine("(^|\n)0 0 (\\d+) ");
        for (auto it = std::sregex_iterator(objects.begin(), objects.end(), unitLine); it != std::sregex_iterator(); ++it) {
            const int model = std::stoi((*it)[2]);
            const auto row = rows.find(model);
            ASSERT_NE(row, rows.end()) << "model " << model << " has no unit row";
            if (model >= 800) {
                ships.push_back(model);
                EXPECT_EQ(row->second.unitClass, 4) << model;
                continue;
            }
            EXPECT_EQ(row->second.nation, model / 100) << model;
            // The catalogue row's two nations, and no other.
            EXPECT_TRUE(model / 100 == map.playerNation || model / 100 == map.enemyNation) << model;
            ASSERT_EQ(kCompanyKinds.count(model % 100), 1u) << model;
            const std::pair<int, int> kind = kCompanyKinds.at(model % 100);
            EXPECT_EQ(row->second.unitClass, kind.first) << model;
            EXPECT_EQ(row->second.type, kind.second) << model;
            soldiers += kind.first == 0;
            vehicles += kind.first == 1;
            aircraft += kind.first == 2;
        }
        EXPECT_EQ(soldiers, 60);
        // A cramped start may leave a vehicle out (map 200's does); the first maps bring them all.
        EXPECT_GE(vehicles, 9);
        if (number <= 1) {
            EXPECT_EQ(vehicles, 10);
        }
        fullForces += vehicles == 10;
        EXPECT_EQ(aircraft, 6);
        // The ships where the map has naval points for them.
        const std::string points = tooltest::GameFile((std::string(folder) + "SpecialPoints.xml").c_str(), pack);
        const bool naval = points.find("<NavalPoint ") != std::string::npos;
        EXPECT_EQ(ships, naval ? std::vector<int>({800, 801}) : std::vector<int>{});
        const std::string nations = tooltest::GameFile((std::string(folder) + "RTSInitialNations.xml").c_str(), pack);
        const std::string counts = "infantry_units=\"60\" vehicle_units=\"" + std::to_string(vehicles) + "\" air_units=\"6\"";
        EXPECT_NE(nations.find(counts), std::string::npos) << nations;
    }
    EXPECT_GE(fullForces, static_cast<int>(mapgen::kCatalogueMaps.size()) - 1);
}
