#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AirCombatTestSupport.h"
#include "Rts/UnitAIModel.h"

namespace {

using aircombattest::AirCombatFixture;

constexpr float kWeaponsDeg = 3.14159265f / 180.0f;

vector3<float> AircraftWeaponsAtHeading(vector3<float> from, float degrees, float distance) {
    return from + vector3<float>{std::sin(degrees * kWeaponsDeg), 0.0f, std::cos(degrees * kWeaponsDeg)} * distance;
}

class AircraftWeaponsTest : public AirCombatFixture {};

TEST(AircraftAim, LimitsAndTurnsTheShortWay) {
    // Asked for 350°, a turret limited to ±150° aims at -10°, not at +150°.
    EXPECT_NEAR(C_RTSAirUnit::LimitTurretYaw(350.0f * kWeaponsDeg), -10.0f * kWeaponsDeg, 1e-5f);
    EXPECT_NEAR(C_RTSAirUnit::LimitTurretYaw(200.0f * kWeaponsDeg), -150.0f * kWeaponsDeg, 1e-5f);
    EXPECT_NEAR(C_RTSAirUnit::LimitCannonAngle(40.0f * kWeaponsDeg), 30.0f * kWeaponsDeg, 1e-5f);
    EXPECT_NEAR(C_RTSAirUnit::LimitCannonAngle(-40.0f * kWeaponsDeg), -30.0f * kWeaponsDeg, 1e-5f);
    // At most 180° a second, the short way round.
    EXPECT_NEAR(C_RTSAirUnit::TurretStep(200.0f * kWeaponsDeg, 0.0f, 0.1f), -18.0f * kWeaponsDeg, 1e-5f);
    EXPECT_NEAR(C_RTSAirUnit::TurretStep(10.0f * kWeaponsDeg, 0.0f, 1.0f), 10.0f * kWeaponsDeg, 1e-5f);
    // Yaw is the heading in the frame, pitch 0 level and negative upwards.
    const auto [yaw, pitch] = C_RTSAirUnit::DirectionToYawPitch({1.0f, 0.0f, 0.0f}, _TQUATERNION{});
    EXPECT_NEAR(yaw, 90.0f * kWeaponsDeg, 1e-5f);
    EXPECT_NEAR(pitch, 0.0f, 1e-5f);
    EXPECT_NEAR(C_RTSAirUnit::DirectionToYawPitch({0.0f, 1.0f, 0.0f}, _TQUATERNION{}).second, -90.0f * kWeaponsDeg, 1e-5f);
    // In a frame turned 90° about y, the world's +x lies straight ahead.
    _TQUATERNION turned;
    turned.FromAxisAngle({0.0f, 1.0f, 0.0f}, 90.0f * kWeaponsDeg);
    EXPECT_NEAR(std::cos(C_RTSAirUnit::DirectionToYawPitch({1.0f, 0.0f, 0.0f}, turned).first), 1.0f, 1e-5f);
}

TEST_F(AircraftWeaponsTest, ALimitedTurretAimsAtMinusTenAndFires) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetTurrets().size(), 1u);
    const vector3<float> at{30.0f, 300.0f, 30.0f};
    AircraftPlaceAt(plane, at);
    C_RTSBaseUnit* enemy = NewTarget(AircraftWeaponsAtHeading(at + vector3<float>{0.0f, 2.0f, 0.0f}, 350.0f, 100.0f));
    ASSERT_TRUE(plane->GetMEC().AssignTarget(enemy, plane->GetGunWeapon()));
    for (int i = 0; i < 100; ++i) {
        AircraftAdvance(20);
        plane->UpdateWeapons(20);
    }
    const C_RTSAirUnit::turret& t = plane->GetTurrets()[0];
    EXPECT_NEAR(t.currentYaw, -10.0f * kWeaponsDeg, 1e-3f);
    EXPECT_NEAR(t.desiredYaw, -10.0f * kWeaponsDeg, 1e-3f);
    EXPECT_NEAR(t.currentPitch, 0.0f, 1e-3f);
    EXPECT_GT(t.cannons[0].machineguns[0].lastShotTime, 0);
}

TEST_F(AircraftWeaponsTest, ACannonFortyDegreesOffAimsAtThirtyAndHoldsFire) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetCannons().size(), 1u);
    const vector3<float> at{30.0f, 2.0f, 30.0f};
    AircraftPlaceAt(plane, at);
    C_RTSBaseUnit* enemy = NewTarget(AircraftWeaponsAtHeading(at + vector3<float>{0.0f, -2.0f, 0.0f}, 40.0f, 100.0f));
    ASSERT_TRUE(plane->GetMEC().AssignTarget(enemy, plane->GetGunWeapon()));
    for (int i = 0; i < 10; ++i) {
        AircraftAdvance(20);
        plane->UpdateWeapons(20);
    }
    const C_RTSAirUnit::cannon& c = plane->GetCannons()[0];
    EXPECT_NEAR(c.desiredYaw, 40.0f * kWeaponsDeg, 1e-3f);
    EXPECT_NEAR(c.currentYaw, 30.0f * kWeaponsDeg, 1e-4f);
    EXPECT_EQ(c.machineguns[0].lastShotTime, 0);
    // The fixed gun points 40° away: it holds fire too.
    EXPECT_EQ(plane->GetMachineguns()[0].lastShotTime, 0);
}

TEST_F(AircraftWeaponsTest, AFixedBarrelFiresEveryEightyMilliseconds) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetMachineguns().size(), 1u);
    // Level with the soldier it shoots at.
    const vector3<float> at{30.0f, 0.0f, 30.0f};
    AircraftPlaceAt(plane, at);
    C_RTSBaseUnit* enemy = NewTarget(at + vector3<float>{0.0f, 0.0f, 100.0f});
    ASSERT_TRUE(plane->GetMEC().AssignTarget(enemy, plane->GetGunWeapon()));
    plane->UpdateWeapons(20);
    const std::int32_t first = plane->GetMachineguns()[0].lastShotTime;
    EXPECT_EQ(first, 10000);
    // Each barrel's burst is a shot of the aircraft at its enemy: it is in combat.
    const CRTSTimeStamps& stamps = plane->GetTimeStamps();
    const std::uint32_t burst = stamps.GetShotCount();
    EXPECT_GT(burst, 0u);
    EXPECT_EQ(stamps.GetLastShotTime(), 10000u);
    EXPECT_EQ(stamps.GetLastShotTarget().Get(), enemy);
    AircraftAdvance(79);
    plane->UpdateWeapons(79);
    EXPECT_EQ(plane->GetMachineguns()[0].lastShotTime, first);
    EXPECT_EQ(stamps.GetShotCount(), burst);
    AircraftAdvance(1);
    plane->UpdateWeapons(1);
    EXPECT_EQ(plane->GetMachineguns()[0].lastShotTime, first + 80);
    EXPECT_EQ(stamps.GetShotCount(), 2 * burst);
    // Beyond the gun's range it holds fire.
    enemy->SetPosition(at + vector3<float>{0.0f, 0.0f, aircombattest::kAircraftGunRange + 50.0f});
    AircraftAdvance(200);
    plane->UpdateWeapons(20);
    EXPECT_EQ(plane->GetMachineguns()[0].lastShotTime, first + 80);
    EXPECT_EQ(stamps.GetShotCount(), 2 * burst);
}

// A fighter's guns on something on the ground hurt an enemy soldier they bear on within their
// reach; one out of their reach or off their line is left alone.
TEST_F(AircraftWeaponsTest, AFightersGunsHurtAnEnemySoldierTheyBearOnInReach) {
    struct Case {
        const char* name;
        vector3<float> offset;
        bool hurt;
    } cases[] = {
        {"100 m ahead", {0.0f, 0.0f, 100.0f}, true},
        {"beyond the guns' reach", {0.0f, 0.0f, aircombattest::kAircraftGunRange + 50.0f}, false},
        {"off the guns' line", {100.0f, 0.0f, 100.0f}, false},
    };
    // Armour 20 %: a hit takes 20 x 0.004 / 0.2 / (2 / 3) = 0.6.
    CFixedDataManager::GetInstancePtr()->GetUnitData(aircombattest::kAircraftTargetModel)->blindaje = 20.0f;
    const vector3<float> at{30.0f, 0.0f, 30.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
        ASSERT_NE(plane, nullptr);
        AircraftPlaceAt(plane, at);
        C_RTSBaseUnit* soldier = NewTarget(at + c.offset);
        ASSERT_NE(soldier, nullptr);
        const float life = soldier->GetLife();
        ASSERT_GT(life, 0.0f);
        ASSERT_TRUE(plane->GetMEC().AssignTarget(soldier, plane->GetGunWeapon()));
        plane->UpdateWeapons(20);
        if (c.hurt) {
            EXPECT_LT(soldier->GetLife(), life);
            EXPECT_GT(soldier->GetLife(), life - 5.0f) << "a burst grazes, it does not kill";
        } else {
            EXPECT_EQ(soldier->GetLife(), life);
        }
        plane->SetLife(0.0f);
        soldier->SetLife(0.0f);
        AircraftAdvance(200);
    }
}

// A fighter sent at a soldier strafes him: a straight dive with the nose on him from farther out
// than its guns reach down to a hundred metres, then a pull-up past him and a climb out; the
// phase ends at the climb's end, where the next run is laid.
TEST_F(AircraftWeaponsTest, AFighterSentAtASoldierStrafesHimNoseOnAndClimbsOut) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    plane->TakeOff();
    C_RTSBaseUnit* soldier = NewTarget({1500.0f, 0.0f, 2500.0f});
    ASSERT_NE(soldier, nullptr);
    ASSERT_TRUE(plane->GetMEC().AssignTarget(soldier, 0));
    plane->AttackFirstEnemy();
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_ATTACK);
    EXPECT_EQ(plane->GetPhaseDistance(), plane->GetPath().GetMaxParameter());
    const vector3<float> t = soldier->GetPositionVector();
    // Along the route: the stretch where the nose points at him (as the fixed guns need) and the
    // nearest pass.
    float noseOn = 0.0f, nearest = 1e9f, nearestHeight = 0.0f;
    const float step = 5.0f;
    for (float d = 0.0f; d < plane->GetPath().GetMaxParameter(); d += step) {
        const vector3<float> p = plane->GetPathPosition(d);
        vector3<float> to = t - p;
        const float distance = to.Length();
        to.SafeNormalize();
        vector3<float> ahead = plane->GetPathDirection(d);
        ahead.SafeNormalize();
        if (distance < aircombattest::kAircraftGunRange && (ahead - to).Length() < 0.35f) noseOn += step;
        if (distance < nearest) {
            nearest = distance;
            nearestHeight = p.y - t.y;
        }
    }
    EXPECT_GT(noseOn, 300.0f) << "the guns bear on him for several seconds of the dive";
    EXPECT_LT(nearest, 120.0f);
    EXPECT_GT(nearestHeight, 30.0f) << "the pull-up keeps it off the ground";
    const vector3<float> end = plane->GetPath().m_nodes.back().position;
    EXPECT_NEAR(std::hypot(end.x - t.x, end.z - t.z), 900.0f, 1.0f);
    EXPECT_NEAR(end.y - t.y, 300.0f, 1.0f);
}

// The nations' guns sound apart: 20 for nations 0..2, 21 above.
TEST_F(AircraftWeaponsTest, GunSoundsFollowTheNation) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetGunSound(), 20);
    AddAircraft(160, UNIT_TYPE_FIGHTER, 4);
    manager->NewArmy(4, false, 4);
    C_RTSAirUnit* other = NewAircraft(160, 4);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetGunSound(), 21);
    const vector3<float> at{30.0f, 0.0f, 30.0f};
    AircraftPlaceAt(plane, at);
    C_RTSBaseUnit* enemy = NewTarget(at + vector3<float>{0.0f, 0.0f, 100.0f});
    ASSERT_TRUE(plane->GetMEC().AssignTarget(enemy, plane->GetGunWeapon()));
    plane->UpdateWeapons(20);
    EXPECT_NE(std::find(sounds.played.begin(), sounds.played.end(), 20), sounds.played.end());
}

// The hit that brings the aircraft down earns the kill; hits on the falling wreck do not.
TEST_F(AircraftWeaponsTest, TheKillGoesToTheHitThatShotTheAircraftDown) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    C_RTSAirUnit* victim = NewAircraft(aircombattest::kAircraftFighterModel, 1);
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(victim, nullptr);
    const vector3<float> at{30.0f, 300.0f, 30.0f};
    AircraftPlaceAt(plane, at);
    victim->TakeOff();
    ASSERT_TRUE(victim->IsInMap());
    AircraftPlaceAt(victim, at + vector3<float>{0.0f, 0.0f, 100.0f});
    ASSERT_TRUE(plane->GetMEC().AssignTarget(victim, plane->GetGunWeapon()));
    victim->SetLife(0.01f);
    plane->UpdateWeapons(20);
    EXPECT_LE(victim->GetLife(), 0.0f);
    EXPECT_FLOAT_EQ(plane->GetExperience(), 25.0f);
    AircraftAdvance(100);
    plane->UpdateWeapons(20);
    EXPECT_FLOAT_EQ(plane->GetExperience(), 25.0f);
}

// A hit takes 0.004 of the gun's power against the target: the weapon's power and the model's
// bonus points, grown by its bonus against aircraft as a fraction. Armour 10 %, no experience:
// each hit is -(20 + points) x (1 + bonus) x 0.02.
TEST_F(AircraftWeaponsTest, AHitTakesTheGunsPowerGrownByTheBonusAgainstAircraft) {
    TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(aircombattest::kAircraftFighterModel);
    ASSERT_NE(record, nullptr);
    const struct {
        const char* name;
        float points, againstAircraft, perHit;
    } cases[] = {
        {"the weapon alone", 0.0f, 0.0f, 0.4f},
        {"the model's points", 5.0f, 0.0f, 0.5f},
        {"twice again against aircraft", 0.0f, 2.0f, 1.2f},
        {"both", 5.0f, 2.0f, 1.5f},
    };
    const vector3<float> at{30.0f, 300.0f, 30.0f};
    int firstHits = -1;
    for (const auto& c : cases) {
        record->bonuspotenciadisparo = c.points;
        record->bonusVSaviones = c.againstAircraft;
        C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
        C_RTSAirUnit* victim = NewAircraft(aircombattest::kAircraftFighterModel, 1);
        ASSERT_NE(plane, nullptr);
        ASSERT_NE(victim, nullptr);
        AircraftPlaceAt(plane, at);
        victim->TakeOff();
        AircraftPlaceAt(victim, at + vector3<float>{0.0f, 0.0f, 100.0f});
        ASSERT_TRUE(plane->GetMEC().AssignTarget(victim, plane->GetGunWeapon()));
        plane->UpdateWeapons(20);
        const float loss = 100.0f - victim->GetLife();
        const int hits = static_cast<int>(std::lround(loss / c.perHit));
        EXPECT_GE(hits, 1) << c.name;
        EXPECT_NEAR(loss, static_cast<float>(hits) * c.perHit, 1e-3f) << c.name;
        if (firstHits < 0) firstHits = hits;
        EXPECT_EQ(hits, firstHits) << c.name << ": the same barrels fire";
        plane->SetLife(0.0f);
        victim->SetLife(0.0f);
    }
    record->bonuspotenciadisparo = 0.0f;
    record->bonusVSaviones = 0.0f;
}

// Steady 16-17 ms frames: each hardpoint releases one bomb every 11th frame; a 400 ms frame
// releases two or three at once.
TEST_F(AircraftWeaponsTest, BombsFollowTheFramesAndTheReleaseInterval) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTacticalModel, 0);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetBombHardpoints().size(), 2u);
    AircraftPlaceAt(plane, {30.0f, 300.0f, 30.0f});
    plane->SetTargetPoint({40.0f, 0.0f, 50.0f});
    std::vector<std::vector<int>> releases(2);
    std::vector<std::int32_t> last{plane->GetBombHardpoints()[0].lastReleaseTime, plane->GetBombHardpoints()[1].lastReleaseTime};
    for (int frame = 0; frame < 120; ++frame) {
        const std::uint32_t ms = frame % 2 ? 17u : 16u;
        AircraftAdvance(ms);
        plane->RecordBombTrails(ms);
        const int before = plane->GetBombsReleased();
        plane->ReleaseBombs(ms);
        for (std::size_t h = 0; h < 2; ++h) {
            if (plane->GetBombHardpoints()[h].lastReleaseTime != last[h]) releases[h].push_back(frame);
            last[h] = plane->GetBombHardpoints()[h].lastReleaseTime;
        }
        EXPECT_LE(plane->GetBombsReleased() - before, 2);
    }
    for (const std::vector<int>& frames : releases) {
        ASSERT_GE(frames.size(), 9u);
        for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 11);
    }
    // A long frame: n + 1 bombs with n = 400 / (180..330).
    AircraftAdvance(400);
    plane->RecordBombTrails(400);
    const int before = plane->GetBombsReleased();
    plane->ReleaseBombs(400);
    const int perHardpoint = (plane->GetBombsReleased() - before);
    EXPECT_GE(perHardpoint, 4);
    EXPECT_LE(perHardpoint, 6);
}

TEST_F(AircraftWeaponsTest, ALevelBomberWithAClosedBayReleasesNothing) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftLevelModel, 0);
    ASSERT_NE(plane, nullptr);
    AircraftPlaceAt(plane, {30.0f, 300.0f, 30.0f});
    AircraftAdvance(1000);
    EXPECT_FALSE(plane->ReleaseBombs(20));
    EXPECT_EQ(plane->GetBombsReleased(), 0);
    ASSERT_TRUE(plane->OpenBombBay());
    for (int i = 0; i < 99 && !plane->IsBayOpen(); ++i) plane->AnimateBombBay(20);
    EXPECT_FALSE(plane->IsBayOpen());
    plane->AnimateBombBay(20);
    EXPECT_TRUE(plane->IsBayOpen());
    EXPECT_TRUE(plane->ReleaseBombs(20));
    EXPECT_EQ(plane->GetBombsReleased(), 2);
}

TEST_F(AircraftWeaponsTest, ATransportCarriesFiveAndDropsThemSevenHundredMillisecondsApart) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTransportModel, 0);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetParatrooperCount(), 5);
    for (int i = 0; i < 5; ++i) {
        C_RTSParatrooperUnit* trooper = plane->GetParatrooperAboard(static_cast<std::size_t>(i));
        ASSERT_NE(trooper, nullptr);
        EXPECT_FALSE(trooper->IsShown());
        EXPECT_FALSE(trooper->IsOnMap());
        EXPECT_EQ(trooper->GetState(), UNIT_STATE_CARRIED);
        EXPECT_EQ(trooper->GetLife(), 100.0f);
    }
    AircraftPlaceAt(plane, {30.0f, 200.0f, 30.0f});
    plane->SetTargetPoint({32.0f, 0.0f, 32.0f});
    // Nothing leaves while the door is shut.
    plane->DropNextParatrooper();
    EXPECT_EQ(plane->GetParatrooperCount(), 5);
    ASSERT_TRUE(plane->OpenDoor());
    for (int i = 0; i < 101 && !plane->IsDoorOpen(); ++i) plane->AnimateDoor(20);
    ASSERT_TRUE(plane->IsDoorOpen());
    std::vector<std::uint32_t> jumps;
    for (int i = 0; i < 400 && plane->GetParatrooperCount() > 0; ++i) {
        AircraftAdvance(20);
        const int before = plane->GetParatrooperCount();
        plane->DropNextParatrooper();
        if (plane->GetParatrooperCount() < before) jumps.push_back(manager->GetBattleTime());
    }
    ASSERT_EQ(jumps.size(), 5u);
    for (std::size_t i = 1; i < jumps.size(); ++i) {
        EXPECT_GT(jumps[i] - jumps[i - 1], 700u);
        EXPECT_LE(jumps[i] - jumps[i - 1], 720u);
    }
    EXPECT_EQ(plane->GetParatroopersDropped(), 5);
}

// Without a goal to take the drop point from, the transport tells its AI and does nothing else.
TEST_F(AircraftWeaponsTest, DropParatroopersWithoutAGoalOnlyReportsTheFailure) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTransportModel, 0);
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->GetAIModel(), nullptr);
    plane->GetAIModel()->ClearGoalsAndQueues();
    const int phase = plane->GetFlightPhase();
    const std::size_t events = plane->GetAIModel()->GetEventCount();
    plane->DropParatroopers();
    EXPECT_FALSE(plane->IsEngaged());
    EXPECT_EQ(plane->GetFlightPhase(), phase);
    ASSERT_EQ(plane->GetAIModel()->GetEventCount(), events + 1);
    EXPECT_EQ(plane->GetAIModel()->GetEvents().back().type, AI::Event::BOMBING_FINISHED);
    EXPECT_FALSE(plane->GetAIModel()->GetEvents().back().boolean);
    EXPECT_EQ(plane->GetParatrooperCount(), 5);
}

TEST_F(AircraftWeaponsTest, KilledWithTheTransportTheTroopersDieAboard) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTransportModel, 0);
    ASSERT_NE(plane, nullptr);
    std::vector<C_RTSParatrooperUnit*> troopers;
    for (int i = 0; i < 5; ++i) troopers.push_back(plane->GetParatrooperAboard(static_cast<std::size_t>(i)));
    AircraftPlaceAt(plane, {30.0f, 200.0f, 30.0f});
    EXPECT_TRUE(plane->Destroy(false));
    EXPECT_EQ(plane->GetParatrooperCount(), 0);
    for (C_RTSParatrooperUnit* trooper : troopers) {
        EXPECT_TRUE(trooper->IsDestroyed());
        EXPECT_FALSE(trooper->IsShown());
    }
}

// Beyond 600 from the camera the engine loop is let go; within 600 it plays again.
TEST_F(AircraftWeaponsTest, TheEngineSoundStopsAtSixHundredAndOne) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    world.camera = {0.0f, 0.0f, 0.0f};
    AircraftPlaceAt(plane, {0.0f, 0.0f, 500.0f});
    plane->UpdateEffects(20);
    ASSERT_GT(plane->GetEngineSound(), 0);
    EXPECT_EQ(sounds.loops[plane->GetEngineSound()], aircombattest::kAircraftEngineSound);
    const int first = plane->GetEngineSound();
    AircraftPlaceAt(plane, {0.0f, 0.0f, 601.0f});
    plane->UpdateEffects(20);
    EXPECT_EQ(plane->GetEngineSound(), -1);
    EXPECT_EQ(sounds.stopped, std::vector<int>{first});
    EXPECT_TRUE(sounds.loops.empty());
    AircraftPlaceAt(plane, {0.0f, 0.0f, 600.0f});
    plane->UpdateEffects(20);
    EXPECT_GT(plane->GetEngineSound(), first);
    // Flying at the camera it sounds higher than across.
    plane->UpdateEffects(20);
    EXPECT_TRUE(sounds.pitches.count(plane->GetEngineSound()));
}

// The part table holds 50 turret and cannon nodes; a model with more keeps the first 50 and says so.
TEST_F(AircraftWeaponsTest, MoreThanFiftyGunNodesAreLeftOutWithAWarning) {
    aircombattest::AircraftTestNode root{"crowded", {}, 0.0f, {}};
    for (int i = 0; i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Torreta%02d", i);
        aircombattest::AircraftTestNode turret{name, {}, 0.0f, {}};
        for (int c = 0; c < 5; ++c) {
            std::snprintf(name, sizeof name, "Ametralladora%02d", c);
            turret.children.push_back({name, {}, 0.0f, {}});
        }
        root.children.push_back(turret);
    }
    CModelWriter writer(411);
    writer.AddObject(*aircombattest::AircraftTestBuild(root));
    AddAircraft(161, UNIT_TYPE_FIGHTER);
    std::string path = modelmasters::UnitFile(161, "", 0);
    std::replace(path.begin(), path.end(), '\\', '/');
    Write(path, writer.GetBytes());
    C_RTSAirUnit* plane = NewAircraft(161, 0);
    ASSERT_NE(plane, nullptr);
    EXPECT_NE(LogText().find("more than 50 gun nodes"), std::string::npos);
    for (int part = aircraftparts::kFirstGunNode; part < aircraftparts::kFirstGunNode + aircraftparts::kGunNodeCount; ++part)
        EXPECT_NE(plane->GetPart(part), nullptr) << part;
    // Aiming with the nodes left out is harmless.
    AircraftPlaceAt(plane, {30.0f, 0.0f, 30.0f});
    ASSERT_TRUE(plane->GetMEC().AssignTarget(NewTarget({30.0f, 0.0f, 130.0f}), plane->GetGunWeapon()));
    plane->UpdateWeapons(20);
}

}  // namespace

namespace {

// The whole drop as the battle runs it: the object manager steps the transport through its run-in
// and drop, and the troopers through their jump, descent and landing.
TEST_F(AircraftWeaponsTest, TheBattleDropsAndLandsTheTransportsTroopers) {
    ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(512, 512));
    // At a transport's speed the five jump within the run.
    CFixedDataManager::GetInstancePtr()->GetUnitData(aircombattest::kAircraftTransportModel)->velmax = 220.0f;
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTransportModel, 0);
    ASSERT_NE(plane, nullptr);
    std::vector<C_RTSParatrooperUnit*> troopers;
    for (int i = 0; i < 5; ++i) troopers.push_back(plane->GetParatrooperAboard(static_cast<std::size_t>(i)));
    plane->TakeOff();
    ASSERT_TRUE(plane->IsInMap());
    plane->SetTargetPoint({256.0f, 0.0f, 256.0f});
    plane->LayAttackRun();
    ASSERT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_RUN_IN);
    bool dropped = false;
    int landed = 0;
    for (int frame = 0; frame < 6000 && landed < 5; ++frame) {
        manager->Control(20);
        dropped = dropped || plane->GetFlightPhase() == C_RTSAirUnit::ACTION_DROP;
        landed = static_cast<int>(std::count_if(troopers.begin(), troopers.end(), [](const C_RTSParatrooperUnit* t) {
            return t->GetState() == UNIT_STATE_IDLE && !t->IsDestroyed();
        }));
    }
    EXPECT_TRUE(dropped);
    EXPECT_EQ(plane->GetParatroopersDropped(), 5);
    EXPECT_EQ(landed, 5);
    for (const C_RTSParatrooperUnit* trooper : troopers) {
        EXPECT_TRUE(trooper->IsOnMap());
        EXPECT_EQ(trooper->GetTransportId(), -1);
        EXPECT_LE(std::abs(trooper->GetCell().x - trooper->GetLandingCell().x), 2);
        EXPECT_LE(std::abs(trooper->GetCell().z - trooper->GetLandingCell().z), 2);
        EXPECT_LE(std::abs(trooper->GetLandingCell().x - 256), 10);
        EXPECT_LE(std::abs(trooper->GetLandingCell().z - 256), 10);
    }
    EXPECT_TRUE(plane->GetPassengers().empty());
}

}  // namespace

namespace {

// A model holding the drop point the test gives it; it thinks nothing itself.
class AircraftWeaponsDropModel : public AI::BasicUnitAIModel {
public:
    using AI::BasicUnitAIModel::BasicUnitAIModel;
    void Update(bool) override {}
    void PushDropPoint(const vector3<float>& point) {
        AI::Goal goal(AI::Goal::GOTO_POS);
        goal.pos3D = point;
        PushGoal(goal);
    }
};

// The frames of a drop run until the transport has left its drop leg; the troopers it let go.
int AircraftWeaponsDropRun(AirCombatFixture& fixture, RTSObjectManager& manager, C_RTSAirUnit& plane,
                           std::uint32_t stepMs) {
    (void)fixture;
    bool dropping = false;
    for (int frame = 0; frame < 4000; ++frame) {
        manager.Control(stepMs);
        if (plane.GetFlightPhase() == C_RTSAirUnit::ACTION_DROP)
            dropping = true;
        else if (dropping)
            break;
    }
    EXPECT_TRUE(dropping);
    return plane.GetParatroopersDropped();
}

}  // namespace

// At the transports' speed in the unit table (250 km/h) the whole stick of five jumps on the drop
// leg, at the battle's finest and coarsest steps.
TEST_F(AircraftWeaponsTest, AtTheTableSpeedTheWholeStickJumpsOnTheDropLeg) {
    CFixedDataManager::GetInstancePtr()->GetUnitData(aircombattest::kAircraftTransportModel)->velmax = 250.0f;
    for (std::uint32_t step : {50u, 250u}) {
        SCOPED_TRACE(step);
        AI::SetUnitAIModelFactory([](C_RTSBaseUnit& unit) -> std::unique_ptr<AI::UnitAIModel> {
            return std::make_unique<AircraftWeaponsDropModel>(unit);
        });
        C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTransportModel, 0);
        AI::SetUnitAIModelFactory(nullptr);
        ASSERT_NE(plane, nullptr);
        ASSERT_EQ(plane->GetParatrooperCount(), 5);
        plane->TakeOff();
        for (int frame = 0; frame < 400 && !plane->IsInMap(); ++frame) manager->Control(step);
        ASSERT_TRUE(plane->IsInMap());
        auto* model = dynamic_cast<AircraftWeaponsDropModel*>(plane->GetAIModel());
        ASSERT_NE(model, nullptr);
        model->PushDropPoint({32.0f, 0.0f, 32.0f});
        plane->DropParatroopers();
        EXPECT_EQ(AircraftWeaponsDropRun(*this, *manager, *plane, step), 5);
        EXPECT_EQ(plane->GetParatrooperCount(), 0);
    }
}
