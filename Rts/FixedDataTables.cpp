#include "Rts/FixedDataTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Config/Config.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Services/Log.h"

namespace {

// The defaults a battle runs with when the table does not name a constant.
constexpr struct {
    const char* name;
    float value;
} kConstantDefaults[] = {
    {"FACTOR_EXPLOSION_VS_AIRUNITS", 0.75f},
    {"FACTOR_EXPLOSION_VS_USELESS_TRENCHEDUNITS", 1.5f},
    {"FACTOR_EXPLOSION_VS_TRENCHEDUNITS", 1.0f},
    {"FACTOR_NO_DIRECT_IMPACT", 0.3f},
    {"MAP_HIGH_LEVEL_CELL_SIZE", 64.0f},
    {"ID_MODEL_INFANTRY_FOR_SPECIAL_INF_UNITS", 0.0f},
    // ms between two reminders of the same enemies in sight
    {"ENEMIES_IN_RANGE_TIME_OUT_INTERVAL", 5000.0f},
};

std::uint8_t Byte(const CXMLAttributes& a, const char* name, int def) {
    return static_cast<std::uint8_t>(std::clamp(a.GetInt(name, def), 0, 255));
}

float FiniteFloat(const CXMLAttributes& a, const char* name, float def) {
    const float value = a.GetFloat(name, def);
    return std::isfinite(value) ? value : def;
}

}  // namespace

// ---- CRTSConstantsLoader

CRTSConstantsLoader::CRTSConstantsLoader() { Reset(); }

void CRTSConstantsLoader::Reset() {
    ++m_version;
    m_values.clear();
    m_warned.clear();
    for (const auto& d : kConstantDefaults) m_values[d.name] = d.value;
}

bool CRTSConstantsLoader::Load(const char* file) { return XmlParseFile(file, 0); }

void CRTSConstantsLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "Constant") != 0) return;
    const char* key = attributes.Lookup("Name");
    const char* value = attributes.Lookup("Value");
    if (!key || !*key || !value) return;
    const float number = attributes.GetFloat("Value", 0.0f);
    if (std::isfinite(number)) {
        m_values[key] = number;
        ++m_version;
    }
}

float CRTSConstantsLoader::Get(const char* name, float fallback) const {
    const auto it = m_values.find(std::string_view(name ? name : ""));
    return it == m_values.end() ? fallback : it->second;
}

bool CRTSConstantsLoader::Has(const char* name) const { return m_values.count(std::string_view(name ? name : "")) != 0; }

float CRTSConstantsLoader::GetOrWarn(const char* name, float fallback) const {
    const auto it = m_values.find(std::string_view(name ? name : ""));
    if (it != m_values.end()) return it->second;
    if (FirstWarning(name))
        ZR_LOG(LOG_LEVEL_WARNING, "CRTSConstantsLoader::Get", "Constant %s not in %s: %f used", name ? name : "",
               kFile, static_cast<double>(fallback));
    return fallback;
}

bool CRTSConstantsLoader::FirstWarning(const char* name) const { return m_warned.insert(name ? name : "").second; }

// ---- The master tables: any element that carries the id attribute is a row

bool CFixedDataBuildingLoader::Load(const char* file) { return XmlParseFile(file, 0); }

void CFixedDataBuildingLoader::OnStartElement(const char*, const CXMLAttributes& a, std::int32_t) {
    if (!a.Has("idbuilding")) return;
    T_BuildingMaster* master = m_owner.NewBuildingMasterRecord(a.GetInt("idbuilding", -1));
    if (!master) return;
    master->isBunker = Byte(a, "isbunker", 0);
    master->ambience = a.GetString("ambientacion", "");
    master->peGroup = a.GetString("idPEGroup", "");
}

bool CFixedDataScenarioElementLoader::Load(const char* file) { return XmlParseFile(file, 0); }

void CFixedDataScenarioElementLoader::OnStartElement(const char*, const CXMLAttributes& a, std::int32_t) {
    if (!a.Has("idscnelem")) return;
    T_ScenarioElementMaster* master = m_owner.NewScenarioElementMasterRecord(a.GetInt("idscnelem", -1));
    if (!master) return;
    master->ambience = a.GetString("ambientacion", "");
    master->peGroup = a.GetString("physicElementGroupId", "");
    master->physicElement = a.GetInt("physicElementId", -1);
    master->isBridge = Byte(a, "swIsBridge", 0);
    master->disappearDistance = a.GetInt("distanciaDesaparicion", 0);
    master->oclusivoVisibilidad = Byte(a, "swOclusivoVisibilidad", 0);
    master->oclusivoDisparo = Byte(a, "swOclusivoDisparo", 0);
    master->transitable = Byte(a, "swTransitable", 1);
    master->destruible = Byte(a, "swDestruible", 1);
    master->saltableInfanteria = Byte(a, "swSaltableInfanteria", 0);
    master->derribableVehiculos = Byte(a, "swDerribableVehiculos", 0);
    master->pisable = Byte(a, "swPisable", 1);
    master->mueveOndaExpansiva = Byte(a, "swMueveOndaExpansiva", 0);
}

bool CFixedDataSCOLoader::Load(int table) {
    char file[96];
    std::snprintf(file, sizeof file, kFilePattern, table);
    return XmlParseFile(file, table);
}

void CFixedDataSCOLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t userValue) {
    // The table's number is the special object's model number.
    if (std::strcmp(name, "special_control_object_fixed_data") != 0) return;
    T_SCOMaster* master = m_owner.NewSCOMasterRecord(userValue);
    if (!master) return;
    master->textId = a.GetInt("idtxtname", 0);
    master->oclusivo = Byte(a, "oclusivo", 0);
    master->kind = a.GetInt("tipoSCO", 0);
    master->changeFlagTime = FiniteFloat(a, "changeFlagTime", 30.0f);
    master->supplyRange = FiniteFloat(a, "supplyRange", 30.0f);
    master->supplyPerSecond = FiniteFloat(a, "supplyPerSecond", 1.0f);
}

// ---- CFixedDataNationLoader

void CFixedDataNationLoader::Clear() {
    m_declared = 0;
    m_factions.clear();
    m_relations.clear();
    std::fill(std::begin(m_objects), std::end(m_objects), 0);
}

bool CFixedDataNationLoader::Load(int map) {
    Clear();
    std::vector<std::uint8_t> bytes;
    if (!C_Mapa::ReadMapFile(map, kFile, &bytes)) return false;
    return ParseBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                       (C_Mapa::MapFolder(map) + kFile).c_str(), 0);
}

void CFixedDataNationLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t) {
    if (std::strcmp(name, "factions") == 0) {
        m_declared = a.GetInt("number", 0);
    } else if (std::strcmp(name, "faction") == 0) {
        T_Faction faction;
        faction.id = a.GetInt("id", -1);
        faction.numUnits = std::max(0, a.GetInt("numUnits", 0));
        // Sides by order: the first faction alone, the others together.
        faction.fightingSide = m_factions.empty() ? 0 : 1;
        m_factions.push_back(faction);
    } else if (std::strcmp(name, "relation") == 0) {
        m_relations.push_back({a.GetInt("idNacion1", -1), a.GetInt("idNacion2", -1), a.GetInt("relation_status", 0)});
    } else if (std::strcmp(name, "objects_information") == 0) {
        static const char* const kCounts[kObjectCounts] = {"infantry_units", "vehicle_units",     "air_units",
                                                          "buildings",      "scenario_elements", "trees"};
        for (int i = 0; i < kObjectCounts; ++i) m_objects[i] = std::max(0, a.GetInt(kCounts[i], 0));
    }
}

int CFixedDataNationLoader::GetTotalUnits() const {
    long long total = 0;
    for (const T_Faction& f : m_factions) total += f.numUnits;
    return static_cast<int>(std::min<long long>(total, 1 << 20));
}
