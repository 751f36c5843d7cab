// The moon drawn on the OpenGL device (Mesa): seen from the world origin towards its fixed place it
// covers the middle of the picture, and its first draw, blown up around the origin, leaves the
// rest of the sky alone. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../EngineScene/MeshTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Scene/GlobeAtmosphere.h"

namespace {

namespace fs = std::filesystem;

// Eight floats without padding, 32 bytes, copied raw into the mesh by Sphere, so the fields must
// stay in the order the flags below describe: position, normal, texture coordinates.
struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};
const T_VertexFlags kLitFlags(VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 1);

// A sphere of the radius, counter-clockwise seen from outside.
std::unique_ptr<CDynamicMeshObject> Sphere(float radius, const char* texture) {
    constexpr int kSides = 24, kRings = 12;
    constexpr float kPi = 3.14159265f;
    std::vector<LitVertex> vertices;
    for (int r = 0; r <= kRings; ++r) {
        const float polar = kPi * static_cast<float>(r) / kRings;
        // The last column repeats the position of the first with u = 1 instead of 0, so the
        // texture does not run backwards across the closing strip. That makes 13 x 25 = 325
        // vertices, well within 16-bit indices.
        for (int s = 0; s <= kSides; ++s) {
            const float heading = 2.0f * kPi * static_cast<float>(s) / kSides;
            const float nx = std::sin(polar) * std::cos(heading), ny = std::cos(polar), nz = std::sin(polar) * std::sin(heading);
            vertices.push_back({nx * radius, ny * radius, nz * radius, nx, ny, nz, float(s) / kSides, float(r) / kRings});
        }
    }
    std::vector<std::uint16_t> indices;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            // A row holds kSides + 1 = 25 vertices. For r = 1, s = 2 the cell's corners are a =
            // 27, b = 28, c = 52 and d = 53.
            const auto a = static_cast<std::uint16_t>(r * (kSides + 1) + s), b = static_cast<std::uint16_t>(a + 1),
                       c = static_cast<std::uint16_t>(a + kSides + 1), d = static_cast<std::uint16_t>(c + 1);
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    std::vector<std::uint8_t> bytes(vertices.size() * sizeof(LitVertex));
    std::memcpy(bytes.data(), vertices.data(), bytes.size());
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    // The triangle count, 1728 / 3 = 576, has to be taken before the indices are moved into the
    // mesh below.
    mesh->SetHead(1, static_cast<std::uint16_t>(indices.size() / 3), 0);
    mesh->SetVertices(kLitFlags.flags, kLitFlags, static_cast<std::uint32_t>(vertices.size()), std::move(bytes));
    mesh->SetIndices(std::move(indices));
    mesh->SetMaterialDesc(meshtest::Material({{1, texture}}, 0));
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("moon");
    object->AddMesh(mesh);
    object->SetMeshBox({radius, radius, radius}, {-radius, -radius, -radius});
    return object;
}

// The test writes its files into the log capture's directory, then loads the moon through the real
// model reader. The loose-file switch and the path cache outlive a test, so TearDown puts both
// back.
class GlobeAtmosphereMoonPixelTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        GLVideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
    }
    void TearDown() override {
        // A skipped test returns before Start, yet TearDown still runs; the flag keeps it from
        // releasing a system that was not set up.
        if (m_system) ReleaseKorvexSystem();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    void Start() {
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f),
                         new CObjectFactory());
        m_system = true;
    }
    // Dropping the path cache makes a name that was looked up before the write get looked up
    // again.
    void Write(const std::string& relative, const std::string& bytes) const {
        const fs::path path = m_log.Dir() / relative;
        fs::create_directories(path.parent_path());
        testsupport::WriteFile(path, bytes);
        ClearLoosePathCache();
    }

    testsupport::LogCapture m_log;
    bool m_system = false;
};

// Looking from the origin along d (row vectors, left-handed), and a perspective of the vertical
// field of view.
D3DMATRIX LookFromOrigin(const vector3<float>& d) {
    vector3<float> z = d;
    z.SafeNormalize();
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    // The right axis is up x forward, and y below is forward x right. A direction straight up or
    // down would make this product zero, so d must not be vertical.
    vector3<float> x{up.y * z.z - up.z * z.y, up.z * z.x - up.x * z.z, up.x * z.y - up.y * z.x};
    x.SafeNormalize();
    const vector3<float> y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
    return D3DMATRIX{{{x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, 0, 0, 0, 1}}};
}

// Depth runs from 0 at zn to 1 at zf. Both axes get the same scale, so the picture is undistorted
// only on a square target, such as the 64 x 64 one used here.
D3DMATRIX Perspective(float fov, float zn, float zf) {
    const float ys = 1.0f / std::tan(fov / 2.0f);
    return D3DMATRIX{{{ys, 0, 0, 0, 0, ys, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0}}};
}

TEST_F(GlobeAtmosphereMoonPixelTest, MoonCoversTheMiddleAndLeavesTheSkyAlone) {
    if (!OpenGL(true, 64, 64)) GTEST_SKIP() << "no OpenGL device";
    Start();
    // Both columns have the same colour, so the middle pixel can be compared exactly wherever the
    // texture is sampled. Texture and model must exist before the moon is constructed, because its
    // instance is checked straight after.
    Write("MAN/Textures/Globe/MoonTest.tga", meshtest::TwoColumnTga(0xFFE0E0E0u, 0xFFE0E0E0u, 32));
    {
        CModelWriter writer(meshtest::kVersion);
        writer.AddObject(*Sphere(16.0f, "MoonTest.tga"));
        Write("MAN/Models/Globe/Moon.E3D", writer.GetBytes());
    }
    CMANGlobeMoon moon;
    ASSERT_GE(moon.GetInstance(), 0);
    // The moon is expected to ignore this request and keep its fixed place; at the origin it would
    // surround the eye.
    moon.SetPosition({0.0f, 0.0f, 0.0f});

    const D3DMATRIX view = LookFromOrigin(CMANGlobeMoon::FixedPosition());
    const D3DMATRIX projection = Perspective(0.5f, 1.0f, 10000.0f);
    const D3DMATRIX identity{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    video->ResetRenderStates();
    video->SetWorldMatrix(&identity);
    video->SetViewMatrix(&view);
    video->SetProjectionMatrix(&projection);
    constexpr D3DCOLOR kSky = 0xFF102040u;
    ASSERT_EQ(video->BeginScene(), D3D_OK);
    ASSERT_TRUE(video->Clear(kSky));
    moon.Render();
    ASSERT_EQ(video->EndScene(), D3D_OK);

    UINT width = 0, height = 0;
    const std::vector<DWORD> pixels = ReadBack(width, height);
    ASSERT_EQ(pixels.size(), std::size_t(width) * height);
    auto at = [&](UINT x, UINT y) { return pixels[std::size_t(y) * width + x] & 0xFFFFFFu; };
    // The moon's rows: centred, 16 units at 320 seen across a vertical field of 0.5 rad.
    int top = -1, bottom = -1;
    for (UINT y = 0; y < height; ++y) {
        if (at(width / 2, y) == (kSky & 0xFFFFFFu)) continue;
        if (top < 0) top = int(y);
        bottom = int(y);
    }
    ASSERT_GE(top, 0) << "no moon in the middle column";
    // The outline is where sight lines touch the sphere, hence asin rather than atan: 32 x
    // tan(asin(0.05)) / tan(0.25) is about 6.3 rows to each side of the centre.
    const float half = float(height) / 2.0f * std::tan(std::asin(16.0f / 320.0f)) / std::tan(0.25f);
    // The bottom row is inclusive, hence the + 1: rows 26 to 37 give a centre of 32 and a half
    // height of 6.
    EXPECT_NEAR((top + bottom + 1) / 2.0f, height / 2.0f, 2.0f);
    EXPECT_NEAR((bottom - top + 1) / 2.0f, half, 2.0f);
    EXPECT_EQ(at(width / 2, height / 2), 0xE0E0E0u) << "the texture, unlit";
    // The corners and the edges show the sky.
    for (UINT x : {0u, width - 1}) {
        for (UINT y : {0u, height / 2, height - 1}) EXPECT_EQ(at(x, y), kSky & 0xFFFFFFu) << x << "," << y;
    }
    // Row 2 lies far above the moon's first row, near 26, so colour left there by the enlarged
    // first draw would show.
    EXPECT_EQ(at(width / 2, 2), kSky & 0xFFFFFFu);
}

}  // namespace
