// The battle aircraft: fighters, bombers, reconnaissance and transport planes flying routes over
// the battle map.
#pragma once

#include <cstdint>

#include "Rts/BaseUnit.h"

class C_RTSAirUnit : public C_RTSBaseUnit {
public:
    C_RTSAirUnit() : C_RTSBaseUnit(UNIT_CLASS_AIR) {}
    const char* GetClassName() const override { return "C_RTSAirUnit"; }
    void ControlDead(std::uint32_t elapsedMs) override { (void)elapsedMs; }
    bool IsInMap() const { return m_inMap; }
    void SetInMap(bool inMap) { m_inMap = inMap; }
    // An aerial transport (type 31) of a battle makes its five paratroopers (carried, hidden, off
    // the map, state 19) and stores the battle time; any other aircraft does nothing.
    void LoadParatroopers();
    static constexpr int kParatroopers = 5;
    std::uint32_t GetParatroopersLoadTime() const { return m_paratroopersTime; }

private:
    bool m_inMap = true;
    std::uint32_t m_paratroopersTime = 0;
};
