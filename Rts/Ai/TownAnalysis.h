// The towns of a battle map: for each populated game zone, its built-up clusters in file order.
// The first cluster of a zone stands for the town's centre.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Comun/XMLParser.h"
#include "Services/Singleton.h"

namespace AI {

struct TownCluster {
    float centerX = 0.0f;
    float centerZ = 0.0f;
    std::int32_t size = 0;
};

using TownMap = std::map<std::int32_t, std::vector<TownCluster>>;

// Reads one towns file into a map it does not own.
class CTownsXMLLoader : public CXMLParser {
public:
    // Empties the map, then reads the file (a game path; a map folder's file comes from that
    // map's pack). True when the whole file was read.
    bool Load(const char* fileName, TownMap* target);
    bool LoadText(const char* text, std::size_t size, const char* nameForErrors, TownMap* target);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    TownMap* m_target = nullptr;
    std::int32_t m_zone = -1;
};

class CTownAnalysisManager : public ISingletonStatic<CTownAnalysisManager> {
public:
    static constexpr const char* kFileName = "TownData.xml";

    // The towns file of the battle map's folder; false (logged) when it could not be read whole.
    bool Init(const char* fileName);
    // The same for a given map number.
    bool Init(const char* fileName, int mapNumber);
    void Clear() { m_towns.clear(); }
    // The zone's clusters, or null when the zone has no town.
    const std::vector<TownCluster>* GetTown(int zoneId) const;
    const TownMap& GetTowns() const { return m_towns; }

private:
    TownMap m_towns;
};

}  // namespace AI
