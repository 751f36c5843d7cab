// The time of day and the weather's fog on a battle scene drawn on OpenGL (Mesa): a flat field seen
// toward its far edge at seven in the morning, clear and then in fog 0.5. The fog pulls the far
// ground toward the fog colour the weather set, the near ground much less. Skipped where no OpenGL
// device can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Config/Config.h"
#include "EngineSceneBattle/BattlePixelTestSupport.h"
#include "Rts/RTSWeather.h"
#include "Rts/TimeOfDay.h"
#include "Services/GameTimer.h"

using namespace battlepixel;

namespace {

int DayPixelChannel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }

// The distance of a pixel from a colour (0..1 per channel), summed over the channels.
float DayPixelDistance(DWORD c, const vector3<float>& colour) {
    return std::fabs(DayPixelChannel(c, 16) / 255.0f - colour.x) + std::fabs(DayPixelChannel(c, 8) / 255.0f - colour.y) +
           std::fabs(DayPixelChannel(c, 0) / 255.0f - colour.z);
}

class TimeOfDayPixelTest : public BattlePixelTest {
protected:
    void SetUp() override {
        // Weather messages apply at once before the battle clock runs.
        previousContext = GetTimeContext();
        SetTimeContext(TIME_CONTEXT_MENUS);
        BattlePixelTest::SetUp();
        farPlane = C_Config::GetInstancePtr()->FAR_PLANE;
    }
    void TearDown() override {
        SetTimeContext(previousContext);
        C_Config::GetInstancePtr()->FAR_PLANE = farPlane;
        BattlePixelTest::TearDown();
        CRTSTimeOfDay::Get().SetHour(12.0f);
    }
    float farPlane = 0.0f;
    int previousContext = 0;
};

TEST_F(TimeOfDayPixelTest, SevenInTheMorningInHalfFog) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    GetResourceManager()->ReleaseWaterTargets();
    MakeField(257, [](int, int) { return 8.0f; });
    PushCamera({128.0f, 30.0f, 2.0f}, {128.0f, 8.0f, 60.0f}, 1000.0f);
    C_Config::GetInstancePtr()->FAR_PLANE = 400.0f;
    const std::uint32_t flags = battle::kNoGlow | battle::kNoSkyFirst | battle::kNoShadowMaps;

    CRTSTimeOfDay& day = CRTSTimeOfDay::Get();
    day.SetHour(7.0f);
    EXPECT_STREQ(day.GetSkyModel(), "Data\\Summer\\SkyAmanecer\\Sky.e3D");
    EXPECT_FALSE(day.IsNight());
    CRTSWeather weather;
    weather.SetWeather(TWeatherMessage{7.0f / 24.0f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f}, 0);
    weather.ApplyFog();
    const std::vector<DWORD> clear = Frame(flags);
    weather.SetWeather(TWeatherMessage{7.0f / 24.0f, 0.3f, 0.0f, 0.0f, 0.5f, 0.0f}, 0);
    weather.ApplyFog();
    const vector3<float> fogColour = day.GetFog().colour;
    EXPECT_FLOAT_EQ(fogColour.x, day.GetAmbient(2).x / 1.5f);
    EXPECT_FLOAT_EQ(day.GetFog().skyFog, 0.5f);
    const std::vector<DWORD> foggy = Frame(flags);

    int farX = 0, farY = 0, nearX = 0, nearY = 0;
    ASSERT_TRUE(Project({128.0f, 8.0f, 240.0f}, farX, farY));
    ASSERT_TRUE(Project({128.0f, 8.0f, 30.0f}, nearX, nearY));
    const float farClear = DayPixelDistance(At(clear, farX, farY), fogColour);
    const float farFoggy = DayPixelDistance(At(foggy, farX, farY), fogColour);
    const float nearClear = DayPixelDistance(At(clear, nearX, nearY), fogColour);
    const float nearFoggy = DayPixelDistance(At(foggy, nearX, nearY), fogColour);
    EXPECT_LT(farFoggy, farClear) << "the far ground goes into the fog";
    EXPECT_GT(farClear - farFoggy, nearClear - nearFoggy) << "the fog thickens with distance";
}

}  // namespace
