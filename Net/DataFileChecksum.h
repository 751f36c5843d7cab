// The data-file test of a network game: the server sends the MD5 digests of the packs that must be
// equal on every machine (ID_CHECK_FILES); each client digests its own and logs each comparison.
//
// The message, after the identifier: for each file of the list, 33 bytes: the digest as 32
// lowercase hexadecimal characters and a zero byte. A battle's message is 100 bytes (map pack,
// tables, scripts), a campaign's 67. A pack the server cannot read goes out as an empty text, and
// a pack the client cannot read counts as different, so a missing file never passes as equal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Net/NetMessages.h"

// One log line, as CNetControl::Log takes it.
using NetLogFunction = std::function<void(const std::string&)>;

inline constexpr std::uint32_t kNetDigestBlockBytes = 33;

// ".\data_files\map_007.dat": the battle map's pack, the id with at least three digits.
std::string NetMapPackPath(int mapId);
// The packs both ends digest, in message order: the map's pack (battles only), "tables.dat",
// "scripts.dat", each as ".\data_files\<name>".
std::vector<std::string> NetDataFileList(int gameKind, int mapId);

// The MD5 digest of the whole file at the game path as 32 lowercase hexadecimal characters;
// empty when the file cannot be opened.
std::string NetFileDigest(const std::string& gamePath);

// ID_CHECK_FILES for the list; a file that cannot be opened is logged "CNetServer: Can't load the
// file : <path> to make the md5." and sent as an empty digest.
BitStream NetBuildCheckFiles(const std::vector<std::string>& files, const NetLogFunction& log);

// The client's comparison of a received ID_CHECK_FILES with its own packs: one line per file
// ("CNetClient : ID_CHECK_FILES -> File: <path> = Ok." or " = Different."), then the byte count.
// True when any file differs (a block missing from a short message counts as different).
bool NetCompareCheckFiles(const NetPacket& packet, const std::vector<std::string>& files, const NetLogFunction& log);
