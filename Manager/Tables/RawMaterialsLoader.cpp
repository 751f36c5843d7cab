/*
 * Moves raw-material sites between the XML file and a map sorted by territory and material. While
 * parsing, a territory element sets the current id and the resource elements inside it are filed
 * under that id. Writing walks the sorted map and rebuilds the same nesting.
 */
#include "Manager/Tables/RawMaterialsLoader.h"

#include <cstring>

namespace {

bool Is(const char* name, const char* wanted) { return name && std::strcmp(name, wanted) == 0; }

}  // namespace

bool CMANRawMaterialsLoader::Load() {
    // A parse that stopped inside a territory leaves its id behind, so both fields are reset
    // before each load.
    m_inTerritory = false;
    m_territoryId = 0;
    m_lastLoadResult = XmlParseFile(kFileName, 0);
    return m_lastLoadResult;
}

bool CMANRawMaterialsLoader::LoadSites(T_Sites& sites) {
    m_sites.clear();
    Load();
    // The swap happens even when the load failed, so the caller then receives whatever was read up
    // to that point.
    m_sites.swap(sites);
    return m_lastLoadResult;
}

void CMANRawMaterialsLoader::AddSite(std::int32_t territoryId, std::int32_t rawMaterial, const vector3<float>& position) {
    m_sites.emplace(T_SiteKey{territoryId, rawMaterial}, position);
}

bool CMANRawMaterialsLoader::Save(const char* path) { return WriteFile(path, "1.0"); }

void CMANRawMaterialsLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                            std::int32_t /*userValue*/) {
    if (Is(name, "territory")) {
        m_inTerritory = true;
        m_territoryId = attributes.GetInt("identificador", 0);
    } else if (Is(name, "resource")) {
        // Outside a territory element the site goes to territory 0.
        const std::int32_t rawMaterial = attributes.GetInt("identificador", 15);
        // A resource without identificador is filed under 15, one past the material indices 0..14.
        // If a territory repeats a material, the first position stays.
        AddSite(m_territoryId, rawMaterial,
                vector3<float>{attributes.GetFloat("x", 0.0f), attributes.GetFloat("y", 0.0f), attributes.GetFloat("z", 0.0f)});
    }
}

void CMANRawMaterialsLoader::OnEndElement(const char* name, std::int32_t /*userValue*/) {
    if (!Is(name, "territory")) return;
    m_inTerritory = false;
    m_territoryId = 0;
}

void CMANRawMaterialsLoader::WriteContent() {
    OpenElement("territories");
    // Territory 0 is a real key (sites read outside any territory), so an open element is tracked apart.
    bool open = false;
    std::int32_t previous = 0;
    // The map's order keeps a territory's sites together, so a change of id is enough to start a
    // new element: keys (3,1), (3,9), (5,0) give territory 3 with two resources, then territory 5
    // with one.
    for (const auto& [key, position] : m_sites) {
        if (!open || key.first != previous) {
            if (open) CloseElement();
            open = true;
            BeginParentElement("territory");
            WriteAttributeInt("identificador", key.first);
            EndStartTag();
            previous = key.first;
        }
        BeginElement("resource");
        WriteAttributeInt("identificador", key.second);
        WriteAttributeFloat("x", position.x);
        WriteAttributeFloat("y", position.y);
        WriteAttributeFloat("z", position.z);
        EndEmptyElement();
    }
    // An empty map leaves only the root open.
    if (open) CloseElement();
    CloseElement();
}
