/*
 * Translates between key ids and names through one table, and lets a listed game, which stores its
 * values by id, be read by name with a fallback.
 */
#include "Platform/Lobby/LobbyService.h"

#include <cstdlib>

namespace LobbyService {

namespace {
struct SKeyName {
    int id;
    const char* name;
};
constexpr SKeyName kKeyNames[] = {{kKeyHostName, "hostname"},  {kKeyGameVer, "gamever"},
                                  {kKeyMapName, "mapname"},    {kKeyGameType, "gametype"},
                                  {kKeyNumPlayers, "numplayers"}, {kKeyMaxPlayers, "maxplayers"},
                                  {kKeyPassword, "password"},  {kKeyGameMode, "gamemode"}};
}  // namespace

const char* KeyName(int id) {
    for (const SKeyName& k : kKeyNames)
        if (k.id == id) return k.name;
    return "";
}

int KeyId(const std::string& name) {
    for (const SKeyName& k : kKeyNames)
        if (name == k.name) return k.id;
    return -1;
}

std::string CListedGame::GetStringValue(const std::string& keyName, const std::string& fallback) const {
    // An unknown name becomes -1, an id the table doesn't use. A key present with an empty value
    // returns that empty value, not the fallback.
    auto it = keys.find(KeyId(keyName));
    return it == keys.end() ? fallback : it->second;
}

int CListedGame::GetIntValue(const std::string& keyName, int fallback) const {
    auto it = keys.find(KeyId(keyName));
    if (it == keys.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, "12a" gives the fallback.
    return end && *end == '\0' ? static_cast<int>(v) : fallback;
}

}  // namespace LobbyService
