// The vehicle's engine sound, exhaust, dust, ground traces and its wreck.
#include "Rts/VehicleUnit.h"

bool C_RTSVehicleUnit::Destroy(bool fromDamage) { return C_RTSTerrainUnit::Destroy(fromDamage); }

void C_RTSVehicleUnit::ControlDead(std::uint32_t elapsedMs) { (void)elapsedMs; }

void C_RTSVehicleUnit::KeepEffectsAttached() {}

void C_RTSVehicleUnit::EngineSoundStep() {}

void C_RTSVehicleUnit::TraceStep(float previousSpeed) { (void)previousSpeed; }

void C_RTSVehicleUnit::CreateDustEmitters() {}

void C_RTSVehicleUnit::UpdateDust() {}

void C_RTSVehicleUnit::StopDust() {}

void C_RTSVehicleUnit::ReleaseEffects() {}
