// An army's leader model drawn through the shell's campaign model host on the OpenGL back end
// (Mesa headless) and read back: the globe's army step draws it, a hidden army is not drawn.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Render/Frame.h"
#include "Engine/Render/ShaderPass.h"
#include "EngineRender/VideoTestSupport.h"
#include "Manager/MANArmy.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "ManagerScene/GlobeDecorationsTestSupport.h"
#include "Shell/CampaignModelHost.h"

namespace {

// Draws one army's leader model through a real OpenGL device and judges the result by counting
// non-black pixels. The fixture switches the process-wide backend, fog setting and model host, and
// puts the backend, fog and host back afterwards. A test calls Open first, builds its army, then
// calls Draw for each frame it wants to examine.
constexpr UINT kWidth = 320, kHeight = 240;
constexpr int kTank = 200;

class CampaignLeaderModelPixelTest : public decortest::DecorationsTest {
protected:
    void SetUp() override {
        DecorationsTest::SetUp();
        // Saved after the base SetUp and restored before the base TearDown, so the base class sees
        // the same value at both ends.
        m_fog = C_Config::GetInstancePtr()->FOG_OF_WAR;
        C_Config::GetInstancePtr()->FOG_OF_WAR = false;
        Platform::ResetRecordingDefaults();
        videotest::UseBackend(Platform::DeviceBackend::OpenGL);
        S3D::StateBlock::ResetLastApplied();
        m_window = gltest::QuietWindow("CampaignLeaderModelPixelTest", kWidth, kHeight);
        ASSERT_NE(m_window, nullptr);
        InstallCampaignModelHost();
    }
    void TearDown() override {
        // The army goes before the world it was created in, and both go while the model host and
        // video device still exist.
        m_army.reset();
        m_world.reset();
        SetMANModelHost(nullptr);
        CTexture::SetDevice(nullptr);
        C_Video::Release();
        if (m_window) DestroyWindow(m_window);
        videotest::UseBackend(Platform::DeviceBackend::Recording);
        Platform::ResetRecordingDefaults();
        C_Config::GetInstancePtr()->FOG_OF_WAR = m_fog;
        DecorationsTest::TearDown();
    }
    // Returns false when there is no adapter or the device can't be created, which the test turns
    // into a skip; TearDown still runs then.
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
        return true;
    }
    // One frame of the army step; the back buffer read back.
    std::vector<DWORD> Draw() {
        std::vector<DWORD> pixels;
        // EXPECT rather than ASSERT, because gtest's fatal assertions can't be used in a function
        // that returns a value.
        EXPECT_TRUE(BeginFrame());
        C_Video* video = C_Video::GetInstancePtr();
        const D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
        video->SetViewMatrix(&identity);
        video->SetProjectionMatrix(&identity);
        video->SetCulling(false);
        CMANArmyManager::GetInstancePtr()->DrawArmyOverlays();
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        // Read before PresentFrame, since a back buffer's contents need not survive presentation.
        EXPECT_EQ(gltest::ReadBack(video->GetDevice(), pixels, w, h), D3D_OK);
        EXPECT_TRUE(PresentFrame());
        return pixels;
    }

    HWND m_window = nullptr;
    bool m_fog = false;
    std::unique_ptr<QueryWorld> m_world = std::make_unique<QueryWorld>();
    std::shared_ptr<CMANArmy> m_army;
};

int CountLit(const std::vector<DWORD>& pixels) {
    int n = 0;
    // The mask drops the top byte, alpha, so an opaque black pixel counts as unlit.
    for (DWORD p : pixels) n += (p & 0xFFFFFF) != 0;
    return n;
}

}  // namespace

TEST_F(CampaignLeaderModelPixelTest, TheLeaderModelAppearsInTheArmyStep) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    // The number in the file name matches kTank, the type of the army's only unit.
    WriteModel("RTS\\Models\\Units\\unit0200.e3d", decortest::MeshModel(0));
    QueryWorld::UnitRecord(kTank, 1, 23);
    const int ids[1] = {kTank};
    m_army = CMANArmyManager::GetInstancePtr()->CreateArmy(3, -1, 1, ids, nullptr);
    ASSERT_TRUE(m_army);
    CMANBaseUnit* leader = m_army->GetLeaderUnit();
    ASSERT_TRUE(leader && leader->HasModel());
    // At the top of a tiny globe, unturned and at full size: the quad faces the identity view.
    m_army->SetModelPosition(vector3<float>{0.0f, 0.0001f, 0.0f}, true);
    leader->SetHeading(0.0f);
    leader->SetScale({1.0f, 1.0f, 1.0f});
    auto* object = dynamic_cast<CDynamicMeshObject*>(CResourceWrapper::GetInstancePtr()->GetObject(leader->GetModelInstance()));
    ASSERT_NE(object, nullptr);
    C_Mesh* mesh = object->GetMesh(0);
    ASSERT_TRUE(mesh->CreateDeviceObjects());
    T_ShaderDesc desc;
    T_ShaderStage stage;
    desc.AddStage(stage);
    ASSERT_TRUE(mesh->SetShaderSlot(CShader::Create(desc), 2));

    const std::vector<DWORD> shown = Draw();
    ASSERT_EQ(shown.size(), std::size_t(kWidth) * kHeight);
    EXPECT_NE(shown[std::size_t(kHeight / 2) * kWidth + kWidth / 2] & 0xFFFFFF, 0u);
    EXPECT_EQ(shown[std::size_t(10) * kWidth + 10] & 0xFFFFFF, 0u);
    // A quad half the screen wide and high covers 160 x 120 = 19200 pixels, a quarter of 320 x
    // 240. The tolerance of 560 equals that quad's perimeter, 2 x (160 + 120), so about one pixel
    // of difference along its edges passes.
    EXPECT_NEAR(CountLit(shown), int(kWidth * kHeight / 4), int(kWidth + kHeight));

    // Only the shown flag changes between the two frames, so the drop to zero comes from it.
    m_army->SetShown(false);
    EXPECT_EQ(CountLit(Draw()), 0);
}
