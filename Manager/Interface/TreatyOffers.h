// The offer editing of the diplomacy window: which clause kinds each side's tree shows, what a
// click on a tree node or on an offer line does, and which offered clauses exclude which nodes.
// The negotiation record knows the sides; the clauses themselves live in the two offer lists.
#pragma once

#include <string>
#include <vector>

#include "Manager/Negotiation.h"
#include "Manager/TradingActions.h"

class CMANFaction;
class MANInterfaceManager;

namespace uInterface {
class Component;
class CTradingList;
class Tree;
class TreeNode;
class Window3D;
}  // namespace uInterface

// The two sides as the offer editing sees them: side 0 and side 1, and whether side 0 is the
// local player (editing a proposal) or the counterpart whose proposal the player answers.
struct TreatyOfferSides {
    CMANFaction* side0 = nullptr;
    CMANFaction* side1 = nullptr;
    bool playerIsSide0 = true;
};

class CMANTreatyOffers {
public:
    static constexpr const char* kWindow = "diplomacia";
    static constexpr const char* kPlayerList = "lista_player";
    static constexpr const char* kCounterpartList = "lista_IA";
    static constexpr const char* kPlayerTree = "arbol_player";
    static constexpr const char* kCounterpartTree = "arbol_IA";
    // A list takes no node clause once it holds this many.
    static constexpr std::size_t kMaxClausesPerList = 4;

    // The node of a kind in the player's tree and in the counterpart's ("_o" forms).
    static const char* PlayerNodeName(int kind);
    static const char* CounterpartNodeName(int kind);
    // The kind a node name stands for in either tree; NO_ACTION for any other name.
    static int KindOfNode(const std::string& name);
    // Kinds that bind both sides: a line of one of them taken out of one list leaves the other too.
    static bool IsBilateralKind(int kind);

    // The sides of the negotiation in progress (side 0 first): the record's first and second
    // faction, the player on side 0 when the first is the local player's.
    static TreatyOfferSides Sides();

    // Lists and trees of the window by side.
    static uInterface::CTradingList* ListOfSide(uInterface::Window3D* window, int side);
    static uInterface::Tree* TreeOfSide(uInterface::Window3D* window, int side);

    static bool IsClauseAvailable(int giverNation, int receiverNation, int kind, const std::vector<TreatyClause>& giverList);
    static bool OfferContains(const std::vector<TreatyClause>& list, int kind, int index);

    // Every node of both trees shown exactly when its kind can be offered by its side.
    static void UpdateTreeEnables(uInterface::Window3D* window);
    // The nodes excluded by the clauses already offered, side 0's list first.
    static void ApplyClauseRules(uInterface::Window3D* window);
    // War and the two cancelations in both trees.
    static void HideUnilateralNodes(uInterface::Window3D* window);
    static void HideAllNodes(uInterface::Window3D* window);
    // Node visibility by kind in side 1's or side 0's tree; false (logged) when the tree lacks it.
    static bool SetSide1NodeByKind(int kind, uInterface::Tree* tree, bool on);
    static bool SetSide0NodeByKind(int kind, uInterface::Tree* tree, bool on);

    // The window's status: the registered updater (texts, buttons, treaty list), or the node
    // availability and clause rules alone while none is registered.
    using StatusUpdater = void (*)(uInterface::Window3D* window, bool enableButtons);
    static void SetStatusUpdater(StatusUpdater updater);
    static void UpdateStatus(uInterface::Window3D* window, bool enableButtons);

    // The click on a tree node, with the lists and trees in the player's and counterpart's places.
    static void OnTreeNodeClicked(uInterface::CTradingList* playerList, uInterface::CTradingList* counterpartList,
                                  uInterface::Tree* playerTree, uInterface::Tree* counterpartTree,
                                  MANInterfaceManager& manager, uInterface::TreeNode* node, uInterface::Window3D* window);
    // The tree click handler: finds the lists and trees of the node's window in the current
    // orientation and runs the node's action.
    static void OnTreeClick(uInterface::Component* component);
    // A click on an offer line at the screen point takes the line out; a kind that binds both
    // sides also leaves the other list. Answers the kind removed (25 for none).
    static int OnOfferListClicked(uInterface::CTradingList* list, int screenX, int screenY);
    // After a line of the kind left the list: the other list's first clause of a kind that binds
    // both sides goes too, and the window's status follows.
    static void OnOfferRemoved(uInterface::CTradingList* list, int kind);

    // Both lists of the "diplomacia" window are empty (or it has none).
    static bool AreOffersEmpty();
    // Empties both lists of the button's window and updates its status.
    static void ClearOffers(uInterface::Component* button);

private:
    static void CollapseAndExpand(uInterface::Window3D* window);
};
