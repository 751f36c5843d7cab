// What the "diplomacia" window's offer lists, trees and trading buttons hand to the negotiation,
// and the nation buttons that open a negotiation. The handlers themselves are members of
// CMANInterfaceFunctions (DiplomacyButtons.cpp); these are the steps they share.
#pragma once

namespace uInterface {
class CTradingList;
class Component;
class Tree;
class Window3D;
}  // namespace uInterface
struct InterfaceInputEvent;

class CMANDiplomacyButtons {
public:
    static constexpr int kNoClause = 25;

    // The treaty kinds whose clause stands in both offer lists at once.
    static bool IsBilateralKind(int kind);
    // The row of the list under the event; -1 for none.
    static int RowAt(uInterface::CTradingList& list, const InterfaceInputEvent& event);
    // Removes the row's clause and gives its kind (kNoClause for no row); a bilateral kind leaves
    // the other list too, and a peace, truce or surrender brings those nodes back in both trees.
    static int RemoveOfferClause(uInterface::CTradingList& list, uInterface::CTradingList* other, int row,
                                 uInterface::Window3D* window);

    // A click on a clause node, once the player is side 0: the offer editing's own action.
    using TreeNodeAction = void (*)(uInterface::CTradingList* playerList, uInterface::CTradingList* counterpartList,
                                    uInterface::Tree* playerTree, uInterface::Tree* counterpartTree,
                                    uInterface::Component* node, uInterface::Window3D* window);
    static void SetTreeNodeAction(TreeNodeAction action);
    static TreeNodeAction GetTreeNodeAction();
};
