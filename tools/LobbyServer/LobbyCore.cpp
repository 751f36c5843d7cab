/*
 * Runs the lobby's protocol as one state machine without sockets of its own. OnOpen and OnBytes
 * feed it; ProcessFrames cuts a connection's bytes into frames and Handle dispatches them, while
 * answers leave through the send and close callbacks. An account frame marks its connection busy,
 * which holds back its later frames until the log-in or new account is settled, at once or through
 * Tick, so Tick must run when NextDueMs falls due and when workers finish. Connections, nicks,
 * rooms and listeners refer to one another by id, and Drop removes a connection from all of them.
 */
#include "tools/LobbyServer/LobbyCore.h"

#include <arpa/inet.h>

#include <algorithm>

namespace lobby {

using namespace LobbyWire;

namespace {

constexpr std::size_t kMaxRoomKeysPerMember = 64;
// Bytes of key names and values per member and of the room's own keys: eight members and the
// room's keys must fit one room state frame.
constexpr std::size_t kMaxKeyBytes = 6144;
constexpr std::size_t kMaxReportValue = 64;
constexpr int kMaxRoomPlayers = 8;
constexpr std::size_t kMaxRooms = 4096;

// Join results.
constexpr std::uint8_t kJoinFull = 1;
constexpr std::uint8_t kJoinBadPassword = 4;
constexpr std::uint8_t kJoinGone = 6;

// Connect failure reasons.
constexpr std::uint8_t kConnectLoginFailed = 2;

// The most credits a player may hold before the host gave him any.
constexpr long long kMostCredits = 15000;

// Credits as the game writes them: decimal digits only, at most nine.
bool ParseCredits(const std::string& text, long long& value) {
    // Nine digits give at most 999999999, so the sum below cannot overflow. A false result may
    // leave part of the number in value: "12x" leaves 12.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    return true;
}

bool IsReportedKey(int id) { return id == 3 || id == 5 || id == 6 || id == 8 || id == 10 || id == 24; }

// Printable text without control bytes: room names, key names.
bool PrintableText(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

std::size_t KeyBytes(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::size_t n = 0;
    for (const auto& [k, v] : keys) n += k.size() + v.size();
    return n;
}

// A nick field that names another player: empty or within the nick rule.
bool NickField(const std::string& nick) { return nick.empty() || IsValidNick(nick); }

void SetKey(std::vector<std::pair<std::string, std::string>>& keys, const std::string& k, const std::string& v) {
    for (auto& kv : keys)
        if (kv.first == k) {
            kv.second = v;
            return;
        }
    keys.emplace_back(k, v);
}

}  // namespace

CLobbyCore::CLobbyCore(SCoreOptions options, SendFn send, CloseFn close, ClockFn clockMs)
    : m_options(std::move(options)),
      m_send(std::move(send)),
      m_close(std::move(close)),
      m_clock(std::move(clockMs)),
      m_accounts(m_options.hashCost) {
    // With hashThreads 0 there is no pool, and StartAccountJob hashes on the calling thread,
    // holding up the other connections meanwhile.
    if (m_options.hashThreads > 0) m_workers = std::make_unique<CHashWorkers>(m_options.hashThreads);
}

CLobbyCore::~CLobbyCore() = default;

void CLobbyCore::Log(const std::string& line) const {
    if (!m_log) return;
    // Nicks and room names come from clients: no control byte reaches the log.
    std::string clean = line;
    for (char& ch : clean)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
    m_log(clean);
}

void CLobbyCore::OverridePublicAddress(const std::string& nick, std::uint32_t networkOrder) {
    m_addressOverrides[LowerAscii(nick)] = networkOrder;
}

std::size_t CLobbyCore::ListedGames() const {
    std::size_t n = 0;
    for (const auto& [id, room] : m_rooms)
        if (!room.started) ++n;
    return n;
}

// The id must not be in use: an entry already under it would be replaced without leaving its room
// or giving up its nick. Opening counts as the last frame, so Info has a time even for a client
// that has sent nothing.
void CLobbyCore::OnOpen(int conn, std::uint32_t seenAddress) {
    auto c = std::make_unique<SConn>();
    c->id = conn;
    c->seen = seenAddress;
    c->windowStart = m_clock();
    c->lastFrame = c->windowStart;
    m_conns[conn] = std::move(c);
}

void CLobbyCore::OnBytes(int conn, const char* data, std::size_t size) {
    auto it = m_conns.find(conn);
    if (it == m_conns.end() || it->second->closing) return;
    it->second->decoder.Feed(data, size);
    ProcessFrames(conn);
}

void CLobbyCore::ProcessFrames(int conn) {
    std::string body;
    for (;;) {
        // Looked up anew in each round, because Handle may end in Fail and Drop, which destroy the
        // connection.
        auto found = m_conns.find(conn);
        if (found == m_conns.end() || found->second->closing) return;
        SConn& c = *found->second;
        // A log-in under way answers first; what came after it waits.
        if (c.busy) return;
        const CFrameDecoder::Result r = c.decoder.Next(body);
        if (r == CFrameDecoder::Result::kNeedMore) return;
        if (r == CFrameDecoder::Result::kOversized) return Fail(c, kErrOversized, "frame over 64 KiB");
        if (r == CFrameDecoder::Result::kEmpty) return Fail(c, kErrMalformed, "empty frame");
        const std::uint64_t now = m_clock();
        c.lastFrame = now;
        // Fixed windows, not sliding ones: the first frame at or after the window's end starts a
        // new one and counts as its frame 1. With a window of 1000 ms begun at 0, a frame at 999
        // still counts towards the old window.
        if (now - c.windowStart >= m_options.floodWindowMs) {
            c.windowStart = now;
            c.windowFrames = 0;
            c.windowHashes = 0;
        }
        if (++c.windowFrames > m_options.floodFrames) return Fail(c, kErrFlood, "too many frames");
        // Each of these costs a slow hash: a handful per window, or one client stalls the server.
        const std::uint8_t op = static_cast<std::uint8_t>(body[0]);
        if ((op == kLogin || op == kNewUser) && ++c.windowHashes > m_options.hashFrames)
            return Fail(c, kErrFlood, "too many log-ins");
        Handle(c, body);
        std::fill(body.begin(), body.end(), '\0');  // it may have held a password
    }
}

CLobbyCore::SConnInfo CLobbyCore::Info(int conn) const {
    SConnInfo info;
    auto it = m_conns.find(conn);
    if (it == m_conns.end()) return info;
    info.known = true;
    info.chat = it->second->chat;
    info.busy = it->second->busy;
    info.lastFrameMs = it->second->lastFrame;
    return info;
}

// Whole frames may wait behind a log-in under way, so a busy connection reports 0 and its backlog
// is not taken for an unfinished frame.
std::size_t CLobbyCore::Buffered(int conn) const {
    auto it = m_conns.find(conn);
    return it == m_conns.end() || it->second->busy ? 0 : it->second->decoder.Buffered();
}

// Busy but not started means a log-in held by OnLogin. The earliest time wins, so 5000 and 3000
// give 3000; 0 means none is held.
std::uint64_t CLobbyCore::NextDueMs() const {
    std::uint64_t due = 0;
    for (const auto& [id, c] : m_conns)
        if (c->busy && !c->started && (due == 0 || c->notBefore < due)) due = c->notBefore;
    return due;
}

// Finished hashes come first: their failures are then recorded before the held log-ins are judged
// again below. Both halves end in ProcessFrames, which takes up the frames that waited behind the
// log-in.
void CLobbyCore::Tick() {
    if (m_workers) {
        for (CHashWorkers::SResult& r : m_workers->Collect()) {
            // Drop erases the job of a connection that goes, so a late result finds nothing here.
            // The jobId test below also keeps a result from a connection that waits for another
            // one.
            auto job = m_jobs.find(r.id);
            if (job == m_jobs.end()) continue;
            const int conn = job->second;
            m_jobs.erase(job);
            auto it = m_conns.find(conn);
            if (it == m_conns.end() || it->second->closing || it->second->jobId != r.id) continue;
            CompleteAccountJob(*it->second, r.ok, r.hash);
            ProcessFrames(conn);
        }
    }
    if (NextDueMs() == 0) return;
    const std::uint64_t now = m_clock();
    // Ids are gathered first because the loop below can remove connections, which would invalidate
    // an iterator into m_conns.
    std::vector<int> due;
    for (const auto& [id, c] : m_conns)
        if (c->busy && !c->started && !c->closing && c->notBefore <= now) due.push_back(id);
    for (int conn : due) {
        auto it = m_conns.find(conn);
        if (it == m_conns.end()) continue;
        SConn& c = *it->second;
        // Held log-ins of one account all come due together; one at a time is hashed, and the
        // others wait on its result, which holds them longer when it fails.
        c.notBefore = LoginNotBefore(c.pendingNick, c.seen);
        if (c.notBefore <= now && HashingFor(c.pendingNick, conn)) c.notBefore = now + m_options.loginDelayMs;
        if (c.notBefore > now) continue;
        StartAccountJob(c);
        ProcessFrames(conn);
    }
}

bool CLobbyCore::HashingFor(const std::string& nick, int exceptConn) const {
    const std::string key = LowerAscii(nick);
    for (const auto& [id, c] : m_conns)
        if (id != exceptConn && c->busy && c->started && c->pendingLogin && c->jobId != 0 && LowerAscii(c->pendingNick) == key)
            return true;
    return false;
}

// Gives the later of the account's and the address's hold, 0 when neither has a failure; a time
// already past means no wait. The delay doubles with each further failure up to the limit: with
// loginDelayMs 1000 and maxLoginDelayMs 10000, counts 1 to 5 give 1000, 2000, 4000, 8000 and
// 10000.
std::uint64_t CLobbyCore::LoginNotBefore(const std::string& nick, std::uint32_t address) const {
    auto until = [this](const SFailures* f) -> std::uint64_t {
        if (!f || f->count <= 0) return 0;
        std::uint64_t delay = m_options.loginDelayMs;
        for (int i = 1; i < f->count && delay < m_options.maxLoginDelayMs; ++i) delay *= 2;
        return f->last + std::min(delay, m_options.maxLoginDelayMs);
    };
    auto a = m_accountFailures.find(LowerAscii(nick));
    auto b = m_addressFailures.find(address);
    return std::max(until(a == m_accountFailures.end() ? nullptr : &a->second),
                    until(b == m_addressFailures.end() ? nullptr : &b->second));
}

// One failure counts against both nick and address, so many nicks tried from one address are
// slowed as well as many addresses trying one nick. A success clears both entries.
void CLobbyCore::RecordLogin(const std::string& nick, std::uint32_t address, bool success) {
    const std::string key = LowerAscii(nick);
    if (success) {
        m_accountFailures.erase(key);
        m_addressFailures.erase(address);
        return;
    }
    const std::uint64_t now = m_clock();
    // Old entries go when the tables grow: a failure long past holds nothing any more.
    constexpr std::size_t kMaxEntries = 65536;
    // Four times the longest hold, so an entry pruned here has long stopped delaying anyone. With
    // a limit of 10000 ms it goes when its last failure is more than 40000 ms old, and not before
    // the table holds 65536 entries.
    const std::uint64_t stale = 4 * m_options.maxLoginDelayMs;
    auto prune = [&](auto& table) {
        if (table.size() < kMaxEntries) return;
        for (auto it = table.begin(); it != table.end();)
            it = now - it->second.last > stale ? table.erase(it) : std::next(it);
    };
    prune(m_accountFailures);
    prune(m_addressFailures);
    for (SFailures* f : {&m_accountFailures[key], &m_addressFailures[address]}) {
        ++f->count;
        f->last = now;
    }
}

void CLobbyCore::ClearPending(SConn& c) {
    c.busy = false;
    c.started = false;
    c.jobId = 0;
    // Overwritten before clear(), which alone would leave the password's bytes in the string's
    // buffer.
    c.pendingPassword.assign(c.pendingPassword.size(), '\0');
    c.pendingPassword.clear();
    c.pendingNick.clear();
    c.pendingEmail.clear();
    c.pendingProfile = 0;
}

// Three ways out: a refusal found without hashing finishes at once, hashing without workers
// completes before returning, and a submitted job leaves the connection busy until Tick sees the
// result. Setting started takes it out of what NextDueMs and Tick look for.
void CLobbyCore::StartAccountJob(SConn& c) {
    c.started = true;
    CHashWorkers::SJob job;
    job.password = c.pendingPassword;
    job.cost = m_accounts.HashCost();
    std::string text;
    if (c.pendingLogin) {
        const CAccounts::SAccount* a = nullptr;
        if (const int code = m_accounts.FindLogin(c.pendingNick, c.pendingEmail, &a, &text); code != 0)
            return FinishLogin(c, code, 0, text);
        job.hash = a->hash;
        // The profile and not the pointer is kept: the account is looked up again once the hash is
        // done, when the accounts may have changed.
        c.pendingProfile = a->profile;
    } else {
        if (const int code = m_accounts.CheckNewUser(c.pendingNick, c.pendingEmail, c.pendingPassword, &text); code != 0)
            return FinishNewUser(c, code, text);
        job.make = true;
    }
    if (!m_workers) {
        const bool ok = job.make ? false : CheckPassword(job.password, job.hash);
        const std::string hash = job.make ? HashPassword(job.password, job.cost) : std::string();
        job.password.assign(job.password.size(), '\0');
        return CompleteAccountJob(c, job.make ? !hash.empty() : ok, hash);
    }
    job.id = m_nextJob++;
    c.jobId = job.id;
    // Recorded on both sides before the job is submitted: m_jobs leads from a result to its
    // connection, and jobId tells whether that connection still waits for it. A jobId of 0 stands
    // for no job.
    m_jobs[job.id] = c.id;
    // New accounts, and log-ins that no failure of their account or address holds, go first.
    const bool clean = !c.pendingLogin || (!m_accountFailures.count(LowerAscii(c.pendingNick)) && !m_addressFailures.count(c.seen));
    m_workers->Submit(std::move(job), clean);
}

// For a new user the code answered is that of AddUser, not the earlier one of CheckNewUser:
// another connection may have taken the nick while the hash was made.
void CLobbyCore::CompleteAccountJob(SConn& c, bool ok, const std::string& hash) {
    if (!c.pendingLogin) {
        std::string text;
        const int code = m_accounts.AddUser(c.pendingNick, c.pendingEmail, hash, &text);
        return FinishNewUser(c, code, text);
    }
    // The account may have gone while its hash was checked.
    const CAccounts::SAccount* a = m_accounts.ByProfile(c.pendingProfile);
    if (!a || LowerAscii(a->nick) != LowerAscii(c.pendingNick)) return FinishLogin(c, kLoginBadNick, 0, "There is no account with this nick");
    if (!ok) return FinishLogin(c, kLoginBadPassword, 0, "The password is not correct");
    FinishLogin(c, 0, a->profile, "Logged in");
}

// Every refusal that comes here counts as a failed log-in, an unknown nick included, and a success
// wipes the counts. The nick is copied out first because ClearPending empties it. Success does not
// enter the chat: it hands out the ticket that OnConnectChat asks for, on this connection or
// another.
void CLobbyCore::FinishLogin(SConn& c, int code, std::uint32_t profile, const std::string& text) {
    const std::string nick = c.pendingNick;
    ClearPending(c);
    RecordLogin(nick, c.seen, code == 0);
    Log("log-in " + nick + ": " + (code == 0 ? "profile " + std::to_string(profile) : "refused " + std::to_string(code)));
    const std::string ticket = code == 0 ? m_accounts.IssueTicket(profile) : std::string();
    Send(c, CFrameWriter(kLoginResult)
                .U32(static_cast<std::uint32_t>(code))
                .U32(profile)
                .U8(code == 0 ? 0 : 1)
                .Str(text)
                .Str(ticket)
                .Bytes());
}

// Leaves the failure counts alone and gives no ticket: a new user still has to log in.
void CLobbyCore::FinishNewUser(SConn& c, int code, const std::string& text) {
    const std::string nick = c.pendingNick;
    ClearPending(c);
    Log("new user " + nick + ": " + (code == 0 ? "made" : "refused " + std::to_string(code)));
    Send(c, CFrameWriter(kNewUserResult).U32(static_cast<std::uint32_t>(code)).Str(text).Bytes());
}

void CLobbyCore::OnClosed(int conn) { Drop(conn); }

// The order matters. The pending job goes first so that Tick ignores its result, and the listener
// entry goes before LeaveStaging, whose announcements would otherwise be sent to the leaving
// connection too. The m_conns entry goes last, since c lives in it and its nick is needed for the
// farewells. A second call for the same id does nothing.
void CLobbyCore::Drop(int conn) {
    auto it = m_conns.find(conn);
    if (it == m_conns.end()) return;
    SConn& c = *it->second;
    if (c.jobId) m_jobs.erase(c.jobId);
    ClearPending(c);
    m_listeners.erase(conn);
    LeaveStaging(c);
    if (c.chat) {
        if (c.inTitle)
            for (auto& [id, other] : m_conns)
                if (other->inTitle && other->id != conn && !other->closing)
                    Send(*other, CFrameWriter(kPlayerLeft).U8(kTitleRoom).Str(c.nick).Bytes());
        auto n = m_nicks.find(LowerAscii(c.nick));
        if (n != m_nicks.end() && n->second == conn) m_nicks.erase(n);
    }
    m_conns.erase(it);
}

void CLobbyCore::Send(const SConn& c, const std::string& frame) {
    if (!c.closing) m_send(c.id, frame);
}

void CLobbyCore::SendTo(const SRoom& room, const std::string& frame, int exceptConn) {
    for (const SMember& m : room.members) {
        if (m.conn == exceptConn) continue;
        auto it = m_conns.find(m.conn);
        if (it != m_conns.end()) Send(*it->second, frame);
    }
}

// Destroys c: Drop erases the connection, so a caller must return at once and not touch c again.
// The error frame is sent before closing is set, because Send drops frames for a closing
// connection, and the id is copied because m_close needs it after c is gone.
void CLobbyCore::Fail(SConn& c, ErrorCode code, const std::string& reason) {
    if (c.closing) return;
    Log("connection " + std::to_string(c.id) + (c.nick.empty() ? "" : " (" + c.nick + ")") + " closed: " + reason);
    Send(c, CFrameWriter(kError).U16(code).Str(reason).Bytes());
    const int id = c.id;
    c.closing = true;
    Drop(id);  // the others see the player leave at once
    m_close(id);
}

CLobbyCore::SRoom* CLobbyCore::RoomOf(const SConn& c) {
    auto it = m_rooms.find(c.room);
    return it == m_rooms.end() ? nullptr : &it->second;
}

// c.room and the member entry are set and removed together, so for a connection's own room the
// result is not null and callers use it unchecked. The pointer goes stale when members join or
// leave.
CLobbyCore::SMember* CLobbyCore::MemberOf(SRoom& room, int conn) {
    for (SMember& m : room.members)
        if (m.conn == conn) return &m;
    return nullptr;
}

bool CLobbyCore::IsHost(const SConn& c) {
    SRoom* room = RoomOf(c);
    if (!room) return false;
    SMember* m = MemberOf(*room, c.id);
    return m && (m->flags & kFlagHost);
}

void CLobbyCore::Handle(SConn& c, const std::string& body) {
    CFrameReader r(body);
    const std::uint8_t op = r.Op();
    // Before the chat connection only the presence operations and the chat connection itself.
    const bool presence = op == kAvailable || op == kNewUser || op == kLogin || op == kConnectChat;
    // Relies on kAvailable and kStartGame being the lowest and highest operation codes; a new
    // operation outside that range is refused here before the switch sees it.
    if (op < kAvailable || op > kStartGame) return Fail(c, kErrUnknownOperation, "unknown operation " + std::to_string(op));
    if (!presence && !c.chat) return Fail(c, kErrNotLoggedIn, "not logged in");
    auto malformed = [&] { Fail(c, kErrMalformed, "malformed or over-long fields"); };
    switch (op) {
        case kAvailable: return OnAvailable(c, r);
        case kNewUser: return OnNewUser(c, r);
        case kLogin: return OnLogin(c, r);
        case kConnectChat: return OnConnectChat(c, r);
        case kJoinTitle: {
            if (!r.Done()) return malformed();
            if (!c.inTitle) {
                c.inTitle = true;
                for (auto& [id, other] : m_conns)
                    if (other->inTitle && other->id != c.id)
                        Send(*other, CFrameWriter(kPlayerJoined).U8(kTitleRoom).Str(c.nick).U8(0).Bytes());
            }
            return Send(c, CFrameWriter(kJoinTitleResult).U8(1).Bytes());
        }
        case kLeaveRoom: {
            const std::uint8_t type = r.U8();
            r.Str(kMaxReason);
            if (!r.Done() || (type != kTitleRoom && type != kStagingRoom)) return malformed();
            if (type == kStagingRoom) return LeaveStaging(c);
            if (c.inTitle) {
                c.inTitle = false;
                for (auto& [id, other] : m_conns)
                    if (other->inTitle) Send(*other, CFrameWriter(kPlayerLeft).U8(kTitleRoom).Str(c.nick).Bytes());
            }
            return;
        }
        case kStartListing: {
            if (!r.Done()) return malformed();
            c.listing = true;
            m_listeners.insert(c.id);
            // A listing opens with kind 3 and ends with kind 4, with a kind 0 record for each open
            // game between them. Later changes come through Announce, as kind 0 for a new game, 1
            // for a changed one and 2 for one that is gone.
            Send(c, CFrameWriter(kListing).U8(3).Bytes());
            for (const auto& [id, room] : m_rooms)
                if (!room.started) Send(c, CFrameWriter(kListing).U8(0).Raw(GameRecord(room)).Bytes());
            return Send(c, CFrameWriter(kListing).U8(4).Bytes());
        }
        case kStopListing:
            if (!r.Done()) return malformed();
            c.listing = false;
            m_listeners.erase(c.id);
            return;
        case kCreateRoom: return OnCreateRoom(c, r);
        case kJoinRoom: return OnJoinRoom(c, r);
        case kSetRoomKeys: return OnSetRoomKeys(c, r);
        case kSetReady: {
            const std::uint8_t ready = r.U8();
            if (!r.Done() || ready > 1) return malformed();
            SRoom* room = RoomOf(c);
            if (!room) return Fail(c, kErrNotMember, "not in a staging room");
            SMember* m = MemberOf(*room, c.id);
            const std::uint8_t flags = ready ? (m->flags | kFlagReady) : (m->flags & ~kFlagReady);
            if (flags == m->flags) return;
            m->flags = flags;
            return SendTo(*room, CFrameWriter(kReadyChanged).Str(c.nick).U8(ready).Bytes());
        }
        case kSetMaxPlayers: {
            const std::uint8_t n = r.U8();
            if (!r.Done()) return malformed();
            SRoom* room = RoomOf(c);
            if (!room) return Fail(c, kErrNotMember, "not in a staging room");
            if (!IsHost(c)) return Fail(c, kErrNotHost, "only the host sets the maximum players");
            // The limit cannot drop below the members present: with five in the room, 4 is refused
            // and 5 accepted.
            if (n < 1 || n > kMaxRoomPlayers || n < room->members.size())
                return Fail(c, kErrBadValue, "maximum players out of range");
            room->maxPlayers = n;
            return SendTo(*room, CFrameWriter(kMaxPlayersChanged).U8(n).Bytes());
        }
        case kReportKeys: return OnReportKeys(c, r);
        case kRoomMessage: {
            const std::uint8_t type = r.U8();
            const std::string message = r.Str(kMaxMessage);
            if (!r.Done() || type > 2) return malformed();
            SRoom* room = RoomOf(c);
            if (!room) return Fail(c, kErrNotMember, "not in a staging room");
            const std::uint8_t flags = MemberOf(*room, c.id)->flags;
            return SendTo(*room,
                          CFrameWriter(kRoomMessageIn).U8(kStagingRoom).Str(c.nick).U8(flags).U8(type).Str(message).Bytes());
        }
        case kPlayerMessage: return OnPlayerMessage(c, r);
        case kUtmMessage: return OnUtm(c, r);
        case kStartGame: {
            const std::string message = r.Str(kMaxMessage);
            if (!r.Done()) return malformed();
            SRoom* room = RoomOf(c);
            if (!room) return Fail(c, kErrNotMember, "not in a staging room");
            if (!IsHost(c)) return Fail(c, kErrNotHost, "only the host starts the game");
            // A started game leaves the listing once and takes no more joins, but its room lives
            // on until the last member leaves. A repeated start relays the message again without
            // another announcement.
            if (!room->started) {
                room->started = true;
                Announce(*room, 2);
            }
            return SendTo(*room, CFrameWriter(kGameStarted).Str(c.nick).Str(message).Raw(GameRecord(*room)).Bytes(), c.id);
        }
        default: return Fail(c, kErrUnknownOperation, "unknown operation " + std::to_string(op));
    }
}

void CLobbyCore::OnAvailable(SConn& c, CFrameReader& r) {
    const std::string game = r.Str(64);
    if (!r.Done()) return Fail(c, kErrMalformed, "malformed availability check");
    Send(c, CFrameWriter(kAvailableResult).U8(game == m_options.gameName ? 1 : 2).Bytes());
}

void CLobbyCore::OnNewUser(SConn& c, CFrameReader& r) {
    // Read with room for one more than kMaxNick, so a nick slightly too long is left to
    // CheckNewUser, whose refusal is an answer, and not treated as malformed, which closes the
    // connection.
    const std::string nick = r.Str(kMaxNick + 1);
    const std::string email = r.Str(kMaxEmail);
    std::string password = r.Str(kMaxPassword);
    if (!r.Done()) return Fail(c, kErrMalformed, "malformed new user");
    c.busy = true;
    c.pendingLogin = false;
    c.pendingNick = nick;
    c.pendingEmail = email;
    c.pendingPassword = password;
    password.assign(password.size(), '\0');
    StartAccountJob(c);
}

void CLobbyCore::OnLogin(SConn& c, CFrameReader& r) {
    const std::string nick = r.Str(kMaxNick + 1);
    const std::string email = r.Str(kMaxEmail);
    std::string password = r.Str(kMaxPassword);
    if (!r.Done()) return Fail(c, kErrMalformed, "malformed log-in");
    // The log-in screen checks the rule first: a nick breaking it comes from no player.
    if (!IsValidNick(nick)) return Fail(c, kErrBadNick, "a nick breaking the nick rule");
    c.busy = true;
    c.pendingLogin = true;
    c.pendingNick = nick;
    c.pendingEmail = email;
    c.pendingPassword = password;
    password.assign(password.size(), '\0');
    c.notBefore = LoginNotBefore(nick, c.seen);
    const std::uint64_t now = m_clock();
    // Another log-in of this account is being hashed, so this one waits a while: started now, it
    // would be judged before that one's failure could count against it.
    if (c.notBefore <= now && m_workers && HashingFor(nick, c.id)) c.notBefore = now + m_options.loginDelayMs;
    if (c.notBefore > now) {
        // Tick starts it when its time comes.
        Log("log-in " + nick + " from " + AddressText(c.seen) + ": held " + std::to_string(c.notBefore - now) +
            " ms after failed log-ins");
        return;
    }
    StartAccountJob(c);
}

void CLobbyCore::OnConnectChat(SConn& c, CFrameReader& r) {
    const std::string nick = r.Str(64);
    const std::uint32_t profile = r.U32();
    const std::string ticket = r.Str(64);
    // Addresses are read and written as host-order numbers but kept in network order, like seen;
    // GameRecord and the answer below turn them back with ntohl.
    const std::uint32_t privateAddress = htonl(r.U32());
    if (!r.Done()) return Fail(c, kErrMalformed, "malformed chat connection");
    if (c.chat) return Fail(c, kErrBadValue, "already connected");
    if (!IsValidNick(nick)) return Send(c, CFrameWriter(kNickError).U8(2).Bytes());
    const CAccounts::SAccount* account = m_accounts.ByProfile(profile);
    if (!account || LowerAscii(account->nick) != LowerAscii(nick) || !m_accounts.HasTicket(profile, ticket))
        return Send(c, CFrameWriter(kConnectResult).U8(0).U8(kConnectLoginFailed).U32(0).Bytes());
    const std::string key = LowerAscii(nick);
    // The ticket stays good for a retry while the nick is taken.
    if (m_nicks.count(key)) return Send(c, CFrameWriter(kNickError).U8(1).Bytes());
    m_accounts.TakeTicket(profile, ticket);
    c.chat = true;
    c.nick = account->nick;
    auto o = m_addressOverrides.find(key);
    c.publicAddress = o != m_addressOverrides.end() ? o->second : c.seen;
    c.privateAddress = privateAddress;
    m_nicks[key] = c.id;
    Log("chat connection " + std::to_string(c.id) + ": " + c.nick + " from " + AddressText(c.publicAddress));
    Send(c, CFrameWriter(kConnectResult).U8(1).U8(0).U32(ntohl(c.publicAddress)).Bytes());
}

// Builds a game's listing fields: the host's two addresses, a flag and numbered values in
// ascending order of their keys. Without a host, as in a room just emptied, both addresses are 0.
std::string CLobbyCore::GameRecord(const SRoom& room) const {
    std::uint32_t pub = 0, priv = 0;
    for (const SMember& m : room.members)
        if (m.flags & kFlagHost) {
            auto it = m_conns.find(m.conn);
            if (it != m_conns.end()) {
                pub = it->second->publicAddress;
                priv = it->second->privateAddress;
            }
        }
    std::uint8_t flags = 0;
    if (priv != 0 && priv != pub) flags |= kGamePrivate;
    else flags |= kGameDirect;
    std::map<int, std::string> keys = room.reported;
    keys[1] = room.name;
    keys[19] = room.password.empty() ? "0" : "1";
    // The host's own report wins for keys 8 and 10; until it comes, the member count and the
    // player limit stand in. A room with two members and a limit of 4 then shows "2" and "4".
    if (!room.reported.count(8)) keys[8] = std::to_string(room.members.size());
    if (!room.reported.count(10)) keys[10] = std::to_string(room.maxPlayers);
    // The writer serves only to encode the fields. The first 5 bytes of its output, which come
    // before them, are cut so that Raw can set the record into another frame; a change in what
    // CFrameWriter puts in front must change this 5 too.
    CFrameWriter w(0);
    w.U32(room.id).U32(ntohl(pub)).U32(ntohl(priv)).U8(flags).U8(static_cast<std::uint8_t>(keys.size()));
    for (const auto& [id, value] : keys) w.U8(static_cast<std::uint8_t>(id)).Str(value);
    return w.Bytes().substr(5);
}

// The record is built from the room as it stands, so callers must change the room first, and
// announce a room's end before erasing it.
void CLobbyCore::Announce(const SRoom& room, int kind) {
    std::string frame;
    if (kind == 2)
        frame = CFrameWriter(kListing).U8(2).Raw(GameRecord(room)).Bytes();
    else
        frame = CFrameWriter(kListing).U8(static_cast<std::uint8_t>(kind)).Raw(GameRecord(room)).Bytes();
    for (const int id : m_listeners) {
        auto it = m_conns.find(id);
        if (it != m_conns.end()) Send(*it->second, frame);
    }
}

std::string CLobbyCore::RoomStateFrame(const SRoom& room) const {
    CFrameWriter w(kRoomState);
    w.U8(static_cast<std::uint8_t>(room.maxPlayers)).U8(static_cast<std::uint8_t>(room.members.size()));
    for (const SMember& m : room.members) {
        auto it = m_conns.find(m.conn);
        w.Str(it != m_conns.end() ? it->second->nick : std::string()).U8(m.flags).U8(static_cast<std::uint8_t>(m.keys.size()));
        for (const auto& [k, v] : m.keys) w.Str(k).Str(v);
    }
    w.U8(static_cast<std::uint8_t>(room.roomKeys.size()));
    for (const auto& [k, v] : room.roomKeys) w.Str(k).Str(v);
    return w.Bytes();
}

void CLobbyCore::OnCreateRoom(SConn& c, CFrameReader& r) {
    const std::string name = r.Str(kMaxRoomName);
    const std::uint8_t maxPlayers = r.U8();
    const std::string password = r.Str(kMaxPassword);
    if (!r.Done() || !PrintableText(name)) return Fail(c, kErrMalformed, "malformed room creation");
    LeaveStaging(c);
    if (name.empty() || maxPlayers < 1 || maxPlayers > kMaxRoomPlayers || m_rooms.size() >= kMaxRooms)
        return Send(c, CFrameWriter(kCreateResult).U8(0).U32(0).Bytes());
    SRoom& room = m_rooms[m_nextRoom];
    room.id = m_nextRoom++;
    room.name = name;
    room.password = password;
    room.maxPlayers = maxPlayers;
    room.members.push_back(SMember{c.id, kFlagHost, {}});
    c.room = room.id;
    Log(c.nick + " hosts room " + std::to_string(room.id) + " \"" + name + "\"");
    // The room's state goes before the result, here and in OnJoinRoom, so the client already has
    // the room's contents when it reads of success.
    Send(c, RoomStateFrame(room));
    Send(c, CFrameWriter(kCreateResult).U8(1).U32(room.id).Bytes());
    Announce(room, 0);
}

void CLobbyCore::OnJoinRoom(SConn& c, CFrameReader& r) {
    const std::uint32_t id = r.U32();
    const std::string password = r.Str(kMaxPassword);
    if (!r.Done()) return Fail(c, kErrMalformed, "malformed join");
    // Joining the room one is in already succeeds again without leaving it. The test for 0
    // matters: a connection in no room has c.room 0, and asking for id 0 would otherwise
    // dereference the null from RoomOf.
    if (c.room == id && id != 0) return Send(c, CFrameWriter(kJoinResult).U8(1).U8(0).Raw(GameRecord(*RoomOf(c))).Bytes());
    LeaveStaging(c);
    // Looked up after LeaveStaging, which may erase a room. Then a started or missing room, a
    // wrong password and a full room are told apart in that order, so a wrong password is answered
    // as such even when the room is full.
    auto it = m_rooms.find(id);
    if (it == m_rooms.end() || it->second.started) return Send(c, CFrameWriter(kJoinResult).U8(0).U8(kJoinGone).Bytes());
    SRoom& room = it->second;
    if (room.password != password) return Send(c, CFrameWriter(kJoinResult).U8(0).U8(kJoinBadPassword).Bytes());
    if (static_cast<int>(room.members.size()) >= room.maxPlayers)
        return Send(c, CFrameWriter(kJoinResult).U8(0).U8(kJoinFull).Bytes());
    // Sent before the newcomer is added, so he does not hear of his own arrival; the room state
    // that follows already lists him.
    SendTo(room, CFrameWriter(kPlayerJoined).U8(kStagingRoom).Str(c.nick).U8(0).Bytes());
    room.members.push_back(SMember{c.id, 0, {}});
    c.room = room.id;
    Send(c, RoomStateFrame(room));
    Send(c, CFrameWriter(kJoinResult).U8(1).U8(0).Raw(GameRecord(room)).Bytes());
}

// Does nothing more outside a room, so callers need not check. When the host of three leaves, the
// other two are told, the longer-standing one becomes host and the listing gets a changed record
// if the game has not started; when the last member leaves, the room itself goes.
void CLobbyCore::LeaveStaging(SConn& c) {
    SRoom* room = RoomOf(c);
    c.room = 0;
    if (!room) return;
    auto m = std::find_if(room->members.begin(), room->members.end(), [&](const SMember& x) { return x.conn == c.id; });
    if (m == room->members.end()) return;
    const bool wasHost = m->flags & kFlagHost;
    room->members.erase(m);
    if (room->members.empty()) {
        if (!room->started) Announce(*room, 2);
        m_rooms.erase(room->id);
        return;
    }
    SendTo(*room, CFrameWriter(kPlayerLeft).U8(kStagingRoom).Str(c.nick).Bytes());
    if (wasHost) {
        // The longest-standing member takes the room over; the listing now points at him.
        SMember& next = room->members.front();
        const std::uint8_t old = next.flags;
        next.flags |= kFlagHost;
        // The old host's report no longer describes the game. Until the new host reports,
        // GameRecord falls back to the member count and the player limit.
        room->reported.clear();
        auto it = m_conns.find(next.conn);
        const std::string nick = it != m_conns.end() ? it->second->nick : std::string();
        SendTo(*room, CFrameWriter(kPlayerFlags).U8(kStagingRoom).Str(nick).U8(old).U8(next.flags).Bytes());
    }
    if (!room->started) Announce(*room, 1);
}

// The fields are read and checked before the first key is stored, so a frame refused for its form,
// its nick or a key's permission changes nothing. An empty nick means the room's own keys, which
// belong to the host; otherwise the nick must be the sender's.
void CLobbyCore::OnSetRoomKeys(SConn& c, CFrameReader& r) {
    const std::string nick = r.Str(64);
    const std::uint8_t n = r.U8();
    if (r.Failed() || n > kMaxKeysPerFrame) return Fail(c, kErrMalformed, "malformed room keys");
    std::vector<std::pair<std::string, std::string>> keys;
    for (int i = 0; i < n; ++i) {
        std::string k = r.Str(kMaxKeyName);
        std::string v = r.Str(kMaxKeyValue);
        if (r.Failed() || k.empty() || !PrintableText(k)) return Fail(c, kErrMalformed, "malformed room keys");
        keys.emplace_back(std::move(k), std::move(v));
    }
    if (!r.Done()) return Fail(c, kErrMalformed, "malformed room keys");
    if (!NickField(nick)) return Fail(c, kErrBadNick, "a nick breaking the nick rule");
    SRoom* room = RoomOf(c);
    if (!room) return Fail(c, kErrNotMember, "not in a staging room");
    if (!IsHost(c))
        for (const auto& [k, v] : keys)
            if (IsHostKey(k)) return Fail(c, kErrNotHost, "only the host sets the rules (" + k + ")");
    // A member's credits are what the host gave him with the credits command, or less.
    if (!IsHost(c))
        for (const auto& [k, v] : keys) {
            if (k != "b_credits") continue;
            // A negative grant means the host has given none, and the general limit of 15000
            // applies. After a grant of 5000, asking for 5000 passes and 5001 is refused, and so
            // is text that is not a number.
            const long long granted = MemberOf(*room, c.id)->grantedCredits;
            const long long allowed = granted >= 0 ? granted : kMostCredits;
            long long asked = -1;
            if (!ParseCredits(v, asked) || asked > allowed)
                return Fail(c, kErrBadValue, "b_credits " + v.substr(0, 16) + " refused: over the " + std::to_string(allowed) +
                                                 (granted >= 0 ? " credits the host gave" : " credits a player may have"));
        }
    std::vector<std::pair<std::string, std::string>>* store = nullptr;
    if (nick.empty()) {
        if (!IsHost(c)) return Fail(c, kErrNotHost, "only the host sets room keys");
        store = &room->roomKeys;
    } else if (LowerAscii(nick) != LowerAscii(c.nick)) {
        return Fail(c, kErrOtherNick, "keys under another nick");
    } else {
        store = &MemberOf(*room, c.id)->keys;
    }
    for (const auto& [k, v] : keys) {
        SetKey(*store, k, v);
        // Eight members and the room's own keys make nine lists of at most 6144 bytes, 55296 in
        // all, which leaves 10240 bytes of 64 KiB for lengths, nicks and flags.
        if (store->size() > kMaxRoomKeysPerMember || KeyBytes(*store) > kMaxKeyBytes)
            return Fail(c, kErrBadValue, "too many room keys");
    }
    for (const auto& [k, v] : keys)
        SendTo(*room, CFrameWriter(kRoomKeyChanged).U8(kStagingRoom).Str(nick.empty() ? "" : c.nick).Str(k).Str(v).Bytes());
}

void CLobbyCore::OnReportKeys(SConn& c, CFrameReader& r) {
    const std::uint8_t n = r.U8();
    if (r.Failed() || n > kMaxKeysPerFrame) return Fail(c, kErrMalformed, "malformed report");
    std::map<int, std::string> keys;
    for (int i = 0; i < n; ++i) {
        const int id = r.U8();
        std::string v = r.Str(kMaxReportValue);
        if (r.Failed()) return Fail(c, kErrMalformed, "malformed report");
        if (!IsReportedKey(id)) return Fail(c, kErrBadValue, "key " + std::to_string(id) + " is not reported");
        keys[id] = std::move(v);
    }
    if (!r.Done()) return Fail(c, kErrMalformed, "malformed report");
    SRoom* room = RoomOf(c);
    if (!room) return Fail(c, kErrNotMember, "not in a staging room");
    if (!IsHost(c)) return Fail(c, kErrNotHost, "only the host reports the game");
    bool changed = false;
    for (auto& [id, v] : keys) {
        auto& slot = room->reported[id];
        // Compared before the move below takes v's text. A report that repeats the known values,
        // "3" over "3", leaves changed false, so the listeners get no record.
        changed = changed || slot != v;
        slot = std::move(v);
    }
    if (changed && !room->started) Announce(*room, 1);
}

void CLobbyCore::OnPlayerMessage(SConn& c, CFrameReader& r) {
    const std::string nick = r.Str(64);
    const std::uint8_t type = r.U8();
    const std::string message = r.Str(kMaxMessage);
    if (!r.Done() || type > 2) return Fail(c, kErrMalformed, "malformed private message");
    if (!IsValidNick(nick)) return Fail(c, kErrBadNick, "a nick breaking the nick rule");
    auto target = m_nicks.find(LowerAscii(nick));
    // A kick is an ordinary private message with this text and type 1. The server checks who may
    // send it but removes no one: the room entry goes when the kicked client leaves.
    const bool kick = message == "kickMsg" && type == 1;
    SRoom* room = RoomOf(c);
    std::uint8_t flags = 0;
    if (room) flags = MemberOf(*room, c.id)->flags;
    if (kick) {
        // A kick is the host's alone, and only of a member of his room.
        if (!room || !(flags & kFlagHost)) return Fail(c, kErrNotHost, "only the host kicks");
        if (target == m_nicks.end() || !MemberOf(*room, target->second)) return Fail(c, kErrNotMember, "kick of a non-member");
    }
    // A nick that is not in the chat is no error: the message is dropped without an answer, as the
    // player may have just left.
    if (target == m_nicks.end()) return;
    auto to = m_conns.find(target->second);
    if (to != m_conns.end()) Send(*to->second, CFrameWriter(kPlayerMessageIn).Str(c.nick).U8(flags).U8(type).Str(message).Bytes());
}

void CLobbyCore::OnUtm(SConn& c, CFrameReader& r) {
    const std::string nick = r.Str(64);
    const std::string command = r.Str(32);
    const std::string parameters = r.Str(kMaxMessage);
    if (!r.Done()) return Fail(c, kErrMalformed, "malformed command message");
    if (!IsValidNick(nick)) return Fail(c, kErrBadNick, "a nick breaking the nick rule");
    SRoom* room = RoomOf(c);
    if (!room) return Fail(c, kErrNotMember, "not in a staging room");
    auto target = m_nicks.find(LowerAscii(nick));
    if (target == m_nicks.end() || !MemberOf(*room, target->second)) return;  // gone already
    const std::uint8_t flags = MemberOf(*room, c.id)->flags;
    long long credits = -1;
    // A host's "NFO" with a plain number is remembered as the member's grant, which OnSetRoomKeys
    // holds his b_credits to. It may lie above 15000 and replaces an earlier grant. With other
    // parameters the command is passed on and changes nothing here.
    if (command == "NFO" && (flags & kFlagHost) && ParseCredits(parameters, credits))
        MemberOf(*room, target->second)->grantedCredits = credits;
    auto to = m_conns.find(target->second);
    if (to != m_conns.end())
        Send(*to->second, CFrameWriter(kUtmIn).Str(c.nick).U8(flags).Str(command).Str(parameters).Bytes());
}

}  // namespace lobby
