#include "Engine/Scene/Mesh.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Engine/Render/IndexBuffer.h"
#include "Engine/Render/ModelVertices.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Scene/ModelStream.h"
#include "Shell/Services/Log.h"

int C_Mesh::s_liveCount = 0;

C_Mesh::C_Mesh() { ++s_liveCount; }
C_Mesh::~C_Mesh() { --s_liveCount; }

TRefPtr<C_Mesh> C_Mesh::Create() { return TRefPtr<C_Mesh>(new C_Mesh()); }

void C_Mesh::SetHead(std::uint8_t kind, std::uint16_t primitiveCount, std::uint16_t flags) {
    m_kind = kind;
    m_primitiveCount = primitiveCount;
    m_meshFlags = flags;
}

void C_Mesh::SetVertices(std::uint32_t word, const T_VertexFlags& flags, std::uint32_t count,
                         std::vector<std::uint8_t> data) {
    m_vertexWord = word;
    m_vertexFlags = flags;
    m_vertexCount = count;
    m_vertices = std::move(data);
}

bool C_Mesh::SetShader(TRefPtr<CShader> shader) {
    m_shader = std::move(shader);
    return true;
}

TRefPtr<CShader> C_Mesh::GetShaderSlot(int slot) const {
    if (slot < 0 || slot >= GetSlotCount()) return {};
    return m_slots[static_cast<std::size_t>(slot)];
}

namespace {
// Colour maps with alpha make a mesh translucent; normal and specular maps carry other data there.
bool IsTranslucentTexture(const CTexture* texture) {
    if (!texture || !texture->GetName()) return false;
    std::string upper = texture->GetName();
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (upper.find("_N.") != std::string::npos || upper.find("_S.") != std::string::npos) return false;
    const std::int32_t format = texture->GetFormat();
    return format == D3DFMT_A8R8G8B8 || format == static_cast<std::int32_t>(D3DFMT_DXT3) ||
           format == static_cast<std::int32_t>(D3DFMT_DXT5);
}
}  // namespace

bool C_Mesh::SetShaderSlot(TRefPtr<CShader> shader, int slot) {
    if (slot < 0 || slot >= kMaxSlots) return false;
    if (slot >= GetSlotCount()) {
        std::size_t count = m_slots.size();
        while (count <= static_cast<std::size_t>(slot)) count = std::min<std::size_t>(count * 2, kMaxSlots);
        m_slots.resize(count);
    }
    if (shader && shader->GetDesc().count > 0 && IsTranslucentTexture(shader->GetDesc().stages[0].texture.Get()))
        m_meshFlags |= MESH_FLAG_TRANSLUCENT;
    m_slots[static_cast<std::size_t>(slot)] = std::move(shader);
    return true;
}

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
    if (m_slots.size() < other.m_slots.size()) m_slots.resize(other.m_slots.size());
    for (std::size_t i = 0; i < other.m_slots.size(); ++i) {
        const TRefPtr<CShader>& source = other.m_slots[i];
        if (!source) continue;
        if (source->GetFlags() & FLAG_PRIVATE) {
            TRefPtr<CShader> copy = CShader::Create(source->GetDesc());
            if (copy) copy->SetFlags(copy->GetFlags() | FLAG_PRIVATE);
            m_slots[i] = std::move(copy);
        } else {
            m_slots[i] = source;
        }
    }
}

std::uint32_t C_Mesh::GetNeededElements() const {
    if (m_primitiveCount == 0) return 0;
    // Strips and fans share edges; lists and unknown kinds draw separate triangles.
    if (m_kind == 2 || m_kind == 3) return m_primitiveCount + 2u;
    return m_primitiveCount * 3u;
}

bool C_Mesh::Load(CModelStream& stream, const char* textureFolder, int version) {
    std::uint8_t head[5];
    if (!stream.Read(head, sizeof head)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Malla truncada en %s", stream.GetName());
        return false;
    }
    m_kind = head[0];
    std::memcpy(&m_primitiveCount, head + 1, 2);
    std::memcpy(&m_meshFlags, head + 3, 2);
    m_material = T_MeshMaterialDesc{};
    if (version < kMaterialRecordBelow && !ReadMaterial(stream, textureFolder)) return false;
    if (!ReadVertices(stream, version) || !ReadIndices(stream)) return false;
    const std::uint32_t available = m_indices.empty() ? m_vertexCount : static_cast<std::uint32_t>(m_indices.size());
    if (GetNeededElements() > available) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Malla con %u primitivas y %u elementos en %s",
               unsigned(m_primitiveCount), available, stream.GetName());
        return false;
    }
    return true;
}

bool C_Mesh::ReadMaterial(CModelStream& stream, const char* textureFolder) {
    std::uint32_t words[3];
    if (!stream.Read(words, sizeof words)) {
        ZR_LOG(LOG_LEVEL_ERROR, "T_MeshMaterialDesc::Read", "Material truncado en %s", stream.GetName());
        return false;
    }
    m_material.value = words[0];
    m_material.flagWord = words[2];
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
        const void* end = std::memchr(name, 0, T_MeshMaterialDesc::kNameSize);
        if (!end) {
            ZR_LOG(LOG_LEVEL_ERROR, "T_MeshMaterialDesc::Read", "Nombre de textura sin terminar en %s",
                   stream.GetName());
            return false;
        }
        entry.name.assign(name, static_cast<const char*>(end));
        entry.path = folder + entry.name;
        if (entry.path.size() > T_MeshMaterialDesc::kMaxPath) {
            ZR_LOG(LOG_LEVEL_ERROR, "T_MeshMaterialDesc::Read", "Ruta de textura demasiado larga en %s: %s",
                   stream.GetName(), entry.path.c_str());
            return false;
        }
        entry.value = raw[T_MeshMaterialDesc::kEntrySize - 1];
        m_material.entries.push_back(std::move(entry));
    }
    return true;
}

bool C_Mesh::ReadVertices(CModelStream& stream, int version) {
    T_VertexBlockHeader header;
    if (!ReadVertexBlockHeader(stream, version, header)) return false;
    const int stride = header.flags.GetStride();
    if (header.vertexCount > static_cast<std::uint32_t>(CStaticVertexBuffer::kCapacity) ||
        (stride == 0 && header.vertexCount > 0)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Bloque de %u vertices de %d bytes no admitido en %s",
               header.vertexCount, stride, stream.GetName());
        return false;
    }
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
    if (count > static_cast<std::uint32_t>(CIndexBuffer::kPoolCapacity) || std::int64_t{count} * 2 > stream.Remaining()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Bloque de %u indices no valido en %s", count,
               stream.GetName());
        return false;
    }
    m_indices.assign(count, 0);
    if (!stream.Read(m_indices.data(), std::int64_t{count} * 2)) return false;
    for (std::uint16_t index : m_indices)
        if (index >= m_vertexCount) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Mesh::LoadFromFile", "Indice %u fuera de %u vertices en %s", unsigned(index),
                   m_vertexCount, stream.GetName());
            return false;
        }
    return true;
}
