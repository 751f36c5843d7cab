// The root of every scene object: a name, the world box used for culling and the box corners.
// The terrain code's three flags live here too, so that it can hold any scene object.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"

class CModelStream;
class CBaseObject;
class CShader;
class CShadowVolume;
class C_Camera;

// What QueueForRender fills: opaque objects at the front, see-through ones at the back.
using T_RenderList = std::deque<CBaseObject*>;
// What Cull fills, in visiting order.
using T_CullList = std::vector<CBaseObject*>;

// Eight box corners: for maximum M and minimum m, (M.x M.y M.z), (M.x M.y m.z), (m.x M.y m.z),
// (m.x M.y M.z), (M.x m.y M.z), (M.x m.y m.z), (m.x m.y m.z), (m.x m.y M.z).
T_BBox8 MakeBBox8(const vector3<float>& boxMax, const vector3<float>& boxMin);

// Runtime class codes (GetObjectType).
enum : int {
    OBJ_BASE = 1,
    OBJ_DYNAMIC = 2,
    OBJ_MESH = 5,
    OBJ_COLLISION = 6,
    OBJ_SKELETON = 8,
    OBJ_MORPH = 11,
};

class CBaseObject {
public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    virtual void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisibleFlag() const { return m_visible; }
    virtual void ClearTerrainFlag() { m_terrainFlag = false; }
    // The terrain renderer's hooks; nothing here acts on them.
    virtual bool TerrainHookA(int /*argument*/) { return true; }
    virtual void TerrainHookB() {}
    virtual void TerrainHookC(int /*argument*/) {}

    // Copies the source's name.
    virtual bool Assign(const CBaseObject& source);
    // Null keeps the old name.
    virtual bool SetName(const char* name);
    const std::string& GetName() const { return m_name; }

    // Drawing passes; argument is the pass number (-1 from the keepers). The classes that draw
    // override them; the base draws nothing and answers true.
    virtual bool Render(int /*argument*/, bool /*translucent*/) { return true; }
    virtual bool RenderShadow(int /*argument*/) { return true; }
    // The same draw again (a second pass over what was just drawn).
    virtual bool RenderAgain(int argument, bool translucent) { return Render(argument, translucent); }
    // Per-pass hook with one material for the whole object; the base draws nothing.
    virtual bool RenderHook(CShader* /*material*/) { return true; }
    virtual int GetRenderHookCount() const { return 1; }
    // The passes the scene managers run over object trees: listing what is drawn this frame,
    // queuing stencil shadow volumes (camera: the scene's current one when null; a null list
    // queues nothing) and collecting what the camera sees with its shadow. The base takes part in
    // none of them.
    virtual void QueueForRender(T_RenderList& /*list*/) {}
    virtual void RenderShadowVolume(const C_Camera* /*camera*/, std::vector<CShadowVolume*>* /*list*/) {}
    virtual void Cull(T_CullList& /*list*/) {}
    virtual void UpdateHookA() {}
    virtual void UpdateHookB() {}
    virtual void UpdateHookC() {}

    virtual int GetObjectType() const { return OBJ_BASE; }
    // The world corners, as last computed.
    virtual const T_BBox8& GetBBox8() const { return m_worldCorners; }

    const vector3<float>& GetShadowBoxMax() const { return m_shadowMax; }
    const vector3<float>& GetShadowBoxMin() const { return m_shadowMin; }

protected:
    bool m_visible = true;
    bool m_terrainFlag = false;
    bool m_terrainFlag2 = true;

    std::string m_name = " ";
    vector3<float> m_shadowMax;
    vector3<float> m_shadowMin;
    bool m_cornersComputed = false;
    T_BBox8 m_localCorners{};
    T_BBox8 m_worldCorners{};
};
