// The vehicle's weapon controls, turret and firing.
#include "Rts/VehicleUnit.h"

bool C_RTSVehicleUnit::BuildWeaponControls() { return true; }

void C_RTSVehicleUnit::ReleaseWeaponControls() {}

void C_RTSVehicleUnit::IdleTurretScan() {}

void C_RTSVehicleUnit::WeaponStep() {}
