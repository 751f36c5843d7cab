// The diplomacy window's offer editing on the shipped window recipe: the offer lists, the node
// visibility of both trees, node and line clicks, and the trading dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Tree.h"
#include "LogCapture.h"
#include "Manager/Interface/TradingDialogs.h"
#include "Manager/Interface/TradingLists.h"
#include "Manager/Interface/TreatyOffers.h"
#include "Manager/Negotiation.h"
#include "WindowFileSupport.h"
#include "ShippedWindowSupport.h"

namespace treatyofferstest {

using uInterface::CTradingList;
using uInterface::CTreatyList;
using uInterface::Tree;
using uInterface::TreeNode;
using uInterface::Window3D;

// The three fields are overwritten after NodeClause has built the clause, so the defaults 0, -1
// and 0 replace whatever it put there; the kind and the rest stay as it made them.
TreatyClause Clause(int kind, float amount = 0.0f, int id = -1, float interest = 0.0f) {
    TreatyClause c = CMANTradingDialogs::NodeClause(kind);
    c.amount = amount;
    c.id = id;
    c.interest = interest;
    return c;
}

// Keeps the list's order and its duplicates, so a comparison checks the position and the number of
// the lines as well as their kinds.
std::vector<int> Kinds(const CTradingList& list) {
    std::vector<int> kinds;
    for (const TreatyClause& c : list.GetClauses()) kinds.push_back(c.kind);
    return kinds;
}

// The nation number the second faction is created with; the raw-material test passes it again to
// IsClauseAvailable, so the two must stay the same.
constexpr int kCounterpartNation = 4;

class TreatyOffersTest : public windowfiletest::WindowFileTest {
protected:
    // The recipe's windows are written before GetWindow asks for one, and both factions are in the
    // negotiation before the window is shown, so whatever runs on showing it finds two sides.
    void SetUp() override {
        WindowFileTest::SetUp();
        shippedwindow::WriteRecipeWindows("Diplomacy.txt");
        counterpart = CMANFactionManager::GetInstancePtr()->CreateFaction(kCounterpartNation);
        CMANTreatyNegotiation::GetInstance().SetFactions(faction, counterpart, 0);
        window = ui->GetWindow("diplomacia");
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ui->VisualizeWindow("diplomacia", false));
        playerList = List(CMANTreatyOffers::kPlayerList);
        counterpartList = List(CMANTreatyOffers::kCounterpartList);
        playerTree = dynamic_cast<Tree*>(window->FindComponent(CMANTreatyOffers::kPlayerTree));
        counterpartTree = dynamic_cast<Tree*>(window->FindComponent(CMANTreatyOffers::kCounterpartTree));
        // A cast gives null for a missing component and for one of another type, so this one check
        // covers both mistakes for all four pointers.
        ASSERT_TRUE(playerList && counterpartList && playerTree && counterpartTree);
        C_Config* config = C_Config::GetInstancePtr();
        // Filled by position: the order here must be that of the fields of Saved, or TearDown
        // writes the switches back crossed.
        saved = {config->USE_OF_RAW, config->USE_OF_OIL, config->TRADING_OF_TECH, config->HISTORIC_RIGOR};
    }
    // The configuration and the negotiation are singletons that outlive the test, so what a test
    // switched on or offered must be undone here, before the next one starts.
    void TearDown() override {
        C_Config* config = C_Config::GetInstancePtr();
        config->USE_OF_RAW = saved.raw;
        config->USE_OF_OIL = saved.oil;
        config->TRADING_OF_TECH = saved.tech;
        config->HISTORIC_RIGOR = saved.rigor;
        CMANTreatyNegotiation::GetInstance().Reset();
        WindowFileTest::TearDown();
    }

    CTradingList* List(const char* name) const { return dynamic_cast<CTradingList*>(window->FindComponent(name)); }
    // One lookup serves both trees because the names differ between the columns, as "money" and
    // "money_o" do. A name in neither tree gives null.
    TreeNode* Node(const char* name) const {
        TreeNode* node = playerTree->FindNode(name);
        return node ? node : counterpartTree->FindNode(name);
    }
    // The starting point for ApplyClauseRules: with everything shown first, a node found hidden
    // afterwards was hidden by the rules and not by an earlier table row.
    void ShowEveryNode() {
        playerTree->SetVisible(true);
        counterpartTree->SetVisible(true);
    }
    // Asks for two names per kind, one from each column. A node that is missing fails the test and
    // is left out of the set, so it never passes for a hidden one. With everything hidden the set
    // holds 48 names.
    std::set<std::string> HiddenNodes() const {
        std::set<std::string> hidden;
        for (int k = 0; k < kTradingActionCount; ++k) {
            for (const char* name : {CMANTreatyOffers::PlayerNodeName(k), CMANTreatyOffers::CounterpartNodeName(k)}) {
                TreeNode* node = Node(name);
                EXPECT_NE(node, nullptr) << name;
                if (node && !node->IsVisible()) hidden.insert(name);
            }
        }
        return hidden;
    }
    // Calls the click handler directly with the node, so no mouse position or hit test takes part,
    // and a node that is hidden at that moment can still be clicked.
    void Click(const char* node) {
        CMANTreatyOffers::OnTreeNodeClicked(playerList, counterpartList, playerTree, counterpartTree, *ui, Node(node), window);
    }
    // Opens a dialog as its node does, types into its boxes and presses its confirm button.
    Window3D* Confirm(const char* node, const char* dialog, const char* button,
                      std::initializer_list<std::pair<const char*, const char*>> boxes) {
        // A null node means the dialog is already open, as after a refused amount, and only the
        // typing and the confirm are repeated.
        if (node) Click(node);
        Window3D* d = ui->FindWindow(dialog);
        EXPECT_NE(d, nullptr) << dialog;
        if (!d) return nullptr;
        // With no boxes given, the dialog is confirmed with what it held when it opened.
        for (const auto& [box, text] : boxes) {
            auto* edit = dynamic_cast<uInterface::EditBox3D*>(d->FindComponent(box));
            EXPECT_NE(edit, nullptr) << box;
            if (edit) edit->SetText(text);
        }
        uInterface::Component* ok = d->FindComponent(button);
        EXPECT_NE(ok, nullptr) << button;
        // True does not mean that a clause was added: a money amount of 0.5 passes this line too,
        // though the dialog stays open and the list empty.
        EXPECT_TRUE(CMANTradingDialogs::OnConfirm(ok));
        return d;
    }

    struct Saved {
        bool raw, oil, tech;
        int rigor;
    } saved{};
    CMANFaction* counterpart = nullptr;
    Window3D* window = nullptr;
    // The lists and trees are found inside the window and not owned here; these pointers are good
    // only as long as the window exists.
    CTradingList* playerList = nullptr;
    CTradingList* counterpartList = nullptr;
    Tree* playerTree = nullptr;
    Tree* counterpartTree = nullptr;
};

// ---- The offer lists

TEST_F(TreatyOffersTest, AListTakesFiveItemsAndRefusesTheSixth) {
    // The same kind five times is accepted, so the limit counts lines and does not look for
    // duplicates.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(playerList->AddItem(Clause(MONEY, 100.0f + i)));
    // Another kind than the five before it, so only the full list can be the reason for the
    // refusal.
    EXPECT_FALSE(playerList->AddItem(Clause(LOAN, 50.0f)));
    EXPECT_EQ(playerList->GetItemCount(), 5u);
    EXPECT_EQ(playerList->GetLines().size(), 5u);
    // The parentheses matter: they make five elements of value MONEY, where braces would make two,
    // 5 and MONEY.
    EXPECT_EQ(Kinds(*playerList), std::vector<int>(5, MONEY));
}

TEST_F(TreatyOffersTest, RemovingTheSecondOfThreeMovesTheThirdUp) {
    playerList->AddItem(Clause(MONEY, 10.0f));
    playerList->AddItem(Clause(PEACE_DECLARATION));
    playerList->AddItem(Clause(TECHNOLOGY, 0.0f, 7));
    // The height is copied before the removal, because the line it belongs to is the one that
    // goes.
    const float secondY = playerList->GetLines()[1]->GetPosition2D().y;
    uInterface::Text3D* third = playerList->GetLines()[2];
    EXPECT_TRUE(playerList->RemoveItemOfKind(PEACE_DECLARATION));
    EXPECT_EQ(Kinds(*playerList), (std::vector<int>{MONEY, TECHNOLOGY}));
    ASSERT_EQ(playerList->GetLines().size(), 2u);
    // The same line object is expected, so the list moves the third line up instead of building a
    // new one; its clause moves with it and keeps id 7.
    EXPECT_EQ(playerList->GetLines()[1], third);
    EXPECT_FLOAT_EQ(third->GetPosition2D().y, secondY);
    EXPECT_EQ(playerList->GetClauses()[1].id, 7);
}

TEST_F(TreatyOffersTest, LineTextsShowTheAmounts) {
    // Only the part in brackets is looked for, since the wording before it is not this test's
    // concern. The amount is cut, not rounded: 1234.7 gives 1234 where rounding would give 1235,
    // and 120.9 below gives 120.
    const std::string money = CTradingList::LineText(Clause(MONEY, 1234.7f));
    EXPECT_NE(money.find("(1234)"), std::string::npos) << money;
    // A credit puts its figures on a second line, the amount without decimals and the interest
    // with two, so 2.5 reads 2.50.
    const std::string credit = CTradingList::LineText(Clause(CREDIT, 500.0f, -1, 2.5f));
    EXPECT_NE(credit.find("\n(500 + 2.50 %)"), std::string::npos) << credit;
    const std::string oil = CTradingList::LineText(Clause(PETROLEUM, 120.9f));
    EXPECT_NE(oil.find("(120)"), std::string::npos) << oil;
    // The name of a line is not that of the node that adds it: this clause comes from
    // "right_canc", so neither name can be derived from the other.
    EXPECT_STREQ(CTradingList::LineName(RIGHT_PASS_CANCELATION), "alliance_g_canc");
    EXPECT_EQ(CTradingList::LineText(Clause(NO_ACTION)), "");
}

TEST_F(TreatyOffersTest, AClickThatMissesEveryLineReturns25) {
    // The empty list comes first: no line to hit is the same answer as a miss, and the value 25 is
    // pinned as a number as well.
    EXPECT_EQ(playerList->RemoveItemAt(5, 5), CTradingList::kNoItem);
    EXPECT_EQ(CTradingList::kNoItem, 25);
    playerList->AddItem(Clause(MONEY, 10.0f));
    EXPECT_EQ(playerList->RemoveItemAt(-100000, -100000), 25);
    EXPECT_EQ(playerList->GetItemCount(), 1u);
}

// A row carries its third nation, amount, kind and turns in its fourth to seventh fields. Money
// prints its amount even when it is 0, an embargo or alliance prints the nation, and the alliance
// with 6 in the last field adds "6 turns".
TEST_F(TreatyOffersTest, TreatyLinesPrintAZeroAmountAndNameTheThirdNation) {
    struct Case {
        CTreatyList::Row row;
        std::string expected;
    } const cases[] = {
        {{0, 3, 4, 0, 0.0f, MONEY, 0}, "(0)"},
        {{0, 3, 4, 0, 250.0f, MONEY, 0}, "(250)"},
        {{0, 3, 4, 5, 0.0f, EMBARGO, 0}, "( Nation five )"},
        {{0, 3, 4, 2, 0.0f, ALLIANCE, 6}, "(Nation two)  6 turns"},
    };
    // Nation names are looked up at 13000 plus the nation's number, so nation 5 reads TXT13005 and
    // nation 2 reads TXT13002.
    static const char kTexts[] = "TXT13005 = \"Nation five\"\nTXT13002 = \"Nation two\"\nTXT10140 = \"turns\"\n";
    // The length leaves out the literal's closing zero byte, which is not part of the text.
    CTexto::GetInstancePtr()->LoadBuffer(kTexts, sizeof kTexts - 1);
    for (const Case& c : cases) {
        const std::string text = CTreatyList::LineText(c.row);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text << " / " << c.expected;
    }
    // The text table is shared by the whole process, so the three test texts are taken out again.
    CTexto::GetInstancePtr()->Clear();
    auto* list = dynamic_cast<CTreatyList*>(window->FindComponent("tdl"));
    ASSERT_NE(list, nullptr);
    list->AddTreatyRow(0, 3, 4, 0, 0.0f, MONEY, 0);
    list->AddTreatyRow(0, 3, 4, 0, 0.0f, 20, 0);  // no line beyond kind 19
    // The row without a line is still kept, so the two counts can differ and an index into the
    // lines is not always an index into the rows.
    EXPECT_EQ(list->GetRows().size(), 2u);
    EXPECT_EQ(list->GetLines().size(), 1u);
    list->ClearContents();
    EXPECT_TRUE(list->GetRows().empty());
    EXPECT_TRUE(list->GetLines().empty());
}

// ---- Trees

TEST_F(TreatyOffersTest, BothTreesHoldEveryNodeOfTheirColumn) {
    for (int k = 0; k < kTradingActionCount; ++k) {
        EXPECT_NE(playerTree->FindNode(CMANTreatyOffers::PlayerNodeName(k)), nullptr) << k;
        EXPECT_NE(counterpartTree->FindNode(CMANTreatyOffers::CounterpartNodeName(k)), nullptr) << k;
        // Turns each counterpart name back into its number, which would fail if two kinds shared a
        // name; an unknown name gives NO_ACTION.
        EXPECT_EQ(CMANTreatyOffers::KindOfNode(CMANTreatyOffers::CounterpartNodeName(k)), k);
    }
    EXPECT_EQ(CMANTreatyOffers::KindOfNode("nothing"), NO_ACTION);
}

TEST_F(TreatyOffersTest, OfferedClausesHideTheNodesTheyExclude) {
    // These six go as soon as either list holds a clause. The raw-material row below shows it: it
    // has no extra names and still expects all six.
    const std::set<std::string> unilateral = {"war", "war_o", "right_canc", "right_o_canc", "global_canc", "global_o_canc"};
    struct Case {
        CTradingList* list;
        int kind;
        std::set<std::string> extra;  // hidden beyond the unilateral nodes
        bool all;
    } const cases[] = {
        {playerList, WAR_DECLARATION, {}, true},
        {counterpartList, GLOBAL_ALLIANCE_CANCELATION, {}, true},
        {playerList, TRUCE, {"truce", "truce_o", "peace", "peace_o"}, false},
        {playerList, PEACE_DECLARATION, {"peace", "truce", "truce_o"}, false},
        {playerList, MONEY, {"money", "money_o"}, false},
        {counterpartList, LOAN, {"loans_o"}, false},
        {counterpartList, RAW_MATERIAL, {}, false},
    };
    // The truce row expects 6 + 4 = 10 hidden nodes. The effect is not always the same on both
    // sides: peace in the player's list leaves "peace_o" shown, and a loan in the counterpart's
    // list hides "loans_o" but not "loans".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        playerList->ClearClauses();
        counterpartList->ClearClauses();
        c.list->AddItem(Clause(c.kind));
        // Needed in each round, after the lists are refilled and before the rules run, because the
        // round before has left nodes hidden.
        ShowEveryNode();
        CMANTreatyOffers::ApplyClauseRules(window);
        std::set<std::string> expected = unilateral;
        expected.insert(c.extra.begin(), c.extra.end());
        if (c.all) EXPECT_EQ(HiddenNodes().size(), 48u);
        else EXPECT_EQ(HiddenNodes(), expected);
    }
    // The status update recomputes availability first and still leaves nothing after a war.
    playerList->ClearClauses();
    playerList->AddItem(Clause(WAR_DECLARATION));
    CMANTreatyOffers::UpdateStatus(window, true);
    EXPECT_EQ(HiddenNodes().size(), 48u);
}

TEST_F(TreatyOffersTest, NodesShowWhatEachSideCanGive) {
    C_Config* config = C_Config::GetInstancePtr();
    config->USE_OF_RAW = true;
    config->USE_OF_OIL = true;
    config->TRADING_OF_TECH = true;
    faction->AddCredits(5000.0f);
    faction->SetRawMaterialAmount(2, 10);
    CMANTreatyOffers::UpdateTreeEnables(window);
    EXPECT_TRUE(Node("money")->IsVisible());
    // The counterpart's credits are not set by this test, so the node is held against the rule,
    // more than 1 credit, instead of a fixed answer.
    EXPECT_EQ(Node("money_o")->IsVisible(), counterpart->GetCredits() > 1.0f);
    EXPECT_TRUE(Node("raw")->IsVisible());
    // Only the player was given raw material, so the same clause is open on one side and closed on
    // the other.
    EXPECT_FALSE(Node("raw_o")->IsVisible());
    for (const char* never : {"embargoes", "surrender_o", "anexation", "mutual", "protection_o", "alliance",
                              "alliance_o", "protection_canc", "mutual_o_canc"})
        EXPECT_FALSE(Node(never)->IsVisible()) << never;
    // Raw material 2 already offered: nothing left to give.
    playerList->AddItem(Clause(RAW_MATERIAL, 0.0f, 2));
    // Visibility does not follow the list by itself here; it is worked out again on this call. The
    // only stocked material, number 2, is already offered, so the node goes.
    CMANTreatyOffers::UpdateTreeEnables(window);
    EXPECT_FALSE(Node("raw")->IsVisible());
}

TEST_F(TreatyOffersTest, RawMaterialNineIsNeverOffered) {
    C_Config::GetInstancePtr()->USE_OF_RAW = true;
    for (int r = 0; r < CMANFaction::kRawMaterialCount; ++r) faction->SetRawMaterialAmount(r, 10);
    std::vector<uInterface::ItemSelectionList::Item> items;
    CMANTradingDialogs::BuildRawMaterialItems(items, true);
    // Everything is in stock, so petroleum is missing because of its number and not for want of an
    // amount.
    ASSERT_EQ(items.size(), 14u);
    for (const auto& item : items) EXPECT_NE(item.id, CMANFaction::kRawMaterialPetroleum);
    EXPECT_EQ(items.front().image, "RawMaterial00.dds");
    // Only petroleum left: no raw-material node.
    for (int r = 0; r < CMANFaction::kRawMaterialCount; ++r) faction->SetRawMaterialAmount(r, r == 9 ? 50 : 0);
    // A stock of 50 petroleum does not count as raw material: it is offered through its own clause
    // kind, PETROLEUM. The empty last argument stands for no clauses offered yet.
    EXPECT_FALSE(CMANTreatyOffers::IsClauseAvailable(3, kCounterpartNation, RAW_MATERIAL, {}));
}

// ---- Node and line clicks

TEST_F(TreatyOffersTest, PeaceGoesToBothListsUnlessThePlayersListIsFull) {
    // Four lines in the player's list already refuse the peace, though AddItem would take a fifth,
    // and the counterpart's list is left alone too, so a peace never ends up in one list only.
    for (int i = 0; i < 4; ++i) playerList->AddItem(Clause(MONEY, 10.0f));
    Click("peace");
    EXPECT_EQ(playerList->GetItemCount(), 4u);
    EXPECT_EQ(counterpartList->GetItemCount(), 0u);

    playerList->ClearClauses();
    for (int i = 0; i < 3; ++i) playerList->AddItem(Clause(MONEY, 10.0f));
    // Four lines on this side do not refuse it: the peace becomes the fifth, which is the most a
    // list takes.
    for (int i = 0; i < 4; ++i) counterpartList->AddItem(Clause(TECHNOLOGY, 0.0f, i));
    Click("peace");
    EXPECT_EQ(Kinds(*playerList).back(), PEACE_DECLARATION);
    EXPECT_EQ(counterpartList->GetItemCount(), 5u);
    EXPECT_EQ(Kinds(*counterpartList).back(), PEACE_DECLARATION);
}

TEST_F(TreatyOffersTest, NodeClicksFillTheListsOfTheirRows) {
    struct Case {
        // The lists a node fills cannot be read from its name: "no_atomic_o" fills both while
        // "right_o" fills one, and "right_canc" fills both while "right_o_canc" fills only the
        // counterpart's.
        const char* node;
        std::vector<int> player, counterpart;
    } const cases[] = {
        {"right", {RIGHT_PASS}, {}},
        {"right_o", {}, {RIGHT_PASS}},
        {"no_atomic", {NON_USE_ATOMIC_BOMB}, {}},
        {"no_atomic_o", {NON_USE_ATOMIC_BOMB}, {NON_USE_ATOMIC_BOMB}},
        {"right_canc", {RIGHT_PASS_CANCELATION}, {RIGHT_PASS_CANCELATION}},
        {"right_o_canc", {}, {RIGHT_PASS_CANCELATION}},
        {"war_o", {WAR_DECLARATION}, {WAR_DECLARATION}},
        {"truce_o", {TRUCE}, {TRUCE}},
        {"embargoes", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        playerList->ClearClauses();
        counterpartList->ClearClauses();
        Click(c.node);
        EXPECT_EQ(Kinds(*playerList), c.player);
        EXPECT_EQ(Kinds(*counterpartList), c.counterpart);
    }
    playerList->ClearClauses();
    counterpartList->ClearClauses();
    // An alliance is refused here with an alert as the last one raised, where "embargoes" above
    // simply adds nothing.
    Click("alliance_o");
    EXPECT_EQ(ui->GetAlerts().back(), 10367);
    EXPECT_TRUE(CMANTreatyOffers::AreOffersEmpty());
}

TEST_F(TreatyOffersTest, TakingABilateralLineOutTakesItFromBothLists) {
    Click("truce");
    playerList->AddItem(Clause(MONEY, 10.0f));
    ASSERT_EQ(Kinds(*counterpartList), std::vector<int>{TRUCE});
    ASSERT_TRUE(counterpartList->RemoveItemOfKind(TRUCE));
    // The line is taken out first and the handler told afterwards, with the list it came from and
    // its kind; the handler then removes the matching line from the other list.
    CMANTreatyOffers::OnOfferRemoved(counterpartList, TRUCE);
    EXPECT_EQ(Kinds(*playerList), std::vector<int>{MONEY});
    EXPECT_TRUE(counterpartList->GetClauses().empty());
    // A one-sided item leaves the other list alone.
    counterpartList->AddItem(Clause(MONEY, 5.0f));
    // Both lists hold money at this point, so an equal kind is not enough for the other line to
    // go: only bilateral kinds are removed in pairs.
    ASSERT_TRUE(playerList->RemoveItemOfKind(MONEY));
    CMANTreatyOffers::OnOfferRemoved(playerList, MONEY);
    EXPECT_EQ(Kinds(*counterpartList), std::vector<int>{MONEY});
}

TEST_F(TreatyOffersTest, ACancelationOfTheRightOfPassageInBothListsGoesOnce) {
    Click("right_canc");
    ASSERT_EQ(Kinds(*playerList), std::vector<int>{RIGHT_PASS_CANCELATION});
    ASSERT_EQ(Kinds(*counterpartList), std::vector<int>{RIGHT_PASS_CANCELATION});
    ASSERT_TRUE(playerList->RemoveItemOfKind(RIGHT_PASS_CANCELATION));
    // This kind can also stand in the counterpart's list alone, through "right_o_canc"; when both
    // lists have it, one removal must clear both.
    CMANTreatyOffers::OnOfferRemoved(playerList, RIGHT_PASS_CANCELATION);
    EXPECT_TRUE(counterpartList->GetClauses().empty());
    EXPECT_TRUE(CMANTreatyOffers::AreOffersEmpty());
}

TEST_F(TreatyOffersTest, ClearingEmptiesBothLists) {
    Click("war");
    ASSERT_FALSE(CMANTreatyOffers::AreOffersEmpty());
    // The handler is given the button, as a press would do, and no lists.
    CMANTreatyOffers::ClearOffers(window->FindComponent("trading_clear"));
    EXPECT_TRUE(CMANTreatyOffers::AreOffersEmpty());
}

// ---- Dialogs

TEST_F(TreatyOffersTest, AmountsParseInTheCLocaleAndRefuseWhatIsNoNumber) {
    // Reading stops at the first character that does not fit, so "2,5" gives 2 and "1e9" gives 1,
    // without an exponent. Text with no leading number, and 400 nines, too large for a float, give
    // 0. A minus sign is accepted, so limits are left to the caller.
    struct Case {
        std::string text;
        float value;
    } const cases[] = {{"0.5", 0.5f}, {"2500", 2500.0f}, {" 12abc", 12.0f}, {"+7", 7.0f}, {"-3", -3.0f},
                       {"2,5", 2.0f}, {"abc", 0.0f},     {"", 0.0f},        {"nan", 0.0f}, {"inf", 0.0f},
                       {"-inf", 0.0f}, {"1e9", 1.0f}, {std::string(400, '9'), 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CMANTradingDialogs::ReadAmount(c.text), c.value) << c.text;
}

TEST_F(TreatyOffersTest, MoneyBelowOneKeepsTheDialogAndMoreThanTheCreditsIsCapped) {
    // Adds the difference, so the player ends up with 1800.7 whatever the faction started with;
    // from 300 it would add 1500.7.
    faction->AddCredits(1800.7f - faction->GetCredits());
    Confirm("money", "money_dialog", "b_trading_money_ok", {{"eb_money", "0.5"}});
    EXPECT_EQ(ui->GetActiveWindow(), "money_dialog");
    EXPECT_TRUE(playerList->GetClauses().empty());
    // The dialog is still open after the refusal, so no node is clicked. The 2500 asked for
    // becomes 1800.7, kept with its fraction in the clause even though a line prints whole
    // credits.
    Confirm(nullptr, "money_dialog", "b_trading_money_ok", {{"eb_money", "2500"}});
    ASSERT_EQ(playerList->GetItemCount(), 1u);
    EXPECT_FLOAT_EQ(playerList->GetClauses()[0].amount, 1800.7f);
    EXPECT_EQ(ui->GetActiveWindow(), "diplomacia");
}

TEST_F(TreatyOffersTest, CreditInterestIsClampedAndOilIsCappedByTheStock) {
    // Both sides get more than the 1000 they lend, so the cap by credits stays out of the way and
    // only the interest is limited: -3 becomes 0 and 250 becomes 100.
    faction->AddCredits(5000.0f);
    counterpart->AddCredits(5000.0f);
    Confirm("credits", "credit_dialog", "b_trading_credit_ok", {{"eb_money", "1000"}, {"eb_interest", "-3"}});
    // The counterpart's dialog is a window of its own whose name and button end in "_o", but its
    // boxes have the same names as the player's.
    Confirm("credits_o", "credit_dialog_o", "b_trading_credit_ok_o", {{"eb_money", "1000"}, {"eb_interest", "250"}});
    ASSERT_EQ(playerList->GetItemCount(), 1u);
    EXPECT_FLOAT_EQ(playerList->GetClauses()[0].interest, 0.0f);
    ASSERT_EQ(counterpartList->GetItemCount(), 1u);
    EXPECT_EQ(counterpartList->GetClauses()[0].kind, CREDIT);
    EXPECT_FLOAT_EQ(counterpartList->GetClauses()[0].interest, 100.0f);

    // The stock is set before the dialog opens; 300 is then cut to the 120 there are.
    faction->SetRawMaterialAmount(CMANFaction::kRawMaterialPetroleum, 120);
    Confirm("petroleum", "oil_dialog", "b_trading_oil_ok", {{"eb", "300"}});
    ASSERT_EQ(playerList->GetItemCount(), 2u);
    EXPECT_EQ(playerList->GetClauses()[1].kind, PETROLEUM);
    EXPECT_FLOAT_EQ(playerList->GetClauses()[1].amount, 120.0f);
}

TEST_F(TreatyOffersTest, TheDefaultsAreWrittenWhenADialogOpens) {
    // Only the click comes before the reads, so the texts found are those the opening itself
    // wrote.
    Click("credits");
    Window3D* dialog = ui->FindWindow("credit_dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dynamic_cast<uInterface::EditBox3D*>(dialog->FindComponent("eb_money"))->GetText(), "1000");
    EXPECT_EQ(dynamic_cast<uInterface::EditBox3D*>(dialog->FindComponent("eb_interest"))->GetText(), "5.0");
}

TEST_F(TreatyOffersTest, TheLastItemOfADialogHidesItsNode) {
    C_Config::GetInstancePtr()->TRADING_OF_TECH = true;
    // The player knows 4 and 5 and the counterpart already has 5, which leaves 4 as the only
    // technology to offer. With no box to fill, the confirm takes that one.
    faction->GrantTechnology(4);
    faction->GrantTechnology(5);
    counterpart->GrantTechnology(5);
    Confirm("technology", "tech_dialog", "b_trading_tech_ok", {});
    ASSERT_EQ(Kinds(*playerList), std::vector<int>{TECHNOLOGY});
    EXPECT_EQ(playerList->GetClauses()[0].id, 4);
    // Nothing updates the trees between the confirm and this line, so the confirm itself must work
    // out the visibility again.
    EXPECT_FALSE(Node("technology")->IsVisible());
}

TEST_F(TreatyOffersTest, WithoutTheDiplomacyWindowADialogLogsAndAddsNothing) {
    faction->AddCredits(5000.0f);
    Click("money");
    Window3D* dialog = ui->FindWindow("money_dialog");
    ASSERT_NE(dialog, nullptr);
    dynamic_cast<uInterface::EditBox3D*>(dialog->FindComponent("eb_money"))->SetText("700");
    // From here on the fixture's window, list and tree pointers point to destroyed objects; the
    // lines below use only the dialog.
    ui->DestroyWindowByName("diplomacia");
    // Created after the window has gone, so the count of one covers just what the confirm logs.
    // The confirm still returns true, as the press was handled.
    testsupport::LogCapture log;
    EXPECT_TRUE(CMANTradingDialogs::OnConfirm(dialog->FindComponent("b_trading_money_ok")));
    EXPECT_EQ(log.Count("Sin ventana \"diplomacia\""), 1u) << log.Text();
}

}  // namespace treatyofferstest
