/*
 * Loads one tree model through the SpeedTree runtime and turns its geometry into vertex and index
 * data. Load comes first: it computes the tree and fills the box, the materials, the light
 * parameters and the branch textures. The geometry methods then append branches, fronds, leaf
 * cards and leaf meshes to an interleaved buffer and note in m_sDrawData where each detail level
 * starts and how long it is. SetupBillboards fills fixed vertex arrays instead and uses the light
 * parameters from Load.
 */
#include "Engine/Terrain/SpeedTreeWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "Comun/DataFile.h"
#include "Engine/Terrain/IdvInterleavedBuffer.h"
#include "Engine/Terrain/SpeedTreeWarning.h"
#include "Engine/Terrain/TreeMath.h"
#include "Platform/SpeedTree/SpeedWind.h"

namespace {

// The two triangles of a quad with corners 0 to 3. Cards and billboards are written as six
// separate vertices in this order, without indices.
constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};

// Reads past the end of a runtime array as 0: a short array must not take the load down.
float At(std::span<const float> a, std::size_t i) { return i < a.size() ? a[i] : 0.0f; }
unsigned int AtByte(std::span<const std::uint8_t> a, std::size_t i) { return i < a.size() ? a[i] : 0u; }

// A path that ends in a separator gives an empty name, which SetupBranchTextures takes as a layer
// without a texture.
std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The runtime's material is 13 floats: four groups of three, then the power at index 12. A null
// pointer leaves the material as it was.
void CopyMaterial(const float* runtime, CSpeedTreeWrapper::SMaterial& m) {
    if (!runtime) return;
    for (int i = 0; i < 3; ++i) {
        m.ambient[i] = runtime[i];
        m.diffuse[i] = runtime[3 + i];
        m.specular[i] = runtime[6 + i];
        m.emissive[i] = runtime[9 + i];
    }
    m.power = runtime[12];
}

// No wind object counts as 0 matrices, which WindCode handles itself; for LeafAngles the callers
// test for 0 before they take a remainder.
unsigned int WindMatrices(const CSpeedWind* wind) { return wind ? wind->GetNumWindMatrices() : 0u; }
unsigned int LeafAngles(const CSpeedWind* wind) { return wind ? wind->GetNumLeafAngleMatrices() : 0u; }

}  // namespace

CSpeedTreeWrapper::CSpeedTreeWrapper() = default;

CSpeedTreeWrapper::~CSpeedTreeWrapper() {
    for (auto& t : m_textures) t = nullptr;
}

// Packs a matrix choice and a weight into one float. The whole part is the matrix scaled to ten
// steps, the fraction is the weight. Matrix 3 of 4 with weight 0.5 gives trunc(7.5) + 0.49 = 7.49.
// The factor 0.98 keeps a weight of 1 from reaching the next whole number, so weights have to stay
// within 0..1 and the matrix below matrixCount.
float CSpeedTreeWrapper::WindCode(unsigned int matrix, float weight, unsigned int matrixCount) {
    const float index = matrixCount == 0 ? 0.0f : std::trunc(static_cast<float>(matrix) * 10.0f / static_cast<float>(matrixCount));
    return index + 0.98f * weight;
}

// Shortens the first doubled backslash only: a\\b\\c becomes a\b\\c.
std::string CSpeedTreeWrapper::SingleBackslashes(const std::string& path) {
    std::string copy = path;
    const std::size_t twice = copy.find("\\\\");
    if (twice != std::string::npos) copy.erase(twice, 1);
    return copy;
}

CTexture* CSpeedTreeWrapper::GetTexture(int slot) const {
    return slot >= 0 && slot < kTextureSlots ? m_textures[slot].Get() : nullptr;
}

// Returns an empty string on success and the error text otherwise. The file is opened under the
// cleaned path, while the messages and the texture folder use the name as given.
std::string CSpeedTreeWrapper::Load(const char* path, CDataFile* dataFile, CDataFile* textureSource,
                                    unsigned int numWindMatrices, unsigned int seed, float size, float sizeVariance) {
    m_name = path ? path : "";
    SetNumWindMatrices(numWindMatrices);
    const std::string copy = SingleBackslashes(m_name);

    // A model that cannot be read is an error of its own; the runtime's last error text may be
    // empty or about another model.
    if (!dataFile || !dataFile->Open(copy.c_str())) return "Cannot open SPT file [" + m_name + "]";
    const std::uint8_t* data = dataFile->GetData();
    const std::int32_t bytes = dataFile->GetSize();
    // The size is tested before the cast, because a negative one would turn into a huge unsigned
    // length.
    const bool loaded = data && bytes > 0 && LoadTree(data, static_cast<unsigned int>(bytes));
    std::printf("Loading SPT file: %s\n", m_name.c_str());
    if (!loaded) {
        const char* why = GetCurrentError();
        return "Failed to load SPT file [" + m_name + "]: " + (why && *why ? why : "empty or unreadable");
    }

    // The lighting and wind methods and the size are set before Compute, which builds the tree
    // from what is set by then.
    SetBranchLightingMethod(LIGHT_DYNAMIC);
    SetLeafLightingMethod(LIGHT_DYNAMIC);
    SetFrondLightingMethod(LIGHT_DYNAMIC);
    SetBranchWindMethod(WIND_GPU);
    SetLeafWindMethod(WIND_GPU);
    SetFrondWindMethod(WIND_GPU);
    // A negative size or variance skips the call, and the tree keeps the size it was loaded with.
    if (size >= 0.0f && sizeVariance >= 0.0f) SetTreeSize(size, sizeVariance);

    if (!Compute(nullptr, seed, true)) return "Internal Error: CSpeedTreeRT::Compute() failed for [" + m_name + "]";

    // Read only after Compute, when the tree has its final size; the radius is derived from this
    // box.
    CSpeedTreeRT::GetBoundingBox(m_box);
    ComputeBoundingRadius();
    SetLeafRockingState(true);
    SetDropToBillboard(true);
    CopyMaterial(CSpeedTreeRT::GetBranchMaterial(), m_branchMaterial);
    CopyMaterial(CSpeedTreeRT::GetLeafMaterial(), m_leafMaterial);
    CopyMaterial(CSpeedTreeRT::GetFrondMaterial(), m_frondMaterial);
    CSpeedTreeRT::GetLightShaderParams(m_lightParams);
    // The scale is worked into the diffuse colours once, after the materials are copied, since a
    // later copy would overwrite it. A diffuse of 0.4 with a scale of 1.5 becomes 0.6; nothing
    // limits the result to 1.
    const float diffuseScale = m_lightParams[4];
    for (SMaterial* m : {&m_branchMaterial, &m_leafMaterial, &m_frondMaterial})
        for (int i = 0; i < 3; ++i) m->diffuse[i] *= diffuseScale;

    const std::size_t slash = m_name.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : m_name.substr(0, slash + 1);
    SetupBranchTextures(folder, textureSource);
    return {};
}

// The box is min x, y, z, then max x, y, z. The radius is recomputed with it so that the two
// cannot disagree.
void CSpeedTreeWrapper::SetModelBox(const float box[6]) {
    std::copy(box, box + 6, m_box);
    ComputeBoundingRadius();
}

// The sphere is centred on the model's z axis at half the box height, not on the middle of the box
// in x and y, so a tree that leans to one side gets a larger radius. The box (-3, -4, 0) to (3, 4,
// 24) has its centre at z = 12 and a radius of about 13.
void CSpeedTreeWrapper::ComputeBoundingRadius() {
    const float cz = (m_box[2] + m_box[5]) * 0.5f;
    float radius = 0.0f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the min or max of x, y and z, which walks through the eight
        // corners.
        const float x = (i & 1) ? m_box[3] : m_box[0];
        const float y = (i & 2) ? m_box[4] : m_box[1];
        const float z = ((i & 4) ? m_box[5] : m_box[2]) - cz;
        radius = std::max(radius, treemath::ApproxSqrt(x * x + y * y + z * z));
    }
    m_boundingRadius = radius;
}

void CSpeedTreeWrapper::SetupBranchTextures(const std::string& folder, CDataFile* textureSource) {
    SMapBank bank;
    GetMapBank(bank);
    CDataFile& textures = CTexture::GetDataFile();
    // CTexture's data file is shared, so its current pack is remembered, with -1 for closed. The
    // pack is switched only if the texture source is open on a different one.
    const int previous = textures.IsOpen() ? textures.GetSlot() : -1;
    const int wanted = textureSource && textureSource->IsOpen() ? textureSource->GetSlot() : -1;
    const bool switched = wanted >= 0 && wanted != previous;
    if (switched) {
        textures.CloseIfOpen();
        textures.SelectPack(wanted, 1);
    }
    for (int layer = 0; layer < TL_NUM_TEX_LAYERS; ++layer) {
        const std::string file = FileNamePart(bank.m_astrBranchMaps[layer]);
        if (file.empty()) continue;
        const std::string full = folder + file;
        // Layers 0 to 2 are loaded, the later ones only reported. A texture that fails to load
        // leaves its slot empty and the load goes on.
        if (layer <= 2) {
            m_textures[layer] = CTexture::GetTexture(full.c_str(), 0);
            if (!m_textures[layer])
                SpeedTreeWarning("Failed to load branch layer [%s] texture: '%s' for [%s]", GetTextureLayerName(layer),
                                 full.c_str(), m_name.c_str());
        } else {
            SpeedTreeWarning("This app is configured to ignore the branch detail layer '%s' for [%s]", full.c_str(),
                             m_name.c_str());
        }
    }
    // Puts the shared file back as it was: on its former pack, or closed if it was closed. The
    // loop above skips layers with continue and never returns, so this step is always reached.
    if (switched) {
        textures.CloseIfOpen();
        if (previous >= 0) textures.SelectPack(previous, 1);
    }
}

void CSpeedTreeWrapper::FillMissingTexCoords(const char* layerName, CIdvInterleavedBuffer& buffer, int layer,
                                             int vertexCount, int components) {
    // A null layerName is replaced by empty text because printf's %s must not be given a null
    // pointer.
    SpeedTreeWarning("Missing texcoords for %s in [%s]", layerName ? layerName : "", m_name.c_str());
    buffer.AddZeroTexCoords(layer, vertexCount, components);
}

// Branches and fronds share this path, and the flag selects which members are written. The spare
// fourth components carry extra values: self-shadow s beside the position, self-shadow t beside
// the normal, and the vertex value beside the tangent. Only branches have the diffuse and detail
// layer, so their tangent sits in layer 3 and that of the fronds in layer 2.
void CSpeedTreeWrapper::SetupIndexed(const SGeometry::SIndexed& g, CIdvInterleavedBuffer& buffer,
                                     const CSpeedWind* wind, bool branches) {
    const unsigned int matrices = WindMatrices(wind);
    const bool selfShadow = !g.m_pSelfShadowTexCoords.empty();
    int& vertexStart = branches ? m_sDrawData.m_nBranchVertexStart : m_sDrawData.m_nFrondVertexStart;
    (branches ? m_branchFade : m_frondFade) = g.m_fLodFadeValue;
    (branches ? m_branchSelfShadow : m_frondSelfShadow) = selfShadow;
    // Taken before the first vertex is added, since the buffer may already hold other geometry.
    // The indices below are moved by this amount: with a start of 100, index 5 becomes 105.
    vertexStart = buffer.GetVertexCount();

    for (int v = 0; v < g.m_nNumVertices; ++v) {
        const std::size_t i = static_cast<std::size_t>(v);
        const float s = selfShadow ? At(g.m_pSelfShadowTexCoords, 2 * i) : 0.0f;
        const float t = selfShadow ? At(g.m_pSelfShadowTexCoords, 2 * i + 1) : 0.0f;
        buffer.AddPosition(At(g.m_pCoords, 3 * i), At(g.m_pCoords, 3 * i + 1), At(g.m_pCoords, 3 * i + 2), s);
        buffer.AddTexCoords(0, At(g.m_pNormals, 3 * i), At(g.m_pNormals, 3 * i + 1), At(g.m_pNormals, 3 * i + 2), t);
        buffer.AddTexCoords(1, At(g.m_pBranchCoords, 2 * i), At(g.m_pBranchCoords, 2 * i + 1),
                            WindCode(AtByte(g.m_pWindMatrixIndices[0], i), At(g.m_pWindWeights[0], i), matrices),
                            WindCode(AtByte(g.m_pWindMatrixIndices[1], i), At(g.m_pWindWeights[1], i), matrices));
        const int tangentLayer = branches ? 3 : 2;
        if (branches)
            buffer.AddTexCoords(2, At(g.m_pDiffuseTexCoords, 2 * i), At(g.m_pDiffuseTexCoords, 2 * i + 1),
                                At(g.m_pDetailTexCoords, 2 * i), At(g.m_pDetailTexCoords, 2 * i + 1));
        buffer.AddTexCoords(tangentLayer, At(g.m_pTangents, 3 * i), At(g.m_pTangents, 3 * i + 1),
                            At(g.m_pTangents, 3 * i + 2), At(g.m_pVertexValues, i));
    }

    const int levels = branches ? GetNumBranchLodLevels() : GetNumFrondLodLevels();
    std::vector<int>& starts = branches ? m_sDrawData.m_pBranchStripStart : m_sDrawData.m_pFrondStripStart;
    std::vector<int>& lengths = branches ? m_sDrawData.m_pBranchStripLengths : m_sDrawData.m_pFrondStripLengths;
    // The level count is clamped because a negative one would become a huge size. The zeros stand
    // for every level that is skipped below, so it has a start but nothing to draw.
    starts.assign(static_cast<std::size_t>(std::max(levels, 0)), 0);
    lengths.assign(static_cast<std::size_t>(std::max(levels, 0)), 0);
    for (int l = 0; l < levels; ++l) {
        const std::size_t li = static_cast<std::size_t>(l);
        starts[li] = buffer.GetIndexCount();
        if (li >= g.m_aLods.size()) continue;
        const SLodStrips& lod = g.m_aLods[li];
        // Only a level made of one strip is drawn.
        if (lod.m_aStripLengths.size() != 1) continue;
        // Bounded by the indices really present: a strip length of 50 with 48 indices gives 48. A
        // negative length is stored as 0 and adds no index.
        const int length = std::min(lod.m_aStripLengths[0], static_cast<int>(lod.m_aIndices.size()));
        lengths[li] = std::max(length, 0);
        // A strip needs three indices for its first triangle, so a shorter one does not count as
        // visible geometry.
        if (length > 2) (branches ? m_hasBranches : m_hasFronds) = true;
        for (int k = 0; k < length; ++k)
            buffer.AddIndex(static_cast<std::uint32_t>(lod.m_aIndices[static_cast<std::size_t>(k)] + vertexStart));
    }
}

void CSpeedTreeWrapper::SetupBranchGeometry(CIdvInterleavedBuffer& buffer, const CSpeedWind* wind) {
    SGeometry geometry;
    GetGeometry(geometry, SpeedTree_BranchGeometry);
    SetupIndexed(geometry.m_sBranches, buffer, wind, true);
}

void CSpeedTreeWrapper::SetupFrondGeometry(CIdvInterleavedBuffer& buffer, const CSpeedWind* wind) {
    SGeometry geometry;
    GetGeometry(geometry, SpeedTree_FrondGeometry);
    SetupIndexed(geometry.m_sFronds, buffer, wind, false);
}

// Writes leaves whose card has no mesh; SetupLeafMeshGeometry walks the same leaves and takes the
// others. All six vertices of a card get the leaf's centre as position, with the corner offset in
// layer 3, so the card has no extent until the offset is applied.
void CSpeedTreeWrapper::SetupLeafGeometry(CIdvInterleavedBuffer& buffer, const CSpeedWind* wind) {
    SGeometry geometry;
    GetGeometry(geometry, SpeedTree_LeafGeometry);
    const unsigned int matrices = WindMatrices(wind);
    const unsigned int angles = LeafAngles(wind);
    const int levels = GetNumLeafLodLevels();
    m_sDrawData.m_nNumLeafLods = levels;
    m_sDrawData.m_pLeafCardVertexDataStart.assign(static_cast<std::size_t>(std::max(levels, 0)), 0);
    m_sDrawData.m_pLeafCardVertexDataLengths.assign(static_cast<std::size_t>(std::max(levels, 0)), 0);
    // The two angle scalars are taken from the first level and serve the whole tree.
    if (!geometry.m_pLeaves.empty()) {
        m_leafAngleScalar1 = geometry.m_pLeaves[0].m_fLeafAngleScalar1;
        m_leafAngleScalar2 = geometry.m_pLeaves[0].m_fLeafAngleScalar2;
    }
    for (int l = 0; l < levels; ++l) {
        const std::size_t li = static_cast<std::size_t>(l);
        m_sDrawData.m_pLeafCardVertexDataStart[li] = buffer.GetVertexCount();
        if (li >= geometry.m_pLeaves.size()) continue;
        const SGeometry::SLeaves& leaves = geometry.m_pLeaves[li];
        int cards = 0;
        for (int leaf = 0; leaf < leaves.m_nNumLeaves; ++leaf) {
            const std::size_t i = static_cast<std::size_t>(leaf);
            const std::size_t cardIndex = AtByte(leaves.m_pLeafCardIndices, i);
            // An index outside the card table skips the leaf, which is then not counted in the
            // level's length either.
            if (cardIndex >= leaves.m_pCards.size()) continue;
            const SGeometry::SCard& card = leaves.m_pCards[cardIndex];
            if (card.m_pMesh) continue;
            m_hasLeafCards = true;
            ++cards;
            const float wind1 = WindCode(AtByte(leaves.m_pWindMatrixIndices[0], i), At(leaves.m_pWindWeights[0], i), matrices);
            const float wind2 = WindCode(AtByte(leaves.m_pWindMatrixIndices[1], i), At(leaves.m_pWindWeights[1], i), matrices);
            // Deals the angle matrices out in turn: with 8 of them, leaf 10 gets number 2. Without
            // any, the test avoids a remainder by zero.
            const float angleIndex = angles ? static_cast<float>(i % angles) : 0.0f;
            for (int k = 0; k < 6; ++k) {
                const std::size_t c = static_cast<std::size_t>(kCorners[k]);
                // Each leaf has four corners of three floats, 12 in all. Corner 3 of leaf 2 starts
                // at 2 * 12 + 3 * 3 = 33.
                const std::size_t corner = i * 12 + c * 3;
                // The fourth component is the vertex number 0 to 5, not the corner number c.
                buffer.AddPosition(At(leaves.m_pCenterCoords, 3 * i), At(leaves.m_pCenterCoords, 3 * i + 1),
                                   At(leaves.m_pCenterCoords, 3 * i + 2), static_cast<float>(k));
                buffer.AddNormal(At(leaves.m_pNormals, corner), At(leaves.m_pNormals, corner + 1),
                                 At(leaves.m_pNormals, corner + 2));
                buffer.AddTexCoords(0, card.m_afTexCoords[c * 2], card.m_afTexCoords[c * 2 + 1], wind1, wind2);
                // Subtracting 0.5 moves the zero point of the last two values to the middle, so
                // 0.5 is stored as 0.
                buffer.AddTexCoords(1, card.m_afValues[0], card.m_afValues[1], card.m_afValues[2] - 0.5f,
                                    card.m_afValues[3] - 0.5f);
                buffer.AddTexCoords(2, treemath::DegToRad(card.m_afValues[4]), treemath::DegToRad(card.m_afValues[5]),
                                    angleIndex, At(leaves.m_pLeafValues, i));
                buffer.AddTexCoords(3, At(leaves.m_pCornerOffsets, corner), At(leaves.m_pCornerOffsets, corner + 1),
                                    At(leaves.m_pCornerOffsets, corner + 2));
            }
        }
        // Counted in vertices. A level that starts at 100 with 3 cards has length 18, and the next
        // one starts at 118.
        m_sDrawData.m_pLeafCardVertexDataLengths[li] = 6 * cards;
    }
}

// Every leaf gets its own copy of the mesh's vertices, since wind, angle and placement differ per
// leaf. The mesh coordinates stay local; the leaf's centre goes into layer 3, and the first and
// third components of its axes into layers 1 and 2.
void CSpeedTreeWrapper::SetupLeafMeshGeometry(CIdvInterleavedBuffer& buffer, const CSpeedWind* wind) {
    SGeometry geometry;
    GetGeometry(geometry, SpeedTree_LeafGeometry);
    const unsigned int matrices = WindMatrices(wind);
    const unsigned int angles = LeafAngles(wind);
    const std::size_t levels = static_cast<std::size_t>(std::max(geometry.m_nNumLeafLods, 0));
    m_sDrawData.m_pLeafMeshIndexDataStart.assign(levels, 0);
    m_sDrawData.m_pLeafMeshTriListLengths.assign(levels, 0);
    for (std::size_t li = 0; li < levels; ++li) {
        m_sDrawData.m_pLeafMeshIndexDataStart[li] = buffer.GetIndexCount();
        if (li >= geometry.m_pLeaves.size()) continue;
        const SGeometry::SLeaves& leaves = geometry.m_pLeaves[li];
        for (int leaf = 0; leaf < leaves.m_nNumLeaves; ++leaf) {
            const std::size_t i = static_cast<std::size_t>(leaf);
            const std::size_t cardIndex = AtByte(leaves.m_pLeafCardIndices, i);
            if (cardIndex >= leaves.m_pCards.size()) continue;
            const SGeometry::SMesh* mesh = leaves.m_pCards[cardIndex].m_pMesh;
            if (!mesh) continue;
            // The mesh numbers its vertices from 0, so its indices are moved by the buffer's count
            // before this copy is added.
            const int base = buffer.GetVertexCount();
            const float wind1 = WindCode(AtByte(leaves.m_pWindMatrixIndices[0], i), At(leaves.m_pWindWeights[0], i), matrices);
            const float wind2 = WindCode(AtByte(leaves.m_pWindMatrixIndices[1], i), At(leaves.m_pWindWeights[1], i), matrices);
            const float angleIndex = angles ? static_cast<float>(i % angles) : 0.0f;
            // Tangent, normal and binormal are read at this corner only and serve all vertices of
            // the leaf's mesh.
            const std::size_t first = i * 12;  // the leaf's first corner
            for (int v = 0; v < mesh->m_nNumVertices; ++v) {
                const std::size_t k = static_cast<std::size_t>(v);
                buffer.AddPosition(At(mesh->m_pCoords, 3 * k), At(mesh->m_pCoords, 3 * k + 1), At(mesh->m_pCoords, 3 * k + 2),
                                   wind1);
                buffer.AddNormal(At(mesh->m_pNormals, 3 * k), At(mesh->m_pNormals, 3 * k + 1), At(mesh->m_pNormals, 3 * k + 2));
                buffer.AddTexCoords(0, At(mesh->m_pTexCoords, 2 * k), At(mesh->m_pTexCoords, 2 * k + 1), angleIndex,
                                    At(leaves.m_pLeafValues, i));
                buffer.AddTexCoords(1, At(leaves.m_pTangents, first), At(leaves.m_pNormals, first),
                                    At(leaves.m_pBinormals, first));
                buffer.AddTexCoords(2, At(leaves.m_pTangents, first + 2), At(leaves.m_pNormals, first + 2),
                                    At(leaves.m_pBinormals, first + 2));
                buffer.AddTexCoords(3, At(leaves.m_pCenterCoords, 3 * i), At(leaves.m_pCenterCoords, 3 * i + 1),
                                    At(leaves.m_pCenterCoords, 3 * i + 2), wind2);
                buffer.AddTexCoords(4, At(mesh->m_pBinormals, 3 * k), At(mesh->m_pBinormals, 3 * k + 1),
                                    At(mesh->m_pBinormals, 3 * k + 2));
            }
            int added = 0;
            for (int index : mesh->m_pIndices) {
                // An index outside the mesh would reach another leaf's vertices.
                if (index < 0 || index >= mesh->m_nNumVertices) continue;
                buffer.AddIndex(static_cast<std::uint32_t>(index + base));
                ++added;
            }
            // Adds up over the leaves of the level and counts only the indices that were really
            // written, so start and length match the buffer.
            m_sDrawData.m_pLeafMeshTriListLengths[li] += added;
            if (added > 2 && mesh->m_nNumVertices > 0) m_hasLeafMeshes = true;
        }
    }
}

// Level and billboard update have to come before GetGeometry, which fetches their result. Load
// must have run, because the light terms come from m_lightParams.
void CSpeedTreeWrapper::SetupBillboards(int firstImage) {
    SetLodLevel(0.0f);
    UpdateBillboardGeometry();
    SGeometry geometry;
    GetGeometry(geometry, SpeedTree_BillboardGeometry);
    const SGeometry::SBillboard& b = geometry.m_sBillboard0;
    const float light[3] = {m_lightParams[0] * m_lightParams[6], m_lightParams[0] * m_lightParams[5], m_lightParams[7]};

    for (int k = 0; k < 6; ++k) {
        // Each vertex is 15 floats, so vertex 2 starts at 30. The entries not set below stay 0.
        float* v = m_vertBillboard + k * 15;
        std::fill(v, v + 15, 0.0f);
        v[3] = static_cast<float>(kCorners[k]);
        v[4] = b.m_fWidth;
        v[5] = b.m_fHeight;
        v[8] = 1.0f;
        v[9] = static_cast<float>(firstImage);
        v[10] = static_cast<float>(b.m_nNumImages);
        v[11] = b.m_fBottom;
        v[12] = light[0];
        v[13] = light[1];
        v[14] = light[2];
    }

    const SGeometry::SHorzBillboard& h = geometry.m_sHorzBillboard;
    m_hasHorzBillboard = h.m_pCoords != nullptr;
    // Cleared first, so a model without a horizontal billboard leaves zeros here and not data from
    // an earlier call.
    std::fill(m_horzBillboard, m_horzBillboard + kBillboardFloats, 0.0f);
    if (!m_hasHorzBillboard) {
        std::printf("WARNING: App configured to render horizontal billboards (#define HORZ_BILLBOARDS), but SPT [%s] has "
                    "no horizontal billboard data\n",
                    FileNamePart(m_name).c_str());
    } else {
        std::copy(h.m_pCoords, h.m_pCoords + 12, m_horzCorners);
        if (h.m_pTexCoords) std::copy(h.m_pTexCoords, h.m_pTexCoords + 8, m_horzTexCoords);
        for (int k = 0; k < 6; ++k) {
            const int c = kCorners[k];
            float* v = m_horzBillboard + k * 15;
            // The second coordinate of corner 0 is used for all six vertices, so the quad is
            // written as flat in that direction; the other two come from the vertex's own corner.
            v[3] = m_horzCorners[1];
            v[4] = m_horzCorners[c * 3];
            v[5] = m_horzCorners[c * 3 + 2];
            v[8] = 1.0f;
            v[9] = m_horzTexCoords[c * 2];
            v[10] = m_horzTexCoords[c * 2 + 1];
            v[11] = b.m_fBottom;
            v[12] = light[0];
            v[13] = light[1];
            v[14] = light[2];
        }
    }

    // The list and the count are reset before the early return, so a model without images ends up
    // with an empty list and a count of 0.
    m_sDrawData.m_pBillboardImages.clear();
    m_sDrawData.m_nNumBillboardImages = std::max(b.m_nNumImages, 0);
    if (b.m_nNumImages < 1) {
        SpeedTreeWarning("No billboard images found in [%s]", m_name.c_str());
        return;
    }
    m_sDrawData.m_pBillboardImages.reserve(static_cast<std::size_t>(b.m_nNumImages) * 4);
    for (int i = 0; i < b.m_nNumImages; ++i) {
        // The table holds four corners of two values per image, so image 2 starts at 16. Corners 0
        // and 2 are opposite and enough to describe the rectangle.
        const std::size_t e = static_cast<std::size_t>(i) * 8;
        const float s0 = At(b.m_pTexCoordTable, e), t0 = At(b.m_pTexCoordTable, e + 1);
        const float s1 = At(b.m_pTexCoordTable, e + 4), t1 = At(b.m_pTexCoordTable, e + 5);
        // Stores one corner and the signed distance to the opposite one: (0.5, 1) and (0.25, 0.5)
        // give 0.5, 1, 0.25, 0.5. The second corner is found again by subtracting.
        m_sDrawData.m_pBillboardImages.insert(m_sDrawData.m_pBillboardImages.end(), {s0, t0, s0 - s1, t0 - t1});
    }
}
