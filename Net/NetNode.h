// The common base of the two roles of a network game: the table of the players, the local
// player's progress, the game kind, the campaign turn countdown, the chat lines, the open poll
// and the overlays. The roles add the peer and the messages; the base alone is a node that sends
// nothing, which is what the shell's own tests drive.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Net/NetChat.h"

class BitStream;
struct NetPacket;

// One player of the game, 44 bytes on the wire (ID_CLIENTS_MANAGER) in this order.
struct T_ClientInfo {
    static constexpr std::size_t kNameBytes = 20;
    static constexpr std::size_t kWireSize = 4 + 2 + 2 + kNameBytes + 4 + 4 + 4 + 4;

    std::uint32_t address = 0;
    std::uint16_t port = 0;
    char name[kNameBytes] = {};
    int state = 0;
    int nation = -1;
    int ping = 0;
    int side = 0;

    // Little-endian, field by field; the name always ends in a zero when read back.
    void Write(std::uint8_t* out) const;
    static T_ClientInfo Read(const std::uint8_t* in);
    void SetName(const char* text);
};
static_assert(T_ClientInfo::kWireSize == 44, "a client entry travels as 44 bytes");

// Entry states.
enum EClientState {
    CS_FREE = 0, CS_CONNECTED = 1, CS_LOADING = 2, CS_LOADED = 3, CS_PRESS_READY = 4, CS_READY = 5,
    CS_PLAYING = 6, CS_PAUSED = 7, CS_LEFT = 8, CS_MAN_ENDTURN = 9, TI_PLAYING = 10, CS_NEGOTIATING = 11
};
// The local player's own state.
enum EOwnState {
    OWN_INITIAL = 0, TI_PRESS_READY = 1, OWN_READY_SENT = 2, OWN_PLAYING = 3, OWN_ENDED = 4, OWN_TURN_ENDED = 5
};

struct T_ClientsInfo_Type {
    static constexpr int kMaxClients = 8;
    std::array<T_ClientInfo, kMaxClients> clients{};
    int count = 0;  // entries in use by this game

    // Entries in use whose state is neither free nor left.
    int GetNumPlayers() const;
    // Every entry in use is in the state or has left; an empty table is.
    bool AllInState(int state) const;
    bool AddPlayer(std::uint32_t address, std::uint16_t port);
    void SetStateByAddress(std::uint32_t address, std::uint16_t port, int state);
    void SetStateByNation(int nation, int state);
    void SetNationByAddress(std::uint32_t address, std::uint16_t port, int nation);
    void SetNameByAddress(std::uint32_t address, std::uint16_t port, const char* name);
    int FindByAddress(std::uint32_t address, std::uint16_t port) const;
    int FindByNation(int nation) const;
    void Reset();
    // Count, then the eight 44-byte entries.
    static constexpr std::size_t kWireSize = 4 + kMaxClients * T_ClientInfo::kWireSize;
    void Write(std::uint8_t* out) const;
    // False for a count outside 0..8; nothing changes then.
    bool Read(const std::uint8_t* in);
};

// What the node needs of the game around it: the local nation, the campaign turn, the battle's
// speed and panels. The start-up of each mode installs the game's; the default answers as a
// game with no campaign or battle running.
class INetNodeHooks {
public:
    virtual ~INetNodeHooks() = default;
    virtual int GetLocalNation() const { return -1; }
    // The campaign turn waits for the local player's orders.
    virtual bool IsTurnWaitingForOrders() const { return false; }
    virtual bool IsLocalFactionEliminated() const { return false; }
    // Closes the open campaign windows and ends the local player's turn.
    virtual void EndLocalTurn() {}
    virtual bool ArePanelsFolded() const { return false; }
    virtual void SetGameSpeed(float) {}
    // The campaign turn time limit in seconds.
    virtual int GetTurnTimeLimit() const { return 120; }
    // Relation state 0 between two nations of the campaign.
    virtual bool AreAllies(int, int) const { return false; }
    // The battle control's start-of-battle step: the deployment ends and the battle clock runs.
    virtual void StartBattle() {}
    // The seed every player's battle draws from (the host's ID_SEED_UPDATE).
    virtual void SetBattleSeed(std::uint32_t) {}
};
void SetNetNodeHooks(INetNodeHooks* hooks);
INetNodeHooks& NetNodeHooks();

class CNetNode {
public:
    using Clock = std::uint32_t (*)();
    static constexpr int kGameCampaign = 0;
    static constexpr int kGameBattle = 1;
    static constexpr int kGameNone = 2;

    explicit CNetNode(int kind = kGameNone);
    virtual ~CNetNode();
    CNetNode(const CNetNode&) = delete;
    CNetNode& operator=(const CNetNode&) = delete;

    // The role's operations; the base's do nothing.
    virtual void Release();
    virtual void Update();
    // The role's receive step: every packet the peer holds, through the dispatcher.
    virtual void Control() {}
    virtual void SetReady() {}
    virtual bool IsWaitingReady() const { return false; }
    // The player's ready: declared at once when the node waits for it, else kept and declared as
    // soon as every player has loaded (a press that came too early is not lost). True when
    // declared now.
    bool RequestReady();
    bool IsReadyRequested() const { return m_readyRequested; }
    virtual void EndTurn() {}
    virtual void StartTurn() {}
    virtual bool Init(int kind);
    virtual void Disconnect() {}
    virtual void SetMapLoaded() {}
    virtual void RequestPause(bool) {}
    virtual void LogStatistics() {}
    virtual int GetLastPing() const { return 0; }
    virtual int GetAveragePing() const { return 0; }
    virtual bool IsServer() const { return false; }
    // Sends a finished message: a client to the server, the server to every client. The base has
    // no peer and sends nothing.
    virtual bool SendToPeers(const BitStream&) { return false; }
    // The server's send to the client of one table entry.
    virtual bool SendToEntry(int, const BitStream&) { return false; }

    // The local player's chat: the server routes it as its own player's line, a client sends it.
    void SendChat(const std::string& text, int kind);
    // The server's routing of a line from a table entry (0 its own player).
    void RouteChatLine(const std::string& text, int kind, int sender);
    // False, with a log line, when the message could not leave.
    bool SendPollProposal(int type, int initiator);
    bool SendPollVote(int voter, bool yes);
    // The server's poll reset after its time limit, to every client.
    bool SendPollReset();
    // Handlers of ID_CHAT, CREATE_NEW_POLL and VOTE_POLL. sender is the table entry of the system
    // that sent the packet (the server finds it by address); on the server it names the speaker,
    // the proposer and the voter, whatever the packet says.
    void HandleChat(const NetPacket& packet, int sender);
    void HandlePollProposal(const NetPacket& packet, int sender);
    void HandlePollVote(const NetPacket& packet, int sender);

    // 0 campaign, 1 battle, 2 not yet initialised.
    int GetKind() const { return m_gameKind; }
    bool IsBattle() const { return m_gameKind == kGameBattle; }
    // SERVER_PORT, one below it in a campaign.
    int GetPort() const;
    bool IsConnected() const { return m_connected; }
    void SetConnected(bool connected) { m_connected = connected; }
    int GetOwnState() const { return m_ownState; }
    // Only forward, except out of a turn's end.
    void SetOwnState(int state);
    bool IsBattleHalted() const { return m_battleHalted; }
    void SetBattleHalted(bool halted) { m_battleHalted = halted; }
    bool IsNationPlayed(int nation) const;
    void SetSideByNation(int nation, int side);
    T_ClientsInfo_Type& Clients() { return m_clients; }
    const T_ClientsInfo_Type& Clients() const { return m_clients; }
    // Empty for a player the node does not know.
    const char* GetPlayerName(int player) const;
    // Names entries 0.. in order (the table grows to hold them).
    void SetPlayerNames(const std::vector<std::string>& names);
    // The entry of the local player, by the local nation; -1 without one.
    int GetOwnIndex() const;

    // Chat.
    CNetChatLines& ChatLines() { return m_chatLines; }
    const CNetChatLines& ChatLines() const { return m_chatLines; }
    void AddNotice(const std::string& text) { m_chatLines.AddLine(text, NET_CHAT_NOTICE, Now()); }
    // A line that reached this node, kept when its kind is one the lines show.
    void ReceiveChat(const std::string& line, int kind);

    // Polls.
    CNetPoll& Poll() { return m_poll; }
    const CNetPoll& Poll() const { return m_poll; }
    bool HasOpenPoll() const { return m_poll.IsOpen(); }
    void SetOpenPoll(bool open);
    // A proposal that reached this node (type 0 resets the poll).
    void OnPollProposal(int type, int initiator);
    // A vote of the entry that sent it.
    void OnPollVote(int voter, bool yes);
    // Passes, fails or times out the open poll.
    void PollStep();

    // The campaign turn countdown in seconds: -1 idle, -2 suspended by a poll, 0 or more running.
    int GetTurnCountdown() const { return m_countdown; }
    void SetTurnCountdown(int seconds) { m_countdown = seconds; }
    void CountdownStep();
    void SetCountdownAnnounced(bool announced) { m_countdownAnnounced = announced; }
    int GetNegotiationsLeft() const { return m_negotiationsLeft; }
    void SetNegotiationsLeft(int left) { m_negotiationsLeft = left; }
    bool GetDataFilesDiffer() const { return m_dataFilesDiffer; }
    void SetDataFilesDiffer(bool differ) { m_dataFilesDiffer = differ; }
    std::vector<std::string>& DataFiles() { return m_dataFiles; }
    bool GetMovePhaseReceived() const { return m_movePhaseReceived; }
    void SetMovePhaseReceived(bool received) { m_movePhaseReceived = received; }

    // The overlays of one frame, in drawing order, then drawn with the "Verdana" font.
    void BuildOverlay(std::vector<TNetOverlayText>& out);
    void Draw();

    // The peer's milliseconds: a role answers from its peer; the base from its clock, which tests
    // replace.
    void SetClock(Clock clock) { m_clock = clock; }
    virtual std::uint32_t Now() const { return m_clock(); }

protected:
    // The text of an id with its first placeholder filled.
    static std::string Text(int id, const std::string& argument = std::string());
    void ApplyPassedPoll(int type);
    // Every entry in use has ended or is playing its turn, or has left.
    bool AllSettled() const;

    int m_ownState = OWN_INITIAL;
    bool m_readyRequested = false;
    bool m_connected = false;
    bool m_battleHalted = true;
    int m_pulseValue = 0;
    int m_pulseStep = 1;
    T_ClientsInfo_Type m_clients;
    std::vector<std::vector<std::uint8_t>> m_deferred;
    std::vector<std::string> m_dataFiles;
    CNetChatLines m_chatLines;
    int m_gameKind = kGameNone;
    bool m_movePhaseReceived = false;
    int m_countdown = -1;
    std::uint32_t m_countdownStart = 0;
    CNetPoll m_poll;
    bool m_dataFilesDiffer = false;
    int m_savedCountdown = 0;
    int m_negotiationsLeft = 2;
    bool m_countdownAnnounced = false;
    Clock m_clock;
    std::minstd_rand m_blink{20579};
};
