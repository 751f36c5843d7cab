// The computer's aircraft in a campaign's battle: nothing but its army plan sends them (the
// mission leaves the sides to their army AI and no test order moves them). Its fighters, bombers
// and transport take off, strike or drop, and come back off the map.
#include <gtest/gtest.h>

#include <lua5.1/lua.h>

#include <map>
#include <set>
#include <string>

#include "Config/Config.h"
#include "Rts/AirUnit.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Script/ScriptEngine.h"
#include "Shell/AIManagerServices.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Support/CombinedBattleSetup.h"

namespace {

namespace cb = combinedbattle;

// Frames at the most; the sorties are over in about 250.
constexpr int kMaxTicks = 6000;

// The counts of the army plan's own record (RTSAI.stats) of the army.
std::map<std::string, int> PlanStats(int armyId) {
    std::map<std::string, int> counts;
    lua_State* L = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    if (!L) return counts;
    const int top = lua_gettop(L);
    lua_getglobal(L, "RTSAI");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "stats");
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, armyId);
            if (lua_istable(L, -1)) {
                lua_pushnil(L);
                while (lua_next(L, -2) != 0) {
                    if (lua_type(L, -2) == LUA_TSTRING && lua_isnumber(L, -1))
                        counts[lua_tostring(L, -2)] = static_cast<int>(lua_tonumber(L, -1));
                    lua_pop(L, 1);
                }
            }
        }
    }
    lua_settop(L, top);
    return counts;
}

struct T_AirRun {
    bool started = false;
    std::string error;
    int computerAircraft = 0;
    std::set<int> flew, cameBack;  // aircraft ids seen over the map, and seen back off it alive
    int bombs = 0, hurtByBombs = 0, paratroopersLanded = 0;
    std::map<std::string, int> stats;
};

T_AirRun RunComputerAircraft() {
    T_AirRun run;
    C_Config* config = C_Config::GetInstancePtr();
    const int savedGameMode = config->gameMode;
    config->gameMode = 1;
    {
        cb::Options options;
        options.gameDir = ZRHAB_GAME_DIR;
        // The player's side holds the ground without flak, fighters or ships: the computer's
        // aircraft come home from their sorties.
        options.mix[0] = cb::T_ForceMix{};
        options.mix[0].company = 12;
        options.mix[0].tanks = 1;
        options.mix[1] = cb::T_ForceMix{};
        options.mix[1].company = 20;
        options.mix[1].tanks = 2;
        options.mix[1].fighters = 2;
        options.mix[1].bombers = 2;
        options.mix[1].airTransports = 1;
        options.installServices = [] {
            InstallBattleScriptServices();
            InstallPlannerParameterScriptBindings();
            InstallAIManager();
        };
        cb::CombinedBattle battle(options);
        run.started = battle.Start();
        run.error = battle.Error();
        if (run.started) {
            RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
            const int computer = options.nations[1];
            for (int i = 1; i <= kMaxTicks && battle.InBattle(); ++i) {
                battle.Tick();
                run.computerAircraft = 0;
                for (C_RTSBaseUnit* unit : objects->GetUnits()) {
                    auto* aircraft = RTSCasts::GetAirUnit(unit);
                    if (!aircraft || aircraft->GetArmyId() != computer) continue;
                    ++run.computerAircraft;
                    if (aircraft->IsDestroyed()) continue;
                    if (aircraft->IsInMap())
                        run.flew.insert(aircraft->GetId());
                    else if (run.flew.count(aircraft->GetId()))
                        run.cameBack.insert(aircraft->GetId());
                }
                // Every aircraft flew, and the bombers and fighters are home again (the transport
                // leaves its army once home).
                run.stats = PlanStats(computer);
                if (static_cast<int>(run.flew.size()) == 5 && run.cameBack.size() >= 4 && run.stats["sortiesOver"] >= 3)
                    break;
            }
            run.stats = PlanStats(computer);
            const cb::T_KindTallies& k = battle.KindTallies();
            run.bombs = k.bombs;
            run.hurtByBombs = k.groundUnitsHurtByBombs;
            run.paratroopersLanded = k.paratroopersLanded;
        }
    }
    config->gameMode = savedGameMode;
    return run;
}

TEST(ComputerAircraftRunTest, TheArmyPlanFliesEachTypesSortieAndBringsItHome) {
    const T_AirRun run = RunComputerAircraft();
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.flew.size(), 5u) << "every aircraft of the computer took off";
    EXPECT_GE(run.cameBack.size(), 4u) << "the fighters and bombers came back off the map";
    EXPECT_GT(run.bombs, 0) << "the bombers bombed";
    EXPECT_GT(run.hurtByBombs, 0) << "on the player's units";
    EXPECT_GT(run.paratroopersLanded, 0) << "the transport dropped its paratroopers";
    // One sortie a type (fighters, level bombers, transport), each of the type's free aircraft.
    EXPECT_GE(run.stats.at("sorties"), 3);
    EXPECT_GE(run.stats.at("aircraftSent"), 5);
    EXPECT_GE(run.stats.at("sortiesOver"), 3);
    EXPECT_GE(run.stats.at("calledHome"), 1) << "the fighters were called home after their sweep";
}

}  // namespace
