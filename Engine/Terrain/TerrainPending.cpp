// Temporary empty bodies for terrain operations whose own source files have not landed yet, so the
// library links. Whoever implements an operation deletes its line here.
#include "Engine/Terrain/Terrain.h"

namespace S3D {

// --- rendering (TerrainRender.cpp)
std::int32_t Terrain::Render(std::int32_t, std::int32_t) { return 0; }
void Terrain::LoadShaders() {}
void Terrain::UpdateVisibility() {}
void Terrain::SetPatchList(std::int32_t list) { m_patchList = list; }
void Terrain::SetShadowMatrix(const T_Matrix44&) {}
void Terrain::RenderGrass(std::int32_t, std::int32_t) {}
std::int32_t Terrain::RenderTile(std::int32_t) { return 0; }
void Terrain::AddPatchToBatch(TERRAIN_PATCH*, bool) {}
void Terrain::ClassifyPatch(TERRAIN_PATCH*) {}
HRESULT Terrain::CreateBatchBuffers() { return S_OK; }
void Terrain::ReleaseBatchBuffers() {}
// --- end rendering


}  // namespace S3D
