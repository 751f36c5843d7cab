// The scene's path painter: made, fed and baked only by callers that ask for it; drawn in the
// path pass while it exists. It never outlives the scene's device objects.
#include "Engine/Render/Video.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/Terrain.h"
#include "Services/Log.h"

void CSceneManager::CreatePathPainter() {
    // Dropping the old pair first means a second call starts again with an empty path list.
    DeletePathPainter();
    C_Video* video = C_Video::GetInstancePtr();
    IDirect3DDevice9* device = video ? video->GetDevice() : nullptr;
    // The painter is made even when there is no video; it then gets a null device.
    m_pathPainter = std::make_unique<S3D::TerrainPathPainter>(device);
    m_pathList = std::make_unique<S3D::TerrainPathTextureList>();
}

void CSceneManager::DeletePathPainter() {
    m_pathPainter.reset();
    m_pathList.reset();
}

bool CSceneManager::UpdatePath(std::size_t index) {
    // An index past the end of the list answers false, as does a scene where CreatePathPainter has
    // not run.
    if (!m_pathPainter || !m_pathList || index >= m_pathList->Size()) return false;
    const S3D::Terrain* terrain = m_field ? m_field->GetTerrain() : nullptr;
    // A path that already has a mesh is rebuilt alone. One without a mesh makes the painter take
    // the whole list again, so a newly appended path goes through here too.
    if (S3D::TerrainPathMesh* mesh = m_pathPainter->GetMesh(index)) mesh->Build(*m_pathList->At(index), terrain);
    else m_pathPainter->SetPaths(*m_pathList, terrain);
    return true;
}

void CSceneManager::RemovePath(std::size_t index) {
    // Mesh and list entry are matched by index, so both sides drop the same one; removing it from
    // one side would shift the later paths against their meshes.
    if (m_pathPainter) m_pathPainter->RemovePath(index);
    if (m_pathList) m_pathList->RemoveAt(index);
}

HRESULT CSceneManager::BakePathDiffuseTiles() {
    S3D::Terrain* terrain = m_field ? m_field->GetTerrain() : nullptr;
    if (!m_pathPainter || !terrain) {
        ZR_LOG(LOG_LEVEL_WARNING, "CSceneManager::BakePathDiffuseTiles", "No path painter or no terrain to bake");
        return E_FAIL;
    }
    const HRESULT result = m_pathPainter->BakeDiffuseTiles(terrain, terrain->GetFolder());
    // Baking draws on the device directly, so the video layer's states are set again whatever the
    // result was.
    if (C_Video* video = C_Video::GetInstancePtr()) video->ResetRenderStates();
    return result;
}

HRESULT CSceneManager::BakePathDetailIDTiles() {
    S3D::Terrain* terrain = m_field ? m_field->GetTerrain() : nullptr;
    if (!m_pathPainter || !terrain) {
        ZR_LOG(LOG_LEVEL_WARNING, "CSceneManager::BakePathDetailIDTiles", "No path painter or no terrain to bake");
        return E_FAIL;
    }
    HRESULT result = m_pathPainter->BakeDetailIDTiles(terrain, terrain->GetFolder());
    if (C_Video* video = C_Video::GetInstancePtr()) video->ResetRenderStates();
    // The rebuild is attempted even after a failed bake, and its own failure turns a good bake
    // result into E_FAIL.
    if (terrain->RebuildDetailIDTiles() != 0) result = E_FAIL;
    return result;
}

void CSceneManager::DrawPathPainter() {
    C_Video* video = C_Video::GetInstancePtr();
    if (!m_pathPainter || !m_pathPainter->GetMeshCount() || !video) return;
    // Path meshes are drawn from both sides, with depth test and depth write on.
    video->SetCulling(false);
    video->SetZEnable(true);
    video->SetZWrite(true);
    video->SetColorOp(0, D3DTOP_SELECTARG1);
    video->SetColorArg(0, 1, D3DTA_TEXTURE);
    video->SetColorArg(0, 2, D3DTA_TEXTURE);
    video->SetAlphaOp(0, D3DTOP_ADD);
    video->SetAlphaArg(0, 1, D3DTA_TEXTURE);
    video->SetAlphaArg(0, 2, D3DTA_TEXTURE);
    video->SetBlendMode(1);
    video->SetTextureClamp(0, false);
    m_pathPainter->Render();
    // The painter set these behind the video's back.
    video->ResetRenderStates();
}
