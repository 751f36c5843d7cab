// Fuzzes the menus' battle set-up file as the battle load reads it: a file is read into a record or
// refused, leaving the record empty; a record that was read stays within its bounds, writes again
// and reads back the same; its bought units turn into a bounded plan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Comun/Randomizer.h"
#include "Rts/BattleInfoFile.h"
#include "Rts/BattleSetupData.h"

namespace {

using namespace RTSInfoToLoadManager;

std::string FuzzBattleInfoBytes(const T_BattleInfo_Type& record) {
    std::ostringstream out(std::ios::binary);
    if (!WriteBattleInfoFile(out, record)) std::abort();
    return out.str();
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    seeds.Add("empty.rts", FuzzBattleInfoBytes(T_BattleInfo_Type{}));
    T_BattleInfo_Type record;
    const std::vector<T_PlayerInfo_Type> players{{0, 0, 5000}, {3, 1, 5000}, {6, 2, 1200}};
    const std::vector<T_UnitsInfo_Type> units{{0, 5, 0}, {0, 950, 2}, {3, 800, 1}, {3, 312, 5}};
    record.SetPlayers(players.begin(), players.end());
    record.SetUnits(units.begin(), units.end());
    record.SetBattleMode(BATTLE_MODE_ALTERNATE);
    seeds.Add("set-up.rts", FuzzBattleInfoBytes(record));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes, std::ios::binary);
    T_BattleInfo_Type record;
    const int result = ReadBattleInfoFile(in, record);
    if (result != 0) {
        if (!(record == T_BattleInfo_Type{})) std::abort();
        return 0;
    }
    if (record.players.size() > kMaxBattleInfoPlayers || record.units.size() > kMaxBattleInfoUnits) std::abort();
    std::istringstream again(FuzzBattleInfoBytes(record), std::ios::binary);
    T_BattleInfo_Type reread;
    if (ReadBattleInfoFile(again, reread) != 0 || !(reread == record)) std::abort();

    const UnitModelLookup units = [](int model, T_UnitModelInfo* out) {
        if (model < 0 || model >= 1000) return false;
        if (out) *out = T_UnitModelInfo{model % 8, model == 800 ? 4 : 1, model % 100};
        return true;
    };
    CRandomizer random(1, 2, 3);
    CNavalPlacement naval({{{10, 0, 10}}, {{20, 0, 20}}, {{30, 0, 30}}, {{40, 0, 40}}}, 64, &random);
    const T_BoughtUnitsPlan plan =
        PlanBoughtUnits(record, units, [](int type) { return type * 7 - 20; }, naval);
    if (plan.units.size() > 2 * kMaxUnitsPerBoughtUnit * record.units.size()) std::abort();
    return 0;
}
