// Projectiles held before they fly: a grenade in the thrower's hand, a mortar shell on its way
// into the tube, a rocket on its launcher. Each follows its holder while the holder's animation and
// target still fit, and is let go (freed) otherwise.
#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/BulletManager.h"
#include "Rts/EnemiesController.h"

namespace {

constexpr int kHandBone = 2;
constexpr int kPropBone = 1;
constexpr int kMortarClip = 69;  // kneeling, shooting
constexpr float kThrowSpeed = 10.0f;
constexpr int kMortarFireSound = 34;

// v turned by the rotation q.
vector3<float> HoldTurn(const _TQUATERNION& q, const vector3<float>& v) {
    const _TQUATERNION p{v.x, v.y, v.z, 0.0f};
    const _TQUATERNION conjugate{-q.x, -q.y, -q.z, q.w};
    const _TQUATERNION r = MultiplyQuaternions(MultiplyQuaternions(q, p), conjugate);
    return {r.x, r.y, r.z};
}

// The soldier holding the projectile while his animation is one of the given and his weapon still
// has a target; null otherwise.
C_RTSInfantryUnit* Holder(const CRTSBullet& b, bool (*animationFits)(int)) {
    C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(b.shooter.GetUnit());
    if (!soldier || !animationFits(soldier->GetCurrentAnimation())) return nullptr;
    if (!soldier->GetMEC().HasTargetAssigned(b.weapon)) return nullptr;
    return soldier;
}

bool IsThrowClip(int animation) { return animation == 71 || animation == 72 || animation == 73; }
bool IsMortarClip(int animation) { return animation == kMortarClip; }

bool PassedFrame(const C_RTSInfantryUnit& soldier, float frame) {
    const IInfantryFigure* figure = soldier.GetFigure();
    return figure && figure->HasPassedFrame(frame);
}

}  // namespace

// In the hand: the hand bone's place and turn, a few centimetres along the object's own axes.
void CRTSBulletManager::PlaceInHand(CRTSBullet& b, const C_RTSInfantryUnit& soldier) {
    CDynamicObject* hand = soldier.GetBone(kHandBone);
    if (!hand) return;
    const _TQUATERNION turn = hand->GetWorldRotation();
    const vector3<float> local = soldier.GetNation() == 0 ? vector3<float>{0.0f, 0.08f, 0.025f}
                                                          : vector3<float>{0.0f, 0.0f, 0.04f};
    b.position = hand->GetPosition() + HoldTurn(turn, local);
    b.object->SetPosition(b.position);
    b.object->SetRotation(turn);
}

void CRTSBulletManager::HoldGrenade(CRTSBullet& b, float dt) {
    (void)dt;
    C_RTSInfantryUnit* soldier = Holder(b, &IsThrowClip);
    if (!soldier) {
        Release(b);
        return;
    }
    PlaceInHand(b, *soldier);
    const float throwFrame = soldier->GetCurrentAnimation() == 72 ? 43.0f : 40.0f;
    if (!PassedFrame(*soldier, throwFrame)) return;
    vector3<float> velocity;
    ComputeBallisticVelocity(b.position, soldier->GetMEC().GetTargetPos(b.weapon), kThrowSpeed, velocity);
    b.launched = true;
    SetDirection(b, velocity);
    soldier->OnBulletLaunched(b.weapon);
}

void CRTSBulletManager::HoldMortarShell(CRTSBullet& b, float dt) {
    C_RTSInfantryUnit* soldier = Holder(b, &IsMortarClip);
    if (!soldier) {
        Release(b);
        return;
    }
    // In the hand until frame 52, dropping into the tube until 59, fired at 67.
    if (b.holdPhase == 0 && PassedFrame(*soldier, 52.0f)) b.holdPhase = 1;
    if (b.holdPhase == 0) {
        PlaceInHand(b, *soldier);
    } else {
        if (b.holdPhase == 1 && PassedFrame(*soldier, 59.0f)) b.holdPhase = 2;
        vector3<float> g{0.0f, 1.0f, 0.0f};
        if (CDynamicObject* tube = soldier->GetExternalObject(0)) g = tube->GetPosition() - b.position;
        if (!g.SafeNormalize()) g = {0.0f, 1.0f, 0.0f};
        if (b.holdPhase == 1) {
            b.position += g * (dt * 2.0f);
            b.object->SetPosition(b.position);
            const vector3<float> saved = b.velocity;
            SetDirection(b, g * -1.0f);
            b.velocity = saved;
        }
    }
    if (!PassedFrame(*soldier, 67.0f)) return;
    vector3<float> aim;
    soldier->GetShotPoint(&aim, b.weapon);
    const float d = (aim - b.position).Length();
    const float range = soldier->GetWeaponMaxRange(b.weapon, nullptr);
    const float t = (range > 0.0f ? d / range : 0.0f) + 0.2f;
    const float scaled = t * 10.0f;
    vector3<float> velocity;
    ComputeBallisticVelocity(b.position, aim, scaled * std::sqrt(scaled), velocity);
    b.launched = true;
    SetDirection(b, velocity);
    soldier->OnBulletLaunched(b.weapon);
    if (IExplosionServices* services = GetExplosionServices()) services->PlaySound3D(kMortarFireSound, b.position);
    b.noImpactTest = false;
}

void CRTSBulletManager::HoldRocket(CRTSBullet& b) {
    C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(b.shooter.GetUnit());
    if (!soldier) {
        Release(b);
        return;
    }
    CDynamicObject* tube = soldier->GetExternalObject(0);
    CDynamicObject* prop = soldier->GetBone(kPropBone);
    if (!tube || !prop) return;
    tube->SetPosition(prop->GetPosition());
    tube->SetRotation(prop->GetWorldRotation());
    CDynamicObject* mouth = tube->FindChild("Disp00");
    if (!mouth) return;
    b.position = mouth->GetPosition();
    b.object->SetPosition(b.position);
    b.object->SetRotation(mouth->GetWorldRotation());
}
