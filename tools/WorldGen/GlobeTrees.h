// The globe's tree models: for each land tile with forest, a few small clusters of low trees
// standing on the globe model's surface, one model file per cluster
// (MAN/Models/Globe/MGR_Trees_<tile>_<n>.e3d), and their textures.
#pragma once

#include <string>

#include "tools/WorldGen/Content.h"
#include "tools/WorldGen/World.h"

namespace worldgen {

// The globe model's radius in its own units: the world radius over the scale the globe gives its
// models (0.05 * 2.54).
constexpr float kGlobeModelRadius = 99.84f;
constexpr int kMaxTreeClusters = 100;

// Whether trees grow in a territory of this environment.
bool IsForestEnvironment(int environment);

// Writes the clusters of every tile and the textures under root; the number of cluster files in
// *written. False with error set on failure.
bool WriteGlobeTrees(const T_World& world, const T_WorldContent& content, const std::string& root, int* written,
                     std::string* error);

}  // namespace worldgen
