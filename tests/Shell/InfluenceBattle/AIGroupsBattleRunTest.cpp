// The AI groups in a whole battle started through the game's start-up functions: the recipes are
// read from the game folder's tables with the battle AI, every army's own pool holds its soldiers
// from the start, a request made through the world state is served from an army's pool the way
// the army's model serves it, the same battle seed picks the same substitutes, a general's
// resource moves between pools, and the battle's end lets go of recipes and distributor.
#include <gtest/gtest.h>

#include <lua5.1/lua.h>

#include <string>
#include <vector>

#include "Rts/Ai/AIGroups.h"
#include "Rts/Ai/GeneralUnitAIModel.h"
#include "Rts/Ai/GroupAIModels.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Script/ScriptEngine.h"
#include "Shell/BattleWorldState.h"
#include "Support/InfantryBattleSetup.h"

namespace aigroupsbattle {

using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kSoldiersPerSide = 40;

struct T_GroupsRun {
    bool ok = false;
    std::string error;
    std::size_t recipes = 0;
    bool distributor = false;
    std::vector<std::size_t> poolSizes;
    bool sameOwnPool = false;
    float served = 0.0f;
    std::vector<std::pair<int, float>> picks;
    bool movedToGeneral = false;
    bool movedBack = false;
    int scriptClasses = 0;
    bool recipesGoneAfter = false;
    bool distributorGoneAfter = false;
};

T_GroupsRun RunGroupsBattle() {
    T_GroupsRun run;
    {
        Options options;
        options.gameDir = ZRHAB_GAME_DIR;
        options.soldiersPerSide = kSoldiersPerSide;
        options.render = false;
        options.tallies = false;
        InfantryBattle battle(options);
        if (!battle.Start()) {
            run.error = battle.Error();
            return run;
        }
        run.recipes = AI::CRTSAIGroupsManager::GetInstancePtr()->GetRecipes().size();
        AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
        run.distributor = world->GetAIGroupsDistributor() != nullptr;
        std::vector<int> armies;
        for (const RTSArmy* army : RTSObjectManager::GetInstancePtr()->GetArmies()) armies.push_back(army->GetId());
        for (int army : armies) {
            const AI::CRTSArmyAIData* data = world->GetArmyData(army);
            run.poolSizes.push_back(data && data->GetOwnPool() ? data->GetOwnPool()->Count(AI::RTS_TERRAIN_UNIT_AI_RESOURCE)
                                                               : 0u);
        }
        if (armies.empty()) {
            run.error = "no armies";
            return run;
        }
        // The army's model holds the pool its units already report to.
        AI::IArmyWorldState* sets = GetBattleArmyResourceSets();
        auto* pool = static_cast<AI::AIResourceManager*>(sets->AddResourceSet(armies[0]));
        run.sameOwnPool = pool == world->GetArmyData(armies[0])->GetOwnPool();
        const AI::RTSAIGroup assault = AI::CRTSAIGroupsManager::GetInstancePtr()->GetAIGroup("ASSAULT", 10);
        const unsigned id = world->AddAIGroupRequest(assault);
        if (sets->HasPendingResourceRequests()) sets->ProcessResourceRequests(pool);
        const AI::RTSAIGroup result = world->GetAIGroupRequestResult(id);
        for (const auto& [type, number] : result.GetUnitTypes()) {
            run.served += number;
            if (number > 0.0f) run.picks.emplace_back(type, number);
        }
        // A general takes a soldier from the army's pool into his and gives it back.
        AI::IGeneralWorldState& generals = AI::GeneralAI::GetWorldState();
        auto* generalPool = static_cast<AI::AIResourceManager*>(generals.AddResourceSet(armies[0]));
        C_RTSTerrainUnit* soldier = nullptr;
        for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
            if (unit->GetArmyId() == armies[0] && (soldier = dynamic_cast<C_RTSTerrainUnit*>(unit))) break;
        if (soldier && generalPool && generalPool != pool) {
            generals.MoveUnitResource(*soldier, generals.GetMainResourceSet(armies[0]), generalPool);
            run.movedToGeneral = generalPool->Contains(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, soldier) &&
                                 !pool->Contains(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, soldier);
            generals.MoveUnitResource(*soldier, generalPool, generals.GetMainResourceSet(armies[0]));
            run.movedBack = pool->Contains(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, soldier);
        }
        // The plans' scripts see the classes.
        if (lua_State* L = Script::ScriptEngine::GetInstancePtr()->GetLuaState()) {
            for (const char* name : {"RTSAIGroup", "RTSAIGroupsManager", "RTSAIGroupsDistributor", "AIResource",
                                     "RTSUnitAIResource", "AIResourceManager"}) {
                lua_getglobal(L, name);
                run.scriptClasses += lua_isnil(L, -1) ? 0 : 1;
                lua_pop(L, 1);
            }
        }
        run.ok = battle.InBattle();
        if (!run.ok) run.error = "the battle ended early";
    }
    run.recipesGoneAfter = AI::CRTSAIGroupsManager::GetInstancePtr()->GetRecipes().empty();
    run.distributorGoneAfter =
        !AI::CRTSWorldState::IsCreated() || AI::CRTSWorldState::GetInstancePtr()->GetAIGroupsDistributor() == nullptr;
    return run;
}

TEST(AIGroupsBattleRunTest, RecipesPoolsAndRequestsLiveWithTheBattle) {
    const T_GroupsRun first = RunGroupsBattle();
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.recipes, 5u);
    EXPECT_TRUE(first.distributor);
    ASSERT_EQ(first.poolSizes.size(), 2u);
    for (std::size_t size : first.poolSizes) EXPECT_GE(size, static_cast<std::size_t>(kSoldiersPerSide - 5));
    EXPECT_TRUE(first.sameOwnPool);
    EXPECT_FLOAT_EQ(first.served, 10.0f) << "made up from the army's soldiers";
    EXPECT_TRUE(first.movedToGeneral);
    EXPECT_TRUE(first.movedBack);
    EXPECT_EQ(first.scriptClasses, 6);
    EXPECT_TRUE(first.recipesGoneAfter);
    EXPECT_TRUE(first.distributorGoneAfter);
    const T_GroupsRun second = RunGroupsBattle();
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.picks, first.picks) << "the same battle seed, the same substitutes";
}

}  // namespace aigroupsbattle
