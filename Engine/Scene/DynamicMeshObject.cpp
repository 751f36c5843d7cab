/*
 * Reads tree nodes with meshes from a model stream, copies them from a loaded master, keeps their
 * boxes, draws them and answers ray tests. Loading and copying both fill the mesh list, the face
 * count and the local mesh box, which UpdateBounds later carries into the world box held by the
 * node. Drawing goes down the tree by mutual recursion: a mesh object draws its own meshes, then
 * hands each child to a free function that picks the draw by class. Culling, shadow queueing and
 * ray tests rely on the node's boxes, so those must cover the children too.
 */
#include "Engine/Scene/DynamicMeshObject.h"

#include <algorithm>
#include <cstring>

#include "Comun/Geometry.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/MorphObject.h"
#include "Engine/Scene/ObjectColour.h"
#include "Engine/Scene/ShadowVolume.h"
#include "Services/Log.h"

bool CDynamicMeshObject::AddMesh(TRefPtr<C_Mesh> mesh) {
    // A refused mesh leaves both the list and the face count as they were. The count is taken
    // before the push because the move empties the pointer.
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

// The order of the reads is the order of the stream: node record, mesh header, meshes, optional
// collision mesh, children. On false the object keeps whatever had been read by then, so the
// caller should not use it as a loaded one.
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
    // One byte, so 0 to 255: AddMesh's limit can never turn down a mesh of this loop.
    const int meshCount = header[modelfile::kMeshHeaderCountOffset];
    float box[6];
    std::memcpy(box, header + modelfile::kMeshHeaderBoxOffset, sizeof box);
    // The number of children stands in the mesh header, but the children come after the meshes, so
    // it is held until FinishLoad.
    std::int32_t childCount = 0;
    std::memcpy(&childCount, header + modelfile::kMeshHeaderChildrenOffset, 4);

    m_meshes.clear();
    // AddMesh adds to the running total, so a second load into the same object would count the old
    // faces too without this reset.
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
    // The node starts with the local box; UpdateBounds puts the world box there later.
    m_node->m_boxMax = m_meshBoxMax;
    m_node->m_boxMin = m_meshBoxMin;
    GetBoundingRadius();
    // Must run before FinishLoad: the collision mesh lies ahead of the children, and leaving it
    // unread would make the child records start at the wrong place.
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
    // The base call comes first because the loop below only widens the box it finds in the node.
    // With a node box of 0 to 5 on x and a mesh box of -1 to 1 moved by 10, the corners fall at 9
    // and 11 and the result is 0 to 11. All eight corners are needed, since a rotation can make
    // any of them the extreme one.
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
    // The cast hands the matrix over without conversion, so both types must have the same size.
    static_assert(sizeof(T_Matrix44) == sizeof(D3DMATRIX));
    C_Video::GetInstancePtr()->SetWorldMatrix(reinterpret_cast<const D3DMATRIX*>(&object.GetWorldMatrix()), 0);
}
}  // namespace

// Both class branches return because a morph and a mesh object deal with their own children; going
// on to the loop would draw those twice. Only plain nodes reach the loop. This walk does not look
// at the visible flag, unlike RenderObjectTreeWithShader.
void RenderObjectTree(CDynamicObject& object, int slot, bool translucent) {
    // A morph's children are its frames: it blends them itself, and counts as opaque.
    if (auto* morph = dynamic_cast<CMorphObject*>(&object)) {
        if (!translucent) morph->RenderMeshes(slot);
        return;
    }
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(&object)) {
        meshes->Render(slot, translucent);
        return;
    }
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i) RenderObjectTree(*object.GetChild(i), slot, translucent);
}

void RenderObjectTreeWithShader(CDynamicObject& object, CShader* material, bool translucent) {
    if (auto* morph = dynamic_cast<CMorphObject*>(&object)) {
        if (!translucent) morph->RenderWithShader(material);
        return;
    }
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(&object)) {
        meshes->RenderWithShader(material, translucent);
        return;
    }
    // A hidden plain node cuts off its whole subtree here. For mesh objects the same test is made
    // in RenderWithShader.
    if (!object.IsVisibleFlag()) return;
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i)
        RenderObjectTreeWithShader(*object.GetChild(i), material, translucent);
}

bool CDynamicMeshObject::Render(int slot, bool translucent) {
    // Opacity 0 drops only this object's meshes; the children are still drawn. The inner block
    // ends the colour scope before the children open their own.
    if (m_opacity > 0.0f) {
        const CObjectColourScope colour(*this);
        SetWorldFromNode(*this);
        for (const TRefPtr<C_Mesh>& mesh : m_meshes)
            if (mesh->IsTranslucent() == translucent) mesh->RenderSlot(slot);
    }
    for (std::uint32_t i = 0; i < GetChildCount(); ++i) RenderObjectTree(*GetChild(i), slot, translucent);
    return true;
}

// Neither opacity nor object colour plays a part in this pass, and opaque and translucent meshes
// are drawn together in list order. Only the visible flag stops it, and then for the children as
// well.
bool CDynamicMeshObject::RenderShadow(int argument) {
    if (!IsVisibleFlag()) return true;
    SetWorldFromNode(*this);
    for (const TRefPtr<C_Mesh>& mesh : m_meshes) mesh->RenderSlot(argument);
    for (std::uint32_t i = 0; i < GetChildCount(); ++i) GetChild(i)->RenderShadow(argument);
    return true;
}

void CDynamicMeshObject::RenderWithShader(CShader* material, bool translucent) {
    // Hidden and fully see-through differ: a hidden object takes its children with it, one with
    // opacity 0 skips just its own meshes.
    if (!IsVisibleFlag()) return;
    if (m_opacity > 0.0f) {
        const CObjectColourScope colour(*this);
        SetWorldFromNode(*this);
        for (const TRefPtr<C_Mesh>& mesh : m_meshes)
            if (mesh->IsTranslucent() == translucent) mesh->Render(material);
    }
    for (std::uint32_t i = 0; i < GetChildCount(); ++i)
        RenderObjectTreeWithShader(*GetChild(i), material, translucent);
}

void CDynamicMeshObject::RenderMeshes(int slot) {
    if (m_opacity <= 0.0f) return;
    const CObjectColourScope colour(*this);
    SetWorldFromNode(*this);
    for (const TRefPtr<C_Mesh>& mesh : m_meshes) mesh->RenderSlot(slot);
}

bool CDynamicMeshObject::CanRenderMeshCopies(int slot) const {
    return m_meshes.size() == 1 && m_meshes[0] && m_meshes[0]->CanRenderCopies(slot);
}

bool CDynamicMeshObject::RenderMeshCopies(int slot, const T_Matrix44* worlds, int count) {
    if (!CanRenderMeshCopies(slot)) return false;
    // True with nothing drawn: at opacity 0 the work is done, and false would send the caller to
    // another way of drawing. The node's own matrix is not set, since each copy's place comes from
    // worlds.
    if (m_opacity <= 0.0f) return true;
    const CObjectColourScope colour(*this);
    return m_meshes[0]->RenderCopies(slot, worlds, count);
}

bool CDynamicMeshObject::CanMergeMeshes(int slot) const {
    // A mesh without a material in the slot draws nothing there, so it cannot stand in the way of
    // merging.
    for (const TRefPtr<C_Mesh>& mesh : m_meshes)
        if (mesh && mesh->SlotMaterial(slot) && !mesh->CanRenderCopies(slot)) return false;
    return true;
}

namespace {
bool SameColour(const CDynamicObject& a, const CDynamicObject& b) {
    // Exact comparison on purpose of the merge: one colour scope serves the whole run, so even a
    // small difference has to start a new one.
    return a.GetOpacity() == b.GetOpacity() && std::equal(a.GetColour(), a.GetColour() + 3, b.GetColour());
}
}  // namespace

// The run keeps plain pointers to its first mesh and piece, so both must live until Flush, and the
// caller must Flush after the last Add or the final run is not drawn. The slot must stay the same
// within a run. For meshes A, A, B with different materials for A and B, the third Add draws both
// A's in one draw and opens a run with B, which the last Flush draws the plain way.
void CMeshRunMerger::Add(CDynamicMeshObject& piece, C_Mesh& mesh, int slot, const T_Matrix44& world) {
    if (m_first && (mesh.SlotMaterial(slot) != m_first->SlotMaterial(slot) ||
                    !(mesh.GetVertexFlags() == m_first->GetVertexFlags()) ||
                    mesh.GetDeclaration() != m_first->GetDeclaration() || !SameColour(piece, *m_piece)))
        Flush(slot);
    if (!m_first) {
        m_first = &mesh;
        m_piece = &piece;
        // Needed only if the run ends with one mesh, which is then drawn unmoved with this matrix.
        m_world = world;
        m_vertices.clear();
        m_count = 0;
    }
    if (mesh.AppendMovedTriangles(slot, world, &m_vertices)) {
        ++m_count;
        return;
    }
    // Indices the unfolding refuses: the device draws the mesh as it is.
    if (m_count == 0) m_first = nullptr, m_piece = nullptr;
    // With a count of 0 the refused mesh had itself opened the run, which has just been dropped,
    // so this returns at once. Otherwise the meshes gathered earlier are drawn now, ahead of the
    // refused one, which keeps the order of the Add calls.
    Flush(slot);
    const CObjectColourScope colour(piece);
    C_Video::GetInstancePtr()->SetWorldMatrix(reinterpret_cast<const D3DMATRIX*>(&world), 0);
    mesh.RenderSlot(slot);
}

void CMeshRunMerger::Flush(int slot) {
    if (!m_first) return;
    const CObjectColourScope colour(*m_piece);
    if (m_count == 1) {
        C_Video::GetInstancePtr()->SetWorldMatrix(reinterpret_cast<const D3DMATRIX*>(&m_world), 0);
        m_first->RenderSlot(slot);
    } else if (m_count > 1) {
        m_first->DrawMovedTriangles(slot, m_vertices);
    }
    // A null m_first marks that no run is open; the vertices and the count are reset by the next
    // Add that opens one.
    m_first = nullptr;
    m_piece = nullptr;
}

void CDynamicMeshObject::RenderMeshesWithShader(CShader* material) {
    if (m_opacity <= 0.0f) return;
    const CObjectColourScope colour(*this);
    SetWorldFromNode(*this);
    for (const TRefPtr<C_Mesh>& mesh : m_meshes) mesh->Render(material);
}

// ---- Collision objects

bool CDynamicCollisionObject::Load(CModelStream& stream, const char* textureFolder) {
    // The last argument makes LoadMeshPayload call ReadCollisionPart between the meshes and the
    // children.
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

// ---- Copies of a loaded master ---------------------------------------------------------------

bool CDynamicMeshObject::Assign(const CBaseObject& source) {
    // The type is compared for equality, so a collision object given to a plain mesh object
    // matches neither case and goes to the base Assign. CDynamicCollisionObject tries its own type
    // before coming here.
    switch (source.GetObjectType()) {
        case OBJ_MESH:
            if (const auto* mesh = dynamic_cast<const CDynamicMeshObject*>(&source)) return CopyMeshFrom(*mesh, nullptr);
            break;
        case OBJ_DYNAMIC:
            if (const auto* node = dynamic_cast<const CDynamicObject*>(&source))
                return CDynamicObject::CopyFrom(*node, nullptr);
            break;
        default: break;
    }
    return CBaseObject::Assign(source);
}

bool CDynamicMeshObject::CopyFrom(const CDynamicObject& master, CDynamicObject* parent) {
    if (master.GetObjectType() == OBJ_MESH)
        if (const auto* mesh = dynamic_cast<const CDynamicMeshObject*>(&master)) return CopyMeshFrom(*mesh, parent);
    return CDynamicObject::CopyFrom(master, parent);
}

bool CDynamicMeshObject::CopyMeshFrom(const CDynamicMeshObject& master, CDynamicObject* parent) {
    // Without this, clearing m_meshes below would empty the very list being copied.
    if (&master == this) return true;
    if (!CDynamicObject::CopyFrom(master, parent)) return false;
    SetName(master.m_name.c_str());
    m_meshes.clear();
    m_meshes.reserve(master.m_meshes.size());
    for (const TRefPtr<C_Mesh>& mesh : master.m_meshes) {
        // Null entries are kept too, so a mesh has the same index in the copy as in the master.
        if (!mesh || !(mesh->GetFlags() & CResourceObject::FLAG_PRIVATE)) {
            m_meshes.push_back(mesh);
            continue;
        }
        // Per-instance meshes carry state of their own (materials, colours): each copy gets one.
        TRefPtr<C_Mesh> copy = C_Mesh::Create();
        copy->CopyFrom(*mesh);
        // Set again explicitly, so that a copy made from this copy also gets duplicates instead of
        // sharing.
        copy->SetFlags(copy->GetFlags() | CResourceObject::FLAG_PRIVATE);
        m_meshes.push_back(std::move(copy));
    }
    // Taken over whole, because the meshes were pushed directly and not through AddMesh, which
    // would have counted them.
    m_faceCount = master.m_faceCount;
    m_meshBoxMax = master.m_meshBoxMax;
    m_meshBoxMin = master.m_meshBoxMin;
    m_node->m_boxMax = master.m_meshBoxMax;
    m_node->m_boxMin = master.m_meshBoxMin;
    GetBoundingRadius();
    InvalidateParents();
    UpdateBounds();
    // Meshes of the detail variants are made per-instance, so that later copies duplicate them.
    for (const auto& variant : m_variants)
        if (auto* meshVariant = dynamic_cast<CDynamicMeshObject*>(variant.get()))
            for (const TRefPtr<C_Mesh>& mesh : meshVariant->m_meshes)
                if (mesh) mesh->SetFlags(mesh->GetFlags() | CResourceObject::FLAG_PRIVATE);
    return true;
}

bool CDynamicCollisionObject::Assign(const CBaseObject& source) {
    if (source.GetObjectType() == OBJ_COLLISION)
        if (const auto* collision = dynamic_cast<const CDynamicCollisionObject*>(&source))
            return CopyCollisionObjectFrom(*collision, nullptr);
    return CDynamicMeshObject::Assign(source);
}

bool CDynamicCollisionObject::CopyFrom(const CDynamicObject& master, CDynamicObject* parent) {
    if (master.GetObjectType() == OBJ_COLLISION)
        if (const auto* collision = dynamic_cast<const CDynamicCollisionObject*>(&master))
            return CopyCollisionObjectFrom(*collision, parent);
    return CDynamicMeshObject::CopyFrom(master, parent);
}

bool CDynamicCollisionObject::CopyCollisionObjectFrom(const CDynamicCollisionObject& master, CDynamicObject* parent) {
    if (&master == this) return true;
    // The collision mesh is shared, but the master's shadow volume is not: CopyCollisionFrom only
    // calls CreateShadowVolume, which in this class builds nothing.
    CopyCollisionFrom(master);
    return CopyMeshFrom(master, parent);
}

bool CDynamicCollisionObject::QueueShadowVolume(std::vector<CShadowVolume*>& list, const C_Camera* camera) {
    if (!m_shadowVolume) return false;
    vector3<float> boxMax, boxMin;
    GetBoundingBox(boxMax, boxMin);
    const T_BBox2 box{boxMax, boxMin};
    return m_shadowVolume->Queue(list, this, &box, camera);
}

// ---- Passes over the tree

namespace {

const C_Camera* CurrentCamera() {
    korvex::ISceneManager* scene = GetSceneManager();
    // Null while there is no scene manager, so callers pass TestCameraBox a null camera in that
    // case.
    return scene ? scene->GetCamera() : nullptr;
}

}  // namespace

void CDynamicMeshObject::QueueForRender(T_RenderList& list) {
    T_BBox2 box;
    GetBoundingBox(box.max, box.min);
    // Out of view, the object returns before its children are asked, so its box has to enclose
    // theirs.
    if (!TestCameraBox(CurrentCamera(), box)) return;
    if (!m_meshes.empty()) {
        // Walking the list from the front gives opaque objects before see-through ones: opaque A,
        // translucent B and opaque C end as C, A, B. The object is queued whole, so its first mesh
        // decides for all of them.
        if ((m_meshes.front() && m_meshes.front()->IsTranslucent()) || m_opacity < 1.0f)
            list.push_back(this);
        else
            list.push_front(this);
    }
    for (std::uint32_t i = 0; i < GetChildCount(); ++i)
        if (CDynamicObject* child = GetChild(i)) child->QueueForRender(list);
}

void CDynamicCollisionObject::RenderShadowVolume(const C_Camera* camera, std::vector<CShadowVolume*>* list) {
    // The shadow box tested below is refreshed by this call. That box is used instead of the node
    // box because an object outside the view can still throw its shadow into it.
    UpdateBounds();
    const C_Camera* seen = camera ? camera : CurrentCamera();
    if (!TestCameraBox(seen, T_BBox2{m_shadowMax, m_shadowMin})) return;
    if (m_shadowVolume && list) {
        vector3<float> boxMax, boxMin;
        GetBoundingBox(boxMax, boxMin);
        const T_BBox2 box{boxMax, boxMin};
        m_shadowVolume->Queue(*list, this, &box, seen);
    }
    // The children are asked even without a list or a volume here. They receive the camera as it
    // was passed, and each looks up the scene's when it is null.
    for (std::uint32_t i = 0; i < GetChildCount(); ++i)
        if (CDynamicObject* child = GetChild(i)) child->RenderShadowVolume(camera, list);
}

void CDynamicCollisionObject::UpdateTransform() {
    // The test has to come before the base call, which brings the matrix up to date and would hide
    // that it had been stale.
    if (!IsTransformValid() && m_shadowVolume) m_shadowVolume->ReleaseDeviceData();
    CDynamicMeshObject::UpdateTransform();
}

void CDynamicCollisionObject::ReleaseShadowVolumes() {
    // Both calls name their class to bypass the virtual dispatch: this class's ReleaseShadowVolume
    // calls back into this method, so an unqualified call would recurse without end.
    CCollisionObject::ReleaseShadowVolume();
    CDynamicMeshObject::ReleaseShadowVolumes();
}

bool CDynamicCollisionObject::IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* hitPoint,
                                           vector3<float>* hitNormal, std::uint16_t* attribute, std::uint32_t flags) {
    // The box and the world matrix are both read below, so both are refreshed before the first
    // test.
    UpdateTransform();
    UpdateBounds();
    // Leaves before the loop over the children, so an object that is not pickable hides its whole
    // subtree from the ray.
    if (!m_pickable) return false;
    vector3<float> entry;
    if (IntersectRayBox(T_BBox2{m_node->m_boxMax, m_node->m_boxMin}, ray, &entry) == BOX_FACE_NONE) return false;
    if ((entry - ray.origin).Length() > maxDistance) return false;

    bool hit = false;
    const T_Matrix44& world = GetWorldMatrix();
    T_Matrix44 inverse;
    // A matrix without an inverse, such as one with scale 0, skips only this object's mesh; the
    // children are still tested.
    if (matrix_ops::Inverse(inverse, world)) {
        T_Ray local;
        local.origin = matrix_ops::TransformCoord(ray.origin, inverse);
        local.direction = matrix_ops::TransformNormal(ray.direction, inverse);
        local.direction.SafeNormalize();
        vector3<float> point, normal;
        std::uint16_t attr = 0;
        if (RayTest(local, &point, &normal, &attr, flags)) {
            // The distance is measured in world space because object space may be scaled: at scale
            // 2, a hit 3 units along the local ray is 6 units away in the world.
            const vector3<float> worldPoint = matrix_ops::TransformCoord(point, world);
            const float distance = (worldPoint - ray.origin).Length();
            if (distance < maxDistance) {
                vector3<float> worldNormal = matrix_ops::TransformNormal(normal, world);
                worldNormal.SafeNormalize();
                if (hitPoint) *hitPoint = worldPoint;
                if (hitNormal) *hitNormal = worldNormal;
                if (attribute) *attribute = attr;
                // From here on a child must be nearer to count. With a limit of 20 and an own hit
                // at 8, the first child is asked with 8; if it answers at 5, the next is asked
                // with 5.
                maxDistance = distance;
                hit = true;
            }
        }
    }
    for (std::uint32_t i = 0; i < GetChildCount(); ++i) {
        CDynamicObject* child = GetChild(i);
        vector3<float> point, normal;
        std::uint16_t attr = 0;
        // The child writes to locals, so a miss cannot disturb a hit already stored in the
        // outputs. Its point is already in world space and needs no transform.
        if (!child || !child->IntersectRay(ray, maxDistance, &point, &normal, &attr, flags)) continue;
        maxDistance = (point - ray.origin).Length();
        if (hitPoint) *hitPoint = point;
        if (hitNormal) *hitNormal = normal;
        if (attribute) *attribute = attr;
        hit = true;
    }
    return hit;
}
