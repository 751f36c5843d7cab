/*
 * Passes the army order code's questions and requests on to the campaign's cursor input, the army
 * manager, the globe markers, the interface windows and the network commands. One host object
 * keeps no state of its own: it looks up its targets again at each call, so it can be installed
 * before they exist. Where the interface or the army manager is missing, the call does nothing or
 * answers false or null. Orders start here once InstallArmyOrderHost has handed the host to
 * armymove.
 */
#include "Shell/ArmyOrderHost.h"

#include <memory>
#include <string>

#include "Comun/Texto.h"
#include "Manager/ArmyMovementSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/GlobeArmyMarkers.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Net/NetCampaignCommands.h"

namespace {

// Null until the interface manager is created, so callers test the result instead of keeping a
// pointer.
MANInterfaceManager* Interface() {
    return MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr;
}

// Null both without an interface and with an interface that holds no army markers yet; the marker
// calls below then do nothing.
CMANGlobeArmyMarkers* Markers() {
    MANInterfaceManager* manager = Interface();
    return manager && manager->HasArmyMarkers() ? &manager->GetArmyMarkers() : nullptr;
}

// A missing text becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

// The player's drag and drop of an army reaches the cursor, the globe markers and the windows
// through this; the network messages wait for the network game.
class CShellArmyOrderHost final : public IMANArmyOrderHost {
public:
    // Scene and table get the same answer here, since both go through Under().
    int GetSceneTerritoryUnderCursor() override { return Under(); }
    int GetTableTerritoryUnderCursor() override { return Under(); }
    vector3<float> GetCursorPoint() override {
        vector3<float> point{};
        CampaignServices::GlobeInput().GetCursorGlobePoint(point);
        return point;
    }
    bool PickArmyAtCursor(std::shared_ptr<CMANArmy>& nearest, std::shared_ptr<CMANArmy>& second) override {
        // Without an army manager nothing is picked and neither pointer is written.
        if (!CMANArmyManager::IsCreated()) return false;
        return CMANArmyManager::GetInstancePtr()->PickArmyAtCursor(nearest, second, false);
    }
    void PlaySound(int soundId, const vector3<float>& at) override {
        CampaignServices::GlobeInput().PlaySoundAt(soundId, at);
    }
    void ShowAlert(int textId) override {
        if (MANInterfaceManager* manager = Interface()) manager->ShowAlertWindow(textId);
    }
    // The window keeps no text id, so the shown text is compared with the text of the id. Two ids
    // with the same wording therefore count as the same alert.
    bool IsAlertShown(int textId) override {
        MANInterfaceManager* manager = Interface();
        return manager && manager->IsWindowVisible("Warning") &&
               manager->GetComponentText("Warning", "textbox") == Text(textId);
    }
    void ReportAlert(int textId, int /*territId*/) override { ShowAlert(textId); }
    void AdvisorQueue(int textId) override { CampaignServices::ArmyManager().QueueAdvisorMessage(textId); }
    void AdvisorPush(int textId) override { CampaignServices::ArmyManager().QueueAdvisorMessage(textId); }
    // Any nonzero flag counts as true, so 2 acts like 1.
    void RebuildPathMarkers(CMANArmy& army, int flag) override {
        if (CMANGlobeArmyMarkers* markers = Markers()) markers->CreatePathMarkers(army.GetIdArmy(), flag != 0);
    }
    void ClearPathMarkers(CMANArmy& army) override {
        if (CMANGlobeArmyMarkers* markers = Markers()) markers->ClearPathMarkers(army.GetIdArmy());
    }

    void SendMoveArmy(int armyId, int territId, const std::vector<int>& path) override {
        NetCampaignCommands().SendMoveArmy(armyId, territId, path);
    }
    void SendAddArmyToTransport(int transportId, int armyId) override {
        NetCampaignCommands().SendAddArmyToTransport(transportId, armyId);
    }
    void SendMergeArmies(int fromId, int toId) override { NetCampaignCommands().SendMergeArmies(fromId, toId); }
    void SendSpyOrder(int spyId, int kind, int territId, int targetNation, int leaderUnitId) override {
        NetCampaignCommands().SendSpyOrder(spyId, kind, territId, targetNation, leaderUnitId);
    }

private:
    // Folds each value that is not a positive id into 0: -1 gives 0, 0 gives 0, and 12 stays 12.
    // Callers have one value to test for no territory.
    static int Under() {
        const int territory = CampaignServices::GlobeInput().GetTerritoryUnderCursor();
        return territory > 0 ? territory : 0;
    }
};

}  // namespace

void InstallArmyOrderHost() {
    // Static, because armymove gets the bare address and uses it after this function has returned.
    static CShellArmyOrderHost host;
    armymove::SetHost(&host);
}
