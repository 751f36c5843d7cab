// The territory under the mouse: the selected territory (which follows the selected army), the
// territory windows on a double click, diplomacy on a secondary click, the landing order's target
// and the selection flags the display modes draw.
#include <cstdio>
#include <string>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Turn.h"
#include "Config/Config.h"

namespace {

IMANGlobeInput& Input() { return CampaignServices::GlobeInput(); }
IMANCampaignWindows& Windows() { return CampaignServices::Windows(); }
bool IsPlayerTurn() { return CMANTurn::GetInstancePtr()->IsWaitingForPlayer(); }

}  // namespace

// Stores the number as given, but tells the windows -1 when it names no territory, so they never
// receive a number without a territory behind it.
void CMANGlobeTerritories::SelectTerritory(int number) {
    m_selectedTerritory = number;
    Windows().OnTerritorySelected(GetTerritPtr(number) ? number : -1);
}

C_MANTerritory* CMANGlobeTerritories::GetSelectedTerritoryPtr() const { return GetTerritPtr(m_selectedTerritory); }

void CMANGlobeTerritories::UpdateCursor(int* hovered) {
    // While an enabled interface has a busy window nothing below runs, so selection and flags stay
    // as they were.
    if (Input().IsInterfaceEnabled() && Windows().IsBusy()) return;
    const bool playerTurn = IsPlayerTurn();
    if (playerTurn) HandleTerritoryInput(hovered);
    if (CMANArmyManager::IsCreated()) {
        // Runs after the mouse handling, so a selected army overrides the clicked territory and
        // pulls the selection along as it moves.
        if (const auto army = CMANArmyManager::GetInstancePtr()->GetSelectedArmy();
            army && army->GetTerritId() != m_selectedTerritory) {
            SelectTerritory(army->GetTerritId());
            m_debugTerritory = army->GetTerritId();
        }
    }
    if (!playerTurn) {
        // Comes after the army step on purpose: outside the player's turn the selection ends at -1
        // even when an army is selected.
        m_selectedTerritory = -1;
        Windows().OnTerritorySelected(-1);
    }
    const int battle = Input().GetCurrentBattleTerritory();
    for (int n = 1; n <= kTerritoryCount; ++n) {
        C_MANTerritory* territory = m_territories[n];
        if (!territory) continue;
        // Brings the flags in line with the final selection. The battle territory keeps a flag it
        // already has: with 12 selected and a battle in 7, 12 is set, 7 is left alone and any
        // other flagged territory is cleared.
        if (n == m_selectedTerritory)
            territory->SetSelected(1);
        else if (territory->IsSelected() && n != battle)
            territory->SetSelected(0);
    }
}

// Secondary and double clicks act on the territory hovered at the previous call, primary clicks on
// the current one. The early returns for sea territories and blocked input also leave
// m_hoveredTerritory unchanged.
void CMANGlobeTerritories::HandleTerritoryInput(int* hovered) {
    const TMANMouseState mouse = Input().GetMouse();
    const bool network = CampaignServices::Network().IsActive();
    if (Input().IsMouseOverNetworkPanel() || Input().IsTurnReportShown() || (!network && Input().IsAdvisorHoldingInput()))
        return;
    const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    CMANArmyManager& armies = *CMANArmyManager::GetInstancePtr();
    const int current = hovered ? *hovered : -1;
    C_MANTerritory* previous = GetTerritPtr(m_hoveredTerritory);

    if (mouse.secondaryPressed && previous) {
        std::shared_ptr<CMANArmy> nearest, second;
        // Diplomacy opens only when no army is picked at the cursor, so an army standing on
        // foreign land takes the click first.
        if (!armies.PickArmyAtCursor(nearest, second, false)) {
            if (previous->IsSeaTerritory()) return;
            const int owner = previous->GetOwner();
            if (owner != factions.GetViewFactionIndex()) {
                // A spectator has no faction to negotiate for.
                const CMANFaction* player = factions.GetPlayerFaction();
                if (player && factions.GetFaction(owner)) Windows().ShowDiplomacy(player->GetNation(), owner);
            }
        }
    }

    // The globe reads the pointer before the armies do: a double click on the player's army is
    // the army's, which opens its own window.
    if (mouse.doubleClick && !armies.OpensArmyWindowAtCursor()) {
        if (previous) {
            SelectTerritory(previous->GetId());
            if (previous->IsSeaTerritory()) return;
            const int material = Input().GetRawMaterialUnderCursor();
            // The cases go from most to least specific: a raw material under the cursor wins over
            // the territory window, and the full details are kept for the viewer's own territory.
            if (material >= 0) {
                Windows().ShowRawMaterialDetails(material);
            } else if (previous->GetOwner() == factions.GetViewFactionIndex()) {
                Windows().VisualizeWindow("TerritoryDetails", 1);
            } else if (previous->HasPlayerPresence() ||
                       (C_Config::GetInstancePtr()->PRUEBAS && CampaignServices::Presentation().IsInformationFilterActive())) {
                Windows().VisualizeWindow("SpyTerritoryDetails", 1);
                char tax[32];
                // The rate is a fraction, so 0.15 is shown as 15%.
                std::snprintf(tax, sizeof tax, "%.0f%%", static_cast<double>(previous->GetTaxRate() * 100.0f));
                Windows().SetWindowText("SpyTerritoryDetails", "TF_Tax", tax);
            }
        } else {
            // A double click outside every territory drops the dragged army and leaves order mode.
            armies.SetDraggedArmy(nullptr);
            armies.SetOrderMode(false);
        }
    }

    m_hoveredTerritory = current;

    // With an army selected a primary click does not choose a territory, since UpdateCursor would
    // move the selection back to the army.
    if (!IsPlayerTurn() || !mouse.primaryPressed || armies.HasSelectedArmy()) return;
    SelectTerritory(current);
    m_debugTerritory = current;
    const C_MANTerritory* selected = GetSelectedTerritoryPtr();
    const int playerNation = factions.GetPlayerFactionIndex();
    // The advice needs a capital that was the player's from the start and still is; a captured
    // foreign capital fails the original nation test.
    if (selected && playerNation >= 0 && selected->IsCapitalTerritory() && selected->GetOriginalNation() == playerNation &&
        selected->GetOwner() == playerNation)
        Windows().QueueAdvisorMessage(kCapitalAdvice, 1);
    Input().PlaySound2D(kSoundSelectTerritory, 1.0f);
    if (!armies.GetOrderMode() || !armies.IsOrderTerritory(current)) return;
    armies.ExecuteUnloadOrder(current);
    // Order mode ends once the unload order has been given, so the next click is a plain selection
    // again.
    armies.SetOrderMode(false);
    CMANFaction* player = factions.GetPlayerFaction();
    if (!selected || !player) return;
    const int owner = selected->GetOwner();
    const int nation = player->GetNation();
    // The order has already been carried out, so these alerts inform and do not block. Adding the
    // owner to the list stops the same alert from showing again while that entry remains; the two
    // lists keep the two alerts independent.
    if (!player->IsInTurnTerritoryListA(owner) && !factions.HasFreePassage(nation, owner) &&
        factions.HasFactionStatus1(nation, owner)) {
        Windows().ShowAlertWindow(kPeaceWarning);
        player->UpdateTurnTerritoryListA(owner);
    }
    if (!player->IsInTurnTerritoryListB(owner) && factions.HasFactionStatus2(nation, owner)) {
        Windows().ShowAlertWindow(kTruceWarning);
        player->UpdateTurnTerritoryListB(owner);
    }
}
