/*
 * Connects a window component's mouse events to actions by looking its name up in a fixed table.
 * BindWindowButtons gives a listed name its own release action and one of three press reactions;
 * any other name gets the plain press and release feedback. Actions run either on the manager's
 * m_functions object or on the manager itself, and the small handlers at the end forward the
 * feedback to m_functions or mark the component pressed. Giving another button an action means
 * adding a row.
 */
#include <cstring>
#include <iterator>

#include "Interface3D/Component.h"
#include "Manager/Interface/ExternalAffairsButtons.h"
#include "Manager/Interface/InterfaceManager.h"

namespace {

using Component = uInterface::Component;
using Functions = CMANInterfaceFunctions;

// The press (kind 1) a row gets.
enum class Press { kFeedback, kManagerFeedback, kHighlight };

// Exactly one of click and managerClick is set in each row. Binding tests click first and falls
// back to managerClick without a check, so a row with both null would bind a null member pointer.
struct ButtonRow {
    const char* name;
    void (Functions::*click)(Component*);           // the kind-0 handler, or
    void (MANInterfaceManager::*managerClick)(Component*);  // the manager's
    Press press;
};

// The names are the lookup keys and must equal the component names exactly. If a name appeared
// twice, only the first row would count.
constexpr ButtonRow kButtons[] = {
    {"TD_clearArmies", &Functions::OnClearUnitQueue, nullptr, Press::kFeedback},
    {"UC_clearArmies", &Functions::OnClearUnitQueue, nullptr, Press::kFeedback},
    {"TD_clearbuildings", &Functions::OnClearBuildingQueue, nullptr, Press::kFeedback},
    {"BC_clearbuildings", &Functions::OnClearBuildingQueue, nullptr, Press::kFeedback},
    {"b_no", nullptr, &MANInterfaceManager::CloseBattleWindow, Press::kFeedback},
    {"b_yes", &Functions::OnBattleYes, nullptr, Press::kFeedback},
    {"b_retreat", nullptr, &MANInterfaceManager::OnCloseButton, Press::kFeedback},
    {"trading_propose", &Functions::OnTradingPropose, nullptr, Press::kManagerFeedback},
    {"trading_give", &Functions::OnTradingGive, nullptr, Press::kManagerFeedback},
    {"trading_new_propose", &Functions::OnTradingNewPropose, nullptr, Press::kManagerFeedback},
    {"trading_clear", &Functions::OnTradingClear, nullptr, Press::kManagerFeedback},
    {"trading_accept", &Functions::OnTradingAccept, nullptr, Press::kManagerFeedback},
    {"trading_reject", &Functions::OnTradingReject, nullptr, Press::kManagerFeedback},
    {"MW_unitsclear", &Functions::OnClearFactionUnits, nullptr, Press::kFeedback},
    {"MW_buildingsclear", &Functions::OnClearFactionBuildings, nullptr, Press::kFeedback},
    {"VorodanBut001", &Functions::OnNationButtonClick, nullptr, Press::kFeedback},
    {"VorodanBut002", &Functions::OnNationButtonClick, nullptr, Press::kFeedback},
    {"VorodanBut003", &Functions::OnNationButtonClick, nullptr, Press::kFeedback},
    {"VorodanBut004", &Functions::OnNationButtonClick, nullptr, Press::kFeedback},
    {"VorodanBut005", &Functions::OnNationButtonClick, nullptr, Press::kFeedback},
    {"VorodanBut006", &Functions::OnNationButtonClick, nullptr, Press::kFeedback},
    {"VorodanBut000", &Functions::OnNationButtonClick, nullptr, Press::kFeedback},
    {"ButtonRepairAll", &Functions::OnRepairAll, nullptr, Press::kManagerFeedback},
    {"ButtonRepair", &Functions::OnRepairUnit, nullptr, Press::kManagerFeedback},
    {"ButtonCancelRepair", &Functions::OnCancelRepair, nullptr, Press::kManagerFeedback},
    {"ButtonUpgrade", &Functions::OnUpgradeUnit, nullptr, Press::kManagerFeedback},
    {"ButtonCancelUpgrade", &Functions::OnCancelUpgrade, nullptr, Press::kManagerFeedback},
    {"ExtractUnitButton", &Functions::OnExtractUnit, nullptr, Press::kManagerFeedback},
    {"ExtractTransportedUnitButton", &Functions::OnUnloadArmy, nullptr, Press::kManagerFeedback},
    {"Disband_Unit", &Functions::OnDisbandUnit, nullptr, Press::kManagerFeedback},
    {"TD_ListOfTerritsButton", &Functions::OnListOfTerritoriesButton, nullptr, Press::kFeedback},
    {"MenuLoadButton", &Functions::ShowLoadWindow, nullptr, Press::kHighlight},
    {"LoadCampaignButton", &Functions::LoadSelectedCampaign, nullptr, Press::kHighlight},
    {"MenuSaveButton", &Functions::ShowSaveWindow, nullptr, Press::kHighlight},
    {"SaveCampaignButton", &Functions::SaveCampaign, nullptr, Press::kHighlight},
    {"DeleteFileButton", &Functions::DeleteSelectedSavedGame, nullptr, Press::kHighlight},
    {"MenuExitButton", &Functions::AskExitToMenu, nullptr, Press::kHighlight},
};

// strcmp makes the match case-sensitive and needs a non-null name.
const ButtonRow* FindRow(const char* name) {
    for (const ButtonRow& row : kButtons)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

}  // namespace

// The functors made here point at this manager or at its m_functions, so the manager must outlive
// any component that can still fire them.
void MANInterfaceManager::BindWindowButtons(Component* component) {
    if (!component) return;
    const char* name = component->GetName();
    const ButtonRow* row = FindRow(name);
    // An unlisted component still reacts visibly to the mouse but starts no action of its own.
    if (!row) {
        component->SetEventFunctor(UI_EVENT_LEFT_UP, MakeFunctor(this, &MANInterfaceManager::OnButtonRelease));
        component->SetEventFunctor(UI_EVENT_LEFT_DOWN, MakeFunctor(this, &MANInterfaceManager::OnButtonPress));
        return;
    }
    // The number decides two extras: above 0 the component also gets the double-click handler, and
    // from 0 up it is passed to SetHeroButton at the end. So 0 gets the second without the first,
    // and a negative number gets neither.
    const int nationButton = CMANExternalAffairsWindow::ButtonNumber(name);
    if (nationButton > 0)
        component->SetEventFunctor(UI_EVENT_DOUBLE_CLICK,
                                   MakeFunctor(&m_functions, &CMANInterfaceFunctions::OnNationButtonDoubleClick));
    // The action is tied to the button coming up, not going down; the press event carries only the
    // visual reaction. For "b_no" click is null, so CloseBattleWindow is bound on the manager.
    component->SetEventFunctor(UI_EVENT_LEFT_UP, row->click ? MakeFunctor(&m_functions, row->click)
                                                            : MakeFunctor(this, row->managerClick));
    TVoidFunctor* press = nullptr;
    // The switch covers every Press value, so press is set for each row. A new value without a
    // case here would pass a null functor to SetEventFunctor.
    switch (row->press) {
        case Press::kFeedback: press = MakeFunctor(&m_functions, &CMANInterfaceFunctions::PressIcon); break;
        case Press::kManagerFeedback: press = MakeFunctor(this, &MANInterfaceManager::OnButtonPress); break;
        case Press::kHighlight: press = MakeFunctor(this, &MANInterfaceManager::OnMenuButtonPress); break;
    }
    component->SetEventFunctor(UI_EVENT_LEFT_DOWN, press);
    if (nationButton >= 0) CMANExternalAffairsWindow::SetHeroButton(component);
}

// Forwards to the PressIcon that kFeedback binds directly, so kFeedback and kManagerFeedback end
// in the same call and differ only in the object the functor is bound to.
void MANInterfaceManager::OnButtonPress(Component* component) { m_functions.PressIcon(component); }

// Bound only to components without a table row; a listed button has its own action on this event
// instead, so ReleaseIcon is not reached from here for it.
void MANInterfaceManager::OnButtonRelease(Component* component) { m_functions.ReleaseIcon(component); }

// Used by the load, save, delete and exit rows: it sets the component's pressed state directly and
// does not go through PressIcon. A null component is ignored.
void MANInterfaceManager::OnMenuButtonPress(Component* component) {
    if (component) component->SetPressed(true);
}
