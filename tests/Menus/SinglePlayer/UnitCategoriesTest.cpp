/*
 * Tests how units are sorted into nine categories, how the next category is picked, what ranks
 * cost, and how purchases spend a budget. The first group calls the functions directly on a unit
 * table filled by AddUnits or AddUnit. The second group buys whole armies through the screen,
 * which must be entered first because the purchase reads the set-up record. Purchases draw from a
 * seeded generator, so tests compare results by repeating a seed.
 */
#include <gtest/gtest.h>

#include "Comun/Randomizer.h"
#include "CustomBattle3Support.h"
#include "Menus/SinglePlayer/UnitCategories.h"

namespace unitcategoriestest {

using namespace GameMenu;
using namespace GameMenu::unitcategories;
using cb3test::PurchaseTest;
using cb3test::Unit;
using RTSInfoToLoadManager::T_UnitsInfo_Type;

class UnitCategoriesTest : public PurchaseTest {};

TEST_F(UnitCategoriesTest, ListsTakeEachClassAndTypeAndLeaveTheRestOut) {
    AddUnits(cb3test::NationOneTable());
    TCategoryLists lists;
    const TListsBuilt built = BuildCategoryLists(1, lists);
    EXPECT_TRUE(built.cut.empty());
    // One list per category, in category order. List 0 holds the nation's hero, 951 for nation 1.
    const TCategoryLists expected = {{951}, {101}, {103}, {104}, {105}, {106}, {107}, {108}, {109}};
    EXPECT_EQ(lists, expected);
}

TEST_F(UnitCategoriesTest, CompanionsAndTheLastNumberAreNeverListedAndTheHeroAlwaysIs) {
    // Every companion as plain infantry, the last number of each range too; no hero records.
    for (int model : {68, 167, 267, 368, 468, 567, 667}) AddUnit(model, 0, 0, 10);
    // Adds 99, 199 and so on up to 699, the last number of each nation's hundred.
    for (int nation = 0; nation < 7; ++nation) AddUnit(100 * nation + 99, 0, 0, 10);
    for (int nation = 0; nation < 7; ++nation) {
        TCategoryLists lists;
        BuildCategoryLists(nation, lists);
        ASSERT_EQ(lists.size(), 9u);
        // No hero was added to the table, so the entry must come from HeroModel and not from a
        // record.
        EXPECT_EQ(lists[0], std::vector<int>{HeroModel(nation)}) << nation;
        for (int category = 1; category < 9; ++category) EXPECT_TRUE(lists[std::size_t(category)].empty()) << nation;
        // Companions end in 68 for nations 0, 3 and 4 and in 67 for the others: 68, 167, 267, 368,
        // 468, 567 and 667, the same numbers that were added above.
        EXPECT_TRUE(IsCompanionModel(nation == 0 ? 68 : 100 * nation + (nation == 3 || nation == 4 ? 68 : 67)));
    }
}

TEST_F(UnitCategoriesTest, AFullCategoryKeepsItsFirstElevenModels) {
    // Thirteen models for a list that takes eleven: 200 to 210 stay, 211 and 212 are dropped. The
    // cut list names category 1 once, however many models were lost.
    for (int model = 200; model < 213; ++model) AddUnit(model, 0, 0, 10);
    TCategoryLists lists;
    const TListsBuilt built = BuildCategoryLists(2, lists);
    EXPECT_EQ(built.cut, std::vector<int>{1});
    std::vector<int> first;
    for (int model = 200; model < 211; ++model) first.push_back(model);
    EXPECT_EQ(lists[1], first);
}

TEST_F(UnitCategoriesTest, PickCategoryFromAFreshCountGoesInWeightOrder) {
    // The counts start at zero and the test raises them after each pick, since the pick depends on
    // what was taken before. After fourteen picks category 1 has five, 2 has three, 3 and 5 have
    // two each, and 4 and 8 have one; 0, 6 and 7 have not come up.
    int counts[kCategoryCount] = {};
    std::vector<int> picked;
    for (int i = 0; i < 14; ++i) {
        const int category = PickCategory(kWeights, counts);
        picked.push_back(category);
        ++counts[category];
    }
    EXPECT_EQ(picked, (std::vector<int>{1, 2, 3, 5, 1, 2, 4, 1, 8, 3, 5, 2, 1, 1}));
}

TEST_F(UnitCategoriesTest, RankPricesAndWhatWasPaid) {
    // A rank costs a quarter of the unit's cost, cut to a whole number before it is multiplied.
    // For 150 that is 37, so rank 2 pays 150 + 2 * 37 = 224 and not 225. A cost of 3 gives a rank
    // price of 0, and five ranks are then free.
    struct Case {
        int cost, rank, price, paid;
    } cases[] = {{150, 2, 37, 224}, {150, 5, 37, 335}, {101, 3, 25, 176}, {130, 2, 32, 194}, {3, 5, 0, 3}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RankPrice(c.cost), c.price) << c.cost;
        EXPECT_EQ(PaidFor(c.cost, c.rank), c.paid) << c.cost << " " << c.rank;
    }
}

TEST_F(UnitCategoriesTest, RandomPurchaseStopsAtTheFirstDrawItCannotPay) {
    AddUnit(101, 0, 0, 100);
    AddUnit(102, 0, 0, 1000);
    const std::vector<int> models = {101, 102};
    // The budgets cover each way to stop: 0 pays for nothing, and 350 buys three units of 100 at
    // most. With 100000 all 40 units could be paid for even at 1000 each, so only the count or
    // kMaxUnits can end it.
    struct Case {
        int budget, count;
    } cases[] = {{0, 5}, {350, 10}, {5000, 10}, {100000, 40}};
    for (const Case& c : cases) {
        // Both generators get the same seeds, so the loop below sees the draws that BuyRandomUnits
        // made.
        CRandomizer reference(5, 6, 7);
        CRandomizer generator(5, 6, 7);
        TPurchaseList list;
        const TPurchaseResult result = BuyRandomUnits(generator, 1, c.budget, list, c.count, models);
        // The same draws by hand.
        int budget = c.budget, added = 0;
        TPurchaseList expected;
        while (added < c.count && int(expected.size()) < kMaxUnits) {
            // The model is drawn before its price is looked at, and the remainder is taken by 2
            // because there are two models. A draw of 102 with 350 left ends the loop, although
            // 101 would still fit.
            const int model = models[reference.Mix() % 2];
            const int cost = model == 101 ? 100 : 1000;
            if (budget < cost) break;
            expected.emplace_back(1, model, 0);
            budget -= cost;
            ++added;
        }
        EXPECT_EQ(list, expected) << c.budget;
        EXPECT_EQ(result.budget, budget);
        EXPECT_EQ(result.added, added);
        EXPECT_LE(int(list.size()), kMaxUnits);
    }
    // With no models to choose from, the budget comes back whole and the list keeps its one entry.
    TPurchaseList untouched = {{1, 101, 2}};
    CRandomizer generator(1, 2, 3);
    const TPurchaseResult none = BuyRandomUnits(generator, 1, 500, untouched, 3, {});
    EXPECT_EQ(none.budget, 500);
    EXPECT_EQ(none.added, 0);
    EXPECT_EQ(untouched.size(), 1u);
}

// The army purchase runs on the screen: it reads the first player of its set-up record.
class ComputerArmyTest : public PurchaseTest {
protected:
    // The list is taken by value, so the caller's own list stays as it was and the result is the
    // changed copy. Call Enter before this.
    TPurchaseList Army(int nation, int budget, int maximum, TPurchaseList list = {}) {
        m_screen->BuildComputerArmy(nation, budget, list, maximum);
        return list;
    }
};

TEST_F(ComputerArmyTest, AnEmptyCategoryEndsThePurchase) {
    // Nation 3: a hero and infantry, no tanks: the second pick finds nothing.
    AddUnits({{300, 0, 0, 10}, {953, 0, 38, 50}});
    Enter();
    // The budget is far above the two prices, so money can't be what ends this purchase.
    const TPurchaseList army = Army(3, 100000, 30);
    EXPECT_EQ(army, (TPurchaseList{{3, 953, 0}, {3, 300, 0}}));
}

TEST_F(ComputerArmyTest, ADearerDrawEndsThePurchaseThoughCheaperUnitsWouldFit) {
    AddUnits({{300, 0, 0, 1000}, {301, 1, 23, 10}, {953, 0, 38, 50}});
    Enter();
    // The hero costs 50 and leaves 450. The next draw is model 300 at 1000, and the purchase ends
    // there although 301 costs only 10.
    EXPECT_EQ(Army(3, 500, 30), (TPurchaseList{{3, 953, 0}}));
}

TEST_F(ComputerArmyTest, ABudgetBelowTheHeroBuysOnWithoutIt) {
    AddUnits({{300, 0, 0, 10}, {301, 1, 23, 10}, {953, 0, 38, 5000}});
    Enter();
    // The hero costs 5000 against a budget of 100. It is passed over without ending the purchase,
    // unlike any later unit that is too dear.
    const TPurchaseList army = Army(3, 100, 30);
    ASSERT_FALSE(army.empty());
    EXPECT_EQ(army.front(), (T_UnitsInfo_Type{3, 300, 0}));
    for (const T_UnitsInfo_Type& unit : army) EXPECT_NE(unit.model, 953);
}

TEST_F(ComputerArmyTest, InAHeroBattleOnlyOtherNationsGetTheirHero) {
    AddUnits(cb3test::NationOneTable());
    AddUnits({{200, 0, 0, 10}, {952, 0, 38, 50}});
    Enter(5000, 1);
    // Nation 1 is the player's own and starts with ordinary infantry, while nation 2 still opens
    // with its hero 952.
    struct Case {
        int nation;
        int firstModel;
    } cases[] = {{1, 101}, {2, 952}};
    for (const Case& c : cases) {
        const TPurchaseList army = Army(c.nation, 100000, 30);
        ASSERT_FALSE(army.empty());
        EXPECT_EQ(army.front().model, c.firstModel) << c.nation;
    }
    // A normal battle gives the player's nation its hero as well.
    Config().SetBattleGameMode(0);
    EXPECT_EQ(Army(1, 100000, 30).front().model, 951);
}

TEST_F(ComputerArmyTest, AMaximumOfZeroKeepsTheListAndThirtyEndsIt) {
    Enter();
    const TPurchaseList kept = {{1, 101, 2}, {1, 103, 0}};
    EXPECT_EQ(Army(1, 100000, 0, kept), kept);
    // The old entries are replaced and not added to: the hero comes first, and no unit has the
    // rank 2 that the kept 101 had.
    const TPurchaseList full = Army(1, 1000000, 40, kept);
    EXPECT_EQ(full.size(), 30u);
    EXPECT_EQ(full.front().model, 951);
    for (const T_UnitsInfo_Type& unit : full) {
        EXPECT_EQ(unit.faction, 1);
        EXPECT_EQ(unit.unitRange, 0);
    }
}

TEST_F(ComputerArmyTest, TheSameSeedBuysTheSameArmy) {
    AddUnits(cb3test::NationOneTable());
    AddUnit(100, 0, 1, 40);
    AddUnit(114, 1, 24, 70);
    Enter();
    m_screen->SetPurchaseSeed(9);
    const TPurchaseList first = Army(1, 3000, 30);
    // Seeding again puts the generator back to its start; otherwise the second purchase would go
    // on from where the first one stopped.
    m_screen->SetPurchaseSeed(9);
    EXPECT_EQ(Army(1, 3000, 30), first);
    int spent = 0;
    // Every unit is bought at rank 0, so the plain unit costs add up to what was spent.
    for (const T_UnitsInfo_Type& unit : first) spent += unitcategories::UnitCost(unit.model);
    EXPECT_LE(spent, 3000);
}

// The configuration's test seed seeds a screen nobody seeded: its purchases are those of that seed.
TEST_F(ComputerArmyTest, TheConfigurationsTestSeedBuysAsThatSeed) {
    AddUnits(cb3test::NationOneTable());
    AddUnit(100, 0, 1, 40);
    AddUnit(114, 1, 24, 70);
    Enter();
    // The configuration is one object shared by all tests. The destructor puts the old seed back
    // even when an ASSERT leaves the test early.
    struct Restore {
        std::int32_t seed = C_Config::GetInstancePtr()->TEST_PURCHASE_SEED;
        ~Restore() { C_Config::GetInstancePtr()->TEST_PURCHASE_SEED = seed; }
    } restore;
    C_Config::GetInstancePtr()->TEST_PURCHASE_SEED = 9;
    // A second screen that never gets a call to SetPurchaseSeed. The configured seed is set before
    // it is built.
    CMenuSingleCustomBattle3 unseeded(&pages);
    TPurchaseList configured;
    unseeded.BuildComputerArmy(1, 3000, configured, 30);
    // Without this, two empty armies would count as equal and prove nothing.
    ASSERT_FALSE(configured.empty());
    m_screen->SetPurchaseSeed(9);
    EXPECT_EQ(Army(1, 3000, 30), configured);
}

}  // namespace unitcategoriestest
