/*
 * Connects the campaign rules to what the player sees of the globe, through four adapters for the
 * presentation, the army manager, the air and naval rules, and the turn. They keep no data; calls
 * go on to the camera, the markers, the news and the report singletons. Many of the calls first
 * test that the interface or manager exists, so rules that run without it lose the visual effect
 * and carry on. The camera is steered through its targets, and an unload leaves as a network
 * command.
 */
#include "Shell/CampaignGlobeServices.h"

#include <algorithm>
#include <cmath>

#include "Manager/CampaignServices.h"
#include "Manager/Interface/GlobeArmyMarkers.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/NewsQueue.h"
#include "Manager/Interface/TurnReport.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Scene/GlobeCamera.h"
#include "Manager/Scene/InformationFilter.h"
#include "Manager/Turn.h"
#include "Net/NetCampaignCommands.h"
#include "Shell/ArmyOrderHost.h"
#include "Shell/CampaignReportServices.h"
#include "Shell/Control.h"
#include "Shell/GameCamera.h"
#include "Shell/NetCampaignTurnServices.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// The shared gate to the army markers. Null means there is no interface yet or it has no markers,
// and callers then skip their work; IsCreated is asked first so that the instance is not fetched
// before it exists.
CMANGlobeArmyMarkers* Markers() {
    if (!MANInterfaceManager::IsCreated()) return nullptr;
    MANInterfaceManager* manager = MANInterfaceManager::GetInstancePtr();
    return manager->HasArmyMarkers() ? &manager->GetArmyMarkers() : nullptr;
}

class CShellCampaignPresentation final : public ICampaignPresentation {
public:
    // The globe camera turns to look down on the territory.
    void SetCameraTarget(const C_MANTerritory* territory) override {
        if (!territory) return;
        // Works on a copy, so the scaling below leaves the territory's own centre untouched.
        vector3<float> n = *const_cast<C_MANTerritory*>(territory)->GetCenter3DLocation();
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Written as a negated test so that a NaN length is turned away along with zero; either
        // would spoil the division.
        if (!(length > 0.0f)) return;
        n = n * (1.0f / length);
        CMANGameCamera& camera = CGameCamera::GetInstancePtr()->GetGlobeCamera();
        // Elevation is measured from the +y axis: a centre at (0, 1, 0) gives 0 and one on the
        // equator gives pi/2. The clamp matters because rounding can leave n.y just above 1, where
        // acos returns NaN.
        camera.SetTargetElevation(std::acos(std::clamp(n.y, -1.0f, 1.0f)));
        // Heading 0 looks at +z: n = (0, 0, 1) gives 0, and n = (-1, 0, 0) gives atan2(1, 0) =
        // pi/2.
        camera.SetTargetHeading(std::atan2(-n.x, n.z));
    }
    bool IsInformationFilterActive() const override { return CMANInformationFilter::GetInstancePtr()->IsActive(); }
    void SetInformationFilterActive(bool active) override {
        if (!active) CMANInformationFilter::GetInstancePtr()->TurnOff();
    }
    std::uint64_t GetClockMs() const override {
        const int now = GetCurrentContextTime();
        // A negative time becomes 0; cast directly to unsigned, -1 would turn into an enormous
        // clock value.
        return now > 0 ? static_cast<std::uint64_t>(now) : 0u;
    }
};

class CShellArmyMarkerServices final : public IMANArmyManagerServices {
public:
    void RebuildArmyMarker(int armyId) override {
        if (CMANGlobeArmyMarkers* markers = Markers()) markers->CreateArmyMarker(armyId);
    }
    void SetMarkerOrderMode(bool mode, int firstId, int secondId) override {
        if (CMANGlobeArmyMarkers* markers = Markers()) markers->ShowEntryArrows(mode, firstId, secondId);
    }
    // Without these the army manager's frame never runs the player's selection and orders.
    bool IsWaitingForPlayer() const override {
        return CMANTurn::IsCreated() && CMANTurn::GetInstancePtr()->IsWaitingForPlayer();
    }
    void HandleInput() override {
        // The call comes back to the army manager itself: this service only decides whether there
        // is a manager to take the input.
        if (CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->HandleInput();
    }
    bool IsActionKeyDown(int action) const override {
        const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
        // An action without a state counts as not pressed.
        return state && state->down;
    }
    // The merge window opens with both armies' units.
    void ShowMergeWindow(int sourceId, int targetId) override {
        if (!CMANArmyManager::IsCreated()) return;
        CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
        manager->ShowMergeWindow(manager->GetArmy(sourceId), manager->GetArmy(targetId));
    }
};

class CShellAirNavalMarkers final : public ICampaignAirNaval {
public:
    void SendUnloadArmy(int transportId, int territId, int armyId) override {
        // Sent as a campaign command rather than applied to the armies here, unlike the marker
        // calls, which act on the local view.
        NetCampaignCommands().SendUnloadArmy(transportId, territId, armyId);
    }
    void RemoveGlobeMarkers(int armyId) override {
        if (CMANGlobeArmyMarkers* markers = Markers()) markers->DestroyArmyMarker(armyId);
    }
    void QueueAlert(int textId, int territoryId) override {
        // A negative id, a globe not yet created or a territory without data all lead to name id
        // -1, and the alert is still posted.
        const C_MANTerritory* territory = territoryId >= 0 && CMANGlobeTerritories::IsCreated()
                                              ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territoryId)
                                              : nullptr;
        PostReportAlert(ReportText(textId, territory && territory->GetData() ? territory->GetData()->idTxtName : -1));
    }
};

class CShellTurnMarkers final : public CNetCampaignTurnServices {
public:
    // The globe camera's goal (elevation, heading, distance): kept when the end of the turn starts
    // and given back when the player's turn begins, so the computer's moves do not leave the view
    // over the last nation that played.
    bool GetCameraView(float (&view)[3]) const override {
        const CMANGameCamera& camera = CGameCamera::GetInstancePtr()->GetGlobeCamera();
        // The slots are elevation, heading, distance. SetCameraView reads them by the same
        // indices, so a change of order has to be made in both.
        view[0] = camera.GetTargetElevation();
        view[1] = camera.GetTargetHeading();
        view[2] = camera.GetTargetDistance();
        ZR_LOG(LOG_LEVEL_NORMAL, "CShellTurnMarkers::GetCameraView", "The globe view is kept: %.4f %.4f %.2f", view[0],
               view[1], view[2]);
        return true;
    }
    void SetCameraView(const float (&view)[3]) override {
        CMANGameCamera& camera = CGameCamera::GetInstancePtr()->GetGlobeCamera();
        // Restores the targets only, matching what was kept: a camera caught in mid-turn comes
        // back to where it was heading, not to where it was.
        camera.SetTargetElevation(view[0]);
        camera.SetTargetHeading(view[1]);
        camera.SetTargetDistance(view[2]);
        ZR_LOG(LOG_LEVEL_NORMAL, "CShellTurnMarkers::SetCameraView", "The globe view goes back to: %.4f %.4f %.2f",
               view[0], view[1], view[2]);
    }
    void RefreshArmyMarkers() override {
        if (CMANGlobeArmyMarkers* markers = Markers()) markers->RefreshPathMarkers();
    }
    void ClearPathMarkers(int armyId) override {
        if (CMANGlobeArmyMarkers* markers = Markers()) markers->ClearPathMarkers(armyId);
    }
    void HideWindow(const char* window) override {
        // A null name or an interface not yet created makes this a no-op.
        if (window && MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->HideWindow(window);
    }
    void RequestExit() override { C_Control::GetInstancePtr()->SetExitRequest(); }
    // The news queue and the turn report of the campaign interface.
    void PostNews(int kind, int keyA, int keyB) override { CMANNewsQueue::GetInstance()->AddNews(kind, keyA, keyB); }
    void ClearNews() override { CMANNewsQueue::GetInstance()->Clear(); }
    // Without a queue the answer is simply no; the test keeps this query from asking for an
    // instance, which PostNews and ClearNews do.
    bool HasPendingNews() const override { return CMANNewsQueue::IsCreated() && CMANNewsQueue::GetInstance()->HasPending(); }
    void ShowTurnReport() override { CMANTurnReport::GetInstance()->StartPresentation(); }
    void ClearTurnReport() override { CMANTurnReport::GetInstance()->Reset(); }
    void QueueAlert(const std::string& text) override { PostReportAlert(text); }
};

}  // namespace

void InstallCampaignGlobeServices() {
    // CampaignServices is handed bare addresses, so the adapters are statics that outlive the
    // campaign session; calling this again registers the same objects.
    static CShellCampaignPresentation presentation;
    static CShellArmyMarkerServices armies;
    static CShellAirNavalMarkers airNaval;
    static CShellTurnMarkers turn;
    CampaignServices::SetPresentation(&presentation);
    CampaignServices::SetArmyManager(&armies);
    CampaignServices::SetAirNaval(&airNaval);
    CampaignServices::SetTurn(&turn);
    InstallArmyOrderHost();
}
