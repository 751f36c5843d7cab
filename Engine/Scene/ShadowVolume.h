// Stencil shadow volumes. For an object lit by the shadow light the faces turned away from the
// light are selected, their silhouette found and extruded along the light into a closed volume
// whose faces are counted into the stencil buffer. Three kinds: a polygon mesh extruded every
// frame, a skinned skeleton blended on the processor and extruded every frame, and a static volume
// built once into device buffers. The dynamic kinds share one vertex ring.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/Primitives.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/CollisionMesh.h"
#include "Engine/Scene/SkinMesh.h"
#include "Platform/D3D9/Device.h"

class C_Camera;
class CDynamicObject;
class CSkeleton;
class CShadowVolume;

using ShadowVolumeList = std::vector<CShadowVolume*>;

constexpr float kShadowExtrusion = 50.0f;
constexpr std::uint32_t kShadowRingVertices = 65536;

// Stores the light direction normalised, never flatter than y = -0.25 (x and z keep their ratio).
void SetShadowLightDirection(const vector3<float>& direction);
const vector3<float>& GetShadowLightDirection();

// Two-sided stencil as the adapter reports it; a test may force it (1 on, 0 off, -1 the adapter).
bool ShadowVolumeTwoSided();
void SetShadowVolumeTwoSidedForTesting(int mode);

// A face of a volume's source: corners[first .. first + count) are position numbers.
struct T_ShadowFace {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    vector3<float> normal;
};

// The volume of the faces whose normal n has dot(n, d) > 0, as a triangle list with outward faces
// clockwise (front faces): both caps (near at position + nearOffset, far at position + farOffset)
// and two triangles per silhouette edge. Appends to out; answers the silhouette edge count.
std::size_t BuildShadowGeometry(const std::vector<vector3<float>>& positions, const std::vector<std::uint32_t>& corners,
                                const std::vector<T_ShadowFace>& faces, const vector3<float>& d,
                                const vector3<float>& nearOffset, const vector3<float>& farOffset,
                                std::vector<vector3<float>>& out);

class CShadowVolume {
public:
    virtual ~CShadowVolume();
    CShadowVolume(const CShadowVolume&) = delete;
    CShadowVolume& operator=(const CShadowVolume&) = delete;

    virtual void ReleaseDeviceData() {}
    // With a box (the owner's, world space): extends it along the light and leaves the volume out
    // when the camera (the scene's current one when null) sees none of it. Then remembers the
    // owner and appends the volume to the list. False when left out.
    virtual bool Queue(ShadowVolumeList& list, CDynamicObject* owner, const T_BBox2* ownerBox,
                       const C_Camera* camera = nullptr);
    // Draws the volume into the stencil buffer with the states the render functions set.
    virtual void Draw() = 0;

    std::int32_t GetCornerTotal() const { return m_cornerTotal; }
    const T_BBox2& GetVolumeBox() const { return m_volumeBox; }
    CDynamicObject* GetOwner() const { return m_owner; }
    // Vertices drawn by the last Draw (0 when it drew nothing).
    std::uint32_t GetLastVertexCount() const { return m_lastVertices; }
    std::size_t GetLastSilhouetteEdges() const { return m_lastSilhouette; }

protected:
    CShadowVolume() = default;
    // Faces of a polygon mesh; polygons of fewer than three corners or naming a missing normal or
    // position are left out (logged once).
    void SetSource(const TRefPtr<C_CollisionMesh>& source);

    TRefPtr<C_CollisionMesh> m_source;
    std::vector<std::uint32_t> m_corners;
    std::vector<T_ShadowFace> m_faces;
    std::int32_t m_cornerTotal = 0;
    T_BBox2 m_volumeBox{};
    CDynamicObject* m_owner = nullptr;
    std::uint32_t m_lastVertices = 0;
    std::size_t m_lastSilhouette = 0;
};

// Extruded again every frame from a polygon mesh in the owner's object space.
class CDynamicShadowVolume : public CShadowVolume {
public:
    explicit CDynamicShadowVolume(const TRefPtr<C_CollisionMesh>& source);
    ~CDynamicShadowVolume() override;

    void Draw() override { Build(); }
    virtual void Build();

    // Live dynamic (and skeleton) volumes; the ring exists while there is one.
    static int GetLiveCount();

protected:
    CDynamicShadowVolume();
    // Writes the vertices into the ring and draws them with the given world matrix. Nothing is
    // drawn (logged) when they do not fit in the ring.
    void RenderBuffer(const std::vector<vector3<float>>& vertices, const T_Matrix44& world);

private:
    void Enter();
};

// A skinned skeleton: every distinct (position, weight set) pair of the skin's corners is a shadow
// vertex, blended by the bone matrices each frame and extruded in world space.
class CSkeletonShadowVolume : public CDynamicShadowVolume {
public:
    struct TShadowSkinVertex {
        std::int32_t position = 0;
        std::int32_t weightSet = 0;
    };
    using TSkinFace = std::array<std::int32_t, 3>;

    // Corners outside the pool are left out (logged); IsValid() then answers false.
    CSkeletonShadowVolume(const T_SkinVertexPool& pool, const std::vector<T_SkinTriangle>& triangles,
                          CSkeleton* skeleton);
    // Shares the tables; the copy blends the bones of the given skeleton.
    CSkeletonShadowVolume(const CSkeletonShadowVolume& other, CSkeleton* skeleton);

    void Build() override;
    virtual void QueueSkinned(ShadowVolumeList& list, CDynamicObject* owner, const T_BBox2* ownerBox,
                              const C_Camera* camera = nullptr) {
        Queue(list, owner, ownerBox, camera);
    }

    bool IsValid() const { return m_valid; }
    std::size_t GetShadowVertexCount() const { return m_vertices ? m_vertices->size() : 0; }

private:
    std::shared_ptr<const std::vector<TShadowSkinVertex>> m_vertices;
    std::shared_ptr<const std::vector<vector3<float>>> m_positions;
    std::shared_ptr<const std::vector<std::vector<T_SkinWeight>>> m_weightSets;
    std::shared_ptr<const std::vector<TSkinFace>> m_skinFaces;
    CSkeleton* m_skeleton = nullptr;
    bool m_valid = true;
};

// Built once (on the first queue) into a vertex and an index buffer of the default pool, drawn
// with the owner's world matrix; kept in a process-wide registry.
class CStaticShadowVolume : public CShadowVolume {
public:
    explicit CStaticShadowVolume(const TRefPtr<C_CollisionMesh>& source);
    ~CStaticShadowVolume() override;

    void ReleaseDeviceData() override;
    bool Queue(ShadowVolumeList& list, CDynamicObject* owner, const T_BBox2* ownerBox,
               const C_Camera* camera = nullptr) override;
    void Draw() override;

    bool HasDeviceData() const { return m_vertexBuffer != nullptr; }
    std::uint32_t GetIndexCount() const { return m_indexCount; }

    static void ReleaseAll();
    static std::size_t GetRegisteredCount();

private:
    bool BuildDeviceData();

    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
    std::uint32_t m_vertexCount = 0;
    std::uint32_t m_indexCount = 0;
    const C_Camera* m_camera = nullptr;
};

// Sets the stencil states and lets every listed volume build and draw itself, when any dynamic
// volume lives; then puts the device back and applies the camera (the scene's when null).
void RenderDynamicShadowVolumes(const ShadowVolumeList& list, C_Camera* camera = nullptr);
// Sets the stencil states, draws every listed static volume and puts the device back.
void RenderStaticShadowVolumes(const ShadowVolumeList& list, C_Camera* camera = nullptr);
