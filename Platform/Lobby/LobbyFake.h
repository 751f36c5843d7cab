// The in-memory lobby service for tests: one local player whose peer and presence behave as the
// TCP client does against a well-behaved server, with the events of the other players, the
// listing and the faults (refused creation, nick errors, failed or dropped connections) scripted
// by the test. Every operation of the local player is recorded as a line of text; scripted
// events and the answers to the player's operations arrive at the next Think, never earlier.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Lobby/LobbyService.h"

namespace LobbyService {

class CFakeLobby final : public ILobbyBackend {
public:
    struct SAccount {
        std::string email;
        std::string password;
        std::uint32_t profile = 0;
    };

    CFakeLobby();
    ~CFakeLobby() override;

    // ILobbyBackend.
    int CheckAvailable(const std::string& game, int timeoutMs) override;
    std::string LastFailure() const override { return availability == 1 ? std::string() : failure; }
    std::unique_ptr<ILobbyPeer> CreatePeer(SPeerCallbacks callbacks) override;
    std::unique_ptr<ILobbyPresence> CreatePresence() override;

    // Script: the service.
    int availability = 1;          // what CheckAvailable answers
    std::string failure;           // why, when it answers other than 1
    bool refusePeer = false;       // CreatePeer gives null
    std::map<std::string, SAccount> accounts;  // by nick
    int newUserError = 0;          // non-zero: the next new user fails with this error code
    std::uint32_t publicAddress = 0x0100007F;   // 127.0.0.1 in network order
    std::uint32_t privateAddress = 0x0100007F;

    // Script: faults of the peer's next operations.
    void RefuseNextCreate();
    void NickErrorOnConnect(int type);
    void FailNextConnect(int reason);
    void DropConnection(const std::string& reason);  // at the next Think

    // Script: other players and the listing. Applied to the room at the next Think.
    void ListGame(const CListedGame& game, int kind);
    void PlayerJoins(const std::string& nick);
    void PlayerLeaves(const std::string& nick);
    void PlayerFlags(const std::string& nick, int newFlags);
    void PlayerReady(const std::string& nick, bool ready);
    void RoomKey(const std::string& nick, const std::string& key, const std::string& value);
    void RoomMessage(const std::string& nick, const std::string& message, int type);
    void PlayerMessage(const std::string& nick, const std::string& message, int type, int senderFlags);
    void PlayerUTM(const std::string& nick, const std::string& command, const std::string& parameters,
                   int senderFlags);
    void GameStarted(const std::string& hostNick, const std::string& message);
    // The service's own kick of the local player (our server never sends it; the game handles it).
    void Kicked(const std::string& byNick);
    // The room that the next JoinStagingRoom enters: its members (the first is its host).
    void OfferRoom(const std::vector<std::string>& members);

    // What the local player did, one line per operation, e.g. "MessagePlayer bob kickMsg 1".
    const std::vector<std::string>& Sent() const;
    void ClearSent();
    // The keys of the last report of a hosted game, by key id.
    const std::map<int, std::string>& Reported() const;

    struct SState;  // shared with the fake peer and presence

private:
    std::shared_ptr<SState> m_state;
};

}  // namespace LobbyService
