#include "Engine/Scene/ObjGlobe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Comun/FastFile.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace {

constexpr float kEdgeSlack = 1e-4f;

// The nearest positive t of o + t·d through the triangle; false when it misses or is edge-on. The
// edges are widened a little, so that a ray through a shared edge or vertex hits one of its
// triangles whatever the rounding.
bool RayTriangle(const vector3<float>& o, const vector3<float>& d, const vector3<float>& a, const vector3<float>& b,
                 const vector3<float>& c, float* t) {
    const vector3<float> e1 = b - a;
    const vector3<float> e2 = c - a;
    const vector3<float> p = Cross(d, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const vector3<float> s = o - a;
    const float u = Dot(s, p) * inv;
    if (u < -kEdgeSlack || u > 1.0f + kEdgeSlack) return false;
    const vector3<float> q = Cross(s, e1);
    const float v = Dot(d, q) * inv;
    if (v < -kEdgeSlack || u + v > 1.0f + kEdgeSlack) return false;
    const float hit = Dot(e2, q) * inv;
    if (hit <= 0.0f) return false;
    *t = hit;
    return true;
}

// Slab test of o + t·d (t ≥ 0) against a box grown by a margin.
bool RayBox(const vector3<float>& o, const vector3<float>& d, const vector3<float>& boxMax,
            const vector3<float>& boxMin, float margin) {
    float near = 0.0f, far = std::numeric_limits<float>::max();
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float hi[3] = {boxMax.x + margin, boxMax.y + margin, boxMax.z + margin};
    const float lo[3] = {boxMin.x - margin, boxMin.y - margin, boxMin.z - margin};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < lo[i] || os[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - os[i]) / ds[i], t2 = (hi[i] - os[i]) / ds[i];
        if (t1 > t2) std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) return false;
    }
    return true;
}

}  // namespace

C_ObjGlobe::C_ObjGlobe() = default;
C_ObjGlobe::~C_ObjGlobe() = default;

bool C_ObjGlobe::Load(CModelStream& stream, const char* textureFolder) {
    return ReadGlobe(stream, textureFolder, nullptr, true);
}

bool C_ObjGlobe::LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) {
    return ReadGlobe(stream, textureFolder, parent, false);
}

bool C_ObjGlobe::ReadGlobe(CModelStream& stream, const char* textureFolder, CDynamicObject* parent, bool topLevel) {
    modelfile::T_NodeRecord record;
    if (!modelfile::ReadNodeRecord(stream, record)) return false;
    SetName(record.name.c_str());
    std::uint8_t header[modelfile::kMeshHeaderSize];
    if (!stream.Read(header, sizeof header)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_ObjGlobe::LoadMeshes", "Cabecera de mallas truncada en %s", stream.GetName());
        return false;
    }
    const int meshCount = header[modelfile::kMeshHeaderCountOffset];
    if (meshCount != kTileCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_ObjGlobe::LoadMeshes", "Modelo de globo con %d mallas en %s (se esperan %d)",
               meshCount, stream.GetName(), kTileCount);
        return false;
    }
    float box[6];
    std::memcpy(box, header + modelfile::kMeshHeaderBoxOffset, sizeof box);
    std::int32_t childCount = 0;
    std::memcpy(&childCount, header + modelfile::kMeshHeaderChildrenOffset, 4);

    std::vector<TRefPtr<C_Mesh>> meshes;
    meshes.reserve(kTileCount);
    const int version = modelfile::GetCurrentVersion();
    for (int i = 0; i < meshCount; ++i) {
        TRefPtr<C_Mesh> mesh = C_Mesh::Create();
        if (!mesh->Load(stream, textureFolder, version)) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_ObjGlobe::LoadMeshes", "Malla %d no valida en %s", i, stream.GetName());
            return false;
        }
        meshes.push_back(std::move(mesh));
    }
    m_meshes.clear();
    m_faceCount = 0;
    for (TRefPtr<C_Mesh>& mesh : meshes) AddMesh(std::move(mesh));
    m_meshBoxMax = {box[0], box[1], box[2]};
    m_meshBoxMin = {box[3], box[4], box[5]};
    m_node->m_boxMax = m_meshBoxMax;
    m_node->m_boxMin = m_meshBoxMin;
    CacheTileGeometry();
    GetBoundingRadius();
    if (!FinishLoad(stream, textureFolder, record, parent, topLevel, childCount)) return false;
    InvalidateParents();
    return true;
}

namespace {

std::unique_ptr<C_ObjGlobe> ReadGlobeFile(CModelStream& stream, const char* textureFolder) {
    std::int32_t count = 0;
    if (!CModelFileReader::ReadHeader(stream, count)) return nullptr;
    std::uint8_t record[modelfile::kObjectRecordSize];
    if (count < 1 || !stream.Read(record, sizeof record)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_ObjGlobe::LoadFile", "Modelo de globo sin objetos en %s", stream.GetName());
        return nullptr;
    }
    std::int32_t classCode = 0;
    std::memcpy(&classCode, record + modelfile::kObjectClassOffset, 4);
    if (classCode != modelfile::CLASS_GLOBE) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_ObjGlobe::LoadFile", "Objeto de clase %d en %s (se espera un globo)", classCode,
               stream.GetName());
        return nullptr;
    }
    std::unique_ptr<C_ObjGlobe> globe(new (std::nothrow) C_ObjGlobe());
    if (!globe || !globe->Load(stream, textureFolder)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_ObjGlobe::LoadFile", "No se usa el modelo de globo %s", stream.GetName());
        return nullptr;
    }
    return globe;
}

}  // namespace

std::unique_ptr<C_ObjGlobe> C_ObjGlobe::LoadFile(const char* path, const char* textureFolder) {
    CFastFile file;
    if (!path || !file.Open(nullptr, path, 0)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_ObjGlobe::LoadFile", "No se encontro %s", path ? path : "");
        return nullptr;
    }
    CFastFileModelStream stream(file);
    std::unique_ptr<C_ObjGlobe> globe = ReadGlobeFile(stream, textureFolder);
    file.Close();
    return globe;
}

std::unique_ptr<C_ObjGlobe> C_ObjGlobe::LoadFromBytes(const void* data, std::size_t size, const char* name,
                                                      const char* textureFolder) {
    if (!data) return nullptr;
    CMemoryModelStream stream(data, size, name ? name : "");
    return ReadGlobeFile(stream, textureFolder);
}

bool C_ObjGlobe::SetTileMeshes(std::vector<TRefPtr<C_Mesh>> meshes) {
    if (meshes.size() != static_cast<std::size_t>(kTileCount) ||
        std::any_of(meshes.begin(), meshes.end(), [](const TRefPtr<C_Mesh>& m) { return !m; })) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_ObjGlobe::SetTileMeshes", "Se esperan %d mallas, hay %d", kTileCount,
               static_cast<int>(meshes.size()));
        return false;
    }
    m_meshes.clear();
    m_faceCount = 0;
    for (TRefPtr<C_Mesh>& mesh : meshes) AddMesh(std::move(mesh));
    CacheTileGeometry();
    vector3<float> boxMax{0, 0, 0}, boxMin{0, 0, 0};
    bool first = true;
    for (const TileGeometry& tile : m_tiles) {
        if (tile.positions.empty()) continue;
        boxMax = first ? tile.boxMax
                       : vector3<float>{std::max(boxMax.x, tile.boxMax.x), std::max(boxMax.y, tile.boxMax.y),
                                        std::max(boxMax.z, tile.boxMax.z)};
        boxMin = first ? tile.boxMin
                       : vector3<float>{std::min(boxMin.x, tile.boxMin.x), std::min(boxMin.y, tile.boxMin.y),
                                        std::min(boxMin.z, tile.boxMin.z)};
        first = false;
    }
    SetMeshBox(boxMax, boxMin);
    m_node->m_boxMax = boxMax;
    m_node->m_boxMin = boxMin;
    GetBoundingRadius();
    return true;
}

void C_ObjGlobe::CacheTileGeometry() {
    m_tiles.assign(m_meshes.size(), TileGeometry{});
    for (std::size_t t = 0; t < m_meshes.size(); ++t) {
        const C_Mesh& mesh = *m_meshes[t];
        TileGeometry& tile = m_tiles[t];
        const int stride = mesh.GetVertexFlags().GetStride();
        const std::vector<std::uint8_t>& data = mesh.GetVertexData();
        const std::uint32_t count = mesh.GetVertexCount();
        if (stride < 12 || data.size() < std::size_t{count} * static_cast<std::size_t>(stride)) continue;
        tile.positions.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            float p[3];
            std::memcpy(p, data.data() + std::size_t{i} * static_cast<std::size_t>(stride), sizeof p);
            tile.positions[i] = {p[0], p[1], p[2]};
            if (i == 0) {
                tile.boxMax = tile.boxMin = tile.positions[0];
            } else {
                tile.boxMax = {std::max(tile.boxMax.x, p[0]), std::max(tile.boxMax.y, p[1]), std::max(tile.boxMax.z, p[2])};
                tile.boxMin = {std::min(tile.boxMin.x, p[0]), std::min(tile.boxMin.y, p[1]), std::min(tile.boxMin.z, p[2])};
            }
        }
        // The primitives as a triangle list, whatever kind the mesh draws.
        std::vector<std::uint16_t> elements = mesh.GetIndices();
        if (elements.empty())
            for (std::uint32_t i = 0; i < count && i <= 0xFFFF; ++i) elements.push_back(static_cast<std::uint16_t>(i));
        const std::uint32_t primitives = mesh.GetPrimitiveCount();
        for (std::uint32_t p = 0; p < primitives; ++p) {
            std::uint16_t a, b, c;
            if (mesh.GetKind() == 2) {
                if (p + 2 >= elements.size()) break;
                a = elements[p];
                b = elements[p + 1 + (p & 1)];
                c = elements[p + 2 - (p & 1)];
            } else if (mesh.GetKind() == 3) {
                if (p + 2 >= elements.size()) break;
                a = elements[0];
                b = elements[p + 1];
                c = elements[p + 2];
            } else {
                if (3 * p + 2 >= elements.size()) break;
                a = elements[3 * p];
                b = elements[3 * p + 1];
                c = elements[3 * p + 2];
            }
            if (a >= count || b >= count || c >= count) continue;
            tile.triangles.insert(tile.triangles.end(), {a, b, c});
        }
    }
}

C_Mesh* C_ObjGlobe::GetTileMesh(int tile) const {
    return tile >= 0 ? GetMesh(static_cast<std::size_t>(tile)) : nullptr;
}

bool C_ObjGlobe::GetTileBox(int tile, vector3<float>* boxMax, vector3<float>* boxMin) const {
    if (tile < 0 || tile >= static_cast<int>(m_tiles.size())) return false;
    if (boxMax) *boxMax = m_tiles[static_cast<std::size_t>(tile)].boxMax;
    if (boxMin) *boxMin = m_tiles[static_cast<std::size_t>(tile)].boxMin;
    return true;
}

bool C_ObjGlobe::SetTileMaterial(int tile, TRefPtr<CShader> material) {
    C_Mesh* mesh = GetTileMesh(tile);
    if (!mesh) return false;
    mesh->SetShader(std::move(material));
    return true;
}

void C_ObjGlobe::RenderTiles(const std::uint8_t* visible, int argument, const TileCallback& beforeTile) {
    if (!IsVisibleFlag()) return;
    UpdateTransform();
    T_BBox2 box;
    GetBoundingBox(box.max, box.min);
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (camera && !camera->IsBoxVisible(box, nullptr)) return;
    static_assert(sizeof(T_Matrix44) == sizeof(D3DMATRIX));
    C_Video::GetInstancePtr()->SetWorldMatrix(reinterpret_cast<const D3DMATRIX*>(&GetWorldMatrix()), 0);
    for (std::size_t tile = 0; tile < m_meshes.size(); ++tile) {
        if (visible && !visible[tile]) continue;
        if (beforeTile) beforeTile(static_cast<int>(tile));
        m_meshes[tile]->RenderSlot(argument);
    }
    for (std::uint32_t i = 0; i < GetChildCount(); ++i) GetChild(i)->RenderShadow(argument);
}

bool C_ObjGlobe::IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const {
    if (m_tiles.empty()) return false;
    const T_Matrix44& world = const_cast<C_ObjGlobe*>(this)->GetWorldMatrix();
    T_Matrix44 inverse;
    if (!matrix_ops::Inverse(inverse, world)) return false;
    const vector3<float> o = matrix_ops::TransformCoord(ray.origin, inverse);
    const vector3<float> d = matrix_ops::TransformNormal(ray.direction, inverse);
    float best = std::numeric_limits<float>::max();
    for (const TileGeometry& tile : m_tiles) {
        if (tile.triangles.empty()) continue;
        const float margin = 1e-3f * (1.0f + std::fabs(tile.boxMax.x - tile.boxMin.x));
        if (!RayBox(o, d, tile.boxMax, tile.boxMin, margin)) continue;
        for (std::size_t i = 0; i + 2 < tile.triangles.size(); i += 3) {
            float t;
            if (RayTriangle(o, d, tile.positions[tile.triangles[i]], tile.positions[tile.triangles[i + 1]],
                            tile.positions[tile.triangles[i + 2]], &t) &&
                t < best)
                best = t;
        }
    }
    if (best == std::numeric_limits<float>::max()) return false;
    const vector3<float> hit = matrix_ops::TransformCoord(o + d * best, world);
    const vector3<float> delta = hit - ray.origin;
    if (std::sqrt(Dot(delta, delta)) > maxDistance) return false;
    if (point) *point = hit;
    return true;
}
