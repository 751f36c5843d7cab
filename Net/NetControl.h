// The multiplayer control. Least body until the network protocol lands: no node runs unless one
// is attached; polls, votes and chat lines are only noted.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Services/Singleton.h"
#include "Net/NetNode.h"

class CNetControl : public ISingleton<CNetControl> {
public:
    // One network poll: the server node, then the client node.
    void Control() { ++m_polls; }
    // The running node, null when no network game runs.
    CNetNode* GetNetNode() const { return m_node; }
    void SetNetNode(CNetNode* node) { m_node = node; }
    // Opens a vote when none is open (3 pause, 4 resume).
    bool CreateNewPoll(int type) {
        m_pollTypes.push_back(type);
        return false;
    }
    bool Vote(bool yes) {
        m_votes.push_back(yes);
        return false;
    }
    bool SendChat(const char* text, int channel) {
        m_chats.emplace_back(text ? text : "", channel);
        return false;
    }
    // Back to the menus: the network state is released.
    void ReleaseNetwork() {
        ++m_releases;
        m_node = nullptr;
    }
    // Messages and chat over the frame.
    void DrawOverlay() { ++m_overlayDraws; }

    int GetPollCount() const { return m_polls; }
    int GetOverlayDrawCount() const { return m_overlayDraws; }
    int GetReleaseCount() const { return m_releases; }
    const std::vector<int>& GetPollTypes() const { return m_pollTypes; }
    const std::vector<bool>& GetVotes() const { return m_votes; }
    const std::vector<std::pair<std::string, int>>& GetChats() const { return m_chats; }

private:
    CNetNode* m_node = nullptr;
    int m_polls = 0;
    int m_overlayDraws = 0;
    int m_releases = 0;
    std::vector<int> m_pollTypes;
    std::vector<bool> m_votes;
    std::vector<std::pair<std::string, int>> m_chats;
};
