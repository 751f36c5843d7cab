// Built-in effect kinds drawn on Mesa with the generated particle pictures: a small blast, a shell
// blast and a water blast side by side, each showing where it burst. The same seed draws the same
// picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "../EngineRender/LooseProgramsTestSupport.h"
#include "Comun/MatrixOps.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/VertexDecl.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"
#include "TestSupport.h"
#include "tools/MediaGen/GroundMarks.h"
#include "tools/MediaGen/ParticleTextures.h"

namespace builtin_fx_pixel_test {

// Side of the square window and of the picture read back from it, and also the row stride in
// Count. It divides evenly by three, so each blast gets a band of 32 columns.
constexpr int kPixels = 96;

struct Rgb {
    int r, g, b;
};
// Takes the pixel as 0xAARRGGBB and drops alpha: 0xFF804020 gives 128, 64, 32. The channels are
// signed ints, so the tests below can subtract them without wrapping.
Rgb Split(DWORD c) { return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)}; }

// Draws and updates nothing itself. It is pushed so that GetSceneManager() has a scene whose
// effect keeper Build can step.
struct PixelScene : korvex::ISceneManager {
    void Render(unsigned int) override {}
    void Update(unsigned int) override {}
    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override { return true; }
};

class BuiltinEffectsPixelTest : public pixeltest::LooseProgramsTest {
protected:
    // The size is set in the constructor because gtest builds the fixture before it calls SetUp.
    BuiltinEffectsPixelTest() { windowWidth = windowHeight = kPixels; }

    void SetUp() override {
        LooseProgramsTest::SetUp();
        ASSERT_TRUE(particletextures::WriteParticleTextures(m_log.Dir()));
        ASSERT_TRUE(groundmarks::WriteGroundMarks(m_log.Dir()));
        ClearLoosePathCache();
    }
    void TearDown() override {
        // The managers are process-wide, so they are torn down here rather than left to the next
        // test. gtest calls TearDown after a skipped test too, so this also runs when Open found
        // no device.
        CVisualEffectsManager::ReleaseInstance();
        while (!GetSceneManagerStack().empty()) PopSceneManager();
        CParticleDataManager::DestroyInstance();
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        CVertexDeclarationManager::DestroyInstance();
        LooseProgramsTest::TearDown();
    }

    bool Open() {
        if (!OpenGL(true, kPixels, kPixels)) return false;
        CShaderProgramManager::DestroyInstance();
        EXPECT_TRUE(LWParticleRenderer::GetInstance()->CreateDeviceObjects());
        particles = CParticleDataManager::GetInstance();
        EXPECT_TRUE(particles->Init()) << CShaderProgramManager::GetInstancePtr()->GetLastError();
        EXPECT_TRUE(particles->LoadAtlas(CParticleDataManager::kAtlasPath));
        // Both values lie far beyond the 500 unit far plane used in Draw, while the blasts stand
        // about 30 units from the eye.
        video->GetFog()[0] = 5000.0f;
        video->GetFog()[1] = 6000.0f;
        EXPECT_TRUE(PushSceneManager(new PixelScene()));
        CVisualEffectsManager::GetInstancePtr()->Init();
        return particles->IsInitialised();
    }

    // Small blast on the left, shell blast in the middle, water blast on the right.
    void Build() {
        CVisualEffectsManager* effects = CVisualEffectsManager::GetInstancePtr();
        // Starting over and reseeding before the first CreateEffect lets a second Build repeat the
        // first one. Creation order matters as well, since effects that draw random numbers share
        // one sequence.
        effects->Release();
        effects->Init();
        SeedRandomGenerators(77);
        // With the camera in Draw, half the view is about 16.5 units wide at this depth. x = -12
        // therefore lands near column 13, 0 at column 48 and 12 near column 83, one in each third
        // of the picture.
        slots[0] = effects->CreateEffect(-1, VE_SMALL_BLAST, {-12, 0, 0}, {}, {}, {}, {0, 1, 0}, -5, 3.0f, 0, nullptr);
        slots[1] = effects->CreateEffect(-1, VE_SHELL_BLAST, {0, 0, 0}, {}, {}, {}, {0, 1, 0}, -5, 2.0f, 0, nullptr);
        slots[2] = effects->CreateEffect(-1, VE_WATER_BLAST, {12, 0, 0}, {}, {}, {}, {0, 1, 0}, -5, 0.8f, 0, nullptr);
        for (std::int32_t slot : slots) ASSERT_GE(slot, 0);
        C_EffectKeeper* keeper = GetSceneManager()->GetEffectKeeper();
        for (int frame = 0; frame < 6; ++frame) keeper->Update(20);
    }

    // Draws just the particle systems whose TransparencyType equals pass, so one system is never
    // drawn in both passes. The dynamic_cast gives null for an empty child or one of another kind,
    // and both are skipped.
    void DrawPass(int pass) {
        for (std::int32_t slot : slots) {
            C_EffectGroup* group = CVisualEffectsManager::GetInstancePtr()->GetSlot(slot)->group;
            if (!group) continue;
            for (std::uint32_t m = 0; m < group->GetCapacity(); ++m)
                if (auto* system = dynamic_cast<C_ParticleSystem*>(group->GetChild(m)))
                    if (system->GetParticleParams().TransparencyType == pass) system->DrawParticles(pass);
        }
    }

    std::vector<DWORD> Draw() {
        // Opaque black background: the colour counts rely on it, as an untouched pixel passes none
        // of the three colour tests.
        video->Clear(0xFF000000u);
        video->BeginScene();
        particles->BeginRender(3, false);
        const T_Matrix44 view = matrix_ops::LookAtLH({0.0f, 6.0f, -30.0f}, {0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        const T_Matrix44 proj = matrix_ops::PerspectiveFovLH(1.0f, 1.0f, 1.0f, 500.0f);
        const T_Matrix44 viewProj = view * proj;
        ID3DXConstantTable* table = CShaderProgramManager::GetInstancePtr()->GetVertexConstantTable(particles->GetVertexProgramId());
        EXPECT_NE(table, nullptr);
        if (table) {
            IDirect3DDevice9* device = video->GetDevice();
            // A constant the program does not have yields a null handle and is left out. The
            // matrices must be in place before the first DrawPass.
            if (D3DXHANDLE h = table->GetConstantByName(nullptr, "mViewProj")) table->SetMatrix(device, h, &viewProj.m11);
            if (D3DXHANDLE h = table->GetConstantByName(nullptr, "mView")) table->SetMatrix(device, h, &view.m11);
            // Same point as the eye given to LookAtLH above; change both together.
            const float eye[4] = {0.0f, 6.0f, -30.0f, 1.0f};
            if (D3DXHANDLE h = table->GetConstantByName(nullptr, "v4_camPos")) table->SetVectorArray(device, h, eye, 1);
        }
        DrawPass(3);
        particles->SetBlendMode(1);
        DrawPass(1);
        // Comes after both passes and before the read back, so that particles still batched reach
        // the picture.
        particles->Flush();
        video->ResetRenderStates();
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kPixels));
        EXPECT_EQ(h, UINT(kPixels));
        return pixels;
    }

    // Counts over the full height and columns x0 up to but not including x1, so neighbouring
    // thirds share no pixel. Pixel (10, 2) is read at 2 * 96 + 10 = 202.
    template <class Accept>
    static int Count(const std::vector<DWORD>& pixels, int x0, int x1, Accept accept) {
        int n = 0;
        for (int y = 0; y < kPixels; ++y)
            for (int x = x0; x < x1; ++x)
                if (accept(Split(pixels[std::size_t(y) * kPixels + std::size_t(x)]))) ++n;
        return n;
    }

    CParticleDataManager* particles = nullptr;
    std::int32_t slots[3] = {-1, -1, -1};
};

TEST_F(BuiltinEffectsPixelTest, BlastsAndAWaterBlastShowWhereTheyBurst) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Build();
    const std::vector<DWORD> picture = Draw();
    // Count indexes without a bounds check, so a picture of the wrong size has to stop the test
    // here.
    ASSERT_EQ(picture.size(), std::size_t(kPixels) * kPixels);
    // Red must lead blue by more than 30: grey (100, 100, 100) is not fiery, but it does pass
    // pale, where red and blue must be close.
    auto fiery = [](Rgb c) { return c.r > 80 && c.r > c.b + 30; };
    auto lit = [](Rgb c) { return c.r + c.g + c.b > 90; };
    auto pale = [](Rgb c) { return c.b > 60 && std::abs(c.r - c.b) < 40; };
    const int third = kPixels / 3;
    const int smallFire = Count(picture, 0, third, fiery);
    const int shell = Count(picture, third, 2 * third, lit);
    const int water = Count(picture, 2 * third, kPixels, pale);
    EXPECT_GT(smallFire, 20) << "the small blast's fire on the left";
    EXPECT_GT(shell, 40) << "the shell blast in the middle";
    EXPECT_GT(water, 40) << "the water blast's pale columns on the right";
    // The limit scales with the water found: 200 pale pixels allow at most 49 fiery ones.
    EXPECT_LT(Count(picture, 2 * third, kPixels, fiery), water / 4) << "water, not fire, on the right";

    Build();
    // Compares every pixel exactly, alpha included, with no tolerance.
    EXPECT_EQ(Draw(), picture) << "the same seed draws the same picture";
}

}  // namespace builtin_fx_pixel_test
