// The forces the shipped maps bring to a battle started straight on them: every unit the map's
// generator planned stands in its objects file, and with the shipped configuration every unit
// goes to the group of a nation the map's nation table makes an army of (its ships included).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Rts/BattleObjectsFile.h"
#include "TestSupport.h"

using namespace battle_objects;

namespace {

// Each force: a company of 30, five vehicles and guns, and its aircraft.
constexpr int kSoldiersPerForce = 30;
constexpr int kVehiclesPerForce = 5;

struct T_MapNations {
    std::vector<int> ids;
    std::map<int, int> units;  // numUnits by nation
    int infantry = 0, vehicles = 0;
};

T_MapNations ReadNations(const std::string& text) {
    T_MapNations n;
    const std::regex faction("<faction id=\"(\\d+)\" numUnits=\"(\\d+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), faction); it != std::sregex_iterator(); ++it) {
        n.ids.push_back(std::stoi((*it)[1]));
        n.units[n.ids.back()] = std::stoi((*it)[2]);
    }
    std::smatch m;
    if (std::regex_search(text, m, std::regex("infantry_units=\"(\\d+)\" vehicle_units=\"(\\d+)\"")))
        n.infantry = std::stoi(m[1]), n.vehicles = std::stoi(m[2]);
    return n;
}

int ShippedBando() {
    std::ifstream in(ZRHAB_SHIPPED_CONFIG);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("BANDO=", 0) == 0) return std::stoi(line.substr(6));
    return -1;
}

// The shipped unit table's nations: a nation's hundred, the shared ships naval.
UnitModelLookup ShippedUnits() {
    return [](int model, T_UnitModelInfo* out) {
        if (model < 0 || model > 805) return false;
        const bool ship = model >= 800;
        if (out) *out = T_UnitModelInfo{ship ? 7 : model / 100, ship ? 4 : 1, 0};
        return true;
    };
}

TEST(ShippedMapForces, EveryMapPlacesAllItsUnitsForArmiesOfTheBattle) {
    const int bando = ShippedBando();
    ASSERT_GE(bando, 0) << ZRHAB_SHIPPED_CONFIG;
    int maps = 0, mapsWithShips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZRHAB_MAPS_DIR)) {
        const std::string name = entry.path().filename().string();
        const std::filesystem::path folder = entry.path() / "RTS" / "Maps" / name;
        if (!std::filesystem::exists(folder / "Objects.fld")) continue;
        ++maps;
        const T_MapNations nations = ReadNations(testsupport::ReadFile(folder / "RTSInitialNations.xml"));
        ASSERT_EQ(nations.ids.size(), 2u) << name;
        EXPECT_EQ(nations.infantry, 2 * kSoldiersPerForce) << name;
        EXPECT_EQ(nations.vehicles, 2 * kVehiclesPerForce) << name << ": every vehicle and gun stands on the map";
        const std::string text = testsupport::ReadFile(folder / "Objects.fld");
        const std::vector<T_ObjectLine> lines = ParseObjectsFile(text.data(), text.size()).lines;
        T_ObjectGroupingOptions options;
        options.interfaceMode = 1;
        options.bando = ShipNationGroup(bando, nations.ids);
        options.units = ShippedUnits();
        const T_ObjectGroups groups = GroupObjectLines(lines, options);
        EXPECT_EQ(groups.skippedUnits, 0) << name;
        bool ships = false;
        for (const T_ObjectLine& line : lines) ships = ships || (line.kind == 0 && line.model >= 800);
        mapsWithShips += ships ? 1 : 0;
        // The ships go to the configured side when it fights, so a nation's share may differ from
        // its announced reserve; the whole does not.
        std::size_t grouped = 0, announced = 0;
        for (const auto& [nation, units] : nations.units) announced += static_cast<std::size_t>(units);
        for (std::size_t g = 0; g < groups.nations.size(); ++g) {
            if (groups.nations[g].empty()) continue;
            grouped += groups.nations[g].size();
            EXPECT_TRUE(nations.units.count(static_cast<int>(g)))
                << name << ": " << groups.nations[g].size() << " units for nation " << g << ", not in the battle";
        }
        EXPECT_EQ(grouped, announced) << name;
    }
    EXPECT_GE(maps, 50);
    EXPECT_GT(mapsWithShips, 0);
}

TEST(ShippedMapForces, ShipsSailForTheConfiguredSideOnlyWhenItFights) {
    const struct {
        int bando;
        std::vector<int> nations;
        int group;
    } cases[] = {
        {0, {3, 0}, 0},  // the configured side fights: its ships
        {0, {5, 4}, 5},  // it does not: the map's first nation
        {6, {6}, 6},
        {2, {}, 2},      // no nations yet: as configured
    };
    for (const auto& c : cases) EXPECT_EQ(ShipNationGroup(c.bando, c.nations), c.group) << c.bando;
}

}  // namespace
