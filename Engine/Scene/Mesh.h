// The drawable unit of a model, as its record in the model file gives it: primitive kind and
// count, flags, the material description (texture references by name), the interleaved vertices
// and the 16-bit indices. With a device the mesh also holds what drawing needs: a vertex region of
// the shared static buffers, an index region, the vertex declaration and its default material.
// The data copies stay, for the model writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceObject.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/VertexFormat.h"

class CIndexRgn;
class CModelStream;
class CStaticVertexBuffer;
class CVertexDeclaration;
class CVertexRgn;
struct T_Region;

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

    // The record at the stream's position, appended to this description. False (logged) when it
    // is short, has more than eight entries, a name without its terminator or a path too long.
    bool Read(CModelStream& stream, const char* textureFolder);
};

enum : std::uint16_t { MESH_FLAG_TRANSLUCENT = 2 };

class C_Mesh : public CResourceObject {
public:
    // Files below this version carry a material record in every mesh.
    static constexpr int kMaterialRecordBelow = 500;

    static TRefPtr<C_Mesh> Create();
    // A mesh over regions someone else filled; its declaration follows the vertex region's buffer
    // format. No material until one is set. Null without a vertex region.
    static TRefPtr<C_Mesh> CreateFromRegions(int kind, TRefPtr<CIndexRgn> indices, TRefPtr<CVertexRgn> vertices,
                                             std::uint16_t primitiveCount, std::uint16_t flags);
    // count empty meshes nobody holds yet (the caller takes them from the registry); the registry
    // position of the first, -1 for a count below 1.
    static int CreateMany(int count);
    // Every live mesh in the order of construction.
    static const std::vector<C_Mesh*>& GetRegistry();

    // One mesh record at the stream's position, laid out for the file version. False (logged)
    // when the record is short or inconsistent: more than eight texture entries, a name without
    // its terminator or a path too long, vertices or indices the file cannot hold or a device
    // buffer could not take, an index beyond the vertices, more primitives than the data draws.
    // When a device exists the regions, the declaration and the default material are made too;
    // without one (tools) the mesh stays data only.
    bool Load(CModelStream& stream, const char* textureFolder, int version);
    // What drawing needs, from the data: regions, declaration, ranges and the default material
    // from the material description. False (logged) when the device refuses the regions; the mesh
    // then draws nothing. Builders call it after setting the data.
    bool CreateDeviceObjects();

    // Draws once per pass of the material; nothing without a material or a vertex region. The
    // owner sets the world transform first.
    virtual void Render(CShader* material);
    // With slot s's material, or the default one for a negative s or an empty slot. False, nothing
    // drawn, for a slot beyond the slots or when there is no material to draw with.
    virtual bool RenderSlot(int slot);
    // Whether RenderCopies can draw the slot's material: a plain mesh that keeps its vertices
    // (positions, normals, tangents and binormals moved; no skin) and indices in bounds,
    // and a material of one pass, so the copies keep the order single draws give them.
    bool CanRenderCopies(int slot) const;
    // One copy of the mesh per world transform, in that order, in a single draw from memory: the
    // copies moved on the processor, the device's world set to identity. False, nothing drawn,
    // where CanRenderCopies says no.
    bool RenderCopies(int slot, const T_Matrix44* worlds, int count);
    // The pieces of RenderCopies: the mesh's triangles as a list moved by world appended to the
    // vertices (false, nothing appended, where CanRenderCopies says no), and vertices so gathered
    // from meshes of one material and layout drawn in one draw with the slot's material.
    bool AppendMovedTriangles(int slot, const T_Matrix44& world, std::vector<std::uint8_t>* vertices) const;
    bool DrawMovedTriangles(int slot, const std::vector<std::uint8_t>& vertices) const;
    virtual bool ReservedQuery(int) const { return false; }

    // Device side.
    CVertexRgn* GetVertexRegion() const { return m_vertexRegion.Get(); }
    CIndexRgn* GetIndexRegion() const { return m_indexRegion.Get(); }
    CVertexDeclaration* GetDeclaration() const { return m_declaration.Get(); }
    // D3DPT_TRIANGLELIST for kind 1 and unknown kinds, strip for 2, fan for 3.
    std::int32_t GetPrimitiveType() const { return m_primitiveType; }
    const T_Region* GetVertexRange() const { return m_vertexRange; }
    const T_Region* GetIndexRange() const { return m_indexRange; }
    // Builds the default material from the material description (stages for entry kinds 1 and 2,
    // textures through the registry; alpha-tested when the material flag is set).
    void CreateDefaultMaterial();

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
    // The material RenderSlot draws the slot with (null for none).
    CShader* SlotMaterial(int slot) const;
    bool SetShader(TRefPtr<CShader> shader);
    // The default material with a reference for the caller, or null.
    TRefPtr<CShader> GetShader() const { return m_shader; }
    // False, nothing changed, for an index of 16 or more. A slot material whose first texture has
    // an alpha format (and is no normal or specular map) marks the mesh translucent.
    bool SetShaderSlot(TRefPtr<CShader> shader, int slot);
    // Null for an empty slot or one beyond the slots.
    TRefPtr<CShader> GetShaderSlot(int slot) const;
    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    // Makes this mesh draw what the other draws: head and data, the regions, the declaration, the
    // default material and the slots shared, except per-instance slot materials, which are
    // duplicated.
    void CopyFrom(const C_Mesh& other);

    std::uint32_t GetMemorySize() const override { return 0; }
    static int GetLiveCount() { return static_cast<int>(GetRegistry().size()); }

protected:
    // Skinned meshes derive from it; everyone else goes through Create.
    C_Mesh();
    ~C_Mesh() override;

private:
    bool ReadVertices(CModelStream& stream, int version);
    bool ReadIndices(CModelStream& stream);
    void UpdatePrimitiveType();
    void UpdateDrawRanges();
    void SetDeclarationFor(const CStaticVertexBuffer& buffer);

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
    std::int32_t m_primitiveType = D3DPT_TRIANGLELIST;
    TRefPtr<CVertexDeclaration> m_declaration;
    TRefPtr<CIndexRgn> m_indexRegion;
    TRefPtr<CVertexRgn> m_vertexRegion;
    const T_Region* m_vertexRange = nullptr;
    const T_Region* m_indexRange = nullptr;
};
