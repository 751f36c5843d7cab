// A building of the battle map: the doors and windows its soldiers use, who holds which slot,
// and the damage it takes.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Comun/Randomizer.h"

#include "Comun/Vector.h"
#include "Rts/BuildingOccupancy.h"
#include "Rts/ScenarioObjects.h"

class C_RTSBaseUnit;
class RTSArmy;
struct T_BuildingMaster;

// Message ids of the buildings' network traffic.
enum : int {
    RTS_NET_MSG_BUILDING_LIFE = 86,
    RTS_NET_MSG_BUILDING_OPENINGS = 87,
};

class C_RTSBuilding : public C_RTSBaseScenarioObject {
public:
    C_RTSBuilding();
    ~C_RTSBuilding() override;
    bool IsFireBlocker() const override { return true; }
    void SetMaster(T_BuildingMaster* master);
    T_BuildingMaster* GetMaster() const { return m_master; }
    bool IsBunker() const;
    // The manager's per-frame call while the building is in its active list.
    virtual void Control(std::uint32_t elapsedMs);

    // ---- Set-up (Building.cpp)
    // The battle's set-up after placement: doors, windows and shutters from the model's nodes,
    // random leaf openings, chimneys, blades and the description lines.
    void SetUpInBattle();
    // The chimneys of the model become smoke sources of the manager.
    void RegisterChimneys();
    // The sails' turn: degrees a second over a frame's milliseconds.
    void RotateBlades(float degreesPerSecond, std::uint32_t frameMs);
    // Opens every leaf further by the angle and turns the blades by it.
    void Update(float angle) override;
    int GetBladeCount() const { return static_cast<int>(m_blades.size()); }
    // Third description line: occupants over capacity.
    void UpdateInfoText() override;
    bool ReleaseModel() override;
    // The cells under the turned box's ground quad hold the building and are blocked (cleared again
    // when it goes).
    void SetFootprint(bool on) override;
    void SetVisible(bool visible) override;
    // Forgets the leaves and blades (their nodes go with the model).
    void ReleaseLeaves();
    // The level the building starts at: one for each damage model its record has.
    int GetInitialDestructionLevel() const;
    int GetDestructionLevel() const { return m_destructionLevel; }
    CRandomizer& GetRandomizer() { return m_random; }
    // Seeded from the battle's seed and the building's id.
    void SeedRandomizer();
    void SetId(std::int32_t id) override;

    // ---- Occupancy (BuildingOccupancy.cpp)
    // Doors and windows from the model's dummies; the capacity follows the windows.
    void BuildOpenings() { BuildOpeningsFrom(m_model.get()); }
    void BuildOpeningsFrom(CDynamicObject* model);
    int AddDoor(const vector3<float>& point, const vector3<float>& normal, bool bare = false);
    int AddWindow(const vector3<float>& position, const vector3<float>& direction, float height);
    int GetDoorCount() const { return static_cast<int>(m_doors.size()); }
    int GetWindowCount() const { return static_cast<int>(m_windows.size()); }
    const T_BuildingDoor* GetDoor(int door) const;
    const T_BuildingWindow* GetWindow(int slot) const;
    int GetCapacity() const { return m_capacity; }
    void SetCapacity(int capacity) { m_capacity = capacity < 0 ? 0 : capacity; }
    // Windows x 3 (2 in a bunker), at most MAX_SLOTS_PER_BUILDING.
    static int CapacityFor(int windows, bool bunker, int maxSlots);
    int GetOccupantCount() const { return m_occupantCount; }
    int GetFreeSlots() const { return m_capacity - m_occupantCount; }
    int GetOccupantNation() const { return m_occupantNation; }
    // The garrison hides: the building's flag and each occupant's own camouflage. notify: the
    // player asked for it, so a network client only asks the server (message 87) and waits for
    // the answer; the server tells the clients of every change it makes.
    void SetCamouflaged(bool on, bool notify);
    bool IsCamouflaged() const { return m_camouflaged; }
    // A window slot, BUILDING_SLOT_INSIDE, BUILDING_SLOT_ATTACKER for an enemy while fewer
    // attackers than the capacity are in, or BUILDING_SLOT_NONE.
    int RequestEntry(const T_BuildingEntrant& entrant);
    void LeaveBuilding(int slot, int unitId);
    // The order windows are handed out in: one from each 30-degree sector of headings in turn.
    const std::vector<int>& GetFillOrder() const { return m_fillOrder; }
    void BuildFillOrder();
    // ---- Assault
    // An enemy inside fighting the occupants.
    void AddAttacker(const T_BuildingEntrant& attacker);
    bool IsUnderAssault() const { return m_underAssault; }
    int GetAttackerCount() const { return static_cast<int>(m_attackers.size()); }
    // One round of the close combat, when TIME_REFRESH_BATTLE_BUILDING_SIM ms have passed.
    void AssaultStep(std::uint32_t now);
    // What one hit in the close combat takes: the hitter's experience-scaled value x 0.033333335.
    static float AssaultHitDamage(float strength) { return strength * 0.033333335f; }
    // ---- The per-frame step of an active building (the manager calls it)
    void ControlBuilding(std::uint32_t now, std::uint32_t frameMs);
    bool IsActive() const { return m_active; }
    void SetActive(bool active);
    // Windows queued to break a second after they were hit: (time, window).
    const std::vector<std::pair<std::uint32_t, int>>& GetBrokenWindowQueue() const { return m_brokenWindows; }
    void QueueBrokenWindow(std::uint32_t now, int slot);
    // ---- Doors and windows
    // The nearest usable door from a point: its index, the cell in front, its point and normal.
    int GetDoorToEnter(const vector3<float>& from, const CRTSBaseObject* unit, int* cellX, int* cellZ,
                       vector3<float>* doorPoint, vector3<float>* normal) const;
    // The door nearest a target outside: the point in front of it, its point and normal.
    int GetDoorToExit(const vector3<float>& target, vector3<float>* exitPoint, vector3<float>* doorPoint,
                      vector3<float>* normal) const;
    bool IsDoorOpen(int door) const;
    bool IsDoorClosed(int door) const;
    // Opens by an angle; true once open.
    bool OpenDoorStep(int door, float angle);
    // Closes by an angle; true once closed.
    bool CloseDoorStep(int door, float angle);
    bool OpenWindowStep(int slot, float angle);
    // True once closed; a window with a body in it counts as closed at once.
    bool CloseWindowStep(int slot, float angle);
    // Inside the window by depth and 1 lower; the building's position for the hidden slots.
    vector3<float> GetWindowStandPoint(int slot, float depth) const;
    vector3<float> GetWindowDirection(int slot) const;
    float GetWindowHeight(int slot) const;
    // Seconds of walking between a door and a slot.
    float GetDoorToWindowDistance(int door, int slot) const;
    // False for the hidden slots, while the openings are closed or the building is under assault,
    // and more than 45 degrees below the window.
    bool IsInWindowFireArc(int slot, const vector3<float>& point) const;
    // When the current window sees none of the enemies near the building (terrain units of an
    // army at war with the occupants' army, closer than 200, refreshed every
    // TIME_REFRESH_VECTOR_ENEMYS ms), the first free window that sees one of them; else -1.
    int FindBetterWindow(int slot) const;
    void MoveOccupantToWindow(int from, int to);
    void SetSlotBody(int slot, int unitId);
    bool HasSlotBody(int slot) const { return GetSlotBody(slot) >= 0; }
    int GetSlotBody(int slot) const;
    // The floor under a point within the building's box; false outside it.
    bool GetFloorHeight(const vector3<float>& point, float* height) const;
    bool AreOpeningsClosed() const { return m_openingsClosed; }
    // Closes (or opens) doors and shutters and stops the firing. A network client sends the
    // request to the server (message 87) and answers whether it was sent; the server applies it
    // and tells the clients.
    bool SetOpeningsClosed(bool closed, bool askServer = true);
    // Windows without leaves to open: soldiers do not wait for them.
    bool OpensNoWindows() const { return m_opensNoWindows; }
    void SetOpensNoWindows(bool on) { m_opensNoWindows = on; }
    // Standing as built: the destruction level it started at, not destroyed.
    bool IsIntact() const { return m_intact && !IsDead() && m_destructionLevel == m_initialLevel; }
    void SetIntact(bool intact) { m_intact = intact; }
    // The lowest life below 100 among the occupants other than the healer gains the amount;
    // false when nobody needs it. The patient is given back where asked.
    bool HealMostWounded(float amount, C_RTSBaseUnit* healer, C_RTSBaseUnit** patient = nullptr);
    void SelectOccupants();
    void DeselectOccupants();
    // The occupants still in the battle: window soldiers in window order, then those inside.
    std::vector<C_RTSBaseUnit*> GetOccupantUnits() const;
    std::vector<C_RTSBaseUnit*> GetAttackerUnits() const;
    // Occupants whose unit left the battle give their place back.
    void DropGoneUnits();

    // ---- Damage (BuildingDamage.cpp)
    // Life lost (1 - d/R) x P x 0.04 (nothing at d >= R, R <= 0 or a bad value; d at least 0.5);
    // the occupants suffer too; the level follows the life.
    void ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) override;
    static float ExplosionDamage(float power, float distance, float radius);
    void ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused, float power) override;
    // -1: from the life (0 at no life; 1 with both damage models at 30.000002 or less).
    void SetDestructionLevel(int level);
    void BreakWindow(int slot);
    void ThrowOutOccupants();
    void SendLowLifeAlarm();
    // Life points below which an explosion warns the occupants.
    static float LowLifeThreshold();
    // The server's word on the building's life (message 86); clients only.
    void SetLifeFromServer(float life);

    // ---- Leaves as snapshot objects (BuildingDescriptions.cpp)
    // The six leaf lists: left and right door leaves, window panes and shutters.
    enum ELeafList : int {
        LEAVES_LEFT_DOORS = 0,
        LEAVES_RIGHT_DOORS,
        LEAVES_LEFT_WINDOWS,
        LEAVES_RIGHT_WINDOWS,
        LEAVES_LEFT_SHUTTERS,
        LEAVES_RIGHT_SHUTTERS,
        LEAF_LISTS
    };
    // One entry per opening of the list's kind (doors, windows, or the shutter pairs by window
    // number), null where the opening has no such leaf; no entries once the leaves went with
    // the model.
    int GetLeafListSize(int list) const;
    PUERTA_VENTANA* GetLeafObject(int list, int index) const;
    // The leaf's opening angle, signed as the leaf turns: door leaves turn the other way, and a
    // right leaf the other way from a left one.
    float GetLeafAngle(const PUERTA_VENTANA& leaf) const;
    // Sets the opening from a leaf's signed angle, within the opening's range, and turns its
    // leaves to it.
    void SetLeafAngle(PUERTA_VENTANA& leaf, float angle);

    IDescriptorBase* GetClassDescription() const override;

    // ---- Test hooks
    void SetLifeForTest(float life) { m_life = life; }

private:
    friend class CClassDescriptor<C_RTSBuilding>;
    // One object per leaf of the doors and windows, and of the shutter pairs (whose left and
    // right leaves the pairs say).
    void BuildLeafObjects(const std::vector<std::pair<bool, bool>>& shutterPairs);
    // The army of the first occupant that has one (window occupants, then those inside).
    const RTSArmy* GetOccupantArmy() const;
    void TellWindows(int situation);
    void RefreshCapacity();
    void ComputeHalfArcs();
    void ReplaceModel(CDynamicObject* master);
    void PlayDestructionEffects();
    bool RandomPointInside(vector3<float>* point);
    T_BuildingMaster* m_master = nullptr;
    std::vector<T_BuildingDoor> m_doors;
    std::vector<T_BuildingWindow> m_windows;
    std::vector<int> m_fillOrder;
    std::vector<T_BuildingInside> m_insideUnits;
    std::vector<T_BuildingInside> m_attackers;
    std::vector<CDynamicObject*> m_blades;
    std::vector<std::pair<std::uint32_t, int>> m_brokenWindows;
    // The enemies near the building by unit id, and when they were last looked for.
    mutable std::vector<int> m_nearbyEnemies;
    mutable std::uint32_t m_nearbyEnemiesTime = 0;
    mutable bool m_nearbyEnemiesKnown = false;
    CRandomizer m_random;
    std::uint32_t m_assaultTime = 0;
    int m_capacity = 0;
    int m_occupantCount = 0;
    int m_occupantNation = -1;
    int m_destructionLevel = 0;
    int m_initialLevel = 0;
    bool m_underAssault = false;
    bool m_camouflaged = false;
    bool m_active = false;
    bool m_openingsClosed = false;
    bool m_opensNoWindows = false;
    bool m_intact = true;
    // The leaves as snapshot objects; rebuilt with the openings, emptied with the leaves.
    std::vector<std::unique_ptr<PUERTA_VENTANA>> m_leafObjects[LEAF_LISTS];
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSBuilding);
