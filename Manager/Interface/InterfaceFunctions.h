// The campaign window handlers: a class without data whose members the window buttons, lists and
// the info panel call through functors. A handler takes the component that raised the event (for
// a button, the button itself); the info panel's take nothing and return true.
#pragma once

#include "Comun/Functors.h"

namespace uInterface {
// A forward declaration is enough here, since the handlers only take pointers; a file that calls
// into a component needs its full type.
class Component;
}

// The manager binds handlers to the address of its own instance (MakeFunctor(&m_functions, ...)),
// so a field added here would be shared by the buttons bound that way, and the instance has to
// outlive their functors. A widget that captures the mouse has its stored functor run again each
// frame while the left button is held, so a press handler for such a widget must tolerate repeated
// calls.
class CMANInterfaceFunctions {
public:
    using Component = uInterface::Component;

    // ---- Feedback (InterfaceFeedback.cpp)
    void PlayClickSound(Component* component);
    // After a widget's own functor returns, the input routing captures that widget unless the
    // input queue is empty. A handler that destroys the component it was given must therefore
    // leave the queue empty, or the capture would point at freed memory.
    void PressButton(Component* component);
    void PressIcon(Component* component);
    void ToggleBipolarIcon(Component* component);
    void ReleaseIcon(Component* component);
    // Has the panel handlers' signature and touches no state, so it can fill a panel slot that
    // needs an answer but no action.
    bool ReturnTrue() { return true; }

    // ---- Info-panel buttons 0..12 (InterfacePanelHandlers.cpp)
    bool ShowEconomyWindow();
    // The bool, no-argument shape matches TInterfacePanelFunctor, while the handlers that take a
    // component match TInterfaceFunctor; a changed signature no longer compiles where it is bound.
    bool ShowScienceWindow();
    bool ShowInternalAffairsMinistry();
    bool ShowExternalAffairsMinistry();
    bool ShowWarMinistry();
    bool ShowStatisticsWindow();
    bool EndTurn();
    bool ShowListOfTerritories();
    bool ShowListOfArmies();
    bool ShowListOfCharacters();
    bool NextMapMode();
    bool PreviousMapMode();

    // ---- List windows, detail windows and small windows (InterfacePanelHandlers.cpp)
    void OnListOfTerritoriesButton(Component* component);
    void OnListOfArmiesButton(Component* component);
    void OnListOfCharactersButton(Component* component);
    void ShowBuildingDetails(Component* component);
    void ShowTechDetails(Component* component);
    void ShowUnitDetails(Component* component);
    void ShowRawDetails(Component* component);
    void ShowTerritoryArmyDetails(Component* component);
    void OnScienceCheck(Component* component);
    void OnTechnologyIconPress(Component* component);
    void OnSelectorPress(Component* component);
    void OnSelectorRelease(Component* component);
    void OnTerritorySelectorPress(Component* component);
    void OnTerritorySelectorRelease(Component* component);
    void OnNavalButtonOk(Component* component);
    void OnAirButtonOk(Component* component);
    void OnBDA1Yes(Component* component);
    void OnBDA1No(Component* component);
    void OnStatisticsToggle(Component* component);

    // ---- Window callbacks (InterfaceCallbacks.cpp)
    void OnEconomyWindowEvent(Component* component);
    // PressCloseButton calls this handler, and the economy one, with the window itself and before
    // hiding it, so the argument can be a Window3D as well as one of its children.
    void OnDiplomacyWindowEvent(Component* component);
    void OnTradingPropose(Component* component);
    void OnTradingGive(Component* component);
    void OnTradingNewPropose(Component* component);
    void OnCreditOkSide0(Component* component);
    void OnCreditOkSide1(Component* component);
    void OnLoanOkSide0(Component* component);
    void OnLoanOkSide1(Component* component);
    void OnBuildingCardEvent(Component* component);
    void OnBuildingCardRelease(Component* component);
    void OnConstructionEntryClick(Component* component);
    void OnAutoTaxesToggle(Component* component);
    void OnAutoBuildingsToggle(Component* component);
    void OnAutoUnitsToggle(Component* component);
    void OnFactionAutoBuildingsToggle(Component* component);
    void OnFactionAutoUnitsToggle(Component* component);
    void OnClearUnitQueue(Component* component);
    void OnClearBuildingQueue(Component* component);
    void OnClearFactionUnits(Component* component);
    void OnClearFactionBuildings(Component* component);
    void OnRefreshUnitQueueList(Component* component);
    void OnRefreshBuildingQueueList(Component* component);
    void OnRepairUnit(Component* component);
    void OnCancelRepair(Component* component);
    void OnRepairAll(Component* component);
    void OnExtractUnit(Component* component);
    void OnDisbandUnit(Component* component);
    void OnUpgradeUnit(Component* component);
    void OnCancelUpgrade(Component* component);
    void OnUnloadArmy(Component* component);
    void OnBattleYes(Component* component);
    void OnCloseReportWindow(Component* component);
    void OnDiscardReportWindow(Component* component);
    void OnCloseButton(Component* component);

    // ---- Diplomacy window and nation buttons (InterfaceCallbacks.cpp)
    void OnTradingListClick(Component* component);
    void OnTreatyTreeClick(Component* component);
    void OnTradingClear(Component* component);
    void OnTradingAccept(Component* component);
    void OnTradingReject(Component* component);
    // The amount dialogs' confirm buttons ("b_trading_money_ok", "b_trading_oil_ok_o", ...).
    void OnTradingItemConfirm(Component* component);
    void OnNationButtonClick(Component* component);
    void OnNationButtonDoubleClick(Component* component);

    // ---- Campaign menu: save, load, exit; the end-of-game close handlers (InterfaceCallbacks.cpp)
    void ShowLoadWindow(Component* component);
    void ShowSaveWindow(Component* component);
    void SaveCampaign(Component* component);
    void LoadSelectedCampaign(Component* component);
    void DeleteSelectedSavedGame(Component* component);
    // The manager's method of this name takes a text id and asks the question; this one has the
    // signature a button's event slot needs.
    void AskExitToMenu(Component* component);
    // HideWindow calls the manager's method of the same name directly once the video has closed,
    // without passing through this handler.
    void OnMilestoneVideoClosed(Component* component);
    // PressCloseButton and CloseCurrentWindow also go straight to the manager's own method, so
    // work placed only here would not run on those paths.
    void OnFinalStatisticsClosed(Component* component);
};

using TInterfaceFunctor = TSpecificVoidFunctor<CMANInterfaceFunctions>;
using TInterfacePanelFunctor = TSpecificBoolReturnFunctor<CMANInterfaceFunctions>;
