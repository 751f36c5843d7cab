// The drawable unit of a model, as its record in the model file gives it: primitive kind and
// count, flags, the material description (texture references by name), the interleaved vertices
// and the 16-bit indices. Device regions, declarations and materials are made from this data when
// the mesh is prepared for drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceObject.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/VertexFormat.h"

class CModelStream;

// One texture entry of a material record.
struct T_MeshTextureRef {
    std::uint32_t kind = 0;
    std::string name;  // as stored (at most 63 characters)
    std::string path;  // the texture folder followed by the name
    std::uint8_t value = 255;
};

struct T_MeshMaterialDesc {
    static constexpr int kMaxEntries = 8;
    static constexpr int kNameSize = 64;
    static constexpr int kEntrySize = 69;
    static constexpr std::size_t kMaxPath = 247;

    std::uint32_t value = 0;
    std::vector<T_MeshTextureRef> entries;
    std::uint32_t flagWord = 0;  // non-zero: alpha from the texture
    bool HasFlag() const { return flagWord != 0; }
};

enum : std::uint16_t { MESH_FLAG_TRANSLUCENT = 2 };

class C_Mesh final : public CResourceObject {
public:
    // Files below this version carry a material record in every mesh.
    static constexpr int kMaterialRecordBelow = 500;

    static TRefPtr<C_Mesh> Create();

    // One mesh record at the stream's position, laid out for the file version. False (logged)
    // when the record is short or inconsistent: more than eight texture entries, a name without
    // its terminator or a path too long, vertices or indices the file cannot hold or a device
    // buffer could not take, an index beyond the vertices, more primitives than the data draws.
    bool Load(CModelStream& stream, const char* textureFolder, int version);

    std::uint8_t GetKind() const { return m_kind; }
    std::uint16_t GetPrimitiveCount() const { return m_primitiveCount; }
    std::uint16_t GetMeshFlags() const { return m_meshFlags; }
    bool IsTranslucent() const { return (m_meshFlags & MESH_FLAG_TRANSLUCENT) != 0; }
    const T_MeshMaterialDesc& GetMaterialDesc() const { return m_material; }
    // The vertex block: the word as stored (a vertex code below 410, the older flags at 410, the
    // flags after), the layout it stands for, and the interleaved vertices.
    std::uint32_t GetVertexWord() const { return m_vertexWord; }
    const T_VertexFlags& GetVertexFlags() const { return m_vertexFlags; }
    std::uint32_t GetVertexCount() const { return m_vertexCount; }
    const std::vector<std::uint8_t>& GetVertexData() const { return m_vertices; }
    const std::vector<std::uint16_t>& GetIndices() const { return m_indices; }

    // For builders (the model tool, tests): the same checks as a read, minus the stream.
    void SetHead(std::uint8_t kind, std::uint16_t primitiveCount, std::uint16_t flags);
    void SetMaterialDesc(const T_MeshMaterialDesc& material) { m_material = material; }
    // word as it is to be stored for the version; flags the layout it stands for.
    void SetVertices(std::uint32_t word, const T_VertexFlags& flags, std::uint32_t count, std::vector<std::uint8_t> data);
    void SetIndices(std::vector<std::uint16_t> indices) { m_indices = std::move(indices); }

    // Elements (indices, or vertices without indices) the primitive count needs.
    std::uint32_t GetNeededElements() const;

    // Materials: the default one (from the material record) and the per-purpose slots, 8 at
    // first, grown by doubling up to 16.
    static constexpr int kInitialSlots = 8;
    static constexpr int kMaxSlots = 16;
    bool SetShader(TRefPtr<CShader> shader);
    // The default material with a reference for the caller, or null.
    TRefPtr<CShader> GetShader() const { return m_shader; }
    // False, nothing changed, for an index of 16 or more. A slot material whose first texture has
    // an alpha format (and is no normal or specular map) marks the mesh translucent.
    bool SetShaderSlot(TRefPtr<CShader> shader, int slot);
    // Null for an empty slot or one beyond the slots.
    TRefPtr<CShader> GetShaderSlot(int slot) const;
    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    // Makes this mesh draw what the other draws: head and data, the default material and the
    // slots shared, except per-instance slot materials, which are duplicated.
    void CopyFrom(const C_Mesh& other);

    std::uint32_t GetMemorySize() const override { return 0; }
    static int GetLiveCount() { return s_liveCount; }

protected:
    ~C_Mesh() override;

private:
    C_Mesh();
    bool ReadMaterial(CModelStream& stream, const char* textureFolder);
    bool ReadVertices(CModelStream& stream, int version);
    bool ReadIndices(CModelStream& stream);

    std::uint8_t m_kind = 0;
    std::uint16_t m_primitiveCount = 0;
    std::uint16_t m_meshFlags = 0;
    T_MeshMaterialDesc m_material;
    std::uint32_t m_vertexWord = 0;
    T_VertexFlags m_vertexFlags;
    std::uint32_t m_vertexCount = 0;
    std::vector<std::uint8_t> m_vertices;
    std::vector<std::uint16_t> m_indices;
    TRefPtr<CShader> m_shader;
    std::vector<TRefPtr<CShader>> m_slots = std::vector<TRefPtr<CShader>>(kInitialSlots);

    static int s_liveCount;
};
