// A peer's copy of its staging room: members in joining order with their flags and keys, and the
// room's own keys. Both peers (TCP and fake) answer the player enumeration and the key queries
// from it, and apply the room's events to it before they report them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Lobby/LobbyService.h"

namespace LobbyService {

class CRoomMirror {
public:
    using Keys = std::vector<std::pair<std::string, std::string>>;
    struct SMember {
        std::string nick;
        int flags = 0;
        Keys keys;
    };

    bool active = false;
    int maxPlayers = 0;
    std::vector<SMember> members;
    Keys roomKeys;

    void Clear();
    SMember* Find(const std::string& nick);
    const SMember* Find(const std::string& nick) const;
    // Each false when the event does not concern the room (no room, unknown or known nick).
    bool Join(const std::string& nick, int flags);
    bool Leave(const std::string& nick);
    bool SetFlags(const std::string& nick, int flags);
    bool SetReady(const std::string& nick, bool ready);
    bool SetKey(const std::string& nick, const std::string& key, const std::string& value);  // "" the room's
    bool GetReady(const std::string& nick) const;

    // The synchronous queries; alive turns false when a callback destroyed the peer.
    void Enum(int roomType, const EnumPlayersCallback& callback, const std::shared_ptr<bool>& alive) const;
    void Query(int roomType, const std::string& nick, const std::vector<std::string>& keys,
               const GetRoomKeysCallback& callback, const std::shared_ptr<bool>& alive) const;

    static void Store(Keys& keys, const std::string& key, const std::string& value);
};

}  // namespace LobbyService
