/*
 * Answers the turn machine's network questions from the campaign node, which is looked up afresh
 * at each call, so no pointer to it is kept here. Without such a node the answers are neutral:
 * neither server nor client, exchange complete, countdown -1, and the sending calls do nothing.
 * BeginTurnExchange has to run before the next wait on IsTurnExchangeComplete, because the
 * received mark of the previous turn would otherwise end that wait at once.
 */
#include "Shell/NetCampaignTurnServices.h"

#include "Config/Config.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "Net/NetControl.h"
#include "Net/NetNode.h"
#include "Services/Log.h"

namespace {

// The treaty negotiations a player may open in one turn.
constexpr int kNegotiationsPerTurn = 2;

}  // namespace

// A battle's node counts as none here, so campaign calls cannot reach it.
CNetNode* NetCampaignNode() {
    CNetNode* node = CNetControl::IsCreated() ? CNetControl::GetInstancePtr()->GetNetNode() : nullptr;
    return node && node->GetKind() == CNetNode::kGameCampaign ? node : nullptr;
}

bool CNetCampaignTurnServices::IsNetworkServer() const {
    const CNetNode* node = NetCampaignNode();
    return node && node->IsServer();
}

// Not the opposite of IsNetworkServer: outside a network campaign both are false.
bool CNetCampaignTurnServices::IsNetworkClient() const {
    const CNetNode* node = NetCampaignNode();
    return node && !node->IsServer();
}

void CNetCampaignTurnServices::SendEndOfTurnState() {
    if (CNetNode* node = NetCampaignNode()) node->EndTurn();
}

bool CNetCampaignTurnServices::IsTurnExchangeComplete() const {
    // Without a node nothing is left to wait for.
    const CNetNode* node = NetCampaignNode();
    return !node || node->GetMovePhaseReceived();
}

void CNetCampaignTurnServices::SendPlayingState() {
    CNetNode* node = NetCampaignNode();
    if (!node) return;
    node->StartTurn();
    ZR_LOG(LOG_LEVEL_NORMAL, "CNetCampaignTurnServices::SendPlayingState", "Network campaign: turn %d resolves after its move phase",
           CMANTurn::IsCreated() ? CMANTurn::GetInstancePtr()->GetTurnNumber() : 0);
}

void CNetCampaignTurnServices::SendReadyState() { ReportNetCampaignReady(); }

int CNetCampaignTurnServices::GetTurnCountdown() const {
    const CNetNode* node = NetCampaignNode();
    return node ? node->GetTurnCountdown() : -1;
}

void CNetCampaignTurnServices::ShutdownNetwork() {
    if (CNetControl::IsCreated()) CNetControl::GetInstancePtr()->End();
}

void CNetCampaignTurnServices::BeginTurnExchange() {
    CNetNode* node = NetCampaignNode();
    if (!node) return;
    // The next turn waits for its own move phase; its negotiations and countdown notice start afresh.
    node->SetMovePhaseReceived(false);
    node->SetNegotiationsLeft(kNegotiationsPerTurn);
    node->SetCountdownAnnounced(false);
}

float NetTestCreditsDrift() {
    const CNetNode* node = NetCampaignNode();
    if (!node || node->IsServer()) return 0.0f;
    return static_cast<float>(C_Config::GetInstancePtr()->NET_TEST_CREDITS_DRIFT);
}

// The drift is added before SetReady, so the credits have already changed when the node reports.
void ReportNetCampaignReady() {
    CNetNode* node = NetCampaignNode();
    if (!node) return;
    const float drift = NetTestCreditsDrift();
    CMANFaction* own = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFaction() : nullptr;
    // A drift of 0 covers the host and the missing key. Without a player faction the drift is
    // skipped, but the ready report still goes out.
    if (drift != 0.0f && own) {
        own->AddCredits(drift);
        ZR_LOG(LOG_LEVEL_NORMAL, "ReportNetCampaignReady", "Network test: faction %d drifts by %.0f credits to %.0f",
               own->GetNation(), drift, own->GetCredits());
    }
    node->SetReady();
}
