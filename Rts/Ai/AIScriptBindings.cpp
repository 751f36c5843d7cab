/*
 * Exposes the battle AI's records and its model class to Lua through luabind. Small free functions
 * adapt what is not bound directly: handles are turned into object pointers and back, script
 * numbers are brought into the model's range, and type constants are generated from the text
 * functions. Records and model are registered by two separate functions, both into the global
 * namespace, and both do nothing for a null state.
 */
#include "Rts/Ai/AIScriptBindings.h"

#include <luabind/luabind.hpp>

#include <cstdint>

#include "Rts/Ai/AIModel.h"
#include "Rts/BaseObject.h"
#include "Rts/BaseUnit.h"

namespace AI {

namespace {

// The records hold handles; scripts see the object itself (nil once it left the battle).
CRTSBaseObject* OrderObject(const Order& order) { return order.object.Get(); }
void SetOrderObject(Order& order, CRTSBaseObject* object) { order.object.Set(object); }
CRTSBaseObject* GoalObject(const Goal& goal) { return goal.object.Get(); }
void SetGoalObject(Goal& goal, CRTSBaseObject* object) { goal.object.Set(object); }
CRTSBaseObject* EventObject(const Event& event) { return event.object.Get(); }
CRTSBaseObject* EventSource(const Event& event) { return event.source.Get(); }

// Goal has the movement and attack tests twice, as members on a goal and as static functions on a
// type number. These plain wrappers give each form its own address, so the bindings below need no
// casts to choose an overload.
bool GoalIsMovement(const Goal& goal) { return goal.IsMovementGoal(); }
bool GoalIsAttack(const Goal& goal) { return goal.IsAttackGoal(); }
bool GoalIsRetreat(const Goal& goal) { return goal.IsRetreatGoal(); }
// Types come from scripts: anything outside the list is no movement and no attack.
bool TypeIsMovementGoal(std::int32_t type) { return Goal::IsMovementGoal(type); }
bool TypeIsAttackGoal(std::int32_t type) { return Goal::IsAttackGoal(type); }

// Negative delays from a script mean none.
void ModelPushGoal(AIModel& model, std::int32_t type, double maxDelay, bool fromOrder, bool chained) {
    // The range is tested before the cast because converting a double that does not fit the
    // unsigned type is undefined. A delay of 12.7 becomes 12, 5000000000 becomes 4294967295, and a
    // NaN fails the first comparison and becomes 0.
    const std::uint32_t delay =
        maxDelay > 0.0 ? (maxDelay >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(maxDelay)) : 0u;
    model.PushGoal(type, delay, fromOrder, chained);
}
void ModelClearGoals(AIModel& model) { model.ClearGoals(); }
void ModelSetStance(AIModel& model, std::int32_t stance) { model.SetStance(stance); }
bool ModelIsAutonomous(const AIModel& model) { return model.IsAutonomousModel(); }

// Turns the types 0 to N - 1 into named script constants, using the text function for the names. N
// cannot be deduced from the argument, so callers pass the count of the matching list. With N = 3
// the names of 0, 1 and 2 are registered; a type added before the count reaches the scripts
// without a change here, provided the text function names it.
template <std::size_t N>
luabind::value_vector Constants(const char* (&text)(std::int32_t)) {
    luabind::value_vector values;
    for (std::size_t i = 0; i < N; ++i) values.push_back(luabind::value(text(static_cast<std::int32_t>(i)), static_cast<int>(i)));
    return values;
}

}  // namespace

// The classification and name functions are registered twice, inside the class scopes and as
// globals, so scripts can call them either way. Goal also has methods of the same names that take
// no type and judge the goal itself. The object properties convert between handle and pointer on
// access, so a script sees the object as it is at that moment.
void RegisterAIRecordScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    using luabind::def;
    // Luabind's comma operator joins the registrations into one list. The extra parentheses keep
    // them a single expression even where the language reads commas inside brackets as separate
    // arguments.
    luabind::module(state)[(
        class_<Order>("Order")
            .def(luabind::constructor<>())
            .def(luabind::constructor<std::int32_t>())
            .enum_("constants")[Constants<Order::ORDER_TYPE_COUNT>(OrderTypeToText)]
            .scope[def("OrderTypeToText", &OrderTypeToText)]
            .def_readwrite("type", &Order::type)
            .def_readwrite("pos3D", &Order::pos3D)
            .property("object", &OrderObject, &SetOrderObject)
            .def_readwrite("maxDelay", &Order::maxDelay)
            .def_readwrite("number", &Order::number)
            .def_readwrite("boolean", &Order::boolean)
            .def_readwrite("enqueue", &Order::enqueue)
            .def_readwrite("pushFront", &Order::pushFront)
            .def_readwrite("fromPlayer", &Order::fromPlayer),
        // What happened is not the script's to change: the properties are read-only.
        class_<Event>("Event")
            .def(luabind::constructor<>())
            .def(luabind::constructor<std::int32_t, const C_RTSBaseUnit*>())
            .enum_("constants")[Constants<Event::EVENT_TYPE_COUNT>(EventTypeToText)]
            .scope[def("EventTypeToText", &EventTypeToText)]
            .def_readonly("type", &Event::type)
            .property("source", &EventSource)
            .def_readonly("pos3D", &Event::pos3D)
            .property("object", &EventObject)
            .def_readonly("number", &Event::number)
            .def_readonly("boolean", &Event::boolean),
        class_<Goal>("Goal")
            .def(luabind::constructor<>())
            .def(luabind::constructor<std::int32_t>())
            .enum_("constants")[Constants<Goal::GOAL_TYPE_COUNT>(GoalTypeToText)]
            .scope[(
                def("IsAttackGoal", &TypeIsAttackGoal),
                def("IsMovementGoal", &TypeIsMovementGoal),
                def("GoalTypeToText", &GoalTypeToText)
            )]
            .def_readwrite("type", &Goal::type)
            .def_readwrite("pos3D", &Goal::pos3D)
            .property("object", &GoalObject, &SetGoalObject)
            .def_readwrite("number", &Goal::number)
            .def_readwrite("boolean", &Goal::boolean)
            .def_readwrite("fromOrder", &Goal::fromOrder)
            .def_readwrite("parallel", &Goal::parallel)
            .def("IsMovementGoal", &GoalIsMovement)
            .def("IsAttackGoal", &GoalIsAttack)
            .def("IsRetreatGoal", &GoalIsRetreat),
        def("OrderTypeToText", &OrderTypeToText),
        def("EventTypeToText", &EventTypeToText),
        def("GoalTypeToText", &GoalTypeToText),
        def("IsMovementGoal", &TypeIsMovementGoal),
        def("IsAttackGoal", &TypeIsAttackGoal)
  )  ];
    // Scripts get the same value the C++ side compares with: a formation order whose number equals
    // it carries no heading and is given the formation's own.
    luabind::globals(state)["NO_ORIENTATION"] = static_cast<double>(kNoNumber);
}

// No constructor is bound, so scripts cannot create a model and only work on those handed to them.
// The script name IsOrderFromPlayer stands for IsHeadOrderFromPlayer.
void RegisterAIModelScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    luabind::module(state)[
        class_<AIModel>("AIModel")
            .enum_("constants")[(
                luabind::value("ORDER_HANDLER_OK", AIModel::ORDER_HANDLER_OK),
                luabind::value("ORDER_HANDLER_ERROR", AIModel::ORDER_HANDLER_ERROR),
                luabind::value("ORDER_HANDLER_IGNORE", AIModel::ORDER_HANDLER_IGNORE),
                luabind::value("STANCE_NEUTRAL", AIModel::STANCE_NEUTRAL),
                luabind::value("STANCE_OFFENSIVE", AIModel::STANCE_OFFENSIVE),
                luabind::value("STANCE_DEFENSIVE", AIModel::STANCE_DEFENSIVE)
            )]
            .def("RemoveOrder", &AIModel::RemoveOrder)
            .def("PushGoal", &ModelPushGoal)
            .def("PopGoal", &AIModel::PopGoal)
            .def("PopChainedGoals", &AIModel::PopChainedGoals)
            .def("ClearGoals", &ModelClearGoals)
            .def("UnsatisfyTopGoal", &AIModel::UnsatisfyTopGoal)
            .def("SetStance", &ModelSetStance)
            .def("GetStance", &AIModel::GetStance)
            .def("SetAwaitedEvent", &AIModel::SetAwaitedEvent)
            .def("GetLastCompletedOrder", &AIModel::GetLastCompletedOrder)
            .def("IsAutonomous", &ModelIsAutonomous)
            .def("WasAutonomousBeforeOrder", &AIModel::WasAutonomousBeforeOrder)
            .def("IsOrderFromPlayer", &AIModel::IsHeadOrderFromPlayer)
    ];
}

}  // namespace AI
