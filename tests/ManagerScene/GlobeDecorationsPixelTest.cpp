// Decorations drawn on the OpenGL back end (Mesa headless) and read back: a raw-material model shows
// near the globe and is gone once the camera is far enough for the fade to drop to a tenth. Skipped
// where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Render/Frame.h"
#include "Engine/Render/ShaderPass.h"
#include "EngineRender/VideoTestSupport.h"
#include "GlobeDecorationsTestSupport.h"
#include "Manager/MANTerritory.h"
#include "Manager/Scene/GlobeCameraConstants.h"

using decortest::DecorationsTest;
using decortest::FrameAt;

namespace {

constexpr UINT kWidth = 320, kHeight = 240;

class DecorationsPixelTest : public DecorationsTest {
protected:
    void SetUp() override {
        DecorationsTest::SetUp();
        Platform::ResetRecordingDefaults();
        videotest::UseBackend(Platform::DeviceBackend::OpenGL);
        S3D::StateBlock::ResetLastApplied();
        m_window = gltest::QuietWindow("DecorationsPixelTest", kWidth, kHeight);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        CTexture::SetDevice(nullptr);
        C_Video::Release();
        if (m_window) DestroyWindow(m_window);
        videotest::UseBackend(Platform::DeviceBackend::Recording);
        Platform::ResetRecordingDefaults();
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
        return true;
    }
    // One frame with the decorations drawn; the back buffer read back.
    std::vector<DWORD> Draw(CMANGlobeRawMaterials& raw, float distance) {
        std::vector<DWORD> pixels;
        EXPECT_TRUE(BeginFrame());
        C_Video* video = C_Video::GetInstancePtr();
        const D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
        video->SetViewMatrix(&identity);
        video->SetProjectionMatrix(&identity);
        video->SetCulling(false);
        raw.Render(FrameAt(distance));
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        EXPECT_EQ(gltest::ReadBack(video->GetDevice(), pixels, w, h), D3D_OK);
        EXPECT_TRUE(PresentFrame());
        return pixels;
    }
    HWND m_window = nullptr;
};

int CountLit(const std::vector<DWORD>& pixels) {
    int n = 0;
    for (DWORD p : pixels) n += (p & 0xFFFFFF) != 0;
    return n;
}

}  // namespace

TEST_F(DecorationsPixelTest, RawMaterialShowsNearAndFadesOutFar) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    ResetGlobeCameraConstants();
    WriteModel("MAN\\Models\\Globe\\RawMaterial06.E3D", decortest::MeshModel(0));
    C_MANTerritory territory(3);
    CMANGlobeRawMaterials raw;
    // At the top of a tiny globe: placed upright, the model's quad faces the identity view.
    const int instance = raw.AddModel(&territory, 6, {0.0f, 0.0001f, 0.0f});
    ASSERT_GE(instance, 0);
    raw.SetScale({1.0f, 1.0f, 1.0f});
    auto* object = dynamic_cast<CDynamicMeshObject*>(CResourceWrapper::GetInstancePtr()->GetObject(instance));
    ASSERT_NE(object, nullptr);
    C_Mesh* mesh = object->GetMesh(0);
    ASSERT_TRUE(mesh->CreateDeviceObjects());
    T_ShaderDesc desc;
    T_ShaderStage stage;
    desc.AddStage(stage);
    ASSERT_TRUE(mesh->SetShaderSlot(CShader::Create(desc), 2));

    const std::vector<DWORD> near = Draw(raw, 2.0f);
    ASSERT_EQ(near.size(), std::size_t(kWidth) * kHeight);
    // The quad covers the middle half of the view each way.
    EXPECT_NE(near[std::size_t(kHeight / 2) * kWidth + kWidth / 2] & 0xFFFFFF, 0u);
    EXPECT_EQ(near[std::size_t(10) * kWidth + 10] & 0xFFFFFF, 0u);
    EXPECT_NEAR(CountLit(near), int(kWidth * kHeight / 4), int(kWidth + kHeight));

    const std::vector<DWORD> far = Draw(raw, 10.5f);
    EXPECT_EQ(CountLit(far), 0);
}
