// The companies of the shipped maps stand on rows of the battle unit table the build made: every
// soldier line of a map's objects file names a model of its nation's infantry, of the kind the
// company asks for (riflemen, machine-gunners, snipers, mortar teams), and the nation file counts
// them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include "GameFileSupport.h"

namespace {

// The unit type of each model within a nation's hundred.
const std::map<int, int> kCompanyTypes = {{0, 0}, {1, 12}, {23, 3}, {21, 14}};

}  // namespace

TEST(GameFolderCompanies, EverySoldierOfTheShippedMapsHasItsUnitRow) {
    const std::map<int, tooltest::T_UnitRow> rows = tooltest::UnitRows();
    ASSERT_FALSE(rows.empty());
    for (const int number : {0, 1}) {
        SCOPED_TRACE(number);
        char folder[32], pack[16];
        std::snprintf(folder, sizeof folder, "RTS/Maps/map_%03d/", number);
        std::snprintf(pack, sizeof pack, "map_%03d.dat", number);
        const std::string objects = tooltest::GameFile((std::string(folder) + "Objects.fld").c_str(), pack);
        ASSERT_FALSE(objects.empty());
        int soldiers = 0;
        const std::regex unitLine("(^|\n)0 0 (\\d+) ");
        for (auto it = std::sregex_iterator(objects.begin(), objects.end(), unitLine); it != std::sregex_iterator(); ++it) {
            const int model = std::stoi((*it)[2]);
            ++soldiers;
            const auto row = rows.find(model);
            ASSERT_NE(row, rows.end()) << "model " << model << " has no unit row";
            EXPECT_EQ(row->second.nation, model / 100) << model;
            EXPECT_EQ(row->second.unitClass, 0) << model;
            ASSERT_EQ(kCompanyTypes.count(model % 100), 1u) << model;
            EXPECT_EQ(row->second.type, kCompanyTypes.at(model % 100)) << model;
        }
        EXPECT_EQ(soldiers, 60);
        const std::string nations = tooltest::GameFile((std::string(folder) + "RTSInitialNations.xml").c_str(), pack);
        EXPECT_NE(nations.find("infantry_units=\"60\""), std::string::npos) << nations;
    }
}
