// The common group: the log, the map cell, the point record and its math, the random generators and the
// largest number. Classes of higher layers (battle result, planner classes, debugger)
// join through AddCommonScriptBindings and run between the math and the randomizer.
#include <cfloat>
#include <cmath>
#include <exception>
#include <memory>
#include <typeinfo>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <luabind/luabind.hpp>
#include <luabind/detail/constructor.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/exception_handler.hpp>

#include "Comun/Geometry.h"
#include "Comun/MpPto.h"
#include "Comun/Randomizer.h"
#include "Comun/Vector.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptObjects.h"
#include "Services/Log.h"

// The point is an aggregate: the three-number constructor builds it with braces, which every
// compiler accepts (the binding library's own constructor uses parentheses).
namespace luabind::detail {
template <class Pointer, class Signature>
struct construct_aux<3, vector3<float>, Pointer, Signature> {
    typedef pointer_holder<Pointer, vector3<float>> holder_type;

    void operator()(argument const& self_, float x, float y, float z) const {
        object_rep* self = touserdata<object_rep>(self_);
        std::unique_ptr<vector3<float>> instance(new vector3<float>{x, y, z});
        void* naked = instance.get();
        Pointer pointer(instance.release());
        void* storage = self->allocate(sizeof(holder_type));
        self->set_instance(new (storage) holder_type(std::move(pointer), registered_class<vector3<float>>::id, naked));
    }
};
}  // namespace luabind::detail

namespace {

constexpr const char* kSource = "Script\\ScriptBindings";

// The registry key that marks the common classes as registered in a state.
char g_commonRegisteredKey;

std::vector<ScriptBindingRegistrar>& CommonRegistrars() {
    static std::vector<ScriptBindingRegistrar> registrars;
    return registrars;
}

// The logger's debugger output is an empty stub for scripts.
void LogOutputDebugString(C_Log& /*log*/, const char* /*text*/) {}

vector3<float> VectorSub(const vector3<float>& a, const vector3<float>& b) { return a - b; }
vector3<float> VectorAdd(const vector3<float>& a, const vector3<float>& b) { return a + b; }
vector3<float> VectorUnm(const vector3<float>& a) { return {0.0f - a.x, 0.0f - a.y, 0.0f - a.z}; }
vector3<float> VectorMul(vector3<float>& a, float s) { return a * s; }

// b < a would divide by zero at b = a - 1 and wrap around below it: a is answered instead.
int ScriptGetRandom(int a, int b) {
    if (b < a) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "GetRandom", "GetRandom: upper bound %d below lower bound %d, answering %d",
                   b, a, a);
        return a;
    }
    return static_cast<int>(GetRandom(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)));
}

float ScriptVectorAngleY(const vector3<float>* v) { return v ? VectorAngleY(*v) : 0.0f; }

bool ScriptEqual2D(const vector3<float>* a, const vector3<float>* b, float eps) {
    if (!a || !b) return false;
    return std::fabs(a->x - b->x) < eps && std::fabs(a->z - b->z) < eps;
}

bool ScriptEqual(float a, float b, float eps) { return Equal(a, b, eps); }

float ScriptDistance2D(const vector3<float>& a, const vector3<float>& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

float ScriptDistance(const vector3<float>& a, const vector3<float>& b) { return Distance(a, b); }

void RegisterCommonClasses(lua_State* state) {
    using luabind::class_;
    using luabind::def;
    luabind::module(state)[
        class_<C_Log>("Log")
            .def("OutputDebugString", &LogOutputDebugString)
    ];
    luabind::globals(state)["LogSingleton"] = C_Log::GetInstancePtr();
    if (!IsScriptClassBound(state, typeid(T_MpPto))) {
        luabind::module(state)[
            class_<T_MpPto>("MpPto")
                .def(luabind::constructor<>())
                .def_readwrite("x", &T_MpPto::x)
                .def_readwrite("z", &T_MpPto::z)
        ];
    }
    // The parentheses keep the registrations one expression.
    luabind::module(state)[(
        class_<vector3<float>>("Vector3")
            .def(luabind::constructor<>())
            .def(luabind::constructor<float, float, float>())
            .def(luabind::constructor<const vector3<float>&>())
            .def_readwrite("x", &vector3<float>::x)
            .def_readwrite("y", &vector3<float>::y)
            .def_readwrite("z", &vector3<float>::z)
            .def("__sub", &VectorSub)
            .def("__add", &VectorAdd)
            .def("__unm", &VectorUnm)
            .def("__mul", &VectorMul)
            .def("SafeNormalize", &vector3<float>::SafeNormalize),
        def("GetRandom", &ScriptGetRandom),
        def("VectorAngleY", &ScriptVectorAngleY),
        def("Equal2D", &ScriptEqual2D),
        def("Equal", &ScriptEqual),
        def("Distance2D", &ScriptDistance2D),
        def("Distance", &ScriptDistance)
    )];
}

void RegisterRandomizer(lua_State* state) {
    using luabind::class_;
    luabind::module(state)[
        class_<CRandomizer>("Randomizer")
            .def("GetNormalizedRandomFloat", &CRandomizer::GetNormalizedRandomFloat)
            .def("GetRandomFloat", &CRandomizer::GetRandomFloat)
    ];
}

}  // namespace

void AddCommonScriptBindings(ScriptBindingRegistrar registrar) {
    std::vector<ScriptBindingRegistrar>& registrars = CommonRegistrars();
    if (!registrar) return;
    for (ScriptBindingRegistrar known : registrars)
        if (known == registrar) return;
    registrars.push_back(registrar);
}

void RegisterCommonScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    lua_pushnumber(state, DBL_MAX);
    lua_setfield(state, LUA_GLOBALSINDEX, "MAX_FLOAT");
    lua_pushlightuserdata(state, &g_commonRegisteredKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const bool done = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    if (!done) {
        lua_pushlightuserdata(state, &g_commonRegisteredKey);
        lua_pushboolean(state, 1);
        lua_rawset(state, LUA_REGISTRYINDEX);
        RunScriptBindingRegistrar(state, "common", &RegisterCommonClasses);
    }
    for (ScriptBindingRegistrar registrar : CommonRegistrars()) RunScriptBindingRegistrarOnce(state, "common", registrar);
    if (!done) RunScriptBindingRegistrar(state, "common", &RegisterRandomizer);
    Script::UseTableClassLookup(state);
}
