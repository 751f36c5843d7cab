/*
 * Holds the lobby service object, the error text and the password that the lobby screens share.
 * GetLobbyBackend builds the object from the configuration when none is held and then keeps it, so
 * a later change of host or port has no effect until it is released or replaced.
 */
#include "Menus/Lobby/LobbyBackend.h"

#include <algorithm>
#include <cstring>

#include "Config/Config.h"

namespace GameMenu {

namespace {

// The local static is built at the first call, so it exists whenever a caller reaches it.
std::unique_ptr<LobbyService::ILobbyBackend>& Backend() {
    static std::unique_ptr<LobbyService::ILobbyBackend> backend;
    return backend;
}

char g_password[kLobbyPasswordSize] = {};

}  // namespace

LobbyService::SEndpoint LobbyEndpointFromConfig() {
    const C_Config* config = C_Config::GetInstancePtr();
    LobbyService::SEndpoint endpoint;
    // strnlen stops at the field's size, so a host that fills it without a terminator is not read
    // past the end.
    endpoint.host.assign(config->LOBBY_HOST, strnlen(config->LOBBY_HOST, sizeof config->LOBBY_HOST));
    if (endpoint.host.empty()) endpoint.host = "127.0.0.1";
    endpoint.port = static_cast<std::uint16_t>(config->LOBBY_PORT);
    endpoint.certSha256.assign(config->LOBBY_CERT_SHA256, strnlen(config->LOBBY_CERT_SHA256, sizeof config->LOBBY_CERT_SHA256));
    endpoint.knownCertsFile = kLobbyKnownCertsFile;
    return endpoint;
}

std::string LobbyHttpBase() {
    const C_Config* config = C_Config::GetInstancePtr();
    return "http://" + LobbyEndpointFromConfig().host + ":" + std::to_string(config->LOBBY_HTTP_PORT);
}

LobbyService::ILobbyBackend* GetLobbyBackend() {
    std::unique_ptr<LobbyService::ILobbyBackend>& backend = Backend();
    if (!backend) backend = LobbyService::CreateTcpBackend(LobbyEndpointFromConfig());
    return backend.get();
}

void SetLobbyBackend(std::unique_ptr<LobbyService::ILobbyBackend> backend) { Backend() = std::move(backend); }

void ReleaseLobbyBackend() { Backend().reset(); }

std::string& LobbyErrorText() {
    static std::string text;
    return text;
}

const char* LobbyPassword() { return g_password; }

void SetLobbyPassword(const std::string& password) {
    ClearLobbyPassword();
    // At most 30 bytes go into the 31 just zeroed, so the last stays 0 and ends the text; a
    // password of 40 keeps its first 30.
    std::memcpy(g_password, password.data(), std::min(password.size(), kLobbyPasswordSize - 1));
}

void ClearLobbyPassword() {
    // volatile: the wipe of a password must not be optimised away.
    volatile char* bytes = g_password;
    for (std::size_t i = 0; i < kLobbyPasswordSize; ++i) bytes[i] = 0;
}

}  // namespace GameMenu
