// The grass pass on the recording device: the tuft mesh, draws of at most 80 tufts with their
// items and atlas column in the program's constants, and the wind with its point force.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

// The grass pass runs against a device that records its calls, and the tests read results from the
// call list and the constant registers instead of pixels. UpdateAt turns two clock times into an
// elapsed step; BeginPass uploads the wind and, when animated, first moves it by that step;
// DrawChunk or RenderGrass issues the draws. The clock, wind, point force and grass distance
// belong to TerrainGrass and not to a terrain object, so a test has to set or restore what it
// depends on.
constexpr std::uint32_t kSide = 513;
// Registers of TerrainGrass.vsh.
constexpr int kWindRandom = 8, kPointForce = 10, kTexDisplacement = 14, kItems = 16;

// Turns a recorded constant upload into numbers. With the brackets blanked, a split at the commas
// leaves the start register at the front, the first uploaded float at index 1 and the register
// count at the back; strtof skips the blanks.
std::vector<float> Floats(const std::string& args) {
    std::vector<float> out;
    std::string plain = args;  // "start,[f,f,...],count"
    for (char& c : plain)
        if (c == '[' || c == ']') c = ' ';
    std::stringstream in(plain);
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(std::strtof(part.c_str(), nullptr));
    return out;
}

// Gives each test a recording device, a camera and flat terrain at height 10 (500 x 0.02), with
// the shader programs copied into a temporary directory.
class TerrainGrassRenderTest : public videotest::VideoTest {
protected:
    TerrainGrassRenderTest() { windowWidth = windowHeight = 64; }
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        VideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(temp.Path());
        // Paths looked up by an earlier test may be cached, so the cache is cleared once the
        // programs are in place and before the device and terrain are made.
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, 64, 64));
        camera = std::make_unique<S3D::ViewProjCamera>();
        camera->zNear = 1.0f;
        camera->zFar = 1000.0f;
        camera->eye = {200.0f, 20.0f, 200.0f};
        camera->target = {260.0f, 10.0f, 200.0f};
        std::vector<std::uint16_t> heights(std::size_t{kSide} * kSide, 500);
        terrain = std::make_unique<S3D::Terrain>(video->GetDevice(), false);
        ASSERT_EQ(terrain->Create(heights.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, 0.0f), S_OK);
    }
    void TearDown() override {
        // The terrain was given the raw device and camera pointers, so it goes before the camera
        // and before the base class tears down.
        terrain.reset();
        camera.reset();
        S3D::ResetShaders();
        VideoTest::TearDown();
        // These settings are on shared singletons and would otherwise carry over into later tests.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }
    const std::array<float, 4>& Constant(int reg) const { return Rec()->State().vertexConstants[std::size_t(reg)]; }

    testsupport::ScopedTempDir temp;
    std::unique_ptr<S3D::ViewProjCamera> camera;
    std::unique_ptr<S3D::Terrain> terrain;
};

TEST(GrassTufts, TwoHundredTuftsOfFifteenVerticesAndFortyTwoIndices) {
    std::vector<S3D::TerrainGrass::TuftVertex> vertices(3000);
    std::vector<std::uint16_t> indices(8400);
    // A fixed seed makes the random widths and sways the same on every run.
    GetGameRandomizer() = CRandomizer(1u, 2u, 3u);
    S3D::TerrainGrass::BuildTufts(vertices.data(), indices.data());
    for (std::uint32_t i = 0; i < 200; ++i) {
        const S3D::TerrainGrass::TuftVertex* t = &vertices[15 * i];
        for (int k = 0; k < 15; ++k) EXPECT_EQ(t[k].tuft, float(i));
        EXPECT_EQ(t[0].y, -0.1f);
        EXPECT_EQ(t[0].sway, 0.0f);
        // The half width d and the corners on a square of side 2d at the top.
        const float d = std::hypot(t[1].x, t[1].z) / std::sqrt(2.0f);
        // A corner at (d, d) lies d x sqrt(2) from the axis, hence the division above; the 1e-5
        // allows for the rounding this adds.
        EXPECT_GE(d, 0.2f - 1e-5f);
        EXPECT_LE(d, 0.3f + 1e-5f);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(t[k].y, 0.5f);
            EXPECT_GE(t[k].sway, 0.25f);
            EXPECT_LE(t[k].sway, 1.0f);
            // Vertices 5..8 one third of the way to the root.
            EXPECT_NEAR(t[k + 4].x, t[k].x * 2.0f / 3.0f, 1e-6f);
            EXPECT_NEAR(t[k + 4].sway, t[k].sway * 2.0f / 3.0f, 1e-6f);
        }
        for (int k = 9; k <= 12; ++k) EXPECT_EQ(t[k].sway, 0.0f);
        EXPECT_EQ(t[13].y, 0.5f);
        EXPECT_EQ(t[14].v, 1.125f);
        for (int k = 0; k < 42; ++k) {
            // A tuft's indices stay within its own 15 vertices, for example 30 to 44 for tuft 2.
            // That is what lets a draw of n tufts use just the first 15n vertices and 42n indices
            // of the shared mesh.
            EXPECT_GE(indices[42 * i + std::uint32_t(k)], 15 * i);
            EXPECT_LE(indices[42 * i + std::uint32_t(k)], 15 * i + 14);
        }
    }
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 5);
    EXPECT_EQ(indices[2], 6);
    // The highest index is 199 x 15 + 14 = 2999, well within 16 bits.
    EXPECT_EQ(indices[42 * 199 + 41], 15 * 199 + 14);
}

TEST_F(TerrainGrassRenderTest, TwoHundredItemsDrawAsEightyEightyForty) {
    ASSERT_TRUE(S3D::TerrainGrass::IsInitialised());
    const float box[6] = {64, 20, 64, 32, 0, 32};
    S3D::TERRAIN_GRASS_CHUNK* chunk = S3D::TerrainGrass::CreateChunk(3, box);
    for (int i = 0; i < 200; ++i) chunk->AddItem({3, float(i), 10.0f, 5.0f, 0.5f});
    S3D::TerrainGrass::BeginPass(1, 0);
    // Leaves the calls made by BeginPass out of the scan below.
    Forget();
    S3D::TerrainGrass::DrawChunk(chunk);
    S3D::TerrainGrass::EndPass();
    struct Draw {
        unsigned vertices, primitives;
        float column;
        float firstX;
        unsigned items;
    };
    std::vector<Draw> draws;
    // These hold the latest uploads seen while walking the calls in order, so each draw is paired
    // with the constants in force when it was issued.
    float column = -1.0f, firstX = -1.0f;
    unsigned items = 0;
    for (const Platform::RecordedCall& call : Rec()->Calls()) {
        if (call.name == "SetVertexShaderConstantF") {
            const std::vector<float> f = Floats(call.args);
            ASSERT_GE(f.size(), 3u);
            const int start = int(f.front());
            if (start == kTexDisplacement) column = f[1];
            if (start == kItems) {
                firstX = f[1];
                // One register is uploaded per tuft, so the register count at the end of the
                // arguments is the number of items.
                items = unsigned(f.back());
            }
        } else if (call.name == "DrawIndexedPrimitive") {
            unsigned type, minIndex, count, startIndex, primitives;
            int base;
            // All six fields must be read, or the variables checked below would be uninitialised.
            ASSERT_EQ(std::sscanf(call.Text().c_str(), "DrawIndexedPrimitive(%u,%d,%u,%u,%u,%u)", &type, &base,
                                  &minIndex, &count, &startIndex, &primitives),
                      6);
            EXPECT_EQ(type, unsigned(D3DPT_TRIANGLELIST));
            EXPECT_EQ(base, 0);
            EXPECT_EQ(startIndex, 0u);
            draws.push_back({count, primitives, column, firstX, items});
        }
    }
    ASSERT_EQ(draws.size(), 3u);
    const unsigned sizes[3] = {80, 80, 40};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].vertices, sizes[i] * 15);
        // 42 indices are 14 triangles a tuft, so the draws have 1120, 1120 and 560.
        EXPECT_EQ(draws[i].primitives, sizes[i] * 14);
        EXPECT_EQ(draws[i].items, sizes[i]);
        // Type 3 in an atlas of eight columns starts at 3 / 8 = 0.375.
        EXPECT_FLOAT_EQ(draws[i].column, 0.375f);
        // Item i stands at x = i, so first positions of 0, 80 and 160 show that no batch repeats
        // or skips a tuft.
        EXPECT_FLOAT_EQ(draws[i].firstX, float(80 * i));
    }
    EXPECT_EQ(Rec()->State().streams[0].stride, 28u);
}

TEST_F(TerrainGrassRenderTest, PointForceDecaysAndASecondIsIgnored) {
    S3D::TerrainGrass::UpdateAt(5000);
    // The second time makes the elapsed step 20 ms, and every animated BeginPass below uses that
    // step again.
    S3D::TerrainGrass::UpdateAt(5020);
    S3D::TerrainGrass::SetWindPointForce({100.0f, 10.0f, 120.0f}, 2.0f);
    EXPECT_FLOAT_EQ(Constant(kPointForce)[3], 2.0f);
    S3D::TerrainGrass::SetWindPointForce({1.0f, 1.0f, 1.0f}, 5.0f);
    float force[4], phase;
    S3D::TerrainGrass::GetWindPointForce(force, &phase);
    // Still the first position: a force that is alive is not replaced.
    EXPECT_EQ(force[0], 100.0f);
    EXPECT_FLOAT_EQ(phase, 1.0f);
    EXPECT_FLOAT_EQ(S3D::TerrainGrass::GetAbsorptionFactor(), 10.0f);

    S3D::TerrainGrass::BeginPass(2, 1);
    S3D::TerrainGrass::GetWindPointForce(force, &phase);
    // The 20 ms step takes 0.2 off the phase and divides the strength by 1.2. The register then
    // gets cos(0.8) x 1.667, about 1.16, whereas setting the force had uploaded the plain 2.0.
    EXPECT_FLOAT_EQ(phase, 0.8f);
    EXPECT_NEAR(force[3], 2.0f / 1.2f, 1e-6f);
    EXPECT_FLOAT_EQ(Constant(kPointForce)[0], 100.0f);
    EXPECT_FLOAT_EQ(Constant(kPointForce)[2], 120.0f);
    EXPECT_NEAR(Constant(kPointForce)[3], std::cos(0.8f) * 1.6666666f, 1e-5f);
    EXPECT_FLOAT_EQ(S3D::TerrainGrass::GetAbsorptionFactor(), 3.0f);
    S3D::TerrainGrass::EndPass();

    // It dies out; then a new one is taken.
    for (int i = 0; i < 400; ++i) {
        S3D::TerrainGrass::BeginPass(2, 1);
        S3D::TerrainGrass::EndPass();
    }
    S3D::TerrainGrass::GetWindPointForce(force, &phase);
    // Division by 1.2 alone would leave about 4e-32 after these steps, so an exact zero needs a
    // cut-off. Reaching it is what lets the next force be accepted.
    EXPECT_EQ(force[3], 0.0f);
    EXPECT_EQ(phase, 0.0f);
    S3D::TerrainGrass::SetWindPointForce({1.0f, 1.0f, 1.0f}, 5.0f);
    S3D::TerrainGrass::GetWindPointForce(force, &phase);
    EXPECT_EQ(force[3], 5.0f);
}

TEST_F(TerrainGrassRenderTest, WindPhasesAdvanceOnlyWhenAnimated) {
    S3D::TerrainGrass::UpdateAt(5000);
    S3D::TerrainGrass::UpdateAt(5100);
    float before[4], after[4];
    S3D::TerrainGrass::GetWindPhases(before);
    // Without animation the phases stay put, yet the wind constants are still uploaded from them,
    // so the program has valid values in either pass.
    S3D::TerrainGrass::BeginPass(1, 0);
    S3D::TerrainGrass::GetWindPhases(after);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]);
    EXPECT_FLOAT_EQ(Constant(kWindRandom)[0], 0.4f * std::sin(before[0]));
    EXPECT_FLOAT_EQ(Constant(kWindRandom)[2], 0.4f * std::cos(before[1]));
    S3D::TerrainGrass::BeginPass(2, 1);
    S3D::TerrainGrass::GetWindPhases(after);
    const float rates[4] = {0.0048f, 0.0032f, 0.0008f, 0.0016f};
    // Over 100 ms the phases gain 0.48, 0.32, 0.08 and 0.16. They are compared with the values
    // read before, since earlier tests may have moved them.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(after[i], before[i] + 100.0f * rates[i]);
    EXPECT_FLOAT_EQ(Constant(kWindRandom)[0], 0.4f * std::sin(after[0]));
    S3D::TerrainGrass::EndPass();
}

TEST_F(TerrainGrassRenderTest, TheTerrainDrawsTheChunksOfNearPatches) {
    EXPECT_TRUE(terrain->AddGrass({1, 230.0f, 10.0f, 200.0f, 0.5f}, false));
    EXPECT_TRUE(terrain->AddGrass({1, 231.0f, 10.0f, 201.0f, 0.5f}, false));
    EXPECT_TRUE(terrain->AddGrass({2, 232.0f, 10.0f, 200.0f, 0.5f}, false));
    terrain->UpdateVisibility();
    Forget();
    terrain->RenderGrass(1, 0);
    // Three tufts give two draws: the two of type 1 share a chunk, while type 2 needs its own
    // because the atlas column is set per chunk.
    EXPECT_EQ(Rec()->CallLines("DrawIndexedPrimitive").size(), 2u);  // one per chunk
    // Beyond the grass distance nothing is drawn.
    S3D::TerrainGrass::SetGrassDistance(-100.0f);
    // Visibility is not updated again, so RenderGrass itself has to apply the new distance.
    Forget();
    terrain->RenderGrass(1, 0);
    EXPECT_TRUE(Rec()->CallLines("DrawIndexedPrimitive").empty());
    // The distance outlives this terrain; left at -100 it would hide the grass in later tests.
    S3D::TerrainGrass::SetGrassDistance(100.0f);
}

}  // namespace
