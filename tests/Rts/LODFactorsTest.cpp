// The detail-level factors: the lod_factors element, the LEVEL_OF_DETAIL scale, missing factors
// and files, and the shipped table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ObjectManagerTestSupport.h"
#include "Rts/LODFactors.h"

namespace {

// Writes small detail tables into the fixture's folder, loads them through CRTSLODFactorsLoader
// and checks the distances the object manager then returns. LodTable builds a table whose values
// give away their own index, so a factor stored in the wrong slot shows up. The tests set
// LEVEL_OF_DETAIL before they load, since the expected distances depend on it.
class LODFactorsTest : public objmantest::ObjectManagerFixture {
protected:
    // A lod_factors element with every factor i + 1, but the one left out.
    static std::string LodTable(const char* leftOut = nullptr) {
        // The element stays open here so that the loop can append its attributes; factor 0 gets
        // "1", factor 1 gets "2", and so on.
        std::string text = "<?xml version=\"1.0\"?>\n<lod_factors";
        for (int i = 0; i < CRTSLODFactorsLoader::kFactors; ++i) {
            const char* name = CRTSLODFactorsLoader::kNames[i];
            // Wrapping leftOut in a std::string compares the text; two const char* would compare
            // addresses.
            if (leftOut && std::string(leftOut) == name) continue;
            text += std::string(" ") + name + "=\"" + std::to_string(i + 1) + "\"";
        }
        return text + "/>\n";
    }
    // The loader lives only for this call; the distances are read back from the manager it was
    // given.
    bool Load() {
        CRTSLODFactorsLoader loader(*manager);
        return loader.Load();
    }
};

TEST_F(LODFactorsTest, LevelOfDetailScalesEveryFactorAndNeverBelowATenth) {
    Write("Tables/LODVariables.xml", LodTable());
    // The scale is level / 100 with a floor of 0.1: level 4 would give 0.04 and is raised to 0.1,
    // while level 10 sits exactly on the floor.
    const struct {
        int level;
        float scale;
    } cases[] = {{100, 1.0f}, {50, 0.5f}, {4, 0.1f}, {0, 0.1f}, {10, 0.1f}, {60, 0.6f}};
    for (const auto& c : cases) {
        C_Config::GetInstancePtr()->LEVEL_OF_DETAIL = c.level;
        ASSERT_TRUE(Load()) << c.level;
        for (int i = 0; i < CRTSLODFactorsLoader::kFactors; ++i)
            EXPECT_FLOAT_EQ(manager->GetLODDistance(i), static_cast<float>(i + 1) * c.scale) << c.level << " " << i;
    }
}

TEST_F(LODFactorsTest, AMissingFactorIsMinusOneScaledAndAMissingFileLeavesNoEarlierBattleBehind) {
    Write("Tables/LODVariables.xml", LodTable("infantryUnitLODFactor2"));
    C_Config::GetInstancePtr()->LEVEL_OF_DETAIL = 10;
    ASSERT_TRUE(Load());
    // Index 23 is the factor left out, so -1 * 0.1; its neighbour 22 holds 23 and gives 2.3.
    EXPECT_FLOAT_EQ(manager->GetLODDistance(23), -0.1f);
    EXPECT_FLOAT_EQ(manager->GetLODDistance(22), 2.3f);
    // Another element name changes nothing; text that is no number is the missing value.
    Write("Tables/LODVariables.xml",
          "<LODVariables><Variable Name=\"buildingLODFactor0\" Value=\"9\"/></LODVariables>");
    C_Config::GetInstancePtr()->LEVEL_OF_DETAIL = 100;
    ASSERT_TRUE(Load());
    for (int i = 0; i < CRTSLODFactorsLoader::kFactors; ++i)
        EXPECT_FLOAT_EQ(manager->GetLODDistance(i), CRTSLODFactorsLoader::kDefaults[i]) << i;
    Write("Tables/LODVariables.xml", "<lod_factors buildingLODFactor0=\"inf\" buildingLODFactor1=\"nan\"/>");
    ASSERT_TRUE(Load());
    EXPECT_FLOAT_EQ(manager->GetLODDistance(0), -1.0f);
    EXPECT_FLOAT_EQ(manager->GetLODDistance(1), -1.0f);
    // The next battle without the file starts from the defaults, not from these.
    std::filesystem::remove(Path("Tables/LODVariables.xml"));
    C_Config::GetInstancePtr()->LEVEL_OF_DETAIL = 50;
    // Load reports the absent file with false but still fills the distances, here with the
    // defaults halved by level 50.
    EXPECT_FALSE(Load());
    for (int i = 0; i < CRTSLODFactorsLoader::kFactors; ++i)
        EXPECT_FLOAT_EQ(manager->GetLODDistance(i), CRTSLODFactorsLoader::kDefaults[i] * 0.5f) << i;
    EXPECT_NE(LogText().find("default detail factors"), std::string::npos) << LogText();
}

TEST_F(LODFactorsTest, TheShippedTableNamesEveryFactor) {
    std::ifstream in(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/LODVariables.xml", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    Write("Tables/LODVariables.xml", text.str());
    // Including =" in the search keeps a longer name from passing for a shorter one.
    for (int i = 0; i < CRTSLODFactorsLoader::kFactors; ++i)
        EXPECT_NE(text.str().find(std::string(CRTSLODFactorsLoader::kNames[i]) + "=\""), std::string::npos) << i;
    C_Config::GetInstancePtr()->LEVEL_OF_DETAIL = 100;
    ASSERT_TRUE(Load());
    for (int i = 0; i < CRTSLODFactorsLoader::kFactors; ++i) {
        EXPECT_GT(manager->GetLODDistance(i), 0.0f) << i;
        // Factors run in groups of three, so indices 0, 3, 6 start a group and are not compared
        // with the one before.
        if (i % 3) { EXPECT_GT(manager->GetLODDistance(i), manager->GetLODDistance(i - 1)) << "levels grow " << i; }
    }
    // The object manager reads it with the battle's tables.
    C_Config::GetInstancePtr()->LEVEL_OF_DETAIL = 50;
    manager->LoadTables(true);
    // This ties the shipped first factor to kDefaults[0]: changing one without the other fails
    // here.
    EXPECT_FLOAT_EQ(manager->GetLODDistance(0), CRTSLODFactorsLoader::kDefaults[0] * 0.5f);
}

}  // namespace
