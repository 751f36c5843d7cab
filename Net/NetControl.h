// The multiplayer control. Least body until the network protocol lands: no node runs, the poll
// and the overlay have nothing to do.
#pragma once

#include "Comun/Singleton.h"

class CNetNode;

class CNetControl : public ISingleton<CNetControl> {
public:
    // One network poll: the server node, then the client node.
    void Control() { ++m_polls; }
    // The running node, null when no network game runs.
    CNetNode* GetNetNode() const { return nullptr; }
    // Opens a vote when none is open (3 pause, 4 resume).
    bool CreateNewPoll(int /*type*/) { return false; }
    bool Vote(bool /*yes*/) { return false; }
    bool SendChat(const char* /*text*/, int /*channel*/) { return false; }
    // Back to the menus: the network state is released.
    void ReleaseNetwork() {}
    // Messages and chat over the frame.
    void DrawOverlay() { ++m_overlayDraws; }

    int GetPollCount() const { return m_polls; }
    int GetOverlayDrawCount() const { return m_overlayDraws; }

private:
    int m_polls = 0;
    int m_overlayDraws = 0;
};
