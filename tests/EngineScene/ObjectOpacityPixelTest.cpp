// An object's opacity on the OpenGL back end: a loaded model of an alpha-tested mesh (its texture
// opaque on the left, fully transparent on the right) and an opaque mesh, drawn over a coloured
// clear with its default materials (fixed-function stages) and with its slot materials (the
// game's programs). Opacity 1 draws the texture, 0.5 half the texture over half the clear while
// the alpha test still cuts the transparent texels, 0 draws nothing. Skipped where no OpenGL
// device can be made. Models the resource wrapper loads get the materials of their load mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Frame.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "MeshTestSupport.h"
#include "ProgramPixelTestSupport.h"

using namespace meshtest;

namespace {

namespace fs = std::filesystem;

constexpr UINT kSide = 64;
// The alpha-tested texture: opaque on the left, transparent on the right; the opaque one (RGB).
constexpr DWORD kCutLeft = 0xFFE08020, kCutRight = 0x0040C0A0, kSolid = 0x30D060;
constexpr DWORD kClear = 0x204080;
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};
const T_VertexFlags kLitFlags(VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 1);

// The square (x0, -0.5)-(x1, 0.5) at depth 0.5 facing the eye, textured with the file.
TRefPtr<C_Mesh> Quad(float x0, float x1, const char* texture, bool alphaTested) {
    const LitVertex corners[4] = {{x0, -0.5f, 0.5f, 0, 0, -1, 0, 1},
                                  {x0, 0.5f, 0.5f, 0, 0, -1, 0, 0},
                                  {x1, 0.5f, 0.5f, 0, 0, -1, 1, 0},
                                  {x1, -0.5f, 0.5f, 0, 0, -1, 1, 1}};
    std::vector<std::uint8_t> bytes(sizeof corners);
    std::memcpy(bytes.data(), corners, sizeof corners);
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, 2, 0);
    mesh->SetVertices(kLitFlags.flags, kLitFlags, 4, std::move(bytes));
    mesh->SetIndices({0, 1, 2, 0, 2, 3});
    mesh->SetMaterialDesc(Material({{1, texture}}, alphaTested ? 1 : 0));
    return mesh;
}

// Left the alpha-tested quad (columns 3-28), right the opaque one (columns 35-60).
std::unique_ptr<CDynamicMeshObject> PanelObject() {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Panel");
    object->AddMesh(Quad(-0.9f, -0.1f, "cut.tga", true));
    object->AddMesh(Quad(0.1f, 0.9f, "solid.tga", false));
    object->SetMeshBox({0.9f, 0.5f, 0.5f}, {-0.9f, -0.5f, 0.5f});
    return object;
}

// A sun without strength: the programs show the texture times the ambient alone.
class DarkSun final : public IShaderEnvironment {
public:
    bool GetFirstLight(T_ShaderLight& light) const override {
        light = T_ShaderLight{};
        light.c[2] = 1.0f;
        return true;
    }
    bool GetCameraPosition(float position[3]) const override {
        position[0] = position[1] = 0.0f;
        position[2] = -1.0f;
        return true;
    }
    const D3DMATRIX* GetShadowViewProjection() const override { return &kIdentity; }
    const D3DMATRIX* GetShadowTextureMatrix() const override { return &kIdentity; }
};

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }

class ObjectOpacityPixelTest : public pixeltest::ProgramPixelTest {
protected:
    ObjectOpacityPixelTest() { windowWidth = windowHeight = int(kSide); }
    void SetUp() override {
        ProgramPixelTest::SetUp();
        fs::create_directories(m_log.Dir() / "Tex");
        fs::create_directories(m_log.Dir() / "Models");
        testsupport::WriteFile(m_log.Dir() / "Tex" / "cut.tga", TwoColumnTga(kCutLeft, kCutRight, 32));
        testsupport::WriteFile(m_log.Dir() / "Tex" / "solid.tga", TwoColumnTga(kSolid, kSolid, 24));
        CModelWriter writer(kVersion);
        writer.AddObject(*PanelObject());
        ASSERT_TRUE(writer.WriteFile(m_log.Dir() / "Models" / "panel.e3d"));
        ClearLoosePathCache();
        SetShaderEnvironment(&m_environment);
    }
    void TearDown() override {
        m_objects.clear();
        SetShaderEnvironment(nullptr);
        ProgramPixelTest::TearDown();
    }

    CDynamicMeshObject* Load() {
        Install();
        IModelReader::ResultList* results = m_resources->LoadModelFile("Models\\panel.e3d", "Tex\\");
        EXPECT_NE(results, nullptr);
        if (results)
            for (CDynamicObject* object : *results) m_objects.emplace_back(object);
        EXPECT_EQ(m_objects.size(), 1u);
        return m_objects.empty() ? nullptr : dynamic_cast<CDynamicMeshObject*>(m_objects[0].get());
    }

    void Install() {
        const float fog[3] = {0.5f, 0.5f, 0.5f};
        InstallResources(fog, nullptr, new CObjectFactory());
    }

    // One frame of the object's meshes (both kinds) with the slot's materials over the clear,
    // under a white ambient and no fog; the back buffer as RGB.
    std::vector<DWORD> Draw(CDynamicObject& object, int slot, float ambient = 1.0f) {
        T_PassSet::ForgetLastApplied();
        EXPECT_TRUE(BeginFrame());
        EXPECT_TRUE(video->Clear(0xFF000000u | kClear));
        video->SetViewMatrix(&kIdentity);
        video->SetProjectionMatrix(&kIdentity);
        float* colour = video->GetShaderColor();
        std::fill(colour, colour + 3, ambient);
        colour[3] = 1.0f;
        float* fog = video->GetFog();
        fog[0] = 1000.0f;
        fog[1] = 2000.0f;
        RenderObjectTree(object, slot, false);
        RenderObjectTree(object, slot, true);
        // The object's colour lasts only as long as its draw.
        EXPECT_EQ(colour[3], 1.0f);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, kSide);
        EXPECT_EQ(h, kSide);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    // The texels at opacity o over the clear; the transparent texels and the gaps always clear.
    void ExpectPicture(const std::vector<DWORD>& pixels, float o, float light = 1.0f) {
        ASSERT_EQ(pixels.size(), std::size_t(kSide) * kSide);
        auto at = [&](int x, int y) { return pixels[std::size_t(y) * kSide + std::size_t(x)]; };
        struct Probe {
            int x, y;
            DWORD texel;
        };
        const Probe probes[] = {
            {9, 24, kCutLeft}, {9, 40, kCutLeft}, {41, 24, kSolid}, {55, 40, kSolid},
            {23, 24, kClear},  {23, 40, kClear},  {1, 32, kClear},  {32, 32, kClear}, {62, 32, kClear},
        };
        for (const Probe& p : probes) {
            const DWORD got = at(p.x, p.y);
            for (int shift : {16, 8, 0}) {
                const float lit = p.texel == kClear ? float(Channel(kClear, shift)) : float(Channel(p.texel, shift)) * light;
                const float want = o * lit + (1.0f - o) * float(Channel(kClear, shift));
                EXPECT_NEAR(Channel(got, shift), std::lround(want), 3)
                    << "at " << p.x << "," << p.y << " shift " << shift << " got " << std::hex << got;
            }
        }
    }

    DarkSun m_environment;
    std::vector<std::unique_ptr<CDynamicObject>> m_objects;
};

TEST_F(ObjectOpacityPixelTest, OpacityBlendsTheObjectOverWhatLiesBehindAndKeepsTheAlphaTest) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    CDynamicMeshObject* panel = Load();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetMeshCount(), 2u);

    const struct {
        const char* what;
        int slot;  // -1: the meshes' default materials
        int kind;  // the slot materials' model kind, -1 none
    } materials[] = {
        {"default materials", -1, -1},
        {"plain lit programs", MESH_SLOT_LIT, 0},
        {"battle lit programs", MESH_SLOT_LIT_PLAIN, 1},
    };
    for (const auto& m : materials) {
        if (m.kind >= 0) { ASSERT_TRUE(SetupModelShaders(panel, m.kind, -1, nullptr)); }
        for (float opacity : {1.0f, 0.5f, 0.25f, 0.0f, 1.0f}) {
            SCOPED_TRACE(std::string(m.what) + ", opacity " + std::to_string(opacity));
            panel->SetAlpha(opacity);
            ExpectPicture(Draw(*panel, m.slot), opacity);
        }
    }
}

// The wrapper gives a master the materials of the mode it is loaded with: the plain mode's lit
// program shows the texture times the ambient where the file's own material would show it whole;
// its instances fade like any object.
TEST_F(ObjectOpacityPixelTest, WrapperInstancesDrawWithTheMaterialsOfTheirLoadMode) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    Install();
    CResourceWrapper wrapper;
    const int instance = wrapper.LoadObject("Models\\panel.e3d", "Tex\\", 0);
    ASSERT_GE(instance, 0);
    CDynamicObject* panel = wrapper.GetObject(instance);
    ASSERT_NE(panel, nullptr);
    for (float opacity : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE("opacity " + std::to_string(opacity));
        panel->SetAlpha(opacity);
        ExpectPicture(Draw(*panel, MESH_SLOT_LIT, 0.5f), opacity, 0.5f);
    }
    // Read again after a release, with the same materials.
    wrapper.ReleaseResources();
    wrapper.ReLoad();
    panel = wrapper.GetObject(instance);
    ASSERT_NE(panel, nullptr);
    ExpectPicture(Draw(*panel, MESH_SLOT_LIT, 0.5f), 1.0f, 0.5f);
    EXPECT_TRUE(wrapper.DeleteObject(instance));
}

}  // namespace
