// A model written by the model writer, read through the resource manager and given its slot
// materials, drawn lit and textured by the game's programs on the OpenGL back end: every pixel is
// its texture's colour times the ambient (the device's shader colour vector, which the scene's light
// slots write) plus the sun (by the sun's direction against the mesh's normals), the ambient alone
// where the shadow map holds a nearer caster, the fog colour when the
// fog is near; the clear colour around it. The same again after a device reset. Skipped where no OpenGL
// device can be made.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/LookupTextures.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "MeshTestSupport.h"
#include "ProgramPixelTestSupport.h"

using namespace meshtest;

namespace {

namespace fs = std::filesystem;

constexpr UINT kSide = 64;
// Left and right half of the texture (RGB).
constexpr DWORD kLeft = 0xC08040, kRight = 0x40A0E0;
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
// Ambients written into the device's shader colour vector for the plain and the battle kind; the
// light record's second colour, which lights nothing.
constexpr float kPlainAmbient = 0.35f, kBattleAmbient = 0.2f, kSecondColour = 0.6f;


struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};
const T_VertexFlags kLitFlags(VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 1);

// The square (x0, -0.5)-(x1, 0.5) at depth 0.5, every corner with the normal n, an indexed list.
TRefPtr<C_Mesh> LitQuad(float x0, float x1, const float n[3]) {
    const LitVertex corners[4] = {{x0, -0.5f, 0.5f, n[0], n[1], n[2], 0, 1},
                                  {x0, 0.5f, 0.5f, n[0], n[1], n[2], 0, 0},
                                  {x1, 0.5f, 0.5f, n[0], n[1], n[2], 1, 0},
                                  {x1, -0.5f, 0.5f, n[0], n[1], n[2], 1, 1}};
    std::vector<std::uint8_t> bytes(sizeof corners);
    std::memcpy(bytes.data(), corners, sizeof corners);
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, 2, 0);
    mesh->SetVertices(kLitFlags.flags, kLitFlags, 4, std::move(bytes));
    mesh->SetIndices({0, 1, 2, 0, 2, 3});
    mesh->SetMaterialDesc(Material({{1, "lit.tga"}}, 0));
    return mesh;
}

// Two quads side by side: the left one faces the eye (normal -z), the right one is tilted up
// (normal 0, 0.6, -0.8), so the sun's direction lights them differently.
const float kFront[3] = {0, 0, -1}, kTilted[3] = {0, 0.6f, -0.8f};
std::unique_ptr<CDynamicMeshObject> PanelObject() {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Panel");
    object->AddMesh(LitQuad(-0.9f, -0.1f, kFront));
    object->AddMesh(LitQuad(0.1f, 0.9f, kTilted));
    object->SetMeshBox({0.9f, 0.5f, 0.5f}, {-0.9f, -0.5f, 0.5f});
    return object;
}

// The sun and the eye the programs read; the light's clip space is the world's, so every point
// lies at depth 0.5 in it.
class SunEnvironment final : public IShaderEnvironment {
public:
    bool GetFirstLight(T_ShaderLight& light) const override {
        light = sun;
        return true;
    }
    bool GetCameraPosition(float position[3]) const override {
        std::copy(camera, camera + 3, position);
        return true;
    }
    const D3DMATRIX* GetShadowViewProjection() const override { return &kIdentity; }
    const D3DMATRIX* GetShadowTextureMatrix() const override { return &shadowTexture; }

    T_ShaderLight sun;
    // Far to the side in the quads' plane: the highlight of the battle kind is negligible.
    float camera[3] = {100, 0, 0.5f};
    D3DMATRIX shadowTexture = kIdentity;
};

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }

class ModelLitPixelTest : public pixeltest::ProgramPixelTest {
protected:
    ModelLitPixelTest() { windowWidth = windowHeight = int(kSide); }
    void SetUp() override {
        ProgramPixelTest::SetUp();
        fs::create_directories(m_log.Dir() / "Tex");
        fs::create_directories(m_log.Dir() / "Models");
        testsupport::WriteFile(m_log.Dir() / "Tex" / "lit.tga", TwoColumnTga(kLeft, kRight, 24));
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

    // The engine's resource manager, with the shadow-map resources of the game's size and the
    // colour ramp, installed once the device exists.
    void Install() {
        InstallResources(m_fogColour);
        const T_Matrix44& t = m_resources->GetShadowTextureMatrix();
        static_assert(sizeof(t) == sizeof(D3DMATRIX));
        std::memcpy(&m_environment.shadowTexture, &t, sizeof t);
    }

    CDynamicMeshObject* Load() {
        IModelReader::ResultList* results = m_resources->LoadModelFile("Models\\panel.e3d", "Tex\\");
        EXPECT_NE(results, nullptr);
        if (results)
            for (CDynamicObject* object : *results) m_objects.emplace_back(object);
        EXPECT_EQ(m_objects.size(), 1u);
        return m_objects.empty() ? nullptr : dynamic_cast<CDynamicMeshObject*>(m_objects[0].get());
    }

    // Every texel of the resource manager's shadow-map target holds the depth code of code
    // (2047: the far plane, nothing shadowed; 0: a caster right at the light).
    void FillShadowMap(int code) {
        TRefPtr<CTexture> target = m_resources->GetMainRenderTarget();
        ASSERT_TRUE(target && target->GetD3DTexture());
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(target->GetD3DTexture()->GetSurfaceLevel(0, &surface), D3D_OK);
        const DWORD colour = lookup::ShadowDepthCodeRow(2048)[std::size_t(code)];
        EXPECT_EQ(video->GetDevice()->ColorFill(surface, nullptr, colour), D3D_OK);
        surface->Release();
    }

    // One frame of the opaque meshes with the slot's materials; the back buffer as RGB.
    std::vector<DWORD> Draw(CDynamicObject& object, int slot) {
        T_PassSet::ForgetLastApplied();
        EXPECT_TRUE(BeginFrame());
        video->SetViewMatrix(&kIdentity);
        video->SetProjectionMatrix(&kIdentity);
        RenderObjectTree(object, slot, false);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, kSide);
        EXPECT_EQ(h, kSide);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    // The quads cover columns 3-28 and 35-60, rows 16-48; each shows the texture's left half left
    // of its middle (columns 16 and 48). Pixels around and between the quads are clear.
    // light: what multiplies the texture on the left and on the right quad; fog: the whole model
    // is the fog colour instead.
    void ExpectPicture(const std::vector<DWORD>& pixels, float leftLight, float rightLight, bool fogged = false) {
        ASSERT_EQ(pixels.size(), std::size_t(kSide) * kSide);
        auto at = [&](int x, int y) { return pixels[std::size_t(y) * kSide + std::size_t(x)]; };
        struct Probe {
            int x, y;
            DWORD texel;
            float light;
        };
        const Probe probes[] = {
            {9, 24, kLeft, leftLight},   {23, 24, kRight, leftLight},   {9, 40, kLeft, leftLight},
            {41, 24, kLeft, rightLight}, {55, 40, kRight, rightLight},  {41, 40, kLeft, rightLight},
        };
        for (const Probe& p : probes) {
            const DWORD got = at(p.x, p.y);
            for (int i = 0; i < 3; ++i) {
                const float want = fogged ? m_fogColour[i] : Channel(p.texel, 16 - 8 * i) / 255.0f * p.light;
                EXPECT_NEAR(Channel(got, 16 - 8 * i), std::lround(std::clamp(want, 0.0f, 1.0f) * 255.0f), 3)
                    << "at " << p.x << "," << p.y << " channel " << i << " got " << std::hex << got;
            }
        }
        for (auto [x, y] : {std::pair{1, 32}, {32, 32}, {62, 32}, {32, 4}, {32, 60}})
            EXPECT_EQ(at(x, y), 0u) << "at " << x << "," << y;
    }

    void SetSun(const float direction[3], float intensity) {
        std::copy(direction, direction + 3, m_environment.sun.c);
        m_environment.sun.a[0] = m_environment.sun.a[1] = m_environment.sun.a[2] = 1;
        m_environment.sun.scalar = intensity;
        m_environment.sun.b[0] = m_environment.sun.b[1] = m_environment.sun.b[2] = kSecondColour;
    }
    // The fog far beyond the model (0.5 from the eye), or ending in front of it.
    void SetFog(bool near) {
        float* fog = video->GetFog();
        fog[0] = near ? -10.0f : 1000.0f;
        fog[1] = near ? 0.0f : 2000.0f;
    }

    // Each case against the picture the lighting math gives for the slot's programs, with the
    // ambient written into the device's shader colour vector as the light slots do.
    void ExpectLitCases(CDynamicObject& object, int slot, float ambient) {
        float* colour = video->GetShaderColor();
        colour[0] = colour[1] = colour[2] = ambient;
        colour[3] = 1.0f;
        const float along[3] = {0, 0, 1}, downward[3] = {0, -0.6f, 0.8f}, away[3] = {0, 0, -1};
        const struct {
            const char* what;
            const float* direction;
            float intensity;
            int shadowCode;
            float leftFacing, rightFacing;  // the cosine of the sun to each quad's normal
        } cases[] = {
            {"sun along the view", along, 0.5f, 2047, 1.0f, 0.8f},
            {"weaker sun", along, 0.25f, 2047, 1.0f, 0.8f},
            {"sun from above", downward, 0.5f, 2047, 0.8f, 1.0f},
            {"sun behind", away, 0.5f, 2047, 0.0f, 0.0f},
            {"behind a caster", along, 0.5f, 0, 0.0f, 0.0f},
        };
        SetFog(false);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SetSun(c.direction, c.intensity);
            FillShadowMap(c.shadowCode);
            ExpectPicture(Draw(object, slot), ambient + c.intensity * c.leftFacing,
                          ambient + c.intensity * c.rightFacing);
        }
        SCOPED_TRACE("in the fog");
        SetSun(along, 0.5f);
        FillShadowMap(2047);
        SetFog(true);
        ExpectPicture(Draw(object, slot), 0, 0, true);
        SetFog(false);
    }

    SunEnvironment m_environment;
    float m_fogColour[3] = {0.2f, 0.4f, 0.8f};
    std::vector<std::unique_ptr<CDynamicObject>> m_objects;
};

}  // namespace

TEST_F(ModelLitPixelTest, LoadedModelDrawsLitAndTexturedThroughItsSlotMaterialsAgainAfterReset) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    Install();
    CDynamicMeshObject* panel = Load();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetMeshCount(), 2u);
    ASSERT_EQ(panel->GetMesh(0)->GetVertexFlags().OffsetOfNormal(), 12);
    ASSERT_EQ(panel->GetMesh(0)->GetVertexFlags().OffsetOfTexCoords(), 24);

    // The plain kind: per-vertex diffuse light over the ambient of the shader colour vector.
    ASSERT_TRUE(SetupModelShaders(panel, 0, -1, nullptr));
    EXPECT_FALSE(panel->GetMesh(0)->IsTranslucent());
    for (int slot : {MESH_SLOT_LIT, MESH_SLOT_LIT_PLAIN}) {
        SCOPED_TRACE("plain kind, slot " + std::to_string(slot));
        ASSERT_TRUE(panel->GetMesh(0)->GetShaderSlot(slot));
        ExpectLitCases(*panel, slot, kPlainAmbient);
    }
    {
        SCOPED_TRACE("plain kind, the light slots' default ambient");
        ExpectLitCases(*panel, MESH_SLOT_LIT, 0.75f);
    }

    // A device reset with the model alive: its slot materials draw the same, with the shadow map
    // and the colour ramp the resource manager makes again (the fog colour changed meanwhile).
    CTexture::ReleaseDeviceResources();
    m_resources->ReleaseDeviceResources();
    ASSERT_TRUE(video->ChangeDisplayMode(int(kSide), int(kSide), 0, D3DFMT_X8R8G8B8, 0));
    CTexture::RestoreDeviceResources();
    m_resources->RestoreDeviceResources();
    T_PassSet::ForgetLastApplied();
    m_fogColour[0] = 0.9f;
    m_fogColour[1] = 0.5f;
    m_fogColour[2] = 0.1f;
    m_resources->GetColorRampTexture(m_fogColour);
    {
        SCOPED_TRACE("plain kind after a reset");
        ExpectLitCases(*panel, MESH_SLOT_LIT, kPlainAmbient);
    }

    // The battle kind without tangents: per-pixel Blinn over the ambient of the shader colour
    // vector, in the slot a second run replaces.
    ASSERT_TRUE(SetupModelShaders(panel, 1, -1, nullptr));
    SCOPED_TRACE("battle kind");
    ExpectLitCases(*panel, MESH_SLOT_LIT_PLAIN, kBattleAmbient);
}
