// A soldier leading an army, drawn on the OpenGL back end (Mesa headless) through the shell's
// campaign hosts and the campaign scene, and read back: the scene draws it once, the globe's army
// step draws nothing of it, a hidden army and a deleted one leave no pixel. Skipped where no
// OpenGL device can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/Skeleton.h"
#include "EngineRender/VideoTestSupport.h"
#include "EngineScene/SkeletonTestSupport.h"
#include "Manager/MANArmy.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Manager/UnitKinds.h"
#include "ManagerScene/GlobeDecorationsTestSupport.h"
#include "Shell/CampaignModelHost.h"
#include "TestSupport.h"

namespace {

constexpr UINT kWidth = 160, kHeight = 120;
constexpr int kRifle = 100;
constexpr DWORD kUniform = 0xC08040;

// The soldier model: one bone, and a square of 2 x 2 across its feet (both windings), so that a
// camera above the soldier sees it whichever way it is turned.
std::string SoldierModel() {
    auto soldier = skeltest::MakeSkeleton({{"Bip01", 0}}, "soldier");
    auto skin = std::make_shared<T_SkinSource>();
    skin->records.resize(1);
    skin->records[0].material = skeltest::Material("uniform.tga");
    std::uint32_t c[4];
    const float xs[4] = {-1, -1, 1, 1}, zs[4] = {-1, 1, 1, -1};
    for (int i = 0; i < 4; ++i) c[i] = skeltest::AddCorner(skin->pool, {xs[i], 0.0f, zs[i]}, {0}, 0.5f, 0.5f);
    for (auto t : {std::array<int, 3>{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}})
        skin->records[0].triangles.push_back({{c[t[0]], c[t[1]], c[t[2]]}});
    EXPECT_TRUE(soldier->SetSkin(skin));
    CModelWriter writer(411);
    writer.AddObject(*soldier);
    EXPECT_TRUE(writer.IsValid());
    return writer.GetBytes();
}

int CountLit(const std::vector<DWORD>& pixels) {
    int n = 0;
    for (DWORD p : pixels) n += (p & 0xFFFFFF) != 0;
    return n;
}

class CampaignSoldierPixelTest : public decortest::DecorationsTest {
protected:
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        DecorationsTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        m_fog = C_Config::GetInstancePtr()->FOG_OF_WAR;
        C_Config::GetInstancePtr()->FOG_OF_WAR = false;
        Platform::ResetRecordingDefaults();
        videotest::UseBackend(Platform::DeviceBackend::OpenGL);
        S3D::StateBlock::ResetLastApplied();
        m_window = gltest::QuietWindow("CampaignSoldierPixelTest", kWidth, kHeight);
        ASSERT_NE(m_window, nullptr);
        testsupport::CopyShippedPrograms(Path(""));
        const std::string texture = meshtest::TwoColumnTga(kUniform | 0xFF000000u, kUniform | 0xFF000000u, 32);
        Write("RTS/Textures/Units/uniform.tga", texture);
        Write("Data/Textures/uniform.tga", texture);
        WriteModel("RTS\\Models\\Units\\unit0100.e3d", SoldierModel());
        QueryWorld::UnitRecord(kRifle, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_REGULAR);
        InstallCampaignModelHost();
    }
    void TearDown() override {
        m_army.reset();
        m_world.reset();
        SetMANSkeletonHost(nullptr);
        SetMANModelHost(nullptr);
        if (m_campaign) PopSceneManager();
        m_campaign = nullptr;
        CTexture::SetDevice(nullptr);
        C_Video::Release();
        if (m_window) DestroyWindow(m_window);
        videotest::UseBackend(Platform::DeviceBackend::Recording);
        Platform::ResetRecordingDefaults();
        C_Config::GetInstancePtr()->FOG_OF_WAR = m_fog;
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
        DecorationsTest::TearDown();
    }
    bool Open() {
        if (GetAdapterTable().count == 0) return false;
        VideoModeRequest request;
        request.window = m_window;
        request.width = kWidth;
        request.height = kHeight;
        request.bitsPerPixel = 32;
        request.windowed = true;
        request.depth24 = true;
        if (!C_Video::GetInstancePtr()->CreateDevice(request)) return false;
        CTexture::SetDevice(C_Video::GetInstancePtr()->GetDevice());
        // The campaign scene is the current one while the soldiers load, as in the game.
        m_campaign = new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
        PushSceneManager(m_campaign);
        m_campaign->SetCamera(&m_camera);
        if (SceneLightSlots* slots = m_campaign->GetLightSlots()) slots->SetAmbient({1.0f, 1.0f, 1.0f}, 1);
        return true;
    }
    // One frame of the globe's army step, then (when asked) the campaign scene; read back.
    std::vector<DWORD> Frame(bool scene) {
        std::vector<DWORD> pixels;
        EXPECT_TRUE(BeginFrame());
        C_Video* video = C_Video::GetInstancePtr();
        m_camera.UpdateAndApply();
        video->SetCulling(false);
        CMANArmyManager::GetInstancePtr()->DrawArmyOverlays();
        if (scene) m_campaign->Render(0);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        EXPECT_EQ(gltest::ReadBack(video->GetDevice(), pixels, w, h), D3D_OK);
        EXPECT_TRUE(PresentFrame());
        return pixels;
    }

    HWND m_window = nullptr;
    bool m_fog = false;
    // Above the top of the globe, looking down at the soldier standing there.
    const vector3<float> m_eye{0.0f, 4.0f, 0.0f}, m_target{0.0f, 1.0f, 0.0f}, m_up{0.0f, 0.0f, 1.0f};
    C_Camera m_camera{&m_eye, &m_target, &m_up, 1.2f, 0.1f, 60000.0f};
    korvex::CMANSceneManager* m_campaign = nullptr;
    std::unique_ptr<QueryWorld> m_world = std::make_unique<QueryWorld>();
    std::shared_ptr<CMANArmy> m_army;
};

}  // namespace

TEST_F(CampaignSoldierPixelTest, TheSceneAloneDrawsASoldierLeaderUntilItGoes) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    const int ids[1] = {kRifle};
    m_army = CMANArmyManager::GetInstancePtr()->CreateArmy(3, -1, 1, ids, nullptr);
    ASSERT_TRUE(m_army);
    CMANBaseUnit* leader = m_army->GetLeaderUnit();
    ASSERT_TRUE(leader && leader->HasModel());
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    ASSERT_NE(wrapper->GetSkeleton(leader->GetModelInstance()), nullptr);
    ASSERT_TRUE(wrapper->IsInScene(leader->GetModelInstance()));
    ASSERT_EQ(m_campaign->GetEntryCount(), 1u);
    m_army->SetModelPosition(vector3<float>{0.0f, 1.0f, 0.0f}, true);
    leader->SetScale({1.0f, 1.0f, 1.0f});

    // The army step alone: nothing of the soldier.
    EXPECT_EQ(CountLit(Frame(false)), 0);

    // With the scene: drawn, by one entry draw of the opaque group.
    const std::vector<DWORD> shown = Frame(true);
    ASSERT_EQ(shown.size(), std::size_t(kWidth) * kHeight);
    EXPECT_EQ(m_campaign->GetOpaqueDrawCount(), 1);
    EXPECT_EQ(m_campaign->GetVisibleA().size(), 1u);
    // The uniform's texture under the scene's grey light: red over green over blue.
    const DWORD centre = shown[std::size_t(kHeight / 2) * kWidth + kWidth / 2];
    EXPECT_GT((centre >> 16) & 0xFF, (centre >> 8) & 0xFF) << std::hex << centre;
    EXPECT_GT((centre >> 8) & 0xFF, centre & 0xFF) << std::hex << centre;
    EXPECT_GT(centre & 0xFF, 0u) << std::hex << centre;
    EXPECT_EQ(shown[std::size_t(2) * kWidth + 2] & 0xFFFFFF, 0u);
    const int lit = CountLit(shown);
    EXPECT_GT(lit, int(kWidth * kHeight / 10));
    // The scene poses the skeleton in its frame.
    CSkeleton* skeleton = wrapper->GetSkeleton(leader->GetModelInstance());
    EXPECT_EQ(skeleton->GetLastBuildFrame() + 1, static_cast<std::uint32_t>(m_campaign->GetFrameCount()));
    // A second frame is the same picture, posed again.
    EXPECT_EQ(CountLit(Frame(true)), lit);
    EXPECT_EQ(skeleton->GetLastBuildFrame() + 1, static_cast<std::uint32_t>(m_campaign->GetFrameCount()));

    // A hidden army: not drawn; shown again: back.
    m_army->SetShown(false);
    EXPECT_EQ(CountLit(Frame(true)), 0);
    m_army->SetShown(true);
    EXPECT_EQ(CountLit(Frame(true)), lit);

    // Deleted: hidden at once, out of the scene once the deleted armies are purged.
    CMANArmyManager::GetInstancePtr()->DeleteArmy(m_army);
    m_army.reset();
    EXPECT_EQ(CountLit(Frame(true)), 0);
    CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    EXPECT_EQ(m_campaign->GetEntryCount(), 0u);
    EXPECT_EQ(CountLit(Frame(true)), 0);
    EXPECT_EQ(m_campaign->GetOpaqueDrawCount(), 0);
}
