// The campaign globe: the tile model with its streamed textures, and the clouds, moon, coasts and
// decorations it owns. The scene builds it at campaign start, updates and draws it every frame,
// releases its video-memory textures before a battle and rebuilds them after.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Manager/Scene/GlobeFrameView.h"

class C_MANTerritory;
class CLuzDir;
class CMANGlobeClouds;
class CMANGlobeMoon;
class CMANGlobeCoasts;
class CMANGlobeTrees;
class CMANGlobeRawMaterials;
class CMANGlobeBomb;

class C_Globe {
public:
    static constexpr int kTiles = 231;
    static constexpr int kLevels = 3;

    C_Globe();
    ~C_Globe();
    C_Globe(const C_Globe&) = delete;
    C_Globe& operator=(const C_Globe&) = delete;

    void Init();
    void InitializeTerritories();
    void SetScale(const vector3<float>& scale);
    void SetPosition(const vector3<float>& position);
    void Update(float elapsedSeconds, const T_Ray& cursorRay);
    void Render(std::uint32_t flags, CLuzDir* light);
    C_MANTerritory* GetTerritPtr(int number) const;
    void ReleaseVideoTextures();
    void Reload();

    bool HasCursorHit() const { return m_cursorHit; }
    const vector3<float>* GetCursorHitPoint() const { return &m_cursorHitPoint; }
    // -1 when the cursor ray misses the globe, 0 over no territory.
    int GetTerritoryUnderCursor() const { return m_territoryUnderCursor; }

    // The scene's blocking-window counter: 0 off; the render raises a positive value by one.
    int GetWindowFrameCounter() const { return m_windowFrames; }
    void SetWindowFrameCounter(int value) { m_windowFrames = value; }

    bool GetDrawTrees() const { return m_drawTrees; }
    void SetDrawTrees(bool on) { m_drawTrees = on; }
    bool GetDrawRawMaterials() const { return m_drawRawMaterials; }
    void SetDrawRawMaterials(bool on) { m_drawRawMaterials = on; }
    bool GetDrawCoasts() const { return m_drawCoasts; }
    void SetDrawCoasts(bool on) { m_drawCoasts = on; }

    // The parts; null when absent.
    CMANGlobeClouds* GetClouds() const { return m_clouds.get(); }
    CMANGlobeMoon* GetMoon() const { return m_moon.get(); }
    CMANGlobeCoasts* GetCoasts() const { return m_coasts.get(); }
    CMANGlobeTrees* GetTrees() const { return m_trees.get(); }
    CMANGlobeRawMaterials* GetRawMaterials() const { return m_rawMaterials.get(); }
    CMANGlobeBomb* GetBomb() const { return m_bomb.get(); }

    // What the parts read this frame (camera, tiles in view, clock).
    const T_GlobeFrameView& GetFrameView() const { return m_frame; }

private:
    std::unique_ptr<CMANGlobeClouds> m_clouds;
    std::unique_ptr<CMANGlobeMoon> m_moon;
    std::unique_ptr<CMANGlobeCoasts> m_coasts;
    std::unique_ptr<CMANGlobeTrees> m_trees;
    std::unique_ptr<CMANGlobeRawMaterials> m_rawMaterials;
    std::unique_ptr<CMANGlobeBomb> m_bomb;

    bool m_cursorHit = false;
    vector3<float> m_cursorHitPoint{};
    int m_territoryUnderCursor = -1;
    int m_windowFrames = 0;
    bool m_drawTrees = true;
    bool m_drawRawMaterials = true;
    bool m_drawCoasts = true;
    T_GlobeFrameView m_frame;
    // --- globe (the renderer's own state goes here)
    // --- end globe
};
