// Sun shadows of the battle: the camera frustum is cut into four depth slices; the three nearer
// slices each get a shadow map fitted to the slice's world box, drawn into the one shadow-map
// target of the resource manager (far to near, so each map overwrites the last), and each slice is
// drawn right after its map with a pixel depth window (c31) that keeps only that slice's pixels.
// Slice 4 sees the cleared map: nothing beyond the last split is shadowed.
#pragma once

#include <cstdint>

#include "Comun/Matrix.h"
#include "Comun/Plane.h"
#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Engine/Render/Program.h"
#include "Platform/D3D9/D3D9.h"

class C_Camera;
class IField;
namespace korvex {
class ISceneManager;
}

namespace shadows {

constexpr int kCascadeCount = 3;
// Eye-distance bounds of the depth slices: slice 1 is 0..30, 2 is 30..120, 3 is 120..300, 4 beyond.
constexpr float kSliceSplits[kCascadeCount] = {30.0f, 120.0f, 300.0f};
// What the map is cleared to and what sampling outside it reads: farther than any caster.
constexpr D3DCOLOR kClearColour = 0x00FFFF00;
// Casters above a slice still throw shadows into it.
constexpr float kCasterLift = 50.0f;
// The light's reference plane L.x = -kLightPlane lies behind every corner.
constexpr float kLightPlane = 999999.0f;
// The pixel-shader register of the depth window and the window every other pass uses.
constexpr int kDepthWindowRegister = 31;
constexpr float kDefaultWindow[2] = {-10.0f, 10000.0f};
// Scene passes of the slices, far to near.
constexpr int kSlicePasses[4] = {5, 4, 3, 2};

// The point where three planes meet (Cramer's rule); false, out untouched, when two of them are
// parallel (zero determinant).
bool IntersectPlanes(const plane3<float>& a, const plane3<float>& b, const plane3<float>& c, vector3<float>* out);

// The world boxes of slices 1 to 3 of a camera's frustum: between the near plane (or the previous
// split) and the split's cap plane, bounded by the four side planes. A corner whose three planes do
// not meet is left out of its box; a box with no corner at all is not valid.
struct SliceBoxes {
    T_BBox2 box[kCascadeCount]{};
    bool valid[kCascadeCount] = {false, false, false};
    // How many of the 24 corners met; the rest were left out.
    int corners = 0;
};
SliceBoxes ComputeSliceBoxes(const C_Camera& camera, const float splits[kCascadeCount] = kSliceSplits);

// The light camera for one cascade: looking along the light at the box raised by kCasterLift,
// a square 2r wide around the box's shadow, depth 0 at the first corner the light reaches.
struct LightFit {
    vector3<float> position{};
    vector3<float> target{};
    vector3<float> up{0.0f, 1.0f, 0.0f};
    float size = 0.0f;  // width and height
    float zNear = 0.0f;
    float zFar = 0.0f;
    bool valid = false;
};
// light: the direction the light travels (any length but zero). A light along the y axis gets the
// z axis as its up vector. Not valid for a zero light.
LightFit FitLight(const T_BBox2& sliceBox, const vector3<float>& light);

// c31 of a scene pass: slices 4..1 for passes 5..2, the default for any other.
void DepthWindow(int pass, float out[4]);
// The terrain's pass for a scene pass: 1->3, 2->4, 3->5, 4->6, 6->8, 8->7, 9->0, others 1.
int TerrainPass(int scenePass);

// A shadow matrix that puts every point outside the map at depth 0: lit, whatever the map holds.
const T_Matrix44& UnshadowedMatrix();

// What the frame draws between the shadow steps; the battle scene implements it.
class IShadowFrameDraws {
public:
    virtual ~IShadowFrameDraws() = default;
    // One slice: pass 5 (slice 4) to 2 (slice 1). The depth window is set around the call.
    virtual void DrawSlicePass(int pass) = 0;
    // The terrain's patch selection before a cascade (5, 4, 3).
    virtual void SelectTerrainSlice(int slice) = 0;
    // The caster lists of cascade 1..3 with pass 0 and the trees with pass 1, into the current
    // target through the light camera.
    virtual void DrawCasters(int cascade) = 0;

protected:
    IShadowFrameDraws() = default;
};

}  // namespace shadows

// The shadow-map side of the battle frame. Owns the map's own depth surface (the map is larger
// than the back buffer's); the map itself is the resource manager's "m_ShadowMap_RT".
class CCascadedShadows {
public:
    CCascadedShadows();
    ~CCascadedShadows();
    CCascadedShadows(const CCascadedShadows&) = delete;
    CCascadedShadows& operator=(const CCascadedShadows&) = delete;

    // ---- The whole shadowed part of a frame, far to near: boxes, samplers, clear, slice 4,
    // then for cascades 3, 2, 1 the terrain slice, the cascade and its slice pass. False (logged)
    // without a camera, a map or a usable light: then only the unshadowed state is set.
    bool RenderFrame(korvex::ISceneManager& scene, const vector3<float>& light, shadows::IShadowFrameDraws& draws);
    // A frame without shadows: the map is cleared once, the first such frame after a shadowed one,
    // and the objects' shadow matrices put everything in light.
    void RenderUnshadowedFrame();

    // ---- Steps
    // From the scene's current camera; false (boxes invalid) without one.
    bool ComputeSliceBoxes(const C_Camera* camera);
    const shadows::SliceBoxes& GetSliceBoxes() const { return m_boxes; }
    // Border addressing and colour on sampler 1 (the objects' shadow map), the colour on 0 to 7.
    void SetSamplerBorders();
    // The map current with its own depth, both cleared to the clear colour, the target restored.
    bool ClearShadowMap();
    // Makes the map current, fits the scene's shadow camera to the slice box of cascade 1..3,
    // pushes it and clears; light slot 1 is activated. False (nothing changed) when the box or the
    // light is unusable or the map cannot be made current.
    bool BeginCascade(korvex::ISceneManager& scene, int cascade, const vector3<float>& light);
    // Restores the target and pops the light camera; the objects' shadow matrices become the
    // cascade's.
    void EndCascade(korvex::ISceneManager& scene);
    // c31 for a scene pass and back to the default.
    static void BeginSlicePass(int pass);
    static void EndSlicePass();
    // The map on stage 3 with border addressing, the terrain drawn through the field with the
    // terrain pass of the scene pass and the cascade's texture matrix, wrap addressing again.
    // False without a field.
    bool DrawTerrainShadowed(korvex::ISceneManager& scene, IField* field, int pass, bool exterior);
    // Drops the depth surface (device reset); the next use makes it again.
    void ReleaseDeviceObjects();

    // ---- What the object programs read
    // The light camera's view-projection and its shadow-texture matrix of the last cascade, or the
    // unshadowed matrix outside cascades 1..3.
    const T_Matrix44& GetShadowViewProjection() const { return m_viewProjection; }
    const T_Matrix44& GetShadowTextureMatrix() const { return m_textureMatrix; }
    // Installs a shader environment that answers the scene's light and camera and these matrices;
    // Remove puts the previous one back.
    void InstallEnvironment();
    void RemoveEnvironment();

    // ---- Counters for the frame statistics
    int GetCascadesDrawn() const { return m_cascadesDrawn; }
    int GetClears() const { return m_clears; }
    bool IsMapDirty() const { return m_mapDirty; }
    const shadows::LightFit& GetLastFit() const { return m_lastFit; }

private:
    class Environment;
    IDirect3DSurface9* DepthSurface();
    // The map's level 0 as the target with the map's own depth; RestoreTarget puts the previous
    // target back.
    bool SetMapTarget();
    void RestoreTarget();
    void UseUnshadowed();

    shadows::SliceBoxes m_boxes;
    shadows::LightFit m_lastFit;
    IDirect3DSurface9* m_depth = nullptr;
    IDirect3DSurface9* m_mapSurface = nullptr;
    bool m_targetSet = false;
    bool m_cameraPushed = false;
    bool m_reportedNoMap = false;
    // Something was drawn into the map since its last clear.
    bool m_mapDirty = true;
    int m_cascadesDrawn = 0;
    int m_clears = 0;
    T_Matrix44 m_viewProjection;
    T_Matrix44 m_textureMatrix;
    Environment* m_environment = nullptr;
    const IShaderEnvironment* m_previousEnvironment = nullptr;
};
