// Temporary empty bodies for terrain operations whose own source files have not landed yet, so the
// library links. Whoever implements an operation deletes its line here.
#include "Engine/Terrain/Terrain.h"

namespace S3D {

// --- textures (TerrainTextures.cpp)
bool Terrain::SetEnvironment(const char*) { return true; }
// The 0 is also what Terrain::Render returns at its normal end, so the result does not show that
// no map was rebuilt.
std::int32_t Terrain::RebuildNormalMaps() { return 0; }
std::int32_t Terrain::ReloadTextures() { return 0; }
std::int32_t Terrain::LoadTextures() { return 0; }
std::int32_t Terrain::BuildNormalMapTile(std::uint32_t, std::uint32_t, const char*) { return 0; }
std::int32_t Terrain::BuildDetailIDTile(const std::uint8_t*, std::uint32_t, std::uint32_t, const char*) { return 0; }
// The writable byte buffer keeps whatever the caller put in it, so data read from it after this
// call is the caller's own.
std::int32_t Terrain::ReadDetailIDTile(const char*, std::uint8_t*, std::uint32_t, std::uint32_t) { return 0; }
std::int32_t Terrain::RebuildDetailIDTiles() { return 0; }
std::int32_t Terrain::BuildDetailLookUpTexture(const char*) { return 0; }
std::int32_t Terrain::BuildDetailWrapLookUpTexture(const char*) { return 0; }
// --- end textures

// --- ray (TerrainRay.cpp)
bool Terrain::IntersectRay(const vector3<float>&, vector3<float>&, float, vector3<float>*, vector3<float>*) const {
    return false;
}
bool Terrain::IntersectRayStep(const vector3<float>&, vector3<float>&, float, vector3<float>*, vector3<float>*, float,
                               float) const {
    return false;
}
bool Terrain::IntersectSegmentStep(const vector3<float>&, const vector3<float>&, vector3<float>*, vector3<float>*,
                                   float, float) const {
    return false;
}
bool Terrain::IntersectSegment(const vector3<float>&, const vector3<float>&, vector3<float>*, vector3<float>*) const {
    return false;
}
// --- end ray

// --- deformation + registry (TerrainDeform.cpp)
void Terrain::SetSampleHeight(float, float, float) {}
std::int32_t Terrain::RefreshArea(float, float, float, std::int32_t) { return 0; }
// Hands out the member pointer as it stands, null included; nothing is smoothed or allocated on
// the way.
float* Terrain::GetSmoothedNormals() { return m_smoothedNormals; }
// The object is not recorded and no pointer to it is kept, so RemoveRenderable has nothing to undo
// and patch->objects, which the grass drawing walks, gains no entry here.
void Terrain::AddRenderable(ITerrainRenderableObj*) {}
void Terrain::RemoveRenderable(ITerrainRenderableObj*) {}
// The height samples stay as they are, so the batches, which copy them again at every draw, show
// the same ground.
void Terrain::DeformCrater(float, float, float, float, float, float, float) {}
void Terrain::SmoothHeights(std::uint16_t*, std::uint32_t, std::uint32_t) {}
void Terrain::CreateGarden() {}
// False fits what happens: the record is not stored and the terrain is unchanged.
bool Terrain::AddGrass(const TERRAIN_GRASS_RECORD&, bool) { return false; }
void Terrain::RemoveGrassInCircle(const vector3<float>&, float) {}
void Terrain::BendGrassInCircle(const vector3<float>&, float, float) {}
// The vector is neither cleared nor extended, so entries from an earlier call stay in it although
// the count returned is 0.
std::int32_t Terrain::CollectGrassInCircle(const vector3<float>&, float, std::vector<TERRAIN_GRASS_RECORD*>&) { return 0; }
std::int32_t Terrain::CollectGrassInQuad(const vector3<float>[4], float, std::vector<TERRAIN_GRASS_RECORD*>&) { return 0; }
std::int32_t Terrain::CollectGrassRecords(std::map<TERRAIN_GRASS_CHUNK*, std::vector<TERRAIN_GRASS_RECORD>>&) {
    return 0;
}
// --- end deformation + registry

}  // namespace S3D
