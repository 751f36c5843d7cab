// The battle frame's weather pass moves and draws the scene's live rain and snow every frame on
// the game clock (one quad batch per hundred particles), and leaves them alone when the frame's
// flags switch the weather off.
#include "BattleSceneTestSupport.h"

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/Weather/WeatherSystems.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Platform/Win32/Win32.h"
#include "Services/GameTimer.h"
#include "TestSupport.h"

using namespace battletest;

namespace {

DWORD g_now = 0;
DWORD FakeNow() { return g_now; }

class BattleSceneWeatherTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(log.Dir());
        ClearLoosePathCache();
        Platform::SetTimeSourceForTesting(&FakeNow);
        g_now = 50000;
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        SeedRandomGenerators(99);
    }
    void TearDown() override {
        scene->GetWeather().Release();
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        Platform::SetTimeSourceForTesting(nullptr);
        BattleSceneTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // One frame 33 ms of game clock after the last; the weather's draws (400-vertex batches or
    // the partial last one) counted from the device's triangle lists.
    int Frame(std::uint32_t flags) {
        g_now += 33;
        UpdateGameTimer();
        Forget();
        scene->Render(flags);
        int draws = 0;
        for (const std::string& line : Rec()->CallLines("DrawIndexedPrimitive"))
            if (line.rfind("DrawIndexedPrimitive(4,", 0) == 0) ++draws;
        return draws;
    }
};

TEST_F(BattleSceneWeatherTest, TheWeatherPassMovesAndDrawsTheLiveSystemsEveryFrame) {
    lwParticle::TLWRainDesc rain = lwParticle::ShippedRainDesc();
    rain.particlesPerSecond = 6000;
    lwParticle::CLWPSRain* r = scene->GetWeather().CreateRain(rain, 1.0f);
    lwParticle::CLWPSSnow* s = scene->GetWeather().CreateSnow(lwParticle::ShippedSnowDesc(), 1.0f);
    ASSERT_GE(r->GetVertexProgramId(), 0);
    ASSERT_GE(s->GetVertexProgramId(), 0);
    // The camera arrives from the origin: the first frame only re-centres the rain.
    Frame(0);
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        const int draws = Frame(0);
        const float now = float(GetCurrentContextTime());
        EXPECT_EQ(r->GetLastUpdateTime(), now);
        EXPECT_EQ(s->GetLastUpdateTime(), now);
        const unsigned drops = r->GetSegments().getCount(), flakes = s->GetQuads().getCount();
        ASSERT_GT(drops, 0u);
        ASSERT_GT(flakes, 0u);
        EXPECT_EQ(draws, int((drops + 99) / 100 + (flakes + 99) / 100));
    }
}

TEST_F(BattleSceneWeatherTest, WeatherSwitchedOffNeitherMovesNorDraws) {
    lwParticle::CLWPSSnow* s = scene->GetWeather().CreateSnow(lwParticle::ShippedSnowDesc(), 1.0f);
    Frame(0);
    Frame(0);
    const unsigned flakes = s->GetQuads().getCount();
    ASSERT_GT(flakes, 0u);
    const float last = s->GetLastUpdateTime();
    EXPECT_EQ(Frame(battle::kNoWeather), 0);
    EXPECT_EQ(s->GetLastUpdateTime(), last);
    EXPECT_EQ(s->GetQuads().getCount(), flakes);
}

TEST_F(BattleSceneWeatherTest, AFrameWithoutWeatherDrawsNoBatches) {
    EXPECT_EQ(Frame(0), 0);
    EXPECT_TRUE(scene->GetWeather().IsEmpty());
}

}  // namespace
