// Battle unit counts, men per unit, statistics categories, the unit filters and the choice of a
// free entry side.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "Manager/BattleFixture.h"
#include "Manager/MANBattle.h"
#include "Manager/Tables/ConstantsLoader.h"

namespace battlefixture {
namespace {

// Checks the lookups that size and fill a battle against hand-written tables: battle units and men
// per unit type, statistics category, the side filter and the free entry place. The division
// figures come from global MANConst values, so the fixture clears them around each test and a test
// sets just those it needs. The free-place rule is compared with a second implementation,
// ReferenceSlot, over all occupancy patterns and then with literal cases. The last test runs on
// BattleFixtureTest instead and therefore clears the constants itself.
class BattleUnitCountsTest : public ::testing::Test {
protected:
    void SetUp() override { MANConstantsLoader::ClearConstants(); }
    void TearDown() override { MANConstantsLoader::ClearConstants(); }
};

TEST_F(BattleUnitCountsTest, UnitCountIsTheConstantTimesTheFactorTruncatedAndAtLeastOne) {
    // Odd constants make the truncation visible: 5 x 0.5 = 2.5 must give 2 and 3 x 0.5 = 1.5 must
    // give 1, where rounding to nearest would give 3 and 2.
    MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR = 5;
    MANConst::RTS_UNITS_DIVISION_TANQUE = 3;
    MANConst::RTS_UNITS_DIVISION_CAZA = 1;
    MANConst::RTS_UNITS_DIVISION_ACORAZADO = 0;
    // A constant of 2 differs from the lower bound of 1, so the two rows for type 11 show that the
    // factor is ignored: scaling would give 1 and 6.
    MANConst::RTS_UNITS_DIVISION_INFANTRY_GENERAL = 2;
    MANConst::RTS_UNITS_DIVISION_BOMB_ATOMIC = -1;
    const struct {
        int type;
        float factor;
        int expected;
    } cases[] = {
        {0, 0.5f, 2}, {0, 1.0f, 5}, {0, 2.0f, 10}, {0, 3.0f, 15},
        {23, 0.5f, 1}, {24, 1.0f, 3}, {23, 3.0f, 9},
        {27, 0.5f, 1},  // 0.5 truncates to 0: still one battle unit
        {27, 3.0f, 3},
        {32, 1.0f, 1}, {37, 2.0f, 1},  // a constant of 0
        {11, 0.5f, 2}, {11, 3.0f, 2},  // the general is not scaled
        {42, 1.0f, 1},                 // a constant of -1
        {7, 1.0f, 1}, {38, 1.0f, 1}, {39, 2.0f, 1}, {99, 1.0f, 1},  // types without a constant
        {0, std::numeric_limits<float>::quiet_NaN(), 5}, {0, -2.0f, 5}, {0, 1e30f, 5},  // a broken setting counts as 1
    };
    for (const auto& c : cases) EXPECT_EQ(GetRTSUnitsDivision(c.type, c.factor), c.expected) << c.type << " x " << c.factor;
}

TEST_F(BattleUnitCountsTest, SharedConstantsServeTheirWholeTypeRanges) {
    MANConst::RTS_UNITS_DIVISION_TANQUE = 4;
    MANConst::RTS_UNITS_DIVISION_BOMBARDERO = 6;
    MANConst::RTS_UNITS_DIVISION_ACORAZADO = 2;
    // Equality alone would also hold if both types fell back to 1; the rows for 23 and 24 in the
    // test above tie them to the tank constant.
    EXPECT_EQ(GetRTSUnitsDivision(23, 1.0f), GetRTSUnitsDivision(24, 1.0f));
    EXPECT_EQ(GetRTSUnitsDivision(28, 1.0f), 6);
    EXPECT_EQ(GetRTSUnitsDivision(29, 1.0f), 6);
    for (int t = 32; t <= 37; ++t) EXPECT_EQ(GetRTSUnitsDivision(t, 1.0f), 2) << t;
}

// The lower bound here is 0, not 1 as for the battle unit count, and types without a constant give
// 0 too.
TEST_F(BattleUnitCountsTest, MenPerUnitNeverGoNegative) {
    MANConst::MAX_DIVISION_INFANTRY_REGULAR = 12;
    MANConst::MAX_DIVISION_TANQUE = -1;
    EXPECT_EQ(GetMaxDivision(0), 12);
    EXPECT_EQ(GetMaxDivision(23), 0);
    EXPECT_EQ(GetMaxDivision(24), 0);
    for (int t : {7, 8, 9, 15, 38, 39, 43}) EXPECT_EQ(GetMaxDivision(t), 0) << t;
}

TEST_F(BattleUnitCountsTest, UnitTypesFallIntoTheirStatisticsCategories) {
    // The index is the unit type. Category 0 is both the real category of types 0 to 15 and the
    // answer for a type outside the table, such as -1.
    const std::array<int, 43> expected = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                          0,  3,  3,  2,  2,  4,  4,  5,  1,  1,  6,  6,  8,  9,  10,
                                          11, 11, 13, 14, 15, 16, 17, 18, 0,  0,  19, 19, 19};
    for (int t = 0; t < 43; ++t) EXPECT_EQ(GetBattleStatCategory(t), expected[static_cast<std::size_t>(t)]) << t;
    EXPECT_EQ(GetBattleStatCategory(-1), 0);
}

TEST_F(BattleUnitCountsTest, FiltersTellOwnAndForeignUnitsApart) {
    for (int t = 0; t <= 42; ++t) {
        // The two sides exclude different types and only 27 is in both lists: type 40 is dropped
        // when the first and third arguments match but counted when they differ.
        const bool ownAircraftOrBomb = t == 27 || t == 28 || t == 29 || t == 31 || t == 40 || t == 41 || t == 42;
        EXPECT_EQ(IsUnitTypeCountedForSide(4, t, 4), !ownAircraftOrBomb) << t;
        EXPECT_EQ(IsUnitTypeCountedForSide(0, t, 4), !(t == 27 || t == 16 || t == 17)) << t;
        EXPECT_EQ(IsSpecialBombType(t), t >= 40) << t;
    }
}

// The free-place rule as a table: for each free place in rotation order, the place taken depends
// on which of its opposite and next places are taken.
int ReferenceSlot(const std::array<int, 4>& v, int a) {
    // Adding 4 before the second remainder is needed because % keeps the sign in C++: -1 becomes
    // 3.
    auto taken = [&v](int i) { return v[static_cast<std::size_t>(((i % 4) + 4) % 4)] != -1; };
    for (int i = 0; i < 4; ++i) {
        const int c = a + i;
        if (taken(c)) continue;
        int result;
        // Each branch yields a free place: c itself is free, c + 3 is chosen only when free, and c
        // + 1 only after it was found free.
        if (taken(c + 2)) result = c;
        else if (taken(c + 1)) result = taken(c + 3) ? c : c + 3;
        else result = c + 1;
        return ((result % 4) + 4) % 4;
    }
    return ((a % 4) + 4) % 4;
}

TEST_F(BattleUnitCountsTest, FreeSlotAgreesWithTheReferenceOverEveryPatternAndRotation) {
    // 3^4 patterns: each place free (-1) or held by nation 0 or 5.
    const int states[3] = {-1, 0, 5};
    int checked = 0;
    for (int p = 0; p < 81; ++p) {
        std::array<int, 4> v{};
        // Reads p as four base-3 digits, lowest first: p = 5 gives the digits 2, 1, 0, 0 and so
        // {5, 0, -1, -1}. Nation 0 is among the states so that a test for zero instead of -1 would
        // fail.
        for (int i = 0, q = p; i < 4; ++i, q /= 3) v[static_cast<std::size_t>(i)] = states[q % 3];
        for (int a : {0, 1, 2, 3, -1, 7}) {
            const int got = FindFreeNeighbourSlot(v.data(), a);
            EXPECT_EQ(got, ReferenceSlot(v, a)) << p << " rotation " << a;
            // This check does not depend on ReferenceSlot. With all four places held no free one
            // can be returned, so it is skipped.
            const bool anyFree = v[0] == -1 || v[1] == -1 || v[2] == -1 || v[3] == -1;
            if (anyFree) {
                EXPECT_EQ(v[static_cast<std::size_t>(got)], -1) << p << " rotation " << a;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 81 * 6);
}

TEST_F(BattleUnitCountsTest, FreeSlotCases) {
    const struct {
        std::array<int, 4> v;
        int a, expected;
    } cases[] = {
        {{-1, -1, -1, -1}, 0, 1},  // nothing taken: the next place
        {{-1, -1, -1, -1}, 3, 0},
        {{-1, -1, 4, -1}, 0, 0},   // opposite taken: this place
        {{2, -1, -1, -1}, 0, 2},   // 0 taken; at 1: opposite 3 free, next 2 free -> 2
        {{-1, 1, -1, -1}, 0, 3},   // next taken, c+3 free -> 3
        {{-1, 1, -1, 1}, 0, 0},    // next and c+3 taken -> 0
        {{0, 1, 2, 3}, 2, 2},      // all taken: the rotation's place
    };
    for (const auto& c : cases) EXPECT_EQ(FindFreeNeighbourSlot(c.v.data(), c.a), c.expected);
}

using BattleUnitTableTest = BattleFixtureTest;

TEST_F(BattleUnitTableTest, MenAreLifeTimesTheDivisionRoundedUp) {
    MANConstantsLoader::ClearConstants();
    MANConst::MAX_DIVISION_INFANTRY_REGULAR = 12;
    auto army = Army(2, 0, {kRifles, kRifles, kTank, kRifles});
    // Against a division of 12, life 50 gives exactly 6 men, 49 gives 5.88 and rounds up to 6, and
    // 1 gives 0.12 and rounds up to 1.
    army->GetUnit(0)->SetLife(50.0f);
    army->GetUnit(1)->SetLife(49.0f);
    army->GetUnit(3)->SetLife(1.0f);
    TBattleStatTable table{};
    for (int i = 0; i < army->GetNumUnits(); ++i) AddToBattleTable(table, *army->GetUnit(i));
    EXPECT_EQ(table[0].units, 3);
    EXPECT_EQ(table[0].men, 6 + 6 + 1);
    EXPECT_FLOAT_EQ(table[0].life, 100.0f);
    EXPECT_EQ(table[1].units, 1);
    EXPECT_EQ(table[1].men, 0);  // no tank constant read
    EXPECT_GT(table[0].potential, 0.0f);
    MANConstantsLoader::ClearConstants();
}

}  // namespace
}  // namespace battlefixture
