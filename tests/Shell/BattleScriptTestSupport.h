// A fresh script state with the battle's bindings, as the battle's start-up registers them, for
// the binding tests; released with the object manager when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include "Comun/FixedDataManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/BattleUnitAIModels.h"
#include "TestSupport.h"

namespace battlescripttest {

class BattleScriptState {
public:
    // keepObjectManager: the caller built its battle (units, armies) before the state.
    explicit BattleScriptState(bool keepObjectManager = false) {
        m_engine->Release();
        m_engine->Init(false);
        InstallBattleScriptServices();
        if (lua_State* state = m_engine->GetLuaState()) {
            RegisterMANScriptBindings(state);
            RegisterRTSScriptBindings(state);
        }
        if (!keepObjectManager) RTSObjectManager::ReleaseInstance();
        m_releaseObjectManager = !keepObjectManager;
    }
    BattleScriptState(const BattleScriptState&) = delete;
    BattleScriptState& operator=(const BattleScriptState&) = delete;
    ~BattleScriptState() {
        m_engine->Release();
        if (m_releaseObjectManager) RTSObjectManager::ReleaseInstance();
    }

    lua_State* Lua() const { return m_engine->GetLuaState(); }
    template <typename T>
    void SetGlobal(const char* name, T value) {
        luabind::globals(Lua())[name] = value;
    }
    // Runs the chunk leaving its results on the stack (cleared first); the error text otherwise.
    ::testing::AssertionResult Run(const char* chunk) {
        lua_settop(Lua(), 0);
        if (luaL_dostring(Lua(), chunk) == 0) return ::testing::AssertionSuccess();
        const char* message = lua_tostring(Lua(), -1);
        return ::testing::AssertionFailure() << (message ? message : "script error");
    }
    int Count() const { return lua_gettop(Lua()); }
    bool Boolean(int i) const { return lua_toboolean(Lua(), i) != 0; }
    long long Integer(int i) const { return static_cast<long long>(lua_tointeger(Lua(), i)); }
    double Number(int i) const { return static_cast<double>(lua_tonumber(Lua(), i)); }

private:
    Script::ScriptEngine* m_engine = Script::ScriptEngine::GetInstancePtr();
    bool m_releaseObjectManager = true;
};

// The game's unit behaviour tables, run in the state as the battle's start-up loads them.
inline ::testing::AssertionResult LoadGameUnitTables(BattleScriptState& script) {
    for (const char* file : {"RTSUnitTables.lua", "RTSAirSeaUnitTables.lua"}) {
        const std::string text = testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Scripts/" + file);
        if (text.empty()) return ::testing::AssertionFailure() << file << " is missing";
        ::testing::AssertionResult ran = script.Run(text.c_str());
        if (!ran) return ran << " (" << file << ")";
    }
    return ::testing::AssertionSuccess();
}

// While it lives, new units (soldiers too) get the kind models the game's factory makes.
class KindModelsOn {
public:
    KindModelsOn() : m_soldiers(InfantryThinksThroughTables()) {
        AI::SetUnitAIModelFactory(&CreateBattleUnitAIModel);
        SetInfantryThinksThroughTables(true);
    }
    KindModelsOn(const KindModelsOn&) = delete;
    KindModelsOn& operator=(const KindModelsOn&) = delete;
    ~KindModelsOn() {
        SetInfantryThinksThroughTables(m_soldiers);
        AI::SetUnitAIModelFactory(nullptr);
    }

private:
    bool m_soldiers;
};

// A weapon of a test in a free slot of the fixed data (the game's own weapons come from its tables).
struct TestWeapon {
    std::int32_t slot = 0;
    float vsInfantry = 0.0f, vsVehicles = 0.0f, vsAircraft = 0.0f, vsScenery = 0.0f;
    float minRange = 0.0f, maxRange = 0.0f;
    bool explosive = false, thrown = false;
    std::int32_t projectile = 0;  // 0 direct, 1 parabolic, 2 free fall
};

// The weapons while it lives.
class TestWeapons {
public:
    TestWeapons(std::initializer_list<TestWeapon> weapons) {
        CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
        for (const TestWeapon& w : weapons) {
            TF_RTSWeapon* made = data->CreateWeaponData(w.slot);
            made->VSinfanteria = w.vsInfantry;
            made->VSvehiculos = w.vsVehicles;
            made->VSaviones = w.vsAircraft;
            made->VSescenario = w.vsScenery;
            made->minalcancedisparo = w.minRange;
            made->maxalcancedisparo = w.maxRange;
            made->swproyectilexplosivo = w.explosive;
            made->swThrowInf = w.thrown;
            made->tipoproyectil = w.projectile;
            m_slots.push_back(w.slot);
        }
    }
    TestWeapons(const TestWeapons&) = delete;
    TestWeapons& operator=(const TestWeapons&) = delete;
    ~TestWeapons() {
        for (std::int32_t slot : m_slots) CFixedDataManager::GetInstancePtr()->DropWeaponData(slot);
    }

private:
    std::vector<std::int32_t> m_slots;
};

}  // namespace battlescripttest
