#include "Shell/BattleScriptServices.h"

#include <cstddef>
#include <vector>

#include <luabind/luabind.hpp>

#include "Manager/HeroCandidates.h"
#include "Rts/Ai/WorldStateScriptBindings.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/ScriptExport.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/EnemiesControllerScriptBindings.h"
#include "Shell/UnitGroupScriptBindings.h"
#include "Shell/UnitScriptBindings.h"

namespace {

unsigned int ArmyScriptUnitCount(const RTSArmy& army) { return static_cast<unsigned int>(army.GetUnits().size()); }

// The army's unit of that place in its list (0 first); nil outside the list or once it left the
// battle. The army keeps ids: the unit is looked up, never held.
C_RTSBaseUnit* ArmyScriptGetUnit(const RTSArmy& army, int index) {
    const std::vector<int>& units = army.GetUnits();
    if (index < 0 || static_cast<std::size_t>(index) >= units.size() || !RTSObjectManager::IsCreated()) return nullptr;
    return RTSObjectManager::GetInstancePtr()->GetUnit(units[static_cast<std::size_t>(index)]);
}

void RegisterBattleArmyBindings(lua_State* state) {
    if (state == nullptr) return;
    luabind::module(state)[
        luabind::class_<RTSArmy>("RTSArmy")
            .def("GetId", &RTSArmy::GetId)
            .def("GetFightingSide", &RTSArmy::GetFightingSide)
            .def("GetStrength", &RTSArmy::GetStrength)
            .def("CountLivingUnits", &RTSArmy::CountLivingUnits)
            .def("GetUnitCount", &ArmyScriptUnitCount)
            .def("GetUnit", &ArmyScriptGetUnit)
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

void InstallUnitScriptBindings() {
    AddRTSScriptBindings(&RegisterUnitScriptBindings);
    AddRTSScriptBindings(&RegisterEnemiesControllerScriptBindings);
    AddRTSScriptBindings(&RegisterUnitGroupScriptBindings);
    AddRTSScriptBindings(&AI::RegisterWorldStateScriptBindings);
}

void InstallBattleScriptServices() {
    static CLuaBattleScriptGlobals globals;
    AddMANScriptBindings(&RegisterBattleArmyBindings);
    InstallUnitScriptBindings();
    SetBattleScriptGlobals(&globals);
    SetBattleCharacterReader(&ReadCampaignCharacter);
}
