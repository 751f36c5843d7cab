// The game's wrapper over the lobby service's presence (account) connection: logs an account in,
// which yields the profile id the peer connects with, and creates accounts. The connection is
// opened on demand and lives only while a log-in or an account creation is under way; answers
// and errors go to the Login screen. Main thread only; the callbacks run inside Think.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Menus/Lobby/LobbyReceivers.h"
#include "Platform/Lobby/LobbyService.h"
#include "Services/Singleton.h"

namespace GameMenu {

// What identifies the game to the account service.
inline constexpr int kPresenceProduct = 11386;
inline constexpr int kPresenceNamespace = 1;
inline constexpr int kPresencePartner = 0;
// How long Init waits for the service's availability answer.
inline constexpr int kPresenceAvailabilityWaitMs = 5000;
// Init's result when the service is not available for the game.
inline constexpr int kPresenceUnavailable = LobbyService::kPresenceNetworkError;

class CGameSpyPresence : public ISingleton<CGameSpyPresence> {
public:
    static CGameSpyPresence* GetInstance() { return GetInstancePtr(); }

    // 0 when the connection is open and ready.
    int Init(ILobbyPresenceReceiver* login);
    int Login(const std::string& nick, const std::string& email, const std::string& password,
              ILobbyPresenceReceiver* login);
    int NewUser(const std::string& nick, const std::string& email, const std::string& password,
                ILobbyPresenceReceiver* login);
    int NewProfile(const std::string& nick, ILobbyPresenceReceiver* login);
    void Think();
    void Disconnect();
    bool IsConnected() const { return m_connection != nullptr; }

private:
    friend class ISingleton<CGameSpyPresence>;
    CGameSpyPresence() = default;
    ~CGameSpyPresence();
    void ReleaseConnection();

    std::unique_ptr<LobbyService::ILobbyPresence> m_connection;
    // Connections destroyed inside their own Think, freed when it returns.
    std::vector<std::unique_ptr<LobbyService::ILobbyPresence>> m_retired;
    bool m_thinking = false;
};

namespace PresenceCallbacks {

void ConnectResponse(ILobbyPresenceReceiver* login, int result, std::uint32_t profile);
void NewUserResponse(ILobbyPresenceReceiver* login, LobbyService::ILobbyPresence* connection, int result);
void NewProfileResponse();
void ErrorCallback(ILobbyPresenceReceiver* login, const LobbyService::SPresenceError& error);
// The log's names of an error record's result and error code.
const char* ResultName(int result);
const char* ErrorCodeName(int code);

}  // namespace PresenceCallbacks

}  // namespace GameMenu
