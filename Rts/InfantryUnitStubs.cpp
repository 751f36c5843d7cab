// Placeholder bodies of soldier operations whose owners have not filled them in yet; each owner
// deletes its lines when its own file defines them.
#include "Rts/InfantryUnit.h"

// buildings:
void C_RTSInfantryUnit::StartApproachInteraction() {}
void C_RTSInfantryUnit::ApproachInteraction() {}
void C_RTSInfantryUnit::LaunchBullet() {}
void C_RTSInfantryUnit::ControlWaitToAttack() {}

// fire:
void C_RTSInfantryUnit::ControlWeapons() {}
void C_RTSInfantryUnit::AimAtTarget(int) {}
bool C_RTSInfantryUnit::IsAimed(int) const { return false; }
void C_RTSInfantryUnit::StartFireAnimation(int) {}
void C_RTSInfantryUnit::ControlFireFrames() {}
void C_RTSInfantryUnit::FireShot(float) {}
void C_RTSInfantryUnit::ThrowGrenade() {}
void C_RTSInfantryUnit::ShowShotEffect() {}
vector3<float> C_RTSInfantryUnit::GetMuzzlePosition() const { return GetPositionVector(); }
bool C_RTSInfantryUnit::IsTargetBelowMuzzle() const { return false; }
void C_RTSInfantryUnit::OnBulletLaunched(int) {}
bool C_RTSInfantryUnit::HasLineOfFire(const C_RTSBaseUnit*, const vector3<float>&, const CRTSBaseObject*, const CRTSBaseObject*) const { return true; }
bool C_RTSInfantryUnit::IsFireCellClear(int, int, const vector3<float>&, const vector3<float>&, const CRTSBaseObject*, const CRTSBaseObject*) const { return true; }
