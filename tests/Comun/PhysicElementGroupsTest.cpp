// The debris groups' numbers: the file of every group and the names of the three tables' series.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Comun/PhysicElementGroups.h"

namespace {

TEST(PhysicElementGroups, EveryGroupHasItsOwnFile) {
    const struct {
        int group;
        const char* file;
    } cases[] = {{0, "pe000000"},  {4, "pe000004"},  {5, "pe000006"},  {7, "pe000008"},  {8, "pe000600"},
                 {20, "pe000612"}, {21, "pe010000"}, {25, "pe010004"}, {26, "pe010006"}, {39, "pe010019"},
                 {40, "pe010600"}, {46, "pe010606"}, {59, "pe010619"}, {60, "pe020000"}, {64, "pe020004"},
                 {65, "pe020070"}, {70, "pe020082"}, {72, "pe020092"}, {76, "pe020103"}, {77, "pe020171"},
                 {81, "pe020192"}, {82, ""},         {-1, ""}};
    for (const auto& c : cases) EXPECT_STREQ(physicgroups::GroupFileName(c.group), c.file) << c.group;
    std::set<std::string> files;
    for (int g = 0; g < physicgroups::kGroupCount; ++g) files.insert(physicgroups::GroupFileName(g));
    EXPECT_EQ(files.size(), 82u);
    EXPECT_EQ(physicgroups::GroupFilePath(46), "Tables\\Physic Element Groups\\pe010606.xml");
    EXPECT_EQ(physicgroups::GroupFilePath(82), "");
}

TEST(PhysicElementGroups, TheTablesNamesTurnIntoGroupNumbers) {
    const struct {
        const char* name;
        int unit, building, element;
    } cases[] = {
        {"FRAGUNGE_00", 60, 8, 40},      {"FRAGUNGE_03", 63, 8, 40},      {"FRAGBUEU_04", 4, 4, 40},
        {"FRAGBUEU_05", 60, 4, 40},      {"FRAGBUEU_06", 60, 5, 40},      {"FRAGBUEU_03", 3, 3, 40},
        {"FRAGUNUS_02", 75, 8, 40},      {"FRAGAIRUNIT_0081", 70, 8, 40}, {"FRAGAIRUNIT_0082", 70, 8, 40},
        {"FRAGAIRUNIT_0080", 68, 8, 40}, {"FRAGAIRUNIT_0392", 81, 8, 40}, {"FRAGBUCO_00", 60, 8, 40},
        {"FRAGBUCO_12", 60, 20, 40},     {"FRAGBUCO_13", 60, 8, 40},      {"FRAGPREU_00", 60, 8, 21},
        {"FRAGPREU_04", 60, 8, 25},      {"FRAGPREU_05", 60, 8, 40},      {"FRAGPREU_06", 60, 8, 26},
        {"FRAGPREU_19", 60, 8, 39},      {"FRAGPRCO_00", 60, 8, 40},      {"FRAGPRCO_19", 60, 8, 59},
        {"FRAGPRCO_20", 60, 8, 40},      {"", 60, 8, 40},                 {"fragunge_00", 60, 8, 40},
        {"FRAGPRCO_1", 60, 8, 40},       {"FRAGPRCO_x1", 60, 8, 40},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(physicgroups::UnitGroup(c.name), c.unit) << c.name;
        EXPECT_EQ(physicgroups::BuildingGroup(c.name), c.building) << c.name;
        EXPECT_EQ(physicgroups::ElementGroup(c.name), c.element) << c.name;
    }
    EXPECT_EQ(physicgroups::UnitGroup(static_cast<const char*>(nullptr)), 60);
    // A number already: kept when it is a group.
    EXPECT_EQ(physicgroups::UnitGroup(73), 73);
    EXPECT_EQ(physicgroups::UnitGroup(82), 60);
    EXPECT_EQ(physicgroups::BuildingGroup(-1), 8);
    EXPECT_EQ(physicgroups::ElementGroup(100), 40);
}

}  // namespace
