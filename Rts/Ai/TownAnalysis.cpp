/*
 * Reads a map's towns file through a small XML parser subclass and keeps the result for lookup by
 * zone number. Init fetches the raw bytes, a loader local to that call turns start tags into
 * clusters, and the manager's map is what GetTown searches afterwards. Each load empties the map
 * first, so towns of two maps don't mix.
 */
#include "Rts/Ai/TownAnalysis.h"

#include <cstring>
#include <string>

#include "Rts/Mapa.h"
#include "Services/Log.h"

namespace AI {

bool CTownsXMLLoader::Load(const char* fileName, TownMap* target) {
    if (target) target->clear();
    m_target = target;
    m_zone = -1;
    const bool parsed = XmlParseFile(fileName, 0);
    m_target = nullptr;
    return parsed;
}

bool CTownsXMLLoader::LoadText(const char* text, std::size_t size, const char* nameForErrors, TownMap* target) {
    if (target) target->clear();
    m_target = target;
    m_zone = -1;
    const bool parsed = ParseBuffer(text, size, nameForErrors, 0);
    // The map belongs to the caller, so the loader keeps no pointer to it once parsing ends.
    m_target = nullptr;
    return parsed;
}

void CTownsXMLLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "PopulatedZone") == 0) {
        m_zone = attributes.GetInt("ID", -1);
    } else if (std::strcmp(name, "Cluster") == 0) {
        // Clusters are dropped until a PopulatedZone with a usable ID has been seen; -1 stands for
        // no zone.
        if (m_zone == -1 || !m_target) return;
        (*m_target)[m_zone].push_back({attributes.GetFloat("CenterX", -1.0f), attributes.GetFloat("CenterZ", -1.0f),
                                       attributes.GetInt("Size", -1)});
    }
}

bool CTownAnalysisManager::Init(const char* fileName) {
    return Init(fileName, C_Mapa::GetInstancePtr()->GetMapNumber());
}

bool CTownAnalysisManager::Init(const char* fileName, int mapNumber) {
    const std::string path = C_Mapa::MapFolder(mapNumber) + (fileName ? fileName : "");
    CTownsXMLLoader loader;
    std::vector<std::uint8_t> bytes;
    bool parsed = false;
    // Quiet: a missing file is reported by the line below, once.
    if (C_Mapa::ReadMapFile(mapNumber, fileName ? fileName : "", &bytes, true))
        parsed = loader.LoadText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), path.c_str(), &m_towns);
    else
        m_towns.clear();
    // Reached for a missing file as well as for one that failed to parse.
    if (!parsed) ZR_LOG(LOG_LEVEL_ERROR, "AI::CTownAnalysisManager::Init", "Failed to parse towns description file!");
    return parsed;
}

const std::vector<TownCluster>* CTownAnalysisManager::GetTown(int zoneId) const {
    const auto it = m_towns.find(zoneId);
    return it == m_towns.end() ? nullptr : &it->second;
}

}  // namespace AI
