// In a network campaign every sender the campaign's rules and windows call reaches the network
// node: the services the game installs route them all to the campaign commands.
#include <gtest/gtest.h>

#include "Manager/ArmyMovementSupport.h"
#include "Manager/CampaignServices.h"
#include "Net/NetControl.h"
#include "Net/NetMessages.h"
#include "Net/NetNode.h"
#include "Shell/CampaignSession.h"
#include "Shell/NetCampaignServices.h"

namespace {

struct CaptureNode : CNetNode {
    CaptureNode() : CNetNode(kGameCampaign) {}
    std::vector<int> ids;
    // Takes the place of the real sending: it keeps the first byte, which is the message id, and
    // reports success. An empty stream is noted as -1, so no byte is read that is not there.
    bool SendToPeers(const BitStream& stream) override {
        ids.push_back(stream.GetNumberOfBytesUsed() ? stream.GetData()[0] : -1);
        return true;
    }
};

TEST(NetCampaignServicesTest, EverySenderTheCampaignCallsReachesTheNode) {
    InstallCampaignServices();
    InstallNetCampaignServices();
    EXPECT_FALSE(CampaignServices::Network().IsActive()) << "no network game yet";
    CaptureNode node;
    CNetControl::GetInstancePtr()->SetNetNode(&node);
    EXPECT_TRUE(CampaignServices::Network().IsActive());

    CampaignServices::OrderNetwork().SendDisbandUnit(4, 1);
    armymove::Host().SendMoveArmy(12, 233, {});
    armymove::Host().SendSpyOrder(5, 7, 2, -1, -1);
    CampaignServices::Research().SendResearchLevelRate(1, 0.5f);
    CampaignServices::AirNaval().SendUnloadArmy(3, -1, -1);
    CampaignServices::GlobeInput().SendUnloadArmy(3, 4, -1);
    CampaignServices::Diplomacy().SendOpenedDiplomaticWindow(0, 1);
    // Comparing the whole list checks the order too, and that none of the seven calls sent twice
    // or not at all. The air-naval and the globe sender both end in the same unload message.
    EXPECT_EQ(node.ids, (std::vector<int>{ID_MAN_DISBAND_UNIT, ID_MAN_MOVE_ARMY, ID_MAN_SPY_ORDER, ID_MAN_SET_RESEARCH_LEVEL_RATE,
                                          ID_MAN_UNLOAD_ARMY, ID_MAN_UNLOAD_ARMY, ID_MAN_TREATY_NEGOTIATION}));

    // The node is a local while the control and the services outlive the test, so the pointer is
    // cleared before the node goes out of scope.
    CNetControl::GetInstancePtr()->SetNetNode(nullptr);
    armymove::SetHost(nullptr);
    CampaignServices::Reset();
}

}  // namespace
