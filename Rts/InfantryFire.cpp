// A soldier's fire: aiming, the shooting animations and the frames at which each shot is
// resolved, grenades thrown as projectiles, the muzzle and its flash, and the line of fire over
// the map grid.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/FixedDataNames.h"
#include "Comun/Geometry.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Building.h"
#include "Rts/BulletManager.h"
#include "Rts/InfantryActionConstants.h"
#include "Rts/InfantryActionLinks.h"
#include "Rts/InfantryCover.h"
#include "Rts/InfantryFire.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"

namespace {

constexpr std::uint32_t kEffectFlags = 67174915u;
// weaponModel values of the model profile.
constexpr int kRifle = 10, kSubmachineGun = 11, kSniperRifle = 12, kMachineGun = 13, kAntitank = 14, kMortar = 15;
// Weapon classes ("clase").
constexpr int kClassRifle = 0, kClassSubmachineGun = 1, kClassMachineGun = 2;
constexpr int kMortarFireLineCells = 8;
constexpr float kSoldierHeight = 1.8f;
// The AI event a soldier posts when his projectile leaves his hand or tube.
constexpr int kBulletLaunchedEvent = 24;
// The model profiles' soldier kind of the generals.
constexpr int kGeneralKind = 10;

// Null when the unit has no record or the index lies outside the record's weapon list; the callers
// here test for it before reading a field.
const TF_RTSWeapon* FireWeaponRecord(const C_RTSBaseUnit* unit, int weapon) {
    const TF_RTSUnit* record = unit->GetRecord();
    if (!record || weapon < 0 || static_cast<std::size_t>(weapon) >= record->idarma.size()) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetWeaponData(record->idarma[static_cast<std::size_t>(weapon)]);
}

int WeaponClassOf(const C_RTSBaseUnit* unit, int weapon) {
    const TF_RTSWeapon* w = FireWeaponRecord(unit, weapon);
    // -1 equals none of the weapon classes, so a unit without a weapon record gets no flash and no
    // bolt sounds.
    return w ? w->clase : -1;
}

void FireSound(int sound, const vector3<float>& at) {
    if (IExplosionServices* services = GetExplosionServices()) services->PlaySound3D(sound, at);
}

// Null while no effects manager exists. The callers then skip the picture, and the shot itself is
// still resolved.
CVisualFXManager* FireEffects() {
    return CVisualFXManager::IsCreated() ? CVisualFXManager::GetInstancePtr() : nullptr;
}

// Brings an angle into 0 up to a full turn. fmod keeps the sign of its input, so a negative rest
// needs one more turn: -90 degrees becomes 270.
float WrapTurn(float a) {
    a = std::fmod(a, geometry::TWO_PI);
    return a < 0.0f ? a + geometry::TWO_PI : a;
}

// The next animation of a shooting start: the shooting clip, or the throw with a grenade.
int NextFireAnimation(int current, bool grenade) {
    switch (current) {
        case 65: return grenade ? 71 : 68;  // standing aim
        case 66: return grenade ? 72 : 69;  // kneeling aim
        case 67: return grenade ? 73 : 70;  // lying aim
        case 74: return grenade ? 71 : 75;  // standing low aim
        // Any clip that is not an aim gives -1, so StartFireAnimation does not restart a shot or
        // throw that is already playing.
        default: return -1;
    }
}

}  // namespace

// The n of a one-in-n chance to hit. At distance 50 without experience m is 5 and n is 6; a
// sniper's m is 1.25 and n is 2; experience 250 is level 2, so 5 / 3 rounds down to 1 and n is 2.
// The final 1 keeps n above zero for FireShot's modulo, as long as distance and experience are not
// negative.
int InfantryShotDivisor(float distance, bool sniper, float experience) {
    float m = distance * 0.1f;
    if (sniper) m *= 0.25f;
    const float level = std::floor(experience / 100.0f);
    return static_cast<int>(std::floor(m / (1.0f + level))) + 1;
}

float InfantryShotExperience(float delta, bool targetDestroyed, bool targetIsInfantry) {
    // delta is a change of life, negative for damage: -30 without a kill gives 10, and 3.33
    // against a soldier. A kill earns the fixed amount instead of the share, not on top of it.
    float gain = targetDestroyed ? C_RTSControl::kKillExperience : -delta / 3.0f;
    if (targetIsInfantry) gain /= 3.0f;
    return gain;
}

bool IsProfileWithoutModel(const T_InfantryModelProfile& profile) {
    return profile.kind == 0 && profile.weaponModel == 0 && profile.animationFamily == 0;
}

// The profile's own weapon model wins. Only a general without one takes the carried item of his
// first weapon, and a result of 0 has no fire frames, so such a soldier resolves no shots by
// frame.
int InfantryFiringWeaponModel(const T_InfantryModelProfile& profile, int firstWeaponType) {
    if (profile.weaponModel != 0) return profile.weaponModel;
    if (profile.kind != kGeneralKind) return 0;
    const int item = fixeddata::CarriedWeaponItem(firstWeaponType);
    return item < 0 ? 0 : item;
}

int InfantryFiringWeaponModel(const C_RTSInfantryUnit& unit) {
    const T_InfantryModelProfile* profile = unit.GetModelProfile();
    if (!profile) return 0;
    const TF_RTSUnit* record = unit.GetRecord();
    // The list is read only when the record both counts a weapon and holds one; otherwise the type
    // is -1.
    const int first = record && record->narmas > 0 && !record->idarma.empty() ? record->idarma[0] : -1;
    return InfantryFiringWeaponModel(*profile, first);
}

// The frames of a shooting clip at which a weapon model fires (-1 ends the list).
const int* InfantryFireFrames(int weaponModel, int animation) {
    static constexpr int kSubmachine68[] = {14, 18, 22, -1};
    static constexpr int kSubmachine69[] = {14, 18, 23, -1};
    static constexpr int kSubmachineLow[] = {10, 14, 18, 23, -1};
    static constexpr int kMachineGunFrames[] = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, -1};
    static constexpr int kRifle68[] = {0, -1};
    static constexpr int kRifle69[] = {9, -1};
    static constexpr int kRifleLow[] = {10, -1};
    // An empty list rather than a null pointer, so ControlFireFrames can walk any result without a
    // check.
    static constexpr int kNone[] = {-1};
    const bool standing = animation == 68, kneeling = animation == 69;
    const bool low = animation == 70 || animation == 75;
    if (!standing && !kneeling && !low) return kNone;
    switch (weaponModel) {
        case kSubmachineGun: return standing ? kSubmachine68 : (kneeling ? kSubmachine69 : kSubmachineLow);
        // The same eleven shots in every posture, unlike the other weapons, whose frames differ
        // from clip to clip.
        case kMachineGun: return kMachineGunFrames;
        case kRifle:
        case kSniperRifle: return standing ? kRifle68 : (kneeling ? kRifle69 : kRifleLow);
        default: return kNone;
    }
}

// ---- Aiming and the shooting animations

void C_RTSInfantryUnit::ControlWeapons() {
    const int count = GetWeaponCount();
    if (count <= 0 || IsMoving()) return;
    for (int i = 0; i < count; ++i) {
        // Weapon 0 goes first: while it has a target, the others neither aim nor start a clip.
        if (!HasWeaponTarget(i) || (i != 0 && HasWeaponTarget(0))) continue;
        AimAtTarget(i);
        StartFireAnimation(i);
    }
}

// An early return leaves aimHeading as it was, and IsAimed goes on comparing with that older
// value.
void C_RTSInfantryUnit::AimAtTarget(int weapon) {
    if (IsMoving() || animationState.current == 34) return;
    const int group = animationState.group;
    if (group != GANI_SHOOT && group != GANI_TRANS) return;
    const int posture = GetPosture();
    if (posture != INFANTRY_PS_STANDING && posture != INFANTRY_PS_KNEE_ON_GROUND && posture != INFANTRY_PS_BODY_ON_GROUND)
        return;
    const vector3<float> target = GetMEC().GetTargetPos(weapon);
    const vector3<float>& at = GetPositionVector();
    // atan2 takes x before z, so heading 0 looks along positive z and a target straight along
    // positive x gives a quarter turn.
    aimHeading = WrapTurn(std::atan2(target.x - at.x, target.z - at.z));
    SetWantedHeading(aimHeading);
}

bool C_RTSInfantryUnit::IsAimed(int weapon) const {
    if (!HasWeaponTarget(weapon)) return false;
    const TF_RTSWeapon* w = FireWeaponRecord(this, weapon);
    const float aperture = w ? w->aperturadisparo : 0.0f;
    // The aperture is the full opening, so 0.2 allows less than 0.1 to either side. Without a
    // weapon record it is 0, and the strict comparison can't hold.
    return std::fabs(GetHeading() - aimHeading) < aperture * 0.5f;
}

// Only starts the clip; damage and ammunition come later, when ControlFireFrames sees the clip
// pass its fire frames. An aim clip must be playing, since the next clip is chosen from the
// current one.
void C_RTSInfantryUnit::StartFireAnimation(int weapon) {
    if (!GetMEC().CanShootTarget(weapon)) return;
    const std::uint32_t now = Now();
    // The reload time counts from the start of the last clip, not from its shots. A refused
    // attempt leaves the time unchanged and so costs no wait.
    if (now - lastFireAnimationTime < GetWeaponReloadTime(weapon)) return;
    if (!IsAimed(weapon) || animationState.group != GANI_SHOOT) return;
    const int next = NextFireAnimation(animationState.current, FirstTargetIsGrenade());
    if (next < 0) return;
    ChangeAnimation(next, 250, 25.0f);
    lastFireAnimationTime = now;
}

// Must run once for each step of the figure, because HasPassedFrame answers for the last step
// only: a step left out loses its shots, and a second call in the same step repeats them.
void C_RTSInfantryUnit::ControlFireFrames() {
    IInfantryFigure* f = GetFigure();
    if (!f) return;
    const int current = animationState.current;
    if (current == 68 || current == 69 || current == 70 || current == 75) {
        const int weaponModel = InfantryFiringWeaponModel(*this);
        // Each frame is tested by itself, so a long step can fire several times: passing from 13
        // to 19 in the standing submachine-gun clip resolves the shots at 14 and 18.
        for (const int* frame = InfantryFireFrames(weaponModel, current); *frame >= 0; ++frame)
            if (f->HasPassedFrame(static_cast<float>(*frame))) FireShot(GetWeaponPower(0));
    }
    if (current == 71 || current == 72 || current == 73) {
        const float frame = current == 71 ? 8.0f : (current == 72 ? 17.0f : 19.0f);
        // The target is asked for again at the moment of release, so a throw whose target has gone
        // since the clip began plays out without a grenade.
        if (f->HasPassedFrame(frame) && HasWeaponTarget(1)) ThrowGrenade();
    }
    if (GetWeaponCount() >= 1 && WeaponClassOf(this, 0) == kClassRifle &&
        (current == 68 || current == 69 || current == 70)) {
        // Both sounds follow the shot: standing it fires at frame 0 and sounds at 8 and 20,
        // kneeling at 9, then 32 and 51, lying at 10, then 31 and 51. The low standing clip, 75,
        // has neither.
        const float bolt = current == 68 ? 8.0f : (current == 69 ? 32.0f : 31.0f);
        const float chamber = current == 68 ? 20.0f : 51.0f;
        if (f->HasPassedFrame(bolt)) FireSound(148, GetPositionVector());
        if (f->HasPassedFrame(chamber)) FireSound(149, GetPositionVector());
    }
}

// ---- One shot

void C_RTSInfantryUnit::FireShot(float power) {
    const std::uint32_t now = Now();
    CRandomizer& random = GetRandomizer();
    // Sounds, hits and impact points draw from one randomizer, so an added or moved sound draw
    // also changes which later shots hit.
    const auto draw = [&random](std::uint32_t modulo) { return static_cast<int>(random.Mix() % modulo); };
    ShowShotEffect();
    const vector3<float>& at = GetPositionVector();
    // Nation 0 takes one of the sounds 139 to 146, the others one of 136 to 138.
    FireSound(GetNation() == 0 ? 139 + draw(8) : 136 + draw(3), at);
    if (random.GetRandomInt(0, 20) == 0) FireSound(130 + draw(6), at);
    CRTSBaseObject* enemy = GetMEC().GetEnemy(0);
    C_RTSInfantryUnit* target = RTSCasts::GetInfantryUnit(enemy);
    // Against a target that is not a soldier the call ends after the flash and the sounds: no
    // roll, no ammunition spent, no shot recorded, and the camouflage stays.
    if (!target) return;
    const vector3<float>& where = target->GetPositionVector();
    const float d = (where - at).Length();
    const int weaponClass = WeaponClassOf(this, 0);
    const int tracer = weaponClass == kClassSubmachineGun || weaponClass == kClassMachineGun ? 3 : 0;
    if (d != 0.0f) {
        const int n = InfantryShotDivisor(d, GetUnitType() == UNIT_TYPE_INFANTRY_SNIPER, GetExperience());
        // True about once in n draws. Below a distance of 10 n is 1 and the shot is sure to hit.
        if (random.Mix() % static_cast<std::uint32_t>(n) == 0u) {
            const float delta = 0.5f * C_RTSControl::GetInstancePtr()->ComputeExplosionDamage(this, target, 0.0f, power);
            target->ModifyLife(delta, this, &at);
            // IsDestroyed is asked after ModifyLife, so a kill by this very shot counts. Hitting a
            // soldier of the same nation takes his life too, but earns nothing.
            if (target->GetNation() != GetNation())
                AddExperience(InfantryShotExperience(delta, target->IsDestroyed(), true));
            const vector3<float> impact{where.x + random.GetRandomFloat(-0.4f, 0.4f),
                                        where.y + random.GetRandomFloat(-0.8f, 0.8f),
                                        where.z + random.GetRandomFloat(-0.4f, 0.4f)};
            ShotTracer(tracer, GetMuzzlePosition(), impact, true);
        } else {
            FireSound(70 + draw(27), where);
            // A miss lands up to 1.5 away on each ground axis. The height of 0 only holds the
            // place until the terrain height at that point is known.
            vector3<float> impact{where.x + random.GetRandomFloat(-1.5f, 1.5f), 0.0f,
                                  where.z + random.GetRandomFloat(-1.5f, 1.5f)};
            impact.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(impact.x, impact.z);
            ShotTracer(tracer, GetMuzzlePosition(), impact, false);
            const TF_RTSWeapon* w = FireWeaponRecord(this, 0);
            if (CVisualFXManager* effects = FireEffects(); effects && w) {
                const vector3<float> zero{}, up{0.0f, 1.0f, 0.0f};
                effects->CreateEffect(-1, w->tipoVEExplo, &impact, &impact, &zero, &up, &zero, 0, 0.0f, kEffectFlags,
                                      true);
            }
        }
    }
    GetTimeStamps().RecordShot(now, enemy);
    // Spent on hits and misses alike. The eleven shots of a full machine-gun clip cost a
    // machine-gunner 1.1, while another soldier pays 1 for each shot.
    AddAmmo(GetUnitType() == UNIT_TYPE_MACHINEGUNNER ? -0.1f : -1.0f);
    SetCamouflage(false);
}

void C_RTSInfantryUnit::ThrowGrenade() {
    // A figure without bones (a headless battle) throws from above his head.
    CDynamicObject* finger = GetBone(2);
    const TF_RTSUnit* record = GetRecord();
    const vector3<float> hand =
        finger ? finger->GetPosition() : GetPositionVector() + vector3<float>{0.0f, record ? record->dimy : 1.8f, 0.0f};
    const int nation = GetNation();
    // Nation 7 has a type of its own; the others count up from the first grenade type, so nation 2
    // takes the first plus 2.
    const int type = nation == 7 ? 13 : BULLET_GRENADE_FIRST + nation;
    // No hit is rolled here, unlike in FireShot: the bullet manager takes the projectile over from
    // the hand's position.
    CRTSBulletManager::GetInstance()->Launch(type, hand, vector3<float>{}, this, 1, false, 0.0f);
    AddAmmo(-3.0f);
    SetCamouflage(false);
    if (GetRandomizer().GetRandomInt(0, 60) == 0) FireSound(130, GetPositionVector());
}

vector3<float> C_RTSInfantryUnit::GetMuzzlePosition() const {
    const int weaponModel = InfantryFiringWeaponModel(*this);
    // The distance from the hand object to the muzzle. The anti-tank value is negative, so that
    // muzzle lies on the opposite side of the hand.
    float offset = 0.8f;
    switch (weaponModel) {
        case kSubmachineGun: offset = 0.55f; break;
        case kMortar: offset = 1.0f; break;
        case kMachineGun: offset = GetNation() == 3 ? 1.15f : 0.8f; break;
        case kAntitank: offset = -0.9f; break;
        default: break;
    }
    CDynamicObject* hand = GetExternalObject(0);
    // A soldier without a hand object (a general's) fires from above his own place, not the map's corner.
    if (!hand) return GetPositionVector() + vector3<float>{0.0f, offset + 1.0f, 0.0f};
    // The offset along the hand object's own y axis.
    const _TQUATERNION q = hand->GetWorldRotation();
    // Flipping the vector part gives the inverse only for a quaternion of length 1, so the hand's
    // rotation must be normalised.
    const _TQUATERNION inverse{-q.x, -q.y, -q.z, q.w};
    const _TQUATERNION v{0.0f, offset, 0.0f, 0.0f};
    // Turns the offset from the hand's axes into the world's. An unrotated hand leaves it as it
    // is, and a submachine gun's muzzle then lies 0.55 straight above the hand object.
    const _TQUATERNION turned = MultiplyQuaternions(MultiplyQuaternions(inverse, v), q);
    return hand->GetPosition() + vector3<float>{turned.x, turned.y, turned.z};
}

void C_RTSInfantryUnit::ShowShotEffect() {
    CDynamicObject* hand = GetExternalObject(0);
    CVisualFXManager* effects = FireEffects();
    if (!hand || !effects) return;
    const int weaponModel = InfantryFiringWeaponModel(*this);
    const vector3<float> muzzle = GetMuzzlePosition();
    vector3<float> direction;
    int kind;
    if (weaponModel == kAntitank || weaponModel == kMortar) {
        // These two weapons flash along the line from the hand object to the muzzle, so the flash
        // follows the tilt of the tube. The others below use the body's heading, flat over the
        // ground: heading 0 gives (0, 0, 1).
        direction = muzzle - hand->GetPosition();
        direction.SafeNormalize();
        kind = 36;
    } else {
        const float h = GetHeading();
        direction = {std::sin(h), 0.0f, std::cos(h)};
        const int weaponClass = WeaponClassOf(this, 0);
        // A weapon class outside the three shows no flash at all.
        if (weaponClass == kClassRifle)
            kind = 35;
        else if (weaponClass == kClassSubmachineGun || weaponClass == kClassMachineGun)
            kind = 7;
        else
            return;
    }
    const vector3<float> up{0.0f, 1.0f, 0.0f}, zero{};
    effects->CreateEffect(-1, kind, &muzzle, &direction, &up, &zero, &zero, 0, 0.0f, kEffectFlags, true);
}

// True from level down to a slope of 45 degrees: a target 5 below the muzzle counts at 8 away but
// not at 3. The drop is measured from the muzzle, the distance from the soldier's own position.
bool C_RTSInfantryUnit::IsTargetBelowMuzzle() const {
    if (!HasWeaponTarget(0)) return false;
    const vector3<float> target = GetMEC().GetTargetPos(0);
    const float dy = GetMuzzlePosition().y - target.y;
    if (dy < 0.0f) return false;
    const vector3<float>& at = GetPositionVector();
    const float horizontal = std::hypot(target.x - at.x, target.z - at.z);
    return dy <= horizontal;
}

// Does for a projectile what the end of FireShot does for a bullet, but records the enemy of the
// weapon given rather than that of weapon 0. It takes no ammunition.
void C_RTSInfantryUnit::OnBulletLaunched(int weapon) {
    AlertUnitsAboutShot(weapon, AI::Event::BULLET_EXPLOSION);
    PostEvent(AI::Event(kBulletLaunchedEvent, this));
    GetTimeStamps().RecordShot(Now(), GetMEC().GetEnemy(weapon));
}

// ---- Scripted fire: a target from the goal, and waiting in cover for a vehicle to come near

void C_RTSInfantryUnit::LaunchBullet() {
    const AI::UnitAIModel* ai = GetAIModel();
    const AI::Goal* goal = ai ? ai->GetTopGoal() : nullptr;
    if (!goal) return;
    // The goal's number serves as a weapon index, cut to a whole one: 1.7 means weapon 1. It is
    // tested for being finite first, since casting NaN or infinity to int is undefined, and an
    // index the soldier lacks falls back to 0.
    int weapon = std::isfinite(goal->number) ? static_cast<int>(goal->number) : 0;
    if (weapon < 0 || weapon >= GetWeaponCount()) weapon = 0;
    // An object wins over a position. The position is used only when all three of its coordinates
    // are finite; otherwise no target is assigned.
    if (CRTSBaseObject* object = goal->object.Get())
        GetMEC().AssignTarget(object, weapon);
    else if (std::isfinite(goal->pos3D.x) && std::isfinite(goal->pos3D.y) && std::isfinite(goal->pos3D.z))
        GetMEC().AssignTargetPos(goal->pos3D, weapon, true);
}

void C_RTSInfantryUnit::ControlWaitToAttack() {
    const AI::UnitAIModel* ai = GetAIModel();
    const AI::Goal* goal = ai ? ai->GetTopGoal() : nullptr;
    const C_RTSTerrainUnit* vehicle = goal ? RTSCasts::GetVehicleUnit(goal->object.Get()) : nullptr;
    const T_InfantryTransportConstants constants = GetInfantryTransportConstants();
    if (vehicle && !vehicle->IsDestroyed()) {
        const vector3<float>& waypoint = vehicle->GetNextPoint();
        // The line of fire is tested to the waypoint, not to the vehicle, and the event carries
        // that same point: the soldier waits for the place the vehicle is coming to.
        if (IsVehicleApproaching(vehicle->GetPositionVector(), waypoint, vehicle->GetCurrentSpeed(),
                                 constants.timeToLaunchBulletInCover) &&
            HasLineOfFire(this, waypoint, nullptr, nullptr)) {
            PostInfantryActionEvent(*this, infantryevents::kEnemyApproaching, const_cast<C_RTSTerrainUnit*>(vehicle), waypoint);
            waitingToAttack = false;
            return;
        }
    }
    // Reached when the goal names no living vehicle, or when it is still too far off in time or
    // its waypoint can't be fired at. Only then can the wait run out.
    if (ClockNow() - waitToAttackStart > constants.maxTimeWaitingApproach)
        PostInfantryActionEvent(*this, infantryevents::kEnemyNotApproaching, nullptr, GetPositionVector());
}

// ---- The line of fire

bool C_RTSInfantryUnit::HasLineOfFire(const C_RTSBaseUnit* from, const vector3<float>& point,
                                      const CRTSBaseObject* ignored, const CRTSBaseObject* ignored2) const {
    // The building tests concern the soldier the method is called on, even when from names another
    // unit as the shooter. At a window the point must lie in the window's arc; on his way in or
    // out he has no line of fire at all.
    if (building && buildingState <= EBS_AT_WINDOW && !IsInWindowArc(point)) return false;
    if (buildingState != EBS_NONE && buildingState != EBS_AT_WINDOW) return false;
    const C_RTSBaseUnit* shooter = from ? from : this;
    const TF_RTSUnit* record = shooter->GetRecord();
    vector3<float> a = shooter->GetPositionVector();
    // A record without a height would fire from the ground, into the first rise: a man's height.
    a.y += (record && record->dimy > 0.0f ? record->dimy : kSoldierHeight) * 0.5f;
    // A mortar hands the trace a limit of 8 cells, the other unit types -1.
    const int limit = shooter->GetUnitType() == UNIT_TYPE_MORTAR ? kMortarFireLineCells : -1;
    return C_Mapa::GetInstancePtr()->TraceFireLine(a, point, limit, [&](int x, int z) {
        return IsFireCellClear(x, z, a, point, ignored, ignored2);
    });
}

// Tests one cell of the line, cheapest obstacle first: the ground, then the boxes of scenery, then
// enemy vehicles. A cell outside the map counts as blocked.
bool C_RTSInfantryUnit::IsFireCellClear(int cellX, int cellZ, const vector3<float>& from, const vector3<float>& to,
                                        const CRTSBaseObject* ignored, const CRTSBaseObject* ignored2) const {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const T_MapCell* cell = map->GetCell(cellX, cellZ);
    if (!cell) return false;
    const float cx = static_cast<float>(cellX) + 0.5f, cz = static_cast<float>(cellZ) + 0.5f;
    const float run = std::hypot(to.x - from.x, to.z - from.z);
    // A point straight above or below the shooter has no run to divide by, so the ray keeps the
    // starting height.
    const float slope = run > 0.0f ? (to.y - from.y) / run : 0.0f;
    // The height of the line at the distance of the cell's centre: from 1 to 5 over a run of 20
    // the slope is 0.2, which gives 3 at 10 away. Ground blocks there only above 3.1, the tenth
    // being a tolerance for ground that just touches the line.
    const float rayHeight = from.y + slope * std::hypot(cx - from.x, cz - from.z);
    if (map->GetTerrainHeight(cx, cz) - 0.1f > rayHeight) return false;
    if (cell->Has(mapcell::kScenario)) {
        vector3<float> dir = to - from;
        const float length = dir.Length();
        if (length > 0.0f) dir = dir * (1.0f / length);
        const bool armed = GetWeaponCount() > 0;
        std::vector<CRTSBaseObject*> objects;
        cell->GetScenarioObjects(&objects);
        for (const CRTSBaseObject* object : objects) {
            // His own building is passed over, as its box would otherwise stop every shot from its
            // windows. The first ignored object is passed over only for a soldier with weapons,
            // the second for anyone.
            if ((armed && object == ignored) || object == ignored2 || object == building) continue;
            if (!object->GetModel() || !object->IsVisible()) continue;
            // A plain scenario element blocks only when marked as a fire blocker; objects of other
            // types go on to the box test without that mark.
            if (object->GetScenarioType() == SCO_TYPE_SCENARIO_ELEMENT && !object->IsFireBlocker()) continue;
            float hi[3], lo[3];
            if (!object->GetWorldBounds(hi, lo)) continue;
            const T_Ray ray{dir, from};
            if (IntersectRayBox(T_BBox2{{hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]}}, ray, nullptr) != BOX_FACE_NONE)
                return false;
        }
    }
    // Vehicles matter only when the first ignored object is a soldier. An enemy vehicle in the
    // cell then blocks without any box test, while other vehicles and soldiers on foot never do.
    if (RTSCasts::GetInfantryUnit(const_cast<CRTSBaseObject*>(ignored)) && cell->Has(mapcell::kUnit)) {
        std::vector<CRTSBaseObject*> units;
        cell->GetUnits(&units);
        const RTSArmy* army = GetArmy();
        for (CRTSBaseObject* object : units) {
            const C_RTSVehicleUnit* vehicle = RTSCasts::GetVehicleUnit(object);
            if (!vehicle || object == this) continue;
            if (army && army->IsEnemy(vehicle->GetNation())) return false;
        }
    }
    return true;
}
