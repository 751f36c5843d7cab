// The battle's glow chain on the OpenGL device with the shipped programs, read back pixel by
// pixel: a bright glow source spreads into its neighbours and is added onto the finished frame;
// without a glow source, or behind the scene's depth, the frame is left as it was.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Program.h"
#include "Engine/Scene/Battle/PostProcess.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "LogCapture.h"
#include "TestSupport.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr D3DCOLOR kScene = 0xFF202830u;

class GlowScene : public korvex::ISceneManager {
public:
    void EnsureHDRTarget() override { post.EnsureTargets(*this); }
    CPostProcess post;
};

// A white square of side `size` centred on (cx, cy) drawn into the glow target (sky pass 1) at
// depth z with the depth test on; nothing over the scene itself.
class SquareSource : public IGlowSources {
public:
    SquareSource(bool on, float z) : m_on(on), m_z(z) {}
    void DrawGlowSky(unsigned int pass) override {
        if (!m_on || pass != 1) return;
        C_Video& video = C_Video::GetInstance();
        CPixelShader::Reset();
        CVertexShader::Reset();
        video.SetTexture(0, nullptr);
        video.SetColorOp(0, D3DTOP_SELECTARG1);
        video.SetColorArg(0, 0, D3DTA_DIFFUSE);
        video.SetZEnable(true);
        video.SetZWrite(false);
        const float x0 = cx - size / 2.0f - 0.5f, y0 = cy - size / 2.0f - 0.5f;
        const float x1 = x0 + size, y1 = y0 + size;
        const T_ScreenLineVertex quad[4] = {
            {x0, y0, m_z, 1.0f, 0xFFFFFFFFu},
            {x1, y0, m_z, 1.0f, 0xFFFFFFFFu},
            {x0, y1, m_z, 1.0f, 0xFFFFFFFFu},
            {x1, y1, m_z, 1.0f, 0xFFFFFFFFu},
        };
        video.SetFVF(FVF_SCREEN_LINE);
        video.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(T_ScreenLineVertex));
    }
    void DrawLensFlare(float) override {}
    int cx = kWidth / 2, cy = kHeight / 2, size = 24;

private:
    bool m_on;
    float m_z;
};

int Channel(DWORD pixel, int shift) { return int((pixel >> shift) & 0xFF); }

class PostProcessPixelTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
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
    // One frame: the scene's colour and depth, then the glow step; the back buffer read back.
    std::vector<DWORD> Frame(GlowScene& scene, IGlowSources& sources, float sceneDepth) {
        EXPECT_TRUE(SUCCEEDED(video->BeginScene()));
        video->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kScene, sceneDepth, 0);
        scene.post.RenderFrameStep(scene, 0, sources);
        video->EndScene();
        UINT width = 0, height = 0;
        std::vector<DWORD> pixels = ReadBack(width, height);
        EXPECT_EQ(width, UINT(kWidth));
        EXPECT_EQ(height, UINT(kHeight));
        return pixels;
    }
    testsupport::LogCapture log;
};

TEST_F(PostProcessPixelTest, ABrightSourceSpreadsAndIsAddedToTheFrame) {
    if (!Open(true, kWidth, kHeight)) GTEST_SKIP() << "no OpenGL device";
    GlowScene scene;
    scene.post.LoadShaders(scene);
    SquareSource source(true, 0.5f);
    const std::vector<DWORD> pixels = Frame(scene, source, 1.0f);
    ASSERT_EQ(pixels.size(), std::size_t(kWidth) * kHeight);
    auto at = [&](int x, int y) { return pixels[std::size_t(y) * kWidth + std::size_t(x)]; };
    const int green = Channel(kScene, 8);

    // The middle of the source: the scene plus (nearly) full white.
    EXPECT_GE(Channel(at(source.cx, source.cy), 8), 250);
    // Just outside the square the glow has spread in every direction, fading with the distance.
    const int outside = source.size / 2 + 2;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step[0] * 10 + step[1]);
        const DWORD near = at(source.cx + step[0] * outside, source.cy + step[1] * outside);
        const DWORD far = at(source.cx + step[0] * (outside + 6), source.cy + step[1] * (outside + 6));
        EXPECT_GT(Channel(near, 8), green + 20);
        EXPECT_GT(Channel(near, 8), Channel(far, 8));
        EXPECT_GE(Channel(far, 8), green);
        // Added, not blended over: every channel rises by the same glow.
        EXPECT_NEAR(Channel(near, 16) - Channel(kScene, 16), Channel(near, 8) - green, 3);
        EXPECT_NEAR(Channel(near, 0) - Channel(kScene, 0), Channel(near, 8) - green, 3);
    }
    // Far from it the frame is untouched.
    for (const auto& corner : {std::pair{2, 2}, std::pair{kWidth - 3, 2}, std::pair{2, kHeight - 3},
                               std::pair{kWidth - 3, kHeight - 3}})
        EXPECT_EQ(at(corner.first, corner.second) | 0xFF000000u, kScene) << corner.first << "," << corner.second;
}

TEST_F(PostProcessPixelTest, NothingChangesWithoutAVisibleSource) {
    if (!Open(true, kWidth, kHeight)) GTEST_SKIP() << "no OpenGL device";
    struct Case {
        const char* what;
        bool on;
        float sourceDepth, sceneDepth;
    } cases[] = {
        {"no glow source", false, 0.5f, 1.0f},
        {"a source behind the finished scene's depth", true, 0.9f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlowScene scene;
        scene.post.LoadShaders(scene);
        SquareSource source(c.on, c.sourceDepth);
        const std::vector<DWORD> pixels = Frame(scene, source, c.sceneDepth);
        ASSERT_EQ(pixels.size(), std::size_t(kWidth) * kHeight);
        const auto changed = std::count_if(pixels.begin(), pixels.end(),
                                           [](DWORD p) { return (p | 0xFF000000u) != kScene; });
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(PostProcessPixelTest, ReleaseAndRestoreGiveTheSamePicture) {
    if (!Open(true, kWidth, kHeight)) GTEST_SKIP() << "no OpenGL device";
    GlowScene scene;
    scene.post.LoadShaders(scene);
    SquareSource source(true, 0.5f);
    const std::vector<DWORD> before = Frame(scene, source, 1.0f);
    // Release and restore as around a display-mode change; the same picture comes back.
    scene.post.Release(scene);
    scene.post.LoadShaders(scene);
    const std::vector<DWORD> after = Frame(scene, source, 1.0f);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_TRUE(before == after);
    ASSERT_TRUE(scene.GetHDRTarget());
    EXPECT_EQ(scene.GetHDRTarget()->GetWidth(), kWidth);
}

// The saturation program of the post-process set (no battle pass draws with it): c0.x moves each
// colour away from its grey.
TEST_F(PostProcessPixelTest, TheSaturationProgramMovesColoursFromTheirGrey) {
    if (!Open(true, kWidth, kHeight)) GTEST_SKIP() << "no OpenGL device";
    GlowScene scene;
    scene.post.LoadShaders(scene);
    CPixelShader* saturation = scene.post.GetProgram(CPostProcess::PROGRAM_SATURATION);
    ASSERT_NE(saturation, nullptr);
    TRefPtr<CTexture> source = videotest::NewArgbTexture("SATURATION_SOURCE", 4, 4);
    ASSERT_TRUE(source);
    ASSERT_TRUE(videotest::FillTexels(*source, 4, 4, [](int, int) { return 0xFF804020u; }));
    struct Case {
        float amount;
        int r, g, b;
    } cases[] = {
        {1.0f, 128, 64, 32},  // kept
        {0.0f, 80, 80, 80},   // its grey: 0.299, 0.587, 0.114 of the channels
        {2.0f, 176, 48, 0},   // twice as far from the grey, clamped at black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        ASSERT_TRUE(SUCCEEDED(video->BeginScene()));
        video->Clear(0xFF000000u);
        video->ResetRenderStates();
        source->Bind(0);
        saturation->Set();
        const float c0[4] = {c.amount, 0.0f, 0.0f, 0.0f};
        video->SetPixelShaderConstantF(0, c0, 1);
        DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, true);
        video->EndScene();
        UINT width = 0, height = 0;
        const std::vector<DWORD> pixels = ReadBack(width, height);
        ASSERT_EQ(pixels.size(), std::size_t(width) * height);
        const DWORD centre = pixels[(height / 2) * width + width / 2];
        EXPECT_NEAR(Channel(centre, 16), c.r, 2);
        EXPECT_NEAR(Channel(centre, 8), c.g, 2);
        EXPECT_NEAR(Channel(centre, 0), c.b, 2);
    }
}

}  // namespace
