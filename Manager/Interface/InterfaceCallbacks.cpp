#include <cstring>
#include <string>

#include "Comun/SaveGamesDirectory.h"
#include "Comun/Texto.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Window3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/CardLists.h"
#include "Manager/Interface/ArmyDetailsList.h"
#include "Manager/Interface/ArmyUnitPanels.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/MinistryWindows.h"
#include "Manager/Interface/SavedFileList.h"
#include "Manager/Interface/TerritoryDetailsWindow.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Interface/TurnReport.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Interface/TradingDialogs.h"
#include "Manager/Interface/TradingLists.h"
#include "Manager/Interface/TreatyOffers.h"
#include "Manager/Negotiation.h"
#include "Manager/SavedGames.h"
#include "Services/Log.h"

namespace {

using Component = uInterface::Component;
using Window3D = uInterface::Window3D;
using namespace interfacehandlers;

constexpr int kExitQuestionText = 14105;
constexpr int kSaveNameText = 10553;
constexpr int kSavedText = 14188;
constexpr int kDeleteFailedText = 11613;

void ReleaseLook(Component* component) {
    if (auto* icon = dynamic_cast<uInterface::PulsableIcon*>(component)) icon->Release();
}

void ClearPressed(Component* component) {
    if (component->IsPressed()) component->SetPressed(false);
}

// The unit command buttons: the look back, then the command of the list of that name in the
// button's window.
template <class List>
void UnitListCommand(Component* button, const char* list, void (List::*command)()) {
    if (!button) return;
    ReleaseLook(button);
    Window3D* window = WindowOf(button);
    auto* target = window ? dynamic_cast<List*>(window->FindComponent(list)) : nullptr;
    if (!target) return;
    (target->*command)();
    target->Invalidate();
}

bool OffersEmpty() {
    if (!CMANTreatyNegotiation::IsCreated()) return true;
    const CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    return negotiation.GetOffers().empty() && negotiation.GetDemands().empty();
}

std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

constexpr float kListScrollFactor = 1.4f;
constexpr float kListScrollFactorAfterDelete = 1.35f;

// A saved-game window's list; null when the window has none yet.
uInterface::CSavedFileList* FileListOf(Window3D* window) {
    return window ? dynamic_cast<uInterface::CSavedFileList*>(window->FindComponent("FileList")) : nullptr;
}

void FitScrollToList(uInterface::CSavedFileList& list, float factor) {
    if (auto* scroll = dynamic_cast<uInterface::ScrollBar3D*>(list.GetParent()))
        scroll->SetContentSize(factor * list.GetHeight());
}

// Prepares a saved-game window: shown in place of the current one, its list made the first time
// (where the template row "Savegame000" stood, inside "ScrollSavedFiles") and filled every time.
Window3D* ShowSavedGameWindow(const char* name) {
    MANInterfaceManager& manager = Manager();
    manager.VisualizeWindow(name, false);
    Window3D* window = manager.FindWindow(name);
    if (!window) return nullptr;
    auto* scroll = dynamic_cast<uInterface::ScrollBar3D*>(window->FindComponent("ScrollSavedFiles"));
    uInterface::CSavedFileList* list = FileListOf(window);
    if (!list && scroll) {
        vector2<float> first{0.0f, 0.0f};
        if (Component* row = window->FindComponent("Savegame000")) {
            first = row->GetPosition2D();
            row->SetVisible(false);
        }
        list = new uInterface::CSavedFileList(scroll, "FileList", first.x, first.y, 1.0f);
        scroll->AddChild(list);
    }
    if (!list) {
        ZR_LOG(LOG_LEVEL_WARNING, "ShowSavedGameWindow", "window \"%s\" has no \"ScrollSavedFiles\" for its list", name);
        return window;
    }
    list->Fill();
    FitScrollToList(*list, kListScrollFactor);
    return window;
}

}  // namespace

// ---- Windows' own events

void CMANInterfaceFunctions::OnEconomyWindowEvent(Component* /*component*/) {
    if (CMANFaction* faction = PlayerFaction()) faction->UpdateTotals(true);
}

// The other side of a network negotiation learns of the close through the negotiation's own
// messages; the globe's armies show the relations as they now stand.
void CMANInterfaceFunctions::OnDiplomacyWindowEvent(Component* /*component*/) { Manager().RebuildArmyIcons(); }

// ---- Diplomacy buttons

void CMANInterfaceFunctions::OnTradingPropose(Component* component) {
    if (!component || OffersEmpty()) return;
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    negotiation.ProposeOffers();
    // An accepted offer has left the lists: the buttons follow, and the new proposal is offered.
    Window3D* window = WindowOf(component);
    negotiation.UpdateStatus(window, true);
    if (window) window->Invalidate();
    ReleaseLook(component);
}

// The counterpart is not asked; the negotiation refuses a gift in a network game.
void CMANInterfaceFunctions::OnTradingGive(Component* component) {
    if (!component || OffersEmpty()) return;
    CMANTreatyNegotiation::GetInstance().Give();
    if (Window3D* window = WindowOf(component)) window->Invalidate();
    ReleaseLook(component);
}

void CMANInterfaceFunctions::OnTradingNewPropose(Component* component) {
    if (!component) return;
    // The button comes back up before its window closes under it.
    ReleaseLook(component);
    if (CMANTreatyNegotiation::IsCreated()) CMANTreatyNegotiation::GetInstance().NewProposal();
}

// The credit and loan dialogs: the player's dialog gives side 0's clause, the counterpart's side 1's.
void CMANInterfaceFunctions::OnCreditOkSide0(Component* component) { CMANTradingDialogs::OnConfirm(component); }
void CMANInterfaceFunctions::OnCreditOkSide1(Component* component) { CMANTradingDialogs::OnConfirm(component); }
void CMANInterfaceFunctions::OnLoanOkSide0(Component* component) { CMANTradingDialogs::OnConfirm(component); }
void CMANInterfaceFunctions::OnLoanOkSide1(Component* component) { CMANTradingDialogs::OnConfirm(component); }

// ---- Territory details and war ministry

void CMANInterfaceFunctions::OnBuildingCardEvent(Component* component) {
    CMANTerritoryDetailsWindow::ManageBuildingConstructionIcons(component);
}

void CMANInterfaceFunctions::OnBuildingCardRelease(Component* component) {
    CMANTerritoryDetailsWindow::ReleaseBuildingCard(component);
}

void CMANInterfaceFunctions::OnConstructionEntryClick(Component* component) {
    CMANTerritoryDetailsWindow::RemoveConstructionElement(component);
}

void CMANInterfaceFunctions::OnAutoTaxesToggle(Component* component) {
    if (!component) return;
    CMANTerritoryDetailsWindow::ToggleAutomaticTaxes(component);
    PlaySound(MANInterfaceManager::kClickSound);
}

void CMANInterfaceFunctions::OnAutoBuildingsToggle(Component* component) {
    if (!component) return;
    CMANTerritoryDetailsWindow::ToggleAutomaticBuildings(component);
    PlaySound(MANInterfaceManager::kClickSound);
}

void CMANInterfaceFunctions::OnAutoUnitsToggle(Component* component) {
    if (!component) return;
    CMANTerritoryDetailsWindow::ToggleAutomaticUnits(component);
    PlaySound(MANInterfaceManager::kClickSound);
}

void CMANInterfaceFunctions::OnFactionAutoBuildingsToggle(Component* component) {
    if (!component) return;
    CMANWarMinistryWindow::ToggleAutomaticBuildings(component);
    PlaySound(MANInterfaceManager::kClickSound);
}

void CMANInterfaceFunctions::OnFactionAutoUnitsToggle(Component* component) {
    if (!component) return;
    CMANWarMinistryWindow::ToggleAutomaticUnits(component);
    PlaySound(MANInterfaceManager::kClickSound);
}

void CMANInterfaceFunctions::OnClearUnitQueue(Component* component) {
    if (!component) return;
    CMANTerritoryDetailsWindow::ClearUnitConstructionList(component);
}

void CMANInterfaceFunctions::OnClearBuildingQueue(Component* component) {
    if (!component) return;
    CMANTerritoryDetailsWindow::ClearBuildingConstructionList(component);
}

void CMANInterfaceFunctions::OnClearFactionUnits(Component* component) {
    if (!component) return;
    CMANWarMinistryWindow::ClearUnits(component);
}

void CMANInterfaceFunctions::OnClearFactionBuildings(Component* component) {
    if (!component) return;
    CMANWarMinistryWindow::ClearBuildings(component);
}

// A left press on an element of a global queue deletes it.
void CMANInterfaceFunctions::OnRefreshUnitQueueList(Component* component) {
    if (auto* queue = dynamic_cast<uInterface::CGlobalQueue*>(component)) queue->RemoveSelectedElement();
    if (component) component->Invalidate();
}

void CMANInterfaceFunctions::OnRefreshBuildingQueueList(Component* component) {
    if (auto* queue = dynamic_cast<uInterface::CGlobalQueue*>(component)) queue->RemoveSelectedElement();
    if (component) component->Invalidate();
}

// ---- Unit command buttons

void CMANInterfaceFunctions::OnRepairUnit(Component* component) {
    UnitListCommand(component, "AIRU_units", &uInterface::CArmyUnitList_AIRU::RepairSelectedUnit);
}
void CMANInterfaceFunctions::OnCancelRepair(Component* component) {
    UnitListCommand(component, "AIRU_units", &uInterface::CArmyUnitList_AIRU::CancelRepairSelectedUnit);
}
void CMANInterfaceFunctions::OnRepairAll(Component* component) {
    UnitListCommand(component, "AIRU_units", &uInterface::CArmyUnitList_AIRU::RepairAllUnits);
}
void CMANInterfaceFunctions::OnExtractUnit(Component* component) {
    UnitListCommand(component, "AIRU_units", &uInterface::CArmyUnitList_AIRU::ExtractSelectedUnit);
}
void CMANInterfaceFunctions::OnDisbandUnit(Component* component) {
    UnitListCommand(component, "AIRU_units", &uInterface::CArmyUnitList_AIRU::DisbandSelectedUnit);
}
void CMANInterfaceFunctions::OnUpgradeUnit(Component* component) {
    UnitListCommand(component, "UpgradeUnitsList", &uInterface::CUpgradeUnitsList_AIRU::UpgradeSelectedUnit);
}
void CMANInterfaceFunctions::OnCancelUpgrade(Component* component) {
    UnitListCommand(component, "UpgradeUnitsList", &uInterface::CUpgradeUnitsList_AIRU::CancelUpgradeSelectedUnit);
}
void CMANInterfaceFunctions::OnUnloadArmy(Component* component) {
    UnitListCommand(component, "TransportedUnitsList", &uInterface::CTransportedUnitsList_AIRU::UnloadFirstArmy);
}

// ---- Battle, report and close buttons

void CMANInterfaceFunctions::OnBattleYes(Component* component) {
    if (!component) return;
    ReleaseLook(component);
    if (component->IsEnabled()) Manager().SetBattleRequest(true);
}

// The page closes; its turn report icon stays, seen, or goes.
void CMANInterfaceFunctions::OnCloseReportWindow(Component* component) {
    if (!component) return;
    ClearPressed(component);
    if (!WindowOf(component)) return;
    if (CMANTurnReport::IsCreated()) CMANTurnReport::GetInstance()->FlagSelectedIconSeen();
    Manager().HideWindow(component);
    component->Invalidate();
}

void CMANInterfaceFunctions::OnDiscardReportWindow(Component* component) {
    if (!component) return;
    ClearPressed(component);
    if (!WindowOf(component)) return;
    if (CMANTurnReport::IsCreated()) CMANTurnReport::GetInstance()->RemoveSelectedIcon();
    Manager().HideWindow(component);
    component->Invalidate();
    PlaySound(MANInterfaceManager::kClickSound);
}

void CMANInterfaceFunctions::OnCloseButton(Component* component) {
    if (!component) return;
    ClearPressed(component);
    Manager().CloseFromButton(component);
}

// ---- Diplomacy window: the lists, trees, answer buttons and nation buttons are in
// DiplomacyButtons.cpp; the amount dialogs come with the trading dialogs.

void CMANInterfaceFunctions::OnTradingItemConfirm(Component* component) { CMANTradingDialogs::OnConfirm(component); }

// ---- Campaign menu

void CMANInterfaceFunctions::ShowLoadWindow(Component* /*component*/) { ShowSavedGameWindow("MenuLoadWindow"); }

void CMANInterfaceFunctions::ShowSaveWindow(Component* /*component*/) {
    Window3D* window = ShowSavedGameWindow("MenuSaveWindow");
    if (!window) return;
    if (uInterface::CSavedFileList* list = FileListOf(window)) list->ClearSelection();
    if (auto* box = dynamic_cast<uInterface::EditBox3D*>(window->FindComponent("EditBoxText")))
        box->SetText(TextOf(kSaveNameText).c_str());
}

void CMANInterfaceFunctions::SaveCampaign(Component* component) {
    if (!component) return;
    MANInterfaceManager& manager = Manager();
    Window3D* window = manager.FindWindow("MenuSaveWindow");
    auto* box = window ? dynamic_cast<uInterface::EditBox3D*>(window->FindComponent("EditBoxText")) : nullptr;
    if (!box || box->GetText().empty()) return;
    // The caret the box shows while it has the focus is not part of the name.
    const std::string name = CMANSavedGames::NameFromEditText(box->GetText());
    if (name.empty()) return;
    if (CMANSavedGames::SaveGame(CMANSavedGames::BasePathForName(name))) {
        manager.HideWindow(component);
        // The player is told the campaign is safe, and under which name.
        manager.ShowAlertWindow(TextOf(kSavedText) + " \"" + name + "\"");
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANInterfaceFunctions::SaveCampaign", "the player is told the campaign was saved as \"%s\"",
               name.c_str());
        return;
    }
    // The window stays so that the player can try another name.
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANInterfaceFunctions::SaveCampaign", "the campaign was not saved as \"%s\": %s",
           name.c_str(), CMANSavedGames::GetLastError().c_str());
    manager.ShowAlertWindow(CMANSavedGames::GetLastError(), true);
}

// Loading ends the running campaign: the menus start the chosen one (no question, no save).
void CMANInterfaceFunctions::LoadSelectedCampaign(Component* component) {
    MANInterfaceManager& manager = Manager();
    uInterface::CSavedFileList* list = FileListOf(manager.FindWindow("MenuLoadWindow"));
    if (!list || !list->HasSelection()) return;
    const std::string name = list->GetSelectedName();
    // The menus' own load checks the pair and reads its set-up; a pair it refuses is shown here
    // and the campaign goes on.
    if (!CMANSavedGames::PrepareLoad(name)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANInterfaceFunctions::LoadSelectedCampaign", "\"%s\" cannot be loaded: %s",
               name.c_str(), CMANSavedGames::GetLastError().c_str());
        manager.ShowAlertWindow(CMANSavedGames::GetLastError());
        return;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANInterfaceFunctions::LoadSelectedCampaign", "the campaign \"%s\" is loaded next",
           name.c_str());
    if (component) manager.HideWindow(component);
    MANInterfaceServices::Get().RequestExit();
}

void CMANInterfaceFunctions::DeleteSelectedSavedGame(Component* /*component*/) {
    MANInterfaceManager& manager = Manager();
    Window3D* window = manager.FindWindow(manager.GetActiveWindow());
    uInterface::CSavedFileList* list = FileListOf(window);
    if (!list || !list->HasSelection()) return;
    const std::string name = list->GetSelectedName();
    CSaveGamesDirectory directory(CMANSavedGames::kFolder);
    if (!directory.Delete(name)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANInterfaceFunctions::DeleteSelectedSavedGame", "\"%s\" was not deleted",
               name.c_str());
        manager.ShowAlertWindow(TextOf(kDeleteFailedText));
    }
    list->Refresh();
    FitScrollToList(*list, kListScrollFactorAfterDelete);
}

void CMANInterfaceFunctions::AskExitToMenu(Component* component) {
    MANInterfaceManager& manager = Manager();
    if (component) manager.HideWindow(component);
    manager.AskExitToMenu(kExitQuestionText);
}

void CMANInterfaceFunctions::OnMilestoneVideoClosed(Component* /*component*/) { Manager().OnMilestoneVideoClosed(); }

void CMANInterfaceFunctions::OnFinalStatisticsClosed(Component* /*component*/) { Manager().OnFinalStatisticsClosed(); }
