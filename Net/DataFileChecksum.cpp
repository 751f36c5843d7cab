/*
 * Both ends walk the same ordered list of files: the server writes one fixed-size digest block per
 * file, and the client reads the blocks back in that order against digests of its own copies. A
 * block carries no file name, so its position alone pairs it with a path, and both lists must come
 * from the same game kind and map id. An empty digest is the one failure signal of NetFileDigest,
 * which its two callers log and carry on from.
 */
#include "Net/DataFileChecksum.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Comun/LoosePath.h"
#include "Comun/MD5.h"

namespace {

constexpr std::string_view kDataFolder = ".\\data_files\\";

void Log(const NetLogFunction& log, const std::string& line) {
    if (log) log(line);
}

}  // namespace

std::string NetMapPackPath(int mapId) {
    char name[32];
    // The width pads but does not cut: map 1234 gives "map_1234.dat".
    std::snprintf(name, sizeof name, "map_%03d.dat", mapId);
    return std::string(kDataFolder) + name;
}

std::vector<std::string> NetDataFileList(int gameKind, int mapId) {
    std::vector<std::string> files;
    if (gameKind == kNetGameBattle) files.push_back(NetMapPackPath(mapId));
    files.push_back(std::string(kDataFolder) + "tables.dat");
    files.push_back(std::string(kDataFolder) + "scripts.dat");
    return files;
}

std::string NetFileDigest(const std::string& gamePath) {
    std::string local;
    if (!ResolveLoosePath(gamePath.c_str(), &local)) return {};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(local.c_str(), "rb"), std::fclose);
    if (!file) return {};
    MD5 md5;
    // Large reads: a map pack is tens of megabytes and the frame waits for the digest.
    std::vector<std::uint8_t> buffer(1 << 16);
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        // A file of exactly 65536 bytes fills the first read and needs a second one that returns
        // 0, hence the test before the update.
        if (got > 0) md5.update(buffer.data(), static_cast<std::uint32_t>(got));
        if (got < buffer.size()) break;
    }
    // A short count ends the loop on an error as well as at the end of the file; without this test
    // the digest of a partly read file would be returned as if it were whole.
    if (std::ferror(file.get())) return {};
    md5.finalize();
    return md5.raw_digest();
}

BitStream NetBuildCheckFiles(const std::vector<std::string>& files, const NetLogFunction& log) {
    BitStream message = NetMessageBegin(ID_CHECK_FILES);
    for (const std::string& path : files) {
        const std::string digest = NetFileDigest(path);
        if (digest.empty()) Log(log, "CNetServer: Can't load the file : " + path + " to make the md5.");
        unsigned char block[kNetDigestBlockBytes] = {};
        // At most 32 characters are copied into the zeroed block, so its last byte stays zero and
        // ends the text.
        std::memcpy(block, digest.data(), std::min<std::size_t>(digest.size(), kNetDigestBlockBytes - 1));
        message.WriteBytes(block, kNetDigestBlockBytes);
    }
    return message;
}

bool NetCompareCheckFiles(const NetPacket& packet, const std::vector<std::string>& files, const NetLogFunction& log) {
    BitStream in = NetPacketReader(packet);
    bool anyDifferent = false;
    for (const std::string& path : files) {
        const std::string own = NetFileDigest(path);
        if (own.empty()) Log(log, "CNetClient: Can't load the file : " + path + " to make the md5.");
        char block[kNetDigestBlockBytes + 1] = {};
        const bool present = in.ReadBytes(block, kNetDigestBlockBytes);
        // The received text ends at its first zero byte, at the latest after its 33 bytes.
        const std::string_view theirs(block, std::strlen(block));
        const bool same = present && !own.empty() && theirs == own;
        // The loop goes on after a difference, so that every file gets its log line and each block
        // is read against its own path.
        anyDifferent = anyDifferent || !same;
        Log(log, "CNetClient : ID_CHECK_FILES -> File: " + path + (same ? " = Ok." : " = Different."));
    }
    Log(log, "CNetClient :: ID_CHECK_FILES -> num bytes: " + std::to_string(packet.Length()) + "\n");
    return anyDifferent;
}
