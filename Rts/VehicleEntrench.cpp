// A vehicle digging itself in: the trench scenario object placed around it, dug and filled over
// its transition, and the network's say in it.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Rts/FixedDataTables.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Trenches.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitNetwork.h"
#include "Rts/UnitSounds.h"
#include "Rts/VehicleUnit.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// Callers must test the result for null. A trench found through GetTrench already proves that the
// manager exists.
RTSObjectManager* EntrenchManager() {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr() : nullptr;
}

// The other clock contexts run the placement and the hand-over.
bool IsBattleClockActive() { return GetTimeContext() == TIME_CONTEXT_BATTLE; }

}  // namespace

// The upper bounds are exclusive: 4.9 gives 690, 5.0 gives 691, 7.0 gives 692.
int C_RTSVehicleUnit::TrenchModelFor(float dimz) { return dimz < 5.0f ? 690 : dimz < 7.0f ? 691 : 692; }

// The trench is kept as an id and looked up again at each use, so no pointer to it can go stale
// between frames. An id of -1 means the vehicle has no trench.
CRTSBaseObject* C_RTSVehicleUnit::GetTrench() const {
    RTSObjectManager* manager = EntrenchManager();
    return manager && trenchObject >= 0 ? manager->GetScenarioObject(trenchObject, SCO_TYPE_TRENCH) : nullptr;
}

// The heading comes from the last order in the queue, or the last goal if there are no orders,
// then from arrivalHeading, and in the end from the way the vehicle faces now. A client refuses
// here, and a server sends the message only after EntrenchMP has succeeded.
bool C_RTSVehicleUnit::Entrench() {
    if (RTSUnitNetwork::IsClient()) return false;
    float heading = kNoNumber;
    if (const AI::UnitAIModel* model = GetAIModel()) {
        if (!model->GetOrders().empty())
            heading = model->GetOrders().back().number;
        else if (!model->GetGoals().empty())
            heading = model->GetGoals().back().number;
    }
    if (heading == kNoNumber) heading = arrivalHeading;
    // Infinity and NaN are not equal to kNoNumber, so they need their own test before the trench
    // is turned by this value.
    if (heading == kNoNumber || !std::isfinite(heading)) heading = GetHeading();
    if (!EntrenchMP(heading)) return false;
    if (RTSUnitNetwork::IsServer())
        RTSUnitNetwork::Network().SendEntrench(GetId(), true, GetPositionVector(), GetHeading(), heading);
    return true;
}

// A true result means that the filling has begun. UpdateEntrench finishes it and posts
// UNENTRENCHED.
bool C_RTSVehicleUnit::Unentrench() {
    if (RTSUnitNetwork::IsClient()) return false;
    if (!StartUnentrench()) return false;
    if (RTSUnitNetwork::IsServer())
        RTSUnitNetwork::Network().SendEntrench(GetId(), false, GetPositionVector(), GetHeading(), 0.0f);
    return true;
}

// An object that is not a CRTSTrench counts as not free here, while DigTrench and FillTrench count
// it as finished.
bool C_RTSVehicleUnit::IsTrenchPlaceFree(const C_RTSBaseScenarioObject& trench) const {
    // The trench itself knows: not on water, and every cell under it one its vehicle could enter.
    const auto* dug = dynamic_cast<const CRTSTrench*>(&trench);
    return dug && !dug->IsPlacementBlockedFlag();
}

// The trench is created before its place is judged, because the judgement is read from the trench
// object. A refused place therefore has to remove it again and put trenchObject back to -1.
bool C_RTSVehicleUnit::EntrenchMP(float heading) {
    RTSObjectManager* manager = EntrenchManager();
    const TF_RTSUnit* record = GetRecord();
    int id = -1;
    if (manager && record) {
        T_NewScenarioObjectInfo info;
        info.model = TrenchModelFor(record->dimz);
        info.type = SCO_TYPE_TRENCH;
        info.values.position = GetPositionVector();
        info.values.heading = heading;
        info.values.life = 100.0f;
        info.scale = 1.0f;
        info.trenchOwner = this;
        id = manager->NewScenarioObject(info);
    }
    C_RTSBaseScenarioObject* trench = id >= 0 ? manager->GetScenarioObject(id, SCO_TYPE_TRENCH) : nullptr;
    if (!trench) {
        // The id was given out but does not resolve to a trench, so the object is removed here;
        // trenchObject has not taken the id yet.
        if (id >= 0) manager->RemoveScenarioObject(id, SCO_TYPE_TRENCH);
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSVehicleUnit::EntrenchMP",
               "Could not entrench. Trench model failed. Probably scenario elements have not been loaded");
        PostEvent(AI::Event(AI::Event::CANT_ENTRENCH, this));
        return false;
    }
    CRTSTrench* dug = RTSCasts::GetTrench(trench);
    if (dug) dug->SetTrenchOwner(this);
    trenchObject = id;
    // A client goes ahead even on a blocked place.
    if (IsTrenchPlaceFree(*trench) || RTSUnitNetwork::IsClient()) {
        SetState(10);
        // 1 is digging, 2 filling, 3 filled, and 0 no transition under way. It is set before the
        // first step, so that a trench finished by that step can drop straight to 0.
        entrenchState = 1;
        trenchTransitionStart = C_RTSBaseUnit::Now();
        if (dug) dug->RestartFade();
        if (DigTrench(*trench)) entrenchState = 0;
        // Posted when the digging starts: entrenchState may still be 1 when a listener gets it.
        PostEvent(AI::Event(AI::Event::ENTRENCHED, this));
        return true;
    }
    if (IsBattleClockActive()) {
        AI::Event refused(AI::Event::CANT_ENTRENCH, this);
        refused.number = heading;
        vector3<float> free{};
        // The boolean tells the receiver whether pos3D holds another place to try; the number
        // carries the wanted heading along.
        refused.boolean = FindEntrenchPosition(&free);
        if (refused.boolean) refused.pos3D = free;
        PostEvent(refused);
    } else {
        if (AI::UnitAIModel* model = GetAIModel()) model->ClearGoalsAndQueues();
        PostEvent(AI::Event(AI::Event::ENTRENCHED, this));
    }
    trench->SetVisible(false);
    manager->RemoveScenarioObject(id, SCO_TYPE_TRENCH);
    trenchObject = -1;
    return false;
}

// The answer is the middle of the found cell at height 0: cell 12, 7 gives 12.5, 0, 7.5. On
// failure the point is left untouched.
bool C_RTSVehicleUnit::FindEntrenchPosition(vector3<float>* point) const {
    if (!point) return false;
    const TF_RTSUnit* record = GetRecord();
    const float factor = ReadConstant("FACTOR_FOR_ENTRENCH_POS", 1.0f);
    const int range = static_cast<int>(ReadConstant("MAX_RANGE_FOR_ENTRENCH_POS", 10.0f));
    C_Mapa::T_Footprint footprint = GetFootprint();
    // Only the local footprint is scaled. The product is cut to a whole number and kept at 1 or
    // more: dimc 3 with a factor of 1.5 gives 4.
    footprint.size = std::max(1, static_cast<int>(static_cast<float>(record ? record->dimc : 1) * factor));
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    C_Mapa::T_Cell found;
    const vector3<float>& at = GetPositionVector();
    if (!map->FindNearestPassableCell(C_Mapa::CellOf(at.x, at.z), footprint, std::max(range, 0), &found, false))
        return false;
    *point = {static_cast<float>(found.x) + 0.5f, 0.0f, static_cast<float>(found.z) + 0.5f};
    return true;
}

// A trench still being dug may be filled too: state 2 replaces state 1 and the transition starts
// afresh.
bool C_RTSVehicleUnit::StartUnentrench() {
    C_RTSBaseScenarioObject* trench = static_cast<C_RTSBaseScenarioObject*>(GetTrench());
    if (!trench) return false;
    // The fill fades the trench out from whole over its own time.
    if (CRTSTrench* dug = RTSCasts::GetTrench(trench)) dug->RestartFade();
    trenchTransitionStart = C_RTSBaseUnit::Now();
    entrenchState = 2;
    return true;
}

// True means done. An object without dig steps is done at once, so the vehicle cannot stay stuck
// in state 1.
bool C_RTSVehicleUnit::DigTrench(C_RTSBaseScenarioObject& trench) {
    CRTSTrench* dug = RTSCasts::GetTrench(&trench);
    return !dug || dug->DigStep();
}

bool C_RTSVehicleUnit::FillTrench(C_RTSBaseScenarioObject& trench) {
    CRTSTrench* dug = RTSCasts::GetTrench(&trench);
    return !dug || dug->FillStep();
}

// Carries on the transition that EntrenchMP or StartUnentrench began, one step per call. Without a
// trench, or in states 0 and 3, nothing happens.
void C_RTSVehicleUnit::UpdateEntrench() {
    C_RTSBaseScenarioObject* trench = static_cast<C_RTSBaseScenarioObject*>(GetTrench());
    if (!trench) return;
    if (entrenchState == 1) {
        if (DigTrench(*trench)) entrenchState = 0;
    } else if (entrenchState == 2) {
        if (FillTrench(*trench)) {
            PostEvent(AI::Event(AI::Event::UNENTRENCHED, this));
            entrenchState = 3;
            // The pointer is used for the last time before the removal, and the id is cleared
            // after it because the removal needs it.
            trench->SetVisible(false);
            EntrenchManager()->RemoveScenarioObject(trenchObject, SCO_TYPE_TRENCH);
            trenchObject = -1;
            SetState(UNIT_STATE_IDLE);
        }
    }
}

// The id is cleared even when the manager is already gone, so a second call does nothing.
void C_RTSVehicleUnit::RemoveTrench() {
    if (trenchObject >= 0)
        if (RTSObjectManager* manager = EntrenchManager()) manager->RemoveScenarioObject(trenchObject, SCO_TYPE_TRENCH);
    trenchObject = -1;
}

void C_RTSVehicleUnit::ReleaseFromWorld() {
    RemoveTrench();
    StopEngineSound();
    // Sound handles are positive; 0 stands for no fire sound, which makes a repeated release
    // harmless to the loop.
    if (wreckFireSound > 0) RTSUnitSounds::Sounds().StopLoop(wreckFireSound);
    wreckFireSound = 0;
    C_RTSTerrainUnit::ReleaseFromWorld();
}
