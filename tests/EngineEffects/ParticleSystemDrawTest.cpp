// A particle system's draw on the recording device: the alignment its particle flags choose, the
// live records handed over in one call, the pass filter, and the atlas cell found by the texture's
// name when the system is set up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/VertexDecl.h"
#include "TestSupport.h"

namespace {

// Runs particle systems against a recording device and checks the recorded draw calls and vertex
// constants instead of pixels. SetUp builds what a draw needs, from the programs through the quad
// renderer and the manager to a small hand-written atlas, and TearDown takes it apart again. A
// system finds its atlas cell in Init, gains particles in Update and hands their records to the
// manager in DrawParticles, once BeginRender has opened a pass. The tests then compare those
// records with the registers the device was given.
class ParticleSystemDrawTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        SeedRandomGenerators(77);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        // Cleared after the programs are copied, so that no path remembered from before the copy
        // is used.
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, 320, 240));
        CTexture::SetDevice(video->GetDevice());
        CShaderProgramManager::DestroyInstance();
        ASSERT_TRUE(LWParticleRenderer::GetInstance()->CreateDeviceObjects());
        manager = CParticleDataManager::GetInstance();
        ASSERT_TRUE(manager->Init()) << CShaderProgramManager::GetInstancePtr()->GetLastError();
        // An atlas with two cells; its picture file does not exist (the error texture is bound).
        const std::filesystem::path folder = m_log.Dir() / "RTS" / "Textures" / "Misc" / "Particles";
        std::filesystem::create_directories(folder);
        // The second cell starts at u 0.25, v 0.5 and the first at 0, 0, so falling back to the
        // first cell cannot pass for finding fina.tga.
        testsupport::WriteFile(folder / "test.tai",
                               "# test\r\nother.tga test.tga, 0 2D 0.0, 0.0, 0 0.25, 0.25\r\n"
                               "fina.tga test.tga, 0 2D 0.25, 0.5, 0 0.25, 0.25\r\n");
        ClearLoosePathCache();
        ASSERT_TRUE(manager->LoadAtlas("RTS\\Textures\\Misc\\Particles\\test.tai"));
        // Named with its folder and a capital F while the atlas lists plain fina.tga, so the
        // lookup has to match the bare name whatever its case.
        texture = videotest::NewArgbTexture("RTS\\Textures\\Misc\\Particles\\Fina.tga", 4, 4);
        ASSERT_TRUE(texture);
    }
    void TearDown() override {
        // The texture reference is dropped first, ahead of the managers and of the base class's
        // TearDown.
        texture = nullptr;
        CParticleDataManager::DestroyInstance();
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        CVertexDeclarationManager::DestroyInstance();
        CPixelShader::Reset();
        CVertexShader::Reset();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    TParticleParams Particle(std::uint8_t flags) const {
        TParticleParams p;
        // Ten seconds of life against a single 100 ms step: no particle dies before its record is
        // compared.
        p.Lifetime = 10000;
        p.InitScale = 2.0f;
        p.InitColor = 0xFFFF8000u;
        p.TransparencyType = 3;
        p.Flags = flags;
        p.Texture = texture;
        p.DirLinearSpeed = {0.0f, 1.0f, 0.0f};
        p.LinearSpeed = 1.0f;
        // Derives the float colours from the packed ones, so it has to follow InitColor; red 0xFF
        // becomes the 1.0 read back from the registers.
        FillParticleColorFloats(p);
        return p;
    }
    std::size_t DrawCount() const { return Rec()->CountCalls("DrawIndexedPrimitive"); }

    testsupport::LogCapture m_log;
    CParticleDataManager* manager = nullptr;
    TRefPtr<CTexture> texture;
};

TEST_F(ParticleSystemDrawTest, EachAlignmentHandsItsRecordsAndCountInOneCall) {
    // Registers per record: three that every alignment has, plus the tail for a stretched particle
    // or two axes for an oriented one. With both flags set the stretched form wins, hence 1 and 4
    // in the last case.
    const struct {
        std::uint8_t flags;
        int alignment;
        int registers;
    } cases[] = {{0, 0, 3}, {kParticleStretched, 1, 4}, {kParticleOriented, 2, 5}, {kParticleStretched | kParticleOriented, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        TParticleSystemParams e;
        e.Lifetime = -1;
        e.nParticles = 30;
        C_ParticleSystem system;
        ASSERT_TRUE(system.Init(e, Particle(c.flags), 0, 0, 1.0f));
        EXPECT_FLOAT_EQ(system.GetAtlasCoords()[0], 0.25f) << "the cell of FINA.TGA";
        EXPECT_FLOAT_EQ(system.GetAtlasCoords()[1], 0.5f);
        system.Update(100);
        // 30 a second over 100 ms gives 3 births, and the first update adds one.
        ASSERT_EQ(system.GetParticleCount(), 4);
        EXPECT_EQ(system.GetAlignment(), c.alignment);

        manager->BeginRender(3, false);
        // Forgets the calls made so far, so the counts below start from 0 in each case.
        Rec()->ClearCalls();
        EXPECT_FALSE(system.DrawParticles(1)) << "another blend's pass";
        EXPECT_EQ(DrawCount(), 0u);
        ASSERT_TRUE(system.DrawParticles(3));
        EXPECT_EQ(manager->GetAlignment(), c.alignment);
        ASSERT_EQ(DrawCount(), 1u);
        // A triangle list with 4 corners and 2 triangles a particle: 4 particles make 16 vertices
        // and 8 triangles.
        EXPECT_EQ(Rec()->CallLines("DrawIndexedPrimitive")[0], "DrawIndexedPrimitive(4,0,0,16,0,8)");
        // The registers are the drawn records as they stand: particle i at i x registers.
        for (unsigned i = 0; i < 4; ++i) {
            const TEffectParticleBillboard& d = *system.GetDrawn(i);
            const auto& reg = Rec()->State().vertexConstants[i * c.registers];
            EXPECT_EQ(reg[0], d.position.x);
            EXPECT_EQ(reg[1], d.position.y);
            EXPECT_EQ(reg[3], d.size);
            EXPECT_EQ(Rec()->State().vertexConstants[i * c.registers + 1][0], 1.0f) << "red";
            EXPECT_EQ(Rec()->State().vertexConstants[i * c.registers + 2][1], 0.25f) << "atlas u";
        }
        if (c.alignment == 2) {
            // Register 3 of particle 0 is the first one after the three common registers.
            EXPECT_EQ(Rec()->State().vertexConstants[3][2], 1.0f) << "axis A (0, 0, 1)";
        }
        EXPECT_TRUE(system.DrawParticles(0)) << "pass 0 draws every blend";
        EXPECT_EQ(DrawCount(), 2u);
        system.Release();
        // A released system refuses even pass 0, and the count stays at 2.
        EXPECT_FALSE(system.DrawParticles(0));
        EXPECT_EQ(DrawCount(), 2u);
    }
}

TEST_F(ParticleSystemDrawTest, AGivenAtlasEntryIsKeptAndAnUnknownNameGivesTheFirstCell) {
    TParticleSystemParams e;
    e.nParticles = 1;
    e.ParticleData[0] = 0.5f;
    e.ParticleData[1] = 0.75f;
    e.ParticleData[2] = 0.1f;
    C_ParticleSystem system;
    system.Init(e, Particle(0), 0, 0, 1.0f);
    EXPECT_EQ(system.GetAtlasCoords()[0], 0.5f);
    EXPECT_EQ(system.GetAtlasCoords()[1], 0.75f);
    EXPECT_EQ(system.GetAtlasCoords()[2], 0.1f);
    TParticleParams p = Particle(0);
    p.Texture = videotest::NewArgbTexture("missing.tga", 4, 4);
    // A negative first value makes Init look the cell up by the texture's name; the 0.5 above was
    // taken as given.
    e.ParticleData[0] = -1.0f;
    system.Init(e, p, 0, 0, 1.0f);
    EXPECT_EQ(system.GetAtlasCoords()[0], 0.0f);
    EXPECT_EQ(system.GetAtlasCoords()[1], 0.0f);
    EXPECT_EQ(system.GetAtlasCoords()[2], 0.0f);
}

}  // namespace
