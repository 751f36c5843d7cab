// Tree nodes that carry their own meshes, and those that add a collision mesh for ray tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/CollisionMesh.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Mesh.h"

class C_Camera;
class CShadowVolume;

class CDynamicMeshObject : public CDynamicObject {
public:
    int GetObjectType() const override { return OBJ_MESH; }

    bool Load(CModelStream& stream, const char* textureFolder) override;
    bool LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) override;
    void UpdateBounds() override;
    std::int32_t GetFaceCount() const override { return m_faceCount; }

    std::size_t GetMeshCount() const { return m_meshes.size(); }
    C_Mesh* GetMesh(std::size_t i) const { return i < m_meshes.size() ? m_meshes[i].Get() : nullptr; }
    // At most 255 meshes: the file counts them in a byte. False beyond.
    bool AddMesh(TRefPtr<C_Mesh> mesh);
    // The local box of the meshes: maximum, then minimum.
    void SetMeshBox(const vector3<float>& boxMax, const vector3<float>& boxMin);
    const vector3<float>& GetMeshBoxMax() const { return m_meshBoxMax; }
    const vector3<float>& GetMeshBoxMin() const { return m_meshBoxMin; }
    T_BBox2 GetMeshBox() const { return T_BBox2{m_meshBoxMax, m_meshBoxMin}; }

    // Seen by the camera (its distance stored), an object with meshes goes to the back of the list
    // when its first mesh is translucent or it is see-through, else to the front; then its
    // children are asked.
    void QueueForRender(T_RenderList& list) override;
    // Mesh objects cast no stencil shadow of their own.
    void RenderShadowVolume(const C_Camera*, std::vector<CShadowVolume*>*) override {}

    // ---- Drawing (the scene managers choose the slot: 0 shadow-map casters, 2 the main scene...)
    // World matrix from the node, then the meshes of one kind (translucent or opaque) with the
    // slot's material, then the children.
    bool Render(int slot, bool translucent) override;
    // The pass draw of a whole tree (the sky's passes): every mesh with material slot `argument`
    // (its current material where the slot is below zero), then every child's pass draw.
    bool RenderShadow(int argument) override;
    // The same with one material for every mesh, only when visible.
    void RenderWithShader(CShader* material, bool translucent);
    // Every own mesh, both kinds; the children are not visited.
    void RenderMeshes(int slot);
    // RenderMeshes for copies of this object at each world transform in one draw: only for an
    // object of a single mesh that can draw copies (C_Mesh::CanRenderCopies); false, nothing
    // drawn, otherwise.
    bool CanRenderMeshCopies(int slot) const;
    // Whether every mesh that draws in the slot can go into a CMeshRunMerger.
    bool CanMergeMeshes(int slot) const;
    bool RenderMeshCopies(int slot, const T_Matrix44* worlds, int count);
    void RenderMeshesWithShader(CShader* material);

    // ---- Copies of a loaded master
    // A mesh object (class 5) is copied with its meshes, a plain node (2) as a node; of anything
    // else only the name.
    bool Assign(const CBaseObject& source) override;
    // A mesh-object master (class 5) copies its meshes too; any other is copied as a node.
    bool CopyFrom(const CDynamicObject& master, CDynamicObject* parent) override;
    // The node copy, then the meshes: shared with the master, except per-instance ones
    // (CResourceObject::FLAG_PRIVATE), which this copy gets its own duplicates of.
    virtual bool CopyMeshFrom(const CDynamicMeshObject& master, CDynamicObject* parent);

protected:
    // Node record, mesh header and meshes; the collision mesh, when asked, after them; then the
    // children.
    bool LoadMeshPayload(CModelStream& stream, const char* textureFolder, CDynamicObject* parent, bool topLevel,
                         bool withCollision);
    virtual bool ReadCollisionPart(CModelStream&) { return true; }

    std::vector<TRefPtr<C_Mesh>> m_meshes;
    std::int32_t m_faceCount = 0;
    vector3<float> m_meshBoxMax;
    vector3<float> m_meshBoxMin;
};

// The part of a collision object that answers ray tests (the test itself comes with the scene's
// picking).
class CCollisionObject {
public:
    virtual ~CCollisionObject() = default;
    virtual int GetCollisionType() const { return 4; }
    C_CollisionMesh* GetCollisionMesh() const { return m_collisionMesh.Get(); }
    void SetCollisionMesh(TRefPtr<C_CollisionMesh> mesh) { m_collisionMesh = std::move(mesh); }
    // Shares the other part's collision mesh, and asks for a shadow volume like the other's when
    // the other has one.
    virtual void CopyCollisionFrom(const CCollisionObject& other) {
        m_collisionMesh = other.m_collisionMesh;
        if (other.m_shadowVolume) CreateShadowVolume(other.m_shadowParameter);
    }
    virtual bool HasCollisionExtras() const { return false; }
    // Nothing builds volumes from a parameter: the answer is all there is.
    virtual bool CreateShadowVolume(int /*parameter*/) { return true; }
    virtual void ReleaseShadowVolume() {
        m_shadowVolume.reset();
        m_shadowParameter = 0;
    }
    // The collision mesh's test of an object-space ray; false without a mesh.
    virtual bool RayTest(const T_Ray& ray, vector3<float>* hitPoint, vector3<float>* hitNormal, std::uint16_t* attribute,
                         std::uint32_t flags) const {
        return m_collisionMesh && m_collisionMesh->RayTest(ray, hitPoint, hitNormal, attribute, flags);
    }
    // A stencil shadow volume of any kind, when one was given, with its parameter.
    void SetShadowVolume(std::shared_ptr<CShadowVolume> volume, int parameter = 0) {
        m_shadowVolume = std::move(volume);
        m_shadowParameter = parameter;
    }
    CShadowVolume* GetShadowVolume() const { return m_shadowVolume.get(); }
    int GetShadowParameter() const { return m_shadowParameter; }

protected:
    TRefPtr<C_CollisionMesh> m_collisionMesh;
    std::shared_ptr<CShadowVolume> m_shadowVolume;
    int m_shadowParameter = 0;
};

// Draws the mesh objects of a tree whatever node classes lie between them (until every node draws
// itself).
void RenderObjectTree(CDynamicObject& object, int slot, bool translucent);

// Meshes drawn one after another with one material, vertex layout and object colour, gathered
// moved into place and drawn in one draw, in their order; a run of one is drawn the plain way.
class CMeshRunMerger {
public:
    void Add(CDynamicMeshObject& piece, C_Mesh& mesh, int slot, const T_Matrix44& world);
    void Flush(int slot);

private:
    C_Mesh* m_first = nullptr;
    CDynamicMeshObject* m_piece = nullptr;
    T_Matrix44 m_world{};
    std::vector<std::uint8_t> m_vertices;
    int m_count = 0;
};
void RenderObjectTreeWithShader(CDynamicObject& object, CShader* material, bool translucent);

class CDynamicCollisionObject : public CDynamicMeshObject, public CCollisionObject {
public:
    int GetObjectType() const override { return OBJ_COLLISION; }
    int GetCollisionType() const override { return OBJ_COLLISION; }

    bool Load(CModelStream& stream, const char* textureFolder) override;
    bool LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) override;

    // ---- Copies of a loaded master
    // By the source's class: 6 with its collision mesh, 5 with its meshes, 2 as a node; else the
    // name only.
    bool Assign(const CBaseObject& source) override;
    // By the master's class: 6 with its collision mesh, 5 with its meshes, else as a node.
    bool CopyFrom(const CDynamicObject& master, CDynamicObject* parent) override;
    // Shares the master's collision mesh, then copies it as a mesh object.
    virtual bool CopyCollisionObjectFrom(const CDynamicCollisionObject& master, CDynamicObject* parent);
    // Queues the shadow volume with a copy of the node box; false without one or out of view (the
    // camera is the scene's when null).
    bool QueueShadowVolume(std::vector<CShadowVolume*>& list, const C_Camera* camera = nullptr);
    // With the bounds up to date and the shadow-extended box seen: the part's shadow volume is
    // queued with a copy of the node box; then the children are asked.
    void RenderShadowVolume(const C_Camera* camera, std::vector<CShadowVolume*>* list) override;
    // A stale world matrix first tells the shadow volume, whose device data then goes.
    void UpdateTransform() override;
    bool IsEnabled() const override { return true; }
    bool CreateShadowVolume(int /*parameter*/) override { return IsEnabled(); }
    void ReleaseShadowVolume() override { ReleaseShadowVolumes(); }
    // The part's volume, then the children's and the variants'.
    void ReleaseShadowVolumes() override;
    // Only while pickable: the node box must be met within maxDistance; the ray, taken into object
    // space, is tested against the collision mesh and a hit nearer than maxDistance is written back
    // in world space; then every child is asked with the running maximum. The outputs end with the
    // nearest hit.
    bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* hitPoint, vector3<float>* hitNormal,
                      std::uint16_t* attribute, std::uint32_t flags) override;

protected:
    bool ReadCollisionPart(CModelStream& stream) override;
};
