// The network half of the campaign turn: what the turn machine and the campaign's load ask of the
// running network node (the end of a player's turn, the move phase's arrival, the start of the
// resolution, the ready report) and the test hook that drifts a client's credits.
#pragma once

#include "Manager/CampaignServices.h"

class CNetNode;

// The turn machine's network operations over the running campaign node; the campaign's globe
// services derive from it for the rest.
class CNetCampaignTurnServices : public ICampaignTurnServices {
public:
    bool IsNetworkServer() const override;
    bool IsNetworkClient() const override;
    void SendEndOfTurnState() override;
    bool IsTurnExchangeComplete() const override;
    void SendPlayingState() override;
    void SendReadyState() override;
    int GetTurnCountdown() const override;
    void ShutdownNetwork() override;
    void BeginTurnExchange() override;
};

// The running node of a network campaign; null outside one.
CNetNode* NetCampaignNode();
// The local player is ready for the next turn (the campaign's load and every news phase): a client
// first takes the test drift of its credits (NET_TEST_CREDITS_DRIFT), then the node reports ready.
void ReportNetCampaignReady();
// The credits NET_TEST_CREDITS_DRIFT adds to a client's own faction at the start of its turn; 0
// (nothing added) on the host, outside a network campaign and without the key.
float NetTestCreditsDrift();
