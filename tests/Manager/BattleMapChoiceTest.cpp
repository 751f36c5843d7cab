// Battle maps: per environment and variant, a list hands out every map once before any repeats;
// naval battles off coastless land and unknown environments get map 0; capitals their one map.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Comun/Randomizer.h"
#include "Manager/BattleMapChoice.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"

namespace {

// Draws battle maps through the one shared CBattleMapChoice object, using generators with fixed
// words so that each draw can be repeated. The master lists say which maps are allowed, and sets
// of maps already drawn show whether one comes back too early. The chooser remembers between calls
// what it has handed out, so it is reset before and after each test. The last test takes the same
// path from a territory's record and the global generator, whose state it puts back at the end.
class BattleMapChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { CBattleMapChoice::Get().Reset(); }
    void TearDown() override { CBattleMapChoice::Get().Reset(); }
};

TEST_F(BattleMapChoiceTest, NoMapRepeatsBeforeItsListIsUsedUp) {
    CRandomizer g(11, 22, 33);
    CBattleMapChoice& choice = CBattleMapChoice::Get();
    // The loop stops before the capitals, because their single map comes again at once and would
    // break the rule tested here.
    for (int environment = 0; environment < CBattleMapChoice::kFirstCapitalEnvironment; ++environment) {
        SCOPED_TRACE(environment);
        for (int variant : {0, 1}) {
            const auto& master = CBattleMapChoice::GetMasterList(environment, variant);
            // Ships draw the second list only: three rounds use it up three times.
            if (variant == 1) {
                std::multiset<int> drawn;
                for (std::size_t round = 0; round < 3; ++round) {
                    std::set<int> thisRound;
                    // A round is exactly as many draws as the list has maps, so the set must end
                    // full; it starts empty each round because repeats across rounds are allowed.
                    for (std::size_t i = 0; i < master.size(); ++i) {
                        const int map = choice.Choose(environment, true, true, g);
                        EXPECT_TRUE(thisRound.insert(map).second) << "map " << map << " again before the list ran out";
                        EXPECT_NE(std::find(master.begin(), master.end(), map), master.end());
                    }
                    EXPECT_EQ(thisRound.size(), master.size());
                }
            }
        }
        // Battles without ships draw from either list; each list on its own never repeats early.
        std::set<int> fromList[2];
        for (int draw = 0; draw < 40; ++draw) {
            const int map = choice.Choose(environment, false, false, g);
            for (int variant : {0, 1}) {
                const auto& master = CBattleMapChoice::GetMasterList(environment, variant);
                if (std::find(master.begin(), master.end(), map) == master.end()) continue;
                // Once all maps of a list have been seen, the next draw from it begins a new
                // round, so the set must be emptied before the insert.
                if (fromList[variant].size() == master.size()) fromList[variant].clear();
                EXPECT_TRUE(fromList[variant].insert(map).second) << "map " << map << " of list " << variant;
                break;
            }
        }
    }
}

TEST_F(BattleMapChoiceTest, NavalWithoutCoastUnknownEnvironmentsAndCapitals) {
    CRandomizer g(5, 6, 7);
    CBattleMapChoice& choice = CBattleMapChoice::Get();
    EXPECT_EQ(choice.Choose(ENVIRONMENT_HUMID, true, false, g), 0);
    EXPECT_EQ(choice.Choose(-1, false, true, g), 0);
    EXPECT_EQ(choice.Choose(17, false, true, g), 0);
    const int capitals[7] = {40, 41, 42, 43, 44, 45, 46};
    // Three draws in a row with and without ships give the same map, so a capital's map does not
    // run out.
    for (int e = ENVIRONMENT_BERLIN; e <= ENVIRONMENT_PARIS; ++e)
        for (bool naval : {false, true})
            for (int i = 0; i < 3; ++i) EXPECT_EQ(choice.Choose(e, naval, true, g), capitals[e - ENVIRONMENT_BERLIN]);
    EXPECT_EQ(CBattleMapChoice::GetMasterList(ENVIRONMENT_HUMID, 0), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 7, 8, 9}));
    EXPECT_TRUE(CBattleMapChoice::GetMasterList(ENVIRONMENT_PARIS, 1).empty());
}

TEST_F(BattleMapChoiceTest, TheTerritoryDrawsByItsRecordWithTheSecondGlobalGenerator) {
    TF_MANTerritory data;
    data.id = 9;
    data.Environment = ENVIRONMENT_DESERT;
    data.IsCoast = true;
    C_MANTerritory territory(9);
    territory.SetData(&data);
    CRandomizer& global = GetGlobalRandomizer();
    // A copy by value, since the global generator is shared with other code in the process and is
    // overwritten on the next line.
    const CRandomizer saved = global;
    global.SetState(1, 2, 3);
    CRandomizer copy(1, 2, 3);
    // Ships: the second list, the position from one draw.
    const std::vector<std::int32_t> desert = {51, 54};
    // The copy holds the same three words, so its first Mix gives the position the territory will
    // use: even gives 51, odd gives 54.
    const int expected = desert[copy.Mix() % 2];
    EXPECT_EQ(territory.ChooseBattleMap(true), expected);
    const int other = territory.ChooseBattleMap(true);
    EXPECT_NE(other, expected);
    EXPECT_TRUE(other == 51 || other == 54);
    // The change is made in the local record after SetData, and the next call already answers by
    // it.
    data.IsCoast = false;
    EXPECT_EQ(territory.ChooseBattleMap(true), 0);
    C_MANTerritory bare(3);
    EXPECT_EQ(bare.ChooseBattleMap(false), 0);
    global = saved;
}

}  // namespace
