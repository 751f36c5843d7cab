/*
 * Turns clicks in the two offer trees into clauses in the two offer lists, and turns those lists
 * back into which tree nodes can be seen. A click either adds a clause at once or presets and
 * opens a dialog for the amount or item. After a clause is added here or a line is removed,
 * UpdateStatus runs: by default it shows the nodes each side may offer, then hides those the
 * offered clauses exclude. That order matters, because the clause rules only hide and rely on the
 * availability pass to show nodes again. No offer is stored here: clauses live in the lists, sides
 * come from the negotiation, and the only state kept is the registered status updater.
 */
#include "Manager/Interface/TreatyOffers.h"

#include <cstring>

#include "Services/Log.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/Tree.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/TradingDialogs.h"
#include "Manager/Interface/TradingLists.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"

using uInterface::Component;
using uInterface::CTradingList;
using uInterface::Tree;
using uInterface::TreeNode;
using uInterface::Window3D;

namespace {

// Indexed by the kind's value, so the order must follow the trading action numbering. KindOfNode
// compares a name with each entry up to kTradingActionCount, so both tables need a string for each
// kind.
constexpr const char* kPlayerNodes[kTradingActionCount] = {
    "money", "loans", "credits", "petroleum", "raw", "technology", "embargoes", "war", "peace", "surrender",
    "anexation", "grant", "truce", "right", "non_agression", "mutual", "protection", "alliance", "no_atomic",
    "global", "global_canc", "right_canc", "protection_canc", "mutual_canc"};
// Same order as the player's table. Each name holds "_o", and the cancelation names carry it
// before "_canc"; OnTreeNodeClicked searches for "_o" to tell whose node was clicked, so a
// player's node name must not contain it.
constexpr const char* kCounterpartNodes[kTradingActionCount] = {
    "money_o", "loans_o", "credits_o", "petroleum_o", "raw_o", "technology_o", "embargoes_o", "war_o",
    "peace_o", "surrender_o", "anexation_o", "grant_o", "truce_o", "right_o", "non_agression_o", "mutual_o",
    "protection_o", "alliance_o", "no_atomic_o", "global_o", "global_o_canc", "right_o_canc",
    "protection_o_canc", "mutual_o_canc"};

// The kinds that HideUnilateralNodes takes out of both trees once an ordinary clause is on offer,
// since ending a treaty or declaring war does not go together with a deal.
constexpr int kUnilateralKinds[] = {WAR_DECLARATION, RIGHT_PASS_CANCELATION, GLOBAL_ALLIANCE_CANCELATION};
constexpr int kAllianceAlertText = 10367;

// Shared by all windows; while it is null, UpdateStatus falls back to the node rules of this
// class.
CMANTreatyOffers::StatusUpdater g_statusUpdater = nullptr;

CMANFactionManager* Factions() { return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr; }

// Answers -1 for a side without a faction, which is what both sides are while no negotiation
// exists.
int NationOf(const CMANFaction* faction) { return faction ? faction->GetNation() : -1; }

// The tree's own name decides which name table applies, not its side, so the lookup stays right
// when the player sits on side 1.
bool IsCounterpartTree(const Tree* tree) { return tree && std::strcmp(tree->GetName(), CMANTreatyOffers::kCounterpartTree) == 0; }

const char* NodeNameIn(const Tree* tree, int kind) {
    return IsCounterpartTree(tree) ? CMANTreatyOffers::CounterpartNodeName(kind) : CMANTreatyOffers::PlayerNodeName(kind);
}

// The node of the kind in the tree; logged when the window file lacks it.
TreeNode* NodeOf(Tree* tree, int kind) {
    // A null tree or a kind outside the tables gives null without a log entry, so callers can pass
    // the result of TreeOfSide unchecked.
    if (!tree || !IsTradingAction(kind)) return nullptr;
    TreeNode* node = tree->FindNode(NodeNameIn(tree, kind));
    if (!node)
        ZR_LOG(LOG_LEVEL_ERROR, "CMANTreatyOffers::SetNode", "El arbol \"%s\" no tiene el nodo \"%s\"", tree->GetName(),
               NodeNameIn(tree, kind));
    return node;
}

// A missing node is logged by NodeOf and otherwise skipped.
void ShowNode(Tree* tree, int kind, bool on) {
    if (TreeNode* node = NodeOf(tree, kind)) node->SetVisible(on);
}

// The hides that tolerate a missing node.
void HideIfPresent(Tree* tree, std::initializer_list<const char*> names) {
    if (!tree) return;
    // Looks the names up directly instead of through NodeOf, so a name the tree lacks leaves no
    // error in the log.
    for (const char* name : names)
        if (TreeNode* node = tree->FindNode(name)) node->SetVisible(false);
    tree->Relayout();
}

void SetEditText(MANInterfaceManager& manager, const char* dialog, const char* box, const char* text) {
    Window3D* window = manager.GetWindow(dialog);
    // A missing window, a missing box and a component of another type all end in the same warning,
    // and the caller still goes on to open its dialog.
    auto* edit = window ? dynamic_cast<uInterface::EditBox3D*>(window->FindComponent(box)) : nullptr;
    if (edit) edit->SetText(text);
    else ZR_LOG(LOG_LEVEL_WARNING, "CMANTreatyOffers::OnTreeNodeClicked", "La ventana \"%s\" no tiene \"%s\"", dialog, box);
}

void StartHidingActive(MANInterfaceManager& manager) {
    if (Window3D* active = manager.FindActiveWindow()) active->Hide();
}

// The clause is built once from the kind alone, so both lists receive equal entries.
// OnOfferRemoved later finds the counterpart entry by that kind.
void AddToBoth(CTradingList* playerList, CTradingList* counterpartList, int kind) {
    const TreatyClause clause = CMANTradingDialogs::NodeClause(kind);
    if (playerList) playerList->AddItem(clause);
    if (counterpartList) counterpartList->AddItem(clause);
}

void AddToOne(CTradingList* list, int kind) {
    if (list) list->AddItem(CMANTradingDialogs::NodeClause(kind));
}

}  // namespace

// ---- Names and kinds

const char* CMANTreatyOffers::PlayerNodeName(int kind) { return IsTradingAction(kind) ? kPlayerNodes[kind] : ""; }
const char* CMANTreatyOffers::CounterpartNodeName(int kind) {
    return IsTradingAction(kind) ? kCounterpartNodes[kind] : "";
}

// Either spelling gives the same kind: "truce" and "truce_o" both answer TRUCE.
int CMANTreatyOffers::KindOfNode(const std::string& name) {
    for (int k = 0; k < kTradingActionCount; ++k)
        if (name == kPlayerNodes[k] || name == kCounterpartNodes[k]) return k;
    return NO_ACTION;
}

// The right of passage cancelation is left out because it may stand in one list alone;
// OnOfferRemoved checks for its pair separately.
bool CMANTreatyOffers::IsBilateralKind(int kind) {
    switch (kind) {
        case WAR_DECLARATION: case PEACE_DECLARATION: case TRUCE: case NON_AGRESSION: case MUTUAL: case ALLIANCE:
        case NON_USE_ATOMIC_BOMB: case GLOBAL_ALLIANCE: case GLOBAL_ALLIANCE_CANCELATION: case MUTUAL_CANCELATION:
            return true;
        default: return false;
    }
}

// ---- Sides

TreatyOfferSides CMANTreatyOffers::Sides() {
    TreatyOfferSides sides;
    // Without a negotiation the defaults stand: no factions, and the player on side 0.
    if (!CMANTreatyNegotiation::IsCreated()) return sides;
    const CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    sides.side0 = negotiation.GetFactionA();
    sides.side1 = negotiation.GetFactionB();
    sides.playerIsSide0 = negotiation.IsPlayerSide0();
    return sides;
}

CTradingList* CMANTreatyOffers::ListOfSide(Window3D* window, int side) {
    if (!window) return nullptr;
    // The player's list belongs to side 0 when the player is side 0, and to side 1 otherwise. With
    // the player on side 1, side 1 gives false == false, hence the player's list, and side 0 gives
    // true == false, hence the counterpart's.
    const bool player = (side == 0) == Sides().playerIsSide0;
    return dynamic_cast<CTradingList*>(window->FindComponent(player ? kPlayerList : kCounterpartList));
}

Tree* CMANTreatyOffers::TreeOfSide(Window3D* window, int side) {
    if (!window) return nullptr;
    // Same mapping as in ListOfSide; the two must agree, or the clauses of one side would hide
    // nodes in the other side's tree.
    const bool player = (side == 0) == Sides().playerIsSide0;
    return dynamic_cast<Tree*>(window->FindComponent(player ? kPlayerTree : kCounterpartTree));
}

// ---- Availability

bool CMANTreatyOffers::OfferContains(const std::vector<TreatyClause>& list, int kind, int index) {
    // Only these kinds name a particular item, so several clauses of one kind can stand side by
    // side. With technology 3 on offer, asking for technology 4 answers false. For other kinds the
    // index is ignored and one clause of the kind is enough, which is why callers may pass -1.
    const bool indexed = kind == RAW_MATERIAL || kind == TECHNOLOGY || kind == GRANT_TERRITORY;
    for (const TreatyClause& c : list)
        if (c.kind == kind && (!indexed || c.id == index)) return true;
    return false;
}

bool CMANTreatyOffers::IsClauseAvailable(int giver, int receiver, int kind, const std::vector<TreatyClause>& list) {
    const CMANFactionManager* factions = Factions();
    if (!factions) return false;
    // The answer depends on direction: the giver is the side whose tree shows the node, and the
    // list is that side's own offer.
    switch (kind) {
        case MONEY: case LOAN: case CREDIT: case PETROLEUM: case WAR_DECLARATION: case PEACE_DECLARATION: case TRUCE:
        case RIGHT_PASS: case NON_AGRESSION: case NON_USE_ATOMIC_BOMB: case GLOBAL_ALLIANCE:
        case GLOBAL_ALLIANCE_CANCELATION: case RIGHT_PASS_CANCELATION:
            // The clauses already offered are not looked at for these kinds; hiding a node whose
            // clause is already on the table is left to ApplyClauseRules.
            return factions->CanOfferDiplomaticAction(giver, receiver, kind);
        case RAW_MATERIAL:
        case TECHNOLOGY: {
            const int count = kind == RAW_MATERIAL ? CMANFaction::kRawMaterialCount : CMANFaction::kTechnologyCount;
            // The node stays available while at least one item passes the check and is not yet
            // offered. If only items 2 and 5 pass and 2 is in the list, 5 keeps the node; once
            // both are offered it goes.
            for (int i = 0; i < count; ++i)
                if (factions->CheckTreatyClause(giver, receiver, kind, static_cast<float>(i)) && !OfferContains(list, kind, i))
                    return true;
            return false;
        }
        case GRANT_TERRITORY: {
            const CMANFaction* faction = factions->GetFaction(giver);
            if (!faction) return false;
            // Same test as for materials and technologies, but over the giver's current
            // territories and by territory id, not by position. A giver without territories gets
            // no node.
            for (const C_MANTerritory* territory : faction->GetTerritories()) {
                if (!territory) continue;
                const int id = territory->GetId();
                if (factions->CheckTreatyClause(giver, receiver, kind, static_cast<float>(id)) && !OfferContains(list, kind, id))
                    return true;
            }
            return false;
        }
        // Kinds not named above are never available, so UpdateTreeEnables hides their nodes
        // whenever it runs.
        default: return false;
    }
}

// ---- Node visibility

bool CMANTreatyOffers::SetSide1NodeByKind(int kind, Tree* tree, bool on) {
    TreeNode* node = NodeOf(tree, kind);
    if (node) node->SetVisible(on);
    return node != nullptr;
}

// Both setters do the same work, because NodeOf picks the name table from the tree itself.
bool CMANTreatyOffers::SetSide0NodeByKind(int kind, Tree* tree, bool on) { return SetSide1NodeByKind(kind, tree, on); }

void CMANTreatyOffers::UpdateTreeEnables(Window3D* window) {
    if (!window) return;
    const TreatyOfferSides sides = Sides();
    Tree* tree0 = TreeOfSide(window, 0);
    Tree* tree1 = TreeOfSide(window, 1);
    CTradingList* list0 = ListOfSide(window, 0);
    CTradingList* list1 = ListOfSide(window, 1);
    // A side whose list is missing counts as having offered nothing, so its nodes can still be
    // worked out.
    static const std::vector<TreatyClause> kNone;
    const std::vector<TreatyClause>& offer0 = list0 ? list0->GetClauses() : kNone;
    const std::vector<TreatyClause>& offer1 = list1 ? list1->GetClauses() : kNone;
    const int nation0 = NationOf(sides.side0);
    const int nation1 = NationOf(sides.side1);
    if (tree0) tree0->SetVisible(true);
    if (tree1) tree1->SetVisible(true);
    for (int k = 0; k < kTradingActionCount; ++k) {
        // Each tree is asked with its own side as giver: tree 1 for nation 1 giving to nation 0,
        // tree 0 the other way round. This sets every node afresh, so hides made earlier by the
        // clause rules are lost and must be applied again afterwards.
        if (tree1) SetSide1NodeByKind(k, tree1, IsClauseAvailable(nation1, nation0, k, offer1));
        if (tree0) SetSide0NodeByKind(k, tree0, IsClauseAvailable(nation0, nation1, k, offer0));
    }
    for (Tree* tree : {tree0, tree1})
        if (tree) {
            // Expanding and laying out wait until all nodes have their visibility, so the layout
            // reflects the final set.
            tree->SetExpandedAll(true);
            tree->Relayout();
        }
}

void CMANTreatyOffers::CollapseAndExpand(Window3D* window) {
    Tree* tree0 = TreeOfSide(window, 0);
    Tree* tree1 = TreeOfSide(window, 1);
    // Both trees are closed first and then opened, so they end fully expanded whatever the user
    // had collapsed.
    for (const bool on : {false, true})
        for (Tree* tree : {tree1, tree0})
            if (tree) tree->SetExpandedAll(on);
}

// Hides only; the nodes return when the availability is worked out again through UpdateStatus.
void CMANTreatyOffers::HideUnilateralNodes(Window3D* window) {
    if (!window) return;
    for (int side = 0; side < 2; ++side)
        if (Tree* tree = TreeOfSide(window, side))
            for (const int kind : kUnilateralKinds) ShowNode(tree, kind, false);
    CollapseAndExpand(window);
}

// Used once a clause allows no company, such as a war declaration. Like the other hides, it lasts
// until the next availability pass.
void CMANTreatyOffers::HideAllNodes(Window3D* window) {
    if (!window) return;
    for (int side = 0; side < 2; ++side)
        if (Tree* tree = TreeOfSide(window, side))
            for (int kind = 0; kind < kTradingActionCount; ++kind) ShowNode(tree, kind, false);
    CollapseAndExpand(window);
}

// Each rule only takes nodes away, so the result is the union of what all clauses exclude, and
// neither the order of the clauses nor running it twice changes it. A node whose clause was
// removed does not come back here; UpdateTreeEnables must run first.
void CMANTreatyOffers::ApplyClauseRules(Window3D* window) {
    if (!window) return;
    Tree* trees[2] = {TreeOfSide(window, 0), TreeOfSide(window, 1)};
    for (int side = 0; side < 2; ++side) {
        const CTradingList* list = ListOfSide(window, side);
        if (!list) continue;
        Tree* own = trees[side];
        auto both = [&](int kind) {
            ShowNode(trees[0], kind, false);
            ShowNode(trees[1], kind, false);
        };
        // A copy: the hides below never touch the lists, but a copy keeps the loop plain.
        const std::vector<TreatyClause> clauses = list->GetClauses();
        for (const TreatyClause& c : clauses) {
            switch (c.kind) {
                case MONEY: case PETROLEUM: case NON_AGRESSION: case GLOBAL_ALLIANCE:
                    // One clause takes the kind out of both trees: if side 0 offers money, side 1
                    // can no longer offer money in return.
                    both(c.kind);
                    HideUnilateralNodes(window);
                    break;
                case LOAN: case CREDIT: case GRANT_TERRITORY: case RIGHT_PASS: case NON_USE_ATOMIC_BOMB:
                    // Only the offering side loses the node, so the other side may still put in
                    // the same kind, for example a right of passage in each direction.
                    ShowNode(own, c.kind, false);
                    HideUnilateralNodes(window);
                    break;
                // The kind's own node is left alone, because several materials or technologies can
                // be offered one after another. IsClauseAvailable drops it when no further item is
                // left.
                case RAW_MATERIAL: case TECHNOLOGY: HideUnilateralNodes(window); break;
                case WAR_DECLARATION: case RIGHT_PASS_CANCELATION:
                    ShowNode(own, c.kind, false);
                    // War or a cancelation stands alone: nothing else can be added from either
                    // tree until the clause is taken out.
                    HideAllNodes(window);
                    break;
                case PEACE_DECLARATION:
                    ShowNode(own, c.kind, false);
                    HideUnilateralNodes(window);
                    // Peace and truce exclude each other. A peace clause takes the truce node from
                    // both trees, and the truce case below does the same with the peace node.
                    both(TRUCE);
                    break;
                case TRUCE:
                    both(TRUCE);
                    HideUnilateralNodes(window);
                    both(PEACE_DECLARATION);
                    break;
                case GLOBAL_ALLIANCE_CANCELATION:
                    both(c.kind);
                    HideAllNodes(window);
                    break;
                default: break;
            }
        }
    }
    CollapseAndExpand(window);
}

// ---- Status

void CMANTreatyOffers::SetStatusUpdater(StatusUpdater updater) { g_statusUpdater = updater; }

void CMANTreatyOffers::UpdateStatus(Window3D* window, bool enableButtons) {
    if (!window) return;
    // A registered updater replaces the two calls below entirely, and enableButtons matters only
    // to it.
    if (g_statusUpdater) {
        g_statusUpdater(window, enableButtons);
        return;
    }
    // Availability first, rules second: the first call shows nodes again that the second must
    // hide. Swapped, a truce on offer would leave its own node visible whenever the factions still
    // allow a truce.
    UpdateTreeEnables(window);
    ApplyClauseRules(window);
}

// ---- Clicks

void CMANTreatyOffers::OnTreeNodeClicked(CTradingList* playerList, CTradingList* counterpartList, Tree* playerTree,
                                         Tree* counterpartTree, MANInterfaceManager& manager, TreeNode* node,
                                         Window3D* window) {
    if (!node) return;
    // Names without a branch below, such as "embargoes" or "surrender", do nothing when clicked.
    const std::string name = node->GetName();
    const bool playerIsSide0 = Sides().playerIsSide0;
    const bool counterpartNode = name.find("_o") != std::string::npos;
    // The lists arrive in side order, not by owner: with the player on side 1, OnTreeClick passes
    // the counterpart's list as playerList. Comparing the two flags undoes that swap, so room is
    // the list of the clicked node's owner. A "money" click with the player on side 1 gives false
    // == false and picks counterpartList, which then holds the player's list.
    CTradingList* room = counterpartNode == playerIsSide0 ? counterpartList : playerList;
    // With four clauses already in that list the click is dropped before any dialog opens.
    if (room && room->GetItemCount() >= kMaxClausesPerList) return;

    // The helpers below update the status of whichever window is active, so this one is made
    // active first where the update must reach it.
    auto reactivate = [&] { manager.SetActiveWindow(window); };
    auto rules = [&] {
        // The status update may show nodes again, so the hides have to follow it. Applying the
        // clause rules here as well keeps the exclusions in force when a registered updater has
        // replaced the default steps.
        UpdateStatus(manager.FindActiveWindow(), true);
        HideUnilateralNodes(window);
        ApplyClauseRules(window);
    };
    auto freeze = [&] {
        // Here too the hide comes last; the update would otherwise bring nodes back after the
        // offer was closed.
        UpdateStatus(manager.FindActiveWindow(), true);
        HideAllNodes(window);
    };
    auto fillItems = [&](const char* dialog, int kind, bool forSide0) {
        Window3D* target = manager.GetWindow(dialog);
        if (kind == RAW_MATERIAL) CMANTradingDialogs::FillRawMaterialDialog(target, forSide0);
        else if (kind == TECHNOLOGY) CMANTradingDialogs::FillTechnologyDialog(target, forSide0);
        else CMANTradingDialogs::FillTerritoryDialog(target, forSide0);
    };
    // The kinds that need an amount or an item add no clause in this method; they only prepare
    // their dialog and open it.
    auto show = [&](const char* dialog) { manager.VisualizeWindow(dialog, true); };

    if (name == "money" || name == "loans") {
        const char* dialog = name == "money" ? "money_dialog" : "loan_dialog";
        SetEditText(manager, dialog, "eb_money", "1000");
        show(dialog);
        HideUnilateralNodes(window);
    } else if (name == "credits" || name == "credits_o") {
        const char* dialog = name == "credits" ? "credit_dialog" : "credit_dialog_o";
        SetEditText(manager, dialog, "eb_money", "1000");
        SetEditText(manager, dialog, "eb_interest", "5.0");
        show(dialog);
    } else if (name == "petroleum") {
        SetEditText(manager, "oil_dialog", "eb", "300");
        // Runs before the dialog is opened, so the window being hidden is the one that was active
        // at the click.
        StartHidingActive(manager);
        HideUnilateralNodes(window);
        show("oil_dialog");
    } else if (name == "raw" || name == "technology") {
        const char* dialog = name == "raw" ? "raw_dialog" : "tech_dialog";
        // The flag tells the dialog whether the node's owner is side 0. For a player's node that
        // is playerIsSide0 itself; the "_o" nodes further down pass its negation.
        fillItems(dialog, name == "raw" ? RAW_MATERIAL : TECHNOLOGY, playerIsSide0);
        StartHidingActive(manager);
        HideUnilateralNodes(window);
        show(dialog);
    } else if (name == "grant") {
        fillItems("grant_dialog", GRANT_TERRITORY, playerIsSide0);
        HideUnilateralNodes(window);
        show("grant_dialog");
        ApplyClauseRules(window);
    } else if (name == "war" || name == "war_o") {
        // War goes into both lists, and freeze then empties both trees, so it stays the only thing
        // that can be chosen until it is removed.
        AddToBoth(playerList, counterpartList, WAR_DECLARATION);
        reactivate();
        freeze();
    } else if (name == "peace" || name == "truce") {
        const bool peace = name == "peace";
        // Peace and truce bind both nations, so the clause is entered in both lists, whichever
        // tree was clicked.
        AddToBoth(playerList, counterpartList, peace ? PEACE_DECLARATION : TRUCE);
        reactivate();
        HideIfPresent(playerTree, {"truce_o", "surrender_o", "peace_o"});
        HideIfPresent(counterpartTree, {"surrender", "truce", "peace"});
        rules();
    } else if (name == "peace_o" || name == "truce_o") {
        const bool peace = name == "peace_o";
        AddToBoth(playerList, counterpartList, peace ? PEACE_DECLARATION : TRUCE);
        reactivate();
        if (peace) {
            HideIfPresent(counterpartTree, {"surrender", "truce"});
            HideIfPresent(playerTree, {"surrender_o", "truce_o", "peace"});
        } else {
            HideIfPresent(counterpartTree, {"surrender", "peace", "truce"});
            HideIfPresent(playerTree, {"surrender_o", "peace_o", "truce_o"});
        }
        rules();
    } else if (name == "right" || name == "no_atomic") {
        // These two are given by one side only, so a single list receives the clause.
        AddToOne(playerList, name == "right" ? RIGHT_PASS : NON_USE_ATOMIC_BOMB);
        reactivate();
        rules();
    } else if (name == "non_agression" || name == "global" || name == "no_atomic_o" || name == "global_o") {
        const int kind = name == "non_agression" ? NON_AGRESSION
                         : name == "global" || name == "global_o" ? GLOBAL_ALLIANCE
                                                                  : NON_USE_ATOMIC_BOMB;
        AddToBoth(playerList, counterpartList, kind);
        reactivate();
        rules();
    } else if (name == "global_canc" || name == "right_canc") {
        AddToBoth(playerList, counterpartList, name == "global_canc" ? GLOBAL_ALLIANCE_CANCELATION : RIGHT_PASS_CANCELATION);
        freeze();
        reactivate();
    } else if (name == "money_o" || name == "loans_o") {
        const char* dialog = name == "money_o" ? "money_dialog_o" : "loan_dialog_o";
        SetEditText(manager, dialog, "eb_money", "1000");
        show(dialog);
    } else if (name == "petroleum_o") {
        SetEditText(manager, "oil_dialog_o", "eb", "300");
        show("oil_dialog_o");
        HideUnilateralNodes(window);
    } else if (name == "raw_o" || name == "technology_o") {
        const char* dialog = name == "raw_o" ? "raw_dialog_o" : "tech_dialog_o";
        fillItems(dialog, name == "raw_o" ? RAW_MATERIAL : TECHNOLOGY, !playerIsSide0);
        show(dialog);
    } else if (name == "grant_o") {
        fillItems("grant_dialog_o", GRANT_TERRITORY, !playerIsSide0);
        show("grant_dialog_o");
    } else if (name == "right_o" || name == "non_agression_o") {
        if (name == "right_o") AddToOne(counterpartList, RIGHT_PASS);
        else AddToBoth(playerList, counterpartList, NON_AGRESSION);
        reactivate();
        node->SetVisible(false);
        rules();
    } else if (name == "alliance_o") {
        // Offers no clause: the click only shows an alert.
        manager.ShowAlertWindow(kAllianceAlertText);
    } else if (name == "global_o_canc") {
        AddToBoth(playerList, counterpartList, GLOBAL_ALLIANCE_CANCELATION);
        reactivate();
        freeze();
    } else if (name == "right_o_canc") {
        // Goes into one list, whereas "right_canc" enters both. OnOfferRemoved therefore looks for
        // a pair before it removes this kind from the other list.
        AddToOne(counterpartList, RIGHT_PASS_CANCELATION);
        reactivate();
        freeze();
    }
}

void CMANTreatyOffers::OnTreeClick(Component* component) {
    auto* node = dynamic_cast<TreeNode*>(component);
    Window3D* window = interfacehandlers::WindowOf(component);
    // Clicks on anything other than a tree node are ignored, as are nodes outside a window.
    if (!node || !window || !MANInterfaceManager::IsCreated()) return;
    auto* playerList = dynamic_cast<CTradingList*>(window->FindComponent(kPlayerList));
    auto* counterpartList = dynamic_cast<CTradingList*>(window->FindComponent(kCounterpartList));
    auto* playerTree = dynamic_cast<Tree*>(window->FindComponent(kPlayerTree));
    auto* counterpartTree = dynamic_cast<Tree*>(window->FindComponent(kCounterpartTree));
    // Lists and trees are swapped together when the player is side 1, so the first list and first
    // tree always belong to side 0. Swapping only one pair would break the owner test in
    // OnTreeNodeClicked.
    if (Sides().playerIsSide0)
        OnTreeNodeClicked(playerList, counterpartList, playerTree, counterpartTree, interfacehandlers::Manager(), node,
                          window);
    else
        OnTreeNodeClicked(counterpartList, playerList, counterpartTree, playerTree, interfacehandlers::Manager(), node,
                          window);
}

int CMANTreatyOffers::OnOfferListClicked(CTradingList* list, int screenX, int screenY) {
    if (!list) return CTradingList::kNoItem;
    const int kind = list->RemoveItemAt(screenX, screenY);
    // Follow-up work runs only when a line was really hit; a click on empty space leaves the other
    // list and the status alone.
    if (kind != CTradingList::kNoItem) OnOfferRemoved(list, kind);
    return kind;
}

void CMANTreatyOffers::OnOfferRemoved(CTradingList* list, int kind) {
    Window3D* window = interfacehandlers::WindowOf(list);
    if (!window) return;
    // The list is recognised by its component name, so this works the same whichever side the
    // player is on.
    const char* otherName = std::strcmp(list->GetName(), kPlayerList) == 0 ? kCounterpartList : kPlayerList;
    auto* other = dynamic_cast<CTradingList*>(window->FindComponent(otherName));
    // A cancelation of the right of passage stands in both lists when the player asked for it;
    // taking it out of one takes the pair, so that it is never carried out twice or alone.
    const bool paired = kind == RIGHT_PASS_CANCELATION && other && OfferContains(other->GetClauses(), kind, -1);
    // Removing a truce from one list removes it from the other, while a money clause leaves the
    // other list as it is. The status update comes after both removals, so the nodes are worked
    // out from the final offers.
    if (other && (IsBilateralKind(kind) || paired)) other->RemoveItemOfKind(kind);
    UpdateStatus(window, true);
}

// ---- Offers

bool CMANTreatyOffers::AreOffersEmpty() {
    // Looks the window up by name, so it can be asked at any time; without a manager or a window
    // the offers count as empty.
    Window3D* window = MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr()->FindWindow(kWindow) : nullptr;
    if (!window) return true;
    for (const char* name : {kPlayerList, kCounterpartList})
        if (auto* list = dynamic_cast<CTradingList*>(window->FindComponent(name)); list && list->GetItemCount() > 0)
            return false;
    return true;
}

void CMANTreatyOffers::ClearOffers(Component* button) {
    Window3D* window = interfacehandlers::WindowOf(button);
    if (!window) return;
    // Both lists are emptied before the single status update. Updating in between would still
    // apply the rules of the clauses left in the second list.
    for (int side : {1, 0})
        if (CTradingList* list = ListOfSide(window, side)) list->ClearClauses();
    UpdateStatus(window, true);
}
