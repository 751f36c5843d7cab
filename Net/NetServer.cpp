/*
 * Runs the host's side of a network game: it keeps the table of seats, with the host itself as
 * entry 0 and the joiners behind it, and tells the clients of its changes. Init makes the peer,
 * Start opens it and seats the host, and Update must then be called over and over to refresh
 * pings, take the next start-up step and pass received packets to the handlers set in the
 * constructor. The handlers mostly write a sender's report into the table, and StepStartUp reads
 * it there to move everybody from connected through loading and ready to playing. Table changes
 * reach the clients through SendClientsManager, at once or delayed by ScheduleClientsManager.
 */
#include "Net/NetServer.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>

#include "Config/Config.h"
#include "Net/DataFileChecksum.h"
#include "Net/NetCampaignCommands.h"
#include "Net/MultiplayerConstants.h"
#include "Net/NetTreaties.h"
#include "Net/NetTurnSync.h"
#include "Services/Log.h"

namespace {

const TMultiplayerConstants& Constants() { return CMultiplayerConstantsLoader::Constants(); }

// Fills a fixed-width text field: zeros first, then at most width - 1 characters, so the field
// ends in a zero however long the text is. A 25-character name in a 20-byte field keeps its first
// 19; a null text leaves the field all zeros.
void CopyText(std::uint8_t* out, std::size_t width, const char* text) {
    std::memset(out, 0, width);
    if (text) std::memcpy(out, text, strnlen(text, width - 1));
}

}  // namespace

// No peer exists yet after construction, only the factory that Init calls. m_shuffle is seeded
// from m_randomSeed, and members are initialised in the order of their declaration, so the seed
// has to stay declared before the generator.
CNetServer::CNetServer(PeerFactory makePeer)
    : INetRoleNode(kGameNone), m_makePeer(std::move(makePeer)),
      m_randomSeed(static_cast<int>(std::time(nullptr))),
      m_shuffle(static_cast<std::uint32_t>(m_randomSeed)) {
    // The host's static data is three fields laid end to end: bytes 0 to 49, 50 to 69 and 70 to
    // 89. Start reads the player name back from offset 70, so a changed width here has to be
    // changed there too.
    CopyText(m_staticData.data(), 50, kMessageOfTheDay);
    CopyText(m_staticData.data() + 50, 20, kServerName);
    CopyText(m_staticData.data() + 70, 20, C_Config::GetInstancePtr()->PLAYER_NAME);

    // Wraps a member function as a dispatcher handler. The handlers hold this node's address, so
    // the dispatcher must not call them once the node is gone.
    auto on = [this](std::uint8_t id, void (CNetServer::*handler)(const NetPacket&)) {
        m_dispatcher.SetHandler(id, [this, handler](const NetPacket& p) { (this->*handler)(p); });
    };
    on(ID_NEW_INCOMING_CONNECTION, &CNetServer::HandleNewConnection);
    on(ID_RECEIVED_STATIC_DATA, &CNetServer::HandleStaticData);
    m_dispatcher.SetHandler(ID_DISCONNECTION_NOTIFICATION, [this](const NetPacket& p) {
        HandleLeft(p, "CNetServer : ID_DISCONNECTION_NOTIFICATION\n");
    });
    // HandleLeft runs before the connection is closed, while the peer can still be asked about the
    // sender. The test for an entry above 0 leaves out a sender without a seat and the host's own
    // entry.
    m_dispatcher.SetHandler(ID_QUIT, [this](const NetPacket& p) {
        HandleLeft(p, "CNetServer : ID_QUIT\n");
        // A player who said he quits is gone: his connection closes, so he cannot act on as a
        // ghost of his seat.
        if (m_peer && SenderEntry(p) > 0) m_peer->CloseConnection(p.sender);
    });
    m_dispatcher.SetHandler(ID_CONNECTION_LOST, [this](const NetPacket& p) {
        NetRoleLog(std::string("CNetServer :") + ": ID_CONNECTION_LOST\n");
        HandleLeft(p, nullptr);
    });
    // A datagram that failed the peer's checksum never reached the game: it is only told.
    m_dispatcher.SetHandler(ID_MODIFIED_PACKET, [](const NetPacket&) { NetRoleLog("CNetServer : ID_MODIFIED_PACKET\n"); });
    // These five messages differ only in the state they put in the sender's entry and in the log
    // text. The lambda below copies its pair because the handler outlives this local array; the
    // texts are string literals and last for the whole run.
    const std::pair<std::uint8_t, std::pair<int, const char*>> states[] = {
        {ID_MAP_LOADING, {CS_LOADING, ": ID_MAP_LOADING\n"}}, {ID_MAP_LOADED, {CS_LOADED, ": ID_MAP_LOADED\n"}},
        {ID_READY, {CS_READY, ": ID_READY\n"}},               {ID_PLAYING, {CS_PLAYING, ": ID_PLAYING\n"}},
        {ID_PAUSE, {CS_PAUSED, ": ID_PAUSE\n"}}};
    for (const auto& [id, state] : states)
        m_dispatcher.SetHandler(id, [this, s = state](const NetPacket& p) { HandleEntryState(p, s.first, s.second); });
    on(ID_REQUEST_PAUSE, &CNetServer::HandleRequestPause);
    on(ID_CLIENT_NATION_CHANGE, &CNetServer::HandleNationChange);
    on(ID_MAN_NEW_CLIENT_STATE, &CNetServer::HandleNewClientState);
    on(ID_BATTLE_INFO, &CNetServer::HandleBattleInfo);
    m_dispatcher.SetHandler(ID_MAN_TREATY_NEGOTIATION, [this](const NetPacket& p) {
        NetServerTreatyNegotiation(*this, p, SenderEntry(p), SenderName(p), NetTreatyCampaign());
    });
    m_dispatcher.SetHandler(ID_CHAT, [this](const NetPacket& p) { HandleChat(p, SenderEntry(p)); });
    m_dispatcher.SetHandler(CREATE_NEW_POLL, [this](const NetPacket& p) { HandlePollProposal(p, SenderEntry(p)); });
    m_dispatcher.SetHandler(VOTE_POLL, [this](const NetPacket& p) { HandlePollVote(p, SenderEntry(p)); });
    // The first callback tells a campaign command where it came from: the nation is the one the
    // table holds for the sender's address, or -1 without a seat. The second passes the packet on
    // to the other clients.
    NetRegisterCampaignCommandHandlers(
        m_dispatcher,
        [this](const NetPacket& p) {
            const int entry = SenderEntry(p);
            return TNetCommandOrigin{true, SenderName(p), entry >= 0 ? m_clients.clients[static_cast<std::size_t>(entry)].nation : -1};
        },
        [this](const NetPacket& p) { RelayToOthers(p); });
    // Battle: orders, the shared changes a player asks for, a client's request for a fresh snapshot.
    auto nationOf = [this](const NetPacket& p) {
        // Looked up afresh for each packet, so an order counts for the nation the seat holds when
        // the order arrives, not the one it held when the handlers were set.
        const int entry = SenderEntry(p);
        return entry >= 0 ? m_clients.clients[static_cast<std::size_t>(entry)].nation : -1;
    };
    m_dispatcher.SetHandler(ID_UNIT_ORDER, [this, nationOf](const NetPacket& p) { m_battleOrders.HandleServerOrder(p, nationOf(p), SenderName(p)); });
    m_dispatcher.SetHandler(ID_INFANTRY_POSTURE, [this, nationOf](const NetPacket& p) { m_battleSync.HandlePosture(p, nationOf(p), SenderName(p)); });
    m_dispatcher.SetHandler(ID_UNIT_STANCE, [this, nationOf](const NetPacket& p) { m_battleSync.HandleStance(p, nationOf(p), SenderName(p)); });
    m_dispatcher.SetHandler(ID_BUILDING_CAMOUFLAGE, [this, nationOf](const NetPacket& p) { m_battleSync.HandleCamouflage(p, nationOf(p), SenderName(p)); });
    m_dispatcher.SetHandler(ID_SNAPSHOT, [this](const NetPacket& p) {
        // A snapshot is for a seated joiner: the host's entry 0 and an unknown sender get no
        // answer.
        if (SenderEntry(p) > 0) m_battleSync.HandleSnapshotRequest(*this, SenderName(p));
    });
    m_dispatcher.SetInvalidHandler([this](const NetPacket& p, std::uint8_t) {
        // Without static data the line names nobody (the state lines say "NONE").
        const std::string name = SenderName(p);
        NetRoleLog(NetInvalidIdLine(NetRole::Server, name == "NONE" ? std::string() : name, p));
    });
}

// Virtual calls no longer reach a derived class from a destructor, so the class is named outright.
// The peer is disconnected here while the node's members still exist.
CNetServer::~CNetServer() { CNetServer::Release(); }

// Times come from the peer once there is one and from the base clock before that, so a time kept
// from before Init should not be compared with a later one.
std::uint32_t CNetServer::Now() const { return m_peer ? m_peer->GetTime() : CNetNode::Now(); }

// Needs to succeed before Start, which fails without a peer. The static data is handed over here,
// before the peer is opened.
bool CNetServer::Init(int kind) {
    m_peer = m_makePeer ? m_makePeer() : nullptr;
    if (!m_peer) {
        ZR_LOG(LOG_LEVEL_ERROR, "CNetServer::Init", "No network server can be made");
        return false;
    }
    m_battleInfosReceived = 0;
    m_battleSetup = nullptr;
    m_battleUnits.clear();
    m_battleOrders.Clear();
    m_pendingTreaties.clear();
    NetPreparePeer(*m_peer, m_staticData.data(), m_staticData.size());
    return CNetNode::Init(kind);
}

// Disconnect needs the peer, so it comes before the reset. A second call finds no peer and just
// repeats the clearing, which is why the destructor can follow an explicit Release.
void CNetServer::Release() {
    if (m_peer) {
        Disconnect();
        m_peer.reset();
    }
    m_dispatcher.ClearDeferred();
    CNetNode::Release();
}

// Clears what an earlier game left, opens the peer and builds the seat table. The table is rebuilt
// only when the peer started, and the result tells the caller whether it did.
bool CNetServer::Start(int players, RTSInfoToLoadManager::T_BattleInfo_Type* setup) {
    m_battleInfosReceived = 0;
    m_battleUnits.clear();
    m_sideList.clear();
    m_seatsSent = false;
    m_staticDataSeen.clear();
    // Kept as a plain pointer and used later by HandleBattleInfo, so the caller's set-up has to
    // live until the next Start or Init replaces it. With null, unit lists from joiners are
    // refused.
    m_battleSetup = setup;
    const int n = std::clamp(players, 1, T_ClientsInfo_Type::kMaxClients);
    // A battle the host set up in the menus names each seat's nation in the seat list, the host's
    // first, whether it bought the armies or the map brings its own; the load order later
    // replaces that list with the sides.
    const std::vector<std::int32_t>& seats = C_Config::GetInstancePtr()->secondIdList;
    m_battleSeats.clear();
    // A copy, since SendLoadMap may overwrite the config's list. A list whose length differs from
    // the number of seats is left out, and HostSeatNation then reports no choice by the host for a
    // battle.
    if (seats.size() == static_cast<std::size_t>(n)) m_battleSeats = seats;
    // A negative m_listenPort stands for no port of its own, and the port of the game kind is
    // taken.
    const int port = m_listenPort >= 0 ? m_listenPort : GetPort();
    // The host needs no connection to itself: 4 players ask the peer for 3 connections. A game for
    // one still asks for 1, not 0.
    const bool started =
        m_peer && m_peer->Start(static_cast<std::uint16_t>(n == 1 ? 1 : n - 1),
                                NetServiceSleepMs(),
                                static_cast<std::uint16_t>(port));
    std::string line = "CNetServer::Start( " + std::to_string(players) + " ) :";
    if (started) {
        // Forgetting the last table makes the first one of this game go out even if its bytes
        // equal those of the game before.
        m_lastTableSent.clear();
        m_tablePending = false;
        m_clients.Reset();
        m_clients.count = n;
        const NetAddress own = m_peer->GetLocalAddress();
        // The host is added to the freshly reset table before a joiner can be, which gives it
        // entry 0. The code below and throughout the class relies on that.
        m_clients.AddPlayer(own.host, own.port);
        m_clients.clients[0].nation = NetNodeHooks().GetLocalNation();
        m_clients.clients[0].SetName(reinterpret_cast<const char*>(m_staticData.data() + 70));
        line += IsBattle() ? " RTS " : " Manager ";
        line += "Server started, waiting for Netconnections.";
    } else {
        line += "Server failed to start.  Quiting Game.";
    }
    NetRoleLog(line);
    return started;
}

// The snapshot comes after Control, so it follows the orders received in this same step. Its last
// argument is true only while the host's entry is CS_PLAYING and the battle is loaded, so a paused
// battle passes false.
void CNetServer::Update() {
    CNetNode::Update();
    UpdatePings();
    Control();
    if (IsBattle() && m_clients.count > 0)
        m_battleSync.SendSnapshot(*this, false, m_clients.clients[0].state == CS_PLAYING && m_battleSync.Battle().IsLoaded());
}

// Takes one start-up step from the states known so far, then handles the waiting packets. A report
// that completes a phase is therefore acted on in the next call. The start-up step runs even
// without a peer.
void CNetServer::Control() {
    StepStartUp();
    if (!m_peer) return;
    // A client's own message never stands for one of the layer's events (a phantom seat, a player
    // marked gone): those ids are refused before any handler sees them.
    auto receive = [this]() -> std::unique_ptr<NetPacket> {
        // A refused packet is skipped and the next one fetched at once. Returning null for it
        // would look like an empty queue and leave the packets behind it waiting.
        for (;;) {
            std::unique_ptr<NetPacket> packet = m_peer->Receive();
            if (!packet || packet->layerEvent) return packet;
            const std::uint8_t id = NetPacketId(*packet);
            const std::uint8_t first = packet->data.empty() ? kNoPacketId : packet->data[0];
            if (id >= kFirstProtocolId && (first >= kFirstProtocolId || first == ID_TIMESTAMP)) return packet;
            const std::string_view name = NetMessageName(id);
            LogRefused(*packet, name.empty() ? "identifier " + std::to_string(id) : std::string(name),
                       "a library identifier in a client's message");
        }
    };
    // The last callback tells the dispatcher whether the host is playing its campaign turn at that
    // moment. It finds the host by the local nation and answers no when no entry has it.
    m_dispatcher.Pump(receive, m_gameKind, [this] {
        const int own = GetOwnIndex();
        return own >= 0 && m_clients.clients[static_cast<std::size_t>(own)].state == TI_PLAYING;
    });
    // Sends the table that ScheduleClientsManager held back, once the interval since the last one
    // has passed. It comes after the pump, so reports handled just now are in it.
    if (m_tablePending && Now() - m_lastTableTime >= kClientsManagerIntervalMs) SendClientsManager();
    NetFlushPeerLog();
}

// Changes the host's entry in the table and nothing else; a caller that wants the clients to know
// has to send the table afterwards. Does nothing on an empty table.
void CNetServer::OwnEntryState(int state) {
    if (m_clients.count > 0) m_clients.clients[0].state = state;
}

// Leans on the order of the state numbers: CS_READY (5) is still before the game, while CS_PLAYING
// (6) and everything above it, such as CS_PAUSED (7) and TI_PLAYING (10), is after its start.
bool CNetServer::HasGameStarted() const {
    // Loading still settles the nations (a campaign joiner confirms its own after ID_LOAD_MAP).
    return m_clients.count > 0 && m_clients.clients[0].state >= CS_PLAYING;
}

// The host's own entry says which phase the game is in, and one phase at most is handled per call.
// The step waits until the other entries have reached the same state; one that has left does not
// hold it up. SetMapLoaded and SetReady move the host's entry on between the phases handled here.
void CNetServer::StepStartUp() {
    if (m_clients.count == 0) return;
    switch (m_clients.clients[0].state) {
        case CS_CONNECTED:
            if (!m_clients.AllInState(CS_CONNECTED)) return;
            // A campaign's seat list needs every player's own choice of nation first.
            if (!IsBattle() && !AllStaticDataReceived()) return;
            m_connected = true;
            // The seats are put in order before the load message because that message tells each
            // joiner its seat number and the nations by seat. A battle sends no load message from
            // here.
            if (!IsBattle()) {
                SeatInRoomOrder();
                SendLoadMap();
            }
            // Leaving CS_CONNECTED is what keeps this phase from running again on the next step.
            OwnEntryState(CS_LOADING);
            SendClientsManager();
            SendToPeers(NetBuildCheckFiles(NetDataFileList(m_gameKind, C_Config::GetInstancePtr()->ID_MAPA), NetRoleLog));
            return;
        case CS_LOADED:
            if (!m_clients.AllInState(CS_LOADED)) return;
            SendToPeers(NetMessageBegin(ID_PRESS_READY));
            for (int i = 0; i < m_clients.count; ++i) m_clients.clients[static_cast<std::size_t>(i)].state = CS_PRESS_READY;
            SendClientsManager();
            return;
        // Reached on every step until SetReady changes the entry. SetOwnState only goes forward
        // here, so the repeats change nothing.
        case CS_PRESS_READY:
            SetOwnState(TI_PRESS_READY);
            return;
        case CS_READY:
            if (!m_clients.AllInState(CS_READY)) return;
            SendToPeers(NetMessageBegin(ID_START_GAME));
            // From this line on HasGameStarted is true, so nation changes are refused.
            OwnEntryState(CS_PLAYING);
            SendClientsManager();
            if (IsBattle()) {
                m_battleHalted = false;
                NetNodeHooks().StartBattle();
            }
            SetOwnState(OWN_PLAYING);
            if (IsBattle()) StartNetworkBattle();
            return;
        case CS_MAN_ENDTURN:
            // Once per turn: the entry stays in 9 until the turn driver starts the resolution.
            if (m_movePhaseReceived || !m_clients.AllInState(CS_MAN_ENDTURN)) return;
            SendMovePhase();
            // Stops a second send while the entries still stand at CS_MAN_ENDTURN. SetReady clears
            // it again for the next turn.
            m_movePhaseReceived = true;
            return;
        default:
            return;
    }
}

void CNetServer::StartNetworkBattle() {
    // The deployment ends here first, so the replayed orders go out and apply as battle orders.
    m_battleSync.Battle().BeginBattle();
    m_battleOrders.ReplayStoredOrders();
    // Taken last, so the snapshot follows the replayed orders.
    m_battleSync.SendSnapshot(*this, true, true);
}

// Priority, reliability and channel follow from the message id alone, so the id passed has to be
// that of the message in the stream.
bool CNetServer::Send(const BitStream& stream, std::uint8_t id, const NetAddress& target, bool broadcast) {
    if (!m_peer) return false;
    const NetSendParams params = NetSendParamsFor(id);
    return m_peer->Send(stream, params.priority, params.reliability, params.channel, target, broadcast);
}

// False when nobody is connected. SendClientsManager depends on this: it notes a table as sent
// only after true, so one built before a client came is not taken as known.
bool CNetServer::SendToPeers(const BitStream& stream) {
    if (!m_peer || m_peer->GetConnectionCount() == 0) return false;
    const std::uint8_t id = stream.GetNumberOfBytesUsed() ? stream.GetData()[0] : kNoPacketId;
    return Send(stream, id, NetAddress::Unassigned(), true);
}

// Sends the packet's bytes on unchanged. With broadcast set, the address given is the one left
// out, here the sender, whereas SendToPeers gives an unassigned address and leaves out nobody.
bool CNetServer::RelayToOthers(const NetPacket& packet) {
    // Nobody else to tell when the sender is the only client.
    if (!m_peer || packet.data.empty() || m_peer->GetConnectionCount() < 2) return false;
    const NetSendParams params = NetSendParamsFor(NetPacketId(packet));
    return m_peer->Send(packet.data.data(), packet.data.size(), params.priority, params.reliability, params.channel,
                        packet.sender, true);
}

// Entry 0 is the host and has no connection, so with 4 seats only 1 to 3 are accepted. Free and
// left entries are refused because their address leads to no player.
bool CNetServer::SendToEntry(int entry, const BitStream& stream) {
    if (entry <= 0 || entry >= m_clients.count) return false;
    const T_ClientInfo& info = m_clients.clients[static_cast<std::size_t>(entry)];
    if (info.state == CS_FREE || info.state == CS_LEFT) return false;
    const std::uint8_t id = stream.GetNumberOfBytesUsed() ? stream.GetData()[0] : kNoPacketId;
    return Send(stream, id, NetAddress{info.address, info.port}, false);
}

void CNetServer::SendClientsManager() {
    BitStream stream = NetMessageBegin(ID_CLIENTS_MANAGER);
    NetWriteClientTable(stream, m_clients);
    // Cleared before the comparison: if a change was taken back in the meantime, there is nothing
    // left to send.
    m_tablePending = false;
    // The clients hold the table already when nothing in it changed.
    const std::vector<std::uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    if (bytes == m_lastTableSent) return;
    // A failed send leaves the remembered table as it was, so the next call tries again instead of
    // taking it for known.
    if (SendToPeers(stream)) {
        m_lastTableSent = bytes;
        m_lastTableTime = Now();
    }
}

// Sends now if the interval has passed, else marks the table for Control to send later. Three
// reports within one interval thus cost one table, which holds the latest state of all three.
void CNetServer::ScheduleClientsManager() {
    // A client's report changes the table at most a few times a second on the wire, however
    // fast the reports come.
    if (Now() - m_lastTableTime >= kClientsManagerIntervalMs)
        SendClientsManager();
    else
        m_tablePending = true;
}

// Sorts the joiners by their place in m_roomOrder; the host stays at entry 0. With the room order
// A, B, C and the table host, C, A, the ranks are 2 and 0, and the table becomes host, A, C. Up to
// two seats there is a single joiner and nothing to sort. It has to run before SendLoadMap hands
// out the seat numbers.
void CNetServer::SeatInRoomOrder() {
    if (m_roomOrder.empty() || m_clients.count <= 2) return;
    const auto rank = [this](const T_ClientInfo& info) {
        // The length is bounded because a name is a fixed field of 20 bytes. Room names are cut to
        // 19 characters below, since a name in the table keeps no more and a longer one would
        // never match.
        const std::string name(info.name, strnlen(info.name, T_ClientInfo::kNameBytes));
        for (std::size_t r = 0; r < m_roomOrder.size(); ++r)
            if (m_roomOrder[r].substr(0, T_ClientInfo::kNameBytes - 1) == name) return r;
        return m_roomOrder.size();  // not in the room: after those who are, as they came
    };
    const auto first = m_clients.clients.begin() + 1;
    const auto last = m_clients.clients.begin() + m_clients.count;
    std::vector<std::string> before;
    for (auto it = first; it != last; ++it) before.emplace_back(it->name, strnlen(it->name, T_ClientInfo::kNameBytes));
    // The sort has to be stable: joiners not in the room share the same last rank and keep the
    // order they came in.
    std::stable_sort(first, last, [&](const T_ClientInfo& a, const T_ClientInfo& b) { return rank(a) < rank(b); });
    std::string seats;
    bool moved = false;
    for (auto it = first; it != last; ++it) {
        const std::string name(it->name, strnlen(it->name, T_ClientInfo::kNameBytes));
        moved = moved || name != before[static_cast<std::size_t>(it - first)];
        seats += " " + name;
    }
    // Every entry's static data has come by now, so the entries it names stay the same set.
    if (moved) NetRoleLog("CNetServer : seats in the room's order:" + seats + "\n");
}

void CNetServer::SendLoadMap() {
    if (m_clients.count <= 1) return;
    C_Config& config = *C_Config::GetInstancePtr();
    std::vector<std::uint8_t> file;
    // A battle of the map's own armies may carry no set-up file (an empty one).
    if (IsBattle() && !NetReadWholeFile(kNetBattleInfoFile, file) && config.UseMenuWeather())
        ZR_LOG(LOG_LEVEL_WARNING, "CNetServer::SendLoadMap", "Cannot read \"%s\": the joiners get no units", kNetBattleInfoFile);
    // Every seat gets a nation before the load: a refused or unchosen one takes the first free.
    if (!IsBattle()) {
        AssignFreeNations();
        // From here on HandleNationChange accepts just the nation a seat already has, so the seat
        // list sent below stays true.
        m_seatsSent = true;
    }
    // Gathered after AssignFreeNations, so the list carries the nations just given out.
    std::vector<std::int32_t> seats;
    for (int i = 0; i < m_clients.count; ++i) seats.push_back(m_clients.clients[static_cast<std::size_t>(i)].nation);
    for (int i = 1; i < m_clients.count; ++i) {
        BitStream stream = NetMessageBegin(ID_LOAD_MAP);
        if (IsBattle()) {
            stream.WriteInt(config.ID_MAPA);
            // One draw per start, so every player sees the same sides.
            if (m_sideList.empty()) {
                m_sideList = {0, 1, 2, 3};
                std::shuffle(m_sideList.begin(), m_sideList.end(), m_shuffle);
            }
            config.secondIdList = m_sideList;
            for (const int side : m_sideList) stream.WriteInt(side);
        }
        // Raised before the settings are built, so that a 0 is not what goes out with them.
        if (config.FAST_UNIT_MOVEMENT == 0) config.FAST_UNIT_MOVEMENT = 1;
        TNetGameSettings::FromConfig(NetNodeHooks().GetTurnTimeLimit()).Write(stream);
        if (IsBattle()) {
            // The battle form carries the joiner's seat number, the file's length and then its
            // bytes from a byte boundary; a reader has to follow the same order. An empty file
            // goes as length 0 with no bytes.
            stream.WriteInt(i);
            stream.WriteInt(static_cast<std::int32_t>(file.size()));
            stream.AlignWriteToByteBoundary();
            stream.WriteAlignedBytes(file.data(), static_cast<std::uint32_t>(file.size()));
        } else {
            NetWriteSeats(stream, seats, i);
        }
        SendToEntry(i, stream);
    }
}

// The host is not asked, as it has no message to send itself. Left and free seats are passed over,
// so a player who goes before his data came does not block the start.
bool CNetServer::AllStaticDataReceived() const {
    for (int i = 1; i < m_clients.count; ++i) {
        const T_ClientInfo& info = m_clients.clients[static_cast<std::size_t>(i)];
        if (info.state == CS_LEFT || info.state == CS_FREE) continue;
        if (m_staticDataSeen.count(i) == 0) return false;
    }
    return true;
}

// The nation the host fixed for a seat, or -1 when it fixed none. The list counts only if it has
// one value per seat: with 4 seats and 3 values the answer is -1 for all of them. A value outside
// 0 to kNetLastNation also gives -1.
int CNetServer::HostSeatNation(int entry) const {
    if (entry < 0 || entry >= m_clients.count) return -1;
    const std::vector<std::int32_t>& seats = IsBattle() ? m_battleSeats : C_Config::GetInstancePtr()->firstIdList;
    if (seats.size() != static_cast<std::size_t>(m_clients.count)) return -1;
    const int nation = seats[static_cast<std::size_t>(entry)];
    return nation >= 0 && nation <= kNetLastNation ? nation : -1;
}

// A seat still at kNetFirstNation counts as unchosen and takes the lowest free nation from 0 up.
// Each choice is written to the table at once, so the next seat sees it as taken: with nation 0 at
// the host and two unchosen joiners, they get 1 and 2. If none is free, the seat stays as it was.
void CNetServer::AssignFreeNations() {
    bool changed = false;
    for (int i = 0; i < m_clients.count; ++i) {
        T_ClientInfo& info = m_clients.clients[static_cast<std::size_t>(i)];
        if (info.state == CS_FREE || info.state == CS_LEFT || info.nation != kNetFirstNation) continue;
        for (int nation = 0; nation <= kNetLastNation; ++nation) {
            if (!IsNationFree(nation, i)) continue;
            info.nation = nation;
            changed = true;
            NetRoleLog("CNetServer : seat " + std::to_string(i) + " gets nation " + std::to_string(nation) + "\n");
            break;
        }
    }
    if (changed) SendClientsManager();
}

// A positive BATTLE_SEED in the config is used as it is; otherwise one is drawn and stored there,
// so a later call sends the same seed.
std::uint32_t CNetServer::SendBattleSeed() {
    C_Config& config = *C_Config::GetInstancePtr();
    if (config.BATTLE_SEED <= 0) {
        std::random_device device;
        // The mask drops the top bit, which keeps the number positive as a signed 32-bit value. A
        // draw of 0x80000000 becomes 0, which would read as no seed at all, and is therefore
        // replaced by 1.
        const std::uint32_t drawn = device() & 0x7FFFFFFFu;
        config.BATTLE_SEED = static_cast<std::int32_t>(drawn != 0 ? drawn : 1);
    }
    const auto seed = static_cast<std::uint32_t>(config.BATTLE_SEED);
    SendSeed(seed);
    return seed;
}

void CNetServer::SendSeed(std::uint32_t seed) {
    BitStream stream = NetMessageBegin(ID_SEED_UPDATE);
    stream.WriteInt(static_cast<std::int32_t>(seed));
    SendToPeers(stream);
    NetRoleLog("Sending: ID_SEED_UPDATE " + std::to_string(seed));
}

// The 1 is the host, which sends no message to itself: with 4 seats the count is complete at 3
// lists.
bool CNetServer::AllBattleInfosReceived() const { return m_clients.count == m_battleInfosReceived + 1; }

// Copies the peer's ping of each joiner's entry into the table once the configured time has
// passed. The send that follows puts nothing on the wire if the table is unchanged, and otherwise
// makes up for one that failed earlier.
void CNetServer::UpdatePings() {
    if (!m_peer) return;
    const std::uint32_t now = Now();
    if (now - m_lastPingUpdate <= static_cast<std::uint32_t>(Constants().TIME_UPDATE_CLIENTSMANAGER_PINGS)) return;
    m_lastPingUpdate = now;
    for (int i = 1; i < m_clients.count; ++i) {
        T_ClientInfo& info = m_clients.clients[static_cast<std::size_t>(i)];
        if (info.state != CS_FREE) info.ping = static_cast<int>(m_peer->GetLastPing(NetAddress{info.address, info.port}));
    }
    SendClientsManager();
}

void CNetServer::SetOwnNation(int nation) {
    if (m_clients.count > 0) m_clients.clients[0].nation = nation;
    SendClientsManager();
}

void CNetServer::SetNegotiating() {
    OwnEntryState(CS_NEGOTIATING);
    SendClientsManager();
}

// Marks the host ready in the table, which StepStartUp waits for in the CS_READY phase. Clearing
// m_movePhaseReceived lets the next end of turn send its move phase.
void CNetServer::SetReady() {
    OwnEntryState(CS_READY);
    SendClientsManager();
    SetOwnState(OWN_READY_SENT);
    m_movePhaseReceived = false;
}

bool CNetServer::IsWaitingReady() const { return m_clients.count > 0 && m_clients.clients[0].state == CS_PRESS_READY; }

// The host's entry at CS_MAN_ENDTURN makes StepStartUp watch for the others to end their turns
// too. The host's own end does not start the resolution by itself.
void CNetServer::EndTurn() {
    OwnEntryState(CS_MAN_ENDTURN);
    SendClientsManager();
    SetOwnState(OWN_TURN_ENDED);
    NetRoleLog("Sending my new state: CS_MAN_ENDTURN " + std::to_string(NetTurnCampaign().GetTurn()));
}

void CNetServer::StartTurn() {
    OwnEntryState(TI_PLAYING);
    SendClientsManager();
    SetOwnState(OWN_PLAYING);
}

void CNetServer::SetMapLoaded() {
    OwnEntryState(CS_LOADED);
    SendClientsManager();
}

// Acts only from CS_PLAYING or CS_PAUSED, so loading and the campaign's turn states are never
// overwritten. Game speed 0 stops the host's game and 1 runs it; the clients get both the new
// table and a message of its own.
void CNetServer::RequestPause(bool pause) {
    if (m_clients.count == 0) return;
    const int state = m_clients.clients[0].state;
    if (state != CS_PLAYING && state != CS_PAUSED) return;
    if (IsBattle()) m_battleHalted = pause;
    NetNodeHooks().SetGameSpeed(pause ? 0.0f : 1.0f);
    OwnEntryState(pause ? CS_PAUSED : CS_PLAYING);
    SendClientsManager();
    SendToPeers(NetMessageBegin(pause ? ID_PAUSE : ID_PLAYING));
}

// ID_QUIT has to go out before the peer is shut down, as nothing can be sent afterwards. An
// inactive peer is left alone, so a second call sends no second farewell.
void CNetServer::Disconnect() {
    if (!m_peer || !m_peer->IsActive()) return;
    if (m_peer->GetConnectionCount() > 0) Send(NetMessageBegin(ID_QUIT), ID_QUIT, NetAddress::Unassigned(), true);
    NetRoleLog("CNetServer::Disconnect() : Server disconnected.");
    m_peer->Disconnect(300);
}

// Reports on the first connection only, however many there are.
void CNetServer::LogStatistics() {
    if (!m_peer) return;
    const NetAddress first = m_peer->GetAddressFromIndex(0);
    NetRoleLog(m_peer->GetStatistics(first).ToText(2));
    NetRoleLog("Ping = " + std::to_string(m_peer->GetAveragePing(first)) + "\n");
}

// The sender is known by the address the packet came from, not by anything written in it, so a
// message cannot speak for another seat.
int CNetServer::SenderEntry(const NetPacket& packet) const {
    return m_clients.FindByAddress(packet.sender.host, packet.sender.port);
}

// Read from the peer's static data, not from the table, so it also works for a sender without a
// seat. At most 20 bytes are taken and cut at the first zero; without a zero, the 20 stay as they
// are.
std::string CNetServer::SenderName(const NetPacket& packet) const {
    const auto data = m_peer ? m_peer->GetStaticData(packet.sender) : std::nullopt;
    if (!data || data->empty()) return "NONE";
    const std::size_t n = std::min<std::size_t>(data->size(), T_ClientInfo::kNameBytes);
    std::string name(reinterpret_cast<const char*>(data->data()), n);
    return name.substr(0, name.find('\0'));
}

// Asks whether a seat may take the nation. kNetFirstNation can be held by several seats at once;
// the others belong to one seat each. The asking seat is skipped, so confirming its own nation
// passes, and a player who left no longer holds his.
bool CNetServer::IsNationFree(int nation, int entry) const {
    if (nation < kNetFirstNation || nation > kNetLastNation) return false;
    if (nation == kNetFirstNation) return true;
    for (int i = 0; i < m_clients.count; ++i) {
        const T_ClientInfo& info = m_clients.clients[static_cast<std::size_t>(i)];
        if (i != entry && info.state != CS_FREE && info.state != CS_LEFT && info.nation == nation) return false;
    }
    return true;
}

// A joiner who finds no entry is told one of two reasons: under way when play has begun or a
// joiner's seat stands at CS_LEFT, else full. The connection is then refused at the peer as well.
void CNetServer::HandleNewConnection(const NetPacket& packet) {
    if (!m_clients.AddPlayer(packet.sender.host, packet.sender.port)) {
        // The peer admits up to its limit; a slot freed by a player who left is no table entry.
        bool gone = false;
        for (int i = 1; i < m_clients.count; ++i) gone = gone || m_clients.clients[static_cast<std::size_t>(i)].state == CS_LEFT;
        const bool underWay = gone || HasGameStarted();
        NetRoleLog(std::string("CNetServer : ID_NEW_INCOMING_CONNECTION refused: ") +
                   (underWay ? "the game is under way (" : "the game is full (") + packet.sender.ToString() + ")\n");
        if (underWay)
            ZR_LOG(LOG_LEVEL_NORMAL, "CNetServer::HandleNewConnection", "A player is refused: the game is under way (%s)",
                   packet.sender.ToString().c_str());
        if (m_peer) m_peer->RefuseConnection(packet.sender, underWay ? NetRefusal::UnderWay : NetRefusal::Full);
        return;
    }
    NetRoleLog("CNetServer : ID_NEW_INCOMING_CONNECTION\n");
}

void CNetServer::HandleStaticData(const NetPacket& packet) {
    const auto data = m_peer ? m_peer->GetStaticData(packet.sender) : std::nullopt;
    if (!data) return;
    const int entry = SenderEntry(packet);
    // A joiner's data is 20 bytes of name and 4 of nation. Longer data is cut at 24 bytes and
    // missing bytes read as zero, so the reads below stay within the array.
    std::array<std::uint8_t, 24> bytes{};
    std::copy_n(data->begin(), std::min<std::size_t>(data->size(), bytes.size()), bytes.begin());
    // Lowest byte first: 3, 0, 0, 0 gives nation 3. The bytes are widened to unsigned before the
    // shift, as shifting a set top bit within a signed int is best avoided; four bytes of 255 give
    // -1.
    const int nation = static_cast<int>(static_cast<std::uint32_t>(bytes[20]) | (static_cast<std::uint32_t>(bytes[21]) << 8) |
                                        (static_cast<std::uint32_t>(bytes[22]) << 16) |
                                        (static_cast<std::uint32_t>(bytes[23]) << 24));
    char name[T_ClientInfo::kNameBytes] = {};
    // One byte less than the field is copied, so the last one stays zero and the name can be used
    // as a C string in the log lines.
    std::memcpy(name, bytes.data(), T_ClientInfo::kNameBytes - 1);
    // The nation is settled in this order: the host's choice for the seat, then the joiner's wish
    // if play has not begun, no seat list has gone out and the nation is free, and else what the
    // entry already holds.
    int taken = kNetFirstNation;
    if (const int seated = HostSeatNation(entry); seated >= 0) {
        // The host chose this seat's nation: the joiner's own wish does not count.
        taken = seated;
        if (nation != seated) NetRoleLog("CNetServer : seat " + std::to_string(entry) + " plays the host's nation " + std::to_string(seated) + "\n");
    } else if (entry >= 0 && !HasGameStarted() && !m_seatsSent && IsNationFree(nation, entry)) {
        taken = nation;
    } else if (entry >= 0) {
        NetRoleLog("CNetServer : nation " + std::to_string(nation) + " of " + name + " refused\n");
        taken = m_clients.clients[static_cast<std::size_t>(entry)].nation;
    }
    // This is what AllStaticDataReceived checks before a campaign may load. It is noted even when
    // the wish was refused, since the player has answered.
    if (entry >= 0) m_staticDataSeen.insert(entry);
    m_clients.SetNationByAddress(packet.sender.host, packet.sender.port, taken);
    m_clients.SetNameByAddress(packet.sender.host, packet.sender.port, name);
    SendClientsManager();
    NetRoleLog("CNetServer : ID_RECEIVED_STATIC_DATA\n");
    NetRoleLog(std::string("CNetServer :") + name + " has connected" + " -> NationId : " + std::to_string(taken) + "\n");
}

void CNetServer::HandleLeft(const NetPacket& packet, const char* trace) {
    if (trace) NetRoleLog(trace);
    const int entry = SenderEntry(packet);
    // A quit is followed by the connection's close: the player leaves once.
    if (entry >= 0 && m_clients.clients[static_cast<std::size_t>(entry)].state != CS_LEFT)
        ZR_LOG(LOG_LEVEL_NORMAL, "CNetServer::HandleLeft", "%.*s has left the network game",
               static_cast<int>(T_ClientInfo::kNameBytes), m_clients.clients[static_cast<std::size_t>(entry)].name);
    m_staticDataSeen.erase(entry);
    m_clients.SetStateByAddress(packet.sender.host, packet.sender.port, CS_LEFT);
    SendClientsManager();
    // The last joiner gone: the host does not play on alone.
    bool anyone = false;
    // A seat nobody has taken yet counts as someone to wait for: joiners at 8 and 8 (CS_LEFT) end
    // the battle, 8 and 0 (CS_FREE) do not. The test for more than one seat below spares a battle
    // the host plays alone, where this loop never runs.
    for (int i = 1; i < m_clients.count; ++i) anyone = anyone || m_clients.clients[static_cast<std::size_t>(i)].state != CS_LEFT;
    if (IsBattle() && !anyone && m_clients.count > 1) m_battleSync.Battle().EndForLeavers("The battle ends: every other player has gone");
}

// Only records the report; StepStartUp acts on it when the table shows the whole group there. The
// table is scheduled, not sent, because the clients set the pace of these messages.
void CNetServer::HandleEntryState(const NetPacket& packet, int state, const char* what) {
    m_clients.SetStateByAddress(packet.sender.host, packet.sender.port, state);
    ScheduleClientsManager();
    NetRoleLog("CNetServer :" + SenderName(packet) + what);
}

void CNetServer::LogRefused(const NetPacket& packet, const std::string& message, const std::string& why) {
    NetRoleLog("CNetServer :" + SenderName(packet) + ": " + message + " refused: " + why + " (" + packet.sender.ToString() + ")\n");
}

void CNetServer::LogCutShort(const NetPacket& packet, const char* message) {
    NetRoleLog("CNetServer :" + SenderName(packet) + ": " + message + " cut short, refused\n");
}

// The value is read only to be named in the log line; neither the table nor the game speed
// changes.
void CNetServer::HandleRequestPause(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    bool pause = false;
    in.ReadBool(pause);
    if (in.ReadFailed()) return LogCutShort(packet, "ID_REQUEST_PAUSE");
    // The players pause and resume a battle by the polls every node counts; a joiner alone
    // stopping the game for everyone is what those polls are there to prevent.
    LogRefused(packet, "ID_REQUEST_PAUSE", std::string("a pause of ") + (pause ? "1" : "0") + " asked outside a poll");
}

void CNetServer::HandleNationChange(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    std::int32_t nation = 0;
    in.ReadCompressed(nation);
    if (in.ReadFailed()) return LogCutShort(packet, "ID_CLIENT_NATION_CHANGE");
    const int entry = SenderEntry(packet);
    // After a campaign's seat list only the seat's own nation is confirmed.
    // So is the nation the host gave the seat.
    const bool seated = entry >= 0 && (m_seatsSent || HostSeatNation(entry) >= 0) &&
                        nation != m_clients.clients[static_cast<std::size_t>(entry)].nation;
    if (entry >= 0 && (HasGameStarted() || seated || !IsNationFree(nation, entry))) {
        NetRoleLog("CNetServer :" + SenderName(packet) + ": ID_CLIENT_NATION_CHANGE  New Nation:" + std::to_string(nation) + " refused\n");
        return;
    }
    m_clients.SetNationByAddress(packet.sender.host, packet.sender.port, nation);
    ScheduleClientsManager();
    NetRoleLog(std::string("CNetServer :") + ": ID_CLIENT_NATION_CHANGE " + " New Nation:" + std::to_string(nation) + "\n");
}

void CNetServer::HandleNewClientState(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    std::int32_t state = 0;
    in.ReadInt(state);
    if (in.ReadFailed()) return LogCutShort(packet, "ID_MAN_NEW_CLIENT_STATE");
    // A client may report just the end of its turn or that it is playing one. The other states
    // have messages of their own or are set by the server, so a number such as CS_LEFT is turned
    // away here.
    if (state != CS_MAN_ENDTURN && state != TI_PLAYING) {
        NetRoleLog("CNetServer :" + SenderName(packet) + ": ID_MAN_NEW_CLIENT_STATE " + std::to_string(state) + " refused\n");
        return;
    }
    m_clients.SetStateByAddress(packet.sender.host, packet.sender.port, state);
    ScheduleClientsManager();
    NetRoleLog("CNetServer :" + SenderName(packet) + ": ID_MAN_NEW_CLIENT_STATE\n");
}

// Takes the units a joiner brings to a battle. The list is checked as a whole before it is stored,
// so one bad unit refuses it entirely and leaves an earlier list of that seat in place.
void CNetServer::HandleBattleInfo(const NetPacket& packet) {
    const int entry = SenderEntry(packet);
    if (!m_battleSetup || entry <= 0) {
        NetRoleLog("CNetServer :" + SenderName(packet) + ": ID_BATTLE_INFO refused: no battle is set up or the sender has no seat\n");
        return;
    }
    BitStream in = NetPacketReader(packet);
    std::vector<TNetUnitInfo> units;
    if (!NetBattleSetup().DecodeUnits(in, kNetMaxBattleInfoRecords, units)) {
        NetRoleLog("CNetServer :" + SenderName(packet) + ": ID_BATTLE_INFO unreadable, refused\n");
        return;
    }
    // The nation comes from the seat table, so the units are measured against what the server has
    // given the player, not against what the message says.
    const int nation = m_clients.clients[static_cast<std::size_t>(entry)].nation;
    const INetBattleSetup& setup = NetBattleSetup();
    for (const TNetUnitInfo& unit : units) {
        if (unit.faction != nation || unit.unitRange < 0 || unit.unitRange > kNetMaxUnitRange ||
            !setup.IsModelOfNation(nation, unit.model)) {
            NetRoleLog("CNetServer :" + SenderName(packet) + ": ID_BATTLE_INFO with a unit not of its nation refused\n");
            return;
        }
    }
    // The credits the host set for that player bound what he may bring.
    std::string why;
    if (!setup.IsPurchaseWithinCredits(*m_battleSetup, nation, units, &why)) return LogRefused(packet, "ID_BATTLE_INFO", why);
    // A seat that sends again replaces its list but is counted once, as AllBattleInfosReceived
    // compares the count with the seats. With 3 seats, the second joiner's first list makes it 2,
    // and 3 == 2 + 1 sets off the merged file.
    const bool first = m_battleUnits.find(entry) == m_battleUnits.end();
    m_battleUnits[entry] = std::move(units);
    if (first) ++m_battleInfosReceived;
    if (first && AllBattleInfosReceived()) {
        std::vector<TNetUnitInfo> all;
        for (const auto& [e, list] : m_battleUnits) all.insert(all.end(), list.begin(), list.end());
        if (!NetBattleSetup().WriteMergedSetup(*m_battleSetup, all))
            NetRoleLog("CNetServer : ID_BATTLE_INFO -> the battle info file cannot be written\n");
    }
}
