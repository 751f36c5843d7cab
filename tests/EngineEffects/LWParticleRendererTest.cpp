// The particle quad renderer on the recording device: its static quads, batching, the refused
// register counts, the state cache and its life with the battle's resources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/EffectBattleResources.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/VertexDecl.h"
#include "TestSupport.h"

namespace {

// Each vertex is seven floats: position, texture coordinates, the quad's own number and a corner
// code. The number lets one static buffer serve every batch, as it tells the four corners of a
// quad which particle they belong to. Checking quads 0, 1, 99 and 199 covers both ends and the
// middle.
TEST(LWParticleQuads, TwoHundredInsetQuadsWithIndexAndCornerCodes) {
    std::vector<float> v(LWParticleRenderer::kVertices * 7);
    LWParticleRenderer::FillQuadVertices(v.data());
    // 800 vertices of 28 bytes each; the buffer creation and the stream stride checked in later
    // tests rest on the same size.
    EXPECT_EQ(LWParticleRenderer::kVertices * LWParticleRenderer::kVertexSize, 22400);
    const float corners[4][7] = {{-1, 1, 0, 0.05f, 0.05f, 0, 2},
                                 {1, 1, 0, 0.95f, 0.05f, 0, 1},
                                 {1, -1, 0, 0.95f, 0.95f, 0, -1},
                                 {-1, -1, 0, 0.05f, 0.95f, 0, -2}};
    for (int quad : {0, 1, 99, 199}) {
        for (int c = 0; c < 4; ++c) {
            const float* got = &v[static_cast<std::size_t>((quad * 4 + c) * 7)];
            for (int i = 0; i < 7; ++i) {
                // Value 5 is the one that differs between quads, so the zero in the corner table
                // is only a placeholder and the quad number replaces it.
                const float want = i == 5 ? static_cast<float>(quad) : corners[c][i];
                EXPECT_FLOAT_EQ(got[i], want) << "quad " << quad << " corner " << c << " value " << i;
            }
        }
    }
    std::vector<std::uint16_t> idx(LWParticleRenderer::kIndices);
    LWParticleRenderer::FillQuadIndices(idx.data());
    const std::uint16_t last[6] = {796, 797, 798, 796, 798, 799};
    // Quad 199 starts at index 199 * 6 = 1194 and at vertex 199 * 4 = 796. Both triangles share
    // the diagonal from its first to its third corner.
    EXPECT_EQ(std::memcmp(&idx[1194], last, sizeof last), 0);
    const std::uint16_t first[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(std::memcmp(&idx[0], first, sizeof first), 0);
}

// Gives each test a recording device, compiled particle programs and the renderer singleton. The
// renderer gets no device objects here, so that a test can look at the state before
// CreateDeviceObjects; most tests make them first thing.
class LWParticleRendererTest : public videotest::VideoTest {
protected:
    // The order matters: the programs must be in the loose directory and the path cache emptied
    // before anything is compiled, and the device must exist before the program manager is made
    // anew. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, 320, 240));
        CTexture::SetDevice(video->GetDevice());
        // Dropping any earlier manager keeps programs made on another test's device out of this
        // one.
        CShaderProgramManager::DestroyInstance();
        programs = CShaderProgramManager::GetInstancePtr();
        vs = programs->CompileVertexProgram(CParticleDataManager::kVertexProgram, "mainVS");
        ps = programs->CompilePixelProgram(CParticleDataManager::kPixelProgram, "mainPS");
        ps2 = programs->CompilePixelProgram(CParticleDataManager::kWirePixelProgram, "mainPS");
        ASSERT_GE(vs, 0) << programs->GetLastError();
        ASSERT_GE(ps, 0) << programs->GetLastError();
        ASSERT_GE(ps2, 0) << programs->GetLastError();
        renderer = LWParticleRenderer::GetInstance();
    }
    // The singletons and shader state go before the base class tears down the device they were
    // made on. The DestroyInstance calls must also cope with no instance, since the battle
    // resources test has already deleted two of them. The loose file switch belongs to a shared
    // manager, so it is put back for other tests.
    void TearDown() override {
        LWParticleRenderer::DestroyInstance();
        CParticleDataManager::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        CVertexDeclarationManager::DestroyInstance();
        CPixelShader::Reset();
        CVertexShader::Reset();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    Platform::RecordingDevice* Rec() const { return Platform::AsRecording(video->GetDevice()); }
    // A valid state with both programs. Blend preset 1 differs from the 3 that BeginRender leaves
    // in the cache, so the first SetStates after it has a blend change to make.
    LWParticleRenderState State() const {
        LWParticleRenderState s;
        s.vertexProgramId = vs;
        s.pixelProgramId = ps;
        s.blendPreset = 1;
        return s;
    }
    // Draw lines of the recording log, and the register counts of the uploads.
    std::vector<std::string> Draws() const { return Rec()->CallLines("DrawIndexedPrimitive"); }

    testsupport::LogCapture m_log;
    CShaderProgramManager* programs = nullptr;
    // Borrowed from the singleton and not owned: it dangles as soon as DestroyInstance runs.
    LWParticleRenderer* renderer = nullptr;
    int vs = -1, ps = -1, ps2 = -1;
};

TEST_F(LWParticleRendererTest, DeviceObjectsAreTheQuadBuffersAndTheNamedDeclaration) {
    EXPECT_EQ(renderer->GetDevice(), nullptr) << "nothing before CreateDeviceObjects";
    EXPECT_EQ(renderer->GetDeclarationId(), -1);
    ASSERT_TRUE(renderer->CreateDeviceObjects());
    EXPECT_EQ(renderer->GetDevice(), video->GetDevice());
    EXPECT_GE(renderer->GetDeclarationId(), 0);
    const std::vector<std::string> vb = Rec()->CallLines("CreateVertexBuffer");
    ASSERT_EQ(vb.size(), 1u);
    // Searching backwards from position 0 makes rfind a prefix test, so the arguments after the
    // pool are left open.
    EXPECT_EQ(vb[0].rfind("CreateVertexBuffer(22400,8,514,0", 0), 0u) << vb[0];  // write-only, 0x202, default
    const std::vector<std::string> ib = Rec()->CallLines("CreateIndexBuffer");
    ASSERT_EQ(ib.size(), 1u);
    // 200 quads of six 16-bit indices make 2400 bytes; format 101 is D3DFMT_INDEX16.
    EXPECT_EQ(ib[0].rfind("CreateIndexBuffer(2400,8,101,0", 0), 0u) << ib[0];
    // The buffers hold the quads.
    void* data = nullptr;
    ASSERT_EQ(renderer->GetVertexBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    std::vector<float> want(LWParticleRenderer::kVertices * 7);
    LWParticleRenderer::FillQuadVertices(want.data());
    EXPECT_EQ(std::memcmp(data, want.data(), want.size() * sizeof(float)), 0);
    renderer->GetVertexBuffer()->Unlock();

    Rec()->ClearCalls();
    EXPECT_TRUE(renderer->CreateDeviceObjects()) << "a second call finds the buffers";
    EXPECT_TRUE(Rec()->Calls().empty());

    // Releasing drops the buffers and the device pointer but not the id, and making the objects
    // again must arrive at the same declaration.
    const int id = renderer->GetDeclarationId();
    renderer->ReleaseDeviceObjects();
    EXPECT_FALSE(renderer->HasDeviceObjects());
    EXPECT_EQ(renderer->GetDevice(), nullptr);
    EXPECT_EQ(renderer->GetDeclarationId(), id) << "the declaration id stays";
    Rec()->ClearCalls();
    renderer->BeginRender();
    EXPECT_TRUE(Rec()->Calls().empty()) << "BeginRender without device objects does nothing";
    EXPECT_TRUE(renderer->CreateDeviceObjects()) << "made again";
    EXPECT_EQ(renderer->GetDeclarationId(), id);
}

// A batch holds as many whole particles as fit in 200 registers, so 200 / k rounded down, and each
// particle is one quad of four vertices and two triangles. At k = 3 that is 66 particles in 198
// registers; 250 particles give three full batches and a rest of 52, which takes 156 registers,
// 208 vertices and 104 triangles.
TEST_F(LWParticleRendererTest, BatchesOfTwoHundredOverKRegisters) {
    ASSERT_TRUE(renderer->CreateDeviceObjects());
    renderer->BeginRender();
    renderer->SetStates(State());
    // The first component of each register is its own index, so the recorded constants show where
    // a batch began. The 1250 registers cover every accepted case; 10 particles at k = 201 would
    // need more, but that call is refused before it draws or uploads.
    std::vector<TParticleFloat4> consts(250 * 5);
    for (std::size_t i = 0; i < consts.size(); ++i) consts[i] = {float(i), 0, 0, 0};

    const struct {
        int count;
        unsigned k;
        std::vector<std::string> draws;
        std::vector<unsigned> uploads;  // registers per upload
    } cases[] = {
        {250, 2, {"4,0,0,400,0,200", "4,0,0,400,0,200", "4,0,0,200,0,100"}, {200, 200, 100}},
        {250, 3, {"4,0,0,264,0,132", "4,0,0,264,0,132", "4,0,0,264,0,132", "4,0,0,208,0,104"}, {198, 198, 198, 156}},
        {100, 4, {"4,0,0,200,0,100", "4,0,0,200,0,100"}, {200, 200}},
        {41, 5, {"4,0,0,160,0,80", "4,0,0,4,0,2"}, {200, 5}},
        {0, 2, {}, {}},
        {-5, 2, {}, {}},
        {10, 0, {}, {}},
        {10, 201, {}, {}},
        {1, 200, {"4,0,0,4,0,2"}, {200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " at k = " << c.k);
        Rec()->ClearCalls();
        // The return value is the number of draws made, which is zero for an empty or negative
        // count and for k outside 1 to 200.
        EXPECT_EQ(renderer->DrawBatches(consts.data(), c.count, c.k), static_cast<int>(c.draws.size()));
        std::vector<std::string> draws;
        // Keeps only the argument list: the text after the opening bracket, less the closing one.
        for (const std::string& line : Draws()) draws.push_back(line.substr(line.find('(') + 1, line.size() - line.find('(') - 2));
        EXPECT_EQ(draws, c.draws);
        const std::vector<std::string> uploads = Rec()->CallLines("SetVertexShaderConstantF");
        ASSERT_EQ(uploads.size(), c.uploads.size());
        for (std::size_t i = 0; i < uploads.size(); ++i) {
            // "SetVertexShaderConstantF(0,[...],n)": start register 0, n registers.
            EXPECT_EQ(uploads[i].rfind("SetVertexShaderConstantF(0,", 0), 0u);
            // The uploaded values contain commas too, so the register count is taken after the
            // last one.
            EXPECT_EQ(uploads[i].substr(uploads[i].rfind(',') + 1), std::to_string(c.uploads[i]) + ")");
        }
    }
    // The second upload of 250 at k = 2 starts at particle 100's registers.
    Rec()->ClearCalls();
    renderer->DrawBatches(consts.data(), 250, 2);
    EXPECT_EQ(Rec()->State().vertexConstants[0][0], 400.0f) << "last batch: particle 200, register 400";
}

TEST_F(LWParticleRendererTest, TableUploadsDrawTwoHundredOneRegisterParticlesAtATime) {
    ASSERT_TRUE(renderer->CreateDeviceObjects());
    renderer->BeginRender();
    std::vector<TParticleFloat4> consts(250);
    for (std::size_t i = 0; i < consts.size(); ++i) consts[i] = {float(i), 1, 2, 3};
    // BeginRender has just emptied the program cache, and drawing needs programs set through
    // SetStates.
    EXPECT_EQ(renderer->DrawBatchesByTable(consts.data(), 250), 0) << "no program: nothing";
    renderer->SetStates(State());
    Rec()->ClearCalls();
    EXPECT_EQ(renderer->DrawBatchesByTable(consts.data(), 250), 2);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], "DrawIndexedPrimitive(4,0,0,800,0,400)");
    EXPECT_EQ(draws[1], "DrawIndexedPrimitive(4,0,0,200,0,100)");
    EXPECT_EQ(Rec()->State().vertexConstants[0][0], 200.0f) << "the last batch starts at particle 200";
    // The second batch holds 50 particles, so its last register is 49 and carries particle 200 +
    // 49.
    EXPECT_EQ(Rec()->State().vertexConstants[49][0], 249.0f);
    EXPECT_EQ(renderer->DrawBatchesByTable(consts.data(), -1), 0);
}

TEST_F(LWParticleRendererTest, UnchangedStatesCostNoDeviceCalls) {
    ASSERT_TRUE(renderer->CreateDeviceObjects());
    TRefPtr<CTexture> texture = videotest::NewArgbTexture("particle-test", 4, 4);
    ASSERT_TRUE(texture);
    renderer->BeginRender();
    LWParticleRenderState s = State();
    s.texture = texture;
    renderer->SetStates(s);
    EXPECT_EQ(renderer->GetCachedVertexProgram(), vs);
    EXPECT_EQ(renderer->GetCachedPixelProgram(), ps);
    EXPECT_EQ(renderer->GetCachedBlendPreset(), 1);
    EXPECT_EQ(renderer->GetCachedTexture(), texture.Get());

    Rec()->ClearCalls();
    renderer->SetStates(s);
    // SetBlendMode returns 0 when the preset is already cached and 1 when it had to change it.
    EXPECT_EQ(renderer->SetBlendMode(1), 0);
    s.texture = nullptr;  // no texture leaves stage 0 alone
    renderer->SetStates(s);
    EXPECT_TRUE(Rec()->Calls().empty()) << testing::PrintToString(Rec()->CallLines());

    // Only what changed goes to the device.
    s.pixelProgramId = ps2;
    // The call log has been empty since the last clear, so these counts belong to this one
    // SetStates.
    renderer->SetStates(s);
    EXPECT_EQ(Rec()->CountCalls("SetPixelShader"), 1u);
    EXPECT_EQ(Rec()->CountCalls("SetVertexShader"), 0u);
    EXPECT_EQ(Rec()->CountCalls("SetTexture"), 0u);
    Rec()->ClearCalls();
    EXPECT_EQ(renderer->SetBlendMode(3), 1);
    EXPECT_GT(Rec()->Calls().size(), 0u);
    // Preset 3 is additive: source and destination are both taken at full strength.
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_SRCBLEND], DWORD(D3DBLEND_ONE));
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));

    // BeginRender puts the cache back to its pass defaults.
    renderer->BeginRender();
    EXPECT_EQ(renderer->GetCachedVertexProgram(), -1);
    EXPECT_EQ(renderer->GetCachedPixelProgram(), -1);
    EXPECT_EQ(renderer->GetCachedTexture(), nullptr);
    EXPECT_EQ(renderer->GetCachedBlendPreset(), 3);
    // Particles are tested against the scene's depth but write none, so they do not cut each other
    // off.
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_ZENABLE], DWORD(1));
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_ZWRITEENABLE], DWORD(0));
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_CULLMODE], DWORD(D3DCULL_NONE));
    EXPECT_EQ(Rec()->State().streams[0].buffer, renderer->GetVertexBuffer());
    EXPECT_EQ(Rec()->State().streams[0].stride, 28u);
    EXPECT_EQ(Rec()->State().indices, renderer->GetIndexBuffer());
    // The vertex layout comes from the declaration, so no FVF code is in force.
    EXPECT_EQ(Rec()->State().fvf, 0u);
}

// Drawing needs both programs in the cache. A program that fails to set leaves -1 there, and the
// draw calls then return 0 without reaching the device.
TEST_F(LWParticleRendererTest, AProgramThatCannotBeSetStopsTheDraws) {
    ASSERT_TRUE(renderer->CreateDeviceObjects());
    renderer->BeginRender();
    std::vector<TParticleFloat4> consts(10 * 2);
    LWParticleRenderState s = State();
    s.vertexProgramId = 999;  // no such program
    renderer->SetStates(s);
    EXPECT_EQ(renderer->GetCachedVertexProgram(), -1);
    // The pixel program id was valid here, yet it is not cached: SetStates gives up once the
    // vertex program fails.
    EXPECT_EQ(renderer->GetCachedPixelProgram(), -1);
    Rec()->ClearCalls();
    EXPECT_EQ(renderer->DrawBatches(consts.data(), 10, 2), 0);
    EXPECT_TRUE(Draws().empty());

    s = State();
    s.pixelProgramId = 999;
    renderer->SetStates(s);
    // The vertex program is set first, so it stays cached when the pixel program after it fails.
    EXPECT_EQ(renderer->GetCachedVertexProgram(), vs);
    EXPECT_EQ(renderer->GetCachedPixelProgram(), -1);
    EXPECT_EQ(renderer->DrawBatches(consts.data(), 10, 2), 0);

    // A failed upload skips the rest of the call.
    renderer->SetStates(State());
    Rec()->ClearCalls();
    // Ten particles at k = 2 fit in one batch, so the single failed upload leaves nothing drawn.
    Rec()->FailNext("SetVertexShaderConstantF", D3DERR_INVALIDCALL);
    EXPECT_EQ(renderer->DrawBatches(consts.data(), 10, 2), 0);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(LWParticleRendererTest, OneInstanceMadeOnUseAndDeletedWithTheBattleResources) {
    // Removes the instance made in SetUp, so that the one found later can only come from loading
    // the battle resources. The fixture's pointer is stale from here on.
    LWParticleRenderer::DestroyInstance();
    EXPECT_EQ(LWParticleRenderer::PeekInstance(), nullptr);
    auto resources = std::make_unique<CResourceManager>();
    resources->SetBattleResources(std::make_unique<CEffectBattleResources>());
    // Releasing before anything was loaded still reports success.
    ASSERT_TRUE(resources->ReleaseBattleResources());
    ASSERT_TRUE(resources->LoadBattleResources(1, 1.0f));
    // PeekInstance does not create an instance, so a non-null result shows that the load made it.
    LWParticleRenderer* made = LWParticleRenderer::PeekInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HasDeviceObjects());
    ASSERT_NE(CParticleDataManager::PeekInstance(), nullptr);
    EXPECT_TRUE(CParticleDataManager::PeekInstance()->IsInitialised());
    // Counted while the renderer lives; the vertex and index buffers account for the two objects
    // that must be gone after the release.
    const std::size_t live = Rec()->LiveObjects(D3DPOOL_DEFAULT);
    EXPECT_GE(live, 2u);
    ASSERT_TRUE(resources->ReleaseBattleResources());
    EXPECT_EQ(LWParticleRenderer::PeekInstance(), nullptr);
    EXPECT_EQ(CParticleDataManager::PeekInstance(), nullptr);
    EXPECT_EQ(Rec()->LiveObjects(D3DPOOL_DEFAULT), live - 2) << "both quad buffers went";
    resources.reset();
    renderer = nullptr;
}

}  // namespace
