// Gunfire streaks on the recording device: how tracers and bursts are laid out, move, fade and
// leave; the 2000 cap; the named program constants; Init, release and a failed Init; the same
// runs giving the same state. Then on Mesa: tracers and a fading burst read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/EffectBattleResources.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/TracerRenderer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/VertexDecl.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"
#include "TestSupport.h"
#include "tools/MediaGen/LoadingPictures.h"
#include "tools/MediaGen/TracerTextures.h"

namespace {

namespace fs = std::filesystem;

// The shipped programs and the generated streak picture where the loose files are read.
void WriteStreakFiles(const fs::path& root, bool picture = true) {
    testsupport::CopyShippedPrograms(root);
    // Without the picture the programs are still in place, so an Init that fails on such a tree
    // fails on the picture alone.
    if (!picture) return;
    const fs::path folder = root / "RTS" / "Textures" / "Misc" / "Traces";
    fs::create_directories(folder);
    ASSERT_TRUE(loadingpictures::WriteBytes(folder / tracertextures::kStreakPicture,
                                            loadingpictures::EncodeTga(tracertextures::Streaks())));
}

TEST(TracerTextures, FourRowsWithABrightCoreAndAGlowThatFallsOffAcross) {
    const loadingpictures::Canvas c = tracertextures::Streaks();
    ASSERT_EQ(c.width, 128u);
    ASSERT_EQ(c.height, 128u);
    // Pixels are four bytes in the order blue, green, red, alpha. Alpha at (100, 16) is therefore
    // byte (16 * 128 + 100) * 4 + 3 = 8595.
    auto alpha = [&](uint32_t x, uint32_t y) { return int(c.bgra[(size_t(y) * c.width + x) * 4 + 3]); };
    auto red = [&](uint32_t x, uint32_t y) { return int(c.bgra[(size_t(y) * c.width + x) * 4 + 2]); };
    auto blue = [&](uint32_t x, uint32_t y) { return int(c.bgra[(size_t(y) * c.width + x) * 4 + 0]); };
    for (uint32_t row = 0; row < 4; ++row) {
        const uint32_t mid = row * 32 + 16, x = 100;
        EXPECT_GE(alpha(x, mid), 250) << "row " << row;
        EXPECT_GE(blue(x, mid), 240) << "a white core, row " << row;
        EXPECT_GT(alpha(x, mid), alpha(x, mid + 5));
        EXPECT_GT(alpha(x, mid + 5), alpha(x, mid + 10));
        EXPECT_EQ(alpha(x, row * 32), 0) << "rows never touch";
        EXPECT_LT(alpha(10, mid), alpha(100, mid)) << "dimmer towards the tail";
    }
    EXPECT_GT(red(100, 21), blue(100, 21)) << "the rifle glow is warm";
    // Two separate runs of the generator must encode to the same bytes, so nothing random or
    // uninitialised may get into the picture.
    EXPECT_EQ(loadingpictures::EncodeTga(c), loadingpictures::EncodeTga(tracertextures::Streaks()));
}

// Runs the renderer against a recording device, which keeps the calls and register values it was
// given. Tests can then count draws and read constants without a GPU. The renderer is a singleton,
// so it is destroyed on both sides of a test to keep streaks, clock and cap from carrying over.
class TracerRendererTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        TracerRenderer::DestroyInstance();
    }
    void TearDown() override {
        TracerRenderer::DestroyInstance();
        LWParticleRenderer::DestroyInstance();
        // m_scene stays null when Start stops before creating the scene, and then there is no
        // scene system to release. The renderers go first, while the device and the program
        // registry they drew with still exist.
        if (m_scene) ReleaseSceneSystem();
        CShaderProgramManager::DestroyInstance();
        CVertexDeclarationManager::DestroyInstance();
        CPixelShader::Reset();
        CVertexShader::Reset();
        // Undoes the SetDevice of Start, so the texture class holds no pointer to the device once
        // the base class has torn down.
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // Device, scene and camera at (0, 0, -100) looking at the origin; the quad renderer's buffers.
    void Start(bool picture = true) {
        WriteStreakFiles(m_temp.Path(), picture);
        // Cleared after the files are written, so a path looked up before they existed is searched
        // for again.
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, 320, 240));
        CTexture::SetDevice(video->GetDevice());
        m_resources = new CResourceManager();
        ASSERT_TRUE(m_resources->RestoreDeviceResources());
        m_scene = new korvex::ISceneManager();
        ASSERT_TRUE(InitSceneSystem(m_resources, m_scene, nullptr));
        const vector3<float> eye{0.0f, 0.0f, -100.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        // The pushed camera belongs to the scene. A test that pops it takes it back and has to
        // delete it.
        m_scene->PushCamera(new C_Camera(&eye, &target, &up, 1.0f, 1.0f, 1000.0f));
        ASSERT_TRUE(LWParticleRenderer::GetInstance()->CreateDeviceObjects());
        tracers = TracerRenderer::GetInstance();
    }
    Platform::RecordingDevice* Rec() const { return Platform::AsRecording(video->GetDevice()); }
    // Counts from the last ClearCalls, not per frame, so a test clears the record just before the
    // frames it wants to measure.
    int Draws() const { return int(Rec()->CallLines("DrawIndexedPrimitive").size()); }
    // The register a named constant of a program landed in.
    static int Register(ID3DXConstantTable* table, const char* name) {
        D3DXHANDLE h = table ? table->GetConstantByName(nullptr, name) : nullptr;
        if (!h) return -1;
        D3DXCONSTANT_DESC desc{};
        UINT count = 1;
        if (FAILED(table->GetConstantDesc(h, &desc, &count))) return -1;
        return int(desc.RegisterIndex);
    }

    testsupport::LogCapture m_log;
    testsupport::ScopedTempDir m_temp;
    // The fixture deletes neither this nor m_scene itself. Both are handed to InitSceneSystem, and
    // ReleaseSceneSystem is the one call that takes them down.
    CResourceManager* m_resources = nullptr;
    korvex::ISceneManager* m_scene = nullptr;
    TracerRenderer* tracers = nullptr;
};

TEST_F(TracerRendererTest, ANewRendererIsEmptyAtThreeHundredAndInitRaisesTheCapToTwoThousand) {
    Start();
    EXPECT_FALSE(tracers->IsInitialised());
    EXPECT_EQ(tracers->GetCount(), 0u);
    // The cap is 300 until Init succeeds, and 2000 after that.
    EXPECT_EQ(tracers->GetMaximum(), 300u);
    EXPECT_FLOAT_EQ(tracers->GetAlphaModulation(), 1.0f);
    EXPECT_FLOAT_EQ(tracers->GetNow(), 0.0f);
    EXPECT_EQ(tracers->GetTexture(), nullptr);
    ASSERT_TRUE(tracers->Init()) << m_log.Text();
    EXPECT_TRUE(tracers->IsInitialised());
    EXPECT_EQ(tracers->GetMaximum(), 2000u);
    EXPECT_GE(tracers->GetVertexProgramId(), 0);
    EXPECT_GE(tracers->GetPixelProgramId(), 0);
    ASSERT_NE(tracers->GetTexture(), nullptr);
    EXPECT_TRUE(tracers->Init()) << "a second Init finds it done";
}

TEST_F(TracerRendererTest, AFailedInitLeavesTheRendererUninitialisedAndDrawingNothing) {
    Start(false);  // no streak picture
    EXPECT_FALSE(tracers->Init());
    EXPECT_FALSE(tracers->IsInitialised()) << "a failed Init must not pass for a loaded renderer";
    // The picture is loaded before the programs, so a missing picture leaves the program ids at
    // -1.
    EXPECT_EQ(tracers->GetVertexProgramId(), -1) << "no programs without the picture";
    EXPECT_GE(m_log.Count("Rafagas.tga"), 1u) << m_log.Text();
    // Adding is accepted even without a successful Init. The streak is stored, which is why
    // GetState(0) can be read below.
    tracers->AddTracer(0, {0, 0, 0}, {50, 0, 0}, 0.0f, 1.0f, 1000.0f, 10.0f);
    Rec()->ClearCalls();
    tracers->RenderAt(100.0f);
    // Two frames are needed to prove the point: a working renderer would mark the streak started
    // on the first and move it on the second.
    tracers->RenderAt(200.0f);
    EXPECT_EQ(Draws(), 0);
    EXPECT_FALSE(tracers->GetState(0)->started) << "nothing advances";

    // With the picture in place the next Init loads.
    WriteStreakFiles(m_temp.Path());
    // The failed Init has already looked for the picture, and clearing the cache makes the next
    // one search the disk again. The same renderer instance can be retried without being
    // destroyed.
    ClearLoosePathCache();
    EXPECT_TRUE(tracers->Init()) << m_log.Text();
    EXPECT_TRUE(tracers->IsInitialised());
}

TEST_F(TracerRendererTest, AProgramThatDoesNotCompileFailsInitAndLeavesTheFlagClear) {
    Start();
    // Overwrites the copy in the temporary folder with text that has a valid version line and a
    // broken body. The picture still loads, so it is the compile that fails.
    testsupport::WriteFile(m_temp.Path() / "KorvexSys" / "Shaders" / "ShootTrace.psh", "#version 330 core\nnot glsl");
    ClearLoosePathCache();
    EXPECT_FALSE(tracers->Init());
    EXPECT_FALSE(tracers->IsInitialised());
    EXPECT_EQ(tracers->GetPixelProgramId(), -1);
}

// A streak longer than or as long as its shot is cut to half the distance: 50 over 10 becomes 5,
// and 50 over 50 becomes 25. A length of 20 over 100 is kept. The head starts one length out from
// the muzzle, so the flight left is the distance minus the length.
TEST_F(TracerRendererTest, ANearerTargetGivesHalfTheDistanceAndEndsAfterTheOtherHalf) {
    Start();
    ASSERT_TRUE(tracers->Init());
    // AddTracer takes its start time from the clock of the last RenderAt, so this call is what
    // makes startTime 1000 below.
    tracers->RenderAt(1000.0f);  // the clock; nothing lives yet
    const struct {
        float toX, length, wantLength;
    } cases[] = {{10.0f, 50.0f, 5.0f}, {100.0f, 20.0f, 20.0f}, {50.0f, 50.0f, 25.0f}};
    for (const auto& c : cases) {
        tracers->AddTracer(1, {0, 0, 0}, {c.toX, 0, 0}, 0.0f, 0.5f, 1000.0f, c.length);
        const unsigned i = tracers->GetCount() - 1;
        const TTracerState* s = tracers->GetState(i);
        const TTracerConsts* k = tracers->GetConsts(i);
        EXPECT_FLOAT_EQ(s->length, c.wantLength) << c.toX;
        EXPECT_FLOAT_EQ(k->head[0], c.wantLength);
        EXPECT_FLOAT_EQ(k->tail[0], 0.0f);
        EXPECT_FLOAT_EQ(k->width, 0.5f);
        EXPECT_FLOAT_EQ(k->kind, 1.0f);
        EXPECT_FLOAT_EQ(k->alpha, 1.0f);
        EXPECT_FLOAT_EQ(s->direction[0], 1.0f);
        // Speed is passed in units per second and stored per millisecond, so 1000 becomes 1.
        EXPECT_FLOAT_EQ(s->speed, 1.0f);
        EXPECT_FLOAT_EQ(s->startTime, 1000.0f);
        EXPECT_FLOAT_EQ(s->endTime, 1000.0f + (c.toX - c.wantLength) / 1.0001f);
    }
    // The near one (5 units left to fly at 1 unit/ms) is gone once its end time has passed, its head
    // then at the target.
    tracers->RenderAt(1001.0f);  // seen in place
    // The near streak ends at 1000 + 5 / 1.0001, about 1004.9995, so this frame falls just before
    // its end. Its head is at 5 + 4.99 = 9.99 because movement is counted from the start time
    // 1000, not from the previous frame.
    tracers->RenderAt(1004.99f);
    EXPECT_EQ(tracers->GetCount(), 3u);
    EXPECT_NEAR(tracers->GetConsts(0)->head[0], 9.99f, 1e-3f);
    EXPECT_NEAR(tracers->GetConsts(0)->tail[0], 4.99f, 1e-3f);
    tracers->RenderAt(1005.5f);
    // Removal moves the last streak into the freed slot, here the third case with length 25. An
    // index is therefore not a lasting handle to a streak once a frame has been rendered.
    EXPECT_EQ(tracers->GetCount(), 2u) << "the near one has arrived";
    // The last streak took its place.
    EXPECT_FLOAT_EQ(tracers->GetState(0)->length, 25.0f);
}

TEST_F(TracerRendererTest, DelayZeroIsDrawnInPlaceOnTheNextFrameAndMovesOnTheFrameAfter) {
    Start();
    ASSERT_TRUE(tracers->Init());
    tracers->RenderAt(500.0f);
    tracers->AddTracer(0, {0, 0, 0}, {0, 0, 300}, 0.0f, 1.0f, 100.0f, 10.0f);
    Rec()->ClearCalls();
    tracers->RenderAt(516.0f);
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(tracers->GetLastDraws(), 1);
    // The first frame that sees a streak draws it and sets started, but does not advance it. Even
    // a very short streak is thus shown once at its muzzle.
    EXPECT_TRUE(tracers->GetState(0)->started);
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->head[2], 10.0f) << "in place";
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->tail[2], 0.0f);
    // What went to the device in that frame was the streak where it was added.
    const auto& regs = Rec()->State().vertexConstants;
    EXPECT_FLOAT_EQ(regs[1][1], 10.0f) << "head z, in the second register";
    Rec()->ClearCalls();
    tracers->RenderAt(532.0f);
    EXPECT_EQ(Draws(), 1);
    // RenderAt draws from the constants as they stand and advances them afterwards. The device
    // therefore lags the state by one frame: the register still holds 10 while head[2] is already
    // 13.2.
    EXPECT_FLOAT_EQ(regs[1][1], 10.0f) << "drawn in place again, then moved";
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->head[2], 10.0f + 32.0f * 0.1f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->tail[2], 32.0f * 0.1f);

    // A delayed one waits where it is until its start time.
    tracers->AddTracer(0, {0, 0, 0}, {0, 300, 0}, 100.0f, 1.0f, 100.0f, 10.0f);
    // The streak was added at 532 with a delay of 100 ms, so it starts at 632. The frames at 548
    // and 600 leave it alone, and at 642 it has flown 10 ms at 0.1 units per ms, which is 1 unit.
    tracers->RenderAt(548.0f);
    tracers->RenderAt(600.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(1)->head[1], 10.0f);
    tracers->RenderAt(642.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(1)->head[1], 10.0f + 10.0f * 0.1f);
}

TEST_F(TracerRendererTest, TwoThousandLiveStreaksDrawInBatchesOfSixtySixAndANewOneOverwritesCyclically) {
    Start();
    ASSERT_TRUE(tracers->Init());
    tracers->RenderAt(0.0f);
    // At 0.01 units per ms these need far longer than the test to arrive, so no slot becomes free
    // and the next additions must overwrite. The index serves as the kind, which makes each slot
    // recognisable.
    for (int i = 0; i < 2000; ++i) tracers->AddTracer(i, {0, 0, 0}, {0, 0, 1000}, 0.0f, 1.0f, 10.0f, 5.0f);
    EXPECT_EQ(tracers->GetCount(), 2000u);
    const std::size_t storage = tracers->GetStorageSize();
    // With all slots taken, the first extra streak lands in slot 0 and the second in slot 1. Count
    // and storage stay as they are, and slot 2 keeps its old streak.
    tracers->AddTracer(7777, {1, 0, 0}, {1, 0, 1000}, 0.0f, 1.0f, 10.0f, 5.0f);
    tracers->AddTracer(8888, {2, 0, 0}, {2, 0, 1000}, 0.0f, 1.0f, 10.0f, 5.0f);
    EXPECT_EQ(tracers->GetCount(), 2000u);
    EXPECT_EQ(tracers->GetStorageSize(), storage) << "no growth past the cap";
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->kind, 7777.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->tail[0], 1.0f);
    EXPECT_FALSE(tracers->GetState(0)->started) << "the overwritten slot is a new streak";
    EXPECT_FLOAT_EQ(tracers->GetConsts(1)->kind, 8888.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(2)->kind, 2.0f);
    Rec()->ClearCalls();
    tracers->RenderAt(16.0f);
    // 30 full batches cover 1980 streaks, and the remaining 20 need one more draw.
    EXPECT_EQ(tracers->GetLastDraws(), 31) << "2000 / 66 rounded up";
    EXPECT_EQ(Draws(), 31);
}

TEST_F(TracerRendererTest, TheSevenNamedConstantsAreSetForTheFrame) {
    Start();
    ASSERT_TRUE(tracers->Init());
    // The first two fog values are the near and far ends, and the next three are the colour. The
    // renderer derives the range 700 - 200 = 500 and its reciprocal from them.
    video->GetFog()[0] = 200.0f;
    video->GetFog()[1] = 700.0f;
    video->GetFog()[2] = 0.25f;
    video->GetFog()[3] = 0.5f;
    video->GetFog()[4] = 0.75f;
    tracers->SetAlphaModulation(0.5f);
    tracers->RenderAt(0.0f);
    tracers->AddTracer(0, {0, 0, 0}, {0, 0, 100}, 0.0f, 1.0f, 100.0f, 10.0f);
    tracers->RenderAt(10.0f);
    ASSERT_EQ(tracers->GetLastDraws(), 1);
    CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
    ID3DXConstantTable* vt = programs->GetVertexConstantTable(tracers->GetVertexProgramId());
    ID3DXConstantTable* pt = programs->GetPixelConstantTable(tracers->GetPixelProgramId());
    const auto& v = Rec()->State().vertexConstants;
    const auto& p = Rec()->State().pixelConstants;
    // Registers are looked up by name because the program decides where a constant lands. Six
    // belong to the vertex program and f_alphaModulation to the pixel program, so each needs its
    // own table.
    const int kof = Register(vt, "f_kofST"), k = Register(vt, "i_constsPerParticle"), eye = Register(vt, "v4_camPos"),
              fogColour = Register(vt, "v4_fogColor"), fogParams = Register(vt, "v4_fogParams"),
              viewProj = Register(vt, "mViewProj"), alpha = Register(pt, "f_alphaModulation");
    for (int r : {kof, k, eye, fogColour, fogParams, viewProj, alpha}) ASSERT_GE(r, 0);
    EXPECT_FLOAT_EQ(v[kof][0], 5.0f);
    EXPECT_FLOAT_EQ(v[k][0], 3.0f);
    EXPECT_FLOAT_EQ(v[eye][2], -100.0f);
    EXPECT_FLOAT_EQ(v[eye][3], 1.0f);
    EXPECT_FLOAT_EQ(v[fogColour][0], 0.25f);
    EXPECT_FLOAT_EQ(v[fogColour][1], 0.5f);
    EXPECT_FLOAT_EQ(v[fogColour][2], 0.75f);
    EXPECT_FLOAT_EQ(v[fogColour][3], 1.0f);
    EXPECT_FLOAT_EQ(v[fogParams][0], 200.0f);
    EXPECT_FLOAT_EQ(v[fogParams][1], 700.0f);
    EXPECT_FLOAT_EQ(v[fogParams][2], 500.0f);
    EXPECT_FLOAT_EQ(v[fogParams][3], 1.0f / 500.0f);
    EXPECT_FLOAT_EQ(p[alpha][0], 0.5f);
    const T_Matrix44& m = m_scene->GetCamera()->GetViewProjection();
    const float* want = &m.m11;
    bool same = true;
    // Either matrix layout is accepted, since a program may store it by rows or by columns.
    // Element 6, for example, may sit in the second register's third component or the third
    // register's second.
    for (int i = 0; i < 16; ++i) same = same && (v[viewProj + i / 4][i % 4] == want[i] || v[viewProj + i % 4][i / 4] == want[i]);
    EXPECT_TRUE(same) << "the camera's view-projection";

    // Equal fog ends give no infinite reciprocal.
    video->GetFog()[1] = 200.0f;
    tracers->RenderAt(20.0f);
    EXPECT_FLOAT_EQ(v[fogParams][3], 0.0f);
}

TEST_F(TracerRendererTest, WithoutACameraNothingIsDrawnOrAdvanced) {
    Start();
    ASSERT_TRUE(tracers->Init());
    // Popping hands the camera back to the caller, so it is deleted here. RenderAt must then
    // return before it touches any streak, which the clear started flag confirms.
    delete m_scene->PopCamera();
    tracers->AddTracer(0, {0, 0, 0}, {0, 0, 100}, 0.0f, 1.0f, 100.0f, 10.0f);
    Rec()->ClearCalls();
    tracers->RenderAt(10.0f);
    EXPECT_EQ(Draws(), 0);
    EXPECT_FALSE(tracers->GetState(0)->started);
}

TEST_F(TracerRendererTest, BurstsStayPutAndFadeOverTheirDuration) {
    Start();
    ASSERT_TRUE(tracers->Init());
    tracers->RenderAt(1000.0f);
    // AddBurst takes its delay and duration in seconds, while the delay of AddTracer is in
    // milliseconds. Here 0.1 becomes 100 ms and 1.0 becomes 1000 ms, so the burst runs from 1100
    // to 2100.
    tracers->AddBurst(2, {0, 0, 0}, {0, 0, 40}, 1.0f, 0.0f, 0.1f, 2.0f, 1.0f);  // fading, after 100 ms
    tracers->AddBurst(3, {5, 0, 0}, {5, 0, 40}, 0.6f, 0.6f, 0.0f, 2.0f, 0.5f);  // steady
    tracers->AddBurst(1, {9, 0, 0}, {9, 0, 40}, 1.0f, 0.2f, 0.0f, 2.0f, 0.0f);  // no time to fade
    const TTracerState* s = tracers->GetState(0);
    EXPECT_FLOAT_EQ(s->speed, 0.0f);
    EXPECT_FLOAT_EQ(s->delay, 100.0f);
    EXPECT_FLOAT_EQ(s->startTime, 1100.0f);
    EXPECT_FLOAT_EQ(s->duration, 1000.0f);
    EXPECT_FLOAT_EQ(s->endTime, 2100.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->head[2], 40.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(1)->alpha, 0.6f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(2)->alpha, 0.2f) << "duration 0 takes its end alpha";

    // The zero-length burst ended at 1000, before this frame, yet it is still counted: a streak is
    // not removed on the frame that first shows it.
    tracers->RenderAt(1050.0f);  // all started; the zero-length burst was drawn once
    EXPECT_EQ(tracers->GetCount(), 3u);
    EXPECT_FLOAT_EQ(tracers->GetConsts(2)->alpha, 0.2f);
    tracers->RenderAt(1350.0f);
    ASSERT_EQ(tracers->GetCount(), 2u) << "the zero-length burst is over";
    // 250 of 1000 ms have passed since the start at 1100, so alpha has gone a quarter of the way
    // from 1 to 0.
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->alpha, 0.75f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->head[2], 40.0f) << "bursts never move";
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->tail[0], 0.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(1)->alpha, 0.6f) << "equal alphas hold";
    // This is exactly the end time of the steady burst, and it is still there. A streak goes once
    // the clock is past its end, as 2100 and 2101 show again below.
    tracers->RenderAt(1500.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(1)->alpha, 0.6f);
    tracers->RenderAt(1600.0f);
    ASSERT_EQ(tracers->GetCount(), 1u) << "the steady one ended at 1500";
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->alpha, 0.5f);
    tracers->RenderAt(2100.0f);
    EXPECT_FLOAT_EQ(tracers->GetConsts(0)->alpha, 0.0f);
    tracers->RenderAt(2101.0f);
    EXPECT_EQ(tracers->GetCount(), 0u);
}

TEST_F(TracerRendererTest, AfterReleaseNothingIsDrawnUntilInitRunsAgain) {
    Start();
    ASSERT_TRUE(tracers->Init());
    tracers->RenderAt(0.0f);
    for (int i = 0; i < 100; ++i) tracers->AddTracer(0, {0, 0, 0}, {0, 0, 500}, 0.0f, 1.0f, 100.0f, 10.0f);
    tracers->ReleaseDeviceObjects();
    EXPECT_FALSE(tracers->IsInitialised());
    EXPECT_EQ(tracers->GetCount(), 0u);
    EXPECT_EQ(tracers->GetStorageSize(), 0u) << "the storage is freed";
    EXPECT_EQ(tracers->GetTexture(), nullptr);
    EXPECT_EQ(tracers->GetVertexProgramId(), -1);
    // Stored although the renderer is released, and kept through the next Init, which is why a
    // single draw follows at the end.
    tracers->AddTracer(0, {0, 0, 0}, {0, 0, 500}, 0.0f, 1.0f, 100.0f, 10.0f);
    Rec()->ClearCalls();
    tracers->RenderAt(16.0f);
    EXPECT_EQ(Draws(), 0);
    ASSERT_TRUE(tracers->Init());
    tracers->RenderAt(32.0f);
    // One draw also shows that the 100 earlier streaks did not come back, as they would have
    // needed a second batch.
    EXPECT_EQ(Draws(), 1);
}

TEST_F(TracerRendererTest, ProgramsComeAgainFromANewRegistry) {
    Start();
    ASSERT_TRUE(tracers->Init());
    // The renderer still holds ids from the registry that has just gone, and Init is not called
    // again. RenderAt has to notice and load the programs anew, or its ids would point into an
    // empty registry.
    CShaderProgramManager::DestroyInstance();  // as the battle's resources do when released
    tracers->RenderAt(0.0f);
    tracers->AddTracer(0, {0, 0, 0}, {0, 0, 500}, 0.0f, 1.0f, 100.0f, 10.0f);
    Rec()->ClearCalls();
    tracers->RenderAt(16.0f);
    EXPECT_EQ(Draws(), 1);
    EXPECT_NE(CShaderProgramManager::GetInstancePtr()->GetVertexConstantTable(tracers->GetVertexProgramId()), nullptr);
}

TEST_F(TracerRendererTest, AShotAtItsOwnMuzzleStaysFinite) {
    Start();
    ASSERT_TRUE(tracers->Init());
    tracers->RenderAt(0.0f);
    // From and to are the same point, so the direction has length zero and plain normalising would
    // divide by zero and spread NaN into the constants.
    tracers->AddTracer(0, {3, 4, 5}, {3, 4, 5}, 0.0f, 1.0f, 100.0f, 10.0f);
    tracers->RenderAt(1.0f);
    tracers->RenderAt(2.0f);
    // With no distance to fly the streak may already have ended, so slot 0 is read only while
    // something is left.
    if (tracers->GetCount()) {
        for (float f : tracers->GetConsts(0)->head) EXPECT_TRUE(std::isfinite(f));
    }
}

// A battle's worth of fire from a fixed seed: tracers and bursts over 120 frames.
std::uint64_t FireRun(std::uint32_t seed) {
    TracerRenderer* t = TracerRenderer::GetInstance();
    // Sets the clock back to 0 so that start times do not depend on an earlier run. The caller
    // must also hand over a renderer without streaks, or the hash would include them.
    t->RenderAt(0.0f);
    std::uint32_t x = seed;
    auto next = [&x]() {
        // Unsigned overflow wraps by definition, so the sequence is the same everywhere. The upper
        // 24 bits fit a float exactly, which gives values from 0 up to but not including 1.
        x = x * 1664525u + 1013904223u;
        return float(x >> 8) / float(1u << 24);
    };
    float now = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        for (int shot = 0; shot < 30; ++shot) {
            const vector3<float> from{next() * 200.0f, next() * 10.0f, next() * 200.0f};
            const vector3<float> to{next() * 200.0f, next() * 10.0f, next() * 200.0f};
            // Six bursts and 24 tracers are fired per frame. The order in which the arguments call
            // next() is left to the compiler, so compare the hash between runs of one build, not
            // with a stored number.
            if (shot % 5 == 0)
                t->AddBurst(int(next() * 4), from, to, 1.0f, next(), next() * 0.2f, 1.0f, next() * 0.5f);
            else
                t->AddTracer(int(next() * 4), from, to, next() * 50.0f, 0.5f, 300.0f + next() * 600.0f, 5.0f + next() * 10);
        }
        // Steps of 16, 17 and 18 ms in turn, so the state is not tested at one fixed frame time
        // alone.
        now += 16.0f + float(frame % 3);
        t->RenderAt(now);
    }
    return t->StateHash();
}

TEST_F(TracerRendererTest, TheSameFireGivesTheSameStateTwice) {
    Start();
    ASSERT_TRUE(tracers->Init());
    const std::uint64_t first = FireRun(12345);
    EXPECT_GT(tracers->GetCount(), 300u) << "many streaks live at the end";
    tracers->ReleaseDeviceObjects();
    ASSERT_TRUE(tracers->Init());
    EXPECT_EQ(FireRun(12345), first);
    tracers->ReleaseDeviceObjects();
    ASSERT_TRUE(tracers->Init());
    // Another seed has to change the hash; otherwise the equality above would prove nothing.
    EXPECT_NE(FireRun(777), first);
}

// ---- Mesa

constexpr int kStreakPixels = 128;
constexpr DWORD kStreakBackground = 0xFF102030;

// Sums how far red, green and blue are from the background and ignores alpha. The background
// itself gives 0, and pure white gives 239 + 223 + 207 = 669, which is the scale for the limits
// used below.
int StreakLit(DWORD c) {
    auto ch = [](DWORD v, int s) { return int((v >> s) & 0xFF); };
    return std::abs(ch(c, 16) - ch(kStreakBackground, 16)) + std::abs(ch(c, 8) - ch(kStreakBackground, 8)) +
           std::abs(ch(c, 0) - ch(kStreakBackground, 0));
}

class TracerPixelTest : public videotest::GLVideoTest {
protected:
    // Set in the constructor, so the size is in place before any SetUp runs.
    TracerPixelTest() { windowWidth = windowHeight = kStreakPixels; }
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        // The log is shared by the whole test process, so TearDown switches the boxes on again.
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        WriteStreakFiles(m_temp.Path());
        ClearLoosePathCache();
        TracerRenderer::DestroyInstance();
    }
    void TearDown() override {
        TracerRenderer::DestroyInstance();
        if (m_scene) ReleaseSceneSystem();  // the resource manager releases the battle resources
        CPixelShader::Reset();
        CVertexShader::Reset();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }
    // Returns false when there is no OpenGL, and the test then skips. The checks are EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value.
    bool Start() {
        if (!OpenGL(true, kStreakPixels, kStreakPixels)) return false;
        auto* resources = new CResourceManager();
        EXPECT_TRUE(resources->RestoreDeviceResources());
        m_scene = new korvex::ISceneManager();
        EXPECT_TRUE(InitSceneSystem(resources, m_scene, nullptr));
        const vector3<float> eye{0.0f, 0.0f, -100.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        m_camera = new C_Camera(&eye, &target, &up, 1.0f, 1.0f, 1000.0f);
        m_scene->PushCamera(m_camera);
        resources->SetBattleResources(std::make_unique<CEffectBattleResources>());
        resources->ReleaseBattleResources();
        EXPECT_TRUE(resources->LoadBattleResources(1, 1.0f));
        EXPECT_TRUE(TracerRenderer::GetInstance()->Init()) << "streak picture and programs";
        return true;
    }
    // Since RenderAt draws before it advances, the pixels returned show the state left by the
    // previous call, not the state at now.
    std::vector<DWORD> Frame(float now) {
        video->Clear(kStreakBackground);
        video->BeginScene();
        TracerRenderer::GetInstance()->RenderAt(now);
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kStreakPixels));
        EXPECT_EQ(h, UINT(kStreakPixels));
        return pixels;
    }
    void Project(float x, float y, float z, int* px, int* py) const {
        const vector3<float> p{x, y, z};
        m_camera->Update();
        m_camera->ProjectToPixels(&p, px, py);
    }
    // Points outside the picture count as background, so a sampling block that runs over the edge
    // adds nothing to a sum.
    static DWORD At(const std::vector<DWORD>& pixels, int x, int y) {
        if (x < 0 || y < 0 || x >= kStreakPixels || y >= kStreakPixels) return kStreakBackground;
        return pixels[std::size_t(y) * kStreakPixels + std::size_t(x)];
    }

    testsupport::ScopedTempDir m_temp;
    korvex::ISceneManager* m_scene = nullptr;
    C_Camera* m_camera = nullptr;  // owned by the scene
};

TEST_F(TracerPixelTest, TracersShowABrightCoreThatMovesAndABurstFades) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    TracerRenderer* t = TracerRenderer::GetInstance();
    t->RenderAt(1000.0f);
    // A tracer flying right along y = 20, 4 wide, 30 long; a burst along y = -25 fading over 1 s.
    t->AddTracer(0, {-45.0f, 20.0f, 0.0f}, {200.0f, 20.0f, 0.0f}, 0.0f, 4.0f, 1000.0f, 30.0f);
    t->AddBurst(3, {-30.0f, -25.0f, 0.0f}, {30.0f, -25.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 4.0f, 1.0f);
    const std::vector<DWORD> first = Frame(1010.0f);  // both in place
    int ax = 0, ay = 0, bx = 0, by = 0;
    // The tracer covers x = -45 to -15 at first, so this probe at -21 lies inside it. The later
    // one at -5 lies 10 units ahead of the head.
    Project(-45.0f + 24.0f, 20.0f, 0.0f, &ax, &ay);  // near the tracer's head
    Project(0.0f, -25.0f, 0.0f, &bx, &by);           // the burst's middle
    EXPECT_GT(StreakLit(At(first, ax, ay)), 250) << "the tracer's core";
    EXPECT_GT(StreakLit(At(first, ax, ay)), StreakLit(At(first, ax, ay - 2))) << "brighter core than its edge";
    EXPECT_LT(StreakLit(At(first, ax, ay - 8)), 20) << "nothing beside it";
    int hx = 0, hy = 0;
    Project(-45.0f + 40.0f, 20.0f, 0.0f, &hx, &hy);
    EXPECT_LT(StreakLit(At(first, hx, hy)), 20) << "nothing ahead of the head";
    EXPECT_GT(StreakLit(At(first, bx, by)), 250) << "the burst's core";
    EXPECT_GT(StreakLit(At(first, bx, by)), StreakLit(At(first, bx, by + 2)));
    for (const auto& [x, y] : {std::pair{0, 0}, {kStreakPixels - 1, 0}, {kStreakPixels - 1, kStreakPixels - 1}, {0, kStreakPixels - 1}})
        EXPECT_EQ(At(first, x, y), kStreakBackground);

    const std::vector<DWORD> second = Frame(1020.0f);  // drawn as before, then moved 10 units
    // Whole pictures are compared, so the burst must not have begun to fade on screen either.
    EXPECT_EQ(second, first) << "the first move shows on the following frame";
    const std::vector<DWORD> third = Frame(1100.0f);  // drawn as moved at 1020, then moved on
    // At 1020 the tracer had flown 20 ms at 1 unit per ms, which puts it at x = -25 to 5, with the
    // probe at -5 inside.
    EXPECT_GT(StreakLit(At(third, hx, hy)), 250) << "the tracer has moved on";
    // Drawn as advanced at 1700: the tracer has arrived and gone, the burst is at alpha 0.3.
    Frame(1700.0f);
    const std::vector<DWORD> faded = Frame(1701.0f);
    int before = 0, after = 0;
    for (int y = by - 3; y <= by + 3; ++y)
        for (int x = bx - 20; x <= bx + 20; ++x) before += StreakLit(At(first, x, y)), after += StreakLit(At(faded, x, y));
    // Alpha 0.3 against 1 should leave roughly 30 percent of the light, and the limits of 60 and
    // 10 percent leave room for blending and rounding on either side.
    EXPECT_LT(after, before * 6 / 10) << "the burst fades";
    EXPECT_GT(after, before / 10) << "but is not gone yet";
    EXPECT_LT(StreakLit(At(faded, hx, hy)), 20) << "the tracer is gone";

    // The same frames again give the same pixels.
    t->ReleaseDeviceObjects();
    ASSERT_TRUE(t->Init());
    // The clock has to go back to 1000 before the streaks are added again, or they would start at
    // a later time and the frame at 1010 would not match.
    t->RenderAt(1000.0f);
    t->AddTracer(0, {-45.0f, 20.0f, 0.0f}, {200.0f, 20.0f, 0.0f}, 0.0f, 4.0f, 1000.0f, 30.0f);
    t->AddBurst(3, {-30.0f, -25.0f, 0.0f}, {30.0f, -25.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 4.0f, 1.0f);
    EXPECT_EQ(Frame(1010.0f), first);
}

}  // namespace
