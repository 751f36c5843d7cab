/*
 * Builds a model file in memory and saves it in one go. Top-level objects become a record plus
 * their data, appended to m_body, and a record carries the absolute file offset where the next one
 * begins, worked out from the header size and the bytes collected so far. GetBytes puts the header
 * in front, and WriteFile saves the result. A failure clears m_valid for good, and WriteFile then
 * refuses to save. Objects appear in the file in the order they were added.
 */
#include "Engine/Scene/ModelWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "Engine/Render/CollisionMesh.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Skeleton.h"
#include "Services/Log.h"

namespace {

// Bytes go out as they lie in memory, so multi-byte values take the byte order of the machine
// running the writer.
void Put(std::string& out, const void* data, std::size_t size) { out.append(static_cast<const char*>(data), size); }
void Put32(std::string& out, std::uint32_t v) { Put(out, &v, 4); }
void Put16(std::string& out, std::uint16_t v) { Put(out, &v, 2); }
void PutFloat(std::string& out, float v) { Put(out, &v, 4); }
// Overwrites four bytes that must already be in out; it does not grow the string.
void Patch32(std::string& out, std::size_t at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

// Fifteen floats, 60 bytes, in the fixed order t, q, u, k, f; p must have room for them all.
void PutParts(std::uint8_t* p, const T_AffineParts& parts) {
    const float f[15] = {parts.t.x, parts.t.y, parts.t.z, parts.q.x, parts.q.y, parts.q.z, parts.q.w, parts.u.x,
                         parts.u.y, parts.u.z, parts.u.w, parts.k.x, parts.k.y, parts.k.z, parts.f};
    std::memcpy(p, f, sizeof f);
}

}  // namespace

CModelWriter::CModelWriter(int version) : m_version(version) {}

// m_valid is not set back anywhere, so one failure spoils the whole file and not just the object
// at hand.
void CModelWriter::Fail(const char* what, const std::string& name) {
    ZR_LOG(LOG_LEVEL_ERROR, "CModelWriter::AddObject", "%s: %s", what, name.c_str());
    m_valid = false;
}

void CModelWriter::AddObject(const CDynamicObject& object) {
    using namespace modelfile;
    // WriteBone makes a skeleton's records, the root's included, so the record built below would
    // be one too many.
    if (object.GetObjectType() == OBJ_SKELETON) {
        AddSkeleton(static_cast<const CSkeleton&>(object));
        return;
    }
    std::string record(kObjectRecordSize, '\0');
    const std::int32_t classCode = ClassCodeOf(object);
    std::memcpy(record.data() + kObjectClassOffset, &classCode, 4);
    std::string data;
    // The result can be ignored because the failing paths have already called Fail. Partial data
    // may then enter m_body, but WriteFile no longer saves it.
    WriteObjectData(data, object, 0);
    // Taken before m_body grows: with 1000 bytes of header and body so far and 300 of record and
    // data, next is 1300.
    const std::uint32_t next = static_cast<std::uint32_t>(kHeaderSize + m_body.size() + record.size() + data.size());
    Patch32(record, kObjectNextOffset, next);
    m_body += record;
    m_body += data;
    ++m_count;
}

void CModelWriter::AddRawRecord(std::int32_t classCode, std::string_view payload) {
    using namespace modelfile;
    std::string record(kObjectRecordSize, '\0');
    std::memcpy(record.data() + kObjectClassOffset, &classCode, 4);
    // Only the payload's length matters here, since the offset is what lets a reader step over the
    // record.
    Patch32(record, kObjectNextOffset,
            static_cast<std::uint32_t>(kHeaderSize + m_body.size() + record.size() + payload.size()));
    m_body += record;
    m_body.append(payload);
    ++m_count;
}

bool CModelWriter::WriteNode(std::string& out, const CDynamicObject& object) {
    using namespace modelfile;
    std::uint8_t node[kNodeRecordSize] = {};
    const std::string& name = object.GetName();
    // The name must leave at least one zero behind it in the field, and an inner zero would cut it
    // short for code reading it as a C string.
    if (name.size() >= static_cast<std::size_t>(kNodeNameSize) || name.find('\0') != std::string::npos) {
        Fail("Nombre de objeto no valido", name);
        return false;
    }
    std::memcpy(node, name.data(), name.size());
    const std::int32_t classCode = ClassCodeOf(object);
    std::memcpy(node + kNodeClassOffset, &classCode, 4);
    PutParts(node + kNodeAffineOffset, object.GetAffineParts());
    Put(out, node, sizeof node);
    return true;
}

bool CModelWriter::WriteObjectData(std::string& out, const CDynamicObject& object, int depth) {
    using namespace modelfile;
    // Ends the recursion before anything is written: the top object has depth 0, so kMaxDepth
    // levels fit and the next one is refused.
    if (depth >= kMaxDepth) {
        Fail("Arbol demasiado profundo", object.GetName());
        return false;
    }
    const std::int32_t classCode = ClassCodeOf(object);
    if (classCode == CLASS_MORPH) return WriteMorphData(out, object, depth);
    if (classCode == CLASS_SKELETON) {
        Fail("Un esqueleto no puede ser hijo", object.GetName());
        return false;
    }
    if (!WriteNode(out, object)) return false;
    if (classCode == CLASS_DYNAMIC) {
        Put32(out, object.GetChildCount());
    } else {
        // Whatever is not a plain node, a morph or a skeleton is cast to a mesh object without a
        // check, so a new class code needs its own branch before this one.
        const auto& meshObject = static_cast<const CDynamicMeshObject&>(object);
        std::uint8_t header[kMeshHeaderSize] = {};
        header[kMeshHeaderCountOffset] = static_cast<std::uint8_t>(meshObject.GetMeshCount());
        const vector3<float>& M = meshObject.GetMeshBoxMax();
        const vector3<float>& m = meshObject.GetMeshBoxMin();
        // Maximum corner first, then the minimum.
        const float box[6] = {M.x, M.y, M.z, m.x, m.y, m.z};
        std::memcpy(header + kMeshHeaderBoxOffset, box, sizeof box);
        const std::uint32_t children = object.GetChildCount();
        std::memcpy(header + kMeshHeaderChildrenOffset, &children, 4);
        Put(out, header, sizeof header);
        for (std::size_t i = 0; i < meshObject.GetMeshCount(); ++i)
            if (!WriteMesh(out, *meshObject.GetMesh(i))) {
                Fail("Malla no valida en objeto", object.GetName());
                return false;
            }
        // The collision mesh sits between the meshes and the children. It is required, because the
        // class code already written in the node announces it.
        if (classCode == CLASS_COLLISION) {
            const C_CollisionMesh* collision = static_cast<const CDynamicCollisionObject&>(object).GetCollisionMesh();
            if (!collision) {
                Fail("Objeto de colision sin malla de colision", object.GetName());
                return false;
            }
            WriteCollisionMesh(out, *collision);
        }
    }
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i)
        if (!WriteObjectData(out, *object.GetChild(i), depth + 1)) return false;
    return true;
}

bool CModelWriter::WriteMorphData(std::string& out, const CDynamicObject& object, int depth) {
    using namespace modelfile;
    if (!WriteNode(out, object)) return false;
    Put32(out, object.GetChildCount());
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i) {
        const CDynamicObject* child = object.GetChild(i);
        // The reader takes nothing but mesh objects as frames.
        const std::int32_t childClass = child ? ClassCodeOf(*child) : 0;
        // Tested before the child is written; a null child has class 0 and is refused here too.
        if (childClass != CLASS_MESH && childClass != CLASS_COLLISION) {
            Fail("Hijo de morph que no es un objeto de mallas", object.GetName());
            return false;
        }
        if (!WriteObjectData(out, *child, depth + 1)) return false;
    }
    return true;
}

namespace {

// The material record of a mesh or skinned mesh; false when it cannot be written as read.
bool PutMaterial(std::string& out, const T_MeshMaterialDesc& material) {
    // Too many entries make the result false but do not stop the writing; the caller decides what
    // to do with the bytes.
    bool ok = material.entries.size() <= static_cast<std::size_t>(T_MeshMaterialDesc::kMaxEntries);
    Put32(out, material.value);
    Put32(out, static_cast<std::uint32_t>(material.entries.size()));
    Put32(out, material.flagWord);
    for (const T_MeshTextureRef& entry : material.entries) {
        // A fixed-size entry: the kind in bytes 0 to 3, the name from byte 4, the value in the
        // last byte. The zero fill terminates the name.
        char raw[T_MeshMaterialDesc::kEntrySize] = {};
        std::memcpy(raw, &entry.kind, 4);
        ok = ok && entry.name.size() < static_cast<std::size_t>(T_MeshMaterialDesc::kNameSize) &&
             entry.name.find('\0') == std::string::npos;
        // The limit keeps the copy inside the field even for a name just found too long.
        std::memcpy(raw + 4, entry.name.data(), std::min<std::size_t>(entry.name.size(), T_MeshMaterialDesc::kNameSize - 1));
        raw[T_MeshMaterialDesc::kEntrySize - 1] = static_cast<char>(entry.value);
        Put(out, raw, sizeof raw);
    }
    return ok;
}

}  // namespace

// Appends its bytes even when it returns false, and does not log: reporting the failure is up to
// the caller.
bool CModelWriter::WriteMesh(std::string& out, const C_Mesh& mesh) const {
    out.push_back(static_cast<char>(mesh.GetKind()));
    Put16(out, mesh.GetPrimitiveCount());
    Put16(out, mesh.GetMeshFlags());
    bool ok = true;
    // Only versions below kMaterialRecordBelow hold the material inside the mesh; written in
    // others it would shift every field after it.
    if (m_version < C_Mesh::kMaterialRecordBelow) ok = PutMaterial(out, mesh.GetMaterialDesc());
    const T_VertexFlags& flags = mesh.GetVertexFlags();
    Put32(out, mesh.GetVertexCount());
    Put32(out, mesh.GetVertexWord());
    if (m_version >= 410) {
        out.push_back(static_cast<char>(flags.blendWeights));
        out.push_back(static_cast<char>(flags.texCoords));
    }
    // The file stores a vertex count and no byte size, so the data must match the layout exactly:
    // 100 vertices of 56 bytes need 5600.
    ok = ok && mesh.GetVertexData().size() == std::size_t{mesh.GetVertexCount()} * flags.GetStride();
    Put(out, mesh.GetVertexData().data(), mesh.GetVertexData().size());
    Put32(out, static_cast<std::uint32_t>(mesh.GetIndices().size()));
    // Indices are 16-bit, hence two bytes each; the count before them is in indices, not bytes.
    Put(out, mesh.GetIndices().data(), mesh.GetIndices().size() * 2);
    return ok;
}

bool CModelWriter::WriteCollisionMesh(std::string& out, const C_CollisionMesh& mesh) {
    out.push_back(static_cast<char>(mesh.GetKind()));
    Put16(out, static_cast<std::uint16_t>(mesh.GetVertices().size()));
    Put16(out, static_cast<std::uint16_t>(mesh.GetVectors().size()));
    Put16(out, static_cast<std::uint16_t>(mesh.GetGroups().size()));
    Put16(out, mesh.GetHeaderValue());
    for (const auto* list : {&mesh.GetVertices(), &mesh.GetVectors()})
        for (const vector3<float>& p : *list) {
            PutFloat(out, p.x);
            PutFloat(out, p.y);
            PutFloat(out, p.z);
        }
    for (const T_CollisionGroup& group : mesh.GetGroups()) {
        out.push_back(static_cast<char>(group.kind));
        Put16(out, static_cast<std::uint16_t>(group.polygons.size()));
        for (const T_CollisionPolygon& polygon : group.polygons) {
            // A polygon takes 3 bytes plus 2 per index: 9 for a triangle, 11 for a quad.
            out.push_back(static_cast<char>(polygon.indices.size()));
            Put16(out, polygon.value);
            for (std::uint16_t index : polygon.indices) Put16(out, index);
        }
    }
    return true;
}

std::string CModelWriter::GetBytes() const {
    using namespace modelfile;
    // The offsets in m_body were computed with kHeaderSize bytes in front, so the header must be
    // exactly that long.
    std::string out(kHeaderSize, '\0');
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    const std::uint16_t version = static_cast<std::uint16_t>(m_version);
    std::memcpy(out.data() + kVersionOffset, &version, 2);
    std::memcpy(out.data() + kCountOffset, &m_count, 4);
    out += m_body;
    return out;
}

bool CModelWriter::WriteFile(const std::filesystem::path& path) const {
    if (!m_valid) return false;
    const std::string bytes = GetBytes();
    // Written beside the target, so the rename stays in one directory and the old file gives way
    // only to a complete new one.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // One test covers opening, writing and flushing, since a stream that has failed stays
        // failed.
        if (!file.flush()) {
            ZR_LOG(LOG_LEVEL_ERROR, "CModelWriter::WriteFile", "No se pudo escribir %s", temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    // The block above has closed the stream by now; some platforms refuse to rename an open file.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        ZR_LOG(LOG_LEVEL_ERROR, "CModelWriter::WriteFile", "No se pudo renombrar %s", temporary.c_str());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}


void CModelWriter::AddSkeleton(const CSkeleton& skeleton) {
    if (!skeleton.GetRootBone()) {
        Fail("Esqueleto sin huesos", skeleton.GetName());
        return;
    }
    // File offset of the first byte of data. It holds because m_body does not change until the
    // end, which also means a failed skeleton leaves no bytes behind.
    const std::size_t base = modelfile::kHeaderSize + m_body.size();
    std::string data;
    if (!WriteBone(data, *skeleton.GetRootBone(), base)) return;
    if (skeleton.GetSkinSource() && !WriteSkin(data, *skeleton.GetSkinSource(), base + data.size())) return;
    // The top-level record ends after the skin block.
    Patch32(data, modelfile::kObjectNextOffset, static_cast<std::uint32_t>(base + data.size()));
    m_body += data;
    ++m_count;
}

// base is the file offset of the first byte of out and stays the same through the recursion,
// unlike in WriteSkin, where it belongs to the block itself.
bool CModelWriter::WriteBone(std::string& out, const CBone& bone, std::size_t base) {
    using namespace modelfile;
    const std::size_t at = out.size();
    std::string record(kObjectRecordSize, '\0');
    const std::int32_t classCode = CLASS_SKELETON;
    std::memcpy(record.data() + kObjectClassOffset, &classCode, 4);
    out += record;
    std::uint8_t node[kNodeRecordSize] = {};
    const std::string& name = bone.GetName();
    if (name.size() >= static_cast<std::size_t>(kNodeNameSize) || name.find('\0') != std::string::npos) {
        Fail("Nombre de hueso no valido", name);
        return false;
    }
    std::memcpy(node, name.data(), name.size());
    node[kNodeChildBonesOffset] = static_cast<std::uint8_t>(bone.GetChildCount());
    std::memcpy(node + kNodeClassOffset, &classCode, 4);
    std::memcpy(node + kNodeBindOffset, bone.GetBindRows(), 48);
    PutParts(node + kNodeAffineOffset, bone.GetRestParts());
    PutParts(node + kNodePoseOffset, bone.GetInitialPose());
    Put(out, node, sizeof node);
    for (int i = 0; i < bone.GetChildCount(); ++i)
        if (!WriteBone(out, *bone.GetChild(i), base)) return false;
    // Known only once the children are in: next points past the whole subtree. With base 1000 and
    // 600 bytes in out it is 1600.
    Patch32(out, at + kObjectNextOffset, static_cast<std::uint32_t>(base + out.size()));
    return true;
}

bool CModelWriter::WriteSkin(std::string& out, const T_SkinSource& skin, std::size_t base) {
    using namespace modelfile;
    const std::size_t at = out.size();
    std::string record(kObjectRecordSize, '\0');
    const std::int32_t classCode = CLASS_SKIN;
    std::memcpy(record.data() + kObjectClassOffset, &classCode, 4);
    out += record;
    out.append(static_cast<std::size_t>(kNodeRecordSize), '\0');
    const T_SkinVertexPool& pool = skin.pool;
    Put32(out, static_cast<std::uint32_t>(pool.corners.size()));
    Put(out, pool.corners.data(), pool.corners.size() * sizeof(T_SkinCorner));
    Put32(out, static_cast<std::uint32_t>(pool.weightSets.size()));
    // Each set carries its own count, then 8 bytes per weight: a set of two takes 4 + 16 = 20
    // bytes.
    for (const auto& set : pool.weightSets) {
        Put32(out, static_cast<std::uint32_t>(set.size()));
        for (const T_SkinWeight& w : set) {
            Put32(out, static_cast<std::uint32_t>(w.bone));
            PutFloat(out, w.weight);
        }
    }
    for (const auto* table : {&pool.positions, &pool.normals, &pool.tangents}) {
        Put32(out, static_cast<std::uint32_t>(table->size()));
        Put(out, table->data(), table->size() * 12);
    }
    Put32(out, static_cast<std::uint32_t>(pool.texCoords.size()));
    Put(out, pool.texCoords.data(), pool.texCoords.size() * 8);
    Put32(out, static_cast<std::uint32_t>(skin.records.size()));
    Put32(out, skin.reserved);
    for (const T_SkinRecord& r : skin.records) {
        // The count is stored in 16 bits: 65536 triangles would be written as 0 and everything
        // after them misread.
        if (r.triangles.size() > 0xFFFF) {
            Fail("Malla de piel con mas de 65535 triangulos", "");
            return false;
        }
        Put16(out, static_cast<std::uint16_t>(r.triangles.size()));
        Put(out, r.triangles.data(), r.triangles.size() * sizeof(T_SkinTriangle));
        if (m_version < C_Mesh::kMaterialRecordBelow && !PutMaterial(out, r.material)) {
            Fail("Material de piel no valido", "");
            return false;
        }
    }
    // out already holds the bones before at, so only the block's own length is added: base 5000,
    // at 800 and 1100 bytes in out give 5300.
    Patch32(out, at + kObjectNextOffset, static_cast<std::uint32_t>(base + out.size() - at));
    return true;
}
