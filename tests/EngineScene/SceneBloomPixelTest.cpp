// The bloom pass on the OpenGL device with the shipped bloom program: the back buffer is copied,
// brightened and pulled towards grey by the scene's bloom parameters (both 0 at rest leave the
// colours), read back pixel by pixel.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Program.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "LogCapture.h"

namespace {

namespace fs = std::filesystem;

class SceneBloomPixelTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        GLVideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(log.Dir());
        ClearLoosePathCache();
    }
    void TearDown() override {
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    testsupport::LogCapture log;
};

TEST_F(SceneBloomPixelTest, StrengthAndBothParametersShapeTheImage) {
    if (!OpenGL(true, 64, 64)) GTEST_SKIP() << "no OpenGL device";
    TRefPtr<CPixelProgram> program = CPixelProgram::FindOrCreate("KorvexSys\\Shaders\\SimpleTextureBloom.pso");
    ASSERT_TRUE(program);
    struct Case {
        float strength, paramA, paramB;
        int r, g, b;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, 255, 0, 0},      // the resting parameters: red stays red (the glow only adds red)
        {1.0f, 0.0f, 1.0f, 137, 137, 137},  // drained all the way: the grey of (1 + 0.8, 0, 0)
        {1.0f, 0.0f, 0.5f, 255, 69, 69},    // half way to that grey (red past 1 stays full)
        {0.0f, 1.0f, 0.0f, 76, 76, 76},     // no glow, blended all the way to grey
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paramB);
        korvex::ISceneManager scene;
        scene.SetBloomProgram(program);
        scene.SetBloomStrength(c.strength);
        scene.SetBloomParamA(c.paramA);
        scene.SetBloomParamB(c.paramB);
        ASSERT_TRUE(SUCCEEDED(video->BeginScene()));
        video->Clear(0xFFFF0000u);
        scene.RenderBloom();
        video->EndScene();
        UINT width = 0, height = 0;
        const std::vector<DWORD> pixels = ReadBack(width, height);
        ASSERT_EQ(pixels.size(), std::size_t(width) * height);
        const DWORD centre = pixels[(height / 2) * width + width / 2];
        EXPECT_NEAR(int((centre >> 16) & 0xFF), c.r, 2);
        EXPECT_NEAR(int((centre >> 8) & 0xFF), c.g, 2);
        EXPECT_NEAR(int(centre & 0xFF), c.b, 2);
    }
}

}  // namespace
