/*
 * Runs the client's end of a network game: it connects to a host, answers the host's messages and
 * reports the player's own state and requests. The constructor ties message ids to handlers, Init
 * makes the peer, Connect blocks until the link stands or is given up, and from then on Update
 * pumps received packets through the dispatcher to those handlers. Two states exist side by side:
 * the own state set here, and the client table, which the host's messages replace. The load order
 * and the file check depend on each other in a battle, so a check that comes early is kept until
 * the load order has been read.
 */
#include "Net/NetClient.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "Config/Config.h"
#include "Net/DataFileChecksum.h"
#include "Net/MultiplayerConstants.h"
#include "Net/NetCampaignCommands.h"
#include "Net/NetTreaties.h"
#include "Net/NetTurnSync.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

const TMultiplayerConstants& Constants() { return CMultiplayerConstantsLoader::Constants(); }

void SleepFor(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Prepares the data block handed to the peer in Init and registers the handlers. They capture
// this, so they must not outlive the object.
CNetClient::CNetClient(PeerFactory makePeer, Pause pause)
    : INetRoleNode(kGameNone), m_makePeer(std::move(makePeer)), m_pause(pause ? std::move(pause) : Pause(SleepFor)) {
    const char* name = C_Config::GetInstancePtr()->PLAYER_NAME;
    std::memcpy(m_staticData.data(), name, strnlen(name, T_ClientInfo::kNameBytes - 1));
    m_playerArmy = NetNodeHooks().GetLocalNation();
    const std::uint32_t army = static_cast<std::uint32_t>(m_playerArmy);
    // The nation goes in as four bytes, lowest first, whatever the machine's byte order: 258
    // becomes 2, 1, 0, 0 at offsets 20 to 23, and -1 becomes four bytes of 0xFF.
    for (int i = 0; i < 4; ++i) m_staticData[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(army >> (8 * i));

    // Gives an id an empty handler, so the packet is accepted and has no effect.
    auto trace = [this](std::uint8_t id) { m_dispatcher.SetHandler(id, [](const NetPacket&) {}); };
    // Remembered so that a later refusal can be told from one that comes before the admission.
    m_dispatcher.SetHandler(ID_CONNECTION_REQUEST_ACCEPTED, [this](const NetPacket&) { m_accepted = true; });
    for (const std::uint8_t id : {ID_MODIFIED_PACKET, ID_REMOTE_DISCONNECTION_NOTIFICATION,
                                  ID_REMOTE_CONNECTION_LOST, ID_REMOTE_NEW_INCOMING_CONNECTION, ID_REMOTE_EXISTING_CONNECTION})
        trace(id);
    m_dispatcher.SetHandler(ID_CONNECTION_ATTEMPT_FAILED, [this](const NetPacket&) {
        // Inside Connect the loop starts the next attempt; never a nested wait.
        if (m_connecting) m_attemptFailed = true;
        else if (!m_storedAddress.empty() && m_attempts < Constants().MAX_CONNECT_ATTEMPTS) StartAttempt(m_storedAddress);
        NetRoleLog("CNetClient : ID_CONNECTION_ATTEMPT_FAILED\n");
    });
    for (const std::uint8_t id : {ID_NO_FREE_INCOMING_CONNECTIONS, ID_CONNECTION_BANNED})
        m_dispatcher.SetHandler(id, [this, id](const NetPacket& p) {
            // Ends the waiting loop in Connect, which would otherwise go on with further attempts.
            // The byte after the id is kept as the refusal code, 0 when the packet has no such
            // byte.
            m_refused = true;
            m_refusal = p.Length() > 1 ? p.data[1] : 0;
            // A refusal after the admission (the table was full) ends the connection like a loss,
            // but the server is still there: its entry does not leave.
            if (m_accepted) SetOwnState(OWN_ENDED);
            NetRoleLog(id == ID_CONNECTION_BANNED ? "CNetClient : ID_CONNECTION_BANNED -> Banned from the server\n"
                                                  : "CNetClient : ID_NO_FREE_INCOMING_CONNECTIONS\n");
        });
    m_dispatcher.SetHandler(ID_DISCONNECTION_NOTIFICATION,
                            [this](const NetPacket&) { HandleLost("CNetClient : ID_DISCONNECTION_NOTIFICATION\n"); });
    // The false changes the wording of the log line; the connection ends here just as it does
    // after a quit message.
    m_dispatcher.SetHandler(ID_CONNECTION_LOST, [this](const NetPacket&) { HandleLost("CNetClient : ID_CONNECTION_LOST\n", false); });
    m_dispatcher.SetHandler(ID_QUIT, [this](const NetPacket&) { HandleLost("CNetClient : ID_QUIT\n"); });
    m_dispatcher.SetHandler(ID_RECEIVED_STATIC_DATA, [this](const NetPacket& p) { HandleStaticData(p); });
    m_dispatcher.SetHandler(ID_CLIENTS_MANAGER, [this](const NetPacket& p) { HandleClientsManager(p); });
    // Nothing is sent at this point. IsWaitingReady reports the new state, and the answer goes out
    // when SetReady is called.
    m_dispatcher.SetHandler(ID_PRESS_READY, [this](const NetPacket&) {
        SetOwnState(TI_PRESS_READY);
        NetRoleLog("Sending my new state: TI_PRESS_READY");
    });
    m_dispatcher.SetHandler(ID_START_GAME, [this](const NetPacket& p) { HandleStartGame(p); });
    // Lifts the battle's halt, moves the clock to the context of the running game and answers with
    // the same id.
    m_dispatcher.SetHandler(ID_PLAYING, [this](const NetPacket&) {
        if (IsBattle()) m_battleHalted = false;
        SetTimeContext(IsBattle() ? TIME_CONTEXT_BATTLE : TIME_CONTEXT_CAMPAIGN);
        Send(ID_PLAYING);
        NetRoleLog("CNetClient : ID_PLAYING\n");
    });
    m_dispatcher.SetHandler(ID_PAUSE, [this](const NetPacket&) {
        if (IsBattle()) m_battleHalted = true;
        NetNodeHooks().SetGameSpeed(0.0f);
        Send(ID_PAUSE);
        NetRoleLog("CNetClient : ID_PAUSE\n");
    });
    // The seed feeds the battle's own random sequence; never the process's.
    m_dispatcher.SetHandler(ID_SEED_UPDATE, [](const NetPacket& p) {
        BitStream in = NetPacketReader(p);
        std::int32_t seed = 0;
        in.ReadInt(seed);
        // Without this check a packet cut short would set a seed that the host never sent, and the
        // two battles would draw different random numbers.
        if (in.ReadFailed()) {
            NetRoleLog("CNetClient : ID_SEED_UPDATE unreadable\n");
            return;
        }
        NetNodeHooks().SetBattleSeed(static_cast<std::uint32_t>(seed));
        NetRoleLog("CNetClient : ID_SEED_UPDATE\n");
    });
    m_dispatcher.SetHandler(ID_LOAD_MAP, [this](const NetPacket& p) { HandleLoadMap(p); });
    m_dispatcher.SetHandler(ID_CHECK_FILES, [this](const NetPacket& p) { HandleCheckFiles(p); });
    m_dispatcher.SetHandler(ID_MAN_MOVE_PHASE, [this](const NetPacket& p) {
        // The turn goes on even when the picture is refused; the next one corrects.
        m_movePhaseReceived = true;
        NetApplyMovePhase(p, NetTurnCampaign());
    });
    m_dispatcher.SetHandler(ID_MAN_TREATY_NEGOTIATION,
                            [this](const NetPacket& p) { NetClientTreatyNegotiation(*this, p, NetTreatyCampaign()); });
    m_dispatcher.SetHandler(ID_CHAT, [this](const NetPacket& p) { HandleChat(p, 0); });
    m_dispatcher.SetHandler(CREATE_NEW_POLL, [this](const NetPacket& p) { HandlePollProposal(p, 0); });
    m_dispatcher.SetHandler(VOTE_POLL, [this](const NetPacket& p) { HandlePollVote(p, 0); });
    // A client has nobody to relay to, and the default origin, with no name and nation -1, marks
    // the packet as coming from the host.
    NetRegisterCampaignCommandHandlers(m_dispatcher, [](const NetPacket&) { return TNetCommandOrigin{}; }, nullptr);
    // The battle: relayed orders, the server's decisions and the snapshots.
    m_dispatcher.SetHandler(ID_UNIT_ORDER, [this](const NetPacket& p) { m_battleSync.HandleOrder(p); });
    // These handlers share one signature, so a table of member pointers is enough; a new battle
    // message needs a row here.
    const std::pair<std::uint8_t, void (CNetBattleClientSync::*)(const NetPacket&)> battle[] = {
        {ID_POS_AND_LIFE_UPDATE, &CNetBattleClientSync::HandlePosAndLife}, {ID_SNAPSHOT, &CNetBattleClientSync::HandleSnapshot},
        {ID_DESTROY_UNIT, &CNetBattleClientSync::HandleDestroyUnit},      {ID_INFANTRY_POSTURE, &CNetBattleClientSync::HandlePosture},
        {ID_UNIT_STANCE, &CNetBattleClientSync::HandleStance},            {ID_NEW_MINE, &CNetBattleClientSync::HandleNewMine},
        {ID_REMOVE_MINE, &CNetBattleClientSync::HandleRemoveMine},        {ID_UPDATED_PATH, &CNetBattleClientSync::HandleUpdatedPath},
        {ID_TRENCH_MANAGEMENT, &CNetBattleClientSync::HandleTrench},      {ID_BUILDING_LIFE, &CNetBattleClientSync::HandleBuildingLife},
        {ID_BUILDING_CAMOUFLAGE, &CNetBattleClientSync::HandleCamouflage}, {ID_SKY_UPDATE, &CNetBattleClientSync::HandleSky}};
    for (const auto& [id, handler] : battle)
        m_dispatcher.SetHandler(id, [this, h = handler](const NetPacket& p) { (m_battleSync.*h)(p); });
    // The battle's requests leave through SendToPeers, which drops them while there is no
    // connection.
    m_battleSync.SetRequest([this](const BitStream& request) { SendToPeers(request); });
    m_dispatcher.SetInvalidHandler([](const NetPacket& p, std::uint8_t) { NetRoleLog(NetInvalidIdLine(NetRole::Client, "", p)); });
}

// An earlier Release has already reset the peer, in which case the quit message and the disconnect
// are skipped.
CNetClient::~CNetClient() { CNetClient::Release(); }

std::uint32_t CNetClient::Now() const { return m_peer ? m_peer->GetTime() : CNetNode::Now(); }

// The two load-order fields are cleared first so that a file check held back in an earlier game is
// not replayed in this one. Without a peer the base class is not initialised and the caller gets
// false.
bool CNetClient::Init(int kind) {
    m_loadOrderRead = false;
    m_pendingCheckFiles.reset();
    m_peer = m_makePeer ? m_makePeer() : nullptr;
    if (!m_peer) {
        ZR_LOG(LOG_LEVEL_ERROR, "CNetClient::Init", "No network client can be made");
        return false;
    }
    NetPreparePeer(*m_peer, m_staticData.data(), m_staticData.size());
    return CNetNode::Init(kind);
}

// Disconnect comes before the reset because its quit message travels through the peer. The stored
// address has to be emptied too, since StartAttempt keeps the first one it is given.
void CNetClient::Release() {
    if (m_peer) {
        Disconnect();
        m_peer.reset();
    }
    m_storedAddress.clear();
    m_dispatcher.ClearDeferred();
    CNetNode::Release();
}

// The trench step runs ahead of Control, so what Control receives in this call can reach that step
// in the next Update at the earliest.
void CNetClient::Update() {
    CNetNode::Update();
    if (IsBattle())
        m_battleSync.ApplyTrenchOperations(Constants().TRENCH_MAX_DIF_SAME_POS, Constants().TRENCH_MAX_DIF_SAME_ROT);
    Control();
}

// Reads the host's view of this player from the client table, not m_ownState; -1 while the player
// has no entry.
int CNetClient::OwnEntryState() const {
    const int own = GetOwnIndex();
    return own >= 0 ? m_clients.clients[static_cast<std::size_t>(own)].state : -1;
}

void CNetClient::Control() {
    if (!m_peer) return;
    // The playing test is passed as a function, so the dispatcher can ask again after a new client
    // table has been handled.
    m_dispatcher.Pump([this] { return m_peer->Receive(); }, m_gameKind, [this] { return OwnEntryState() == TI_PLAYING; });
    NetFlushPeerLog();
}

void CNetClient::Send(const BitStream& stream, std::uint8_t id) {
    if (!m_peer) return;
    const NetSendParams params = NetSendParamsFor(id);
    m_peer->Send(stream, params.priority, params.reliability, params.channel);
}

void CNetClient::Send(std::uint8_t id) { Send(NetMessageBegin(id), id); }

// Takes the send parameters from the stream's first byte, which is the message id; an empty stream
// falls back to kNoPacketId. Unlike Send, it refuses without a connection and tells the caller the
// result.
bool CNetClient::SendToPeers(const BitStream& stream) {
    if (!m_peer || !m_peer->IsConnected()) return false;
    const NetSendParams params = NetSendParamsFor(stream.GetNumberOfBytesUsed() ? stream.GetData()[0] : kNoPacketId);
    return m_peer->Send(stream, params.priority, params.reliability, params.channel);
}

// Begins one handshake without waiting for its outcome. The flags are cleared before the peer is
// asked, so an answer to the previous attempt is not taken for this one. A negative m_serverPort
// means the node's general port is used.
bool CNetClient::StartAttempt(const std::string& address) {
    ++m_attempts;
    if (m_storedAddress.empty()) m_storedAddress = address;
    m_attemptFailed = false;
    m_accepted = false;
    const int port = m_serverPort >= 0 ? m_serverPort : GetPort();
    return m_peer && m_peer->Connect(address, static_cast<std::uint16_t>(port),
                                     static_cast<std::uint16_t>(std::max(0, Constants().CLIENT_PORT)),
                                     NetServiceSleepMs());
}

std::uint32_t CNetClient::ConnectTimeLimit() const {
    // Every attempt may take the peer's whole handshake timeout and a pause; a configured count of
    // attempts never holds the game longer than the cap.
    const std::uint64_t attempts = static_cast<std::uint64_t>(std::max(1, Constants().MAX_CONNECT_ATTEMPTS));
    // Three attempts give 15000 ms plus three pauses, unless the cap is lower. The product is
    // formed in 64 bits so that a very large configured count is capped and does not wrap to a
    // short limit.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(attempts * (5000u + kRetryPauseMs), kConnectTimeCapMs));
}

// Blocks the caller, alternating between pumping packets and short pauses, until the link stands,
// the host refuses, the user gives up, the time runs out or the attempts are used up. A call made
// while one is already waiting just starts an attempt and returns whether it began.
bool CNetClient::Connect(const std::string& address) {
    if (m_connecting) return StartAttempt(address);
    m_connecting = true;
    m_refused = false;
    m_refusal = 0;
    const int maxAttempts = Constants().MAX_CONNECT_ATTEMPTS;
    bool pending = StartAttempt(address);
    // The peer's clock runs once its host exists.
    const std::uint32_t start = Now();
    while (m_peer && !m_peer->IsConnected() && !m_refused) {
        if (m_cancelled && m_cancelled()) {
            NetRoleLog("CNetClient::Connect( " + address + " ) : given up");
            break;
        }
        if (Now() - start > ConnectTimeLimit()) {
            NetRoleLog("CNetClient::Connect( " + address + " ) : no answer in time");
            break;
        }
        // An attempt that could not even begin is treated like one that failed. m_attempts already
        // includes it, so counting from zero with a maximum of 3 there is one first try and two
        // retries.
        if (!pending || m_attemptFailed) {
            if (m_attempts >= maxAttempts) break;
            m_pause(kRetryPauseMs);
            pending = StartAttempt(m_storedAddress);
            continue;
        }
        // The accepted, failed and refused packets are handled in here; without this call the loop
        // would not learn of a failed attempt or a refusal.
        Control();
        // The pause is skipped once something is decided, so the loop reacts at once.
        if (!m_peer->IsConnected() && !m_attemptFailed && !m_refused) m_pause(kConnectPollMs);
    }
    // From here on a failed attempt is retried by its own handler, no longer by the loop.
    m_connecting = false;
    const bool connected = m_peer && m_peer->IsConnected();
    NetRoleLog("CNetClient::Connect( " + address + " ) :" + (connected ? "1" : "0"));
    return connected;
}

// Sends a broadcast ping and looks for one packet straight away, without waiting. A pong not yet
// there makes the call return false, and a later call may find it.
bool CNetClient::AutoConnect() {
    std::string text = "CNetClient::AutoConnect() :";
    bool result = false;
    if (m_peer) {
        const int port = m_serverPort >= 0 ? m_serverPort : GetPort();
        m_peer->PingForServers(m_discoveryHost, static_cast<std::uint16_t>(port),
                               static_cast<std::uint16_t>(std::max(0, Constants().CLIENT_PORT)), true);
        if (std::unique_ptr<NetPacket> packet = m_peer->Receive()) {
            if (packet->Id() == ID_PONG) {
                // Overwrites an address stored earlier, since StartAttempt itself would not
                // replace it and the retries use the stored one.
                m_storedAddress = packet->sender.HostText();
                text += "Trying connect to :" + m_storedAddress + "\n";
                NetRoleLog(text);
                return Connect(m_storedAddress);
            }
            packet.reset();
            Control();
        }
    }
    NetRoleLog(text);
    return result;
}

// The quit message has to be handed over before the peer closes, so that the host can tell a
// player leaving from a lost link. Without a connection nothing happens.
void CNetClient::Disconnect() {
    if (!m_peer || !m_peer->IsConnected()) return;
    Send(ID_QUIT);
    NetRoleLog("CNetClient::Disconnect() : Client disconnected.");
    m_peer->Disconnect(300);
}

void CNetClient::SetReady() {
    Send(ID_READY);
    SetOwnState(OWN_READY_SENT);
    // Cleared for the coming turn, so that the move phase of the last one does not count as the
    // new one.
    m_movePhaseReceived = false;
}

bool CNetClient::IsWaitingReady() const { return m_ownState == TI_PRESS_READY; }

void CNetClient::SendNewClientState(int state) {
    BitStream stream = NetMessageBegin(ID_MAN_NEW_CLIENT_STATE);
    stream.WriteInt(state);
    Send(stream, ID_MAN_NEW_CLIENT_STATE);
}

// The value sent and the value kept are separate constants: CS_MAN_ENDTURN tells the host,
// OWN_TURN_ENDED is this client's own record.
void CNetClient::EndTurn() {
    SendNewClientState(CS_MAN_ENDTURN);
    SetOwnState(OWN_TURN_ENDED);
    NetRoleLog("Sending my new state: CS_MAN_ENDTURN " + std::to_string(NetTurnCampaign().GetTurn()));
}

void CNetClient::StartTurn() {
    SendNewClientState(TI_PLAYING);
    SetOwnState(OWN_PLAYING);
    NetRoleLog("Sending my new state: TI_PLAYING");
}

void CNetClient::SetMapLoaded() { Send(ID_MAP_LOADED); }

// Asks and changes nothing locally. The game halts or resumes when the host answers with ID_PAUSE
// or ID_PLAYING.
void CNetClient::RequestPause(bool pause) {
    BitStream stream = NetMessageBegin(ID_REQUEST_PAUSE);
    stream.WriteBool(pause);
    Send(stream, ID_REQUEST_PAUSE);
}

void CNetClient::LogStatistics() {
    if (!m_peer) return;
    NetRoleLog(m_peer->GetStatistics().ToText(2));
    NetRoleLog("Ping = " + std::to_string(m_peer->GetAveragePing()) + "\n");
}

// A result of 0 can also mean that there is no peer.
int CNetClient::GetLastPing() const { return m_peer ? static_cast<int>(m_peer->GetLastPing()) : 0; }
int CNetClient::GetAveragePing() const { return m_peer ? static_cast<int>(m_peer->GetAveragePing()) : 0; }

void CNetClient::SendNationChange(int nation) {
    if (m_peer) {
        const NetAddress own = m_peer->GetLocalAddress();
        // The local copy of the table is changed at once, without waiting for the host; the next
        // table received replaces it.
        m_clients.SetNationByAddress(own.host, own.port, nation);
    }
    BitStream stream = NetMessageBegin(ID_CLIENT_NATION_CHANGE);
    // Written compressed, unlike the plain integers of the other messages built here, so the
    // receiver has to read it the same way.
    stream.WriteCompressed(static_cast<std::int32_t>(nation));
    Send(stream, ID_CLIENT_NATION_CHANGE);
}

void CNetClient::SendBattleInfo(const std::vector<TNetUnitInfo>& units) {
    BitStream stream = NetMessageBegin(ID_BATTLE_INFO);
    // A list that cannot be coded is not sent at all, and the partly written stream is discarded.
    if (!NetBattleSetup().EncodeUnits(units, stream)) {
        NetRoleLog("CNetClient : ID_BATTLE_INFO cannot be coded");
        return;
    }
    Send(stream, ID_BATTLE_INFO);
}

// Can run more than once for the same departure, for example on a quit message followed by a
// disconnection notice. The log line tests entry 0 before it is marked as left, so the player is
// told once.
void CNetClient::HandleLost(const char* trace, bool hostSaidSo) {
    if (trace) NetRoleLog(trace);
    // A link that timed out says nothing of the host: he may still be playing with the others.
    if (m_clients.count > 0 && m_clients.clients[0].state != CS_LEFT)
        ZR_LOG(LOG_LEVEL_NORMAL, "CNetClient::HandleLost", "%s",
               hostSaidSo ? "The host has left the network game" : "The connection to the host is lost");
    SetOwnState(OWN_ENDED);
    if (m_clients.count > 0) m_clients.clients[0].state = CS_LEFT;
    // Nobody is left to fight with: the battle is not played on alone.
    if (IsBattle()) m_battleSync.Battle().EndForLeavers("The battle ends: the host has gone");
}

void CNetClient::HandleStaticData(const NetPacket&) {
    std::string text = "CNetClient : ID_RECEIVED_STATIC_DATA\n";
    // The block is read at fixed offsets: 50 bytes of message, 20 of server name, 20 of player
    // name. That makes 90, and a shorter block is not touched. The values go to the log and
    // nowhere else.
    if (const auto data = m_peer ? m_peer->GetServerStaticData() : std::nullopt; data && data->size() >= 90) {
        auto field = [&](std::size_t at, std::size_t width) {
            std::string s(reinterpret_cast<const char*>(data->data()) + at, width);
            // A field that fills its whole width has no zero byte; find then returns npos and
            // substr keeps the full width.
            return s.substr(0, s.find('\0'));
        };
        text += "CNetClient : Server name: " + field(50, 20) + "\n";
        text += "CNetClient : Server MOTD: " + field(0, 50) + "\n";
        text += "CNetClient : Player name: " + field(70, 20) + "\n";
    }
    NetRoleLog(text);
}

void CNetClient::HandleClientsManager(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    // Copied before reading, because the comparison below needs the states that the new table
    // overwrites.
    const T_ClientsInfo_Type before = m_clients;
    if (!NetReadClientTable(in, m_clients)) {
        NetRoleLog("CNetClient : ID_CLIENTS_MANAGER refused\n");
        return;
    }
    // Another player gone: every player hears of it, not the host alone.
    for (int i = 1; i < m_clients.count && i < before.count; ++i) {
        const T_ClientInfo& now = m_clients.clients[static_cast<std::size_t>(i)];
        const T_ClientInfo& was = before.clients[static_cast<std::size_t>(i)];
        // Reports the change to left, not the state, so a table sent again does not repeat the
        // message. Entry 0 is outside the loop, as HandleLost speaks for the host.
        if (now.state == CS_LEFT && was.state != CS_LEFT && was.state != CS_FREE && i != GetOwnIndex())
            ZR_LOG(LOG_LEVEL_NORMAL, "CNetClient::HandleClientsManager", "%.*s has left the network game",
                   static_cast<int>(T_ClientInfo::kNameBytes), now.name);
    }
    NetRoleLog("CNetClient : ID_CLIENTS_MANAGER -> num bytes: " + std::to_string(packet.Length() - NetPacketBodyOffset(packet)) + "\n");
}

void CNetClient::HandleStartGame(const NetPacket&) {
    if (IsBattle()) {
        m_battleHalted = false;
        // The control's start and the battle sync's are one step: whichever runs first starts it.
        NetNodeHooks().StartBattle();
        m_battleSync.Battle().BeginBattle();
    }
    // Sent after the battle has been started, so the host hears of playing from a client that is
    // already under way.
    Send(ID_PLAYING);
    SetOwnState(OWN_PLAYING);
    NetRoleLog("CNetClient : ID_START_GAME\n");
}

// Reads and checks the whole order before it changes the configuration, so a refused packet leaves
// the settings as they were. A battle sends map, four sides, settings, table entry, length and
// set-up file; a campaign sends settings and the seat list.
void CNetClient::HandleLoadMap(const NetPacket& packet) {
    BitStream in = NetPacketReader(packet);
    std::int32_t map = 0, entry = 0, length = 0;
    std::vector<std::int32_t> sides(4, 0);
    TNetGameSettings settings;
    std::vector<std::uint8_t> file;
    std::vector<std::int32_t> seats;
    int seat = -1;
    if (IsBattle()) {
        in.ReadInt(map);
        for (std::int32_t& side : sides) in.ReadInt(side);
    }
    const bool settingsRead = settings.Read(in);
    if (IsBattle() && settingsRead) {
        in.ReadInt(entry);
        in.ReadInt(length);
        // Must come before the resize: a length of -1 would turn into an enormous size, and a
        // large one would reserve memory on the packet's word alone.
        if (!in.ReadFailed() && (length < 0 || static_cast<std::uint32_t>(length) > kNetMaxBattleInfoBytes)) {
            NetRoleLog("CNetClient : ID_LOAD_MAP with a battle info of " + std::to_string(length) + " bytes refused\n");
            return;
        }
        // The file bytes start on a byte boundary, so the bits left over from the fields before
        // them are skipped.
        in.AlignReadToByteBoundary();
        if (!in.ReadFailed()) {
            file.resize(static_cast<std::size_t>(length));
            in.ReadAlignedBytes(file.data(), static_cast<std::uint32_t>(length));
        }
    } else if (settingsRead && !NetReadSeats(in, seats, seat)) {
        NetRoleLog("CNetClient : ID_LOAD_MAP with a seat list that does not read refused\n");
        return;
    }
    if (!settingsRead || in.ReadFailed()) {
        NetRoleLog("CNetClient : ID_LOAD_MAP unreadable\n");
        return;
    }
    // An empty file: a battle of the map's own armies, without a set-up file.
    if (IsBattle() && !file.empty() && !NetBattleSetup().IsBattleInfoFile(file)) {
        NetRoleLog("CNetClient : ID_LOAD_MAP with a battle info that does not read refused\n");
        return;
    }
    C_Config& config = *C_Config::GetInstancePtr();
    if (IsBattle()) {
        config.ID_MAPA = map;
        config.secondIdList = sides;
        // The nation the host's table gives this seat (the host's set-up chose it); a refused wish
        // leaves none there, and the player keeps its own.
        if (entry > 0 && entry < m_clients.count) {
            // An entry outside the table, or a nation outside 0 to kNetLastNation, leaves
            // m_playerArmy unchanged.
            const int nation = m_clients.clients[static_cast<std::size_t>(entry)].nation;
            if (nation >= 0 && nation <= kNetLastNation) m_playerArmy = nation;
        }
    }
    if (!IsBattle()) {
        // The host's seat list settles every player's nation.
        m_seat = seat;
        // seat is a real index here, because a seat list that did not read has already returned;
        // its starting value of -1 must not get this far.
        m_playerArmy = seats[static_cast<std::size_t>(seat)];
    }
    // Stands after both branches, as either may have changed the nation, and before
    // SendNationChange, which reports this value to the host.
    config.BANDO = m_playerArmy;
    settings.ApplyToConfig();
    m_turnTimeLimit = settings.turnTimeLimit;
    // A failed write is logged and the loading goes on.
    if (IsBattle() && !file.empty() && !NetWriteFileAtomically(kNetBattleInfoFile, file))
        NetRoleLog("CNetClient : ID_LOAD_MAP cannot write the battle info\n");
    SendNationChange(config.BANDO);
    m_connected = true;
    // Tells the host that loading has begun; SetMapLoaded sends the message for its end.
    Send(ID_MAP_LOADING);
    NetRoleLog("CNetClient : ID_LOAD_MAP\n");
    // Has to be set before the held-back check is replayed, or HandleCheckFiles would put it aside
    // again.
    m_loadOrderRead = true;
    if (m_pendingCheckFiles) {
        // Moved into a local and the member emptied first, since HandleCheckFiles may assign to
        // that member while it works on the packet.
        const NetPacket pending = std::move(*m_pendingCheckFiles);
        m_pendingCheckFiles.reset();
        HandleCheckFiles(pending);
    }
}

void CNetClient::HandleCheckFiles(const NetPacket& packet) {
    // The map pack compared is the host's map, which only the load order names.
    if (IsBattle() && !m_loadOrderRead) {
        // One packet is held, so a second early check replaces the first.
        m_pendingCheckFiles = packet;
        return;
    }
    // The comparison stands left of the || so that it runs, and logs its findings, even when a
    // difference is already known. Once true, the flag is not cleared by a later check that
    // matches.
    m_dataFilesDiffer = NetCompareCheckFiles(packet, NetDataFileList(m_gameKind, C_Config::GetInstancePtr()->ID_MAPA), NetRoleLog) ||
                        m_dataFilesDiffer;
}
