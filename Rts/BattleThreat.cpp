/*
 * Judges whether a fight can still go on by reducing the units to plain records and comparing them
 * army against army. CollectThreatUnits builds the records from the object manager, and
 * CanAnyUnitHurtAnEnemy works on them alone, with the caller's function deciding who is at war.
 * Ground and naval targets are matched by class without regard to distance, while aircraft are
 * tested one by one against the range of each gun.
 */
#include "Rts/BattleThreat.h"

#include <array>

#include "Comun/FixedDataManager.h"
#include "Rts/AirUnit.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/EnemiesController.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"

namespace {

// Gives the weapon's worth against one class; zero means it cannot hurt that class. A shell with
// vsVehicles 0 still scores 1 against a ship when it is explosive.
float WorthAgainst(const T_ThreatWeapon& weapon, int targetClass) {
    switch (targetClass) {
        case UNIT_CLASS_INFANTRY: return weapon.vsInfantry;
        case UNIT_CLASS_VEHICLE: return weapon.vsVehicles;
        case UNIT_CLASS_AIR: return weapon.vsAircraft;
        // Nothing aims at a ship by its class; guns that hurt armour or burst reach it.
        case UNIT_CLASS_NAVAL: return weapon.explosive ? 1.0f : weapon.vsVehicles;
        default: return 0.0f;
    }
}

// Class ids index the arrays below directly, so this bound holds only while UNIT_CLASS_NAVAL is
// the highest id.
constexpr int kClasses = UNIT_CLASS_NAVAL + 1;

// Whether the shooter has a gun that aims at aircraft and reaches this one where it flies now.
bool ReachesAircraft(const T_ThreatUnit& shooter, const T_ThreatUnit& aircraft) {
    if (!aircraft.reachable || !CanHurtClass(shooter, UNIT_CLASS_AIR)) return false;
    const float dx = aircraft.x - shooter.x, dy = aircraft.y - shooter.y, dz = aircraft.z - shooter.z;
    // Squared distances are compared, which spares the root. With offsets of 60, 80 and 0 the sum
    // is 10000, so a range of 100 just reaches.
    const float distance2 = dx * dx + dy * dy + dz * dz;
    for (const T_ThreatWeapon& weapon : shooter.weapons)
        if (weapon.power > 0.0f && weapon.vsAircraft > 0.0f && distance2 <= weapon.range * weapon.range) return true;
    return false;
}

}  // namespace

// A shooter that is itself an aircraft is refused for every target class, which is how aircraft
// keep no fight going. A weapon must have both power and worth above zero to count.
bool CanHurtClass(const T_ThreatUnit& shooter, int targetClass) {
    if (targetClass < 0 || targetClass >= kClasses || shooter.unitClass == UNIT_CLASS_AIR) return false;
    if (targetClass == UNIT_CLASS_AIR && !shooter.reachesAircraft) return false;
    for (const T_ThreatWeapon& weapon : shooter.weapons)
        if (weapon.power > 0.0f && WorthAgainst(weapon, targetClass) > 0.0f) return true;
    return false;
}

bool CanAnyUnitHurtAnEnemy(const std::vector<T_ThreatUnit>& units, const std::function<bool(int, int)>& enemies) {
    // Per army: the classes it fields and the classes it can hurt.
    struct Reach {
        int army;
        std::array<bool, kClasses> fields{};
        std::array<bool, kClasses> hurts{};
    };
    std::vector<Reach> armies;
    for (const T_ThreatUnit& unit : units) {
        // The class is used as an array index further down, so a unit with an id outside the range
        // is dropped before it can add a row for its army.
        if (unit.unitClass < 0 || unit.unitClass >= kClasses) continue;
        Reach* reach = nullptr;
        for (Reach& r : armies)
            if (r.army == unit.army) reach = &r;
        // emplace_back may move the rows, so the pointer is looked up afresh for each unit and not
        // kept across turns of the loop.
        if (!reach) reach = &armies.emplace_back(Reach{unit.army, {}, {}});
        // An aircraft out of the map fields no class, yet its army still has a row, so the war it
        // belongs to is noticed.
        if (unit.reachable) reach->fields[static_cast<std::size_t>(unit.unitClass)] = true;
        for (int c = 0; c < kClasses; ++c)
            if (CanHurtClass(unit, c)) reach->hurts[static_cast<std::size_t>(c)] = true;
    }
    bool atWar = false;
    // Each pair is visited in both orders, so one side able to hurt the other is enough. Unarmed
    // trucks facing rifles worth 0 against vehicles match in neither order, and the fight is over
    // unless an aircraft can be reached.
    for (const Reach& a : armies)
        for (const Reach& b : armies) {
            if (a.army == b.army || !enemies(a.army, b.army)) continue;
            atWar = true;
            for (std::size_t c = 0; c < kClasses; ++c)
                if (c != UNIT_CLASS_AIR && a.hurts[c] && b.fields[c]) return true;
        }
    // Aircraft only where they fly: one circling beyond every enemy flak's range keeps no fight on.
    for (const T_ThreatUnit& aircraft : units) {
        if (aircraft.unitClass != UNIT_CLASS_AIR) continue;
        for (const T_ThreatUnit& shooter : units)
            if (shooter.army != aircraft.army && enemies(shooter.army, aircraft.army) && ReachesAircraft(shooter, aircraft))
                return true;
    }
    // Armies none of which fights another (allies marching together) are no fight to judge.
    return !atWar;
}

// Destroyed units and units without an army are left out, so a record in the result stands for
// something that can still be hit. An unarmed unit is kept with an empty weapon list, because it
// can be a target.
std::vector<T_ThreatUnit> CollectThreatUnits() {
    std::vector<T_ThreatUnit> units;
    if (!RTSObjectManager::IsCreated()) return units;
    const CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        if (!unit || unit->IsDestroyed() || unit->GetArmyId() < 0) continue;
        T_ThreatUnit threat;
        threat.army = unit->GetArmyId();
        threat.unitClass = unit->GetUnitClass();
        threat.reachesAircraft = unit->CanAttackAirUnit();
        unit->GetPosition(&threat.x, &threat.y, &threat.z);
        // The cast takes a non-const object, hence the const_cast; the unit is only queried.
        // Anything that is not an aircraft keeps the default and counts as reachable.
        if (const C_RTSAirUnit* aircraft = RTSCasts::GetAirUnit(const_cast<C_RTSBaseUnit*>(unit)))
            threat.reachable = aircraft->IsInMap();
        if (unit->IsArmed()) {
            const CRTSMultipleEnemysController& mec = unit->GetMEC();
            for (int i = 0; i < mec.GetNumWeapons(); ++i) {
                const TF_RTSWeapon* weapon = data->GetWeaponData(mec.GetWeaponId(i));
                if (!weapon) continue;
                // The values fill T_ThreatWeapon by position, so they must follow the order of its
                // fields. Power and range are asked by weapon slot i, the worths by weapon id.
                threat.weapons.push_back({unit->GetWeaponPower(i), weapon->VSinfanteria, weapon->VSvehiculos,
                                          weapon->VSaviones, weapon->swproyectilexplosivo,
                                          unit->GetWeaponMaxRange(i, nullptr)});
            }
        }
        units.push_back(std::move(threat));
    }
    return units;
}
