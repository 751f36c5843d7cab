// A morph of two frames drawn through the game's morph program on the OpenGL back end: the quad
// stands where the blend puts it between the frames (pixels read back). The constants the draw
// writes are checked on the recording device. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <filesystem>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/VertexDecl.h"
#include "MorphTestSupport.h"

using namespace morphtest;
namespace fs = std::filesystem;

namespace {

constexpr UINT kSide = 64;
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

// Frame 0 on the left, frame 1 on the right, both 0.3 wide and tall around y = 0.
std::unique_ptr<CMorphObject> TwoFrames() {
    auto morph = std::make_unique<CMorphObject>();
    morph->SetName("slide");
    morph->AddChild(Frame("left (MORPH:0,0)", FrameMesh(-0.9f, -0.15f, -0.6f, 0.15f)));
    morph->AddChild(Frame("right (MORPH:0,1)", FrameMesh(0.6f, -0.15f, 0.9f, 0.15f)));
    return morph;
}

template <class Fixture>
class MorphDeviceTest : public Fixture {
protected:
    void SetUp() override {
        this->windowWidth = this->windowHeight = int(kSide);
        Fixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        ClearLoosePathCache();
        T_PassSet::ForgetLastApplied();
    }
    void TearDown() override {
        m_morph.reset();
        CShaderProgramManager::DestroyInstance();
        CVertexDeclarationManager::DestroyInstance();
        T_PassSet::ForgetLastApplied();
        Fixture::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    void Load() {
        m_morph = RoundTrip(*TwoFrames());
        ASSERT_NE(m_morph, nullptr);
        ASSERT_NE(m_morph->GetFrameMesh(1), nullptr);
        ASSERT_NE(m_morph->GetFrameMesh(1)->GetVertexRegion(), nullptr);
    }

    testsupport::LogCapture m_log;
    std::unique_ptr<CMorphObject> m_morph;
};

class MorphPixelTest : public MorphDeviceTest<videotest::GLVideoTest> {
protected:
    // One frame drawn at the blend; the middle row of the back buffer as RGB.
    std::vector<DWORD> Row(float blend) {
        EXPECT_TRUE(BeginFrame());
        IDirect3DDevice9* device = video->GetDevice();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        video->SetCulling(false);
        video->SetViewMatrix(&kIdentity);
        video->SetProjectionMatrix(&kIdentity);
        video->SetTexture(0, nullptr);
        video->SetColorOp(0, D3DTOP_SELECTARG1);
        video->SetColorArg(0, 1, D3DTA_DIFFUSE);
        m_morph->SetBlend(blend);
        m_morph->RenderWithShader(nullptr);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, kSide);
        EXPECT_EQ(h, kSide);
        std::vector<DWORD> row(kSide);
        for (UINT x = 0; x < kSide && pixels.size() == std::size_t(kSide) * kSide; ++x)
            row[x] = pixels[std::size_t(kSide / 2) * kSide + x] & 0xFFFFFF;
        return row;
    }
};

class MorphConstantsTest : public MorphDeviceTest<videotest::VideoTest> {};

}  // namespace

TEST_F(MorphPixelTest, BlendPutsTheQuadBetweenItsFrames) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    Load();
    // Columns: the left frame covers 3-12, the halfway quad 27-36, the right frame 51-60.
    struct Case {
        float blend;
        bool left, middle, right;
    } const cases[] = {{0.0f, true, false, false}, {0.5f, false, true, false}, {1.0f, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        const std::vector<DWORD> row = Row(c.blend);
        auto lit = [&](int x) { return row[std::size_t(x)] == 0xFFFFFF; };
        auto dark = [&](int x) { return row[std::size_t(x)] == 0; };
        EXPECT_EQ(lit(5), c.left);
        EXPECT_EQ(lit(10), c.left);
        EXPECT_EQ(lit(29), c.middle);
        EXPECT_EQ(lit(34), c.middle);
        EXPECT_EQ(lit(53), c.right);
        EXPECT_EQ(lit(58), c.right);
        for (int x : {0, 20, 24, 39, 44, 63}) EXPECT_TRUE(dark(x)) << "at " << x;
    }
    EXPECT_EQ(m_log.Count("Wrong cycle"), 0u);
}

TEST_F(MorphConstantsTest, DrawWritesTheProgramsRegisters) {
    ASSERT_TRUE(Create(true, kSide, kSide));
    Load();
    m_morph->SetPosition({1.0f, 2.0f, 3.0f});
    m_morph->SetBlend(0.25f);
    m_morph->SetShaderFactor(0.75f);
    video->SetViewMatrix(&kIdentity);
    video->SetProjectionMatrix(&kIdentity);
    Forget();
    m_morph->RenderWithShader(nullptr);
    IDirect3DDevice9* device = video->GetDevice();
    float r[36 * 4] = {};
    ASSERT_EQ(device->GetVertexShaderConstantF(0, r, 36), D3D_OK);
    // Registers 0-3 and 4-7: the world (view and projection are identity) transposed, so the
    // translation lands in w of the first three registers.
    for (int base : {0, 4}) {
        EXPECT_FLOAT_EQ(r[base * 4 + 3], 1.0f);
        EXPECT_FLOAT_EQ(r[base * 4 + 7], 2.0f);
        EXPECT_FLOAT_EQ(r[base * 4 + 11], 3.0f);
        EXPECT_FLOAT_EQ(r[base * 4 + 15], 1.0f);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(r[14 * 4 + i], 0.25f);
        EXPECT_FLOAT_EQ(r[35 * 4 + i], 0.75f);
    }
    // Both frames on their streams, then one indexed list of frame 0's two triangles.
    const std::vector<std::string> streams = Rec()->CallLines("SetStreamSource");
    const std::vector<std::string> draws = Rec()->CallLines("DrawIndexedPrimitive");
    std::string all;
    for (const std::string& line : streams) all += line + "\n";
    for (const std::string& line : draws) all += line + "\n";
    ASSERT_EQ(draws.size(), 1u) << all;
    EXPECT_NE(draws[0].find("4,0,0,4,0,2"), std::string::npos) << all;
    ASSERT_GE(streams.size(), 3u) << all;
    EXPECT_EQ(streams[0].find("SetStreamSource(0,"), 0u) << all;
    EXPECT_EQ(streams[1].find("SetStreamSource(1,"), 0u) << all;
    // The second frame's vertices follow the first's in the shared buffer: 4 x 56 bytes on.
    EXPECT_NE(streams[1].find(",224,56)"), std::string::npos) << all;

    // The pass draw sets its states for the draw and leaves the scene's defaults behind.
    Forget();
    T_MorphPass pass;
    pass.materialIndex = 2;
    pass.blendMode = 3;
    pass.flags = 2;  // alpha test only
    EXPECT_TRUE(m_morph->RenderPass(pass));
    EXPECT_EQ(Rec()->CallLines("DrawIndexedPrimitive").size(), 1u);
    EXPECT_EQ(video->GetBlendMode(), 0);
    EXPECT_TRUE(video->IsZEnabled());
    EXPECT_TRUE(video->IsZWriteOn());
    // The plain draw: frame 0 alone, no program.
    Forget();
    EXPECT_TRUE(m_morph->Render(2, false));
    EXPECT_EQ(Rec()->CallLines("DrawIndexedPrimitive").size(), 1u);
    EXPECT_TRUE(Rec()->CallLines("SetVertexShaderConstantF").empty());
}

// A tree drawn from its root reaches the morph's own blended draw, not its frames one by one.
TEST_F(MorphConstantsTest, TreeDrawsAMorphChildOnceBlended) {
    ASSERT_TRUE(Create(true, kSide, kSide));
    Load();
    CDynamicObject root;
    root.SetName("root");
    root.AddChild(std::move(m_morph));
    auto* morph = static_cast<CMorphObject*>(root.GetChild(0));
    ASSERT_GE(morph->GetChildCount(), 2u);
    video->SetViewMatrix(&kIdentity);
    video->SetProjectionMatrix(&kIdentity);
    for (bool translucent : {false, true}) {
        SCOPED_TRACE(translucent);
        Forget();
        RenderObjectTree(root, 2, translucent);
        // Frames drawn as plain meshes would give one draw each.
        EXPECT_EQ(Rec()->CallLines("DrawIndexedPrimitive").size(), translucent ? 0u : 1u);
    }
    Forget();
    RenderObjectTreeWithShader(root, nullptr, false);
    EXPECT_EQ(Rec()->CallLines("DrawIndexedPrimitive").size(), 1u);
}
