// The network configuration record, "MainMenu\netConfig.bin": the player name of the multiplayer
// games and the e-mail address of the lobby account, kept from one run to the next in the shared
// serialized-file frame. The multiplayer entry writes it when the player sets off towards a game;
// the lobby login reads it and writes it back.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "Serialization/Descriptor.h"

namespace NetConfigInfo {

inline constexpr const char* kNetConfigFile = "MainMenu\\netConfig.bin";
// Longer strings are cut on the way in and refused on the way back: no screen types more.
inline constexpr std::size_t kMaxNetConfigText = 256;

class T_NETInfo_Type : public CSerializable<T_NETInfo_Type> {
public:
    T_NETInfo_Type() = default;

    std::string GetPlayerName() const { return playerName; }
    std::string GetEmail() const { return email; }
    void SetPlayerName(std::string name);
    void SetEmail(std::string address);
    bool operator==(const T_NETInfo_Type& o) const { return playerName == o.playerName && email == o.email; }

    std::string playerName;
    std::string email;
};

}  // namespace NetConfigInfo

// Reader results: 0 read, 1 the version differed, 2 the magic differed; 3 the file is short or
// unreadable, 4 its payload does not decode (or holds a string longer than the limit). On any
// result but 0 the record is left as it was. Header-less reading is not offered: the arguments
// are kept for the callers' sake and must be false and 0.
int ReadNetConfigFile(std::istream& in, NetConfigInfo::T_NETInfo_Type& record, bool acceptHeaderless = false,
                      int headerlessSize = 0);
bool WriteNetConfigFile(std::ostream& out, const NetConfigInfo::T_NETInfo_Type& record);

// The record of the file, the empty record (with a log line) when the file is missing or unusable;
// result, when given, receives the reader's result (3 for a file that cannot be opened).
NetConfigInfo::T_NETInfo_Type LoadNetConfig(const char* fileName, int* result = nullptr);
// Writes beside the file and renames into place; false, with a log line, when that failed.
bool SaveNetConfig(const NetConfigInfo::T_NETInfo_Type& record, const char* fileName);
