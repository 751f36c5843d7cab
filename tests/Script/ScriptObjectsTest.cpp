// The hand-written script calls: a method put into a class and the classes that inherited it, the
// object taken from the script through the binding library's check, points made inside their
// script objects, and class names read through a table of the class's own.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <luabind/luabind.hpp>

#include <string>

#include "Comun/Vector.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptObjects.h"
#include "ScriptTestSupport.h"

namespace {

// The tests swap a luabind method for a hand-written Lua C function, then check which classes see
// it, how it refuses wrong arguments and how the points it pushes behave in scripts. The fixture
// binds three small classes and publishes its own members as Lua globals, so a number set in C++
// can be read back by a chunk. Chunks go through Run, where an empty string means success and
// anything else is the error text. The last test reads static class names after the lookup is
// switched to a table.
struct ObjectsTestBase {
    virtual ~ObjectsTestBase() = default;
    int base = 1;
};
struct ObjectsTestDerived : ObjectsTestBase {
    int derived = 2;
};
struct ObjectsTestOther {
    int other = 3;
};

// Both bound versions answer 0, so a script can tell them from LuaWhere, which answers a point.
int OldName(const ObjectsTestBase&) { return 0; }
int OtherName(const ObjectsTestOther&) { return 0; }

// base:Where(): the base's number as a new point (n, 0, -n).
int LuaWhere(lua_State* state) {
    const ObjectsTestBase* object = Script::ToScriptObject<ObjectsTestBase>(state, 1);
    // luaL_error does not return, so the read of base below never sees a null object.
    if (!object) return luaL_error(state, "Where() needs a base");
    const float n = static_cast<float>(object->base);
    // The last argument comes from the closure's first upvalue; registered without upvalues, the
    // function would pass null here.
    Script::PushScriptVector3(state, vector3<float>{n, 0.0f, -n}, lua_touserdata(state, lua_upvalueindex(1)));
    return 1;
}

class ScriptObjectsTest : public scripttest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Init has to follow the base SetUp, which releases the engine; the bindings below need
        // the state.
        Engine()->Init(false);
        RegisterCommonScriptBindings(L());
        luabind::module(L())[(
            luabind::class_<ObjectsTestBase>("ObjectsTestBase")
                .enum_("constants")[luabind::value("ANSWER", 42)]
                .scope[luabind::def("Twice", +[](int n) { return 2 * n; })]
                .def("Where", &OldName),
            luabind::class_<ObjectsTestDerived, ObjectsTestBase>("ObjectsTestDerived"),
            luabind::class_<ObjectsTestOther>("ObjectsTestOther")
                .def("Where", &OtherName)
        )];
        // Lua gets pointers to the fixture's members, so a later write such as m_derived.base = 5
        // shows in Where(). TearDown releases the engine before these members are destroyed.
        luabind::globals(L())["base"] = &m_base;
        luabind::globals(L())["derived"] = &m_derived;
        luabind::globals(L())["other"] = &m_other;
    }
    std::string Run(const char* chunk) {
        if (luaL_dostring(L(), chunk) == 0) return {};
        // An error value that is neither string nor number gives null, which std::string must not
        // be built from. The text is copied before lua_settop drops the value that owns it.
        std::string error = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "(no text)";
        lua_settop(L(), 0);
        return error;
    }

    ObjectsTestBase m_base;
    ObjectsTestDerived m_derived;
    ObjectsTestOther m_other;
};

TEST_F(ScriptObjectsTest, TheMethodReachesTheClassAndThoseThatInheritedItOnly) {
    ASSERT_TRUE(Script::SetScriptMethod(L(), typeid(ObjectsTestBase), "Where", &LuaWhere));
    // Different numbers tell the objects apart: base stays 1 and gives (1, 0, -1), derived gives
    // (5, 0, -5).
    m_derived.base = 5;
    EXPECT_EQ(Run("local a, b = base:Where(), derived:Where()\n"
                  "assert(a.x == 1 and a.z == -1 and b.x == 5 and b.z == -5)\n"
                  "assert(other:Where() == 0, 'another class keeps its own method')\n"
                  "assert(ObjectsTestBase.Where(base).x == 1, 'called through the class')"),
              "");
    // Anything but a base is refused with a script error, not read as one.
    EXPECT_NE(Run("local where = base.Where\nwhere(other)"), "");
    EXPECT_NE(Run("local where = base.Where\nwhere(5)"), "");
    EXPECT_FALSE(Script::SetScriptMethod(L(), typeid(int), "Where", &LuaWhere));
}

TEST_F(ScriptObjectsTest, APointMadeInsideItsObjectIsAFullVector3) {
    ASSERT_TRUE(Script::SetScriptMethod(L(), typeid(ObjectsTestBase), "Where", &LuaWhere));
    // The point starts as (3, 0, -3); with y = 4 its squared length is 34, which SafeNormalize
    // must bring to 1.
    m_base.base = 3;
    // Properties, methods, operators and arguments of bound functions; many of them collected.
    EXPECT_EQ(Run("local p = base:Where()\n"
                  "p.y = 4\n"
                  "assert(p.x == 3 and p.y == 4 and p.z == -3)\n"
                  "assert(Distance(p, Vector3(3, 4, -3)) == 0)\n"
                  "local q = Vector3(p)\n"
                  "q.x = 0\n"
                  "assert(p.x == 3, 'a copy is its own')\n"
                  "assert(p:SafeNormalize() and math.abs(p.x * p.x + p.y * p.y + p.z * p.z - 1) < 1e-5)\n"
                  "for i = 1, 20000 do local r = base:Where() end\n"
                  "collectgarbage('collect')\n"
                  "assert(base:Where().x == 3)"),
              "");
}

TEST_F(ScriptObjectsTest, ClassNamesAreReadThroughATableOfTheirOwnWithTheSameAnswers) {
    Script::UseTableClassLookup(L());
    Script::UseTableClassLookup(L());  // a second run leaves the classes as they are
    // Two rounds, so a name must give the same answer when it is read again.
    EXPECT_EQ(Run("for i = 1, 2 do\n"
                  "  assert(ObjectsTestBase.ANSWER == 42 and ObjectsTestBase.Twice(4) == 8)\n"
                  "  assert(ObjectsTestDerived.Twice == nil or ObjectsTestDerived.Twice(1) == 2)\n"
                  "end\n"
                  "assert(tostring(ObjectsTestBase) == 'class ObjectsTestBase' or\n"
                  "       string.find(tostring(ObjectsTestBase), '^class ObjectsTestBase'))\n"
                  "local v = Vector3(1, 2, 3)\n"
                  "assert(v.y == 2, 'constructors still work')"),
              "");
    // Run would return an empty string if the unknown name merely gave nil, and the search below
    // would fail.
    const std::string missing = Run("return ObjectsTestBase.NOPE");
    EXPECT_NE(missing.find("no static 'NOPE' in class 'ObjectsTestBase'"), std::string::npos) << missing;
}

}  // namespace
