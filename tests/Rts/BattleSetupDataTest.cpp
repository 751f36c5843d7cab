// Set-up data: sides of a directly started battle, the (nation, type) model lookup and the units
// bought in the menus.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "LogCapture.h"
#include "Rts/BattleInfoFile.h"
#include "Rts/BattleSetupData.h"

namespace {

// Models 3 and 9 share nation 0 and type 7 to force an overwrite. Model 12 sits on the last nation
// and type the table holds, 7 and 99; 13 and 14 lie one step beyond.
UnitModelLookup SetupDataUnits() {
    static const std::map<int, T_UnitModelInfo> table{
        {3, {0, 1, 7}}, {9, {0, 1, 7}}, {12, {7, 2, 99}}, {13, {8, 2, 5}}, {14, {2, 2, 100}},
        {800, {1, 4, 40}}, {950, {1, 2, 23}}, {20, {1, 0, 1}},
    };
    return [](int model, T_UnitModelInfo* out) {
        const auto it = table.find(model);
        if (it == table.end()) return false;
        if (out) *out = it->second;
        return true;
    };
}

}  // namespace

TEST(BattleSetupData, DirectBattleSides) {
    // Seeds chosen until both first draws are seen.
    bool sawOdd = false, sawEven = false;
    // Stops once both parities have turned up, so the test does not depend on what a given seed
    // draws.
    for (std::uint32_t seed = 1; seed < 64 && !(sawOdd && sawEven); ++seed) {
        CMANRTSBattleData data;
        // Added out of id order, so that sides handed out in the order of adding would show up as
        // an error.
        data.AddNation(4, 0, 0, 9);
        data.AddNation(0, 0, 0, 9);
        data.AddNation(6, 0, 0, 9);
        CRandomizer random(seed, seed * 7, seed * 13);
        // A twin with the same seeds shows the coming draw without using it up in the generator
        // under test.
        CRandomizer peek(seed, seed * 7, seed * 13);
        // The low bit of the first draw decides whether the first two nations swap sides; the
        // third has side 2 either way.
        const bool odd = (peek.Mix() & 1u) != 0;
        const std::vector<int> sides = ChooseDirectBattleSides(data, random);
        ASSERT_EQ(sides.size(), 3u);
        // Walk order is by nation id: 0, 4, 6.
        const std::vector<int> expected = odd ? std::vector<int>{1, 0, 2} : std::vector<int>{0, 1, 2};
        EXPECT_EQ(sides, expected) << seed;
        // The sides must also be stored in the battle data, not just returned.
        EXPECT_EQ(data.GetNation(0)->fightingSide, expected[0]);
        EXPECT_EQ(data.GetNation(4)->fightingSide, expected[1]);
        EXPECT_EQ(data.GetNation(6)->fightingSide, expected[2]);
        (odd ? sawOdd : sawEven) = true;
    }
    EXPECT_TRUE(sawOdd && sawEven);
}

TEST(BattleSetupData, ModelLookupKeepsTheLastModel) {
    CUnitModelLookup lookup;
    lookup.Build(SetupDataUnits());
    EXPECT_EQ(lookup.Get(0, 7), 9) << "a later model overwrites an earlier one";
    EXPECT_EQ(lookup.Get(7, 99), 12);
    EXPECT_EQ(lookup.Get(1, 40), 800);
    EXPECT_EQ(lookup.Get(8, 5), 0) << "nation 8 is outside the table";
    EXPECT_EQ(lookup.Get(2, 100), 0) << "type 100 is outside the table";
    EXPECT_EQ(lookup.Get(-1, 0), 0);
    // An empty slot and an index out of range give the same 0, so callers read 0 as no model.
    EXPECT_EQ(lookup.Get(3, 3), 0);
}

TEST(BattleSetupData, BoughtUnitsArePlannedInOrder) {
    testsupport::LogCapture log;
    RTSInfoToLoadManager::T_BattleInfo_Type info;
    // Each entry is faction, model and range. Ranges 2 and 1 become experience 200 and 100 below.
    const std::vector<RTSInfoToLoadManager::T_UnitsInfo_Type> bought{
        {0, 3, 2},     // three battle units of type 7
        {1, 950, 1},   // a gun: its crew first, each time
        {1, 800, 0},   // ships on the naval points
        {1, 800, 0},
        {1, 404, 0},   // no table record
        {9, 3, 0},     // no such faction
        {0, 3, 6},     // no such range
        {1, 20, 0},    // a division count beyond the cap
    };
    info.SetUnits(bought.begin(), bought.end());
    std::vector<int> asked;
    // Notes each type asked for, so the test can check the calls as well as the result.
    const UnitsPerBoughtUnit perUnit = [&](int type) {
        asked.push_back(type);
        if (type == 7) return 3;
        if (type == 1) return 1000;
        return 1;
    };
    CRandomizer random(1, 2, 3);
    CNavalPlacement naval({{{10, 0, 10}}, {{20, 0, 20}}, {{30, 0, 30}}, {{40, 0, 40}}}, 64, &random);
    const T_BoughtUnitsPlan plan = PlanBoughtUnits(info, SetupDataUnits(), perUnit, naval);
    EXPECT_EQ(plan.skipped, 3);
    EXPECT_EQ(log.Count("Bought unit skipped"), 3u);
    EXPECT_EQ(log.Count("stands for 1000 battle units"), 1u);
    // Three of model 3, gun and crew, two ships, and model 20 cut from 1000 to the cap.
    ASSERT_EQ(plan.units.size(), 3u + 2u + 2u + kMaxUnitsPerBoughtUnit);
    ASSERT_EQ(plan.factions.size(), plan.units.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plan.units[i].model, 3);
        EXPECT_EQ(plan.units[i].experience, 200.0f);
        EXPECT_EQ(plan.units[i].x, 100.0f);
        EXPECT_EQ(plan.units[i].heading, 0.0f);
        EXPECT_EQ(plan.factions[i], 0);
    }
    EXPECT_EQ(plan.units[3].model, 68);
    // The bought range goes to the gun alone; its crew starts without experience.
    EXPECT_EQ(plan.units[3].experience, 0.0f);
    EXPECT_EQ(plan.units[4].model, 950);
    EXPECT_EQ(plan.units[4].experience, 100.0f);
    EXPECT_EQ(plan.units[5].x, 10.5f);
    EXPECT_EQ(plan.units[6].x, 20.5f) << "one ship counter over all bought units";
    EXPECT_EQ(plan.factions[6], 1);
    // One question per accepted purchase, in order; the three refused ones are dropped before the
    // callback is reached.
    EXPECT_EQ((std::vector<int>{7, 23, 40, 40, 1}), asked);
}
