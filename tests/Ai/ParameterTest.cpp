/*
 * Checks the parameter classes on their own: their two text forms, exact comparison, cloning and
 * their life inside Lua. Most tests use a fixture that points the process-wide debugger at a file,
 * because Print writes there while ToText returns a string. The script test builds a fresh engine
 * state, registers the helper types and bindings, exports a C++ parameter and then reads back what
 * a Lua chunk did with it. The last test covers exporting with no script state at all.
 */
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include <memory>
#include <string>

#include "Ai/HLAIDebugger.h"
#include "Ai/Parameter.h"
#include "Comun/MpPto.h"
#include "Script/ScriptEngine.h"
#include "TestSupport.h"

namespace {

using AI::CBooleanParameter;
using AI::CHLAIDebugger;
using AI::CNumericalParameter;
using AI::CParameter;
using AI::CStringParameter;
using AI::CVector3Parameter;

// Only x and z, with no tie to the map's own type, which shows that the constructor accepts any
// cell with these two members.
struct TestCell {
    int x = 0;
    int z = 0;
};

// The process's debugger writing to a file of the test's own folder.
struct ParameterFixture : ::testing::Test {
    // As a member, the folder is destroyed after the destructor body has run, so the debugger has
    // already let go of the trace file by then.
    testsupport::ScopedTempDir dir;
    ParameterFixture() {
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        debugger->SetOutputFileName((dir.Path() / "trace.txt").string());
        debugger->Init(CHLAIDebugger::OUTPUT_FILE, 2);
    }
    ~ParameterFixture() override {
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        debugger->Init(CHLAIDebugger::OUTPUT_NONE, 2);
        debugger->SetOutputFileName((dir.Path() / "unused.txt").string());
    }
    std::string Trace() const { return testsupport::ReadFile(dir.Path() / "trace.txt"); }
};

TEST_F(ParameterFixture, PrintAndWriteTexts) {
    struct Case {
        std::unique_ptr<CParameter> parameter;
        const char* printed;
        const char* written;
    };
    // The two forms differ on purpose: the printed one has six decimals and True or False, the
    // written one uses plain stream formatting, so 2.5 stays 2.5 and true becomes 1.
    Case cases[] = {
        {std::make_unique<CNumericalParameter>("Distance", 2.5f), "Distance = 2.500000", "Distance = 2.5"},
        {std::make_unique<CBooleanParameter>("Attack", true), "Attack = True", "Attack = 1"},
        {std::make_unique<CBooleanParameter>("Wait", false), "Wait = False", "Wait = 0"},
        {std::make_unique<CStringParameter>("Target", "bridge"), "Target = bridge", "Target = bridge"},
        {std::make_unique<CVector3Parameter>("Pos", 1.5f, 0.0f, -2.0f), "Pos = ( 1.500000, 0.000000, -2.000000 )",
         "Pos = ( 1.5, 0, -2 )"},
    };
    std::string want;
    for (const Case& c : cases) {
        c.parameter->Print();
        want += std::string(c.printed) + "\n";
        EXPECT_EQ(c.parameter->ToText(), c.written);
        EXPECT_FALSE(c.parameter->HasResource());
    }
    // The whole file is compared, so the order, one line for each Print and the absence of other
    // output are all checked.
    EXPECT_EQ(Trace(), want);
}

TEST_F(ParameterFixture, EqualsComparesValuesExactlyAndRefusesOtherKinds) {
    const CNumericalParameter one("N", 1.0f);
    // The names differ and the result is still true: Equals looks at kind and value, not at the
    // name.
    EXPECT_TRUE(one.Equals(CNumericalParameter("M", 1.0f)));
    // 1.0000001f is stored as the next float above 1, so this fails as soon as a tolerance is
    // added.
    EXPECT_FALSE(one.Equals(CNumericalParameter("N", 1.0000001f)));
    // A true and a 1 are different kinds and so never equal, just like the string "1" and the
    // number below.
    EXPECT_FALSE(one.Equals(CBooleanParameter("N", true)));
    EXPECT_TRUE(CVector3Parameter("V", 1, 2, 3).Equals(CVector3Parameter("V", vector3<float>(1, 2, 3))));
    EXPECT_FALSE(CVector3Parameter("V", 1, 2, 3).Equals(CVector3Parameter("V", 1, 2, 3.5f)));
    EXPECT_TRUE(CStringParameter("S", "a").Equals(CStringParameter("S", "a")));
    EXPECT_FALSE(CStringParameter("S", "a").Equals(CStringParameter("S", "b")));
    EXPECT_FALSE(CStringParameter("S", "1").Equals(one));
    EXPECT_TRUE(CBooleanParameter("B", false).Equals(CBooleanParameter("B", false)));
    EXPECT_FALSE(CBooleanParameter("B", false).Equals(CBooleanParameter("B", true)));
}

TEST_F(ParameterFixture, AMapCellGivesAGroundPoint) {
    const CVector3Parameter cell("Cell", TestCell{3, 7});
    EXPECT_EQ(cell.GetValue().x, 3.0f);
    EXPECT_EQ(cell.GetValue().y, 0.0f);
    EXPECT_EQ(cell.GetValue().z, 7.0f);
}

TEST_F(ParameterFixture, CloneKeepsKindNameAndValue) {
    CNumericalParameter original("Distance", 4.0f);
    // Clone returns a new object that the caller owns.
    std::unique_ptr<CParameter> copy(original.Clone());
    ASSERT_NE(dynamic_cast<CNumericalParameter*>(copy.get()), nullptr);
    EXPECT_EQ(copy->GetName(), "Distance");
    EXPECT_TRUE(copy->Equals(original));
    // Changing the original afterwards must not show in the copy, which proves that the value is
    // not shared.
    original.SetValue(5.0f);
    EXPECT_FALSE(copy->Equals(original));
    // The parameter cloned here is a temporary, gone at the end of this line, so the copy must
    // hold its own name and text.
    std::unique_ptr<CParameter> text(CStringParameter("T", "x").Clone());
    EXPECT_EQ(text->ToText(), "T = x");
}

TEST_F(ParameterFixture, ScriptsSeeTheSameObjectAndMakeTheirOwn) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* L = engine->GetLuaState();
    ASSERT_NE(L, nullptr);
    // The chunk reads x, y and z from GetValue() and passes vectors in, so Lua must know the
    // vector type, and the cell type below, before the chunk runs.
    luabind::module(L)[luabind::class_<vector3<float>>("TestParamVector3")
                           .def(luabind::constructor<float, float, float>())
                           .def_readwrite("x", &vector3<float>::x)
                           .def_readwrite("y", &vector3<float>::y)
                           .def_readwrite("z", &vector3<float>::z)];
    luabind::module(L)[luabind::class_<T_MpPto>("TestParamCell")
                           .def(luabind::constructor<>())
                           .def_readwrite("x", &T_MpPto::x)
                           .def_readwrite("z", &T_MpPto::z)];
    AI::RegisterParameterScriptBindings(L);
    CNumericalParameter distance("Distance", 2.0f);
    // The parameter becomes a Lua global under its own name, Distance. It refers to this very
    // object: the script sets 2 * 3 and the C++ side then reads 6.
    distance.ExportToScript();
    const char* chunk =
        "Distance:SetValue(Distance:GetValue() * 3)\n"
        "local made = NumericalParameter('Made', 1.5)\n"
        "madeValue = made:GetValue()\n"
        "local v = Vector3Parameter('V', 1, 2, 3)\n"
        "vx = v:GetValue().x\n"
        "local w = Vector3Parameter('W', TestParamVector3(4, 5, 6))\n"
        "wx = w:GetValue().x\n"
        "local cell = TestParamCell()\n"
        "cell.x = 7\n"
        "cell.z = 9\n"
        "local c = Vector3Parameter('C', cell):GetValue()\n"
        "cx, cy, cz = c.x, c.y, c.z\n"
        "flag = BooleanParameter('B', true):GetValue()\n"
        "text = StringParameter('S', 'abc'):GetValue()\n"
        "name = Distance:GetName()\n";
    ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
    EXPECT_EQ(distance.GetValue(), 6.0f);
    auto number = [&](const char* global) {
        lua_getglobal(L, global);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    };
    EXPECT_EQ(number("madeValue"), 1.5);
    EXPECT_EQ(number("vx"), 1.0);
    EXPECT_EQ(number("wx"), 4.0);
    // A map cell stands at its corner on the ground plane.
    EXPECT_EQ(number("cx"), 7.0);
    EXPECT_EQ(number("cy"), 0.0);
    EXPECT_EQ(number("cz"), 9.0);
    lua_getglobal(L, "flag");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    lua_getglobal(L, "text");
    EXPECT_STREQ(lua_tostring(L, -1), "abc");
    lua_pop(L, 1);
    lua_getglobal(L, "name");
    EXPECT_STREQ(lua_tostring(L, -1), "Distance");
    lua_pop(L, 1);
    // The global must not outlive the parameter.
    luabind::globals(L)["Distance"] = luabind::object();
    engine->Release();
}

TEST(ParameterExport, WithoutAScriptStateNothingHappens) {
    // With the engine released there is no Lua state to export into, so ExportToScript must return
    // quietly and leave the value as it was.
    Script::ScriptEngine::GetInstancePtr()->Release();
    CBooleanParameter flag("Flag", true);
    flag.ExportToScript();
    EXPECT_TRUE(flag.GetValue());
}

}  // namespace
