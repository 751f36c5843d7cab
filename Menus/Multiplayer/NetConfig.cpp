/*
 * Moves the player name and e-mail record between memory and the shared serialized-file frame. The
 * 256-byte limit on each text is held in both directions: the setters and the writers cut a longer
 * text, the reader refuses the whole file. LoadNetConfig resolves and opens the path and leaves
 * the decoding to ReadNetConfigFile; SaveNetConfig caps a copy and hands it to SaveSerializedFile.
 * Failures are logged here and come back as a result code or false.
 */
#include "Menus/Multiplayer/NetConfig.h"

#include <fstream>
#include <utility>

#include "Comun/LoosePath.h"
#include "Serialization/Serialization.h"
#include "Serialization/SerializedFile.h"
#include "Services/Log.h"

using NetConfigInfo::T_NETInfo_Type;

// Both strings by position, name first: the payload carries no member names.
ZR_CLASS_DESCRIPTION(NetConfigInfo::T_NETInfo_Type) {
    SetClassName("T_NETInfo_Type");
    SetTypeName("struct NetConfigInfo::T_NETInfo_Type");
    // The order of these two calls is the file's layout. Both members are strings, so swapping
    // them would still decode existing files, with name and address exchanged and no error.
    AddMember(&T_NETInfo_Type::playerName);
    AddMember(&T_NETInfo_Type::email);
}

namespace {

constexpr const char* kReadSource = "ReadNetConfigFile";
constexpr const char* kLoadSource = "LoadNetConfig";
constexpr const char* kSaveSource = "SaveNetConfig";

// The limit counts bytes, not characters. A text of 300 bytes is logged and returned as its first
// 256; one of exactly 256 passes unchanged.
std::string Capped(std::string text, const char* what) {
    if (text.size() > NetConfigInfo::kMaxNetConfigText) {
        ZR_LOG(LOG_LEVEL_WARNING, "NetConfigInfo::T_NETInfo_Type", "The %s of %zu bytes is cut to %zu", what,
               text.size(), NetConfigInfo::kMaxNetConfigText);
        text.resize(NetConfigInfo::kMaxNetConfigText);
    }
    return text;
}

}  // namespace

void T_NETInfo_Type::SetPlayerName(std::string name) { playerName = Capped(std::move(name), "player name"); }

void T_NETInfo_Type::SetEmail(std::string address) { email = Capped(std::move(address), "e-mail address"); }

int ReadNetConfigFile(std::istream& in, T_NETInfo_Type& record, bool acceptHeaderless, int headerlessSize) {
    // The two arguments only cause this warning. The read below passes false and 0 whatever the
    // caller asked for.
    if (acceptHeaderless || headerlessSize != 0)
        ZR_LOG(LOG_LEVEL_WARNING, kReadSource, "Header-less reading is not offered; the header is required");
    CSerializerLimits limits;
    // Bounds what a damaged or foreign file can make the decoder take in. The total for the run
    // comes to 4 * 257 + 64 = 1092 values.
    limits.maxElementsPerContainer = static_cast<std::uint32_t>(NetConfigInfo::kMaxNetConfigText);
    // Every character and count is a value of the run; two texts at the limit and the frame.
    limits.maxValuesPerRun = 4 * (NetConfigInfo::kMaxNetConfigText + 1) + 64;
    // Decoding goes into a local record, so a file that fails halfway leaves the caller's record
    // untouched.
    T_NETInfo_Type read;
    const int result = ReadSerializedFile(in, read, false, 0, limits);
    switch (result) {
        case SERIALIZED_FILE_OK:
            break;
        case SERIALIZED_FILE_WRONG_VERSION:
            ZR_LOG(LOG_LEVEL_ERROR, kReadSource, "Network configuration refused: the version is not %u",
                   kSerializedFileVersion);
            return result;
        case SERIALIZED_FILE_WRONG_MAGIC:
            ZR_LOG(LOG_LEVEL_ERROR, kReadSource, "Network configuration refused: not a serialized file");
            return result;
        case SERIALIZED_FILE_UNREADABLE:
            ZR_LOG(LOG_LEVEL_ERROR, kReadSource, "Network configuration refused: the file is short or unreadable");
            return result;
        // Any other result is folded into the one payload code, so callers see just the values 0
        // to 4.
        default:
            ZR_LOG(LOG_LEVEL_ERROR, kReadSource, "Network configuration refused: the payload does not decode");
            return SERIALIZED_FILE_BAD_PAYLOAD;
    }
    if (read.playerName.size() > NetConfigInfo::kMaxNetConfigText ||
        read.email.size() > NetConfigInfo::kMaxNetConfigText) {
        ZR_LOG(LOG_LEVEL_ERROR, kReadSource, "Network configuration refused: a text is longer than %zu bytes",
               NetConfigInfo::kMaxNetConfigText);
        return SERIALIZED_FILE_BAD_PAYLOAD;
    }
    // Reached only after the frame, the payload and both lengths have passed.
    record = std::move(read);
    return SERIALIZED_FILE_OK;
}

bool WriteNetConfigFile(std::ostream& out, const T_NETInfo_Type& record) {
    // The members are public and can be assigned without the setters, so the texts are capped
    // again on a copy. Otherwise the reader would refuse the file just written.
    T_NETInfo_Type capped;
    capped.SetPlayerName(record.playerName);
    capped.SetEmail(record.email);
    return WriteSerializedFile(out, capped);
}

T_NETInfo_Type LoadNetConfig(const char* fileName, int* result) {
    T_NETInfo_Type record;
    // Stands for a null name, an unresolved path and a failed open alike; only a real read
    // replaces it.
    int outcome = SERIALIZED_FILE_UNREADABLE;
    std::string path;
    if (fileName != nullptr && ResolveLoosePath(fileName, &path)) {
        std::ifstream in(path, std::ios::binary);
        if (in.is_open()) {
            outcome = ReadNetConfigFile(in, record);
        } else {
            ZR_LOG(LOG_LEVEL_ERROR, kLoadSource, "Cannot open \"%s\"", fileName);
        }
    } else {
        ZR_LOG(LOG_LEVEL_NORMAL, kLoadSource, "No network configuration \"%s\": the names start empty",
               fileName ? fileName : "");
    }
    if (outcome != SERIALIZED_FILE_OK) record = T_NETInfo_Type{};
    if (result) *result = outcome;
    return record;
}

bool SaveNetConfig(const T_NETInfo_Type& record, const char* fileName) {
    std::string path;
    if (fileName == nullptr || !ResolveLoosePathForWrite(fileName, &path)) {
        ZR_LOG(LOG_LEVEL_ERROR, kSaveSource, "Cannot write the network configuration \"%s\"", fileName ? fileName : "");
        return false;
    }
    T_NETInfo_Type capped;
    capped.SetPlayerName(record.playerName);
    capped.SetEmail(record.email);
    if (!SaveSerializedFile(path, capped)) {
        ZR_LOG(LOG_LEVEL_ERROR, kSaveSource, "The network configuration \"%s\" was not written", fileName);
        return false;
    }
    return true;
}
