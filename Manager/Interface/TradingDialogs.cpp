/*
 * Fills the dialogs that pick goods for a treaty and turns a confirmed choice into a clause of one
 * side's offer in the diplomacy window. The Fill functions put what the giver may still give into
 * the dialog's selector; OnConfirm later derives side and kind from the button's name and calls
 * ConfirmAmount or ConfirmItem. These start from NodeClause, add the clause, update the tree node
 * where needed and close the dialog, after which OnConfirm applies the clause rules. Factions,
 * lists and trees are looked up anew at each use, so no pointer to them outlives a call.
 */
#include "Manager/Interface/TradingDialogs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Interface3D/EditBox3D.h"
#include "Interface3D/Tree.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/ArmyWindowSupport.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/TradingLists.h"
#include "Manager/Interface/TreatyOffers.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Services/Log.h"

using uInterface::Component;
using uInterface::CTradingList;
using uInterface::ItemSelectionList;
using uInterface::Tree;
using uInterface::TreeNode;
using uInterface::Window3D;

namespace {

constexpr const char* kSource = "CMANTradingDialogs";
constexpr const char* kItemList = "lista_raw";
constexpr int kRawMaterialName = 10180;
constexpr int kTechnologyName = 10069;
constexpr int kTerritoryName = 99;

// Any side other than 0 is taken as side 1. The result can be null, which ConfirmAmount and
// BuildTerritoryItems test for and NationOf turns into -1.
CMANFaction* SideFaction(int side) {
    const TreatyOfferSides sides = CMANTreatyOffers::Sides();
    return side == 0 ? sides.side0 : sides.side1;
}

int NationOf(const CMANFaction* faction) { return faction ? faction->GetNation() : -1; }

// Null while the interface manager does not exist, so OfferListOf tests the result before it asks
// for a list.
Window3D* DiplomacyWindow() {
    return MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr()->FindWindow(CMANTreatyOffers::kWindow)
                                            : nullptr;
}

// A missing dialog, or an element that is not an edit box, reads as empty text, which ReadAmount
// turns into 0.
std::string EditText(Window3D* dialog, const char* name) {
    auto* edit = dialog ? dynamic_cast<uInterface::EditBox3D*>(dialog->FindComponent(name)) : nullptr;
    return edit ? edit->GetText() : std::string();
}

void CloseDialog(Component* button) {
    if (MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->HideWindow(button);
}

// The side's offer list in the diplomacy window, or null (logged: the dialog then adds nothing).
CTradingList* OfferListOf(int side, const char* what) {
    Window3D* window = DiplomacyWindow();
    if (!window) {
        ZR_LOG(LOG_LEVEL_WARNING, kSource, "Sin ventana \"diplomacia\": %s no se anade a la oferta", what);
        return nullptr;
    }
    CTradingList* list = CMANTreatyOffers::ListOfSide(window, side);
    if (!list) ZR_LOG(LOG_LEVEL_WARNING, kSource, "La ventana \"diplomacia\" no tiene la lista del lado %d: %s no se anade", side, what);
    return list;
}

// The node of the kind in the side's tree, when that tree has it.
TreeNode* SideNode(int side, int kind) {
    // The two trees name their nodes differently, so the name of the tree found for this side
    // decides which naming applies. The side number alone does not tell, since the player can be
    // on either side.
    Tree* tree = CMANTreatyOffers::TreeOfSide(DiplomacyWindow(), side);
    if (!tree) return nullptr;
    const bool counterpart = std::strcmp(tree->GetName(), CMANTreatyOffers::kCounterpartTree) == 0;
    return tree->FindNode(counterpart ? CMANTreatyOffers::CounterpartNodeName(kind) : CMANTreatyOffers::PlayerNodeName(kind));
}

// Adds an amount of money, loan, credit or petroleum to the side's offer. The giver is the faction
// of that same side, and its means cap the figure.
void ConfirmAmount(Component* button, int side, int kind) {
    if (!button) return;
    Window3D* dialog = interfacehandlers::WindowOf(button);
    float amount = CMANTradingDialogs::ReadAmount(EditText(dialog, kind == PETROLEUM ? "eb" : "eb_money"));
    // Less than one whole unit is no offer: the dialog stays for another figure.
    if (amount < 1.0f) return;
    float interest = 0.0f;
    // Only a credit reads the interest field, held within 0 to 100 so that 150 becomes 100; the
    // other kinds keep 0.
    if (kind == CREDIT) interest = std::clamp(CMANTradingDialogs::ReadAmount(EditText(dialog, "eb_interest")), 0.0f, 100.0f);
    const CMANFaction* giver = SideFaction(side);
    if (!giver) {
        ZR_LOG(LOG_LEVEL_WARNING, kSource, "Sin faccion en el lado %d: la cantidad no se anade", side);
        CloseDialog(button);
        return;
    }
    // Petroleum is measured against the giver's stock, the other kinds against its credits. Asking
    // for 500 from a giver with 320 yields a clause of 320; negative means count as 0.
    const float means = kind == PETROLEUM ? static_cast<float>(giver->GetPetroleum()) : giver->GetCredits();
    amount = std::min(amount, std::max(means, 0.0f));
    if (CTradingList* list = OfferListOf(side, "la cantidad")) {
        TreatyClause clause = CMANTradingDialogs::NodeClause(kind);
        clause.amount = amount;
        clause.interest = interest;
        list->AddItem(clause);
    }
    // The money of side 1 and the petroleum of either side mark their node.
    if ((kind == MONEY && side == 1) || kind == PETROLEUM)
        if (TreeNode* node = SideNode(side, kind)) node->SetSelected(true);
    CloseDialog(button);
}

// Adds the selected raw material, technology or territory to the side's offer. The clause carries
// only its id, and the amount stays at the 0 that NodeClause sets.
void ConfirmItem(Component* button, int side, int kind) {
    if (!button) return;
    Window3D* dialog = interfacehandlers::WindowOf(button);
    auto* items = dialog ? dynamic_cast<ItemSelectionList*>(dialog->FindComponent(kItemList)) : nullptr;
    const int id = items ? items->GetSelectedId() : -1;
    if (id < 0) {
        // Every item was taken by the other side's offer: nothing to add.
        ZR_LOG(LOG_LEVEL_NORMAL, kSource, "El dialogo no tiene elemento elegido: no se anade nada");
        CloseDialog(button);
        return;
    }
    if (CTradingList* list = OfferListOf(side, "el elemento")) {
        TreatyClause clause = CMANTradingDialogs::NodeClause(kind);
        clause.id = id;
        list->AddItem(clause);
    }
    // The last item given: the giver's node of the kind goes.
    if (items->GetItems().size() == 1)
        if (TreeNode* node = SideNode(side, kind)) {
            node->SetVisible(false);
            if (Tree* tree = CMANTreatyOffers::TreeOfSide(DiplomacyWindow(), side)) tree->Relayout();
        }
    CloseDialog(button);
}

// Index 7 with "Tech_00%02d.dds" gives "Tech_0007.dds". A format without a placeholder, as the
// territories use, ignores the index. Names are cut at 63 characters.
std::string Texture(const char* format, int index) {
    char name[64];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

// Items of the giver G (side 0 with forSide0) that G may still give R: the clause test and G's
// own offer.
template <class Ids>
void BuildItems(std::vector<ItemSelectionList::Item>& items, bool forSide0, int kind, const Ids& ids,
                const char* textureFormat, int textBase) {
    // Appends to the items without clearing them; without a faction manager it adds nothing. The
    // id serves as clause value, texture index and text offset at once, so raw material 3 takes
    // text 10183.
    const CMANFactionManager* factions = interfacehandlers::Factions();
    const int giver = NationOf(SideFaction(forSide0 ? 0 : 1));
    const int receiver = NationOf(SideFaction(forSide0 ? 1 : 0));
    if (!factions) return;
    const CTradingList* own = CMANTreatyOffers::ListOfSide(DiplomacyWindow(), forSide0 ? 0 : 1);
    // Static, so that the reference below has an empty list to bind to when the side has no offer
    // list.
    static const std::vector<TreatyClause> kNone;
    const std::vector<TreatyClause>& offered = own ? own->GetClauses() : kNone;
    for (const int id : ids) {
        if (!factions->CheckTreatyClause(giver, receiver, kind, static_cast<float>(id))) continue;
        if (CMANTreatyOffers::OfferContains(offered, kind, id)) continue;
        items.push_back({Texture(textureFormat, id), armywindows::TextOf(textBase + id), id});
    }
}

// The ids 0 to count - 1, so 3 gives 0, 1, 2. The count must not be negative: the cast would turn
// it into a huge size.
std::vector<int> Range(int count) {
    std::vector<int> ids(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ids[static_cast<std::size_t>(i)] = i;
    return ids;
}

// Hands the items to the dialog's selector, then takes out what the given list already offers.
void FillDialog(Window3D* dialog, std::vector<ItemSelectionList::Item> items, const CTradingList* offered, int kind) {
    auto* selector = dialog ? dynamic_cast<ItemSelectionList*>(dialog->FindComponent(kItemList)) : nullptr;
    if (!selector) {
        ZR_LOG(LOG_LEVEL_WARNING, kSource, "El dialogo \"%s\" no tiene \"%s\"", dialog ? dialog->GetName() : "", kItemList);
        return;
    }
    // The items go in first because RemoveOffered works on what the selector holds. A null list
    // skips that removal, which FillRawMaterialDialog uses in network games.
    selector->SetItems(std::move(items));
    if (offered) selector->RemoveOffered(*offered, kind);
    selector->Invalidate();
}

}  // namespace

// A blank clause of the kind, with -1 for no id and no turns. ConfirmAmount then sets amount and
// interest, ConfirmItem only the id.
TreatyClause CMANTradingDialogs::NodeClause(int kind) {
    TreatyClause clause;
    clause.kind = kind;
    clause.id = -1;
    // Kinds without an amount carry 0, which the clause checks take for "none".
    clause.amount = 0.0f;
    clause.interest = 0.0f;
    clause.turns = -1;
    return clause;
}

// Reads the number at the start of the text and ignores what follows: " +250 x" gives 250, "1,5"
// gives 1. Text without a number, or a value out of range, gives 0. A negative figure is returned
// as it stands, and ConfirmAmount turns it away with everything else below 1.
float CMANTradingDialogs::ReadAmount(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by hand.
    if (at < text.size() && text[at] == '+') ++at;
    float value = 0.0f;
    const char* begin = text.data() + at;
    // The parse does not depend on the locale and always takes a point as decimal sign. The fixed
    // format reads no exponent, so "1e5" gives 1; "inf" and "nan" do parse, hence the test for a
    // finite value.
    const auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || ptr == begin || !std::isfinite(value)) return 0.0f;
    return value;
}

// These one-line handlers bind a side and a kind, giving them all the same signature so that the
// table in OnConfirm can hold them as plain function pointers.
void CMANTradingDialogs::AddMoneyOfSide1(Component* b) { ConfirmAmount(b, 1, MONEY); }
void CMANTradingDialogs::AddMoneyOfSide0(Component* b) { ConfirmAmount(b, 0, MONEY); }
void CMANTradingDialogs::AddLoanOfSide1(Component* b) { ConfirmAmount(b, 1, LOAN); }
void CMANTradingDialogs::AddLoanOfSide0(Component* b) { ConfirmAmount(b, 0, LOAN); }
void CMANTradingDialogs::AddCreditOfSide1(Component* b) { ConfirmAmount(b, 1, CREDIT); }
void CMANTradingDialogs::AddCreditOfSide0(Component* b) { ConfirmAmount(b, 0, CREDIT); }
void CMANTradingDialogs::AddPetroleumOfSide1(Component* b) { ConfirmAmount(b, 1, PETROLEUM); }
void CMANTradingDialogs::AddPetroleumOfSide0(Component* b) { ConfirmAmount(b, 0, PETROLEUM); }
void CMANTradingDialogs::AddRawMaterialOfSide1(Component* b) { ConfirmItem(b, 1, RAW_MATERIAL); }
void CMANTradingDialogs::AddRawMaterialOfSide0(Component* b) { ConfirmItem(b, 0, RAW_MATERIAL); }
void CMANTradingDialogs::AddTechnologyOfSide1(Component* b) { ConfirmItem(b, 1, TECHNOLOGY); }
void CMANTradingDialogs::AddTechnologyOfSide0(Component* b) { ConfirmItem(b, 0, TECHNOLOGY); }
void CMANTradingDialogs::AddTerritoryOfSide1(Component* b) { ConfirmItem(b, 1, GRANT_TERRITORY); }
void CMANTradingDialogs::AddTerritoryOfSide0(Component* b) { ConfirmItem(b, 0, GRANT_TERRITORY); }

// Returns true when the button belongs to one of these dialogs, even if the handler added nothing,
// and false for a null or unknown button.
bool CMANTradingDialogs::OnConfirm(Component* button) {
    if (!button) return false;
    struct Row {
        const char* name;
        void (*side0)(Component*);
        void (*side1)(Component*);
        bool byOrientation;
    };
    // Names are listed without the "_o" ending, which is cut off before the search, so one row
    // serves both buttons of a kind.
    static const Row kRows[] = {
        {"b_trading_money_ok", &AddMoneyOfSide0, &AddMoneyOfSide1, true},
        {"b_trading_oil_ok", &AddPetroleumOfSide0, &AddPetroleumOfSide1, true},
        {"b_trading_raw_ok", &AddRawMaterialOfSide0, &AddRawMaterialOfSide1, true},
        {"b_trading_tech_ok", &AddTechnologyOfSide0, &AddTechnologyOfSide1, true},
        {"b_trading_grant_ok", &AddTerritoryOfSide0, &AddTerritoryOfSide1, true},
        // The loan and credit dialogs open in the editing orientation only.
        {"b_trading_loan_ok", &AddLoanOfSide0, &AddLoanOfSide1, false},
        {"b_trading_credit_ok", &AddCreditOfSide0, &AddCreditOfSide1, false},
    };
    // A copy of the name, so the test after the handler does not go back to a button whose dialog
    // may be hidden by then.
    std::string name = button->GetName();
    // The length test keeps the subtraction from wrapping on names shorter than the ending.
    const bool counterpart = name.size() > 2 && name.compare(name.size() - 2, 2, "_o") == 0;
    if (counterpart) name.resize(name.size() - 2);
    for (const Row& row : kRows) {
        if (name != row.name) continue;
        // A row without orientation treats the player as side 0 whatever the treaty says.
        const bool playerIsSide0 = !row.byOrientation || CMANTreatyOffers::Sides().playerIsSide0;
        // With the player on side 0, "b_trading_oil_ok" goes to side 0 and "b_trading_oil_ok_o" to
        // side 1; with the player on side 1 the two swap.
        const bool side0 = counterpart != playerIsSide0;
        (side0 ? row.side0 : row.side1)(button);
        Window3D* window = DiplomacyWindow();
        // A raw-material confirmation leaves the unilateral nodes as they are. The clause rules
        // are applied last in either case, after the handler has changed the offer.
        if (name != "b_trading_raw_ok") CMANTreatyOffers::HideUnilateralNodes(window);
        CMANTreatyOffers::ApplyClauseRules(window);
        return true;
    }
    return false;
}

void CMANTradingDialogs::BuildRawMaterialItems(std::vector<ItemSelectionList::Item>& items, bool forSide0) {
    BuildItems(items, forSide0, RAW_MATERIAL, Range(CMANFaction::kRawMaterialCount), "RawMaterial%02d.dds", kRawMaterialName);
}

void CMANTradingDialogs::BuildTechnologyItems(std::vector<ItemSelectionList::Item>& items, bool forSide0) {
    BuildItems(items, forSide0, TECHNOLOGY, Range(CMANFaction::kTechnologyCount), "Tech_00%02d.dds", kTechnologyName);
}

// The candidates are the ids of the territories the giver holds, not a fixed range, so a missing
// giver leaves the list empty. They share one texture and differ by name, text 99 plus the id.
void CMANTradingDialogs::BuildTerritoryItems(std::vector<ItemSelectionList::Item>& items, bool forSide0) {
    std::vector<int> ids;
    if (const CMANFaction* giver = SideFaction(forSide0 ? 0 : 1))
        for (const C_MANTerritory* territory : giver->GetTerritories())
            if (territory) ids.push_back(territory->GetId());
    BuildItems(items, forSide0, GRANT_TERRITORY, ids, "Territorio.dds", kTerritoryName);
}

// In a network game only the check against the other side's offer is dropped; BuildItems still
// leaves out what the giver already offers.
void CMANTradingDialogs::FillRawMaterialDialog(Window3D* dialog, bool forSide0) {
    std::vector<ItemSelectionList::Item> items;
    BuildRawMaterialItems(items, forSide0);
    // What the other side already gives is not offered back, except in a network game.
    const bool network = MANInterfaceServices::Get().IsNetworkGame();
    FillDialog(dialog, std::move(items), network ? nullptr : CMANTreatyOffers::ListOfSide(DiplomacyWindow(), forSide0 ? 1 : 0), RAW_MATERIAL);
}

// The other side's offer is taken out in network games too, unlike for raw materials.
void CMANTradingDialogs::FillTechnologyDialog(Window3D* dialog, bool forSide0) {
    std::vector<ItemSelectionList::Item> items;
    BuildTechnologyItems(items, forSide0);
    FillDialog(dialog, std::move(items), CMANTreatyOffers::ListOfSide(DiplomacyWindow(), forSide0 ? 1 : 0), TECHNOLOGY);
}

// The list passed on is the giver's own, where the other two dialogs pass that of the other side.
void CMANTradingDialogs::FillTerritoryDialog(Window3D* dialog, bool forSide0) {
    std::vector<ItemSelectionList::Item> items;
    BuildTerritoryItems(items, forSide0);
    FillDialog(dialog, std::move(items), CMANTreatyOffers::ListOfSide(DiplomacyWindow(), forSide0 ? 0 : 1), GRANT_TERRITORY);
}
