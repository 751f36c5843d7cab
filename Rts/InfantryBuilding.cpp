// The soldier's operations in and around buildings: the walk of BuildingWalk.cpp run over his own
// building fields.
#include <algorithm>

#include "Rts/BuildingWalk.h"
#include "Rts/InfantryActionLinks.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"

namespace {

// Runs one step of the walk over the soldier's fields and stores them back.
template <typename Step>
bool WithBuildingWalk(C_RTSInfantryUnit& unit, Step&& step) {
    // The walk object lives for one call only: the soldier's fields are loaded into it, the step
    // runs, and the result is stored back. A step should therefore change the walk's state and not
    // the soldier's matching fields, which the save would overwrite.
    CRTSBuildingWalk walk(GetInfantryBuildingConstants());
    walk.GetState() = CInfantryActionAccess::LoadWalk(unit);
    CInfantryBuildingWalker walker(unit);
    const bool result = step(walk, walker, CInfantryActionAccess::Clock(unit));
    // The state is stored whatever the step returned, so a failed step keeps the changes it made.
    CInfantryActionAccess::SaveWalk(unit, walk.GetState());
    return result;
}

}  // namespace

// Only checks that a building is set; the walk itself is started by StartEnterBuilding and
// advanced by ControlActions or ControlBuilding.
bool C_RTSInfantryUnit::EnterBuilding() {
    // The building comes with the action that the interaction step starts; without one there is
    // nothing to enter.
    if (!building) {
        PostInfantryActionEvent(*this, infantryevents::kFinishedInteraction, nullptr, GetPositionVector());
        return false;
    }
    return true;
}

// Without a building the interaction is reported as finished, with no partner, and the caller gets
// false; otherwise the result is that of starting the walk out.
bool C_RTSInfantryUnit::ExitBuilding() {
    if (!building) {
        PostInfantryActionEvent(*this, infantryevents::kFinishedInteraction, nullptr, GetPositionVector());
        return false;
    }
    return StartExitBuilding();
}

bool C_RTSInfantryUnit::StartEnterBuilding(C_RTSBuilding* target) {
    return WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t) {
        return walk.StartEnterBuilding(walker, target);
    });
}

bool C_RTSInfantryUnit::EnterBuildingDirect(C_RTSBuilding* target) {
    return WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t now) {
        return walk.EnterBuildingDirect(walker, target, now);
    });
}

bool C_RTSInfantryUnit::StartExitBuilding() {
    return WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t now) {
        return walk.StartExitBuilding(walker, GetPositionVector(), now);
    });
}

void C_RTSInfantryUnit::ControlEnterBuilding() {
    WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t now) {
        walk.ControlEnterBuilding(walker, now, InfantryActionFrameMs());
        // The helper wants a bool from its step; here it carries no meaning and is ignored.
        return true;
    });
}

void C_RTSInfantryUnit::ControlExitBuilding() {
    WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t now) {
        walk.ControlExitBuilding(walker, now, InfantryActionFrameMs());
        return true;
    });
}

void C_RTSInfantryUnit::ControlBuilding() {
    if (!building) return;
    // Read before the walk runs, so the choice below rests on the action he had at the start.
    // While action 4 or 5 is running, ControlActions makes the enter and exit steps, and making
    // them here too would advance the same walk twice.
    const bool noAction = GetCurrentAction() == -1;
    WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t now) {
        const std::uint32_t frameMs = InfantryActionFrameMs();
        // This step comes first and may drop the building, which is why the assigned building is
        // asked of the walk again before going on.
        walk.ControlBuilding(walker, now, frameMs);
        // A walk started without an action (a script or a placement) goes on by itself.
        if (noAction && walk.GetAssignedBuilding()) {
            if (walk.IsEnteringBuilding() && !walk.GetState().entering)
                walk.ControlEnterBuilding(walker, now, frameMs);
            else if (walk.IsLeavingBuilding())
                walk.ControlExitBuilding(walker, now, frameMs);
        }
        return true;
    });
}

// Drives the running action by its number: 4 enters a building, 5 leaves it, 6 boards a transport
// and 7 gets off. Any other number does nothing here.
void C_RTSInfantryUnit::ControlActions() {
    switch (GetCurrentAction()) {
    case 4: {
        // Copied before the walk starts, so the step is handed the building he had at that moment.
        C_RTSBuilding* target = building;
        const bool going = WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker,
                                                      std::uint32_t now) {
            return walk.StepEnterAction(walker, target, now, InfantryActionFrameMs());
        });
        // By now the walk is saved, so buildingState is the new one. A step that stops with him at
        // a window has succeeded; stopping in any other state cancels the action.
        if (!going && buildingState != EBS_AT_WINDOW) CancelCurrentAction();
        break;
    }
    case 5: {
        const bool going = WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker,
                                                      std::uint32_t now) {
            return walk.StepExitAction(walker, GetPositionVector(), now, InfantryActionFrameMs());
        });
        // A step that stops with the building field cleared means he is out. If he still has a
        // building, the exit did not go through and the action is cancelled.
        if (!going && building) CancelCurrentAction();
        break;
    }
    case 6:
        // A network client does not run the boarding itself; SyncNetworkState shows it there from
        // the change of state.
        if (!CInfantryActionAccess::NetworkClient(*this)) ControlGetOnTransport();
        break;
    case 7:
        ControlGetOffTransport();
        break;
    default:
        break;
    }
}

void C_RTSInfantryUnit::ControlWindowChange() {
    WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t now) {
        walk.ControlWindowChange(walker, now, InfantryActionFrameMs());
        return true;
    });
}

void C_RTSInfantryUnit::SetWindowsOrder(int order) {
    WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t now) {
        walk.SetWindowsOrder(walker, order, now);
        return true;
    });
}

void C_RTSInfantryUnit::MoveToWindow(int slot) {
    WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t now) {
        walk.MoveToWindow(walker, slot, now);
        return true;
    });
}

void C_RTSInfantryUnit::PlaceAtWindow() {
    WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t) {
        walk.PlaceAtWindow(walker);
        return true;
    });
}

void C_RTSInfantryUnit::ClearBuilding() {
    // A soldier who forgets his building (he died, or left it) gives his place back; the building
    // counts each soldier once.
    if (building && buildingSlot != -1) building->LeaveBuilding(buildingSlot, GetId());
    ResetBuildingFields();
}

bool C_RTSInfantryUnit::IsInWindowArc(const vector3<float>& point) const {
    // Outside a building there is no window to limit him, so every point counts as within the arc.
    return !building || building->IsInWindowFireArc(buildingSlot, point);
}

void C_RTSInfantryUnit::ChooseBuildingDeath() {
    // The clip is read before the step and passed by value, so the walk judges the one playing at
    // the start even if the step changes it.
    const int current = GetCurrentAnimation();
    WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t) {
        walk.ChooseBuildingDeath(walker, current);
        return true;
    });
}

void C_RTSInfantryUnit::ControlWindowFall() {
    const int current = GetCurrentAnimation();
    WithBuildingWalk(*this, [&](CRTSBuildingWalk& walk, CInfantryBuildingWalker& walker, std::uint32_t) {
        walk.ControlWindowFall(walker, current, InfantryActionFrameMs());
        return true;
    });
}
