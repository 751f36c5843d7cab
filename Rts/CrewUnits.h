// The soldiers who work guns and drive vehicles, created and driven by their vehicle.
#pragma once

#include "Rts/InfantryUnit.h"

class C_RTSAntiaircraftGunnerUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSAntiaircraftGunnerUnit"; }
};

class C_RTSDriverUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSDriverUnit"; }
};

class C_RTSTruckDriverUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSTruckDriverUnit"; }
};

// A gun's crew member; crew state 3 is serving the gun.
class C_RTSGunnerUnit : public C_RTSInfantryUnit {
public:
    static constexpr int kCrewServing = 3;
    const char* GetClassName() const override { return "C_RTSGunnerUnit"; }
    int GetCrewState() const { return m_crewState; }
    void SetCrewState(int crewState) { m_crewState = crewState; }

private:
    int m_crewState = 0;
};
