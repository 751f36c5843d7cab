/*
 * Hands a following camera over from one aircraft to another that the unit search finds, and
 * restores the previous camera mode when there is none to take over.
 */
#include "Rts/FollowedAircraftCamera.h"

#include "Rts/BaseUnit.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitSearch.h"

namespace {
constexpr int kCameraFollowMode = 3;
}

void SwitchCameraFromLeavingAircraft(const C_RTSBaseUnit& aircraft) {
    IBattleKeyServices& camera = BattleKeyServices();
    if (camera.GetCameraMode() != kCameraFollowMode || camera.GetFollowedUnit() != &aircraft) return;
    C_RTSBaseUnit* next = nullptr;
    if (RTSObjectManager::IsCreated()) {
        // Any army's aircraft still flying over the map, in list order after this one.
        const int id = FindNextUnit(aircraft.GetId(), -1, UNIT_CLASS_AIR, -1, -1);
        next = id >= 0 ? RTSObjectManager::GetInstancePtr()->GetUnit(id) : nullptr;
    }
    // A search that comes back to the leaving aircraft counts as finding none, and so does a unit
    // the camera will not follow.
    if (next && next != &aircraft && camera.FollowWithCamera(next)) return;
    camera.RestorePreviousCameraMode();
}
