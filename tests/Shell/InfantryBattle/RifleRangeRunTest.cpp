// A computer's rifleman and an enemy soldier 110 m apart on open ground of map 0, headless, through
// the game's start-up functions, with nobody else in the battle: where the line of fire between them
// is clear the rifleman fires from there, well inside his rifle's reach, not only once he has come
// close.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Rts/ObjectManager.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitStatus.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using infantrybattle::InfantryBattle;

constexpr float kRrApart = 110.0f;
// The least distance that still counts as firing from afar: the two may step a little.
constexpr float kRrFar = 100.0f;
constexpr int kRrRifleman = 0;
// At the game speed 5 a frame is 250 ms of battle: 240 frames are a minute.
constexpr int kRrTicks = 240;

float RrFlat(const vector3<float>& a, const vector3<float>& b) { return std::hypot(a.x - b.x, a.z - b.z); }

C_RTSTerrainUnit* RrRifleman(int army) {
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(unit);
            terrain && terrain->GetArmyId() == army && terrain->IsInfantryUnit() &&
            terrain->GetUnitType() == kRrRifleman && !terrain->IsDestroyed())
            return terrain;
    return nullptr;
}

bool RrPlace(C_RTSTerrainUnit* unit, vector3<float> at, float heading) {
    if (!unit->GetValidDest(&at)) return false;
    unit->StopMovement();
    unit->SetPosition(at, true);
    unit->SetHeading(heading);
    unit->StopMovement();
    return true;
}

struct T_RrRun {
    std::string error;
    float placedApart = 0.0f;
    std::uint32_t shots = 0;
    float firstShotAt = -1.0f;  // the distance between the two at the rifleman's first shot
};

T_RrRun RrRun() {
    T_RrRun r;
    infantrybattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.soldiersPerSide = 10;
    options.render = false;
    options.tallies = false;
    options.gameSpeed = 5.0f;
    options.computerSides = true;
    InfantryBattle battle(options);
    if (!battle.Start()) {
        r.error = "start: " + battle.Error();
        return r;
    }
    C_RTSTerrainUnit* shooter = RrRifleman(options.nations[1]);
    C_RTSTerrainUnit* target = RrRifleman(options.nations[0]);
    if (!shooter || !target) {
        r.error = "no riflemen";
        return r;
    }
    // Everybody else leaves the battle: nobody sees them, nor do they see anybody.
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && unit != shooter && unit != target && unit->IsTerrainUnit()) {
            unit->SetOrder(AI::Order(AI::Order::STOP));
            unit->SetState(T_UnitStatus::INACTIVE);
        }
    // The first pair of places on a grid over the map, 110 m apart across x, with a clear line of
    // fire from the rifleman to the enemy.
    bool placed = false;
    for (float z = 200.0f; z <= 824.0f && !placed; z += 40.0f)
        for (float x = 200.0f; x + kRrApart <= 824.0f && !placed; x += 40.0f) {
            if (!RrPlace(shooter, {x, 0.0f, z}, 1.5707964f) || !RrPlace(target, {x + kRrApart, 0.0f, z}, 4.712389f))
                continue;
            placed = RrFlat(shooter->GetPositionVector(), target->GetPositionVector()) > kRrFar + 5.0f &&
                     shooter->HasLineOfFireToTarget(shooter, target, nullptr);
        }
    if (!placed) {
        r.error = "no open ground for the two on map 0";
        return r;
    }
    shooter->SetOrder(AI::Order(AI::Order::STOP));
    target->SetOrder(AI::Order(AI::Order::STOP));
    r.placedApart = RrFlat(shooter->GetPositionVector(), target->GetPositionVector());
    const std::uint32_t before = shooter->GetTimeStamps().GetShotCount();
    for (int tick = 0; tick < kRrTicks && battle.InBattle() && r.shots == 0; ++tick) {
        const float apart = RrFlat(shooter->GetPositionVector(), target->GetPositionVector());
        battle.Tick();
        r.shots = shooter->GetTimeStamps().GetShotCount() - before;
        if (r.shots > 0) r.firstShotAt = apart;
    }
    return r;
}

TEST(RifleRangeRunTest, ARiflemanFiresAtAnEnemyAHundredAndTenMetresOffInTheClear) {
    const T_RrRun r = RrRun();
    ASSERT_TRUE(r.error.empty()) << r.error;
    std::printf("placed %.0f m apart; the rifleman's first shot at %.0f m\n", r.placedApart, r.firstShotAt);
    ASSERT_GT(r.shots, 0u) << "the rifleman never fired";
    EXPECT_GE(r.firstShotAt, kRrFar) << "he fired only once he had come close";
}

}  // namespace
