// A whole battle frame on OpenGL (Mesa) over a generated field with rain and snow: the scene's
// weather pass draws the live systems over the ground, on the game clock, and a frame with the
// weather switched off shows the bare ground. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../tools/MediaGen/WeatherTextures.h"
#include "BattlePixelTestSupport.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/Weather/WeatherSystems.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Platform/Win32/Win32.h"
#include "Services/GameTimer.h"

using namespace battlepixel;

namespace {

DWORD g_weatherNow = 0;
DWORD WeatherFakeNow() { return g_weatherNow; }

class BattleWeatherPixelTest : public BattlePixelTest {
protected:
    void SetUp() override {
        BattlePixelTest::SetUp();
        ASSERT_TRUE(weathertextures::WriteWeatherTextures(m_log.Dir()));
        ClearLoosePathCache();
        Platform::SetTimeSourceForTesting(&WeatherFakeNow);
        g_weatherNow = 70000;
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
    }
    void TearDown() override {
        if (m_scene) m_scene->GetWeather().Release();
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        Platform::SetTimeSourceForTesting(nullptr);
        BattlePixelTest::TearDown();
    }
    std::vector<DWORD> Step(std::uint32_t flags) {
        g_weatherNow += 33;
        UpdateGameTimer();
        return Frame(flags);
    }
    // Rolling dry ground well above the water.
    void Build() {
        Install();
        MakeField(129, [](int x, int z) { return 9.0f + 1.5f * std::sin(float(x) * 0.15f) * std::cos(float(z) * 0.1f); });
        PushCamera({64.0f, 22.0f, 10.0f}, {64.0f, 12.0f, 60.0f});
        float* ambient = video->GetShaderColor();
        ambient[0] = ambient[1] = ambient[2] = 0.4f;
    }
    // Pixels much lighter than the same pixel of the bare frame.
    static int Lighter(const std::vector<DWORD>& weather, const std::vector<DWORD>& bare) {
        int n = 0;
        for (std::size_t i = 0; i < weather.size() && i < bare.size(); ++i)
            n += Brightness(weather[i]) > Brightness(bare[i]) + 60;
        return n;
    }
};

TEST_F(BattleWeatherPixelTest, RainAndSnowFallOverTheGroundAndVanishWithTheWeatherOff) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Build();
    SeedRandomGenerators(808);
    lwParticle::TLWRainDesc rain = lwParticle::ShippedRainDesc();
    rain.particlesPerSecond = 3000;
    rain.radius = 25.0f;
    rain.width = 0.12f;
    lwParticle::TLWSnowDesc snow = lwParticle::ShippedSnowDesc();
    snow.particlesPerSecond = 1500;
    snow.radius = 20.0f;
    snow.width = 0.35f;
    snow.fallSpeed = -8.0f;
    lwParticle::CLWPSRain* r = m_scene->GetWeather().CreateRain(rain, 1.0f);
    lwParticle::CLWPSSnow* s = m_scene->GetWeather().CreateSnow(snow, 1.0f);
    ASSERT_GE(r->GetVertexProgramId(), 0) << m_log.Text();
    ASSERT_NE(r->GetTexture(), nullptr) << m_log.Text();
    ASSERT_NE(s->GetTexture(), nullptr) << m_log.Text();

    const std::vector<DWORD> bare = Frame(battle::kNoGlow | battle::kNoSkyFirst | battle::kNoWeather);
    std::vector<DWORD> weather;
    for (int frame = 0; frame < 20; ++frame) weather = Step(battle::kNoGlow | battle::kNoSkyFirst);
    ASSERT_GT(r->GetSegments().getCount(), 0u);
    ASSERT_GT(s->GetQuads().getCount(), 0u);
    const int lighter = Lighter(weather, bare);
    EXPECT_GT(lighter, 200) << "streaks and flakes over the ground";
    EXPECT_LT(lighter, int(m_side * m_side) / 2) << "with the ground between them";

    // The weather off: the bare ground again, and the systems stand still.
    const float last = r->GetLastUpdateTime();
    const std::vector<DWORD> off = Step(battle::kNoGlow | battle::kNoSkyFirst | battle::kNoWeather);
    // (The scene's own clock-driven parts may move a pixel or two between the frames.)
    EXPECT_LT(Lighter(off, bare), 10);
    EXPECT_EQ(r->GetLastUpdateTime(), last);
}

}  // namespace
