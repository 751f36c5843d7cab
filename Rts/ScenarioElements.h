// Scenario elements: walls, fences, hedges and the like, placed from their table entry, which says
// whether units pass, walk over or jump them and whether vehicles push them down.
#pragma once

#include <cstdint>

#include "Rts/ScenarioObjects.h"

// A scenario element: passability, fire blocking and falling from its table entry.
class C_RTSScenarioElement : public C_RTSBaseScenarioObject {
public:
    C_RTSScenarioElement() : C_RTSBaseScenarioObject(SCO_TYPE_SCENARIO_ELEMENT) {}
    void SetMaster(T_ScenarioElementMaster* master) { m_master = master; }
    T_ScenarioElementMaster* GetMaster() const { return m_master; }
    bool GetElementEntry(T_ElementEntry* entry) const override;
    bool IsFireBlocker() const override;
    bool IsFallen() const override { return m_fallen || m_falling; }
    // Vehicles push down what their table lets them.
    void KnockDown(const vector3<float>& pusher, float speed);
    // Per-frame while active; finished once the fall ends.
    virtual void Control(std::uint32_t elapsedMs);
    bool IsFinished() const { return m_finished; }

protected:
    explicit C_RTSScenarioElement(int type) : C_RTSBaseScenarioObject(type) {}
    T_ScenarioElementMaster* m_master = nullptr;
    bool m_fallen = false;
    bool m_falling = false;
    bool m_finished = false;
    float m_fallTime = 0.0f;
};
