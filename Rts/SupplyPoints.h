// Special control objects and the supply points built on them: scenario objects an army holds and
// that serve the units of its holder.
#pragma once

#include <cstdint>

#include "Rts/ScenarioObjects.h"

struct T_SCOMaster;

// A special control object (type 8) and the supply point built for it (type 10).
class C_RTSSpecialControlObject : public C_RTSBaseScenarioObject {
public:
    C_RTSSpecialControlObject() : C_RTSBaseScenarioObject(SCO_TYPE_SPECIAL) {}
    void SetMaster(T_SCOMaster* master) { m_master = master; }
    T_SCOMaster* GetMaster() const { return m_master; }
    // The per-frame step.
    virtual void Control(std::uint32_t elapsedMs) { (void)elapsedMs; }
    int GetControlSteps() const { return m_steps; }

protected:
    explicit C_RTSSpecialControlObject(int type) : C_RTSBaseScenarioObject(type) {}
    T_SCOMaster* m_master = nullptr;
    int m_steps = 0;
};

class C_RTSSupplyPoint : public C_RTSSpecialControlObject {
public:
    C_RTSSupplyPoint() : C_RTSSpecialControlObject(SCO_TYPE_SUPPLY_POINT) {}
    void Control(std::uint32_t elapsedMs) override;
    // Units of this army within the master's supply range are resupplied (-1 nobody).
    int GetOwnerArmy() const { return m_ownerArmy; }
    void SetOwnerArmy(int army) { m_ownerArmy = army; }

private:
    int m_ownerArmy = -1;
};
