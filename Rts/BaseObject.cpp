#include "Rts/BaseObject.h"

// The doors, windows and flight routes arrive with the buildings and the aircraft.
void DrawBuildingEntryPoints(C_RTSBuilding* /*building*/, int /*index*/) {}
void DrawAircraftDebugAids(C_RTSAirUnit* /*aircraft*/) {}
