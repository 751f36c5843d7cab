// The battle control's explosions: what a blast does to the units, mines, buildings and scenario
// objects around it.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Comun/Randomizer.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/ExplosionEffects.h"
#include "Rts/Heading.h"
#include "Rts/Mapa.h"
#include "Rts/MapaFunctions.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/ScenarioElements.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Mines.h"
#include "Rts/SupplyPoints.h"
#include "Rts/UnitStatus.h"
#include "Services/Log.h"

namespace {

// Works out what a blast does to the things around it. C_RTSControl::ApplyExplosion handles units:
// it gathers them from the aircraft list or the map's cells, may knock infantry down, gets a life
// change from ComputeExplosionDamage and rewards the attacker with experience. ApplyAreaDamage
// handles mines and scenario objects: it walks the cells in reach, asks each object whether a
// blast can damage it, and passes the hit to the object's own ApplyExplosion. The two paths do not
// call each other, and their damage falls off with distance by separate formulas.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kThreeQuarterPi = 2.3561945f;
constexpr float kKnockDownDistance = 4.0f;
constexpr int kExplosionVoice = 559;
constexpr int kPostureKneeling = 2;
constexpr int kPostureLying = 3;
constexpr int kPostureSeated = 4;

// The fallback covers the time when no object manager exists, and is also handed to the lookup
// itself.
float ExplosionConstant(const char* name, float fallback) {
    if (!RTSObjectManager::IsCreated()) return fallback;
    return RTSObjectManager::GetInstancePtr()->GetConstants().Get(name, fallback);
}

// The states in which a unit feels a blast.
bool FeelsExplosions(int state) { return T_UnitStatus::GetInstancePtr()->IsExplosionActivated(state); }

float HeadingTo(const vector3<float>& from, const vector3<float>& to) { return HeadingBetween(from, to); }

float Distance3(const vector3<float>& a, const vector3<float>& b) { return (a - b).Length(); }

// The unit's footprint on the ground: the bottom corners of its model's box, else its own cell.
void FootprintCorners(const C_RTSBaseUnit* unit, vector3<float> corners[4]) {
    float hi[3], lo[3];
    // Without bounds, the fallback leaves hi[1] unset, which is harmless because the corners take
    // their height from lo[1].
    if (!unit->GetWorldBounds(hi, lo)) {
        const vector3<float>& p = unit->GetPositionVector();
        // The cell is found by rounding down: a unit at x 5.3 and z 7.8 covers 5 to 6 and 7 to 8.
        hi[0] = std::floor(p.x) + 1.0f, hi[2] = std::floor(p.z) + 1.0f;
        lo[0] = std::floor(p.x), lo[2] = std::floor(p.z);
        lo[1] = p.y;
    }
    // Counter-clockwise seen from above: the inner side of each edge is on its left.
    corners[0] = {lo[0], lo[1], lo[2]};
    corners[1] = {lo[0], lo[1], hi[2]};
    corners[2] = {hi[0], lo[1], hi[2]};
    corners[3] = {hi[0], lo[1], lo[2]};
}

// On the inner side of (or on) each vertical plane through two consecutive corners.
bool InsideFootprint(const vector3<float>& point, const vector3<float> corners[4]) {
    // The centre serves as a point known to be inside. Comparing signs with it makes the test
    // independent of which way the normals point.
    vector3<float> centre{};
    for (int i = 0; i < 4; ++i) centre += corners[i];
    centre = centre * 0.25f;
    for (int i = 0; i < 4; ++i) {
        const vector3<float>& a = corners[i];
        const vector3<float>& b = corners[(i + 1) % 4];
        // A point straight above the corner makes the plane vertical, so the height of the blast
        // plays no part.
        const vector3<float> up{a.x, a.y + 1.0f, a.z};
        const vector3<float> n = Cross(b - a, up - a);
        const float inner = Dot(n, centre - a);
        const float side = Dot(n, point - a);
        // Opposite signs put the point outside this edge. For a footprint from 0 to 2, a point at
        // x 3 and z 1 gives 2 and -2 in size at the edge x = 2, and the product is negative. A
        // product of zero is a point on the edge, which counts as inside.
        if (inner * side < 0.0f) return false;
    }
    return true;
}

// Stops the unit and, unless its action forbids it, turns it slightly and starts the fall that
// fits the blast's direction. The four animations stand for front, two sides and back, so the
// heading is corrected by the rest of the angle, at most an eighth of a turn.
void KnockDown(C_RTSBaseUnit* u, const vector3<float>& point) {
    u->Stop();
    const float a = HeadingTo(u->GetPositionVector(), point);
    const float h = u->GetHeading();
    const float turnToBlast = AngleDifference(a, h);
    const float j = std::fabs(turnToBlast);
    const int action = u->GetActionValue();
    // Under actions 4 and 5 the unit keeps its heading and animation, but it has already been
    // stopped and the voice still plays.
    if (action != 4 && action != 5) {
        int animation;
        float turn;
        if (j < kQuarterPi) {
            animation = 80;
            turn = turnToBlast;
        } else if (j < kThreeQuarterPi) {
            animation = turnToBlast < 0.0f ? 81 : 82;
            // The correction is measured from a quarter turn: a difference of -1.2 picks animation
            // 81 and turns the unit by 0.37.
            turn = turnToBlast < 0.0f ? -(j - kHalfPi) : j - kHalfPi;
        } else {
            animation = 83;
            const float sign = turnToBlast > 0.0f ? 1.0f : (turnToBlast < 0.0f ? -1.0f : 0.0f);
            // Measured from a half turn: a difference of 3.0 turns the unit by -0.14.
            turn = (j - kPi) * sign;
        }
        float heading = h + turn;
        NormalizeAngle(heading);
        u->SetHeading(heading);
        u->StartAnimation(animation, 0, 25.0f);
        if (GetRandomInt(0, 5) == 0) ThrowCarriedItem(u, point);
    }
    PlayExplosionVoice(kExplosionVoice, u->GetPositionVector());
}

// The weapon is an index into the record's own list, not a weapon id. A missing record or an index
// outside the list gives null.
const TF_RTSWeapon* WeaponOf(const C_RTSBaseUnit* unit, int weapon) {
    const TF_RTSUnit* record = unit->GetRecord();
    if (!record || weapon < 0 || static_cast<std::size_t>(weapon) >= record->idarma.size()) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetWeaponData(record->idarma[static_cast<std::size_t>(weapon)]);
}

// Of the life a scenario object has, the share a blast at its centre takes.
constexpr float kScenarioBlastShare = 0.25f;

}  // namespace

// ---- What the explosions ask of the objects

float C_RTSBaseUnit::GetWeaponPowerAgainst(int weapon, const C_RTSBaseUnit* target) const {
    const TF_RTSWeapon* w = WeaponOf(this, weapon);
    if (!w) return 0.0f;  // a weapon the unit does not carry hurts nobody
    // The bonuses against a class are fractions of the weapon's power (a fighter's 2 against
    // aircraft triples it), not points added to it.
    const float power = GetWeaponPower(weapon);
    // The bonus stays zero for a null target or a class without one, leaving the plain power.
    float bonus = 0.0f;
    if (target) {
        switch (target->GetUnitClass()) {
            case UNIT_CLASS_INFANTRY: bonus = m_record->bonusVSinfanteria; break;
            case UNIT_CLASS_VEHICLE: bonus = m_record->bonusVSvehiculos; break;
            case UNIT_CLASS_AIR: bonus = m_record->bonusVSaviones; break;
            default: break;
        }
    }
    return power + power * bonus;
}

bool C_RTSBaseScenarioObject::IsBlastDamageable() const {
    if (m_type == SCO_TYPE_TREE) return false;
    // The static casts here and below rely on m_type matching the object's real class; a new type
    // must be added to the branch of its class.
    if (m_type == SCO_TYPE_SPECIAL || m_type == SCO_TYPE_SUPPLY_POINT)
        return static_cast<const C_RTSSpecialControlObject*>(this)->IsDestructible();
    if (m_type == SCO_TYPE_SCENARIO_ELEMENT || m_type == SCO_TYPE_TRENCH || m_type == SCO_TYPE_BRIDGE) {
        const auto* element = static_cast<const C_RTSScenarioElement*>(this);
        // An element without a master has nothing to forbid the damage, so it counts as
        // damageable.
        return !element->GetMaster() || element->GetMaster()->destruible != 0;
    }
    return true;
}

// The damage falls in a straight line to nothing at the radius. Power 200 at distance 2 of radius
// 8 has a share of 0.75 and takes 200 * 0.75 * 0.25 = 37.5 life.
void C_RTSBaseScenarioObject::ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) {
    (void)point;
    // A radius of zero would divide by zero below, and a power or distance that is not finite
    // would spoil m_life for good.
    if (IsDead() || radius <= 0 || !std::isfinite(power) || !std::isfinite(distance)) return;
    const float share = 1.0f - distance / static_cast<float>(radius);
    if (share <= 0.0f) return;
    m_life = std::max(0.0f, m_life - power * share * kScenarioBlastShare);
    if (m_life <= 0.0f) SetDead(true);
}

// ---- The explosions

float C_RTSControl::ComputeExplosionDamage(const C_RTSBaseUnit* attacker, const C_RTSBaseUnit* target, float distance,
                                           float power) const {
    // Written as a negated comparison so that a distance that is not a number also gives no
    // damage.
    if (!target || !(distance <= kExplosionRange)) return 0.0f;
    float f = 1.0f - distance * 0.06666667f;
    // With no attacker, or one already destroyed, a fixed power replaces the one passed in.
    f *= attacker && !attacker->IsDestroyed() ? power * 0.01f * 100.0f : kPowerWithoutAttacker;
    // Each full hundred of experience is a level, so 250 gives level 2.
    const float level = std::trunc(target->GetExperience() * 0.01f);
    // An armour of nothing would make any blast infinite: a tenth of a percent at least.
    const float armour = std::max(target->GetArmour(), 0.1f);
    // The result is negative, a loss of life. Power 100 at distance 3 leaves 80; armour 50 and
    // level 0 make that -240, and the third taken below gives -80. Level 2 halves it to -40.
    const float r = -f / (armour * 0.01f) / ((level * 0.5f + 1.0f) * 0.6666667f);
    if (target->GetUnitClass() != UNIT_CLASS_INFANTRY) return r * 0.33333334f;
    // Posture protects infantry only: the same -80 becomes about -53 kneeling and -27 lying.
    switch (target->GetPosture()) {
        case kPostureKneeling: return r * 0.6666667f * 0.33333334f;
        case kPostureLying: return r * 0.33333334f * 0.33333334f;
        default: return r * 0.33333334f;
    }
}

void C_RTSControl::ApplyExplosion(const vector3<float>& position, C_RTSBaseUnit* unit, int weapon, float damage,
                                  bool engineFire) {
    // The records are only for checking; a long battle keeps the latest.
    if (m_explosions.size() >= 4096) m_explosions.erase(m_explosions.begin());
    // The record is kept before any check, so blasts rejected below are listed too.
    m_explosions.push_back(T_ExplosionRecord{position, unit, weapon, damage, engineFire});
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::ApplyExplosion", "Explosion fuera del mapa");
        return;
    }
    C_RTSBaseUnit* const attacker = unit;
    const bool airBurst = engineFire;

    std::vector<CRTSBaseObject*> live, destroyed;
    // An air burst reaches only aircraft, by distance. A ground blast takes its units from the
    // map's cells.
    if (airBurst) {
        if (!RTSObjectManager::IsCreated()) return;
        for (C_RTSAirUnit* air : RTSObjectManager::GetInstancePtr()->GetAircraft())
            if (air && !air->IsDestroyed() && Distance3(air->GetPositionVector(), position) <= kExplosionRange)
                live.push_back(air);
    } else {
        // A blast far off the grid reaches no cell (and its cell would not fit an int).
        const C_Mapa* map = C_Mapa::GetInstancePtr();
        const float reach = kExplosionRange + 1.0f;
        if (!(position.x > -reach && position.z > -reach && position.x < static_cast<float>(map->GetSizeX()) + reach &&
              position.z < static_cast<float>(map->GetSizeZ()) + reach))
            return;
        C_Mapa::GetInstancePtr()->GetUnitsAround(position.x, position.z, static_cast<int>(kExplosionRange), &live,
                                                 &destroyed);
    }
    // Units already destroyed take no further damage; their vehicles are only set on the ground
    // again. This must come before the return for an empty live list.
    for (CRTSBaseObject* o : destroyed)
        if (C_RTSVehicleUnit* vehicle = RTSCasts::GetVehicleUnit(o)) vehicle->SettleOnGround(true);
    if (live.empty()) return;

    // A blast without an attacker can always throw infantry.
    const bool throwsInfantry = attacker ? attacker->ThrowsInfantry(weapon) : true;
    const float airFactor = ExplosionConstant("FACTOR_EXPLOSION_VS_AIRUNITS", 0.75f);
    const float uselessTrenchFactor = ExplosionConstant("FACTOR_EXPLOSION_VS_USELESS_TRENCHEDUNITS", 1.5f);
    const float trenchFactor = ExplosionConstant("FACTOR_EXPLOSION_VS_TRENCHEDUNITS", 1.0f);
    const float noDirectImpact = ExplosionConstant("FACTOR_NO_DIRECT_IMPACT", 0.3f);

    for (CRTSBaseObject* object : live) {
        C_RTSBaseUnit* u = RTSCasts::GetBaseUnit(object);
        if (!u) continue;
        C_RTSInfantryUnit* inf = RTSCasts::GetInfantryUnit(u);
        if (inf && inf->IsInBuilding()) continue;
        if (!FeelsExplosions(u->GetState())) continue;
        const float d = Distance3(position, u->GetPositionVector());

        // One draw in three knocks the soldier down, unless he is lying or seated. The draw comes
        // after the cheaper tests, so reordering them would change how many numbers are taken from
        // the game's randomizer. The fall also comes before the damage, which reads the posture as
        // it is by then.
        if (inf && throwsInfantry && d < kKnockDownDistance && GetGameRandomizer().Mix() % 3u == 0u &&
            inf->GetPosture() != kPostureLying && inf->GetPosture() != kPostureSeated)
            KnockDown(inf, position);

        C_RTSVehicleUnit* veh = RTSCasts::GetVehicleUnit(u);
        bool front = true;
        if (veh) {
            veh->StartExplosionShake();
            // A moving vehicle is shaken but not settled.
            if (!veh->IsMoving()) veh->SettleOnGround(true);
            // The signed difference, not its size: a blast far on the left counts as in front.
            if (veh->GetTrench()) front = AngleDifference(veh->GetHeading(), HeadingTo(veh->GetPositionVector(), position)) <= kHalfPi;
        }

        // With an attacker the power comes from its weapon and the target's class, and the damage
        // argument is not used.
        const float p = attacker ? attacker->GetWeaponPowerAgainst(weapon, u) : damage;
        float lifeChange;
        if (airBurst) {
            lifeChange = ComputeExplosionDamage(attacker, u, d, p * airFactor);
        } else {
            // The higher factor is for a vehicle whose trench does not face the blast. The other
            // one applies to every remaining ground hit, in a trench or not, which its fallback of
            // 1 leaves unchanged.
            const float factor = veh && veh->GetTrench() && !front ? uselessTrenchFactor : trenchFactor;
            lifeChange = ComputeExplosionDamage(attacker, u, d, p * factor);
            vector3<float> corners[4];
            FootprintCorners(u, corners);
            // A blast beside the unit rather than on it keeps only a part: with the fallback of
            // 0.3, -80 becomes -24.
            if (!InsideFootprint(position, corners)) lifeChange *= noDirectImpact;
        }
        // Life must change before the reward is worked out, since that asks whether this hit
        // destroyed the unit.
        u->ModifyLife(lifeChange, attacker);

        // The attacker is tested for each unit because its own blast may have destroyed it earlier
        // in this loop. Hits on its own army earn nothing.
        if (attacker && !attacker->IsDestroyed() && attacker->GetArmyId() != u->GetArmyId()) {
            // The negative factor turns the loss into a gain: -80 earns about 26.7, or 8.9 against
            // infantry. A kill earns the fixed amount instead, also cut to a third for infantry.
            float reward = u->IsDestroyed() ? kKillExperience : lifeChange * -0.33333334f;
            if (u->GetUnitClass() == UNIT_CLASS_INFANTRY) reward *= 0.33333334f;
            attacker->AddExperience(reward);
        }
    }
}

// Returns the ground distance from the blast to the nearest cell centre holding a building or an
// object a blast cannot damage, or FLT_MAX when there is none.
float C_RTSControl::ApplyAreaDamage(const vector3<float>& position, float radius, float damage, void* target) {
    ++m_areaDamages;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // A blast that cannot touch the grid (or has no place at all) finds nothing.
    const int r = radius > 0.0f && radius < static_cast<float>(C_Mapa::kMaxGridSize) ? static_cast<int>(radius) : 0;
    // This test must precede the conversion of the position to cell numbers, which is undefined
    // for values an int cannot hold.
    if (!(position.x > static_cast<float>(-r - 1) && position.x < static_cast<float>(map->GetSizeX() + r + 1) &&
          position.z > static_cast<float>(-r - 1) && position.z < static_cast<float>(map->GetSizeZ() + r + 1)))
        return FLT_MAX;
    // The pointer must have been a CRTSBaseObject pointer when it became void, since the cast back
    // checks nothing.
    auto* source = static_cast<CRTSBaseObject*>(target);
    float nearest = FLT_MAX;
    const int cx = static_cast<int>(position.x), cz = static_cast<int>(position.z);
    // A building on many cells is hit once: the objects already hit, by id.
    std::vector<std::uint64_t> hit;
    std::vector<CRTSBaseObject*> objects;
    // The cells form a square clipped to the grid: a radius of 2.7 is cut to 2, so a blast at x
    // 10.4 visits columns 8 to 12. Objects in the corners are sorted out by distance later.
    for (int x = std::max(0, cx - r); x <= std::min(map->GetSizeX() - 1, cx + r); ++x)
        for (int z = std::max(0, cz - r); z <= std::min(map->GetSizeZ() - 1, cz + r); ++z) {
            const T_MapCell* cell = map->GetCell(x, z);
            if (cell->Has(mapcell::kEmpty)) continue;
            // The mine is handled before the scenario test, as its cell need not hold a scenario
            // object.
            if (CRTSBaseObject* mine = cell->GetMine())
                if (auto* m = dynamic_cast<CRTSMine*>(mine)) m->ApplyExplosion(position, damage, r);
            if (!cell->Has(mapcell::kScenario)) continue;
            float centre[3];
            map->CellToWorld({x, z}, false, centre);
            const float cellDistance = std::hypot(centre[0] - position.x, centre[2] - position.z);
            objects.clear();
            cell->GetScenarioObjects(&objects);
            for (CRTSBaseObject* object : objects) {
                C_RTSBaseScenarioObject* sco = RTSCasts::GetScenarioObject(object);
                if (!sco) continue;
                const bool damageable = sco->IsBlastDamageable();
                // Measured before the skips below, so undamageable objects and buildings already
                // hit still count for the nearest distance.
                if (cellDistance < nearest && (sco->GetScenarioType() == SCO_TYPE_BUILDING || !damageable))
                    nearest = cellDistance;
                if (!damageable) continue;
                const std::uint64_t key = mapobject::Key(sco);
                if (std::find(hit.begin(), hit.end(), key) != hit.end()) continue;
                // Marked before the model and distance tests: both look at the object and not the
                // cell, so its other cells need not repeat them.
                hit.push_back(key);
                CDynamicObject* model = sco->GetModel();
                if (!model) continue;
                model->UpdateTransform();
                const float dist = Distance3(position, sco->GetPositionVector());
                // The reach is the truncated radius, and the comparison is strict, so a radius
                // below 1 damages no scenario object.
                if (!(dist < static_cast<float>(r))) continue;
                // The object named as target is hit as if the blast were at its own position and
                // nearer: at distance 5 of radius 10 its share is 0.7, against 0.5 for another
                // object.
                if (sco == source)
                    sco->ApplyExplosion(sco->GetPositionVector(), damage, dist * 0.6f, r);
                else
                    sco->ApplyExplosion(position, damage, dist, r);
            }
        }
    return nearest;
}
