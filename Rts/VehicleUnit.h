// The battle vehicle: tanks, propelled and towed guns, reconnaissance, transport and supply
// vehicles on the ground unit.
#pragma once

#include <cstdint>

#include "Rts/TerrainUnit.h"

class C_RTSVehicleUnit : public C_RTSTerrainUnit {
public:
    C_RTSVehicleUnit() : C_RTSTerrainUnit(UNIT_CLASS_VEHICLE) {}
    const char* GetClassName() const override { return "C_RTSVehicleUnit"; }
    void ControlDead(std::uint32_t elapsedMs) override { (void)elapsedMs; }
    // Gunner dummies on its model ("Gunner00", "Gunner01", "Gunner02"): the vehicle carries a crew.
    bool HasGunnerDummies() const;
    static constexpr const char* kGunnerDummies[3] = {"Gunner00", "Gunner01", "Gunner02"};

    // ---- Weapons and turret (VehicleWeapons.cpp)

    // ---- Entrenching (VehicleEntrench.cpp)

    // ---- Sound, ground effects and wreck (VehicleEffects.cpp)

};
