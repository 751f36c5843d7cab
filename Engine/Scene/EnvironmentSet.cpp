/*
 * Fills a map of environment sets from the XML table and tracks which one is current. SelectSet
 * looks a name up and, when it is unknown, has Load empty the map and run the loader over the file
 * before looking again; ActivateSet adds the call to the terrain hook. The current set is a bare
 * pointer into the map, so it is valid until the next Clear.
 */
#include "Engine/Scene/EnvironmentSet.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace {

CEnvironmentSetsManager::TerrainHook g_terrainHook = nullptr;

// The whole text as a finite number; false for anything else.
bool ReadFactor(const char* text, float& value) {
    if (!text || !*text) return false;
    // strtod reports a range error through errno and does not reset it on success, so an old value
    // must go first.
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == text || (end && *end) || errno == ERANGE || !std::isfinite(parsed)) return false;
    value = static_cast<float>(parsed);
    // A number such as 1e39 is finite as a double but not as a float.
    return std::isfinite(value);
}

}  // namespace

void CEnvironmentSetsXMLLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                               std::int32_t /*userValue*/) {
    if (!name || std::strcmp(name, "EnvironmentSet") != 0) return;
    const std::string id = attributes.GetString("id", "");
    float factor = -1.0f;
    if (const char* text = attributes.Lookup("treeLODFactor"); text && !ReadFactor(text, factor)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CEnvironmentSetsXMLLoader::OnStartElement",
               "Bad treeLODFactor [%s] in environment set [%s]; -1 used", text, id.c_str());
        // ReadFactor may already have stored an infinite value before refusing the text.
        factor = -1.0f;
    }
    if (id.empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CEnvironmentSetsXMLLoader::OnStartElement",
               "Not valid key found parsing environment sets file [%s]", id.c_str());
        return;
    }
    if (m_sets.count(id) != 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "CEnvironmentSetsXMLLoader::OnStartElement",
               "Found key redefinition parsing environment sets file [%s] (ignored)", id.c_str());
        return;
    }
    auto set = std::make_unique<T_EnvironmentSet>();
    set->id = id;
    set->treeLODFactor = factor;
    m_sets.emplace(id, std::move(set));
}

bool CEnvironmentSetsXMLLoader::XmlParseFile(const char* fileName, std::int32_t userValue) {
    // Sets already present win over the file's, as the loader ignores a repeated id.
    if (!m_sets.empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CEnvironmentSetsXMLLoader::XmlParseFile",
               "(Warning) Given container already has environment sets");
    }
    return CXMLParser::XmlParseFile(fileName, userValue);
}

void CEnvironmentSetsManager::Clear() {
    m_current = nullptr;
    m_sets.clear();
}

void CEnvironmentSetsManager::Load() {
    Clear();
    CEnvironmentSetsXMLLoader loader(m_sets);
    loader.XmlParseFile(kEnvironmentSetsFile, 0);
}

EnvironmentSetMap::const_iterator CEnvironmentSetsManager::SelectSet(const char* name) {
    const std::string key = name ? name : "";
    auto found = m_sets.find(key);
    if (found == m_sets.end()) {
        // Reading again deletes the sets, so pointers and iterators from earlier calls end here;
        // if the name is still unknown, no set is current afterwards.
        Load();
        found = m_sets.find(key);
    }
    if (found != m_sets.end()) m_current = found->second.get();
    return found;
}

void CEnvironmentSetsManager::ActivateSet(const char* name) {
    SelectSet(name);
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (g_terrainHook && scene && scene->GetMapField()) g_terrainHook(scene->GetMapField(), name ? name : "");
}

const std::string& CEnvironmentSetsManager::GetCurrentSetId() const {
    // Static because a reference is returned and must outlive the call.
    static const std::string none;
    return m_current ? m_current->id : none;
}

void CEnvironmentSetsManager::SetTerrainHook(TerrainHook hook) { g_terrainHook = hook; }
