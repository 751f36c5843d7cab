// How many battle units and men a campaign unit stands for, the statistics category of a unit
// type, the unit filters of the battle set-up and the choice of a free entry side.
#include <bitset>
#include <cmath>
#include <cstdint>

#include "Config/Config.h"
#include "Manager/MANBattle.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Services/Log.h"

namespace {

// Holds the constant's address rather than its value, so each lookup reads what the constant holds
// at that moment. The name serves the log and the check that the constant was loaded. Both are
// null together.
struct TDivisionKey {
    const char* name;
    const std::int32_t* value;
};

// The "RTS_UNITS_DIVISION_*" key of a unit type; null for a type without one.
TDivisionKey RTSDivisionKey(int type) {
    using namespace MANConst;
// Builds the name and the address from the same token, so the two cannot drift apart. It stays
// defined for both key functions and is removed after the second.
#define ZR_KEY(k) TDivisionKey{#k, &k}
    switch (type) {
        case 0: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_REGULAR);
        case 1: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_ELITE);
        case 2: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_COMMANDO);
        case 3: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_SNIPER);
        case 4: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_PARATROOPER);
        case 5: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_ENGINEER);
        case 6: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_MEDICAL);
        case 10: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_SPECIAL);
        case 11: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_GENERAL);
        case 12: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_MACHINEGUN);
        case 13: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_ANTITANK_WEAPON);
        case 14: return ZR_KEY(RTS_UNITS_DIVISION_INFANTRY_MORTAR);
        case 16: return ZR_KEY(RTS_UNITS_DIVISION_ANTIAEREO_FIJO);
        case 17: return ZR_KEY(RTS_UNITS_DIVISION_ANTIAEREO_MOVIL);
        case 18: return ZR_KEY(RTS_UNITS_DIVISION_ANTITANQUE_FIJO);
        case 19: return ZR_KEY(RTS_UNITS_DIVISION_ANTITANQUE_MOVIL);
        case 20: return ZR_KEY(RTS_UNITS_DIVISION_ARTILLERIA_FIJA);
        case 21: return ZR_KEY(RTS_UNITS_DIVISION_ARTILLERIA_MOVIL);
        case 22: return ZR_KEY(RTS_UNITS_DIVISION_RECONOCIMIENTO);
        case 23:
        case 24: return ZR_KEY(RTS_UNITS_DIVISION_TANQUE);
        case 25: return ZR_KEY(RTS_UNITS_DIVISION_TRANSPORTE);
        case 26: return ZR_KEY(RTS_UNITS_DIVISION_ABASTECIMIENTO);
        case 27: return ZR_KEY(RTS_UNITS_DIVISION_CAZA);
        case 28:
        case 29: return ZR_KEY(RTS_UNITS_DIVISION_BOMBARDERO);
        case 30: return ZR_KEY(RTS_UNITS_DIVISION_RECONOCIMIENTO_AEREO);
        case 31: return ZR_KEY(RTS_UNITS_DIVISION_TRANSPORTE_AEREO);
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        case 37: return ZR_KEY(RTS_UNITS_DIVISION_ACORAZADO);
        case 40: return ZR_KEY(RTS_UNITS_DIVISION_BOMB_V1);
        case 41: return ZR_KEY(RTS_UNITS_DIVISION_BOMB_V2);
        case 42: return ZR_KEY(RTS_UNITS_DIVISION_BOMB_ATOMIC);
        // Among the types up to 42, this catches 7, 8, 9, 15, 38 and 39.
        default: return {nullptr, nullptr};
    }
}

// The "MAX_DIVISION_*" key of a unit type; null for a type without one.
TDivisionKey MaxDivisionKey(int type) {
    using namespace MANConst;
    // Covers the same types with the same groupings as RTSDivisionKey. A type added to one switch
    // alone would get battle units without men, or men with a battle unit count of 1.
    switch (type) {
        case 0: return ZR_KEY(MAX_DIVISION_INFANTRY_REGULAR);
        case 1: return ZR_KEY(MAX_DIVISION_INFANTRY_ELITE);
        case 2: return ZR_KEY(MAX_DIVISION_INFANTRY_COMMANDO);
        case 3: return ZR_KEY(MAX_DIVISION_INFANTRY_SNIPER);
        case 4: return ZR_KEY(MAX_DIVISION_INFANTRY_PARATROOPER);
        case 5: return ZR_KEY(MAX_DIVISION_INFANTRY_ENGINEER);
        case 6: return ZR_KEY(MAX_DIVISION_INFANTRY_MEDICAL);
        case 10: return ZR_KEY(MAX_DIVISION_INFANTRY_SPECIAL);
        case 11: return ZR_KEY(MAX_DIVISION_INFANTRY_GENERAL);
        case 12: return ZR_KEY(MAX_DIVISION_INFANTRY_MACHINEGUN);
        case 13: return ZR_KEY(MAX_DIVISION_INFANTRY_ANTITANK_WEAPON);
        case 14: return ZR_KEY(MAX_DIVISION_INFANTRY_MORTAR);
        case 16: return ZR_KEY(MAX_DIVISION_ANTIAEREO_FIJO);
        case 17: return ZR_KEY(MAX_DIVISION_ANTIAEREO_MOVIL);
        case 18: return ZR_KEY(MAX_DIVISION_ANTITANQUE_FIJO);
        case 19: return ZR_KEY(MAX_DIVISION_ANTITANQUE_MOVIL);
        case 20: return ZR_KEY(MAX_DIVISION_ARTILLERIA_FIJA);
        case 21: return ZR_KEY(MAX_DIVISION_ARTILLERIA_MOVIL);
        case 22: return ZR_KEY(MAX_DIVISION_RECONOCIMIENTO);
        case 23:
        case 24: return ZR_KEY(MAX_DIVISION_TANQUE);
        case 25: return ZR_KEY(MAX_DIVISION_TRANSPORTE);
        case 26: return ZR_KEY(MAX_DIVISION_ABASTECIMIENTO);
        case 27: return ZR_KEY(MAX_DIVISION_CAZA);
        case 28:
        case 29: return ZR_KEY(MAX_DIVISION_BOMBARDERO);
        case 30: return ZR_KEY(MAX_DIVISION_RECONOCIMIENTO_AEREO);
        case 31: return ZR_KEY(MAX_DIVISION_TRANSPORTE_AEREO);
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        case 37: return ZR_KEY(MAX_DIVISION_ACORAZADO);
        case 40: return ZR_KEY(MAX_DIVISION_BOMB_V1);
        case 41: return ZR_KEY(MAX_DIVISION_BOMB_V2);
        case 42: return ZR_KEY(MAX_DIVISION_BOMB_ATOMIC);
        default: return {nullptr, nullptr};
    }
#undef ZR_KEY
}

// The remainder of a negative number is negative in C++, so 4 is added before the second one: -1
// becomes 3.
int Wrap4(int i) { return ((i % 4) + 4) % 4; }

// Each type is reported once: a world that fields such units would otherwise log every battle.
bool FirstReportOf(int type) {
    static std::bitset<64> reported;
    // Types outside 0 to 62 share the last bit, so only the first of them is ever reported.
    const std::size_t bit = type >= 0 && type < 63 ? static_cast<std::size_t>(type) : 63;
    if (reported.test(bit)) return false;
    reported.set(bit);
    return true;
}

}  // namespace

// Uses the factor from the configuration; the overload below takes it from the caller.
int GetRTSUnitsDivision(int unitType) { return GetRTSUnitsDivision(unitType, C_Config::GetInstancePtr()->NUMBER_OF_UNITS); }

int GetRTSUnitsDivision(int unitType, float unitsFactor) {
    const TDivisionKey key = RTSDivisionKey(unitType);
    // A campaign unit always stands for at least one battle unit: an entry of life 0 would be a
    // unit that dies on its return from the battle.
    if (!key.value) {
        // FirstReportOf marks the type as reported when asked, so it should be called only where a
        // warning would really follow.
        if (FirstReportOf(unitType))
            ZR_LOG(LOG_LEVEL_WARNING, "GetRTSUnitsDivision", "Unit type %d has no unit-count constant: 1 used", unitType);
        return 1;
    }
    const std::int32_t constant = *key.value;
    // The setting only holds 0.5, 1, 2 or 3; anything else must not reach the conversion below.
    if (!(unitsFactor > 0.0f && unitsFactor <= 16.0f)) unitsFactor = 1.0f;
    // Type 11 ignores the factor. For the others the fraction is cut off: a constant of 3 at 0.5
    // gives 1. A factor that is not a number has already failed the range test above and become 1,
    // so the conversion stays in range.
    int result = unitType == 11 ? constant : static_cast<int>(static_cast<float>(constant) * unitsFactor);
    if (result <= 0) {
        // A constant of 1 at factor 0.5 is cut to 0 and raised to 1 silently, since that is a
        // normal setting. FirstReportOf stands last so that this case does not use up the type's
        // single report.
        if ((constant <= 0 || !MANConstantsLoader::HasConstant(key.name)) && FirstReportOf(unitType))
            ZR_LOG(LOG_LEVEL_WARNING, "GetRTSUnitsDivision", "%s is %d: 1 used", key.name, constant);
        result = 1;
    }
    return result;
}

// A type without a constant gives 0 here, not 1 as in GetRTSUnitsDivision: it still fights as a
// unit but adds no men to the tables.
int GetMaxDivision(int unitType) {
    const TDivisionKey key = MaxDivisionKey(unitType);
    if (!key.value) return 0;
    // A negative count of men would take soldiers off the tables.
    return *key.value < 0 ? 0 : *key.value;
}

// Never returns 7 or 12, which the statistics queries use to ask for whole groups. Infantry and
// unknown types both land in 0.
int GetBattleStatCategory(int unitType) {
    switch (unitType) {
        case 23:
        case 24: return 1;
        case 18:
        case 19: return 2;
        case 16:
        case 17: return 3;
        case 20:
        case 21: return 4;
        case 22: return 5;
        case 25:
        case 26: return 6;
        case 27: return 8;
        case 28: return 9;
        case 29: return 10;
        case 30:
        case 31: return 11;
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        // Keeps the six ship types apart, in order: 32 gives 13 and 37 gives 18.
        case 37: return 13 + (unitType - 32);
        case 40:
        case 41:
        case 42: return 19;
        default: return 0;
    }
}

// The table needs an entry for each category up to 19.
void AddToBattleTable(TBattleStatTable& table, const CMANBaseUnit& unit) {
    TBattleStatRecord& record = table[static_cast<std::size_t>(GetBattleStatCategory(unit.GetUnitType()))];
    const float life = unit.GetLife();
    record.units += 1;
    // Life works as a percentage and each unit is rounded up on its own: two units of division 50
    // at life 75 add 38 each, 76 in all and not 75. This must match CountCrews, which recounts men
    // the same way after a raid.
    record.men += static_cast<std::int32_t>(
        std::ceil(static_cast<double>(life) * static_cast<double>(GetMaxDivision(unit.GetUnitType())) * 0.01));
    record.life += life;
    record.potential += unit.GetPotencial();
}

int GetBattleUnitType(const CMANBaseUnit& unit) { return unit.GetUnitType(); }

bool IsSpecialBombType(int unitType) { return unitType == 40 || unitType == 41 || unitType == 42; }

// The rule depends on whose unit it is. Another nation's units count except fighters and
// anti-aircraft guns; the nation's own count except fighters, bombers, air transports and bombs.
// Type 30 therefore counts on both sides, and types 16 and 17 only for their own.
bool IsUnitTypeCountedForSide(int pairNation, int unitType, int nation) {
    if (pairNation != nation) return unitType != 27 && unitType != 16 && unitType != 17;
    switch (unitType) {
        case 27:
        case 28:
        case 29:
        case 31:
        case 40:
        case 41:
        case 42: return false;
        default: return true;
    }
}

// The pair holds the nation first and the unit second; the unit must not be null.
bool IsUnitCountedForSide(const TBattlePair& pair, int nation) {
    return IsUnitTypeCountedForSide(pair.first, pair.second->GetUnitType(), nation);
}

bool IsSpecialBombUnit(const TBattlePair& pair) { return IsSpecialBombType(pair.second->GetUnitType()); }

bool IsOwnNonBombUnit(const TBattlePair& pair, int nation) {
    return pair.first == nation && !IsSpecialBombType(pair.second->GetUnitType());
}

// Looks for a free place, marked -1, preferably opposite a taken one. With only place 1 taken and
// a = 0, place 0 is free but faces the free place 2, so the answer is 3, which faces 1. With all
// four free and a = 0 the answer is 1.
int FindFreeNeighbourSlot(const int values[4], int a) {
    for (int i = 0; i < 4; ++i) {
        const int c = Wrap4(a + i);
        if (values[c] != -1) continue;
        // The place two steps on is the opposite one; if it is taken, the first free place already
        // faces somebody.
        if (values[Wrap4(c + 2)] != -1) return c;
        // From here on the opposite place is free. If the next place is taken, the one facing it
        // is c + 3; when that is taken too, c itself is returned.
        if (values[Wrap4(c + 1)] != -1) return values[Wrap4(c + 3)] == -1 ? Wrap4(c + 3) : c;
        // The next place is known to be free here, and it faces c + 3, the only place that can
        // still be taken.
        return Wrap4(c + 1);
    }
    // Every place taken: the rotation's own place.
    return Wrap4(a);
}
