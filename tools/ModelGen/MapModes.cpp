// The pictures of the globe's map modes: the territory information picture.
#include <cstdio>
#include <string>

#include "tools/ModelGen/MapModesAtlas.h"

bool WriteMapModePictures(const std::string& outputRoot) {
    std::string error;
    if (!mapmodesgen::WriteTerritoryInfoAtlas(outputRoot, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}
