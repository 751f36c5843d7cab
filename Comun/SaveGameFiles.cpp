/*
 * Tests the two files of a saved game and loads the smaller one: the ".sav" frame is checked for a
 * whole end marker without decoding, the ".cfg" record is decoded and its values range-checked.
 * PrepareSaveGameLoad chains these steps, and the ".cfg" comes last because its success is the
 * first thing that changes the caller's configuration. Two functions look for the same 64 one bits
 * from opposite sides: one goes forward from where decoding stopped, the other backward from the
 * last byte. Reasons travel through optional why strings.
 */
#include "Comun/SaveGameFiles.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <filesystem>

#include "Comun/LoosePath.h"
#include "Comun/SaveGamesDirectory.h"
#include "Config/Config.h"
#include "Config/GameConfig.h"
#include "Services/Log.h"

namespace {

constexpr std::uint32_t kTrailerBits = 64;
constexpr std::uint32_t kTrailerBitsLeft = 61;  // the archive reads the first three itself
constexpr std::size_t kMaxConfigListLength = 1024;

void SetWhy(std::string* why, const std::string& text) {
    if (why) *why = text;
}

}  // namespace

// The budgets cover one whole archive run, not one container: 2^25 is 33554432 values and 2^28 is
// 256 MiB of container memory.
CSerializerLimits SaveGameReadLimits() {
    CSerializerLimits limits;
    limits.maxValuesPerRun = std::uint64_t{1} << 25;
    limits.maxContainerBytesPerRun = std::uint64_t{1} << 28;
    return limits;
}

CSerializerLimits GameConfigReadLimits() {
    CSerializerLimits limits;
    limits.maxElementsPerContainer = kMaxConfigListLength;
    // Both lists full (a count takes its elements from the budget once, reading them again), their
    // counts, and room for the members around them.
    limits.maxValuesPerRun = 4 * kMaxConfigListLength + 256;
    // Two full lists of 1024 four-byte ids come to 8192 bytes. A longer list would need this
    // budget, the element limit and the check in CheckGameConfigValues to grow together, which is
    // why all three use one constant.
    limits.maxContainerBytesPerRun = 2 * kMaxConfigListLength * sizeof(std::int32_t);
    return limits;
}

// Must be called right after the archive has read its object, because the stream position is taken
// as the fourth bit of the marker. It consumes the rest of the stream. With 66 bits left, 61 have
// to be ones and the last 5 zeros.
bool CheckSaveGameTrailer(BitStream& stream, std::string* why) {
    const std::uint32_t used = stream.GetNumberOfBitsUsed();
    const std::uint32_t offset = stream.GetReadOffset();
    // The subtraction is unsigned, so an offset beyond the end is turned into 0 instead of a huge
    // remainder.
    const std::uint32_t left = used >= offset ? used - offset : 0;
    if (left < kTrailerBitsLeft) {
        SetWhy(why, "the end marker is cut short");
        return false;
    }
    // Padding only fills up the last byte, so it is at most 7 bits. From 69 bits left onward at
    // least one whole extra byte is present.
    if (left - kTrailerBitsLeft >= 8) {
        SetWhy(why, "bytes follow the end marker");
        return false;
    }
    std::uint32_t remaining = kTrailerBitsLeft;
    // Runs twice, for 32 bits and then for 29, since a single read fills one 32-bit value. The
    // expected value is 0xFFFFFFFF first and 0x1FFFFFFF second; the full width has its own case
    // because shifting a 32-bit value by 32 is undefined.
    while (remaining > 0) {
        const std::uint32_t step = remaining > 32 ? 32 : remaining;
        std::uint32_t value = 0;
        if (!stream.ReadBitsOfValue(value, step)) {
            SetWhy(why, "the end marker is cut short");
            return false;
        }
        const std::uint32_t ones = step == 32 ? 0xFFFFFFFFu : (1u << step) - 1;
        if (value != ones) {
            SetWhy(why, "the end marker is damaged");
            return false;
        }
        remaining -= step;
    }
    const std::uint32_t padding = left - kTrailerBitsLeft;
    if (padding > 0) {
        std::uint32_t value = 0;
        if (!stream.ReadBitsOfValue(value, padding) || value != 0) {
            SetWhy(why, "the padding after the end marker is not zero");
            return false;
        }
    }
    return true;
}

std::uint32_t SaveGameFileSize(std::istream& in) {
    // A stream that has already met its end or failed would refuse to seek or tell, so the flags
    // are cleared before measuring and again before going back to the start. A failed tellg gives
    // -1, which ends up as size 0; sizes beyond 32 bits are capped.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.clear();
    in.seekg(0, std::ios::beg);
    if (size <= 0) return 0;
    return size > static_cast<std::streamoff>(0xFFFFFFFFu) ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

std::string SaveGamePath(const std::string& folder, const std::string& name, const char* extension) {
    std::string path = folder;
    // An empty folder adds no separator, which would otherwise turn a bare name into a path from
    // the root.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + name + extension;
}

std::string SaveGameFileSystemPath(const std::string& gamePath) {
    std::string path = gamePath;
    for (char& c : path)
        if (c == '\\') c = '/';
    // A path that starts with a slash is taken as a file system path and skips the lookup. Others
    // are resolved against the loose files, and the converted text itself serves when that fails.
    if (!path.empty() && path.front() == '/') return path;
    std::string resolved;
    if (ResolveLoosePathForWrite(path.c_str(), &resolved)) return resolved;
    return path;
}

std::string SaveGameConfigPathFor(const std::string& savPath) {
    constexpr std::string_view kGame = ".sav";
    // The "<=" also refuses a path that is nothing but ".sav", which has no name to keep.
    if (savPath.size() <= kGame.size() || !savPath.ends_with(kGame)) {
        ZR_LOG(LOG_LEVEL_ERROR, "SaveGameConfigPathFor", "\"%s\" is not a saved game's path", savPath.c_str());
        return std::string();
    }
    return savPath.substr(0, savPath.size() - kGame.size()) + ".cfg";
}

bool EncodeGameConfigFile(const GameConfig& record, std::string& bytes) { return EncodeSaveGameFile(record, bytes); }

// Uses the tight set-up limits rather than the saved-game defaults of ReadSaveGameFile. The values
// are not range-checked here; that is left to CheckGameConfigValues.
int ReadGameConfigRecord(std::istream& in, GameConfig& record, bool lenient, std::uint32_t fileSize, std::string* why) {
    return ReadSaveGameFile(in, record, lenient, fileSize, why, GameConfigReadLimits());
}

namespace {

// The whole numbers of the record and what they may hold. The flags are 0 or 1 by their type.
struct T_ConfigIntRange {
    // The name appears only in the refusal text; the member pointer lets one loop check every row.
    // Both bounds are inclusive.
    const char* field;
    std::int32_t GameConfig::*member;
    std::int32_t min;
    std::int32_t max;
};

constexpr T_ConfigIntRange kConfigIntRanges[] = {
    {"BANDO", &GameConfig::BANDO, -1, 6},                            // a playable nation; -1: the computer plays alone
    {"HISTORIC_RIGOR", &GameConfig::HISTORIC_RIGOR, 0, 2},           // high, medium, low
    {"FAST_UNIT_MOVEMENT", &GameConfig::FAST_UNIT_MOVEMENT, -1, 2},  // normal, fast, fastest; -1: the key was missing
    {"ID_MAPA", &GameConfig::ID_MAPA, 0, 999},                       // the map folders are "map_%03d"
    {"LIGHTING_TYPE", &GameConfig::LIGHTING_TYPE, 0, 15},            // a small index of the battle's lighting
};

// The battle size factor: the set-up offers 0.5, 1, 2 and 3.
constexpr float kMinUnitsFactor = 0.5f;
constexpr float kMaxUnitsFactor = 3.0f;

}  // namespace

// Stops at the first value out of range, so why names one field. The record is not changed or
// clamped.
bool CheckGameConfigValues(const GameConfig& record, std::string* why) {
    for (const T_ConfigIntRange& range : kConfigIntRanges) {
        const std::int32_t value = record.*range.member;
        if (value < range.min || value > range.max) {
            SetWhy(why, std::string(range.field) + " is " + std::to_string(value) + ", outside " +
                            std::to_string(range.min) + ".." + std::to_string(range.max));
            return false;
        }
    }
    const float units = record.NUMBER_OF_UNITS;
    // NaN compares false with both bounds and would pass them, so it has to be caught by the
    // finite test.
    if (!std::isfinite(units) || units < kMinUnitsFactor || units > kMaxUnitsFactor) {
        char text[96];
        std::snprintf(text, sizeof(text), "NUMBER_OF_UNITS is %g, outside %g..%g", static_cast<double>(units),
                      static_cast<double>(kMinUnitsFactor), static_cast<double>(kMaxUnitsFactor));
        SetWhy(why, text);
        return false;
    }
    const std::pair<const char*, std::size_t> lists[] = {{"firstIdList", record.firstIdList.size()},
                                                         {"secondIdList", record.secondIdList.size()}};
    for (const auto& [field, size] : lists) {
        if (size > kMaxConfigListLength) {
            SetWhy(why, std::string(field) + " holds " + std::to_string(size) + " ids, more than " +
                            std::to_string(kMaxConfigListLength));
            return false;
        }
    }
    return true;
}

bool LoadSaveGameConfig(const std::string& path, GameConfig& config, std::string* why) {
    // Starting from the current record means that members the archive does not set keep their
    // present values, and a failed read spoils only this copy.
    GameConfig record = config;
    std::string reason;
    const int result = LoadSaveGameFile(path, record, &reason, GameConfigReadLimits());
    // The value check runs only after a successful read, so it cannot overwrite the reason of a
    // failed one. A wrong version or a missing header is not refused here; it only leads to the
    // warning below.
    if (result == SERIALIZED_FILE_UNREADABLE || result == SERIALIZED_FILE_BAD_PAYLOAD ||
        !CheckGameConfigValues(record, &reason)) {
        ZR_LOG(LOG_LEVEL_ERROR, "LoadGameConfig", "\"%s\" refused: %s", path.c_str(), reason.c_str());
        SetWhy(why, reason);
        return false;
    }
    if (result != SERIALIZED_FILE_OK)
        ZR_LOG(LOG_LEVEL_WARNING, "LoadGameConfig", "\"%s\" has header result %d; read anyway", path.c_str(), result);
    config = record;
    return true;
}

bool CheckSaveGameFrame(const std::string& path, std::string* why) {
    std::ifstream in(SaveGameFileSystemPath(path), std::ios::binary);
    if (!in.is_open()) {
        SetWhy(why, "the file cannot be opened");
        return false;
    }
    std::vector<unsigned char> payload;
    const int result = ReadSerializedFrame(in, true, SaveGameFileSize(in), payload);
    if (result == SERIALIZED_FILE_UNREADABLE) {
        SetWhy(why, "the file is shorter than its header says");
        return false;
    }
    // Without a recognised header the whole file counts as payload, so the test for trailing bytes
    // applies only to files that have one.
    if (in.peek() != std::char_traits<char>::eof() && result != SERIALIZED_FILE_WRONG_MAGIC) {
        SetWhy(why, "bytes follow the payload");
        return false;
    }
    // The padding is shorter than a byte, so the last byte of a whole payload holds at least one
    // marker bit. Refusing a zero here also guarantees that the search for the last one bit below
    // ends.
    if (payload.size() < kTrailerBits / 8 || payload.back() == 0) {
        SetWhy(why, "the payload has no end marker");
        return false;
    }
    // The last one bit ends the marker; the zero bits after it are the padding.
    const unsigned last = payload.back();
    std::uint32_t padding = 0;
    while (((last >> padding) & 1u) == 0) ++padding;
    // The end of the marker in bits from the start. For 100 bytes ending in 0xF8 the padding is 3,
    // so end is 797 and the marker must fill bits 733 to 796.
    const std::uint64_t end = static_cast<std::uint64_t>(payload.size()) * 8 - padding;
    if (end < kTrailerBits) {
        SetWhy(why, "the payload has no end marker");
        return false;
    }
    for (std::uint64_t bit = end - kTrailerBits; bit < end; ++bit) {
        // Bits are numbered from the most significant one of each byte, so bit 0 is tested with a
        // shift of 7.
        if (((payload[bit / 8] >> (7 - bit % 8)) & 1u) == 0) {
            SetWhy(why, "the payload's end marker is damaged");
            return false;
        }
    }
    return true;
}

bool PrepareSaveGameLoad(const std::string& folder, const std::string& name, C_Config& config, int* textId,
                         std::string* why) {
    auto refuse = [&](int id, const std::string& reason) {
        if (textId) *textId = id;
        SetWhy(why, reason);
        ZR_LOG(LOG_LEVEL_ERROR, "PrepareSaveGameLoad", "Saved game \"%s\" not loaded: %s", name.c_str(), reason.c_str());
        return false;
    };
    // The name is checked before it becomes part of any path, so separators and ".." cannot lead
    // out of the folder.
    if (!IsPlainSaveGameName(name)) return refuse(TXT_SAVEGAME_NOT_IN_LIST, "not a saved-game name");
    {
        // Building the list also completes or drops interrupted writes in the folder, so the files
        // are examined only after that. The block frees the list before the larger reads begin.
        const CSaveGamesDirectory list(folder);
        if (!list.Contains(name)) return refuse(TXT_SAVEGAME_NOT_IN_LIST, "not in the saved-games list");
    }
    const std::string sav = SaveGamePath(folder, name, ".sav");
    const std::string cfg = SaveGamePath(folder, name, ".cfg");
    std::string reason;
    if (!CheckSaveGameFrame(sav, &reason)) return refuse(TXT_SAVEGAME_DAMAGED, "the .sav file: " + reason);
    if (!LoadSaveGameConfig(cfg, config, &reason)) return refuse(TXT_SAVEGAME_DAMAGED, "the .cfg file: " + reason);
    // Reached only when every check has passed. The game path is stored here, with its
    // backslashes, not the resolved file system path.
    config.savedGameName = sav;
    config.INTERFACE_MODE = 0;
    if (textId) *textId = 0;
    SetWhy(why, std::string());
    return true;
}
