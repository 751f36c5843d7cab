// The battle ship: battleships, cruisers, carriers, destroyers, submarines and troopships.
#pragma once

#include <cstdint>

#include "Rts/BaseUnit.h"

class C_RTSNavalUnit : public C_RTSBaseUnit {
public:
    C_RTSNavalUnit() : C_RTSBaseUnit(UNIT_CLASS_NAVAL) {}
    const char* GetClassName() const override { return "C_RTSNavalUnit"; }
    void ControlDead(std::uint32_t elapsedMs) override { (void)elapsedMs; }
};
