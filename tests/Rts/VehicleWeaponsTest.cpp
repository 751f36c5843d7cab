// A vehicle's weapons: the parts each weapon class turns and fires from, a hull gun that turns the
// whole vehicle only while it stands, the gun's elevation limits, shots counted from the frame
// start, a quad gun's barrels in turn, the machine gun's odds and a broken reload time.
#include <gtest/gtest.h>

#include <cmath>

#include "Rts/VehicleWeapons.h"
#include "VehicleWeaponsTestSupport.h"

namespace {

using namespace vehicleweapons;

constexpr int kWeaponsTankModel = 140;
constexpr int kWeaponsTargetModel = 141;
constexpr float kWeaponsTwoPi = 6.2831853f;

// Each test registers its own weapons and the model that carries them, while SetUp registers only
// the model they shoot at. A test then either calls an aiming or firing method directly or runs
// frames through manager->Control, and reads the outcome from the weapon controls, the part angles
// or the recorders of the base fixture.
class VehicleWeaponsTest : public vehicleweaponstest::VehicleWeaponsFixture {
protected:
    void SetUp() override {
        VehicleWeaponsFixture::SetUp();
        TF_RTSUnit* target = AddUnit(kWeaponsTargetModel, 1, UNIT_CLASS_VEHICLE, UNIT_TYPE_TANK);
        target->blindaje = 50.0f;
        target->velmax = 36.0f;
    }
    // A target of the enemy army, straight ahead (north) of a vehicle at (20, 20).
    C_RTSBaseUnit* WeaponsTarget(float distance) { return SpineAddUnit(1, kWeaponsTargetModel, 20.5f, 20.5f + distance); }
    // A failed ASSERT leaves only this helper and not the test that called it, so the test's own
    // checks still run after a failure here.
    void WeaponsAssign(C_RTSVehicleUnit* vehicle, C_RTSBaseUnit* target, int weapon) {
        ASSERT_TRUE(vehicle->GetMEC().AssignTarget(target, weapon));
        // Runs between the assignment and the question, so that the answer is about the target
        // just given.
        vehicle->GetMEC().UpdateTargets();
        ASSERT_TRUE(vehicle->GetMEC().CanShootTarget(weapon));
    }
    // A fresh battle of the two armies.
    void WeaponsNewBattle() {
        ResetBattleObjects();
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        // Assigned over in place: the address handed to SetEffects in SetUp stays good, the lists
        // are empty and the handles count from 100 again.
        effects = vehicleweaponstest::VehicleEffectsRecorder{};
    }
    // The weapons model at (20, 20) after a long pause with nobody near, then a target 40 ahead
    // assigned to weapon 0; null when that failed.
    C_RTSVehicleUnit* WeaponsGunOnTarget() {
        // Reports failure as null because the ASSERT macros work only in functions returning void;
        // the tests assert on the result instead.
        C_RTSVehicleUnit* gun = PlaceVehicle(0, kWeaponsTankModel, 20.5f, 20.5f);
        if (!gun) return nullptr;
        // Twenty frames of 100 ms are 2000 ms without a target, longer than the reloads of 0 to
        // 300 ms used with this helper. The gun is loaded when the target appears, and idle time
        // wrongly saved up as shots would show in the counts.
        for (int frame = 0; frame < 20; ++frame) manager->Control(100);
        C_RTSBaseUnit* target = WeaponsTarget(40.0f);
        if (!target || !gun->GetMEC().AssignTarget(target, 0)) return nullptr;
        gun->GetMEC().UpdateTargets();
        return gun->GetMEC().CanShootTarget(0) ? gun : nullptr;
    }
    // The barrel whose flash started last, -1 when none did.
    static int WeaponsLastFlashBarrel(const T_WeaponControl& control) {
        // The recorder hands out rising handles, so the highest flash handle belongs to the latest
        // shot. With flashes {104, 101, 102, 103} the answer is barrel 0. Starting from -1 keeps a
        // barrel whose handle is -1 from being chosen.
        int barrel = -1, newest = -1;
        for (std::size_t b = 0; b < control.barrels.size(); ++b)
            if (control.barrels[b].flashEffect > newest) newest = control.barrels[b].flashEffect, barrel = static_cast<int>(b);
        return barrel;
    }
};

// Weapon controls follow the order of the ids in the model, so weapon 60 is control 0 and weapon
// 64 is control 4. The expected part numbers pin the tables the vehicle code picks from by weapon
// class, rotation and barrel.
TEST_F(VehicleWeaponsTest, EachWeaponClassTakesItsOwnParts) {
    MakeVehicleWeapon(60, WEAPON_CLASS_MACHINE_GUN, ROTATION_UNIT, DIRECT_SHOT, 2);
    MakeVehicleWeapon(61, WEAPON_CLASS_MACHINE_GUN, ROTATION_TURRET, DIRECT_SHOT, 1);
    MakeVehicleWeapon(62, WEAPON_CLASS_CANNON, ROTATION_TURRET, DIRECT_SHOT, 1);
    MakeVehicleWeapon(63, WEAPON_CLASS_CANNON, ROTATION_TURRET, DIRECT_SHOT, 1);
    MakeVehicleWeapon(64, WEAPON_CLASS_ANTIAIRCRAFT_CANNON, ROTATION_LIMITED_TURRET, DIRECT_SHOT, 12);
    TF_RTSUnit* record = MakeVehicleModel(kWeaponsTankModel, UNIT_TYPE_TANK, {60, 61, 62, 63, 64},
                                          {"Torreta", "Canon", "Canon2", "DspCanon", "CanonB"});
    // A count beyond the listed weapons names nothing.
    record->narmas = 7;
    // Placed only after the count was raised to 7, so the five controls expected below show that
    // the list of ids sets the limit and not the count.
    C_RTSVehicleUnit* tank = PlaceVehicle(0, kWeaponsTankModel, 20.5f, 20.5f);
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(tank->GetWeaponControlCount(), 5);

    const T_WeaponControl& hull = *tank->GetWeaponControl(0);
    EXPECT_EQ(hull.yawPart, 1);
    ASSERT_EQ(hull.barrels.size(), 2u);
    EXPECT_EQ(hull.barrels[0].parts, std::vector<std::int32_t>{42});
    EXPECT_EQ(hull.barrels[1].parts, std::vector<std::int32_t>{43});
    EXPECT_EQ(hull.barrels[1].muzzlePart, 57);
    EXPECT_EQ(hull.barrels[1].endPart, 71);
    // With two barrels the gun's elevation is expected on the second barrel's part, 43, and not on
    // the first one's 42.
    EXPECT_EQ(hull.pitchPart, 43);

    const T_WeaponControl& coaxial = *tank->GetWeaponControl(1);
    EXPECT_EQ(coaxial.yawPart, 2);
    EXPECT_EQ(coaxial.barrels[0].parts, std::vector<std::int32_t>{112});
    EXPECT_EQ(coaxial.barrels[0].muzzlePart, 115);
    EXPECT_EQ(coaxial.barrels[0].endPart, 118);

    // "Canon2" is there, "Canon3" is not: two recoiling parts.
    const T_WeaponControl& cannon = *tank->GetWeaponControl(2);
    EXPECT_EQ(cannon.barrels[0].parts, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(cannon.barrels[0].partCount, 2);
    EXPECT_EQ(cannon.barrels[0].muzzlePart, 6);
    // Unlike the machine guns above, a cannon barrel has no end part, which reads as -1.
    EXPECT_EQ(cannon.barrels[0].endPart, -1);
    EXPECT_EQ(cannon.pitchPart, 3);
    // The second weapon of the cannon class gets parts of its own, 7 and 10, instead of sharing 3
    // and 6 with the first.
    const T_WeaponControl& second = *tank->GetWeaponControl(3);
    EXPECT_EQ(second.barrels[0].parts, std::vector<std::int32_t>{7});
    EXPECT_EQ(second.barrels[0].muzzlePart, 10);

    // Twelve barrels: the ten of the table, then barrels with no parts.
    const T_WeaponControl& flak = *tank->GetWeaponControl(4);
    EXPECT_EQ(flak.yawPart, 2);
    ASSERT_EQ(flak.barrels.size(), 12u);
    // Index 9 is the last barrel with parts and index 10 the first without; a barrel past the
    // table must still exist, with an empty list and muzzle -1.
    EXPECT_EQ(flak.barrels[9].parts, std::vector<std::int32_t>{20});
    EXPECT_EQ(flak.barrels[9].muzzlePart, 30);
    EXPECT_TRUE(flak.barrels[10].parts.empty());
    EXPECT_EQ(flak.barrels[10].muzzlePart, -1);
}

TEST_F(VehicleWeaponsTest, AHullGunTurnsTheVehicleOnlyWhileItStands) {
    MakeVehicleWeapon(60, WEAPON_CLASS_CANNON, ROTATION_UNIT, DIRECT_SHOT, 1);
    MakeVehicleModel(kWeaponsTankModel, 18, {60}, {"Canon", "DspCanon"});
    C_RTSVehicleUnit* gun = PlaceVehicle(0, kWeaponsTankModel, 20.5f, 20.5f);
    C_RTSBaseUnit* target = SpineAddUnit(1, kWeaponsTargetModel, 50.5f, 20.5f);  // due east
    ASSERT_TRUE(gun && target);
    WeaponsAssign(gun, target, 0);
    // Read after the target is assigned, so that only AimWeapon can account for a later
    // difference.
    const float before = gun->GetWantedHeading();

    // No frame runs between setting the speed and aiming, so the speed AimWeapon sees is exactly
    // the one set here.
    gun->SetCurrentSpeed(2.0f);
    gun->AimWeapon(0);
    EXPECT_FLOAT_EQ(gun->GetWantedHeading(), before) << "moving: the hull keeps its course";

    gun->SetCurrentSpeed(0.0f);
    gun->AimWeapon(0);
    // The target is 30 cells east and 0 north. Heading 0 is north and grows towards the east, so
    // due east is a quarter turn, 1.5707964.
    EXPECT_NEAR(gun->GetWantedHeading(), 1.5707964f, 1e-4f) << "standing: the whole vehicle turns to the target";
    EXPECT_NEAR(gun->GetWeaponControl(0)->targetYaw, 1.5707964f, 1e-4f);
}

TEST_F(VehicleWeaponsTest, TheGunNeverRisesAbove35DegreesNorDipsBelow4) {
    MakeVehicleWeapon(60, WEAPON_CLASS_CANNON, ROTATION_TURRET, DIRECT_SHOT, 1);
    MakeVehicleModel(kWeaponsTankModel, UNIT_TYPE_TANK, {60}, {"Torreta", "Canon", "DspCanon"});
    C_RTSVehicleUnit* tank = PlaceVehicle(0, kWeaponsTankModel, 20.5f, 20.5f);
    ASSERT_NE(tank, nullptr);
    // Negative pitch raises the gun. The limits are -0.61086524 rad (35 degrees up) and 0.06981317
    // rad (4 degrees down); the third case lies between them and must be reached unchanged.
    const struct {
        float wanted;
        float reached;
    } cases[] = {{-1.2f, -0.61086524f}, {0.5f, 0.06981317f}, {-0.3f, -0.3f}};
    for (const auto& c : cases) {
        tank->weaponControls[0].targetPitch = c.wanted;
        // Two hundred frames of 50 ms give the gun 10 seconds to come to rest. The cases share one
        // tank, so each starts from the pitch where the one before ended.
        for (int frame = 0; frame < 200; ++frame) manager->Control(50);
        float x = tank->GetPartAngles(3).x;
        // Brings an angle given as 0 to two pi back to a signed one: 5.672 becomes -0.611. An
        // angle that is already signed passes unchanged.
        if (x > 3.14159265f) x -= kWeaponsTwoPi;
        EXPECT_NEAR(x, c.reached, 1e-4f) << c.wanted;
    }
}

TEST_F(VehicleWeaponsTest, OfTwoTurretWeaponsOnlyTheFirstTurnsTheTurret) {
    MakeVehicleWeapon(60, WEAPON_CLASS_CANNON, ROTATION_TURRET, DIRECT_SHOT, 1);
    MakeVehicleWeapon(61, WEAPON_CLASS_MACHINE_GUN, ROTATION_TURRET, DIRECT_SHOT, 1);
    MakeVehicleModel(kWeaponsTankModel, UNIT_TYPE_TANK, {60, 61}, {"Torreta", "Canon", "DspCanon"});
    C_RTSVehicleUnit* tank = PlaceVehicle(0, kWeaponsTankModel, 20.5f, 20.5f);
    ASSERT_NE(tank, nullptr);
    // The two weapons ask for different yaws, so the resting angle of the shared turret, part 2,
    // tells which of them drives it: 1.0 for the first, 2.0 for the second.
    tank->weaponControls[0].targetYaw = 1.0f;
    tank->weaponControls[1].targetYaw = 2.0f;
    for (int frame = 0; frame < 400; ++frame) manager->Control(50);
    EXPECT_NEAR(tank->GetPartAngles(2).y, 1.0f, 1e-4f);
    EXPECT_FALSE(tank->IsTurnPositive(0));
    EXPECT_TRUE(tank->IsTurnPositive(1) == false);
}

TEST_F(VehicleWeaponsTest, ShotsCountFromTheFrameStartOnePerReloadAndAtMost32AFrame) {
    // With a 300 ms reload the shots fall at 0, 300, 600 and 900 ms, two in each 500 ms frame.
    // With no reload a 10 ms frame gives 10 shots, while a 200 ms frame stops at 32 instead of
    // giving 200.
    const struct {
        const char* what;
        int reloadMs;
        std::vector<std::uint32_t> frames;
        std::vector<std::size_t> shots;
    } cases[] = {
        {"after a long pause: at the frame start and a reload later, then one a reload", 300, {500, 500}, {2, 2}},
        {"a reload of nothing: once a millisecond, at most 32 a frame", 0, {10, 200}, {10, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WeaponsNewBattle();
        MakeVehicleWeapon(60, WEAPON_CLASS_CANNON, ROTATION_UNIT, DIRECT_SHOT, 1, c.reloadMs);
        MakeVehicleModel(kWeaponsTankModel, 18, {60}, {"Canon", "DspCanon"});
        ASSERT_NE(WeaponsGunOnTarget(), nullptr);
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            // Emptied before each frame, because each shot is counted by the one explosion request
            // its impact makes.
            effects.explosions.clear();
            manager->Control(c.frames[f]);
            EXPECT_EQ(effects.explosions.size(), c.shots[f]) << "frame " << f;
        }
    }
}

TEST_F(VehicleWeaponsTest, AQuadGunFiresItsBarrelsInTurnAndATwinGunNeverReachesAThirdBarrel) {
    const struct {
        int barrels;
        std::vector<int> order;
    } cases[] = {{4, {0, 1, 2, 3, 0, 1}}, {10, {0, 1, 2, 3, 0, 1}}, {2, {0, 1, 0, 1, 0, 1}}};
    // Four barrels and ten both go round the first four, while two alternate. Six shots are enough
    // to see each cycle start again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barrels);
        WeaponsNewBattle();
        MakeVehicleWeapon(60, WEAPON_CLASS_ANTIAIRCRAFT_CANNON, ROTATION_UNIT, DIRECT_SHOT, c.barrels, 100);
        std::vector<std::string> parts = NumberedParts("CanonMult%02d", c.barrels);
        for (const std::string& muzzle : NumberedParts("DspCanon%02d", c.barrels)) parts.push_back(muzzle);
        parts.push_back("Canon");
        MakeVehicleModel(kWeaponsTankModel, 16, {60}, parts);
        C_RTSVehicleUnit* quad = WeaponsGunOnTarget();
        ASSERT_NE(quad, nullptr);
        std::vector<int> fired;
        // Ends after six recorded shots or once 100 effects have started. The reload equals the
        // frame length, so a frame brings one shot at most; a frame that starts no effect adds
        // nothing to the order.
        while (fired.size() < c.order.size() && effects.started.size() < 100) {
            const std::size_t before = effects.started.size();
            manager->Control(100);
            if (effects.started.size() > before) fired.push_back(WeaponsLastFlashBarrel(*quad->GetWeaponControl(0)));
        }
        EXPECT_EQ(fired, c.order);
    }
}

// A shell bursts where it lands and hurts what is around; a bullet's strike is only shown.
TEST_F(VehicleWeaponsTest, OnlyAnExplosiveRoundsImpactHurtsAroundIt) {
    for (const bool explosive : {true, false}) {
        SCOPED_TRACE(explosive);
        WeaponsNewBattle();
        // The flag is set on the weapon's record before the vehicle is placed, so the gun has it
        // from its first shot.
        MakeVehicleWeapon(60, WEAPON_CLASS_CANNON, ROTATION_UNIT, DIRECT_SHOT, 1, 300)->swproyectilexplosivo = explosive;
        MakeVehicleModel(kWeaponsTankModel, 18, {60}, {"Canon", "DspCanon"});
        ASSERT_NE(WeaponsGunOnTarget(), nullptr);
        effects.explosions.clear();
        manager->Control(100);
        // Both kinds of round must ask for an explosion, only the damaging flag differs. Without
        // this check an empty list would pass the loop below unnoticed.
        ASSERT_FALSE(effects.explosions.empty());
        for (const T_ExplosionRequest& request : effects.explosions) EXPECT_EQ(request.damaging, explosive);
    }
}

TEST_F(VehicleWeaponsTest, TheMachineGunHitsOneTimeIn11At100MetresAndOneIn3AtLevel4) {
    // A divisor of 11 means one burst in 11 hits. Experience lowers it at the same range, from 11
    // at 0 to 4 at 299 and 3 at 400, and close up it goes no lower than 1, where every burst hits.
    EXPECT_EQ(MachineGunHitDivisor(100.0f, 0.0f), 11);
    EXPECT_EQ(MachineGunHitDivisor(100.0f, 400.0f), 3);
    EXPECT_EQ(MachineGunHitDivisor(100.0f, 299.0f), 4);
    EXPECT_EQ(MachineGunHitDivisor(5.0f, 0.0f), 1);

    MakeVehicleWeapon(60, WEAPON_CLASS_MACHINE_GUN, ROTATION_UNIT, DIRECT_SHOT, 1, 100);
    MakeVehicleModel(kWeaponsTankModel, UNIT_TYPE_TANK, {60}, {"Ametralladora00", "IniDspMet00", "FinDspMet00"});
    const struct {
        float experience;
        double odds;
    } cases[] = {{0.0f, 1.0 / 11.0}, {400.0f, 1.0 / 3.0}};
    for (const auto& c : cases) {
        // Set up by hand instead of with WeaponsNewBattle, because the larger grid has to be made
        // between the reset and the new armies. The target stands at z 120.5, which needs more
        // than 120 rows.
        ResetBattleObjects();
        // Room for 100 metres between them.
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(160, 160));
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        // A fixed seed makes the random draws, and so the measured odds, the same on each run.
        manager->SetBattleSeed(44);
        C_RTSVehicleUnit* tank = PlaceVehicle(0, kWeaponsTankModel, 20.5f, 20.5f);
        C_RTSBaseUnit* target = SpineAddUnit(1, kWeaponsTargetModel, 20.5f, 120.5f);
        ASSERT_TRUE(tank && target);
        ASSERT_TRUE(tank->GetMEC().AssignTarget(target, 0));
        tank->AddExperience(c.experience);
        constexpr int kBursts = 6000;
        int misses = 0;
        for (int burst = 0; burst < kBursts; ++burst) {
            // Restored before each burst so that the target outlives all 6000 of them.
            target->SetLife(100.0f);
            // Hits raise the shooter's experience: held at the case's level.
            tank->AddExperience(c.experience - tank->GetExperience());
            sounds.played.clear();
            tank->MachineGunBurst(0);
            // A miss is recognised by its sound, numbered 70 to 96. The list is cleared before
            // each burst, so older sounds are not counted again.
            misses += sounds.CountPlayed(70, 96);
        }
        const double hits = double(kBursts - misses) / kBursts;
        // About 545 hits are expected at 1 in 11 and 2000 at 1 in 3. Chance alone spreads the
        // share by roughly 0.004 and 0.006, so 0.02 leaves room for luck but still tells
        // neighbouring divisors such as 3 and 4 apart.
        EXPECT_NEAR(hits, c.odds, 0.02) << c.experience;
    }
}

TEST_F(VehicleWeaponsTest, TheBallisticFlightIsBlockedByAHillBetweenAndNotOverFlatGround) {
    MakeVehicleWeapon(60, WEAPON_CLASS_ARTILLERY_CANNON, ROTATION_TURRET, PARABOLIC_SHOT, 1);
    MakeVehicleModel(kWeaponsTankModel, UNIT_TYPE_ARTILLERY, {60}, {"Torreta", "Canon", "DspCanon"});
    C_RTSVehicleUnit* gun = PlaceVehicle(0, kWeaponsTankModel, 10.5f, 10.5f);
    ASSERT_NE(gun, nullptr);
    // The lines run 40 cells east over the same ground and differ in height and in the last
    // argument. At height 1 the way is free with 100 as well as with 0.
    EXPECT_TRUE(gun->TraceLine({10.5f, 1.0f, 10.5f}, {50.5f, 1.0f, 10.5f}, nullptr, 100.0f));
    // A flat shot skims the ground: below it the flight is blocked.
    EXPECT_FALSE(gun->TraceLine({10.5f, -0.5f, 10.5f}, {50.5f, -0.5f, 10.5f}, nullptr, 100.0f));
    EXPECT_TRUE(gun->TraceLine({10.5f, 1.0f, 10.5f}, {50.5f, 1.0f, 10.5f}, nullptr, 0.0f));
}

}  // namespace
