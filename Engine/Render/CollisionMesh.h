// The polygon mesh a collision object tests rays against, read from model data. The kind byte,
// the header value, the second vector array, group kinds and polygon values are stored as read;
// the collision code gives them their meaning.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/ModelVertices.h"
#include "Engine/Render/ResourceObject.h"

struct T_CollisionPolygon {
    std::uint16_t value = 0;
    std::vector<std::uint16_t> indices;  // into the mesh's vertices
};

struct T_CollisionGroup {
    std::uint8_t kind = 0;
    std::vector<T_CollisionPolygon> polygons;
};

class C_CollisionMesh final : public CResourceObject {
public:
    // Reads the mesh's payload; null (logged) when it is short or names vertices it does not hold.
    static TRefPtr<C_CollisionMesh> Load(CGeometryReader& reader);
    static TRefPtr<C_CollisionMesh> Load(CFastFile& file);
    static TRefPtr<C_CollisionMesh> Load(CDataFile& file);
    // A mesh built in memory (model tools, tests); null (logged) when a count exceeds what the
    // file's 16-bit fields hold, a polygon has more than 255 corners or names a missing vertex.
    static TRefPtr<C_CollisionMesh> Create(std::uint8_t kind, std::uint16_t headerValue,
                                           std::vector<vector3<float>> vertices, std::vector<vector3<float>> vectors,
                                           std::vector<T_CollisionGroup> groups);

    // The live meshes; logs their number when asked and there are any.
    static int ReportRemaining(bool log);
    static const std::vector<C_CollisionMesh*>& GetList();

    std::uint8_t GetKind() const { return m_kind; }
    std::uint16_t GetHeaderValue() const { return m_headerValue; }
    const std::vector<vector3<float>>& GetVertices() const { return m_vertices; }
    const std::vector<vector3<float>>& GetVectors() const { return m_vectors; }
    const std::vector<T_CollisionGroup>& GetGroups() const { return m_groups; }

    std::uint32_t GetMemorySize() const override;

protected:
    ~C_CollisionMesh() override;

private:
    C_CollisionMesh();

    std::uint8_t m_kind = 0;
    std::uint16_t m_headerValue = 0;
    std::vector<vector3<float>> m_vertices;
    std::vector<vector3<float>> m_vectors;
    std::vector<T_CollisionGroup> m_groups;
};
