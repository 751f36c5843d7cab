/*
 * Passes the debug keys' poll requests on to the network control, fetching the node at each call
 * because it lives only as long as the network game.
 */
#include "Shell/NetDebugPolls.h"

#include "Net/NetControl.h"

CNetControl& CNetDebugPolls::Control() const { return m_control ? *m_control : *CNetControl::GetInstancePtr(); }

bool CNetDebugPolls::HasNode() const { return Control().GetNetNode() != nullptr; }

bool CNetDebugPolls::HasOpenPoll() const {
    const CNetNode* node = Control().GetNetNode();
    return node && node->HasOpenPoll();
}

int CNetDebugPolls::GetPollState() const {
    const CNetNode* node = Control().GetNetNode();
    return node ? node->GetTurnCountdown() : -1;
}

bool CNetDebugPolls::CreateNewPoll(int type) {
    // Without a node nobody would hear the proposal.
    if (!HasNode()) return false;
    return Control().CreateNewPoll(type);
}

bool CNetDebugPolls::Vote(bool yes) {
    // HasOpenPoll is also false without a node, so this one test covers both cases.
    if (!HasOpenPoll()) return false;
    return Control().Vote(yes);
}
