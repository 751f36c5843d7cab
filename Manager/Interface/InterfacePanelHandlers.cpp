#include <cstring>

#include "Interface3D/Button3D.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Window3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/DetailWindows.h"
#include "Manager/Interface/ExternalAffairsButtons.h"
#include "Manager/Interface/FactionLists.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/StatisticsWindow.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/Turn.h"

namespace {

using Component = uInterface::Component;
using Window3D = uInterface::Window3D;
using namespace interfacehandlers;

constexpr int kEconomySound = 285;
constexpr int kScienceSound = 286;
constexpr int kInternalAffairsSound = 287;
constexpr int kExternalAffairsSound = 288;
constexpr int kWarMinistrySound = 289;
constexpr float kScienceScrollLength = 13.4f;
// The list windows' scroll length grows with the square of the list's height.
constexpr float kListScrollFactor = 0.04f;

bool ActiveWindowIs(const char* name) { return Manager().GetActiveWindow() == name; }

// A window shown over the current one, unless it is the current one already.
void ShowStacked(const char* name) {
    if (ActiveWindowIs(name)) return;
    Manager().VisualizeWindow(name, true);
}

struct ListPair {
    const char* scrollBar;
    const char* list;
};

// Fills each list again from the player's faction, sets its scroll bar to 0.04 H^2 of the list's
// height, then shows the window.
bool ShowListWindow(const char* name, const ListPair (&pairs)[3]) {
    MANInterfaceManager& manager = Manager();
    if (Window3D* window = manager.GetWindow(name)) {
        for (const ListPair& pair : pairs) {
            Component* list = window->FindComponent(pair.list);
            auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(window->FindComponent(pair.scrollBar));
            if (!list || !bar) continue;
            float height = list->GetHeight();
            if (auto* rows = dynamic_cast<uInterface::CCampaignFactionList*>(list)) {
                rows->SetFaction(PlayerFaction());
                rows->Refill();
                height = rows->GetScrollHeight();
            }
            list->Invalidate();
            bar->SetContentSize(kListScrollFactor * height * height);
        }
    }
    manager.VisualizeWindow(name, false);
    return true;
}

// Shows the window in place of the current one and plays its sound.
bool ShowPanelWindow(const char* name, int sound) {
    Manager().VisualizeWindow(name, false);
    PlaySound(sound);
    return true;
}

// The pressed look of a list-window button is cleared and its window redrawn.
void ReleaseListButton(Component* component) {
    if (!component) return;
    if (component->IsPressed()) component->SetPressed(false);
    if (Window3D* window = WindowOf(component)) window->Invalidate();
}

void AfterMapModeStep() { Manager().SetFilterButtonPicture(MANInterfaceServices::Get().GetMapMode()); }

}  // namespace

// ---- Info panel

bool CMANInterfaceFunctions::ShowEconomyWindow() {
    if (CMANFaction* faction = PlayerFaction()) {
        for (C_MANTerritory* territory : faction->GetTerritories()) {
            if (!territory) continue;
            territory->UpdateTaxIncome();
            territory->ProcessBuildingConstructionList(false);
            territory->ArmyConstructionControl(false);
        }
        faction->SumTaxIncomes();
        faction->UpdateResearchCost();
        faction->RecountMaintenance();
        faction->UpdateTotals(false);
    }
    return ShowPanelWindow("Economy", kEconomySound);
}

bool CMANInterfaceFunctions::ShowScienceWindow() {
    MANInterfaceManager& manager = Manager();
    manager.VisualizeWindow("Science", false);
    if (CMANFaction* faction = PlayerFaction()) faction->UpdateScienceWindow();
    PlaySound(kScienceSound);
    if (Window3D* window = manager.FindWindow("Science")) {
        if (auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(window->FindComponent("Scroll1")))
            bar->SetContentSize(kScienceScrollLength);
        // Clicks reach the technology icons drawn over the tree.
        if (Component* background = window->FindComponent("TechnologyTreeBackground.dds"))
            background->SetAcceptsMouse(false);
    }
    return true;
}

bool CMANInterfaceFunctions::ShowInternalAffairsMinistry() {
    return ShowPanelWindow("InternalAffairsMinistry", kInternalAffairsSound);
}

bool CMANInterfaceFunctions::ShowExternalAffairsMinistry() {
    MANInterfaceManager& manager = Manager();
    manager.VisualizeWindow("ExternalAffairsMinistry", false);
    if (manager.GetActiveWindow() == "ExternalAffairsMinistry")
        CMANExternalAffairsWindow::FillNames(manager.GetActiveWindowPtr());
    PlaySound(kExternalAffairsSound);
    return true;
}

bool CMANInterfaceFunctions::ShowWarMinistry() { return ShowPanelWindow("WarMinistry", kWarMinistrySound); }

bool CMANInterfaceFunctions::ShowStatisticsWindow() {
    return ShowPanelWindow("StatisticsWindow", MANInterfaceManager::kStatisticsSound);
}

bool CMANInterfaceFunctions::EndTurn() {
    if (CMANFactionManager::IsCreated()) CMANFactionManager::GetInstancePtr()->GoToNextTurn();
    return true;
}

bool CMANInterfaceFunctions::ShowListOfTerritories() {
    static constexpr ListPair kPairs[3] = {{"Scroll_LOT_GD", "ListOfTerritsGD"},
                                           {"Scroll_LOT_Armies", "ListOfTerritsArmies"},
                                           {"Scroll_LOT_Buildings", "ListOfTerritsBuildings"}};
    return ShowListWindow("ListOfTerritories", kPairs);
}

bool CMANInterfaceFunctions::ShowListOfArmies() {
    static constexpr ListPair kPairs[3] = {{"Scroll_LOA_Terrestres", "ListOfArmies_Terrestres"},
                                           {"Scroll_LOA_Aereas", "ListOfArmies_Aereas"},
                                           {"Scroll_LOA_Navales", "ListOfArmies_Navales"}};
    return ShowListWindow("ListOfArmies", kPairs);
}

bool CMANInterfaceFunctions::ShowListOfCharacters() {
    static constexpr ListPair kPairs[3] = {{"Scroll_LOC_Generals", "ListOfCharacters_Generals"},
                                           {"Scroll_LOC_Heroes", "ListOfCharacters_Heroes"},
                                           {"Scroll_LOC_Spies", "ListOfCharacters_Spies"}};
    return ShowListWindow("ListOfCharacters", kPairs);
}

bool CMANInterfaceFunctions::NextMapMode() {
    MANInterfaceServices::Get().NextMapMode();
    AfterMapModeStep();
    return true;
}

bool CMANInterfaceFunctions::PreviousMapMode() {
    MANInterfaceServices::Get().PreviousMapMode();
    AfterMapModeStep();
    return true;
}

// ---- List windows

void CMANInterfaceFunctions::OnListOfTerritoriesButton(Component* component) {
    if (!component) return;
    ReleaseListButton(component);
    ShowListOfTerritories();
}

void CMANInterfaceFunctions::OnListOfArmiesButton(Component* component) {
    if (!component) return;
    ReleaseListButton(component);
    ShowListOfArmies();
}

void CMANInterfaceFunctions::OnListOfCharactersButton(Component* component) {
    if (!component) return;
    ReleaseListButton(component);
    ShowListOfCharacters();
}

// ---- Detail windows: shown over the current window, whose place they keep on the stack.

void CMANInterfaceFunctions::ShowBuildingDetails(Component* component) {
    if (!component) return;
    ShowStacked("BuildingDetails");
    CMANBuildingDetailsWindow::Show(component);
}

void CMANInterfaceFunctions::ShowTechDetails(Component* component) {
    if (!component) return;
    ShowStacked("TechDetails");
    CMANTechDetailsWindow::Show(component);
}

// The unit and raw-material windows show themselves once they know their subject.
void CMANInterfaceFunctions::ShowUnitDetails(Component* component) {
    if (!component) return;
    CMANUnitDetailsWindow::Show(component);
}

void CMANInterfaceFunctions::ShowRawDetails(Component* component) {
    if (!component) return;
    CMANRawDetailsWindow::Show(component);
}

// Only the player's own armies open their details.
void CMANInterfaceFunctions::ShowTerritoryArmyDetails(Component* component) {
    auto* list = dynamic_cast<uInterface::CArmyIconList*>(component);
    const std::shared_ptr<CMANArmy> army = list ? list->GetSelectedArmy() : nullptr;
    CMANFactionManager* factions = Factions();
    if (!army || !factions || army->GetNation() != factions->GetPlayerFactionIndex() || !CMANArmyManager::IsCreated())
        return;
    CMANArmyManager::GetInstancePtr()->ShowArmyDetails(army);
}

// ---- Small windows and controls

void CMANInterfaceFunctions::OnScienceCheck(Component* component) {
    if (!component) return;
    CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    CMANFaction* faction = factions ? factions->GetFaction(factions->GetViewFactionIndex()) : nullptr;
    // The tick and the faction's flag change together.
    if (component->IsPressed()) {
        component->SetPressed(false);
        if (faction) faction->SetGlobalAutomaticTechResearchOff();
    } else {
        if (faction) faction->SetGlobalAutomaticTechResearchOn();
        component->SetPressed(true);
    }
    PlaySound(MANInterfaceManager::kClickSound);
}

// The selectors' arrows belong to the selection lists; the window is redrawn after the event.
// The arrow under the press steps the selector; the release gives the arrows their look back.
void CMANInterfaceFunctions::OnSelectorPress(Component* component) {
    if (auto* selector = dynamic_cast<uInterface::ItemSelectionList*>(component))
        selector->Press(Manager().GetLastInputEvent());
    if (Window3D* window = WindowOf(component)) window->Invalidate();
}

void CMANInterfaceFunctions::OnSelectorRelease(Component* component) {
    if (auto* selector = dynamic_cast<uInterface::ItemSelectionList*>(component)) selector->Release();
    if (Window3D* window = WindowOf(component)) window->Invalidate();
}

void CMANInterfaceFunctions::OnTerritorySelectorPress(Component* component) {
    if (!component) return;
    OnSelectorPress(component);
    if (ActiveWindowIs("TerritoryDetails")) Manager().RefreshWindow(Manager().GetActiveWindowPtr(), 1);
}

void CMANInterfaceFunctions::OnTerritorySelectorRelease(Component* component) {
    if (!component) return;
    OnSelectorRelease(component);
    if (ActiveWindowIs("TerritoryDetails")) Manager().RefreshWindow(Manager().GetActiveWindowPtr(), 1);
}

namespace {
// The naval and air confirmations: the button's look back, then the active window goes (and
// the window waiting under it comes back).
void CloseFromOkButton(Component* component) {
    if (!component) return;
    if (component->GetType() == uInterface::UI_TYPE_BUTTON3D)
        if (auto* button = dynamic_cast<uInterface::Button3D*>(component)) button->ResetLook();
    MANInterfaceManager& manager = Manager();
    if (Window3D* active = manager.GetActiveWindowPtr()) manager.HideWindow(static_cast<Component*>(active));
}

// The turn's pending territory question is about the territory it stands on; answering lets the
// turn go on and closes the question.
void AnswerTerritoryQuestion(Component* component, bool yes) {
    if (!component) return;
    if (CMANTurn::IsCreated()) {
        CMANTurn* turn = CMANTurn::GetInstance();
        if (C_MANTerritory* territory = turn->GetTurnTerritory()) {
            // The foreign armies' relation consequences are the territory rules' own and run with
            // them; a "no" sends the player's armies back.
            if (!yes) territory->RetreatPlayerArmies();
        }
        turn->SetHold(false);
    }
    Manager().HideWindow(component);
}
}  // namespace

void CMANInterfaceFunctions::OnNavalButtonOk(Component* component) { CloseFromOkButton(component); }

void CMANInterfaceFunctions::OnAirButtonOk(Component* component) { CloseFromOkButton(component); }

void CMANInterfaceFunctions::OnBDA1Yes(Component* component) { AnswerTerritoryQuestion(component, true); }

void CMANInterfaceFunctions::OnBDA1No(Component* component) { AnswerTerritoryQuestion(component, false); }

void CMANInterfaceFunctions::OnStatisticsToggle(Component* component) {
    if (Window3D* window = WindowOf(component)) {
        CMANStatisticsWindow::RefreshCurves(window);
        window->Invalidate();
    }
}
