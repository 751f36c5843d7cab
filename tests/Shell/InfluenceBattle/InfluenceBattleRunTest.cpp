// Two enemy companies of a hundred soldiers on map 0, headless, through the game's start-up
// functions: the battle AI's world state is started with the battle, every army has its maps,
// the soldiers report their influence cells as they close on each other, each army's own map
// holds just the strength of the soldiers standing in it, its enemy map the enemy's, the frame
// updates the state once a frame, and the battle's end lets go of it. Two runs keep equal maps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Shell/BattleWorldState.h"
#include "Support/HeadlessBattleRun.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using AI::CRTSArmyAIData;
using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kSoldiersPerSide = 100;
// Twenty seconds of battle at the test speed (250 ms a frame).
constexpr int kTicks = 80;

struct T_Check {
    int registered = 0;       // soldiers standing in an influence cell
    int cellsMissing = 0;     // soldiers whose own cell holds no own influence
    float worstOwn = 0.0f;    // largest gap between an own map and its units
    float worstEnemy = 0.0f;  // the same for the enemy maps
};

// Each army's own and enemy maps rebuilt from the soldiers standing now, against the state's.
T_Check CheckMaps(const std::vector<int>& armies) {
    T_Check check;
    const AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    const float threshold = AI::RTSAIConstants().UNIT_MIN_PROPAGATED_VALUE;
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    for (int army : armies) {
        AI::RTSInfluenceMap own, enemy;
        own.Resize(world->GetWidth(), world->GetHeight());
        enemy.Resize(world->GetWidth(), world->GetHeight());
        for (const C_RTSBaseUnit* unit : objects->GetUnits()) {
            const auto* ground = dynamic_cast<const C_RTSTerrainUnit*>(unit);
            if (!ground || ground->GetZoneCell().x < 0) continue;
            const T_MpPto cell = ground->GetZoneCell();
            if (unit->GetArmyId() == army) {
                own.AddWithPropagation(cell.x, cell.z, unit->GetStrength(), threshold);
                ++check.registered;
            } else if (objects->GetArmy(army)->IsEnemy(unit->GetArmyId())) {
                enemy.AddWithPropagation(cell.x, cell.z, unit->GetStrength(), threshold);
            }
        }
        const CRTSArmyAIData* data = world->GetArmyData(army);
        for (int z = 0; z < world->GetHeight(); ++z) {
            for (int x = 0; x < world->GetWidth(); ++x) {
                const float ownGap = std::fabs(data->GetMap(CRTSArmyAIData::INF_MAP_MY_ARMY).Get(x, z) - own.Get(x, z));
                const float enemyGap =
                    std::fabs(data->GetMap(CRTSArmyAIData::INF_MAP_ENEMYS_ARMY).Get(x, z) - enemy.Get(x, z));
                check.worstOwn = std::max(check.worstOwn, ownGap);
                check.worstEnemy = std::max(check.worstEnemy, enemyGap);
            }
        }
        for (const C_RTSBaseUnit* unit : objects->GetUnits()) {
            const auto* ground = dynamic_cast<const C_RTSTerrainUnit*>(unit);
            if (!ground || ground->GetZoneCell().x < 0 || unit->GetArmyId() != army) continue;
            const vector3<float>& p = unit->GetPositionVector();
            const T_MpPto at{static_cast<int>(p.x), static_cast<int>(p.z)};
            if (!(world->GetInfluence(army, CRTSArmyAIData::INF_MAP_MY_ARMY, at) > 0.0f)) ++check.cellsMissing;
        }
    }
    return check;
}

struct T_InfluenceRun {
    bool ok = false;
    std::string error;
    bool installed = false;
    std::vector<int> armies;
    int width = 0, height = 0;
    T_Check atStart, atEnd;
    std::uint32_t updates = 0;
    std::uint64_t hash = 0;
    bool releasedAfter = false;
};

T_InfluenceRun RunInfluenceBattle() {
    T_InfluenceRun run;
    {
        Options options;
        options.gameDir = ZRHAB_GAME_DIR;
        options.soldiersPerSide = kSoldiersPerSide;
        options.render = false;
        options.tallies = false;
        options.gameSpeed = 5.0f;
        InfantryBattle battle(options);
        if (!battle.Start()) {
            run.error = battle.Error();
            return run;
        }
        run.installed = IsBattleWorldStateInstalled();
        const AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
        run.width = world->GetWidth();
        run.height = world->GetHeight();
        for (const RTSArmy* army : RTSObjectManager::GetInstancePtr()->GetArmies())
            if (world->GetArmyData(army->GetId())) run.armies.push_back(army->GetId());
        run.atStart = CheckMaps(run.armies);
        battle.CloseUnderTestOrders();
        const std::uint32_t before = world->GetUpdateCount();
        for (int tick = 0; tick < kTicks && battle.InBattle(); ++tick) battle.Tick();
        run.updates = world->GetUpdateCount() - before;
        run.atEnd = CheckMaps(run.armies);
        headlessrun::T_RunHash hash;
        for (int army : run.armies)
            for (int type = 0; type < CRTSArmyAIData::kMapTypes; ++type)
                for (float value : world->GetArmyData(army)->GetMap(type).cells) hash.Add(value);
        run.hash = hash.value;
        run.ok = battle.InBattle();
        if (!run.ok) run.error = "the battle ended early";
    }
    run.releasedAfter = !IsBattleWorldStateInstalled() &&
                        (!AI::CRTSWorldState::IsCreated() || !AI::CRTSWorldState::GetInstancePtr()->IsInitialised());
    return run;
}

TEST(InfluenceBattleRunTest, EachArmysInfluenceLiesWhereItsSoldiersStandAndTwoRunsAgree) {
    const T_InfluenceRun first = RunInfluenceBattle();
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.installed);
    // Map 0 is 1024 cells a side; influence cells are 32.
    EXPECT_EQ(first.width, 32);
    EXPECT_EQ(first.height, 32);
    ASSERT_EQ(first.armies.size(), 2u);
    for (const T_Check* check : {&first.atStart, &first.atEnd}) {
        EXPECT_GE(check->registered, 2 * kSoldiersPerSide - 10);
        EXPECT_EQ(check->cellsMissing, 0);
        EXPECT_LT(check->worstOwn, 1e-3f);
        EXPECT_LT(check->worstEnemy, 1e-3f);
    }
    EXPECT_EQ(first.updates, static_cast<std::uint32_t>(kTicks));
    EXPECT_TRUE(first.releasedAfter);
    std::fprintf(stderr,
                 "InfluenceBattleRunTest: %d soldiers in influence cells at the start, %d after %d frames; largest "
                 "gap own %g, enemy %g\n",
                 first.atStart.registered, first.atEnd.registered, kTicks, static_cast<double>(first.atEnd.worstOwn),
                 static_cast<double>(first.atEnd.worstEnemy));
    const T_InfluenceRun second = RunInfluenceBattle();
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.hash, first.hash);
}

}  // namespace
