// Two enemy companies of a hundred soldiers on map 0, headless, through the game's start-up
// functions, asked what the army scripts ask: each army's influence lies where its soldiers stand
// and sums to what the strength queries answer, a squad of the enemy sent onto a bridge is found
// as a group in the bridge's zone (and its pressure reaches the zones the bridge's neighbours
// open onto through the terrain data), the scripts reach the queries through RTSWorldState, a
// forward squad told to retreat falls back towards its own side, and two runs give one answer.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseUnit.h"
#include "Rts/CompoundGroup.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitGroup.h"
#include "Script/ScriptEngine.h"
#include "Support/HeadlessBattleRun.h"
#include "Support/InfantryBattleSetup.h"

namespace worldstatequeriesrun {

using AI::CRTSArmyAIData;
using AI::CRTSWorldState;
using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kSoldiersPerSide = 100;
constexpr int kTicks = 40;
constexpr int kBridgeSquad = 6;
constexpr int kRetreatSquad = 8;
constexpr int kRetreatTicks = 160;  // 40 s of battle at the longest step

struct T_QueryRun {
    bool ok = false;
    std::string error;
    int armies = 0;
    int soldiersWithoutOwnInfluence = 0;
    float strengthGap = 0.0f;      // the enemy's ground strength against GetEnemyTerrainPotential
    int bridgeId = -1;
    bool isBridge = false;
    unsigned groupsAll = 0, groupsAtBridge = 0;
    float bridgeSquadStrength = 0.0f, bridgeGroupStrength = 0.0f;
    bool mpuIsEnemy = false;
    float largestPressure = 0.0f;  // enemy strength the terrain data sends towards one zone
    double scriptWaypoints = -1;
    std::uint64_t hash = 0;
};

// A bridge's zone cells, or any choke point's when the map has no bridge.
int PickBridge(const AI::CTerrainTacticalDataManager& tactical) {
    int fallback = -1;
    for (const auto& choke : tactical.GetChokePoints()) {
        if (choke->GetType() == AI::CChokePoint::BRIDGE) return choke->GetId();
        if (fallback < 0) fallback = choke->GetId();
    }
    return fallback;
}

// Both runs: the same headless battle at five times its speed.
Options HeadlessOptions() {
    Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.soldiersPerSide = kSoldiersPerSide;
    options.render = false;
    options.tallies = false;
    options.gameSpeed = 5.0f;
    return options;
}

T_QueryRun RunQueries() {
    T_QueryRun run;
    const Options options = HeadlessOptions();
    InfantryBattle battle(options);
    if (!battle.Start()) {
        run.error = battle.Error();
        return run;
    }
    battle.CloseUnderTestOrders();
    for (int tick = 0; tick < kTicks && battle.InBattle(); ++tick) battle.Tick();
    if (!battle.InBattle()) {
        run.error = "the battle ended early";
        return run;
    }
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    CRTSWorldState* world = CRTSWorldState::GetInstancePtr();
    headlessrun::T_RunHash hash;
    const RTSArmy* defenders = objects->GetArmy(options.nations[0]);
    const RTSArmy* attackers = objects->GetArmy(options.nations[1]);
    if (!defenders || !attackers) {
        run.error = "no army for a side";
        return run;
    }
    run.armies = static_cast<int>(objects->GetArmies().size());

    // Influence where the soldiers stand, and the enemy strength the sums report.
    for (const RTSArmy* army : {defenders, attackers}) {
        float enemyStrength = 0.0f;
        for (C_RTSBaseUnit* unit : objects->GetUnits()) {
            if (!unit || unit->IsDead() || !unit->IsTerrainUnit()) continue;
            if (unit->GetArmyId() == army->GetId()) {
                const vector3<float>& p = unit->GetPositionVector();
                const T_MpPto at{static_cast<int>(p.x), static_cast<int>(p.z)};
                if (!(world->GetInfluence(army->GetId(), CRTSArmyAIData::INF_MAP_MY_ARMY, at) > 0.0f))
                    ++run.soldiersWithoutOwnInfluence;
            } else if (army->IsEnemy(unit->GetArmyId())) {
                enemyStrength += unit->GetStrength();
            }
        }
        const float reported = world->GetEnemyTerrainPotential(army);
        run.strengthGap = std::max(run.strengthGap, std::fabs(reported - enemyStrength));
        hash.Add(reported);
        hash.Add(world->GetAlliedTerrainPotential(army));
        for (const auto& zone : world->GetZonesWithUnitsInfo(army)) {
            hash.Add(static_cast<float>(zone.m_gameZoneId));
            hash.Add(zone.m_potencial);
        }
    }
    const C_RTSBaseUnit* mpu = world->GetEnemyTerrainMPU(defenders);
    run.mpuIsEnemy = mpu && mpu->GetArmyId() == attackers->GetId();
    if (mpu) hash.Add(static_cast<float>(mpu->GetId()));

    // A squad of attackers stepped onto the bridge: the defenders see it as a group in its zone.
    AI::CTerrainTacticalDataManager* tactical = AI::CTerrainTacticalDataManager::GetInstancePtr();
    run.bridgeId = PickBridge(*tactical);
    if (run.bridgeId < 0) {
        run.error = "the map has no choke point";
        return run;
    }
    const AI::CChokePoint* bridge = tactical->GetChokePoint(static_cast<unsigned char>(run.bridgeId));
    run.isBridge = bridge && bridge->GetType() == AI::CChokePoint::BRIDGE;
    std::vector<T_MpPto> bridgeCells;
    for (int z = 0; z < tactical->GetSizeZ() && bridgeCells.size() < kBridgeSquad; z += 2)
        for (int x = 0; x < tactical->GetSizeX() && bridgeCells.size() < kBridgeSquad; x += 2)
            if (tactical->GetZoneId(T_MpPto{x, z}) == run.bridgeId) bridgeCells.push_back({x, z});
    int moved = 0;
    for (C_RTSBaseUnit* unit : objects->GetUnits()) {
        if (moved >= static_cast<int>(bridgeCells.size())) break;
        // Soldiers standing on the map's cells, where the analyser looks for them.
        if (!unit || unit->IsDead() || !unit->IsOnMap() || unit->GetArmyId() != attackers->GetId() ||
            !unit->IsInfantryUnit())
            continue;
        const T_MpPto cell = bridgeCells[static_cast<std::size_t>(moved++)];
        unit->SetPosition(vector3<float>{static_cast<float>(cell.x) + 0.5f, unit->GetPositionVector().y,
                                         static_cast<float>(cell.z) + 0.5f});
        run.bridgeSquadStrength += unit->GetStrength();
    }
    float total = 0.0f;
    unsigned count = 0;
    for (const auto& group : world->GetEnemyArmiesGroups(defenders, total, count)) {
        hash.Add(group.m_potencial);
        hash.Add(group.m_center.x);
        hash.Add(group.m_center.z);
    }
    run.groupsAll = count;

    const auto& atBridge =
        world->GetEnemyArmiesGroups(defenders, static_cast<unsigned char>(run.bridgeId), total, count);
    run.groupsAtBridge = count;
    run.bridgeGroupStrength = total;
    for (const auto& group : atBridge) hash.Add(group.m_potencial);

    // The terrain data reads the same groups through the analyser.
    for (const auto& choke : tactical->GetChokePoints()) {
        for (const auto& connection : choke->GetZoneConnections()) {
            float pressure = 0.0f;
            tactical->GetEnemyPotentialInConnectionsToZone(defenders->GetId(),
                                                           static_cast<unsigned char>(connection.GetConnectedZoneId()),
                                                           true, pressure);
            hash.Add(pressure);
            run.largestPressure = std::max(run.largestPressure, pressure);
        }
    }

    // Positions drawn from the battle's generator, seeded by the battle's start.
    const vector3<float> from = defenders->GetPosition(), to = attackers->GetPosition();
    for (int side : {0, 1})
        for (const auto& p : world->GetFlankWaypoints(from, to, side, 300, 8, 4)) {
            hash.Add(p.x);
            hash.Add(p.z);
        }
    vector3<float> better{};
    if (world->GetBetterAdvancedPosition(from, to, 200, 0, 5000, better)) {
        hash.Add(better.x);
        hash.Add(better.z);
    }

    // The scripts ask the same object.
    lua_State* L = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    if (L && luaL_dostring(L, "local w = RTSWorldState:GetFlankWaypoints(Vector3(100, 0, 100), Vector3(100, 0, 1000), "
                              "0, 300, 10, 4) worldStateQueriesRun = #w") == 0) {
        lua_getglobal(L, "worldStateQueriesRun");
        run.scriptWaypoints = lua_tonumber(L, -1);
        lua_pop(L, 1);
    } else if (L) {
        run.error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return run;
    }
    run.hash = hash.value;
    run.ok = true;
    return run;
}

TEST(WorldStateQueriesRunTest, InfluenceGroupsAtTheBridgeAndTwoRunsAgree) {
    const T_QueryRun first = RunQueries();
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.armies, 2);
    EXPECT_EQ(first.soldiersWithoutOwnInfluence, 0);
    EXPECT_LT(first.strengthGap, 1e-2f);
    EXPECT_TRUE(first.mpuIsEnemy);
    EXPECT_GE(first.groupsAll, 2u) << "the company and the squad on the bridge";
    EXPECT_TRUE(first.isBridge) << "choke point " << first.bridgeId;
    EXPECT_GE(first.groupsAtBridge, 1u) << "choke point " << first.bridgeId;
    EXPECT_LT(first.groupsAtBridge, first.groupsAll);
    EXPECT_GE(first.bridgeGroupStrength, first.bridgeSquadStrength * 0.99f);
    EXPECT_GT(first.scriptWaypoints, 1.0);
    EXPECT_GT(first.largestPressure, 0.0f) << "the terrain data reads the analyser's groups";
    std::fprintf(stderr,
                 "WorldStateQueriesRunTest: choke point %d: %u of %u enemy groups, strength %g (squad %g); largest "
                 "pressure on a zone %g\n",
                 first.bridgeId, first.groupsAtBridge, first.groupsAll, static_cast<double>(first.bridgeGroupStrength),
                 static_cast<double>(first.bridgeSquadStrength), static_cast<double>(first.largestPressure));
    const T_QueryRun second = RunQueries();
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.hash, first.hash);
}

struct T_RetreatRun {
    bool ok = false;
    std::string error;
    int members = 0;
    bool ordered = false;
    float backBefore = 0.0f, backAfter = 0.0f;  // the squad's centre along the axis from the enemy to its side
    float homeBefore = 0.0f, homeAfter = 0.0f;  // its distance to its army's starting centre
    float homeLine = 0.0f;                       // the army's starting centre along the same axis
    std::uint64_t hash = 0;
};

// The mean position of a side's soldiers on the map.
bool SideCentre(int armyId, vector3<float>* out) {
    vector3<float> sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && !unit->IsDead() && unit->IsOnMap() && unit->GetArmyId() == armyId)
            sum += unit->GetPositionVector(), ++count;
    if (count == 0) return false;
    *out = sum * (1.0f / static_cast<float>(count));
    return true;
}

float FlatDistance(const vector3<float>& a, const vector3<float>& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// The defenders' soldiers standing farthest forward are grouped and told to retreat; the battle
// runs on through its own frames while the group's centre is watched.
T_RetreatRun RunRetreat() {
    T_RetreatRun run;
    const Options options = HeadlessOptions();
    InfantryBattle battle(options);
    if (!battle.Start()) {
        run.error = battle.Error();
        return run;
    }
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    RTSArmy* defenders = objects->GetArmy(options.nations[0]);
    const RTSArmy* attackers = objects->GetArmy(options.nations[1]);
    vector3<float> home{}, enemyHome{};
    if (!defenders || !attackers || !SideCentre(defenders->GetId(), &home) ||
        !SideCentre(attackers->GetId(), &enemyHome)) {
        run.error = "no army for a side";
        return run;
    }
    vector3<float> back{home.x - enemyHome.x, 0.0f, home.z - enemyHome.z};
    const float length = std::sqrt(back.x * back.x + back.z * back.z);
    if (!(length > 1.0f)) {
        run.error = "the two sides start in one place";
        return run;
    }
    back = back * (1.0f / length);
    const auto along = [&back](const vector3<float>& p) { return p.x * back.x + p.z * back.z; };
    run.homeLine = along(home);

    // The test orders lead single soldiers: first out of the formations the sides start in, as
    // the player breaks a formation up before he sends its soldiers one by one.
    for (RTSArmy* army : {defenders, objects->GetArmy(options.nations[1])}) {
        if (!army) continue;
        std::vector<const IRTSGroupFormation*> formations;
        for (int i = 0; i < army->GetGroupSlots(); ++i)
            if (const RTSCompoundGroup* group = army->GetCompoundGroup(i))
                for (const std::shared_ptr<RTSCompoundGroup>& member : group->GetGroups())
                    if (member && member->GetFormation()) formations.push_back(member->GetFormation());
        for (const IRTSGroupFormation* formation : formations) army->DetachFormation(formation);
    }
    battle.CloseUnderTestOrders();
    for (int tick = 0; tick < kTicks && battle.InBattle(); ++tick) battle.Tick();
    if (!battle.InBattle()) {
        run.error = "the battle ended early";
        return run;
    }

    std::vector<C_RTSBaseUnit*> forward;
    for (C_RTSBaseUnit* unit : objects->GetUnits())
        if (unit && !unit->IsDead() && unit->IsOnMap() && unit->IsInfantryUnit() &&
            unit->GetArmyId() == defenders->GetId())
            forward.push_back(unit);
    std::stable_sort(forward.begin(), forward.end(), [&along](const C_RTSBaseUnit* a, const C_RTSBaseUnit* b) {
        const float pa = along(a->GetPositionVector()), pb = along(b->GetPositionVector());
        return pa != pb ? pa < pb : a->GetId() < b->GetId();
    });
    if (forward.size() > static_cast<std::size_t>(kRetreatSquad)) forward.resize(kRetreatSquad);

    headlessrun::T_RunHash hash;
    {
        RTSUnitGroup squad(1, defenders);
        for (C_RTSBaseUnit* unit : forward) squad.AddUnit(unit);
        run.members = squad.GetMemberCount();
        vector3<float> centre{};
        if (!squad.ComputeCenter(&centre)) {
            run.error = "the squad has no soldier on the ground";
            return run;
        }
        run.backBefore = along(centre);
        run.homeBefore = FlatDistance(centre, home);
        run.ordered = squad.Retreat();
        for (int tick = 0; tick < kRetreatTicks && battle.InBattle(); ++tick) battle.Tick();
        if (!squad.ComputeCenter(&centre)) {
            run.error = "the squad fell";
            return run;
        }
        run.backAfter = along(centre);
        run.homeAfter = FlatDistance(centre, home);
        hash.Add(centre.x);
        hash.Add(centre.z);
    }
    hash.Add(battle.StateHash());
    run.hash = hash.value;
    run.ok = true;
    return run;
}

TEST(WorldStateQueriesRunTest, ForwardSquadToldToRetreatFallsBackTowardsItsSide) {
    const T_RetreatRun first = RunRetreat();
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.members, kRetreatSquad);
    ASSERT_TRUE(first.ordered) << "the world state offers no cell to fall back to";
    std::fprintf(stderr,
                 "WorldStateQueriesRunTest: retreating squad from %g to %g along the way home; %g to %g from its "
                 "side's start; its side's start line at %g\n",
                 static_cast<double>(first.backBefore), static_cast<double>(first.backAfter),
                 static_cast<double>(first.homeBefore), static_cast<double>(first.homeAfter),
                 static_cast<double>(first.homeLine));
    EXPECT_GT(first.backAfter - first.backBefore, 15.0f) << "the squad did not fall back";
    // From the front of its formation the squad falls back to its side's lines; the cell it is
    // sent to may lie beside and behind the starting centre, so the line is the measure.
    EXPECT_LT(first.backBefore, first.homeLine) << "the squad did not start ahead of its side";
    EXPECT_GT(first.backAfter, first.homeLine - 5.0f) << "the squad did not reach its side's lines";
    const T_RetreatRun second = RunRetreat();
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.hash, first.hash);
}

}  // namespace worldstatequeriesrun
