// Skinned sub-meshes: a skeleton's triangle list over its shared skin-vertex tables, split into
// meshes whose vertices carry four bone weights and four indices into a palette of at most 20
// bones, so that one draw needs at most 20 bone matrices (vertex constants from register 10).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Scene/Mesh.h"

class CModelStream;

// One corner of the skin: numbers into the tables of the pool.
struct T_SkinCorner {
    std::uint32_t weightSet = 0;
    std::uint32_t position = 0;
    std::uint32_t normal = 0;
    std::uint32_t tangent = 0;
    std::uint32_t texCoord = 0;
};

struct T_SkinWeight {
    std::int32_t bone = 0;
    float weight = 0.0f;
};

// The skin tables of a skeleton's model file.
struct T_SkinVertexPool {
    std::vector<T_SkinCorner> corners;
    std::vector<std::vector<T_SkinWeight>> weightSets;
    std::vector<vector3<float>> positions;
    std::vector<vector3<float>> normals;
    std::vector<vector3<float>> tangents;
    std::vector<std::array<float, 2>> texCoords;

    // Reads the six tables; false (logged) for counts the file cannot hold.
    bool Read(CModelStream& stream);
    // Every corner's numbers inside the tables; false (logged) otherwise.
    bool Check(const char* source) const;
};

struct T_SkinTriangle {
    std::uint32_t corners[3] = {0, 0, 0};
};

// One skinned-mesh record as the file holds it.
struct T_SkinRecord {
    std::vector<T_SkinTriangle> triangles;
    T_MeshMaterialDesc material;
};

class CSkinMesh : public C_Mesh {
public:
    static constexpr int kPaletteLimit = 20;
    // Position, blend weights and indices, normal, texture coordinates, tangent: 64 bytes.
    static constexpr std::uint32_t kVertexFlags = VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT | VF_BLENDINDICES;
    static constexpr int kStride = 64;
    static T_VertexFlags SkinFormat() { return T_VertexFlags(kVertexFlags, 4, 1); }

    static TRefPtr<CSkinMesh> Create() { return TRefPtr<CSkinMesh>(new CSkinMesh()); }

    // Reads one skinned-mesh record (triangle count, triangles, the material record below version
    // 500) and appends the sub-meshes built from it. record, when given, receives what was read.
    // False (logged) for a short record or a corner number outside the pool.
    static bool ReadRecord(CModelStream& stream, const char* textureFolder, int version, const T_SkinVertexPool& pool,
                           std::vector<TRefPtr<CSkinMesh>>& meshes, T_SkinRecord* record = nullptr);
    // Splits the triangles into sub-meshes of at most limit palette bones (the test's reference
    // drawing asks for larger palettes) and appends them. Corners must be inside the pool.
    static void BuildAll(const T_SkinVertexPool& pool, const std::vector<T_SkinTriangle>& triangles,
                         const T_MeshMaterialDesc& material, std::vector<TRefPtr<CSkinMesh>>& meshes,
                         int limit = kPaletteLimit);

    // Fills this sub-mesh from the pending triangles its palette and its 16-bit buffers take, in
    // order; the others stay pending. With an empty palette at least one triangle is taken: one
    // whose corners name more bones than the palette holds keeps only the four pairs per corner
    // that are drawn.
    void Build(const T_SkinVertexPool& pool, std::vector<T_SkinTriangle>& pending, const T_MeshMaterialDesc& material,
               int limit = kPaletteLimit);

    // The bone's palette position, appended when absent; -1 when absent and the palette is full.
    std::int32_t AddBone(std::int32_t bone, int limit = kPaletteLimit);
    std::int32_t FindBone(std::int32_t bone) const;
    const std::vector<std::int32_t>& GetPalette() const { return m_palette; }

    // The slot materials: 0 shadow-map depth, 1 penumbra fog, 2 and 3 lit normal-mapped (variant
    // 6 adds the camouflage stage). Nothing when the diffuse texture cannot be loaded.
    void SetupMaterials(const std::string& diffusePath, int variant);
    int RebuildMaterials(int variant);
    bool ReservedSkinQuery(int) const { return false; }

protected:
    CSkinMesh() = default;
    ~CSkinMesh() override = default;

private:
    std::vector<std::int32_t> m_palette;
};
