// What marks the campaign's armies on the globe besides their models: per army a marker record
// (nation flag, one pip per unit, rank insignia, route arrows), repair/upgrade/hero icons, shadow
// planes, the selection and drag-target rings, and the pulsing fan of arrows a fleet may sail
// along in order mode. Everything is recomputed from the army manager each frame and never saved.
// Models go through the campaign model host (GetMANModelHost); without one nothing is loaded and
// the records keep their numbers only, so the rules stay testable headless.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

class CMANArmy;
class CMANArrows3D;
class CMANNationFlagMarker;

// The device states the marker passes switch (depth test, alpha test). The scene sets the real
// one; the default remembers the values only.
class IMANMarkerRenderStates {
public:
    virtual ~IMANMarkerRenderStates() = default;
    virtual void SetZEnable(bool on) { m_z = on; }
    virtual bool GetAlphaTest() const { return m_alphaTest; }
    virtual void SetAlphaTest(bool on) { m_alphaTest = on; }

private:
    bool m_z = true;
    bool m_alphaTest = false;
};

// The order-mode fan: one arrow from a fleet to each sea neighbour it may enter, pulsing in
// opacity 0.5 .. 1.0 .. 0.5 every second. Arrows are kept for the next build.
class CMANEntryArrows {
public:
    CMANEntryArrows();
    ~CMANEntryArrows();
    CMANEntryArrows(const CMANEntryArrows&) = delete;
    CMANEntryArrows& operator=(const CMANEntryArrows&) = delete;

    // Only a naval army builds; any other army leaves the fan as it was.
    void Build(const std::shared_ptr<CMANArmy>& army);
    void Hide() { m_shownCount = 0; }
    // One frame of the pulse (nothing while no arrow is shown).
    void Pulse();
    void Render();

    int GetShownCount() const { return m_shownCount; }
    const std::vector<std::unique_ptr<CMANArrows3D>>& GetArrows() const { return m_arrows; }
    const std::vector<vector3<float>>& GetBaseScales() const { return m_baseScales; }
    std::uint32_t GetPulseStart() const { return m_pulseStart; }
    // The opacity t ms into a pulse (t up to 1000); a t above 1000 restarts the pulse.
    static float PulseAlpha(std::uint32_t t);

private:
    int m_shownCount = 0;
    std::vector<std::unique_ptr<CMANArrows3D>> m_arrows;
    std::vector<vector3<float>> m_baseScales;
    std::uint32_t m_pulseStart = 0;
};

class CMANGlobeArmyMarkers {
public:
    static constexpr int kArmySlots = 2000;
    static constexpr int kPips = 16;
    static constexpr int kInsignia = 5;
    static constexpr int kNations = 47;
    static constexpr int kLastInsigniaNation = 6;
    static constexpr int kTerritoryIds = 600;
    static constexpr int kMergeAdvice = 21005;
    static constexpr float kSelectedFactor = 1.75f;
    static constexpr float kPipSpacing = 0.0095f;
    static constexpr float kSelectedLift = 0.075f;
    static constexpr float kShadowDrop = 0.075f;
    static constexpr int kSmallAircraftType = 27;
    static constexpr const char* kModelFolder = "MAN\\Models\\Interface\\Game Interface\\";
    static constexpr const char* kTextureFolder = "MAN\\Textures\\Interface\\Game Interface\\";
    static constexpr int kLoadMode = 2;
    static constexpr const char* kMissingRecordLog = "La unidad id=%d No tiene Interfaz asociado";

    enum EShadow { SHADOW_INFANTRY, SHADOW_PLANES, SHADOW_SMALL_PLANES, SHADOW_VEHICLES, SHADOW_COUNT };
    enum ERing { RING_SELECTION, RING_MERGE, RING_LOAD, RING_SPY, RING_COUNT };

    // One army's marker record.
    struct TArmyMarker {
        std::unique_ptr<CMANNationFlagMarker> flag;
        std::array<int, kInsignia> insignia{};
        std::array<int, kPips> pips{};
        int nation = 0;
        std::vector<std::unique_ptr<CMANArrows3D>> pathMarkers;
        // Pip 0's place, kept apart from its model so that a pip that failed to load still
        // anchors the other markers.
        vector3<float> anchor{};
        _TQUATERNION anchorRotation{};
        TArmyMarker();
        ~TArmyMarker();
    };

    CMANGlobeArmyMarkers();
    ~CMANGlobeArmyMarkers();
    CMANGlobeArmyMarkers(const CMANGlobeArmyMarkers&) = delete;
    CMANGlobeArmyMarkers& operator=(const CMANGlobeArmyMarkers&) = delete;

    void Init();
    void Release();

    // --- records
    void CreateArmyMarker(const std::shared_ptr<CMANArmy>& army);
    void CreateMissingArmyMarkers();
    void DestroyArmyMarker(int armyId);
    void SetArmyOpacity(int armyId, float opacity);

    // --- routes
    void CreatePathMarkers(const std::shared_ptr<CMANArmy>& army, bool startAtModel);
    void ClearPathMarkers(int armyId);
    void RefreshPathMarkers();
    void AdvanceArmyPathMarkers(const std::shared_ptr<CMANArmy>& army);
    void RecolourPathMarkers();

    // --- order mode
    void ShowEntryArrows(bool show, const std::shared_ptr<CMANArmy>& army, const std::shared_ptr<CMANArmy>& second);

    // --- by army id, for the services through which the campaign rules report (the army manager's
    // notices, the order host, the turn machine): ids without an army do nothing.
    void CreateArmyMarker(int armyId);
    void CreatePathMarkers(int armyId, bool startAtModel);
    void AdvanceArmyPathMarkers(int armyId);
    void ShowEntryArrows(bool show, int armyId, int secondId);

    // --- per frame
    void Update();
    void Render();

    // --- what tests and the scene read
    const TArmyMarker* GetMarker(int armyId) const;
    int GetShadowModel(int which) const { return which >= 0 && which < SHADOW_COUNT ? m_shadows[which] : -1; }
    int GetRingModel(int which) const { return which >= 0 && which < RING_COUNT ? m_rings[which] : -1; }
    int GetRepairIcon(int armyId) const { return IconOf(m_repairIcons, armyId); }
    int GetUpgradeIcon(int armyId) const { return IconOf(m_upgradeIcons, armyId); }
    int GetHeroIcon(int armyId) const { return IconOf(m_heroIcons, armyId); }
    float GetSpinAngle() const { return m_spinAngle; }
    // How often this manager posted the merge advice and logged a shown army without a record.
    int GetMergeAdvicePosts() const { return m_mergeAdvicePosts; }
    int GetMissingRecordLogs() const { return m_missingRecordLogs; }
    bool AreShadowsEnabled() const { return m_shadowsEnabled; }
    void SetShadowsEnabled(bool on) { m_shadowsEnabled = on; }
    const CMANEntryArrows* GetEntryArrows() const { return m_entryArrows.get(); }
    int GetInsigniaModel(int nation, int which) const;
    int GetArrowModel(int colour) const { return colour >= 0 && colour < 3 ? m_arrowModels[colour] : -1; }
    int GetDigitModel(int digit) const { return digit >= 0 && digit < 10 ? m_digitModels[digit] : -1; }

    // File names: the insignia file (which 1 or 2) of a nation slot, slots 7..46 using 6's.
    static int InsigniaNation(int nation);
    static std::string InsigniaFile(int nation, int which);
    // The shadow a unit of the class and type gets.
    static EShadow ShadowFor(int unitClass, int unitType);
    // A route marker's colour: red when closed, else blue with a number, green without.
    static int RouteColour(bool open, bool numbered);

    // The device states the passes switch; null restores the default.
    static void SetRenderStates(IMANMarkerRenderStates* states);
    static IMANMarkerRenderStates& RenderStates();

private:
    static int IconOf(const std::vector<int>& icons, int armyId) {
        return armyId >= 0 && armyId < static_cast<int>(icons.size()) ? icons[armyId] : -1;
    }
    void ReleaseRecord(int armyId);
    TArmyMarker* Record(int armyId) const;
    void PlaceRing(int ring, const CMANArmy& army);
    void PlacePips(TArmyMarker& marker, const CMANArmy& army);
    void RenderShadows();
    void RenderRings();
    void RenderArmy(int armyId, const CMANArmy& army, bool selected);
    bool MakeRouteMarker(TArmyMarker& marker, int number, const vector3<float>& from, const vector3<float>& to,
                         int territory);

    bool m_shadowsEnabled = true;
    std::array<int, 3> m_arrowModels{};
    std::array<int, 10> m_digitModels{};
    std::array<std::array<int, 2>, kNations> m_nationInsignia{};
    std::vector<std::unique_ptr<TArmyMarker>> m_armyMarkers;
    std::array<int, SHADOW_COUNT> m_shadows{};
    std::array<int, RING_COUNT> m_rings{};
    float m_spinAngle = 0.0f;
    std::uint32_t m_lastSpinTime = 0;
    std::unique_ptr<CMANEntryArrows> m_entryArrows;
    std::vector<int> m_repairIcons;
    std::vector<int> m_upgradeIcons;
    std::vector<int> m_heroIcons;
    int m_mergeAdvicePosts = 0;
    int m_missingRecordLogs = 0;
};
