// The debris groups: the file of every group and the fallback of a number outside them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Comun/PhysicElementGroups.h"

namespace {

// The file numbers have gaps, as between group 4 (pe000004) and group 5 (pe000006), so the table
// samples both sides of many of them. Outside the groups the name is an empty string, not a null
// pointer.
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
    // The set drops duplicates, so 82 names left over means that at least 82 groups have a file of
    // their own.
    std::set<std::string> files;
    for (int g = 0; g < physicgroups::kGroupCount; ++g) files.insert(physicgroups::GroupFileName(g));
    EXPECT_EQ(files.size(), 82u);
    EXPECT_EQ(physicgroups::GroupFilePath(46), "Tables\\Physic Element Groups\\pe010606.xml");
    EXPECT_EQ(physicgroups::GroupFilePath(82), "");
}

TEST(PhysicElementGroups, ANumberOutsideTheGroupsFallsBackToItsTablesGroup) {
    // A valid number is returned unchanged, even beyond the fallback. Others get a fixed group: 60
    // for units, 8 for buildings, 40 for elements.
    EXPECT_EQ(physicgroups::UnitGroup(73), 73);
    EXPECT_EQ(physicgroups::UnitGroup(82), 60);
    EXPECT_EQ(physicgroups::BuildingGroup(-1), 8);
    EXPECT_EQ(physicgroups::BuildingGroup(0), 0);
    EXPECT_EQ(physicgroups::ElementGroup(100), 40);
    EXPECT_EQ(physicgroups::ElementGroup(59), 59);
}

}  // namespace
