// Render entries on the recording device: which piece lists each draw walks for an opaque and a
// half-transparent object, and the glow flag's hold on the volumetric-light pieces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/RenderEntry.h"
#include "LogCapture.h"
#include "MeshTestSupport.h"

namespace {

// Builds real mesh pieces on the recording device, puts them under one object and counts the draw
// calls that each draw operation of a render entry records. Piece makes a quad with its own
// material, and the test sorts five of them once with Build. Draws then opens a scene, clears the
// record, runs one operation and counts. The entry is not rebuilt between opacities, so the
// differing counts come from choices made while drawing.
class RenderEntryDrawTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        // T_PassSet's memory of the last applied pass is static, so it is cleared here and in
        // TearDown to keep one test's state out of the next.
        T_PassSet::ForgetLastApplied();
    }
    void TearDown() override {
        T_PassSet::ForgetLastApplied();
        VideoTest::TearDown();
    }

    // A quad mesh piece drawn with a one-pass material in slot 2.
    std::unique_ptr<CDynamicMeshObject> Piece(const char* name, bool translucent) {
        TRefPtr<C_Mesh> mesh = meshtest::QuadMesh(1, true);
        mesh->SetHead(1, 2, translucent ? MESH_FLAG_TRANSLUCENT : 0);
        EXPECT_TRUE(mesh->CreateDeviceObjects());
        // One stage gives the material its single pass, so each piece drawn adds one to the count.
        T_ShaderDesc desc;
        T_ShaderStage stage;
        desc.AddStage(stage);
        EXPECT_TRUE(mesh->SetShaderSlot(CShader::Create(desc), 2));
        auto object = std::make_unique<CDynamicMeshObject>();
        object->SetName(name);
        object->AddMesh(mesh);
        object->SetMeshBox({1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f});
        return object;
    }

    // Draw calls made by one draw operation.
    int Draws(void (SceneRenderEntry::*draw)(int), SceneRenderEntry& entry) {
        EXPECT_EQ(video->BeginScene(), D3D_OK);
        // Drops what was recorded up to here, BeginScene included, so the count covers this
        // operation alone.
        Forget();
        (entry.*draw)(2);
        int draws = 0;
        // rfind with position 0 can match just at the start of the line, so this counts lines
        // beginning with "Draw".
        for (const std::string& line : Lines()) draws += line.rfind("Draw", 0) == 0;
        EXPECT_EQ(video->EndScene(), D3D_OK);
        return draws;
    }

    testsupport::LogCapture m_log;
};

}  // namespace

TEST_F(RenderEntryDrawTest, EachDrawWalksItsListsByOpacity) {
    auto root = std::make_unique<CDynamicObject>();
    root->SetName("plane");
    root->AddChild(Piece("Hull", false));
    root->AddChild(Piece("Wing_bloom", false));
    root->AddChild(Piece("Canopy", true));
    root->AddChild(Piece("Helice", true));
    root->AddChild(Piece("VLight", false));
    SceneRenderEntry entry(root.get(), 0);
    ASSERT_TRUE(entry.Build());

    using Draw = void (SceneRenderEntry::*)(int);
    struct Case {
        const char* name;
        Draw draw;
        int opaque;       // draws at opacity 1
        int translucent;  // draws at opacity 0.5
    };
    // At opacity 1, Hull and Wing_bloom are the two plain draws and Canopy the alpha-tested one.
    // At 0.5 those two move to the alpha-tested draw: 0 plain, 1 + 2 = 3 alpha-tested.
    const Case cases[] = {
        {"opaque plain", &SceneRenderEntry::DrawOpaquePlain, 2, 0},
        {"alpha-tested", &SceneRenderEntry::DrawAlphaTested, 1, 3},
        {"propeller", &SceneRenderEntry::DrawPropeller, 1, 1},
        {"bloom", &SceneRenderEntry::DrawBloom, 1, 1},
        {"glow", &SceneRenderEntry::DrawGlow, 1, 1},
        {"opaque morph", &SceneRenderEntry::DrawOpaqueMorph, 0, 0},
        {"translucent morph", &SceneRenderEntry::DrawTranslucentMorph, 0, 0},
    };
    for (float opacity : {1.0f, 0.5f}) {
        root->SetAlpha(opacity);
        for (const Case& c : cases) {
            EXPECT_EQ(Draws(c.draw, entry), opacity == 1.0f ? c.opaque : c.translucent)
                << c.name << " at opacity " << opacity;
        }
    }
    // VLight was drawn at both opacities, so the 0 comes from the flag.
    root->SetGlow(false);
    EXPECT_EQ(Draws(&SceneRenderEntry::DrawGlow, entry), 0);
}
