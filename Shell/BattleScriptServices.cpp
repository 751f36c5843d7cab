/*
 * Connects battles with the Lua scripts: it registers the army, map cell and battle-state names,
 * sets script globals for the battle, and copies campaign characters into battle units.
 * InstallBattleScriptServices hands over the registrars and hooks; the registrars do their work
 * later, when they are called with a Lua state. The small free functions adapt C++ calls to forms
 * luabind can bind, and their null results reach the script as nil.
 */
#include "Shell/BattleScriptServices.h"

#include <cstddef>
#include <vector>

#include <luabind/luabind.hpp>

#include "Manager/HeroCandidates.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/WorldStateScriptBindings.h"
#include "Rts/BaseUnit.h"
#include "Rts/MapCell.h"
#include "Rts/TerrainUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/ScriptExport.h"
#include "Rts/UnitGroup.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/EnemiesControllerScriptBindings.h"
#include "Shell/UnitGroupScriptBindings.h"
#include "Shell/UnitScriptBindings.h"

namespace {

// Every unit that joined the army, crews included: the range of GetUnit.
unsigned int ArmyScriptJoinedUnitCount(const RTSArmy& army) { return static_cast<unsigned int>(army.GetUnits().size()); }

// The army's unit of that place in its list (0 first); nil outside the list or once it left the
// battle. The army keeps ids: the unit is looked up, never held.
C_RTSBaseUnit* ArmyScriptGetUnit(const RTSArmy& army, int index) {
    const std::vector<int>& units = army.GetUnits();
    // The sign is tested before the cast to an unsigned type. With 3 units, indexes 0 to 2 pass,
    // while -1 and 3 give nil. The count to loop over is GetJoinedUnitCount, which is the size of
    // this same list.
    if (index < 0 || static_cast<std::size_t>(index) >= units.size() || !RTSObjectManager::IsCreated()) return nullptr;
    return RTSObjectManager::GetInstancePtr()->GetUnit(units[static_cast<std::size_t>(index)]);
}

// The unit is handed over as its base object; a null unit stays null through the cast.
bool ArmyScriptIsEnemy(const RTSArmy& army, const C_RTSBaseUnit* unit) { return army.IsEnemy(static_cast<const CRTSBaseObject*>(unit)); }
bool ArmyScriptIsAllied(const RTSArmy& army, const C_RTSBaseUnit* unit) { return army.IsAllied(unit); }

// The formation the army made in the slot (-1 the first free one), nil when it made none.
AI::Formation* ArmyScriptCreateFormation(RTSArmy& army, int type, const vector3<float>& position,
                                         const vector3<float>& direction, const RTSUnitGroup* units, int slot) {
    // The army returns a more general type, so the cast narrows it to the class the scripts use. A
    // null or an object of another class gives nil.
    return dynamic_cast<AI::Formation*>(army.CreateFormation(type, position, direction, units, slot));
}

// Names here are what scripts call, so renaming one breaks scripts even though the C++ still
// compiles. Entries that point to ArmyScript functions take the army as first argument, which
// luabind fills from the object before the colon.
void RegisterBattleArmyBindings(lua_State* state) {
    if (state == nullptr) return;
    luabind::module(state)[
        luabind::class_<RTSArmy>("RTSArmy")
            .def("IsEnemy", &ArmyScriptIsEnemy)
            .def("IsAllied", &ArmyScriptIsAllied)
            .def("GetUnitCount", &RTSArmy::GetUnitCount)
            .def("GetTerrainUnitCount", &RTSArmy::GetTerrainUnitCount)
            .def("GetAliveTerrainUnitCount", &RTSArmy::GetAliveTerrainUnitCount)
            .def("GetNationId", &RTSArmy::GetNationId)
            .def("CreateFormation", &ArmyScriptCreateFormation)
            .def("HaveAvailableNavalUnits", &RTSArmy::HaveAvailableNavalUnits)
            .def("HaveAvailableAirUnits", &RTSArmy::HaveAvailableAirUnits)
            .def("IsPC", &RTSArmy::IsPC)
            .def("GetFightingSide", &RTSArmy::GetFightingSide)
            .def("GetGeneralsUnitCount", &RTSArmy::GetGeneralsUnitCount)
            // Kept for the battle scripts written before.
            .def("GetId", &RTSArmy::GetId)
            .def("GetStrength", &RTSArmy::GetStrength)
            .def("CountLivingUnits", &RTSArmy::CountLivingUnits)
            .def("GetUnit", &ArmyScriptGetUnit)
            .def("GetJoinedUnitCount", &ArmyScriptJoinedUnitCount)
    ];
}

// Writes battle values into the script engine's global table. The state is fetched anew at each
// call, so a replaced state is picked up and a missing one makes the call do nothing.
class CLuaBattleScriptGlobals final : public IBattleScriptGlobals {
public:
    void SetArmy(const char* name, RTSArmy* army) override {
        lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
        if (state == nullptr) return;
        // Luabind stores the raw pointer and does not own the army, so the global has to be reset
        // before the army is destroyed. Passing null does that by overwriting the name with an
        // empty object, which scripts read as nil.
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

// Copies the character's values into the battle's own record, so later changes to the campaign
// character do not reach it. Both pointers must be valid, and the result is true in all cases.
bool ReadCampaignCharacter(const TRTSCharacter* character, T_UnitCharacter* out) {
    out->name = character->name;
    out->kind = character->characterType;
    // The loop runs over the fixed output array, not the source list: missing places get 1.0 and
    // surplus source values are ignored. If the array had 4 places and the character 2 bonuses,
    // places 2 and 3 would become 1.0.
    for (std::size_t i = 0; i < std::size(out->bonus); ++i)
        out->bonus[i] = i < character->bonus.size() ? character->bonus[i] : 1.0f;
    return true;
}

// The battle group's first registrar: the battle-state numbers and the high-level map cell.
C_RTSTerrainUnit* CellScriptMostPowerfulUnit(const CRTSHighLevelMapCell& cell, int army) {
    // Gives nil when the cell has no such unit for the army or when the unit is not a terrain
    // unit.
    return dynamic_cast<C_RTSTerrainUnit*>(cell.GetMostPowerfulUnit(army));
}

void RegisterBattleStateScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    // Scripts compare against these names, so 0 and 1 must agree with the values the battle code
    // uses for the same states.
    lua_pushnumber(state, 0);
    lua_setfield(state, LUA_GLOBALSINDEX, "BATTLE_ACTIVE");
    lua_pushnumber(state, 1);
    lua_setfield(state, LUA_GLOBALSINDEX, "BATTLE_OVER");
    luabind::module(state)[
        luabind::class_<CRTSHighLevelMapCell>("RTSHighLevelMapCell")
            .def("GetMostPowerfulUnit", &CellScriptMostPowerfulUnit)
    ];
}

}  // namespace

// Adds these to the battle group of bindings, with the battle-state names first. Each call adds
// the registrars again, so one call at start-up is enough.
void InstallUnitScriptBindings() {
    AddRTSScriptBindings(&RegisterBattleStateScriptBindings);
    AddRTSScriptBindings(&RegisterUnitScriptBindings);
    AddRTSScriptBindings(&RegisterEnemiesControllerScriptBindings);
    AddRTSScriptBindings(&RegisterUnitGroupScriptBindings);
    AddRTSScriptBindings(&AI::RegisterWorldStateScriptBindings);
}

void InstallBattleScriptServices() {
    // Static, because the battle code receives its address and uses it after this function ends.
    static CLuaBattleScriptGlobals globals;
    // The army class goes into the MAN group, unlike the registrars above, which go into the RTS
    // group.
    AddMANScriptBindings(&RegisterBattleArmyBindings);
    InstallUnitScriptBindings();
    SetBattleScriptGlobals(&globals);
    SetBattleCharacterReader(&ReadCampaignCharacter);
}
