// The battle HUD's round minimap: a copy of the minimap model hung under the compass axis of the
// interface model, textured with the map's top view (baked from the terrain the first time a map
// is played and kept in its folder), turning with the camera when the configuration asks for it.
// Icons show every unit by nation (selected ones in their own model) and every supply point; a
// click moves the camera there, or sends the selection; the camera's vision cone lies on top.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Rts/Interface/BaseInterfaceComponent.h"
#include "Rts/Interface/VisionCone.h"

class CDynamicObject;
class CTexture;

// What the icons read of a unit that is shown.
struct T_MinimapUnitView {
    vector3<float> position{};
    int nation = 0;
    int unitClass = 0;
    bool selected = false;
};

// One icon of a frame: minimap position and icon model.
struct T_MinimapIcon {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int model = 0;
};

class CRTSMinimapUnitsManager {
public:
    static constexpr int kModels = 17;
    static constexpr int kSupplyModel = 16;
    static constexpr int kGenericNation = 7;
    // Air and naval units are shown inside the round map only.
    static constexpr float kDiscRadius = 0.115f;

    CRTSMinimapUnitsManager();
    ~CRTSMinimapUnitsManager();
    CRTSMinimapUnitsManager(const CRTSMinimapUnitsManager&) = delete;
    CRTSMinimapUnitsManager& operator=(const CRTSMinimapUnitsManager&) = delete;

    bool Init(CDynamicObject* minimap, unsigned mapW, unsigned mapH, const vector3<float>* scale);
    // The same without loading the icon models (they are put in with SetMaster).
    void Attach(CDynamicObject* minimap, unsigned mapW, unsigned mapH, const vector3<float>* scale);
    void Release();
    // The icons of the battle's units and special control objects.
    void Update();
    // Every icon that has its model, in order; a run of icons of one model in one draw where the
    // model is a single mesh (GetDrawCount counts the icons).
    void Render();

    // The icon model of a unit: 2 x nation, + 1 when selected; nations outside 0..6 take the
    // generic models (selected or not the same look).
    static int IconModel(int nation, bool selected);
    // The icons of these supply points and units (world positions).
    void Layout(const std::vector<vector3<float>>& supplyPoints, const std::vector<T_MinimapUnitView>& units);
    const std::vector<T_MinimapIcon>& GetIcons() const { return m_icons; }
    int GetIconCount() const { return m_count; }
    int GetDrawCount() const { return m_draws; }
    bool IsInitialised() const { return m_initialised; }
    // An icon master put in by hand (tests and benchmarks); its instance is made under the minimap.
    void SetMaster(int model, std::unique_ptr<CDynamicObject> master);
    CDynamicObject* GetInstance(int model) const {
        return model >= 0 && model < kModels ? m_instances[static_cast<std::size_t>(model)].get() : nullptr;
    }

private:
    void MakeInstance(int model);

    bool m_initialised = false;
    CDynamicObject* m_minimap = nullptr;
    unsigned m_w = 0, m_h = 0;
    // Copies of the masters whose parent is the minimap object (they move with it).
    std::array<std::unique_ptr<CDynamicObject>, kModels> m_instances;
    std::array<std::unique_ptr<CDynamicObject>, kModels> m_masters;
    std::vector<T_MinimapIcon> m_icons;
    int m_count = 0;
    const vector3<float>* m_scale = nullptr;
    int m_draws = 0;
};

class CRTSMinimap : public ZRBaseInterfaceComponent {
public:
    static constexpr float kDiagonal = 0.23f;
    static constexpr float kPanelUnfoldedAngle = -1.0471976f;
    static constexpr int kBakeSide = 512;
    static constexpr std::uint32_t kBakeClear = 0xFF5F82B6u;
    static constexpr unsigned kBakeFlags = 0x110510F9u;

    CRTSMinimap();
    ~CRTSMinimap();
    CRTSMinimap(const CRTSMinimap&) = delete;
    CRTSMinimap& operator=(const CRTSMinimap&) = delete;

    bool Init(CDynamicObject* parent) override;
    void Release() override;
    void Update() override;
    void ProcessInput() override;
    void Render() override;

    // The map's last column and row (terrain width and height - 1); read from the map at Init
    // unless given before.
    void SetMapExtent(unsigned w, unsigned h) { m_w = w, m_h = h, m_extentGiven = true; }
    unsigned GetMapW() const { return m_w; }
    unsigned GetMapH() const { return m_h; }
    // World (x, z) to the minimap's own coordinates and back (clamped to the map).
    static vector3<float> WorldToMinimap(float x, float z, unsigned w, unsigned h);
    static vector3<float> MinimapToWorld(float u, float v, unsigned w, unsigned h);
    // (0.23 cos a, 1, 0.23 sin a), a = atan2(H / W, 1): the map's aspect at a diagonal of 0.23.
    static vector3<float> ScaleFor(unsigned w, unsigned h);
    // The camera's heading over the map: 0 looking north (+z), pi / 2 looking east (+x).
    static float CameraHeading(const vector3<float>& direction);

    // The click step on a point of the minimap object's own coordinates: in camera modes 0 and 1
    // a primary release moves the camera there; otherwise a secondary press in the running battle
    // sends the selection there. What was done: 0 nothing, 1 camera, 2 order.
    int ApplyClick(const vector3<float>& local, int cameraMode);
    // Renders the scene from above into the map's top view and saves it at path (fog put back).
    bool BakeMinimapTexture(const std::string& path, int mapWidth, int mapHeight);
    // Whether the folding panel that carries the minimap is unfolded; the screen interface tells.
    void SetPanelAngle(float radians) { m_panelAngle = radians; }
    bool IsPanelUnfolded() const { return m_panelAngle > kPanelUnfoldedAngle; }

    bool IsInitialised() const { return m_initialised; }
    CDynamicObject* GetObject() const { return m_object.get(); }
    bool WasHit() const { return m_hit; }
    const vector3<float>& GetHitPoint() const { return m_hitPoint; }
    const vector3<float>& GetScale() const { return m_scale; }
    CRTSVisionCone& GetVisionCone() { return m_cone; }
    CRTSMinimapUnitsManager& GetUnitsManager() { return m_units; }
    // The last click's world point.
    const vector3<float>& GetLastTarget() const { return m_lastTarget; }

private:
    void EnsureMinimapTexture();
    bool InitMasterObject();
    void ApplyRotation();

    bool m_initialised = false;
    // A copy of the model whose parent is the compass axis (it turns with it); owned here.
    std::unique_ptr<CDynamicObject> m_object;
    CDynamicObject* m_axis = nullptr;
    CDynamicObject* m_ring = nullptr;
    std::string m_mapFolder;
    // The map's top view: read from its folder, or baked at this battle's start.
    TRefPtr<CTexture> m_mapTexture;
    vector3<float> m_scale{kDiagonal, 1.0f, kDiagonal};
    vector3<float> m_rotationAxis{0.0f, 1.0f, 0.0f};
    bool m_hit = false;
    vector3<float> m_hitPoint{};
    vector3<float> m_lastTarget{};
    unsigned m_w = 0, m_h = 0;
    bool m_extentGiven = false;
    float m_panelAngle = 0.0f;
    CRTSVisionCone m_cone;
    CRTSMinimapUnitsManager m_units;
};
