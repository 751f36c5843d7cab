// The two forces a battle started straight on a map brings: for each of the map's two nations
// (its plan's: the catalogue row's player and enemy nations) riflemen, machine-gunners, snipers and a mortar team in rows near its start point,
// facing the other force; behind them tanks, a lorry with the anti-tank gun it tows and a quad
// flak gun; each nation's fighters, and the second nation's bombers; on a coast map two ships for
// the first nation at the naval points. They become the unit lines (kind 0) of the map's
// "Objects.fld".
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/MapGen/Generator.h"
#include "tools/MapGen/MapPointsFile.h"
#include "tools/MapGen/Scenery.h"

namespace mapgen {

namespace companies {
// Models within a nation's hundred of the battle unit table: the barracks' first rows.
constexpr int kRifleman = 0, kMachineGunner = 1, kMortarTeam = 21, kSniper = 23;
// The works' rows: a battle tank (type 23), a troop lorry (25, a carrier that can tow), a towed
// anti-tank gun (18), a towed quad flak gun (16), a fighter (27) and a level bomber (29).
constexpr int kTank = 5, kTruck = 14, kAntiTankGun = 24, kQuadFlak = 34, kFighter = 7, kBomber = 8;
// The shared ships with turrets and broadsides, seated at the naval points by the battle.
constexpr std::array<int, 2> kShips = {800, 801};
// Soldiers a row holds, and the room between neighbours (cells).
constexpr int kRowLength = 6;
constexpr int kSpacing = 3;
// Vehicles stand this far apart in their row behind the soldiers, each on ground clear this many
// cells round its own.
constexpr int kVehicleSpacing = 10;
constexpr int kVehicleClearance = 3;
}  // namespace companies

// What a unit line is: the battle places soldiers and vehicles on their cells, keeps aircraft
// parked until they take off from their side's start point and seats ships at the naval points.
enum class E_CompanyArm { kSoldier, kVehicle, kAircraft, kShip };

// One kind of unit in a force: the model within the nation's hundred (a ship: its own id) and
// how many.
struct T_CompanyPart {
    int model = 0;
    int count = 0;
    E_CompanyArm arm = E_CompanyArm::kSoldier;
};

// The soldiers each nation brings, in the order their lines are written.
const std::vector<T_CompanyPart>& CompanyParts();
int CompanySize();
// The vehicles and guns each nation brings behind its soldiers.
const std::vector<T_CompanyPart>& VehicleParts();
// The aircraft of the first (side 0) or second nation.
const std::vector<T_CompanyPart>& AircraftParts(std::size_t side);
// The first nation's ships on a map with naval points.
const std::vector<T_CompanyPart>& ShipParts();

struct T_PlacedUnit {
    int model = 0;  // the unit table's id: nation * 100 + the part's model, or the ship's id
    float x = 0, y = 0, z = 0;
    float heading = 0;  // radians, towards the other force
    int nation = 0;     // the nation whose force it belongs to
    int side = 0;       // 0: the force near start point 0, 1: the other
    E_CompanyArm arm = E_CompanyArm::kSoldier;
};

// The first nation's force near start point 0, the second's near start point 1 (the far corner):
// each soldier on his own free, dry, gentle cell that no scenery takes, each vehicle on one with
// clear ground round it; aircraft at their start point; ships on naval points 0 and 1. Fewer when
// the map has no room for them.
std::vector<T_PlacedUnit> PlaceCompanies(const T_MapPlan& plan, const T_MapData& map, const T_SpecialPoints& points,
                                         const T_Scenery& scenery);

// Lines per force (side 0, side 1) and per arm, as the nation file announces them.
struct T_CompanyCounts {
    std::array<int, 2> perNation{};
    std::size_t soldiers = 0, vehicles = 0, aircraft = 0, ships = 0;
};
T_CompanyCounts CountCompanies(const std::vector<T_PlacedUnit>& units);
// The units a side's force brings: its company, vehicles and aircraft, and the first side's ships
// on a map with naval points.
int ForceSize(std::size_t side, bool ships);

// The unit lines of "Objects.fld", CR LF ends.
std::string UnitLinesText(const std::vector<T_PlacedUnit>& units);
// "Objects.fld": the count, the units, the scenery, then the trees.
std::string ObjectsFileText(const std::vector<T_PlacedTree>& trees, const T_Scenery& scenery,
                            const std::vector<T_PlacedUnit>& units);

}  // namespace mapgen
