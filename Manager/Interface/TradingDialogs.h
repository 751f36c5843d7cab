// The small dialogs of the diplomacy window: an amount (money, loan, credit with its interest,
// petroleum) or an item (raw material, technology, territory) that one side gives. Confirming a
// dialog appends one clause to that side's offer list and closes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Negotiation.h"

namespace uInterface {
class Component;
class Window3D;
}  // namespace uInterface

class CMANTradingDialogs {
public:
    // The clause of a tree node that needs no dialog.
    static TreatyClause NodeClause(int kind);
    // The number at the start of the text, read in the C locale; 0 when the text does not begin
    // with a finite number ("nan", "inf" and overflows included).
    static float ReadAmount(const std::string& text);

    // ---- Confirm buttons (the button pressed in the dialog)
    static void AddMoneyOfSide1(uInterface::Component* button);
    static void AddMoneyOfSide0(uInterface::Component* button);
    static void AddLoanOfSide1(uInterface::Component* button);
    static void AddLoanOfSide0(uInterface::Component* button);
    static void AddCreditOfSide1(uInterface::Component* button);
    static void AddCreditOfSide0(uInterface::Component* button);
    static void AddPetroleumOfSide1(uInterface::Component* button);
    static void AddPetroleumOfSide0(uInterface::Component* button);
    static void AddRawMaterialOfSide1(uInterface::Component* button);
    static void AddRawMaterialOfSide0(uInterface::Component* button);
    static void AddTechnologyOfSide1(uInterface::Component* button);
    static void AddTechnologyOfSide0(uInterface::Component* button);
    static void AddTerritoryOfSide1(uInterface::Component* button);
    static void AddTerritoryOfSide0(uInterface::Component* button);

    // The confirm handlers by button name: the side by orientation, then the trees' rules.
    // False for a name that is no confirm button.
    static bool OnConfirm(uInterface::Component* button);

    // ---- Item dialogs
    static void FillRawMaterialDialog(uInterface::Window3D* dialog, bool forSide0);
    static void FillTechnologyDialog(uInterface::Window3D* dialog, bool forSide0);
    static void FillTerritoryDialog(uInterface::Window3D* dialog, bool forSide0);
    static void BuildRawMaterialItems(std::vector<uInterface::ItemSelectionList::Item>& items, bool forSide0);
    static void BuildTechnologyItems(std::vector<uInterface::ItemSelectionList::Item>& items, bool forSide0);
    static void BuildTerritoryItems(std::vector<uInterface::ItemSelectionList::Item>& items, bool forSide0);
};
