// A script that keeps the model's aiModel after the model is gone gets a script error from it,
// not the freed model.
#include <gtest/gtest.h>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include <memory>
#include <string>

#include "LuaTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/DataFileTestSupport.h"
#include "Rts/Ai/AIModel.h"
#include "Rts/Ai/AIModelConstants.h"
#include "Rts/Ai/AIScriptBindings.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/BaseUnit.h"
#include "Script/ScriptEngine.h"

namespace {

class HeldModelUnit : public C_RTSBaseUnit {
public:
    HeldModelUnit() : C_RTSBaseUnit(UNIT_CLASS_INFANTRY) {}
    const char* GetClassName() const override { return "HeldModelUnit"; }
    void ControlDead(std::uint32_t) override {}
};

class AIModelScriptObjectTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        L = luatest::StartAIScripts(false);
        ASSERT_NE(L, nullptr);
        luatest::OpenUnitEvents();
    }
    void TearDown() override {
        AI::ClearEventFilters();
        Script::ScriptEngine::GetInstancePtr()->Release();
        datatest::DataFileFixture::TearDown();
    }
    lua_State* L = nullptr;
    HeldModelUnit unit;
};

TEST_F(AIModelScriptObjectTest, AModelKeptByAScriptAfterItsEndIsAScriptError) {
    luatest::Run(L, "T = { OrderHandler = function() held = aiModel return AIModel.ORDER_HANDLER_OK end }");
    auto model = std::make_unique<AI::AIModel>(unit, "T");
    model->AddOrder(AI::Order(AI::Order::GOTO_POS));
    model->Update(true);
    ASSERT_FALSE(luatest::IsNil(L, "held"));
    luatest::Run(L, "stance = held:GetStance()");
    EXPECT_EQ(luatest::Number(L, "stance"), model->GetStance());
    // The step's value is the same object every step.
    luatest::Run(L, "T.OrderHandler = function() same = rawequal(held, aiModel) return 0 end");
    model->AddOrder(AI::Order(AI::Order::GOTO_POS));
    model->Update(true);
    lua_getglobal(L, "same");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);

    model.reset();
    luatest::Run(L, "ok, message = pcall(function() return held:GetStance() end)");
    lua_getglobal(L, "ok");
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    lua_getglobal(L, "message");
    EXPECT_NE(std::string(lua_tostring(L, -1) ? lua_tostring(L, -1) : "").find("No matching overload"),
              std::string::npos);
    lua_pop(L, 1);
    // The collector takes the emptied object without touching the model.
    lua_gc(L, LUA_GCCOLLECT, 0);
    luatest::Run(L, "held = nil");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

// The order, event and goal records reach the scripts as one object each for the model's life: a
// later set of the global is the same object holding the new record, and once the model is gone
// a script that kept one gets a script error.
TEST_F(AIModelScriptObjectTest, TheRecordsAreOneObjectEachUntilTheModelEnds) {
    luatest::Run(L, "T = { OrderHandler = function()\n"
                    "  if heldOrder then sameOrder = rawequal(heldOrder, order) end\n"
                    "  heldOrder = order\n"
                    "  lastType = order.type\n"
                    "  aiModel:PushGoal(Goal.GOTO_POS, 0, true, false)\n"
                    "  if heldPushed then samePushed = rawequal(heldPushed, pushedGoal) end\n"
                    "  heldPushed = pushedGoal\n"
                    "  return AIModel.ORDER_HANDLER_OK end }");
    auto model = std::make_unique<AI::AIModel>(unit, "T");
    model->AddOrder(AI::Order(AI::Order::GOTO_POS));
    model->Update(true);
    model->AddOrder(AI::Order(AI::Order::STOP));
    model->Update(true);
    for (const char* name : {"sameOrder", "samePushed"}) {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_toboolean(L, -1)) << name;
        lua_pop(L, 1);
    }
    EXPECT_EQ(luatest::Number(L, "lastType"), AI::Order::STOP);
    // A kept object shows the slot's last record.
    luatest::Run(L, "keptType = heldOrder.type");
    EXPECT_EQ(luatest::Number(L, "keptType"), AI::Order::STOP);

    model.reset();
    luatest::Run(L, "okOrder = pcall(function() return heldOrder.type end)\n"
                    "okGoal = pcall(function() return heldPushed.type end)");
    for (const char* name : {"okOrder", "okGoal"}) {
        lua_getglobal(L, name);
        EXPECT_FALSE(lua_toboolean(L, -1)) << name;
        lua_pop(L, 1);
    }
    luatest::Run(L, "heldOrder, heldPushed = nil, nil");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
