// Terrain decals as the terrain sees them: only the release of their device objects, which the
// terrain's Release runs first. The decals themselves come later.
#pragma once

namespace S3D {

class TerrainSnippet {
public:
    static void ReleaseAll();
};

}  // namespace S3D
