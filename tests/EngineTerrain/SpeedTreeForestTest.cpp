// The forest and the tree manager on the recording device, with small models, a wind file and the
// shipped effect written into a temporary game folder: loading order and the model cap, placing and
// removing through handles, the battle settings and camera conversion, the wind, the composite
// textures and the passes the render call runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Terrain/ForestTexture.h"
#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeInterface.h"
#include "Engine/Terrain/SpeedTreeManager.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "GLTestSupport.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/SpeedTree/SptFormat.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Builds a small game folder for each test, starts the singleton tree manager on a recording
// device and checks what it loads, places and draws. A test normally writes its models first, then
// calls Init, then places trees; the first placement is what loads the models of a folder. Drawing
// tests go on to set a camera, call UpdateCamera and then Render, and read the result from the
// forest's technique trace and the device's recorded calls. Since the manager, the file lookup and
// the tree library keep state between tests, the fixture resets them on both sides of every test.
const char kFolder[] = "RTS\\Models\\Trees\\Humid\\";

// Two branch levels and two leaves per tip keep the geometry small while still giving branches and
// leaf cards to draw. Image i spans a quarter of the texture width, so image 3 runs from 0.75 to
// 1.0 and four images fill it exactly; a fifth would pass 1.0.
spt::SptModel SmallModel(int images, const std::string& leafMap = "Leaves.dds", const std::string& shadow = "Shadow.dds") {
    spt::SptModel m;
    m.size = 8.0f;
    spt::BranchLevel trunk;
    trunk.segments = 2;
    spt::BranchLevel twigs;
    twigs.count = 2;
    twigs.segments = 1;
    twigs.length = 0.5f;
    m.branchLevels = {trunk, twigs};
    m.leavesPerTip = 2;
    m.compositeMaps[0] = leafMap;
    m.selfShadowMap = shadow;
    for (int i = 0; i < images; ++i) m.billboardImages.push_back({0.25f * float(i), 0.0f, 0.25f * float(i + 1), 1.0f});
    return m;
}

// Owns the temporary folder, the device and the camera arrays that the tests share. Each test
// starts with the shader and the Humid wind file in place but with no model, and the manager is
// not yet initialised.
class SpeedTreeForestTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        CSpeedTreeRT::ResetSharedSettings();
        // A fixed seed makes random draws repeat from run to run, whatever test ran before.
        CrtSrand(7);
        Platform::ResetRecordingDefaults();
        d3d = Platform::CreateRecordingDirect3D();
        D3DPRESENT_PARAMETERS params = gltest::WindowedParams(64, 64, 1);
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
                  D3D_OK);
        rec = Platform::AsRecording(device);
        // The scene stays open for the whole test, so the tests can render directly; TearDown ends
        // it.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        fs::create_directories(temp.Path() / "SpeedTree/Shaders");
        fs::copy_file(fs::path(ZRHAB_SOURCE_DIR) / "data/SpeedTree/Shaders/SpeedTree.fx",
                      temp.Path() / "SpeedTree/Shaders/SpeedTree.fx");
        fs::create_directories(temp.Path() / "SpeedTree/WindIni/Humid");
        ASSERT_TRUE(spt::WriteSpeedWindFile((temp.Path() / "SpeedTree/WindIni/Humid/SpeedWind.ini").string(),
                                            spt::WindDescription{}));
        fs::create_directories(temp.Path() / "RTS/Models/Trees/Humid");
        // Lookups made before the files existed must not outlive them, so the cache is cleared
        // again after writing.
        ClearLoosePathCache();
    }
    // The manager goes first, because the resources it holds would otherwise keep the device's
    // reference count above zero. The null checks matter when SetUp stops at a failed assertion,
    // since TearDown still runs then.
    void TearDown() override {
        SpeedTreeManager::GetInstance().Release();
        SpeedTreeSetDevice(nullptr);
        if (device) {
            device->EndScene();
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d) d3d->Release();
        Platform::ResetRecordingDefaults();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        CSpeedTreeRT::ResetSharedSettings();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // Clears the path cache after writing, so a model added or replaced in the middle of a test is
    // found by the next load.
    void WriteModel(const std::string& name, const spt::SptModel& model) {
        ASSERT_TRUE(spt::WriteSptFile((temp.Path() / "RTS/Models/Trees/Humid" / name).string(), model));
        ClearLoosePathCache();
    }

    // A fog start of -1 turns fog off; the other values stay those of the battle settings.
    SpeedTreeSettings Settings(float fogStart = 300.0f) {
        SpeedTreeSettings s = SpeedTreeInterface::BattleSettings(1.0f);
        s.fogStart = fogStart;
        return s;
    }

    // Takes x and z in the forest's frame, where trees ahead of the test camera have a smaller z
    // than its own 60. The result is handed back unchecked, because some tests expect E_FAIL for a
    // file that has no model.
    HRESULT Place(SpeedTreeHandle* handle, const std::string& file, float x, float z) {
        SpeedTreeRequest r;
        r.placement.path = std::string(kFolder) + file;
        r.placement.x = x;
        r.placement.z = z;
        r.handle = handle;
        r.windFolder = "Humid";
        return SpeedTreeManager::GetInstance().AddTree(r);
    }

    // A camera at (0, 10, -60) in the game's frame looking along +z, converted into the forest's.
    void LookAtForest(float pitchDown = 0.0f) {
        // A positive pitch tips the view downward: at 0.3 the forward axis is about (0, -0.296,
        // 0.955).
        const float c = std::cos(pitchDown), s = std::sin(pitchDown);
        // Row-vector view matrix of a camera looking along (0, -s, c) from (0, 10, -60).
        const float right[3] = {1, 0, 0}, up[3] = {0, c, s}, fwd[3] = {0, -s, c};
        const float eye[3] = {0, 10, -60};
        float view[16] = {right[0], up[0], fwd[0], 0, right[1], up[1], fwd[1], 0, right[2], up[2], fwd[2], 0,
                          0, 0, 0, 1};
        // Fills the translation row with minus the dot product of each axis and the eye, which
        // puts the eye at the origin of view space. With no pitch the row becomes (0, -10, 60),
        // and the eye (0, 10, -60) maps to zero.
        for (int col = 0; col < 3; ++col) {
            const float* axis = col == 0 ? right : col == 1 ? up : fwd;
            view[12 + col] = -(axis[0] * eye[0] + axis[1] * eye[1] + axis[2] * eye[2]);
        }
        // 0.3927 is half of a 45 degree field of view in radians, so f is about 2.414. The depth
        // terms map a view depth of 1 to 0 and a depth of 1000 to 1.
        const float f = 1.0f / std::tan(0.3927f), n = 1.0f, far = 1000.0f;
        const float proj[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, far / (far - n), 1, 0, 0, -n * far / (far - n), 0};
        // The local view matrix hides the member of the same name, so the output has to be reached
        // through this.
        SpeedTreeInterface::ConvertCamera(eye, proj, view, position, projection, this->view);
    }

    // As a member it is destroyed after TearDown, so the files are still there while the manager
    // shuts down.
    testsupport::ScopedTempDir temp;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    // The same object as device, seen through its recording interface. It is not released
    // separately.
    Platform::RecordingDevice* rec = nullptr;
    // The camera in the forest's frame, filled by LookAtForest. All three arrays are zero until
    // that call, so a test must make it before UpdateCamera or Render.
    float position[3] = {};
    float projection[16] = {};
    float view[16] = {};
};

// The files are written as 92, 90, 91 so that the order of writing cannot pass for the sorted
// order the forest must keep.
TEST_F(SpeedTreeForestTest, ModelsLoadInSortedOrderAndPlaceByFileName) {
    WriteModel("tree0092.spt", SmallModel(1));
    WriteModel("tree0090.spt", SmallModel(1));
    WriteModel("tree0091.spt", SmallModel(1));
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    SpeedTreeHandle a, b;
    ASSERT_EQ(Place(&a, "tree0091.spt", 1, 2), 0);
    CSpeedTreeForest* forest = manager.GetForest();
    ASSERT_NE(forest, nullptr);
    // Placing one tree loaded all three models of the folder, not just the one asked for.
    ASSERT_EQ(forest->GetModelCount(), 3);
    EXPECT_EQ(forest->GetTreeFiles()[0].name, "tree0090.spt");
    EXPECT_EQ(forest->GetTreeFiles()[1].name, "tree0091.spt");
    EXPECT_EQ(forest->GetTreeFiles()[2].name, "tree0092.spt");
    EXPECT_EQ(manager.GetCurrentFolder(), kFolder);
    // Only the file name counts: another folder's path finds the same model.
    SpeedTreeRequest r;
    r.placement.path = "RTS\\Models\\Trees\\Humid\\tree0092.spt";
    r.handle = &b;
    ASSERT_EQ(manager.AddTree(r), 0);
    EXPECT_EQ(manager.GetTreeInstance(&a)->GetModel(), forest->GetModel(1));
    EXPECT_EQ(manager.GetTreeInstance(&b)->GetModel(), forest->GetModel(2));
    // The wind offset stays a slot of 0..9.
    EXPECT_LE(manager.GetTreeInstance(&a)->GetWindMatrixOffset(), 9.0f);
    // A name without a model fails and leaves the handle alone.
    SpeedTreeHandle c;
    // An index of -1 marks a handle without a tree, and the failed call must leave it so.
    EXPECT_EQ(Place(&c, "tree0100.spt", 0, 0), E_FAIL);
    EXPECT_EQ(c.index, -1);
}

// Writes tree0090 to tree0123, two more than the cap. In sorted order the first 32 end at
// tree0121, so tree0123 has no model and cannot be placed. The zero padding matters: without it
// tree100 would sort before tree90.
TEST_F(SpeedTreeForestTest, AtMostThirtyTwoModelsLoad) {
    for (int n = 0; n < 34; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "tree%04d.spt", 90 + n);
        spt::SptModel m = SmallModel(1);
        // Only the trunk and one leaf per tip are kept, as the test needs many models but little
        // geometry.
        m.branchLevels.resize(1);
        m.leavesPerTip = 1;
        WriteModel(name, m);
    }
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    // Capturing starts before the placement because that is when the models load and the warning
    // is printed.
    testing::internal::CaptureStderr();
    SpeedTreeHandle h;
    ASSERT_EQ(Place(&h, "tree0090.spt", 0, 0), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.GetForest()->GetModelCount(), CSpeedTreeForest::kMaxModels);
    EXPECT_NE(err.find("only the first 32"), std::string::npos);
    SpeedTreeHandle late;
    EXPECT_EQ(Place(&late, "tree0123.spt", 0, 0), E_FAIL);
}

// The forest keeps its instances packed. Removing slot 0 of three moves the tree from slot 2 into
// the gap, so the forest has to write the new index back into the handle that owns the moved tree.
// The x positions 0, 10 and 20 tell which tree a handle really reaches.
TEST_F(SpeedTreeForestTest, HandlesFollowTheSwapAndDieWithTheForest) {
    WriteModel("tree0090.spt", SmallModel(1));
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    SpeedTreeHandle h[3];
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Place(&h[i], "tree0090.spt", float(10 * i), 0), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h[i].index, i);
    // Placing also writes the tree's bounds into the handle; entries 1 and 4 are the low and high
    // ends of one axis.
    EXPECT_GT(h[0].box[4], h[0].box[1]);
    // Removing the first: the last handle takes its place and still names its own tree.
    ASSERT_EQ(manager.RemoveTree(&h[0]), 0);
    EXPECT_EQ(h[0].index, -1);
    EXPECT_EQ(h[2].index, 0);
    EXPECT_EQ(manager.GetTreeInstance(&h[2])->GetPosition()[0], 20.0f);
    EXPECT_EQ(manager.GetTreeInstance(&h[1])->GetPosition()[0], 10.0f);
    EXPECT_EQ(manager.GetTreeInstance(&h[0]), nullptr);
    // A second removal through the same handle fails, because the first one set its index to -1.
    EXPECT_EQ(manager.RemoveTree(&h[0]), E_FAIL);
    // Removing the last only shrinks.
    ASSERT_EQ(manager.RemoveTree(&h[1]), 0);
    EXPECT_EQ(manager.GetForest()->GetInstanceCount(), 1);
    EXPECT_EQ(manager.GetTreeInstance(&h[2])->GetPosition()[0], 20.0f);
    // An index past the forest reads nothing.
    SpeedTreeHandle stray;
    stray.index = 7;
    EXPECT_EQ(manager.GetTreeInstance(&stray), nullptr);
    // Release takes the forest and every handle's instance.
    ASSERT_EQ(manager.Release(), 0);
    EXPECT_EQ(h[2].index, -1);
    EXPECT_EQ(manager.GetTreeInstance(&h[2]), nullptr);
    // With no forest left, calls that need one report failure instead of doing nothing quietly.
    EXPECT_EQ(manager.AdvanceWind(1.0f), E_FAIL);
    EXPECT_EQ(manager.RemoveTree(&h[2]), E_FAIL);
}

TEST_F(SpeedTreeForestTest, BattleSettingsProjectionAndCameraConversion) {
    const SpeedTreeSettings s = SpeedTreeInterface::BattleSettings(1.6f);
    EXPECT_EQ(s.fogStart, 300.0f);
    EXPECT_EQ(s.fogEnd, 4000.0f);
    EXPECT_EQ(s.lodNear, 1.0f);
    EXPECT_EQ(s.lodFar, 4000.0f);
    EXPECT_EQ(s.nearPlane, 1.0f);
    EXPECT_EQ(s.farPlane, 200.0f);
    EXPECT_EQ(s.fieldOfView, 45.0f);
    EXPECT_EQ(s.aspect, 1.6f);
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, s), 0);
    // A second Init changes nothing.
    ASSERT_EQ(manager.Init(device, SpeedTreeSettings{}), 0);
    EXPECT_EQ(manager.GetSettings().fogEnd, 4000.0f);
    // The angle goes in as radians and is stored in degrees: 0.785398 becomes 45.
    manager.SetProjection(1.0f, 0.785398f, 2.0f, 300.0f);
    EXPECT_NEAR(manager.GetSettings().fieldOfView, 45.0f, 1e-4f);
    EXPECT_EQ(manager.GetSettings().nearPlane, 2.0f);

    float p[16], v[16], outP[16], outV[16], pos[3];
    // Every entry is non-zero and different from the others, so a missed sign change or a swapped
    // entry cannot go unnoticed.
    for (int i = 0; i < 16; ++i) p[i] = float(i + 1), v[i] = float(100 + i);
    const float camera[3] = {1, 2, 3};
    SpeedTreeInterface::ConvertCamera(camera, p, v, pos, outP, outV);
    EXPECT_EQ(pos[2], -3.0f);
    for (int i = 0; i < 16; ++i) {
        // The third row of the projection is negated to match the negated view depth. A view depth
        // of 50 becomes -50, and times -1 it still gives w = 50, so the picture stays the same.
        const bool projFlip = i == 10 || i == 11;
        // Turning z around in both the world and the view negates the third row and the third
        // column. Entry 10 lies in both, so its two sign changes cancel and it stays as it was.
        // Entry 11 is also left alone; in an ordinary view matrix it is 0.
        const bool viewFlip = i == 2 || i == 6 || i == 8 || i == 9 || i == 14;
        EXPECT_EQ(outP[i], projFlip ? -p[i] : p[i]) << i;
        EXPECT_EQ(outV[i], viewFlip ? -v[i] : v[i]) << i;
    }
}

// Both folders hold a file of the same name, so only the folder part of the path can cause the
// change. Two forests are replaced here: the one Init made, at the first placement, and then the
// Humid one.
TEST_F(SpeedTreeForestTest, AFolderChangeMakesANewForest) {
    WriteModel("tree0090.spt", SmallModel(1));
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    CSpeedTreeForest* first = manager.GetForest();
    SpeedTreeHandle h;
    ASSERT_EQ(Place(&h, "tree0090.spt", 0, 0), 0);
    // The earlier forest may be gone by now, so its pointer is compared but never followed.
    EXPECT_NE(manager.GetForest(), first);
    // Another folder: the old forest and its handles go.
    fs::create_directories(temp.Path() / "RTS/Models/Trees/Snowy");
    ASSERT_TRUE(spt::WriteSptFile((temp.Path() / "RTS/Models/Trees/Snowy/tree0090.spt").string(), SmallModel(1)));
    ClearLoosePathCache();
    SpeedTreeHandle other;
    SpeedTreeRequest r;
    r.placement.path = "RTS\\Models\\Trees\\Snowy\\tree0090.spt";
    r.handle = &other;
    // No wind file was written for this folder; the tree must be placed all the same.
    r.windFolder = "Snowy";
    ASSERT_EQ(manager.AddTree(r), 0);
    EXPECT_EQ(h.index, -1);
    EXPECT_EQ(other.index, 0);
    EXPECT_EQ(manager.GetCurrentFolder(), "RTS\\Models\\Trees\\Snowy\\");
}

// The fog end stays at 4000 in both rounds, so the fog start alone decides whether USE_FOG is
// among the macros. The effect has to compile either way.
TEST_F(SpeedTreeForestTest, FogMacroOnlyWhenBothFogValuesAreGiven) {
    WriteModel("tree0090.spt", SmallModel(1));
    for (float start : {300.0f, -1.0f}) {
        SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
        // Without this the second Init would keep the fog settings of the first round.
        manager.Release();
        ASSERT_EQ(manager.Init(device, Settings(start)), 0);
        SpeedTreeHandle h;
        ASSERT_EQ(Place(&h, "tree0090.spt", 0, 0), 0);
        const auto& names = manager.GetForest()->GetMacroNames();
        const bool fog = std::find(names.begin(), names.end(), "USE_FOG") != names.end();
        EXPECT_EQ(fog, start != -1.0f);
        ASSERT_NE(manager.GetForest()->GetEffect(), nullptr);
    }
}

// One case: the image counts of the two models, and whether the 360 flag is expected.
struct Images360 {
    int a, b;
    bool on;
};

// The images of all models are added up and compared with twice the model count. For two models
// the limit is 4: 2 + 1 = 3 leaves the flag off, 2 + 2 = 4 sets it. With the flag on, the
// billboards need the second technique, number 5, as well as number 4.
TEST_F(SpeedTreeForestTest, The360FlagNeedsTwiceAsManyImagesAsModels) {
    for (const Images360 c : {Images360{2, 1, false}, Images360{2, 2, true}}) {
        SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
        manager.Release();
        WriteModel("tree0090.spt", SmallModel(c.a));
        WriteModel("tree0091.spt", SmallModel(c.b));
        ASSERT_EQ(manager.Init(device, Settings()), 0);
        SpeedTreeHandle h[2];
        // Far away, so both show as billboards.
        ASSERT_EQ(Place(&h[0], "tree0090.spt", 0, -500), 0);
        ASSERT_EQ(Place(&h[1], "tree0091.spt", 5, -500), 0);
        CSpeedTreeForest* forest = manager.GetForest();
        EXPECT_EQ(forest->Is360Billboards(), c.on);
        LookAtForest();
        // The trees stand 560 units ahead of the camera, far past the 50 where billboards take
        // over.
        manager.SetLodDistances(1.0f, 50.0f);
        ASSERT_EQ(manager.UpdateCamera(position, projection, view), 0);
        // Bit 0x8 draws the billboards and 0x200000 leaves out the horizontal ones, so technique 6
        // cannot appear in the trace.
        ASSERT_EQ(manager.Render(position, projection, view, 0x8 | 0x200000), 0);
        const std::vector<int>& trace = forest->GetTechniqueTrace();
        const std::vector<int> want = c.on ? std::vector<int>{4, 5} : std::vector<int>{4};
        EXPECT_EQ(trace, want) << c.a << "+" << c.b;
    }
}

// The trees stand 60, 70 and 760 units ahead, so with a far distance of 300 the first two are
// drawn in 3D and the third as a billboard. One render therefore runs both kinds of technique.
// Four images for one model also satisfy the 360 rule, which brings in technique 5.
TEST_F(SpeedTreeForestTest, PassOrderShadowTechniquesAndOneCommitPerDraw) {
    WriteModel("tree0090.spt", SmallModel(4));
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    SpeedTreeHandle h[3];
    // In the forest's frame, in front of the camera is -z.
    ASSERT_EQ(Place(&h[0], "tree0090.spt", 0, 0), 0);
    ASSERT_EQ(Place(&h[1], "tree0090.spt", 4, -10), 0);
    ASSERT_EQ(Place(&h[2], "tree0090.spt", 0, -700), 0);
    CSpeedTreeForest* forest = manager.GetForest();
    LookAtForest(0.3f);
    manager.SetLodDistances(1.0f, 300.0f);
    ASSERT_EQ(manager.UpdateCamera(position, projection, view), 0);
    const float fade = CSpeedTreeRT::GetHorzBillboardFadeValue();
    for (std::uint32_t flags : {0xFu, 0xFu | 0x100000u, 0xFu | 0x200000u}) {
        // Both counters run on across renders, so each round compares only the increase since
        // here.
        const UINT commits = forest->GetEffect()->GetCommitCount();
        const UINT draws = rec->DrawCalls();
        ASSERT_EQ(manager.Render(position, projection, view, flags), 0);
        // Each shadow technique sits eight places after its normal one, so the shadow trace starts
        // 8, 10, 12, 13.
        const int offset = (flags & 0x100000) ? 8 : 0;
        std::vector<int> want = {0 + offset, 2 + offset, 4 + offset, 5 + offset};
        // The horizontal billboards run only when their flag is clear and the fade for this pitch
        // is at least 0.01.
        if (!(flags & 0x200000) && fade >= 0.01f) want.push_back(6 + offset);
        EXPECT_EQ(forest->GetTechniqueTrace(), want) << std::hex << flags;
        EXPECT_GT(rec->DrawCalls(), draws);
        // An effect needs a commit for values changed inside a pass to reach the device. Fewer
        // commits than draws would leave a draw with old values, and more would be wasted work.
        EXPECT_EQ(forest->GetEffect()->GetCommitCount() - commits, rec->DrawCalls() - draws) << std::hex << flags;
    }
    // The render leaves alpha reference 0 and no texture on stage 1.
    EXPECT_EQ(rec->State().renderStates[D3DRS_ALPHAREF], 0u);
    EXPECT_EQ(rec->State().textures[1], nullptr);
}

// Thirty trees of one model at every distance of the near range draw each part in one instanced
// draw per level: no more draws than the part has levels, far fewer than trees, every tree of a
// draw in its instance count, the device's own alpha test left passing everything but zero.
TEST_F(SpeedTreeForestTest, NearTreesOfOneModelDrawOncePerLevelOfEachPart) {
    WriteModel("tree0090.spt", SmallModel(4));
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    constexpr int kTrees = 30;
    SpeedTreeHandle h[kTrees];
    // Three columns at x = -6, 0 and 6, starting 65 units ahead of the camera and going 9.5 units
    // deeper with each tree, up to 340.5.
    for (int i = 0; i < kTrees; ++i)
        ASSERT_EQ(Place(&h[i], "tree0090.spt", static_cast<float>(i % 3) * 6.0f - 6.0f, -5.0f - 9.5f * static_cast<float>(i)), 0);
    CSpeedTreeForest* forest = manager.GetForest();
    LookAtForest(0.05f);
    manager.SetLodDistances(1.0f, 300.0f);
    ASSERT_EQ(manager.UpdateCamera(position, projection, view), 0);
    const auto& data = forest->GetModel(0)->GetDrawData();
    struct Case {
        std::uint32_t flags;
        std::size_t levels;
    };
    // Leaves may be cards or meshes, so their limit is the sum of the levels of both.
    for (const Case& c : {Case{CSpeedTreeForest::kRenderBranches, data.m_pBranchStripStart.size()},
                          Case{CSpeedTreeForest::kRenderLeaves,
                               data.m_pLeafCardVertexDataStart.size() + data.m_pLeafMeshIndexDataStart.size()}}) {
        // The recorded lines pile up from the start of the test, so this marks where the lines of
        // this render begin.
        const std::size_t before = rec->CallLines("SetStreamSourceFreq").size();
        const UINT draws = rec->DrawCalls();
        ASSERT_EQ(manager.Render(position, projection, view, c.flags), 0);
        const UINT made = rec->DrawCalls() - draws;
        EXPECT_GE(made, 1u) << c.flags;
        EXPECT_LE(made, c.levels) << c.flags;
        EXPECT_LT(made, static_cast<UINT>(kTrees) / 3) << c.flags;
        const std::vector<std::string> lines = rec->CallLines("SetStreamSourceFreq");
        unsigned instances = 0, batches = 0;
        for (std::size_t i = before; i < lines.size(); ++i) {
            unsigned stream = 0, setting = 0;
            ASSERT_EQ(std::sscanf(lines[i].c_str(), "SetStreamSourceFreq(%u,%u)", &stream, &setting), 2) << lines[i];
            // On stream 0 a setting with the indexed-data flag holds the number of instances in
            // its low 30 bits. For example, 0x4000000C draws 12 trees. A reset of the stream to 1
            // lacks the flag and is passed over.
            if (stream == 0 && (setting & D3DSTREAMSOURCE_INDEXEDDATA)) {
                instances += setting & 0x3FFFFFFFu;
                ++batches;
            }
        }
        // Each draw must have set its own instance count; a draw that reused an earlier one would
        // make the two numbers differ.
        EXPECT_EQ(batches, made) << c.flags;
        EXPECT_GT(instances, made) << c.flags;
        // A tree may be counted in two draws of the same render, hence twice the number of trees.
        EXPECT_LE(instances, 2u * kTrees) << c.flags;
        EXPECT_EQ(rec->State().renderStates[D3DRS_ALPHAREF], 0u);
    }
}

TEST_F(SpeedTreeForestTest, AHorizontalFadeBelowOneHundredthDrawsNoTopBillboards) {
    WriteModel("tree0090.spt", SmallModel(4));
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    SpeedTreeHandle h;
    ASSERT_EQ(Place(&h, "tree0090.spt", 0, -600), 0);
    // One under the camera for the steep look, far enough in detail terms to be a billboard.
    SpeedTreeHandle below;
    // The camera is at z = 60 in the forest's frame, so this tree is 3 units ahead and comes into
    // view when looking almost straight down.
    ASSERT_EQ(Place(&below, "tree0090.spt", 0, 57), 0);
    manager.SetLodDistances(0.5f, 1.0f);
    CSpeedTreeForest* forest = manager.GetForest();
    // Find a pitch whose fade lies just under 0.01, and one well above.
    float low = 0.0f, high = 1.5f;
    // Bisects on the pitch, taking the fade to grow as the camera tips down. Pitches at low give
    // less than 0.009 and pitches at high give at least that, so high closes in on the first pitch
    // that reaches 0.009. Sixty halvings of 1.5 go beyond what a float can tell apart.
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (low + high);
        LookAtForest(mid);
        // The third column of the converted view is (0, s, c), the reverse of the looking
        // direction (0, -s, -c) in the forest's frame.
        const float d[3] = {view[2], view[6], view[10]};
        CSpeedTreeRT::SetCamera(position, d);
        if (CSpeedTreeRT::GetHorzBillboardFadeValue() < 0.009f) low = mid;
        else high = mid;
    }
    // The loop last left the camera at some midpoint, so it is set once more to the pitch that was
    // found.
    LookAtForest(high);
    ASSERT_EQ(manager.UpdateCamera(position, projection, view), 0);
    const float fade = CSpeedTreeRT::GetHorzBillboardFadeValue();
    ASSERT_GE(fade, 0.0089f);
    ASSERT_LT(fade, 0.01f);
    ASSERT_EQ(manager.Render(position, projection, view, 0x8), 0);
    const auto& trace = forest->GetTechniqueTrace();
    // Technique 6 draws the horizontal billboards; at a fade of about 0.009 it must be skipped
    // altogether.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), 6), 0);
    LookAtForest(1.4f);
    ASSERT_EQ(manager.UpdateCamera(position, projection, view), 0);
    ASSERT_GT(CSpeedTreeRT::GetHorzBillboardFadeValue(), 0.01f);
    ASSERT_EQ(manager.Render(position, projection, view, 0x8), 0);
    EXPECT_EQ(std::count(forest->GetTechniqueTrace().begin(), forest->GetTechniqueTrace().end(), 6), 1);
}

// The first model's maps win, and every later model that names a different one gets a warning.
// Folders inside the map names are dropped, with either slash, and the forest's folder is put in
// front: x\LeafD1.dds becomes F\LeafD1.dds.
TEST_F(SpeedTreeForestTest, ConflictingCompositeMapsWarnWithBothSources) {
    std::vector<SpeedTreeCompositeSource> models(3);
    models[0].fileName = "a.spt";
    models[1].fileName = "b.spt";
    models[2].fileName = "c.spt";
    for (int i = 0; i < 3; ++i) {
        auto& bank = models[size_t(i)].bank;
        const std::string tag = i == 0 ? "1" : "2";
        bank.m_astrCompositeMaps[0] = "x\\LeafD" + tag + ".dds";
        bank.m_astrCompositeMaps[2] = "y/LeafN" + tag + ".dds";
        bank.m_astrBillboardMaps[0] = "BbD" + tag + ".dds";
        bank.m_astrBillboardMaps[2] = "BbN" + tag + ".dds";
        bank.m_strSelfShadowMap = "Shadow" + tag + ".dds";
    }
    // The third model's maps are missing from the pack: skipped without a word.
    auto exists = [](const std::string& name) { return name.find("missing") == std::string::npos; };
    // Replaces the name set in the loop, so c has one map that the lookup below reports as absent.
    models[2].bank.m_strSelfShadowMap = "missing.dds";
    testing::internal::CaptureStderr();
    const SpeedTreeCompositeNames names = PickCompositeNames("F\\", models, exists);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(names.leafDiffuse, "F\\LeafD1.dds");
    EXPECT_EQ(names.selfShadow, "F\\Shadow1.dds");
    for (const char* kind : {"diffuse leaf", "normal leaf", "diffuse billboard", "normal-map billboard", "self-shadow"})
        EXPECT_NE(err.find(std::string("Conflicting ") + kind + " map reported:"), std::string::npos) << kind;
    EXPECT_NE(err.find("Conflicting self-shadow map reported:\n\t[F\\Shadow2.dds] by [b.spt]\n\t[F\\Shadow1.dds] by "
                       "[a.spt]\n"),
              std::string::npos)
        << err;
    // b and c both disagree on four kinds; c's self-shadow is skipped.
    EXPECT_EQ(std::count(err.begin(), err.end(), 'W'), 9) << err;
}

// Red counts 0 to 255 and green goes up by 32 each time red wraps, while blue stays 0. Texel 700
// is 2 * 256 + 188, so it holds red 188 and green 64; the last one, 2047, holds 255 and 224.
TEST_F(SpeedTreeForestTest, TheShadowTableCodesDepthInRedAndGreen) {
    CForestTexture* table = CForestTexture::BuiltIn(device, "__shadow_map_table__");
    ASSERT_NE(table, nullptr);
    auto* texture = static_cast<IDirect3DTexture9*>(table->Get());
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 2048u);
    EXPECT_EQ(desc.Height, 1u);
    // With one level there is no smaller mip in which neighbouring codes would be averaged.
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* texels = static_cast<const std::uint32_t*>(locked.pBits);
    // The samples take in both ends of the table and the wrap between 255 and 256.
    for (std::uint32_t i : {0u, 1u, 255u, 256u, 700u, 2047u}) {
        EXPECT_EQ((texels[i] >> 16) & 0xFF, i % 256) << i;
        EXPECT_EQ((texels[i] >> 8) & 0xFF, 32 * (i / 256)) << i;
        EXPECT_EQ(texels[i] & 0xFF, 0u) << i;
    }
    texture->UnlockRect(0);
    // Shared by name: a second holder, then both releases free it.
    CForestTexture* again = CForestTexture::BuiltIn(device, "__shadow_map_table__");
    EXPECT_EQ(again, table);
    EXPECT_EQ(CForestTexture::CacheCount("__shadow_map_table__"), 2);
    CForestTexture::Release(again);
    CForestTexture::Release(table);
    EXPECT_EQ(CForestTexture::CacheCount("__shadow_map_table__"), 0);
}

// Uses a forest of its own, without the manager or a device, since loading and advancing the wind
// need neither.
TEST_F(SpeedTreeForestTest, WindBlowsAlongXAndMovesTheSelfShadow) {
    CSpeedTreeForest forest;
    testing::internal::CaptureStdout();
    forest.LoadSpeedWind((temp.Path() / "SpeedTree/WindIni/Humid/SpeedWind.ini").string());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("speedwind file successfully loaded"), std::string::npos);
    EXPECT_EQ(forest.GetWind().GetWindStrength(), 0.2f);
    ASSERT_EQ(forest.GetWindMatrices().size(), 4u);
    // The argument is a point in time, not a step. The forest works out the step itself, which is
    // 3 for this first call.
    forest.AdvanceWind(3.0f);
    for (const float* m : forest.GetWindMatrices()) {
        ASSERT_NE(m, nullptr);
        // A wind along +x turns about z: z stays.
        EXPECT_NEAR(m[10], 1.0f, 1e-5f);
        EXPECT_NEAR(m[2], 0.0f, 1e-5f);
        EXPECT_NEAR(m[8], 0.0f, 1e-5f);
    }
    const float strength = forest.GetWind().GetFinalStrength();
    const float phase = forest.GetSelfShadowPhase();
    // The phase grows by strength * 40 * elapsed time. A final strength of 0.2 would give 0.2 * 40
    // * 3 = 24, and the first motion value would then be 0.0015 * sin(1.8) * cos(1.2), about
    // 0.00053.
    EXPECT_NEAR(phase, strength * 40.0f * 3.0f, 1e-4f);
    EXPECT_NEAR(forest.GetSelfShadowMotion()[0], 0.0015f * std::sin(0.075f * phase) * std::cos(0.05f * phase), 1e-7f);
    EXPECT_NEAR(forest.GetSelfShadowMotion()[1], 0.0015f * std::cos(0.1f * phase), 1e-7f);
    // The same time again: no phase step.
    forest.AdvanceWind(3.0f);
    EXPECT_EQ(forest.GetSelfShadowPhase(), phase);
}

// The forest must survive a folder in which no file can be read: it exists, but has no models to
// place or draw.
TEST_F(SpeedTreeForestTest, ModelFilesThatAllFailLeaveAnEmptyForestWithItsEffect) {
    testsupport::WriteFile(temp.Path() / "RTS/Models/Trees/Humid/tree0090.spt", "not a model\n");
    ClearLoosePathCache();
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    SpeedTreeHandle h;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Place(&h, "tree0090.spt", 0, 0), E_FAIL);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(manager.GetForest(), nullptr);
    EXPECT_EQ(manager.GetForest()->GetModelCount(), 0);
    // No images and no models would meet the twice-as-many rule as 0 against 0, so an empty forest
    // has to be checked on its own.
    EXPECT_FALSE(manager.GetForest()->Is360Billboards());
    EXPECT_EQ(h.index, -1);
    LookAtForest();
    EXPECT_EQ(manager.Render(position, projection, view, 0xF), E_FAIL);
}

// A 2 x 2 24-bit bitmap of one colour.
std::string Bitmap(unsigned char r, unsigned char g, unsigned char b) {
    std::string bytes = "BM";
    // Writes the low byte first, as the format requires, so 70 becomes the bytes 70, 0, 0, 0.
    auto put32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&bytes](std::uint16_t v) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    };
    // The file size: 54 bytes of headers and 16 of pixels. Each row has 2 * 3 = 6 bytes of colour
    // and is padded to a multiple of 4, so it takes 8.
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(2);
    put32(2);
    put16(1);
    put16(24);
    put32(0);
    put32(16);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int row = 0; row < 2; ++row) {
        // The format stores each pixel as blue, green, red.
        for (int x = 0; x < 2; ++x) bytes += std::string{char(b), char(g), char(r)};
        bytes += std::string(2, '\0');
    }
    return bytes;
}

// Gives each of the five map kinds its own file name, so that a kind which is never looked up or
// fails to load cannot hide behind another.
TEST_F(SpeedTreeForestTest, EveryCompositeMapLoadsFromTheTexturesPack) {
    spt::SptModel m = SmallModel(1, "LeafD.bmp", "Shadow.bmp");
    m.compositeMaps[2] = "LeafN.bmp";
    m.billboardMaps[0] = "BbD.bmp";
    m.billboardMaps[2] = "BbN.bmp";
    WriteModel("tree0090.spt", m);
    for (const char* name : {"LeafD.bmp", "LeafN.bmp", "BbD.bmp", "BbN.bmp", "Shadow.bmp"})
        testsupport::WriteFile(temp.Path() / "RTS/Models/Trees/Humid" / name, Bitmap(10, 200, 30));
    ClearLoosePathCache();
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    SpeedTreeHandle h;
    testing::internal::CaptureStderr();
    ASSERT_EQ(Place(&h, "tree0090.spt", 0, 0), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // A map that fails to load is reported with these words, so their absence shows that all five
    // were read.
    EXPECT_EQ(err.find("composite texture"), std::string::npos) << err;
    EXPECT_EQ(manager.GetForest()->GetCompositeNames().selfShadow, std::string(kFolder) + "Shadow.bmp");
    // Textures are cached under their full path, and one holder is expected here, the forest
    // itself.
    EXPECT_EQ(CForestTexture::CacheCount(std::string(kFolder) + "BbN.bmp"), 1);
}

// Render must send the matrices the last AdvanceWind left behind, so each round advances the wind
// first and then draws.
TEST_F(SpeedTreeForestTest, EachRenderUploadsTheWindOfTheLastAdvance) {
    WriteModel("tree0090.spt", SmallModel(1));
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_EQ(manager.Init(device, Settings()), 0);
    SpeedTreeHandle h;
    ASSERT_EQ(Place(&h, "tree0090.spt", 0, -20), 0);
    CSpeedTreeForest* forest = manager.GetForest();
    ID3DXEffect* effect = forest->GetEffect();
    ASSERT_NE(effect, nullptr);
    D3DXHANDLE wind = effect->GetParameterByName(nullptr, "g_amWindMatrices");
    LookAtForest();
    std::vector<std::vector<float>> uploads;
    for (float t : {1.0f, 2.5f}) {
        ASSERT_EQ(manager.AdvanceWind(t), 0);
        ASSERT_EQ(manager.Render(position, projection, view, 0xF), 0);
        UINT registers = 0;
        const float* values = effect->GetRegisters(wind, &registers);
        ASSERT_NE(values, nullptr);
        // Four wind matrices of four registers each.
        ASSERT_GE(registers, 16u);
        // Copies the values, so that those of the first round are still there to compare after the
        // second render.
        uploads.emplace_back(values, values + 16 * 4);
        // Register k of matrix 0 holds its column k.
        const float* m = forest->GetWindMatrices()[0];
        // Entries off the diagonal are compared because those on it would look the same if the
        // matrix were sent without being transposed.
        EXPECT_EQ(values[1 * 4 + 0], m[0 * 4 + 1]);
        EXPECT_EQ(values[0 * 4 + 1], m[1 * 4 + 0]);
    }
    // The trees sway: the matrices moved between the two times.
    EXPECT_NE(uploads[0], uploads[1]);
}

// Loading reports the failure as a warning only, and the forest must still have as many matrices
// as its wind object says.
TEST_F(SpeedTreeForestTest, AMissingWindFileWarnsAndKeepsGoing) {
    CSpeedTreeForest forest;
    testing::internal::CaptureStderr();
    forest.LoadSpeedWind("no/such/SpeedWind.ini");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SpeedTree WARNING: Failed to load SpeedWind file: [no/such/SpeedWind.ini]"),
              std::string::npos);
    EXPECT_EQ(forest.GetWindMatrices().size(), forest.GetWind().GetNumWindMatrices());
}

// Without its effect every draw of every frame fails; each technique says so once, not each frame.
TEST_F(SpeedTreeForestTest, AMissingEffectSaysEachFailingTechniqueOnce) {
    // SetUp has already copied the shader into place, so it is removed before Init can look for
    // it.
    fs::remove(temp.Path() / "SpeedTree/Shaders/SpeedTree.fx");
    ClearLoosePathCache();
    WriteModel("tree0090.spt", SmallModel(4));
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    testing::internal::CaptureStderr();
    // The results of Init and Render are not checked here; the test is about what gets printed.
    manager.Init(device, Settings());
    SpeedTreeHandle h;
    ASSERT_EQ(Place(&h, "tree0090.spt", 0, -10), 0);
    LookAtForest(0.3f);
    manager.SetLodDistances(1.0f, 300.0f);
    ASSERT_EQ(manager.UpdateCamera(position, projection, view), 0);
    manager.Render(position, projection, view, 0xF);
    const std::string first = testing::internal::GetCapturedStderr();
    // Counts only the message for a technique that could not begin, so complaints about the
    // missing file itself do not matter.
    const auto count = [](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find("Begin() failed for ["); at != std::string::npos;
             at = text.find("Begin() failed for [", at + 1))
            ++n;
        return n;
    };
    EXPECT_GT(count(first), 0u) << first;
    testing::internal::CaptureStderr();
    // Two more frames with the same flags and camera meet the same failing techniques, and none
    // may be reported again.
    manager.Render(position, projection, view, 0xF);
    manager.Render(position, projection, view, 0xF);
    EXPECT_EQ(count(testing::internal::GetCapturedStderr()), 0u);
}

}  // namespace
