/*
 * Holds one connection to the lobby's presence service and hands its answers to a login receiver.
 * Login, NewUser and NewProfile open the connection through Init when there is none, then start
 * their request. The int they return tells only whether it could be started, with 0 for success in
 * Init; the outcome comes later through a function in PresenceCallbacks. Think drives the
 * connection, and a receiver may release it from inside that call, in which case the object is
 * kept until Think is done.
 */
#include "Menus/Lobby/GameSpyPresence.h"

#include <iterator>

#include "Menus/Lobby/LobbyBackend.h"
#include "Services/Log.h"

namespace GameMenu {

namespace {

struct SCodeName {
    int code;
    const char* name;
};

// Indexed directly by the result, so the order is the meaning: an entry put in the middle would
// rename all those after it.
constexpr const char* kResultNames[] = {"GP_NO_ERROR", "GP_MEMORY_ERROR", "GP_PARAMETER_ERROR", "GP_NETWORK_ERROR",
                                        "GP_SERVER_ERROR"};

// The codes come in groups that start at multiples of 256, for example 1794 = 7 * 256 + 2. Because
// of the gaps the table is searched and not indexed, so the order of its rows does not matter.
constexpr SCodeName kErrorCodeNames[] = {
    {0, "GP_GENERAL"},
    {1, "GP_PARSE"},
    {2, "GP_NOT_LOGGED_IN"},
    {3, "GP_BAD_SESSKEY"},
    {4, "GP_DATABASE"},
    {5, "GP_NETWORK"},
    {6, "GP_FORCED_DISCONNECT"},
    {7, "GP_CONNECTION_CLOSED"},
    {256, "GP_LOGIN"},
    {257, "GP_LOGIN_TIMEOUT"},
    {258, "GP_LOGIN_BAD_NICK"},
    {259, "GP_LOGIN_BAD_EMAIL"},
    {260, "GP_LOGIN_BAD_PASSWORD"},
    {261, "GP_LOGIN_BAD_PROFILE"},
    {262, "GP_LOGIN_PROFILE_DELETED"},
    {263, "GP_LOGIN_CONNECTION_FAILED"},
    {264, "GP_LOGIN_SERVER_AUTH_FAILED"},
    {512, "GP_NEWUSER"},
    {513, "GP_NEWUSER_BAD_NICK"},
    {514, "GP_NEWUSER_BAD_PASSWORD"},
    {768, "GP_UPDATEUI"},
    {769, "GP_UPDATEUI_BAD_EMAIL"},
    {1024, "GP_NEWPROFILE"},
    {1025, "GP_NEWPROFILE_BAD_NICK"},
    {1026, "GP_NEWPROFILE_BAD_OLD_NICK"},
    {1280, "GP_UPDATEPRO"},
    {1281, "GP_UPDATEPRO_BAD_NICK"},
    {1536, "GP_ADDBUDDY"},
    {1537, "GP_ADDBUDDY_BAD_FROM"},
    {1538, "GP_ADDBUDDY_BAD_NEW"},
    {1539, "GP_ADDBUDDY_ALREADY_BUDDY"},
    {1792, "GP_AUTHADD"},
    {1793, "GP_AUTHADD_BAD_FROM"},
    {1794, "GP_AUTHADD_BAD_SIG"},
    {2048, "GP_STATUS"},
    {2304, "GP_BM"},
    {2305, "GP_BM_NOT_BUDDY"},
    {2560, "GP_GETPROFILE"},
    {2561, "GP_GETPROFILE_BAD_PROFILE"},
    {2816, "GP_DELBUDDY"},
    {2817, "GP_DELBUDDY_NOT_BUDDY"},
    {3072, "GP_DELPROFILE"},
    {3073, "GP_DELPROFILE_LAST_PROFILE"},
    {3328, "GP_SEARCH"},
    {3329, "GP_SEARCH_CONNECTION_FAILED"},
};

}  // namespace

CGameSpyPresence::~CGameSpyPresence() = default;

// Destroy comes first, while the object is still owned. Without a connection nothing happens, so a
// second release has no effect.
void CGameSpyPresence::ReleaseConnection() {
    if (!m_connection) return;
    m_connection->Destroy();
    // Destroyed inside its own Think: freed when that returns.
    if (m_thinking) {
        // The move leaves m_connection null at once, so a request made later in the same Think
        // opens a new connection instead of using the destroyed one.
        m_retired.push_back(std::move(m_connection));
    } else {
        m_connection.reset();
    }
}

// Builds the connection in a local and stores it only when every step has succeeded, so a failure
// leaves m_connection as it was. Once created, a connection that fails a step gets Destroy before
// it is freed. The callers in this file run Init only when there is no connection.
int CGameSpyPresence::Init(ILobbyPresenceReceiver* login) {
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CGameSpyPresence::Init", "Initializing GameSpy Presence");
    LobbyService::ILobbyBackend* backend = GetLobbyBackend();
    // Bounded: a service that never answers must not hold the menus for ever.
    const int available = backend->CheckAvailable(LobbyService::kGameName, kPresenceAvailabilityWaitMs);
    // Only the answer 1 counts as available; any other value, a timeout included, ends here.
    if (available != 1) {
        const std::string why = backend->LastFailure();
        ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CGameSpyPresence::Init",
               "The lobby service is not available (answer %d)%s%s", available, why.empty() ? "" : ": ", why.c_str());
        // A refused certificate is the player's to read, not a plain "connection failed".
        if (!why.empty()) LobbyErrorText() = why;
        return kPresenceUnavailable;
    }
    std::unique_ptr<LobbyService::ILobbyPresence> connection = backend->CreatePresence();
    if (!connection) return kPresenceUnavailable;
    if (const int result = connection->Initialize(kPresenceProduct, kPresenceNamespace, kPresencePartner);
        result != 0) {
        connection->Destroy();
        return result;
    }
    // The error callback keeps the receiver given to this Init. A later Login with another
    // receiver on the same connection does not change who hears of errors.
    const int result = connection->SetErrorCallback(
        [login](const LobbyService::SPresenceError& error) { PresenceCallbacks::ErrorCallback(login, error); });
    if (result != 0) {
        connection->Destroy();
        return result;
    }
    m_connection = std::move(connection);
    return 0;
}

// When Init fails, its error is returned and ConnectResponse is not called, so the caller must
// handle both the return value and the later answer. The receiver is captured as a bare pointer
// and has to live until that answer.
int CGameSpyPresence::Login(const std::string& nick, const std::string& email, const std::string& password,
                            ILobbyPresenceReceiver* login) {
    // The password is never written to the log.
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CGameSpyPresence::Login", "Login user: %s, %s, %s", nick.c_str(),
           email.c_str(), password.empty() ? "" : "*");
    if (!m_connection) {
        if (const int error = Init(login); error != 0) return error;
    }
    return m_connection->Login(nick, email, password, [login](int result, std::uint32_t profile) {
        PresenceCallbacks::ConnectResponse(login, result, profile);
    });
}

int CGameSpyPresence::NewUser(const std::string& nick, const std::string& email, const std::string& password,
                              ILobbyPresenceReceiver* login) {
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CGameSpyPresence::NewUser", "Creating new user: %s, %s, %s", nick.c_str(),
           email.c_str(), password.empty() ? "" : "*");
    if (!m_connection) {
        if (const int error = Init(login); error != 0) return error;
    }
    // Captures this so that the connection is looked up when the answer arrives. If it has been
    // released by then, NewUserResponse gets null.
    return m_connection->NewUser(nick, email, password, [this, login](int result) {
        PresenceCallbacks::NewUserResponse(login, m_connection.get(), result);
    });
}

int CGameSpyPresence::NewProfile(const std::string& nick, ILobbyPresenceReceiver* login) {
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CGameSpyPresence::NewProfile", "Creating new profile: %s", nick.c_str());
    if (!m_connection) {
        if (const int error = Init(login); error != 0) return error;
    }
    // The result is not passed on: the caller learns only whether the request was started. The
    // receiver serves just for Init.
    return m_connection->NewProfile(nick, [](int) { PresenceCallbacks::NewProfileResponse(); });
}

// The flag tells ReleaseConnection that the connection's own code is still running. After the
// inner Think returns, m_connection may be null or another object, so it is not touched again;
// only then are the retired ones freed.
void CGameSpyPresence::Think() {
    if (!m_connection) return;
    m_thinking = true;
    m_connection->Think();
    m_thinking = false;
    m_retired.clear();
}

void CGameSpyPresence::Disconnect() {
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CGameSpyPresence::Disconnect", "Disconnecting from GameSpy Presence");
    ReleaseConnection();
}

namespace PresenceCallbacks {

// A failure reports profile 0 whatever the service sent, and the result code goes no further.
void ConnectResponse(ILobbyPresenceReceiver* login, int result, std::uint32_t profile) {
    if (result == 0) {
        ZR_LOG(LOG_LEVEL_NORMAL, "ConnectResponse", "Callback presence : Connected\n");
        if (login) login->OnPresenceConnected(true, profile);
    } else {
        ZR_LOG(LOG_LEVEL_NORMAL, "ConnectResponse", "Callback presence : CONNECT FAILED\n");
        if (login) login->OnPresenceConnected(false, 0);
    }
}

void NewUserResponse(ILobbyPresenceReceiver* login, LobbyService::ILobbyPresence* connection, int result) {
    if (result == 0) {
        ZR_LOG(LOG_LEVEL_NORMAL, "NewUserResponse", "Callback presence : NewUserResponse success");
        if (login) login->OnNewUserResult(true, 0);
    } else {
        ZR_LOG(LOG_LEVEL_NORMAL, "NewUserResponse", "Callback presence : NewUserResponse error");
        // The code is 0 when the connection is gone, and success passes 0 as well, so the receiver
        // must go by the bool and not by the code.
        if (login) login->OnNewUserResult(false, connection ? connection->GetLastErrorCode() : 0);
    }
}

void NewProfileResponse() { ZR_LOG(LOG_LEVEL_NORMAL, "NewProfileResponse", "new profile response"); }

// Both ends of the range are checked: -1 and 5 give the fallback text instead of reading outside
// the table.
const char* ResultName(int result) {
    if (result >= 0 && result < static_cast<int>(std::size(kResultNames))) return kResultNames[result];
    return "Unknown result!\n";
}

// A linear search; a code in a gap, such as 265, gets the fallback. The result is never null, so
// it can go straight into a "%s".
const char* ErrorCodeName(int code) {
    for (const SCodeName& entry : kErrorCodeNames)
        if (entry.code == code) return entry.name;
    return "Unknown error code!\n";
}

// Fatal changes only the log, with a longer rule and another heading; the receiver is not told of
// it.
void ErrorCallback(ILobbyPresenceReceiver* login, const LobbyService::SPresenceError& error) {
    const char* rule = error.fatal ? "-----------\n" : "-----\n";
    ZR_LOG(LOG_LEVEL_NORMAL, "ErrorCallback", "%s", rule);
    ZR_LOG(LOG_LEVEL_NORMAL, "ErrorCallback", "%s", error.fatal ? "FATAL ERROR\n" : "ERROR\n");
    ZR_LOG(LOG_LEVEL_NORMAL, "ErrorCallback", "%s", rule);
    ZR_LOG(LOG_LEVEL_NORMAL, "ErrorCallback", "Callback presence : RESULT: %s , %d\n", ResultName(error.result),
           error.result);
    ZR_LOG(LOG_LEVEL_NORMAL, "ErrorCallback", "Callback presence : ERROR CODE: %s , %d\n",
           ErrorCodeName(error.code), error.code);
    ZR_LOG(LOG_LEVEL_NORMAL, "ErrorCallback", "Callback presence : ERROR STRING: %s\n", error.text.c_str());
    // Passed as a new string, so the text stays valid during the call even if the receiver
    // disconnects.
    if (login) login->OnPresenceError(std::string(error.text));
}

}  // namespace PresenceCallbacks

}  // namespace GameMenu
