// Two companies on map 0, headless, through the game's start-up functions, each standing as one
// formation: the computer's formation is marched on the player's, which waits. The march ends
// where an enemy comes within the reach at least half the marching soldiers have, not where the
// enemy is first in sight (nor in a mortar's reach); both formations break up there and fight, and each side's soldiers fire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Rts/Ai/Formation.h"
#include "Rts/Ai/FormationServices.h"
#include "Rts/CompoundGroup.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitGroup.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using infantrybattle::InfantryBattle;

constexpr int kFmSoldiers = 20;
// At the game speed 5 a frame is 250 ms of battle: 600 frames are two and a half minutes.
constexpr int kFmTicks = 600;
// How far the nearest soldiers of two formations may stand inside their centres' distance.
constexpr float kFmRowsSpread = 60.0f;

std::vector<C_RTSTerrainUnit*> FmGroundUnits(int army) {
    std::vector<C_RTSTerrainUnit*> units;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(unit);
            terrain && terrain->GetArmyId() == army && !terrain->IsDestroyed() && terrain->IsOnMap())
            units.push_back(terrain);
    return units;
}

vector3<float> FmCentre(const std::vector<C_RTSTerrainUnit*>& units) {
    vector3<float> sum{};
    for (const C_RTSTerrainUnit* unit : units) sum += unit->GetPositionVector();
    return units.empty() ? sum : sum / static_cast<float>(units.size());
}

// The army's ground units laid out as an attack formation where they stand, facing the point.
AI::Formation* FmForm(RTSArmy& army, const std::vector<C_RTSTerrainUnit*>& units, const vector3<float>& facing) {
    RTSUnitGroup group(-1, nullptr);
    for (C_RTSTerrainUnit* unit : units) group.AddUnit(unit);
    const vector3<float> centre = FmCentre(units);
    return dynamic_cast<AI::Formation*>(army.CreateFormation(0, centre, facing - centre, &group, -1));
}

float FmFlat(const vector3<float>& a, const vector3<float>& b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct T_FmRun {
    std::string error;
    float startDistance = 0.0f;
    float commonReach = 0.0f;
    float breakDistance = -1.0f;  // between the centres when the marching formation broke up
    bool waitingBroke = false;
    std::uint32_t marchingShots = 0, waitingShots = 0;
    int marchingLosses = 0, waitingLosses = 0;
};

T_FmRun FmRun() {
    T_FmRun r;
    infantrybattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.soldiersPerSide = kFmSoldiers;
    options.render = false;
    options.tallies = false;
    options.gameSpeed = 5.0f;
    InfantryBattle battle(options);
    if (!battle.Start()) {
        r.error = "start: " + battle.Error();
        return r;
    }
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    RTSArmy* waiting = objects->GetArmy(options.nations[0]);
    RTSArmy* marching = objects->GetArmy(options.nations[1]);
    if (!waiting || !marching) {
        r.error = "no armies";
        return r;
    }
    const std::vector<C_RTSTerrainUnit*> marchers = FmGroundUnits(marching->GetId());
    const std::vector<C_RTSTerrainUnit*> waiters = FmGroundUnits(waiting->GetId());
    AI::Formation* march = FmForm(*marching, marchers, FmCentre(waiters));
    AI::Formation* wait = FmForm(*waiting, waiters, FmCentre(marchers));
    if (!march || !wait) {
        r.error = "the sides could not be formed up";
        return r;
    }
    // Formed up where they stand first.
    auto formed = [](const AI::Formation* f) { return f->IsWaiting() && f->HasLevelsWithState(AI::FormationLevel::FORMED); };
    for (int i = 0; i < 400 && !(formed(march) && formed(wait)); ++i) battle.Tick();
    if (!formed(march) || !formed(wait)) {
        r.error = "the formations did not form up";
        return r;
    }
    std::map<int, std::uint32_t> before;
    for (const C_RTSTerrainUnit* unit : marchers) before[unit->GetId()] = unit->GetTimeStamps().GetShotCount();
    for (const C_RTSTerrainUnit* unit : waiters) before[unit->GetId()] = unit->GetTimeStamps().GetShotCount();
    std::vector<int> marcherIds, waiterIds;
    for (const C_RTSTerrainUnit* unit : marchers) marcherIds.push_back(unit->GetId());
    for (const C_RTSTerrainUnit* unit : waiters) waiterIds.push_back(unit->GetId());
    r.startDistance = FmFlat(FmCentre(marchers), FmCentre(waiters));
    // The reach at least half the marching units have.
    std::vector<float> reaches;
    for (const C_RTSTerrainUnit* unit : marchers)
        if (const float reach = AI::FormationServices::Units()->GetWeaponReach(unit); reach > 0.0f) reaches.push_back(reach);
    std::sort(reaches.begin(), reaches.end(), std::greater<float>());
    if (reaches.empty()) {
        r.error = "the marching side is unarmed";
        return r;
    }
    r.commonReach = reaches[(reaches.size() - 1) / 2];

    // The march of the computer's planner: to the enemy's centre, facing it.
    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = wait->GetCentre();
    march->SetOrder(order);
    for (int tick = 0; tick < kFmTicks && battle.InBattle(); ++tick) {
        battle.Tick();
        if (!battle.InBattle()) break;
        if (r.breakDistance < 0.0f && march->HasLevelsWithState(AI::FormationLevel::BROKEN))
            r.breakDistance = FmFlat(FmCentre(FmGroundUnits(marching->GetId())), FmCentre(FmGroundUnits(waiting->GetId())));
        r.waitingBroke = r.waitingBroke || wait->HasLevelsWithState(AI::FormationLevel::BROKEN);
        r.marchingShots = r.waitingShots = 0;
        for (int id : marcherIds)
            if (const C_RTSBaseUnit* unit = objects->GetUnit(id)) r.marchingShots += unit->GetTimeStamps().GetShotCount() - before[id];
        for (int id : waiterIds)
            if (const C_RTSBaseUnit* unit = objects->GetUnit(id)) r.waitingShots += unit->GetTimeStamps().GetShotCount() - before[id];
        r.marchingLosses = static_cast<int>(marchers.size() - FmGroundUnits(marching->GetId()).size());
        r.waitingLosses = static_cast<int>(waiters.size() - FmGroundUnits(waiting->GetId()).size());
    }
    return r;
}

TEST(FormationMarchRunTest, AMarchOnTheEnemyEndsWithinTheSoldiersReachAndBothFormationsFight) {
    const T_FmRun r = FmRun();
    ASSERT_TRUE(r.error.empty()) << r.error;
    std::printf("%.0f m apart, reach %.0f m; the march broke up at %.0f m; marching side fired %u shots and lost %d, waiting side "
                "fired %u and lost %d\n",
                r.startDistance, r.commonReach, r.breakDistance, r.marchingShots, r.marchingLosses, r.waitingShots, r.waitingLosses);
    // The sides see each other from the start: a march that ended at first sight would not set off.
    ASSERT_GT(r.startDistance, r.commonReach + kFmRowsSpread);
    ASSERT_GE(r.breakDistance, 0.0f) << "the marching formation never broke up";
    EXPECT_LT(r.breakDistance, r.commonReach + kFmRowsSpread) << "it broke up before its soldiers reached an enemy";
    EXPECT_GT(r.breakDistance, r.commonReach - kFmRowsSpread) << "it walked on into the enemy";
    EXPECT_TRUE(r.waitingBroke) << "the waiting formation fights too";
    EXPECT_GT(r.marchingShots, 0u);
    EXPECT_GT(r.waitingShots, 0u);
    EXPECT_GT(r.marchingLosses + r.waitingLosses, 0);
}

}  // namespace
