// The trees of a battle map: woods where a slow noise says, hedgerows along straight field edges
// and lone trees in the open, never in water or on steep ground. They become the tree lines of the
// map's "Objects.fld" (kind 1, object type 2, the model number of the environment's tree).
#pragma once

#include <string>
#include <vector>

#include "tools/MapGen/Generator.h"
#include "tools/TreeGen/Recipe.h"

namespace mapgen {

// Steepest ground a tree stands on: height change per map cell.
constexpr float kTreeSlopeLimit = 0.5f;
// Height above the water a tree needs on maps with a coast.
constexpr float kTreeShoreMargin = 1.0f;
// Cells kept free along the map's edges.
constexpr int kTreeEdgeMargin = 4;

struct T_TreeModel {
    int number = 0;
    float weight = 1.0f;
};

// The models of one environment by where they grow.
struct T_TreeKinds {
    std::vector<T_TreeModel> wood, hedge, lone;
    bool Empty() const { return wood.empty() && hedge.empty() && lone.empty(); }
};

T_TreeKinds TreeKindsOf(const std::vector<treegen::T_TreeRecipe>& recipes, Environment environment);

struct T_PlacedTree {
    int model = 0;
    float x = 0, y = 0, z = 0;  // x along rows, z along columns, y the ground's height
    float heading = 0;          // radians
};

// Deterministic: the same plan, map and kinds give the same trees.
std::vector<T_PlacedTree> PlaceTrees(const T_MapPlan& plan, const T_MapData& map, const T_TreeKinds& kinds);
// Height and slope (largest height change per cell) of the ground at a point.
float GroundHeight(const T_MapData& map, float x, float z);
float GroundSlope(const T_MapData& map, float x, float z);

// "Objects.fld" holding the trees alone: the count, then one line each, CR LF ends.
std::string ObjectsFileText(const std::vector<T_PlacedTree>& trees);

}  // namespace mapgen
