// The set-up of a battle started from the menus, "MainMenu\battleInfo.rts": the players (nation,
// fighting side, credits), the units they bought and the battle mode, written through the object
// archive in the shared serialized-file frame. The set-up screens write it; the battle load reads
// the players into the hand-over record and creates the bought units.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "Serialization/Descriptor.h"

class CMANRTSBattleData;

namespace RTSInfoToLoadManager {

inline constexpr const char* kBattleInfoFile = "MainMenu\\battleInfo.rts";
// What a reader accepts; anything more is refused as a whole.
inline constexpr std::uint32_t kMaxBattleInfoPlayers = 8;
inline constexpr std::uint32_t kMaxBattleInfoUnits = 5000;

enum BattleMode : std::int32_t {
    BATTLE_MODE_NORMAL = 0,
    BATTLE_MODE_ALTERNATE = 1,
};

class T_PlayerInfo_Type : public CSerializable<T_PlayerInfo_Type> {
public:
    T_PlayerInfo_Type() = default;
    T_PlayerInfo_Type(std::int32_t faction_, std::int32_t fightingSide_, std::int32_t credits_)
        : faction(faction_), fightingSide(fightingSide_), credits(credits_) {}
    bool operator==(const T_PlayerInfo_Type& o) const {
        return faction == o.faction && fightingSide == o.fightingSide && credits == o.credits;
    }

    std::int32_t faction = 0;       // battle nation 0..6, 7 generic
    std::int32_t fightingSide = 0;
    std::int32_t credits = 5000;    // purchase budget of the set-up screens
};

class T_UnitsInfo_Type : public CSerializable<T_UnitsInfo_Type> {
public:
    T_UnitsInfo_Type() = default;
    T_UnitsInfo_Type(std::int32_t faction_, std::int32_t model_, std::int32_t unitRange_)
        : faction(faction_), model(model_), unitRange(unitRange_) {}
    bool operator==(const T_UnitsInfo_Type& o) const {
        return faction == o.faction && model == o.model && unitRange == o.unitRange;
    }

    std::int32_t faction = 0;    // nation of the buying player
    std::int32_t model = 0;      // unit id of the unit table
    std::int32_t unitRange = 0;  // experience level: the unit gets unitRange x 100 experience
};

class T_BattleInfo_Type : public CSerializable<T_BattleInfo_Type> {
public:
    using PlayerIterator = std::vector<T_PlayerInfo_Type>::const_iterator;
    using UnitIterator = std::vector<T_UnitsInfo_Type>::const_iterator;

    T_BattleInfo_Type() = default;

    void SetPlayers(PlayerIterator first, PlayerIterator last) { players.assign(first, last); }
    void SetUnits(UnitIterator first, UnitIterator last) { units.assign(first, last); }
    // Appends a purchase (the network server merges each player's as it arrives).
    void AddUnits(UnitIterator first, UnitIterator last);
    void SetBattleMode(BattleMode mode) { battleMode = mode; }
    BattleMode GetBattleMode() const { return battleMode; }
    std::pair<PlayerIterator, PlayerIterator> GetPlayers() const { return {players.begin(), players.end()}; }
    std::pair<UnitIterator, UnitIterator> GetUnits() const { return {units.begin(), units.end()}; }
    int GetPlayerCount() const { return static_cast<int>(players.size()); }
    int GetUnitCount() const { return static_cast<int>(units.size()); }
    void Clear();
    bool operator==(const T_BattleInfo_Type& o) const {
        return players == o.players && units == o.units && battleMode == o.battleMode;
    }

    std::vector<T_PlayerInfo_Type> players;
    std::vector<T_UnitsInfo_Type> units;
    BattleMode battleMode = BATTLE_MODE_NORMAL;
};

// Reads the frame and the record. 0 when read; 1 wrong version, 2 wrong magic, 3 unreadable or
// short, 4 a bad payload or a record beyond the bounds above (logged). Anything but 0 leaves the
// record empty. Mismatches are never decoded: acceptMismatch and fallbackLength are kept for the
// callers' shape and must be false and 0.
int ReadBattleInfoFile(std::istream& in, T_BattleInfo_Type& record, bool acceptMismatch = false, int fallbackLength = 0);
// Writes the frame and the record to an open binary stream. False when the stream failed.
bool WriteBattleInfoFile(std::ostream& out, const T_BattleInfo_Type& record);

// Reads and writes the file by its game path.
class CRTSInfoToLoadManager {
public:
    // Reads the file (a game path); a missing or bad file leaves the record empty.
    explicit CRTSInfoToLoadManager(const char* fileName = kBattleInfoFile);
    // Logs each unit ("ESCRITO: ..."), then writes the record to an open binary stream.
    bool Serialize(std::ostream& out) const;
    // Writes the record to a game path through a temporary file renamed into place.
    bool Save(const char* fileName = kBattleInfoFile) const;

    T_BattleInfo_Type& GetInfo() { return m_info; }
    const T_BattleInfo_Type& GetInfo() const { return m_info; }
    // The reader's result (see ReadBattleInfoFile); 3 when the file did not open.
    int GetReadResult() const { return m_readResult; }
    bool IsValid() const { return m_readResult == 0; }

private:
    T_BattleInfo_Type m_info;
    int m_readResult = 3;
};

// Enters the players into the hand-over record in order: each one's nation with start point 0,
// unit reserve 0 and its fighting side. Players outside nations 0..7 are skipped and logged.
// Returns the number entered.
int AddPlayersToBattleData(const T_BattleInfo_Type& record, CMANRTSBattleData& battleData);

}  // namespace RTSInfoToLoadManager

ZR_DECLARE_CLASS_DESCRIPTION(RTSInfoToLoadManager::T_PlayerInfo_Type);
ZR_DECLARE_CLASS_DESCRIPTION(RTSInfoToLoadManager::T_UnitsInfo_Type);
ZR_DECLARE_CLASS_DESCRIPTION(RTSInfoToLoadManager::T_BattleInfo_Type);
