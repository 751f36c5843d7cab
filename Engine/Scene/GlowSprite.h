// A glow: a screen-aligned, additively tinted halo over a point of the world (a lamp, a window, a
// fire). It fades in while the point can be seen from the camera and out while something stands
// between them. The owner moves it, updates its visibility and draws it every frame.
#pragma once

#include <cstdint>
#include <memory>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Texture.h"

class CBaseObject;

// The scene's ray test for the occlusion check: true when something (mask 5: terrain and objects,
// not water) lies along the ray within distance, ignoring one object. Installed by a scene that
// can pick; without one nothing is ever hit.
using GlowRayTest = bool (*)(const vector3<float>& origin, const vector3<float>& direction, float distance,
                             int mask, const CBaseObject* ignore);
void SetGlowRayTest(GlowRayTest test);

struct T_GlowVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u, v;
};
static_assert(sizeof(T_GlowVertex) == 32);

class GlowSprite {
public:
    static constexpr std::uint32_t kFvf = 0x1C4;  // XYZRHW | DIFFUSE | SPECULAR | TEX1
    static constexpr int kRayMask = 5;
    // Beyond 50 units the sprite counts as far (distance factor 1).
    static constexpr float kDistanceScale = 0.02f;

    GlowSprite();
    ~GlowSprite();
    GlowSprite(const GlowSprite&) = delete;
    GlowSprite& operator=(const GlowSprite&) = delete;

    // The after-reset values; drops the texture. The ignored object is kept.
    void Reset();
    // owner is the object the occlusion test looks through (the glow's own model), not owned.
    // Intensity 0; the texture (loaded when needed) replaces the previous one.
    void Set(CBaseObject* owner, float x, float y, float z, std::uint32_t colour, std::uint32_t fadeTime,
             float size, const char* textureName);
    // Steps the intensity toward 1 while the point is visible and unoccluded, toward 0 otherwise,
    // by elapsed / fadeTime (a whole step when fadeTime is 0). Answers 0.
    int UpdateVisibility(std::uint32_t elapsedMs);
    // Draws the halo, dimmed with the distance. The stored intensity is not changed. Answers true.
    bool Draw();

    // The intensity the halo is drawn with: intensity x the distance dimming (1 up to 35 units,
    // down to 0.7 at 50).
    float GetDrawnIntensity() const;
    // The quad of the last Draw that reached the device.
    const T_GlowVertex* GetLastVertices() const { return m_lastVertices; }

    vector3<float> position{0.0f, 0.0f, 0.0f};
    std::uint32_t colour = 0xFFFFFFFF;
    float intensity = 0.0f;
    std::uint32_t fadeTime = 0;
    float size = 1.0f;
    std::int32_t tag = -1;
    TRefPtr<CTexture> texture;
    CBaseObject* ignoreObject = nullptr;
    float distanceFactor = 0.0f;

private:
    T_GlowVertex m_lastVertices[6] = {};
};

// The render entries' maker of glow sprites (SetSceneGlowSpriteMaker): a GlowSprite set from the
// description, at full intensity. The scene system installs it at start.
struct SceneGlowSpriteDesc;
class ISceneGlowSprite;
std::unique_ptr<ISceneGlowSprite> MakeSceneGlowSprite(const SceneGlowSpriteDesc& desc);
