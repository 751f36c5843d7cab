// Collision meshes read from model data: every field lands where the layout puts it, the live
// meshes are counted and reported, and short or lying payloads fail without over-reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/FastFile.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/CollisionMesh.h"
#include "Engine/Render/IndexBuffer.h"
#include "LogCapture.h"

namespace {

void Put8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
void Put16(std::string& out, std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void PutF(std::string& out, float v) { out.append(reinterpret_cast<const char*>(&v), 4); }

struct Polygon {
    std::uint16_t value;
    std::vector<std::uint16_t> indices;
};
struct Group {
    std::uint8_t kind;
    std::vector<Polygon> polygons;
};

// Writes a mesh in file order: a 9-byte header, the vertices, the vectors, then each group with
// its polygons. The counts come from the arguments and are not checked against the indices, which
// lets a test build a mesh that contradicts itself.
std::string MeshBytes(std::uint8_t kind, int vertices, int vectors, const std::vector<Group>& groups,
                      std::uint16_t headerValue) {
    std::string out;
    Put8(out, kind);
    Put16(out, static_cast<std::uint16_t>(vertices));
    Put16(out, static_cast<std::uint16_t>(vectors));
    Put16(out, static_cast<std::uint16_t>(groups.size()));
    Put16(out, headerValue);
    // Each component gets its own value, so a read from the wrong place shows. Vertex 3 starts at
    // i = 9 and has x = 9.25 and z = 11.25; y of vector 1 is i = 4, so -4.
    for (int i = 0; i < 3 * vertices; ++i) PutF(out, float(i) + 0.25f);
    for (int i = 0; i < 3 * vectors; ++i) PutF(out, -float(i));
    for (const Group& g : groups) {
        Put8(out, g.kind);
        Put16(out, static_cast<std::uint16_t>(g.polygons.size()));
        for (const Polygon& p : g.polygons) {
            Put8(out, static_cast<std::uint8_t>(p.indices.size()));
            Put16(out, p.value);
            for (std::uint16_t i : p.indices) Put16(out, i);
        }
    }
    return out;
}

// A triangle and a quad, a group without polygons, and one more triangle. The highest index is 3,
// so a valid mesh needs at least four vertices.
const std::vector<Group> kGroups = {{3, {{0, {0, 1, 2}}, {1, {2, 1, 3, 0}}}}, {0x80, {}}, {1, {{7, {3, 2, 1}}}}};

class CollisionMeshTest : public ::testing::Test {
protected:
    // Captures the log for the whole test, and its directory also takes the files the tests write.
    testsupport::LogCapture log;
};

TEST_F(CollisionMeshTest, EveryFieldIsReadAsLaidOut) {
    std::string bytes = MeshBytes(0x05, 4, 2, kGroups, 0xBEEF);
    bytes += "tail";
    CMemoryReader reader(bytes.data(), bytes.size());
    TRefPtr<C_CollisionMesh> mesh = C_CollisionMesh::Load(reader);
    ASSERT_NE(mesh, nullptr);
    // The loader must stop at the end of the mesh and leave the four bytes of "tail" unread.
    EXPECT_EQ(reader.GetPosition(), bytes.size() - 4);
    EXPECT_EQ(mesh->GetKind(), 0x05);
    EXPECT_EQ(mesh->GetHeaderValue(), 0xBEEF);
    ASSERT_EQ(mesh->GetVertices().size(), 4u);
    EXPECT_EQ(mesh->GetVertices()[3].x, 9.25f);
    EXPECT_EQ(mesh->GetVertices()[3].z, 11.25f);
    ASSERT_EQ(mesh->GetVectors().size(), 2u);
    EXPECT_EQ(mesh->GetVectors()[1].y, -4.0f);
    ASSERT_EQ(mesh->GetGroups().size(), 3u);
    for (size_t g = 0; g < kGroups.size(); ++g) {
        const T_CollisionGroup& group = mesh->GetGroups()[g];
        EXPECT_EQ(group.kind, kGroups[g].kind);
        ASSERT_EQ(group.polygons.size(), kGroups[g].polygons.size());
        for (size_t p = 0; p < group.polygons.size(); ++p) {
            EXPECT_EQ(group.polygons[p].value, kGroups[g].polygons[p].value);
            EXPECT_EQ(group.polygons[p].indices, kGroups[g].polygons[p].indices);
        }
    }
    EXPECT_EQ(mesh->GetMemorySize(), 0u);  // collision meshes are not counted
}

TEST_F(CollisionMeshTest, LiveMeshesAreCountedAndReported) {
    // The count is shared by all meshes in the process, so this also shows that no earlier test
    // left one alive. With nothing to report, no line is logged even when asked for.
    EXPECT_EQ(C_CollisionMesh::ReportRemaining(true), 0);
    EXPECT_EQ(log.Count("remaining collision meshes"), 0u);
    const std::string bytes = MeshBytes(1, 4, 0, kGroups, 0);
    testsupport::WriteFile(log.Dir() / "mesh.col", bytes);
    CFastFile file(nullptr, "mesh.col", 0);
    TRefPtr<C_CollisionMesh> a = C_CollisionMesh::Load(file);
    CMemoryReader reader(bytes.data(), bytes.size());
    TRefPtr<C_CollisionMesh> b = C_CollisionMesh::Load(reader);
    ASSERT_TRUE(a && b);
    // Live meshes are listed in the order they were loaded, whichever kind of reader they came
    // from.
    EXPECT_EQ(C_CollisionMesh::GetList(), (std::vector<C_CollisionMesh*>{a.Get(), b.Get()}));
    // The argument decides only whether a line is logged; the count is returned either way.
    EXPECT_EQ(C_CollisionMesh::ReportRemaining(false), 2);
    EXPECT_EQ(log.Count("remaining collision meshes"), 0u);
    EXPECT_EQ(C_CollisionMesh::ReportRemaining(true), 2);
    EXPECT_EQ(log.Count("2 remaining collision meshes"), 1u);
    // This was the only reference, so the mesh is destroyed and leaves the list.
    a = nullptr;
    EXPECT_EQ(C_CollisionMesh::ReportRemaining(false), 1);
}

TEST_F(CollisionMeshTest, ShortAndLyingPayloadsFailCleanly) {
    const std::string good = MeshBytes(1, 4, 2, kGroups, 0);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Every cut of a good mesh is short somewhere.
    for (size_t cut = 0; cut < good.size(); ++cut) cases.push_back({"cut", good.substr(0, cut)});
    // With three vertices the valid indices are 0 to 2, but kGroups uses 3.
    cases.push_back({"index beyond the vertices", MeshBytes(1, 3, 0, kGroups, 0)});
    // Bytes 1 to 6 of the header are the vertex, vector and group counts, so each becomes 65535.
    // The vertices alone would need 786,420 bytes, while only the 2-byte header value follows.
    cases.push_back({"counts of everything at their largest", MeshBytes(1, 0, 0, {}, 0).replace(1, 6, "\xFF\xFF\xFF\xFF\xFF\xFF")});
    for (const Case& c : cases) {
        CMemoryReader reader(c.bytes.data(), c.bytes.size());
        // Marks where this case's log begins, so a message from an earlier case cannot satisfy the
        // check.
        const size_t before = log.Text().size();
        EXPECT_EQ(C_CollisionMesh::Load(reader), nullptr) << c.what << " " << c.bytes.size();
        EXPECT_NE(log.Text().substr(before).find("C_CollisionMesh::Load"), std::string::npos) << c.what;
    }
    // A load that fails partway must not leave a half-read mesh in the list.
    EXPECT_EQ(C_CollisionMesh::ReportRemaining(false), 0);
}

TEST_F(CollisionMeshTest, AGameDataFileReadsTheMeshAndStepsOverAnIndexBlockNoBufferHolds) {
    std::string bytes = MeshBytes(2, 4, 1, kGroups, 9);
    const std::uint32_t tooMany = 40000, marker = 0xFEEDFACEu;
    bytes.append(reinterpret_cast<const char*>(&tooMany), 4);
    // The block is a 4-byte count followed by two bytes for each index, 80,000 bytes here. The
    // marker after it can be read only if the whole block was stepped over.
    bytes += std::string(2 * tooMany, '\x11');
    bytes.append(reinterpret_cast<const char*>(&marker), 4);
    std::filesystem::create_directories(log.Dir() / "Models");
    testsupport::WriteFile(log.Dir() / "Models" / "wall.col", bytes);
    // The manager is shared by the whole process, so this setting is undone at the end. The path
    // cache is cleared after each switch so that lookups made under the other setting are not
    // reused.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    ClearLoosePathCache();
    {
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(15));
        // The name differs from the one on disk in case and separator, so the lookup has to match
        // it to Models/wall.col.
        ASSERT_TRUE(file.Open("MODELS\\WALL.COL"));
        TRefPtr<C_CollisionMesh> mesh = C_CollisionMesh::Load(file);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetKind(), 2);
        EXPECT_EQ(mesh->GetGroups().size(), 3u);
        // No buffer comes back, yet the file position must still move past the indices, as the
        // marker read next proves.
        EXPECT_EQ(ReadIndexRegion(file), nullptr);
        std::uint32_t after = 0;
        EXPECT_TRUE(file.Read(&after, 4));
        EXPECT_EQ(after, marker);
        EXPECT_EQ(ReadIndexRegion(file), nullptr);  // nothing left: the count is short
        EXPECT_TRUE(file.IsEof());
    }
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
    ClearLoosePathCache();
}

}  // namespace

TEST(CollisionMeshCreate, KeepsWhatItIsGivenAndRefusesWhatTheFileCannotHold) {
    std::vector<T_CollisionGroup> groups(1);
    groups[0].kind = 2;
    groups[0].polygons = {{5, {0, 1, 2}}};
    TRefPtr<C_CollisionMesh> mesh =
        C_CollisionMesh::Create(1, 9, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, groups);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetKind(), 1);
    EXPECT_EQ(mesh->GetHeaderValue(), 9);
    EXPECT_EQ(mesh->GetVertices().size(), 3u);
    EXPECT_EQ(mesh->GetGroups()[0].polygons[0].indices[2], 2);

    std::vector<T_CollisionGroup> beyond = groups;
    // Index 3 is one past the last of the three vertices.
    beyond[0].polygons[0].indices.push_back(3);
    EXPECT_FALSE(C_CollisionMesh::Create(1, 9, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, beyond));
    std::vector<T_CollisionGroup> wide(1);
    // The file stores a polygon's corner count in one byte, so 255 is the most it can hold. The
    // indices are all 0, valid for the single vertex, which leaves the count as the reason for
    // refusal.
    wide[0].polygons = {{0, std::vector<std::uint16_t>(256, 0)}};
    EXPECT_FALSE(C_CollisionMesh::Create(0, 0, {{0, 0, 0}}, {}, wide));
    // Drops the one mesh that was made; the count of 0 then shows that the refused calls left
    // nothing behind either.
    mesh = nullptr;
    EXPECT_EQ(C_CollisionMesh::ReportRemaining(false), 0);
}
