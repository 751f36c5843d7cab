/*
 * Plays a lobby service in memory: requests are written down as text lines, and their scripted
 * answers arrive through callbacks. CFakeLobby and the peers and presences it creates share one
 * SState, which holds that record, the settings for coming answers and a queue of events. The
 * scripting methods and the peer's own calls both fill the queue, and CFakePeer::Think runs it in
 * order; an event that changes the room updates the mirror before telling the callbacks. The
 * presence has its own queue and its own Think. Connecting, creating or joining a room and logging
 * in get no answer until the matching Think is called.
 */
#include "Platform/Lobby/LobbyFake.h"

#include <deque>

#include "Platform/Lobby/LobbyMirror.h"

namespace LobbyService {

class CFakePeer;

// Held by shared_ptr from the CFakeLobby and from each peer and presence, so it outlives whichever
// goes first.
struct CFakeLobby::SState {
    CFakeLobby* owner = nullptr;
    CFakePeer* peer = nullptr;
    bool refuseCreate = false;
    // 0 means no nick error is waiting to be reported.
    int nickError = 0;
    // -1 means no failure is waiting, which leaves 0 free to be scripted as a reason.
    int connectFailure = -1;
    std::string dropReason;
    bool drop = false;
    std::vector<std::string> sent;
    std::map<int, std::string> reported;
    // Events are handed the peer when they run instead of capturing it, so they can be queued
    // before a peer exists and hold no pointer to one that has gone.
    std::deque<std::function<void(CFakePeer&)>> events;
    std::vector<std::string> offered;  // the members of the next joined room
};

class CFakePeer final : public ILobbyPeer {
public:
    CFakePeer(std::shared_ptr<CFakeLobby::SState> state, SPeerCallbacks callbacks)
        : m_state(std::move(state)), cb(std::move(callbacks)) {
        m_state->peer = this;
    }
    ~CFakePeer() override {
        *alive = false;
        // A newer peer may already have taken the place and must not be erased from it.
        if (m_state->peer == this) m_state->peer = nullptr;
    }

    void Record(std::string line) { m_state->sent.push_back(std::move(line)); }
    void Later(std::function<void(CFakePeer&)> event) { m_state->events.push_back(std::move(event)); }

    bool SetTitle(const STitle& title) override {
        Record("SetTitle " + title.title);
        return !title.title.empty();
    }

    void Connect(const std::string& nick, std::uint32_t profile, NickErrorCallback nickError,
                 ConnectCallback connected) override {
        Record("Connect " + nick + " " + std::to_string(profile));
        this->nick = nick;
        m_nickError = std::move(nickError);
        m_connected = std::move(connected);
        // The outcome is decided when the event runs, so a failure scripted after Connect but
        // before Think still applies.
        Later([](CFakePeer& p) { p.Answer(); });
    }

    void RetryWithNick(const std::string* newNick) override {
        Record(std::string("RetryWithNick ") + (newNick ? *newNick : "(none)"));
        // A new name goes through Answer again and can meet another scripted failure; null gives
        // up the connect, which then fails with kConnectNickError.
        if (newNick) {
            nick = *newNick;
            Later([](CFakePeer& p) { p.Answer(); });
        } else {
            Later([](CFakePeer& p) { p.Finish(false, kConnectNickError); });
        }
    }

    void Think() override {
        // A copy of the shared flag, because a callback may destroy this peer and its members must
        // not be touched after that.
        auto token = alive;
        // A drop goes ahead of the queued events, which are left for the next Think. While the
        // peer is not up, the drop stays set and waits.
        if (m_state->drop && up) {
            m_state->drop = false;
            up = false;
            room.Clear();
            if (cb.disconnected) cb.disconnected(m_state->dropReason);
            return;
        }
        // Only the events queued before this call: what they cause waits for the next Think.
        std::size_t n = m_state->events.size();
        // The flag is tested first because reading m_state needs a living peer, and the queue is
        // tested because a callback may call Shutdown, which empties it. If three events are
        // queued and one calls SetReady, n is 3 and the fourth event stays for the next call.
        while (n-- > 0 && *token && !m_state->events.empty()) {
            // Taken out of the queue before it runs, so the event may add to the queue or clear
            // it.
            auto event = std::move(m_state->events.front());
            m_state->events.pop_front();
            event(*this);
        }
        // Comes after the events, so a room created in this Think is reported in the same call and
        // several changes end in one report.
        if (*token && hosting && reportPending) Report();
    }

    void Shutdown() override {
        Record("Shutdown");
        // Read before the fields are cleared. A connect still waiting for its answer counts too:
        // it gets the disconnected callback and its connect callback is dropped. A second Shutdown
        // in a row notifies nobody.
        const bool wasUp = up || m_connected;
        up = false;
        m_connected = nullptr;
        room.Clear();
        hosting = false;
        // Drops scripted events as well as those from the peer's own calls.
        m_state->events.clear();
        if (wasUp && cb.disconnected) cb.disconnected("Disconnected");
    }

    bool IsConnected() const override { return up; }

    void JoinTitleRoom(const std::string&, JoinRoomCallback done) override {
        Record("JoinTitleRoom");
        Later([done](CFakePeer& p) {
            p.inTitle = true;
            if (done) done(true, kJoinSuccess, kTitleRoom);
        });
    }

    void LeaveRoom(int roomType, const std::string& reason) override {
        Record("LeaveRoom " + std::to_string(roomType) + " " + reason);
        // Leaving takes effect at once and has no callback, unlike joining.
        if (roomType == kStagingRoom) {
            room.Clear();
            hosting = false;
        } else {
            inTitle = false;
        }
    }

    void StartListingGames(const std::vector<int>& keys, const std::string&, ListingGamesCallback callback) override {
        std::string line = "StartListingGames";
        for (const int k : keys) line += " " + std::to_string(k);
        Record(line);
        // No game is listed by itself; games reach this callback through CFakeLobby::ListGame.
        listing = std::move(callback);
    }

    void StopListingGames() override {
        Record("StopListingGames");
        listing = nullptr;
    }

    void CreateStagingRoom(const std::string& name, int maxPlayers, const std::string& password,
                           CreateRoomCallback done) override {
        Record("CreateStagingRoom " + name + " " + std::to_string(maxPlayers) + " " + password);
        // The refusal is used up at the call, not when the event runs, so it hits this request
        // alone even if another is made before Think.
        const bool refuse = m_state->refuseCreate;
        m_state->refuseCreate = false;
        Later([done, refuse, maxPlayers](CFakePeer& p) {
            if (!refuse) {
                p.room.Clear();
                p.room.active = true;
                p.room.maxPlayers = maxPlayers;
                // The creator is the only member at first, and the host.
                p.room.members.push_back(CRoomMirror::SMember{p.nick, kFlagHost, {}});
                p.hosting = true;
                p.reportPending = true;
            }
            if (done) done(!refuse, refuse ? 1 : 0);
        });
    }

    void JoinStagingRoom(const CListedGame& game, const std::string& password, JoinRoomCallback done) override {
        Record("JoinStagingRoom " + std::to_string(game.id) + " " + password);
        // Taken at the call, so OfferRoom has to come before JoinStagingRoom and not just before
        // Think. An empty list plays a room that is gone. The list is not used up and serves later
        // joins too.
        const std::vector<std::string> members = m_state->offered;
        Later([done, members, game](CFakePeer& p) {
            if (members.empty()) {
                if (done) done(false, kJoinGone, kStagingRoom);
                return;
            }
            p.room.Clear();
            p.room.active = true;
            p.room.maxPlayers = game.GetIntValue("maxplayers", 2);
            // The first name offered is the host and the joining peer comes last without flags: A
            // and B offered to nick C give A as host, then B, then C.
            for (std::size_t i = 0; i < members.size(); ++i)
                p.room.members.push_back(CRoomMirror::SMember{members[i], i == 0 ? kFlagHost : 0, {}});
            p.room.members.push_back(CRoomMirror::SMember{p.nick, 0, {}});
            p.host = game;
            p.hasHost = true;
            if (done) done(true, kJoinSuccess, kStagingRoom);
        });
    }

    bool InRoom(int roomType) const override { return roomType == kStagingRoom ? room.active : inTitle; }
    void EnumPlayers(int roomType, EnumPlayersCallback callback) override { room.Enum(roomType, callback, alive); }
    void GetRoomKeys(int roomType, const std::string& who, const std::vector<std::string>& keys,
                     GetRoomKeysCallback callback) override {
        room.Query(roomType, who, keys, callback, alive);
    }

    void SetRoomKeys(int roomType, const std::string& who, const std::vector<std::string>& keys,
                     const std::vector<std::string>& values) override {
        std::string line = "SetRoomKeys " + std::to_string(roomType) + " " + who;
        // Stops at the shorter list: keys a and b with the single value 1 give only a=1.
        for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) line += " " + keys[i] + "=" + values[i];
        Record(line);
        for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
            const std::string k = keys[i], v = values[i];
            // Each pair is an event of its own, so the room keeps its old values until Think, and
            // changes are announced key by key in the order given.
            Later([who, k, v](CFakePeer& p) { p.KeyEvent(who, k, v); });
        }
    }

    void SetReady(bool ready) override {
        Record(std::string("SetReady ") + (ready ? "1" : "0"));
        Later([ready](CFakePeer& p) { p.ReadyEvent(p.nick, ready); });
    }

    bool GetReady(const std::string& who) const override { return room.GetReady(who); }

    void SetStagingRoomMaxPlayers(int maxPlayers) override {
        Record("SetStagingRoomMaxPlayers " + std::to_string(maxPlayers));
        room.maxPlayers = maxPlayers;
    }

    void StateChanged() override {
        Record("StateChanged");
        // Only marks the change; the report waits for the end of a Think in which the peer is
        // hosting.
        reportPending = true;
    }

    // Recorded only. The gameStarted callback comes when the script calls CFakeLobby::GameStarted.
    void StartGame(const std::string& message) override { Record("StartGame " + message); }

    void MessageRoom(int roomType, const std::string& message, int type) override {
        Record("MessageRoom " + std::to_string(roomType) + " " + message + " " + std::to_string(type));
        // The flags are those at the time of sending, 0 when the sender is not in the room, while
        // the room being active is tested at delivery.
        const int flags = room.Find(nick) ? room.Find(nick)->flags : 0;
        Later([roomType, message, type, flags](CFakePeer& p) {
            if (p.room.active && p.cb.roomMessage) p.cb.roomMessage(roomType, p.nick, message, type, flags);
        });
    }

    void MessagePlayer(const std::string& who, const std::string& message, int type) override {
        Record("MessagePlayer " + who + " " + message + " " + std::to_string(type));
    }

    void UTMPlayer(const std::string& who, const std::string& command, const std::string& parameters) override {
        Record("UTMPlayer " + who + " " + command + " " + parameters);
    }

    // The addresses are read from the CFakeLobby at each call, so a change there shows at once; 0
    // once it has been destroyed.
    std::uint32_t GetPublicIP() const override { return m_state->owner ? m_state->owner->publicAddress : 0; }
    std::uint32_t GetPrivateIP() const override { return m_state->owner ? m_state->owner->privateAddress : 0; }
    const CListedGame* GetHostServer() const override { return hasHost ? &host : nullptr; }

    // Scripted events land here.
    void Answer() {
        // The connect may have been ended already, by Shutdown or by an earlier answer.
        if (!m_connected) return;
        if (m_state->nickError) {
            const int type = m_state->nickError;
            // Cleared before the callback, which may call RetryWithNick. m_connected is kept
            // because the connect is still open: with a nick error and a connect failure both
            // scripted, the first Answer reports the nick, the retry meets the failure and the
            // next connect succeeds.
            m_state->nickError = 0;
            if (m_nickError) m_nickError(type, nick);
            return;
        }
        if (m_state->connectFailure >= 0) {
            const int reason = m_state->connectFailure;
            m_state->connectFailure = -1;
            return Finish(false, reason);
        }
        Finish(true, 0);
    }
    void Finish(bool success, int reason) {
        // Moved out first, so the handler can call Connect again without its new callback being
        // wiped, and a Shutdown from the handler of a failed connect finds nothing pending. The
        // member is set to null because a moved-from function has no specified content.
        auto done = std::move(m_connected);
        m_connected = nullptr;
        up = success;
        if (done) done(success, reason);
    }
    void KeyEvent(const std::string& who, const std::string& key, const std::string& value) {
        if (room.SetKey(who, key, value) && cb.roomKeyChanged) cb.roomKeyChanged(kStagingRoom, who, key, value);
    }
    void ReadyEvent(const std::string& who, bool ready) {
        if (room.SetReady(who, ready) && cb.readyChanged) cb.readyChanged(kStagingRoom, who, ready);
    }
    void Report() {
        // Cleared first, so a StateChanged made by one of the callbacks below leads to another
        // report.
        reportPending = false;
        std::vector<int> keys;
        if (cb.qrKeyList) cb.qrKeyList(0, keys);
        // Starts empty, so a key the host no longer lists disappears.
        m_state->reported.clear();
        for (const int k : keys) {
            std::string v;
            if (cb.qrServerKey) cb.qrServerKey(k, v);
            m_state->reported[k] = v;
        }
    }

    std::shared_ptr<CFakeLobby::SState> m_state;
    SPeerCallbacks cb;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::string nick;
    bool up = false;
    bool inTitle = false;
    bool hosting = false;
    bool reportPending = false;
    CRoomMirror room;
    CListedGame host;
    bool hasHost = false;
    ListingGamesCallback listing;

private:
    NickErrorCallback m_nickError;
    ConnectCallback m_connected;
};

namespace {

class CFakePresence final : public ILobbyPresence {
public:
    explicit CFakePresence(std::shared_ptr<CFakeLobby::SState> state) : m_state(std::move(state)) {}
    ~CFakePresence() override { *m_alive = false; }

    int Initialize(int, int, int) override {
        m_open = true;
        return 0;
    }
    int SetErrorCallback(std::function<void(const SPresenceError&)> callback) override {
        m_error = std::move(callback);
        return 0;
    }
    int Login(const std::string& nick, const std::string& email, const std::string& password,
              std::function<void(int, std::uint32_t)> done) override {
        // The password is checked but never recorded.
        m_state->sent.push_back("Login " + nick + " " + email);
        // Runs from Think and needs the CFakeLobby to exist still, since the accounts are looked
        // up through `owner` at that moment. An account added between Login and Think therefore
        // counts.
        m_pending.push_back([this, nick, email, password, done]() {
            const auto& accounts = m_state->owner->accounts;
            auto it = accounts.find(nick);
            int code = 0;
            // The first mismatch decides: with both the email and the password wrong, the code is
            // 259, not 260.
            if (it == accounts.end()) code = 258;
            else if (it->second.email != email) code = 259;
            else if (it->second.password != password) code = 260;
            if (code == 0) {
                if (done) done(kPresenceNoError, it->second.profile);
                return;
            }
            // Stored before the callbacks, so GetLastErrorCode already returns it inside them. A
            // successful log-in leaves the earlier code in place.
            m_lastError = code;
            auto token = m_alive;
            if (m_error) m_error(SPresenceError{kPresenceServerError, code, "Log-in refused", false});
            // The error callback may destroy this presence, and `done` is then not called.
            if (*token && done) done(kPresenceServerError, 0);
        });
        return 0;
    }
    int NewUser(const std::string& nick, const std::string& email, const std::string& password,
                std::function<void(int)> done) override {
        m_state->sent.push_back("NewUser " + nick + " " + email);
        m_pending.push_back([this, nick, email, password, done]() {
            const int code = m_state->owner->newUserError;
            if (code != 0) {
                // Used up by one request, so repeating NewUser succeeds.
                m_state->owner->newUserError = 0;
                m_lastError = code;
                if (done) done(kPresenceServerError);
                return;
            }
            // The size is read before the account is added: with two accounts known, the new
            // profile is 100002.
            const std::uint32_t profile = 100000 + static_cast<std::uint32_t>(m_state->owner->accounts.size());
            // A nick that already has an account is overwritten, not refused.
            m_state->owner->accounts[nick] = CFakeLobby::SAccount{email, password, profile};
            if (done) done(kPresenceNoError);
        });
        return 0;
    }
    int NewProfile(const std::string& nick, std::function<void(int)> done) override {
        m_state->sent.push_back("NewProfile " + nick);
        // Each request for a profile is refused, and m_lastError stays as it was.
        m_pending.push_back([done] {
            if (done) done(kPresenceServerError);
        });
        return 0;
    }
    int GetLastErrorCode() const override { return m_lastError; }
    void Think() override {
        auto token = m_alive;
        std::vector<std::function<void()>> now;
        // Swapped out so that requests made by the handlers go into the emptied m_pending and wait
        // for the next call, and the list being walked does not change.
        now.swap(m_pending);
        for (auto& f : now) {
            if (!*token) return;
            f();
        }
    }
    void Destroy() override {
        m_open = false;
        m_pending.clear();
    }

private:
    std::shared_ptr<CFakeLobby::SState> m_state;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::function<void(const SPresenceError&)> m_error;
    std::vector<std::function<void()>> m_pending;
    bool m_open = false;
    int m_lastError = 0;
};

}  // namespace

CFakeLobby::CFakeLobby() : m_state(std::make_shared<SState>()) { m_state->owner = this; }

// Peers can live on with the shared state and find no owner there.
CFakeLobby::~CFakeLobby() { m_state->owner = nullptr; }

int CFakeLobby::CheckAvailable(const std::string&, int) { return availability; }

std::unique_ptr<ILobbyPeer> CFakeLobby::CreatePeer(SPeerCallbacks callbacks) {
    // Not reset here, so peers are refused until the setting is changed back.
    if (refusePeer) return nullptr;
    return std::make_unique<CFakePeer>(m_state, std::move(callbacks));
}

std::unique_ptr<ILobbyPresence> CFakeLobby::CreatePresence() { return std::make_unique<CFakePresence>(m_state); }

void CFakeLobby::RefuseNextCreate() { m_state->refuseCreate = true; }
void CFakeLobby::NickErrorOnConnect(int type) { m_state->nickError = type; }
void CFakeLobby::FailNextConnect(int reason) { m_state->connectFailure = reason; }

void CFakeLobby::DropConnection(const std::string& reason) {
    // A flag and not an event, so it overtakes the queue; two drops before a Think become one,
    // with the later reason.
    m_state->drop = true;
    m_state->dropReason = reason;
}

void CFakeLobby::ListGame(const CListedGame& game, int kind) {
    // The event keeps its own copy of the game, and the pointer passed on is to that copy, good
    // only during the callback. Kinds above kListRemoveServer get null. When no listing is running
    // as the event comes up, it is lost.
    m_state->events.push_back([game, kind](CFakePeer& p) {
        if (p.listing) p.listing(true, game.GetStringValue("hostname", ""), kind <= kListRemoveServer ? &game : nullptr, kind);
    });
}

void CFakeLobby::PlayerJoins(const std::string& nick) {
    m_state->events.push_back([nick](CFakePeer& p) {
        // The mirror decides first: when Join returns false, nothing is announced. PlayerLeaves
        // works the same way.
        if (p.room.Join(nick, 0) && p.cb.playerJoined) p.cb.playerJoined(kStagingRoom, nick);
    });
}

void CFakeLobby::PlayerLeaves(const std::string& nick) {
    m_state->events.push_back([nick](CFakePeer& p) {
        if (p.room.Leave(nick) && p.cb.playerLeft) p.cb.playerLeft(kStagingRoom, nick);
    });
}

void CFakeLobby::PlayerFlags(const std::string& nick, int newFlags) {
    m_state->events.push_back([nick, newFlags](CFakePeer& p) {
        // The old flags have to be read before SetFlags replaces them.
        const CRoomMirror::SMember* m = p.room.Find(nick);
        const int old = m ? m->flags : 0;
        if (!p.room.SetFlags(nick, newFlags)) return;
        // Being given the host flag makes this peer take over hosting, and its first report
        // follows at the end of the same Think.
        if (nick == p.nick && (newFlags & kFlagHost) && !p.hosting) {
            p.hosting = true;
            p.reportPending = true;
        }
        if (p.cb.playerFlagsChanged) p.cb.playerFlagsChanged(kStagingRoom, nick, old, newFlags);
    });
}

void CFakeLobby::PlayerReady(const std::string& nick, bool ready) {
    m_state->events.push_back([nick, ready](CFakePeer& p) { p.ReadyEvent(nick, ready); });
}

void CFakeLobby::RoomKey(const std::string& nick, const std::string& key, const std::string& value) {
    m_state->events.push_back([nick, key, value](CFakePeer& p) { p.KeyEvent(nick, key, value); });
}

void CFakeLobby::RoomMessage(const std::string& nick, const std::string& message, int type) {
    m_state->events.push_back([nick, message, type](CFakePeer& p) {
        // The sender has to be in the room, and the flags are those it has at delivery.
        const CRoomMirror::SMember* m = p.room.Find(nick);
        if (m && p.cb.roomMessage) p.cb.roomMessage(kStagingRoom, nick, message, type, m->flags);
    });
}

void CFakeLobby::PlayerMessage(const std::string& nick, const std::string& message, int type, int senderFlags) {
    m_state->events.push_back([nick, message, type, senderFlags](CFakePeer& p) {
        // Needs no active room, unlike PlayerUTM; the flags come from the script because the
        // sender need not be a member.
        if (p.cb.playerMessage) p.cb.playerMessage(nick, message, type, senderFlags);
    });
}

void CFakeLobby::PlayerUTM(const std::string& nick, const std::string& command, const std::string& parameters,
                           int senderFlags) {
    m_state->events.push_back([nick, command, parameters, senderFlags](CFakePeer& p) {
        if (p.room.active && p.cb.playerUTM) p.cb.playerUTM(nick, command, parameters, senderFlags);
    });
}

void CFakeLobby::GameStarted(const std::string& hostNick, const std::string& message) {
    m_state->events.push_back([hostNick, message](CFakePeer& p) {
        if (p.room.active && p.cb.gameStarted) p.cb.gameStarted(kStagingRoom, hostNick, message);
    });
}

void CFakeLobby::Kicked(const std::string& byNick) {
    m_state->events.push_back([byNick](CFakePeer& p) {
        if (!p.room.active) return;
        // Cleared before the callback, so InRoom already answers false inside it. A second kick
        // finds no active room and is ignored.
        p.room.Clear();
        p.hosting = false;
        if (p.cb.playerKicked) p.cb.playerKicked(kStagingRoom, byNick);
    });
}

void CFakeLobby::OfferRoom(const std::vector<std::string>& members) { m_state->offered = members; }

// A reference to the live record, so later requests show up in it and ClearSent empties it.
const std::vector<std::string>& CFakeLobby::Sent() const { return m_state->sent; }
void CFakeLobby::ClearSent() { m_state->sent.clear(); }
// Holds the values of the latest report, so after StateChanged a Think is needed before they are
// current.
const std::map<int, std::string>& CFakeLobby::Reported() const { return m_state->reported; }

}  // namespace LobbyService
