/*
 * Gives machine-gunners, anti-tank soldiers and mortar crews their own clips, positions and shots
 * on top of the common infantry unit. Clip requests pass through each kind's ChangeAnimation,
 * which may swap the id before the base class gets it. For rockets and shells, Control then
 * watches the current clip and launches a projectile as it passes a set frame, so a shot depends
 * on the animation running. The projectiles live in CRTSBulletManager; the anti-tank soldier keeps
 * just the slot number of the one he carries.
 */
#include "Rts/InfantryKinds.h"

#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/BulletManager.h"
#include "Rts/EnemiesController.h"
#include "Rts/ObjectManager.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitSounds.h"

namespace {

constexpr std::int32_t kKindBlendMs = 250;
constexpr int kThirdBone = 2;

// Without an object manager the extras count as loaded; with one, detail 1 must be enabled.
bool KindExtrasLoaded() {
    return !RTSObjectManager::IsCreated() || RTSObjectManager::GetInstancePtr()->IsDetailEnabled(1);
}

// The hand's point for a rocket or shell: the third bone. A soldier without a skeleton (a headless
// battle) fires from above his head, as he throws his grenades; one whose skeleton lacks the bone
// does not fire.
bool KindHandPoint(const C_RTSInfantryUnit& soldier, const CDynamicObject* body, vector3<float>* point) {
    if (CDynamicObject* finger = soldier.GetBone(kThirdBone)) {
        *point = finger->GetPosition();
        return true;
    }
    if (body && body->GetObjectType() == OBJ_SKELETON) return false;
    const TF_RTSUnit* record = soldier.GetRecord();
    *point = soldier.GetPositionVector() + vector3<float>{0.0f, record ? record->dimy : 1.8f, 0.0f};
    return true;
}

// A soldier without a figure never passes a frame, so shots tied to a frame do not happen for him.
bool KindPassedFrame(const C_RTSInfantryUnit& soldier, float frame) {
    const IInfantryFigure* figure = soldier.GetFigure();
    return figure && figure->HasPassedFrame(frame);
}

}  // namespace

// ---- Machine-gunner

bool C_RTSMachinegunnerUnit::ChangeAnimation(int id, std::int32_t blendMs, float rate) {
    // The swap looks at the clip still playing, so it must come before the base call. Outside a
    // building ids go through unchanged.
    if (IsInBuilding()) {
        const int current = GetCurrentAnimation();
        if (id == 37 && current == 65)
            id = 68;
        else if (id == 0 && (current == 65 || current == 68))
            id = 38;
    }
    return C_RTSInfantryUnit::ChangeAnimation(id, blendMs, rate);
}

void C_RTSMachinegunnerUnit::Control(std::uint32_t elapsedMs) {
    const CRTSMultipleEnemysController& mec = GetMEC();
    if (mec.HasAnyTargetAssigned() && GetBuildingState() == EBS_AT_WINDOW && building) {
        const int weapon = mec.GetFirstAssignedWeapon();
        const C_RTSTerrainUnit* enemy = dynamic_cast<const C_RTSTerrainUnit*>(mec.GetEnemy(weapon));
        const T_BuildingWindow* window = building->GetWindow(GetBuildingSlot());
        if (enemy && window && building->IsInWindowFireArc(GetBuildingSlot(), enemy->GetPositionVector())) {
            vector3<float> away = GetPositionVector() - enemy->GetPositionVector();
            away.y = 0.0f;
            // He is put back on the window point before the offset is added; otherwise the
            // stand-off would add up tick after tick. For nation 3, a window at x 10 and an enemy
            // straight along +x put him at x 8.9. With no horizontal direction to the enemy he
            // stays on the point itself.
            SetPosition(window->position, false);
            if (away.SafeNormalize()) MoveBy(away * WindowStandOff(GetNation()), false);
        }
    }
    C_RTSInfantryUnit::Control(elapsedMs);
}

// ---- Anti-tank soldier

C_RTSAntitankUnit::~C_RTSAntitankUnit() {
    // The manager frees a held rocket whose shooter is gone; until then it is not drawn.
    if (CDynamicObject* rocket = CarriedRocketObject()) rocket->SetVisible(false);
}

// Null covers both no rocket yet and a manager already gone, which lets the destructor call this
// at any time.
CDynamicObject* C_RTSAntitankUnit::CarriedRocketObject() const {
    if (carriedRocket < 0 || !CRTSBulletManager::IsCreated()) return nullptr;
    return CRTSBulletManager::GetInstance()->GetBulletObject(carriedRocket);
}

bool C_RTSAntitankUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                             const T_UnitInitValues& values, CDynamicObject* master) {
    // The cached dummy belongs to the hand object of the earlier setup, so it is forgotten and
    // looked up again at the next shot.
    muzzleDummy = nullptr;
    return C_RTSInfantryUnit::Init(id, model, record, position, values, master);
}

bool C_RTSAntitankUnit::ChangeAnimation(int id, std::int32_t blendMs, float rate) {
    // The group is read from the requested id, before the launcher swap below: for nation 5 a
    // request for 7003 is passed on as 8003, for nation 0 it stays 7003.
    if (HasAmmo() && GetAnimationGroupOf(id) == GANI_SHOOT)
        if (CDynamicObject* rocket = CarriedRocketObject()) rocket->SetVisible(true);
    return C_RTSInfantryUnit::ChangeAnimation(LauncherAnimation(GetNation(), id), blendMs, rate);
}

void C_RTSAntitankUnit::Control(std::uint32_t elapsedMs) {
    C_RTSInfantryUnit::Control(elapsedMs);
    const int nation = GetNation();
    // The rocket is taken once, on the first tick with the extras loaded; afterwards the stored
    // slot keeps this branch closed.
    if (carriedRocket < 0 && KindExtrasLoaded()) {
        CRTSBulletManager* bullets = CRTSBulletManager::GetInstance();
        carriedRocket = bullets->Launch(CarriedRocketType(nation), {}, {}, this, 0, true, 0.0f);
        // Drawn on the launcher, not flying.
        bullets->SetLaunched(carriedRocket, false);
    }
    const int current = GetCurrentAnimation();
    if ((current == 68 || current == 69 || current == 70 || current == 75) &&
        KindPassedFrame(*this, static_cast<float>(kFireFrame)) && GetMEC().HasTargetAssigned(0)) {
        vector3<float> hand;
        // The hand point serves only as a condition here; the rocket's start comes from
        // RocketStart.
        if (KindHandPoint(*this, model, &hand)) FireRocket();
    }
    CDynamicObject* rocket = CarriedRocketObject();
    if (!rocket) return;
    if (HasAmmo()) {
        const float opacity = model ? model->GetOpacity() : GetOpacity();
        if (rocket->GetOpacity() != opacity) rocket->SetAlpha(opacity);
    }
    // The carried rocket is a separate object, so it has to be hidden by hand when the launcher is
    // missing or not shown.
    const CDynamicObject* hand = GetExternalObject(0);
    if ((!hand || !hand->IsVisibleFlag()) && rocket->IsVisibleFlag()) rocket->SetVisible(false);
}

vector3<float> C_RTSAntitankUnit::RocketStart() {
    if (CDynamicObject* hand = GetExternalObject(0)) {
        // A failed lookup is tried again at the next shot; until it succeeds the rocket starts 1
        // above the soldier's position.
        if (!muzzleDummy) muzzleDummy = hand->FindChild("Disp00");
        if (muzzleDummy) return muzzleDummy->GetPosition();
    }
    return GetPositionVector() + vector3<float>{0.0f, 1.0f, 0.0f};
}

void C_RTSAntitankUnit::FireRocket() {
    const int nation = GetNation();
    const vector3<float> target = GetMEC().GetTargetPos(0);
    const vector3<float> start = RocketStart();
    vector3<float> velocity{};
    ComputeBallisticVelocity(start, target, static_cast<float>(kRocketSpeed), velocity);
    // The flying rocket is a new projectile. The carried one keeps its slot and is only hidden,
    // until ChangeAnimation shows it again for a shooting clip with ammo left. For nation 7 the
    // two types differ, 27 flying and 30 carried.
    CRTSBulletManager::GetInstance()->Launch(FiredRocketType(nation), start, velocity, this, 0, false, 0.0f);
    AddAmmo(-kRocketAmmo);
    if (CDynamicObject* rocket = CarriedRocketObject()) rocket->SetVisible(false);
    const int style = WeaponStyle(nation);
    RTSUnitSounds::Sounds().PlaySound3D(style == 0 ? 54 : 53, GetPositionVector());
    if (style != 2) ShowShotEffect();
}

// ---- Mortar crew

bool C_RTSMortarUnit::ChangeAnimation(int id, std::int32_t blendMs, float rate) {
    const int generic = CZRInfantry::StripFamilyBase(id);
    // These clips restart the kneeling delay just as movement does.
    if (generic == 28 || generic == 50 || generic == 51) lastMoveTime = ClockNow();
    const int current = GetCurrentAnimation();
    if (current >= 8 && current <= 11 && GetAnimationGroupOf(id) == GANI_MOV) {
        // Leaving clips 8 to 11 for a movement clip first plays 6002 and stands the crew up. The
        // base method is called directly so the request does not run through this test again.
        // False tells the caller that his clip was not started; he has to ask again.
        C_RTSInfantryUnit::ChangeAnimation(6002, kKindBlendMs, 25.0f);
        SetPosStatus(INFANTRY_PS_STANDING, 0);
        return false;
    }
    return C_RTSInfantryUnit::ChangeAnimation(id, blendMs, rate);
}

void C_RTSMortarUnit::Control(std::uint32_t elapsedMs) {
    C_RTSInfantryUnit::Control(elapsedMs);
    if (GetCurrentAnimation() == 69 && GetMEC().HasTargetAssigned(0)) {
        vector3<float> hand;
        // One clip gives two moments: the shell appears and its ammo is taken at frame 15, the
        // shot effect follows at frame 67.
        if (KindPassedFrame(*this, 15.0f) && KindHandPoint(*this, model, &hand)) {
            // Held in the hand; the projectile manager drops it down the tube and fires it.
            CRTSBulletManager::GetInstance()->Launch(ShellType(GetNation()), hand, {}, this, 0, true, 0.0f);
            AddAmmo(-kShellAmmo);
        }
        if (KindPassedFrame(*this, 67.0f)) ShowShotEffect();
    }
    if (GetCurrentAnimationGroup() == GANI_MOV) lastMoveTime = ClockNow();
}

void C_RTSMortarUnit::SelectAnimation() {
    C_RTSInfantryUnit::SelectAnimation();
    // The delay must be exceeded: at 8000 ms the crew still stands, at 8001 it kneels.
    if (GetPosture() == INFANTRY_PS_STANDING && ClockNow() - lastMoveTime > kKneelAfterMs)
        SetPosStatus(INFANTRY_PS_KNEE_ON_GROUND, 0);
    // Clip 2 gives way to one of 6008 to 6011 on about one call in 251. The random source is drawn
    // from only when the earlier conditions hold.
    if (GetCurrentAnimation() == 2 && KindExtrasLoaded() && GetRandomizer().Mix() % 251u == 0u)
        ChangeAnimation(6008 + static_cast<int>(GetRandomizer().Mix() & 3u), kKindBlendMs, 25.0f);
}
