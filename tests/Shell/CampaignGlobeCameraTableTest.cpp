// The camera table's globe distances reach the campaign scene through the shell's loader; a set
// that leaves the globe's fades no range is refused there and the defaults stay in force, in the
// scene and in the shell's own table alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Manager/Scene/GlobeCameraConstants.h"
#include "Shell/GameCamera.h"
#include "TestSupport.h"

namespace {

// Rows go in unescaped and as they are, so each must bring its own line end, as Row's do.
std::string Table(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<CameraConstants>\n" + rows + "</CameraConstants>\n";
}

std::string Row(const char* name, float value) {
    // std::to_string writes a float with six decimals, so 2.5f becomes Value="2.500000".
    return std::string("\t<Constant Name=\"") + name + "\" Value=\"" + std::to_string(value) + "\"/>\n";
}

class CampaignGlobeCameraTableTest : public ::testing::Test {
protected:
    // The loader fills two process-wide sets of constants, the shell's table and the scene's globe
    // constants. Both are reset, or the values loaded by one test would still be in force in the
    // next.
    void TearDown() override {
        ResetCameraConstants();
        ResetGlobeCameraConstants();
    }
};

TEST_F(CampaignGlobeCameraTableTest, GlobeDistancesWithoutAFadeRangeAreRefusedAndTheDefaultsKept) {
    struct Case {
        float min, max, def, radius;
        // True when the set should be adopted, false when the defaults should be in force after
        // the load.
        bool taken;
    };
    // MAX - MIN, MAX/3 - MIN and 0.4*MAX - MIN must all be positive.
    const Case cases[] = {
        {3.0f, 30.0f, 20.0f, 12.0f, true},   {2.5f, 35.0f, 25.0f, 12.5f, true}, {12.0f, 35.0f, 20.0f, 12.5f, false},
        {11.7f, 35.0f, 20.0f, 12.5f, false}, {1.0f, 3.5f, 2.0f, 12.5f, true},   {5.0f, 14.0f, 10.0f, 12.5f, false},
    };
    // With a positive MAX, MAX/3 is the tightest of the three limits and decides every refusal
    // here. For MAX 35 it is about 11.667, so MIN 11.7 just fails although 0.4*35 = 14 would allow
    // it; for MAX 3.5 it is about 1.167, so MIN 1 passes.
    for (const Case& c : cases) {
        // A taken set first, so that a refusal visibly goes back to the defaults.
        CGameCameraLoader loader;
        const std::string good = Table(Row("CAMARAMAN_DIST_TARGET_GLOBE_MIN", 3.0f) +
                                       Row("CAMARAMAN_DIST_TARGET_GLOBE_MAX", 30.0f));
        ASSERT_TRUE(loader.LoadBuffer(good.data(), good.size()));
        // 30 differs from the default of 35, which proves that this set is in force before the
        // case's own is loaded.
        ASSERT_FLOAT_EQ(GetGlobeCameraConstants().maxDistance, 30.0f);

        const std::string text =
            Table(Row("CAMARAMAN_DIST_TARGET_GLOBE_MIN", c.min) + Row("CAMARAMAN_DIST_TARGET_GLOBE_MAX", c.max) +
                  Row("CAMARAMAN_DIST_TARGET_GLOBE_DEF", c.def) + Row("CAMARAMAN_TARGET_RADIUS", c.radius) +
                  Row("CAMARAMAN_DEF_NEAR_PLANE", 0.5f) + Row("CAMARAMAN_DEF_FAR_PLANE", 900.0f));
        // The load succeeds for refused sets too, so the refusal shows only in the constants read
        // afterwards.
        ASSERT_TRUE(loader.LoadBuffer(text.data(), text.size()));
        const T_GlobeCameraConstants& globe = GetGlobeCameraConstants();
        // A refused set must give 2.5 here, not the 3 of the set loaded just before it.
        const float min = c.taken ? c.min : 2.5f;
        const float max = c.taken ? c.max : 35.0f;
        const float def = c.taken ? c.def : 25.0f;
        EXPECT_FLOAT_EQ(globe.minDistance, min) << c.min << ".." << c.max;
        EXPECT_FLOAT_EQ(globe.maxDistance, max) << c.min << ".." << c.max;
        EXPECT_FLOAT_EQ(globe.defDistance, def) << c.min << ".." << c.max;
        EXPECT_FLOAT_EQ(globe.targetRadius, c.taken ? c.radius : 12.5f) << c.min << ".." << c.max;
        // The shell's table must hold the same outcome as the scene, refusals included.
        EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MIN), min);
        EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MAX), max);
        EXPECT_FLOAT_EQ(CameraConstant(CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_DEF), def);
        // The planes are checked only for sets that are taken.
        if (c.taken) {
            EXPECT_FLOAT_EQ(globe.nearPlane, 0.5f);
            EXPECT_FLOAT_EQ(globe.farPlane, 900.0f);
        }
    }
}

TEST_F(CampaignGlobeCameraTableTest, TheShippedTableGivesTheGlobeItsDistances) {
    // The table is read from the source tree, not from a test folder.
    const std::string text =
        testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Tables" / "CameraConstants.xml");
    ASSERT_FALSE(text.empty());
    CGameCameraLoader loader;
    ASSERT_TRUE(loader.LoadBuffer(text.data(), text.size()));
    const T_GlobeCameraConstants& globe = GetGlobeCameraConstants();
    EXPECT_FLOAT_EQ(globe.minDistance, CameraConstant(CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MIN));
    EXPECT_FLOAT_EQ(globe.maxDistance, CameraConstant(CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_MAX));
    EXPECT_FLOAT_EQ(globe.defDistance, CameraConstant(CAMCONST_CAMARAMAN_DIST_TARGET_GLOBE_DEF));
    EXPECT_FLOAT_EQ(globe.nearPlane, CameraConstant(CAMCONST_CAMARAMAN_DEF_NEAR_PLANE));
    EXPECT_FLOAT_EQ(globe.farPlane, CameraConstant(CAMCONST_CAMARAMAN_DEF_FAR_PLANE));
    EXPECT_FLOAT_EQ(globe.targetRadius, CameraConstant(CAMCONST_CAMARAMAN_TARGET_RADIUS));
    // The comparisons above only show that the two sets agree; these literals pin the actual
    // range.
    EXPECT_FLOAT_EQ(globe.minDistance, 2.5f);
    EXPECT_FLOAT_EQ(globe.maxDistance, 35.0f);
}

}  // namespace
