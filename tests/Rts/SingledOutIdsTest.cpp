// The unit and weapon ids the battle rules single out: the table lists each once, and every rule
// agrees with it.
#include <gtest/gtest.h>

#include <set>

#include "Rts/BattleObjectsFile.h"
#include "Rts/SingledOutIds.h"

namespace {

// Walks the table once for what each row claims, then goes the other way from the rules back to
// the table, so neither a row without a rule nor a jeep, amphibious or crewed-gun id without a row
// gets through.
TEST(SingledOutIdsTest, TheTableListsEachIdOnceAndTheRulesAgree) {
    std::set<int> units, weapons;
    int lastUnit = -1;
    bool weaponsStarted = false;
    for (const unit_ids::T_SpecialId& row : unit_ids::GetSpecialIds()) {
        ASSERT_NE(row.what, nullptr);
        if (row.weapon) {
            weaponsStarted = true;
            EXPECT_TRUE(weapons.insert(row.id).second) << row.id;
            // Air bursts are the anti-aircraft cannons'; the reference is a one-barrelled cannon.
            EXPECT_EQ(row.kindClass, unit_ids::IsAirBurstWeapon(row.id) ? 5 : 3) << row.id;
            EXPECT_GE(row.kindType, 1) << row.id;
            // Weapon rows stop here: the unit rules below take model ids, and a weapon id is a
            // separate number range that may repeat a model's.
            continue;
        }
        // The kind each rule takes its ids for.
        const int kindClass = unit_ids::IsCrewedGunModel(row.id) ? 0 : unit_ids::IsShipModel(row.id) ? 4 : 1;
        EXPECT_EQ(row.kindClass, kindClass) << row.id;
        // Ships and kSteadyBlendVehicle have no type set by a rule here, so the row's own value is
        // used and the next check holds for them.
        const int kindType = unit_ids::IsJeepModel(row.id)          ? 22
                             : unit_ids::IsAmphibiousModel(row.id)  ? 24
                             : unit_ids::IsCrewedGunModel(row.id)   ? 11
                                                                     : row.kindType;
        EXPECT_EQ(row.kindType, kindType) << row.id;
        EXPECT_FALSE(weaponsStarted) << "units come first: " << row.id;
        // Strictly ascending from -1, so id 0 would be accepted as the first unit and a repeated
        // id fails.
        EXPECT_GT(row.id, lastUnit);
        lastUnit = row.id;
        EXPECT_TRUE(units.insert(row.id).second) << row.id;
        // Each bool adds 0 or 1. A sum of 0 is a row no rule uses, 2 is an id claimed by two
        // rules.
        const int marks = unit_ids::IsJeepModel(row.id) + unit_ids::IsAmphibiousModel(row.id) +
                          unit_ids::IsShipModel(row.id) + unit_ids::IsCrewedGunModel(row.id) +
                          (row.id == unit_ids::kSteadyBlendVehicle);
        EXPECT_EQ(marks, 1) << row.id;
    }
    // The exact set: 38 and 40 are air bursts to IsAirBurstWeapon, yet have no row of their own.
    EXPECT_EQ(weapons, (std::set<int>{15, 37, 39, 41}));
    for (int jeep : {68, 167, 267, 368, 468, 567, 667}) EXPECT_TRUE(units.count(jeep)) << jeep;
    // Ships are left out of the reverse check; their range is compared below instead.
    for (int model = 0; model < 1000; ++model) {
        if (unit_ids::IsJeepModel(model) || unit_ids::IsAmphibiousModel(model) || unit_ids::IsCrewedGunModel(model)) {
            EXPECT_TRUE(units.count(model)) << model;
        }
        EXPECT_EQ(battle_objects::IsGunWithCrew(model), unit_ids::IsCrewedGunModel(model));
        EXPECT_EQ(battle_objects::IsShipModel(model), model >= 800 && model <= 805);
    }
}

TEST(SingledOutIdsTest, ShipsGunsAndWeaponsByTheirIds) {
    const struct {
        int model, weapon;
        bool broadside, aft;
    } ships[] = {{800, 2, false, true}, {800, 3, true, false}, {801, 4, false, true}, {801, 5, true, false},
                 {801, 1, false, false},  {802, 7, false, false}};
    for (const auto& c : ships) {
        EXPECT_EQ(unit_ids::IsBroadsideWeapon(c.model, c.weapon), c.broadside) << c.model << "/" << c.weapon;
        EXPECT_EQ(unit_ids::IsAftTurretWeapon(c.model, c.weapon), c.aft) << c.model << "/" << c.weapon;
    }
    // The crews are the same seven ids as the jeeps above. 949 and 957 sit just outside the range
    // and give -1, no crew.
    const struct {
        int gun, crew;
    } guns[] = {{950, 68}, {951, 167}, {952, 267}, {953, 368}, {954, 468}, {955, 567}, {956, 667}, {949, -1}, {957, -1}};
    for (const auto& c : guns) {
        EXPECT_EQ(unit_ids::GunCrewModel(c.gun), c.crew) << c.gun;
        EXPECT_EQ(battle_objects::GunCrewModel(c.gun), c.crew) << c.gun;
    }
    // Flak is the narrower rule: 38 bursts in the air but is not ship flak, while 39 is both.
    for (int weapon = 0; weapon < 60; ++weapon) {
        EXPECT_EQ(unit_ids::IsAirBurstWeapon(weapon), weapon >= 37 && weapon <= 41) << weapon;
        EXPECT_EQ(unit_ids::IsShipFlakWeapon(weapon), weapon == 37 || weapon == 39 || weapon == 41) << weapon;
    }
}

}  // namespace
