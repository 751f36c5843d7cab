// A weather system's programs and texture on the recording device: loaded by name once, a failed
// name not taken (so it is tried again), released with the system; a missing strip draws with the
// error texture rather than whatever stage 0 held; a failing constant skips the draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../tools/MediaGen/LoadingPictures.h"
#include "../../tools/MediaGen/WeatherTextures.h"
#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/Weather/WeatherSystems.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

using namespace lwParticle;

// Fixture for a weather system that needs a device, program files and textures. It writes these
// into a temporary directory, then builds the resource manager, the scene with one camera and the
// particle renderer, in that order. The raw pointers go to InitKorvexSystem, and TearDown calls
// ReleaseKorvexSystem instead of deleting them.
class WeatherResourcesTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp so that code run there already sees it; a dialog would stall
        // an unattended run.
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        VideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        ASSERT_TRUE(Create());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(temp.Path());
        ASSERT_TRUE(weathertextures::WriteWeatherTextures(temp.Path()));
        // A plain magenta 8 x 8 picture stands as the error texture. It has to be on disk before
        // LoadDefaultResources runs, because the check on GetErrorTexture below ends the set-up if
        // it is missing.
        loadingpictures::Canvas error(8, 8);
        for (std::uint32_t y = 0; y < 8; ++y)
            for (std::uint32_t x = 0; x < 8; ++x) error.Set(x, y, loadingpictures::Rgb{255, 0, 255});
        ASSERT_TRUE(loadingpictures::WriteBytes(temp.Path() / "KorvexSys/error.tga", loadingpictures::EncodeTga(error)));
        // Drops path lookups made before the files above were written, which could otherwise still
        // report them as absent.
        ClearLoosePathCache();
        const vector3<float> eye{0.0f, 10.0f, 0.0f}, target{0.0f, 6.0f, 30.0f}, up{0.0f, 1.0f, 0.0f};
        resources = new CResourceManager();
        scene = new korvex::ISceneManager(0, 0, 0, 0, 1000);
        InitKorvexSystem(resources, scene, nullptr);
        scene->PushCamera(new C_Camera(&eye, &target, &up, 1.2f, 0.5f, 1000.0f));
        scene->GetCamera()->Update();
        ASSERT_TRUE(resources->LoadDefaultResources());
        ASSERT_TRUE(resources->GetErrorTexture());
        ASSERT_TRUE(LWParticleRenderer::GetInstance()->CreateDeviceObjects());
    }
    void TearDown() override {
        // The renderer and the program registry go first, while the system they were created under
        // still exists. The path cache is cleared again further down, so that the next test does
        // not look into this test's directory.
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        ReleaseKorvexSystem();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        VideoTest::TearDown();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // Destroyed with the fixture object, which gtest does after TearDown, so the files outlast the
    // objects loaded from them.
    testsupport::ScopedTempDir temp;
    CResourceManager* resources = nullptr;
    korvex::ISceneManager* scene = nullptr;
};

TEST_F(WeatherResourcesTest, ProgramsLoadOnceAFailedNameIsNotTakenAndTheSystemReleasesThem) {
    CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
    // Declared outside the block because the ids are needed after the rain's destructor has run at
    // its end.
    int vertex = -1, pixel = -1;
    {
        CLWPSRain rain;
        rain.SetParams(ShippedRainDesc(), 1.0f);
        vertex = rain.GetVertexProgramId();
        pixel = rain.GetPixelProgramId();
        ASSERT_GE(vertex, 0);
        ASSERT_GE(pixel, 0);
        EXPECT_EQ(rain.GetVertexShaderName(), kRainVertexProgram);
        EXPECT_EQ(rain.GetTextureName(), kRainTexture);
        ASSERT_NE(rain.GetTexture(), nullptr);
        const int refs = programs->GetVertexRefCount(vertex);
        const int count = programs->GetVertexProgramCount();
        // The name it holds: nothing happens.
        rain.SetVertexShader(kRainVertexProgram);
        EXPECT_EQ(programs->GetVertexRefCount(vertex), refs);
        EXPECT_EQ(programs->GetVertexProgramCount(), count);
        // A program that does not load: the old one stays, and the name is tried again next time.
        rain.SetVertexShader("NoSuchRain.vsh");
        EXPECT_EQ(rain.GetVertexProgramId(), vertex);
        EXPECT_EQ(rain.GetVertexShaderName(), kRainVertexProgram);
        // This program does load, so the rain takes the new id and gives back its reference to the
        // old one. The count drops to 0 because the rain was the sole holder.
        rain.SetPixelShader("lwSnow.psh");
        EXPECT_NE(rain.GetPixelProgramId(), pixel);
        EXPECT_EQ(programs->GetPixelRefCount(pixel), 0) << "the replaced program was given back";
        // From here on the id is that of the replacement, which is the one the destructor must
        // release.
        pixel = rain.GetPixelProgramId();
        rain.SetTexture("RTS\\Textures\\Misc\\Weather\\Missing.tga");
        // A failed texture differs from a failed program: the pointer becomes null instead of
        // keeping the old texture, while the name stays at the last one that loaded.
        EXPECT_EQ(rain.GetTexture(), nullptr);
        EXPECT_EQ(rain.GetTextureName(), kRainTexture);
    }
    EXPECT_EQ(programs->GetVertexRefCount(vertex), 0);
    EXPECT_EQ(programs->GetPixelRefCount(pixel), 0);
}

TEST_F(WeatherResourcesTest, AMissingStripDrawsWithTheErrorTexture) {
    SeedRandomGenerators(3);
    CWeatherSystems systems;
    TLWSnowDesc desc = ShippedSnowDesc();
    desc.textureFile = "RTS\\Textures\\Misc\\Weather\\Missing.tga";
    CLWPSSnow* snow = systems.CreateSnow(desc, 1.0f);
    ASSERT_EQ(snow->GetTexture(), nullptr);
    // Gives the update below a step of 100 ms. Unlike rain, snow bears flakes on its first update,
    // so no settling update is needed.
    snow->SetLastUpdateTime(1000.0f);
    snow->UpdateAroundCamera(1100, nullptr);
    ASSERT_GT(snow->GetQuads().getCount(), 0u);
    // Something else on stage 0 first.
    TRefPtr<CTexture> other = videotest::NewArgbTexture("other", 4, 4);
    ASSERT_TRUE(other);
    // Leaves a known wrong texture on the stage. If Render skipped the binding for a null texture,
    // the final check would find this one.
    other->Bind(0);
    LWParticleRenderer::GetInstance()->BeginRender();
    EXPECT_TRUE(snow->Render());
    EXPECT_EQ(video->GetTexture(0), static_cast<IDirect3DBaseTexture9*>(resources->GetErrorTexture()->GetD3DTexture()));
}

TEST_F(WeatherResourcesTest, ConstantsAndDrawsOfOneFrame) {
    SeedRandomGenerators(4);
    CWeatherSystems systems;
    TLWRainDesc desc = ShippedRainDesc();
    // The cap per step is a fifteenth of the rate: 4500 / 15 = 300. The 100 ms step below asks for
    // 450, so the cap decides and several batches are needed.
    desc.particlesPerSecond = 4500;  // 300 a step at most
    CLWPSRain* rain = systems.CreateRain(desc, 1.0f);
    video->GetFog()[0] = 100.0f;
    video->GetFog()[1] = 100.0f;  // no fog depth
    rain->SetLastUpdateTime(1000.0f);
    systems.UpdateAndDraw(1000, 0.0f);  // the camera arrives: re-centred only
    EXPECT_EQ(rain->GetSegments().getCount(), 0u);
    // Clears the recorded calls, so the draws counted below belong to the second frame alone.
    Forget();
    systems.UpdateAndDraw(1100, -100.0f);
    const unsigned drops = rain->GetSegments().getCount();
    ASSERT_GT(drops, 200u);
    int lists = 0;
    for (const std::string& line : Rec()->CallLines("DrawIndexedPrimitive"))
        if (line.rfind("DrawIndexedPrimitive(4,", 0) == 0) ++lists;
    // A batch takes at most 100 drops, and the division rounds up: 300 drops give 399 / 100 = 3
    // draws, and 201 drops also give 3.
    EXPECT_EQ(lists, int((drops + 99) / 100));
    // The fog range register holds no infinity.
    float fog[4] = {};
    ASSERT_EQ(video->GetDevice()->GetVertexShaderConstantF(205, fog, 1), D3D_OK);
    // Start and end are both 100, so the depth is 0, and its inverse is stored as 0 instead of 1 /
    // 0.
    EXPECT_EQ(fog[2], 0.0f);
    EXPECT_EQ(fog[3], 0.0f);
    // Without a camera the constants cannot be set: no draw.
    scene->PopAndDeleteCamera();
    Forget();
    LWParticleRenderer::GetInstance()->BeginRender();
    EXPECT_FALSE(rain->Render());
    EXPECT_TRUE(Rec()->CallLines("DrawIndexedPrimitive").empty());
}

TEST_F(WeatherResourcesTest, ADroppedProgramRegistryIsNeitherReleasedIntoNorDrawnWith) {
    SeedRandomGenerators(6);
    // Held by pointer so that the test can destroy the rain at a chosen moment and look at the
    // registry afterwards.
    auto rain = std::make_unique<CLWPSRain>();
    rain->SetParams(ShippedRainDesc(), 1.0f);
    ASSERT_GE(rain->GetVertexProgramId(), 0);
    // The battle's resources go, and with them the registry; another user loads a program first.
    CShaderProgramManager::DestroyInstance();
    CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
    // Loaded before the rain returns, because a new registry may hand out an id that the rain
    // still remembers from the old one. Drawing with or releasing such an id would hit this snow
    // program.
    const int other = programs->CompileVertexProgram("lwSnow.vsh", "mainVS");
    ASSERT_GE(other, 0);
    // The next draw loads the rain's programs into the new registry by their names.
    rain->SetLastUpdateTime(1000.0f);
    const WeatherCamera camera = WeatherCamera::From(*scene->GetCamera());
    // The first update has no time step and sees the camera arrive; the second, 100 ms later,
    // bears the drops that Render needs.
    rain->UpdateWithCamera(1000, nullptr, camera);
    rain->UpdateWithCamera(1100, nullptr, camera);
    ASSERT_GT(rain->GetSegments().getCount(), 0u);
    LWParticleRenderer::GetInstance()->BeginRender();
    EXPECT_TRUE(rain->Render());
    EXPECT_NE(rain->GetVertexProgramId(), other);
    EXPECT_EQ(rain->GetVertexShaderName(), kRainVertexProgram);
    // One reference means that the rain loaded its program once into the new registry and released
    // nothing it did not hold there.
    EXPECT_EQ(programs->GetVertexRefCount(rain->GetVertexProgramId()), 1);
    const int rainVertex = rain->GetVertexProgramId();
    rain.reset();
    EXPECT_EQ(programs->GetVertexRefCount(other), 1) << "the other user's program is untouched";
    EXPECT_EQ(programs->GetVertexRefCount(rainVertex), 0);
}

}  // namespace
