/*
 * Reads mesh records from a model stream, keeps their vertices and indices in memory, places them
 * in device regions and draws them with a material. Load takes the head, material, vertices and
 * indices in that order, since the indices are checked against the vertex count, and then calls
 * CreateDeviceObjects if a device exists. Render works from the cached ranges, declaration and
 * primitive type, which have to be refreshed whenever the regions or the kind change. The copy
 * path works from the vertices in memory: it unfolds the triangles, moves them by each world
 * transform and draws them together. Live meshes share one registry of plain pointers.
 */
#include "Engine/Scene/Mesh.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <typeinfo>

#include "Engine/Render/IndexBuffer.h"
#include "Engine/Render/ModelVertices.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/VertexDecl.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelStream.h"
#include "Services/Log.h"

namespace {
// Created on first use, so a mesh constructed during static initialisation of another file still
// finds a working list. The pointers own nothing: the constructor adds a mesh and the destructor
// takes it out.
std::vector<C_Mesh*>& Registry() {
    static std::vector<C_Mesh*> list;
    return list;
}
}  // namespace

C_Mesh::C_Mesh() { Registry().push_back(this); }

// Erasing from the registry moves the later meshes down by one, so a registry position is good
// only until an earlier mesh dies.
C_Mesh::~C_Mesh() {
    auto& list = Registry();
    const auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
    m_kind = 0;
    m_primitiveCount = 0;
    m_meshFlags = 0;
    // The ranges are plain pointers obtained from the regions, so they are cleared before the
    // regions are released.
    m_vertexRange = m_indexRange = nullptr;
    // Regions first, then the materials, the declaration last.
    m_indexRegion = nullptr;
    m_vertexRegion = nullptr;
    for (TRefPtr<CShader>& slot : m_slots) slot = nullptr;
    m_shader = nullptr;
    m_declaration = nullptr;
}

const std::vector<C_Mesh*>& C_Mesh::GetRegistry() { return Registry(); }

TRefPtr<C_Mesh> C_Mesh::Create() { return TRefPtr<C_Mesh>(new C_Mesh()); }

// The first position is the registry size before the loop: with 5 live meshes and a count of 3 the
// result is 5, and the new meshes sit at 5, 6 and 7. The caller should take its references before
// any earlier mesh is destroyed, because that shifts these positions.
int C_Mesh::CreateMany(int count) {
    if (count < 1) return -1;
    const int first = static_cast<int>(Registry().size());
    for (int i = 0; i < count; ++i) new C_Mesh();
    return first;
}

// The result has a device side only: no vertices or indices are kept in memory, so CanRenderCopies
// refuses it until vertex data is set. A null index region is accepted and makes Render draw the
// vertices in sequence.
TRefPtr<C_Mesh> C_Mesh::CreateFromRegions(int kind, TRefPtr<CIndexRgn> indices, TRefPtr<CVertexRgn> vertices,
                                          std::uint16_t primitiveCount, std::uint16_t flags) {
    if (!vertices || !vertices->GetBuffer()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::CreateFromRegions", "Malla sin region de vertices");
        return nullptr;
    }
    TRefPtr<C_Mesh> mesh = Create();
    mesh->SetHead(static_cast<std::uint8_t>(kind), primitiveCount, flags);
    mesh->m_indexRegion = std::move(indices);
    mesh->m_vertexRegion = std::move(vertices);
    // Read through the member, because the vertices parameter was emptied by the move above. The
    // region has to be in place before both this call and UpdateDrawRanges.
    mesh->SetDeclarationFor(*mesh->m_vertexRegion->GetBuffer());
    mesh->UpdateDrawRanges();
    return mesh;
}

void C_Mesh::SetHead(std::uint8_t kind, std::uint16_t primitiveCount, std::uint16_t flags) {
    m_kind = kind;
    UpdatePrimitiveType();
    m_primitiveCount = primitiveCount;
    m_meshFlags = flags;
}

// Has to run after every change of m_kind, because drawing and unfolding read the cached type and
// not the kind.
void C_Mesh::UpdatePrimitiveType() {
    switch (m_kind) {
    case 2: m_primitiveType = D3DPT_TRIANGLESTRIP; break;
    case 3: m_primitiveType = D3DPT_TRIANGLEFAN; break;
    default: m_primitiveType = D3DPT_TRIANGLELIST; break;
    }
}

// Call it after any change to either region. A region that is gone gives a null range, which
// Render takes as "nothing to draw" for vertices and "not indexed" for indices.
void C_Mesh::UpdateDrawRanges() {
    m_vertexRange = m_vertexRegion ? m_vertexRegion->GetRegion() : nullptr;
    m_indexRange = m_indexRegion ? m_indexRegion->GetRegion() : nullptr;
}

// Picks the declaration from the format of the buffer and not from m_vertexFlags, so it also works
// for a mesh that has no vertex data of its own.
void C_Mesh::SetDeclarationFor(const CStaticVertexBuffer& buffer) {
    const T_VertexFormat& format = buffer.GetFormat();
    // The declarations of the model formats are one-stream; others are shared by equal format.
    const T_VertexFlags* stream0 = format.GetStream(0);
    // Rebuilding a format from stream 0 alone and comparing it with the whole shows whether the
    // buffer uses further streams.
    if (stream0 && format == T_VertexFormat(*stream0)) {
        m_declaration = CVertexDeclaration::Get(*stream0);
        return;
    }
    // Declarations with a zero reference count are passed over, so this mesh does not take hold of
    // one that nobody else holds.
    for (CVertexDeclaration* declaration : CVertexDeclaration::GetList())
        if (declaration->GetRefCount() != 0 && declaration->GetFormat() == format) {
            m_declaration = declaration;
            return;
        }
    m_declaration = TRefPtr<CVertexDeclaration>(new CVertexDeclaration(format));
}

// The maps point at the path strings inside m_material and the record points at the maps, so
// neither may change until FromMaterial has run. An empty description gives a record with no maps,
// and a material is still requested for it.
void C_Mesh::CreateDefaultMaterial() {
    std::vector<T_MaterialTextureMap> maps;
    maps.reserve(m_material.entries.size());
    for (const T_MeshTextureRef& entry : m_material.entries)
        maps.push_back({static_cast<std::int32_t>(entry.kind), entry.path.c_str()});
    T_MaterialRecord record;
    record.maps = maps.data();
    record.mapCount = static_cast<int>(maps.size());
    record.materialFlag = m_material.HasFlag() ? 1 : 0;
    T_ShaderDesc desc;
    desc.FromMaterial(record);
    m_shader = CShader::FindOrCreate(desc);
}

// Starts by dropping the old regions and refreshing the ranges, so that after a failure both
// ranges are null and Render returns early. A mesh without vertices succeeds with no vertex
// region, and one without indices is drawn unindexed.
bool C_Mesh::CreateDeviceObjects() {
    m_vertexRegion = nullptr;
    m_indexRegion = nullptr;
    m_declaration = nullptr;
    UpdateDrawRanges();
    if (m_vertexCount > 0) {
        m_vertexRegion = CStaticVertexBuffer::CreateRegionFromVertices(static_cast<int>(m_vertexCount),
                                                                       m_vertices.data(), m_vertexFlags);
        if (!m_vertexRegion) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Sin region para %u vertices", m_vertexCount);
            return false;
        }
        SetDeclarationFor(*m_vertexRegion->GetBuffer());
    }
    if (!m_indices.empty()) {
        m_indexRegion = AllocAndFillIndexRegion(m_indices.data(), static_cast<int>(m_indices.size()));
        if (!m_indexRegion) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Sin region para %u indices",
                   static_cast<unsigned>(m_indices.size()));
            // The vertex region was already made, so it is given back here. The ranges need no
            // refresh: they were nulled at the start and are set again only after both regions
            // exist.
            m_vertexRegion = nullptr;
            m_declaration = nullptr;
            return false;
        }
    }
    UpdateDrawRanges();
    CreateDefaultMaterial();
    return true;
}

// Streams, declaration and index buffer are bound once, and only the material changes between
// passes. The material is the one passed in: m_shader is not consulted, so the choice of a default
// belongs to SlotMaterial.
void C_Mesh::Render(CShader* material) {
    if (!material || !m_vertexRange || !m_declaration || m_primitiveCount == 0) return;
    C_Video* video = C_Video::GetInstancePtr();
    m_vertexRegion->SetStreamSource(0);
    m_declaration->Bind();
    const auto type = static_cast<D3DPRIMITIVETYPE>(m_primitiveType);
    const int passes = material->GetPassCount();
    if (m_indexRange) {
        video->SetIndices(m_indexRegion->GetBuffer()->GetBuffer());
        for (int p = 0; p < passes; ++p) {
            material->ApplyPass(p);
            // Indices count from the mesh's own first vertex, and the region's offset is added as
            // the base vertex. With a region at offset 100, index 5 fetches vertex 105, so the
            // stored indices need no rewriting when the mesh shares a buffer.
            video->DrawIndexedPrimitive(type, m_vertexRange->offset, 0, static_cast<UINT>(m_vertexRange->size),
                                        static_cast<UINT>(m_indexRange->offset), m_primitiveCount);
        }
    } else {
        for (int p = 0; p < passes; ++p) {
            material->ApplyPass(p);
            video->DrawPrimitive(type, static_cast<UINT>(m_vertexRange->offset), m_primitiveCount);
        }
    }
}

// With 8 slots, slot -1 and an empty slot 3 both give the default material, while slot 9 gives
// null. The result is a borrowed pointer, and it is also null when the default itself is missing.
CShader* C_Mesh::SlotMaterial(int slot) const {
    if (slot > 0 && slot >= GetSlotCount()) return nullptr;
    CShader* material = nullptr;
    if (slot >= 0 && slot < GetSlotCount()) material = m_slots[static_cast<std::size_t>(slot)].Get();
    return material ? material : m_shader.Get();
}

// Goes through the virtual Render, so a derived mesh draws in its own way with the material chosen
// here. True means a material was found; Render may still have drawn nothing, for instance with no
// vertex range.
bool C_Mesh::RenderSlot(int slot) {
    CShader* material = SlotMaterial(slot);
    if (!material) return false;
    Render(material);
    return true;
}

namespace {

// The vertex numbers of the mesh's triangles as a list, strips and fans unfolded with the
// facing each triangle had.
bool UnfoldTriangles(int primitiveType, std::uint16_t primitives, const std::vector<std::uint16_t>& indices,
                     std::uint32_t vertexCount, std::vector<std::uint32_t>* out) {
    // A list needs three elements per triangle; a strip or fan needs two more than its triangles,
    // so 4 triangles take 12 or 6. The two checks below have to come before the loop, because the
    // lookup itself does not test its bounds.
    const std::size_t needed = primitiveType == D3DPT_TRIANGLELIST ? std::size_t(primitives) * 3u : primitives + 2u;
    if (!indices.empty() && indices.size() < needed) return false;
    if (indices.empty() && vertexCount < needed) return false;
    // Without indices, the position in the sequence is itself the vertex number.
    const auto at = [&](std::size_t i) -> std::uint32_t { return indices.empty() ? std::uint32_t(i) : indices[i]; };
    out->clear();
    out->reserve(std::size_t(primitives) * 3u);
    for (std::size_t t = 0; t < primitives; ++t) {
        std::uint32_t a, b, c;
        if (primitiveType == D3DPT_TRIANGLELIST) {
            a = at(t * 3), b = at(t * 3 + 1), c = at(t * 3 + 2);
        } else if (primitiveType == D3DPT_TRIANGLESTRIP) {
            // Every second triangle of a strip runs the other way round.
            a = at(t + (t & 1)), b = at(t + 1 - (t & 1)), c = at(t + 2);
        } else {
            a = at(0), b = at(t + 1), c = at(t + 2);
        }
        // SetIndices stores indices unchecked, so they are tested here. Together with the size
        // test in CanRenderCopies this keeps the later vertex copies inside m_vertices.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) return false;
        out->insert(out->end(), {a, b, c});
    }
    return true;
}

}  // namespace

bool C_Mesh::CanRenderCopies(int slot) const {
    const CShader* material = SlotMaterial(slot);
    if (!material || material->GetPassCount() != 1 || !m_vertexRange || !m_declaration || m_primitiveCount == 0)
        return false;
    // The exact class is required, because a derived mesh may override Render and the copy path
    // would bypass that.
    if (typeid(*this) != typeid(C_Mesh)) return false;
    constexpr std::uint32_t kMoved = VF_BLENDINDICES;
    if (!(m_vertexFlags.flags & VF_POSITION) || (m_vertexFlags.flags & kMoved) || m_vertexFlags.blendWeights) return false;
    const CStaticVertexBuffer* buffer = m_vertexRegion ? m_vertexRegion->GetBuffer() : nullptr;
    const T_VertexFlags* layout = buffer ? buffer->GetFormat().GetStream(0) : nullptr;
    // The copies take their bytes from m_vertices but are drawn with the declaration made for the
    // buffer, so both layouts have to be the same.
    if (!layout || !(*layout == m_vertexFlags)) return false;
    const std::size_t stride = static_cast<std::size_t>(m_vertexFlags.GetStride());
    return stride > 0 && m_vertices.size() >= stride * m_vertexCount && m_vertexCount > 0;
}

// Tests that can fail come before the output is resized, so a refusal leaves the vertices gathered
// so far as they were. Unfolding repeats shared vertices: a strip of 2 triangles over 4 vertices
// appends 6.
bool C_Mesh::AppendMovedTriangles(int slot, const T_Matrix44& m, std::vector<std::uint8_t>* out) const {
    if (!out || !CanRenderCopies(slot)) return false;
    // Kept between calls to reuse its memory, one per thread. UnfoldTriangles clears it before
    // filling it.
    thread_local std::vector<std::uint32_t> triangles;
    if (!UnfoldTriangles(m_primitiveType, m_primitiveCount, m_indices, m_vertexCount, &triangles)) return false;
    const std::size_t stride = static_cast<std::size_t>(m_vertexFlags.GetStride());
    // Byte offsets of the normal, tangent and binormal within a vertex, with a negative value for
    // one to be skipped.
    int directions[3] = {m_vertexFlags.OffsetOfNormal(), -1, -1};
    // Tangent and binormal follow the texture-coordinate sets.
    int after = m_vertexFlags.OffsetOfTexCoords();
    // A coordinate set takes 8 bytes and a tangent 12. With two sets starting at byte 24, the
    // tangent is at 40 and the binormal at 52; without a tangent the binormal moves up to 40.
    if (after >= 0) after += 8 * m_vertexFlags.texCoords;
    if (after >= 0 && (m_vertexFlags.flags & VF_TANGENT)) directions[1] = after, after += 12;
    if (after >= 0 && (m_vertexFlags.flags & VF_BINORMAL)) directions[2] = after;
    if (((m_vertexFlags.flags & VF_TANGENT) && directions[1] < 0) || ((m_vertexFlags.flags & VF_BINORMAL) && directions[2] < 0))
        return false;
    const std::size_t first = out->size();
    out->resize(first + triangles.size() * stride);
    std::uint8_t* at = out->data() + first;
    for (const std::uint32_t v : triangles) {
        // The whole vertex is copied first so that colours and texture coordinates come along
        // unchanged; the position and directions are then overwritten in place.
        std::memcpy(at, m_vertices.data() + v * stride, stride);
        float p[3];
        std::memcpy(p, at, sizeof(p));
        // Vectors are rows multiplied from the left, so the translation is in the fourth row. The
        // position is taken from the first 12 bytes of the vertex.
        const float q[3] = {p[0] * m.m11 + p[1] * m.m21 + p[2] * m.m31 + m.m41,
                            p[0] * m.m12 + p[1] * m.m22 + p[2] * m.m32 + m.m42,
                            p[0] * m.m13 + p[1] * m.m23 + p[2] * m.m33 + m.m43};
        std::memcpy(at, q, sizeof(q));
        for (const int d : directions) {
            if (d < 0) continue;
            float n[3];
            std::memcpy(n, at + d, sizeof(n));
            // Directions use the upper three rows only: adding the translation would bend them
            // towards wherever the copy stands.
            const float r[3] = {n[0] * m.m11 + n[1] * m.m21 + n[2] * m.m31, n[0] * m.m12 + n[1] * m.m22 + n[2] * m.m32,
                                n[0] * m.m13 + n[1] * m.m23 + n[2] * m.m33};
            std::memcpy(at + d, r, sizeof(r));
        }
        at += stride;
    }
    return true;
}

// Only pass 0 is applied and the layout of the vertices is not checked against this mesh, so
// callers pass vertices gathered by AppendMovedTriangles from meshes that CanRenderCopies
// accepted.
bool C_Mesh::DrawMovedTriangles(int slot, const std::vector<std::uint8_t>& vertices) const {
    CShader* material = SlotMaterial(slot);
    const std::size_t stride = static_cast<std::size_t>(m_vertexFlags.GetStride());
    if (!material || !m_declaration || stride == 0 || vertices.size() < stride * 3) return false;
    C_Video* video = C_Video::GetInstancePtr();
    // The vertices already carry their world transform, so a world matrix left over from an
    // earlier draw would move them a second time.
    video->SetWorldMatrix(nullptr, 0);
    m_declaration->Bind();
    material->ApplyPass(0);
    // With a stride of 32, 192 bytes are 6 vertices and so 2 triangles. The division drops an
    // incomplete triangle at the end.
    video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / stride / 3), vertices.data(),
                           static_cast<UINT>(stride));
    return true;
}

// Drawing waits until the triangles of all copies are gathered, so a copy that fails leaves
// nothing half drawn. The buffer is per thread and clearing it keeps its memory for the next call.
bool C_Mesh::RenderCopies(int slot, const T_Matrix44* worlds, int count) {
    if (!worlds || count <= 0 || !CanRenderCopies(slot)) return false;
    thread_local std::vector<std::uint8_t> moved;
    moved.clear();
    for (int c = 0; c < count; ++c)
        if (!AppendMovedTriangles(slot, worlds[c], &moved)) return false;
    return DrawMovedTriangles(slot, moved);
}

// Changes the data in memory only; existing regions and ranges keep the old contents until
// CreateDeviceObjects runs. The count is stored as given and not compared with the size of the
// data.
void C_Mesh::SetVertices(std::uint32_t word, const T_VertexFlags& flags, std::uint32_t count,
                         std::vector<std::uint8_t> data) {
    m_vertexWord = word;
    m_vertexFlags = flags;
    m_vertexCount = count;
    m_vertices = std::move(data);
}

// A null shader is accepted and removes the default, after which empty slots have no material to
// fall back on.
bool C_Mesh::SetShader(TRefPtr<CShader> shader) {
    m_shader = std::move(shader);
    return true;
}

// Unlike SlotMaterial, this does not fall back to the default material, so callers can tell an
// empty slot from a filled one.
TRefPtr<CShader> C_Mesh::GetShaderSlot(int slot) const {
    if (slot < 0 || slot >= GetSlotCount()) return {};
    return m_slots[static_cast<std::size_t>(slot)];
}

namespace {
// Colour maps with alpha make a mesh translucent; normal and specular maps carry other data there.
bool IsTranslucentTexture(const CTexture* texture) {
    if (!texture || !texture->GetName()) return false;
    std::string upper = texture->GetName();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // plain char can give for accented letters.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // A name such as "wall_n.dds" becomes "WALL_N.DDS", contains "_N." and is not counted as
    // translucent whatever its format.
    if (upper.find("_N.") != std::string::npos || upper.find("_S.") != std::string::npos) return false;
    const std::int32_t format = texture->GetFormat();
    return format == D3DFMT_A8R8G8B8 || format == static_cast<std::int32_t>(D3DFMT_DXT3) ||
           format == static_cast<std::int32_t>(D3DFMT_DXT5);
}
}  // namespace

bool C_Mesh::SetShaderSlot(TRefPtr<CShader> shader, int slot) {
    if (slot < 0 || slot >= kMaxSlots) return false;
    // Slot 9 grows 8 slots to 16. The slot was already found to be below the maximum, so the
    // doubling loop ends.
    if (slot >= GetSlotCount()) {
        std::size_t count = m_slots.size();
        while (count <= static_cast<std::size_t>(slot)) count = std::min<std::size_t>(count * 2, kMaxSlots);
        m_slots.resize(count);
    }
    // Has to look at the shader before it is moved into the slot below. The flag is only added
    // here: putting an opaque material in the slot later does not clear it.
    if (shader && shader->GetDesc().count > 0 && IsTranslucentTexture(shader->GetDesc().stages[0].texture.Get()))
        m_meshFlags |= MESH_FLAG_TRANSLUCENT;
    m_slots[static_cast<std::size_t>(slot)] = std::move(shader);
    return true;
}

// Regions, declaration and shared materials are held by reference, while the vertices and indices
// are copied. The derived values, primitive type and ranges, are recomputed from what was taken
// over.
void C_Mesh::CopyFrom(const C_Mesh& other) {
    if (&other == this) return;
    m_kind = other.m_kind;
    m_primitiveCount = other.m_primitiveCount;
    m_meshFlags = other.m_meshFlags;
    m_material = other.m_material;
    m_vertexWord = other.m_vertexWord;
    m_vertexFlags = other.m_vertexFlags;
    m_vertexCount = other.m_vertexCount;
    m_vertices = other.m_vertices;
    m_indices = other.m_indices;
    m_shader = other.m_shader;
    m_indexRegion = other.m_indexRegion;
    m_vertexRegion = other.m_vertexRegion;
    UpdatePrimitiveType();
    // Slots only grow here. Slots that are empty in the other mesh, or beyond its count, keep what
    // this mesh had.
    if (m_slots.size() < other.m_slots.size()) m_slots.resize(other.m_slots.size());
    for (std::size_t i = 0; i < other.m_slots.size(); ++i) {
        const TRefPtr<CShader>& source = other.m_slots[i];
        if (!source) continue;
        // A private material gets a copy of its own, so changes made for one instance do not show
        // on the other. The copy is flagged private too, so that copying this mesh in turn
        // duplicates it again.
        if (source->GetFlags() & FLAG_PRIVATE) {
            TRefPtr<CShader> copy = CShader::Create(source->GetDesc());
            if (copy) copy->SetFlags(copy->GetFlags() | FLAG_PRIVATE);
            m_slots[i] = std::move(copy);
        } else {
            m_slots[i] = source;
        }
    }
    m_declaration = other.m_declaration;
    UpdateDrawRanges();
}

// Ten primitives need 12 elements as a strip or fan and 30 otherwise. Zero is handled first, since
// the strip formula would ask for 2 elements to draw nothing.
std::uint32_t C_Mesh::GetNeededElements() const {
    if (m_primitiveCount == 0) return 0;
    // Strips and fans share edges; lists and unknown kinds draw separate triangles.
    if (m_kind == 2 || m_kind == 3) return m_primitiveCount + 2u;
    return m_primitiveCount * 3u;
}

// Fields are overwritten as they are read, so after a false return the mesh may hold a mixture of
// old and new data and should not be used.
bool C_Mesh::Load(CModelStream& stream, const char* textureFolder, int version) {
    std::uint8_t head[5];
    if (!stream.Read(head, sizeof head)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Malla truncada en %s", stream.GetName());
        return false;
    }
    m_kind = head[0];
    UpdatePrimitiveType();
    // The head is packed: the kind in byte 0, the count in bytes 1 and 2, the flags in bytes 3 and
    // 4. Copying avoids reading 16-bit values from odd addresses.
    std::memcpy(&m_primitiveCount, head + 1, 2);
    std::memcpy(&m_meshFlags, head + 3, 2);
    // Reset first because Read appends its entries; a second load would otherwise keep the
    // textures of the first. From version 500 on the description stays empty.
    m_material = T_MeshMaterialDesc{};
    if (version < kMaterialRecordBelow && !m_material.Read(stream, textureFolder)) return false;
    if (!ReadVertices(stream, version) || !ReadIndices(stream)) return false;
    const std::uint32_t available = m_indices.empty() ? m_vertexCount : static_cast<std::uint32_t>(m_indices.size());
    if (GetNeededElements() > available) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Malla con %u primitivas y %u elementos en %s",
               unsigned(m_primitiveCount), available, stream.GetName());
        return false;
    }
    // Tools read models without a device: the data is all they need.
    const C_Video* video = C_Video::PeekInstance();
    // A newly created mesh loaded this way has no ranges, so Render does nothing until
    // CreateDeviceObjects is called.
    if (!video || !video->IsCreated()) return true;
    if (!CreateDeviceObjects()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Malla sin buffers de dispositivo en %s", stream.GetName());
        return false;
    }
    return true;
}

bool T_MeshMaterialDesc::Read(CModelStream& stream, const char* textureFolder) {
    std::uint32_t words[3];
    if (!stream.Read(words, sizeof words)) {
        ZR_LOG(LOG_LEVEL_ERROR, "T_MeshMaterialDesc::Read", "Material truncado en %s", stream.GetName());
        return false;
    }
    value = words[0];
    flagWord = words[2];
    // The three words are the value, the number of entries and the flag. The number is checked
    // before it drives the loop.
    if (words[1] > static_cast<std::uint32_t>(T_MeshMaterialDesc::kMaxEntries)) {
        ZR_LOG(LOG_LEVEL_ERROR, "T_MeshMaterialDesc::Read", "Material con %u texturas en %s (maximo %d)", words[1],
               stream.GetName(), T_MeshMaterialDesc::kMaxEntries);
        return false;
    }
    const std::string folder = textureFolder ? textureFolder : "";
    for (std::uint32_t i = 0; i < words[1]; ++i) {
        std::uint8_t raw[T_MeshMaterialDesc::kEntrySize];
        if (!stream.Read(raw, sizeof raw)) {
            ZR_LOG(LOG_LEVEL_ERROR, "T_MeshMaterialDesc::Read", "Material truncado en %s", stream.GetName());
            return false;
        }
        T_MeshTextureRef entry;
        std::memcpy(&entry.kind, raw, 4);
        const char* name = reinterpret_cast<const char*>(raw + 4);
        // An entry is 4 bytes of kind, 64 of name and 1 of value, 69 in all. The search stays
        // within the name field, so an unterminated name cannot run on into the value byte.
        const void* end = std::memchr(name, 0, T_MeshMaterialDesc::kNameSize);
        if (!end) {
            ZR_LOG(LOG_LEVEL_ERROR, "T_MeshMaterialDesc::Read", "Nombre de textura sin terminar en %s",
                   stream.GetName());
            return false;
        }
        entry.name.assign(name, static_cast<const char*>(end));
        // No separator is put between the two, so the folder has to end with its own. A folder of
        // 200 characters and a name of 48 make 248, one more than the limit.
        entry.path = folder + entry.name;
        if (entry.path.size() > T_MeshMaterialDesc::kMaxPath) {
            ZR_LOG(LOG_LEVEL_ERROR, "T_MeshMaterialDesc::Read", "Ruta de textura demasiado larga en %s: %s",
                   stream.GetName(), entry.path.c_str());
            return false;
        }
        entry.value = raw[T_MeshMaterialDesc::kEntrySize - 1];
        entries.push_back(std::move(entry));
    }
    return true;
}

bool C_Mesh::ReadVertices(CModelStream& stream, int version) {
    T_VertexBlockHeader header;
    if (!ReadVertexBlockHeader(stream, version, header)) return false;
    const int stride = header.flags.GetStride();
    // A zero stride with vertices is refused because it would pass the size check with 0 bytes and
    // leave a count without data.
    if (header.vertexCount > static_cast<std::uint32_t>(CStaticVertexBuffer::kCapacity) ||
        (stride == 0 && header.vertexCount > 0)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Bloque de %u vertices de %d bytes no admitido en %s",
               header.vertexCount, stride, stream.GetName());
        return false;
    }
    // Computed in 64 bits and compared with what is left in the stream before allocating, so a
    // damaged count does not lead to a large allocation.
    const std::int64_t bytes = static_cast<std::int64_t>(header.vertexCount) * stride;
    if (bytes > stream.Remaining()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Bloque de vertices truncado en %s", stream.GetName());
        return false;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes));
    if (!stream.Read(data.data(), bytes)) return false;
    SetVertices(header.fileWord, header.flags, header.vertexCount, std::move(data));
    return true;
}

bool C_Mesh::ReadIndices(CModelStream& stream) {
    std::uint32_t count = 0;
    if (!stream.Read(&count, 4)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Bloque de indices truncado en %s", stream.GetName());
        return false;
    }
    // An index takes 2 bytes, so 300 indices need 600 bytes left in the stream. The product is
    // 64-bit, so a large count cannot wrap round to a small size.
    if (count > static_cast<std::uint32_t>(CIndexBuffer::kPoolCapacity) || std::int64_t{count} * 2 > stream.Remaining()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Bloque de %u indices no valido en %s", count,
               stream.GetName());
        return false;
    }
    m_indices.assign(count, 0);
    if (!stream.Read(m_indices.data(), std::int64_t{count} * 2)) return false;
    // Needs the vertex count of this same record, so ReadVertices has to run first. With 24
    // vertices, index 23 is the highest accepted.
    for (std::uint16_t index : m_indices)
        if (index >= m_vertexCount) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Indice %u fuera de %u vertices en %s", unsigned(index),
                   m_vertexCount, stream.GetName());
            return false;
        }
    return true;
}
