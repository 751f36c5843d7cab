// Whether anything left can hurt an enemy: unarmed leftovers, rifles against armour, aircraft no
// gun reaches or that wait to be sent, and real fights that must go on.
#include "Rts/BattleThreat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rts/BaseUnit.h"

namespace {

// Weapons as the tables give them: power, worth against infantry, vehicles, aircraft, bursting, range.
const T_ThreatWeapon kRifle{10.0f, 1.0f, 0.0f, 0.0f, false};
// It has some worth against aircraft, 0.2, so when a vehicle with this gun cannot hurt aircraft
// the cause is the unit's reachesAircraft flag and not the weapon.
const T_ThreatWeapon kMachineGun{15.0f, 1.0f, 0.0f, 0.2f, false, 800.0f};
const T_ThreatWeapon kTankGun{60.0f, 0.5f, 1.0f, 0.0f, true};
// Does not burst, yet it counts against ships through its worth against vehicles. The flak is the
// opposite case: worth nothing against vehicles, but bursting.
const T_ThreatWeapon kAntiTankGun{50.0f, 0.0f, 1.0f, 0.0f, false};
// The range of 1500 is what the cases with aircraft at a distance are measured against.
const T_ThreatWeapon kFlak{30.0f, 0.0f, 0.0f, 1.0f, true, 1500.0f};
const T_ThreatWeapon kBomb{80.0f, 1.0f, 1.0f, 0.0f, true};
// Full worth against every class but no power, so a check that looked at the worth alone would
// wrongly let it count.
const T_ThreatWeapon kDud{0.0f, 1.0f, 1.0f, 1.0f, true};

// The fields are filled by position, so the order here must follow the struct. The unit's place is
// not set, and AircraftAt fills it in afterwards.
T_ThreatUnit Unit(int army, int unitClass, std::vector<T_ThreatWeapon> weapons, bool reachesAircraft = false,
                  bool reachable = true) {
    return T_ThreatUnit{army, unitClass, reachesAircraft, reachable, std::move(weapons)};
}
T_ThreatUnit Soldier(int army, std::vector<T_ThreatWeapon> weapons = {}) {
    return Unit(army, UNIT_CLASS_INFANTRY, std::move(weapons));
}
T_ThreatUnit Vehicle(int army, std::vector<T_ThreatWeapon> weapons = {}) {
    return Unit(army, UNIT_CLASS_VEHICLE, std::move(weapons));
}
// Aircraft have reachesAircraft set, so the cases where they hurt nobody do not depend on that
// flag being off.
T_ThreatUnit Aircraft(int army, std::vector<T_ThreatWeapon> weapons = {}) {
    return Unit(army, UNIT_CLASS_AIR, std::move(weapons), true);
}
// Differs from Aircraft only in reachable being false, which takes it out of the flak's reach
// whatever the distance.
T_ThreatUnit ParkedAircraft(int army, std::vector<T_ThreatWeapon> weapons = {}) {
    return Unit(army, UNIT_CLASS_AIR, std::move(weapons), true, false);
}
// An aircraft in the air this far from the origin, where the flak stands.
T_ThreatUnit AircraftAt(int army, float x, float y, std::vector<T_ThreatWeapon> weapons = {}) {
    T_ThreatUnit aircraft = Aircraft(army, std::move(weapons));
    aircraft.x = x;
    aircraft.y = y;
    return aircraft;
}
// A vehicle by class, so weapons for use against vehicles can hurt it. It needs both the flag and
// a gun with worth against aircraft to hit anything in the air.
T_ThreatUnit Flak(int army) { return Unit(army, UNIT_CLASS_VEHICLE, {kFlak}, true); }
T_ThreatUnit Ship(int army, std::vector<T_ThreatWeapon> weapons = {}) {
    return Unit(army, UNIT_CLASS_NAVAL, std::move(weapons));
}

// Armies 0 and 1 are at war, 2 is the ally of 0; army 3 is at war with everybody.
bool AtWar(int a, int b) {
    // Army 2 is mapped onto 0 and each other army is its own team. AtWar(0, 2) compares 0 with 0
    // and is false, AtWar(2, 3) compares 0 with 3 and is true, and an army is never at war with
    // itself.
    const auto team = [](int army) { return army == 2 ? 0 : army; };
    return team(a) != team(b);
}

TEST(BattleThreatTest, OnlyArmiesThatCanReachEachOtherFightOn) {
    // One unit able to hurt one enemy is enough, on either side. Without any two armies at war the
    // answer is true, so an empty field is not taken for a stalemate. For the flak, (1000, 1000)
    // is about 1414 away and within 1500, (2500, 400) about 2532 and beyond it, and (300, 400) is
    // 500.
    const struct {
        const char* what;
        std::vector<T_ThreatUnit> units;
        bool fightOn;
    } cases[] = {
        {"a medic against a supply lorry", {Soldier(0), Vehicle(1)}, false},
        {"rifles and machine guns against armour", {Soldier(0, {kRifle, kMachineGun}), Vehicle(1, {kAntiTankGun})}, false},
        {"guns that do nothing", {Soldier(0, {kDud}), Soldier(1, {kDud})}, false},
        {"rifles against transport aircraft", {Soldier(0, {kRifle}), Aircraft(1)}, false},
        {"machine guns that would hit aircraft do not aim up", {Vehicle(0, {kMachineGun}), Aircraft(1)}, false},
        {"rifles against a ship", {Soldier(0, {kRifle}), Ship(1)}, false},
        {"allies that could hurt each other", {Soldier(0, {kRifle}), Soldier(2, {kRifle}), Vehicle(1)}, false},
        {"nobody left: nothing to judge", {}, true},
        {"allies alone: nothing to judge", {Soldier(0, {kRifle}), Soldier(2, {kRifle})}, true},
        {"rifles against rifles", {Soldier(0, {kRifle}), Soldier(1, {kRifle})}, true},
        {"a tank against unarmed soldiers", {Soldier(0), Vehicle(1, {kTankGun})}, true},
        {"flak against a transport aircraft", {Flak(0), Aircraft(1)}, true},
        {"bombers waiting to be sent against rifles", {Soldier(0, {kRifle}), Aircraft(1, {kBomb})}, false},
        {"fighters against transports", {Aircraft(0, {kMachineGun}), Aircraft(1)}, false},
        {"flak against aircraft at their base", {Flak(0), ParkedAircraft(1, {kBomb})}, false},
        {"flak against bombers within its range", {Flak(0), AircraftAt(1, 1000.0f, 1000.0f, {kBomb})}, true},
        {"flak against bombers circling beyond its range", {Flak(0), AircraftAt(1, 2500.0f, 400.0f, {kBomb})}, false},
        {"flak against one bomber beyond its range and one within", {Flak(0), AircraftAt(1, 2500.0f, 400.0f, {kBomb}),
                                                                     AircraftAt(1, 300.0f, 400.0f, {kBomb})}, true},
        {"a tank gun's shells reach a ship", {Vehicle(0, {kTankGun}), Ship(1)}, true},
        {"one armed unit among many unarmed", {Soldier(0), Soldier(0), Vehicle(1), Soldier(1, {kRifle})}, true},
        {"a third army at war with the allies", {Soldier(0), Soldier(2), Soldier(3, {kRifle})}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(CanAnyUnitHurtAnEnemy(c.units, AtWar), c.fightOn) << c.what;
}

TEST(BattleThreatTest, AWeaponHurtsTheClassesItIsWorthSomethingAgainst) {
    // Only the shooter and the target's class matter here, not armies or distance. The aircraft
    // with a machine gun and a bomb hurts nothing, as aircraft have to be sent by a player.
    const struct {
        T_ThreatUnit shooter;
        bool infantry, vehicle, air, naval;
    } cases[] = {
        {Soldier(0, {kRifle}), true, false, false, false},
        {Vehicle(0, {kTankGun}), true, true, false, true},
        {Vehicle(0, {kAntiTankGun}), false, true, false, true},
        {Flak(0), false, false, true, true},
        {Aircraft(0, {kMachineGun, kBomb}), false, false, false, false},
        {Soldier(0), false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanHurtClass(c.shooter, UNIT_CLASS_INFANTRY), c.infantry);
        EXPECT_EQ(CanHurtClass(c.shooter, UNIT_CLASS_VEHICLE), c.vehicle);
        EXPECT_EQ(CanHurtClass(c.shooter, UNIT_CLASS_AIR), c.air);
        EXPECT_EQ(CanHurtClass(c.shooter, UNIT_CLASS_NAVAL), c.naval);
    }
    // A class outside the known ones has no worth to look up and must give false, below the range
    // as well as above it.
    EXPECT_FALSE(CanHurtClass(Soldier(0, {kRifle}), -1)) << "no class";
    EXPECT_FALSE(CanHurtClass(Soldier(0, {kRifle}), 9));
}

}  // namespace
