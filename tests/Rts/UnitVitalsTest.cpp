// A battle unit's vitals: life and the events it raises, the battle rules that switch changes
// off, experience, fuel and ammunition, and the periodic morale update.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UnitSpineTestSupport.h"

namespace {

using unitspinetest::UnitSpineFixture;
using namespace unitspinetest;

// Drives a unit's life, experience, fuel, ammunition and morale through its public calls and
// checks both the stored value and the events posted to its AI model. A rule switched off in the
// configuration must suppress the value change and, for life, the event and the hit stamp too.
// Events stay queued until UpdateAI or an explicit clear, so a test that acts twice either empties
// the queue or expects both sets. Battle time and constants are set before the action that reads
// them.
class UnitVitalsTest : public UnitSpineFixture {};

TEST_F(UnitVitalsTest, WithActiveLifeOffDamageAndHealingChangeNothing) {
    C_Config::GetInstancePtr()->ACTIVE_LIFE = false;
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    // SetLife writes the value directly and is not held back by the rule; only the two ModifyLife
    // calls are.
    unit->SetLife(60.0f);
    unit->ModifyLife(-30.0f);
    unit->ModifyLife(20.0f);
    EXPECT_EQ(unit->GetLife(), 60.0f);
    EXPECT_TRUE(SpineEventTypes(unit).empty());
    EXPECT_FALSE(unit->WasLifeRaised());
    EXPECT_FALSE(unit->GetTimeStamps().HasBeenHit());
}

TEST_F(UnitVitalsTest, AHitOfThirtyAtFortyRaisesTheLifeChangeAndTheLowLevel) {
    // A share of full life: 0.2 of 100 puts the low level at 20, so 40 - 30 = 10 falls below it.
    manager->GetConstants().Set("LOW_LIFE_LEVEL_PERCENTAGE", 0.2f);
    // The hit stamp is taken from the battle time, which is why 7000 comes back below.
    manager->SetBattleTime(7000);
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    C_RTSBaseUnit* shooter = SpineAddUnit(1, kSpineRifleModel, 30.5f, 10.5f);
    unit->SetLife(40.0f);
    const vector3<float> hit{10.5f, 1.0f, 10.5f};
    unit->ModifyLife(-30.0f, shooter, &hit);
    EXPECT_FLOAT_EQ(unit->GetLife(), 10.0f);
    // The order counts: the change is posted before the low level warning, and front() below
    // relies on it. SetLife(40) posted nothing.
    ASSERT_EQ(SpineEventTypes(unit), (std::vector<int>{AI::Event::LIFE_LEVEL_CHANGE, AI::Event::LOW_LIFE_LEVEL}));
    const AI::Event& change = unit->GetAIModel()->GetEvents().front();
    EXPECT_EQ(change.number, -30.0f);
    EXPECT_EQ(change.object.GetUnit(), shooter);
    EXPECT_EQ(change.pos3D, hit);
    EXPECT_EQ(unit->GetTimeStamps().GetLastHitTime(), 7000u);
    EXPECT_EQ(unit->GetTimeStamps().GetLastAttacker().GetUnit(), shooter);
    // Above the low level only the change is told; healing marks the raise.
    unit->SetLife(90.0f);
    // Empties the queue, since the two events of the first hit would otherwise be counted again.
    unit->GetAIModel()->ClearGoalsAndQueues();
    unit->ModifyLife(-5.0f);
    // 90 - 5 + 30 = 115, held at 100. Healing posts the same change event as damage.
    unit->ModifyLife(30.0f);
    EXPECT_EQ(SpineEventTypes(unit), (std::vector<int>{AI::Event::LIFE_LEVEL_CHANGE, AI::Event::LIFE_LEVEL_CHANGE}));
    EXPECT_EQ(unit->GetLife(), 100.0f);
    EXPECT_TRUE(unit->WasLifeRaised());
}

TEST_F(UnitVitalsTest, AtZeroLifeAGroundUnitDiesAnAircraftFallsAndACampaignGeneralHitFromTheAirHolds) {
    C_RTSBaseUnit* soldier = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    C_RTSBaseUnit* aircraft = SpineAddUnit(0, kSpineAircraftModel, 20.5f, 20.5f);
    C_RTSBaseUnit* general = SpineAddUnit(0, kSpineGeneralModel, 30.5f, 30.5f);
    C_RTSBaseUnit* enemyAircraft = SpineAddUnit(1, kSpineAircraftModel, 40.5f, 40.5f);
    C_RTSBaseUnit* enemySoldier = SpineAddUnit(1, kSpineRifleModel, 40.5f, 30.5f);
    ASSERT_TRUE(soldier && aircraft && general && enemyAircraft && enemySoldier);
    // 100 - 150 stops at 0 rather than going negative.
    soldier->ModifyLife(-150.0f, enemySoldier);
    EXPECT_EQ(soldier->GetLife(), 0.0f);
    EXPECT_TRUE(soldier->IsDestroyed());
    // Same damage and same attacker as the soldier took, so the different outcome comes from the
    // unit being an aircraft.
    aircraft->ModifyLife(-150.0f, enemySoldier);
    EXPECT_EQ(aircraft->GetLife(), 0.0f);
    EXPECT_FALSE(aircraft->IsDestroyed()) << "an aircraft falls first";

    // The general's exception needs this game mode as well as an attacker from the air.
    C_Config::GetInstancePtr()->gameMode = 1;
    // The blow would leave -50, but life stops at 1 and the general lives on.
    general->ModifyLife(-150.0f, enemyAircraft);
    EXPECT_EQ(general->GetLife(), 1.0f);
    EXPECT_FALSE(general->IsDestroyed());
    // A ground attacker gets no such exception, so the last point of life goes.
    general->ModifyLife(-150.0f, enemySoldier);
    EXPECT_TRUE(general->IsDestroyed());
    // A destroyed unit's life no longer changes.
    general->ModifyLife(50.0f);
    EXPECT_EQ(general->GetLife(), 0.0f);
}

// A NaN stored once would spoil every later sum and comparison, and an infinity would pass for a
// full or empty value. The whole delta must be dropped, leaving the starting values and no events.
TEST_F(UnitVitalsTest, ADeltaThatIsNotANumberIsRefused) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        unit->ModifyLife(bad);
        unit->AddExperience(bad);
        unit->AddFuel(bad);
        unit->AddAmmo(bad);
    }
    EXPECT_EQ(unit->GetLife(), 100.0f);
    EXPECT_EQ(unit->GetExperience(), 0.0f);
    EXPECT_EQ(unit->GetFuel(), 100.0f);
    EXPECT_EQ(unit->GetAmmunition(), 100.0f);
    EXPECT_TRUE(SpineEventTypes(unit).empty());
}

TEST_F(UnitVitalsTest, ExperienceStaysWithinZeroAndFiveHundred) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    struct Case {
        float delta, expected;
    };
    // The deltas add up on one unit: 0 + 250 = 250, then 650 held at 500, then 380, then -8620
    // held at 0.
    for (const Case& c : {Case{250.0f, 250.0f}, Case{400.0f, 500.0f}, Case{-120.0f, 380.0f}, Case{-9000.0f, 0.0f}}) {
        unit->AddExperience(c.delta);
        EXPECT_EQ(unit->GetExperience(), c.expected) << c.delta;
    }
    EXPECT_TRUE(SpineEventTypes(unit).empty());
}

TEST_F(UnitVitalsTest, FuelAndAmmunitionTellEachEmptyingAndAircraftBurnFuelWhateverTheRule) {
    // With the rule off the tank keeps its 100 while the aircraft still goes from 100 to 60.
    C_Config::GetInstancePtr()->ACTIVE_FUEL = false;
    C_RTSBaseUnit* aircraft = SpineAddUnit(0, kSpineAircraftModel, 20.5f, 20.5f);
    C_RTSBaseUnit* tank = SpineAddUnit(0, kSpineTankModel, 30.5f, 20.5f);
    aircraft->AddFuel(-40.0f);
    tank->AddFuel(-40.0f);
    EXPECT_EQ(aircraft->GetFuel(), 60.0f);
    EXPECT_EQ(tank->GetFuel(), 100.0f);

    C_Config::GetInstancePtr()->ACTIVE_FUEL = true;
    tank->AddFuel(-150.0f);
    // The tank is already empty, yet taking more posts a second OUT_OF_FUEL: the event follows
    // each attempt, not just the step from some to none.
    tank->AddFuel(-1.0f);
    EXPECT_EQ(tank->GetFuel(), 0.0f);
    EXPECT_FALSE(tank->HasFuel());
    EXPECT_EQ(SpineEventTypes(tank), (std::vector<int>{AI::Event::OUT_OF_FUEL, AI::Event::OUT_OF_FUEL}));
    tank->AddFuel(30.0f);
    EXPECT_TRUE(tank->WasFuelRaised());

    tank->AddAmmo(-100.0f);
    EXPECT_FALSE(tank->HasAmmo());
    // Looks at the last event because the two fuel events are still in the queue.
    EXPECT_EQ(SpineEventTypes(tank).back(), AI::Event::OUT_OF_AMMO);
    C_Config::GetInstancePtr()->ACTIVE_AMMO = false;
    // With the rule off a refill is refused as well as a loss, so the tank stays empty.
    tank->AddAmmo(50.0f);
    EXPECT_FALSE(tank->HasAmmo()) << "ammunition rule off";
}

// The burn is speed / top speed x 0.15 x seconds: 5 / 10 x 0.15 x 1 = 0.075, leaving 99.925.
TEST_F(UnitVitalsTest, MovingBurnsFuelByTheShareOfTopSpeedButNotAtTopSpeedZero) {
    C_RTSBaseUnit* tank = SpineAddUnit(0, kSpineTankModel, 10.5f, 10.5f);
    tank->SetCurrentSpeed(5.0f);  // half of 10 m/s
    tank->Control(1000);
    EXPECT_NEAR(tank->GetFuel(), 100.0f - 0.5f * 0.15f, 1e-4f);
    // Changes the model's shared data, not the unit, so the next step must cope with a divisor of
    // zero.
    CFixedDataManager::GetInstancePtr()->GetUnitData(kSpineTankModel)->velmax = 0.0f;
    // Set again so that the second step does not depend on what the first one left of the speed.
    tank->SetCurrentSpeed(5.0f);
    const float before = tank->GetFuel();
    tank->Control(1000);
    EXPECT_EQ(tank->GetFuel(), before) << "no top speed, no burn (and no division by zero)";
}

// Twelve units are tried because the delay is drawn at random; the fixed seed makes the draws
// repeatable. The stamp itself lies 0 to 3 s after the start at 1000, while the first update is
// seen 3 to 6 s after it.
TEST_F(UnitVitalsTest, TheFirstMoraleUpdateComesThreeToSixSecondsAfterInit) {
    manager->SetBattleSeed(77);
    manager->SetBattleTime(1000);
    for (int i = 0; i < 12; ++i) {
        C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 5.5f + static_cast<float>(i) * 4.0f, 10.5f, 60.0f);
        ASSERT_NE(unit, nullptr);
        const std::uint32_t stamp = unit->GetNextMoraleUpdate();
        EXPECT_GE(stamp, 1000u);
        EXPECT_LE(stamp, 4000u);
        // 0 means not seen yet, which is unambiguous because the clock starts at 1000. If no
        // update came, 0 - 1000 would wrap round to a huge unsigned number and fail the upper
        // bound.
        std::uint32_t first = 0;
        for (std::uint32_t now = 1000; now <= 8000 && first == 0; now += 50) {
            unit->UpdateMorale(now, 50);
            // The update sets a new stamp, so a changed stamp reveals the tick on which it ran.
            if (unit->GetNextMoraleUpdate() != stamp) first = now;
        }
        EXPECT_GE(first - 1000u, 3000u);
        EXPECT_LE(first - 1000u, 6050u) << "one 50 ms tick late at most";
    }
}

TEST_F(UnitVitalsTest, MoraleBelowTenPostsRetreatAwayFromTheUnit) {
    manager->GetConstants().Set("MIN_DISTANCE_TACTICAL_RETREAT", 20.0f);
    manager->SetBattleTime(0);
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 32.5f, 32.5f, 5.0f);
    unit->SetMorale(5.0f);
    // One elapsed millisecond allows a change of at most 2, so morale ends at 7 or less and the
    // retreat condition holds whatever the formula asks for.
    unit->UpdateMorale(10000, 1);
    EXPECT_LT(unit->GetMorale(), 10.0f) << "a change is limited by twice the elapsed milliseconds";
    ASSERT_EQ(SpineEventTypes(unit), (std::vector<int>{AI::Event::RETREAT}));
    const vector3<float> point = unit->GetAIModel()->GetEvents().front().pos3D;
    EXPECT_GT(std::hypot(point.x - 32.5f, point.z - 32.5f), 20.0f);
    // Retreating already: no second event.
    unit->UpdateAI(false);
    EXPECT_TRUE(unit->InRetreat());
    unit->UpdateMorale(20000, 1);
    EXPECT_TRUE(SpineEventTypes(unit).empty());
}

TEST_F(UnitVitalsTest, MoraleOutOfCombatMovesTowardsBasePlusTen) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineUnarmedModel, 32.5f, 32.5f, 50.0f);
    unit->SetMorale(50.0f);
    // The long elapsed time lifts the limit on the change far out of reach, so the plain formula
    // shows: about 41.17.
    unit->UpdateMorale(10000, 100000);
    // base 20 + 10, then 0.8 x 30 + 0.2 x 50 = 34, no neighbours: 3 x 34 / 4 = 25.5; the change is
    // 25.5 x 0.34 + 50 x 0.05 + 50 x 0.6 - 50.
    EXPECT_NEAR(unit->GetMorale(), 50.0f + 25.5f * 0.34f + 2.5f + 30.0f - 50.0f, 1e-3f);
}

TEST_F(UnitVitalsTest, TheEffectiveMoraleOfAVorodanIsScaledAndClamped) {
    C_RTSBaseUnit* plain = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    C_RTSBaseUnit* vorodan = SpineAddUnit(0, kSpineRifleModel, 12.5f, 10.5f);
    auto character = std::make_unique<CRTSUnitCharacter>();
    // The first factor scales morale and the third armour: 40 x 1.5 = 60, 80 x 1.5 = 120 held at
    // 100, and the model's armour 10 x 2 = 20.
    character->Fill("Ash", CRTSUnitCharacter::kVorodan, {1.5f, 1.0f, 2.0f, 1.0f, 4.0f}, {});
    // Ownership passes to the unit; the local pointer is null afterwards.
    vorodan->SetCharacter(std::move(character));
    plain->SetMorale(80.0f);
    vorodan->SetMorale(40.0f);
    EXPECT_EQ(plain->GetEffectiveMorale(), 80.0f);
    EXPECT_FLOAT_EQ(vorodan->GetEffectiveMorale(), 60.0f);
    vorodan->SetMorale(80.0f);
    EXPECT_EQ(vorodan->GetEffectiveMorale(), 100.0f);
    EXPECT_FLOAT_EQ(vorodan->GetArmour(), 20.0f) << "armour bonus 2";
}

}  // namespace
