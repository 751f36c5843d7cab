// The territory's saved layout against bits worked out by hand, what reading a territory does to
// the factions (lists, building counts, automatic flags) and the refusals of corrupt territories.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "ReferenceStream.h"
#include "Serialization/ArchiveTestSupport.h"
#include "Serialization/Quantizer.h"
#include "TerritoryWorldSupport.h"

namespace {

using territoryworld::T_World;
using territoryworld::TableTest;
using territoryworld::WorldTest;

// Expected floats take their code from the default quantizer, so the golden bits pin down the
// layout of a territory and not the quantizer's own rounding.
std::uint32_t FloatCode(float value) { return TDefaultQuantizer<float>::Quantize(value); }

// What one territory body says, as the reference stream writes it.
struct Body {
    // The defaults form a body that reads without error, so a test changes just the fields it is
    // about and any refusal comes from that change.
    std::int32_t owner = 5;
    std::uint32_t affinityCount = 47;
    std::uint32_t buildingCount = 0;
    std::vector<std::uint32_t> kinds;
    bool automaticTaxes = true;
    bool automaticBuildings = false;
    bool automaticUnits = true;

    // The order of these writes is the saved layout. The fields carry no names, so moving one
    // shifts everything behind it. The building count is written apart from the kinds, which lets
    // a test announce 24 buildings and supply none.
    std::string Bits() const {
        referencestream::CStream s;
        s.Plain(17);
        s.Plain(49999);
        s.Bool(automaticTaxes);
        s.Bool(automaticBuildings);
        s.Bool(automaticUnits);
        s.Int(owner);
        s.Int(123456);
        for (int flag = 0; flag < 4; ++flag) s.Bool(true);
        s.Plain(affinityCount);
        // A different value for each nation, so that a swapped or skipped entry shows. They run
        // from -200 for nation 0 to 214 for nation 46 and change sign between 22 (-2) and 23 (7).
        for (std::uint32_t n = 0; n < affinityCount; ++n) s.Int(static_cast<std::int32_t>(n) * 9 - 200);
        s.Plain(FloatCode(0.35f));
        s.Plain(FloatCode(812.25f));
        s.Plain(FloatCode(0.5f));
        s.Plain(buildingCount);
        for (std::uint32_t kind : kinds) s.Plain(kind);
        s.Plain(30);
        // Kind 3 alone differs from 100, which ties the value to its position in the list of 30.
        for (int kind = 0; kind < 30; ++kind) s.Plain(FloatCode(kind == 3 ? 42.5f : 100.0f));
        for (int list = 0; list < 4; ++list) s.Plain(0);  // two army lists, two queues
        s.Int(4);                                         // zone
        s.Plain(0);
        s.Plain(0);  // repairs, upgrades
        // This comes back as the paid unit type. It lies behind the owner and the lists, so a
        // wrong length anywhere before it would spoil the 77.
        s.Int(77);
        s.Int(5);
        return s.Bits();
    }
};

class TerritoryLoadTest : public WorldTest {
protected:
    // The record is owned by m_records and handed out by reference, because the territory made
    // from it keeps pointing at it.
    TF_MANTerritory& Record(int id, bool sea, const std::vector<int>& kinds) {
        auto data = std::make_unique<TF_MANTerritory>();
        data->id = id;
        data->idNation = 3;
        data->Population = 4321;
        data->type = sea ? TERRITORY_TYPE_SEA : TERRITORY_TYPE_LAND;
        for (int kind : kinds) data->buildings[kind] = true;
        m_records.push_back(std::move(data));
        return *m_records.back();
    }
    // A fresh territory of nation owner from the record, as the campaign start-up makes it.
    C_MANTerritory& Territory(int owner, TF_MANTerritory& record) {
        m_territories.push_back(std::make_unique<C_MANTerritory>(record.id));
        C_MANTerritory& t = *m_territories.back();
        // The owner is set before InitFromData, which enters the territory and its start buildings
        // in the books of that owner. With the calls swapped, nation 3 could not be credited with
        // them.
        t.SetOwner(owner, true);
        t.SetData(&record);
        t.InitFromData();
        return t;
    }
    // The saved state of the golden body, owned by nation 5.
    C_MANTerritory& Saved(const std::vector<int>& kinds, const std::vector<int>& monuments) {
        C_MANTerritory& t = Territory(3, Record(9, false, kinds));
        // RemoveTerritoryFromOwner is given just the territory and finds the faction through its
        // owner. It therefore runs while the owner is still 3, and AddTerritoryToOwner runs once
        // it is 5.
        Factions()->RemoveTerritoryFromOwner(&t);
        t.SetOwner(5, true);
        Factions()->AddTerritoryToOwner(&t);
        TerritoryTestAccess::SetSaved(t);
        t.SetZoneIndex(4);
        // Monuments are put straight into the slots, past the data record and the faction's
        // counts, since the writer looks at the slots.
        for (int kind : monuments) TerritoryTestAccess::Buildings(t)[static_cast<std::size_t>(kind)] = Building(kind);
        return t;
    }
    // The factions list territories by raw pointer, so each territory leaves its list before it is
    // destroyed. The base class tears down last because the faction manager is still needed here.
    void TearDown() override {
        for (auto& t : m_territories) Factions()->RemoveTerritoryFromOwner(t.get());
        m_territories.clear();
        WorldTest::TearDown();
    }
    static bool Read(const std::string& bits, C_MANTerritory& t) {
        const std::vector<unsigned char> bytes = bitstring::Bytes(bits);
        return archivetest::ReadBytes(bytes, t);
    }
    static CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }
    static CMANFaction* Faction(int nation) { return Factions()->GetFaction(nation); }
    // Building ids start at 250, so kind 15 is id 265.
    static CMANBuilding* Building(int kind) { return CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(250 + kind); }
    // Every faction's count of every kind is the number of its territories with that kind standing.
    static void ExpectCountsMatchSlots() {
        // Nations run from 0 to 46, and a nation whose faction was never created has nothing to
        // compare. The slots are counted afresh from the listed territories, so a territory listed
        // twice or a count left with the old owner breaks the match.
        for (int nation = 0; nation < 47; ++nation) {
            const CMANFaction* f = Faction(nation);
            if (f == nullptr) continue;
            std::array<int, 30> slots{};
            for (const C_MANTerritory* t : f->GetTerritories())
                for (std::size_t kind = 0; kind < t->GetBuildings().size() && kind < 30; ++kind)
                    if (t->GetBuildings()[kind] != nullptr) ++slots[kind];
            for (int kind = 0; kind < 30; ++kind) EXPECT_EQ(f->GetBuildingCount(kind), slots[static_cast<std::size_t>(kind)]) << nation << " " << kind;
            // The research centre count is a second record of kind 15 and has to move together
            // with the general one.
            EXPECT_EQ(f->GetResearchCentreCount(), slots[15]) << nation;
        }
    }

    // Declared before m_territories, so the records are destroyed after the territories that point
    // at them. The unique_ptr keeps a record's address fixed when the vector grows.
    std::vector<std::unique_ptr<TF_MANTerritory>> m_records;
    std::vector<std::unique_ptr<C_MANTerritory>> m_territories;
};

TEST_F(TerritoryLoadTest, GoldenBitsOfATerritoryBody) {
    struct Case {
        std::vector<int> kinds;
        std::vector<int> monuments;
        std::vector<std::uint32_t> saved;
    };
    // Monuments (23..29) are never written; the others as plain codes in slot order.
    const Case cases[] = {{{}, {}, {}}, {{}, {25}, {}}, {{3, 11}, {25}, {3, 11}}, {{0, 15, 22}, {23, 29}, {0, 15, 22}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved.size() << " saved buildings");
        C_MANTerritory& t = Saved(c.kinds, c.monuments);
        Body body;
        body.buildingCount = static_cast<std::uint32_t>(c.saved.size());
        body.kinds = c.saved;
        // In the last case five buildings stand, 0, 15, 22, 23 and 29, but the count written must
        // be 3: it covers the kinds that follow it, not the occupied slots.
        EXPECT_EQ(archivetest::WriteBits(t), body.Bits());
        Factions()->RemoveTerritoryFromOwner(&t);
        m_territories.pop_back();
    }
}

TEST_F(TerritoryLoadTest, ReadingKeepsEveryFactionsCountsEqualToItsSlots) {
    // Kinds 2 and 15 (a research centre) stood in the fresh territory of nation 3; the save gives it
    // to nation 5 with kinds 2 and 11. Then the same save is read again over the loaded territory.
    C_MANTerritory& t = Territory(3, Record(9, false, {2, 15}));
    ASSERT_TRUE(Faction(3)->HasTerritory(&t));
    ASSERT_EQ(Faction(3)->GetBuildingCount(15), 1);
    // Taken before the loop, so both passes are measured against the same numbers. Reading moves a
    // standing research centre from nation 3 to nation 5, which must leave both change counters as
    // they were.
    const int changes3 = Faction(3)->GetResearchCentreChanges();
    const int changes5 = Factions()->CreateFaction(5)->GetResearchCentreChanges();
    Body body;
    body.buildingCount = 2;
    body.kinds = {2, 11};
    // The first pass moves the territory from nation 3 to 5. In the second it already belongs to 5
    // with kinds 2, 11 and 15 counted, so a read that added without taking away first would give
    // counts of 2.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(Read(body.Bits(), t));
        EXPECT_EQ(t.GetOwner(), 5);
        EXPECT_FALSE(Faction(3)->HasTerritory(&t));
        // Counting the pointer catches a double entry, which HasTerritory would not tell from a
        // single one.
        EXPECT_EQ(std::count(Faction(5)->GetTerritories().begin(), Faction(5)->GetTerritories().end(), &t), 1);
        EXPECT_EQ(Faction(3)->GetBuildingCount(2), 0);
        EXPECT_EQ(Faction(3)->GetResearchCentreCount(), 0);
        // Slot 15 is not named by the save and stays: it now counts for nation 5.
        EXPECT_EQ(Faction(5)->GetBuildingCount(2), 1);
        EXPECT_EQ(Faction(5)->GetBuildingCount(11), 1);
        EXPECT_EQ(Faction(5)->GetBuildingCount(15), 1);
        ExpectCountsMatchSlots();
        // The change history is saved with the faction; a load does not add to it.
        EXPECT_EQ(Faction(3)->GetResearchCentreChanges(), changes3);
        EXPECT_EQ(Faction(5)->GetResearchCentreChanges(), changes5);
    }
}

TEST_F(TerritoryLoadTest, OwnersListsAndAutomaticFlagsAfterReading) {
    Body body;
    body.owner = 5;
    body.automaticTaxes = true;
    body.automaticBuildings = false;
    body.automaticUnits = true;
    // A computer owner keeps the saved flags; a human owner hands the territory its own settings.
    for (const bool human : {false, true}) {
        SCOPED_TRACE(human);
        CMANFaction* owner = Factions()->CreateFaction(5);
        // The owner's settings are the exact opposite of the saved flags: buildings on, units and
        // taxes off. Each flag therefore shows which side won, and for a human owner all three
        // must flip.
        owner->SetControledByOnePlayer(human);
        owner->EnableAutomaticBuildingConstruction();
        owner->DisableAutomaticUnitConstruction();
        owner->DisableAutomaticTaxesControl();
        C_MANTerritory& t = Territory(5, Record(9, false, {}));
        ASSERT_TRUE(Read(body.Bits(), t));
        EXPECT_EQ(std::count(owner->GetTerritories().begin(), owner->GetTerritories().end(), &t), 1);
        EXPECT_EQ(t.IsAutomaticBuildingConstruction(), human);
        EXPECT_EQ(t.IsAutomaticUnitConstruction(), !human);
        EXPECT_EQ(t.IsAutomaticTaxesControl(), !human);
        // The members after the insertion keep their saved values.
        EXPECT_EQ(t.GetPaidUnitType(), 77);
        EXPECT_FLOAT_EQ(t.GetResearchRate(), 0.5f);
        EXPECT_EQ(t.GetZoneIndex(), 4);
        // Faction 5 outlives the pass, so it returns to computer control before the sea territory
        // below is read with the same owner.
        owner->SetControledByOnePlayer(false);
        Factions()->RemoveTerritoryFromOwner(&t);
        m_territories.pop_back();
    }

    // A sea territory takes its loaded owner but joins no list.
    C_MANTerritory& sea = Territory(46, Record(10, true, {}));
    ASSERT_TRUE(Read(body.Bits(), sea));
    EXPECT_EQ(sea.GetOwner(), 5);
    for (int nation = 0; nation < 47; ++nation) {
        if (const CMANFaction* f = Faction(nation)) {
            EXPECT_FALSE(f->HasTerritory(&sea)) << nation;
        }
    }
}

TEST_F(TerritoryLoadTest, CorruptTerritoriesAreRefused) {
    struct Case {
        const char* name;
        Body body;
    };
    std::vector<Case> cases;
    Body b;
    // Owners index the factions 0 to 46, so 47 and -1 are the nearest values outside on either
    // side.
    b.owner = 47;
    cases.push_back({"owner 47", b});
    b = Body();
    b.owner = -1;
    cases.push_back({"owner -1", b});
    b = Body();
    // Just the kinds 0 to 22 are saved, at most 23 of them, so a count of 24 is impossible
    // whatever follows.
    b.buildingCount = 24;
    cases.push_back({"24 buildings", b});
    b = Body();
    b.buildingCount = 2;
    // Saved kinds must rise strictly. That one rule refuses both 3 after 11 here and 3 after 3 in
    // the next case.
    b.kinds = {11, 3};
    cases.push_back({"kinds out of order", b});
    b = Body();
    b.buildingCount = 2;
    b.kinds = {3, 3};
    cases.push_back({"a kind twice", b});
    b = Body();
    b.buildingCount = 1;
    b.kinds = {25};
    cases.push_back({"a monument", b});
    b = Body();
    b.buildingCount = 1;
    b.kinds = {30};
    cases.push_back({"kind 30", b});
    b = Body();
    // Bits writes exactly 46 values here, so count and data agree with each other. The refusal has
    // to come from the count differing from 47.
    b.affinityCount = 46;
    cases.push_back({"46 affinities", b});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_MANTerritory& t = Territory(3, Record(9, false, {2}));
        EXPECT_FALSE(Read(c.body.Bits(), t));
        // A refused read may have changed the owner or not; the test accepts both. What must hold
        // is a nation from 0 to 46, as the owner is used as a faction index when the territory is
        // removed below.
        EXPECT_GE(t.GetOwner(), 0);
        EXPECT_LT(t.GetOwner(), 47);
        Factions()->RemoveTerritoryFromOwner(&t);
        m_territories.pop_back();
    }
    // The untouched body reads.
    C_MANTerritory& t = Territory(3, Record(9, false, {2}));
    EXPECT_TRUE(Read(Body().Bits(), t));
}

// ---- The table --------------------------------------------------------------------------------

T_World SmallWorld() {
    T_World w;
    w.sea = {3, 600};
    // Owners are given by name, so the tests ask the loaded table for the nation numbers. The seas
    // 3 and 600 have no entry. Borders are listed from both ends: 1 names 4 and 4 names 1.
    w.owners = {{1, "GERMANY"}, {2, "USA"}, {4, "POLAND"}, {5, "SPAIN"}};
    w.neighbours = {{1, {2, 3, 4}}, {2, {1}}, {3, {1}}, {4, {1, 5}}, {5, {4}}};
    return w;
}

class TerritoryTableLoadTest : public TableTest {};

TEST_F(TerritoryTableLoadTest, ALoadedTableKeepsSlotZeroEmptyAndCountsEachBuildingOnce) {
    CMANGlobeTerritories* table = Load(SmallWorld());
    C_MANTerritory* germany = table->GetTerritPtr(1);
    C_MANTerritory* poland = table->GetTerritPtr(4);
    // Both nations are kept as plain numbers, because the table is released further down and the
    // two territory pointers must not be used after that.
    const int germanyNation = germany->GetOwner();
    const int polandNation = poland->GetOwner();
    // Poland's territory goes to Germany and both get buildings, the books kept by the rules.
    CMANFactionManager::GetInstancePtr()->RemoveTerritoryFromOwner(poland);
    poland->SetOwner(germanyNation, true);
    CMANFactionManager::GetInstancePtr()->AddTerritoryToOwner(poland);
    // A slot and the faction's count are separate records, so each building is entered in both.
    // Kind 15 ends up in two territories of the same nation, which is the count of 2 expected
    // after the load.
    for (int kind : {1, 15}) {
        germany->SetBuildingSlot(kind, CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(250 + kind));
        CMANFactionManager::GetInstancePtr()->GetFaction(germanyNation)->AddBuilding(kind);
    }
    poland->SetBuildingSlot(15, CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(265));
    CMANFactionManager::GetInstancePtr()->GetFaction(germanyNation)->AddBuilding(15);
    const int changes = CMANFactionManager::GetInstancePtr()->GetFaction(germanyNation)->GetResearchCentreChanges();
    const std::string bytes = territoryworld::Encode(*table);

    // The start-up of a saved game: the territories without their start buildings, then the load.
    CMANGlobeTerritories::ReleaseInstance();
    CMANFactionManager::ReleaseInstance();
    // The name is set before Load, so that the table is started as for a saved game.
    C_Config::GetInstancePtr()->savedGameName = "partida1";
    CMANGlobeTerritories* again = Load(SmallWorld());
    // The counter is not part of the table's bytes, so it is restored by hand. Comparing it after
    // Decode then shows that placing the two research centres did not raise it.
    CMANFactionManager::GetInstancePtr()->GetFaction(germanyNation)->SetResearchCentreChanges(changes);
    ASSERT_EQ(territoryworld::Decode(bytes, *again), SERIALIZED_FILE_OK);
    EXPECT_EQ(again->GetTerritorySlots()[0], nullptr);
    const CMANFaction* winner = CMANFactionManager::GetInstancePtr()->GetFaction(germanyNation);
    EXPECT_EQ(std::count(winner->GetTerritories().begin(), winner->GetTerritories().end(), again->GetTerritPtr(4)), 1);
    EXPECT_FALSE(CMANFactionManager::GetInstancePtr()->GetFaction(polandNation)->HasTerritory(again->GetTerritPtr(4)));
    EXPECT_EQ(winner->GetBuildingCount(15), 2);
    EXPECT_EQ(winner->GetResearchCentreCount(), 2);
    EXPECT_EQ(winner->GetResearchCentreChanges(), changes);
    for (int nation = 0; nation < 47; ++nation) {
        const CMANFaction* f = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
        if (f == nullptr) continue;
        std::array<int, 30> slots{};
        for (const C_MANTerritory* t : f->GetTerritories())
            for (std::size_t kind = 0; kind < t->GetBuildings().size() && kind < 30; ++kind)
                if (t->GetBuildings()[kind] != nullptr) ++slots[kind];
        for (int kind = 0; kind < 30; ++kind) EXPECT_EQ(f->GetBuildingCount(kind), slots[static_cast<std::size_t>(kind)]) << nation << " " << kind;
    }
    // Writing the loaded table again must give the same bytes, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(territoryworld::Encode(*again), bytes);
}

TEST_F(TerritoryTableLoadTest, TheTableIsWrittenAsSixHundredAndOnePointers) {
    CMANGlobeTerritories* table = Load(SmallWorld());
    const BitStream written = archivetest::Write(*table);
    // Slot 0 null (a repeat), then territory k new with code k + 1 and largest code k + 1.
    referencestream::CStream s;
    s.Value(0, 2);
    for (std::uint32_t k = 1; k <= 600; ++k) s.Value(k + 1, k + 1);
    const std::string head = s.Bits();
    // The ending of the reference stream, 64 bits and the length of one EliasDelta(0), is cut off.
    // What stays are the codes of the 601 pointers, and the written table has to begin with them.
    const std::string prefix = head.substr(0, head.size() - 64 - referencestream::EliasDelta(0).size());
    EXPECT_EQ(bitstring::Bits(written).substr(0, prefix.size()), prefix);
}

}  // namespace
