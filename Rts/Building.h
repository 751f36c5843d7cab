// A building of the battle map: the doors and windows its soldiers use, who holds which slot,
// and the damage it takes.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/BuildingOccupancy.h"
#include "Rts/ScenarioObjects.h"

class RTSArmy;
struct T_BuildingMaster;

class C_RTSBuilding : public C_RTSBaseScenarioObject {
public:
    C_RTSBuilding() : C_RTSBaseScenarioObject(SCO_TYPE_BUILDING) { m_baseObject = true; }
    bool IsFireBlocker() const override { return true; }
    void SetMaster(T_BuildingMaster* master) { m_master = master; }
    T_BuildingMaster* GetMaster() const { return m_master; }
    // The destruction sequence's step while the building is in the manager's active list.
    virtual void Control(std::uint32_t elapsedMs) { (void)elapsedMs; }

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
    int GetOccupantCount() const { return m_occupantCount; }
    int GetFreeSlots() const { return m_capacity - m_occupantCount; }
    int GetOccupantNation() const { return m_occupantNation; }
    // A window slot, BUILDING_SLOT_INSIDE, or BUILDING_SLOT_NONE when full or of another nation.
    int RequestEntry(const T_BuildingEntrant& entrant);
    void LeaveBuilding(int slot, int unitId);
    // The nearest usable door from a point: its index, the cell in front, its point and normal.
    int GetDoorToEnter(const vector3<float>& from, const CRTSBaseObject* unit, int* cellX, int* cellZ,
                       vector3<float>* doorPoint, vector3<float>* normal) const;
    // The door nearest a target outside: the point in front of it, its point and normal.
    int GetDoorToExit(const vector3<float>& target, vector3<float>* exitPoint, vector3<float>* doorPoint,
                      vector3<float>* normal) const;
    bool IsDoorOpen(int door) const;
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
    bool IsInWindowFireArc(int slot, const vector3<float>& point) const;
    // When the current window sees none of the enemies near the building (terrain units of an
    // army at war with the occupants' army, closer than 200, refreshed every
    // TIME_REFRESH_VECTOR_ENEMYS ms), the first free window that sees one of them; else -1.
    int FindBetterWindow(int slot) const;
    void MoveOccupantToWindow(int from, int to);
    void SetSlotBody(int slot, int unitId);
    bool HasSlotBody(int slot) const { return GetSlotBody(slot) >= 0; }
    int GetSlotBody(int slot) const;
    // A soldier inside without a window; the windows are closed for him.
    void RegisterHiddenOccupant(int unitId);
    // The floor under a point within the building's box; false outside it.
    bool GetFloorHeight(const vector3<float>& point, float* height) const;
    bool AreOpeningsClosed() const { return m_openingsClosed; }
    void SetOpeningsClosed(bool closed) { m_openingsClosed = closed; }
    // Windows without leaves to open: soldiers do not wait for them.
    bool OpensNoWindows() const { return m_opensNoWindows; }
    void SetOpensNoWindows(bool on) { m_opensNoWindows = on; }
    // Standing as built: not destroyed nor damaged.
    bool IsIntact() const { return m_intact && !IsDead(); }
    void SetIntact(bool intact) { m_intact = intact; }

private:
    // The army of the first occupant that has one (window occupants, then those inside).
    const RTSArmy* GetOccupantArmy() const;
    T_BuildingMaster* m_master = nullptr;
    std::vector<T_BuildingDoor> m_doors;
    std::vector<T_BuildingWindow> m_windows;
    std::vector<int> m_insideUnits;
    // The enemies near the building by unit id, and when they were last looked for.
    mutable std::vector<int> m_nearbyEnemies;
    mutable std::uint32_t m_nearbyEnemiesTime = 0;
    mutable bool m_nearbyEnemiesKnown = false;
    int m_capacity = 0;
    int m_occupantCount = 0;
    int m_occupantNation = -1;
    bool m_openingsClosed = false;
    bool m_opensNoWindows = false;
    bool m_intact = true;
};
