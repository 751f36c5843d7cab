/*
 * Binds the unit groups of a battle to Lua. Small functions stand in front of RTSUnitGroup where a
 * script may pass a bad index or a nil unit, or where the army, the model or the object manager
 * may be absent. A group lists its air and naval units by id, so each request looks the unit up
 * again in RTSObjectManager and no pointer is stored here.
 */
#include "Shell/UnitGroupScriptBindings.h"

#include <vector>

#include <luabind/luabind.hpp>

#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitGroup.h"
#include "Script/ScriptBindings.h"

namespace {

// Indexes count from 0, unlike Lua's own lists: with three ids, 0 to 2 are looked up, while -1 and
// 3 give null, which the script sees as nil. The manager is tested as well, so a call outside a
// battle also ends as nil.
C_RTSBaseUnit* UnitGroupScriptUnit(const std::vector<int>& ids, int index) {
    if (index < 0 || index >= static_cast<int>(ids.size()) || !RTSObjectManager::IsCreated()) return nullptr;
    return RTSObjectManager::GetInstancePtr()->GetUnit(ids[static_cast<std::size_t>(index)]);
}

// Scripts pass any index: outside the list they get nil.
C_RTSBaseUnit* UnitGroupScriptAirUnit(const RTSUnitGroup& group, int i) {
    return UnitGroupScriptUnit(group.GetAirUnitIds(), i);
}
C_RTSBaseUnit* UnitGroupScriptNavalUnit(const RTSUnitGroup& group, int i) {
    return UnitGroupScriptUnit(group.GetNavalUnitIds(), i);
}
// With an empty list index 0 is already outside, so the script gets nil.
C_RTSBaseUnit* UnitGroupScriptFirstAirUnit(const RTSUnitGroup& group) { return UnitGroupScriptAirUnit(group, 0); }
C_RTSBaseUnit* UnitGroupScriptFirstNavalUnit(const RTSUnitGroup& group) { return UnitGroupScriptNavalUnit(group, 0); }

// The army's faction; -1 without an army.
int UnitGroupScriptNationId(const RTSUnitGroup& group) { return group.GetArmy() ? group.GetArmy()->GetId() : -1; }

// The local player's army.
bool UnitGroupScriptIsPC(const RTSUnitGroup& group) {
    if (!group.GetArmy() || !RTSObjectManager::IsCreated()) return false;
    const RTSArmy* player = RTSObjectManager::GetInstancePtr()->GetPlayerArmy();
    // The armies are compared by id, not by address; without a player army the answer is false.
    return player && player->GetId() == group.GetArmy()->GetId();
}

// A null unit is refused here: the group's contract needs one.
void UnitGroupScriptAddUnit(RTSUnitGroup& group, C_RTSBaseUnit* unit) {
    if (unit) group.AddUnit(unit);
}

int UnitGroupScriptUnitCount(const RTSUnitGroup& group) { return group.GetUnitCount(); }

// A copy of the order at the front of the group's queue, or nil.
luabind::object UnitGroupScriptGetOrder(lua_State* state, const RTSUnitGroup& group) {
    // luabind fills in the state argument itself, so a script writes group:GetOrder() with nothing
    // in the brackets. A group without a model and a model without a front order both end as nil.
    const AI::UnitGroupAIModel* model = group.GetAIModel();
    const AI::Order* order = model ? model->GetFrontOrder() : nullptr;
    // As a copy, the order stays usable after the queue has moved on, and changing it leaves the
    // queue alone.
    return order ? luabind::object(state, *order) : luabind::object();
}

// Returned by value: a script that changes the point does not move the group's centre.
vector3<float> UnitGroupScriptCenter(const RTSUnitGroup& group) { return group.GetGroupCentre(); }

void UnitGroupScriptSendOrderToUnits(const RTSUnitGroup& group, const AI::Order& order) {
    group.SendOrderToUnits(order);
}

}  // namespace

void RegisterUnitGroupScriptBindings(lua_State* state) {
    // The formation bindings bind the group first when they come first.
    if (state == nullptr || IsScriptClassBound(state, typeid(RTSUnitGroup))) return;
    using luabind::class_;
    // luabind picks the constructor by the arguments: an id with an army, or another group to
    // copy. If the class was bound elsewhere first, none of these names are added, so a method
    // that scripts need in both cases must be bound in both places.
    luabind::module(state)[
        class_<RTSUnitGroup>("RTSUnitGroup")
            .def(luabind::constructor<int, RTSArmy*>())
            .def(luabind::constructor<const RTSUnitGroup&>())
            .def("GetId", &RTSUnitGroup::GetId)
            .def("GetNationId", &UnitGroupScriptNationId)
            .def("IsPC", &UnitGroupScriptIsPC)
            .def("Retreat", &RTSUnitGroup::Retreat)
            .def("AddUnit", &UnitGroupScriptAddUnit)
            .def("GetUnitCount", &UnitGroupScriptUnitCount)
            .def("SetOrder", &RTSUnitGroup::SetOrder)
            .def("GetOrder", &UnitGroupScriptGetOrder)
            .def("SendOrderToUnits", &UnitGroupScriptSendOrderToUnits)
            .def("GetFirstAirUnit", &UnitGroupScriptFirstAirUnit)
            .def("GetFirstNavalUnit", &UnitGroupScriptFirstNavalUnit)
            .def("GetAirUnit", &UnitGroupScriptAirUnit)
            .def("GetNavalUnit", &UnitGroupScriptNavalUnit)
            .def("UpdateCenter", &RTSUnitGroup::UpdateCenter)
            .def("GetCenter", &UnitGroupScriptCenter)
            .def("GoToPos", &RTSUnitGroup::GoToPos)
            .def("Teleport", &RTSUnitGroup::Teleport)
            .def("GetMaxDelay", &RTSUnitGroup::GetMaxDelay)
    ];
}
