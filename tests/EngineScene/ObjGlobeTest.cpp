// The globe surface object: its model file written and read back byte for byte, files with another
// mesh count or cut short refused cleanly, texture coordinates that give back the angles of their
// vertex, and the ray test on the tile triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../LogCapture.h"
#include "Comun/Geometry.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "ModelTestSupport.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.1415927f;
// Where the mesh count lies: header, object record, node record, then the mesh block.
constexpr std::size_t kCountAt = modelfile::kHeaderSize + modelfile::kObjectRecordSize + modelfile::kNodeRecordSize +
                                 modelfile::kMeshHeaderCountOffset;

std::string GlobeBytes(int steps) {
    std::unique_ptr<C_ObjGlobe> globe = globemesh::BuildGlobe(steps, globemesh::kModelRadius);
    EXPECT_NE(globe, nullptr);
    CModelWriter writer;
    if (globe) writer.AddObject(*globe);
    EXPECT_TRUE(writer.IsValid());
    return writer.GetBytes();
}

std::unique_ptr<C_ObjGlobe> Read(const std::string& bytes) {
    return C_ObjGlobe::LoadFromBytes(bytes.data(), bytes.size(), "globe.e3d", "MAN\\Textures\\Globe\\");
}

// Heading and polar angle of a point as the texture look-up takes them.
void AnglesOf(const vector3<float>& p, float* heading, float* polar) {
    vector3<float> n = p;
    n.SafeNormalize();
    *heading = kTwoPi - VectorAngleY(n);
    if (*heading >= kTwoPi) *heading -= kTwoPi;
    *polar = std::acos(std::fmax(-1.0f, std::fmin(1.0f, n.y)));
}

}  // namespace

TEST(ObjGlobe, WrittenGlobeReadsBackWithItsTileMeshesByteForByte) {
    testsupport::LogCapture log;
    const std::string bytes = GlobeBytes(3);
    ASSERT_GT(bytes.size(), kCountAt);
    EXPECT_EQ(static_cast<unsigned char>(bytes[kCountAt]), 231u);
    std::unique_ptr<C_ObjGlobe> globe = Read(bytes);
    ASSERT_NE(globe, nullptr) << log.Text();
    EXPECT_EQ(globe->GetTileCount(), C_ObjGlobe::kTileCount);
    EXPECT_EQ(globe->GetName(), "Globe");
    EXPECT_EQ(globe->GetObjectType(), OBJ_COLLISION);
    for (int tile : {0, 1, 115, 230}) {
        ASSERT_NE(globe->GetTileMesh(tile), nullptr);
        EXPECT_EQ(globe->GetTileMesh(tile)->GetVertexCount(), 16u);
        EXPECT_EQ(globe->GetTileMesh(tile)->GetPrimitiveCount(), 18u);
    }
    EXPECT_EQ(globe->GetTileMesh(231), nullptr);
    EXPECT_EQ(globe->GetTileMesh(-1), nullptr);
    CModelWriter again;
    again.AddObject(*globe);
    EXPECT_EQ(again.GetBytes(), bytes);

    // The model reader knows the class by its code and makes a globe of it too.
    const CModelFileReader::ObjectList objects = modeltest::ReadBytes(bytes);
    ASSERT_EQ(objects.size(), 1u);
    const auto* read = dynamic_cast<const C_ObjGlobe*>(objects[0].get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTileCount(), C_ObjGlobe::kTileCount);
}

TEST(ObjGlobe, AnotherMeshCountIsRefused) {
    const std::string good = GlobeBytes(1);
    // A plain mesh object of five meshes filed under the globe's class.
    CModelWriter five;
    five.AddObject(*modeltest::MeshObject("five", modelfile::kMaxVersion, 5, 1));
    std::string fiveBytes = five.GetBytes();
    const std::int32_t globeClass = modelfile::CLASS_GLOBE;
    std::memcpy(fiveBytes.data() + modelfile::kHeaderSize + modelfile::kObjectClassOffset, &globeClass, 4);

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {{"230", good}, {"232", good}, {"0", good}, {"255", good}, {"five meshes", fiveBytes}};
    cases[0].bytes[kCountAt] = static_cast<char>(230);
    cases[1].bytes[kCountAt] = static_cast<char>(232);
    cases[2].bytes[kCountAt] = 0;
    cases[3].bytes[kCountAt] = static_cast<char>(255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        EXPECT_EQ(Read(c.bytes), nullptr);
        EXPECT_NE(log.Text().find("Modelo de globo con"), std::string::npos) << log.Text();
    }
    // The builder refuses a wrong count as well.
    C_ObjGlobe globe;
    std::vector<TRefPtr<C_Mesh>> meshes;
    for (int i = 0; i < 230; ++i) meshes.push_back(globemesh::BuildTileMesh(i, 1, 1.0f));
    testsupport::LogCapture log;
    EXPECT_FALSE(globe.SetTileMeshes(meshes));
    EXPECT_EQ(globe.GetTileCount(), 0);
}

TEST(ObjGlobe, FileCutShortIsRefusedWithoutHarm) {
    const std::string good = GlobeBytes(1);
    const std::size_t meshes = kCountAt - modelfile::kMeshHeaderCountOffset + modelfile::kMeshHeaderSize;
    for (std::size_t size : {std::size_t{0}, std::size_t{10}, std::size_t{modelfile::kHeaderSize},
                             std::size_t{modelfile::kHeaderSize + 100}, kCountAt - 300, kCountAt + 10, meshes + 7,
                             meshes + 500, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(size);
        testsupport::LogCapture log;
        EXPECT_EQ(Read(good.substr(0, size)), nullptr);
        EXPECT_FALSE(log.Text().empty());
    }
    // Another class code in the object record.
    std::string other = good;
    const std::int32_t meshClass = modelfile::CLASS_MESH;
    std::memcpy(other.data() + modelfile::kHeaderSize + modelfile::kObjectClassOffset, &meshClass, 4);
    testsupport::LogCapture log;
    EXPECT_EQ(Read(other), nullptr);
    EXPECT_EQ(C_ObjGlobe::LoadFromBytes(nullptr, 5, "none", ""), nullptr);
    EXPECT_EQ(C_ObjGlobe::LoadFile("MAN\\Models\\Globe\\Missing.e3d", ""), nullptr);
}

TEST(ObjGlobe, TextureCoordinatesGiveBackTheAnglesOfTheirVertex) {
    // Each tile's picture spans its cell: 2π/21 of heading, and of polar angle a row of a map
    // 10.5 tiles tall; global texel coordinates of the look-up, (21·tw·φ/2π, 10.5·th·θ/π), are the
    // tile's column and row plus its (u, v) in tile sizes.
    for (int tile : {0, 20, 21, 104, 115, 209, 210, 230}) {
        SCOPED_TRACE(tile);
        TRefPtr<C_Mesh> mesh = globemesh::BuildTileMesh(tile, 6, globemesh::kModelRadius);
        ASSERT_TRUE(mesh);
        const T_VertexFlags& flags = mesh->GetVertexFlags();
        const int stride = flags.GetStride();
        const int row = tile / 21, column = tile % 21;
        for (std::uint32_t i = 0; i < mesh->GetVertexCount(); ++i) {
            float p[3], uv[2];
            const std::uint8_t* vertex = mesh->GetVertexData().data() + std::size_t(i) * std::size_t(stride);
            std::memcpy(p, vertex, sizeof p);
            std::memcpy(uv, vertex + flags.OffsetOfTexCoords(), sizeof uv);
            const vector3<float> point{p[0], p[1], p[2]};
            EXPECT_NEAR(std::sqrt(Dot(point, point)), globemesh::kModelRadius, 1e-3f);
            EXPECT_GE(uv[0], -1e-5f);
            EXPECT_LE(uv[0], 1.0f + 1e-5f);
            EXPECT_GE(uv[1], -1e-5f);
            EXPECT_LE(uv[1], row == 10 ? 0.5f + 1e-5f : 1.0f + 1e-5f);
            float heading, polar;
            globemesh::TileAnglesAt(tile, uv[0], uv[1], &heading, &polar);
            EXPECT_NEAR(polar, std::acos(std::fmax(-1.0f, std::fmin(1.0f, p[1] / globemesh::kModelRadius))), 2e-3f);
            // The heading of a pole is any: only off the poles does the point tell it.
            if (polar > 1e-3f && polar < kPi - 1e-3f) {
                float h, v;
                AnglesOf(point, &h, &v);
                if (h < 1e-3f && heading > kPi) h += kTwoPi;  // the seam at 2π
                EXPECT_NEAR(heading, h, 2e-3f) << "vertex " << i;
                EXPECT_NEAR(21.0f * h / kTwoPi, float(column) + uv[0], 2e-3f);
                EXPECT_NEAR(10.5f * v / kPi, float(row) + uv[1], 2e-3f);
            }
        }
    }
}

TEST(ObjGlobe, RayMeetsTheTileTrianglesOnTheSphere) {
    std::unique_ptr<C_ObjGlobe> globe = globemesh::BuildGlobe(12, globemesh::kModelRadius);
    ASSERT_NE(globe, nullptr);
    globe->SetScale({0.127f, 0.127f, 0.127f});
    const float radius = globemesh::kModelRadius * 0.127f;
    for (int tile = 0; tile < 231; tile += 7) {
        float h0, h1, p0, p1;
        ASSERT_TRUE(globemesh::TileAngles(tile, &h0, &h1, &p0, &p1));
        const float heading = 0.3f * h0 + 0.7f * h1, polar = 0.6f * p0 + 0.4f * p1;
        const vector3<float> d = globemesh::Direction(heading, polar);
        T_Ray ray{-d, d * 100.0f};
        vector3<float> hit;
        ASSERT_TRUE(globe->IntersectRay(ray, 500.0f, &hit)) << "tile " << tile;
        EXPECT_NEAR(std::sqrt(Dot(hit, hit)), radius, 0.01f);
        float h, v;
        AnglesOf(hit, &h, &v);
        EXPECT_NEAR(h, heading, 1e-3f);
        EXPECT_NEAR(v, polar, 1e-3f);
        vector3<float> boxMax, boxMin;
        ASSERT_TRUE(globe->GetTileBox(tile, &boxMax, &boxMin));
        const vector3<float> model = hit * (1.0f / 0.127f);
        EXPECT_TRUE(model.x <= boxMax.x + 0.01f && model.x >= boxMin.x - 0.01f && model.y <= boxMax.y + 0.01f &&
                    model.y >= boxMin.y - 0.01f && model.z <= boxMax.z + 0.01f && model.z >= boxMin.z - 0.01f);
        // Too short, or pointing away: no hit.
        EXPECT_FALSE(globe->IntersectRay(ray, 80.0f, &hit));
        EXPECT_FALSE(globe->IntersectRay(T_Ray{d, d * 100.0f}, 500.0f, &hit));
    }
    // Moved: the hit moves with it.
    globe->SetPosition({5.0f, 0.0f, 0.0f});
    vector3<float> hit;
    ASSERT_TRUE(globe->IntersectRay(T_Ray{{-1.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}}, 500.0f, &hit));
    EXPECT_NEAR(hit.x, 5.0f + radius, 0.01f);
}
