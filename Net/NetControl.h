// The multiplayer control: the one object through which the game reaches a network game. It owns
// the running node (the server when this instance hosts, the client when it joins) and the
// multiplayer log, and loads the multiplayer constants each time a game starts.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Net/NetNode.h"
#include "Services/Singleton.h"

namespace RTSInfoToLoadManager {
class T_BattleInfo_Type;
}

// How a role starts its game: the server with the players and the battle set-up, the client by
// address or by a search of the local network.
class INetRoleNode : public CNetNode {
public:
    using CNetNode::CNetNode;
    virtual bool Start(int players, RTSInfoToLoadManager::T_BattleInfo_Type* setup) = 0;
    virtual bool Connect(const std::string& host) = 0;
    virtual bool AutoConnect() = 0;
    // The port the server listens on or the client connects to; negative keeps the node's own.
    virtual void UsePort(int) {}
};

class CNetControl : public ISingleton<CNetControl> {
public:
    static constexpr const char* kLogFile = "MultiplayerLog.txt";
    static constexpr const char* kAutoConnect = "AutoConnect";
    // Makes the server (true) or the client (false); the roles register it.
    using NodeFactory = std::function<std::unique_ptr<INetRoleNode>(bool hosting)>;

    CNetControl() = default;
    ~CNetControl();
    CNetControl(const CNetControl&) = delete;
    CNetControl& operator=(const CNetControl&) = delete;

    static void SetNodeFactory(NodeFactory factory);
    // The port the next Init's node uses (the configuration's PORT_HOST); negative: the node's own.
    void SetGamePort(int port) { m_gamePort = port; }

    // Starts a network game of a kind (0 campaign, 1 battle): whether the server started or the
    // client's connection succeeded.
    bool Init(bool hosting, int kind, RTSInfoToLoadManager::T_BattleInfo_Type* setup);
    bool CreateServer();
    bool CreateClient();
    // One network poll: the server node, then the client node.
    void Control();
    // The node's per-frame work; the battle and campaign controls call it once a frame.
    void UpdateNode();
    // The node's overlays, after the game's interface.
    void Draw();
    void DrawOverlay() { Draw(); }
    // Back to the menus: the node is released and the log closed.
    void End();
    void ReleaseNetwork() { End(); }

    // True without a node: nothing waits on a connection then.
    bool IsConnected() const { return !m_node || m_node->IsConnected(); }
    bool IsNationPlayed(int nation) const { return m_node && m_node->IsNationPlayed(nation); }
    CNetNode* GetNetNode() const { return m_node; }
    // Attaches a node the control does not own (the shell's tests); null detaches it.
    void SetNetNode(CNetNode* node) { m_node = node; }
    void SetMapLoaded();

    // Proposes a poll when none is open (1, 2 the campaign countdown, 3 pause, 4 resume).
    bool CreateNewPoll(int type);
    bool Vote(bool yes);
    bool SendChat(const char* text, int kind);

    // One line to the multiplayer log while a node runs.
    void Log(const std::string& text);
    bool IsLogOpen() const { return m_log.is_open(); }

    // What the control was asked, for the shell's own tests.
    int GetPollCount() const { return m_polls; }
    int GetOverlayDrawCount() const { return m_overlayDraws; }
    int GetReleaseCount() const { return m_releases; }
    const std::vector<int>& GetPollTypes() const { return m_pollTypes; }
    const std::vector<bool>& GetVotes() const { return m_votes; }
    const std::vector<std::pair<std::string, int>>& GetChats() const { return m_chats; }

private:
    bool Create(bool hosting);
    void DeleteNodes();
    void OpenLog();

    std::unique_ptr<INetRoleNode> m_server;
    std::unique_ptr<INetRoleNode> m_client;
    CNetNode* m_node = nullptr;
    std::ofstream m_log;
    bool m_logFailReported = false;
    int m_gamePort = -1;
    int m_polls = 0;
    int m_overlayDraws = 0;
    int m_releases = 0;
    std::vector<int> m_pollTypes;
    std::vector<bool> m_votes;
    std::vector<std::pair<std::string, int>> m_chats;
};
