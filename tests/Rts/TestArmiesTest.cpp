// The test armies' pools, rows and file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "CampaignUnitsFixture.h"
#include "Comun/Randomizer.h"
#include "LogCapture.h"
#include "Rts/TestArmies.h"

namespace {

// Exercises the generation of test armies from the bottom up: first the walk that places units
// cell by cell from a base, then the model pools and the output paths, and at the end whole runs
// through the object manager. The walk and pool tests need no map or units. The generation tests
// share a fixture that lays a 512x512 grid, opens the switch in the shared configuration and sets
// the unit counts to zero, so a test asks only for what it sets itself before GenerateTestArmies.
// The eight cells expected of the bare walk are expected again of the generated units, which ties
// the two levels together.
TEST(TestArmiesWalkTest, VehiclesOnA512MapStartAt169x122) {
    // No start points: the default bases; eight vehicles, every cell free.
    CTestArmyWalk walk(kTestArmyDefaultBases[0], kTestArmyDefaultBases[1], 512, 512);
    // The row runs along x with 3 per unit of size and drifts along z with 1. Size 2 therefore
    // gives steps of 6 and 2: 169 to 175 and 122 to 124.
    EXPECT_EQ(walk.GetU(), 3);
    EXPECT_EQ(walk.GetV(), 1);
    // Seven units fill a row. The eighth falls back to x 169, while z goes on by its usual 2, from
    // 134 to 136.
    const int expected[8][2] = {{169, 122}, {175, 124}, {181, 126}, {187, 128},
                                {193, 130}, {199, 132}, {205, 134}, {169, 136}};
    for (int j = 0; j < 8; ++j) {
        walk.Advance(2, j);
        EXPECT_EQ(static_cast<int>(walk.GetX()), expected[j][0]) << j;
        EXPECT_EQ(static_cast<int>(walk.GetZ()), expected[j][1]) << j;
    }
}

// The axis with the wider gap between the two bases gets the 3, the other the 1, and each sign
// points from the base to the map's centre at 256. For the first case the gaps are 240 and 130, so
// x gets the 3; 400 lies beyond 256 and gives -3, 250 lies short of it and gives +1.
TEST(TestArmiesWalkTest, RowsRunTowardsTheCentre) {
    const struct {
        float base[3], other[3];
        int u, v;
    } cases[] = {
        {{400, 0, 250}, {160, 0, 120}, -3, 1},   // east of the centre, wider apart along x
        {{100, 0, 400}, {120, 0, 100}, 1, -3},   // south of the centre, wider apart along z
        {{300, 0, 300}, {300, 0, 300}, -1, -3},  // no spread: along z
    };
    for (const auto& c : cases) {
        CTestArmyWalk walk(c.base, c.other, 512, 512);
        EXPECT_EQ(walk.GetU(), c.u);
        EXPECT_EQ(walk.GetV(), c.v);
    }
    // Leaving the map starts a new row at the base.
    const float base[3] = {500, 0, 10}, other[3] = {100, 0, 20};
    // The bases are 400 apart in x and 10 in z, and 500 is east of the centre, so u is -3.
    CTestArmyWalk walk(base, other, 512, 512);
    walk.Advance(2, 1);
    EXPECT_FLOAT_EQ(walk.GetX(), 494.0f);
    // From 494 a step of -3 * 200 would end at -106, off the map. The walk comes back beside its
    // base instead.
    walk.Advance(200, 1);
    EXPECT_FLOAT_EQ(walk.GetX(), 491.0f);
}

TEST(TestArmiesPoolTest, DrawsStayInTheirPoolsAndSkipTheExcludedModels) {
    // Fixed seeds make the draws the same on each run.
    CRandomizer random(7u, 8u, 9u);
    const struct {
        bool us;
        ETestArmyPool pool;
        int first, last;
    } cases[] = {{true, TEST_POOL_AIR, 371, 392},     {true, TEST_POOL_VEHICLES, 313, 367},
                 {true, TEST_POOL_INFANTRY, 300, 312}, {false, TEST_POOL_AIR, 70, 92},
                 {false, TEST_POOL_VEHICLES, 13, 67},  {false, TEST_POOL_INFANTRY, 0, 12}};
    for (const auto& c : cases) {
        const T_TestArmyPool pool = GetTestArmyPool(c.us, c.pool, c.us ? 307 : 7, c.us ? 309 : 9);
        std::set<int> seen;
        // The widest pool here holds 55 models (313 to 367), so 2000 draws leave practically no
        // chance that one is missed.
        for (int i = 0; i < 2000; ++i) {
            const int model = pool.Draw(random);
            ASSERT_GE(model, c.first);
            ASSERT_LE(model, c.last);
            seen.insert(model);
        }
        // The whole range must turn up, excluded models included: US infantry has to show all 13
        // numbers from 300 to 312 although 307 and 309 were passed as excluded. Draw does not
        // filter, so its caller has to ask IsExcluded.
        EXPECT_EQ(static_cast<int>(seen.size()), c.last - c.first + 1);
    }
    EXPECT_TRUE(GetTestArmyPool(true, TEST_POOL_AIR, -1, -1).IsExcluded(392));
    EXPECT_TRUE(GetTestArmyPool(true, TEST_POOL_VEHICLES, -1, -1).IsExcluded(340));
    for (int model : {13, 16, 17, 47}) EXPECT_TRUE(GetTestArmyPool(false, TEST_POOL_VEHICLES, -1, -1).IsExcluded(model));
    EXPECT_TRUE(GetTestArmyPool(true, TEST_POOL_INFANTRY, 307, 309).IsExcluded(307));
    EXPECT_TRUE(GetTestArmyPool(true, TEST_POOL_INFANTRY, 307, 309).IsExcluded(309));
    EXPECT_FALSE(GetTestArmyPool(true, TEST_POOL_INFANTRY, 307, 309).IsExcluded(308));
    // Passing -1 means that no extra model is excluded; it is not itself taken as an excluded
    // number.
    EXPECT_FALSE(GetTestArmyPool(false, TEST_POOL_INFANTRY, -1, -1).IsExcluded(-1));
}

TEST(TestArmiesPoolTest, FilesLieInTheMapFolder) {
    std::string objects, nations;
    // The map number is padded to three digits, 7 to map_007. Numbers such as 300 and -1 are
    // refused with false.
    ASSERT_TRUE(GetTestArmyFilePaths(7, &objects, &nations));
    EXPECT_EQ(objects, "RTS\\Maps\\map_007\\RandomObjects.fld");
    EXPECT_EQ(nations, "RTS\\Maps\\map_007\\RandomRTSInitialNations.xml");
    EXPECT_FALSE(GetTestArmyFilePaths(300, &objects, &nations));
    EXPECT_FALSE(GetTestArmyFilePaths(-1, &objects, &nations));
}

// ---- Through the object manager

class TestArmiesGenerateTest : public campaignunitstest::CampaignUnitsFixture {
protected:
    // The base fixture comes first because the map used on the next line is its own. Only models
    // 313 to 367, the US vehicle pool, enter the unit table; the tests for missing infantry and
    // German vehicles rely on that gap.
    void SetUp() override {
        CampaignUnitsFixture::SetUp();
        ASSERT_TRUE(map->CreateCellGrid(512, 512));
        C_Config* config = C_Config::GetInstancePtr();
        config->URG_ENABLE = true;
        config->ID_MAPA = 7;
        config->URG_NUM_USA_AIR_UNITS = config->URG_NUM_USA_VEHICLE_UNITS = config->URG_NUM_USA_INFANTRY_UNITS = 0;
        config->URG_NUM_GER_AIR_UNITS = config->URG_NUM_GER_VEHICLE_UNITS = config->URG_NUM_GER_INFANTRY_UNITS = 0;
        for (int model = 313; model <= 367; ++model) AddUnitModel(model, 3, 1, 23);
        Record().Init(12.0f, 0, 2);
        Record().AddNation(0, 0, 0, 0);
        Record().AddNation(3, 0, 0, 1);
        MakeArmies(3);
    }
};

TEST_F(TestArmiesGenerateTest, USVehiclesOnA512MapStartAt169x122AndTheFilesAreWritten) {
    testsupport::LogCapture log;
    C_Config::GetInstancePtr()->URG_NUM_USA_VEHICLE_UNITS = 8;
    manager->GenerateTestArmies();
    // Stops the test here if the count is off, since the loop below reads units 0 to 7.
    ASSERT_EQ(manager->GetUnits().size(), 8u);
    const int expected[8][2] = {{169, 122}, {175, 124}, {181, 126}, {187, 128},
                                {193, 130}, {199, 132}, {205, 134}, {169, 136}};
    for (int i = 0; i < 8; ++i) {
        float x, y, z;
        manager->GetUnit(i)->GetPosition(&x, &y, &z);
        EXPECT_EQ(C_Mapa::CellOf(x, z), (C_Mapa::T_Cell{expected[i][0], expected[i][1]})) << i;
        // 340 lies inside the vehicle range and is in the table, so only the pool's exclusion
        // keeps it out.
        EXPECT_NE(manager->GetUnit(i)->GetModelNumber(), 340);
        EXPECT_EQ(manager->GetUnit(i)->GetArmyId(), 3);
    }
    const std::string objects = testsupport::ReadFile("RTS/Maps/map_007/RandomObjects.fld");
    // The object file opens with the number of units on a line of its own, ended by CR and LF.
    EXPECT_EQ(objects.substr(0, 3), "8\r\n");
    EXPECT_TRUE(std::filesystem::exists("RTS/Maps/map_007/RandomRTSInitialNations.xml"));
}

// With no usable model the generator has to give up and report how many it placed, not draw
// forever. Each shortfall is logged once.
TEST_F(TestArmiesGenerateTest, CountsThatCannotBeReachedEndWithALogLine) {
    testsupport::LogCapture log;
    C_Config* config = C_Config::GetInstancePtr();
    config->URG_NUM_USA_INFANTRY_UNITS = 5;  // no infantry in the table
    config->URG_NUM_GER_VEHICLE_UNITS = 3;   // no German vehicles either
    manager->GenerateTestArmies();
    EXPECT_TRUE(manager->GetUnits().empty());
    EXPECT_EQ(log.Count("Infantry: 0 of 5 units"), 1u);
    EXPECT_EQ(log.Count("Vehicles: 0 of 3 units"), 1u);
}

TEST_F(TestArmiesGenerateTest, OffMeansNothing) {
    testsupport::LogCapture log;
    C_Config::GetInstancePtr()->URG_ENABLE = false;
    // A count above zero leaves the switch as the only reason for an empty result.
    C_Config::GetInstancePtr()->URG_NUM_USA_VEHICLE_UNITS = 8;
    manager->GenerateTestArmies();
    EXPECT_TRUE(manager->GetUnits().empty());
    // The check is on the working directory, so an RTS folder left there by anything else would
    // fail it too.
    EXPECT_FALSE(std::filesystem::exists("RTS"));
}

}  // namespace
