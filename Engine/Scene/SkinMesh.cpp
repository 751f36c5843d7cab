/*
 * Reads the skin tables of a model file and turns its triangle lists into drawable sub-meshes with
 * a limited bone palette. T_SkinVertexPool holds the shared tables; Read fills them and Check
 * tests the corner indices, which has to happen before any building because Build indexes the
 * tables without tests. ReadRecord then reads one triangle list with its material and passes both
 * to BuildAll, which calls Build until no triangle is left. Build packs vertices and indices and,
 * when a video device exists, sets the shaders through SetupMaterials. RebuildMaterials repeats
 * that last step from the diffuse texture name kept in shader slot 1.
 */
#include "Engine/Scene/SkinMesh.h"

#include <cstring>

#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/SoftBuffers.h"
#include "Services/Log.h"

namespace {

const char* const kDefaultNormalMap = "RTS\\Textures\\Misc\\Misc\\default_n.dds";
const char* const kDefaultSpecularMap = "RTS\\Textures\\Misc\\Misc\\default_s.dds";
// Used by SetupMaterials for variant 6 alone.
const char* const kCamouflage = "RTS\\Textures\\Units\\Camo_Wehrmacht Sniper.dds";

// Reads a 32-bit count and rejects it when that many elements cannot fit in the rest of the
// stream, so callers may size a vector from it. The product is taken in 64 bits: 0x20000000
// elements of 8 bytes would wrap to 0 in 32 bits and pass.
bool ReadCount(CModelStream& stream, std::uint32_t& count, std::int64_t elementSize, const char* what) {
    if (!stream.Read(&count, 4) || std::int64_t{count} * elementSize > stream.Remaining()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSkeleton::LoadFromFile", "Tabla de piel (%s) no valida en %s", what, stream.GetName());
        return false;
    }
    return true;
}

// Fills the vector straight from the file bytes, so T must be plain data laid out exactly as
// stored. An empty table is valid and reads nothing after its count.
template <class T>
bool ReadTable(CModelStream& stream, std::vector<T>& table, const char* what) {
    std::uint32_t count = 0;
    if (!ReadCount(stream, count, sizeof(T), what)) return false;
    table.resize(count);
    return count == 0 || stream.Read(table.data(), std::int64_t{count} * sizeof(T));
}

// Swaps the extension for the suffix: "tank.dds" with "_n.dds" gives "tank_n.dds". A name without
// a dot just gets the suffix appended.
std::string DerivedName(const std::string& name, const char* suffix) {
    const std::size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + suffix;
}

// The texture may be null; the stage is still made, so later stages keep their positions.
T_ShaderStage Stage(CTexture* texture) {
    T_ShaderStage stage;
    stage.colorSource = 1;
    stage.texture = texture;
    return stage;
}

bool DeviceReady() {
    const C_Video* video = C_Video::PeekInstance();
    return video && video->IsCreated();
}

}  // namespace

// Tables are read in file order: corners, weight sets, positions, normals, tangents, texture
// coordinates. On false the pool may be partly filled and must not be used.
bool T_SkinVertexPool::Read(CModelStream& stream) {
    if (!ReadTable(stream, corners, "vertices")) return false;
    std::uint32_t sets = 0;
    // 4 is the least a set can take in the file, its own pair count, so this bounds the number of
    // sets before any is read.
    if (!ReadCount(stream, sets, 4, "pesos")) return false;
    weightSets.assign(sets, {});
    for (std::uint32_t i = 0; i < sets; ++i) {
        std::uint32_t k = 0;
        // Each pair takes 8 bytes: a 4-byte bone index, then a 4-byte weight.
        if (!ReadCount(stream, k, 8, "pesos")) return false;
        std::vector<T_SkinWeight>& set = weightSets[i];
        set.resize(k);
        for (T_SkinWeight& w : set)
            if (!stream.Read(&w.bone, 4) || !stream.Read(&w.weight, 4)) return false;
    }
    static_assert(sizeof(vector3<float>) == 12);
    return ReadTable(stream, positions, "posiciones") && ReadTable(stream, normals, "normales") &&
           ReadTable(stream, tangents, "tangentes") && ReadTable(stream, texCoords, "coordenadas");
}

// Stops at the first corner with an index outside its table. Bone numbers in the weights are not
// tested here, since the pool knows no bone table.
bool T_SkinVertexPool::Check(const char* source) const {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const T_SkinCorner& c = corners[i];
        if (c.weightSet >= weightSets.size() || c.position >= positions.size() || c.normal >= normals.size() ||
            c.tangent >= tangents.size() || c.texCoord >= texCoords.size()) {
            ZR_LOG(LOG_LEVEL_ERROR, "CSkeleton::LoadFromFile", "Vertice de piel %u fuera de las tablas en %s",
                   static_cast<unsigned>(i), source);
            return false;
        }
    }
    return true;
}

// The new sub-meshes are appended to meshes, and only after the whole record has been read and
// tested, so a failure adds none. When record is given it keeps the triangles and material as
// read, before they are split up.
bool CSkinMesh::ReadRecord(CModelStream& stream, const char* textureFolder, int version, const T_SkinVertexPool& pool,
                           std::vector<TRefPtr<CSkinMesh>>& meshes, T_SkinRecord* record) {
    std::uint16_t count = 0;
    T_SkinRecord local;
    T_SkinRecord& r = record ? *record : local;
    if (!stream.Read(&count, 2) || std::int64_t{count} * 12 > stream.Remaining()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSkinMesh::ReadFromFile", "Malla de piel truncada en %s", stream.GetName());
        return false;
    }
    r.triangles.resize(count);
    if (count > 0 && !stream.Read(r.triangles.data(), std::int64_t{count} * 12)) return false;
    for (const T_SkinTriangle& t : r.triangles)
        for (std::uint32_t c : t.corners)
            if (c >= pool.corners.size()) {
                ZR_LOG(LOG_LEVEL_ERROR, "CSkinMesh::ReadFromFile", "Vertice de piel %u fuera de la tabla en %s", c,
                       stream.GetName());
                return false;
            }
    // Files of later versions carry no material here; the record's material then stays as it was
    // passed in.
    if (version < kMaterialRecordBelow && !r.material.Read(stream, textureFolder)) return false;
    BuildAll(pool, r.triangles, r.material, meshes);
    return true;
}

void CSkinMesh::BuildAll(const T_SkinVertexPool& pool, const std::vector<T_SkinTriangle>& triangles,
                         const T_MeshMaterialDesc& material, std::vector<TRefPtr<CSkinMesh>>& meshes, int limit) {
    // A working copy, because Build replaces the list with the triangles it could not take.
    std::vector<T_SkinTriangle> pending = triangles;
    // Every sub-mesh takes at least one triangle, so this ends.
    while (!pending.empty()) {
        TRefPtr<CSkinMesh> mesh = Create();
        mesh->Build(pool, pending, material, limit);
        meshes.push_back(std::move(mesh));
    }
}

std::int32_t CSkinMesh::FindBone(std::int32_t bone) const {
    for (std::size_t i = 0; i < m_palette.size(); ++i)
        if (m_palette[i] == bone) return static_cast<std::int32_t>(i);
    return -1;
}

// Gives the palette slot of the bone, adding it if new. Returns -1 only when the bone is absent
// and the palette is full; a bone already present is found even then.
std::int32_t CSkinMesh::AddBone(std::int32_t bone, int limit) {
    const std::int32_t found = FindBone(bone);
    if (found >= 0) return found;
    if (static_cast<int>(m_palette.size()) >= limit) return -1;
    m_palette.push_back(bone);
    return static_cast<std::int32_t>(m_palette.size() - 1);
}

// Takes the triangles that fit one palette and one pair of buffers, and leaves the others in
// pending in their old order. Vertices store palette slots instead of skeleton bone numbers, so
// the palette must stay in this order afterwards.
void CSkinMesh::Build(const T_SkinVertexPool& pool, std::vector<T_SkinTriangle>& pending,
                      const T_MeshMaterialDesc& material, int limit) {
    m_palette.clear();
    m_palette.reserve(static_cast<std::size_t>(limit));
    TRefPtr<CSoftVertexBuffer> vertices = MakeSoftVertexBuffer(SkinFormat());
    TRefPtr<CSoftIndexBuffer> indices = MakeSoftIndexBuffer();
    std::vector<T_SkinTriangle> rest;
    rest.reserve(pending.size());
    std::uint32_t primitives = 0;
    bool full = false;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const T_SkinTriangle& triangle = pending[i];
        // Three new vertices and three indices must fit the 16-bit buffers.
        if (full || vertices->GetCount() + 3 > CSoftVertexBuffer::kMaxVertices ||
            indices->GetCount() + 3 > CSoftIndexBuffer::kMaxIndices) {
            // Once the buffers are full every later triangle is put off too, without touching the
            // palette.
            full = true;
            rest.push_back(triangle);
            continue;
        }
        std::size_t pairsUsed = SIZE_MAX;
        bool fits = true;
        // All pairs of a weight set must find a slot here, even those past the fourth that the
        // vertex cannot store.
        for (int c = 0; c < 3 && fits; ++c)
            for (const T_SkinWeight& w : pool.weightSets[pool.corners[triangle.corners[c]].weightSet])
                if (AddBone(w.bone, limit) < 0) {
                    fits = false;
                    break;
                }
        // Reached only for the first triangle, which must be taken or BuildAll would never finish.
        // The palette is emptied of the failed attempt and refilled from the first four pairs of
        // each corner, at most 12 bones.
        if (!fits && primitives == 0 && i == 0) {
            // Its bones fill no palette: only the drawn pairs count.
            m_palette.clear();
            pairsUsed = 4;
            for (int c = 0; c < 3; ++c) {
                const auto& set = pool.weightSets[pool.corners[triangle.corners[c]].weightSet];
                for (std::size_t p = 0; p < set.size() && p < pairsUsed; ++p) AddBone(set[p].bone, limit);
            }
            fits = static_cast<int>(m_palette.size()) <= limit;
            if (fits)
                ZR_LOG(LOG_LEVEL_NORMAL, "CSkinMesh::Build", "Triangulo con mas de %d huesos: se usan los 4 primeros pesos",
                       limit);
        }
        if (!fits) {
            // Later triangles are still tried, since they may need only bones already present:
            // with a limit of 4 and palette 0, 1, 2, 3, a triangle on bone 7 waits while the next
            // one on bones 1 and 2 is taken.
            rest.push_back(triangle);
            continue;
        }
        std::uint16_t* out = nullptr;
        indices->Append(3, &out);
        for (int c = 0; c < 3; ++c) {
            const T_SkinCorner& corner = pool.corners[triangle.corners[c]];
            const auto& set = pool.weightSets[corner.weightSet];
            // One vertex is 64 bytes: position at 0, four weights at 12, four palette slots at 28,
            // normal at 32, texture coordinates at 44, tangent at 52. Zero-filling gives unused
            // pairs weight 0 and slot 0.
            std::uint8_t v[kStride] = {};
            std::memcpy(v + 0, &pool.positions[corner.position], 12);
            float weights[4] = {};
            std::uint8_t bones[4] = {};
            for (std::size_t p = 0; p < set.size() && p < 4; ++p) {
                weights[p] = set[p].weight;
                const std::int32_t at = FindBone(set[p].bone);
                // 255 marks a bone that has no palette slot.
                bones[p] = at < 0 ? 255 : static_cast<std::uint8_t>(at);
            }
            std::memcpy(v + 12, weights, 16);
            std::memcpy(v + 28, bones, 4);
            std::memcpy(v + 32, &pool.normals[corner.normal], 12);
            std::memcpy(v + 44, pool.texCoords[corner.texCoord].data(), 8);
            std::memcpy(v + 52, &pool.tangents[corner.tangent], 12);
            out[c] = static_cast<std::uint16_t>(vertices->AddVertex(v, true));
        }
        ++primitives;
    }
    pending.swap(rest);

    SetHead(1, static_cast<std::uint16_t>(primitives), 0);
    SetVertices(kVertexFlags, SkinFormat(), vertices->GetCount(), vertices->TakeData());
    SetIndices(indices->TakeData());
    SetMaterialDesc(material);
    // Without a device the mesh keeps its geometry, palette and material description but gets no
    // shaders.
    if (!DeviceReady()) return;
    if (!CreateDeviceObjects()) return;
    const std::string diffuse = material.entries.empty() ? std::string() : material.entries[0].path;
    T_ShaderDesc desc;
    T_ShaderStage stage = Stage(diffuse.empty() ? nullptr : CTexture::GetTexture(diffuse.c_str(), 1).Get());
    stage.vertexShader = CVertexShader::Load("Standar_ivb.vso", VSC_VIEW_PROJ, 0, nullptr, 0);
    desc.AddStage(stage);
    SetShader(CShader::FindOrCreate(desc));
    SetupMaterials(diffuse, 3);
}

// Fills shader slots 0 to 3 from the diffuse texture. With an empty path or a texture that cannot
// be had, the slots stay as they were. Variant 6 adds the camouflage stage; every other value
// gives the plain material.
void CSkinMesh::SetupMaterials(const std::string& diffusePath, int variant) {
    if (diffusePath.empty()) return;
    TRefPtr<CTexture> diffuse = CTexture::GetTexture(diffusePath.c_str(), 1);
    if (!diffuse) return;
    // These stay null without a resource manager, and the stages are built all the same.
    TRefPtr<CTexture> depthCode, shadowMap, colorRamp, specularPower;
    if (CResourceManager* resources = GetResourceManager()) {
        depthCode = resources->GetShadowDepthCodeTexture();
        shadowMap = resources->GetMainRenderTarget();
        colorRamp = resources->GetColorRamp();
        specularPower = resources->GetSpecularPowerTexture(8);
    }
    {
        T_ShaderDesc desc;
        T_ShaderStage stage = Stage(depthCode.Get());
        stage.addressMode = 1;
        stage.vertexShader = CVertexShader::Load("ShadowMap_vb.vso", 0x45100, 0, nullptr, 0);
        stage.pixelShader = CPixelShader::Load("ShadowMap.pso", 0, 0);
        desc.AddStage(stage);
        SetShaderSlot(CShader::FindOrCreate(desc), 0);
    }
    {
        T_ShaderDesc desc;
        // The diffuse texture must remain stage 0 of slot 1: RebuildMaterials takes its name from
        // there.
        desc.AddStage(Stage(diffuse.Get()));
        T_ShaderStage ramp = Stage(colorRamp.Get());
        ramp.vertexShader = CVertexShader::Load("PenumbraFog_vb.vso", 0x80120, 0, nullptr, 0);
        ramp.pixelShader = CPixelShader::Load("PenumbraFog.pso", 9, 0);
        desc.AddStage(ramp);
        TRefPtr<CShader> material = CShader::FindOrCreate(desc);
        if (material) material->SetFlags(CResourceObject::FLAG_PRIVATE);
        SetShaderSlot(material, 1);
    }
    const std::string stored = diffuse->GetName() ? diffuse->GetName() : diffusePath;
    // A skin without maps of its own takes the default ones; its missing maps are no failed load.
    const std::string normalName = DerivedName(stored, "_n.dds");
    const std::string specularName = DerivedName(stored, "_s.dds");
    TRefPtr<CTexture> normal =
        CTexture::FileExists(normalName.c_str()) ? CTexture::GetTexture(normalName.c_str(), 0) : nullptr;
    if (!normal) normal = CTexture::GetTexture(kDefaultNormalMap, 0);
    TRefPtr<CTexture> specular =
        CTexture::FileExists(specularName.c_str()) ? CTexture::GetTexture(specularName.c_str(), 1) : nullptr;
    if (!specular) specular = CTexture::GetTexture(kDefaultSpecularMap, 0);
    // The lit material's stage order is normal map, shadow map, specular power, specular map,
    // diffuse and, for variant 6, camouflage.
    T_ShaderDesc desc;
    T_ShaderStage first = Stage(normal.Get());
    first.colorOp = 5;
    desc.AddStage(first);
    T_ShaderStage target = Stage(shadowMap.Get());
    target.addressMode = 1;
    desc.AddStage(target);
    desc.AddStage(Stage(specularPower.Get()));
    desc.AddStage(Stage(specular.Get()));
    std::vector<T_ShaderStage> stages{Stage(diffuse.Get())};
    if (variant == 6) {
        T_ShaderStage camo = Stage(CTexture::GetTexture(kCamouflage, 1).Get());
        camo.colorSource = 0;
        camo.colorOp = 1;
        stages.push_back(camo);
    }
    // The shaders go on whichever stage is last. The reference is taken after the possible
    // push_back, which could move the elements and leave it dangling.
    T_ShaderStage& last = stages.back();
    last.vertexShader = CVertexShader::Load("DiffuseBlinn_NP_vb.vso", 0x46100, 0, nullptr, 0);
    C_Video* video = C_Video::PeekInstance();
    // No video object, or a pixel shader version below 0x200, selects the simpler shader whatever
    // the variant.
    if (!video || video->GetPixelShaderVersion() < 0x200) last.pixelShader = CPixelShader::Load("DiffuseBlinn_NP.pso", 15, 0);
    else
        last.pixelShader = CPixelShader::Load(variant == 6 ? "DIFFUSEBLINN_NMAP_CAM_HLSL.pso" : "DiffuseBlinn_NMAP_HLSL.pso",
                                              0x10F, 0);
    for (const T_ShaderStage& s : stages) desc.AddStage(s);
    TRefPtr<CShader> lit = CShader::FindOrCreate(desc);
    if (lit) lit->SetFlags(CResourceObject::FLAG_PRIVATE);
    // Slots 2 and 3 share one shader object, so a change made to it shows in both.
    SetShaderSlot(lit, 2);
    SetShaderSlot(lit, 3);
}

// Sets the material slots again for another variant without the original path. The name is copied
// before SetupMaterials replaces slot 1. If that slot has no named texture the name stays empty
// and nothing changes; the result is 0 either way.
int CSkinMesh::RebuildMaterials(int variant) {
    TRefPtr<CShader> fog = GetShaderSlot(1);
    std::string name;
    if (fog && fog->GetDesc().count > 0 && fog->GetDesc().stages[0].texture && fog->GetDesc().stages[0].texture->GetName())
        name = fog->GetDesc().stages[0].texture->GetName();
    SetupMaterials(name, variant);
    return 0;
}
