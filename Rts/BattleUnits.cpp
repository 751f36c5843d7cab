/*
 * Narrows a battle object to a unit kind by its recorded kind, class or type and returns null when
 * the record does not match. Each cast first goes through UnitForCast, which handles null objects
 * and objects that are no units, and most then share one of two templates that also check the C++
 * type. The casts keep no state and change nothing.
 */
#include "Rts/BattleUnits.h"

#include <algorithm>
#include <initializer_list>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/ObjectManager.h"

namespace RTSCasts {

namespace {

// The unit behind the object when the object is a unit; the casts test its recorded class and type.
C_RTSBaseUnit* UnitForCast(CRTSBaseObject* object) {
    // Object kind 0 marks a unit; the null test comes first, so every cast built on this accepts a
    // null object.
    return object && object->GetObjectKind() == 0 ? object->AsBaseUnit() : nullptr;
}

// Both the recorded class and the real C++ type must agree: the record is compared first, and
// dynamic_cast still gives null if the object is not a T.
template <class T>
T* UnitOfClass(CRTSBaseObject* object, int unitClass) {
    C_RTSBaseUnit* unit = UnitForCast(object);
    return unit && unit->GetUnitClass() == unitClass ? dynamic_cast<T*>(unit) : nullptr;
}

// Does the same by unit type, for kinds that share a class. The types listed must all be built as
// T or a class derived from it, otherwise a matching type still yields null.
template <class T>
T* UnitOfType(CRTSBaseObject* object, std::initializer_list<int> types) {
    C_RTSBaseUnit* unit = UnitForCast(object);
    if (!unit) return nullptr;
    for (int type : types)
        if (unit->GetUnitType() == type) return dynamic_cast<T*>(unit);
    return nullptr;
}

}  // namespace

C_RTSBaseUnit* GetBaseUnit(CRTSBaseObject* object) { return UnitForCast(object); }
C_RTSInfantryUnit* GetInfantryUnit(CRTSBaseObject* object) {
    C_RTSBaseUnit* unit = UnitForCast(object);
    return unit && unit->GetUnitClass() == UNIT_CLASS_INFANTRY ? unit->AsInfantryUnit() : nullptr;
}
C_RTSVehicleUnit* GetVehicleUnit(CRTSBaseObject* object) {
    return UnitOfClass<C_RTSVehicleUnit>(object, UNIT_CLASS_VEHICLE);
}
C_RTSBaseUnit* GetTerrainUnit(CRTSBaseObject* object) {
    C_RTSBaseUnit* unit = UnitForCast(object);
    return unit && unit->IsTerrainUnit() ? unit : nullptr;
}
C_RTSAirUnit* GetAirUnit(CRTSBaseObject* object) { return UnitOfClass<C_RTSAirUnit>(object, UNIT_CLASS_AIR); }
C_RTSNavalUnit* GetNavalUnit(CRTSBaseObject* object) { return UnitOfClass<C_RTSNavalUnit>(object, UNIT_CLASS_NAVAL); }
C_RTSParatrooperUnit* GetParatrooperUnit(CRTSBaseObject* object) {
    return UnitOfType<C_RTSParatrooperUnit>(object, {UNIT_TYPE_PARATROOPER});
}
C_RTSGunnerUnit* GetGunnerUnit(CRTSBaseObject* object) { return UnitOfType<C_RTSGunnerUnit>(object, {UNIT_TYPE_GUNNER}); }
// Narrows GetGunnerUnit further, so the answer changes with the crew state; a pointer obtained
// earlier does not prove that the gunner is still serving.
C_RTSGunnerUnit* GetServingGunnerUnit(CRTSBaseObject* object) {
    C_RTSGunnerUnit* gunner = GetGunnerUnit(object);
    return gunner && gunner->GetCrewState() == C_RTSGunnerUnit::kCrewServing ? gunner : nullptr;
}
C_RTSDriverUnit* GetDriverUnit(CRTSBaseObject* object) { return UnitOfType<C_RTSDriverUnit>(object, {UNIT_TYPE_DRIVER}); }
C_RTSGeneralUnit* GetGeneralUnit(CRTSBaseObject* object) {
    return UnitOfType<C_RTSGeneralUnit>(object, {UNIT_TYPE_GENERAL});
}
// Three types share one C++ class here, so any of them will do.
C_RTSStaticVehicleUnit* GetStaticVehicleUnit(CRTSBaseObject* object) {
    return UnitOfType<C_RTSStaticVehicleUnit>(
        object, {UNIT_TYPE_ANTIAIRCRAFT_STATIC, UNIT_TYPE_ANTITANK_STATIC, UNIT_TYPE_ARTILLERY_STATIC});
}
C_RTSTransportVehicleUnit* GetTransportVehicleUnit(CRTSBaseObject* object) {
    return UnitOfType<C_RTSTransportVehicleUnit>(object, {UNIT_TYPE_TRANSPORT});
}
// Returns the general vehicle class because two different types are accepted.
C_RTSVehicleUnit* GetTransportOrSupplyVehicle(CRTSBaseObject* object) {
    return UnitOfType<C_RTSVehicleUnit>(object, {UNIT_TYPE_TRANSPORT, UNIT_TYPE_SUPPLY});
}
// Goes by class and not by type, so any vehicle with gunner dummies qualifies.
C_RTSVehicleUnit* GetCrewedVehicleUnit(CRTSBaseObject* object) {
    C_RTSVehicleUnit* vehicle = GetVehicleUnit(object);
    return vehicle && vehicle->HasGunnerDummies() ? vehicle : nullptr;
}

}  // namespace RTSCasts
