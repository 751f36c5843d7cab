/*
 * Drives the unit-purchase screen with simulated clicks, keys and mouse moves, one frame at a
 * time, and checks its lists, credits, textures and draw order, and the set-up file. Every test
 * enters through Enter, which writes a set-up file first, or EnterWritten, which takes the file as
 * it stands. Unit records, pictures, map number and budget must be in place before that, because
 * the screen picks them up while it is built. Tests with several cases leave through step 2 and
 * run a frame between cases, so that the next entry builds from nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CustomBattle3Support.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/SinglePlayer/UnitCategories.h"

namespace custombattle3test {

using namespace GameMenu;
using cb3test::PurchaseTest;
using cb3test::T_PlayerInfo_Type;
using cb3test::T_UnitsInfo_Type;

// The helpers read through m_screen, which is null until Enter or EnterWritten has run, so call
// them only after one of these; Blank alone works earlier.
class CustomBattle3Test : public PurchaseTest {
protected:
    // Asks the screen itself for the picture, so a comparison with a shown texture checks which
    // model sits there, not how its file is named.
    CTexture* Card(int model, bool highlight = false) {
        return highlight ? m_screen->GetUnitHighlight(model) : m_screen->GetUnitPicture(model);
    }
    // The raw pointer outlives the temporary reference inside Find because SetUp registered this
    // picture and the fixture holds it until TearDown.
    CTexture* Blank() { return Find("MainMenu\\Textures\\Alphabutton.dds"); }
    CTexture* ShownOnRow(int row) { return m_screen->GetRowButtons()[std::size_t(row)]->GetShownTexture(); }
    CTexture* Badge(int row) { return m_screen->GetRankBadges()[std::size_t(row)]->GetTexture(); }
    // Narrow cuts each char16_t to a char, which keeps digits and a minus sign intact.
    std::string CreditsText() { return Narrow(m_screen->GetCreditsBox()->GetSourceText()); }
};

// Samples corners of each button group rather than every button; together with the sizes this pins
// down the grids.
TEST_F(CustomBattle3Test, ElementsSitWhereTheLayoutPutsThem) {
    Enter();
    ASSERT_EQ(m_screen->GetCategoryButtons().size(), 9u);
    ASSERT_EQ(m_screen->GetShopButtons().size(), 11u);
    ASSERT_EQ(m_screen->GetRowButtons().size(), 30u);
    ASSERT_EQ(m_screen->GetRankBadges().size(), 30u);
    // x and y are fractions of a 1024 by 768 screen. Rows 0 and 29 differ by 0.495 and 0.14, which
    // fits three lines of ten with steps of 0.055 and 0.07.
    struct Case {
        const CMenuButton* button;
        float x, y;
    } cases[] = {
        {m_screen->GetCategoryButtons()[0], 0.195f, 0.275f}, {m_screen->GetCategoryButtons()[1], 0.315f, 0.26f},
        {m_screen->GetCategoryButtons()[4], 0.675f, 0.26f},  {m_screen->GetCategoryButtons()[5], 0.315f, 0.30f},
        {m_screen->GetCategoryButtons()[8], 0.675f, 0.30f},  {m_screen->GetShopButtons()[10], 0.745f, 0.335f},
        {m_screen->GetRowButtons()[0], 0.055f, 0.45125f},    {m_screen->GetRowButtons()[29], 0.55f, 0.59125f},
        {m_screen->GetRecruitButton(), 0.83f, 0.3516667f},   {m_screen->GetDegradeButton(), 0.05f, 0.68125f},
        {m_screen->GetUpgradeButton(), 0.185f, 0.68125f},    {m_screen->GetRemoveButton(), 0.32f, 0.68125f},
        {m_screen->GetAutoButton(), 0.62f, 0.68125f},        {m_screen->GetClearButton(), 0.755f, 0.68125f},
    };
    for (const Case& c : cases) {
        // One pixel of tolerance absorbs rounding: 0.195 * 1024 is 199.68, which is not a whole
        // pixel.
        EXPECT_NEAR(c.button->GetSprite().GetPixelX(), c.x * 1024.0f, 1.0f) << c.x << "," << c.y;
        EXPECT_NEAR(c.button->GetSprite().GetPixelY(), c.y * 768.0f, 1.0f) << c.x << "," << c.y;
    }
    EXPECT_EQ(m_screen->GetRankBadges()[29]->GetPixelX(), m_screen->GetRowButtons()[29]->GetSprite().GetPixelX());
    EXPECT_EQ(CreditsText(), "5000");
    EXPECT_TRUE(m_screen->GetRecruitButton()->IsLocked());
    EXPECT_TRUE(m_screen->GetAutoButton()->IsEnabled());
    EXPECT_TRUE(m_screen->GetRowButtons()[0]->IsLocked());
}

// Outside a hero battle the hero is ordinary stock: it is not placed in advance, has no limit of
// one, and is enough on its own to start the battle.
TEST_F(CustomBattle3Test, ANormalBattleOpensOnTheHeroWhoCanBeBoughtTwice) {
    Enter(1000);
    EXPECT_EQ(m_screen->GetCurrentCategory(), 0);
    EXPECT_TRUE(m_screen->GetCategoryButtons()[0]->IsDisabled());  // pressed
    EXPECT_EQ(m_screen->GetShopButtons()[0]->GetShownTexture(), Card(951));
    EXPECT_TRUE(m_screen->GetShopButtons()[0]->IsEnabled());
    // The hero category holds one model, so the second slot has nothing to sell.
    EXPECT_FALSE(m_screen->GetShopButtons()[1]->IsEnabled());
    EXPECT_FALSE(m_screen->GetForwardButton()->IsEnabled());
    Buy(0);
    Buy(0);
    // A purchase record reads nation, model, rank. Two heroes at 300 each take 600 of the 1000
    // credits.
    EXPECT_EQ(m_screen->GetPurchases(), (std::vector<T_UnitsInfo_Type>{{1, 951, 0}, {1, 951, 0}}));
    EXPECT_EQ(m_screen->GetCredits(), 400);
    EXPECT_EQ(CreditsText(), "400");
    EXPECT_TRUE(m_screen->GetForwardButton()->IsEnabled());
}

// The price check lets a purchase through when credits equal the cost: 150 - 150 leaves 0. The
// second try then fails on price, since 29 rows are still free.
TEST_F(CustomBattle3Test, EqualCreditsBuyAndLeaveNothing) {
    Enter(150);
    Category(2);
    EXPECT_EQ(m_screen->GetShopButtons()[0]->GetShownTexture(), Card(103));
    Buy(0);
    EXPECT_EQ(m_screen->GetPurchases(), (std::vector<T_UnitsInfo_Type>{{1, 103, 0}}));
    EXPECT_EQ(m_screen->GetCredits(), 0);
    EXPECT_TRUE(m_screen->GetRecruitButton()->IsLocked());
    EXPECT_EQ(ShownOnRow(0), Card(103));
    EXPECT_TRUE(m_screen->GetRowButtons()[0]->IsEnabled());
    // One credit short: the message, nothing bought.
    Buy(0);
    EXPECT_TRUE(m_screen->GetMessageWindow()->IsOpen());
    EXPECT_EQ(m_screen->GetMessageWindow()->GetText(), MenuText(CMenuSingleCustomBattle3::kTooDearText));
    EXPECT_EQ(m_screen->GetPurchases().size(), 1u);
    CloseMessage();
}

// A rank costs a quarter of the unit's price, rounded down: 150 / 4 gives 37. The rounding happens
// per rank, so two ranks cost 74 and not 75, and a refund has to add up the same rounded steps to
// return to the budget.
TEST_F(CustomBattle3Test, RanksCostTheirPriceAndRemovalRefundsExactlyWhatWasPaid) {
    struct Case {
        // Two ranks: 150 + 2 * 37 = 224. Five ranks: 150 + 5 * 37 = 335. A budget of 187 pays for
        // the tank and exactly one rank, leaving 0.
        int budget, ranks, afterRanks;
    } cases[] = {{5000, 2, 5000 - 224}, {5000, 5, 5000 - 335}, {187, 1, 0}};
    for (const Case& c : cases) {
        Enter(c.budget);
        Category(2);
        Buy(0);
        // The rank and remove buttons act on the selected row, so the bought unit is selected
        // first.
        Row(0);
        for (int i = 0; i < c.ranks; ++i) {
            EXPECT_TRUE(m_screen->GetUpgradeButton()->IsEnabled()) << c.budget << " rank " << i;
            Click(m_screen->GetUpgradeButton());
        }
        EXPECT_EQ(m_screen->GetPurchases()[0].unitRange, c.ranks);
        EXPECT_EQ(m_screen->GetCredits(), c.afterRanks) << c.budget;
        EXPECT_EQ(Badge(0), m_screen->GetRankPicture(c.ranks));
        // The button goes off for either of two reasons: rank 5 is the top (second case), or the
        // credits are below the price of 37 (third case, with 0 left).
        EXPECT_EQ(m_screen->GetUpgradeButton()->IsEnabled(), c.ranks < 5 && c.afterRanks >= 37);
        // Down one and up again: the same price both ways.
        Click(m_screen->GetDegradeButton());
        EXPECT_EQ(m_screen->GetCredits(), c.afterRanks + 37);
        Click(m_screen->GetUpgradeButton());
        EXPECT_EQ(m_screen->GetCredits(), c.afterRanks);
        Click(m_screen->GetRemoveButton());
        // Removal gives back the ranks as well as the unit: in the first case 4776 + 74 + 150 =
        // 5000.
        EXPECT_EQ(m_screen->GetCredits(), c.budget) << c.budget;
        EXPECT_TRUE(m_screen->GetPurchases().empty());
        EXPECT_EQ(ShownOnRow(0), Blank());
        EXPECT_EQ(Badge(0), Blank());
        // Back to step 2; the next entry starts afresh.
        m_screen->OnBack();
        // The screen that was left is released during this frame, so the next Enter builds it
        // again with the next budget.
        Frame();
    }
}

// Rows mirror the purchase list by index, so card, badge and lock must all shift when an entry in
// the middle goes.
TEST_F(CustomBattle3Test, RemovingAMiddleRowMovesTheLaterRowsUp) {
    Enter();
    Category(1);
    Buy(0);  // 101
    Category(2);
    Buy(0);  // 103
    Category(3);
    Buy(0);  // 104
    Row(2);
    Click(m_screen->GetUpgradeButton());
    Click(m_screen->GetUpgradeButton());
    // A right click removes the row under the mouse without selecting it first; the selection is
    // still on row 2 here.
    RightClick(m_screen->GetRowButtons()[1]);
    EXPECT_EQ(m_screen->GetPurchases(), (std::vector<T_UnitsInfo_Type>{{1, 101, 0}, {1, 104, 2}}));
    // The 150 of the removed 103 is back. What stays paid is 100 and 120 plus two ranks of 120 / 4
    // = 30, which leaves 4720.
    EXPECT_EQ(m_screen->GetCredits(), 5000 - 100 - 120 - 2 * 30);
    EXPECT_EQ(ShownOnRow(0), Card(101));
    EXPECT_EQ(ShownOnRow(1), Card(104));
    EXPECT_EQ(Badge(1), m_screen->GetRankPicture(2));
    EXPECT_EQ(ShownOnRow(2), Blank());
    EXPECT_TRUE(m_screen->GetRowButtons()[2]->IsLocked());
    EXPECT_EQ(Badge(2), m_screen->GetRankPicture(0));
    // The selected unit moved from row 2 to row 1. The selection is dropped instead of following
    // it, so the row buttons have no target until the next click.
    EXPECT_EQ(m_screen->GetRowSelection(), -1);
    EXPECT_FALSE(m_screen->GetRemoveButton()->IsEnabled());
}

// A plane counts as a purchase but does not satisfy the start condition; one infantry unit beside
// it does.
TEST_F(CustomBattle3Test, AircraftAloneCannotStartTheBattle) {
    Enter();
    Category(8);
    Buy(0);
    Frame();
    EXPECT_FALSE(m_screen->CanStart());
    EXPECT_FALSE(m_screen->GetForwardButton()->IsEnabled());
    // The click on the disabled button must do nothing, hence the check of the last screen asked
    // for.
    Click(m_screen->GetForwardButton());
    EXPECT_NE(pages.Last(), "GAME_RTS");
    Category(1);
    Buy(0);
    Frame();
    EXPECT_TRUE(m_screen->CanStart());
    EXPECT_TRUE(m_screen->GetForwardButton()->IsEnabled());
}

// In a hero battle the hero is bought on entry at full price (5000 - 300 = 4700) and cannot be
// removed by right click, Remove or Clear. It can still be upgraded.
TEST_F(CustomBattle3Test, AHeroBattleKeepsTheHeroInRowZero) {
    Enter(5000, 1);
    EXPECT_TRUE(m_screen->IsHeroBattle());
    EXPECT_EQ(m_screen->GetPurchases(), (std::vector<T_UnitsInfo_Type>{{1, 951, 0}}));
    EXPECT_EQ(m_screen->GetCredits(), 4700);
    EXPECT_EQ(ShownOnRow(0), Card(951));
    EXPECT_TRUE(m_screen->GetCategoryButtons()[0]->IsLocked());
    EXPECT_EQ(m_screen->GetCurrentCategory(), 1);
    EXPECT_EQ(m_screen->GetShopButtons()[0]->GetShownTexture(), Card(101));
    // The hero category is locked, so this click leaves category 1 open.
    Category(0);
    EXPECT_EQ(m_screen->GetCurrentCategory(), 1);

    RightClick(m_screen->GetRowButtons()[0]);
    EXPECT_EQ(m_screen->GetPurchases().size(), 1u);
    Row(0);
    EXPECT_FALSE(m_screen->GetRemoveButton()->IsEnabled());
    Click(m_screen->GetRemoveButton());
    EXPECT_EQ(m_screen->GetPurchases().size(), 1u);
    Click(m_screen->GetUpgradeButton());  // the hero at rank 1: 75 more
    EXPECT_EQ(m_screen->GetCredits(), 4625);

    Buy(0);
    Buy(0);
    Click(m_screen->GetClearButton());
    // Clear refunds the two infantry units (200) but leaves the hero with the rank and the 75 paid
    // for it, so the credits return to 4625 and not to 4700.
    EXPECT_EQ(m_screen->GetPurchases(), (std::vector<T_UnitsInfo_Type>{{1, 951, 1}}));
    EXPECT_EQ(m_screen->GetCredits(), 4625);
    EXPECT_EQ(CreditsText(), "4625");
    EXPECT_EQ(ShownOnRow(0), Card(951));
    EXPECT_EQ(ShownOnRow(1), Blank());
}

// The hero's place does not depend on the budget: 200 - 300 gives -100. Credits must therefore
// stay signed, and any price compares as too dear against them.
TEST_F(CustomBattle3Test, AHeroDearerThanTheBudgetLeavesNegativeCredits) {
    Enter(200, 1);
    EXPECT_EQ(m_screen->GetCredits(), -100);
    Buy(0);
    EXPECT_TRUE(m_screen->GetMessageWindow()->IsOpen());
    EXPECT_EQ(m_screen->GetPurchases().size(), 1u);
}

TEST_F(CustomBattle3Test, AHeroMissingFromTheTableIsSkipped) {
    std::vector<cb3test::Unit> table;
    for (const cb3test::Unit& u : cb3test::NationOneTable())
        if (u.model != 951) table.push_back(u);
    // Filling the table before Enter matters: Enter adds the full nation 1 table only when no unit
    // has been added yet, which would bring 951 back.
    AddUnits(table);
    Enter(1000, 1);
    EXPECT_TRUE(m_screen->GetPurchases().empty());
    EXPECT_EQ(m_screen->GetCredits(), 1000);
    // The category list still names the hero although it has no record, so code that walks these
    // lists has to cope with a model that cannot be looked up.
    EXPECT_EQ(m_screen->GetCategoryLists()[0], std::vector<int>{951});
}

// The automatic pass is stricter than the button: it raises a rank only while credits are greater
// than the price, whereas the button accepts equality.
TEST_F(CustomBattle3Test, TheUpgradePassSpendsOnlyWhatIsLeftAboveTheRankPrice) {
    // One infantry model of 150, no hero the budget covers: the automatic purchase buys it alone.
    AddUnits({{101, 0, 0, 150}, {951, 0, 38, 100000}});
    struct Case {
        // The unit costs 150 and a rank 37. 187 leaves 37, not above 37, so no rank. 188 leaves
        // 38, so one rank and 1 credit. 336 leaves 186, and before the fifth rank 186 - 4 * 37 =
        // 38 is still enough.
        int budget, rank, credits;
    } cases[] = {{187, 0, 37}, {188, 1, 1}, {150 + 5 * 37 + 1, 5, 1}};
    for (const Case& c : cases) {
        Enter(c.budget);
        Click(m_screen->GetAutoButton());
        ASSERT_EQ(m_screen->GetPurchases().size(), 1u) << c.budget;
        EXPECT_EQ(m_screen->GetPurchases()[0].unitRange, c.rank) << c.budget;
        EXPECT_EQ(m_screen->GetCredits(), c.credits) << c.budget;
        EXPECT_EQ(Badge(0), m_screen->GetRankPicture(c.rank));
        // By hand an upgrade at credits equal to the price goes through.
        if (c.rank == 0) {
            Row(0);
            EXPECT_TRUE(m_screen->GetUpgradeButton()->IsEnabled());
            Click(m_screen->GetUpgradeButton());
            EXPECT_EQ(m_screen->GetCredits(), 0);
        }
        m_screen->OnBack();
        Frame();
    }
}

// The budget is far beyond what 30 rows can cost, so the list length ends the buying, not the
// credits.
TEST_F(CustomBattle3Test, TheAutomaticPurchaseUpgradesOnlyTheRowsItBought) {
    Enter(100000, 1);
    Click(m_screen->GetAutoButton());
    const std::vector<T_UnitsInfo_Type>& list = m_screen->GetPurchases();
    ASSERT_EQ(list.size(), 30u);
    // The hero was placed on entry, not by the automatic purchase, so it keeps rank 0 despite the
    // money left.
    EXPECT_EQ(list[0], (T_UnitsInfo_Type{1, 951, 0}));
    int ranked = 0;
    for (std::size_t i = 1; i < list.size(); ++i) ranked += list[i].unitRange;
    EXPECT_GT(ranked, 0);
    EXPECT_EQ(m_screen->GetRowSelection(), -1);
    EXPECT_TRUE(m_screen->GetRecruitButton()->IsLocked());
    // The list is full: another automatic purchase changes nothing.
    const int credits = m_screen->GetCredits();
    Click(m_screen->GetAutoButton());
    EXPECT_EQ(m_screen->GetPurchases().size(), 30u);
    // Unchanged credits also show that the second run raised no ranks on the rows of the first.
    EXPECT_EQ(m_screen->GetCredits(), credits);
}

// 30 transports cost 1800 of 100000, so only the row limit can refuse the last click.
TEST_F(CustomBattle3Test, TheThirtyFirstPurchaseIsRefused) {
    Enter(100000);
    Category(7);  // transport, 60
    for (int i = 0; i < 31; ++i) Buy(0);
    EXPECT_EQ(m_screen->GetPurchases().size(), 30u);
    EXPECT_EQ(m_screen->GetCredits(), 100000 - 30 * 60);
    EXPECT_TRUE(m_screen->GetRecruitButton()->IsLocked());
}

// -1 and 1000 lie outside the range and must not fall back to the registered map.dds. 7 is a valid
// number without a picture, which gives no thumbnail either.
TEST_F(CustomBattle3Test, AMapNumberOutsideTheRangeHasNoThumbnail) {
    CTexture* map5 = Register(CMenuSingleCustomBattle3::MapThumbnailName(5));
    Register("MainMenu\\Textures\\map.dds");  // what a number without digits would name
    struct Case {
        int map;
        CTexture* expected;
    } cases[] = {{5, map5}, {1000, nullptr}, {-1, nullptr}, {7, nullptr}};
    for (const Case& c : cases) {
        Config().ID_MAPA = c.map;
        Enter();
        EXPECT_EQ(m_screen->GetMapThumbnail()->GetTexture(), c.expected) << c.map;
        m_screen->OnBack();
        Frame();
    }
    EXPECT_EQ(CMenuSingleCustomBattle3::MapThumbnailName(1000), "MainMenu\\Textures\\map.dds");
    // The number is padded to three digits.
    EXPECT_EQ(CMenuSingleCustomBattle3::MapThumbnailName(42), "MainMenu\\Textures\\map042.dds");
}

// Stats are cut to whole numbers, not rounded: speed 40.9 shows as 40 and range 300.5 as 300. Fire
// adds the unit's bonus to the weapon's power, 10 + 2.5 = 12.5, shown as 12.
TEST_F(CustomBattle3Test, TheUnitDataFollowsTheMouseAndThenTheSelection) {
    AddUnits(cb3test::NationOneTable());
    TF_RTSWeapon* gun = AddWeapon(5);
    gun->potenciadisparo = 10.0f;
    gun->maxalcancedisparo = 300.5f;
    gun->timerecarga = 1500;
    TF_RTSUnit* tank = CFixedDataManager::GetInstancePtr()->GetUnitData(103);
    tank->narmas = 1;
    tank->idarma = {5};
    tank->bonuspotenciadisparo = 2.5f;
    tank->velmax = 40.9f;
    tank->blindaje = 12.2f;
    Enter();
    EXPECT_EQ(m_screen->UnitInfoText(103),
              "Tank\nCost 150\nRank 37\n\nSpeed: 40\nArmour: 12\nFire 12\nReload 1500\nRange 300\n");
    // A plane gets an extra support line, and a unit without weapons shows zeros for fire, reload
    // and range.
    EXPECT_EQ(m_screen->UnitInfoText(109),
              "Plane\nSupport: Fighter\n\nCost 200\nRank 50\n\nSpeed: 0\nArmour: 0\nFire 0\nReload 0\nRange 0\n");
    EXPECT_EQ(m_screen->UnitInfoText(-1), "");
    Category(2);
    Hover(m_screen->GetShopButtons()[0]);
    EXPECT_EQ(Narrow(m_screen->GetInfoBox()->GetSourceText()), m_screen->UnitInfoText(103));
    MouseAt(5, 5);
    Frame();
    // Nothing is selected yet, so the box empties once the mouse is off the slot.
    EXPECT_EQ(Narrow(m_screen->GetInfoBox()->GetSourceText()), "");
    Category(8);
    Buy(0);
    MouseAt(5, 5);
    Frame();
    // After a purchase the box falls back to the bought unit when the mouse is over no button.
    EXPECT_EQ(Narrow(m_screen->GetInfoBox()->GetSourceText()), m_screen->UnitInfoText(109));
}

TEST_F(CustomBattle3Test, StartBuysTheComputerArmiesWritesTheFileAndLeavesForTheBattle) {
    AddUnits(cb3test::NationOneTable());
    // Nation 2 needs records of its own, or its computer player would have nothing to buy with the
    // 1000 credits.
    AddUnits({{200, 0, 0, 50}, {201, 1, 23, 80}, {952, 0, 38, 200}});
    Enter(5000, 0, 1000);
    Category(1);
    Buy(0);
    Category(2);
    Buy(0);
    Row(1);
    Click(m_screen->GetUpgradeButton());
    Frame();
    ASSERT_TRUE(m_screen->GetForwardButton()->IsEnabled());
    Click(m_screen->GetForwardButton());

    EXPECT_EQ(pages.Last(), "GAME_RTS");
    EXPECT_EQ(Config().INTERFACE_MODE, 1);
    EXPECT_TRUE(Config().UseMenuWeather());
    const RTSInfoToLoadManager::T_BattleInfo_Type written = ReadSetup();
    ASSERT_EQ(written.players.size(), 2u);
    // The file keeps the player's original budget of 5000, not the credits left after the
    // purchases.
    EXPECT_EQ(written.players[0], T_PlayerInfo_Type(1, 0, 5000));
    ASSERT_GE(written.units.size(), 3u);
    EXPECT_EQ(written.units[0], (T_UnitsInfo_Type{1, 101, 0}));
    EXPECT_EQ(written.units[1], (T_UnitsInfo_Type{1, 103, 1}));
    // The player's units come first, in row order; the computer's army follows and opens with its
    // hero.
    EXPECT_EQ(written.units[2], (T_UnitsInfo_Type{2, 952, 0}));
    int spent = 0;
    for (std::size_t i = 2; i < written.units.size(); ++i) {
        EXPECT_EQ(written.units[i].faction, 2);
        // UnitCost is the price without ranks, so this sum is a lower bound of what the computer
        // paid.
        spent += unitcategories::UnitCost(written.units[i].model);
    }
    EXPECT_LE(spent, 1000);
    const std::string log = LogText();
    EXPECT_EQ(Count(log, "Comprada unidad faction"), int(written.units.size()));
    EXPECT_EQ(Count(log, "Comprada unidad faction 1, model 103, unitRange 1"), 1);
    EXPECT_EQ(Count(log, "ESCRITO: "), int(written.units.size()));
    // The file is written under a temporary name and renamed, so a finished save leaves no .tmp
    // behind.
    EXPECT_FALSE(std::filesystem::exists("MainMenu/battleInfo.rts.tmp"));
}

// A readable file without players and a file that cannot be read must end the same way: a message
// whose button leads back to step 2.
TEST_F(CustomBattle3Test, ASetupWithoutPlayersGoesBackToStepTwoWithAMessage) {
    struct Case {
        const char* name;
        bool garbage;
    } cases[] = {{"no players", false}, {"unreadable", true}};
    for (const Case& c : cases) {
        RankBadges(1);
        if (c.garbage) {
            testsupport::WriteFile("MainMenu/battleInfo.rts", "not a set-up");
        } else {
            WriteSetup({});
        }
        EnterWritten();
        GameMenu::CMenuConfirmationWindow* window = m_screen->GetMessageWindow();
        ASSERT_TRUE(window->IsOpen()) << c.name;
        EXPECT_EQ(window->GetText(), MenuText(CMenuSingleCustomBattle3::kNoPlayersText));
        EXPECT_FALSE(m_screen->GetForwardButton()->IsEnabled());
        // Called directly to get past the disabled button: StartBattle has to refuse by itself
        // too.
        m_screen->StartBattle();
        EXPECT_NE(pages.Last(), "GAME_RTS");
        Click(window->GetButtons()[0]);
        EXPECT_EQ(pages.Last(), CMenuSingleCustomBattle3::kPreviousName) << c.name;
        Frame();
        EXPECT_FALSE(m_screen->IsBuilt());
    }
}

// A failed save must leave no trace: same screen, same interface mode and weather, and a purchase
// list with only the player's own unit.
TEST_F(CustomBattle3Test, AFailedWriteKeepsTheScreenWithAMessage) {
    Enter(5000, 0, 1000);
    Category(1);
    Buy(0);
    Frame();
    // A folder where the file goes: the rename cannot replace it.
    std::filesystem::remove("MainMenu/battleInfo.rts");
    std::filesystem::create_directories("MainMenu/battleInfo.rts/inside");
    const int mode = Config().INTERFACE_MODE;
    Click(m_screen->GetForwardButton());
    EXPECT_NE(pages.Last(), "GAME_RTS");
    EXPECT_EQ(Config().INTERFACE_MODE, mode);
    EXPECT_FALSE(Config().UseMenuWeather());
    ASSERT_TRUE(m_screen->GetMessageWindow()->IsOpen());
    EXPECT_EQ(m_screen->GetMessageWindow()->GetText(), MenuText(CMenuSingleCustomBattle3::kWriteFailedText));
    EXPECT_EQ(m_screen->GetPurchases(), (std::vector<T_UnitsInfo_Type>{{1, 101, 0}}));
    CloseMessage();
    // Room again: the next try writes the player's unit once.
    std::filesystem::remove_all("MainMenu/battleInfo.rts");
    Click(m_screen->GetForwardButton());
    EXPECT_EQ(pages.Last(), "GAME_RTS");
    const RTSInfoToLoadManager::T_BattleInfo_Type written = ReadSetup();
    ASSERT_FALSE(written.units.empty());
    EXPECT_EQ(written.units[0], (T_UnitsInfo_Type{1, 101, 0}));
    // A second unit of nation 1 here would mean that the failed attempt had left its copy in the
    // data to be written.
    for (std::size_t i = 1; i < written.units.size(); ++i) EXPECT_EQ(written.units[i].faction, 2);
}

// The same screen object is entered twice, so whatever a release leaves behind would show up as
// double rows or old purchases.
TEST_F(CustomBattle3Test, ReleaseEmptiesWhatTheBuildFilled) {
    Enter();
    Category(1);
    Buy(0);
    PressKey(27);  // Escape = Back
    EXPECT_EQ(pages.Last(), CMenuSingleCustomBattle3::kPreviousName);
    Frame();
    EXPECT_FALSE(m_screen->IsBuilt());
    EXPECT_TRUE(m_screen->GetPurchases().empty());
    EXPECT_TRUE(m_screen->GetCategoryLists().empty());
    EXPECT_TRUE(m_screen->GetRowButtons().empty());
    EXPECT_TRUE(m_screen->GetRankBadges().empty());
    EXPECT_TRUE(m_screen->GetElements().empty());
    EXPECT_EQ(m_screen->GetUnitPicture(101), nullptr);
    // The set-up file is unchanged, so the credits are read from it again as 5000, without the 100
    // spent earlier.
    EnterWritten();
    EXPECT_TRUE(m_screen->GetPurchases().empty());
    EXPECT_EQ(m_screen->GetCredits(), 5000);
    EXPECT_EQ(m_screen->GetRowButtons().size(), 30u);
    EXPECT_EQ(m_screen->GetCategoryLists().size(), 9u);
}

TEST_F(CustomBattle3Test, ACategoryBeyondTheShopIsCutWithOneWarningPerBuild) {
    // Thirteen infantry models, 100 to 112, for a shop of eleven slots: the last two are cut.
    for (int model = 100; model < 113; ++model) AddUnit(model, 0, 0, 10);
    Enter();
    EXPECT_EQ(m_screen->GetCategoryLists()[1].size(), 11u);
    Click(m_screen->GetAutoButton());  // builds the lists again
    EXPECT_EQ(Count(LogText(), "the shop lists the first 11"), 1);
}

}  // namespace custombattle3test

namespace custombattle3test {

TEST_F(CustomBattle3Test, RankBadgesAreDrawnOverTheirRowsAndTheMessageOverTheBadges) {
    CTexture* map = Register(CMenuSingleCustomBattle3::MapThumbnailName(5));
    CTexture* window = Register("MainMenu\\Textures\\confirmationWindowBackground.dds");
    Config().ID_MAPA = 5;
    // 260 - 2 * 100 - 25 for the rank leaves 35, well below the tank's 150.
    Enter(260);
    // Two riflemen; the second raised one rank. A tank is then too dear.
    Category(1);
    Buy(0);
    Buy(0);
    Row(1);
    Click(m_screen->GetUpgradeButton());
    ASSERT_EQ(m_screen->GetPurchases().size(), 2u);
    // Clearing first leaves the draws of a single frame, whose order is the order of painting.
    canvas.draws.clear();
    Frame();
    std::vector<menutest::Draw> sprites = canvas.Of(menutest::Draw::Sprite);
    // Guards the two accesses from the end below; size() - 2 would wrap around on a shorter list.
    ASSERT_GE(sprites.size(), 2u);
    // The thumbnail, then the one badge, last and over its row; a rank-0 badge is the blank plate
    // and would hide its unit's card, so none is drawn for it.
    const menutest::Draw& badge = sprites.back();
    EXPECT_EQ(sprites[sprites.size() - 2].texture, map);
    EXPECT_EQ(badge.texture, m_screen->GetRankPicture(1));
    const C_Sprite2D& row = m_screen->GetRowButtons()[1]->GetSprite();
    EXPECT_EQ(badge.x, row.GetPixelX());
    EXPECT_EQ(badge.y, row.GetPixelY());
    std::size_t blanks = 0;
    for (const menutest::Draw& d : sprites)
        if (d.texture == m_screen->GetRankPicture(0) && d.x == m_screen->GetRowButtons()[0]->GetSprite().GetPixelX() &&
            d.y == m_screen->GetRowButtons()[0]->GetSprite().GetPixelY())
            ++blanks;
    EXPECT_EQ(blanks, 0u) << "row 0's card is not covered";
    Category(2);
    Buy(0);  // too dear: the message
    canvas.draws.clear();
    Frame();
    sprites = canvas.Of(menutest::Draw::Sprite);
    std::size_t lastBadge = 0, lastWindow = 0;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (sprites[i].texture == m_screen->GetRankPicture(1)) lastBadge = i;
        if (sprites[i].texture == window) lastWindow = i;
    }
    // Both indices start at 0, so a window that was never drawn fails this check too.
    EXPECT_GT(lastWindow, lastBadge);
}

// The video name is shared menu state outside the screen, so OnLeave has to clear it; it is called
// directly here, without a change of screen.
TEST_F(CustomBattle3Test, LeavingForgetsTheMenuVideo) {
    Enter();
    MenuVideo().name = "Videos\\Menu_001.bik";
    m_screen->OnLeave();
    EXPECT_TRUE(MenuVideo().name.empty());
}

}  // namespace custombattle3test
