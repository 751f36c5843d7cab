// Writes model files: the header, one object record per top-level object and every object's data
// as the reader takes it. Bytes the reader does not use are written as zeros. The model tool and
// the tests share this one writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "Engine/Scene/ModelFile.h"

class CDynamicObject;
class CDynamicMeshObject;
class C_Mesh;
class C_CollisionMesh;
class CBone;
class CSkeleton;
struct T_SkinSource;

class CModelWriter {
public:
    explicit CModelWriter(int version = modelfile::kMaxVersion);

    // One top-level object with its whole tree.
    void AddObject(const CDynamicObject& object);
    // A skeleton: an object record and a node record per bone, depth first (the root's record is
    // the top-level one), then its skin block when it has one. AddObject sends skeletons here.
    void AddSkeleton(const CSkeleton& skeleton);
    // A top-level record of any class code with an opaque payload, for records the reader steps
    // over by their offset (skeletons, morph objects).
    void AddRawRecord(std::int32_t classCode, std::string_view payload);

    // False when something could not be written as the format holds it (logged once each).
    bool IsValid() const { return m_valid; }
    // The whole file; the header counts the records added.
    std::string GetBytes() const;
    // Through a temporary name, renamed into place; false when invalid or on an I/O error.
    bool WriteFile(const std::filesystem::path& path) const;

    // The pieces, for other writers and tests.
    bool WriteMesh(std::string& out, const C_Mesh& mesh) const;
    static bool WriteCollisionMesh(std::string& out, const C_CollisionMesh& mesh);

    // The skin block: its object record (class 1536), an empty node record, the tables and the
    // skinned-mesh records. base is the file offset the block starts at.
    bool WriteSkin(std::string& out, const T_SkinSource& skin, std::size_t base);

private:
    bool WriteBone(std::string& out, const CBone& bone, std::size_t base);
    bool WriteNode(std::string& out, const CDynamicObject& object);
    bool WriteObjectData(std::string& out, const CDynamicObject& object, int depth);
    // Node record, child count and the frame children, which must be mesh objects.
    bool WriteMorphData(std::string& out, const CDynamicObject& object, int depth);
    void Fail(const char* what, const std::string& name);

    int m_version;
    std::int32_t m_count = 0;
    std::string m_body;  // everything after the header
    bool m_valid = true;
};
