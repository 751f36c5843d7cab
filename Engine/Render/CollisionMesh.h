// The polygon mesh a collision object tests rays against, read from model data. The kind byte is
// the mesh's attribute mask, the second vector array holds the polygon normals, a group's kind is
// the attribute its polygons report and a polygon's value indexes its normal; the header value is
// stored as read.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/ModelVertices.h"
#include "Engine/Render/ResourceObject.h"

struct T_CollisionPolygon {
    std::uint16_t value = 0;
    std::vector<std::uint16_t> indices;  // into the mesh's vertices
};

// RayTest flags: the low byte is the attribute mask of the test; this bit lets polygons facing away
// from the ray be hit too.
constexpr std::uint32_t COLLISION_RAY_MASK = 0xFF;
constexpr std::uint32_t COLLISION_RAY_BACKFACES = 0x100;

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

    // The nearest polygon the ray (object space) meets among the groups whose attribute shares a bit
    // with the flags' low byte: its hit point, stored normal and group attribute, each written when
    // given. Polygons facing away are skipped unless COLLISION_RAY_BACKFACES is set; at equal
    // distances the earlier polygon in group and polygon order wins. Polygons of fewer than three
    // corners, with all corners on one line, or naming a normal the mesh does not hold never hit.
    bool RayTest(const T_Ray& ray, vector3<float>* hitPoint, vector3<float>* hitNormal, std::uint16_t* attribute,
                 std::uint32_t flags) const;

    std::uint32_t GetMemorySize() const override;

protected:
    ~C_CollisionMesh() override;

private:
    // A polygon as the ray test reads it: the plane (normal and normal · first corner) and its
    // edges, each the side vector (corner - next corner) × normal with its corner. These are the
    // very products the test would form per ray, computed once.
    struct Face {
        vector3<float> normal;
        float plane = 0.0f;
        std::uint32_t firstEdge = 0;
        std::uint32_t order = 0;  // position in group and polygon order, for ties
        std::uint8_t edgeCount = 0;
        std::uint8_t attribute = 0;
    };
    struct Edge {
        vector3<float> side;
        vector3<float> corner;
    };
    // Bounding-volume tree node: a leaf holds faces [index, index + count); an inner node's first
    // child follows it and its second is at index. attributes is the union of its faces' ones.
    struct Node {
        vector3<float> min;
        vector3<float> max;
        std::uint32_t index = 0;
        std::uint16_t count = 0;
        std::uint8_t attributes = 0;
    };
    struct Candidate;

    C_CollisionMesh();
    void Prepare(const char* name);
    void TestFace(const Face& face, const T_Ray& ray, bool backFaces, Candidate& best) const;

    std::uint8_t m_kind = 0;
    std::uint16_t m_headerValue = 0;
    std::vector<vector3<float>> m_vertices;
    std::vector<vector3<float>> m_vectors;
    std::vector<T_CollisionGroup> m_groups;

    // Faces in tree leaf order, then from m_looseFaces on those no box can bound (concave, wound
    // against their normal or nearly degenerate), which every ray tests.
    std::vector<Face> m_faces;
    std::vector<Edge> m_edges;
    std::vector<Node> m_nodes;
    std::uint32_t m_looseFaces = 0;
    std::uint8_t m_looseAttributes = 0;
    float m_extent = 0.0f;  // largest absolute coordinate of the tree's boxes
};

