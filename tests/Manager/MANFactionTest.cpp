/*
 * Checks a single CMANFaction, from its state at construction through unit ids, raw materials,
 * diplomacy and money to the bytes it saves. The fixture fixes the starting credits, oil and
 * rigor, which the constructor reads, so most tests simply build a faction and compare it with a
 * table. FactionTestAccess fills and compares internal state for the save tests, and
 * FactionDataOrderProbe gives a second description of the economy record to compare bytes with.
 * The money test needs several factions that know each other and goes through the manager
 * singleton, which TearDown releases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/StrategicResources.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/ArchiveTestSupport.h"
#include "Serialization/Serialization.h"
#include "Config/Config.h"

// The economy record's saved order, written independently of the record's own description.
struct FactionDataOrderProbe : CSerializable<FactionDataOrderProbe> {
    float f[24];
    std::int32_t oil[4];
    float credits;
    std::int32_t territoryCount, population;
    float averageAffinity;
    std::int32_t territoryFixedSum;
    float armyPotential;
    std::int32_t unitCount;
    float unitValueSum;
    std::int32_t general, special, infantry, vehicle, aerial, bomb, naval, buildingCount;
    float buildingUpkeep, settledCash;
};

// These calls spell out the expected order and width of the stream. If the saved format changes on
// purpose, this list, the struct above and the values in EconomyRecordSavesBombsBeforeShips must
// change together.
ZR_CLASS_DESCRIPTION(FactionDataOrderProbe) {
    SetClassName("FactionDataOrderProbe");
    using P = FactionDataOrderProbe;
    AddMember(&P::f);
    AddMember(&P::oil);
    AddMember(&P::credits);
    AddMember(&P::territoryCount);
    AddMember(&P::population);
    AddMember(&P::averageAffinity);
    AddMember(&P::territoryFixedSum);
    AddMember(&P::armyPotential);
    AddMember(&P::unitCount);
    AddMember(&P::unitValueSum);
    AddMember(&P::general);
    AddMember(&P::special);
    AddMember(&P::infantry);
    AddMember(&P::vehicle);
    AddMember(&P::aerial);
    // Bombs come before ships here, which is the point of the probe: both are 32-bit integers, so
    // a swap would change no size and raise no read error.
    AddMember(&P::bomb);
    AddMember(&P::naval);
    AddMember(&P::buildingCount);
    AddMember(&P::buildingUpkeep);
    AddMember(&P::settledCash);
}

// Declared outside the anonymous namespace, since a type inside it could not be named by a friend
// declaration in a header.
struct FactionTestAccess {
    // Sets samples of the different kinds of saved state: nested arrays, lists, counters, flags
    // and the strategic resources. A value added here should differ from the one a new faction
    // has, otherwise a load that skips the field would still pass.
    static void Fill(CMANFaction& f) {
        f.m_relations[5].attitude = -33;
        f.m_relations[5].flags[4] = true;
        f.m_treatyLists[2].push_back(TTreaty{});
        f.m_treatyLists[2].back().kind = 8;
        f.m_treatyLists[2].back().SetDate("1 9 1939");
        f.m_researchQueue.push_back(TechnologyElem{});
        f.m_researchQueue.back().technology = 17;
        f.m_data.bombCount = 4;
        f.m_data.navalCount = 9;
        f.m_data.oilBalance = -12;
        f.m_beforeTurnData.expectedCredits = 321.5f;
        f.m_rawMaterials[3] = 2;
        f.m_technologies[40] = true;
        f.m_autoTaxes = true;
        f.m_researchPointsPerTurn = 6;
        f.m_highestTechnologyLevel = 3;
        f.m_researchLevelRate = 0.25f;
        f.m_queuedResearchTurns = 11;
        f.m_queuedResearchCost = 2000;
        f.m_researchCentreChanges = 2;
        f.m_territoryLost = true;
        // Two entries of different kind, amount and priority, so that SameSaved also notices a
        // changed order or mixed-up fields.
        f.m_strategicResources->Add({CMANManagerStrategicResources::kMoney, -1, 55, CMANManagerStrategicResources::kPriorityHigh});
        f.m_strategicResources->Add({CMANManagerStrategicResources::kRawMaterial, 9, 7, CMANManagerStrategicResources::kPriorityMedium});
        f.m_defeated = true;
        f.m_lastGeneralTurn = 14;
        f.m_diplomacyFactor = 0.75f;
    }
    // Compares samples and not the whole state. Treaties and the research queue are compared by
    // length; their contents are left to the byte comparison in SavedLayoutRoundTripsByteForByte.
    static bool SameSaved(const CMANFaction& a, const CMANFaction& b) {
        return a.m_relations[5].attitude == b.m_relations[5].attitude && a.m_relations[5].flags[4] == b.m_relations[5].flags[4] &&
               a.m_treatyLists[2].size() == b.m_treatyLists[2].size() && a.m_researchQueue.size() == b.m_researchQueue.size() &&
               a.m_data.bombCount == b.m_data.bombCount && a.m_data.navalCount == b.m_data.navalCount &&
               a.m_beforeTurnData.expectedCredits == b.m_beforeTurnData.expectedCredits && a.m_rawMaterials[3] == b.m_rawMaterials[3] &&
               a.m_technologies[40] == b.m_technologies[40] && a.m_autoTaxes == b.m_autoTaxes &&
               a.m_researchLevelRate == b.m_researchLevelRate && a.m_territoryLost == b.m_territoryLost &&
               a.m_strategicResources->GetResources() == b.m_strategicResources->GetResources() &&
               a.m_defeated == b.m_defeated && a.m_lastGeneralTurn == b.m_lastGeneralTurn && a.m_diplomacyFactor == b.m_diplomacyFactor;
    }
};

namespace {

using archivetest::Bytes;
using archivetest::ReadBytes;

class MANFactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        m_saved = *config;
        // The MANConst values are process-wide variables, so they are kept here and written back
        // in TearDown.
        m_credits = MANConst::INITIAL_CREDITS;
        m_oil = MANConst::INITIAL_OIL;
        MANConst::INITIAL_CREDITS = 5000.0f;
        // The fraction is deliberate test data: petroleum is a whole number, and 1000.5 must
        // become 1000.
        MANConst::INITIAL_OIL = 1000.5f;
        // Without this setting a faction starts with no petroleum at all, as the end of
        // WarEntryDatesAndStartState shows.
        config->USE_OF_OIL = true;
        config->HISTORIC_RIGOR = 1;
        config->BANDO = 0;
    }
    void TearDown() override {
        C_Config* config = C_Config::GetInstancePtr();
        config->USE_OF_OIL = m_saved.USE_OF_OIL;
        config->HISTORIC_RIGOR = m_saved.HISTORIC_RIGOR;
        config->BANDO = m_saved.BANDO;
        MANConst::INITIAL_CREDITS = m_credits;
        MANConst::INITIAL_OIL = m_oil;
        CMANFactionManager::ReleaseInstance();
    }
    GameConfig m_saved;
    float m_credits = 0.0f;
    float m_oil = 0.0f;
};

TEST_F(MANFactionTest, RelationsAtConstructionFollowTheRigor) {
    // The status, zr and attitude columns move together: 0, 0 and 125 for allies, 1, 2 and 75 at
    // peace, 3, 4 and -100 at war. The rigor decides which row applies: 0 towards 1 is an alliance
    // at rigor 1 and peace at rigor 0, while 0 towards 3 is war at rigor 1 and peace at rigor 2.
    struct Case {
        int rigor, nation, other, status, zr, attitude;
        bool flag1, flag5;
    } const cases[] = {
        {1, 46, 46, 3, 4, -100, false, false},  // nobody is at war even with itself
        {0, 46, 3, 3, 4, -100, false, false},
        {2, 3, 46, 3, 4, -100, false, false},
        {1, 0, 0, 0, 0, 125, true, false},
        {1, 0, 1, 0, 0, 125, true, false},
        {1, 0, 2, 0, 0, 125, true, false},
        {1, 0, 3, 3, 4, -100, false, false},
        {1, 0, 6, 3, 4, -100, false, false},
        {1, 4, 5, 0, 0, 125, true, false},
        {1, 0, 7, 1, 2, 75, false, false},
        {1, 20, 20, 1, 2, 75, false, false},  // a minor nation is at peace even with itself
        {1, 20, 3, 1, 2, 75, false, false},
        {0, 0, 0, 0, 0, 125, true, false},
        {0, 0, 1, 1, 2, 75, false, false},
        {2, 0, 3, 1, 2, 75, false, false},
        {2, 20, 20, 0, 0, 125, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rigor " << c.rigor << ": " << c.nation << " -> " << c.other);
        // Must come before the constructor, which works out the relations from it.
        C_Config::GetInstancePtr()->HISTORIC_RIGOR = c.rigor;
        CMANFaction f(c.nation);
        EXPECT_EQ(f.GetFactionStatus(c.other), c.status);
        EXPECT_EQ(f.GetRelationState(c.other), c.zr);
        EXPECT_EQ(f.GetAttitudeTowards(c.other), c.attitude);
        // These five flags follow the alliance as a group. Flag 5 is checked separately because it
        // stays false even between allies.
        for (int flag : {1, 2, 3, 4, 6}) EXPECT_EQ(f.GetAgreementFlag(c.other, flag), c.flag1) << flag;
        EXPECT_EQ(f.GetAgreementFlag(c.other, 5), c.flag5);
    }
}

TEST_F(MANFactionTest, WarEntryDatesAndStartState) {
    // Nations 0 to 6 have a war entry date and start with the full 5000 credits. The others have
    // the date 0, count as defeated from the start and get 500. For 46 the last unit id, -2, lies
    // below the first, -1, so it has no units.
    struct Case {
        int nation, day, month, year;
        bool defeated, awaitingAtRigor0;
        float credits;
        int firstUnit, lastUnit;
    } const cases[] = {
        {0, 1, 9, 1939, false, true, 5000.0f, 0, 980},     {1, 7, 12, 1941, false, true, 5000.0f, 100, 981},
        {2, 10, 6, 1940, false, true, 5000.0f, 200, 982},  {3, 7, 12, 1941, false, true, 5000.0f, 300, 983},
        {4, 1, 9, 1939, false, true, 5000.0f, 400, 984},   {5, 22, 6, 1941, false, true, 5000.0f, 500, 985},
        {6, 1, 9, 1939, false, true, 5000.0f, 600, 986},   {7, 0, 0, 0, true, false, 500.0f, 700, 749},
        {45, 0, 0, 0, true, false, 500.0f, 700, 749},      {46, 0, 0, 0, true, false, 500.0f, -1, -2},
    };
    // Rigor 0 makes the nations with an entry date wait for it. The check after the loop shows
    // that nation 0 does not wait at rigor 1.
    C_Config::GetInstancePtr()->HISTORIC_RIGOR = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nation);
        CMANFaction f(c.nation);
        EXPECT_EQ(f.GetWarEntryDay(), c.day);
        EXPECT_EQ(f.GetWarEntryMonth(), c.month);
        EXPECT_EQ(f.GetWarEntryYear(), c.year);
        EXPECT_EQ(f.IsDefeated(), c.defeated);
        EXPECT_EQ(f.IsAwaitingWarEntry(), c.awaitingAtRigor0);
        EXPECT_FLOAT_EQ(f.GetCredits(), c.credits);
        EXPECT_FLOAT_EQ(f.GetFactionData().initialCash, c.credits);
        EXPECT_EQ(f.GetPetroleum(), 1000);
        EXPECT_EQ(f.GetFirstUnitId(), c.firstUnit);
        EXPECT_EQ(f.GetLastUnitId(), c.lastUnit);
        EXPECT_EQ(f.GetNameTextId(), 1900 + c.nation);
        EXPECT_EQ(f.IsLocalPlayer(), c.nation == 0);
        // Ten entries, with -1 in each until a number is given.
        EXPECT_EQ(f.GetFactionArmiesNumber(), std::vector<int>(10, -1));
        EXPECT_EQ(f.GetRawMaterialNames().at(14), "RawMaterial14");
        EXPECT_FLOAT_EQ(f.GetBonusFactor(19), 1.0f);
    }
    C_Config::GetInstancePtr()->HISTORIC_RIGOR = 1;
    EXPECT_FALSE(CMANFaction(0).IsAwaitingWarEntry());
    C_Config::GetInstancePtr()->USE_OF_OIL = false;
    EXPECT_EQ(CMANFaction(0).GetPetroleum(), 0);
}

TEST_F(MANFactionTest, UnitIdWalkAndMembership) {
    CMANFaction usa(3);
    std::vector<int> walk;
    // The loop stops on reaching the last id without storing it, so that id is added afterwards.
    for (int id = usa.GetFirstUnitId(); id != usa.GetLastUnitId(); id = usa.GetNextUnitId(id)) walk.push_back(id);
    walk.push_back(usa.GetLastUnitId());
    // The walk jumps between blocks: 300 to 399 at indices 0 to 99, six ids from 800 at 100 to
    // 105, three from 850 at 106 to 108, and 983 at 109. Adding one to an id is therefore no
    // substitute for GetNextUnitId.
    ASSERT_EQ(walk.size(), 100u + 6u + 3u + 1u);
    EXPECT_EQ(walk[99], 399);
    EXPECT_EQ(walk[100], 800);
    EXPECT_EQ(walk[106], 850);
    EXPECT_EQ(walk[109], 983);
    struct Case {
        int nation, id;
        bool member;
    } const cases[] = {{3, 300, true}, {3, 399, true}, {3, 400, false}, {3, 299, false}, {3, 805, true}, {3, 850, false},
                       {3, 983, true}, {3, 980, false}, {3, 953, false}, {20, 700, true}, {20, 749, true}, {20, 750, false},
                       {20, 0, false},  {46, 700, false}};
    for (const Case& c : cases) EXPECT_EQ(CMANFaction(c.nation).IsUnitIdOfFaction(c.id), c.member) << c.nation << " " << c.id;
    // Stepping past the last id of nation 20 gives 750, which is no longer its own, and no end
    // mark. A loop must compare with GetLastUnitId before it steps.
    EXPECT_EQ(CMANFaction(20).GetNextUnitId(749), 750);
    EXPECT_EQ(usa.GetSpyUnitModel(), 983);
}

TEST_F(MANFactionTest, UnitCategoriesOfUnitTypes) {
    // Indexed by unit type. Type 15 is valid and yet gives 11, the same answer as the out-of-range
    // types -1 and 43, so 11 alone does not prove that a type is invalid.
    const int expected[43] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 11, 3, 3, 2, 2, 4, 4,
                              5, 1, 1, 6, 6, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 0, 0, 9, 9, 9};
    for (int type = 0; type < 43; ++type) EXPECT_EQ(CMANFaction::GetUnitCategory(type), expected[type]) << type;
    EXPECT_EQ(CMANFaction::GetUnitCategory(-1), 11);
    EXPECT_EQ(CMANFaction::GetUnitCategory(43), 11);
}

TEST_F(MANFactionTest, RawMaterialsDiplomacyAndMoney) {
    CMANFaction f(0);
    EXPECT_FALSE(f.HasRawMaterial(14));
    // Technology 11 makes raw material 14 available without the faction owning a source of it.
    f.SetTechnology(11, true);
    EXPECT_TRUE(f.HasRawMaterial(14));
    EXPECT_EQ(f.GetAvailableRawMaterialCount(), 2);  // petroleum and the synthetic rubber
    EXPECT_FALSE(f.HasRawMaterial(15));
    EXPECT_FALSE(f.HasTechnology(41));
    f.AddDiplomacyFactor(0.8f);
    EXPECT_FLOAT_EQ(f.GetDiplomacyFactor(false), 1.0f);
    EXPECT_FLOAT_EQ(f.GetDiplomacyFactor(true), 1.5f);
    // 1.0 - 3.0 would be -2, so the result 0 shows the lower limit. Before that, the argument true
    // raised the returned factor from 1.0 to 1.5.
    f.SubDiplomacyFactor(3.0f);
    EXPECT_FLOAT_EQ(f.GetDiplomacyFactor(false), 0.0f);
    EXPECT_EQ(f.GetAverageAffinityColor(), 0xFF000000u);
    // GetFactionData returns a reference, so this writes straight into the faction's record, and
    // the next colour query uses it.
    f.GetFactionData().averageAffinity = -1.0f;
    EXPECT_EQ(f.GetAverageAffinityColor(), 0xFF0000C8u);

    // The search for allies goes through the manager's slots, so these factions are created there
    // and not as local objects like f.
    CMANFactionManager* manager = CMANFactionManager::GetInstancePtr();
    CMANFaction* germany = manager->CreateFaction(0);
    CMANFaction* italy = manager->CreateFaction(2);
    CMANFaction* japan = manager->CreateFaction(1);
    // Adding the difference to the target sum sets the credits to that sum, whatever the faction
    // started with.
    germany->AddCredits(3000.0f - germany->GetCredits());
    italy->AddCredits(50.0f - italy->GetCredits());
    japan->AddCredits(99.0f - japan->GetCredits());
    EXPECT_EQ(germany->AIMustGiveMoneyToAllied(), -1);  // exactly 3000
    // Giving needs more than 3000, so one credit changes the answer. Nation 1 is chosen with 99
    // credits although nation 2 has only 50: the lowest nation number wins, not the greatest need.
    germany->AddCredits(1.0f);
    EXPECT_EQ(germany->AIMustGiveMoneyToAllied(), 1);  // the lowest poor ally
    // A defeated ally gets nothing, so the choice moves on to nation 2.
    japan->SetDefeated(true);
    EXPECT_EQ(germany->AIMustGiveMoneyToAllied(), 2);
    EXPECT_EQ(germany->GetPlayableAlliesCount(), 2);
}

TEST_F(MANFactionTest, EconomyRecordSavesBombsBeforeShips) {
    MANFactionData data;
    FactionDataOrderProbe probe;
    // The pointers are in stream order and not tied to the order of the struct. Entry i must match
    // place i of the probe's array f.
    float* floats[24] = {&data.taxIncomes, &data.rawMaterialsIncomes, &data.tradingIncomes, &data.loansIncomes,
                         &data.conquestIncomes, &data.buildingConstructionCost, &data.unitsConstructionCost,
                         &data.buildingMaintenanceCost, &data.unitsMaintenanceCost, &data.repairCost, &data.upgradeCost,
                         &data.unitsTotalCost, &data.researchCost, &data.tradingCost, &data.loansCost,
                         &data.territoryLosesCost, &data.propagandaCost, &data.maneuversCost, &data.totalIncomes,
                         &data.totalExpenses, &data.financialBalance, &data.previousBalance, &data.initialCash,
                         &data.cashFlowForecast};
    // Gives 1.5 to 24.5, a different value in each place, so that two swapped fields change the
    // bytes.
    for (int i = 0; i < 24; ++i) probe.f[i] = *floats[i] = 1.5f + static_cast<float>(i);
    std::int32_t* oil[4] = {&data.oilProduction, &data.oilConsum, &data.oilBalance, &data.oilTurnForecast};
    for (int i = 0; i < 4; ++i) probe.oil[i] = *oil[i] = 100 + i;
    probe.credits = data.credits = 777.25f;
    probe.territoryCount = data.territoryCount = 31;
    probe.population = data.population = 32;
    probe.averageAffinity = data.averageAffinity = -3.5f;
    probe.territoryFixedSum = data.territoryFixedSum = 34;
    probe.armyPotential = data.armyPotential = 35.5f;
    probe.unitCount = data.unitCount = 36;
    probe.unitValueSum = data.unitValueSum = 37.5f;
    probe.general = data.generalCount = 38;
    probe.special = data.specialUnitCount = 39;
    probe.infantry = data.infantryCount = 40;
    probe.vehicle = data.vehicleCount = 41;
    probe.aerial = data.aerialCount = 42;
    // Bombs get 44 and ships 43, so the two neighbours can be told apart in the bytes and again
    // after reading.
    probe.bomb = data.bombCount = 44;
    probe.naval = data.navalCount = 43;
    probe.buildingCount = data.buildingCount = 45;
    probe.buildingUpkeep = data.buildingUpkeep = 46.5f;
    probe.settledCash = data.settledCash = 47.5f;
    const auto written = Bytes(data);
    // A round trip alone would not notice a wrong order, because writer and reader would share the
    // mistake. The separate description in the probe is what fixes the order.
    EXPECT_EQ(written, Bytes(probe));
    MANFactionData back;
    ASSERT_TRUE(ReadBytes(written, back));
    EXPECT_EQ(back.bombCount, 44);
    EXPECT_EQ(back.navalCount, 43);
    EXPECT_EQ(Bytes(back), written);
}

TEST_F(MANFactionTest, SavedLayoutRoundTripsByteForByte) {
    CMANFaction f(4);
    FactionTestAccess::Fill(f);
    // Loading refreshes the research spending and the totals: save them as the turn leaves them.
    f.UpdateResearchCost();
    const auto written = Bytes(f);
    // A new faction of the same nation, so the values set by Fill can reach it through the stream
    // alone.
    CMANFaction back(4);
    ASSERT_TRUE(ReadBytes(written, back));
    EXPECT_TRUE(FactionTestAccess::SameSaved(f, back));
    // Covers what SameSaved does not compare, and shows that loading leaves nothing changed that
    // would be saved differently next time.
    EXPECT_EQ(Bytes(back), written);

    // A cut stream is refused, not trusted.
    std::vector<unsigned char> cut(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(written.size() / 2));
    // Just the failure result is checked. What a faction holds after a refused read is left open,
    // so a caller should not go on using it.
    CMANFaction partial(4);
    EXPECT_FALSE(ReadBytes(cut, partial));
}

}  // namespace
