// Collision meshes whose polygons have no corners: a legal layout that loads, keeps the polygon
// empty and reads on exactly to the next polygon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/CollisionMesh.h"
#include "Engine/Render/ModelVertices.h"
#include "LogCapture.h"

namespace {

void Put8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
// Appends the two bytes as they lie in memory, which is little-endian on Windows.
void Put16(std::string& out, std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }

// Three vertices, no vectors, one group of kind 2 with the given polygons (value, corners).
std::string Mesh(const std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>>& polygons) {
    std::string out;
    Put8(out, 1);
    Put16(out, 3);
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 0);
    // Three vertices of three 4-byte floats, all zero: these tests look only at the polygons, but
    // the indices 0 to 2 need vertices to refer to.
    out.append(3 * 12, '\0');
    Put8(out, 2);
    Put16(out, static_cast<std::uint16_t>(polygons.size()));
    for (const auto& [value, corners] : polygons) {
        // The corner count comes before the value, so a polygon without corners still takes three
        // bytes. A reader that left out its value would start the next polygon two bytes early.
        Put8(out, static_cast<std::uint8_t>(corners.size()));
        Put16(out, value);
        for (std::uint16_t c : corners) Put16(out, c);
    }
    return out;
}

TEST(CollisionMeshEmptyPolygonTest, PolygonsWithoutCornersAreKeptEmpty) {
    testsupport::LogCapture log;
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> polygons;
    };
    const Case cases[] = {
        {"only an empty polygon", {{7, {}}}},
        {"empty between two triangles", {{1, {0, 1, 2}}, {2, {}}, {3, {2, 1, 0}}}},
        {"empty last", {{1, {0, 1, 2}}, {9, {}}}},
    };
    for (const Case& c : cases) {
        // The four extra bytes show whether the loader stops exactly at the end of the mesh. For
        // the single empty polygon that is 9 + 36 + 3 + 3 = 51 bytes.
        const std::string bytes = Mesh(c.polygons) + "next";
        CMemoryReader reader(bytes.data(), bytes.size());
        TRefPtr<C_CollisionMesh> mesh = C_CollisionMesh::Load(reader);
        ASSERT_NE(mesh, nullptr) << c.what;
        EXPECT_EQ(reader.GetPosition(), bytes.size() - 4) << c.what;
        ASSERT_EQ(mesh->GetGroups().size(), 1u) << c.what;
        const std::vector<T_CollisionPolygon>& got = mesh->GetGroups()[0].polygons;
        ASSERT_EQ(got.size(), c.polygons.size()) << c.what;
        for (std::size_t p = 0; p < got.size(); ++p) {
            EXPECT_EQ(got[p].value, c.polygons[p].first) << c.what << " polygon " << p;
            EXPECT_EQ(got[p].indices, c.polygons[p].second) << c.what << " polygon " << p;
        }
    }
    // An empty polygon is not worth a complaint, so the loader must have logged nothing.
    EXPECT_EQ(log.Count("C_CollisionMesh::Load"), 0u);
    // Each mesh is released at the end of its pass through the loop, so none is left alive.
    EXPECT_EQ(C_CollisionMesh::ReportRemaining(false), 0);
}

}  // namespace
