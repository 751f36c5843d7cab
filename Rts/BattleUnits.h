// The battle unit kinds the unit factory chooses from, on the unit base, and the casts that tell
// them apart.
#pragma once

#include <cstdint>

#include "Rts/AirUnit.h"
#include "Rts/BaseUnit.h"
#include "Rts/CrewUnits.h"
#include "Rts/EngineerUnit.h"
#include "Rts/GeneralUnit.h"
#include "Rts/InfantryKinds.h"
#include "Rts/InfantryUnit.h"
#include "Rts/MedicalUnit.h"
#include "Rts/NavalUnit.h"
#include "Rts/ParatrooperUnit.h"
#include "Rts/TerrainUnit.h"
#include "Rts/TransportSeats.h"
#include "Rts/VehicleKinds.h"
#include "Rts/VehicleUnit.h"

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
