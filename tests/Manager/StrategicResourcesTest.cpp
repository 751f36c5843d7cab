// A faction's strategic resources: the rebuild from money, blocked unit types and petroleum, the
// urgency thresholds, the trading questions built on the list, and its saved layout.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/StrategicResources.h"
#include "ReferenceArchive.h"
#include "Serialization/Serialization.h"
#include "TerritoryQueriesSupport.h"
#include "../Serialization/ArchiveTestSupport.h"

namespace {

using SR = CMANManagerStrategicResources;
using Entry = SR::StrategicResource;

// Nation 3 owns every territory the tests count; unit models are numbered upward from 300, one
// record pair per model.
constexpr int kNation = 3;
constexpr int kFirstUnit = 300;

// Starts each test from a faction that lacks nothing: one territory, 1 of each raw material, 500
// petroleum, 5000 credits and no technologies. A test then takes away or demands just what it is
// about, so an entry in the rebuilt list can be traced to that one change.
class StrategicResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The target source is static and outlives a test, so it is cleared here and again in
        // TearDown; otherwise one test's target would put a money entry into another's list.
        SR::SetMoneyTargetSource(nullptr);
        factions = CMANFactionManager::GetInstancePtr();
        home = &world.Territory(1, kNation, false, {3});
        world.Territory(2, kNation, false, {3});
        world.Territory(3, kNation, false, {1, 2});
        faction = factions->CreateFaction(kNation);
        // Only the home territory counts unless a test adds another.
        while (!faction->GetTerritories().empty()) faction->RemoveTerritory(faction->GetTerritories().back());
        faction->AddTerritory(home);
        for (int r = 0; r < SR::kRawMaterials; ++r) faction->SetRawMaterialAmount(r, 1);
        // Set after the loop so that 500 stands. With only 1, below the reserve of 200, every
        // rebuild would carry a petroleum entry.
        faction->SetRawMaterialAmount(SR::kPetroleum, 500);
        // AddCredits takes a difference, so adding the target minus the current balance sets an
        // exact amount whatever the faction was created with. The other tests use the same form.
        faction->AddCredits(5000.0f - faction->GetCredits());
        for (int t = 0; t < SR::kTechnologies; ++t) faction->SetTechnology(t, false);
    }
    void TearDown() override { SR::SetMoneyTargetSource(nullptr); }

    // A unit model of the faction with both table records.
    static TF_MANUnit& Unit(int model, std::initializer_list<int> raws = {}, std::initializer_list<int> techs = {},
                            int unitClass = 0, int unitType = 0, int potential = 10) {
        // The battle record has to be created first, because the next line looks it up to fill in
        // its values. The returned reference is the live campaign record, so a test may add
        // requirements to it up to the next rebuild.
        QueryWorld::UnitRecord(model, unitClass, unitType);
        TF_RTSUnit* battle = CFixedDataManager::GetInstancePtr()->GetUnitData(model);
        battle->value = potential;
        battle->valueCopy = potential;
        TF_MANUnit* campaign = CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(model);
        for (int r : raws) campaign->rawMaterials[static_cast<std::size_t>(r)] = true;
        for (int t : techs) campaign->requirements.technologies[static_cast<std::size_t>(t)] = true;
        return *campaign;
    }
    // Rebuilds and returns the faction's own list. The result is good for one comparison; a later
    // call changes the same list.
    const std::vector<Entry>& Rebuilt() {
        faction->GetStrategicResources()->Recalculate();
        return faction->GetStrategicResources()->GetResources();
    }

    QueryWorld world;
    CMANFactionManager* factions = nullptr;
    CMANFaction* faction = nullptr;
    C_MANTerritory* home = nullptr;
};

TEST_F(StrategicResourcesTest, NothingLackingGivesAnEmptyList) {
    Unit(kFirstUnit);
    // Needs raw material 2, which is held, and technology 4, which is granted just below. Both
    // conditions are met, so this unit blocks nothing.
    Unit(kFirstUnit + 1, {2}, {4});
    faction->SetTechnology(4, true);
    SR* resources = faction->GetStrategicResources();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->GetFaction(), faction);
    resources->Add({SR::kMoney, -1, 5, SR::kPriorityHigh});  // a stale entry goes
    EXPECT_TRUE(Rebuilt().empty());
    EXPECT_EQ(faction->GetMoneyNeededFromOtherNations(), 0.0f);
    EXPECT_EQ(faction->GetPetroleumNeededFromOtherNations(), 0);
}

// A pair is one territory and one unit type that cannot be built there for want of the item. One
// or two pairs give low urgency, three to five medium, six or more high. The amount of such an
// entry stays 1 however many pairs there are.
TEST_F(StrategicResourcesTest, UrgencyFollowsTheNumberOfBlockedPairs) {
    EXPECT_EQ(SR::PriorityOfCount(1), SR::kPriorityLow);
    EXPECT_EQ(SR::PriorityOfCount(2), SR::kPriorityLow);
    EXPECT_EQ(SR::PriorityOfCount(3), SR::kPriorityMedium);
    EXPECT_EQ(SR::PriorityOfCount(5), SR::kPriorityMedium);
    EXPECT_EQ(SR::PriorityOfCount(6), SR::kPriorityHigh);
    // Raw material r is needed by the first count[r] unit types, and held by nobody.
    const int counts[] = {1, 2, 3, 5, 6};
    for (int u = 0; u < 6; ++u) {
        TF_MANUnit& unit = Unit(kFirstUnit + u);
        // Unit u needs raw material r while u is below counts[r]. Raw material 3 has count 5, so
        // units 0 to 4 need it and unit 5 does not: five pairs, medium.
        for (int r = 0; r < 5; ++r)
            if (u < counts[r]) unit.rawMaterials[static_cast<std::size_t>(r)] = true;
        // Three units ask for technology 20: three pairs and medium with one territory, six pairs
        // and high with two.
        if (u < 3) unit.requirements.technologies[20] = true;
        unit.requirements.technologies[21] = true;  // owned: never asked for
    }
    faction->SetTechnology(21, true);
    // SetUp gave the faction one of each, and a held material blocks nothing, so the five under
    // test are emptied.
    for (int r = 0; r < 5; ++r) faction->SetRawMaterialAmount(r, 0);
    struct Case {
        int territories;
        std::vector<Entry> expected;
    } const cases[] = {
        {1,
         {{SR::kRawMaterial, 0, 1, SR::kPriorityLow},
          {SR::kRawMaterial, 1, 1, SR::kPriorityLow},
          {SR::kRawMaterial, 2, 1, SR::kPriorityMedium},
          {SR::kRawMaterial, 3, 1, SR::kPriorityMedium},
          {SR::kRawMaterial, 4, 1, SR::kPriorityHigh},
          {SR::kTechnology, 20, 1, SR::kPriorityMedium}}},
        // Each territory counts again: the pairs double.
        {2,
         {{SR::kRawMaterial, 0, 1, SR::kPriorityLow},
          {SR::kRawMaterial, 1, 1, SR::kPriorityMedium},
          {SR::kRawMaterial, 2, 1, SR::kPriorityHigh},
          {SR::kRawMaterial, 3, 1, SR::kPriorityHigh},
          {SR::kRawMaterial, 4, 1, SR::kPriorityHigh},
          {SR::kTechnology, 20, 1, SR::kPriorityHigh}}},
    };
    // The rows build on each other: the territory added for the second stays, so the row with one
    // territory must run first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.territories);
        // Doubling moves raw material 1 from two pairs to four, low to medium, and raw material 2
        // from three to six, medium to high. Raw material 0 only reaches two and stays low.
        if (c.territories == 2) faction->AddTerritory(CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(2));
        EXPECT_EQ(Rebuilt(), c.expected);
    }
}

// Two separate rules can ask for petroleum: a unit type blocked by an empty stock, and a stock
// below 200. The second needs no blocked unit.
TEST_F(StrategicResourcesTest, PetroleumBelowTheReserveIsAlwaysAsked) {
    Unit(kFirstUnit, {SR::kPetroleum});
    faction->SetRawMaterialAmount(SR::kPetroleum, 0);
    // At stock 0 both rules apply. The blocked pair gives amount 1 at low urgency and comes first,
    // then the reserve gives 200 at high urgency.
    const std::vector<Entry> none = {{SR::kRawMaterial, 9, 1, SR::kPriorityLow}, {SR::kRawMaterial, 9, 200, SR::kPriorityHigh}};
    EXPECT_EQ(Rebuilt(), none);
    // The first petroleum entry answers the question.
    EXPECT_EQ(faction->GetPetroleumNeededFromOtherNations(), 1);
    // One short of the reserve. The unit is no longer blocked, so only the reserve entry is left,
    // and it asks for the full 200, not for the missing 1.
    faction->SetRawMaterialAmount(SR::kPetroleum, 199);
    const std::vector<Entry> some = {{SR::kRawMaterial, 9, 200, SR::kPriorityHigh}};
    EXPECT_EQ(Rebuilt(), some);
    EXPECT_EQ(faction->GetPetroleumNeededFromOtherNations(), 200);
    // The limit is strict: exactly 200 is enough.
    faction->SetRawMaterialAmount(SR::kPetroleum, 200);
    EXPECT_TRUE(Rebuilt().empty());
}

// Every row has one unit type that needs the missing raw material 6. An entry may appear only if
// that material is what stops the unit; a unit ruled out for another reason must not make the
// faction ask for it.
TEST_F(StrategicResourcesTest, UnitsThatCouldNotBeBuiltThereDoNotCount) {
    struct Case {
        const char* what;
        int unitClass;
        int unitType;
        int potential;
        bool building;
        bool coastal;
        bool counts;
    } const cases[] = {
        {"land unit", 0, 0, 10, false, false, true},
        {"naval unit inland", 4, 0, 10, false, false, false},
        {"naval unit on the coast", 4, 0, 10, false, true, true},
        {"aircraft without an airfield", 2, 0, 10, false, false, false},
        {"gunner", 0, 7, 10, false, false, false},
        {"driver", 0, 9, 10, false, false, false},
        {"general", 0, 11, 10, false, false, false},
        {"hero", 0, 39, 10, false, false, false},
        {"no ranking values", 0, 0, 0, false, false, false},
        {"a missing building", 0, 0, 10, true, false, false},
    };
    world.Territory(4, 46, true, {5});
    // Territory 5 serves as the coast through its neighbour 4, while home borders only territory
    // 3. The naval rows differ in nothing but this.
    C_MANTerritory& coast = world.Territory(5, kNation, false, {4});
    faction->SetRawMaterialAmount(6, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are removed whichever one the row before used, so exactly one territory is left.
        // One territory and one unit type make one pair, hence the low urgency expected below.
        faction->RemoveTerritory(home);
        faction->RemoveTerritory(&coast);
        faction->AddTerritory(c.coastal ? &coast : home);
        // Dropping both tables removes the unit of the row before, which has the same model
        // number. Without this its class, type or building requirement could carry over. Unit()
        // fills them again through GetInstancePtr.
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        TF_MANUnit& unit = Unit(kFirstUnit, {6}, {}, c.unitClass, c.unitType, c.potential);
        // No test territory has this building, so the unit is held back by more than the raw
        // material and does not count.
        if (c.building) unit.requirements.buildings[3] = true;
        const std::vector<Entry> expected =
            c.counts ? std::vector<Entry>{{SR::kRawMaterial, 6, 1, SR::kPriorityLow}} : std::vector<Entry>{};
        EXPECT_EQ(Rebuilt(), expected);
    }
}

// SetNeeds throws away what was listed, here a technology entry, and writes at most two entries,
// money before petroleum, both at high urgency.
TEST_F(StrategicResourcesTest, NeedsSetDirectlyReplaceTheList) {
    SR* resources = faction->GetStrategicResources();
    resources->Add({SR::kTechnology, 3, 1, SR::kPriorityLow});
    // Money is cut to a whole number, 55.75 to 55, and the faction's money question then answers
    // 55.
    resources->SetNeeds(55.75f, 7);
    const std::vector<Entry> both = {{SR::kMoney, -1, 55, SR::kPriorityHigh}, {SR::kRawMaterial, 9, 7, SR::kPriorityHigh}};
    EXPECT_EQ(resources->GetResources(), both);
    EXPECT_EQ(faction->GetMoneyNeededFromOtherNations(), 55.0f);
    EXPECT_EQ(faction->GetPetroleumNeededFromOtherNations(), 7);
    // 0.5 is cut to 0, and a need of 0 makes no entry, so the list ends up empty rather than
    // holding zero amounts.
    resources->SetNeeds(0.5f, 0);
    EXPECT_TRUE(resources->GetResources().empty());
}

TEST_F(StrategicResourcesTest, MoneyBelowTheTargetComesFirst) {
    // The target depends on the nation. With 400 credits the gap is 1000.75 - 400 = 600.75, which
    // is listed as 600.
    SR::SetMoneyTargetSource([](int nation) { return nation == kNation ? 1000.75f : 0.0f; });
    faction->AddCredits(400.0f - faction->GetCredits());
    faction->SetRawMaterialAmount(SR::kPetroleum, 10);
    const std::vector<Entry> expected = {{SR::kMoney, -1, 600, SR::kPriorityHigh},
                                         {SR::kRawMaterial, 9, 200, SR::kPriorityHigh}};
    EXPECT_EQ(Rebuilt(), expected);
    EXPECT_EQ(faction->GetMoneyNeededFromOtherNations(), 600.0f);
    // Credits equal to the target leave no money entry. The one entry that remains is petroleum,
    // still at 10.
    faction->AddCredits(1000.75f - faction->GetCredits());
    EXPECT_EQ(Rebuilt().size(), 1u);
}

// The richer the faction, the less urgent the items it wants: up to 10000 credits only high
// urgency, above that medium too, and above 50000 low as well. Results run from most to least
// urgent, so raw materials come out as 2, 1, 0 and not by id.
TEST_F(StrategicResourcesTest, WantedItemsFollowTheWealthLevel) {
    // Raw 0 blocks one pair (priority 2), raw 1 three (1), raw 2 six (0); technology 30 three.
    for (int u = 0; u < 6; ++u) {
        TF_MANUnit& unit = Unit(kFirstUnit + u, {2});
        if (u < 3) unit.rawMaterials[1] = true;
        if (u < 1) unit.rawMaterials[0] = true;
        if (u < 3) unit.requirements.technologies[30] = true;
        // All six units also lack petroleum. That is six pairs and high urgency, so only its
        // special treatment can keep it out of the wanted lists.
        unit.rawMaterials[SR::kPetroleum] = true;
    }
    for (int r : {0, 1, 2, SR::kPetroleum}) faction->SetRawMaterialAmount(r, 0);
    struct Case {
        float credits;
        std::vector<int> raws;
        std::vector<int> techs;
    } const cases[] = {
        {10000.0f, {2}, {}},
        {10001.0f, {2, 1}, {30}},
        {50001.0f, {2, 1, 0}, {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credits);
        faction->AddCredits(c.credits - faction->GetCredits());
        // Starts at -1, which no list size can equal, so a call that failed to write the count
        // would show.
        int count = -1;
        EXPECT_EQ(faction->GetNonAvailableRawMaterials(count), c.raws);
        EXPECT_EQ(count, static_cast<int>(c.raws.size()));
        EXPECT_EQ(faction->GetNonAvailableTechnologies(count), c.techs);
        EXPECT_EQ(count, static_cast<int>(c.techs.size()));
        // Runs past both ends of the ids in use, since an id out of range must answer no.
        for (int r = -1; r <= 15; ++r) {
            const bool wanted = std::find(c.raws.begin(), c.raws.end(), r) != c.raws.end();
            EXPECT_EQ(faction->IsWantedRawMaterial(r), wanted) << r;
        }
        EXPECT_EQ(faction->IsWantedTechnology(30), !c.techs.empty());
        EXPECT_FALSE(faction->IsWantedTechnology(31));
        EXPECT_FALSE(faction->IsWantedTechnology(41));
        EXPECT_FALSE(faction->IsWantedTechnology(-1));
    }
    // Petroleum is asked for separately, never as a wanted raw material.
    EXPECT_FALSE(faction->IsWantedRawMaterial(SR::kPetroleum));
    // The entry for the blocked units, amount 1, stands before the reserve entry of 200, and the
    // first one answers.
    EXPECT_EQ(faction->GetPetroleumNeededFromOtherNations(), 1);
}

// The count, then type, id, amount and priority of every record.
std::string ExpectedBits(const std::vector<Entry>& list) {
    testsupport::ReferenceArchive a;
    a.Value(static_cast<std::uint32_t>(list.size()), 0xFFFFFFFFu);
    for (const Entry& e : list) {
        a.Value(static_cast<std::uint32_t>(e.type), 0xFFFFFFFFu);
        a.Int(e.id);
        a.Int(e.amount);
        a.Value(static_cast<std::uint32_t>(e.priority), 0xFFFFFFFFu);
    }
    return a.Finish();
}

TEST_F(StrategicResourcesTest, SavedLayoutBitForBit) {
    EXPECT_EQ(CClassDescriptor<SR>::GetInstancePtr()->GetClassName(), "CMANManagerStrategicResources");
    // The single part is the list. The owning faction is not saved, which is why a read leaves it
    // alone.
    EXPECT_EQ(CClassDescriptor<SR>::GetInstancePtr()->GetPartCount(), 1u);
    EXPECT_EQ(CClassDescriptor<Entry>::GetInstancePtr()->GetClassName(), "CMANManagerStrategicResources::StrategicResource");
    EXPECT_EQ(CClassDescriptor<Entry>::GetInstancePtr()->GetPartCount(), 4u);

    // An empty list still writes its count, 0.
    SR empty(faction);
    EXPECT_EQ(archivetest::WriteBits(empty), ExpectedBits({}));
    SR three(faction);
    three.Add({SR::kMoney, -1, 600, SR::kPriorityHigh});
    three.Add({SR::kTechnology, 40, 1, SR::kPriorityMedium});
    three.Add({SR::kRawMaterial, 9, 200, SR::kPriorityHigh});
    EXPECT_EQ(archivetest::WriteBits(three), ExpectedBits(three.GetResources()));
    // The credits record codes its id -1 as 0x7FFFFFFF and its type and priority as 0.
    testsupport::ReferenceArchive one;
    // Spelled out value by value, so that a mistake in ExpectedBits cannot hide: the count, then
    // the four fields of one record.
    one.Value(1, 0xFFFFFFFFu);
    one.Value(0, 0xFFFFFFFFu);
    one.Value(0x7FFFFFFFu, 0xFFFFFFFFu);
    // Signed values are coded with the top bit flipped: 600 becomes 600 ^ 0x80000000, and by the
    // same rule -1, which is 0xFFFFFFFF, becomes 0x7FFFFFFF.
    one.Value(600u ^ 0x80000000u, 0xFFFFFFFFu);
    one.Value(0, 0xFFFFFFFFu);
    SR money(faction);
    money.Add({SR::kMoney, -1, 600, SR::kPriorityHigh});
    EXPECT_EQ(archivetest::WriteBits(money), one.Finish());
}

TEST_F(StrategicResourcesTest, ReadingResizesTheListAndKeepsTheOwner) {
    SR two(faction);
    two.Add({SR::kRawMaterial, 3, 1, SR::kPriorityMedium});
    two.Add({SR::kTechnology, 7, 1, SR::kPriorityLow});
    const std::vector<unsigned char> twoBytes = archivetest::Bytes(two);
    // Longer than the saved list and without an owner, so the read has to drop three entries and
    // must keep the null owner.
    SR five(nullptr);
    for (int i = 0; i < 5; ++i) five.Add({SR::kMoney, i, i, SR::kPriorityHigh});
    ASSERT_TRUE(archivetest::ReadBytes(twoBytes, five));
    EXPECT_EQ(five.GetResources(), two.GetResources());
    EXPECT_EQ(five.GetFaction(), nullptr);
    // Writing the result again must give the same bytes, with nothing left over from the five old
    // entries.
    EXPECT_EQ(archivetest::Bytes(five), twoBytes);

    // A default record is (0, -1, -1, 2); four of them appended, then all overwritten.
    const Entry byDefault;
    EXPECT_EQ(byDefault, Entry(SR::kMoney, -1, -1, SR::kPriorityLow));
    SR four(faction);
    four.Add({SR::kMoney, -1, 12, SR::kPriorityHigh});
    four.Add({SR::kRawMaterial, 14, 1, SR::kPriorityLow});
    four.Add({SR::kTechnology, 0, 1, SR::kPriorityMedium});
    four.Add({SR::kRawMaterial, 9, 200, SR::kPriorityHigh});
    // Starts empty, so here the read has to grow the list, the opposite of the case above.
    SR into(faction);
    ASSERT_TRUE(archivetest::ReadBytes(archivetest::Bytes(four), into));
    EXPECT_EQ(into.GetResources(), four.GetResources());
    EXPECT_EQ(into.GetFaction(), faction);
    // Codes outside the listed values are kept as read.
    SR odd(faction);
    // 7 and 9 name no type or priority. The read neither rejects nor clamps them.
    odd.Add({static_cast<SR::StrategicResourceType>(7), 1, 1, static_cast<SR::PriorityType>(9)});
    SR oddRead(faction);
    ASSERT_TRUE(archivetest::ReadBytes(archivetest::Bytes(odd), oddRead));
    EXPECT_EQ(oddRead.GetResources(), odd.GetResources());
}

}  // namespace
