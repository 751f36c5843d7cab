// The factions as a saved game holds them: the faction's 24 members in order, checked code by code
// against a list written out from the members, the treaty records with their whole date text, the
// research refresh on load, the manager's 47 slots and the checks a loader runs after the read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CodeListSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/StrategicResources.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "ResearchTestSupport.h"
#include "Serialization/ArchiveTestSupport.h"
#include "Config/Config.h"

using codelist::CodeList;

// Holds the hand-written side of the comparison: Faction spells out the expected stream value by
// value, and Fill puts recognisable values into the same members. A member added to the faction's
// stream has to be added here at the same place, and in the size sum of the first test, or the
// byte comparison fails.
struct FactionDescriptionTestAccess {
    // The date goes in as the whole kDateSize buffer, not as text up to its terminator. Bytes
    // behind the terminator therefore count in the comparison, which is what the 'z' that Fill
    // puts at index 100 relies on.
    static void Treaty(CodeList& codes, const TTreaty& t) {
        codes.Enum(t.kind).Enum(t.state).Bool(t.receives).Int(t.turnsLeft).Int(t.duration).Int(t.firstNation);
        codes.Int(t.secondNation).Int(t.amount).Enum(t.resource).Enum(t.technology).Chars(t.date, TTreaty::kDateSize);
    }
    // Lists 46 values: 24 floats in the loop, then 22 counts and sums in which floats and integers
    // are mixed. The type of each entry matters as much as its place, since credits and
    // averageAffinity stand between integers.
    static void Data(CodeList& codes, const MANFactionData& d) {
        for (float v : {d.taxIncomes, d.rawMaterialsIncomes, d.tradingIncomes, d.loansIncomes, d.conquestIncomes,
                        d.buildingConstructionCost, d.unitsConstructionCost, d.buildingMaintenanceCost, d.unitsMaintenanceCost,
                        d.repairCost, d.upgradeCost, d.unitsTotalCost, d.researchCost, d.tradingCost, d.loansCost,
                        d.territoryLosesCost, d.propagandaCost, d.maneuversCost, d.totalIncomes, d.totalExpenses,
                        d.financialBalance, d.previousBalance, d.initialCash, d.cashFlowForecast})
            codes.Float(v);
        codes.Int(d.oilProduction).Int(d.oilConsum).Int(d.oilBalance).Int(d.oilTurnForecast).Float(d.credits);
        codes.Int(d.territoryCount).Int(d.population).Float(d.averageAffinity).Int(d.territoryFixedSum);
        codes.Float(d.armyPotential).Int(d.unitCount).Float(d.unitValueSum).Int(d.generalCount).Int(d.specialUnitCount);
        codes.Int(d.infantryCount).Int(d.vehicleCount).Int(d.aerialCount).Int(d.bombCount).Int(d.navalCount);
        codes.Int(d.buildingCount).Float(d.buildingUpkeep).Float(d.settledCash);
    }
    // The record of the turn before has 21 floats and is not a prefix of the current one. It goes
    // without propagandaCost, maneuversCost, previousBalance, initialCash and cashFlowForecast,
    // and it ends with settledCash and expectedCredits, so the two lists cannot share one loop.
    static void Before(CodeList& codes, const BeforeTurndata& b) {
        for (float v : {b.taxIncomes, b.rawMaterialsIncomes, b.tradingIncomes, b.loansIncomes, b.conquestIncomes,
                        b.buildingConstructionCost, b.unitsConstructionCost, b.buildingMaintenanceCost, b.unitsMaintenanceCost,
                        b.repairCost, b.upgradeCost, b.unitsTotalCost, b.researchCost, b.tradingCost, b.loansCost,
                        b.territoryLosesCost, b.totalIncomes, b.totalExpenses, b.financialBalance, b.settledCash,
                        b.expectedCredits})
            codes.Float(v);
    }
    // The faction as the root of a stream: its 24 members, then its strategic-resources object.
    static CodeList Faction(const CMANFaction& f) {
        CodeList codes;
        // The relations go out one after another with no count in front, unlike the treaty lists
        // further down. Inside a relation the flags come before the treaty count, and the treaties
        // follow their count directly.
        for (const FactionRelationship& r : f.m_relations) {
            codes.Enum(r.factionStatus).Enum(r.zrStatus).Int(r.attitude);
            for (bool flag : r.flags) codes.Bool(flag);
            codes.Count(static_cast<std::uint32_t>(r.treaties.size()));
            for (const TTreaty& t : r.treaties) Treaty(codes, t);
        }
        // Two levels of counts: first the number of lists, then for each list its own length
        // followed by its treaties. An empty list still leaves one value, its zero count.
        codes.Count(static_cast<std::uint32_t>(f.m_treatyLists.size()));
        for (const auto& list : f.m_treatyLists) {
            codes.Count(static_cast<std::uint32_t>(list.size()));
            for (const TTreaty& t : list) Treaty(codes, t);
        }
        codes.Count(static_cast<std::uint32_t>(f.m_researchQueue.size()));
        for (const TechnologyElem& e : f.m_researchQueue) {
            codes.Int(e.textId).Int(e.technology).Int(e.turns).Chars(e.name, sizeof e.name).Int(e.pointsLeft);
        }
        Data(codes, f.m_data);
        Before(codes, f.m_beforeTurnData);
        // The holdings are written by position without a count, so an index is the identity of a
        // raw material or a technology. Changing the length of either array shifts everything
        // behind it in the stream.
        for (std::int32_t amount : f.m_rawMaterials) codes.Int(amount);
        for (bool owned : f.m_technologies) codes.Bool(owned);
        codes.Bool(f.m_autoBuildings).Bool(f.m_autoArmies).Bool(f.m_autoTaxes).Bool(f.m_autoResearch);
        codes.Int(f.m_researchPointsPerTurn).Enum(static_cast<std::int32_t>(f.m_technologyTag));
        codes.Int(f.m_highestTechnologyLevel).Float(f.m_researchLevelRate).Int(f.m_queuedResearchTurns);
        codes.Int(f.m_queuedResearchCost).Int(f.m_researchCentreChanges);
        // RefreshScience writes nothing.
        codes.Bool(f.m_territoryLost).Pointer(2, 2).Bool(f.m_defeated).Int(f.m_lastGeneralTurn).Float(f.m_diplomacyFactor);
        // The pointer entry above only takes the object's place among the members; the object's
        // own content follows after the last member, which is why it is queued as a tail. The
        // lambda keeps the bare pointer and runs when the list is turned into bytes, so the
        // faction must still be alive then.
        const CMANManagerStrategicResources* resources = f.m_strategicResources;
        codes.tails.push_back([resources](CSerializer& archive) {
            CClassDescriptor<CMANManagerStrategicResources>::GetInstancePtr()->Serialize(resources, archive);
        });
        return codes;
    }
    // Sets values that differ from one another in many members, so that a swap or a dropped member
    // shows in the bytes. They must also stay within the loader's ranges, because
    // LoadChecksFindIdsAndEnumerationsOutOfRange expects a filled faction to pass. Technologies 40
    // and 31 and the rate 0.5 are expected by name in the research test.
    static void Fill(CMANFaction& f) {
        TTreaty loan;
        loan.kind = TreatyKind::kLoan;
        loan.receives = true;
        loan.turnsLeft = 10;
        loan.duration = 7;
        loan.firstNation = f.m_nation;
        loan.secondNation = 5;
        loan.amount = 1200;
        loan.resource = 9;
        loan.technology = 42;
        loan.SetDate("3 de marzo de 1941");
        // Placed far behind the end of the text, so GetDate does not show it. It survives a save
        // and load only if the whole buffer is written and read.
        loan.date[100] = 'z';
        f.m_relations[5].treaties.push_back(loan);
        f.m_relations[5].flags[2] = true;
        f.m_relations[5].factionStatus = 3;
        f.m_relations[5].zrStatus = 4;
        f.m_relations[5].attitude = -180;
        // Starts as a copy of the loan, stray date byte included, and goes into the last of the 47
        // lists. That way the reader has to get through 46 empty lists before it meets this
        // treaty.
        TTreaty war = loan;
        war.kind = TreatyKind::kWarDeclaration;
        war.state = TreatyState::kCancelled;
        war.turnsLeft = -1;
        f.m_treatyLists[46].push_back(war);
        TechnologyElem elem;
        elem.textId = 10069 + 31;
        elem.technology = 31;
        elem.turns = 5;
        std::snprintf(elem.name, sizeof elem.name, "%s", "RawMaterial01");
        elem.pointsLeft = 400;
        f.m_researchQueue.push_back(elem);
        f.m_data.bombCount = 3;
        f.m_data.navalCount = 8;
        f.m_data.credits = 2500.5f;
        f.m_beforeTurnData.expectedCredits = -1.25f;
        f.m_rawMaterials[9] = 777;
        f.m_technologies[40] = true;
        f.m_autoResearch = true;
        f.m_researchPointsPerTurn = 80;
        f.m_technologyTag = Technology{13};
        f.m_highestTechnologyLevel = 3;
        f.m_researchLevelRate = 0.5f;
        f.m_queuedResearchTurns = 5;
        f.m_queuedResearchCost = 8000;
        f.m_researchCentreChanges = -2;
        f.m_territoryLost = true;
        // Works on the object the faction already has, so the constructor must have made it. The 3
        // is what the round trip later reads back as the petroleum needed from other nations.
        f.m_strategicResources->SetNeeds(10.5f, 3);
        f.m_defeated = false;
        f.m_lastGeneralTurn = 21;
        f.m_diplomacyFactor = 0.9f;
    }
    static FactionRelationship& Relation(CMANFaction& f, int nation) { return f.m_relations[nation]; }
    static std::vector<std::vector<TTreaty>>& Lists(CMANFaction& f) { return f.m_treatyLists; }
    static std::deque<TechnologyElem>& Queue(CMANFaction& f) { return f.m_researchQueue; }
    static void SetTag(CMANFaction& f, int tag) { f.m_technologyTag = Technology{tag}; }
    static void SetRate(CMANFaction& f, float rate) { f.m_researchLevelRate = rate; }
    // Returns the pointer itself by reference so that a test can empty the member for one write.
    // Whoever does that has to put the old pointer back afterwards.
    static CMANManagerStrategicResources*& Resources(CMANFaction& f) { return f.m_strategicResources; }
    static std::vector<MANTerritoryZone>& Zones(CMANFaction& f) { return f.m_zones; }
};

namespace {

using archivetest::Bytes;
using archivetest::ReadBytes;
using Access = FactionDescriptionTestAccess;

// The configuration, the constants, the campaign services and the manager outlive a single test,
// so the fixture saves what it changes and puts it back. Only the three configuration fields set
// here are restored; a test that changes another one has to extend both SetUp and TearDown.
class FactionDescriptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        m_saved = *config;
        m_credits = MANConst::INITIAL_CREDITS;
        MANConst::INITIAL_CREDITS = 5000.0f;
        config->USE_OF_OIL = true;
        config->HISTORIC_RIGOR = 1;
        // Makes nation 0 the local player. The research test depends on it: nation 0 gets its
        // research screen refreshed on load, nation 2 does not.
        config->BANDO = 0;
        CampaignServices::SetResearch(&m_research);
    }
    void TearDown() override {
        CampaignServices::Reset();
        // The service holds the address of a member of this fixture, so it must be cleared before
        // the fixture is destroyed. A later test would otherwise reach a dead object.
        CampaignServices::SetResearch(nullptr);
        C_Config* config = C_Config::GetInstancePtr();
        config->USE_OF_OIL = m_saved.USE_OF_OIL;
        config->HISTORIC_RIGOR = m_saved.HISTORIC_RIGOR;
        config->BANDO = m_saved.BANDO;
        MANConst::INITIAL_CREDITS = m_credits;
        // Drops the single manager with its factions, so the next test that asks for an instance
        // starts with a new one.
        CMANFactionManager::ReleaseInstance();
    }
    RecordingResearch m_research;
    GameConfig m_saved;
    float m_credits = 0.0f;
};

// Two byte streams are compared: the faction's real one and the one made from the hand-written
// list. A new faction has many equal values, where two swapped members of the same type would go
// unnoticed, so the filled one is compared as well.
TEST_F(FactionDescriptionsTest, FactionWritesItsMembersInTheListedOrder) {
    struct Case {
        const char* what;
        bool filled;
    };
    for (const Case c : {Case{"a new faction", false}, Case{"a faction with treaties and research", true}}) {
        SCOPED_TRACE(c.what);
        CMANFaction f(3);
        if (c.filled) Access::Fill(f);
        const CodeList codes = Access::Faction(f);
        const auto written = Bytes(f);
        EXPECT_EQ(written, codelist::Bytes(codes));
        if (!c.filled) {
            // 47 relations of ten values with empty agreement lists, 47 empty treaty lists after
            // their count, an empty queue, 46 + 21 economy values, 15 + 41 holdings, 16 more.
            EXPECT_EQ(codes.Size(), 47u * 10 + 1 + 47 + 1 + 46 + 21 + 15 + 41 + 16);
        }
    }
}

TEST_F(FactionDescriptionsTest, FactionComesBackWithItsTreatiesWholeAndWritesTheSameBytes) {
    CMANFaction f(3);
    Access::Fill(f);
    // Loading refreshes the research spending and the totals: saved as the turn leaves them, the
    // faction comes back byte for byte.
    f.UpdateResearchCost();
    const auto written = Bytes(f);
    // The nation is not among the written members, so the target must be built with the same one
    // as the source. Reading does not correct a wrong nation.
    CMANFaction back(3);
    ASSERT_TRUE(ReadBytes(written, back));
    const TTreaty& loan = Access::Relation(back, 5).treaties.at(0);
    EXPECT_EQ(loan.GetDate(), "3 de marzo de 1941");
    EXPECT_EQ(loan.date[100], 'z');
    EXPECT_TRUE(loan.receives);
    EXPECT_EQ(Access::Lists(back)[46].at(0).state, TreatyState::kCancelled);
    EXPECT_EQ(back.GetFactionData().bombCount, 3);
    EXPECT_EQ(back.GetFactionData().navalCount, 8);
    EXPECT_EQ(back.GetStrategicResources()->GetPetroleumNeededFromOtherNations(), 3);
    // Writing the loaded faction again covers the members not checked by name above, since a value
    // lost or altered by the read changes the bytes.
    EXPECT_EQ(Bytes(back), written);
}

// Equality leaves out the receiving side and whatever stands behind the date's terminator, so both
// partners' copies of one agreement compare equal. Order is a separate matter and looks at the
// state alone, so two treaties can be unequal and yet neither comes before the other.
TEST_F(FactionDescriptionsTest, TreatyEqualityAndOrder) {
    TTreaty base;
    base.kind = 13;
    base.turnsLeft = 10;
    base.firstNation = 1;
    base.secondNation = 2;
    base.SetDate("1 de enero de 1940");
    struct Case {
        const char* what;
        void (*change)(TTreaty&);
        bool equal;
    };
    // Each change moves one member off the value it has in base. A case added here with base's own
    // value would compare equal and prove nothing.
    const Case cases[] = {
        {"side flag", [](TTreaty& t) { t.receives = !t.receives; }, true},
        {"byte after the date", [](TTreaty& t) { t.date[200] = 'x'; }, true},
        {"kind", [](TTreaty& t) { t.kind = 14; }, false},
        {"state", [](TTreaty& t) { t.state = 1; }, false},
        {"turns", [](TTreaty& t) { t.turnsLeft = 9; }, false},
        {"fifth member", [](TTreaty& t) { t.duration = 1; }, false},
        {"nations", [](TTreaty& t) { t.secondNation = 3; }, false},
        {"amount", [](TTreaty& t) { t.amount = 1; }, false},
        {"raw material", [](TTreaty& t) { t.resource = 4; }, false},
        {"technology", [](TTreaty& t) { t.technology = 42; }, false},
        {"date character", [](TTreaty& t) { t.date[0] = '2'; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTreaty other = base;
        c.change(other);
        EXPECT_EQ(base == other, c.equal);
    }
    std::vector<TTreaty> list(3, base);
    list[0].state = 1;
    list[1].state = 2;
    list[2].state = 0;
    // The rank is not the numeric order of the state: 0 comes first, then 2, then 1. The input 1,
    // 2, 0 therefore ends as 0, 2, 1, where a plain comparison of numbers would give 0, 1, 2.
    std::stable_sort(list.begin(), list.end());
    EXPECT_EQ(list[0].state, 0);
    EXPECT_EQ(list[1].state, 2);
    EXPECT_EQ(list[2].state, 1);
    // Same rank, whatever else differs.
    TTreaty odd = base;
    odd.state = 7;
    EXPECT_FALSE(odd < list[2]);
    EXPECT_FALSE(list[2] < odd);
}

TEST_F(FactionDescriptionsTest, LoadingRefreshesResearchOnlyForTheLocalPlayer) {
    struct Case {
        const char* what;
        int nation;
        float credits;
        bool shown;
        float rate;
    };
    const Case cases[] = {
        {"computer faction without money", 2, 0.0f, false, 0.5f},
        {"player without money", 0, 0.0f, true, 0.0f},
        {"player with money", 0, 100.0f, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning a new value in place empties the record and keeps its address, which is the
        // one registered in SetUp. Replacing the object by another one would leave the service
        // pointing at the old one.
        m_research = RecordingResearch{};
        CMANFaction saved(c.nation);
        Access::Fill(saved);
        saved.GetFactionData().credits = c.credits;
        saved.GetFactionData().researchCost = 77.0f;  // recomputed on load: no territory researches
        const auto written = Bytes(saved);
        // Cleared a second time, because building and filling the first faction may already have
        // recorded something. From here on the counts belong to the load.
        m_research = RecordingResearch{};
        CMANFaction back(c.nation);
        ASSERT_TRUE(ReadBytes(written, back));
        EXPECT_EQ(back.GetFactionData().researchCost, 0.0f);
        // Fill saves a rate of 0.5. Without money the load sets the player's rate to 0, while the
        // computer faction with the same empty purse keeps 0.5.
        EXPECT_EQ(back.GetResearchLevelRate(), c.rate);
        EXPECT_EQ(m_research.iconStates.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            // Owned technology 40 shows 3, the queue head 31 shows 2; the box shows the saved flag.
            EXPECT_EQ(m_research.iconStates[0][40], 3);
            EXPECT_EQ(m_research.iconStates[0][31], 2);
            EXPECT_EQ(m_research.queues[0], std::vector<std::int32_t>{31});
            EXPECT_EQ(m_research.autoChecks[0], true);
        }
        // The rate control is moved in one case only, when the load has forced the rate to 0. A
        // player with money keeps the saved rate and the control gets no call.
        EXPECT_EQ(m_research.rateControls, c.rate == 0.0f ? std::vector<int>{0} : std::vector<int>{});
    }
}

// The turn's close clears the units' total while their upkeep stays; a load whose research
// spending still matches keeps that record as saved rather than recomputing the totals.
TEST_F(FactionDescriptionsTest, LoadingKeepsTheSavedTotalsWhenTheResearchSpendingMatches) {
    CMANFaction saved(3);
    Access::Fill(saved);
    saved.GetFactionData().credits = 100.0f;
    saved.GetFactionData().researchCost = 0.0f;  // no territory researches: it matches
    // An upkeep of 500 beside a units' total of 0 is the state to be kept. If the load recomputed
    // the totals, the two would no longer stand like this and the bytes would differ.
    saved.GetFactionData().unitsMaintenanceCost = 500.0f;
    saved.GetFactionData().unitsTotalCost = 0.0f;
    saved.GetFactionData().totalExpenses = 500.0f;
    const auto written = Bytes(saved);
    CMANFaction back(3);
    ASSERT_TRUE(ReadBytes(written, back));
    EXPECT_EQ(back.GetFactionData().unitsTotalCost, 0.0f);
    EXPECT_EQ(back.GetFactionData().totalExpenses, 500.0f);
    EXPECT_EQ(Bytes(back), written);
}

// The zones are added between two writes of the same faction, so any trace of them would change
// the bytes. The zone class still has a descriptor with two parts, but a faction's saved data
// cannot bring its zones back.
TEST_F(FactionDescriptionsTest, ZonesAreNeverWritten) {
    CMANFaction f(3);
    const auto without = Bytes(f);
    Access::Zones(f).emplace_back(0, 12);
    Access::Zones(f).emplace_back(1, 3);
    EXPECT_EQ(Bytes(f), without);
    EXPECT_EQ(CClassDescriptor<MANTerritoryZone>::GetInstancePtr()->GetPartCount(), 2u);
    EXPECT_EQ(CClassDescriptor<MANTerritoryZone>::GetInstancePtr()->GetClassName(), "MANTerritoryZone");
}

TEST_F(FactionDescriptionsTest, AFactionRefusesStrategicResourcesThatAreNotItsOwn) {
    CMANFaction f(3);
    // Written with no object in member 21.
    CMANManagerStrategicResources* own = Access::Resources(f);
    Access::Resources(f) = nullptr;
    const auto written = Bytes(f);
    // The faction has its own object again before the end of the test; the member is empty only
    // for the one write above.
    Access::Resources(f) = own;
    CMANFaction back(3);
    CMANManagerStrategicResources* kept = back.GetStrategicResources();
    std::string error;
    const BitStream stream(written.data(), static_cast<std::uint32_t>(written.size()), true);
    // The load has to fail here rather than accept an empty pointer, with a message that names the
    // object. The last check shows that the refused value did not replace the pointer the target
    // faction already had.
    EXPECT_FALSE(archivetest::Read(stream, back, &error));
    EXPECT_NE(error.find("strategic resources"), std::string::npos) << error;
    EXPECT_EQ(back.GetStrategicResources(), kept);
}

TEST_F(FactionDescriptionsTest, ManagerSlotsKeepTheirOwnership) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFactions();
    // Makes slot 9 differ from slot 10 by exactly 5 credits. After the load the two are compared
    // with each other, which would show slots read in the wrong order without depending on the
    // starting amount.
    factions->GetFaction(9)->AddCredits(5.0f);
    factions->DeleteFaction(30);
    // Brings each faction's research spending to the value a load computes, so that the second
    // write can match the first. Slot 30 is already empty, hence the null test.
    for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation)
        if (CMANFaction* faction = factions->GetFaction(nation)) faction->UpdateResearchCost();
    const auto written = Bytes(*factions);

    CMANFactionManager::ReleaseInstance();
    factions = CMANFactionManager::GetInstancePtr();
    // The manager loads into factions that exist and refuses to make one for an empty slot, so the
    // slots must be filled before the read. The opposite case is allowed: slot 30 holds a faction
    // here and is empty in the save.
    factions->CreateFactions();
    ASSERT_NE(factions->GetFaction(30), nullptr);
    ASSERT_TRUE(ReadBytes(written, *factions));
    // The start-up's faction is kept aside, freed with the manager.
    EXPECT_EQ(factions->GetFaction(30), nullptr);
    EXPECT_EQ(factions->GetDroppedFactionCount(), 1u);
    EXPECT_FLOAT_EQ(factions->GetFaction(9)->GetCredits(), factions->GetFaction(10)->GetCredits() + 5.0f);
    EXPECT_EQ(Bytes(*factions), written);
    std::string error;
    EXPECT_TRUE(factions->CheckLoadedFactions(error)) << error;
    factions->Clear();
    EXPECT_EQ(factions->GetDroppedFactionCount(), 0u);
}

TEST_F(FactionDescriptionsTest, ManagerRefusesOneFactionInTwoSlotsAndANewFactionForAnEmptySlot) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFactions();
    CMANFaction* first = factions->GetFaction(0);
    // Slot 0 a new object, slot 1 the same object again, the rest empty; then its body.
    CodeList aliased;
    aliased.Pointer(2, 2).Pointer(2, 3);
    // The stream needs an entry for each of the 47 slots, in slot order. An empty slot is written
    // as 0.
    for (int nation = 2; nation < 47; ++nation) aliased.Pointer(0, 3);
    std::vector<unsigned char> stream = codelist::Bytes(aliased);
    CMANFaction* second = factions->GetFaction(1);
    EXPECT_FALSE(ReadBytes(stream, *factions));
    // A refused load must leave the slots as they were. Had the shared object been taken over, two
    // slots would point at one faction and the manager would own it twice.
    EXPECT_EQ(factions->GetFaction(0), first);
    EXPECT_EQ(factions->GetFaction(1), second);

    // A new object for a slot that holds none.
    factions->DeleteFaction(0);
    CodeList fresh;
    fresh.Pointer(2, 2);
    for (int nation = 1; nation < 47; ++nation) fresh.Pointer(0, 3);
    EXPECT_FALSE(ReadBytes(codelist::Bytes(fresh), *factions));
    EXPECT_EQ(factions->GetFaction(0), nullptr);
}

TEST_F(FactionDescriptionsTest, LoadChecksFindIdsAndEnumerationsOutOfRange) {
    struct Case {
        const char* what;
        void (*spoil)(CMANFaction&);
    };
    // Each case spoils one member of a new faction, and many take the first value past the limit:
    // 201 for the attitude, 47 for a nation, 15 for a raw material. The values of Fill give the
    // accepted side, for example relation state 3 against the refused 4.
    const Case cases[] = {
        {"relation state", [](CMANFaction& f) { Access::Relation(f, 4).factionStatus = 4; }},
        {"attitude level", [](CMANFaction& f) { Access::Relation(f, 4).zrStatus = -1; }},
        {"attitude", [](CMANFaction& f) { Access::Relation(f, 4).attitude = 201; }},
        {"treaty nation", [](CMANFaction& f) {
             TTreaty t;
             t.secondNation = 47;
             Access::Relation(f, 4).treaties.push_back(t);
         }},
        {"treaty kind", [](CMANFaction& f) {
             TTreaty t;
             t.kind = 24;
             Access::Lists(f)[0].push_back(t);
         }},
        {"treaty state", [](CMANFaction& f) {
             TTreaty t;
             t.state = 3;
             Access::Lists(f)[0].push_back(t);
         }},
        {"treaty raw material", [](CMANFaction& f) {
             TTreaty t;
             t.resource = 15;
             Access::Lists(f)[0].push_back(t);
         }},
        {"treaty technology", [](CMANFaction& f) {
             TTreaty t;
             // One past the last technology, whose index is 40. Higher numbers are not all
             // refused: the loan made by Fill carries 42 and passes the same check.
             t.technology = 41;
             Access::Lists(f)[0].push_back(t);
         }},
        {"number of treaty lists", [](CMANFaction& f) { Access::Lists(f).resize(3); }},
        {"queued technology", [](CMANFaction& f) {
             TechnologyElem e;
             e.technology = 41;
             Access::Queue(f).push_back(e);
         }},
        {"technology value", [](CMANFaction& f) { Access::SetTag(f, 41); }},
        {"research rate", [](CMANFaction& f) { Access::SetRate(f, 1.5f); }},
    };
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFactions();
    std::string error;
    EXPECT_TRUE(factions->CheckLoadedFactions(error)) << error;
    CMANFaction filled(3);
    Access::Fill(filled);
    EXPECT_TRUE(filled.CheckLoadedValues(error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMANFaction f(3);
        c.spoil(f);
        EXPECT_FALSE(f.CheckLoadedValues(error));
        EXPECT_FALSE(error.empty());
    }
    // The manager's check goes through its factions and puts the number of the failing one into
    // the message, so a bad save can be traced to its slot.
    Access::Relation(*factions->GetFaction(12), 0).factionStatus = 9;
    EXPECT_FALSE(factions->CheckLoadedFactions(error));
    EXPECT_NE(error.find("Faccion 12"), std::string::npos) << error;
}

}  // namespace
