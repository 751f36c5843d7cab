// Forest rendering: the effect's macros, techniques and parameters, and the per-frame passes
// (branches, leaf cards, leaf meshes, fronds, billboards, horizontal billboards) drawn from the
// four shared buffers and the cull engine's billboard buffers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Comun/LoosePath.h"
#include "Engine/Terrain/ForestTexture.h"
#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeForestParams.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Platform/D3D9/Device.h"

namespace {

// CSpeedTreeRT::GetCameraAngles gives degrees while the effect takes radians. Negative angles are
// moved up by kTwoPi, so -90 degrees becomes -1.571 and then 4.712.
constexpr float kDegToRad = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;

// The order has to match the Technique enum followed by the same eight for shadows, since Slot()
// adds kShadowOffset to get the index: leaf cards are entry 2, and 2 + 8 = 10 is
// "LeafCardsShadows".
const char* const kTechniqueNames[CSpeedTreeForest::kTechniqueCount] = {
    "Branches",        "Fronds",        "LeafCards",        "LeafMeshes",        "Billboards1",
    "Billboards2",     "HorzBillboards", "Overlay",         "BranchesShadows",   "FrondsShadows",
    "LeafCardsShadows", "LeafMeshesShadows", "Billboards1Shadows", "Billboards2Shadows", "HorzBillboardsShadows",
    "OverlayShadows"};

IDirect3DBaseTexture9* TextureOf(const CForestTexture* t) { return t ? t->Get() : nullptr; }

// Null when the slot holds no texture. The branch pass then puts one of the built-in textures in
// its place.
IDirect3DBaseTexture9* ModelTexture(const CSpeedTreeWrapper& model, int slot) {
    const CTexture* texture = model.GetTexture(slot);
    return texture ? texture->GetD3DTexture() : nullptr;
}

// A zero vector is left as it is, which avoids a division by zero. Dot products taken from it then
// come out as 0.
void Normalise(float v[3]) {
    const float s = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (s > 0.0f)
        for (int i = 0; i < 3; ++i) v[i] /= s;
}

// The buffer's layout as a vertex format: position of 3 or 4 floats, the normal, then each used
// texture layer with its size. Uploads vertices that changed since the last upload.
bool BindBuffer(IDirect3DDevice9* device, CIdvInterleavedBuffer& buffer, bool indexed) {
    // False means that nothing was bound, so the caller has to skip its draw.
    if (!device || buffer.GetVertexCount() == 0) return false;
    // Vertices are uploaded when they changed or when no vertex buffer exists yet. A failed upload
    // ends the call before any device state is touched.
    if ((buffer.IsDirty() || !buffer.GetVertexBuffer()) && !buffer.FinishVertices(device)) return false;
    DWORD fvf = buffer.GetPositionSize() == 4 ? D3DFVF_XYZW : D3DFVF_XYZ;
    if (buffer.HasNormals()) fvf |= D3DFVF_NORMAL;
    // Counts only the layers in use, so the texture coordinate sets are numbered without gaps:
    // layer sizes 4, 0, 2 give set 0 with four floats and set 1 with two.
    unsigned sets = 0;
    for (int layer = 0; layer < CIdvInterleavedBuffer::kLayers; ++layer) {
        const int size = buffer.GetLayerSize(layer);
        if (size <= 0) continue;
        fvf |= size == 1 ? D3DFVF_TEXCOORDSIZE1(sets)
               : size == 2 ? D3DFVF_TEXCOORDSIZE2(sets)
               : size == 3 ? D3DFVF_TEXCOORDSIZE3(sets)
                           : D3DFVF_TEXCOORDSIZE4(sets);
        ++sets;
    }
    // The number of sets has its own bit field in the format. Without it the size bits above would
    // describe sets the device does not know of.
    fvf |= sets << D3DFVF_TEXCOUNT_SHIFT;
    // Setting a vertex format also replaces the vertex declaration left by the instanced passes,
    // so billboards can follow them directly.
    device->SetFVF(fvf);
    device->SetStreamSource(0, buffer.GetVertexBuffer(), 0, static_cast<UINT>(buffer.GetStride()));
    if (indexed) device->SetIndices(buffer.GetIndexBuffer());
    return true;
}

// A tree's placement in the instance stream: position and scale, rotation (sin, cos, -sin) and
// wind matrix offset, and the alpha test value of the level drawn, read by the programs as the
// fifth, sixth and seventh texture coordinates.
constexpr unsigned kInstanceFloats = 9;
// 9 floats of 4 bytes make 36 bytes a tree. The offsets 0, 16 and 32 in InstancedElements and the
// order of the values written by PrepareTreeBatches depend on this layout.
constexpr UINT kInstanceStride = kInstanceFloats * sizeof(float);

// The buffer's vertex layout (as BindBuffer's format lays it out) followed by the instance stream.
std::vector<D3DVERTEXELEMENT9> InstancedElements(const CIdvInterleavedBuffer& buffer) {
    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = 0;
    // Each element starts where the one before it ended. A three-float position sits at 0, the
    // normal at 12, a first four-float layer at 24 and the next layer at 40.
    const auto add = [&](BYTE type, BYTE usage, BYTE index) {
        elements.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + D3DDeclTypeSize(type));
    };
    add(buffer.GetPositionSize() == 4 ? D3DDECLTYPE_FLOAT4 : D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    if (buffer.HasNormals()) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    BYTE sets = 0;
    for (int layer = 0; layer < CIdvInterleavedBuffer::kLayers; ++layer) {
        const int size = buffer.GetLayerSize(layer);
        if (size <= 0) continue;
        add(static_cast<BYTE>(size == 1 ? D3DDECLTYPE_FLOAT1 : size == 2 ? D3DDECLTYPE_FLOAT2
                              : size == 3 ? D3DDECLTYPE_FLOAT3 : D3DDECLTYPE_FLOAT4),
            D3DDECLUSAGE_TEXCOORD, sets++);
    }
    // The tree's own data takes texture coordinate indices 4 to 6 on stream 1, so the buffer's
    // layers have to stay within 0 to 3: one declaration cannot hold the same usage and index
    // twice.
    elements.push_back({1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 4});
    elements.push_back({1, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 5});
    elements.push_back({1, 32, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 6});
    elements.push_back(D3DDECL_END());
    return elements;
}

// The level and alpha test value each part of a tree draws with; at most two (the leaves fade
// from one level into the next).
int TreePartLevels(const CTreeInstance& tree, int part, int levels[2], float alphas[2]) {
    // The case numbers follow kPartBranches and kPartFronds, and both kinds of leaves share the
    // default case. Renumbering the part enum means changing them here too.
    switch (part) {
        case 0: levels[0] = tree.GetBranchLevel(), alphas[0] = tree.GetBranchAlpha(); return 1;
        case 1: levels[0] = tree.GetFrondLevel(), alphas[0] = tree.GetFrondAlpha(); return 1;
        default: {
            int n = 0;
            for (int which = 0; which < 2; ++which) {
                // Level 255 marks a leaf slot that is not drawn. The slots in use are packed to
                // the front, so a tree with only its second slot in use returns 1 with that slot's
                // values at index 0.
                if (tree.GetLeafLevel(which) == 255) continue;
                levels[n] = tree.GetLeafLevel(which);
                alphas[n] = tree.GetLeafAlpha(which);
                ++n;
            }
            return n;
        }
    }
}

}  // namespace

// ---- Effect set-up

bool CSpeedTreeForest::InitFx() {
    // This list owns the strings that the D3DXMACRO array below points into, so it has to stay
    // unchanged until the effect has been compiled.
    std::vector<std::pair<std::string, std::string>> macros;
    const char* dontCare = "Doesn't matter";
    for (const char* name : {"IDV_DIRECTX9", "BRANCH_DETAIL_LAYER", "UPVECTOR_POS_Y"}) macros.push_back({name, dontCare});
    // -1 in either fog distance leaves fog out of the compiled effect. SetFog calls made later
    // change only the parameter values, and the macro is decided again at the next InitFx.
    if (m_fogStart != -1.0f && m_fogEnd != -1.0f) macros.push_back({"USE_FOG", dontCare});
    for (const char* name : {"SELF_SHADOW_LAYER", "BILLBOARD_NORMAL_MAPPING", "HORZ_BILLBOARDS", "BRANCH_NORMAL_MAPPING",
                             "FROND_NORMAL_MAPPING", "LEAF_NORMAL_MAPPING", "INTERMEDIATE_FRONDBRANCH_FADING"})
        macros.push_back({name, dontCare});
    // The wind's counts are compiled into the effect, so the wind has to be set up before this
    // call, and other counts need the effect built again.
    macros.push_back({"NUM_WIND_MATRICES", std::to_string(m_wind.GetNumWindMatrices())});
    std::printf("Number of wind matrices: %d\n", static_cast<int>(m_wind.GetNumWindMatrices()));
    macros.push_back({"MAX_NUM_LEAF_ANGLES", std::to_string(m_wind.GetNumLeafAngleMatrices())});
    // Four floats describe one image, and at least one image is reported: no coordinates give 4 /
    // 4 = 1, while 32 floats give 8.
    const int images = (m_360TexCoords.size() < 4 ? 4 : static_cast<int>(m_360TexCoords.size())) / 4;
    macros.push_back({"NUM_360_IMAGES", std::to_string(images)});
    std::printf("\n[%d] 360 billboards found\n", images);
    // Without a loaded model there is nothing to share the images between.
    m_360Billboards = !m_models.empty() && images / GetModelCount() > 1;
    // The flag comes from an integer division of images by models. 8 images for 2 models give 4
    // each and switch the feature on; 5 images for 3 models give 1 and leave it off.
    if (m_360Billboards) macros.push_back({"SUPPORT_360_BILLBOARDS", dontCare});
    m_macroNames.clear();
    std::vector<D3DXMACRO> list;
    for (const auto& m : macros) {
        m_macroNames.push_back(m.first);
        list.push_back({m.first.c_str(), m.second.c_str()});
    }
    // D3DX finds the end of the macro array by this pair of null pointers.
    list.push_back({nullptr, nullptr});

    // The file is found from the working folder as the game names it; the working folder stays.
    std::string local;
    std::string error;
    ID3DXEffect* effect = nullptr;
    if (!ResolveLoosePath(m_effectPath.c_str(), &local)) {
        error = "Shader file [" + m_effectPath + "] does not exist";
    } else {
        // The compiler may fill this buffer with warnings even when it succeeds, so it is released
        // on both paths. The text is copied into error before that happens.
        ID3DXBuffer* errors = nullptr;
        if (FAILED(D3DXCreateEffectFromFileA(SpeedTreeGetDevice(), local.c_str(), list.data(), nullptr, 0, nullptr,
                                             &effect, &errors)))
            error = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "no device";
        if (errors) errors->Release();
    }
    if (!effect) {
        SpeedTreeErrorBox("SpeedTree ERROR", "Failed to load FX file [%s]: %s\n", m_effectPath.c_str(), error.c_str());
        return false;
    }
    // The old effect is let go only once the new one exists, so a failed load leaves the previous
    // effect and its handles in use. The forest holds one reference to m_effect.
    if (m_effect) m_effect->Release();
    m_effect = effect;
    // A new effect may fail in other techniques, so each one may be reported once again.
    m_beginFailuresSaid = 0;
    // A technique the effect does not have gives a null handle, which BeginTechnique treats as a
    // failure.
    for (int i = 0; i < kTechniqueCount; ++i) m_techniques[i] = m_effect->GetTechniqueByName(kTechniqueNames[i]);
    const std::string file = m_effect->GetName();
    Params& p = *m_params;
    // Binds a parameter to its variable in the new effect. Handles belong to the effect they were
    // taken from, so each one has to be looked up again after a load.
    auto find = [&](CSpeedTreeFxParam& param, const char* name) { param.Find(m_effect, file, name); };
    find(p.modelViewProj, "g_mModelViewProj");
    find(p.lightDir, "g_vLightDir");
    // Both light colour parameters name the same effect variable, and Render sets the two to the
    // same colour.
    find(p.lightDiffuse[0], "g_vLightDiffuse");
    find(p.lightDiffuse[1], "g_vLightDiffuse");
    find(p.fogColor, "g_vFogColor");
    find(p.fogParams, "g_vFogParams");
    find(p.windMatrices, "g_amWindMatrices");
    find(p.selfShadowMotion, "g_vSelfShadowMotion");
    find(p.selfShadowMap, "g_tSelfShadowMap");
    find(p.compositeDiffuseLeafMap, "g_tCompositeDiffuseLeafMap");
    find(p.compositeNormalLeafMap, "g_tCompositeNormalLeafMap");
    find(p.shadowMap, "g_tShadowMap");
    find(p.billboardDiffuseMap, "g_tBillboardDiffuseMap");
    find(p.billboardNormalMap, "g_tBillboardNormalMap");
    find(p.branchDiffuseMap, "g_tBranchDiffuseMap");
    find(p.branchNormalMap, "g_tBranchNormalMap");
    find(p.branchDetailMap, "g_tBranchDetailMap");
    find(p.materialAmbient, "g_vMaterialAmbient");
    find(p.materialDiffuse, "g_vMaterialDiffuse");
    find(p.diffuseScale, "g_fDiffuseScale");
    find(p.treePos, "g_vTreePos");
    find(p.treeRotationTrig, "g_vTreeRotationTrig");
    find(p.treeScale, "g_fTreeScale");
    find(p.windMatrixOffset, "g_fWindMatrixOffset");
    find(p.branchLodValues, "g_vBranchLodValues");
    find(p.cameraAngles, "g_vCameraAngles");
    find(p.cameraAzimuthTrig, "g_vCameraAzimuthTrig");
    // Both entries of each pair reach the same effect variable. What the leaf mesh pass uploads
    // replaces the leaf card values, and billboard pass 1 replaces those of pass 0, so each pass
    // uploads its own values before drawing.
    for (int i = 0; i < 2; ++i) {
        find(p.leafAngles[i], "g_avLeafAngles");
        find(p.leafAngleScalars[i], "g_vLeafAngleScalars");
        find(p.specialAzimuth[i], "g_fSpecialAzimuth");
        find(p.bbNormals[i], "g_amBBNormals");
        find(p.bbBinormals[i], "g_amBBBinormals");
        find(p.bbTangents[i], "g_amBBTangents");
    }
    find(p.leafLightingAdjust, "g_fLeafLightingAdjust");
    find(p.texCoords360, "g_v360TexCoords");
    find(p.billboardLightAdjust, "g_fBillboardLightAdjust");
    find(p.billboardFadeValue, "g_fBillboardFadeValue");
    find(p.ambientScale, "g_fAmbientScale");
    find(p.overlayColor, "g_vOverlayColor");
    return true;
}

// ---- Render

void CSpeedTreeForest::SetAlphaRef(float value) {
    if (IDirect3DDevice9* device = SpeedTreeGetDevice()) {
        // The fraction is cut off and the result held within 0 to 255: 84.7 becomes 84, -3 becomes
        // 0 and 300 becomes 255.
        device->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(std::clamp(static_cast<int>(value), 0, 255)));
        // Only alpha above the reference passes, so a reference of 0 rejects just the fully
        // transparent pixels.
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    }
}

// Starts pass 0 of the technique in this slot. EndTechnique may follow only when this returned
// true, so callers leave at once on false.
bool CSpeedTreeForest::BeginTechnique(int slot) {
    // Recorded before the attempt, so the trace also lists techniques that failed to start.
    m_techniqueTrace.push_back(slot);
    UINT passes = 0;
    if (!m_effect || !m_techniques[slot] || FAILED(m_effect->SetTechnique(m_techniques[slot])) ||
        FAILED(m_effect->Begin(&passes, 0)) || FAILED(m_effect->BeginPass(0))) {
        // Said once per technique until the effect loads again: a missing effect fails every
        // draw of every frame, and the log would hold nothing else.
        const std::uint32_t bit = 1u << slot;
        // One bit per slot is enough, as the 16 slots fit into the 32 bits of the mask.
        if (!(m_beginFailuresSaid & bit)) {
            m_beginFailuresSaid |= bit;
            SpeedTreeErrorBox("SpeedTree ERROR", "CIdvTechnique::Begin() failed for [%s]", kTechniqueNames[slot]);
        }
        return false;
    }
    return true;
}

// Closes what a successful BeginTechnique opened. The effect has one active technique at a time,
// so the slot is not needed to end it.
void CSpeedTreeForest::EndTechnique(int /*slot*/) {
    if (!m_effect || FAILED(m_effect->EndPass()) || FAILED(m_effect->End()))
        SpeedTreeErrorBox("SpeedTree ERROR", "CIdvTechnique::End() failed\n");
}

// A visible list ends at its first null entry, so a null at the front counts as empty. The loops
// over the trees stop at a null in the same way.
bool CSpeedTreeForest::ModelDraws(int model, bool has) const {
    const auto& list = m_visible[model];
    return has && !list.empty() && list.front() != nullptr;
}

void CSpeedTreeForest::Render(std::uint32_t flags) {
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    if (!device) return;
    // Has to be set before any pass runs, because Slot() reads it to choose between the normal and
    // the shadow techniques.
    m_shadowPass = (flags & kRenderShadows) != 0;
    m_techniqueTrace.clear();
    float light[16];
    // Only the three ambient values at 6 to 8 are replaced. The other attributes are read first
    // and written back unchanged.
    if (CSpeedTreeRT::GetLightAttributes(0, light)) {
        std::copy(m_ambient, m_ambient + 3, light + 6);
        CSpeedTreeRT::SetLightAttributes(0, light);
    }
    device->SetRenderState(D3DRS_ALPHATESTENABLE, m_alphaTesting && !m_wireframe);
    device->SetRenderState(D3DRS_FILLMODE, m_wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    Params& p = *m_params;
    // These values are the same for all passes of the frame, so they are set once before the first
    // technique begins.
    p.lightDiffuse[0].Set3fv(m_lightColour);
    p.lightDiffuse[1].Set3fv(m_lightColour);
    p.lightDir.Set3fv(m_lightDirection);
    p.modelViewProj.SetModelviewProjectionMatrix(m_modelViewProj);
    p.fogColor.Set4fv(m_fogColour);
    // The third value is the length of the fog range: the defaults 300 and 2000 give 1700.
    p.fogParams.Set3f(m_fogStart, m_fogEnd, m_fogEnd - m_fogStart);
    UploadWindMatrices();
    // All near parts share one instance stream, so it is filled once, before the first of them
    // draws. The result can be ignored: a failure empties the batch lists, and the passes then
    // find nothing to draw.
    if (flags & (kRenderBranches | kRenderLeaves | kRenderFronds)) PrepareTreeBatches(device, flags);
    // The near trees test alpha against their own values (the instance stream's); the device's
    // test passes all but nothing.
    SetAlphaRef(0.0f);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    if (flags & kRenderBranches) {
        // The flag is set together with the map, so it tells what is bound when the calls of
        // SetSelfShadow for each model begin.
        p.selfShadowMap.SetTexture(TextureOf(m_selfShadowMap));
        m_selfShadowBound = true;
        RenderBranches();
    }
    p.compositeDiffuseLeafMap.SetTexture(TextureOf(m_leafMaps[0]));
    // With normal mapping off, the flat normal texture takes the map's place, so the same
    // technique serves both settings.
    p.compositeNormalLeafMap.SetTexture(TextureOf(m_normalMapping ? m_leafMaps[2] : m_flatNormal));
    p.shadowMap.SetTexture(TextureOf(m_shadowTable));
    // Leaves, fronds and billboards are drawn from both sides, unlike the branches above. The
    // state stays this way when Render returns.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    if (flags & kRenderLeaves) {
        RenderLeafCards();
        RenderLeafMeshes();
    }
    if (flags & kRenderFronds) {
        // Set again here so that the fronds start from the same state whether or not branches were
        // drawn and whatever the last branch model chose.
        p.selfShadowMap.SetTexture(TextureOf(m_selfShadowMap));
        m_selfShadowBound = true;
        RenderFronds();
    }
    device->SetTexture(1, nullptr);
    if (flags & kRenderBillboards) {
        p.billboardDiffuseMap.SetTexture(TextureOf(m_billboardMaps[0]));
        p.billboardNormalMap.SetTexture(TextureOf(m_billboardMaps[2]));
        UpdateBillboardLightAdjust();
        // The count is in groups of four floats, so 32 floats are passed as 8 vectors. An empty
        // list uploads nothing.
        if (!m_360TexCoords.empty())
            p.texCoords360.SetVectorArray(m_360TexCoords.data(), static_cast<unsigned int>(m_360TexCoords.size() / 4));
        RenderBillboards(0);
        if (m_360Billboards) RenderBillboards(1);
        if (!(flags & kRenderNoHorzBillboards)) RenderHorzBillboards();
    }
    // The billboard passes leave their higher reference value behind, so it is put back to 0 for
    // whatever is drawn next.
    SetAlphaRef(0.0f);
}

// Draws every model that has branches and a visible tree under one technique. The technique starts
// at the first such model, so a frame without branches costs no effect calls.
void CSpeedTreeForest::RenderBranches() {
    if (m_branchBuffer.GetVertexCount() == 0 || m_branchBuffer.GetIndexCount() == 0) return;
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    Params& p = *m_params;
    const int slot = Slot(kBranches);
    bool begun = false;
    for (int m = 0; m < GetModelCount(); ++m) {
        CSpeedTreeWrapper* model = m_models[static_cast<std::size_t>(m)];
        if (!ModelDraws(m, model->HasBranches())) continue;
        if (!begun) {
            // Nothing has been bound at this point, so leaving here needs no clean-up.
            if (!BeginTechnique(slot)) return;
            begun = true;
            BindInstancedBuffer(device, m_branchBuffer, kPartBranches);
        }
        IDirect3DBaseTexture9* diffuse = ModelTexture(*model, 0);
        IDirect3DBaseTexture9* detail = ModelTexture(*model, 1);
        IDirect3DBaseTexture9* normal = ModelTexture(*model, 2);
        // Each map gets a neutral built-in texture when the model has none. Otherwise the previous
        // model's texture would stay bound.
        p.branchDiffuseMap.SetTexture(diffuse ? diffuse : TextureOf(m_white));
        p.branchNormalMap.SetTexture(m_normalMapping && normal ? normal : TextureOf(m_flatNormal));
        p.branchDetailMap.SetTexture(detail ? detail : TextureOf(m_noDetail));
        const CSpeedTreeWrapper::SMaterial& material = model->GetBranchMaterial();
        p.materialAmbient.Set3fv(material.ambient);
        p.materialDiffuse.Set3fv(material.diffuse);
        const CSpeedTreeRT::SLightShaderParams& light = model->GetLightShaderParams();
        // Entry 0 scales all parts of the model, and entry 1 the branches. The frond pass uses
        // entry 2 and both leaf passes entry 3 in the same product, so 2.0 * 0.5 * 1.0 gives 1.0.
        p.diffuseScale.Set1f(light[1] * light[0] * m_lightScale);
        SetSelfShadow(model->HasBranchSelfShadow());
        DrawTreeStrips(m, false, m_branchBuffer);
    }
    // Instancing is undone before the technique closes, and neither call is made when no model
    // started the pass.
    if (begun) {
        EndInstancing(device);
        EndTechnique(slot);
    }
}

// The visible trees of model m in batches of one level and alpha test value: one instanced strip
// draw of the branch or frond geometry per batch.
void CSpeedTreeForest::DrawTreeStrips(int m, bool fronds, const CIdvInterleavedBuffer& buffer) {
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    Params& p = *m_params;
    const CSpeedTreeWrapper* model = m_models[static_cast<std::size_t>(m)];
    const auto& data = model->GetDrawData();
    const auto& starts = fronds ? data.m_pFrondStripStart : data.m_pBranchStripStart;
    const auto& lengths = fronds ? data.m_pFrondStripLengths : data.m_pBranchStripLengths;
    const float fade = fronds ? model->GetFrondFade() : model->GetBranchFade();
    for (const TreeBatch& batch : m_treeBatches[fronds ? kPartFronds : kPartBranches]) {
        // The list covers all models, while textures and materials are set for one at a time, so
        // only this model's batches may be drawn now.
        if (batch.model != m) continue;
        const int lod = batch.level;
        // Skips a level the model has no strip for; the start and length lists are indexed by
        // level.
        if (lod < 0 || lod >= static_cast<int>(starts.size())) continue;
        const int start = starts[static_cast<std::size_t>(lod)], count = lengths[static_cast<std::size_t>(lod)];
        // A strip of n indices makes n - 2 triangles: 50 indices give 48, and 2 or fewer give
        // none.
        if (count <= 2) continue;
        // The whole batch fades by the level-of-detail value of its first tree, since one draw can
        // take only one value of an effect parameter.
        p.branchLodValues.Set2f(batch.lod, fade);
        // Parameters changed between BeginPass and EndPass reach the device only through this
        // call. It also carries the textures and materials the caller set for the model.
        m_effect->CommitChanges();
        DrawBatch(device, batch, D3DPT_TRIANGLESTRIP, static_cast<UINT>(buffer.GetVertexCount()), static_cast<UINT>(start),
                  static_cast<UINT>(count - 2));
    }
}

// Groups the visible trees by part, model and level in two rounds: the first finds the levels and
// counts their trees, the second writes the trees batch by batch. Trees at levels 0, 1, 0 give a
// level 0 batch with first 0 and count 2, then a level 1 batch with first 2 and count 1.
bool CSpeedTreeForest::PrepareTreeBatches(IDirect3DDevice9* device, std::uint32_t flags) {
    m_instanceData.clear();
    const bool parts[kPartCount] = {(flags & kRenderBranches) != 0, (flags & kRenderFronds) != 0,
                                    (flags & kRenderLeaves) != 0, (flags & kRenderLeaves) != 0};
    unsigned instances = 0;
    const bool alphaTest = m_alphaTesting && !m_wireframe;
    for (int part = 0; part < kPartCount; ++part) {
        std::vector<TreeBatch>& batches = m_treeBatches[part];
        // Cleared even for parts this render leaves out, so no batch of an earlier frame can point
        // into the new stream.
        batches.clear();
        if (!parts[part]) continue;
        for (int m = 0; m < GetModelCount(); ++m) {
            const CSpeedTreeWrapper* model = m_models[static_cast<std::size_t>(m)];
            const bool has = part == kPartBranches ? model->HasBranches()
                             : part == kPartFronds ? model->HasFronds()
                             : part == kPartLeafCards ? model->HasLeafCards()
                                                      : model->HasLeafMeshes();
            if (!ModelDraws(m, has)) continue;
            // The model's batches in the order their first trees come in the visible list.
            const std::size_t firstBatch = batches.size();
            for (CTreeInstance* tree : m_visible[m]) {
                if (!tree) break;
                int levels[2];
                float alphas[2];
                const int n = TreePartLevels(*tree, part, levels, alphas);
                for (int i = 0; i < n; ++i) {
                    // A level the tree draws twice is drawn once, with the lower value.
                    if (i == 1 && levels[1] == levels[0]) continue;
                    // The search begins at this model's first batch. From 0 it could match the
                    // same level of another model, whose geometry is different.
                    std::size_t k = firstBatch;
                    while (k < batches.size() && batches[k].level != levels[i]) ++k;
                    if (k == batches.size()) {
                        TreeBatch batch;
                        batch.model = m;
                        batch.level = levels[i];
                        batch.lod = tree->GetLod();
                        batches.push_back(batch);
                    }
                    // This count has to equal the number of placements the second round writes for
                    // the batch, or the following batches would draw the wrong trees. Both rounds
                    // therefore take a tree once per level.
                    ++batches[k].count;
                }
            }
            // Each batch's trees together in the stream, in the visible list's order.
            for (std::size_t k = firstBatch; k < batches.size(); ++k) {
                TreeBatch& batch = batches[k];
                batch.first = instances;
                for (CTreeInstance* tree : m_visible[m]) {
                    if (!tree) break;
                    int levels[2];
                    float alphas[2];
                    const int n = TreePartLevels(*tree, part, levels, alphas);
                    // Picks the leaf slot that draws this batch's level. When both do, the lower
                    // alpha value wins, so 120 and 84 give one placement with 84.
                    int which = -1;
                    for (int i = 0; i < n; ++i)
                        if (levels[i] == batch.level && (which < 0 || alphas[i] < alphas[which])) which = i;
                    if (which < 0) continue;
                    const float* position = tree->GetPosition();
                    const float* rotation = tree->GetRotationVector();
                    // The value the device's test would take; below 0 when the test is off.
                    const float alphaRef = alphaTest ? static_cast<float>(std::clamp(static_cast<int>(alphas[which]), 0, 255))
                                                     : -1.0f;
                    // The order is the one InstancedElements declares: position and scale at byte
                    // 0, rotation and wind offset at 16, alpha value at 32.
                    const float placement[kInstanceFloats] = {position[0], position[1], position[2], tree->GetScale(),
                                                              rotation[0], rotation[1], rotation[2],
                                                              tree->GetWindMatrixOffset(), alphaRef};
                    m_instanceData.insert(m_instanceData.end(), placement, placement + kInstanceFloats);
                    ++instances;
                }
            }
        }
    }
    // No visible tree is not a failure. The batch lists are empty, and the buffer of an earlier
    // frame is kept for later.
    if (instances == 0) return true;
    if (instances > m_instanceCapacity || !m_instanceBuffer) {
        if (m_instanceBuffer) m_instanceBuffer->Release();
        m_instanceBuffer = nullptr;
        // Half as much again is reserved, and at least 256 places, so a slowly growing number of
        // trees does not make a new buffer every frame: 100 trees get 256 places and 1000 get
        // 1500.
        m_instanceCapacity = std::max<UINT>(256u, instances + instances / 2);
        // A dynamic buffer has to live in the default pool, which means it must be released before
        // the device is reset; ReleaseInstancing does that and the next render makes it again.
        if (FAILED(device->CreateVertexBuffer(m_instanceCapacity * kInstanceStride, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                              D3DPOOL_DEFAULT, &m_instanceBuffer, nullptr))) {
            m_instanceBuffer = nullptr;
            m_instanceCapacity = 0;
            SpeedTreeErrorBox("SpeedTree ERROR", "The trees' instance stream of %u trees could not be made", instances);
            // Without a stream the batches have nothing to draw from, so the lists are emptied and
            // the passes skip their draws.
            for (std::vector<TreeBatch>& batches : m_treeBatches) batches.clear();
            return false;
        }
    }
    void* out = nullptr;
    const UINT bytes = instances * kInstanceStride;
    // Discarding hands out fresh memory while the device may still read the last frame's trees, so
    // there is no wait. The old content is lost, which is fine as the whole stream is written
    // again.
    if (FAILED(m_instanceBuffer->Lock(0, bytes, &out, D3DLOCK_DISCARD)) || !out) {
        for (std::vector<TreeBatch>& batches : m_treeBatches) batches.clear();
        return false;
    }
    std::memcpy(out, m_instanceData.data(), bytes);
    m_instanceBuffer->Unlock();
    return true;
}

bool CSpeedTreeForest::BindInstancedBuffer(IDirect3DDevice9* device, CIdvInterleavedBuffer& buffer, int part) {
    if (!device || buffer.GetVertexCount() == 0 || !m_instanceBuffer) return false;
    if ((buffer.IsDirty() || !buffer.GetVertexBuffer()) && !buffer.FinishVertices(device)) return false;
    // Held by reference, so the declaration made below is kept for this part. It describes the
    // buffer's layout at that moment, so the layout must not change until ReleaseInstancing has
    // dropped it.
    IDirect3DVertexDeclaration9*& declaration = m_instanceDecls[part];
    if (!declaration) {
        const std::vector<D3DVERTEXELEMENT9> elements = InstancedElements(buffer);
        if (FAILED(device->CreateVertexDeclaration(elements.data(), &declaration))) {
            declaration = nullptr;
            return false;
        }
    }
    device->SetVertexDeclaration(declaration);
    // Only the geometry is bound here. Stream 1 follows in DrawBatch, because its offset differs
    // from batch to batch.
    device->SetStreamSource(0, buffer.GetVertexBuffer(), 0, static_cast<UINT>(buffer.GetStride()));
    if (part == kPartLeafCards) {
        // 0, 1, 2, ...: an indexed draw from first is the plain draw from first.
        const UINT vertices = static_cast<UINT>(buffer.GetVertexCount());
        // The list depends only on the number of vertices, so it is made again just when that
        // number changes.
        if (!m_leafCardIndices || m_leafCardIndexCount != vertices) {
            if (m_leafCardIndices) m_leafCardIndices->Release();
            m_leafCardIndices = nullptr;
            m_leafCardIndexCount = 0;
            // Indices of 4 bytes are used so that the buffer may hold more than 65536 vertices.
            if (FAILED(device->CreateIndexBuffer(vertices * 4u, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT,
                                                 &m_leafCardIndices, nullptr)))
                return false;
            void* out = nullptr;
            if (FAILED(m_leafCardIndices->Lock(0, vertices * 4u, &out, 0)) || !out) return false;
            auto* indices = static_cast<std::uint32_t*>(out);
            for (UINT i = 0; i < vertices; ++i) indices[i] = i;
            m_leafCardIndices->Unlock();
            // Stored only after the list has been filled. A failed lock leaves the count at 0, so
            // the next call starts over instead of drawing with unset indices.
            m_leafCardIndexCount = vertices;
        }
        device->SetIndices(m_leafCardIndices);
    } else {
        device->SetIndices(buffer.GetIndexBuffer());
    }
    return true;
}

void CSpeedTreeForest::DrawBatch(IDirect3DDevice9* device, const TreeBatch& batch, D3DPRIMITIVETYPE type, UINT vertices,
                                 UINT startIndex, UINT primitives) {
    // Without this check an empty batch would ask the device for zero instances.
    if (!m_instanceBuffer || batch.count == 0) return;
    // The offset is in bytes and makes the batch's first tree instance 0: a batch starting at tree
    // 10 begins at byte 360.
    device->SetStreamSource(1, m_instanceBuffer, batch.first * kInstanceStride, kInstanceStride);
    // Stream 0 repeats the geometry once per tree, and stream 1 moves on by one placement for each
    // repeat. Both settings stay on the device until EndInstancing.
    device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | batch.count);
    device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
    // The base vertex is 0, so the indices have to count from the start of the shared buffer and
    // not from the start of a model.
    device->DrawIndexedPrimitive(type, 0, 0, vertices, startIndex, primitives);
}

// Has to run before any draw without instancing. The frequencies are device state, and the
// billboards would otherwise be drawn with those of the last batch.
void CSpeedTreeForest::EndInstancing(IDirect3DDevice9* device) {
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    device->SetStreamSource(1, nullptr, 0, 0);
}

// Drops all device objects of the instancing. The pointers and counts are cleared as well, so a
// second call does nothing and the next render makes what it needs again.
void CSpeedTreeForest::ReleaseInstancing() {
    if (m_instanceBuffer) m_instanceBuffer->Release();
    m_instanceBuffer = nullptr;
    m_instanceCapacity = 0;
    for (IDirect3DVertexDeclaration9*& declaration : m_instanceDecls) {
        if (declaration) declaration->Release();
        declaration = nullptr;
    }
    if (m_leafCardIndices) m_leafCardIndices->Release();
    m_leafCardIndices = nullptr;
    m_leafCardIndexCount = 0;
}

// Works like RenderBranches, but binds no textures per model: the fronds use what Render has set
// for the whole frame.
void CSpeedTreeForest::RenderFronds() {
    if (m_frondBuffer.GetVertexCount() == 0 || m_frondBuffer.GetIndexCount() == 0) return;
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    Params& p = *m_params;
    const int slot = Slot(kFronds);
    bool begun = false;
    for (int m = 0; m < GetModelCount(); ++m) {
        CSpeedTreeWrapper* model = m_models[static_cast<std::size_t>(m)];
        if (!ModelDraws(m, model->HasFronds())) continue;
        if (!begun) {
            if (!BeginTechnique(slot)) return;
            begun = true;
            BindInstancedBuffer(device, m_frondBuffer, kPartFronds);
        }
        const CSpeedTreeWrapper::SMaterial& material = model->GetFrondMaterial();
        p.materialAmbient.Set3fv(material.ambient);
        p.materialDiffuse.Set3fv(material.diffuse);
        const CSpeedTreeRT::SLightShaderParams& light = model->GetLightShaderParams();
        // Entry 2 is the fronds' share, scaled by the model's common entry 0.
        p.diffuseScale.Set1f(light[2] * light[0] * m_lightScale);
        SetSelfShadow(model->HasFrondSelfShadow());
        DrawTreeStrips(m, true, m_frondBuffer);
    }
    if (begun) {
        EndInstancing(device);
        EndTechnique(slot);
    }
}

void CSpeedTreeForest::RenderLeafCards() {
    if (m_leafCardBuffer.GetVertexCount() == 0) return;
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    Params& p = *m_params;
    const int slot = Slot(kLeafCards);
    bool begun = false;
    for (int m = 0; m < GetModelCount(); ++m) {
        CSpeedTreeWrapper* model = m_models[static_cast<std::size_t>(m)];
        if (!ModelDraws(m, model->HasLeafCards())) continue;
        if (!begun) {
            if (!BeginTechnique(slot)) return;
            begun = true;
            BindInstancedBuffer(device, m_leafCardBuffer, kPartLeafCards);
            float azimuth = 0.0f, pitch = 0.0f;
            // The camera is the same for all models, so its angles are uploaded once, at the first
            // model drawn.
            CSpeedTreeRT::GetCameraAngles(azimuth, pitch);
            azimuth *= kDegToRad;
            if (azimuth < 0.0f) azimuth += kTwoPi;
            p.cameraAngles.Set2f(azimuth, pitch * kDegToRad);
            // The leaf mesh pass writes to the same effect variable, so this pass cannot rely on
            // what an earlier one left there.
            UploadLeafAngles(p.leafAngles[0]);
            p.leafLightingAdjust.Set1f(model->GetLeafLightingAdjustment());
        }
        const CSpeedTreeWrapper::SMaterial& material = model->GetLeafMaterial();
        p.materialAmbient.Set3fv(material.ambient);
        p.materialDiffuse.Set3fv(material.diffuse);
        const CSpeedTreeRT::SLightShaderParams& light = model->GetLightShaderParams();
        p.diffuseScale.Set1f(light[3] * light[0] * m_lightScale);
        p.leafAngleScalars[0].Set3f(model->GetLeafAngleScalar1(), model->GetLeafAngleScalar2(), m_leafCardAngleFactor);
        const auto& data = model->GetDrawData();
        for (const TreeBatch& batch : m_treeBatches[kPartLeafCards]) {
            if (batch.model != m) continue;
            const int lod = batch.level;
            if (lod < 0 || lod >= static_cast<int>(data.m_pLeafCardVertexDataStart.size())) continue;
            // Start and length are counted in vertices. They can serve as index positions because
            // the leaf card index list is 0, 1, 2, ...
            const int first = data.m_pLeafCardVertexDataStart[static_cast<std::size_t>(lod)],
                      count = data.m_pLeafCardVertexDataLengths[static_cast<std::size_t>(lod)];
            // Three vertices make a triangle, so 300 draw 100 triangles and fewer than 3 draw
            // none.
            if (count < 3) continue;
            m_effect->CommitChanges();
            DrawBatch(device, batch, D3DPT_TRIANGLELIST, static_cast<UINT>(m_leafCardBuffer.GetVertexCount()),
                      static_cast<UINT>(first), static_cast<UINT>(count / 3));
        }
    }
    if (begun) {
        EndInstancing(device);
        EndTechnique(slot);
    }
}

// Differs from the leaf cards in that it uploads no camera angles and draws through the buffer's
// own index list. Material and light scale come from the same leaf values of the model.
void CSpeedTreeForest::RenderLeafMeshes() {
    if (m_leafMeshBuffer.GetVertexCount() == 0) return;
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    Params& p = *m_params;
    const int slot = Slot(kLeafMeshes);
    bool begun = false;
    for (int m = 0; m < GetModelCount(); ++m) {
        CSpeedTreeWrapper* model = m_models[static_cast<std::size_t>(m)];
        if (!ModelDraws(m, model->HasLeafMeshes())) continue;
        if (!begun) {
            if (!BeginTechnique(slot)) return;
            begun = true;
            BindInstancedBuffer(device, m_leafMeshBuffer, kPartLeafMeshes);
            UploadLeafAngles(p.leafAngles[1]);
            p.leafLightingAdjust.Set1f(model->GetLeafLightingAdjustment());
        }
        const CSpeedTreeWrapper::SMaterial& material = model->GetLeafMaterial();
        p.materialAmbient.Set3fv(material.ambient);
        p.materialDiffuse.Set3fv(material.diffuse);
        const CSpeedTreeRT::SLightShaderParams& light = model->GetLightShaderParams();
        p.diffuseScale.Set1f(light[3] * light[0] * m_lightScale);
        p.leafAngleScalars[1].Set2f(model->GetLeafAngleScalar1(), model->GetLeafAngleScalar2());
        const auto& data = model->GetDrawData();
        for (const TreeBatch& batch : m_treeBatches[kPartLeafMeshes]) {
            if (batch.model != m) continue;
            const int lod = batch.level;
            if (lod < 0 || lod >= static_cast<int>(data.m_pLeafMeshIndexDataStart.size())) continue;
            // Here start and length count indices, not vertices, so they go to the draw directly.
            const int first = data.m_pLeafMeshIndexDataStart[static_cast<std::size_t>(lod)],
                      count = data.m_pLeafMeshTriListLengths[static_cast<std::size_t>(lod)];
            if (count < 3) continue;
            m_effect->CommitChanges();
            DrawBatch(device, batch, D3DPT_TRIANGLELIST, static_cast<UINT>(m_leafMeshBuffer.GetVertexCount()),
                      static_cast<UINT>(first), static_cast<UINT>(count / 3));
        }
    }
    if (begun) {
        EndInstancing(device);
        EndTechnique(slot);
    }
}

// Turns the horizontal angle between camera and light into a value from 0 to 1: equal directions
// give 0, a right angle 0.5 and opposite directions 1. A camera looking straight down has no
// horizontal part and also gives 0.5.
void CSpeedTreeForest::UpdateBillboardLightAdjust() {
    float position[3], d[3];
    CSpeedTreeRT::GetCamera(position, d);
    Normalise(d);
    float camera[3] = {d[0], 0.0f, d[2]};
    // The light's x is negated before the comparison, and height is left out as for the camera.
    // The default light (-0.707, 0, 0.707) becomes (0.707, 0, 0.707), and a camera direction of
    // (1, 0, 0) then yields about 0.146.
    float light[3] = {-m_lightDirection[0], 0.0f, m_lightDirection[2]};
    Normalise(camera);
    Normalise(light);
    const float dot = camera[0] * light[0] + camera[2] * light[2];
    m_params->billboardLightAdjust.Set1f(1.0f - (dot + 1.0f) * 0.5f);
}

// Uploads what depends on the camera and on the billboard lighting for one pass. It runs before
// the technique begins, so the values are in place when the pass starts.
void CSpeedTreeForest::SetupBillboardCamera(int pass) {
    Params& p = *m_params;
    float azimuth = 0.0f, pitch = 0.0f;
    CSpeedTreeRT::GetCameraAngles(azimuth, pitch);
    azimuth *= kDegToRad;
    pitch *= kDegToRad;
    if (azimuth < 0.0f) azimuth += kTwoPi;
    p.cameraAngles.Set2f(azimuth, pitch);
    float position[3], d[3];
    CSpeedTreeRT::GetCamera(position, d);
    // The heading is measured from +x with z negated and brought into the range from 0 up to two
    // pi: the direction (0, 0, 1) gives -1.571 and then 4.712.
    float heading = std::atan2(-d[2], d[0]);
    if (heading < 0.0f) heading += kTwoPi;
    // A tiny negative heading can round to exactly two pi when kTwoPi is added; this turns it into
    // 0.
    if (heading >= kTwoPi) heading = std::fmod(heading, kTwoPi);
    // The sine and cosine are of the negated azimuth, in the order sin, cos, -sin. An azimuth of
    // 90 degrees gives (-1, 0, 1, 0).
    p.cameraAzimuthTrig.Set4f(std::sin(-azimuth), std::cos(-azimuth), -std::sin(-azimuth), 0.0f);
    p.specialAzimuth[pass].Set1f(heading);
    CSpeedTreeRT::S360Billboard billboard;
    CSpeedTreeRT::UpdateBillboardLighting(billboard);
    const float (*tables[3])[3] = {billboard.m_afNormals, billboard.m_afBinormals, billboard.m_afTangents};
    // The targets stand in the same order as the tables above, since the loop pairs them by index.
    CSpeedTreeFxParam* targets[3] = {&p.bbNormals[pass], &p.bbBinormals[pass], &p.bbTangents[pass]};
    for (int t = 0; t < 3; ++t) {
        // Four vectors of three floats become the rows of a matrix whose last column stays 0:
        // component 1 of vector 2 lands at 2 * 4 + 1 = 9.
        float matrix[16] = {};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) matrix[r * 4 + c] = tables[t][r][c];
        targets[t]->SetMatrix(matrix);
    }
}

void CSpeedTreeForest::RenderBillboards(int pass) {
    int count = 0;
    CIdvInterleavedBuffer* buffer = m_cull.GetMergedBillboards(count);
    if (!buffer) return;
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    SetupBillboardCamera(pass);
    // The pass number is added to the first billboard technique, so pass 1 uses Billboards2. Only
    // 0 and 1 are valid, as the parameter pairs have two entries.
    const int slot = Slot(kBillboards1 + pass);
    if (!BeginTechnique(slot)) return;
    // Billboards carry no alpha value of their own in an instance stream, so the device's alpha
    // test does the work here.
    SetAlphaRef(84.0f);
    // Every visible cell's billboards in one draw.
    if (count > 0 && BindBuffer(device, *buffer, false)) {
        m_effect->CommitChanges();
        // Each billboard is two triangles of three vertices: 10 billboards draw 20 triangles from
        // the first 60 vertices.
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(2 * count));
        device->SetStreamSource(0, nullptr, 0, 0);
    }
    EndTechnique(slot);
}

void CSpeedTreeForest::RenderHorzBillboards() {
    const float fade = CSpeedTreeRT::GetHorzBillboardFadeValue();
    // A fade this close to 0 would hardly show, so the whole pass is skipped before any state
    // changes.
    if (fade < 0.01f) return;
    int count = 0;
    CIdvInterleavedBuffer* buffer = m_cull.GetMergedBillboards(count);
    if (!buffer) return;
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    const int slot = Slot(kHorzBillboards);
    if (!BeginTechnique(slot)) return;
    SetAlphaRef(84.0f);
    // The effect gets the fade reversed, so a fade of 0.25 is sent as 0.75, followed by the three
    // values from SetHorzBillboardValues.
    m_params->billboardFadeValue.Set4f(1.0f - fade, m_horzBillboardValues[0], m_horzBillboardValues[1],
                                       m_horzBillboardValues[2]);
    // The horizontal halves follow all the vertical ones.
    if (count > 0 && BindBuffer(device, *buffer, false)) {
        m_effect->CommitChanges();
        // The start is counted in vertices and skips six for each vertical billboard. With 10
        // billboards the horizontal ones fill vertices 60 to 119.
        device->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(6 * count), static_cast<UINT>(2 * count));
        device->SetStreamSource(0, nullptr, 0, 0);
    }
    EndTechnique(slot);
}
