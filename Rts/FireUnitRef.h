// Provisional weak unit reference until the unit base gives its own.
#pragma once

#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"

class UnitHandle {
public:
    UnitHandle() = default;
    explicit UnitHandle(C_RTSBaseUnit* unit) : m_id(unit ? unit->GetId() : -1), m_unit(unit) {}
    C_RTSBaseUnit* Get() const {
        if (m_id < 0 || !RTSObjectManager::IsCreated()) return nullptr;
        C_RTSBaseUnit* unit = RTSObjectManager::GetInstancePtr()->GetUnit(m_id);
        return unit == m_unit ? unit : nullptr;
    }

private:
    int m_id = -1;
    C_RTSBaseUnit* m_unit = nullptr;
};
