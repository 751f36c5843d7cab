// What ground units read of parts that are still on their way; each body is the least answer
// and goes when its owner fills it in.
#include "Rts/TerrainUnit.h"

// scenario objects: the mine's own set-off.
void C_RTSTerrainUnit::SetOffMine(CRTSBaseObject* mine) { (void)mine; }
