// The armies a network battle without the menus' set-up gives its players.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shell/NetSeatArmies.h"

namespace {

using RTSInfoToLoadManager::T_PlayerInfo_Type;
using RTSInfoToLoadManager::T_UnitsInfo_Type;

// A map of two armies: nation 5 with a rifleman and a tank, nation 4 with a sniper.
TMapArmies TwoArmies() { return TMapArmies{{5, 4}, {{500, 505}, {423}}}; }

// The hundreds of a model number are its nation and the rest its kind: 423 for nation 6 keeps 23
// and becomes 623, and 5 is kind 5 of nation 0. Nation 7 and model -1 lie outside the scheme, so
// the model comes back unchanged.
TEST(NetSeatArmiesTest, ModelsTakeTheSameKindOfAnotherNation) {
    const struct { int model, nation, expected; } cases[] = {
        {505, 0, 5}, {505, 3, 305}, {423, 6, 623}, {5, 5, 505}, {720, 2, 720}, {505, 7, 505}, {-1, 2, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ModelForNation(c.model, c.nation), c.expected) << c.model << " " << c.nation;
}

// Neither the order of the seats nor an army left without a player matters: as long as each seat
// names a nation of the map, the set-up stays empty.
TEST(NetSeatArmiesTest, PlayersOfTheMapsOwnArmiesNeedNoSetUp) {
    for (const std::vector<int>& seats : {std::vector<int>{5, 4}, std::vector<int>{4, 5}, std::vector<int>{4}}) {
        const TSeatArmies armies = ArmiesForSeats(seats, TwoArmies());
        EXPECT_FALSE(armies.refused) << armies.why;
        EXPECT_TRUE(armies.ownArmies);
        EXPECT_TRUE(armies.setup.players.empty());
    }
}

TEST(NetSeatArmiesTest, FourPlayersGetAnArmyEachWithPartnersOnAlternateSides) {
    // Nations 5 and 4 are on the map; 0 and 3 are not. In seat order, 0 takes the first army's
    // kinds (500 and 505 become 0 and 5) and 3 the second's (423 becomes 323).
    const TSeatArmies armies = ArmiesForSeats({5, 4, 0, 3}, TwoArmies());
    ASSERT_FALSE(armies.refused) << armies.why;
    ASSERT_FALSE(armies.ownArmies);
    // In nation order 0, 3, 4, 5 the sides go 0, 1, 0, 1.
    const std::vector<T_PlayerInfo_Type> players = {{5, 1, 0}, {4, 0, 0}, {0, 0, 0}, {3, 1, 0}};
    EXPECT_EQ(armies.setup.players, players);
    // The map's armies keep their units; the others take the map's armies' kinds in turn.
    const std::vector<T_UnitsInfo_Type> units = {{5, 500, 0}, {5, 505, 0}, {4, 423, 0}, {0, 0, 0},
                                                 {0, 5, 0},   {3, 323, 0}};
    EXPECT_EQ(armies.setup.units, units);
}

TEST(NetSeatArmiesTest, ANationTheMapDoesNotBringMakesASetUpForTwo) {
    // Sides follow nation order, not seat order, so 3 gets side 0 although it sits second. It
    // borrows the first army's two kinds, which with nation 5's own two makes four units.
    const TSeatArmies armies = ArmiesForSeats({5, 3}, TwoArmies());
    ASSERT_FALSE(armies.refused);
    ASSERT_FALSE(armies.ownArmies);
    const std::vector<T_PlayerInfo_Type> players = {{5, 1, 0}, {3, 0, 0}};
    EXPECT_EQ(armies.setup.players, players);
    EXPECT_EQ(armies.setup.GetUnitCount(), 4);
}

TEST(NetSeatArmiesTest, ANationThatNamesNoArmyIsRefusedWithTheReason) {
    // Players are counted from 1 in the reasons. An army listed without units counts as no army,
    // so a map with one empty list is refused like a map with none.
    const struct { std::vector<int> seats; TMapArmies map; const char* why; } cases[] = {
        {{5, 7}, TwoArmies(), "player 2 names no army (nation 7)"},
        {{-1, 4}, TwoArmies(), "player 1 names no army (nation -1)"},
        {{5, 4, 5}, TwoArmies(), "players ask for one army twice (nation 5)"},
        {{0, 3}, TMapArmies{{5}, {{}}}, "the map has no army to give the players"},
        {{0, 3}, TMapArmies{}, "the map has no army to give the players"},
    };
    for (const auto& c : cases) {
        const TSeatArmies armies = ArmiesForSeats(c.seats, c.map);
        EXPECT_TRUE(armies.refused) << c.why;
        EXPECT_EQ(armies.why, c.why);
    }
}

}  // namespace
