// Billboard particles on Mesa, drawn as the battle draws them: the shipped programs and the
// generated particle atlas loaded through the battle resources, then one particle of each
// alignment through the batcher: a camera-facing ring and stone chip, a stretched streak and an
// oriented ring twice as wide as high. Read back and looked at where the camera projects them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/EffectBattleResources.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"
#include "TestSupport.h"
#include "tools/MediaGen/ParticleTextures.h"

namespace {

constexpr int kPixels = 128;
constexpr DWORD kBackground = 0xFF102030;

int Red(DWORD c) { return int((c >> 16) & 0xFF); }
int Green(DWORD c) { return int((c >> 8) & 0xFF); }
int Blue(DWORD c) { return int(c & 0xFF); }
// How far a pixel is from the background, summed over the channels.
int Lit(DWORD c) {
    return std::abs(Red(c) - Red(kBackground)) + std::abs(Green(c) - Green(kBackground)) +
           std::abs(Blue(c) - Blue(kBackground));
}

class ParticleBillboardPixelTest : public videotest::GLVideoTest {
protected:
    ParticleBillboardPixelTest() { windowWidth = windowHeight = kPixels; }

    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_temp.Path());
        // The generated atlas and its description where the battle resources look for them.
        const std::filesystem::path folder = m_temp.Path() / "RTS" / "Textures" / "Misc" / "Particles";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(loadingpictures::WriteBytes(folder / particletextures::kAtlasPicture,
                                                loadingpictures::EncodeTga(particletextures::Atlas())));
        const std::string text = particletextures::AtlasDescriptionText();
        testsupport::WriteFile(folder / particletextures::kAtlasDescription, text);
        ClearLoosePathCache();
    }
    void TearDown() override {
        if (m_scene) ReleaseSceneSystem();  // the resource manager releases the battle resources
        CPixelShader::Reset();
        CVertexShader::Reset();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // The device, the scene with its camera at (0, 0, -100) looking at the origin, and the battle
    // resources; false without OpenGL.
    bool Start() {
        if (!OpenGL(true, kPixels, kPixels)) return false;
        auto* resources = new CResourceManager();
        EXPECT_TRUE(resources->RestoreDeviceResources());
        m_scene = new korvex::ISceneManager();
        EXPECT_TRUE(InitSceneSystem(resources, m_scene, nullptr));
        const vector3<float> eye{0.0f, 0.0f, -100.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        m_camera = new C_Camera(&eye, &target, &up, 1.0f, 1.0f, 1000.0f);
        m_scene->PushCamera(m_camera);
        auto battle = std::make_unique<CEffectBattleResources>();
        CEffectBattleResources* loaded = battle.get();
        resources->SetBattleResources(std::move(battle));
        resources->ReleaseBattleResources();
        EXPECT_TRUE(resources->LoadBattleResources(1, 1.0f));
        EXPECT_TRUE(loaded->RendererReady());
        EXPECT_TRUE(loaded->AtlasLoaded());
        return true;
    }

    TAtlasTextureEntry Cell(const char* name) const {
        TAtlasTextureEntry e;
        EXPECT_TRUE(CParticleDataManager::PeekInstance()->FindTexture(name, &e)) << name;
        return e;
    }

    // One particle of each alignment; blend 1 (alpha) or 3 (additive) for all.
    std::vector<DWORD> Draw(int blend) {
        CParticleDataManager* particles = CParticleDataManager::PeekInstance();
        EXPECT_NE(particles, nullptr);
        video->Clear(kBackground);
        video->BeginScene();
        particles->BeginRender(1, false);
        particles->SetBlendMode(blend);
        const TAtlasTextureEntry ring = Cell("WAVE00.TGA"), streak = Cell("VETA12.TGA"), stone = Cell("PIEDRA3.TGA");
        particles->SetAlignment(0);
        TParticleFloat4* c = particles->AllocParticle();
        c[0] = {-25.0f, 18.0f, 0.0f, 15.0f};
        c[1] = {1.0f, 1.0f, 1.0f, 1.0f};
        c[2] = {0.0f, ring.u, ring.v, ring.atlasValue};
        c = particles->AllocParticle();
        c[0] = {10.0f, -38.0f, 0.0f, 8.0f};
        c[1] = {1.0f, 1.0f, 1.0f, 1.0f};
        c[2] = {0.0f, stone.u, stone.v, stone.atlasValue};
        particles->SetAlignment(1);
        c = particles->AllocParticle();
        c[0] = {25.0f, 30.0f, 0.0f, 8.0f};  // head up, 8 wide
        c[1] = {1.0f, 1.0f, 1.0f, 1.0f};
        c[2] = {0.0f, streak.u, streak.v, streak.atlasValue};
        c[3] = {25.0f, -30.0f, 0.0f, 0.0f};  // tail down
        particles->SetAlignment(2);
        c = particles->AllocParticle();
        c[0] = {-25.0f, -25.0f, 0.0f, 10.0f};
        c[1] = {1.0f, 1.0f, 1.0f, 1.0f};
        c[2] = {0.0f, ring.u, ring.v, ring.atlasValue};
        c[3] = {0.0f, 1.0f, 0.0f, 0.0f};  // axis A: up
        c[4] = {2.0f, 0.0f, 0.0f, 0.0f};  // axis B: twice as long, across
        particles->Flush();
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kPixels));
        EXPECT_EQ(h, UINT(kPixels));
        return pixels;
    }

    void Project(float x, float y, float z, int* px, int* py) const {
        const vector3<float> p{x, y, z};
        m_camera->Update();
        m_camera->ProjectToPixels(&p, px, py);
    }
    static DWORD At(const std::vector<DWORD>& pixels, int x, int y) {
        if (x < 0 || y < 0 || x >= kPixels || y >= kPixels) return kBackground;
        return pixels[std::size_t(y) * kPixels + std::size_t(x)];
    }
    // The brightest pixel within radius of (x, y).
    static int MaxLit(const std::vector<DWORD>& pixels, int x, int y, int radius) {
        int best = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) best = std::max(best, Lit(At(pixels, x + dx, y + dy)));
        return best;
    }

    testsupport::ScopedTempDir m_temp;
    korvex::ISceneManager* m_scene = nullptr;
    C_Camera* m_camera = nullptr;  // owned by the scene
};

TEST_F(ParticleBillboardPixelTest, TheThreeAlignmentsShowTheirPicturesWhereTheCameraProjectsThem) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    const std::vector<DWORD> pixels = Draw(1);
    ASSERT_EQ(pixels.size(), std::size_t(kPixels) * kPixels);
    EXPECT_EQ(CParticleDataManager::PeekInstance()->GetDrawCount(), 3) << "one draw per alignment";

    // The ring faces the camera: clear in the middle, bright on a circle about 0.73 of its size out.
    int cx = 0, cy = 0, ex = 0, ey = 0;
    Project(-25.0f, 18.0f, 0.0f, &cx, &cy);
    Project(-25.0f + 15.0f * 0.66f / 0.9f, 18.0f, 0.0f, &ex, &ey);
    const int radius = ex - cx;
    ASSERT_GT(radius, 6);
    EXPECT_LT(Lit(At(pixels, cx, cy)), 30) << "the ring's middle shows the background";
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_GT(MaxLit(pixels, cx + dx * radius, cy + dy * radius, 2), 250) << "the band at " << dx << "," << dy;

    // The streak runs from head to tail, narrow across.
    int hx = 0, hy = 0, tx = 0, ty = 0;
    Project(25.0f, 30.0f, 0.0f, &hx, &hy);
    Project(25.0f, -30.0f, 0.0f, &tx, &ty);
    EXPECT_LT(hy, ty) << "head above tail on the screen";
    const int midY = (hy + ty) / 2;
    EXPECT_GT(Lit(At(pixels, hx, midY)), 300) << "bright along its middle";
    EXPECT_GT(Lit(At(pixels, hx, hy + (ty - hy) / 3)), 200) << "towards the head";
    EXPECT_LT(Lit(At(pixels, hx - 8, midY)), 30) << "nothing beside it";
    EXPECT_LT(Lit(At(pixels, hx + 8, midY)), 30);

    // A stone chip beside them, solid in its middle.
    int stoneX = 0, stoneY = 0;
    Project(10.0f, -38.0f, 0.0f, &stoneX, &stoneY);
    EXPECT_GT(Lit(At(pixels, stoneX, stoneY)), 100) << "the stone's middle is drawn";

    // The oriented ring lies in the plane of its two axes: an ellipse twice as wide as high.
    int sx = 0, sy = 0;
    Project(-25.0f, -25.0f, 0.0f, &sx, &sy);
    EXPECT_LT(Lit(At(pixels, sx, sy)), 30) << "clear in its middle";
    int left = kPixels, right = -1, top = kPixels, bottom = -1;
    for (int y = sy - 30; y <= sy + 30; ++y)
        for (int x = sx - 40; x <= sx + 40; ++x)
            if (x >= 0 && x < 60 && y >= 64 && Lit(At(pixels, x, y)) > 60) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right, left);
    ASSERT_GT(bottom, top);
    const float ratio = float(right - left + 1) / float(bottom - top + 1);
    EXPECT_GT(ratio, 1.7f) << "wide " << right - left + 1 << " high " << bottom - top + 1;
    EXPECT_LT(ratio, 2.3f) << "wide " << right - left + 1 << " high " << bottom - top + 1;

    // Nothing else is drawn: the corners stay background.
    for (const auto& [x, y] : {std::pair{0, 0}, {kPixels - 1, 0}, {kPixels - 1, kPixels - 1}, {0, kPixels - 1}})
        EXPECT_EQ(At(pixels, x, y), kBackground);

    // The same picture again.
    EXPECT_EQ(Draw(1), pixels);
}

TEST_F(ParticleBillboardPixelTest, AdditiveParticlesOnlyBrightenWhatIsBehind) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    const std::vector<DWORD> blended = Draw(1);
    const std::vector<DWORD> added = Draw(3);
    int brighter = 0;
    for (std::size_t i = 0; i < added.size(); ++i) {
        ASSERT_GE(Red(added[i]), Red(kBackground) - 1);
        ASSERT_GE(Green(added[i]), Green(kBackground) - 1);
        ASSERT_GE(Blue(added[i]), Blue(kBackground) - 1);
        brighter += Lit(added[i]) > 100;
    }
    EXPECT_GT(brighter, 100);
    int cx = 0, cy = 0;
    Project(-25.0f, 18.0f, 0.0f, &cx, &cy);
    EXPECT_LT(Lit(At(added, cx, cy)), 30) << "clear parts add nothing";
    EXPECT_NE(blended, added);
}

}  // namespace
