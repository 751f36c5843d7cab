// The man-made scenery of a battle map: a village of houses along the road with a windmill and
// sandbags, a walled farmyard closed all round (its gateway shut), fences across the fields and,
// on coast maps, a river running into the sea under a bridge. Everything stands on free, dry,
// gentle ground inside the battle's frame (the bridge alone over water) and follows from the map's
// seed. With the trees it becomes the map's "Objects.fld".
#pragma once

#include <string>
#include <vector>

#include "tools/MapGen/Generator.h"
#include "tools/MapGen/Roads.h"
#include "tools/MapGen/Trees.h"

namespace mapgen {

// Model numbers of the battle's building and scenario element tables.
namespace scenery {
constexpr int kCottage = 0, kFarmhouse = 1, kBarn = 2, kWindmill = 3, kStable = 5;
constexpr int kWall = 0, kBridge = 1, kFence = 2, kSandbags = 3, kCrates = 4, kDrums = 5, kGateway = 6;
constexpr int kControlPoint = 0;
// Scenario object kinds of the objects file.
constexpr int kBuildingType = 0, kElementType = 1, kSpecialControlType = 8, kBridgeType = 9;
// Length of one wall, fence or gateway section along its own x.
constexpr int kSectionLength = 4;
}  // namespace scenery

struct T_SceneryObject {
    int type = 0;   // scenario object kind
    int model = 0;
    float x = 0, y = 0, z = 0;
    float heading = 0;  // a quarter turn or none: 0 keeps the model's x along world x
    int fixedHeight = 0;
};

// A river cut from the sea inland along one axis.
struct T_River {
    bool present = false;
    bool alongX = true;   // the river runs along world x (its banks along z)
    float across = 0;     // its axis: z (alongX) or x
    float mouth = 0;      // where it meets the sea, along its axis
    float source = 0;     // its dry inland end
    float halfWidth = 3;  // of the channel at full depth
    float bridgeAt = 0;   // along its axis
    float deck = 0;       // the bridge deck's height
};

struct T_Scenery {
    std::vector<T_SceneryObject> objects;
    int houses = 0;
    bool farmyard = false;
    int yardX0 = 0, yardZ0 = 0, yardX1 = 0, yardZ1 = 0;  // the walls' cells: x0..x1-1, z0..z1-1
    bool bridge = false;
    // Cells the scenery stands on, with a cell of room round each piece: (rows - 1) x (columns - 1).
    std::vector<bool> taken;
    int cellsZ = 0;
    int Count(int type) const;
};

// On a coast map, lowers a channel from the sea inland (the deck's banks levelled) and gives its
// place; elsewhere, or where no shore is found, no river. The map's samples follow its heights.
T_River CarveRiver(const T_MapPlan& plan, T_MapData* map);

T_Scenery PlanScenery(const T_MapPlan& plan, const T_MapData& map, const std::vector<T_Road>& roads,
                      const T_River& river);

// The trees that do not stand on or right beside the scenery.
std::vector<T_PlacedTree> TreesClearOf(const std::vector<T_PlacedTree>& trees, const T_Scenery& scenery,
                                       const T_MapData& map);

// "Objects.fld": the count, the scenery, then the trees; CR LF ends.
std::string ObjectsFileText(const std::vector<T_PlacedTree>& trees, const T_Scenery& scenery);

}  // namespace mapgen
