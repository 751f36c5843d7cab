/*
 * Applies room events to a list of members and keys, and answers player and key queries from it
 * through callbacks. Joins, leaves and setters are refused while active is false, and their result
 * tells the caller whether the event changed anything it should report. Enum and Query walk a copy
 * of the members, because a callback may alter the room or destroy the peer in the middle of the
 * walk.
 */
#include "Platform/Lobby/LobbyMirror.h"

#include <algorithm>

namespace LobbyService {

void CRoomMirror::Clear() {
    active = false;
    maxPlayers = 0;
    members.clear();
    roomKeys.clear();
}

CRoomMirror::SMember* CRoomMirror::Find(const std::string& nick) {
    for (SMember& m : members)
        if (m.nick == nick) return &m;
    return nullptr;
}

const CRoomMirror::SMember* CRoomMirror::Find(const std::string& nick) const {
    return const_cast<CRoomMirror*>(this)->Find(nick);
}

bool CRoomMirror::Join(const std::string& nick, int flags) {
    // A repeated join is refused and leaves the existing flags and keys alone, so Find has one
    // match per nick.
    if (!active || nick.empty() || Find(nick)) return false;
    members.push_back(SMember{nick, flags, {}});
    return true;
}

bool CRoomMirror::Leave(const std::string& nick) {
    auto it = std::find_if(members.begin(), members.end(), [&](const SMember& m) { return m.nick == nick; });
    if (!active || it == members.end()) return false;
    members.erase(it);
    return true;
}

bool CRoomMirror::SetFlags(const std::string& nick, int flags) {
    SMember* m = active ? Find(nick) : nullptr;
    if (!m) return false;
    m->flags = flags;
    return true;
}

bool CRoomMirror::SetReady(const std::string& nick, bool ready) {
    SMember* m = active ? Find(nick) : nullptr;
    if (!m) return false;
    // Only the ready bit changes: 0x12 with ready false becomes 0x10, so the host bit survives.
    m->flags = ready ? (m->flags | kFlagReady) : (m->flags & ~kFlagReady);
    return true;
}

bool CRoomMirror::SetKey(const std::string& nick, const std::string& key, const std::string& value) {
    if (!active) return false;
    if (nick.empty()) {
        Store(roomKeys, key, value);
        return true;
    }
    SMember* m = Find(nick);
    if (!m) return false;
    Store(m->keys, key, value);
    return true;
}

bool CRoomMirror::GetReady(const std::string& nick) const {
    const SMember* m = Find(nick);
    return m && (m->flags & kFlagReady);
}

void CRoomMirror::Store(Keys& keys, const std::string& key, const std::string& value) {
    // Replacing in place keeps one entry per key, in the order the keys were first set.
    for (auto& kv : keys)
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    keys.emplace_back(key, value);
}

void CRoomMirror::Enum(int roomType, const EnumPlayersCallback& callback, const std::shared_ptr<bool>& alive) const {
    if (!callback) return;
    if (roomType != kStagingRoom || !active) return callback(false, roomType, -1, std::string(), 0);
    const std::vector<SMember> copy = members;  // a callback may change the room
    // The index is the position in the copy, so it doesn't shift when somebody leaves midway. An
    // active room without members produces no call at all.
    for (std::size_t i = 0; i < copy.size() && *alive; ++i)
        callback(true, roomType, static_cast<int>(i), copy[i].nick, copy[i].flags);
}

void CRoomMirror::Query(int roomType, const std::string& nick, const std::vector<std::string>& keys,
                        const GetRoomKeysCallback& callback, const std::shared_ptr<bool>& alive) const {
    if (!callback) return;
    if (roomType != kStagingRoom || !active) return callback(false, roomType, nullptr, keys, {});
    auto valuesOf = [&keys](const Keys& have) {
        std::vector<std::string> values;
        for (const std::string& k : keys) {
            auto it = std::find_if(have.begin(), have.end(), [&](const auto& kv) { return kv.first == k; });
            // A missing key gives an empty string, which keeps values parallel to keys: asking for
            // a and b when only b is set to 7 gives "" and "7".
            values.push_back(it == have.end() ? std::string() : it->second);
        }
        return values;
    };
    if (nick.empty()) {
        // The callback needs a non-null nick here, since null means nothing was found.
        const std::string room;
        return callback(true, roomType, &room, keys, valuesOf(roomKeys));
    }
    const std::vector<SMember> copy = members;
    bool any = false;
    for (const SMember& m : copy) {
        if (nick != "*" && m.nick != nick) continue;
        any = true;
        callback(true, roomType, &m.nick, keys, valuesOf(m.keys));
        if (!*alive) return;
    }
    // Unlike Enum, "*" in an empty room ends with one failure call.
    if (!any) callback(false, roomType, nullptr, keys, {});
}

}  // namespace LobbyService
