// The move phase against the live campaign the shell gives it: the host's picture of a small
// campaign reaches a client whose credits, petroleum and unit life drifted, and the client ends
// with the host's values.
#include <gtest/gtest.h>

#include <algorithm>

#include "Manager/BattleFixture.h"
#include "Manager/MANFaction.h"
#include "Net/NetMessages.h"
#include "Net/NetStartup.h"
#include "Net/NetTreaties.h"
#include "Net/NetTurnSync.h"
#include "Shell/NetCampaignSyncServices.h"

namespace {

namespace bf = battlefixture;

class NetCampaignSyncServices : public bf::BattleFixtureTest {
protected:
    void SetUp() override {
        bf::BattleFixtureTest::SetUp();
        InstallNetCampaignSyncServices();
        SetNetRoleLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Both campaigns and the log sink are detached before the base fixture takes its campaign
    // down; the sink also captures this object.
    void TearDown() override {
        SetNetRoleLogSink(nullptr);
        SetNetTurnCampaign(nullptr);
        SetNetTreatyCampaign(nullptr);
        bf::BattleFixtureTest::TearDown();
    }
    std::vector<std::string> lines;
};

TEST_F(NetCampaignSyncServices, TheClientEndsWithTheHostsValues) {
    const auto army = Army(1, 0, {bf::kRifles, bf::kTank}, 80.0f);
    CMANFaction& faction = *CMANFactionManager::GetInstancePtr()->GetFaction(0);
    // AddCredits takes a difference, so the current credits are subtracted to land on 1600. The
    // log check further down depends on that exact figure.
    faction.AddCredits(1600.0f - faction.GetCredits());
    const TNetMovePhase host = NetCaptureMovePhase(NetTurnCampaign());
    EXPECT_EQ(host.factions.size(), 8u);
    EXPECT_EQ(host.territories.size(), 9u) << "land territories only";
    ASSERT_EQ(host.units.size(), host.armies.size());
    // The army is searched by id, so the test does not depend on its place in the picture.
    const auto entry = std::find_if(host.units.begin(), host.units.end(), [&](const auto& a) { return a.armyId == army->GetIdArmy(); });
    ASSERT_NE(entry, host.units.end());
    ASSERT_EQ(entry->units.size(), 2u);
    EXPECT_FLOAT_EQ(entry->units[0].life, 80.0f);

    // The picture goes through real message bytes, id first, so that writing and reading are
    // tested together and not just a copied structure.
    BitStream stream = NetMessageBegin(ID_MAN_MOVE_PHASE);
    NetWriteMovePhase(host, stream);
    NetPacket packet;
    packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());

    // This process now plays the client, whose campaign drifted.
    faction.AddCredits(-100.0f);
    // The host's picture was captured before these changes and keeps the old values. Credits now
    // stand at 1500, petroleum is 5 too high and the second unit has life 20 instead of 80.
    faction.AddPetroleum(5);
    army->GetUnit(1)->SetLife(20.0f);
    ASSERT_TRUE(NetApplyMovePhase(packet, NetTurnCampaign()));
    EXPECT_FLOAT_EQ(faction.GetCredits(), 1600.0f);
    EXPECT_EQ(faction.GetPetroleum(), host.factions[0].petroleum);
    EXPECT_FLOAT_EQ(army->GetUnit(1)->GetLife(), 80.0f);
    // The client logs a difference with both values as they were before the correction, 1600
    // against 1500, and must do so exactly once.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.find("->Credits Server: 1600 Cliente: 1500") != std::string::npos; }), 1);
    // The expected line combines the client's prefix with a hash of the host's picture, so it is
    // found only if the client's state after the correction hashes the same.
    const std::string hash = "CNetClient : " + NetStateHashLine(0, NetMovePhaseHash(host));
    EXPECT_NE(std::find(lines.begin(), lines.end(), hash), lines.end()) << "the corrected state hashes as the host's";
}

TEST_F(NetCampaignSyncServices, TreatiesAreCheckedAndCarriedOutByTheCampaign) {
    INetTreatyCampaign& treaties = NetTreatyCampaign();
    CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    factions.GetFaction(0)->SetLocalPlayer(true);
    // Faction ids are not positions in a list: 12 exists although the picture in the test above
    // holds just 8 factions.
    EXPECT_TRUE(treaties.HasFaction(12));
    EXPECT_FALSE(treaties.HasFaction(30));
    EXPECT_TRUE(treaties.IsLocal(0));
    EXPECT_FALSE(treaties.IsLocal(2));

    TNetTreatyNegotiation m;
    // The first items are what the petitioner gives, so nation 0 is the giver throughout.
    // CheckItems answers with an empty text when the items can be carried out and with a non-empty
    // one when they cannot.
    m.petitioner = 0;
    m.demanded = 2;
    // Territory 1 is nation 0's, territory 4 nation 2's.
    m.firstItems = {{TreatyKind::kGrantTerritory, 4, -1.0f, -1.0f, -1}};
    EXPECT_FALSE(treaties.CheckItems(m).empty()) << "a territory the giver does not own";
    m.firstItems = {{TreatyKind::kGrantTerritory, 1, -1.0f, -1.0f, -1}};
    EXPECT_EQ(treaties.CheckItems(m), "");

    CMANFaction& giver = *factions.GetFaction(0);
    CMANFaction& taker = *factions.GetFaction(2);
    giver.AddCredits(1000.0f - giver.GetCredits());
    // Starting the taker at 0 and the giver at 1000 makes both ends of the payment visible: 1000 -
    // 300 = 700 and 0 + 300 = 300. The earlier CheckItems call must not move money, or the giver
    // would end at 400.
    taker.AddCredits(-taker.GetCredits());
    m.firstItems = {{TreatyKind::kMoney, -1, 300.0f, 0.0f, -1}};
    m.decisionType = 1;
    EXPECT_EQ(treaties.CheckItems(m), "");
    treaties.ExecuteTreaty(m, true);
    EXPECT_FLOAT_EQ(giver.GetCredits(), 700.0f);
    EXPECT_FLOAT_EQ(taker.GetCredits(), 300.0f);
    // The check reads the live credits, which are down to 700 after the treaty, so 5000 is
    // refused.
    m.firstItems = {{TreatyKind::kMoney, -1, 5000.0f, 0.0f, -1}};
    EXPECT_FALSE(treaties.CheckItems(m).empty()) << "more than the giver holds";
}

}  // namespace
