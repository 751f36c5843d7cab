// The forest's shared composite textures: one name per kind picked from the models (each named
// once, the file name joined to the forest's folder), disagreements reported, the five textures
// and the four built-in ones loaded; the self-shadow binding.
#include <cstring>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Engine/Terrain/ForestTexture.h"
#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeForestParams.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"

namespace {

// Settles which shared maps a forest of several tree models uses and loads them into the forest's
// slots. Loading collects each model's map bank, lets the first usable file of each kind win, then
// fills the slots from the chosen names, with a built-in white texture standing in when a load
// fails. Name lookups and the self-shadow switch read those slots until they are released. The
// device is fetched once per load, so the one set at that moment is used for every slot.
constexpr int kTreeTexturesPack = 11;

// Cuts after the last slash of either style, so "art\oak/leaf.dds" gives "leaf.dds". A path that
// ends in a slash gives an empty string, which the caller skips as if no map were named.
std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The first model whose file exists decides each kind, so the order of the models matters. A kind
// that no model supplies keeps an empty name. The exists callback is the only contact with
// storage.
SpeedTreeCompositeNames PickCompositeNames(const std::string& folder, const std::vector<SpeedTreeCompositeSource>& models,
                                           const std::function<bool(const std::string&)>& exists) {
    SpeedTreeCompositeNames names;
    struct Kind {
        std::string* name;
        int source;  // index into sources
        const char* warning;
    };
    // The two leaf kinds share one remembered source model.
    int sources[4] = {-1, -1, -1, -1};
    // The rows must stay in the same order as the maps array in the loop below, since k indexes
    // both. Each warning is used as a format with four string arguments, so a new row needs four
    // %s as well.
    Kind kinds[5] = {
        {&names.leafDiffuse, 0, "Conflicting diffuse leaf map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n"},
        {&names.leafNormal, 0, "Conflicting normal leaf map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n"},
        {&names.billboardDiffuse, 1, "Conflicting diffuse billboard map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n"},
        {&names.billboardNormal, 2,
         "Conflicting normal-map billboard map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n"},
        {&names.selfShadow, 3, "Conflicting self-shadow map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n"},
    };
    for (std::size_t m = 0; m < models.size(); ++m) {
        const CSpeedTreeRT::SMapBank& bank = models[m].bank;
        const std::string* maps[5] = {&bank.m_astrCompositeMaps[0], &bank.m_astrCompositeMaps[2],
                                      &bank.m_astrBillboardMaps[0], &bank.m_astrBillboardMaps[2],
                                      &bank.m_strSelfShadowMap};
        for (int k = 0; k < 5; ++k) {
            const std::string file = FileNamePart(*maps[k]);
            if (file.empty()) continue;
            // The folder is joined as it stands and must bring its own trailing separator:
            // "trees/" and "C:\art\shadow.dds" give "trees/shadow.dds".
            const std::string candidate = folder + file;
            // Missing files are dropped before the comparison, so they can neither claim a kind
            // nor raise a conflict.
            if (!exists(candidate)) continue;
            Kind& kind = kinds[k];
            int& source = sources[kind.source];
            // With a.dds, a.dds and b.dds from models 0, 1 and 2, model 0 sets the name, model 1
            // agrees silently and model 2 is reported while a.dds stays. The comparison is
            // case-sensitive.
            if (kind.name->empty()) {
                *kind.name = candidate;
                source = static_cast<int>(m);
            } else if (*kind.name != candidate) {
                const std::string& sourceName = source >= 0 ? models[static_cast<std::size_t>(source)].fileName : "";
                SpeedTreeWarning(kind.warning, candidate.c_str(), models[m].fileName.c_str(), kind.name->c_str(),
                                 sourceName.c_str());
            }
        }
    }
    return names;
}

void CSpeedTreeForest::FindCompositeMaps(const std::string& folder, SpeedTreeCompositeNames* names) {
    std::vector<SpeedTreeCompositeSource> sources(m_models.size());
    for (std::size_t i = 0; i < m_models.size(); ++i) {
        static_cast<CSpeedTreeRT*>(m_models[i])->GetMapBank(sources[i].bank);
        // The file name serves only the conflict warnings, so a model beyond the end of
        // m_treeFiles gets an empty one and still takes part.
        sources[i].fileName = i < m_treeFiles.size() ? m_treeFiles[i].name : std::string();
    }
    CDataFile file;
    file.SelectPack(kTreeTexturesPack, 1);
    // A pack's table answers at once; with loose files only, the file itself must be opened.
    const bool loose = CDataFileManager::GetInstancePtr()->GetLooseFilesOnly();
    *names = PickCompositeNames(folder, sources, [&file, loose](const std::string& name) {
        return file.FileExists(name.c_str()) || (loose && file.Open(name.c_str()));
    });
    // The loose-file test may leave the last probed file open, so it is closed once the names are
    // chosen.
    file.CloseIfOpen();
}

void CSpeedTreeForest::LoadCompositeTextures(const std::string& folder) {
    FindCompositeMaps(folder, &m_compositeNames);
    IDirect3DDevice9* device = SpeedTreeGetDevice();
    CDataFile file;
    file.SelectPack(kTreeTexturesPack, 1);
    // Releases what the slot held before loading, so a repeated load does not keep the earlier
    // texture. The warning must take exactly one string, the texture name.
    auto load = [&](CForestTexture*& slot, const std::string& name, const char* warning) {
        CForestTexture::Release(slot);
        slot = CForestTexture::Load(device, file, name);
        if (!slot) {
            SpeedTreeWarning(warning, name.c_str());
            slot = CForestTexture::BuiltIn(device, "white");
        }
    };
    // Only entries 0 and 2 of the leaf and billboard arrays are filled here, matching the bank
    // entries the names were picked from.
    load(m_leafMaps[0], m_compositeNames.leafDiffuse, "Failed to load leaf & frond diffuse composite texture [%s]");
    load(m_leafMaps[2], m_compositeNames.leafNormal, "Failed to load leaf & frond normal composite texture [%s]");
    load(m_billboardMaps[0], m_compositeNames.billboardDiffuse, "Failed to load billboard diffuse composite texture [%s]");
    load(m_billboardMaps[2], m_compositeNames.billboardNormal,
         "Failed to load billboard normal-map composite texture [%s]");
    load(m_selfShadowMap, m_compositeNames.selfShadow, "Failed to load self-shadow composite texture [%s]");
    auto builtIn = [&](CForestTexture*& slot, const char* name) {
        CForestTexture::Release(slot);
        slot = CForestTexture::BuiltIn(device, name);
    };
    builtIn(m_white, "white");
    builtIn(m_noDetail, "no_detail");
    builtIn(m_flatNormal, "flat_normal_map");
    builtIn(m_shadowTable, "__shadow_map_table__");
    file.CloseIfOpen();
}

void CSpeedTreeForest::ReleaseTextures() {
    // Each slot is nulled as its texture is handed to Release, so a second call finds only null
    // slots and later lookups return null instead of a stale pointer.
    for (CForestTexture*& t : m_leafMaps) CForestTexture::Release(std::exchange(t, nullptr));
    for (CForestTexture*& t : m_billboardMaps) CForestTexture::Release(std::exchange(t, nullptr));
    for (CForestTexture** t : {&m_selfShadowMap, &m_white, &m_noDetail, &m_flatNormal, &m_shadowTable})
        CForestTexture::Release(std::exchange(*t, nullptr));
}

// Besides the four built-in names it answers for three of the loaded maps. An unknown name or an
// empty slot gives null. The name itself must not be null, because strcmp reads it.
IDirect3DBaseTexture9* CSpeedTreeForest::GetBuiltInTexture(const char* name) const {
    const CForestTexture* t = nullptr;
    if (!std::strcmp(name, "white")) t = m_white;
    else if (!std::strcmp(name, "no_detail")) t = m_noDetail;
    else if (!std::strcmp(name, "flat_normal_map")) t = m_flatNormal;
    else if (!std::strcmp(name, "__shadow_map_table__")) t = m_shadowTable;
    else if (!std::strcmp(name, "self_shadow")) t = m_selfShadowMap;
    else if (!std::strcmp(name, "leaf_diffuse")) t = m_leafMaps[0];
    else if (!std::strcmp(name, "billboard_diffuse")) t = m_billboardMaps[0];
    return t ? t->Get() : nullptr;
}

// Returns true only when the state changed, so repeating the same value costs no effect call.
// Switching off binds the white texture rather than leaving the parameter without one.
bool CSpeedTreeForest::SetSelfShadow(bool on) {
    if (m_selfShadowBound == on) return false;
    const CForestTexture* texture = on ? m_selfShadowMap : m_white;
    m_params->selfShadowMap.SetTexture(texture ? texture->Get() : nullptr);
    m_selfShadowBound = on;
    return true;
}
