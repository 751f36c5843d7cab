// The lobby service the wrappers talk to, and the lobby texts the lobby screens share.
// The service is the TLS client of our lobby server at LOBBY_HOST:LOBBY_PORT, made on first use;
// the password reminder's pages are at LOBBY_HOST:LOBBY_HTTP_PORT.
#pragma once

#include <memory>
#include <string>

#include "Platform/Lobby/LobbyService.h"

namespace GameMenu {

// Never null: made from the configuration on first use.
LobbyService::ILobbyBackend* GetLobbyBackend();
// Replaces the service (null: made again from the configuration on next use). The wrappers must
// hold no peer or presence connection of the old one.
void SetLobbyBackend(std::unique_ptr<LobbyService::ILobbyBackend> backend);
void ReleaseLobbyBackend();
// Where the game folder remembers the lobby servers' certificates it first saw.
inline constexpr const char* kLobbyKnownCertsFile = "ZRHab - lobby certificates.txt";
// The endpoint GetLobbyBackend connects to, from the configuration.
LobbyService::SEndpoint LobbyEndpointFromConfig();
// "http://host:port" of the reminder pages, from the configuration.
std::string LobbyHttpBase();

// Why the connection was lost; the Login screen shows it once when it is entered, then empties it.
std::string& LobbyErrorText();

// The lobby password: kept in memory only, never written to the configuration or the log.
inline constexpr std::size_t kLobbyPasswordSize = 31;  // 30 characters and the terminator
const char* LobbyPassword();
void SetLobbyPassword(const std::string& password);  // cut to 30 characters
void ClearLobbyPassword();

}  // namespace GameMenu
