/*
 * Keeps the box and flags that terrain objects share, gives the virtual methods their default
 * behaviour and holds the current terrain in one file-level pointer.
 */
#include "Engine/Terrain/TerrainRenderableObj.h"

#include <cstring>

namespace S3D {

namespace {
Terrain* g_currentTerrain = nullptr;
}  // namespace

ITerrainRenderableObj::ITerrainRenderableObj(std::int32_t kind, const float box[6]) : m_kind(kind) {
    // A null box leaves the member's zeros; the copy lets callers pass a temporary array.
    if (box) std::memcpy(m_box, box, sizeof(m_box));
}

ITerrainRenderableObj::~ITerrainRenderableObj() = default;

void ITerrainRenderableObj::SetVisible(std::uint8_t visible) { m_visible = visible; }

bool ITerrainRenderableObj::Prepare(std::int32_t) { return true; }

void ITerrainRenderableObj::Draw() {}

void ITerrainRenderableObj::ClearSecondFlag(std::int32_t) { m_secondFlag = 0; }

void ITerrainRenderableObj::Notify(std::int32_t) {}

void ITerrainRenderableObj::SetBox(const float box[6]) {
    if (box) std::memcpy(m_box, box, sizeof(m_box));
}

// The pointer is not owned, so it must be set to null before the terrain goes away.
void SetCurrentTerrain(Terrain* terrain) { g_currentTerrain = terrain; }

Terrain* GetCurrentTerrain() { return g_currentTerrain; }

bool IsTerrainObjectRenderSuppressed() { return false; }

}  // namespace S3D
