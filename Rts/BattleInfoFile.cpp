/*
 * Turns the battle set-up record into a serialized file and back, and hands its players to the
 * battle data. The class descriptions fix what is archived and in which order, so reading and
 * writing share one layout. Reading decodes into a local record, checks its bounds and mode, and
 * moves it to the caller only when all of that passed. The manager class resolves the game path,
 * keeps the record with its read result, and logs the units whenever it has read them or is about
 * to write them.
 */
#include "Rts/BattleInfoFile.h"

#include <fstream>
#include <string>

#include "Comun/LoosePath.h"
#include "Comun/MANRTSBattleData.h"
#include "Serialization/Serialization.h"
#include "Serialization/SerializedFile.h"
#include "Services/Log.h"

using namespace RTSInfoToLoadManager;

ZR_CLASS_DESCRIPTION(RTSInfoToLoadManager::T_PlayerInfo_Type) {
    SetClassName("T_PlayerInfo_Type");
    SetTypeName("struct RTSInfoToLoadManager::T_PlayerInfo_Type");
    // Members are archived in the order they are added, so swapping two of these lines would make
    // existing files read credits as a side, for instance.
    AddMember(&T_PlayerInfo_Type::faction);
    AddMember(&T_PlayerInfo_Type::fightingSide);
    AddMember(&T_PlayerInfo_Type::credits);
}

ZR_CLASS_DESCRIPTION(RTSInfoToLoadManager::T_UnitsInfo_Type) {
    SetClassName("T_UnitsInfo_Type");
    SetTypeName("struct RTSInfoToLoadManager::T_UnitsInfo_Type");
    AddMember(&T_UnitsInfo_Type::faction);
    AddMember(&T_UnitsInfo_Type::model);
    AddMember(&T_UnitsInfo_Type::unitRange);
}

// The units go first although the record declares the players first: old files read that way.
ZR_CLASS_DESCRIPTION(RTSInfoToLoadManager::T_BattleInfo_Type) {
    SetClassName("T_BattleInfo_Type");
    SetTypeName("struct RTSInfoToLoadManager::T_BattleInfo_Type");
    AddMember(&T_BattleInfo_Type::units);
    AddMember(&T_BattleInfo_Type::players);
    AddMember(&T_BattleInfo_Type::battleMode);
}

namespace {

constexpr const char* kReadSource = "RTSInfoToLoadManager::CRTSInfoToLoadManager::CRTSInfoToLoadManager";
constexpr const char* kWriteSource = "RTSInfoToLoadManager::CRTSInfoToLoadManager::Serialize";

// "<prefix>faction F, modelM, unitRangeR", as the log has always shown it (no space after the names).
void LogBattleInfoUnits(const T_BattleInfo_Type& record, const char* prefix, const char* source) {
    for (const T_UnitsInfo_Type& unit : record.units) {
        const std::string text = std::string(prefix) + "faction " + std::to_string(unit.faction) + ", model" +
                                 std::to_string(unit.model) + ", unitRange" + std::to_string(unit.unitRange);
        ZR_LOG(LOG_LEVEL_NORMAL, source, "%s", text.c_str());
    }
}

}  // namespace

// Because of the copy, a record may append its own GetUnits() range: 3 units become 6.
void T_BattleInfo_Type::AddUnits(UnitIterator first, UnitIterator last) {
    // A range taken from this very vector would be invalidated by the growth.
    const std::vector<T_UnitsInfo_Type> added(first, last);
    units.insert(units.end(), added.begin(), added.end());
}

void T_BattleInfo_Type::Clear() {
    players.clear();
    units.clear();
    // The mode goes back too, so a cleared record compares equal to a new one.
    battleMode = BATTLE_MODE_NORMAL;
}

int RTSInfoToLoadManager::ReadBattleInfoFile(std::istream& in, T_BattleInfo_Type& record, bool acceptMismatch,
                                             int fallbackLength) {
    static constexpr const char* kSource = "RTSInfoToLoadManager::ReadBattleInfoFile";
    (void)acceptMismatch;
    (void)fallbackLength;
    // Emptied before anything can fail, so each refusal below leaves the caller an empty record.
    record.Clear();
    CSerializerLimits limits;
    // One limit serves both vectors, so it has to be the larger bound; the tighter one for players
    // is checked after decoding. The value budget below comes to 4 x (5000 + 8) + 16 = 20048.
    limits.maxElementsPerContainer = kMaxBattleInfoUnits;
    // Each element costs its promise in the count and its three values.
    limits.maxValuesPerRun = 4 * (kMaxBattleInfoUnits + kMaxBattleInfoPlayers) + 16;
    // A payload that breaks off halfway leaves its partial contents here and not in the caller's
    // record.
    T_BattleInfo_Type read;
    const int result = ReadSerializedFile(in, read, false, 0, limits);
    switch (result) {
        case SERIALIZED_FILE_OK:
            break;
        case SERIALIZED_FILE_WRONG_VERSION:
            ZR_LOG(LOG_LEVEL_ERROR, kSource, "Battle info refused: the version is not %u", kSerializedFileVersion);
            return result;
        case SERIALIZED_FILE_WRONG_MAGIC:
            ZR_LOG(LOG_LEVEL_ERROR, kSource, "Battle info refused: not a serialized file");
            return result;
        case SERIALIZED_FILE_UNREADABLE:
            ZR_LOG(LOG_LEVEL_ERROR, kSource, "Battle info refused: the file is short or unreadable");
            return result;
        // Any other result is folded into 4, so callers only ever see 0 to 4.
        default:
            ZR_LOG(LOG_LEVEL_ERROR, kSource, "Battle info refused: the payload does not decode");
            return SERIALIZED_FILE_BAD_PAYLOAD;
    }
    // The bounds are inclusive: 8 players pass, 9 refuse the whole record, units included.
    if (read.players.size() > kMaxBattleInfoPlayers || read.units.size() > kMaxBattleInfoUnits) {
        ZR_LOG(LOG_LEVEL_ERROR, kSource, "Battle info refused: %zu players (at most %u), %zu units (at most %u)",
               read.players.size(), kMaxBattleInfoPlayers, read.units.size(), kMaxBattleInfoUnits);
        return SERIALIZED_FILE_BAD_PAYLOAD;
    }
    // The enum has a fixed 32-bit base, so a file can bring in any number. An unknown mode, say 5,
    // costs only a warning and becomes normal; the players and units are kept.
    if (read.battleMode != BATTLE_MODE_NORMAL && read.battleMode != BATTLE_MODE_ALTERNATE) {
        ZR_LOG(LOG_LEVEL_WARNING, kSource, "Battle mode %d read as 0", static_cast<int>(read.battleMode));
        read.battleMode = BATTLE_MODE_NORMAL;
    }
    record = std::move(read);
    return SERIALIZED_FILE_OK;
}

bool RTSInfoToLoadManager::WriteBattleInfoFile(std::ostream& out, const T_BattleInfo_Type& record) {
    return WriteSerializedFile(out, record);
}

// Each early return leaves the result at its initial 3 and the record empty, so a null name, an
// unresolved path and a file that does not open look the same to the caller.
CRTSInfoToLoadManager::CRTSInfoToLoadManager(const char* fileName) {
    std::string path;
    if (fileName == nullptr || !ResolveLoosePath(fileName, &path)) return;
    // Binary mode keeps the bytes as stored; text mode may translate line ends on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return;
    m_readResult = ReadBattleInfoFile(in, m_info, false, 0);
    // The literal is split because D is a hex digit: written in one piece, the escape would run on
    // as \xCDD.
    if (m_readResult == 0) LogBattleInfoUnits(m_info, "LE\xCD" "DO: ", kReadSource);
}

bool CRTSInfoToLoadManager::Serialize(std::ostream& out) const {
    LogBattleInfoUnits(m_info, "ESCRITO: ", kWriteSource);
    return WriteBattleInfoFile(out, m_info);
}

bool CRTSInfoToLoadManager::Save(const char* fileName) const {
    std::string path;
    if (fileName == nullptr || !ResolveLoosePathForWrite(fileName, &path)) {
        ZR_LOG(LOG_LEVEL_ERROR, kWriteSource, "Cannot write the battle info \"%s\"", fileName ? fileName : "");
        return false;
    }
    // Logged before the write, so these lines show what was to be saved and do not prove that it
    // was.
    LogBattleInfoUnits(m_info, "ESCRITO: ", kWriteSource);
    return SaveSerializedFile(path, m_info);
}

int RTSInfoToLoadManager::AddPlayersToBattleData(const T_BattleInfo_Type& record, CMANRTSBattleData& battleData) {
    int entered = 0;
    for (const T_PlayerInfo_Type& player : record.players) {
        // The generic nation itself is accepted; only numbers below 0 or above it are skipped.
        if (player.faction < 0 || player.faction > CMANRTSBattleData::kGenericNation) {
            ZR_LOG(LOG_LEVEL_WARNING, "RTSInfoToLoadManager::AddPlayersToBattleData",
                   "Player of nation %d skipped: battle nations are 0..7", player.faction);
            continue;
        }
        // Credits are not handed over. The count returned falls below the record's player count
        // when some were skipped.
        battleData.AddNation(player.faction, 0, 0, player.fightingSide);
        ++entered;
    }
    return entered;
}
