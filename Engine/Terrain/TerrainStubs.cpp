// The least form of the decals that the terrain calls: there are no decal device objects to
// release.
#include "Engine/Terrain/TerrainSnippet.h"

namespace S3D {

void TerrainSnippet::ReleaseAll() {}

}  // namespace S3D
