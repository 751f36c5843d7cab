// The globe's decoration models: the raw-material models on their territories, the trees of each
// tile and the atomic-bomb effect. The globe owns them, scales them, updates and draws them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Manager/Scene/GlobeFrameView.h"

class C_MANTerritory;
class C_Sprite3D;
class CDynamicObject;
class CLuzDir;
class CMorphObject;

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

    // One model of a territory's raw material at a point (the constructor's step for each site);
    // the instance index, -1 when the model did not load (it is still listed).
    int AddModel(C_MANTerritory* territory, int rawMaterial, const vector3<float>& position);
    int GetModelCount() const { return static_cast<int>(m_instances.size()); }
    int GetInstance(int i) const { return m_instances[static_cast<std::size_t>(i)]; }
    int GetTile(int i) const { return m_tiles[static_cast<std::size_t>(i)]; }
    const vector3<float>& GetPosition(int i) const { return m_positions[static_cast<std::size_t>(i)]; }
    float GetFade() const { return m_fade; }
    // Instances drawn by the last Render.
    int GetLastDrawCount() const { return m_drawn; }
    // The test-mode editor: the model being moved (-1 none) and whether the editor runs at all.
    int GetHoveredInstance() const { return m_hoveredInstance; }
    bool IsEditorEnabled() const { return m_editor; }
    // Key codes of the editor: hold to edit, press to save the positions.
    static constexpr int kEditKey = 0x10;  // shift
    static constexpr int kSaveKey = 0x7A;  // F11
    static constexpr float kPickRadiusSquared = 0.001f;

private:
    int m_underCursor = -1;
    // --- decor
    using T_ModelKey = std::pair<C_MANTerritory*, int>;
    int FindModel(int instance) const;
    void RunEditor(C_MANTerritory* underCursor, const vector3<float>& hitPoint, const T_Ray& ray);
    void SavePositions();

    std::vector<int> m_instances;
    std::vector<int> m_tiles;
    // Where each model stands (kept here too, so that a model that did not load still counts).
    std::vector<vector3<float>> m_positions;
    std::map<T_ModelKey, int> m_models;  // -> index into the lists
    int m_hoveredInstance = -1;
    C_MANTerritory* m_hoveredTerritory = nullptr;
    float m_fade = 0.0f;
    int m_drawn = 0;
    bool m_editor = false;
    bool m_saveKeyWasDown = false;
    bool m_buttonWasDown = false;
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

    static constexpr int kMaxPerTile = 100;
    int GetModelCount() const { return static_cast<int>(m_instances.size()); }
    int GetInstance(int i) const { return m_instances[static_cast<std::size_t>(i)]; }
    int GetTile(int i) const { return m_tiles[static_cast<std::size_t>(i)]; }
    float GetAlpha() const { return m_alpha; }
    int GetLastDrawCount() const { return m_drawn; }

private:
    float m_alpha = 0.0f;
    // --- decor
    std::vector<int> m_instances;
    std::vector<int> m_tiles;
    int m_drawn = 0;
    // --- end decor
};

class CMANGlobeBomb {
public:
    CMANGlobeBomb();
    ~CMANGlobeBomb();
    CMANGlobeBomb(const CMANGlobeBomb&) = delete;
    CMANGlobeBomb& operator=(const CMANGlobeBomb&) = delete;

    void Reload();
    // Starts now: at the clock of the last Place (the globe's frame clock, which Place reads).
    void Start(const vector3<float>& point);
    void Start(const vector3<float>& point, std::uint32_t clockMs);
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

    // The nine models in their file order.
    enum E_Model { kHongo01, kHongo02, kTallo01, kTallo02, kBase01, kOnda01, kNubes01, kHalo01, kHalo02, kModelCount };
    static const char* GetModelFile(int model);
    static constexpr const char* kGlowTexture = "MAN\\Textures\\Globe\\Glow_03.tga";
    static constexpr float kStartProgress = 0.25357142f;
    static constexpr float kProgressPerMs = 0.000125f;
    static constexpr std::uint32_t kMaxElapsedMs = 8000;
    static constexpr float kTimelineLength = 280.0f;

    // Render with the scene light the globe draws with (null: light slot 1's).
    void Render(CLuzDir* light);
    int GetInstance(int model) const { return m_models[static_cast<std::size_t>(model)]; }
    float GetModelOpacity(int model) const { return m_opacity[static_cast<std::size_t>(model)]; }
    bool IsModelPastEnd(int model) const { return m_pastEnd[static_cast<std::size_t>(model)]; }
    int GetStep() const { return m_step; }
    float GetPreviousProgress() const { return m_previousProgress; }
    std::uint32_t GetStartTime() const { return m_startTime; }
    // b: the progress on the effect's timeline (0..280).
    float GetTimeline() const { return m_progress * kTimelineLength; }
    const vector3<float>& GetBlastPoint() const { return m_blastPoint; }
    // The glow of the last RenderGlow: size, alpha (0..255), anchor; the three screen-effect values.
    float GetGlowSize() const { return m_glowSize; }
    int GetGlowAlpha() const { return m_glowAlpha; }
    const vector3<float>& GetGlowAnchor() const { return m_glowAnchor; }
    float GetScreenEffect(int i) const { return m_effect[static_cast<std::size_t>(i)]; }
    // The draws of the last Render: model, the two modes and the light colour.
    struct T_Draw {
        int model;
        int blendMode;
        int flags;
        float colour;
    };
    const std::vector<T_Draw>& GetLastDraws() const { return m_draws; }

private:
    bool m_active = false;
    float m_progress = 0.0f;
    // --- decor
    CMorphObject* GetMorph(int model) const;
    void ResetModel(int model);
    void RewindModel(int model);
    void ComputeGlow();
    void DrawModel(int model, int blendMode, int flags, float colour);

    std::array<int, kModelCount> m_models{};
    std::uint32_t m_startTime = 0;
    std::uint32_t m_lastClock = 0;
    int m_step = 0;
    float m_previousProgress = 0.0f;
    int m_glowTexture = -1;
    std::unique_ptr<C_Sprite3D> m_sprite;
    vector3<float> m_lastEye{};
    vector3<float> m_glowAnchor{};
    vector3<float> m_blastPoint{};
    std::array<float, 3> m_effect{};
    std::array<float, kModelCount> m_opacity{};
    std::array<bool, kModelCount> m_pastEnd{};
    float m_glowSize = 0.0f;
    int m_glowAlpha = 0;
    std::vector<T_Draw> m_draws;
    // --- end decor
};
