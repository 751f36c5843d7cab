// Fuzzes a battle map's objects file as the battle load reads it: the lines are parsed, grouped and
// planned; nothing crashes, every kept coordinate is finite, every group stays in bounds and a
// cell taken from any coordinate is defined.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Comun/Randomizer.h"
#include "Rts/BattleObjectsFile.h"

namespace {

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    seeds.Add("small.fld",
              "5\r\n1 0 10 50.5 0 0 80.25 0 1\r\n1 2 5 10 1 3.5 20 0 0\r\n0 11 950 12 0 0 40 1.57 0\r\n"
              "0 11 800 1 0 0 1 0 0\r\n1 9 1 30.125 1 2.5 31 3.14159274 0\r\n");
    seeds.Add("old.fld", "2\n1 0 10 50.5 80.25 0 1\n1 2 3 1 2 0.5 1\n");
    // The generator's kinds of line: scenery, a bridge with its height kept, trees.
    seeds.Add("scenery.fld",
              "6\r\n1 9 1 250.50 1 16.99 204.50 1.5708 0\r\n1 1 0 156.00 0 44.24 251.50 0.0000 0\r\n"
              "1 1 6 172.00 0 43.57 251.50 0.0000 0\r\n1 0 2 164.00 0 43.54 263.00 1.5708 0\r\n"
              "1 8 0 176.00 0 43.20 283.00 0.0000 0\r\n1 2 99 10.52 0 44.51 497.49 1.1171 0\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const T_ObjectsFile file = ParseObjectsFile(reinterpret_cast<const char*>(data), size);
    if (file.count < 0 || file.count > kMaxObjectFileLines || static_cast<int>(file.lines.size()) > file.count) std::abort();
    for (const T_ObjectLine& line : file.lines) {
        if (!std::isfinite(line.x) || !std::isfinite(line.y) || !std::isfinite(line.z) || !std::isfinite(line.heading))
            std::abort();
        (void)battle_objects::ObjectCellOf(line.x);
        (void)battle_objects::ObjectCellOf(line.z);
    }
    T_ObjectGroupingOptions options;
    options.interfaceMode = 1;
    options.gridX = 513;
    options.gridZ = 513;
    options.numberOfUnits = 3.0f;
    options.units = [](int model, T_UnitModelInfo* out) {
        if (model < 0 || model >= 1000) return false;
        if (out) *out = T_UnitModelInfo{model % 9, model >= 800 && model <= 805 ? 4 : 1, model % 100};
        return true;
    };
    const T_ObjectGroups groups = GroupObjectLines(file.lines, options);
    CRandomizer random(1, 2, 3);
    CNavalPlacement naval({{{10, 0, 10}}, {{500, 0, 10}}, {{10, 0, 500}}, {{500, 0, 500}}}, 513, &random);
    std::size_t planned = 0;
    for (int nation = 0; nation < battle_objects::kNationGroups; ++nation)
        planned += PlanFileUnits(groups.nations[static_cast<std::size_t>(nation)], nation, naval).size();
    if (planned > 6 * file.lines.size()) std::abort();
    return 0;
}
