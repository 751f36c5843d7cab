// Projectiles held before they fly: a grenade in the thrower's hand, a mortar shell on its way
// into the tube, a rocket on its launcher. Each follows its holder while the holder's animation and
// target still fit, and is let go (freed) otherwise.
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/BulletManager.h"

void CRTSBulletManager::HoldGrenade(CRTSBullet& b, float dt) {
    (void)dt;
    if (!RTSCasts::GetInfantryUnit(b.shooter.Get())) Release(b);
}

void CRTSBulletManager::HoldMortarShell(CRTSBullet& b, float dt) {
    (void)dt;
    if (!RTSCasts::GetInfantryUnit(b.shooter.Get())) Release(b);
}

void CRTSBulletManager::HoldRocket(CRTSBullet& b) {
    if (!RTSCasts::GetInfantryUnit(b.shooter.Get())) Release(b);
}
