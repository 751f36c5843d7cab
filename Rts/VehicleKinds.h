// The vehicle kinds the factory chooses by unit type: static guns, reconnaissance, supply, gunned
// and transport vehicles.
#pragma once

#include <cstdint>

#include "Rts/TransportSeats.h"
#include "Rts/VehicleUnit.h"

class C_RTSStaticVehicleUnit : public C_RTSVehicleUnit {
public:
    const char* GetClassName() const override { return "C_RTSStaticVehicleUnit"; }
};

class C_RTSReconVehicleUnit : public C_RTSVehicleUnit {
public:
    const char* GetClassName() const override { return "C_RTSReconVehicleUnit"; }
};

class C_RTSSupplyVehicleUnit : public C_RTSVehicleUnit {
public:
    const char* GetClassName() const override { return "C_RTSSupplyVehicleUnit"; }
};

class C_RTSGunnedVehicleUnit : public C_RTSVehicleUnit {
public:
    const char* GetClassName() const override { return "C_RTSGunnedVehicleUnit"; }
};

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
