#include "Engine/Scene/DynamicMeshObject.h"

#include <algorithm>
#include <cstring>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Shell/Services/Log.h"

bool CDynamicMeshObject::AddMesh(TRefPtr<C_Mesh> mesh) {
    if (!mesh || m_meshes.size() >= 255) return false;
    m_faceCount += mesh->GetPrimitiveCount();
    m_meshes.push_back(std::move(mesh));
    return true;
}

void CDynamicMeshObject::SetMeshBox(const vector3<float>& boxMax, const vector3<float>& boxMin) {
    m_meshBoxMax = boxMax;
    m_meshBoxMin = boxMin;
    InvalidateParents();
}

bool CDynamicMeshObject::Load(CModelStream& stream, const char* textureFolder) {
    return LoadMeshPayload(stream, textureFolder, nullptr, true, false);
}

bool CDynamicMeshObject::LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) {
    return LoadMeshPayload(stream, textureFolder, parent, false, false);
}

bool CDynamicMeshObject::LoadMeshPayload(CModelStream& stream, const char* textureFolder, CDynamicObject* parent,
                                         bool topLevel, bool withCollision) {
    modelfile::T_NodeRecord record;
    if (!modelfile::ReadNodeRecord(stream, record)) return false;
    SetName(record.name.c_str());
    std::uint8_t header[modelfile::kMeshHeaderSize];
    if (!stream.Read(header, sizeof header)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicMeshObject::LoadFromFile", "Cabecera de mallas truncada en objeto %s (%s)",
               m_name.c_str(), stream.GetName());
        return false;
    }
    const int meshCount = header[modelfile::kMeshHeaderCountOffset];
    float box[6];
    std::memcpy(box, header + modelfile::kMeshHeaderBoxOffset, sizeof box);
    std::int32_t childCount = 0;
    std::memcpy(&childCount, header + modelfile::kMeshHeaderChildrenOffset, 4);

    m_meshes.clear();
    m_faceCount = 0;
    const int version = modelfile::GetCurrentVersion();
    for (int i = 0; i < meshCount; ++i) {
        TRefPtr<C_Mesh> mesh = C_Mesh::Create();
        if (!mesh->Load(stream, textureFolder, version)) {
            ZR_LOG(LOG_LEVEL_ERROR, "CDynamicMeshObject::LoadFromFile", "Malla %d no valida en objeto %s", i,
                   m_name.c_str());
            return false;
        }
        AddMesh(std::move(mesh));
    }
    m_meshBoxMax = {box[0], box[1], box[2]};
    m_meshBoxMin = {box[3], box[4], box[5]};
    m_node->m_boxMax = m_meshBoxMax;
    m_node->m_boxMin = m_meshBoxMin;
    GetBoundingRadius();
    if (withCollision && !ReadCollisionPart(stream)) return false;
    if (!FinishLoad(stream, textureFolder, record, parent, topLevel, childCount)) return false;
    InvalidateParents();
    return true;
}

void CDynamicMeshObject::UpdateBounds() {
    if (m_boundsValid) return;
    // The local corners are the meshes' own box, not the world box the node holds.
    if (!m_cornersComputed) {
        m_localCorners = MakeBBox8(m_meshBoxMax, m_meshBoxMin);
        m_cornersComputed = true;
    }
    CDynamicObject::UpdateBounds();
    const T_Matrix44& world = GetWorldMatrix();
    for (const vector3<float>& corner : MakeBBox8(m_meshBoxMax, m_meshBoxMin).corner) {
        const vector3<float> p = matrix_ops::TransformCoord(corner, world);
        vector3<float>& M = m_node->m_boxMax;
        vector3<float>& m = m_node->m_boxMin;
        M = {std::max(M.x, p.x), std::max(M.y, p.y), std::max(M.z, p.z)};
        m = {std::min(m.x, p.x), std::min(m.y, p.y), std::min(m.z, p.z)};
    }
    // Size and shadow box again, so that they include the meshes.
    GetBoundingRadius();
    UpdateShadowBounds();
}

// ---- Drawing

namespace {
// The device keeps the pointer: the node's matrix lives as long as the object.
void SetWorldFromNode(CDynamicMeshObject& object) {
    static_assert(sizeof(T_Matrix44) == sizeof(D3DMATRIX));
    C_Video::GetInstancePtr()->SetWorldMatrix(reinterpret_cast<const D3DMATRIX*>(&object.GetWorldMatrix()), 0);
}
}  // namespace

void RenderObjectTree(CDynamicObject& object, int slot, bool translucent) {
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(&object)) {
        meshes->Render(slot, translucent);
        return;
    }
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i) RenderObjectTree(*object.GetChild(i), slot, translucent);
}

void RenderObjectTreeWithShader(CDynamicObject& object, CShader* material, bool translucent) {
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(&object)) {
        meshes->RenderWithShader(material, translucent);
        return;
    }
    if (!object.IsVisibleFlag()) return;
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i)
        RenderObjectTreeWithShader(*object.GetChild(i), material, translucent);
}

void CDynamicMeshObject::Render(int slot, bool translucent) {
    SetWorldFromNode(*this);
    for (const TRefPtr<C_Mesh>& mesh : m_meshes)
        if (mesh->IsTranslucent() == translucent) mesh->RenderSlot(slot);
    for (std::uint32_t i = 0; i < GetChildCount(); ++i) RenderObjectTree(*GetChild(i), slot, translucent);
}

void CDynamicMeshObject::RenderWithShader(CShader* material, bool translucent) {
    if (!IsVisibleFlag()) return;
    SetWorldFromNode(*this);
    for (const TRefPtr<C_Mesh>& mesh : m_meshes)
        if (mesh->IsTranslucent() == translucent) mesh->Render(material);
    for (std::uint32_t i = 0; i < GetChildCount(); ++i)
        RenderObjectTreeWithShader(*GetChild(i), material, translucent);
}

void CDynamicMeshObject::RenderMeshes(int slot) {
    SetWorldFromNode(*this);
    for (const TRefPtr<C_Mesh>& mesh : m_meshes) mesh->RenderSlot(slot);
}

void CDynamicMeshObject::RenderMeshesWithShader(CShader* material) {
    SetWorldFromNode(*this);
    for (const TRefPtr<C_Mesh>& mesh : m_meshes) mesh->Render(material);
}

// ---- Collision objects

bool CDynamicCollisionObject::Load(CModelStream& stream, const char* textureFolder) {
    return LoadMeshPayload(stream, textureFolder, nullptr, true, true);
}

bool CDynamicCollisionObject::LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) {
    return LoadMeshPayload(stream, textureFolder, parent, false, true);
}

bool CDynamicCollisionObject::ReadCollisionPart(CModelStream& stream) {
    m_collisionMesh = C_CollisionMesh::Load(stream);
    if (!m_collisionMesh) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicCollisionObject::LoadFromFile", "Malla de colision no valida en objeto %s",
               m_name.c_str());
        return false;
    }
    return true;
}
