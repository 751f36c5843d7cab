/*
 * Gives the click orders in which one particular unit must act or lead, instead of the whole
 * selection. Hooking looks for a gun and a towing vehicle, one hovered and the other selected, and
 * in both directions sends the order to the vehicle with the gun as its object. For generals, the
 * hovered object is first resolved to a general, and that unit is then given the selection or
 * relieved of it. Nothing is stored here; the results live in the units and the object manager.
 */
#include "Rts/Interface/CursorOrders.h"

#include "Rts/BaseUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/GeneralUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/Orders.h"
#include "Rts/UnitAIModel.h"
#include "Rts/VehicleUnit.h"

namespace cursororders {

namespace {

constexpr int kTypeGeneral = 11;
// A static gun in this state is already on a hook.
constexpr int kStateHookedGun = 11;

bool HookableGun(C_RTSBaseUnit* unit) {
    return unit && RTSCasts::GetStaticVehicleUnit(unit) && unit->GetState() != kStateHookedGun;
}

// Supply vehicles can tow as well as transports; one that already pulls a gun does not count.
bool FreeTow(C_RTSBaseUnit* unit) {
    const C_RTSVehicleUnit* tow = RTSCasts::GetTransportOrSupplyVehicle(unit);
    return tow && !tow->IsTowingGun();
}

}  // namespace

bool GiveHookOrder(const std::vector<C_RTSBaseUnit*>& selected, CRTSBaseObject* hovered, bool enqueue) {
    // While the player's orders are blocked his army's AI leads it.
    if (RTSObjectManager::IsCreated() && RTSObjectManager::GetInstancePtr()->ArePlayerOrdersBlocked()) return false;
    C_RTSBaseUnit* target = RTSCasts::GetBaseUnit(hovered);
    if (!target || !target->IsPlayerUnit()) return false;
    AI::Order order(AI::Order::LOAD_CANNON);
    order.fromPlayer = true;
    order.enqueue = enqueue;
    if (HookableGun(target)) {
        C_RTSBaseUnit* nearest = nullptr;
        // Distances are compared squared, which spares the root: vehicles 30 and 40 away compare
        // as 900 and 1600. The limit must therefore be squared too. The strict comparison below
        // keeps the earlier unit on a tie.
        float best = kNoTowDistance * kNoTowDistance;
        for (C_RTSBaseUnit* unit : selected) {
            if (!FreeTow(unit)) continue;
            const vector3<float> gap = unit->GetPositionVector() - target->GetPositionVector();
            const float d = Dot(gap, gap);
            if (d < best) best = d, nearest = unit;
        }
        if (!nearest) return false;
        order.object = target;
        return SetUnitOrder(nearest, order);
    }
    if (FreeTow(target)) {
        // Only a towing vehicle takes the hook order: the vehicle comes for the gun.
        for (C_RTSBaseUnit* unit : selected)
            if (HookableGun(unit)) {
                // The first fitting gun in selection order is taken, without comparing distances,
                // and the loop ends there.
                order.object = unit;
                return SetUnitOrder(target, order);
            }
    }
    return false;
}

C_RTSBaseUnit* HoveredGeneral(RTSObjectManager& manager, CRTSBaseObject* hovered) {
    C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(hovered);
    if (!unit) return nullptr;
    if (RTSCasts::GetGeneralUnit(unit)) return unit;
    if (!RTSCasts::GetTransportVehicleUnit(unit)) return nullptr;
    // Passengers are held as ids, so each is looked up and an id that yields no unit is skipped.
    // The first general found is the answer.
    for (int id : unit->GetPassengers())
        if (C_RTSBaseUnit* p = manager.GetUnit(id); p && p->GetUnitType() == kTypeGeneral && RTSCasts::GetGeneralUnit(p))
            return p;
    return nullptr;
}

GeneralOrder GiveGeneralOrder(RTSObjectManager& manager, C_RTSBaseUnit* general, int selectedUnits) {
    C_RTSGeneralUnit* commander = RTSCasts::GetGeneralUnit(general);
    if (!commander) return GeneralOrder::kNone;
    const int assigned = commander->GetUnitCount();
    // The general counts as one of the selected units, hence the minus one: with 5 selected and 4
    // led, the units are released. The test above zero matters for a general selected alone, where
    // 0 would equal 1 - 1 and release nobody instead of assigning.
    if (assigned > 0 && assigned == selectedUnits - 1) {
        manager.RemoveAssignedUnits();
        return GeneralOrder::kRemoved;
    }
    manager.AssignSelectionToGeneral(general);
    return GeneralOrder::kAssigned;
}

}  // namespace cursororders
