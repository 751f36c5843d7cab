// The world's geography: relief, land and sea, territories grown on the raster.
#include "tools/WorldGen/World.h"

namespace worldgen {

bool GenerateGeography(const T_GeographyOptions& options, T_World* world, std::string* error) {
    (void)options;
    (void)world;
    if (error) *error = "not yet";
    return false;
}

}  // namespace worldgen
