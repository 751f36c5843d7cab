// The battle information that floats in the scene: over units a frame in the nation's colour, the
// rank, the type icon, a life bar, a status column, transport seats, control-group numbers and the
// turning supply symbols; over buildings the garrison symbol, life bar, seats and the assault
// balance; the local player's mines.
//
// Each frame is laid out first from plain views of the units and buildings into a list of sprite
// draws and symbol placements (what the tests read), and then drawn from the loaded sprites; a
// draw whose sprite has no texture is skipped.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/UnitGroundMark.h"
#include "Rts/UnitHandle.h"

class C_Sprite3D;
class CDynamicObject;
class C_RTSBaseUnit;
class C_RTSBuilding;

// The flat icons, one sprite slot each.
enum EInfoIcon : int {
    INFO_ICON_LIFE_BASE = 0,  // "Barra_Vida_Base"
    INFO_ICON_LIFE,           // "Barra_Vida"
    INFO_ICON_RETREAT,
    INFO_ICON_CAMOUFLAGE,
    INFO_ICON_NO_FUEL,
    INFO_ICON_NO_AMMO,
    INFO_ICON_CAP_X5,
    INFO_ICON_CAP_X1TO4,
    INFO_ICON_CAP_X0,
    INFO_ICON_CAP1_FULL,
    INFO_ICON_CAP1_EMPTY,
    INFO_ICON_MINE,
    INFO_ICON_ATTACK_BAR,
    INFO_ICON_DEFENCE_BAR,
    INFO_ICON_NUMBER_FIRST,                                  // group id 0..8
    INFO_ICON_UNIT_LIFE = INFO_ICON_NUMBER_FIRST + 9,        // "BarraVida"
    INFO_ICON_RANK_FIRST,                                    // nation x 5 + level - 1
    INFO_ICON_FRAME_FIRST = INFO_ICON_RANK_FIRST + 40,       // by nation 0..7
    INFO_ICON_TYPE_FIRST = INFO_ICON_FRAME_FIRST + 8,        // 22 unit-type icons
    INFO_ICON_COUNT = INFO_ICON_TYPE_FIRST + 22,
};

// One sprite draw of a frame.
struct T_InfoIconDraw {
    int icon = 0;
    vector3<float> position{};
    float width = 0.0f;
    float height = 0.0f;  // used by size mode 0
    int sizeMode = 2;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    std::uint32_t colour = 0xFFFFFFFFu;
    bool culled = true;
};

// One 3D symbol shown this frame: a building's garrison or attackers' nation symbol, or a unit's
// supply symbol (0 healed, 1 repaired, 2 refuelled, 3 rearmed).
struct T_InfoSymbolDraw {
    enum Kind : int { GARRISON = 0, ATTACKERS = 1, SUPPLY = 2 };
    int kind = GARRISON;
    int symbol = 0;  // the nation for garrison and attackers
    int owner = -1;  // unit id for supply symbols, building index otherwise
    vector3<float> position{};
    float scale = 1.0f;
    float spin = 0.0f;  // radians about the vertical axis this frame (supply symbols)
};

// The camera as the icons need it.
struct T_InfoIconCamera {
    vector3<float> position{};
    vector3<float> right{1.0f, 0.0f, 0.0f};
    vector3<float> up{0.0f, 1.0f, 0.0f};
    vector3<float> forward{0.0f, 0.0f, 1.0f};
};

// What the icons read of a unit.
struct T_InfoUnitView {
    int id = -1;
    int nation = 0;
    int unitClass = 0;  // 0 infantry, 1 vehicle
    int unitType = 0;
    int state = 0;
    bool destroyed = false;
    bool selected = false;
    bool underPointer = false;
    bool modelSeen = true;  // found visible by the scene this frame
    bool hero = false;
    bool camouflaged = false;  // infantry only
    bool player = false;       // of the local player's army
    bool transport = false;
    int seats = 0;
    int occupants = 0;
    float life = 100.0f, experience = 0.0f, fuel = 100.0f, ammunition = 100.0f;
    float length = 0.0f;  // "dimz"
    std::vector<int> groups;  // the group (when not under a general) and the further groups
    vector3<float> position{};
    float groundHeight = 0.0f;  // terrain height under the group-number row
    // One-shot flags the unit raises when life, fuel or ammunition were raised; consumed here.
    bool* lifeRaised = nullptr;
    bool* fuelRaised = nullptr;
    bool* ammoRaised = nullptr;
};

// What the icons read of a building.
struct T_InfoBuildingView {
    int index = -1;
    int nation = 0;
    float life = 100.0f;
    int seats = 0;
    int occupants = 0;
    bool camouflaged = false;
    bool underAssault = false;
    int occupantNation = -1;  // nation symbol of the first occupant, -1 none
    int attackerNation = -1;  // nation symbol of the first attacker, -1 none
    float defenders = 0.0f, attackers = 0.0f;
    float top = 0.0f;  // y of the model's world box
    vector3<float> position{};
};

// The inputs of one frame besides units and buildings.
struct T_InfoIconFrame {
    T_InfoIconCamera camera;
    bool showAll = false;  // the key of action 20 is held
    int playerArmy = -1;
    float frameSeconds = 0.0f;
    std::vector<vector3<float>> playerMines;  // positions of the local player's mines
};

class CRTSInfoIconsManager {
public:
    static constexpr float kSupplyRangeSq = 22500.0f;
    static constexpr std::uint32_t kBlinkMs = 200;
    static constexpr int kTypeSlots = 22;
    static constexpr int kMaxSymbols = 150;

    CRTSInfoIconsManager();
    ~CRTSInfoIconsManager();
    CRTSInfoIconsManager(const CRTSInfoIconsManager&) = delete;
    CRTSInfoIconsManager& operator=(const CRTSInfoIconsManager&) = delete;

    void Init();
    void Release();
    // Per battle step: the blink (now: real-time ms stamp of the frame).
    void Update(std::uint32_t now);
    // Per frame: lays out the icons of the battle's units, buildings and mines and draws them.
    void Render();
    bool IsInitialised() const { return m_initialised; }

    // The frame's layout from views; Render builds these from the battle's objects.
    void Layout(const T_InfoIconFrame& frame, std::vector<T_InfoUnitView>& units,
                const std::vector<T_InfoBuildingView>& buildings);
    const std::vector<T_InfoIconDraw>& GetDraws() const { return m_draws; }
    const std::vector<T_InfoSymbolDraw>& GetSymbols() const { return m_symbols; }
    bool GetBlink() const { return m_blink; }
    void SetBlink(bool on) { m_blink = on; }

    // The loaded sprite of a slot (null when its texture is missing).
    C_Sprite3D* GetSprite(int icon) const;
    // A sprite put in a slot by hand (a slot outside the table is ignored).
    void SetSprite(int icon, std::unique_ptr<C_Sprite3D> sprite);
    // Draws the last layout from the slots' sprites, one sprite draw each.
    void Submit();
    static std::string IconTextureName(int icon);
    static int RankSlot(int nation, int level);
    static int TypeSlot(int unitType);  // -1 when the type has no icon
    // The board category of the info panel's roster.
    static int GetMSUICategory(const C_RTSBaseUnit& unit);
    // Shows this frame's symbols as scene objects made from the masters, reusing last frame's.
    void PlaceSymbols();
    // The symbol objects kept, at most kMaxSymbols.
    std::size_t GetSymbolObjectCount() const { return m_symbolObjects.size(); }
    // A symbol master (kind GARRISON for nations 0..6, SUPPLY for 0..3) put in by hand.
    void SetSymbolMaster(int kind, int index, std::unique_ptr<CDynamicObject> master);

    // The range ring: around the hovered unit, else the one selected unit; it turns once in 80 s
    // and fades in 200 ms when the selection is lost.
    static constexpr const char* kRingTexture = "RTS\\Textures\\Interface\\Game Interface\\marca rango vision azul.dds";
    static constexpr const char* kRingTextureLow =
        "RTS\\Textures\\Interface\\Game Interface_Low\\marca rango vision azul.dds";
    static constexpr const char* kZoneTexture =
        "RTS\\Textures\\Interface\\Game Interface\\marca rango colocacion unidades.dds";
    static constexpr const char* kZoneTextureLow =
        "RTS\\Textures\\Interface\\Game Interface_Low\\marca rango colocacion unidades.dds";
    static constexpr int kMaxRingDecals = 100;
    static constexpr int kMinRingDecals = 10;
    // Decals for an engage range: half the range, 10..100.
    static int RangeRingDecalCount(float engageRange);
    void SelectRangeRingUnit();
    // The ring around a unit at its engage range (a null handle or an unknown unit does nothing).
    void ShowRangeRing(const C_RTSBaseUnit* unit);
    void ShowRangeRing(const RTSObjectHandle& unit, const vector3<float>& centre, float range);
    void UpdateRangeRing(std::uint32_t now);
    bool IsRangeRingVisible() const { return m_ringVisible; }
    int GetRangeRingDecalCount() const { return m_ringCount; }
    float GetRangeRingAlpha() const { return m_ringAlpha; }
    // Ring decals made so far (kept for reuse).
    int GetRangeRingDecalsMade() const;
    const CRTSGroundMark* GetRangeRingDecal(int i) const;

    // The deployment zone: a dashed outline of the polygon (x, z) the map gives.
    void SetPlacementZone(const std::vector<vector3<float>>& polygon);
    void ShowPlacementZone();
    void HidePlacementZone();
    bool IsPlacementZoneVisible() const { return m_zoneVisible; }
    int GetPlacementZoneDashCount() const { return m_zoneUsed; }
    std::size_t GetPlacementZonePoolSize() const { return m_zonePool.size(); }
    const CRTSGroundMark* GetPlacementZoneDash(int i) const;

private:
    bool LoadSprite(int icon, float width);
    void LoadSymbolMasters();
    void Push(int icon, const vector3<float>& at, float width, bool culled, std::uint32_t colour = 0xFFFFFFFFu);
    void DrawUnitInfo(const T_InfoIconCamera& cam, const vector3<float>& anchor, float s, const T_InfoUnitView& u);
    void DrawTransportCapacity(const T_InfoIconCamera& cam, const vector3<float>& anchor, float s,
                               const T_InfoUnitView& u);
    void DrawGroupNumbers(const T_InfoIconCamera& cam, const T_InfoUnitView& u);
    void DrawSupplySymbols(const T_InfoIconFrame& frame, const vector3<float>& p, float s, T_InfoUnitView& u);
    void DrawBuildingInfo(const T_InfoIconFrame& frame, const T_InfoBuildingView& b);
    void DrawSeats(int capacity, int occupants, vector3<float> at, const vector3<float>& step, float size,
                   bool culled, const vector3<float>& singleStep, const vector3<float>* singleShift);
    void PushSplitBar(int lit, int rest, const vector3<float>& origin, const vector3<float>& right, float length,
                      float height, float f);
    void HideSymbols();
    void ReleaseGroundDisplays();
    void PlaceRangeRing();
    void HideRangeRing();
    void DrawPlacementZone();
    void DrawDashedEdge(const vector3<float>& a, const vector3<float>& b);

    bool m_initialised = false;
    std::array<std::unique_ptr<C_Sprite3D>, INFO_ICON_COUNT> m_sprites;
    std::array<std::unique_ptr<CDynamicObject>, 7> m_nationMasters;
    std::array<std::unique_ptr<CDynamicObject>, 4> m_supplyMasters;
    bool m_blink = false;
    std::uint32_t m_blinkTime = 0;
    std::vector<T_InfoIconDraw> m_draws;
    std::vector<T_InfoSymbolDraw> m_symbols;
    // Scene objects for the shown symbols, reused frame to frame by key; those whose unit has
    // left are given back.
    struct T_SymbolObject {
        int kind = 0, symbol = 0, owner = -1;
        std::unique_ptr<CDynamicObject> object;
        bool inScene = false;
    };
    std::vector<T_SymbolObject> m_symbolObjects;
    bool m_symbolLimitLogged = false;
    T_InfoIconCamera m_camera;  // of the last layout: the badges face it
    std::vector<vector3<float>> m_zone;
    bool m_zoneVisible = false;
    std::vector<std::unique_ptr<CRTSGroundMark>> m_zonePool;
    int m_zoneUsed = 0;
    bool m_ringVisible = false;
    int m_ringCount = 0;
    std::array<std::unique_ptr<CRTSGroundMark>, kMaxRingDecals> m_ringDecals;
    float m_ringAngle = 0.0f;
    std::uint32_t m_ringTurnTime = 0;
    bool m_ringTurnStarted = false;
    float m_ringAlpha = 0.0f;
    std::uint32_t m_ringFadeStart = 0;
    std::uint32_t m_now = 0;
    // Looked up every frame: a unit that left takes the ring with it.
    RTSObjectHandle m_ringUnit;
    vector3<float> m_ringCentre{};
    float m_ringRange = 0.0f;
};
