// Whole battle frames on OpenGL (Mesa): the game's programs copied next to the test, models and
// textures written by the test and read back through the resource manager, a battle scene with a
// field made of a height table, and the frame's pixels read back. Pixel colours are judged by
// channel (0xAARRGGBB).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/LooseProgramsTestSupport.h"
#include "../EngineScene/MeshTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainCache.h"

namespace battlepixel {

namespace fs = std::filesystem;

inline int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }
inline int Red(DWORD c) { return Channel(c, 16); }
inline int Green(DWORD c) { return Channel(c, 8); }
inline int Blue(DWORD c) { return Channel(c, 0); }
inline int Brightness(DWORD c) { return Red(c) + Green(c) + Blue(c); }
inline bool Reddish(DWORD c) { return Red(c) > 60 && Red(c) > 2 * Green(c) && Red(c) > 2 * Blue(c); }
inline bool Bluish(DWORD c) { return Blue(c) > 60 && Blue(c) > 2 * Red(c) && Blue(c) > 2 * Green(c); }

struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};
inline const T_VertexFlags kLitFlags(VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 1);

using Quad = std::array<vector3<float>, 4>;

// Quads given by four corners and a normal, each drawn from both sides, with one texture.
inline TRefPtr<C_Mesh> QuadsMesh(const std::vector<Quad>& quads, const std::vector<vector3<float>>& normals,
                                 const char* texture) {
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
    mesh->SetMaterialDesc(meshtest::Material({{1, texture}}, 0));
    return mesh;
}

// A box of half-size h and height 2h standing on y = 0, open below.
inline std::unique_ptr<CDynamicMeshObject> BoxModel(float h, const char* texture) {
    const float a = -h, b = h, t = 2 * h;
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Box");
    object->AddMesh(QuadsMesh(
        {
            {{{a, t, a}, {a, t, b}, {b, t, b}, {b, t, a}}},  // top
            {{{a, 0, a}, {a, t, a}, {b, t, a}, {b, 0, a}}},  // -z
            {{{b, 0, b}, {b, t, b}, {a, t, b}, {a, 0, b}}},  // +z
            {{{a, 0, b}, {a, t, b}, {a, t, a}, {a, 0, a}}},  // -x
            {{{b, 0, a}, {b, t, a}, {b, t, b}, {b, 0, b}}},  // +x
        },
        {{0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}, texture));
    object->SetMeshBox({b, t, b}, {a, 0, a});
    return object;
}

// A flat post facing -z, half-width w, standing on y = 0: `lower` from 0 to hl, `upper` from hl to
// hl + hu.
inline std::unique_ptr<CDynamicMeshObject> PostModel(float w, float hl, float hu, const char* lower, const char* upper) {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Post");
    const float top = hl + hu;
    object->AddMesh(QuadsMesh({{{{-w, 0, 0}, {-w, hl, 0}, {w, hl, 0}, {w, 0, 0}}}}, {{0, 0, -1}}, lower));
    object->AddMesh(QuadsMesh({{{{-w, hl, 0}, {-w, top, 0}, {w, top, 0}, {w, hl, 0}}}}, {{0, 0, -1}}, upper));
    object->SetMeshBox({w, top, 0.25f}, {-w, 0, -0.25f});
    return object;
}

// A square of half-size `half` facing -z at depth z; the sky is the same scaled far out.
inline std::unique_ptr<CDynamicMeshObject> SkySquare(float half, float z, const char* texture) {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("Sky");
    object->AddMesh(QuadsMesh({{{{-half, -half, z}, {-half, half, z}, {half, half, z}, {half, -half, z}}}}, {{0, 0, -1}},
                              texture));
    object->SetMeshBox({half, half, z}, {-half, -half, z});
    return object;
}

class BattlePixelTest : public pixeltest::LooseProgramsTest {
protected:
    explicit BattlePixelTest(UINT side = 128) : m_side(side) { windowWidth = windowHeight = int(side); }
    void SetUp() override {
        LooseProgramsTest::SetUp();
        fs::create_directories(m_log.Dir() / "Tex");
        fs::create_directories(m_log.Dir() / "Models");
        S3D::SetTerrainCacheFolder((m_log.Dir() / "Cache").string().c_str());
        ClearLoosePathCache();
    }
    void TearDown() override {
        if (m_scene)
            for (auto& model : m_models) m_scene->RemoveObject(model.get(), 0);
        if (m_installed) ReleaseKorvexSystem();
        m_scene = nullptr;
        m_models.clear();
        SetupModelShaders(nullptr, 0, 0, nullptr);
        S3D::SetTerrainCacheFolder(nullptr);
        LooseProgramsTest::TearDown();
    }

    bool Start() { return OpenGL(true, m_side, m_side); }

    // A one-colour texture Tex\<name>.
    void WriteTexture(const std::string& name, std::uint32_t rgb) {
        testsupport::WriteFile(m_log.Dir() / "Tex" / name, meshtest::TwoColumnTga(rgb, rgb, 24));
    }
    // Models\<name> holding the object.
    void WriteModel(const std::string& name, const CDynamicMeshObject& object) {
        CModelWriter writer(meshtest::kVersion);
        writer.AddObject(object);
        ASSERT_TRUE(writer.WriteFile(m_log.Dir() / "Models" / name));
    }

    // The resource manager with the shadow map and water targets, and the battle scene, installed;
    // no fog within the scene.
    void Install() {
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        resources->CreateShadowMapResources(CResourceManager::kShadowMapSize);
        resources->CreateWaterTargets(CResourceManager::kWaterTargetSide);
        const float fog[3] = {0.5f, 0.5f, 0.5f};
        resources->GetColorRampTexture(fog);
        m_scene = new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        InitKorvexSystem(resources, m_scene, nullptr);
        m_installed = true;
        float* deviceFog = video->GetFog();
        deviceFog[0] = 1e6f;
        deviceFog[1] = 2e6f;
    }
    // A side x side field (one unit a sample) of heights(x, z); the water stands at 5.
    template <class Heights>
    void MakeField(int side, Heights heights) {
        std::vector<float> table(std::size_t(side) * std::size_t(side));
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) table[std::size_t(z) * std::size_t(side) + std::size_t(x)] = heights(x, z);
        ASSERT_TRUE(m_scene->CreateField("RTS\\Maps\\", "map_000", side, side, table.data(), 1.0f, 0.02f))
            << m_log.Text();
    }
    // Models\<name> read through the resource manager, set up with its slot materials, placed at
    // (x, y, z) and registered with the scene as an entry.
    CDynamicObject* AddModel(const char* name, float x, float y, float z) {
        IModelReader::ResultList* results =
            GetResourceManager()->LoadModelFile((std::string("Models\\") + name).c_str(), "Tex\\");
        EXPECT_TRUE(results && results->size() == 1u) << name << "\n" << m_log.Text();
        if (!results || results->size() != 1u) return nullptr;
        CDynamicObject* model = (*results)[0];
        m_models.emplace_back(model);
        results->clear();
        EXPECT_TRUE(SetupModelShaders(model, 0, -1, nullptr));
        model->SetPosition({x, y, z});
        model->UpdateTransform();
        m_scene->AddObject(model, 0, 0);
        return model;
    }
    void PushCamera(const vector3<float>& eye, const vector3<float>& target, float farPlane = 1000.0f) {
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        m_scene->PushCamera(new C_Camera(&eye, &target, &up, 0.9f, 1.0f, farPlane));
    }

    // One frame of the scene with the flag word, read back.
    std::vector<DWORD> Frame(std::uint32_t flags) {
        EXPECT_TRUE(BeginFrame());
        m_scene->Render(flags);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, m_side);
        EXPECT_EQ(h, m_side);
        if (pixels.size() != std::size_t(m_side) * m_side) pixels.assign(std::size_t(m_side) * m_side, 0u);
        return pixels;
    }
    DWORD At(const std::vector<DWORD>& pixels, int x, int y) const {
        return pixels[std::size_t(y) * m_side + std::size_t(x)];
    }
    // The pixel a world point projects to; false off screen.
    bool Project(const vector3<float>& point, int& x, int& y) {
        return m_scene->GetCamera()->ProjectToPixels(&point, &x, &y) && x >= 0 && y >= 0 && x < int(m_side) &&
               y < int(m_side);
    }

    UINT m_side;
    CSceneManager* m_scene = nullptr;
    std::vector<std::unique_ptr<CDynamicObject>> m_models;
    bool m_installed = false;
};

}  // namespace battlepixel
