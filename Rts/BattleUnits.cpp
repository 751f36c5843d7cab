#include "Rts/BattleUnits.h"

#include <algorithm>
#include <initializer_list>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/ObjectManager.h"

void C_RTSAirUnit::LoadParatroopers() {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    if (m_unitType != UNIT_TYPE_AIR_TRANSPORT || !manager->IsBattle()) return;
    const int nation = std::clamp(m_nation, 0, RTSObjectManager::kLookupNations - 1);
    T_NewUnitInfo info;
    info.armyId = m_armyId;
    info.model = manager->GetUnitModel(nation, UNIT_TYPE_PARATROOPER);
    info.type = -1;
    info.position = m_position;
    info.values = T_UnitInitValues{0.0f, 100.0f, 0.0f, 0.0f};
    info.snapToCell = true;
    for (int i = 0; i < kParatroopers; ++i) {
        const int id = manager->NewUnit(info);
        C_RTSBaseUnit* paratrooper = manager->GetUnit(id);
        if (!paratrooper) continue;
        AddPassenger(paratrooper);
        paratrooper->SetState(UNIT_STATE_CARRIED);
    }
    m_paratroopersTime = manager->GetBattleTime();
}

bool C_RTSVehicleUnit::HasGunnerDummies() const {
    if (!m_model) return false;
    for (const char* dummy : kGunnerDummies)
        if (m_model->FindChild(dummy)) return true;
    return false;
}

namespace RTSCasts {

namespace {

// The unit behind the object when the object is a unit; the casts test its recorded class and type.
C_RTSBaseUnit* UnitForCast(CRTSBaseObject* object) {
    return object && object->GetObjectKind() == 0 ? object->AsBaseUnit() : nullptr;
}

template <class T>
T* UnitOfClass(CRTSBaseObject* object, int unitClass) {
    C_RTSBaseUnit* unit = UnitForCast(object);
    return unit && unit->GetUnitClass() == unitClass ? dynamic_cast<T*>(unit) : nullptr;
}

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
C_RTSGunnerUnit* GetServingGunnerUnit(CRTSBaseObject* object) {
    C_RTSGunnerUnit* gunner = GetGunnerUnit(object);
    return gunner && gunner->GetCrewState() == C_RTSGunnerUnit::kCrewServing ? gunner : nullptr;
}
C_RTSDriverUnit* GetDriverUnit(CRTSBaseObject* object) { return UnitOfType<C_RTSDriverUnit>(object, {UNIT_TYPE_DRIVER}); }
C_RTSGeneralUnit* GetGeneralUnit(CRTSBaseObject* object) {
    return UnitOfType<C_RTSGeneralUnit>(object, {UNIT_TYPE_GENERAL});
}
C_RTSStaticVehicleUnit* GetStaticVehicleUnit(CRTSBaseObject* object) {
    return UnitOfType<C_RTSStaticVehicleUnit>(
        object, {UNIT_TYPE_ANTIAIRCRAFT_STATIC, UNIT_TYPE_ANTITANK_STATIC, UNIT_TYPE_ARTILLERY_STATIC});
}
C_RTSTransportVehicleUnit* GetTransportVehicleUnit(CRTSBaseObject* object) {
    return UnitOfType<C_RTSTransportVehicleUnit>(object, {UNIT_TYPE_TRANSPORT});
}
C_RTSVehicleUnit* GetTransportOrSupplyVehicle(CRTSBaseObject* object) {
    return UnitOfType<C_RTSVehicleUnit>(object, {UNIT_TYPE_TRANSPORT, UNIT_TYPE_SUPPLY});
}
C_RTSVehicleUnit* GetCrewedVehicleUnit(CRTSBaseObject* object) {
    C_RTSVehicleUnit* vehicle = GetVehicleUnit(object);
    return vehicle && vehicle->HasGunnerDummies() ? vehicle : nullptr;
}

}  // namespace RTSCasts
