// The drawing side of the terrain: the per-frame visibility pass (level choice and the six patch
// lists), the passes with their program constants, and the batching of the level-table strips of
// many patches into one indexed draw through the two ring buffers.
#include <algorithm>
#include <cmath>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainDrawHelpers.h"
#include "Engine/Terrain/TerrainLODLevels.h"
#include "Engine/Terrain/TerrainRings.h"
#include "Platform/D3D9/Device.h"
#include "Services/Log.h"

namespace S3D {

namespace {

// The band margin: half the diagonal of a 32-unit patch, 32 * sqrt(2).
constexpr float kBandMargin = 45.254833f;
// Goes only into the distance stored on the patch; the level choice and the shadow bands use the
// distance without it.
constexpr float kDistanceOffset = 20.0f;
// Under a square root this spaces the levels ever wider: with a base level of 0, level 1 starts at
// distance 50, level 2 at 200 and level 3 at 450.
constexpr float kLevelDistanceFactor = 0.02f;
// Patches may carry grass drawn up to this far behind the grass distance (on the stored distance).
constexpr float kGrassDrawMargin = 36.0f;

// Vertices stream through the vertex pipeline and are read past their eight bytes by the
// declaration's texture coordinate, hence the spare vertex behind the ring.
constexpr DWORD kVertexRingUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING;  // 0x218
constexpr std::uint32_t kVertexRingTail = Terrain::kVertexBytes;

using terraindraw::IsOrthographic;
using terraindraw::SetVector;
using terraindraw::TableOf;
using terraindraw::TextureOf;

}  // namespace

const char* const Terrain::kShaderFile = "KorvexSys\\Shaders\\DynamicTerrain.vsh";

// Start 100 and end 500 give {100, 500, 400, 0.0025}. An end before the start gives a negative
// span and reciprocal, passed on as they are.
void Terrain::FogParameters(float start, float end, float out[4]) {
    const float span = end - start;
    out[0] = start;
    out[1] = end;
    out[2] = span;
    // Equal start and end would divide by zero; 0 tells the programs to fog at once from the start.
    out[3] = span != 0.0f ? 1.0f / span : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Batch buffers

HRESULT Terrain::CreateBatchBuffers() {
    // Releasing first makes a repeated call replace the rings instead of leaking them. It comes
    // before the device test, so a call without a device also leaves no rings behind.
    ReleaseBatchBuffers();
    if (!m_device) return E_FAIL;
    m_indexRing = new RingIndexBuffer();
    m_vertexRing = new RingVertexBuffer();
    const bool indices = m_indexRing->Create(m_device, kIndexRingSize);
    const bool vertices = m_vertexRing->Create(m_device, kVertexRingSize, kVertexBytes, kVertexRingUsage,
                                               kVertexFvf, kVertexRingTail);
    // Both creations have been tried by now, and one failure drops both rings, so the rest of the
    // code finds either a pair or two null pointers.
    if (!indices || !vertices) {
        ReleaseBatchBuffers();
        return E_FAIL;
    }
    return S_OK;
}

void Terrain::ReleaseBatchBuffers() {
    delete m_indexRing;
    delete m_vertexRing;
    m_indexRing = nullptr;
    m_vertexRing = nullptr;
    // The positions and write pointers refer to the rings just deleted, so they go with them.
    m_batchIndexStart = m_batchIndexCount = 0;
    m_batchVertexStart = m_batchVertexCount = 0;
    m_batchIndices = nullptr;
    m_batchVertices = nullptr;
}

// Reserves room for a whole batch in both rings and notes where it starts, which DrawBatch later
// needs. Patches are then written straight into the locked memory. After a failure both write
// pointers are null, which is the sign AddPatchToBatch goes by.
bool Terrain::LockBatch() {
    m_batchIndexCount = 0;
    m_batchVertexCount = 0;
    m_batchIndices = nullptr;
    m_batchVertices = nullptr;
    if (!m_indexRing || !m_vertexRing) return false;
    m_batchIndices = m_indexRing->Lock(kBatchIndices, &m_batchIndexStart);
    m_batchVertices = static_cast<std::uint16_t*>(m_vertexRing->Lock(kBatchVertices, &m_batchVertexStart));
    // One ring may have been locked while the other refused. UnlockBatch lets go of both and
    // clears both pointers, so no patch is written into half a batch.
    if (!m_batchIndices || !m_batchVertices) {
        // A refused lock: this batch's patches are skipped; the next batch tries again.
        UnlockBatch();
        return false;
    }
    return true;
}

// Leaves the counts alone: DrawBatch unlocks first and still needs them for the draw call.
void Terrain::UnlockBatch() {
    if (m_indexRing) m_indexRing->Unlock();
    if (m_vertexRing) m_vertexRing->Unlock();
    m_batchIndices = nullptr;
    m_batchVertices = nullptr;
}

// Unlocks before drawing because Direct3D must not draw from a buffer that is still locked. The
// batch is closed afterwards, so LockBatch has to run again before more patches can be written.
void Terrain::DrawBatch() {
    UnlockBatch();
    // A strip of n indices makes n - 2 triangles. The test skips strips without a triangle and
    // keeps the unsigned subtraction below from wrapping round.
    if (m_batchIndexCount > 2) {
        // The indices count from the first vertex of the batch, and the base vertex argument moves
        // them to where the batch lies in the ring.
        C_Video::GetInstancePtr()->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, INT(m_batchVertexStart), 0,
                                                        m_batchVertexCount, m_batchIndexStart,
                                                        m_batchIndexCount - 2);
        ++m_batchDraws;
    }
    m_batchIndexCount = 0;
    m_batchVertexCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Visibility

void Terrain::ClassifyPatch(TERRAIN_PATCH* patch) {
    // At least 1, so that the upper bound of the clamp below is never under its lower bound of 0,
    // for which std::clamp is undefined.
    const int levels = std::max<int>(m_levelCount, 1);
    // Without culling no distance is measured, so every patch of the pass is classified with the
    // last one that a culled pass left here.
    float d = m_lastCullDistance;
    if (m_cullPatches) {
        const int result = m_camera->IsSphereVisible(patch->sphere, &d);
        m_lastCullDistance = d;
        // A patch outside the frustum enters no list and keeps its old level, and its cleared flag
        // makes AddPatchToBatch pass over it.
        if (result == SPHERE_OUTSIDE) {
            patch->visible = 0;
            patch->morph = 0.0f;
            return;
        }
    }
    patch->distance = d + kDistanceOffset;
    patch->visible = 1;
    // The square root below needs a value of at least 0. The stored distance has already been
    // taken from the unclamped one.
    if (d < 0.0f) d = 0.0f;

    // While the hold is positive, the patch keeps the level and morph it had.
    if (patch->levelHold <= 0) {
        // The whole part is the level and the fraction the morph towards the next one. With base
        // level 1 and distance 112.5, sqrt(2.25) + 1 = 2.5 gives level 2 and morph 0.5. At the
        // highest level the clamp leaves a morph of 0.
        float lambda = std::sqrt(d * kLevelDistanceFactor) + float(patch->baseLevel);
        lambda = std::clamp(lambda, 0.0f, float(levels - 1));
        const float whole = std::floor(lambda);
        patch->level = int(whole);
        patch->morph = lambda - whole;
    }

    // List 0 takes every patch that gets here and lists 1 and 2 split them by water. Lists 3 to 5
    // are the near, middle and far shadow bands.
    m_patchLists[0].push_back(patch);
    m_patchLists[patch->underWater ? 2 : 1].push_back(patch);
    const float d0 = m_shadowDistances[0], d1 = m_shadowDistances[1];
    // The bands overlap by the margin on both sides of each limit, so a patch lying across a limit
    // is drawn in both passes. With limits 100 and 300, a patch at 120 goes into list 3 (145 >
    // 120) and list 4 (55 < 120), but not into list 5.
    if (d0 + kBandMargin > d) m_patchLists[3].push_back(patch);
    if (d0 - kBandMargin < d && d1 + kBandMargin > d) m_patchLists[4].push_back(patch);
    if (d1 - kBandMargin < d) m_patchLists[5].push_back(patch);

    // Grass on the patch is drawn from one level finer than the roughness allows.
    if (d <= TerrainGrass::GetGrassDistance() && !patch->objects.empty() &&
        patch->objects.begin()->first->GetKind() == ITerrainRenderableObj::KIND_GRASS_CHUNK) {
        // Replaces the level chosen above, even a held one, and leaves the morph alone. Base level
        // 1 with four levels gives level 2; the minimum keeps the result inside the table.
        patch->level = std::min(patch->baseLevel + 1, levels - 1);
    }
}

// The steps build on each other: camera matrices, then a level for every patch, then the fixed
// border levels, and last the strip entries. RenderTile and RenderGrass draw from the lists filled
// here.
void Terrain::UpdateVisibility() {
    // Emptied even without patches or camera, so that no pass draws the lists of an earlier frame.
    for (std::vector<TERRAIN_PATCH*>& list : m_patchLists) list.clear();
    if (m_patches && m_camera) {
        // The frustum follows the camera's current matrices.
        m_camera->GetViewProjection(false);
        // The shadow-map pass and orthographic views draw every patch.
        m_cullPatches = !(m_currentPixelShader && m_currentPixelShader == m_psShadowMap.Get()) &&
                        !IsOrthographic(m_camera);
        const std::uint32_t count = m_patchesAcross * m_patchesDown;
        for (std::uint32_t i = 0; i < count; ++i) ClassifyPatch(&m_patches[i]);

        // The border patches meet the far landscape: a fixed level on both sides.
        const int border = m_lodLevels ? m_lodLevels->BorderLevel() : 0;
        // Must follow the classification, whose levels it overwrites, those of grass patches and
        // held patches included. Hidden border patches get the level too.
        for (std::uint32_t a = 0; a < m_patchesAcross; ++a) {
            GetPatch(a, 0)->level = border;
            GetPatch(a, m_patchesDown - 1)->level = border;
        }
        for (std::uint32_t b = 0; b < m_patchesDown; ++b) {
            GetPatch(0, b)->level = border;
            GetPatch(m_patchesAcross - 1, b)->level = border;
        }
        // Runs once the levels of the whole grid are settled, and only for patches that will be
        // drawn. AddPatchToBatch later looks up the strip by the entry chosen here.
        if (m_lodLevels)
            for (TERRAIN_PATCH* patch : m_patchLists[0]) m_lodLevels->SelectPatchEntry(patch);
    }
    m_lightChanged = 0;
    if (m_farTerrain) m_farTerrain->UpdateVisibility();
}

// ---------------------------------------------------------------------------------------------
// Shaders

void Terrain::LoadShaders() {
    if (m_farTerrain) m_farTerrain->ReleaseShaders();
    ReleaseShaders();
    m_vsTerrain = VShader::Create(m_device, kVertexFvf, kShaderFile, "TerrainVS");
    // The order must match kPixelEntries, since the loop pairs the two by index: handle 3,
    // m_psLightDetailNear, gets "TerrainPS_LightDetail_NEAR". A new program needs its place in
    // both lists and a higher kPixelShaderCount.
    TRefPtr<PShader>* handles[kPixelShaderCount] = {
        &m_psNoLight,    &m_psLight,         &m_psLightDetail,       &m_psLightDetailNear, &m_psLightDetailMid,
        &m_psLightDetailFar, &m_psLightDetailMinimap, &m_psLightNear, &m_psLightMid,       &m_psLightFar,
        &m_psWire,       &m_psShadowMap,     &m_psLightSubWater,
    };
    for (int i = 0; i < kPixelShaderCount; ++i)
        *handles[i] = PShader::Create(m_device, kShaderFile, kPixelEntries[i]);
    if (!m_vsTerrain || !m_vsTerrain->GetD3DShader())
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Terrain::LoadShaders", "No terrain vertex program from %s", kShaderFile);
    if (m_farTerrain) m_farTerrain->LoadShaders();
}

const char* const Terrain::kPixelEntries[kPixelShaderCount] = {
    "TerrainPS_NoLight",          "TerrainPS_Light",           "TerrainPS_LightDetail",
    "TerrainPS_LightDetail_NEAR", "TerrainPS_LightDetail_MID", "TerrainPS_LightDetail_FAR",
    "TerrainPS_LightDetail_MINIMAP", "TerrainPS_Light_NEAR",   "TerrainPS_Light_MID",
    "TerrainPS_Light_FAR",        "TerrainPS_Wire",            "TerrainPS_ShadowMap",
    "TerrainPS_Light_SUBWATER",
};

// Kinds 3 to 6 depend on the detail switch; without it kind 3 falls back to the plain light
// program, as do kind 1 and unknown kinds. Kind 8 uses its detail program whatever the switch
// says. The result is null when the chosen program did not compile.
PShader* Terrain::ChoosePixelShader(std::int32_t kind) const {
    const bool detail = m_detailTexturesOn != 0;
    PShader* chosen = m_psLight.Get();
    switch (kind) {
    case 0: chosen = m_psNoLight.Get(); break;
    case 2: chosen = m_psShadowMap.Get(); break;
    case 3: if (detail) chosen = m_psLightDetail.Get(); break;
    case 4: chosen = detail ? m_psLightDetailNear.Get() : m_psLightNear.Get(); break;
    case 5: chosen = detail ? m_psLightDetailMid.Get() : m_psLightMid.Get(); break;
    case 6: chosen = detail ? m_psLightDetailFar.Get() : m_psLightFar.Get(); break;
    case 7: chosen = m_psLightSubWater.Get(); break;
    case 8: chosen = m_psLightDetailMinimap.Get(); break;
    default: break;
    }
    // Comes after the switch and so replaces every kind, the shadow-map one included; RenderTile
    // then binds the ordinary tile textures.
    if (C_Video::GetInstancePtr()->IsWireframe()) chosen = m_psWire.Get();
    return chosen && chosen->GetD3DShader() ? chosen : nullptr;
}

// The far terrain and the grass get the same matrix as the patches, so all three look up the
// shadow map alike.
void Terrain::SetShadowMatrix(const T_Matrix44& matrix) {
    if (ID3DXConstantTable* table = TableOf(m_vsTerrain.Get()); table && m_device)
        table->SetMatrix(m_device, "mShadowMapMatrix", matrix.ToArray().data());
    if (m_farTerrain) m_farTerrain->SetShadowMatrix(matrix);
    TerrainGrass::SetShadowMatrix(matrix);
}

// Stays in force for all later passes until it is set again.
void Terrain::SetPatchList(std::int32_t list) { m_patchList = list; }

// ---------------------------------------------------------------------------------------------
// Passes

std::int32_t Terrain::Render(std::int32_t ignored, std::int32_t kind) {
    C_Video* video = C_Video::GetInstancePtr();
    video->SetZEnable(true);
    video->SetZWrite(true);
    video->SetCulling(true);
    video->SetCullMode(0);

    auto usable = [](PShader* shader) { return shader && shader->GetD3DShader(); };
    // With any of these missing the pass draws nothing and still returns 0. The remaining programs
    // are tested only when chosen, and a missing one ends the pass with E_FAIL.
    if (!m_vsTerrain || !m_vsTerrain->GetD3DShader() || !usable(m_psLight.Get()) || !usable(m_psLightDetail.Get()) ||
        !usable(m_psLightDetailNear.Get()) || !usable(m_psLightDetailMid.Get()) ||
        !usable(m_psLightDetailFar.Get()) || !usable(m_psLightDetailMinimap.Get()) || !m_camera)
        return 0;

    vector3<float> direction = m_camera->target - m_camera->eye;
    const float length = direction.Length();
    // With the eye on the target the direction stays zero instead of being divided by zero.
    if (length > 0.0f) direction = direction * (1.0f / length);
    m_cameraDirection[0] = direction.x;
    m_cameraDirection[1] = direction.y;
    m_cameraDirection[2] = direction.z;

    ID3DXConstantTable* vs = TableOf(m_vsTerrain.Get());
    if (vs) {
        vs->SetMatrix(m_device, "mWorldViewProj", m_camera->GetViewProjection(false)->ToArray().data());
        SetVector(vs, m_device, "vNearPlane", m_camera->zNear, m_camera->zFar, m_camera->fov, m_camera->GetAspect());
        vs->SetFloat(m_device, "fTerrainWidth", m_xzScale * float(kTerrainTileSamples));
        vs->SetFloat(m_device, "fScaleXZ", m_xzScale);
        vs->SetFloat(m_device, "fScaleY", m_yScale);
        SetVector(vs, m_device, "fWaterColorHeight", m_waterColor[0], m_waterColor[1], m_waterColor[2], m_waterLevel);
        const float* fog = video->GetFog();
        // The fog array holds start and end in its first two elements and the colour in the next
        // three.
        SetVector(vs, m_device, "vFogColor", fog[2], fog[3], fog[4], 1.0f);
        float fogParam[4];
        FogParameters(fog[0], fog[1], fogParam);
        vs->SetVector(m_device, "vFogParam", fogParam);
    }
    m_vsTerrain->Set();

    // Kept in a member because RenderTile and SetNextTileTextures go by it, and UpdateVisibility
    // compares it with the shadow-map program to decide about culling.
    m_currentPixelShader = ChoosePixelShader(kind);
    if (!m_currentPixelShader) {
        // The vertex program is already set at this point, so it has to be taken off again before
        // leaving.
        ResetShaders();
        return E_FAIL;
    }
    // The snow factor travels to the pixel program as the fourth component of the light colour.
    m_lightColor[3] = m_snowFactor;
    if (ID3DXConstantTable* ps = TableOf(m_currentPixelShader)) {
        SetVector(ps, m_device, "fWaterColorHeight", m_waterColor[0], m_waterColor[1], m_waterColor[2], m_waterLevel);
        ps->SetVector(m_device, "vLightDir", m_lightDirection);
        ps->SetVector(m_device, "vLightColor", m_lightColor);
        ps->SetVector(m_device, "vAmbientColor", m_ambientColor);
        SetVector(ps, m_device, "CastShadows", m_castShadows, m_castShadows, m_castShadows, m_castShadows);
        ps->SetVector(m_device, "vShadowMapsDistances", m_shadowDistances);
        // View direction minus light direction, brought to length 1: view (0, -1, 0) and light (1,
        // 0, 0) give about (-0.707, -0.707, 0). Equal directions leave a zero vector.
        vector3<float> half{direction.x - m_lightDirection[0], direction.y - m_lightDirection[1],
                            direction.z - m_lightDirection[2]};
        const float halfLength = half.Length();
        if (halfLength > 0.0f) half = half * (1.0f / halfLength);
        SetVector(ps, m_device, "vHalfAngle", half.x, half.y, half.z, 1.0f);
    }
    m_currentPixelShader->Set();

    video->SetBlendMode(0);
    // Set once for the whole pass: every batch of every tile lies in these same two rings and
    // differs only in its start positions.
    video->SetIndices(m_indexRing ? m_indexRing->Get() : nullptr);
    video->SetStreamSource(0, m_vertexRing ? m_vertexRing->Get() : nullptr, kVertexBytes, 0);
    m_device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    SetTextureStages();

    for (int tile = 0; tile < kTerrainTileSlots; ++tile) {
        if (!m_tileDiffuse[tile]) continue;
        m_tileOriginConstant[0] = m_tileOrigins[tile][0];
        m_tileOriginConstant[1] = 0.0f;
        m_tileOriginConstant[2] = m_tileOrigins[tile][1];
        m_tileOriginConstant[3] = 1.0f;
        // Has to be set before RenderTile, because the batches are drawn inside that call with
        // whatever origin is current.
        if (vs) vs->SetVector(m_device, "vOrigin", m_tileOriginConstant);
        RenderTile(tile);
    }

    ClearNextTileTextures();

    if (m_farTerrain && m_drawFarTerrain) m_farTerrain->Render(ignored, kind);

    video->ResetRenderStates();
    ResetShaders();
    return 0;
}

void Terrain::SetTextureStages() {
    C_Video* video = C_Video::GetInstancePtr();
    IDirect3DDevice9* device = m_device;
    // Diffuse and normal maps are clamped so that filtering at a tile's edge does not bring in
    // texels from the opposite edge.
    video->SetTextureClamp(0, true);
    video->SetTextureClamp(1, true);
    video->SetTextureClamp(2, false);
    // The shadow map: outside its border everything is lit (red and green full). Its texels are
    // depth codes, which a blend of neighbours would garble: nearest texel only.
    device->SetSamplerState(3, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(3, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    video->SetTextureAddress(3, D3DTADDRESS_BORDER);
    device->SetSamplerState(3, D3DSAMP_BORDERCOLOR, 0x00FFFF00);
    device->SetSamplerState(3, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
    device->SetSamplerState(4, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(4, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(4, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    video->SetTextureClamp(4, true);
    device->SetSamplerState(6, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(6, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    video->SetTextureClamp(6, false);
    device->SetSamplerState(6, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
    // Only the first environment texture is used; with none loaded the stage is emptied.
    video->SetTexture(4, m_environmentTextures.empty() ? nullptr : TextureOf(m_environmentTextures[0].Get()));
    video->SetTexture(5, TextureOf(m_detailLookUp.Get()));
    // The next tiles' diffuse textures (stages 6 and 7): filtered like the tile's own.
    device->SetSamplerState(6, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(7, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(7, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(7, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    video->SetTextureClamp(7, true);
}

// A tile's last row and column of quads reach the first samples of the tiles after it along x and
// z, which only their textures hold: their diffuse textures go to stages 6 and 7 (the tile's own
// where the map has no such tile, whose edge the pixel shader then holds as before).
void Terrain::SetNextTileTextures(std::int32_t tile) {
    C_Video* video = C_Video::GetInstancePtr();
    // Tiles are numbered eight to a row along x: tile 10 is tx 2, tz 1, with neighbours 11 and 18.
    // The test against 8 keeps tile 7 from taking tile 8, the first of the next row, as its
    // neighbour along x.
    const std::int32_t tx = tile % 8, tz = tile / 8;
    const bool hasX = tx + 1 < 8 && tx + 1 < std::int32_t(m_tilesAlongX) && m_tileDiffuse[tile + 1];
    const bool hasZ = tz + 1 < 8 && tz + 1 < std::int32_t(m_tilesAlongZ) && m_tileDiffuse[tile + 8];
    video->SetTexture(6, TextureOf(m_tileDiffuse[hasX ? tile + 1 : tile].Get()));
    video->SetTexture(7, TextureOf(m_tileDiffuse[hasZ ? tile + 8 : tile].Get()));
    if (ID3DXConstantTable* ps = TableOf(m_currentPixelShader))
        SetVector(ps, m_device, "vNextTiles", hasX ? 1.0f : 0.0f, hasZ ? 1.0f : 0.0f, 0.0f, 0.0f);
}

void Terrain::ClearNextTileTextures() {
    C_Video* video = C_Video::GetInstancePtr();
    video->SetTexture(6, nullptr);
    video->SetTexture(7, nullptr);
}

// A tile needs both its diffuse and its normal map. Render ignores the failure, so such a tile is
// left out and the others are still drawn.
std::int32_t Terrain::RenderTile(std::int32_t tile) {
    if (tile < 0 || tile >= kTerrainTileSlots || !m_tileDiffuse[tile] || !m_tileNormal[tile]) return E_FAIL;
    C_Video* video = C_Video::GetInstancePtr();
    // The shadow pass writes depth codes, so it needs the code texture in stage 0 and none of the
    // tile's own.
    if (m_currentPixelShader && m_currentPixelShader == m_psShadowMap.Get()) {
        CResourceManager* resources = GetResourceManager();
        TRefPtr<CTexture> code = resources ? resources->GetShadowDepthCodeTexture() : TRefPtr<CTexture>();
        video->SetTexture(0, TextureOf(code.Get()));
    } else {
        video->SetTexture(0, TextureOf(m_tileDiffuse[tile].Get()));
        video->SetTexture(1, TextureOf(m_tileNormal[tile].Get()));
        if (m_tileDetailID[tile]) video->SetTexture(2, TextureOf(m_tileDetailID[tile].Get()));
        SetNextTileTextures(tile);
    }

    // The result can be ignored, because AddPatchToBatch tries the lock again when it finds no
    // write pointers.
    LockBatch();
    // Any selector outside 1 to 5 means the full list 0.
    const int selector = m_patchList;
    const std::vector<TERRAIN_PATCH*>& list =
        m_patchLists[selector >= 1 && selector <= 5 ? selector : 0];
    for (TERRAIN_PATCH* patch : list)
        if (patch->tile == tile) AddPatchToBatch(patch, false);
    // Draws the last, partly filled batch, which would otherwise be lost. When nothing was
    // collected the flush does not unlock, hence the separate unlock after it.
    AddPatchToBatch(nullptr, true);
    UnlockBatch();
    return 0;
}

void Terrain::AddPatchToBatch(TERRAIN_PATCH* patch, bool flush) {
    if (flush) {
        if (m_batchIndexCount > 0) DrawBatch();
        return;
    }
    if (!patch || !patch->visible || !m_lodLevels || !m_heights) return;
    const TERRAIN_LOD_STRIP* entry = m_lodLevels->GetEntry(std::uint32_t(patch->stripEntry));
    if (!entry || entry->indexCount == 0) return;
    const std::uint32_t c = entry->indexCount, v = entry->vertexCount;
    // The comparison draws as soon as a limit would be reached, not just passed, and does so
    // before anything of this patch is written; a strip is therefore never split between two
    // batches.
    if (m_batchIndexCount + c >= kBatchIndices || m_batchVertexCount + v >= kBatchVertices) {
        DrawBatch();
        LockBatch();
    }
    // A batch the rings refused is tried again; while they refuse, nothing is written. An entry
    // larger than a whole batch is never written.
    if (!m_batchIndices || !m_batchVertices) LockBatch();
    if (!m_batchIndices || !m_batchVertices || c > kBatchIndices || v > kBatchVertices) return;

    // Taken before the vertex count moves on, since the indices of this patch are counted from
    // here.
    const std::uint32_t base = m_batchVertexCount;
    // Neighbouring patches share their border samples, so they start one less than the patch size
    // apart: with 33 samples a side, column 2 starts at sample 64.
    const std::uint32_t step = std::uint32_t(m_patchSize) - 1;
    const std::uint32_t column0 = std::uint32_t(patch->column) * step, row0 = std::uint32_t(patch->row) * step;
    std::uint16_t* out = m_batchVertices + std::size_t(m_batchVertexCount) * 4;
    for (std::uint32_t i = 0; i < v; ++i) {
        const TERRAIN_LOD_VERTEX& lv = entry->vertices[i];
        out[0] = std::uint16_t(column0 + lv.x);
        out[1] = std::uint16_t(row0 + lv.y);
        // The raw sample is copied, and the vertex program gets the height scale as fScaleY. With
        // firstSample 1000 and rows of 513, vertex (3, 2) reads sample 1000 + 2 * 513 + 3 = 2029.
        out[2] = m_heights[std::size_t(patch->firstSample) + std::size_t(lv.y) * m_rowLength + lv.x];
        out += 4;
    }
    m_batchVertexCount += v;
    std::uint16_t* indices = m_batchIndices + m_batchIndexCount;
    // Entry index 5 with 120 vertices already in the batch becomes 125. No joining indices are
    // added, so the triangles between two patches are whatever the end of one strip and the start
    // of the next make.
    for (std::uint32_t i = 0; i < c; ++i) indices[i] = std::uint16_t(entry->indices[i] + base);
    m_batchIndexCount += c;
}

// Goes through list 0 whatever list SetPatchList has chosen. BeginPass is left out when no patch
// is visible, but EndPass runs every time.
void Terrain::RenderGrass(std::int32_t a, std::int32_t b) {
    if (!m_patchLists[0].empty()) {
        TerrainGrass::BeginPass(a, b);
        // The stored distance already contains the offset of 20, so with a grass distance of 100
        // the reach of 136 admits patches up to a measured distance of 116.
        const float reach = TerrainGrass::GetGrassDistance() + kGrassDrawMargin;
        for (TERRAIN_PATCH* patch : m_patchLists[0]) {
            if (patch->distance > reach || patch->objects.empty()) continue;
            for (const auto& [object, unused] : patch->objects) {
                (void)unused;
                // The kind test is what makes the downcast below valid, since a patch may hold
                // renderable objects of other kinds.
                if (object->GetKind() == ITerrainRenderableObj::KIND_GRASS_CHUNK)
                    TerrainGrass::DrawChunk(static_cast<TERRAIN_GRASS_CHUNK*>(object));
            }
        }
    }
    TerrainGrass::EndPass();
}

}  // namespace S3D
