// The host's side of a network game: it admits the players into the client table, hands out the
// game settings and the battle set-up, walks every player through loading and readiness to the
// common start and keeps every client's copy of the table current. Polled on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <memory>
#include <vector>

#include "Net/NetBattleOrders.h"
#include "Net/NetBattleState.h"
#include "Net/NetControl.h"
#include "Net/NetMessages.h"
#include "Net/NetStartup.h"
#include "Net/NetTreaties.h"

class CNetServer : public INetRoleNode {
public:
    using PeerFactory = std::function<std::unique_ptr<NetServerPeer>()>;
    static constexpr std::size_t kStaticDataBytes = 90;
    static constexpr const char* kServerName = "Servidor L33T";
    static constexpr const char* kMessageOfTheDay = "Bienvenido a la partida en red";

    explicit CNetServer(PeerFactory makePeer = NetPeerFactory::CreateServer);
    ~CNetServer() override;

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
    bool IsServer() const override { return true; }
    bool SendToPeers(const BitStream& stream) override;
    bool SendToEntry(int entry, const BitStream& stream) override;
    // The received packet, unchanged, to every client but the one it came from.
    bool RelayToOthers(const NetPacket& packet);
    std::uint32_t Now() const override;

    bool Start(int players, RTSInfoToLoadManager::T_BattleInfo_Type* setup) override;
    bool Connect(const std::string&) override { return false; }
    bool AutoConnect() override { return false; }
    void UsePort(int port) override { m_listenPort = port; }
    // ID_SEED_UPDATE to every client: the seed of the battle they are about to load.
    void SendSeed(std::uint32_t seed);
    // The configuration's battle seed to every client, drawn first when it has none (0 would let
    // each player's battle draw its own); the seed sent.
    std::uint32_t SendBattleSeed();

    // A lobby room's players by name in its row order, the host's first: a campaign's seats are
    // put in that order before its load, whatever order the players connected in.
    void SetRoomOrder(std::vector<std::string> names) { m_roomOrder = std::move(names); }
    // The client table to every client when it changed since it last went; at once.
    void SendClientsManager();
    // The same for a change a client's message made: at most every kClientsManagerIntervalMs,
    // a later change waiting for the next receive step.
    void ScheduleClientsManager();
    static constexpr std::uint32_t kClientsManagerIntervalMs = 200;
    void SendLoadMap();
    bool AllBattleInfosReceived() const;
    bool AllUnitsReceived() const { return AllBattleInfosReceived(); }
    void UpdatePings();
    void SetOwnNation(int nation);
    void SetNegotiating();
    void StepStartUp();
    // ID_MAN_MOVE_PHASE with the server's campaign to every client, and the state hash to the log.
    void SendMovePhase();
    // Every player is ready: the battle starts here, the deployment's orders replay to everyone
    // and the first snapshot goes.
    void StartNetworkBattle();

    // The port Start listens on; by default the node's (SERVER_PORT, one below in a campaign).
    void SetListenPort(int port) { m_listenPort = port; }
    NetServerPeer* Peer() const { return m_peer.get(); }
    const std::array<std::uint8_t, kStaticDataBytes>& StaticData() const { return m_staticData; }
    int GetBattleInfosReceived() const { return m_battleInfosReceived; }
    // Whether the game has started (entry 0 playing or later); nations are fixed from then on.
    bool HasGameStarted() const;
    // The handler table, for the tests that check it.
    const NetDispatcher& Dispatcher() const { return m_dispatcher; }
    // The battle's orders kept during deployment and the state the clients are kept in step with.
    CNetBattleOrders& BattleOrders() { return m_battleOrders; }
    // The proposals forwarded to a player and not yet answered or closed, by (petitioner, demanded).
    std::map<std::pair<int, int>, TNetTreatyNegotiation>& PendingTreaties() { return m_pendingTreaties; }
    CNetBattleServerSync& BattleSync() { return m_battleSync; }
    void SetBattle(INetBattle* battle) { m_battleOrders.SetBattle(battle), m_battleSync.SetBattle(battle); }

private:
    void OwnEntryState(int state);
    int SenderEntry(const NetPacket& packet) const;
    std::string SenderName(const NetPacket& packet) const;
    bool IsNationFree(int nation, int entry) const;
    // The nation the host gave the entry's seat in a campaign set up by seats (the configuration's
    // seat list, one nation per player) or in a battle set up in the menus (the seat list at the
    // start), or -1 when the host left the choice to the joiner.
    int HostSeatNation(int entry) const;
    void AssignFreeNations();
    bool AllStaticDataReceived() const;
    void HandleNewConnection(const NetPacket& packet);
    void HandleStaticData(const NetPacket& packet);
    void HandleLeft(const NetPacket& packet, const char* trace);
    void HandleEntryState(const NetPacket& packet, int state, const char* what);
    // The line for a message whose fields end before its layout does; nothing of it applies.
    void LogCutShort(const NetPacket& packet, const char* message);
    // The line of a message the sender may not send: its name, the sender's name and address, why.
    void LogRefused(const NetPacket& packet, const std::string& message, const std::string& why);
    void HandleRequestPause(const NetPacket& packet);
    void HandleNationChange(const NetPacket& packet);
    void HandleNewClientState(const NetPacket& packet);
    void HandleBattleInfo(const NetPacket& packet);
    bool Send(const BitStream& stream, std::uint8_t id, const NetAddress& target, bool broadcast);

    PeerFactory m_makePeer;
    std::unique_ptr<NetServerPeer> m_peer;
    NetDispatcher m_dispatcher;
    std::array<std::uint8_t, kStaticDataBytes> m_staticData{};
    int m_randomSeed = 0;
    std::uint32_t m_lastPingUpdate = 0;
    RTSInfoToLoadManager::T_BattleInfo_Type* m_battleSetup = nullptr;
    int m_battleInfosReceived = 0;
    // Each joiner's last units by table entry: a second message replaces the first.
    std::map<int, std::vector<TNetUnitInfo>> m_battleUnits;
    int m_listenPort = -1;
    std::mt19937 m_shuffle;
    std::vector<int> m_sideList;
    std::vector<std::int32_t> m_battleSeats;
    // A campaign's seat list went out: static data arriving later change no nation.
    bool m_seatsSent = false;
    // Table entries whose static data (name, nation) were handled.
    std::set<int> m_staticDataSeen;
    std::vector<std::string> m_roomOrder;
    void SeatInRoomOrder();
    CNetBattleOrders m_battleOrders;
    CNetBattleServerSync m_battleSync;
    std::map<std::pair<int, int>, TNetTreatyNegotiation> m_pendingTreaties;
    std::vector<std::uint8_t> m_lastTableSent;
    std::uint32_t m_lastTableTime = 0;
    bool m_tablePending = false;
};
