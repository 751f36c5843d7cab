/*
 * Turns clicks on the negotiation window's offer lists, clause trees and trading buttons, and on
 * the nation buttons, into calls on the shared treaty negotiation. The list and tree handlers edit
 * offers from the player's side, so they swap sides first when the player is not side 0. Accept
 * and reject do the reverse: they answer from the side as it stands and swap afterwards. A handler
 * given the wrong component type, or none, does nothing. A tree click ends either in the installed
 * action or in the treaty offers' own editing.
 */
#include "Manager/Interface/DiplomacyButtons.h"

#include "Manager/Interface/TreatyOffers.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Tree.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/DiplomacyWindow.h"
#include "Manager/Interface/ExternalAffairsButtons.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"

namespace {

using Component = uInterface::Component;
using Window3D = uInterface::Window3D;
using namespace interfacehandlers;

constexpr int kAcceptSound = 210;
constexpr int kClearSound = 211;

// One hook for the whole program. While it is null, OnTreatyTreeClick hands the node to
// CMANTreatyOffers instead.
CMANDiplomacyButtons::TreeNodeAction g_treeNodeAction = nullptr;

// The cast gives null for a null component or one that is not a pulsable icon, and either is
// passed over.
void ReleaseLook(Component* component) {
    if (auto* icon = dynamic_cast<uInterface::PulsableIcon*>(component)) icon->Release();
}

template <class T>
T* Find(Window3D* window, const char* name) {
    // A null window, an unknown name and an element of another type all give null, so callers need
    // a single test.
    return window ? dynamic_cast<T*>(window->FindComponent(name)) : nullptr;
}

// The nodes a peace, truce or surrender hides, shown again in one tree.
void ShowPeaceNodes(Window3D* window, const char* tree, const char* const (&nodes)[3]) {
    auto* found = Find<uInterface::Tree>(window, tree);
    if (!found) return;
    for (const char* name : nodes)
        if (uInterface::TreeNode* node = found->FindNode(name)) node->SetVisible(true);
    // Laid out once, after the loop has made the nodes visible.
    found->Relayout();
}

// Null until the negotiation exists, so a handler can test a pointer instead of reaching for the
// instance.
CMANTreatyNegotiation* Negotiation() {
    return CMANTreatyNegotiation::IsCreated() ? &CMANTreatyNegotiation::GetInstance() : nullptr;
}

}  // namespace

// ---- Shared steps

bool CMANDiplomacyButtons::IsBilateralKind(int kind) {
    // A kind outside this list counts as one-sided, and RemoveOfferClause then leaves the other
    // list alone.
    switch (kind) {
        case 7: case 8: case 12: case 14: case 15: case 17: case 18: case 19: case 20: case 23: return true;
        default: return false;
    }
}

int CMANDiplomacyButtons::RowAt(uInterface::CTradingList& list, const InterfaceInputEvent& event) {
    // The hit may be a text or icon deep inside a row. Climbing stops at the direct child of the
    // list. A hit on the list itself climbs past it to null and gives -1.
    Component* hit = list.GetComponentAt(event);
    // A hit on a row's part counts for the row.
    while (hit && hit->GetParent() != &list) hit = hit->GetParent();
    if (!hit) return -1;
    const auto& rows = list.GetChildren();
    // The index is a position among the list's children. Using it as a clause row relies on
    // children and clauses standing in the same order.
    const auto it = std::find(rows.begin(), rows.end(), hit);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

int CMANDiplomacyButtons::RemoveOfferClause(uInterface::CTradingList& list, uInterface::CTradingList* other, int row,
                                            Window3D* window) {
    // Edited as a copy, because the list is emptied and filled again from it below.
    std::vector<TreatyClause> clauses = list.GetClauses();
    if (row < 0 || row >= static_cast<int>(clauses.size())) return kNoClause;
    // Read before the erase; afterwards this row holds the next clause, or nothing.
    const int kind = clauses[static_cast<std::size_t>(row)].kind;
    clauses.erase(clauses.begin() + row);
    // The rows are made again so that those below move up.
    list.ClearClauses();
    for (const TreatyClause& clause : clauses) list.AddClause(clause);
    if (other && IsBilateralKind(kind)) {
        std::vector<TreatyClause> rest = other->GetClauses();
        // Matched by kind, since the clause may stand at another row there. With kinds {3, 14}
        // here and {14, 5} in the other list, removing row 1 leaves {3} and {5}. Just the first
        // match goes, and the other list is rebuilt only if there was one.
        const auto it = std::find_if(rest.begin(), rest.end(), [kind](const TreatyClause& c) { return c.kind == kind; });
        if (it != rest.end()) {
            rest.erase(it);
            other->ClearClauses();
            for (const TreatyClause& clause : rest) other->AddClause(clause);
        }
    }
    // Any one of these kinds brings back all three nodes in both trees, whichever list the clause
    // was removed from.
    if (kind == TreatyKind::kTruce || kind == TreatyKind::kPeaceDeclaration || kind == 9) {
        static constexpr const char* const kPlayerNodes[3] = {"peace", "truce", "surrender"};
        static constexpr const char* const kCounterpartNodes[3] = {"peace_o", "truce_o", "surrender_o"};
        ShowPeaceNodes(window, "arbol_player", kPlayerNodes);
        ShowPeaceNodes(window, "arbol_IA", kCounterpartNodes);
    }
    return kind;
}

// Passing null returns tree clicks to the default editing.
void CMANDiplomacyButtons::SetTreeNodeAction(TreeNodeAction action) { g_treeNodeAction = action; }

CMANDiplomacyButtons::TreeNodeAction CMANDiplomacyButtons::GetTreeNodeAction() { return g_treeNodeAction; }

// ---- Diplomacy window handlers

void CMANInterfaceFunctions::OnTradingListClick(Component* component) {
    auto* list = dynamic_cast<uInterface::CTradingList*>(component);
    CMANTreatyNegotiation* negotiation = Negotiation();
    if (!list || !negotiation) return;
    // Swapped before the click is handled, so that the edit is made with the player as side 0.
    if (!negotiation->IsPlayerSide0()) negotiation->SwapSides();
    Window3D* window = WindowOf(list);
    const bool playerList = std::string_view(list->GetName()) == CMANDiplomacyWindow::kPlayerList;
    auto* other = Find<uInterface::CTradingList>(window, playerList ? CMANDiplomacyWindow::kCounterpartList
                                                                    : CMANDiplomacyWindow::kPlayerList);
    // The list finds the line under the pointer; a bilateral clause leaves both lists.
    (void)other;
    const InterfaceInputEvent& event = Manager().GetLastInputEvent();
    // The edit comes first: the status and the clause rules below have to follow from the clauses
    // left after it.
    CMANTreatyOffers::OnOfferListClicked(list, event.mouseX, event.mouseY);
    list->Invalidate();
    negotiation->UpdateStatus(window, true);
    negotiation->ApplyClauseRules();
}

void CMANInterfaceFunctions::OnTreatyTreeClick(Component* component) {
    auto* tree = dynamic_cast<uInterface::Tree*>(component);
    CMANTreatyNegotiation* negotiation = Negotiation();
    if (!tree || !negotiation) return;
    MANInterfaceManager& manager = Manager();
    const InterfaceInputEvent& event = manager.GetLastInputEvent();
    // Done before the early return, so a click that meets no node, or one already selected, can
    // still fold or unfold the tree without swapping sides or touching an offer.
    tree->ToggleOnClick(event, manager.GetLastEventRay());
    Component* node = tree->GetComponentAt(event);
    if (!node || node->IsSelected()) return;
    if (!negotiation->IsPlayerSide0()) {
        negotiation->SwapSides();
        negotiation->RefreshWindow();
    }
    Window3D* window = WindowOf(tree);
    // Asked again because the swap above may have changed it. The answer decides which of the two
    // element names stands for the player.
    const bool side0 = negotiation->IsPlayerSide0();
    auto* playerList = Find<uInterface::CTradingList>(window, side0 ? "lista_player" : "lista_IA");
    auto* counterpartList = Find<uInterface::CTradingList>(window, side0 ? "lista_IA" : "lista_player");
    auto* playerTree = Find<uInterface::Tree>(window, side0 ? "arbol_player" : "arbol_IA");
    auto* counterpartTree = Find<uInterface::Tree>(window, side0 ? "arbol_IA" : "arbol_player");
    // An installed action replaces the default completely and receives the node as a plain
    // component. The default accepts tree nodes only.
    if (g_treeNodeAction)
        g_treeNodeAction(playerList, counterpartList, playerTree, counterpartTree, node, manager.GetActiveWindowPtr());
    else if (auto* clause = dynamic_cast<uInterface::TreeNode*>(node))
        CMANTreatyOffers::OnTreeNodeClicked(playerList, counterpartList, playerTree, counterpartTree, manager, clause,
                                            manager.GetActiveWindowPtr());
    tree->Invalidate();
}

void CMANInterfaceFunctions::OnTradingClear(Component* component) {
    if (!component) return;
    CMANTreatyNegotiation* negotiation = Negotiation();
    if (negotiation) negotiation->ResetOffers(false);
    ReleaseLook(component);
    if (negotiation) {
        // The offers are reset before the swap, and the status is updated last so that it shows
        // the emptied lists with the player as side 0.
        if (!negotiation->IsPlayerSide0()) negotiation->SwapSides();
        negotiation->UpdateStatus(Manager().GetActiveWindowPtr(), true);
    }
    PlaySound(kClearSound);
}

void CMANInterfaceFunctions::OnTradingAccept(Component* component) {
    if (!component) return;
    CMANTreatyNegotiation* negotiation = Negotiation();
    // The order of the tests matters: Accept does its work here, and whether a proposal is shown
    // is asked only after it has failed. Without a negotiation nothing counts as refused.
    const bool refused = negotiation && !negotiation->Accept() && negotiation->IsProposalShown();
    ReleaseLook(component);
    // A refused acceptance leaves the proposal on show, so that it can still be rejected.
    if (refused) return;
    if (negotiation) negotiation->SwapSides();
    PlaySound(kAcceptSound);
}

void CMANInterfaceFunctions::OnTradingReject(Component* component) {
    if (!component) return;
    CMANTreatyNegotiation* negotiation = Negotiation();
    // Rejected before the swap, while the sides still stand as they did when the proposal was
    // shown.
    if (negotiation) negotiation->Reject();
    ReleaseLook(component);
    if (negotiation) negotiation->SwapSides();
}

// ---- Nation buttons

void CMANInterfaceFunctions::OnNationButtonClick(Component* component) {
    const int nation = CMANExternalAffairsWindow::NationOfButton(component);
    if (nation < 0) return;
    CMANExternalAffairsWindow::SelectNation(nation);
    Window3D* window = Manager().GetWindow("ExternalAffairsMinistry");
    CMANExternalAffairsWindow::DrawRelationArrows(window, nation);
    CMANExternalAffairsWindow::FillTrustAndAffinity(window, nation);
}

void CMANInterfaceFunctions::OnNationButtonDoubleClick(Component* component) {
    // Both the button's number and the nation found from it must be valid, and a nation without
    // territory opens no negotiation.
    if (!component || CMANExternalAffairsWindow::ButtonNumber(component->GetName()) < 1) return;
    const int nation = CMANExternalAffairsWindow::NationOfButton(component);
    if (nation < 0 || !CMANExternalAffairsWindow::NationHasTerritory(nation)) return;
    CMANFactionManager* factions = Factions();
    CMANFaction* player = factions ? factions->GetPlayerFaction() : nullptr;
    CMANFaction* other = factions ? factions->GetFaction(nation) : nullptr;
    // Either faction can be missing, for instance when there is no faction manager, and a
    // negotiation needs both.
    if (!player || !other) return;
    CMANTreatyNegotiation::GetInstance().OpenNegotiation(player, other);
}
