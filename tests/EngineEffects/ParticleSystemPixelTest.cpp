// Particle systems drawn on Mesa through the particle-data manager with the shipped atlas and
// programs: additive fire (camera-facing) on the left, blended smoke on the right, stretched sparks
// at the top and a flat ring lying on the ground at the bottom. The same seed draws the same
// picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "../EngineRender/LooseProgramsTestSupport.h"
#include "Comun/MatrixOps.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/VertexDecl.h"
#include "Services/Log.h"
#include "TestSupport.h"
#include "tools/MediaGen/ParticleTextures.h"

namespace {

// Simulates four particle systems for a fixed time, draws them and judges the picture by counting
// pixels of a expected colour in the part of the image where each system should appear. Open
// prepares the device, the manager and the atlas, Build seeds the generators and steps the
// systems, and Draw renders them and reads the pixels back. Open has to succeed before Build,
// because the systems find their atlas cells while they are set up. A run without particles first
// shows that the background alone is black, and a second Build and Draw must give the identical
// picture.
constexpr int kSystemPixels = 96;
constexpr DWORD kSystemBackground = 0xFF000000u;

struct Rgb {
    int r, g, b;
};
// Drops the alpha byte, so the colour tests look at red, green and blue only.
Rgb Split(DWORD c) { return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)}; }

class ParticleSystemPixelTest : public pixeltest::LooseProgramsTest {
protected:
    // The size is set in the constructor because SetUp, which runs later, may already use it.
    ParticleSystemPixelTest() { windowWidth = windowHeight = kSystemPixels; }

    void SetUp() override {
        LooseProgramsTest::SetUp();
        ASSERT_TRUE(particletextures::WriteParticleTextures(m_log.Dir()));
        // The atlas was written after the base SetUp, so paths remembered until now are forgotten.
        ClearLoosePathCache();
    }
    void TearDown() override {
        // Texture references go before the managers and before the base class takes the device
        // down.
        for (auto& t : textures) t = nullptr;
        CParticleDataManager::DestroyInstance();
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        CVertexDeclarationManager::DestroyInstance();
        LooseProgramsTest::TearDown();
    }

    // The device, the quad renderer, the batcher and the shipped atlas; false without OpenGL.
    bool Open() {
        if (!OpenGL(true, kSystemPixels, kSystemPixels)) return false;
        // Discards a program manager left from before this device was opened; the next use makes a
        // new one.
        CShaderProgramManager::DestroyInstance();
        EXPECT_TRUE(LWParticleRenderer::GetInstance()->CreateDeviceObjects());
        manager = CParticleDataManager::GetInstance();
        EXPECT_TRUE(manager->Init()) << CShaderProgramManager::GetInstancePtr()->GetLastError();
        EXPECT_TRUE(manager->LoadAtlas(CParticleDataManager::kAtlasPath));
        // No fog within the scene.
        video->GetFog()[0] = 5000.0f;
        // The eye is about 63 units from the origin, so fog between 5000 and 6000 leaves the
        // colours alone.
        video->GetFog()[1] = 6000.0f;
        const char* names[4] = {"fina.tga", "Humo2.tga", "veta00.tga", "wave00.tga"};
        for (int i = 0; i < 4; ++i) {
            // These textures supply names, by which Init finds the cells; the pictures themselves
            // come from the atlas.
            textures[i] = videotest::NewArgbTexture((std::string("RTS\\Textures\\Misc\\Particles\\") + names[i]).c_str(), 4, 4);
            EXPECT_TRUE(textures[i]);
        }
        return manager->IsInitialised() && manager->GetAtlasCount() == 1;
    }

    static TParticleParams Particle(std::uint32_t colour, int blend, std::uint8_t flags, float size, const TRefPtr<CTexture>& texture) {
        TParticleParams p;
        p.Lifetime = 1500;
        // The three colour keys are equal, so a particle keeps its colour for life and the pixel
        // tests can rely on it.
        p.InitColor = p.InterColor = p.EndColor = colour;
        p.InitScale = size;
        p.TransparencyType = blend;
        p.Flags = flags;
        p.Texture = texture;
        FillParticleColorFloats(p);
        return p;
    }

    void Build() {
        // Seeding comes before the first Init, so that a second Build draws the same random
        // numbers in the same order.
        SeedRandomGenerators(31);
        TParticleSystemParams e;
        e.Lifetime = -1;
        e.nParticles = 12;
        e.Pos.radius = 2.0f;

        TParticleParams fire = Particle(0xFFFF7020u, 3, 0, 4.0f, textures[0]);
        fire.DirLinearSpeed = {0.0f, 1.0f, 0.0f};
        fire.LinearSpeed = 3.0f;
        // One parameter set serves several systems; only the centre changes between the Init
        // calls, which leaves each system at its own place.
        e.Pos.center = {-16.0f, 0.0f, 0.0f};
        systems[0].Init(e, fire, 0, 0, 1.0f);

        TParticleParams smoke = Particle(0xE0B0B0B0u, 1, 0, 5.0f, textures[1]);
        smoke.DirLinearSpeed = {0.0f, 1.0f, 0.0f};
        smoke.LinearSpeed = 2.0f;
        e.Pos.center = {16.0f, 0.0f, 0.0f};
        systems[1].Init(e, smoke, 0, 0, 1.0f);

        TParticleParams sparks = Particle(0xFFFFFF80u, 3, kParticleStretched, 3.0f, textures[2]);
        sparks.DirLinearSpeed = {0.0f, 1.0f, 0.0f};
        sparks.LinearSpeed = 6.0f;
        TParticleSystemParams s = e;
        // The spread throws the sparks off the upward direction, so the streaks point different
        // ways.
        s.VelSpread = 1.0f;
        s.nParticles = 30;
        s.Pos.center = {0.0f, 14.0f, 0.0f};
        systems[2].Init(s, sparks, 0, 0, 1.0f);

        TParticleParams ring = Particle(0xFF80C0FFu, 1, kParticleOriented, 5.0f, textures[3]);
        TParticleSystemParams r = e;
        r.nParticles = 4;
        r.Pos.radius = 0.5f;
        r.Pos.center = {0.0f, -12.0f, 0.0f};
        systems[3].Init(r, ring, 0, 0, 1.0f);

        // 20 steps of 40 ms make 800 ms, less than the particles' 1500 ms, so nothing born here
        // has died when the picture is taken.
        for (int frame = 0; frame < 20; ++frame)
            for (C_ParticleSystem& system : systems) system.Update(40);
    }

    std::vector<DWORD> Draw(bool withParticles) {
        video->Clear(kSystemBackground);
        video->BeginScene();
        manager->BeginRender(3, false);
        // No scene camera here: the test sets the view itself.
        const T_Matrix44 view = matrix_ops::LookAtLH({0.0f, 20.0f, -60.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        const T_Matrix44 proj = matrix_ops::PerspectiveFovLH(1.0f, 1.0f, 1.0f, 500.0f);
        // Row-vector order, view first and projection second, as the LH matrix helpers build them.
        const T_Matrix44 viewProj = view * proj;
        ID3DXConstantTable* table = CShaderProgramManager::GetInstancePtr()->GetVertexConstantTable(manager->GetVertexProgramId());
        EXPECT_NE(table, nullptr);
        if (table) {
            IDirect3DDevice9* device = video->GetDevice();
            // A constant the compiled program does not contain has no handle and is passed over.
            if (D3DXHANDLE h = table->GetConstantByName(nullptr, "mViewProj")) table->SetMatrix(device, h, &viewProj.m11);
            if (D3DXHANDLE h = table->GetConstantByName(nullptr, "mView")) table->SetMatrix(device, h, &view.m11);
            const float eye[4] = {0.0f, 20.0f, -60.0f, 1.0f};
            if (D3DXHANDLE h = table->GetConstantByName(nullptr, "v4_camPos")) table->SetVectorArray(device, h, eye, 1);
        }
        if (withParticles) {
            EXPECT_TRUE(systems[0].DrawParticles(3));
            EXPECT_TRUE(systems[2].DrawParticles(3));
            // The manager was opened for additive drawing, so the blend has to change before the
            // two alpha-blended systems are drawn.
            manager->SetBlendMode(1);
            EXPECT_TRUE(systems[1].DrawParticles(1));
            EXPECT_TRUE(systems[3].DrawParticles(1));
        }
        // Hands over whatever is still batched before the states are reset and the scene ends.
        manager->Flush();
        video->ResetRenderStates();
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kSystemPixels));
        EXPECT_EQ(h, UINT(kSystemPixels));
        return pixels;
    }

    // Pixels of the box (x0..x1, y0..y1 in pixels, top row 0) the test accepts.
    template <class Accept>
    static int Count(const std::vector<DWORD>& pixels, int x0, int x1, int y0, int y1, Accept accept) {
        // x1 and y1 are exclusive, so 0 to kSystemPixels covers a full row or column.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (accept(Split(pixels[std::size_t(y) * kSystemPixels + std::size_t(x)]))) ++n;
        return n;
    }

    CParticleDataManager* manager = nullptr;
    TRefPtr<CTexture> textures[4];
    C_ParticleSystem systems[4];
};

TEST_F(ParticleSystemPixelTest, FireSmokeSparksAndARingShowWhereTheyBurn) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Build();
    const std::vector<DWORD> bare = Draw(false);
    ASSERT_EQ(bare.size(), std::size_t(kSystemPixels) * kSystemPixels);
    for (DWORD c : bare) ASSERT_EQ(c & 0xFFFFFFu, kSystemBackground & 0xFFFFFFu);

    const std::vector<DWORD> picture = Draw(true);
    // With half at 48, the fire centre at x -16 projects near column 26 and the smoke centre near
    // column 70, inside the boxes 0 to 36 and 60 to 96.
    const int half = kSystemPixels / 2;
    auto lit = [](Rgb c) { return c.r + c.g + c.b > 60; };
    auto orange = [](Rgb c) { return c.r > 60 && c.r > c.b + 30; };
    auto grey = [](Rgb c) { return c.r > 30 && std::abs(c.r - c.g) < 24 && std::abs(c.g - c.b) < 24; };
    auto bluish = [](Rgb c) { return c.b > 40 && c.b > c.r + 10; };
    const int fire = Count(picture, 0, half - 12, 0, kSystemPixels, orange);
    const int smoke = Count(picture, half + 12, kSystemPixels, 0, kSystemPixels, grey);
    const int sparks = Count(picture, half - 12, half + 12, 0, half - 8, lit);
    const int ring = Count(picture, half - 20, half + 20, half + 8, kSystemPixels, bluish);
    EXPECT_GT(fire, 40) << "additive fire on the left";
    EXPECT_GT(smoke, 40) << "blended smoke on the right";
    EXPECT_GT(sparks, 10) << "stretched sparks at the top";
    EXPECT_GT(ring, 20) << "the flat ring at the bottom";
    // Both boxes start at column 36, so the difference is the orange count from column 60 on. The
    // middle is left out because the yellow sparks pass the orange test too.
    EXPECT_EQ(Count(picture, half - 12, kSystemPixels, 0, kSystemPixels, orange) - Count(picture, half - 12, half + 12, 0, kSystemPixels, orange),
              0)
        << "no fire on the smoke's side";
    EXPECT_EQ(Count(picture, 0, 6, 0, 6, lit), 0) << "a corner stays clear";

    // The same seed and steps draw the same picture.
    for (C_ParticleSystem& system : systems) system.Release();
    // Build seeds again, which the exact comparison below depends on.
    Build();
    EXPECT_EQ(Draw(true), picture);
}

}  // namespace
