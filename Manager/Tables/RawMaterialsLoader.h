// The raw-material sites of the globe: for each territory and raw material, the point where its
// model stands, read from and written back to "Tables\Territories\RawMaterials.xml".
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "Comun/Vector.h"
#include "Comun/XMLParser.h"

class CMANRawMaterialsLoader : public CXMLParser {
public:
    static constexpr const char* kFileName = "Tables\\Territories\\RawMaterials.xml";

    // (territory id, raw-material index), ordered by territory first.
    using T_SiteKey = std::pair<std::int32_t, std::int32_t>;
    using T_Sites = std::map<T_SiteKey, vector3<float>>;

    // Parses the file into the sites, adding to those held; the result is kept as the last load
    // result and returned.
    virtual bool Load();
    // Clears the sites, loads, and swaps the sites with the caller's map: the caller gets what was
    // read, the loader keeps what the caller passed. The last load result.
    bool LoadSites(T_Sites& sites);
    // Inserts a site; an existing key keeps its position.
    void AddSite(std::int32_t territoryId, std::int32_t rawMaterial, const vector3<float>& position);
    // Writes the sites through a temporary name renamed into place (path: a game path).
    bool Save(const char* path = kFileName);

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;
    void WriteContent() override;

    const T_Sites& GetSites() const { return m_sites; }
    bool GetLastLoadResult() const { return m_lastLoadResult; }

private:
    bool m_inTerritory = false;
    std::int32_t m_territoryId = 0;
    bool m_lastLoadResult = false;
    T_Sites m_sites;
};
