// The forest on the OpenGL device (Mesa, no display): a hundred trees in rows in front of the
// camera, the near ones drawn in 3D and the far ones as billboards, and the shadow pass writing the
// depth codes of the shadow table.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeInterface.h"
#include "Engine/Terrain/SpeedTreeManager.h"
#include "GLTestSupport.h"
#include "Platform/SpeedTree/SptFormat.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kSize = 128;

class SpeedTreeForestPixelTest : public gltest::DeviceTest {
protected:
    SpeedTreeForestPixelTest() : DeviceTest(kSize, false) {}

    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_NE(device_, nullptr);
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        CSpeedTreeRT::ResetSharedSettings();
        fs::create_directories(temp.Path() / "SpeedTree/Shaders");
        fs::copy_file(fs::path(ZRHAB_SOURCE_DIR) / "data/SpeedTree/Shaders/SpeedTree.fx",
                      temp.Path() / "SpeedTree/Shaders/SpeedTree.fx");
        fs::create_directories(temp.Path() / "SpeedTree/WindIni/Humid");
        ASSERT_TRUE(spt::WriteSpeedWindFile((temp.Path() / "SpeedTree/WindIni/Humid/SpeedWind.ini").string(),
                                            spt::WindDescription{}));
        fs::create_directories(temp.Path() / "RTS/Models/Trees/Humid");
        spt::SptModel model;
        model.size = 12.0f;
        spt::BranchLevel trunk;
        trunk.radius = 0.6f;
        spt::BranchLevel limbs;
        limbs.count = 4;
        limbs.length = 0.5f;
        model.branchLevels = {trunk, limbs};
        model.leavesPerTip = 6;
        model.leafCards[0].width = 2.5f;
        model.leafCards[0].height = 2.5f;
        for (int i = 0; i < 4; ++i) model.billboardImages.push_back({0.25f * float(i), 0.0f, 0.25f * float(i + 1), 1.0f});
        ASSERT_TRUE(spt::WriteSptFile((temp.Path() / "RTS/Models/Trees/Humid/tree0090.spt").string(), model));
        ClearLoosePathCache();
        SpeedTreeSettings settings = SpeedTreeInterface::BattleSettings(1.0f);
        settings.fogStart = -1.0f;  // no fog: the far billboards keep their own colour
        ASSERT_EQ(SpeedTreeManager::GetInstance().Init(device_, settings), 0);
    }
    void TearDown() override {
        SpeedTreeManager::GetInstance().Release();
        SpeedTreeSetDevice(nullptr);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        CSpeedTreeRT::ResetSharedSettings();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
        DeviceTest::TearDown();
    }

    // Ten rows of ten trees, from 25 to 475 units ahead of a camera at (0, 8, 0) in the game's
    // frame looking along +z; positions go to the forest with z negated.
    void PlantHundred() {
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                SpeedTreeRequest r;
                r.placement.path = "RTS\\Models\\Trees\\Humid\\tree0090.spt";
                r.placement.x = -45.0f + 10.0f * float(col) + 0.1f * float(row);
                r.placement.z = -(25.0f + 50.0f * float(row));
                r.placement.rotation = 0.37f * float(row * 10 + col);
                r.handle = &handles[row * 10 + col];
                r.windFolder = "Humid";
                ASSERT_EQ(SpeedTreeManager::GetInstance().AddTree(r), 0);
            }
    }

    void Camera() {
        const float eye[3] = {0.0f, 8.0f, 0.0f};
        float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eye[0], -eye[1], -eye[2], 1};
        const float f = 1.0f / std::tan(0.3927f), n = 1.0f, far = 1000.0f;
        const float proj[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, far / (far - n), 1, 0, 0, -n * far / (far - n), 0};
        SpeedTreeInterface::ConvertCamera(eye, proj, view, position, projection, this->view);
    }

    // Pixels that differ from the clear colour.
    int Drawn(std::uint32_t flags, DWORD clear, std::vector<DWORD>* out = nullptr) {
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0), D3D_OK);
        device_->BeginScene();
        device_->SetRenderState(D3DRS_ZENABLE, TRUE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        EXPECT_EQ(SpeedTreeManager::GetInstance().Render(position, projection, view, flags), 0);
        device_->EndScene();
        std::vector<DWORD> pixels;
        UINT w = 0, h = 0;
        EXPECT_EQ(gltest::ReadBack(device_, pixels, w, h), D3D_OK);
        int drawn = 0;
        for (DWORD p : pixels) drawn += (p & 0xFFFFFF) != (clear & 0xFFFFFF);
        if (out) *out = pixels;
        return drawn;
    }

    testsupport::ScopedTempDir temp;
    SpeedTreeHandle handles[100];
    float position[3] = {};
    float projection[16] = {};
    float view[16] = {};
};

TEST_F(SpeedTreeForestPixelTest, NearTreesIn3DFarTreesAsBillboardsAndShadowCodes) {
    PlantHundred();
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    CSpeedTreeForest* forest = manager.GetForest();
    ASSERT_NE(forest, nullptr);
    ASSERT_EQ(forest->GetInstanceCount(), 100);
    ASSERT_NE(forest->GetEffect(), nullptr);
    manager.SetLodDistances(20.0f, 120.0f);
    Camera();
    ASSERT_EQ(manager.UpdateCamera(position, projection, view), 0);
    // Some trees are near enough for 3D, the rest stand as billboards.
    const std::size_t in3D = forest->GetVisible(0).size();
    EXPECT_GT(in3D, 0u);
    EXPECT_LT(in3D, 100u);

    const int solid = Drawn(0x1 | 0x2 | 0x4, 0xFF000000);
    EXPECT_GT(solid, 200);
    const int billboards = Drawn(0x8 | 0x200000, 0xFF000000);
    EXPECT_GT(billboards, 20);
    const int all = Drawn(0xF, 0xFF000000);
    EXPECT_GE(all, solid);

    // The shadow techniques write the table's depth code: blue stays 0 where a tree stands.
    std::vector<DWORD> pixels;
    const int casters = Drawn(0xF | 0x100000, 0xFF0000FF, &pixels);
    EXPECT_GT(casters, 200);
    int coded = 0;
    for (DWORD p : pixels)
        if ((p & 0xFF) == 0 && (p & 0xFFFF00) != 0) ++coded;
    EXPECT_EQ(coded, casters);
}

}  // namespace
