// The battle unit kinds the unit factory chooses from, on the unit base, and the casts that tell
// them apart.
#pragma once

#include <cstdint>

#include "Rts/BaseUnit.h"
#include "Rts/GeneralUnit.h"
#include "Rts/InfantryUnit.h"
#include "Rts/TerrainUnit.h"
#include "Rts/TransportSeats.h"

class C_RTSVehicleUnit : public C_RTSTerrainUnit {
public:
    C_RTSVehicleUnit() : C_RTSTerrainUnit(UNIT_CLASS_VEHICLE) {}
    const char* GetClassName() const override { return "C_RTSVehicleUnit"; }
    void ControlDead(std::uint32_t elapsedMs) override { (void)elapsedMs; }
    // Gunner dummies on its model ("Gunner00", "Gunner01", "Gunner02"): the vehicle carries a crew.
    bool HasGunnerDummies() const;
    static constexpr const char* kGunnerDummies[3] = {"Gunner00", "Gunner01", "Gunner02"};
};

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

class C_RTSNavalUnit : public C_RTSBaseUnit {
public:
    C_RTSNavalUnit() : C_RTSBaseUnit(UNIT_CLASS_NAVAL) {}
    const char* GetClassName() const override { return "C_RTSNavalUnit"; }
    void ControlDead(std::uint32_t elapsedMs) override { (void)elapsedMs; }
};

// The kinds the factory tells apart; they add their behaviour later.
#define ZR_RTS_UNIT_KIND(Name, Base)                                 \
    class Name : public Base {                                       \
    public:                                                          \
        const char* GetClassName() const override { return #Name; }  \
    };
ZR_RTS_UNIT_KIND(C_RTSEliteUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSCommandoUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSSniperUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSParatrooperUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSEngineerUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSMedicalUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSAntiaircraftGunnerUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSDriverUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSSpecialUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSMachinegunnerUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSAntitankUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSMortarUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSTruckDriverUnit, C_RTSInfantryUnit)
ZR_RTS_UNIT_KIND(C_RTSStaticVehicleUnit, C_RTSVehicleUnit)
ZR_RTS_UNIT_KIND(C_RTSReconVehicleUnit, C_RTSVehicleUnit)
ZR_RTS_UNIT_KIND(C_RTSSupplyVehicleUnit, C_RTSVehicleUnit)
ZR_RTS_UNIT_KIND(C_RTSGunnedVehicleUnit, C_RTSVehicleUnit)
#undef ZR_RTS_UNIT_KIND

// A truck: soldiers ride on its seats (TransportSeats.cpp), ten when its model names none.
class C_RTSTransportVehicleUnit : public C_RTSVehicleUnit {
public:
    static constexpr int kSeatsWithoutModel = 10;
    const char* GetClassName() const override { return "C_RTSTransportVehicleUnit"; }
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    // Each passenger rides along and shares the damage of the frame; a wreck throws them out.
    void Control(std::uint32_t elapsedMs) override;
    void ControlDead(std::uint32_t elapsedMs) override;
    CRTSTransportSeats& GetSeats() { return m_seats; }
    const CRTSTransportSeats& GetSeats() const { return m_seats; }

private:
    void ControlPassengers(float damageFraction, bool destroyed);
    CRTSTransportSeats m_seats;
    float m_lastLife = -1.0f;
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

// The object as that kind when it is one, else null.
// Asked of the recorded object kind, unit class ("idclase") and unit type ("idtipo"); null for a
// null object.
namespace RTSCasts {
C_RTSBaseUnit* GetBaseUnit(CRTSBaseObject* object);
C_RTSInfantryUnit* GetInfantryUnit(CRTSBaseObject* object);
C_RTSVehicleUnit* GetVehicleUnit(CRTSBaseObject* object);
// Infantry or vehicle.
C_RTSBaseUnit* GetTerrainUnit(CRTSBaseObject* object);
C_RTSAirUnit* GetAirUnit(CRTSBaseObject* object);
C_RTSNavalUnit* GetNavalUnit(CRTSBaseObject* object);
C_RTSParatrooperUnit* GetParatrooperUnit(CRTSBaseObject* object);
C_RTSGunnerUnit* GetGunnerUnit(CRTSBaseObject* object);
// A gunner whose crew state is serving.
C_RTSGunnerUnit* GetServingGunnerUnit(CRTSBaseObject* object);
C_RTSDriverUnit* GetDriverUnit(CRTSBaseObject* object);
C_RTSGeneralUnit* GetGeneralUnit(CRTSBaseObject* object);
// Types 16, 18 and 20.
C_RTSStaticVehicleUnit* GetStaticVehicleUnit(CRTSBaseObject* object);
C_RTSTransportVehicleUnit* GetTransportVehicleUnit(CRTSBaseObject* object);
// Types 25 and 26.
C_RTSVehicleUnit* GetTransportOrSupplyVehicle(CRTSBaseObject* object);
// A vehicle with at least one gunner dummy.
C_RTSVehicleUnit* GetCrewedVehicleUnit(CRTSBaseObject* object);
}  // namespace RTSCasts
