// A whole battle frame on OpenGL (Mesa): a small flat field with a red box standing on it, drawn
// by the battle scene with the game's programs, seen from above. The box's pixels are red, the
// ground around it is lit terrain (neither black nor red), and the frame with the object lists
// switched off shows no red at all. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../EngineScene/MeshTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainCache.h"

using namespace meshtest;

namespace {

namespace fs = std::filesystem;

constexpr UINT kSide = 128;

struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};
const T_VertexFlags kLitFlags(VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 1);

// A box of half-size h and height 2h standing on y = 0; red.
std::unique_ptr<CDynamicMeshObject> RedBox(float h) {
    const float a = -h, b = h, t = 2 * h;
    const std::vector<std::array<vector3<float>, 4>> quads = {
        {{{a, t, a}, {a, t, b}, {b, t, b}, {b, t, a}}}, {{{a, 0, a}, {a, t, a}, {b, t, a}, {b, 0, a}}},
        {{{b, 0, b}, {b, t, b}, {a, t, b}, {a, 0, b}}}, {{{a, 0, b}, {a, t, b}, {a, t, a}, {a, 0, a}}},
        {{{b, 0, a}, {b, t, a}, {b, t, b}, {b, 0, b}}},
    };
    const std::vector<vector3<float>> normals = {{0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
    std::vector<LitVertex> vertices;
    std::vector<std::uint16_t> indices;
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const auto base = std::uint16_t(vertices.size());
        const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const vector3<float>& p = quads[q][std::size_t(i)];
            vertices.push_back({p.x, p.y, p.z, normals[q].x, normals[q].y, normals[q].z, uv[i][0], uv[i][1]});
        }
        for (int i : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) indices.push_back(std::uint16_t(base + i));
    }
    std::vector<std::uint8_t> bytes(vertices.size() * sizeof(LitVertex));
    std::memcpy(bytes.data(), vertices.data(), bytes.size());
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, 2, 0);
    mesh->SetVertices(kLitFlags.flags, kLitFlags, std::uint32_t(vertices.size()), std::move(bytes));
    mesh->SetIndices(indices);
    mesh->SetMaterialDesc(Material({{1, "red.tga"}}, 0));
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Box");
    object->AddMesh(mesh);
    object->SetMeshBox({b, t, b}, {a, 0, a});
    return object;
}

// A square of half-size `half` facing -z at depth z; the sky is the same scaled far out.
std::unique_ptr<CDynamicMeshObject> SkySquare(float half, float z) {
    const LitVertex corners[4] = {{-half, -half, z, 0, 0, -1, 0, 1},
                                  {-half, half, z, 0, 0, -1, 0, 0},
                                  {half, half, z, 0, 0, -1, 1, 0},
                                  {half, -half, z, 0, 0, -1, 1, 1}};
    std::vector<std::uint8_t> bytes(sizeof corners);
    std::memcpy(bytes.data(), corners, sizeof corners);
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, 2, 0);
    mesh->SetVertices(kLitFlags.flags, kLitFlags, 4, std::move(bytes));
    mesh->SetIndices({0, 1, 2, 0, 2, 3});
    mesh->SetMaterialDesc(Material({{1, "sky.tga"}}, 0));
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Sky");
    object->AddMesh(mesh);
    object->SetMeshBox({half, half, z}, {-half, -half, z});
    return object;
}

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }
bool Reddish(DWORD c) { return Channel(c, 16) > 60 && Channel(c, 16) > 2 * Channel(c, 8) && Channel(c, 16) > 2 * Channel(c, 0); }

class BattleScenePixelTest : public videotest::GLVideoTest {
protected:
    BattleScenePixelTest() { windowWidth = windowHeight = int(kSide); }
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        fs::create_directories(m_log.Dir() / "Tex");
        fs::create_directories(m_log.Dir() / "Models");
        testsupport::WriteFile(m_log.Dir() / "Tex" / "red.tga", TwoColumnTga(0xFF0000, 0xFF0000, 24));
        CModelWriter writer(kVersion);
        writer.AddObject(*RedBox(2.0f));
        ASSERT_TRUE(writer.WriteFile(m_log.Dir() / "Models" / "box.e3d"));
        testsupport::WriteFile(m_log.Dir() / "Tex" / "sky.tga", TwoColumnTga(0x2020E0, 0x2020E0, 24));
        CModelWriter skyWriter(kVersion);
        skyWriter.AddObject(*SkySquare(1.0f, 0.5f));
        ASSERT_TRUE(skyWriter.WriteFile(m_log.Dir() / "Models" / "sky.e3d"));
        S3D::SetTerrainCacheFolder((m_log.Dir() / "Cache").string().c_str());
        ClearLoosePathCache();
        CTexture::SetDevice(nullptr);
        T_PassSet::ForgetLastApplied();
    }
    void TearDown() override {
        if (m_scene && m_box) m_scene->RemoveObject(m_box.get(), 0);
        if (m_installed) ReleaseKorvexSystem();
        m_box.reset();
        SetupModelShaders(nullptr, 0, 0, nullptr);
        CPixelShader::Reset();
        CVertexShader::Reset();
        T_PassSet::ForgetLastApplied();
        S3D::SetTerrainCacheFolder(nullptr);
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // The scene with a 65 x 65 field at height 2 and the box at its centre, the camera above.
    void Install() {
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        resources->CreateShadowMapResources(CResourceManager::kShadowMapSize);
        const float fog[3] = {0.5f, 0.5f, 0.5f};
        resources->GetColorRampTexture(fog);
        m_scene = new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        InitKorvexSystem(resources, m_scene, nullptr);
        m_installed = true;
        float* deviceFog = video->GetFog();
        deviceFog[0] = 1e6f;
        deviceFog[1] = 2e6f;
        std::vector<float> heights(65 * 65, 2.0f);
        ASSERT_TRUE(m_scene->CreateField("RTS\\Maps\\", "map_000", 65, 65, heights.data(), 1.0f, 0.02f)) << m_log.Text();
        IModelReader::ResultList* results = resources->LoadModelFile("Models\\box.e3d", "Tex\\");
        ASSERT_TRUE(results && results->size() == 1u);
        m_box.reset((*results)[0]);
        results->clear();
        ASSERT_TRUE(SetupModelShaders(m_box.get(), 0, -1, nullptr));
        const float ground = m_scene->GetField()->GetHeight(vector2<float>{32.0f, 32.0f});
        m_box->SetPosition({32.0f, ground, 32.0f});
        m_box->UpdateTransform();
        m_scene->AddObject(m_box.get(), 0, 0);
        const vector3<float> eye{32.0f, 40.0f, 20.0f}, target{32.0f, 2.0f, 32.0f}, up{0.0f, 1.0f, 0.0f};
        m_scene->PushCamera(new C_Camera(&eye, &target, &up, 0.9f, 1.0f, 1000.0f));
    }

    std::vector<DWORD> Frame(std::uint32_t flags) {
        EXPECT_TRUE(BeginFrame());
        m_scene->Render(flags);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, kSide);
        EXPECT_EQ(h, kSide);
        return pixels;
    }

    testsupport::LogCapture m_log;
    CSceneManager* m_scene = nullptr;
    std::unique_ptr<CDynamicObject> m_box;
    bool m_installed = false;
};

TEST_F(BattleScenePixelTest, TheBoxStandsRedOnLitGround) {
    if (!OpenGL(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device";
    Install();
    // No sky and no glow: the frame is the field and the box.
    const std::uint32_t flags = battle::kNoGlow | battle::kNoSkyFirst;
    std::vector<DWORD> pixels = Frame(flags);
    ASSERT_EQ(pixels.size(), std::size_t(kSide) * kSide);
    const DWORD centre = pixels[(kSide / 2) * kSide + kSide / 2];
    EXPECT_TRUE(Reddish(centre)) << std::hex << centre << "\n" << m_log.Text();
    const DWORD corner = pixels[(kSide - 4) * kSide + 4];
    EXPECT_FALSE(Reddish(corner)) << std::hex << corner;
    EXPECT_GT(Channel(corner, 16) + Channel(corner, 8) + Channel(corner, 0), 30) << std::hex << corner;

    std::vector<DWORD> noObjects = Frame(flags | battle::kNoObjects);
    int red = 0;
    for (DWORD p : noObjects) red += Reddish(p);
    EXPECT_EQ(red, 0);
    EXPECT_FALSE(Reddish(noObjects[(kSide / 2) * kSide + kSide / 2]));
}

bool Bluish(DWORD c) { return Channel(c, 0) > 60 && Channel(c, 0) > 2 * Channel(c, 16) && Channel(c, 0) > 2 * Channel(c, 8); }

// Looking level over the field at a plain blue sky: the rows above the horizon are sky, and the
// same sky with the glow on (sky drawn after the scene, its glow pass adding nothing for a plain
// sky) as with it off (sky drawn first).
TEST_F(BattleScenePixelTest, TheSkyIsDrawnWithTheGlowOnAsWithItOff) {
    if (!OpenGL(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device";
    Install();
    ASSERT_TRUE(GetResourceManager()->LoadSkybox("Models\\sky.e3d", "Tex\\")) << m_log.Text();
    const vector3<float> eye{32.0f, 10.0f, -10.0f}, target{32.0f, 10.0f, 100.0f}, up{0.0f, 1.0f, 0.0f};
    m_scene->PushCamera(new C_Camera(&eye, &target, &up, 0.9f, 1.0f, 60000.0f));
    const struct {
        const char* name;
        std::uint32_t flags;
    } cases[] = {{"glow off", battle::kNoGlow}, {"glow on", 0u}};
    std::vector<DWORD> skyRows[2];
    for (int i = 0; i < 2; ++i) {
        // The sky is tinted by the global shader colour, which the scene's light slots set during
        // a frame: the first frame of a run sees the colour from before, the next ones the scene's.
        Frame(cases[i].flags);
        std::vector<DWORD> pixels = Frame(cases[i].flags);
        ASSERT_EQ(pixels.size(), std::size_t(kSide) * kSide);
        skyRows[i].assign(pixels.begin() + 2 * kSide, pixels.begin() + 12 * kSide);
        int sky = 0;
        for (DWORD p : skyRows[i]) sky += Bluish(p);
        EXPECT_EQ(sky, int(skyRows[i].size())) << cases[i].name << " " << std::hex << skyRows[i][2 * kSide + kSide / 2]
                                               << "\n" << m_log.Text();
    }
    for (std::size_t p = 0; p < skyRows[0].size(); ++p)
        for (int shift : {0, 8, 16})
            ASSERT_NEAR(Channel(skyRows[1][p], shift), Channel(skyRows[0][p], shift), 4)
                << p << " " << std::hex << skyRows[0][p] << " " << skyRows[1][p];
}

}  // namespace
