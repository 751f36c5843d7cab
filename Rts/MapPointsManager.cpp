/*
 * Collects the special points of a battle map from XML and judges whether the set is complete.
 * Both load methods clear the old points, let the parser feed the element handler, then decide
 * success by counting what arrived rather than by the parser's result. Points with a type go into
 * maps, the others into vectors in file order. The getters copy a point out and leave the output
 * untouched when they return false.
 */
#include "Rts/MapPointsManager.h"

#include <cstring>
#include <string>

#include "Rts/Mapa.h"
#include "Services/Log.h"

namespace {

// A missing coordinate reads as 0, so an incomplete point is still stored and counted.
CRTSMapSpecialPointsManager::Point PointOf(const CXMLAttributes& a) {
    return {a.GetFloat("posX", 0.0f), a.GetFloat("posY", 0.0f), a.GetFloat("posZ", 0.0f)};
}

}  // namespace

void CRTSMapSpecialPointsManager::Clear() {
    m_start.clear();
    m_corners.clear();
    m_seeds.clear();
    m_randomArmy.clear();
    m_naval.clear();
}

// Counts must match exactly: a fifth corner fails just as a missing one does. The maps count
// distinct types, so start points of types 0, 1, 2 and 2 make three and fail. Which types are
// present is not tested.
bool CRTSMapSpecialPointsManager::IsComplete() const {
    return m_start.size() == 4 && m_corners.size() == 4 && m_seeds.size() == 1 && m_randomArmy.size() == 2 &&
           (m_naval.empty() || m_naval.size() == 4);
}

bool CRTSMapSpecialPointsManager::Reset(const char* fileName, int map) {
    Clear();
    std::vector<std::uint8_t> bytes;
    // A failed read needs no branch of its own: the lists are already empty, so the completeness
    // test below fails.
    if (C_Mapa::ReadMapFile(map, fileName ? fileName : kFileName, &bytes))
        ParseBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                    (C_Mapa::MapFolder(map) + (fileName ? fileName : kFileName)).c_str(), 0);
    if (IsComplete()) return true;
    ZR_LOG(LOG_LEVEL_ERROR, "CRTSMapSpecialPointsManager::Reset", "Some special points failed to load.");
    return false;
}

bool CRTSMapSpecialPointsManager::ResetFromText(const char* text, std::size_t size, int map) {
    Clear();
    ParseBuffer(text, size, (C_Mapa::MapFolder(map) + kFileName).c_str(), 0);
    if (IsComplete()) return true;
    ZR_LOG(LOG_LEVEL_ERROR, "CRTSMapSpecialPointsManager::Reset", "Some special points failed to load.");
    return false;
}

// Points without a type share the key -1, so only the first of them is kept. Unknown elements are
// ignored.
void CRTSMapSpecialPointsManager::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "StartPoint") == 0)
        m_start.emplace(attributes.GetInt("type", -1), PointOf(attributes));  // the first of a type stays
    else if (std::strcmp(name, "TrajectoriesCorner") == 0)
        m_corners.push_back(PointOf(attributes));
    else if (std::strcmp(name, "GameZoneSeed") == 0)
        m_seeds.push_back(PointOf(attributes));
    else if (std::strcmp(name, "RandomArmy") == 0)
        m_randomArmy.emplace(attributes.GetInt("type", -1), PointOf(attributes));
    else if (std::strcmp(name, "NavalPoint") == 0)
        m_naval.push_back(PointOf(attributes));
}

bool CRTSMapSpecialPointsManager::GetStartPoint(int type, Point* out) const {
    const auto it = m_start.find(type);
    if (it == m_start.end()) return false;
    *out = it->second;
    return true;
}

bool CRTSMapSpecialPointsManager::GetRandomArmyPoint(int type, Point* out) const {
    const auto it = m_randomArmy.find(type);
    if (it == m_randomArmy.end()) return false;
    *out = it->second;
    return true;
}

// With two or more seeds none is preferred; the call fails as it does with none.
bool CRTSMapSpecialPointsManager::GetGameZoneSeed(Point* out) const {
    if (m_seeds.size() != 1) return false;
    *out = m_seeds[0];
    return true;
}

bool CRTSMapSpecialPointsManager::GetNavalPoint(std::size_t index, Point* out) const {
    if (index >= m_naval.size()) return false;
    *out = m_naval[index];
    return true;
}
