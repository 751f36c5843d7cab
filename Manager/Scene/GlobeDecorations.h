// The globe's decoration models: the raw-material models on their territories, the trees of each
// tile and the atomic-bomb effect. The globe owns them, scales them, updates and draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Manager/Scene/GlobeFrameView.h"

class C_MANTerritory;

// Puts a model at a globe point with its up axis along the surface normal.
void PlaceOnGlobeSurface(int instance, const vector3<float>& point);

class CMANGlobeRawMaterials {
public:
    CMANGlobeRawMaterials();
    ~CMANGlobeRawMaterials();
    CMANGlobeRawMaterials(const CMANGlobeRawMaterials&) = delete;
    CMANGlobeRawMaterials& operator=(const CMANGlobeRawMaterials&) = delete;

    void SetScale(const vector3<float>& scale);
    void Update(C_MANTerritory* underCursor, const vector3<float>& hitPoint, const T_Ray& ray);
    void Render(const T_GlobeFrameView& frame);
    // The raw material whose model is under the cursor; -1 for none.
    int GetRawMaterialUnderCursor() const { return m_underCursor; }

private:
    int m_underCursor = -1;
    // --- decor
    // --- end decor
};

class CMANGlobeTrees {
public:
    CMANGlobeTrees();
    ~CMANGlobeTrees();
    CMANGlobeTrees(const CMANGlobeTrees&) = delete;
    CMANGlobeTrees& operator=(const CMANGlobeTrees&) = delete;

    void SetScale(const vector3<float>& scale);
    void Update(const T_GlobeFrameView& frame);
    void Render(const T_GlobeFrameView& frame);

private:
    float m_alpha = 0.0f;
    // --- decor
    // --- end decor
};

class CMANGlobeBomb {
public:
    CMANGlobeBomb();
    ~CMANGlobeBomb();
    CMANGlobeBomb(const CMANGlobeBomb&) = delete;
    CMANGlobeBomb& operator=(const CMANGlobeBomb&) = delete;

    void Reload();
    void Start(const vector3<float>& point);
    void Stop();
    bool IsActive() const { return m_active; }
    float GetProgress() const { return m_progress; }
    // Every frame from the globe's update (the cursor hit point; the blast point while active).
    void Place(const vector3<float>& point, bool orient, std::uint32_t clockMs);
    void Animate();
    // The two screen-effect passes around Render, and the glow after the map mode.
    void ScreenEffectPass(int pass);
    void Render();
    void RenderGlow(const T_GlobeFrameView& frame);

private:
    bool m_active = false;
    float m_progress = 0.0f;
    // --- decor
    // --- end decor
};
