// The campaign AI's world state: its records, the treaty managers' memory of recent proposals and
// the saved layout of the four AI classes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFactionManager.h"
#include "Platform/Net/BitStream.h"
#include "ReferenceStream.h"
#include "Serialization/ArchiveTestSupport.h"
#include "Serialization/Serialization.h"

// A root like the saved game's: the factions first, then the world state.
class WorldStateTestRoot : public CSerializable<WorldStateTestRoot> {
public:
    CMANFactionManager* factions = nullptr;
    AI::CMANWorldState* world = nullptr;
};
ZR_CLASS_DESCRIPTION(WorldStateTestRoot) {
    SetClassName("WorldStateTestRoot");
    AddMember(&WorldStateTestRoot::factions);
    AddMember(&WorldStateTestRoot::world);
}

namespace {

using AI::CMANAITreatyManager;
using AI::CMANFactionAIData;
using AI::CMANWorldState;

class AIWorldStateTest : public ::testing::Test {
protected:
    void SetUp() override { CMANWorldState::Get().Reset(); }
    void TearDown() override {
        CMANWorldState::Get().Reset();
        CMANFactionManager::ReleaseInstance();
        CampaignServices::Reset();
    }
    static CMANAITreatyManager& Treaties(int nation) { return CMANWorldState::Get().GetFactionAIData(nation)->GetTreatyManager(); }
    static CMANFaction* F(int nation) { return reinterpret_cast<CMANFaction*>(static_cast<std::uintptr_t>(0x1000 + 16 * nation)); }

    // The body of a world state written alone: the 47 slots, then each record's proposals.
    static referencestream::CStream EmptyWorldStream() {
        referencestream::CStream s;
        s.Plain(47);
        for (std::uint32_t slot = 0; slot < 47; ++slot) s.Value(2 + slot, 2 + slot);  // new objects
        return s;
    }
};

TEST_F(AIWorldStateTest, ResetGivesFortySevenEmptyRecordsAndNoSelectedFaction) {
    CMANWorldState& world = CMANWorldState::Get();
    world.SetSelectedFaction(4);
    Treaties(3).RememberProposal(F(1), 13, 2);
    world.Reset();
    ASSERT_EQ(world.GetSlotCount(), 47);
    EXPECT_EQ(world.GetSelectedFaction(), -1);
    EXPECT_TRUE(world.IsReady());
    for (int nation = 0; nation < 47; ++nation) {
        const CMANFactionAIData* record = world.GetFactionAIData(nation);
        ASSERT_NE(record, nullptr) << nation;
        EXPECT_EQ(record->GetNation(), nation);
        EXPECT_EQ(record->GetFaction(), nullptr);
        EXPECT_TRUE(record->GetTreatyManager().GetRecentProposals().empty());
    }
    EXPECT_EQ(world.GetFactionAIData(-1), nullptr);
    EXPECT_EQ(world.GetFactionAIData(47), nullptr);

    world.ResetFactionSlots();
    EXPECT_EQ(world.GetFactionAIData(5), nullptr);
    CMANFactionAIData* made = world.CreateFactionAIData(5, F(5));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(world.CreateFactionAIData(5, F(6)), made);  // the slot's record is kept, rebound
    EXPECT_EQ(made->GetTreatyManager().GetFaction(), F(6));
    EXPECT_EQ(world.CreateFactionAIData(47, F(5)), nullptr);
    EXPECT_EQ(world.CreateFactionAIData(-1, F(5)), nullptr);
}

TEST_F(AIWorldStateTest, AProposalBlocksItsRepeatsForFourTurns) {
    struct Case {
        CMANFaction* proposer;
        std::int32_t kind;
        std::int32_t turn;
        bool refused;
        std::size_t remembered;
    };
    // Turn 10 remembers (F1, 13); repeats are refused up to turn 14; in turn 15 the old entry is
    // dropped and the proposal goes through again. Another kind or proposer is not a repeat.
    const Case cases[] = {
        {F(1), 13, 10, false, 1}, {F(1), 13, 11, true, 1}, {F(1), 14, 12, false, 2}, {F(2), 13, 12, false, 3},
        {F(1), 13, 14, true, 3},  {F(1), 13, 15, false, 3}, {F(1), 14, 16, true, 3},  {F(2), 13, 17, false, 2},
    };
    CMANAITreatyManager& treaties = Treaties(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " kind " << c.kind);
        EXPECT_EQ(treaties.RememberProposal(c.proposer, c.kind, c.turn), c.refused);
        EXPECT_EQ(treaties.GetRecentProposals().size(), c.remembered);
    }
    // Oldest first: the walk dropped the consecutive stale entries one after the other.
    ASSERT_EQ(treaties.GetRecentProposals().size(), 2u);
    EXPECT_EQ(treaties.GetRecentProposals()[0].turn, 15);
    EXPECT_EQ(treaties.GetRecentProposals()[1].proposer, F(2));
    EXPECT_EQ(treaties.GetRecentProposals()[1].turn, 17);
}

TEST_F(AIWorldStateTest, RemoveArmyInfluenceTakesTheValueOffTheNationsOwnMap) {
    CMANFactionAIData* record = CMANWorldState::Get().GetFactionAIData(2);
    record->SetInfluence(CMANFactionAIData::INF_MAP_MY_ARMY, 600, 5.0f);
    record->SetInfluence(CMANFactionAIData::INF_MAP_ENEMYS_ARMY, 600, 2.0f);
    CMANWorldState::Get().RemoveArmyInfluence(2, 600, 3.0f);
    CMANWorldState::Get().RemoveArmyInfluence(2, 601, 3.0f);  // no such territory: ignored
    EXPECT_FLOAT_EQ(record->GetInfluence(CMANFactionAIData::INF_MAP_MY_ARMY, 600), 2.0f);
    EXPECT_FLOAT_EQ(record->GetInfluence(CMANFactionAIData::INF_MAP_ENEMYS_ARMY, 600), 2.0f);
    EXPECT_FLOAT_EQ(record->GetInfluence(CMANFactionAIData::INF_MAP_COMBINED, 600), 0.0f);
    EXPECT_FLOAT_EQ(record->GetInfluence(CMANFactionAIData::INF_MAP_MY_ARMY, 601), 0.0f);
}

TEST_F(AIWorldStateTest, GoldenBitsOfTheWorldState) {
    // No proposals: 47 empty lists.
    referencestream::CStream empty = EmptyWorldStream();
    for (int record = 0; record < 47; ++record) empty.Plain(0);
    EXPECT_EQ(archivetest::WriteBits(CMANWorldState::Get()), empty.Bits());

    // One proposal in nation 2's list: count 1, a null proposer (pointer bound 49), the kind as its
    // 32 bits, the turn as an integer.
    Treaties(2).RememberProposal(nullptr, 13, 12);
    referencestream::CStream s = EmptyWorldStream();
    s.Plain(0);
    s.Plain(0);
    s.Plain(1);
    s.Value(0, 49);
    s.Plain(13);
    s.Int(12);
    for (int record = 3; record < 47; ++record) s.Plain(0);
    EXPECT_EQ(archivetest::WriteBits(CMANWorldState::Get()), s.Bits());
}

TEST_F(AIWorldStateTest, ASavedProposalStillBlocksItsRepeatAfterLoading) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFactions();
    CMANWorldState& world = CMANWorldState::Get();
    for (int nation = 0; nation < 47; ++nation) world.CreateFactionAIData(nation, factions->GetFaction(nation));
    EXPECT_FALSE(Treaties(0).RememberProposal(factions->GetFaction(3), 13, 12));
    EXPECT_FALSE(Treaties(0).RememberProposal(factions->GetFaction(7), 5, 12));
    EXPECT_FALSE(Treaties(46).RememberProposal(factions->GetFaction(0), 19, 11));

    // Loading refreshes each faction's research spending; start from refreshed factions so the
    // second write can be compared byte for byte.
    for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) factions->GetFaction(nation)->UpdateResearchCost();
    WorldStateTestRoot root;
    root.factions = factions;
    root.world = &world;
    const std::vector<unsigned char> written = archivetest::Bytes(root);

    // A fresh campaign: new factions, the records reset, then the saved game read into them.
    CMANFactionManager::ReleaseInstance();
    factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFactions();
    world.Reset();
    const CMANFactionAIData* record0 = world.GetFactionAIData(0);
    WorldStateTestRoot loaded;
    loaded.factions = factions;
    loaded.world = &world;
    ASSERT_TRUE(archivetest::ReadBytes(written, loaded));
    EXPECT_EQ(world.GetFactionAIData(0), record0);  // no record made or dropped
    ASSERT_EQ(Treaties(0).GetRecentProposals().size(), 2u);
    EXPECT_EQ(Treaties(0).GetRecentProposals()[0].proposer, factions->GetFaction(3));
    EXPECT_EQ(Treaties(46).GetRecentProposals()[0].kind, 19);
    EXPECT_EQ(archivetest::Bytes(loaded), written);

    // The refresh after loading keeps the memory.
    world.UpdateFactions();
    EXPECT_EQ(world.GetFactionAIData(3)->GetFaction(), factions->GetFaction(3));
    EXPECT_TRUE(Treaties(0).RememberProposal(factions->GetFaction(3), 13, 13));
    EXPECT_FALSE(Treaties(0).RememberProposal(factions->GetFaction(3), 14, 13));
}

TEST_F(AIWorldStateTest, SlotsThatDoNotNameTheirRecordsAreRefused) {
    CMANWorldState& world = CMANWorldState::Get();
    std::vector<const CMANFactionAIData*> held;
    for (int nation = 0; nation < 47; ++nation) held.push_back(world.GetFactionAIData(nation));

    struct Case {
        const char* name;
        std::string bits;
    };
    std::vector<Case> cases;
    {
        referencestream::CStream s;  // 46 slots
        s.Plain(46);
        for (std::uint32_t slot = 0; slot < 46; ++slot) s.Value(2 + slot, 2 + slot);
        cases.push_back({"46 slots", s.Bits()});
    }
    {
        referencestream::CStream s;  // slot 5 empty
        s.Plain(47);
        std::uint32_t bound = 2;
        for (int slot = 0; slot < 47; ++slot) {
            if (slot == 5) {
                s.Value(0, bound);
                continue;
            }
            s.Value(bound, bound);
            ++bound;
        }
        cases.push_back({"an empty slot", s.Bits()});
    }
    {
        referencestream::CStream s;  // slot 1 names the record of slot 0 again
        s.Plain(47);
        s.Value(2, 2);
        s.Value(2, 3);
        for (std::uint32_t slot = 2; slot < 47; ++slot) s.Value(1 + slot, 1 + slot);
        cases.push_back({"a repeated record", s.Bits()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes = bitstring::Bytes(c.bits);
        BitStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
        CBitCoder coder(in);
        CSerializer archive;
        EXPECT_FALSE(archive.ReadObject(coder, world));
        ASSERT_EQ(world.GetSlotCount(), 47);
        for (int nation = 0; nation < 47; ++nation) EXPECT_EQ(world.GetFactionAIData(nation), held[static_cast<std::size_t>(nation)]);
    }
}

}  // namespace
