// Placeholder bodies of soldier operations whose owners have not filled them in yet; each owner
// deletes its lines when its own file defines them.
#include "Rts/InfantryUnit.h"

// buildings:
void C_RTSInfantryUnit::StartApproachInteraction() {}
void C_RTSInfantryUnit::ApproachInteraction() {}
void C_RTSInfantryUnit::LaunchBullet() {}
void C_RTSInfantryUnit::ControlWaitToAttack() {}

