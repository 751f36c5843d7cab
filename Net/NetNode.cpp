/*
 * Keeps one network node's shared session state, the client table, turn countdown, vote poll and
 * chat lines, and turns it into overlay text. Update advances that state by the clock, while the
 * Handle methods change it from received packets and Draw shows it. The server has entry 0 of the
 * table: it routes chat and checks, applies and repeats poll proposals and votes, which clients
 * apply when they receive them. Each node then settles its own copy of the poll in PollStep,
 * though only the server times one out. The game itself is reached through the hooks returned by
 * NetNodeHooks.
 */
#include "Net/NetNode.h"

#include <algorithm>
#include <cstring>

#include "Comun/Texto.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Net/MultiplayerConstants.h"
#include "Net/NetMessages.h"
#include "Net/NetStartup.h"
#include "Platform/Win32/Win32.h"
#include "Services/Log.h"

namespace {

// Stands in while no hooks are set, so NetNodeHooks can return a reference and its callers need no
// null check.
INetNodeHooks g_defaultHooks;
INetNodeHooks* g_hooks = nullptr;

// The clock a new node starts with, in milliseconds. timeGetTime wraps to 0 after about 49.7 days,
// so compare times by unsigned difference, as PollStep does, and never by which value is larger.
std::uint32_t PeerClock() { return timeGetTime(); }

// Writes the lowest byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
// GetU32 must mirror it.
void PutU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
           (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

// Each channel is cut to its low 8 bits, so 256 would wrap to 0 rather than saturate. Argb(255, 0,
// 255, 0) gives 0xFF00FF00, opaque green.
constexpr std::uint32_t Argb(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a & 0xFF) << 24) | (static_cast<std::uint32_t>(r & 0xFF) << 16) |
           (static_cast<std::uint32_t>(g & 0xFF) << 8) | static_cast<std::uint32_t>(b & 0xFF);
}

// Text sizes are fractions of the viewport height, which Draw multiplies and truncates to whole
// pixels: at a height of 768 these three give 30, 13 and 26.
constexpr float kNoticeSize = 0.0390625f;
constexpr float kSmallSize = 0.017578125f;
constexpr float kWarningSize = 0.0341796875f;
constexpr std::uint32_t kWarningColour = Argb(100, 255, 255, 255);

}  // namespace

// The pointer is kept without taking ownership, so the object must outlive its use here. Passing
// null brings the default hooks back.
void SetNetNodeHooks(INetNodeHooks* hooks) { g_hooks = hooks; }
INetNodeHooks& NetNodeHooks() { return g_hooks ? *g_hooks : g_defaultHooks; }

// Fixed layout, integers lowest byte first: address at 0, port at 4, two zero bytes, name at 8,
// then state, nation, ping and side at 28, 32, 36 and 40. Read uses the same offsets, so the two
// must change together.
void T_ClientInfo::Write(std::uint8_t* out) const {
    PutU32(out, address);
    out[4] = static_cast<std::uint8_t>(port);
    out[5] = static_cast<std::uint8_t>(port >> 8);
    out[6] = out[7] = 0;
    std::memcpy(out + 8, name, kNameBytes);
    // Overwrites the last name byte in the output, so the field ends in a zero even if the name in
    // memory fills it.
    out[8 + kNameBytes - 1] = 0;
    PutU32(out + 28, static_cast<std::uint32_t>(state));
    PutU32(out + 32, static_cast<std::uint32_t>(nation));
    PutU32(out + 36, static_cast<std::uint32_t>(ping));
    PutU32(out + 40, static_cast<std::uint32_t>(side));
}

T_ClientInfo T_ClientInfo::Read(const std::uint8_t* in) {
    T_ClientInfo info;
    info.address = GetU32(in);
    info.port = static_cast<std::uint16_t>(in[4] | (in[5] << 8));
    std::memcpy(info.name, in + 8, kNameBytes);
    // The bytes come from another machine and may lack a terminator; without this, later uses of
    // the name as a C string could run past the field.
    info.name[kNameBytes - 1] = 0;
    info.state = static_cast<int>(GetU32(in + 28));
    info.nation = static_cast<int>(GetU32(in + 32));
    info.ping = static_cast<int>(GetU32(in + 36));
    info.side = static_cast<int>(GetU32(in + 40));
    return info;
}

// Clears the whole field first, so no tail of a longer old name remains to be sent by Write. A
// null text leaves an empty name and a long one is cut to kNameBytes - 1 bytes.
void T_ClientInfo::SetName(const char* text) {
    std::memset(name, 0, kNameBytes);
    // The last byte stays the terminator.
    if (text) std::memcpy(name, text, strnlen(text, kNameBytes - 1));
}

// Counts the seats in use: entries that are free or whose player has left stay in the table but
// are not players.
int T_ClientsInfo_Type::GetNumPlayers() const {
    int players = 0;
    for (int i = 0; i < count; ++i)
        if (clients[static_cast<std::size_t>(i)].state != CS_FREE && clients[static_cast<std::size_t>(i)].state != CS_LEFT)
            ++players;
    return players;
}

// Players who have left are ignored, but a free entry below count makes the answer false unless
// CS_FREE is the state asked for. An empty table answers true.
bool T_ClientsInfo_Type::AllInState(int state) const {
    for (int i = 0; i < count; ++i) {
        const int s = clients[static_cast<std::size_t>(i)].state;
        if (s != state && s != CS_LEFT) return false;
    }
    return true;
}

// Takes the first free entry below count and never raises count, so the seats must be opened
// beforehand; false means none is free. The name is not touched here. SetNameByAddress and
// SetNationByAddress find the player only after this call, since the lookup skips free entries.
bool T_ClientsInfo_Type::AddPlayer(std::uint32_t address, std::uint16_t port) {
    for (int i = 0; i < count; ++i) {
        T_ClientInfo& entry = clients[static_cast<std::size_t>(i)];
        if (entry.state != CS_FREE) continue;
        entry.address = address;
        entry.port = port;
        entry.state = CS_CONNECTED;
        entry.nation = -1;
        entry.ping = 0;
        entry.side = 0;
        return true;
    }
    return false;
}

// Address and port must both match, which tells apart two players behind one address. Entries that
// have left are still found. The setters by address below do nothing when this returns -1.
int T_ClientsInfo_Type::FindByAddress(std::uint32_t address, std::uint16_t port) const {
    for (int i = 0; i < count; ++i)
        if (clients[static_cast<std::size_t>(i)].state != CS_FREE && clients[static_cast<std::size_t>(i)].address == address &&
            clients[static_cast<std::size_t>(i)].port == port)
            return i;
    return -1;
}

// Free entries are skipped because their nation field means nothing. A player who has left is
// still found, so a caller that needs a present one must check the state, as IsNationPlayed does.
int T_ClientsInfo_Type::FindByNation(int nation) const {
    for (int i = 0; i < count; ++i)
        if (clients[static_cast<std::size_t>(i)].state != CS_FREE && clients[static_cast<std::size_t>(i)].nation == nation)
            return i;
    return -1;
}

void T_ClientsInfo_Type::SetStateByAddress(std::uint32_t address, std::uint16_t port, int state) {
    if (const int i = FindByAddress(address, port); i >= 0) clients[static_cast<std::size_t>(i)].state = state;
}

void T_ClientsInfo_Type::SetStateByNation(int nation, int state) {
    if (const int i = FindByNation(nation); i >= 0) clients[static_cast<std::size_t>(i)].state = state;
}

void T_ClientsInfo_Type::SetNationByAddress(std::uint32_t address, std::uint16_t port, int nation) {
    if (const int i = FindByAddress(address, port); i >= 0) clients[static_cast<std::size_t>(i)].nation = nation;
}

void T_ClientsInfo_Type::SetNameByAddress(std::uint32_t address, std::uint16_t port, const char* name) {
    if (const int i = FindByAddress(address, port); i >= 0) clients[static_cast<std::size_t>(i)].SetName(name);
}

void T_ClientsInfo_Type::Reset() {
    clients.fill(T_ClientInfo{});
    count = 0;
}

// Writes every slot, used or not, so the size does not depend on count: 4 bytes plus kWireSize for
// each slot. The buffer must hold all of it.
void T_ClientsInfo_Type::Write(std::uint8_t* out) const {
    PutU32(out, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < clients.size(); ++i) clients[i].Write(out + 4 + i * T_ClientInfo::kWireSize);
}

// The caller must supply the full size that Write produces, as no length is checked here.
bool T_ClientsInfo_Type::Read(const std::uint8_t* in) {
    const int read = static_cast<int>(GetU32(in));
    // Checked before anything is assigned, so a refused table leaves the current one as it was.
    // The count later bounds loops over the fixed array; a received 0xFFFFFFFF reads as -1 and is
    // refused too.
    if (read < 0 || read > kMaxClients) {
        ZR_LOG(LOG_LEVEL_WARNING, "T_ClientsInfo_Type::Read", "Client table of %d entries refused (0..%d)", read, kMaxClients);
        return false;
    }
    count = read;
    for (std::size_t i = 0; i < clients.size(); ++i) clients[i] = T_ClientInfo::Read(in + 4 + i * T_ClientInfo::kWireSize);
    return true;
}

CNetNode::CNetNode(int kind) : m_gameKind(kind), m_clock(PeerClock) {}

CNetNode::~CNetNode() = default;

// Drops the packets still held back, without handing them to their handlers.
void CNetNode::Release() { m_deferred.clear(); }

bool CNetNode::Init(int kind) {
    m_gameKind = kind;
    // A battle starts halted, which BuildOverlay reports once the own state is OWN_PLAYING; a
    // campaign does not.
    m_battleHalted = kind == kGameBattle;
    return true;
}

// A campaign uses the port just below the configured one, so with SERVER_PORT at 5000 it takes
// 4999 and a battle 5000. The two kinds therefore do not share a port.
int CNetNode::GetPort() const {
    const int port = CMultiplayerConstantsLoader::Constants().SERVER_PORT;
    return m_gameKind == kGameCampaign ? port - 1 : port;
}

// The own state only moves forward, so a late or repeated lower state is ignored. OWN_TURN_ENDED
// is the exception: from there any state is accepted, which lets the next turn begin again at a
// lower one.
void CNetNode::SetOwnState(int state) {
    if (state > m_ownState || m_ownState == OWN_TURN_ENDED) m_ownState = state;
    // Fulfils a wish that RequestReady stored earlier. The flag is cleared before SetReady, so a
    // SetOwnState reached from inside it could not declare the ready twice.
    if (m_readyRequested && IsWaitingReady()) {
        m_readyRequested = false;
        NetRoleLog("Every player has loaded: the early ready is declared");
        SetReady();
    }
}

// Returns true when the ready is declared at once. Otherwise the wish is remembered and
// SetOwnState declares it as soon as the node is waiting for it.
bool CNetNode::RequestReady() {
    if (IsWaitingReady()) {
        m_readyRequested = false;
        SetReady();
        return true;
    }
    m_readyRequested = true;
    return false;
}

bool CNetNode::IsNationPlayed(int nation) const {
    const int i = m_clients.FindByNation(nation);
    return i >= 0 && m_clients.clients[static_cast<std::size_t>(i)].state != CS_LEFT;
}

void CNetNode::SetSideByNation(int nation, int side) {
    if (const int i = m_clients.FindByNation(nation); i >= 0) m_clients.clients[static_cast<std::size_t>(i)].side = side;
}

// Accepts any index, such as the -1 of a failed lookup, and answers "" outside the table. The
// pointer leads into the table, so its text changes with the entry.
const char* CNetNode::GetPlayerName(int player) const {
    if (player < 0 || player >= T_ClientsInfo_Type::kMaxClients) return "";
    return m_clients.clients[static_cast<std::size_t>(player)].name;
}

// Names beyond the table's size are dropped. The count only grows: three names raise a count of 2
// to 3, but leave a count of 4 alone. States are not changed.
void CNetNode::SetPlayerNames(const std::vector<std::string>& names) {
    const std::size_t n = std::min<std::size_t>(names.size(), T_ClientsInfo_Type::kMaxClients);
    for (std::size_t i = 0; i < n; ++i) m_clients.clients[i].SetName(names[i].c_str());
    m_clients.count = std::max(m_clients.count, static_cast<int>(n));
}

int CNetNode::GetOwnIndex() const { return m_clients.FindByNation(NetNodeHooks().GetLocalNation()); }

// An empty argument counts as no argument: the text is then returned unformatted, with any
// placeholder still in it.
std::string CNetNode::Text(int id, const std::string& argument) {
    const CTexto* texts = CTexto::GetInstancePtr();
    if (argument.empty()) {
        const char* text = texts->GetText(id);
        return text ? text : "";
    }
    return texts->FormatText(id, {argument.c_str()});
}

void CNetNode::ReceiveChat(const std::string& line, int kind) {
    // Notices and the input box's own kind never travel; a private kind names a table entry.
    if (kind < NET_CHAT_ALL || kind >= NET_CHAT_PRIVATE + T_ClientsInfo_Type::kMaxClients) return;
    m_chatLines.AddLine(line, kind, Now());
}

// Opens a poll of type 1 in the name of entry 0, or closes the current one, on this node alone: no
// notice is added and nothing is sent.
void CNetNode::SetOpenPoll(bool open) {
    if (open)
        m_poll.Open(1, 0, Now());
    else
        m_poll.Reset();
}

// Type 0 is the call-off that SendPollReset sends; 1 to 4 are the kinds ApplyPassedPoll knows. A
// proposal that arrives while a poll is open is ignored, so the votes already counted stand.
void CNetNode::OnPollProposal(int type, int initiator) {
    if (type == 0) {
        m_poll.Reset();
        AddNotice(Text(20756));
        return;
    }
    if (type < 1 || type > 4 || initiator < 0 || initiator >= m_clients.count || m_poll.IsOpen()) return;
    m_poll.Open(type, initiator, Now());
    AddNotice(Text(20757, GetPlayerName(initiator)));
}

void CNetNode::OnPollVote(int voter, bool yes) {
    if (voter < 0 || voter >= m_clients.count) return;
    m_poll.CountVote(voter, yes);
}

// m_countdown holds the seconds left, or -1 while waiting for the players to settle, or -2 while
// frozen by a poll. Type 1 freezes it, type 2 resumes it, and types 3 and 4 set the game speed to
// 0 and 1.
void CNetNode::ApplyPassedPoll(int type) {
    INetNodeHooks& hooks = NetNodeHooks();
    const int limit = hooks.GetTurnTimeLimit();
    switch (type) {
    case 1:
        // A countdown that has not started has no seconds to save, so the full limit is kept for
        // the resume.
        m_savedCountdown = m_countdown == -1 ? limit : m_countdown;
        m_countdown = -2;
        break;
    case 2:
        if (AllSettled()) {
            m_countdown = m_savedCountdown;
            // CountdownStep works out the time left from the start time, so the start is moved
            // back by the seconds already used. With a limit of 120 and 45 saved it becomes 75
            // seconds ago, and the next step again finds 45.
            m_countdownStart = Now() - static_cast<std::uint32_t>((limit - m_savedCountdown) * 1000);
        } else {
            m_countdown = -1;
        }
        break;
    case 3: hooks.SetGameSpeed(0.0f); break;
    case 4: hooks.SetGameSpeed(1.0f); break;
    default: break;
    }
}

void CNetNode::PollStep() {
    if (!m_poll.IsOpen()) return;
    const int players = m_clients.GetNumPlayers();
    const int needed = CNetPoll::NeededVotes(players);
    const int type = m_poll.GetType();
    const std::string name = Text(CNetPoll::TypeNameText(type));
    // Type, name and start are taken before the poll can be reset below, because they are still
    // used afterwards.
    const std::uint32_t start = m_poll.GetStart();
    if (m_poll.GetYes() >= needed) {
        ApplyPassedPoll(type);
        AddNotice(name + Text(20758));
        m_poll.Reset();
    } else if (m_poll.GetYes() + m_poll.GetNo() == players || m_poll.GetNo() >= needed) {
        AddNotice(name + Text(20759));
        m_poll.Reset();
    }
    // Only the server ends a poll by time. Clients close theirs on the reset message, through
    // OnPollProposal, and show the same notice.
    if (IsServer() && Now() - start > CNetPoll::kServerTimeoutMs) {
        m_poll.Reset();
        SendPollReset();
        AddNotice(Text(20756));
        NetRoleLog("Sending: CREATE_NEW_POLL(reset)  pollType 0 idPlayer 0");
    }
}

// True when nobody is left to wait for. Players who have left do not hold the others up, but a
// free entry below count does.
bool CNetNode::AllSettled() const {
    for (int i = 0; i < m_clients.count; ++i) {
        const int s = m_clients.clients[static_cast<std::size_t>(i)].state;
        if (s != CS_READY && s != CS_PLAYING && s != CS_LEFT && s != CS_MAN_ENDTURN) return false;
    }
    return true;
}

// Runs on each Update of a campaign node. It starts the countdown once all have settled,
// recomputes the seconds left from the clock, and ends the local turn at zero.
void CNetNode::CountdownStep() {
    INetNodeHooks& hooks = NetNodeHooks();
    const bool settled = AllSettled();
    // The flag makes this notice appear once instead of on every step. It comes before the frozen
    // check, so it is given even while a poll holds the countdown.
    if (!m_countdownAnnounced && settled) {
        m_countdownAnnounced = true;
        AddNotice(Text(20591));
    }
    if (m_countdown == -2) return;
    const int limit = hooks.GetTurnTimeLimit();
    if (m_countdown == -1) {
        if (settled) {
            m_countdown = limit;
            m_countdownStart = Now();
            NetRoleLog("Countdown info: startCountdown.");
        }
        return;
    }
    // Whole seconds, rounded down: 30.9 seconds into a limit of 90, elapsed is 30 and 60 remain.
    // Recomputing from the start time keeps frame times from adding up to an error.
    const int elapsed = static_cast<int>((Now() - m_countdownStart) / 1000);
    const int remaining = std::max(limit - elapsed, 0);
    const bool changed = remaining != m_countdown;
    m_countdown = remaining;
    // Asked on every step at zero, not only on the change, so a turn that was not yet waiting for
    // orders is ended as soon as it is. A client stays out when its faction is eliminated or the
    // server's entry has left; the server has no such limit.
    if (m_countdown == 0 && hooks.IsTurnWaitingForOrders() &&
        (IsServer() || (!hooks.IsLocalFactionEliminated() && m_clients.clients[0].state != CS_LEFT))) {
        NetRoleLog("Countdown info: GoToNextTurn.");
        hooks.EndLocalTurn();
    }
    // Once every remaining player is playing the turn, the countdown returns to waiting and is
    // ready for the next round.
    if (m_clients.AllInState(TI_PLAYING)) {
        m_countdown = -1;
        return;
    }
    // Update runs many times within a second; without this check each notice below would be
    // repeated on every call.
    if (!changed) return;
    // The twenty-second notice tells the seconds it stands for.
    if (m_countdown == 20)
        AddNotice(Text(20592, "20"));
    else if (m_countdown == 10)
        AddNotice(Text(20587));
    else if (m_countdown <= 5)
        AddNotice(Text(20579, std::to_string(m_countdown)));
}

// The countdown runs before the poll, so a freeze or resume that passes now first affects the
// countdown on the next Update.
void CNetNode::Update() {
    if (m_gameKind != kGameBattle) CountdownStep();
    m_chatLines.Expire(Now());
    PollStep();
}

// Appends the overlay texts without drawing them. Positions are fractions of the viewport. Each
// call also advances the notice pulse, so calling it twice per frame would double its speed.
void CNetNode::BuildOverlay(std::vector<TNetOverlayText>& out) {
    INetNodeHooks& hooks = NetNodeHooks();
    const TMultiplayerConstants& c = CMultiplayerConstantsLoader::Constants();
    const std::uint32_t now = Now();
    const bool campaign = m_gameKind != kGameBattle;

    // Only the blue channel pulses, so the notice shifts between white and a pale yellow.
    const std::uint32_t notice = Argb(255, 255, 255, m_pulseValue);
    bool loading = false;
    for (int i = 0; i < m_clients.count; ++i) loading = loading || m_clients.clients[static_cast<std::size_t>(i)].state == CS_LOADING;
    // At most one of these notices shows, and the order sets the priority: a campaign player still
    // loading hides the end of the session, which hides a halted battle, which hides the wait for
    // other turns.
    if (campaign && loading) {
        out.push_back({Text(20585), 0.1f, 0.6f, kNoticeSize, notice});
    } else if (m_ownState == OWN_ENDED || (m_clients.count > 0 && m_clients.clients[0].state == CS_LEFT)) {
        out.push_back({Text(20572), 0.1f, 0.6f, kNoticeSize, notice});
    } else if (m_battleHalted && m_ownState == OWN_PLAYING) {
        out.push_back({Text(20573), 0.1f, 0.4f, kNoticeSize, notice});
    } else if (m_ownState == OWN_TURN_ENDED) {
        out.push_back({Text(20574), 0.1f, 0.4f, kNoticeSize, notice});
        int line = 0;
        for (int i = 0; i < m_clients.count; ++i) {
            const T_ClientInfo& entry = m_clients.clients[static_cast<std::size_t>(i)];
            // Lists only the players still being waited for. The line number rises only for names
            // shown, so skipped entries leave no gap: the first is at 0.45, the second at 0.48.
            if (entry.state == CS_MAN_ENDTURN || entry.state == CS_LEFT || entry.state == CS_FREE) continue;
            out.push_back({std::string(" -> ") + entry.name, 0.3f, 0.45f + 0.03f * static_cast<float>(line++), 0.029296875f, notice});
        }
    }
    // Moves by 2 per call and turns round at 255 and 175. Clamping to the limit keeps the value
    // within one colour byte.
    m_pulseValue += 2 * m_pulseStep;
    if (m_pulseValue >= 255) {
        m_pulseValue = 255;
        m_pulseStep = -1;
    } else if (m_pulseValue <= 175) {
        m_pulseValue = 175;
        m_pulseStep = 1;
    }

    const int ping = GetLastPing();
    const std::uint32_t pingColour = ping < c.MAX_PING_GOOD_CONNECTION  ? Argb(255, 0, 255, 0)
                                     : ping < c.MAX_PING_MED_CONNECTION ? Argb(255, 255, 255, 0)
                                                                        : Argb(255, 255, 0, 0);
    out.push_back({Text(20571, std::to_string(ping)), campaign ? 0.035f : 0.05f, campaign ? 0.01f : 0.9f, kSmallSize, pingColour});
    if (campaign) out.push_back({Text(20589, std::to_string(m_negotiationsLeft)), 0.01f, 0.055f, kSmallSize, 0xFFFFFFFFu});
    if (campaign && IsServer() && hooks.IsLocalFactionEliminated())
        out.push_back({Text(20581), 0.05f, 0.65f, kWarningSize, kWarningColour});
    if (m_dataFilesDiffer) out.push_back({Text(20584), 0.05f, 0.65f, kWarningSize, kWarningColour});

    m_chatLines.Draw(now, !campaign && hooks.ArePanelsFolded(), out);

    const int own = GetOwnIndex();
    // The countdown is hidden while the own entry is playing its turn. A node without an entry
    // (own is -1) still sees it.
    if (campaign && !(own >= 0 && m_clients.clients[static_cast<std::size_t>(own)].state == TI_PLAYING)) {
        constexpr float kSize = 0.021484375f;
        if (m_countdown == -2) {
            out.push_back({Text(20583), 0.03f, 0.01f, kSize, Argb(255, 185, 185, 185)});
        } else if (m_countdown == -1) {
            out.push_back({Text(20580), 0.03f, 0.01f, kSize, Argb(255, 0, 0, 255)});
        } else {
            std::uint32_t colour = Argb(255, 0, 255, 0);
            // The last ten seconds flicker, with a new red from 200 upwards on each call; from 30
            // down to 11 the text is yellow, and above that green.
            if (m_countdown <= 10)
                colour = Argb(255, 200 + static_cast<int>(m_blink() % 56), 0, 0);
            else if (m_countdown <= 30)
                colour = Argb(255, 255, 255, 0);
            out.push_back({Text(20579, std::to_string(m_countdown)), 0.03f, 0.01f, kSize, colour});
        }
    }

    if (m_poll.IsOpen()) {
        constexpr float kSize = 0.0146484375f;
        constexpr std::uint32_t kYellow = Argb(255, 255, 255, 0);
        const std::string type = Text(CNetPoll::TypeNameText(m_poll.GetType()));
        out.push_back({Text(20750, GetPlayerName(m_poll.GetInitiator())) + type, 0.15f, 0.1f, kSize, kYellow});
        out.push_back({Text(m_poll.CanVote(own) ? 20751 : 20755), 0.15f, 0.1f + 1.5f * kSize, kSize, kYellow});
        const std::string yes = std::to_string(m_poll.GetYes()), no = std::to_string(m_poll.GetNo());
        out.push_back({CTexto::GetInstancePtr()->FormatText(20752, {yes.c_str(), no.c_str()}), 0.15f, 0.1f + 3.0f * kSize, kSize, kYellow});
    }
}

// The texts are built before the video is checked, so the pulse goes on even when there is nothing
// to draw on.
void CNetNode::Draw() {
    std::vector<TNetOverlayText> texts;
    BuildOverlay(texts);
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->IsCreated()) return;
    const float width = static_cast<float>(video->GetViewportWidth());
    const float height = static_cast<float>(video->GetViewportHeight());
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    for (const TNetOverlayText& text : texts) {
        TRefPtr<S3D::TextFont> font = fonts->GetFont(video->GetDevice(), "Verdana", static_cast<int>(height * text.size), 0);
        fonts->DrawText(video->GetDevice(), text.text.c_str(), width * text.x, height * text.y, text.colour, font.Get());
    }
}

namespace {

// Logs a failed send and passes the result on, so callers can wrap a send without losing its
// outcome.
bool Sent(bool sent, const char* message) {
    if (!sent) NetRoleLog(std::string("Sending: ") + message + " failed");
    return sent;
}

}  // namespace

// The server routes its own line directly as entry 0. A client sends the bare text and adds
// nothing to its own chat here; the sender's name is put in front by the server in RouteChatLine.
void CNetNode::SendChat(const std::string& text, int kind) {
    if (text.empty()) return;
    if (IsServer())
        RouteChatLine(text, kind, 0);
    else
        Sent(SendToPeers(NetChatMessage(kind, text)), "ID_CHAT");
}

// Server side: decides who gets the line, sends it to each of them and shows it locally if the
// route says so. The name comes from the table entry of the sender.
void CNetNode::RouteChatLine(const std::string& text, int kind, int sender) {
    if (text.empty()) return;
    std::vector<TNetChatSeat> seats;
    for (int i = 0; i < m_clients.count; ++i) {
        const T_ClientInfo& entry = m_clients.clients[static_cast<std::size_t>(i)];
        // Free and departed entries are added too, marked as not present, so that a seat's index
        // stays equal to its table index. SendToEntry relies on this for the recipients.
        seats.push_back({entry.nation, entry.side, entry.state != CS_FREE && entry.state != CS_LEFT});
    }
    INetNodeHooks& hooks = NetNodeHooks();
    // A nation counts as its own ally here, so the hook is asked only about two different nations.
    const TNetChatRoute route = RouteChat(seats, sender, kind, m_gameKind == kGameCampaign,
                                          [&hooks](int a, int b) { return a == b || hooks.AreAllies(a, b); });
    if (route.dropped) {
        NetRoleLog("CNetServer : chat of kind " + std::to_string(kind) + " dropped");
        return;
    }
    const std::string line = std::string(GetPlayerName(sender)) + " : " + text;
    const BitStream message = NetChatMessage(kind, line);
    for (const int entry : route.recipients)
        Sent(SendToEntry(entry, message), "ID_CHAT");
    if (route.showLocally) m_chatLines.AddLine(line, kind, Now());
}

bool CNetNode::SendPollProposal(int type, int initiator) {
    return Sent(SendToPeers(NetPollProposalMessage(type, initiator)), "CREATE_NEW_POLL");
}

bool CNetNode::SendPollVote(int voter, bool yes) { return Sent(SendToPeers(NetPollVoteMessage(voter, yes)), "VOTE_POLL"); }

// A call-off is a proposal of type 0; there is no message of its own for it.
bool CNetNode::SendPollReset() { return Sent(SendToPeers(NetPollProposalMessage(0, 0)), "CREATE_NEW_POLL(reset)"); }

// A message that cannot be read in full is dropped before anything applies. The server passes the
// line on through RouteChatLine, while a client just displays what it gets.
void CNetNode::HandleChat(const NetPacket& packet, int sender) {
    int kind = 0;
    std::string text;
    const char* role = IsServer() ? "CNetServer :" : "CNetClient :";
    if (!ReadNetChat(packet, kind, text)) {
        NetRoleLog(std::string(role) + GetPlayerName(sender) + (IsServer() ? ": ID_CHAT cut short, refused" : ": ID_CHAT cut short, dropped"));
        return;
    }
    if (IsServer()) {
        if (sender < 0 || sender >= m_clients.count) return;
        RouteChatLine(text, kind, sender);
        NetRoleLog(std::string(role) + GetPlayerName(sender) + ": ID_CHAT " + text);
    } else {
        ReceiveChat(text, kind);
        NetRoleLog(std::string(role) + ": ID_CHAT " + text);
    }
}

void CNetNode::HandlePollProposal(const NetPacket& packet, int sender) {
    int type = 0, initiator = 0;
    if (!ReadNetPollProposal(packet, type, initiator)) {
        NetRoleLog(IsServer() ? "CNetServer :" + std::string(GetPlayerName(sender)) + ": CREATE_NEW_POLL cut short, refused"
                               : std::string("CNetClient :: CREATE_NEW_POLL cut short, dropped"));
        return;
    }
    if (IsServer()) {
        NetRoleLog("CNetServer :" + std::string(GetPlayerName(sender)) + ": CREATE_NEW_POLL  pollType: " +
                                           std::to_string(type) + " idPlayer: " + std::to_string(initiator));
        // Only the server calls a poll off; a client proposes one in its own name.
        if (sender < 1 || sender >= m_clients.count || type < 1 || type > 4 || m_poll.IsOpen()) return;
        // The poll is opened for the entry that sent the packet, not for the initiator written in
        // it, and is then sent to the peers. Sender 0 was refused above because that entry is the
        // server's own.
        m_poll.Open(type, sender, Now());
        AddNotice(Text(20757, GetPlayerName(sender)));
        SendPollProposal(type, sender);
        return;
    }
    NetRoleLog("CNetClient :: CREATE_NEW_POLL  pollType: " + std::to_string(type) +
                                       " idPlayer: " + std::to_string(initiator));
    OnPollProposal(type, initiator);
}

void CNetNode::HandlePollVote(const NetPacket& packet, int sender) {
    int voter = 0;
    bool yes = false;
    if (!ReadNetPollVote(packet, voter, yes)) {
        NetRoleLog(IsServer() ? "CNetServer :" + std::string(GetPlayerName(sender)) + ": VOTE_POLL cut short, refused"
                               : std::string("CNetClient :: VOTE_POLL cut short, dropped"));
        return;
    }
    if (IsServer()) {
        NetRoleLog("CNetServer :" + std::string(GetPlayerName(sender)) + ": VOTE_POLL  idPlayer: " +
                                           std::to_string(voter) + " voteYes: " + (yes ? "1" : "0"));
        if (sender < 1 || sender >= m_clients.count) return;
        // The vote counts for the sender's entry, whatever voter the packet names, and goes out to
        // the peers under that entry. A client, below, takes the voter from the message, since
        // there the sender is the server.
        OnPollVote(sender, yes);
        SendPollVote(sender, yes);
        return;
    }
    NetRoleLog("CNetClient :: VOTE_POLL  idPlayer: " + std::to_string(voter) + " voteYes: " +
                                       (yes ? "1" : "0"));
    OnPollVote(voter, yes);
}
