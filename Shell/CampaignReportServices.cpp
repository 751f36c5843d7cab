/*
 * Adapts the campaign rules' reporting interfaces to the news queue, the turn report and the
 * science window. Five stateless objects receive the calls: text ids are turned into finished
 * lines by ReportText, while numeric records pass on as they come. Free text from the territory,
 * research and diplomacy rules ends in PostReportAlert, which wraps it as an alert.
 * InstallCampaignReportServices must run before the rules can reach these objects through
 * CampaignServices.
 */
#include "Shell/CampaignReportServices.h"

#include <vector>

#include "Comun/Texto.h"
#include "Manager/AdvisorManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/NewsQueue.h"
#include "Manager/Interface/ScienceWindow.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Interface/TurnReport.h"
#include "Net/NetCampaignCommands.h"
#include "Services/Log.h"

namespace {

// Both singletons are looked up on each call and not kept, because the campaign session releases
// them and a stored reference would then dangle.
CMANNewsQueue& News() { return *CMANNewsQueue::GetInstance(); }
CMANTurnReport& Report() { return *CMANTurnReport::GetInstance(); }

// A negative id skips the table, and a null result becomes an empty string, since building a
// std::string from null is undefined.
std::string TextOf(int id) {
    const char* text = id >= 0 ? CTexto::GetInstancePtr()->GetText(id) : nullptr;
    return text ? text : "";
}

class CShellReports final : public ICampaignReports {
public:
    void AddTurnReportEntry(int territoryId, int textId, int nameTextId) override {
        Report().AddTerritoryGain(territoryId, ReportText(textId, nameTextId));
    }
    void QueueNews(int event, int keyA, int keyB) override { News().AddNews(event, keyA, keyB); }
};

class CShellTerritoryEvents final : public ICampaignTerritoryEvents {
public:
    void AddNews(int event, int a, int b) override { News().AddNews(event, a, b); }
    void AddTerritoryReport(int territoryId, int textId, int nameTextId, int suffixTextId) override {
        std::string text = ReportText(textId, nameTextId);
        // The suffix is appended as plain text after two spaces and takes no part in the
        // formatting; -1 leaves the line as it is.
        if (suffixTextId != -1) text += "  " + TextOf(suffixTextId);
        Report().AddPopulationEvent(territoryId, text);
    }
    // The log line lets a scripted run wait for what the player had built.
    void ReportFinishedBuilding(int territoryId, int kind) override {
        ZR_LOG(LOG_LEVEL_NORMAL, "CShellTerritoryEvents", "The player's territory %d finished building kind %d", territoryId,
               kind);
        // The kind goes first here, the reverse of this method's own parameters; both are ints, so
        // the compiler would not catch a swap.
        Report().AddBuiltBuilding(kind, territoryId);
    }
    void ReportFinishedUnit(int unitId, int territoryId) override {
        ZR_LOG(LOG_LEVEL_NORMAL, "CShellTerritoryEvents", "The player's territory %d finished unit %d", territoryId, unitId);
        Report().AddBuiltUnit(unitId, territoryId);
    }
    void RaiseAlert(int textId, int nameTextId) override { PostReportAlert(ReportText(textId, nameTextId)); }
};

class CShellResearchReports final : public ICampaignResearch {
public:
    void AddDiscovery(int technology) override { Report().AddTechnology(technology); }
    void QueueNews(int kind, int nation, int key) override { News().AddNews(kind, nation, key); }
    void QueueAlert(const std::string& text) override { PostReportAlert(text); }
    void SendResearchLevelRate(int nation, float rate) override { NetCampaignCommands().SendResearchLevelRate(nation, rate); }
    void SendResearchTech(int nation, int technology, bool deleteTech) override {
        NetCampaignCommands().SendResearchTech(nation, technology, deleteTech);
    }
    // Only a science window already read is filled: a refresh never loads one.
    void RefreshScienceWindow(const std::int32_t* states, int count, const std::int32_t* queue, int queueLength,
                              bool /*autoResearch*/) override {
        if (!MANInterfaceManager::IsCreated()) return;
        uInterface::Window3D* window = MANInterfaceManager::GetInstancePtr()->FindWindow(sciencewindow::kWindow);
        CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
        CMANFaction* player = factions ? factions->GetPlayerFaction() : nullptr;
        // Without a player faction the window is still filled, with a null research queue.
        if (window) sciencewindow::Fill(window, states, count, queue, queueLength, player ? &player->GetResearchQueue() : nullptr);
    }
};

class CShellEspionageReports final : public ICampaignEspionage {
public:
    void AddEspionageReport(const MANEspionageReport& report) override {
        Report().AddEspionageResult(report.territId, report.text, report.spyArmyId);
    }
};

class CShellAlerts final : public ICampaignAlerts {
public:
    void AddAlert(const CMANAlert& alert) override { Report().AddAlert(alert); }
};

}  // namespace

// Only -1 drops a name, and the next one moves up: ids 12 and 30 give two arguments, -1 and 30
// give one, with text 30 first. Another negative id, such as -2, still takes a place as an empty
// argument.
std::string ReportText(int textId, int firstNameTextId, int secondNameTextId) {
    std::vector<std::string> names;
    for (int id : {firstNameTextId, secondNameTextId})
        if (id != -1) names.push_back(TextOf(id));
    // The pointers are taken only once names is complete, because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<const char*> arguments;
    for (const std::string& name : names) arguments.push_back(name.c_str());
    return CTexto::GetInstancePtr()->FormatText(textId, arguments);
}

void PostReportAlert(const std::string& text) {
    CMANAlert alert;
    alert.text = text;
    Report().AddAlert(alert);
}

// The objects are function statics because CampaignServices is handed their addresses; a repeated
// call registers the same five again.
void InstallCampaignReportServices() {
    static CShellReports reports;
    static CShellTerritoryEvents territoryEvents;
    static CShellResearchReports research;
    static CShellEspionageReports espionage;
    static CShellAlerts alerts;
    CampaignServices::SetReports(&reports);
    CampaignServices::SetTerritoryEvents(&territoryEvents);
    CampaignServices::SetResearch(&research);
    CampaignServices::SetEspionage(&espionage);
    CampaignServices::SetAlerts(&alerts);
}
