#include "Shell/BattleScriptServices.h"

#include <cstddef>

#include <luabind/luabind.hpp>

#include "Manager/HeroCandidates.h"
#include "Rts/RTSArmy.h"
#include "Rts/ScriptExport.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/EnemiesControllerScriptBindings.h"
#include "Shell/UnitGroupScriptBindings.h"
#include "Shell/UnitScriptBindings.h"

namespace {

void RegisterBattleArmyBindings(lua_State* state) {
    if (state == nullptr) return;
    luabind::module(state)[
        luabind::class_<RTSArmy>("RTSArmy")
            .def("GetId", &RTSArmy::GetId)
            .def("GetFightingSide", &RTSArmy::GetFightingSide)
            .def("GetStrength", &RTSArmy::GetStrength)
            .def("CountLivingUnits", &RTSArmy::CountLivingUnits)
    ];
}

class CLuaBattleScriptGlobals final : public IBattleScriptGlobals {
public:
    void SetArmy(const char* name, RTSArmy* army) override {
        lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
        if (state == nullptr) return;
        if (army)
            luabind::globals(state)[name] = army;
        else
            luabind::globals(state)[name] = luabind::object();
    }
    void SetInteger(const char* name, int value) override {
        lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
        if (state == nullptr) return;
        luabind::globals(state)[name] = value;
    }
};

bool ReadCampaignCharacter(const TRTSCharacter* character, T_UnitCharacter* out) {
    out->name = character->name;
    out->kind = character->characterType;
    for (std::size_t i = 0; i < std::size(out->bonus); ++i)
        out->bonus[i] = i < character->bonus.size() ? character->bonus[i] : 1.0f;
    return true;
}

}  // namespace

void InstallBattleScriptServices() {
    static CLuaBattleScriptGlobals globals;
    AddMANScriptBindings(&RegisterBattleArmyBindings);
    AddRTSScriptBindings(&RegisterUnitScriptBindings);
    AddRTSScriptBindings(&RegisterEnemiesControllerScriptBindings);
    AddRTSScriptBindings(&RegisterUnitGroupScriptBindings);
    SetBattleScriptGlobals(&globals);
    SetBattleCharacterReader(&ReadCampaignCharacter);
}
