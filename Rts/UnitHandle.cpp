/*
 * Turns object pointers into stored numbers and back. Set copies the numbers out, Get searches the
 * object manager with them, and Refers compares them with an object already at hand.
 */
#include "Rts/UnitHandle.h"

#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"

void RTSObjectHandle::Set(const CRTSBaseObject* object) {
    if (!object) {
        Reset();
        return;
    }
    kind = object->GetObjectKind();
    type = object->GetScenarioType();
    id = object->GetId();
    const auto* unit = kind == 0 ? object->AsBaseUnit() : nullptr;
    // Objects of other kinds store 0, so two handles to the same one still compare equal.
    generation = unit ? unit->GetGeneration() : 0u;
}

CRTSBaseObject* RTSObjectHandle::Get() const {
    if (id < 0 || !RTSObjectManager::IsCreated()) return nullptr;
    CRTSBaseObject* object = RTSObjectManager::GetInstancePtr()->FindObject(kind, type, id);
    if (!object || kind != 0) return object;
    const C_RTSBaseUnit* unit = object->AsBaseUnit();
    // A handle to unit 5 of generation 2 gives null once id 5 belongs to generation 3.
    return unit && unit->GetGeneration() == generation ? object : nullptr;
}

C_RTSBaseUnit* RTSObjectHandle::GetUnit() const {
    if (kind != 0) return nullptr;
    CRTSBaseObject* object = Get();
    return object ? object->AsBaseUnit() : nullptr;
}

bool RTSObjectHandle::Refers(const CRTSBaseObject* object) const {
    if (!object || id < 0 || object->GetId() != id || object->GetObjectKind() != kind ||
        object->GetScenarioType() != type)
        return false;
    const auto* unit = kind == 0 ? object->AsBaseUnit() : nullptr;
    // Without a unit, the match on id, kind and type is the whole answer.
    return !unit || unit->GetGeneration() == generation;
}
