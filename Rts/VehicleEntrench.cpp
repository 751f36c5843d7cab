// The vehicle digging in: its trench as a scenario object.
#include "Rts/VehicleUnit.h"

CRTSBaseObject* C_RTSVehicleUnit::GetTrench() const { return nullptr; }

bool C_RTSVehicleUnit::Entrench() { return false; }

bool C_RTSVehicleUnit::Unentrench() { return false; }

void C_RTSVehicleUnit::EntrenchStep() {}

void C_RTSVehicleUnit::RemoveTrench() {
    trenchObject = -1;
    entrenchState = 3;
}
