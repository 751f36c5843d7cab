/*
 * Reads the battle's XML tables: named constants, the master records of buildings, scenario
 * elements and special objects, and a map's factions, relations and object counts. Each loader
 * hands its data to the parser and takes the values in OnStartElement, passing over elements with
 * other names and giving absent attributes a default. Constants known to RTSConstants are written
 * into its shared table, the rest into the loader's own map. The nation loader fills the shared
 * battle record, the shared counters and its own lists; its factions element empties those lists,
 * so it has to come before the faction and relation rows.
 */
#include "Rts/FixedDataTables.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Comun/MANRTSBattleData.h"
#include "Config/Config.h"
#include "Rts/BattleConstants.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Services/Log.h"

namespace {

// An infinite or NaN value is treated like an absent attribute, so readers of these fields can
// count on a finite number as long as def is finite.
float FiniteFloat(const CXMLAttributes& a, const char* name, float def) {
    const float value = a.GetFloat(name, def);
    return std::isfinite(value) ? value : def;
}

std::uint8_t Flag(const CXMLAttributes& a, const char* name, bool def) { return a.GetBool(name, def) ? 1 : 0; }

// The index of name in a list of names, or -1.
template <std::size_t N>
int IndexIn(const char* const (&names)[N], const char* name) {
    // strcmp must not be given null, and Lookup gives null for an absent attribute, so the test
    // comes first.
    if (!name) return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---- CRTSConstantsLoader

bool CRTSConstantsLoader::Load(const char* file) { return XmlParseFile(file, 0); }

// A known constant is written through its table entry's untyped pointer, so the entry's kind must
// match the real type of the variable. An unknown name is kept only if it is not empty and has a
// finite Value.
void CRTSConstantsLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "Constant") != 0) return;
    const char* key = attributes.Lookup("Name");
    if (!key) key = "";
    const int index = RTSConstants::IndexOf(key);
    if (index < 0) {
        // Not one of the battle's: kept for whoever asks this loader for it by name.
        if (!*key || !attributes.Has("Value")) return;
        const float number = attributes.GetFloat("Value", 0.0f);
        if (std::isfinite(number)) {
            m_other[key] = number;
            // The version is raised for names outside the table too, so a change to them also
            // shows in GetVersion.
            RTSConstants::BumpVersion();
        }
        return;
    }
    const RTSConstants::T_Constant& constant = RTSConstants::GetTable()[index];
    // When Value is absent, numbers take the entry's missing value and text becomes empty; this is
    // separate from the initial value that Get and Has look at.
    switch (constant.kind) {
        case RTSConstants::E_Kind::Integer:
            *static_cast<std::int32_t*>(constant.variable) =
                attributes.GetInt("Value", static_cast<std::int32_t>(constant.missing));
            break;
        case RTSConstants::E_Kind::Real: {
            const float number = static_cast<float>(attributes.GetDouble("Value", constant.missing));
            // Tested after narrowing to float, so a number such as 1e39, finite as a double but
            // too large for a float, is refused as well. The return also skips MarkWritten,
            // leaving the constant's value and written state as they were.
            if (!std::isfinite(number)) {
                // A rate or distance of infinity or NaN would poison every reader.
                ZR_LOG(LOG_LEVEL_WARNING, "CRTSConstantsLoader::OnStartElement",
                       "Constant %s: value %s out of range, %g kept", key, attributes.Lookup("Value"),
                       static_cast<double>(*static_cast<const float*>(constant.variable)));
                return;
            }
            *static_cast<float*>(constant.variable) = number;
            break;
        }
        case RTSConstants::E_Kind::Text:
            *static_cast<std::string*>(constant.variable) = attributes.GetString("Value", std::string());
            break;
    }
    // Reached even when Value was absent, so from here on Get returns the missing value for this
    // constant instead of the caller's fallback.
    RTSConstants::MarkWritten(index);
}

// The shared table is asked first and m_other only for names it does not know. Text constants have
// no numeric reading and give the fallback.
float CRTSConstantsLoader::Get(const char* name, float fallback) const {
    const std::string_view key(name ? name : "");
    const int index = RTSConstants::IndexOf(key);
    if (index >= 0) {
        const RTSConstants::T_Constant& constant = RTSConstants::GetTable()[index];
        if (constant.kind == RTSConstants::E_Kind::Text) return fallback;
        // A constant nothing wrote and whose initial value is 0 leaves the choice to the reader.
        if (RTSConstants::IsWritten(index) || constant.initial != 0.0) return RTSConstants::ReadAsFloat(index);
        // For example, a constant with initial value 0 that no file set gives the caller's
        // fallback, while one with initial value 3 gives 3.
        return fallback;
    }
    const auto it = m_other.find(key);
    return it == m_other.end() ? fallback : it->second;
}

// True exactly when Get would return a stored value instead of its fallback. GetOrWarn relies on
// that, so a change to the conditions in one must be made in the other.
bool CRTSConstantsLoader::Has(const char* name) const {
    const std::string_view key(name ? name : "");
    const int index = RTSConstants::IndexOf(key);
    if (index >= 0)
        return RTSConstants::GetTable()[index].kind != RTSConstants::E_Kind::Text &&
               (RTSConstants::IsWritten(index) || RTSConstants::GetTable()[index].initial != 0.0);
    return m_other.find(key) != m_other.end();
}

// Warns once per name, so a reader that asks on every frame does not flood the log; the fallback
// is returned each time all the same.
float CRTSConstantsLoader::GetOrWarn(const char* name, float fallback) const {
    if (Has(name)) return Get(name, fallback);
    if (FirstWarning(name))
        ZR_LOG(LOG_LEVEL_WARNING, "CRTSConstantsLoader::Get", "Constant %s not in %s: %f used", name ? name : "", kFile,
               static_cast<double>(fallback));
    return fallback;
}

// insert reports true only when the name was not in the set yet, which makes the test and the
// marking one step. Reset empties the set, so warnings can appear again afterwards.
bool CRTSConstantsLoader::FirstWarning(const char* name) const { return m_warned.insert(name ? name : "").second; }

// A table constant is converted by WriteFromFloat according to its entry; a name outside the table
// is created in m_other if it is new and overwritten if not.
void CRTSConstantsLoader::Set(const char* name, float value) {
    const std::string_view key(name ? name : "");
    const int index = RTSConstants::IndexOf(key);
    if (index >= 0) {
        RTSConstants::WriteFromFloat(index, value);
        return;
    }
    m_other[std::string(key)] = value;
    RTSConstants::BumpVersion();
}

// This resets the shared RTSConstants table as well, so it affects every reader of the constants
// and not just users of this loader.
void CRTSConstantsLoader::Reset() {
    RTSConstants::ResetAll();
    m_other.clear();
    m_warned.clear();
}

std::uint32_t CRTSConstantsLoader::GetVersion() const { return RTSConstants::GetVersion(); }

// ---- Names of the object tables

int TheatreFromName(const char* name) {
    // The position in the list is the theatre's number, from EUROPE = 0 to COMMON = 6, so the
    // order must not change. An unknown or null name gives -1, which the building and scenario
    // element loaders raise to 0, the same number as EUROPE.
    static const char* const kTheatres[] = {"EUROPE", "USA", "RUSSIA", "AFRICA", "PACIFIC", "ASIA", "COMMON"};
    return IndexIn(kTheatres, name);
}

// Turns a name into a position and the position into a group: FRAGBUEU_05 is at position 5 and
// gives group 4, FRAGBUCO_00 is at position 9 and gives group 8. Names not listed get the default
// group.
int BuildingDebrisGroupFromName(const char* name) {
    static const char* const kNames[] = {"FRAGBUEU_00", "FRAGBUEU_01", "FRAGBUEU_02", "FRAGBUEU_03", "FRAGBUEU_04",
                                         "FRAGBUEU_05", "FRAGBUEU_06", "FRAGBUEU_07", "FRAGBUEU_08", "FRAGBUCO_00",
                                         "FRAGBUCO_01", "FRAGBUCO_02", "FRAGBUCO_03", "FRAGBUCO_04", "FRAGBUCO_05",
                                         "FRAGBUCO_06", "FRAGBUCO_07", "FRAGBUCO_08", "FRAGBUCO_09", "FRAGBUCO_10",
                                         "FRAGBUCO_11", "FRAGBUCO_12"};
    // 04 and 05 of the European series share a group.
    static const int kGroups[] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // The two arrays are read by the same index, so a name added without its group must stop the
    // build.
    static_assert(sizeof kNames / sizeof kNames[0] == sizeof kGroups / sizeof kGroups[0]);
    const int i = IndexIn(kNames, name);
    return i < 0 ? kDefaultBuildingDebrisGroup : kGroups[i];
}

// The group is computed from the two digits: FRAGPREU_04 gives 25, FRAGPREU_06 gives 26,
// FRAGPREU_19 gives 39 and FRAGPRCO_00 gives 40. The length test comes first so that characters 9
// and 10 exist when they are read.
int ScenarioElementDebrisGroupFromName(const char* name) {
    if (!name || std::strlen(name) != 11) return kDefaultScenarioElementDebrisGroup;
    const bool european = std::strncmp(name, "FRAGPREU_", 9) == 0;
    const bool common = std::strncmp(name, "FRAGPRCO_", 9) == 0;
    const char d1 = name[9], d2 = name[10];
    if ((!european && !common) || d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9') return kDefaultScenarioElementDebrisGroup;
    const int n = (d1 - '0') * 10 + (d2 - '0');
    // Without this limit a European 20 would give 40, the group of FRAGPRCO_00.
    if (n > 19) return kDefaultScenarioElementDebrisGroup;
    if (common) return 40 + n;
    // The European series has no 05.
    if (n <= 4) return 21 + n;
    // Skipping 05 is why later numbers add 20 instead of 21, which keeps the groups contiguous.
    if (n == 5) return kDefaultScenarioElementDebrisGroup;
    return 20 + n;
}

// ---- The object tables

namespace {

// A row numbered outside its table is refused aloud: a typo there would silently lose a model.
bool TableNumberUsable(int number, int count, const char* source, const char* what) {
    // -1 is what the callers pass for an absent number, so such a row is dropped without a
    // warning.
    if (number == -1) return false;
    if (number >= 0 && number < count) return true;
    ZR_LOG(LOG_LEVEL_WARNING, source, "%s %d outside 0..%d: row skipped", what, number, count - 1);
    return false;
}

}  // namespace

bool CFixedDataBuildingLoader::Load(const char* file) { return XmlParseFile(file, 0); }

void CFixedDataBuildingLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t) {
    if (std::strcmp(name, "building_fixed_data") != 0) return;
    const int number = a.GetInt("idbuilding", -1);
    if (!TableNumberUsable(number, modelmasters::kBuildingMasters, "CFixedDataBuildingLoader::OnStartElement",
                           "Building"))
        return;
    // The number has been checked against the table's size before a record is asked for; a null
    // record drops the row.
    T_BuildingMaster* master = m_owner.NewBuildingMasterRecord(number);
    if (!master) return;
    master->ambience = a.GetString("ambientacion", "");
    master->theatre = std::max(0, TheatreFromName(a.Lookup("ambientacion")));
    master->isBunker = Flag(a, "isbunker", false);
    master->peGroup = a.GetString("idPEGroup", "");
    master->debrisGroup = BuildingDebrisGroupFromName(a.Lookup("idPEGroup"));
}

bool CFixedDataScenarioElementLoader::Load(const char* file) { return XmlParseFile(file, 0); }

void CFixedDataScenarioElementLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t) {
    if (std::strcmp(name, "scnelem_fixed_data") != 0) return;
    const int number = a.GetInt("idscnelem", -1);
    if (!TableNumberUsable(number, modelmasters::kScenarioElementMasters,
                           "CFixedDataScenarioElementLoader::OnStartElement", "Scenario element"))
        return;
    T_ScenarioElementMaster* master = m_owner.NewScenarioElementMasterRecord(number);
    if (!master) return;
    master->ambience = a.GetString(kTheatreAttribute, "");
    master->theatre = std::max(0, TheatreFromName(a.Lookup(kTheatreAttribute)));
    master->peGroup = a.GetString("physicElementGroupId", "");
    master->debrisGroup = ScenarioElementDebrisGroupFromName(a.Lookup("physicElementGroupId"));
    // -1 marks an absent element id, as 0 could be a real one.
    master->physicElement = a.GetInt("physicElementId", -1);
    master->isBridge = Flag(a, "swIsBridge", false);
    master->disappearDistance = a.GetInt("distanciaDesaparicion", 0);
    master->oclusivoVisibilidad = Flag(a, "swOclusivoVisibilidad", false);
    master->oclusivoDisparo = Flag(a, "swOclusivoDisparo", false);
    master->transitable = Flag(a, "swTransitable", false);
    // The one flag here that defaults to true: a row that leaves it out describes a destructible
    // element.
    master->destruible = Flag(a, "swDestruible", true);
    master->saltableInfanteria = Flag(a, "swSaltableInfanteria", false);
    master->derribableVehiculos = Flag(a, "swDerribableVehiculos", false);
    master->pisable = Flag(a, "swPisable", false);
    master->mueveOndaExpansiva = Flag(a, "swMueveOndaExpansiva", false);
}

// The table number is used twice: it completes the file name and travels through the parser as
// userValue, which tells OnStartElement which record to fill.
bool CFixedDataSCOLoader::Load(int table) {
    char file[96];
    std::snprintf(file, sizeof file, kFilePattern, table);
    return XmlParseFile(file, table);
}

void CFixedDataSCOLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t userValue) {
    // The table's number is the special object's kind.
    if (std::strcmp(name, "special_control_object_fixed_data") != 0) return;
    T_SCOMaster* master = m_owner.NewSCOMasterRecord(userValue);
    if (!master) return;
    master->textId = a.GetInt("idtxtname", -1);
    master->oclusivo = Flag(a, "oclusivo", false);
    master->kind = a.GetInt("tipoSCO", -1);
    // These three go through FiniteFloat, so a bad number in the table falls back to the default
    // instead of reaching time and range calculations.
    master->changeFlagTime = FiniteFloat(a, "changeFlagTime", 30.0f);
    master->supplyRange = FiniteFloat(a, "supplyRange", 30.0f);
    master->supplyPerSecond = FiniteFloat(a, "supplyPerSecond", 1.0f);
}

// ---- CFixedDataNationLoader

namespace {

// Counts add up within 0..INT32_MAX however large the file's or the menus' numbers.
std::int32_t CountSum(std::int64_t a, std::int64_t b) {
    // Negative operands count as 0 and the sum is made in 64 bits before it is cut to range: -3
    // and 4 give 4, while INT32_MAX and 5 give INT32_MAX instead of wrapping to a negative count.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::max<std::int64_t>(a, 0) + std::max<std::int64_t>(b, 0), 0,
                                                              INT32_MAX));
}

}  // namespace

// One instance for the whole program, created on first use. Each LoadBuffer call overwrites it,
// whichever loader object runs it.
T_MapObjectCounters& MapObjectCounters() {
    static T_MapObjectCounters counters;
    return counters;
}

// Resets only the loader's own state; the shared battle record and counters are handled in
// LoadBuffer. Setting m_nextSide back to 0 makes every load hand out sides from the start.
void CFixedDataNationLoader::Clear() {
    m_nextSide = 0;
    m_declared = 0;
    m_factions.clear();
    m_relations.clear();
    std::fill(std::begin(m_objects), std::end(m_objects), 0);
}

// Takes the map and both modes from the configuration; the overload below can be called with
// explicit values instead.
bool CFixedDataNationLoader::Load() {
    const C_Config& config = *C_Config::GetInstancePtr();
    return Load(config.ID_MAPA, config.battleSetupSource == 1, config.URG_ENABLE);
}

bool CFixedDataNationLoader::Load(int map, bool battleInfo, bool randomArmy) {
    std::vector<std::uint8_t> bytes;
    // A failed read and an empty file are kept apart: failure passes null, while an empty file
    // passes an empty string, since data() of an empty vector may itself be null.
    const bool read = C_Mapa::ReadMapFile(map, kFile, &bytes);
    // Without the file the record still gets the random-army pair.
    const char* text = !read ? nullptr : bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data());
    return LoadBuffer(text, read ? bytes.size() : 0, map, battleInfo, randomArmy);
}

// The reset of the state and counters and the random-army setup happen before the null test, so a
// false return for absent data still leaves them done.
bool CFixedDataNationLoader::LoadBuffer(const char* data, std::size_t size, int map, bool battleInfo, bool randomArmy) {
    Clear();
    m_map = map;
    m_battleInfo = battleInfo;
    m_randomArmy = randomArmy;
    // Every load writes the counts: a map that gives none must not keep the last battle's.
    MapObjectCounters() = T_MapObjectCounters{};
    // Sets up nations 0 and 3 with no units, on sides 0 and 1, and a relation between them.
    // OnStartElement then ignores the file's factions, faction and relation elements, so this pair
    // is not overwritten.
    if (randomArmy) {
        CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
        record.Init(kBattleId, 0, 2);
        record.AddNation(0, 0, 0, 0);
        record.AddNation(3, 0, 0, 1);
        record.SetRelation(0, 3, 3);
    }
    if (!data) return false;
    return ParseBuffer(data, size, (C_Mapa::MapFolder(map) + kFile).c_str(), 0);
}

// The two modes decide what is taken from the file. With m_randomArmy all faction data is skipped;
// with m_battleInfo the factions element still initialises the record, but the faction and
// relation rows are skipped. Object counts are read in every mode, though the unit counts among
// them may come from elsewhere.
void CFixedDataNationLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t) {
    static constexpr const char* kSource = "CFixedDataNationLoader::OnStartElement";
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    if (std::strcmp(name, "factions") == 0) {
        if (m_randomArmy) return;
        const int number = a.GetInt("number", -1);
        if (number < 0 || number > kMaxFactions) {
            ZR_LOG(LOG_LEVEL_WARNING, kSource, "factions number %d outside 0..%d: element skipped", number,
                   kMaxFactions);
            return;
        }
        // The record is initialised with the declared number, while m_factions grows only by the
        // rows accepted, so the two can differ.
        m_declared = number;
        record.Init(kBattleId, m_map, number);
        m_factions.clear();
        m_relations.clear();
    } else if (std::strcmp(name, "faction") == 0) {
        if (m_battleInfo || m_randomArmy) return;
        const int id = a.GetInt("id", -1);
        if (id < 0 || id > kMaxNationId) {
            ZR_LOG(LOG_LEVEL_WARNING, kSource, "faction id %d outside 0..%d: element skipped", id, kMaxNationId);
            return;
        }
        T_Faction faction;
        faction.id = id;
        // A missing or negative count is no count.
        faction.numUnits = std::max(0, a.GetInt("numUnits", -1));
        // Sides go round 0, 1, 2, 3 in the order of the rows, so a fifth faction shares side 0
        // with the first. A row refused above does not use up a side.
        faction.fightingSide = m_nextSide;
        m_nextSide = (m_nextSide + 1) % 4;
        record.AddNation(faction.id, 0, faction.numUnits, faction.fightingSide);
        m_factions.push_back(faction);
    } else if (std::strcmp(name, "relation") == 0) {
        if (m_battleInfo || m_randomArmy) return;
        T_Relation relation;
        relation.nation1 = a.GetInt("idNacion1", -1);
        relation.nation2 = a.GetInt("idNacion2", -1);
        relation.status = RelationStatus(a.GetInt("relation_status", -1));
        // A relation needs both nations; if either is absent the row is dropped before it reaches
        // the record or the list.
        if (relation.nation1 == -1 || relation.nation2 == -1) return;
        record.SetRelation(relation.nation1, relation.nation2, relation.status);
        m_relations.push_back(relation);
    } else if (std::strcmp(name, "objects_information") == 0) {
        T_MapObjectCounters& counters = MapObjectCounters();
        // m_battleInfo is tested first, so it wins when both modes are set: the unit counts are
        // then 0, while buildings, scenario elements and trees below still come from the file.
        if (m_battleInfo) {
            counters.infantryUnits = counters.vehicleUnits = counters.airUnits = 0;
        } else if (m_randomArmy) {
            const C_Config& config = *C_Config::GetInstancePtr();
            counters.infantryUnits = CountSum(config.URG_NUM_GER_INFANTRY_UNITS, config.URG_NUM_USA_INFANTRY_UNITS);
            counters.vehicleUnits = CountSum(config.URG_NUM_GER_VEHICLE_UNITS, config.URG_NUM_USA_VEHICLE_UNITS);
            counters.airUnits = CountSum(config.URG_NUM_GER_AIR_UNITS, config.URG_NUM_USA_AIR_UNITS);
        } else {
            counters.infantryUnits = std::max(0, a.GetInt("infantry_units", 0));
            counters.vehicleUnits = std::max(0, a.GetInt("vehicle_units", 0));
            counters.airUnits = std::max(0, a.GetInt("air_units", 0));
        }
        // Summed in two limited steps, so the total stays at INT32_MAX at most even when the three
        // counts are huge.
        counters.totalUnits = CountSum(CountSum(counters.airUnits, counters.vehicleUnits), counters.infantryUnits);
        counters.buildings = std::max(0, a.GetInt("buildings", 0));
        counters.scenarioElements = std::max(0, a.GetInt("scenario_elements", 0));
        counters.trees = std::max(0, a.GetInt("trees", 0));
        // Copies the shared counters into the loader's own array by object kind, so its values
        // stay when another loader later overwrites the shared ones.
        m_objects[kInfantry] = counters.infantryUnits;
        m_objects[kVehicles] = counters.vehicleUnits;
        m_objects[kAircraft] = counters.airUnits;
        m_objects[kBuildings] = counters.buildings;
        m_objects[kScenarioElements] = counters.scenarioElements;
        m_objects[kTrees] = counters.trees;
    }
}

// Reads the shared counters and not m_objects, so it gives the total of the latest load by any
// loader, or 0 if that map had no objects_information element.
int CFixedDataNationLoader::GetTotalUnits() const { return MapObjectCounters().totalUnits; }
