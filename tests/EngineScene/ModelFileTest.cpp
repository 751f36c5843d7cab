// The model file reader against the writer: byte-exact round trips of every class and vertex
// layout, the container's edge cases, and hostile input that must fail cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "../LogCapture.h"
#include "Comun/AffineParts.h"
#include "Comun/FastFile.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

// Builds models in memory with the writer, takes their bytes, reads them back and compares either
// the objects or the bytes written again from them. The damage tests patch single fields of a good
// file at offsets summed from the record sizes, so they depend on the exact order and size of the
// records. Objects come back in reverse file order, which is why the tree, written first, is found
// last. The current format version and the live counts of meshes and nodes are shared state, so
// the counts are checked only once the objects read have been destroyed.
constexpr int kVersions[] = {300, 409, 410, 411};

// The file: a tree, two records of unknown classes stepped over around a collision object, a mesh
// object.
CModelWriter FullModel(int version) {
    // The order of these calls fixes the file order the tests index by. Of the five records only
    // three come back as objects, because classes 3 and 9 are stepped over.
    CModelWriter writer(version);
    writer.AddObject(*Tree(version));
    writer.AddRawRecord(3, std::string(700, '\x5A'));
    writer.AddObject(*CollisionObject("rock", version, 4));
    writer.AddRawRecord(9, "morph");
    writer.AddObject(*MeshObject("flag", version, 2, 5));
    return writer;
}

// Compares what the record itself stores. The path of a material entry is left out, as it also
// depends on the texture folder, and ReadTreeHoldsWhatWasWritten checks it separately.
void ExpectSameMesh(const C_Mesh& a, const C_Mesh& b) {
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.GetPrimitiveCount(), b.GetPrimitiveCount());
    EXPECT_EQ(a.GetMeshFlags(), b.GetMeshFlags());
    EXPECT_EQ(a.GetVertexWord(), b.GetVertexWord());
    EXPECT_TRUE(a.GetVertexFlags() == b.GetVertexFlags());
    EXPECT_EQ(a.GetVertexData(), b.GetVertexData());
    EXPECT_EQ(a.GetIndices(), b.GetIndices());
    // A fatal check, because the loop below indexes both lists by the size of the first. It leaves
    // only this helper, and the calling test goes on.
    ASSERT_EQ(a.GetMaterialDesc().entries.size(), b.GetMaterialDesc().entries.size());
    for (std::size_t i = 0; i < a.GetMaterialDesc().entries.size(); ++i) {
        EXPECT_EQ(a.GetMaterialDesc().entries[i].name, b.GetMaterialDesc().entries[i].name);
        EXPECT_EQ(a.GetMaterialDesc().entries[i].kind, b.GetMaterialDesc().entries[i].kind);
        EXPECT_EQ(a.GetMaterialDesc().entries[i].value, b.GetMaterialDesc().entries[i].value);
    }
}

}  // namespace

TEST(ModelFile, RoundTripIsByteExactForEveryClassAndLayout) {
    for (int version : kVersions) {
        SCOPED_TRACE(version);
        const std::string first = FullModel(version).GetBytes();
        const auto objects = ReadBytes(first);
        ASSERT_EQ(objects.size(), 3u);
        // Reverse file order: the last object read comes first.
        EXPECT_EQ(objects[0]->GetName(), "flag");
        EXPECT_EQ(objects[1]->GetName(), "rock");
        EXPECT_EQ(objects[2]->GetName(), "root");
        // Reading a file leaves its version behind as the current one, which later node loads rely
        // on.
        EXPECT_EQ(modelfile::GetCurrentVersion(), version);

        // The skipped records cannot be written again, so the reference is a second file with the
        // same three objects and no raw records.
        CModelWriter expected(version);
        expected.AddObject(*Tree(version));
        expected.AddObject(*CollisionObject("rock", version, 4));
        expected.AddObject(*MeshObject("flag", version, 2, 5));
        ASSERT_TRUE(expected.IsValid());
        const std::string bytes = expected.GetBytes();
        EXPECT_EQ(Rewrite(objects, version), bytes);
        // Reading the reference itself must reproduce it too, which shows that dropping the
        // unknown records left nothing behind in the objects.
        EXPECT_EQ(Rewrite(ReadBytes(bytes), version), bytes);
    }
}

TEST(ModelFile, ReadTreeHoldsWhatWasWritten) {
    const std::string bytes = FullModel(411).GetBytes();
    const auto objects = ReadBytes(bytes);
    ASSERT_EQ(objects.size(), 3u);
    CDynamicObject& root = *objects[2];
    EXPECT_EQ(root.GetObjectType(), OBJ_DYNAMIC);
    ASSERT_EQ(root.GetChildCount(), 1u);
    // The cast checks that the reader created the derived class named in the child's record, not
    // just a plain node.
    auto* hull = dynamic_cast<CDynamicMeshObject*>(root.GetChild(0));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetObjectType(), OBJ_MESH);
    EXPECT_EQ(hull->GetParent(), &root);
    ASSERT_EQ(hull->GetMeshCount(), 3u);
    // A fresh copy of the tree serves as the expected value. It must stay alive while builtHull
    // points into it.
    auto built = Tree(411);
    auto* builtHull = static_cast<CDynamicMeshObject*>(built->GetChild(0));
    for (std::size_t i = 0; i < 3; ++i) ExpectSameMesh(*hull->GetMesh(i), *builtHull->GetMesh(i));
    EXPECT_EQ(hull->GetFaceCount(), builtHull->GetFaceCount());
    EXPECT_EQ(hull->GetMesh(0)->GetMaterialDesc().entries[1].path, "Data\\Textures\\tex1_1.dds");

    // The root has a single child, the hull, so finding the turret by name from the root also
    // shows that FindChild searches below the direct children.
    auto* turret = dynamic_cast<CDynamicCollisionObject*>(root.FindChild("turret"));
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->GetObjectType(), OBJ_COLLISION);
    ASSERT_NE(turret->GetCollisionMesh(), nullptr);
    EXPECT_EQ(turret->GetCollisionMesh()->GetVertices().size(), 4u);
    EXPECT_EQ(turret->GetCollisionMesh()->GetHeaderValue(), 42);
    ASSERT_NE(root.FindChild("barrel"), nullptr);
    EXPECT_EQ(root.FindChild("barrel")->GetParent(), turret);
    const T_AffineParts& parts = root.FindChild("barrel")->GetAffineParts();
    EXPECT_EQ(parts.t.z, 2.0f);
    EXPECT_EQ(parts.f, -1.0f);
}

TEST(ModelFile, MeshPayloadRoundTripsForEveryLayoutVersion) {
    // 500 and above carry no material record; whole files stop at 411, the mesh reader does not.
    for (int version : {300, 409, 410, 411, 500}) {
        for (int variant : {0, 1}) {
            for (bool indexed : {true, false}) {
                SCOPED_TRACE(testing::Message() << version << " " << variant << " " << indexed);
                TRefPtr<C_Mesh> mesh = MakeMesh(version, variant, 6, indexed, 3);
                CModelWriter writer(version);
                // Only the mesh payload is written here, without file header or object record, so
                // the version limit on whole files does not come into play.
                std::string bytes;
                ASSERT_TRUE(writer.WriteMesh(bytes, *mesh));
                CMemoryModelStream stream(bytes.data(), bytes.size());
                TRefPtr<C_Mesh> read = C_Mesh::Create();
                ASSERT_TRUE(read->Load(stream, nullptr, version));
                // The load must consume the payload to its last byte. In a whole file the next
                // record starts right there, so one byte too few or too many would shift
                // everything after it.
                EXPECT_EQ(stream.Tell(), static_cast<std::int64_t>(bytes.size()));
                std::string again;
                ASSERT_TRUE(writer.WriteMesh(again, *read));
                EXPECT_EQ(again, bytes);
                EXPECT_EQ(read->GetMaterialDesc().entries.size(), version < 500 ? 4u : 0u);
            }
        }
    }
}

TEST(ModelFile, VersionLimitAndHeader) {
    struct Case {
        int version;
        bool magicOk;
        std::size_t objects;
    };
    // The limit is an upper bound only: 411 and the much older 100 load, while 412 and 0xFFFF give
    // an empty list. The last case has a good version but a changed signature byte.
    const Case cases[] = {{411, true, 1}, {412, true, 0}, {0xFFFF, true, 0}, {100, true, 1}, {411, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CModelWriter writer(c.version);
        writer.AddObject(*Make<CDynamicObject>("only", Parts(1, 2, 3, 0.5f)));
        std::string bytes = writer.GetBytes();
        if (!c.magicOk) bytes[6] = 'X';
        EXPECT_EQ(ReadBytes(bytes).size(), c.objects);
    }
    EXPECT_TRUE(ReadBytes(std::string(1023, '\0')).empty());
}

TEST(ModelFile, CountAboveTheObjectsEndsAtTheFileEnd) {
    CModelWriter writer(411);
    writer.AddObject(*Make<CDynamicObject>("a", Parts(1, 2, 3, 0.5f)));
    writer.AddObject(*MeshObject("b", 411, 1, 1));
    std::string bytes = writer.GetBytes();
    const std::int32_t three = 3;
    // Claims three objects where two were written. The reader must keep the two it completed
    // instead of discarding them when the third is not there.
    std::memcpy(bytes.data() + modelfile::kCountOffset, &three, 4);
    const auto objects = ReadBytes(bytes);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->GetName(), "b");
    // A short record after the two objects ends the list too.
    EXPECT_EQ(ReadBytes(bytes + std::string(100, '\0')).size(), 2u);
}

TEST(ModelFile, UnknownTopLevelClassIsSteppedOverByItsOffset) {
    CModelWriter writer(411);
    // The payload means nothing to the reader. It reaches the next record through the offset held
    // in the last four bytes of the object record.
    writer.AddRawRecord(3, std::string(1000, '\x07'));
    writer.AddObject(*Make<CDynamicObject>("after", Parts(1, 2, 3, 0.5f)));
    const auto objects = ReadBytes(writer.GetBytes());
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetName(), "after");
    EXPECT_EQ(objects[0]->GetObjectType(), OBJ_DYNAMIC);
}

TEST(ModelFile, ChildClassIsReadAheadAndSteppedBack) {
    // A class-2 object whose one child is a mesh object: reading it must leave the stream exactly
    // after the child, which only holds when the look-ahead stepped back all 573 bytes.
    CModelWriter writer(411);
    auto parent = Make<CDynamicObject>("parent", Parts(1, 2, 3, 0.5f));
    parent->AddChild(MeshObject("child", 411, 2, 1));
    writer.AddObject(*parent);
    const std::string bytes = writer.GetBytes();
    // The node's Load takes no version argument, and no file reader runs here to set the current
    // one, so the test sets it by hand.
    modelfile::SetCurrentVersion(411);
    // Skips the file header and the top-level object record, so that the stream begins at the
    // parent's node record, where Load expects to start.
    const std::size_t start = modelfile::kHeaderSize + modelfile::kObjectRecordSize;
    CMemoryModelStream stream(bytes.data() + start, bytes.size() - start);
    CDynamicObject object;
    ASSERT_TRUE(object.Load(stream, nullptr));
    EXPECT_EQ(stream.Tell(), stream.GetSize());
    ASSERT_EQ(object.GetChildCount(), 1u);
    EXPECT_EQ(object.GetChild(0)->GetName(), "child");
    EXPECT_EQ(object.GetChild(0)->GetObjectType(), OBJ_MESH);
}

TEST(ModelFile, LooseFileAndMissingFile) {
    testsupport::LogCapture log;
    CModelWriter writer(411);
    writer.AddObject(*Tree(411));
    ASSERT_TRUE(writer.WriteFile("model.e3d"));
    EXPECT_FALSE(std::filesystem::exists("model.e3d.tmp"));
    const auto objects = CModelFileReader::ReadLoose("model.e3d", nullptr);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(Rewrite(objects, 411), writer.GetBytes());
    // A missing file gives an empty list and one log line, so a caller cannot tell it from a file
    // without objects by the result alone.
    EXPECT_TRUE(CModelFileReader::ReadLoose("missing.e3d", nullptr).empty());
    EXPECT_EQ(log.Count("No se encontro missing.e3d"), 1u);
}

TEST(ModelFile, WriterRefusesWhatTheFormatCannotHold) {
    CModelWriter writer(411);
    // The name field is 256 bytes including its terminator, so 255 characters are the longest name
    // that fits and 256 are one too many.
    writer.AddObject(*Make<CDynamicObject>(std::string(256, 'n').c_str(), Parts(0, 0, 0, 0)));
    EXPECT_FALSE(writer.IsValid());
    CModelWriter second(411);
    auto object = MeshObject("m", 411, 1, 1);
    T_MeshMaterialDesc material;
    material.entries.resize(9);
    object->GetMesh(0)->SetMaterialDesc(material);
    second.AddObject(*object);
    EXPECT_FALSE(second.IsValid());
    testsupport::ScopedTempDir dir;
    // A writer that has refused an object must not leave a file behind, not even a partial one.
    EXPECT_FALSE(second.WriteFile(dir.Path() / "bad.e3d"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "bad.e3d"));
}

namespace {

// One top-level mesh object with one list mesh of three position-only vertices and one texture,
// and the offsets of its fields.
struct Small {
    std::string bytes;
    // Byte offsets from the start of the file, in file order. They hold only for the model
    // SmallModel builds: version 411, one mesh, one texture entry.
    std::size_t record, node, meshHeader, mesh, material, entry, vertexHead, indexHead;
};

Small SmallModel() {
    auto object = Make<CDynamicMeshObject>("small", Parts(0, 0, 0, 0));
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, 1, 0);
    // Three vertices of three 4-byte floats: 3 * 12 = 36 bytes. The same 36 is used again below to
    // find the index head.
    std::vector<std::uint8_t> data(36, 0);
    mesh->SetVertices(VF_POSITION, T_VertexFlags(VF_POSITION, 0, 0), 3, data);
    mesh->SetIndices({0, 1, 2});
    T_MeshMaterialDesc material;
    material.entries.push_back({1, "a.dds", "", 255});
    mesh->SetMaterialDesc(material);
    object->AddMesh(mesh);
    object->SetMeshBox({1, 1, 1}, {0, 0, 0});
    CModelWriter writer(411);
    writer.AddObject(*object);
    Small s;
    s.bytes = writer.GetBytes();
    s.record = modelfile::kHeaderSize;
    s.node = s.record + modelfile::kObjectRecordSize;
    s.meshHeader = s.node + modelfile::kNodeRecordSize;
    s.mesh = s.meshHeader + modelfile::kMeshHeaderSize;
    // The mesh head takes 5 bytes, with the primitive count at +1. The material record then has 12
    // bytes before its first entry, with the texture count at +4.
    s.material = s.mesh + 5;
    s.entry = s.material + 12;
    s.vertexHead = s.entry + T_MeshMaterialDesc::kEntrySize;
    // The vertex head takes 10 bytes (count at +0, attribute word at +4, texture sets at +9), then
    // come the 36 bytes of vertices. The index head is a 4-byte count followed by 16-bit indices.
    s.indexHead = s.vertexHead + 10 + 36;
    return s;
}

// Overwrites four bytes in place and never changes the length, so all other offsets stay valid.
// The caller must keep at + 4 within the string.
void Put32(std::string& bytes, std::size_t at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

}  // namespace

TEST(ModelFile, HostileFieldsFailTheModel) {
    const Small s = SmallModel();
    // The undamaged model has to load first. Otherwise each case below would pass for the wrong
    // reason.
    ASSERT_EQ(ReadBytes(s.bytes).size(), 1u);
    // Ties the computed offsets to the real layout: after the index head come a 4-byte count and
    // three 2-byte indices, and that must be the end of the file.
    ASSERT_EQ(s.indexHead + 4 + 6, s.bytes.size());
    struct Case {
        const char* what;
        std::function<void(std::string&)> corrupt;
    };
    // Each case breaks one field. Vertex count 5 needs 5 * 12 = 60 bytes where only 46 remain
    // after the vertex head; index 3 is out of range for vertices 0 to 2; two list primitives need
    // six indices where three exist.
    const Case cases[] = {
        {"child count huge", [&](std::string& b) { Put32(b, s.meshHeader + 32, 0x7FFFFFFF); }},
        {"child count negative", [&](std::string& b) { Put32(b, s.meshHeader + 32, 0xFFFFFFFF); }},
        {"child count one, nothing there", [&](std::string& b) { Put32(b, s.meshHeader + 32, 1); }},
        {"mesh count above the meshes", [&](std::string& b) { b[s.meshHeader + 4] = 2; }},
        {"name without terminator", [&](std::string& b) { std::memset(b.data() + s.node, 'x', 256); }},
        {"nine textures", [&](std::string& b) { Put32(b, s.material + 4, 9); }},
        {"texture count huge", [&](std::string& b) { Put32(b, s.material + 4, 0xFFFFFFFF); }},
        {"texture name without terminator", [&](std::string& b) { std::memset(b.data() + s.entry + 4, 'x', 64); }},
        {"vertex count huge", [&](std::string& b) { Put32(b, s.vertexHead, 0x40000000); }},
        {"vertex count beyond the file", [&](std::string& b) { Put32(b, s.vertexHead, 5); }},
        {"vertices without attributes", [&](std::string& b) { Put32(b, s.vertexHead + 4, 0); }},
        {"nine texture sets", [&](std::string& b) { b[s.vertexHead + 9] = 9; }},
        {"index count huge", [&](std::string& b) { Put32(b, s.indexHead, 0xFFFFFFF0); }},
        {"index beyond the vertices", [&](std::string& b) { b[s.indexHead + 4] = 3; }},
        {"more primitives than indices", [&](std::string& b) { b[s.mesh + 1] = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that the damage does not add up.
        std::string bytes = s.bytes;
        c.corrupt(bytes);
        EXPECT_TRUE(ReadBytes(bytes).empty());
    }
    // Small keeps only bytes, so a mesh still alive here would have been left over from a load
    // that failed halfway.
    EXPECT_EQ(C_Mesh::GetLiveCount(), 0);
}

TEST(ModelFile, HostileChildrenAndOffsets) {
    testsupport::LogCapture log;
    // A child of an unknown class fails the model: its length is unknown.
    for (std::int32_t code : {9, 99, 1280}) {
        CModelWriter writer(411);
        auto parent = Make<CDynamicObject>("parent", Parts(1, 2, 3, 0.5f));
        parent->AddChild(Make<CDynamicObject>("child", Parts(1, 2, 3, 0.5f)));
        writer.AddObject(*parent);
        std::string bytes = writer.GetBytes();
        // The parent's node record is followed by its 4-byte child count, and the child's node
        // record starts right after that.
        const std::size_t child = modelfile::kHeaderSize + modelfile::kObjectRecordSize + modelfile::kNodeRecordSize + 4;
        Put32(bytes, child + modelfile::kNodeClassOffset, static_cast<std::uint32_t>(code));
        EXPECT_TRUE(ReadBytes(bytes).empty());
    }
    EXPECT_EQ(log.Count("Tipo de hijo incorrecto en objeto parent"), 3u);

    // A plain node's own child count is checked against the file as well.
    for (std::uint32_t count : {0x7FFFFFFFu, 0x80000000u, 2u}) {
        CModelWriter writer(411);
        auto parent = Make<CDynamicObject>("counted", Parts(1, 2, 3, 0.5f));
        parent->AddChild(Make<CDynamicObject>("child", Parts(1, 2, 3, 0.5f)));
        writer.AddObject(*parent);
        std::string bytes = writer.GetBytes();
        // Here the count itself is patched: huge, negative when read as signed, and 2 where only
        // one child follows.
        Put32(bytes, modelfile::kHeaderSize + modelfile::kObjectRecordSize + modelfile::kNodeRecordSize, count);
        EXPECT_TRUE(ReadBytes(bytes).empty()) << count;
    }
    EXPECT_EQ(log.Count("Fallo al cargar los hijos del objeto parent"), 3u);

    // A skipped record's offset must move forward and stay inside the file.
    CModelWriter writer(411);
    writer.AddRawRecord(3, "bones");
    writer.AddObject(*Make<CDynamicObject>("after", Parts(1, 2, 3, 0.5f)));
    const std::string good = writer.GetBytes();
    ASSERT_EQ(ReadBytes(good).size(), 1u);
    // The offset of the next record is the last four bytes of the object record. The values tried
    // point to the file start, back to this same record, far past the end, to -1 if signed, and
    // one byte past the end.
    const std::size_t next = modelfile::kHeaderSize + modelfile::kObjectRecordSize - 4;
    for (std::uint32_t offset : {0u, static_cast<std::uint32_t>(modelfile::kHeaderSize), 0x7FFFFFFFu, 0xFFFFFFFFu,
                                 static_cast<std::uint32_t>(good.size() + 1)}) {
        std::string bytes = good;
        Put32(bytes, next, offset);
        EXPECT_TRUE(ReadBytes(bytes).empty()) << offset;
    }
}

TEST(ModelFile, DeepTreesAreRefused) {
    auto root = Make<CDynamicObject>("n", Parts(0, 0, 0, 0));
    CDynamicObject* tip = root.get();
    // Adds kMaxDepth + 2 levels below the root, a single chain that goes beyond the depth limit.
    for (int i = 0; i < modelfile::kMaxDepth + 2; ++i) {
        tip->AddChild(Make<CDynamicObject>("n", Parts(0, 0, 0, 0)));
        // The parent owns the child after AddChild, so the pointer for the next level is fetched
        // from it.
        tip = tip->GetChild(0);
    }
    CModelWriter writer(411);
    writer.AddObject(*root);
    EXPECT_FALSE(writer.IsValid());
    // The reader is checked on its own here: whatever bytes the refusing writer holds must give no
    // object either.
    EXPECT_TRUE(ReadBytes(writer.GetBytes()).empty());
}

TEST(ModelFile, EveryTruncationAndByteFlipEndsCleanly) {
    CModelWriter writer(411);
    writer.AddObject(*Tree(411));
    writer.AddRawRecord(3, "bones");
    writer.AddObject(*CollisionObject("rock", 411, 4));
    const std::string bytes = writer.GetBytes();
    // Nodes are compared with this starting count instead of zero, so any that were alive before
    // the loops do not matter.
    const int nodesBefore = CAffineParts::GetLiveCount();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const auto objects = ReadBytes(bytes.substr(0, length));
        // No exact number is expected, since a cut between records may still leave a complete
        // object. Only two records hold known classes, so more than two would be wrong.
        EXPECT_LE(objects.size(), 2u);
    }
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        std::string flipped = bytes;
        // Inverts all eight bits of one byte, at positions 0, 3, 6 and so on, each time in a fresh
        // copy.
        flipped[at] = static_cast<char>(~flipped[at]);
        const auto objects = ReadBytes(flipped);
        EXPECT_LE(objects.size(), 2u);
    }
    // Each list of objects dies at the end of its loop pass, so whatever is still counted here was
    // lost by a load that stopped partway.
    EXPECT_EQ(C_Mesh::GetLiveCount(), 0);
    EXPECT_EQ(C_CollisionMesh::ReportRemaining(false), 0);
    EXPECT_EQ(CAffineParts::GetLiveCount(), nodesBefore);
}
