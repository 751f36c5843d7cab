// The root of every battle object. Least body until the battle objects land: the ids and the
// flags the overlays and the frame render read.
#pragma once

#include <cstdint>

class CRTSBaseObject {
public:
    virtual ~CRTSBaseObject() = default;
    // 0 for units; the other kinds follow the battle object classes.
    virtual int GetObjectKind() const { return m_kind; }

    std::int32_t GetId() const { return m_id; }
    std::int32_t GetNationId() const { return m_nationId; }
    bool IsDead() const { return m_dead; }
    void SetDead(bool dead) { m_dead = dead; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsBaseObject() const { return m_baseObject; }
    // Unit class: 0 infantry, 1 vehicle; -1 for objects that are not units.
    virtual int GetUnitClass() const { return -1; }
    // Infantry places its carried objects, vehicles their equivalent, once per battle frame.
    virtual void ControlExternalObjects() {}

protected:
    CRTSBaseObject(int kind, std::int32_t id, std::int32_t nationId) : m_kind(kind), m_id(id), m_nationId(nationId) {}
    bool m_baseObject = false;

private:
    int m_kind;
    std::int32_t m_id;
    std::int32_t m_nationId;
    bool m_dead = false;
    bool m_selected = false;
};

// A building: every building is a base object.
class CRTSBuilding : public CRTSBaseObject {
public:
    CRTSBuilding(std::int32_t id, std::int32_t nationId) : CRTSBaseObject(kKind, id, nationId) { m_baseObject = true; }
    static constexpr int kKind = 1;
};

// An aircraft of the battle.
class C_RTSAirUnit : public CRTSBaseObject {
public:
    C_RTSAirUnit(std::int32_t id, std::int32_t nationId) : CRTSBaseObject(0, id, nationId) {}
    bool IsInMap() const { return m_inMap; }
    void SetInMap(bool inMap) { m_inMap = inMap; }

private:
    bool m_inMap = true;
};

// Debug drawings of the frame render: a building's doors and windows; an aircraft's flight-route
// and target aids chosen by the configuration's PLANE_DEBUG_AIDS bits.
void DrawBuildingEntryPoints(CRTSBuilding* building, int index);
void DrawAircraftDebugAids(C_RTSAirUnit* aircraft);
