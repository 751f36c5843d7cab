// The validator: reads a generated world back from its folder and refuses it, with one message per
// fault, when an id is missing, a territory is disconnected or has no slot, neighbour lists are
// not symmetric, an army does not fit its squares, a site lies outside its territory, or a keyword
// or unit id is unknown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/WorldGen/ContentKeywords.h"
#include "tools/WorldGen/World.h"

namespace worldgen {

struct T_ValidationReport {
    std::vector<std::string> faults;
    bool Ok() const { return faults.empty(); }
};

// Reads a file of a world by its path below the world's folder ("/" between parts, case as the
// generator writes it); false when there is no such file.
using T_WorldFileReader = std::function<bool(const std::string& relative, std::string* bytes)>;

// The reader of a world written to a folder.
T_WorldFileReader FolderReader(const std::string& root);

// root: the folder the world was written to. shape: the territory raster when known (the tests and
// the generator itself pass it; the sites and connectivity are checked against it); null to check
// the tables alone.
T_ValidationReport ValidateWorld(const std::string& root, const T_World* shape);
// The same for a world read through `read` (a game folder's packs, say).
T_ValidationReport ValidateWorld(const T_WorldFileReader& read, const T_World* shape);

}  // namespace worldgen

namespace worldgen {

// The raster of a written world from its level-0 id tiles, "TerritIdColorCode.xml" and
// "TextureTerritIds.xml" (only width, height and ids are filled). False with error set when they
// cannot be read.
bool LoadWorldRaster(const std::string& root, T_World* world, std::string* error);
bool LoadWorldRaster(const T_WorldFileReader& read, T_World* world, std::string* error);

}  // namespace worldgen
