// Rain and snow drawn on the OpenGL back end over a plain ground: the shipped programs and the
// generated strips, driven through the same holder the battle scene draws every frame. The
// pictures repeat exactly from the same seed. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "../../tools/MediaGen/WeatherTextures.h"
#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/Weather/WeatherSystems.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

using namespace lwParticle;

// Width and height of the window and of the picture read back; Extent relies on both being this
// size when it indexes pixels.
constexpr int kPixels = 128;
// The colour each frame is cleared to, and the base that Lit and Extent measure against: its green
// is 56 and its blue 24.
constexpr DWORD kGround = 0xFF283818;

// Sets up a device, a camera and a weather holder, runs frames on a made-up clock and measures the
// last picture. SetUp prepares only files and settings; Build makes the device and scene, so a
// test can skip when it returns false.
class WeatherPixelTest : public videotest::GLVideoTest {
protected:
    // Set in the constructor, so the size is in place before SetUp runs.
    WeatherPixelTest() { windowWidth = windowHeight = kPixels; }
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(temp.Path());
        ASSERT_TRUE(weathertextures::WriteWeatherTextures(temp.Path()));
        // Comes after the programs and textures are written, so that no earlier path lookup hides
        // the new files.
        ClearLoosePathCache();
    }
    // Takes things down in reverse: weather first, then the scene, then the camera, then the
    // singletons, and the base class's video last. The settings changed in SetUp are put back
    // because later tests in the process share them.
    void TearDown() override {
        systems.reset();
        // The scene is null when Build found no device, and a skipped test still comes through
        // here.
        if (scene) {
            // The scene holds a plain pointer to the camera, so it is detached before the camera
            // is freed below.
            scene->SetCamera(nullptr);
            PopSceneManager();
            scene = nullptr;
        }
        camera.reset();
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // The device, a camera a little above the ground looking ahead and down, and an empty holder.
    bool Build() {
        // Returns before anything else is made, which leaves camera, scene and systems null; the
        // caller must skip and not call Run.
        if (!OpenGL(true, kPixels, kPixels)) return false;
        const vector3<float> eye{0.0f, 10.0f, 0.0f}, target{0.0f, 6.0f, 30.0f}, up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.2f, 0.5f, 1000.0f);
        camera->Update();
        scene = new korvex::ISceneManager(0, 0, 0, 0, 1000);
        scene->SetCamera(camera.get());
        PushSceneManager(scene);
        systems = std::make_unique<CWeatherSystems>();
        // A grey daylight.
        float* ambient = video->GetShaderColor();
        // The pointer leads to the video's own colour, so writing through it changes the light;
        // the fourth component is left as it was.
        ambient[0] = ambient[1] = ambient[2] = 0.4f;
        return true;
    }

    // Frames every 33 ms from start to end; the last one is read back.
    std::vector<DWORD> Run(std::uint32_t start, std::uint32_t end) {
        std::vector<DWORD> last;
        // The end is inclusive if a step lands on it: 1000 to 1660 gives 21 frames, while 1000 to
        // 1200 gives 7, the last at 1198.
        for (std::uint32_t t = start; t <= end; t += 33) {
            // Each frame starts from the plain ground, so the picture read back shows the last
            // frame alone and not a trail of all of them.
            video->Clear(kGround);
            video->BeginScene();
            camera->UpdateAndApply();
            lastDrawn = systems->UpdateAndDraw(t, 0.0f);
            video->EndScene();
        }
        UINT w = 0, h = 0;
        last = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kPixels));
        return last;
    }
    // Pixels clearly lighter than the ground.
    static int Lit(const std::vector<DWORD>& p) {
        int n = 0;
        for (DWORD c : p) {
            const unsigned g = (c >> 8) & 0xFF, b = c & 0xFF;
            // Both channels must rise by more than 24, so green has to exceed 80 and blue 48. The
            // margin keeps slight colour differences from counting as weather.
            n += g > ((kGround >> 8) & 0xFF) + 24 && b > (kGround & 0xFF) + 24;
        }
        return n;
    }
    // Columns and rows holding a lit pixel: streaks are taller than wide.
    static void Extent(const std::vector<DWORD>& p, int& columns, int& rows) {
        std::vector<bool> col(kPixels), row(kPixels);
        for (int y = 0; y < kPixels; ++y)
            for (int x = 0; x < kPixels; ++x) {
                const DWORD c = p[std::size_t(y) * kPixels + x];
                // Only green is tested here, so a pixel can count for Extent and not for Lit.
                if (((c >> 8) & 0xFF) > ((kGround >> 8) & 0xFF) + 24) col[x] = row[y] = true;
            }
        columns = rows = 0;
        for (int i = 0; i < kPixels; ++i) columns += col[i], rows += row[i];
    }

    testsupport::ScopedTempDir temp;
    std::unique_ptr<C_Camera> camera;
    // Null until Build has a device; TearDown takes that as the sign that there is no scene to
    // undo.
    korvex::ISceneManager* scene = nullptr;
    std::unique_ptr<CWeatherSystems> systems;
    int lastDrawn = 0;
};

// Starts from the shipped description, so the programs and the texture stay the shipped ones, and
// changes only the rate, radius and width to suit a small picture.
TLWRainDesc VisibleRain() {
    TLWRainDesc d = ShippedRainDesc();
    d.particlesPerSecond = 3000;
    d.radius = 20.0f;
    d.width = 0.12f;
    return d;
}

TLWSnowDesc VisibleSnow() {
    TLWSnowDesc d = ShippedSnowDesc();
    d.particlesPerSecond = 1500;
    d.radius = 15.0f;
    d.width = 0.35f;
    d.fallSpeed = -6.0f;
    d.driftRange = 1.0f;
    return d;
}

// Also the control for the other tests: with an empty holder Lit must be 0, so any lit pixel
// elsewhere comes from rain or snow.
TEST_F(WeatherPixelTest, NoWeatherLeavesTheGround) {
    if (!Build()) GTEST_SKIP() << "no OpenGL device";
    const std::vector<DWORD> p = Run(1000, 1200);
    EXPECT_EQ(Lit(p), 0);
}

TEST_F(WeatherPixelTest, RainDrawsStreaksThatRepeatFromTheSameSeed) {
    if (!Build()) GTEST_SKIP() << "no OpenGL device";
    // Seeded before the system is created, so numbers drawn during creation repeat as well as
    // those drawn in the frames.
    SeedRandomGenerators(2024);
    CLWPSRain* rain = systems->CreateRain(VisibleRain(), 1.0f);
    // A negative id means that the program did not load; the manager's last error then says why.
    ASSERT_GE(rain->GetVertexProgramId(), 0) << CShaderProgramManager::GetInstancePtr()->GetLastError();
    ASSERT_GE(rain->GetPixelProgramId(), 0) << CShaderProgramManager::GetInstancePtr()->GetLastError();
    ASSERT_NE(rain->GetTexture(), nullptr);
    // Matches the time of the first frame, so that frame has no elapsed time to catch up on.
    rain->SetLastUpdateTime(1000.0f);
    const std::vector<DWORD> first = Run(1000, 1660);
    ASSERT_GT(rain->GetSegments().getCount(), 50u);
    // An extra draw after the picture was read back, so it cannot alter the one compared later.
    EXPECT_TRUE(rain->Render());
    const int lit = Lit(first);
    EXPECT_GT(lit, 40) << "streaks show over the ground";
    EXPECT_LT(lit, kPixels * kPixels / 2) << "and the ground between them";
    int columns = 0, rows = 0;
    Extent(first, columns, rows);
    EXPECT_GT(rows, 20);

    // The same seed and clock again: the same picture.
    systems->Release();
    // The release has ended the first system, so the old rain pointer is dead until the next line
    // assigns it. Without seeding again, the generators would carry on from where the first run
    // left them.
    SeedRandomGenerators(2024);
    rain = systems->CreateRain(VisibleRain(), 1.0f);
    rain->SetLastUpdateTime(1000.0f);
    const std::vector<DWORD> second = Run(1000, 1660);
    // Compares all the pixels exactly, with no tolerance.
    EXPECT_EQ(first, second);
}

TEST_F(WeatherPixelTest, SnowDrawsFlakesThatRepeatFromTheSameSeed) {
    if (!Build()) GTEST_SKIP() << "no OpenGL device";
    SeedRandomGenerators(77);
    CLWPSSnow* snow = systems->CreateSnow(VisibleSnow(), 1.0f);
    ASSERT_GE(snow->GetVertexProgramId(), 0) << CShaderProgramManager::GetInstancePtr()->GetLastError();
    ASSERT_GE(snow->GetPixelProgramId(), 0) << CShaderProgramManager::GetInstancePtr()->GetLastError();
    ASSERT_NE(snow->GetTexture(), nullptr);
    snow->SetLastUpdateTime(1000.0f);
    const std::vector<DWORD> first = Run(1000, 1990);
    // At 1,500 a second, the 990 ms of the run give time for well over a thousand flakes, so 100
    // is a loose lower limit.
    ASSERT_GT(snow->GetQuads().getCount(), 100u);
    const int lit = Lit(first);
    EXPECT_GT(lit, 60) << "flakes show over the ground";
    EXPECT_LT(lit, kPixels * kPixels / 2);

    systems->Release();
    SeedRandomGenerators(77);
    snow = systems->CreateSnow(VisibleSnow(), 1.0f);
    snow->SetLastUpdateTime(1000.0f);
    // Run is called inside the comparison, after the seed, the new system and its start time are
    // all in place.
    EXPECT_EQ(first, Run(1000, 1990));
}

TEST_F(WeatherPixelTest, RainAndSnowTogetherAndAMissingStripStillDraws) {
    if (!Build()) GTEST_SKIP() << "no OpenGL device";
    SeedRandomGenerators(5);
    TLWSnowDesc snowDesc = VisibleSnow();
    // Names a strip that WriteWeatherTextures does not supply, so the load fails while the shipped
    // snow programs stay in use.
    snowDesc.textureFile = "RTS\\Textures\\Misc\\Weather\\NoSuchStrip.tga";
    CLWPSSnow* snow = systems->CreateSnow(snowDesc, 1.0f);
    EXPECT_EQ(snow->GetTexture(), nullptr);
    EXPECT_EQ(snow->GetTextureName(), "") << "a failed load keeps the old name";
    CLWPSRain* rain = systems->CreateRain(VisibleRain(), 1.0f);
    snow->SetLastUpdateTime(1000.0f);
    rain->SetLastUpdateTime(1000.0f);
    const std::vector<DWORD> p = Run(1000, 1500);
    // Counts the last frame only: the snow is still drawn without its texture, and the rain beside
    // it is not held back.
    EXPECT_EQ(lastDrawn, 2) << "both systems drew";
    EXPECT_GT(Lit(p), 40);
}

}  // namespace
