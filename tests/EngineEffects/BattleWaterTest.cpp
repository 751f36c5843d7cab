// The battle water surface: its grid (sizes, winding, the 16-bit limit), the phase of its pixel
// programs, the constants it owns and, on the recording device, what each pass draws and what a
// missing render target leaves out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/BattleWater.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/SoftBuffers.h"
#include "TestSupport.h"

namespace {

TEST(BattleWaterGrid, SizesFollowTheCellCount) {
    // A welded grid has (n + 1)^2 vertices: 9 for n = 2, 16 for n = 3. At n = 104 each of the 104
    // rows brings its own 210 vertices, 21840 in all instead of 11025. The index count is 6 n^2
    // either way, two triangles a cell.
    const struct {
        int n;
        std::uint32_t vertices, indices;
    } cases[] = {{1, 4, 6}, {2, 9, 24}, {3, 16, 54},
                 // Welding looks back 24 vertices only: a long row (2 n + 2 vertices) no longer finds
                 // the row before it, so each row brings its own.
                 {104, 104 * (2 * 104 + 2), 64896}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        CSoftVertexBuffer vertices(T_VertexFlags(VF_POSITION, 0, 0));
        CSoftIndexBuffer indices;
        ASSERT_TRUE(CWaterEffect::BuildGrid(c.n, 32.0f, vertices, indices));
        EXPECT_EQ(vertices.GetCount(), c.vertices);
        EXPECT_EQ(indices.GetCount(), c.indices);
        // Every index names a vertex; every vertex lies on the grid at height 0.
        for (std::uint32_t i = 0; i < indices.GetCount(); ++i) ASSERT_LT(indices.GetData()[i], vertices.GetCount());
        // The format holds a position and nothing else, so a vertex is three packed floats and its
        // height is the second. Another vertex flag would change this stride.
        const float* p = reinterpret_cast<const float*>(vertices.GetData());
        for (std::uint32_t v = 0; v < vertices.GetCount(); ++v) {
            EXPECT_EQ(p[v * 3 + 1], 0.0f);
            EXPECT_GE(p[v * 3], 0.0f);
            EXPECT_LE(p[v * 3], 32.0f);
        }
    }
}

// Pins the exact vertex and index order of one cell, because the winding decides which side of a
// triangle culling keeps.
TEST(BattleWaterGrid, OneCellIsTwoTrianglesABDAndBCD) {
    CSoftVertexBuffer vertices(T_VertexFlags(VF_POSITION, 0, 0));
    CSoftIndexBuffer indices;
    ASSERT_TRUE(CWaterEffect::BuildGrid(1, 8.0f, vertices, indices));
    const float want[4][3] = {{0, 0, 0}, {0, 0, 8}, {8, 0, 8}, {8, 0, 0}};  // A, B, C, D
    // The count is settled first, since the comparison below reads all four vertices, 48 bytes.
    ASSERT_EQ(vertices.GetCount(), 4u);
    EXPECT_EQ(std::memcmp(vertices.GetData(), want, sizeof want), 0);
    // A, B, D and then B, C, D: the two triangles share the edge BD and turn the same way.
    const std::vector<std::uint16_t> order = {0, 1, 3, 1, 2, 3};
    EXPECT_EQ(indices.TakeData(), order);
}

// The number of indices is what hits the limit, not their values: at 104 cells the highest vertex
// index is 21839. A refused count must leave both buffers empty, so that no caller draws half a
// grid.
TEST(BattleWaterGrid, CellCountsWhoseIndicesLeaveSixteenBitsAreRefused) {
    // Zero and -1 give no cells at all, 105 is the first count too large, and 1000 lies far beyond
    // it.
    for (int n : {0, -1, 105, 1000}) {
        SCOPED_TRACE(n);
        CSoftVertexBuffer vertices(T_VertexFlags(VF_POSITION, 0, 0));
        CSoftIndexBuffer indices;
        EXPECT_FALSE(CWaterEffect::BuildGrid(n, 32.0f, vertices, indices));
        EXPECT_EQ(vertices.GetCount(), 0u);
        EXPECT_EQ(indices.GetCount(), 0u);
    }
    // 6 n^2 for the largest grid still fits, the next does not.
    EXPECT_LE(6 * CWaterEffect::kMaxCellsPerSide * CWaterEffect::kMaxCellsPerSide, 65535);
    // Together the two bounds leave one possible value, 104: 6 x 104^2 = 64896 fits and 6 x 105^2
    // = 66150 does not.
    EXPECT_GT(6 * (CWaterEffect::kMaxCellsPerSide + 1) * (CWaterEffect::kMaxCellsPerSide + 1), 65535);
}

TEST(BattleWaterPhase, RestartsEveryTwoSecondsAtTheInitialRate) {
    // The phase is the time within the current 2000 ms times the rate per second. For 4294967295
    // the remainder is 1295 ms, and 1.295 x 0.5 = 0.6475.
    const struct {
        std::uint32_t ms;
        float phase;
    } cases[] = {{0, 0.0f},          {500, 0.25f},           {1000, 0.5f},          {1999, 0.9995f},
                 {2000, 0.0f},       {3000, 0.5f},           {4000000500u, 0.25f},  {4294967295u, 0.6475f},
                 {4294966000u, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_NEAR(CWaterEffect::Phase(c.ms, 0.5f), c.phase, 2e-6f);
    }
    // A long-running clock keeps millisecond steps: float arithmetic would lose them.
    for (std::uint32_t t = 4000000000u; t < 4000002000u; t += 125) {
        // Floats near 4000000000 lie 256 apart, so a clock turned into a float before the
        // remainder is taken would swallow these steps of 125 ms.
        EXPECT_NEAR(CWaterEffect::Phase(t + 2000, 0.5f), CWaterEffect::Phase(t, 0.5f), 1e-6f);
        // The check above would also pass for a constant phase, so this one compares with the
        // remainder worked out in integers.
        EXPECT_NEAR(CWaterEffect::Phase(t, 0.5f), float((t % 2000) / 2000.0), 1e-6f);
    }
}

TEST(BattleWaterPlacement, GridPointsLandAtPositionPlusPointTimesScale) {
    const T_Matrix44 w = CWaterEffect::WorldMatrix({-16.0f, 12.5f, -14.0f}, {256.0f, 1.0f, 256.0f});
    // Point (32, 0, 32) of the field's grid: ((32 - 16) x 256, 12.5, (32 - 14) x 256).
    const float p[4] = {32.0f, 0.0f, 32.0f, 1.0f};
    // The point is multiplied as a row vector, so element i * 4 + j is row i, column j, and the
    // translation sits in the last row.
    const auto e = w.ToArray();
    float out[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) out[j] += p[i] * e[std::size_t(i * 4 + j)];
    EXPECT_FLOAT_EQ(out[0], 4096.0f);
    EXPECT_FLOAT_EQ(out[1], 12.5f);
    // The z offset differs from the x offset, so a matrix that mixed up the two axes would not
    // pass.
    EXPECT_FLOAT_EQ(out[2], 4608.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}

// Runs the water effect on the recording device with the shipped shader programs. Tests that need
// the scene call Start first; TearDown takes m_scene as the sign that it got that far.
class BattleWaterTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        // The programs are copied before the path cache is cleared, so that no earlier lookup
        // hides the new files.
        testsupport::CopyShippedPrograms(m_log.Dir());
        ClearLoosePathCache();
        T_PassSet::ForgetLastApplied();
    }
    // The scene goes first, then the current programs and the device pointer held by the textures,
    // and the device's own fixture last. The loose-file setting and the path cache are global, so
    // they are put back for the tests that follow.
    void TearDown() override {
        if (m_scene) ReleaseSceneSystem();
        CPixelShader::Reset();
        CVertexShader::Reset();
        T_PassSet::ForgetLastApplied();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // The order matters: the textures need the device before the resources are restored, and the
    // scene system is given both the resources and the scene before a camera is pushed.
    void Start() {
        ASSERT_TRUE(Create(true, 800, 600));
        CTexture::SetDevice(video->GetDevice());
        m_resources = new CResourceManager();
        ASSERT_TRUE(m_resources->RestoreDeviceResources());
        m_scene = new korvex::ISceneManager();
        ASSERT_TRUE(InitSceneSystem(m_resources, m_scene, nullptr));
        const vector3<float> eye{0.0f, 50.0f, -100.0f}, target{0.0f, 10.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        m_scene->PushCamera(new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 5000.0f));
    }
    // Compares one shader register, four floats starting at the given address.
    static void ExpectRegister(const float* values, float x, float y, float z, float w) {
        ASSERT_NE(values, nullptr);
        EXPECT_FLOAT_EQ(values[0], x);
        EXPECT_FLOAT_EQ(values[1], y);
        EXPECT_FLOAT_EQ(values[2], z);
        EXPECT_FLOAT_EQ(values[3], w);
    }

    testsupport::LogCapture m_log;
    CResourceManager* m_resources = nullptr;
    korvex::ISceneManager* m_scene = nullptr;
};

TEST_F(BattleWaterTest, ProgramsCarryTheirConstantLayoutsAndTheEffectOwnsItsRegisters) {
    Start();
    CWaterEffect water(2, 32.0f, 12.5f);
    ASSERT_TRUE(water.HasGrid());
    // Two cells a side make four cells, hence eight triangles.
    EXPECT_EQ(water.GetGrid()->GetPrimitiveCount(), 8);
    EXPECT_EQ(m_log.Count("Error Cargando"), 0u) << m_log.Text();
    const struct {
        std::uint32_t flags;
        int registers;
        std::uint32_t wantFlags;
        int wantRegisters;
    } layouts[] = {
        {water.GetSurfaceVertexShader()->GetFlags(), water.GetSurfaceVertexShader()->GetConstantCount(), 2621571u, 10},
        {water.GetSurfacePixelShader()->GetFlags(), water.GetSurfacePixelShader()->GetConstantCount(), 24u, 1},
        {water.GetSpecularVertexShader()->GetFlags(), water.GetSpecularVertexShader()->GetConstantCount(), 2621571u, 2},
        {water.GetSpecularPixelShader()->GetFlags(), water.GetSpecularPixelShader()->GetConstantCount(), 120u, 1},
        {water.GetUnderVertexShader()->GetFlags(), water.GetUnderVertexShader()->GetConstantCount(), 262147u, 2},
        {water.GetUnderPixelShader()->GetFlags(), water.GetUnderPixelShader()->GetConstantCount(), 0u, 0},
    };
    for (const auto& l : layouts) {
        EXPECT_EQ(l.flags, l.wantFlags);
        EXPECT_EQ(l.registers, l.wantRegisters);
    }
    const float* surface = water.GetSurfaceVertexShader()->GetConstants();
    // A register is four floats, so register 8 starts at float 32. Registers 8 and 9 are the last
    // two of the ten counted above.
    ExpectRegister(surface + 8 * 4, 1.0f / 64, 1.0f / 64, -0.0025f, 0.005f);
    ExpectRegister(surface + 9 * 4, 1.0f / 64, 1.0f / 64, 0.005f, 0.01f);
    const float* specular = water.GetSpecularVertexShader()->GetConstants();
    ExpectRegister(specular, 1.0f / 64, 1.0f / 64, -0.0025f, 0.005f);
    ExpectRegister(specular + 4, 1.0f / 64, 1.0f / 64, 0.005f, 0.01f);
    const float* under = water.GetUnderVertexShader()->GetConstants();
    ExpectRegister(under, 12.5f, 0.1f, 0.0f, 0.0f);
    // The starting colour is given in bytes divided by 255.
    ExpectRegister(under + 4, 95.0f / 255, 130.0f / 255, 182.0f / 255, 0.0f);
    // The time of day's values go out at once.
    water.SetLevel(20.0f);
    water.SetUnderSurfaceFactor(0.05f);
    water.SetColour(0.27941176f, 0.5352941f, 0.38235294f);
    // The pointer was fetched before the setters ran, so they have to write into the same constant
    // storage for these checks to pass.
    ExpectRegister(under, 20.0f, 0.05f, 0.0f, 0.0f);
    ExpectRegister(under + 4, 0.27941176f, 0.5352941f, 0.38235294f, 0.0f);

    // Materials: the surface samples the two bump layers, both water targets and the Fresnel row.
    const T_ShaderDesc& desc = water.GetSurfaceMaterial()->GetDesc();
    // The stages up to index 4 are read below, so a shorter description ends the test here.
    ASSERT_EQ(desc.count, 5);
    EXPECT_EQ(desc.noDepthWrite, 1);
    EXPECT_EQ(desc.stages[0].colorOp, 6);
    EXPECT_EQ(desc.stages[2].texture.Get(), m_resources->GetWaterTarget().Get());
    EXPECT_EQ(desc.stages[3].texture.Get(), m_resources->GetSubWaterTarget().Get());
    EXPECT_EQ(desc.stages[4].texture.Get(), m_resources->GetFresnelTexture().Get());
    EXPECT_EQ(desc.stages[4].vertexShader.Get(), water.GetSurfaceVertexShader());
    EXPECT_EQ(water.GetSpecularMaterial()->GetDesc().stages[0].colorOp, 1);
    EXPECT_EQ(water.GetUnderSurfaceMaterial()->GetDesc().stages[0].colorOp, 5);
    // The depth pass uses the same vertex program object as the surface, so it shares that
    // program's constants too.
    EXPECT_EQ(water.GetDepthMaterial()->GetDesc().stages[0].vertexShader.Get(), water.GetSurfaceVertexShader());
}

TEST_F(BattleWaterTest, TooManyCellsLeaveTheEffectWithoutAGridAndItDrawsNothing) {
    Start();
    // 105 is the first refused cell count. Construction still completes and logs once, and the
    // draw calls must cope with the absent grid.
    CWaterEffect water(105, 32.0f, 5.0f);
    EXPECT_FALSE(water.HasGrid());
    EXPECT_EQ(m_log.Count("CWaterEffect::CWaterEffect"), 1u) << m_log.Text();
    Rec()->ClearCalls();
    video->BeginScene();
    water.DrawSurface({0, 5, 0}, {256, 1, 256});
    water.DrawDepth({0, 5, 0}, {256, 1, 256});
    video->EndScene();
    EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 0u);
}

TEST_F(BattleWaterTest, EachPassIsOneGridDrawAndAMissingReflectionTargetLeavesOnlyTheHighlight) {
    Start();
    CWaterEffect water(2, 32.0f, 5.0f);
    // The run with targets has to come first, because nothing in the loop brings them back after
    // their release.
    const struct {
        bool targets;
        std::size_t surfaceDraws, depthDraws;
    } cases[] = {{true, 2, 1}, {false, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targets);
        if (!c.targets) m_resources->ReleaseWaterTargets();
        video->BeginScene();
        Rec()->ClearCalls();
        water.DrawSurface({-16, 5, -16}, {256, 1, 256});
        const std::vector<std::string> surface = Rec()->CallLines("DrawIndexedPrimitive");
        EXPECT_EQ(surface.size(), c.surfaceDraws);
        // Eight triangles of nine vertices each time.
        for (const std::string& line : surface) EXPECT_NE(line.find(",9,"), std::string::npos) << line;
        // Clearing the record again keeps the surface draws out of the depth count.
        Rec()->ClearCalls();
        water.DrawDepth({-16, 5, -16}, {256, 1, 256});
        EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), c.depthDraws);
        video->EndScene();
    }
    // The world matrix of the draws: origin corner (-16 x 256, 5, -16 x 256).
    const D3DMATRIX* world = video->GetWorldMatrix(0);
    // Both passes were given the same position and scale, so it does not matter which of them set
    // this matrix last.
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(world->_41, -4096.0f);
    EXPECT_FLOAT_EQ(world->_42, 5.0f);
    EXPECT_FLOAT_EQ(world->_43, -4096.0f);
    EXPECT_FLOAT_EQ(world->_11, 256.0f);
}

}  // namespace
