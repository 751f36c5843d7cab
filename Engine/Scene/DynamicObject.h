// The node of every model's object tree: a counted transform record, owned children, detail
// variants, cached world bounds and the flags the scene managers read. World matrices, positions,
// rotations and bounds are computed on demand and cached until a setter invalidates them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/AffineParts.h"
#include "Comun/Matrix.h"
#include "Comun/Quaternion.h"
#include "Comun/RefPtr.h"
#include "Engine/Scene/BaseObject.h"

class CDataFile;
class CFastFile;
class CModelStream;
namespace modelfile {
struct T_NodeRecord;
}

class CDynamicObject : public CBaseObject {
public:
    CDynamicObject();
    ~CDynamicObject() override;

    int GetObjectType() const override { return OBJ_DYNAMIC; }
    void SetVisible(bool visible) override;
    void ClearTerrainFlag() override {}
    // Forwarded to every child and every detail variant.
    void TerrainHookC(int argument) override;

    // Passes (the camera is the current scene's; without one everything is seen, at distance 0).
    // Cull: with the bounds up to date, an object whose shadow-extended box the camera sees goes on
    // the list, then its children are asked.
    void Cull(T_CullList& list) override;
    // Visible objects the camera sees choose their detail level and ask the variant drawn, or
    // else their children; objects with meshes list themselves.
    void QueueForRender(T_RenderList& list) override;
    // Visible objects whose shadow-extended box the camera sees ask the variant drawn, or else
    // their children.
    void RenderShadowVolume(const C_Camera* camera, std::vector<CShadowVolume*>* list) override;
    // Forwarded to every child and every detail variant.
    virtual void ReleaseShadowVolumes();
    virtual bool IsEnabled() const { return true; }
    // The nearest hit of the ray (direction, origin) within maxDistance among the children, once
    // the ray meets this node's box no farther than that: hit point and normal written where
    // given. An object without children is never hit.
    virtual bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* hitPoint, vector3<float>* hitNormal,
                              std::uint16_t* attribute, std::uint32_t flags);
    // The camera's box test on a box: true when seen (always without a camera), the distance
    // stored as this object's camera distance.
    bool TestCameraBox(const C_Camera* camera, const T_BBox2& box);

    // Reading a top-level object (its object record already read) and a child (from its node
    // record on). False, logged, when the payload is short or bad; the stream position is then
    // undefined and the model must be dropped.
    virtual bool Load(CModelStream& stream, const char* textureFolder);
    virtual bool LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent);
    bool LoadFromFile(CFastFile& file, const char* textureFolder);
    bool LoadFromPack(CDataFile& file, const char* textureFolder);
    // count children, each created by the class code it carries at offset 264 of its node record.
    bool LoadChildren(CModelStream& stream, const char* textureFolder, std::int32_t count);

    // Transform.
    virtual void UpdateTransform();
    void InvalidateTransform();
    void InvalidateParents();
    const T_Matrix44& GetWorldMatrix();
    vector3<float> GetPosition();
    _TQUATERNION GetWorldRotation();
    const T_AffineParts& GetAffineParts() const { return m_node->m_parts; }
    // Replaces all 15 parts (no clean-up).
    void SetAffineParts(const T_AffineParts& parts);
    void SetRotation(const _TQUATERNION& q);
    void Rotate(const _TQUATERNION& r);
    // Virtual: a tree object also moves its forest instance.
    virtual void SetPosition(const vector3<float>& t);
    void Translate(const vector3<float>& d);
    void SetScale(const vector3<float>& k);
    CAffineParts* GetNode() const { return m_node.Get(); }
    bool IsTransformValid() const { return m_node->m_matrixValid; }

    // Bounds: the node box is a world-space box (maximum, minimum).
    virtual void UpdateBounds();
    bool AreBoundsValid() const { return m_boundsValid; }
    void GetBoundingBox(vector3<float>& boxMax, vector3<float>& boxMin);
    float GetBoundingRadius();
    void UpdateShadowBounds();
    // The process-wide light direction the shadow box is extended along; (0, -1, 0) at first.
    static void SetLightDirection(const vector3<float>& direction, float scalar);
    const T_BBox8& GetLocalBBox();
    void UpdateWorldBBox();
    const T_BBox8& GetWorldBBox();

    // Tree.
    std::uint32_t GetChildCount() const { return static_cast<std::uint32_t>(m_children.size()); }
    CDynamicObject* GetChild(std::uint32_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
    // Takes the child: its parent becomes this object and the bounds up the chain go stale.
    void AddChild(std::unique_ptr<CDynamicObject> child);
    CDynamicObject* GetParent() const { return m_parent; }
    CDynamicObject* FindChild(const char* name);
    // Number of parents above this object.
    int GetDepth() const;

    // Detail levels. Level 0 is the object itself, levels 1..n its variants.
    void SetLODDistance(int index, float distance);
    float GetLODThreshold(int index) const { return index >= 0 && index < 6 ? m_lodThresholds[index] : 0.0f; }
    int GetLODCount() const { return static_cast<int>(m_variants.size()) + 1; }
    // Takes the variant: it is placed where this object stands and shares the transforms of its
    // equally named nodes with this tree. Null is refused (false).
    bool AddLOD(std::unique_ptr<CDynamicObject> variant);
    // Level n (0 the object itself); null out of range.
    CDynamicObject* GetLOD(int n) const;
    // 0 while the object itself is drawn, else the variant's level.
    int GetCurrentLOD() const { return m_currentLOD + 1; }
    // False, nothing changed, outside 0..variants.
    bool SetCurrentLOD(int n);
    // The variant chosen, or this object.
    CDynamicObject* GetCurrentLODObject() const;
    // Chooses the level from the camera distance the last box test stored, the current camera's
    // horizontal field of view and the size; answers the variant index (-1 the object itself).
    virtual int SelectLOD();
    // The same for an already computed value v = distance x field of view / (4 x size): the first
    // threshold not below v decides, its position minus one being the variant index.
    int SelectLODForValue(float v);
    float GetCameraDistance() const { return m_cameraDistance; }
    void SetCameraDistance(float distance) { m_cameraDistance = distance; }

    // Children of the current detail object.
    CDynamicObject* GetSubObject(std::uint32_t i) const { return GetCurrentLODObject()->GetChild(i); }
    std::uint32_t GetSubObjectCount() const { return GetCurrentLODObject()->GetChildCount(); }
    // This object, then the sub-objects' trees depth-first.
    void CollectNodes(std::vector<CDynamicObject*>& list);
    // Every node of the other tree named like a node of this tree (byte for byte) takes that
    // node's transform record, so that both move together.
    void ShareTransformsWith(CDynamicObject& other);

    // Makes this object a copy of the master: name, transform, detail settings and visibility;
    // then each sub-object of the master's current detail object, made by the process-wide object
    // factory from its class code and copied in turn; then the detail variants. Sub-objects the
    // factory cannot make are left out (logged). parent becomes the parent.
    virtual bool CopyFrom(const CDynamicObject& master, CDynamicObject* parent);

    virtual std::int32_t GetFaceCount() const { return 0; }

    // Flags and opacity the scene managers read and set.
    float GetOpacity() const { return m_opacity; }
    // Writes this object, every detail variant and every child.
    void SetAlpha(float opacity) {
        m_opacity = opacity;
        for (auto& v : m_variants) v->SetAlpha(opacity);
        for (auto& c : m_children) c->SetAlpha(opacity);
    }
    // The tint a highlighted object is drawn with (red, green, blue, alpha; 1 is none). Writes
    // this object and its children.
    void SetColour(const float rgba[4]) {
        for (int i = 0; i < 4; ++i) m_tint[i] = rgba[i];
        for (auto& c : m_children) c->SetColour(rgba);
    }
    const float* GetColour() const { return m_tint; }
    bool GetGlow() const { return m_glow; }
    void SetGlow(bool on) { m_glow = on; }
    bool IsPickable() const { return m_pickable; }
    void SetPickable(bool on) { m_pickable = on; }
    bool GetCastShadow() const { return m_castShadow; }
    // Writes this object, the children whose transform is current and every detail variant.
    void SetCastShadow(bool on) {
        m_castShadow = on;
        for (auto& c : m_children) {
            if (c->IsTransformValid()) c->SetCastShadow(on);
        }
        for (auto& v : m_variants) v->SetCastShadow(on);
    }

protected:
    // Common part of every reader: name from the record, transform node from its parts (cleaned
    // at top level), parent, transform, then the children.
    bool FinishLoad(CModelStream& stream, const char* textureFolder, const modelfile::T_NodeRecord& record,
                    CDynamicObject* parent, bool topLevel, std::int32_t childCount);

    float m_cameraDistance = 0.0f;
    float m_lodDistances[5] = {1, 1, 1, 1, 1};
    float m_lodThresholds[6] = {1, 2, 3, 4, 1, 3.4028235e38f};
    bool m_castShadow = true;
    bool m_glow = true;
    bool m_boundsValid = false;
    bool m_inView = true;
    bool m_pickable = true;
    float m_colour[3] = {-1.0f, 1.0f, 1.0f};
    float m_opacity = 1.0f;
    float m_tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    TRefPtr<CAffineParts> m_node;
    _TQUATERNION m_worldRotation;
    vector3<float> m_worldPosition;
    std::uint8_t m_cacheBits = 0;  // bit 0 position, bit 1 rotation
    std::vector<std::unique_ptr<CDynamicObject>> m_children;
    std::vector<std::unique_ptr<CDynamicObject>> m_variants;
    int m_currentLOD = -1;
    CDynamicObject* m_parent = nullptr;
};

// Hamilton product a · b.
_TQUATERNION MultiplyQuaternions(const _TQUATERNION& a, const _TQUATERNION& b);
