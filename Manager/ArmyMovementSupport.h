// What army movement and the drop of a dragged army reach outside the rules: the cursor and the
// pick under it, alerts, advisor, sounds, path markers and the campaign network messages. The
// shell sets a host; without one every call is a no-op (no cursor, no peer), so the rules run the
// same headless. Tests set a recording host.
#pragma once

#include <memory>
#include <vector>

#include "Comun/Vector.h"

class CMANArmy;
class C_MANTerritory;

class IMANArmyOrderHost {
public:
    virtual ~IMANArmyOrderHost() = default;

    // Cursor. The scene's territory number (0 or less over no territory) and the territory that the
    // territory table records as under the cursor (0 for none).
    virtual int GetSceneTerritoryUnderCursor() { return 0; }
    virtual int GetTableTerritoryUnderCursor() { return 0; }
    virtual vector3<float> GetCursorPoint() { return {}; }
    // Nearest and second-nearest shown armies under the cursor; false when none.
    virtual bool PickArmyAtCursor(std::shared_ptr<CMANArmy>& /*nearest*/, std::shared_ptr<CMANArmy>& /*second*/) {
        return false;
    }
    // The interface's two drag flags (bombing target and its twin) are cleared.
    virtual void ClearDragFlags() {}

    // Presentation.
    virtual void PlaySound(int /*soundId*/, const vector3<float>& /*at*/) {}
    // Alert window with a text id; IsAlertShown tells whether its text box already shows it.
    virtual void ShowAlert(int /*textId*/) {}
    virtual bool IsAlertShown(int /*textId*/) { return false; }
    // A report-window alert with the territory name in its placeholder.
    virtual void ReportAlert(int /*textId*/, int /*territId*/) {}
    virtual void AdvisorQueue(int /*textId*/) {}
    virtual void AdvisorPush(int /*textId*/) {}
    virtual void RebuildPathMarkers(CMANArmy& /*army*/, int /*flag*/) {}
    virtual void ClearPathMarkers(CMANArmy& /*army*/) {}

    // Campaign network messages; they do nothing without a peer.
    virtual void SendMoveArmy(int /*armyId*/, int /*territId*/, const std::vector<int>& /*path*/) {}
    virtual void SendAddArmyToTransport(int /*transportId*/, int /*armyId*/) {}
    virtual void SendMergeArmies(int /*fromId*/, int /*toId*/) {}
    virtual void SendSpyOrder(int /*spyId*/, int /*kind*/, int /*territId*/, int /*targetNation*/, int /*leaderUnitId*/) {}
};

namespace armymove {

// The host in use: the one set, else a no-op host. Setting null restores the no-op host.
IMANArmyOrderHost& Host();
void SetHost(IMANArmyOrderHost* host);

// The path finder's path for the army from `from` to `target` (the steps without the start, ending
// with the target); false when there is none.
bool FindPath(const CMANArmy& army, int from, int target, std::vector<int>& path);

}  // namespace armymove
