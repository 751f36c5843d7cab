// The joining player's side of a network game: it connects to the host (by address or by a search
// of the local network), receives the game settings and the battle set-up, reports its progress
// and obeys the host's start, pause and quit. Polled on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Net/NetBattleState.h"
#include "Net/NetControl.h"
#include "Net/NetMessages.h"
#include "Net/NetStartup.h"

class CNetClient : public INetRoleNode {
public:
    using PeerFactory = std::function<std::unique_ptr<NetClientPeer>()>;
    // Waits inside Connect between two polls of the peer (the game sleeps; tests move a clock).
    using Pause = std::function<void(std::uint32_t ms)>;
    static constexpr std::size_t kStaticDataBytes = 24;
    static constexpr std::uint32_t kConnectPollMs = 5;
    static constexpr std::uint32_t kRetryPauseMs = 200;
    static constexpr std::uint32_t kConnectTimeCapMs = 90000;

    explicit CNetClient(PeerFactory makePeer = NetPeerFactory::CreateClient, Pause pause = {});
    ~CNetClient() override;

    void Release() override;
    void Update() override;
    void Control() override;
    void SetReady() override;
    bool IsWaitingReady() const override;
    void EndTurn() override;
    void StartTurn() override;
    bool Init(int kind) override;
    void Disconnect() override;
    void SetMapLoaded() override;
    void RequestPause(bool pause) override;
    void LogStatistics() override;
    int GetLastPing() const override;
    int GetAveragePing() const override;
    bool SendToPeers(const BitStream& stream) override;
    std::uint32_t Now() const override;

    bool Start(int, RTSInfoToLoadManager::T_BattleInfo_Type*) override { return false; }
    // Tries until connected, refused, MAX_CONNECT_ATTEMPTS attempts were made in all or the time
    // limit passed; a call from inside a handler only starts one attempt.
    bool Connect(const std::string& address) override;
    bool AutoConnect() override;
    void UsePort(int port) override { m_serverPort = port; }
    // Asked between two attempts and polls of Connect: true ends the wait (the player gave up).
    void SetConnectCancel(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // The seat the host's campaign load order gave this player, -1 before it.
    int GetSeat() const { return m_seat; }
    // The nation this player plays: its own wish, or the one the host's load order seated it as.
    int GetPlayerArmy() const { return m_playerArmy; }
    void SendNationChange(int nation);
    void SendBattleInfo(const std::vector<TNetUnitInfo>& units);
    void SendBattleUnits(const std::vector<TNetUnitInfo>& units) { SendBattleInfo(units); }

    // The server port Connect and AutoConnect use; by default the node's.
    void SetServerPort(int port) { m_serverPort = port; }
    // Where AutoConnect asks; the broadcast address by default.
    void SetDiscoveryHost(std::string host) { m_discoveryHost = std::move(host); }
    NetClientPeer* Peer() const { return m_peer.get(); }
    int GetConnectionAttempts() const { return m_attempts; }
    const std::string& GetStoredAddress() const { return m_storedAddress; }
    int GetTurnTimeLimit() const { return m_turnTimeLimit; }
    // Whether the server refused this client (19 or 23), before or after admitting it, and its
    // reason (NetRefusal; 0 when none was given). A wait for the game ends on it.
    bool WasRefused() const { return m_refused; }
    int GetRefusal() const { return m_refusal; }
    // The longest a Connect call waits in all, ms.
    std::uint32_t ConnectTimeLimit() const;
    // The handler table, for the tests that check it.
    const NetDispatcher& Dispatcher() const { return m_dispatcher; }
    // The battle kept in step with the server's.
    CNetBattleClientSync& BattleSync() { return m_battleSync; }

private:
    int OwnEntryState() const;
    void Send(std::uint8_t id);
    void Send(const BitStream& stream, std::uint8_t id);
    bool StartAttempt(const std::string& address);
    void SendNewClientState(int state);
    void HandleLost(const char* trace, bool hostSaidSo = true);
    void HandleStaticData(const NetPacket& packet);
    void HandleClientsManager(const NetPacket& packet);
    void HandleStartGame(const NetPacket& packet);
    void HandleLoadMap(const NetPacket& packet);
    void HandleCheckFiles(const NetPacket& packet);

    PeerFactory m_makePeer;
    Pause m_pause;
    std::function<bool()> m_cancelled;
    int m_seat = -1;
    std::unique_ptr<NetClientPeer> m_peer;
    NetDispatcher m_dispatcher;
    std::array<std::uint8_t, kStaticDataBytes> m_staticData{};
    std::string m_storedAddress;
    int m_attempts = 0;
    int m_serverPort = -1;
    std::string m_discoveryHost = "255.255.255.255";
    bool m_connecting = false;
    bool m_attemptFailed = false;
    bool m_refused = false;
    int m_refusal = 0;
    // The server accepted the current attempt (16): a refusal then ends a connection.
    bool m_accepted = false;
    int m_turnTimeLimit = 0;
    // The local player's army when the client was made: its static data and its nation at the load.
    int m_playerArmy = -1;
    CNetBattleClientSync m_battleSync;
    // A battle's digests reach the client before its load order names the map: they wait for it.
    bool m_loadOrderRead = false;
    std::optional<NetPacket> m_pendingCheckFiles;
};
