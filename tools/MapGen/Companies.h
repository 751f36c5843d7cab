// The two companies a battle started straight on a map brings: for each of the map's two nations
// (0 and 3) riflemen, machine-gunners, snipers and a mortar team in rows near its start point,
// facing the other company. They become the unit lines (kind 0) of the map's "Objects.fld".
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/MapGen/Generator.h"
#include "tools/MapGen/MapPointsFile.h"
#include "tools/MapGen/Scenery.h"

namespace mapgen {

namespace companies {
// The map's two nations, as the nation file names them.
constexpr std::array<int, 2> kNations = {0, 3};
// Models within a nation's hundred of the battle unit table: the barracks' first rows.
constexpr int kRifleman = 0, kMachineGunner = 1, kMortarTeam = 21, kSniper = 23;
// Soldiers a row holds, and the room between neighbours (cells).
constexpr int kRowLength = 6;
constexpr int kSpacing = 3;
}  // namespace companies

// One kind of soldier in a company: the model within the nation's hundred and how many.
struct T_CompanyPart {
    int model = 0;
    int count = 0;
};

// The company each nation brings, in the order its lines are written.
const std::vector<T_CompanyPart>& CompanyParts();
int CompanySize();

struct T_PlacedUnit {
    int model = 0;  // the unit table's id: nation * 100 + the part's model
    float x = 0, y = 0, z = 0;
    float heading = 0;  // radians, towards the other company
};

// The first nation's company near start point 0, the second's near start point 1 (the far corner),
// each soldier on his own free, dry, gentle cell that no scenery takes. Fewer when the map has no
// room for them.
std::vector<T_PlacedUnit> PlaceCompanies(const T_MapPlan& plan, const T_MapData& map, const T_SpecialPoints& points,
                                         const T_Scenery& scenery);

// The unit lines of "Objects.fld", CR LF ends.
std::string UnitLinesText(const std::vector<T_PlacedUnit>& units);
// "Objects.fld": the count, the units, the scenery, then the trees.
std::string ObjectsFileText(const std::vector<T_PlacedTree>& trees, const T_Scenery& scenery,
                            const std::vector<T_PlacedUnit>& units);

}  // namespace mapgen
