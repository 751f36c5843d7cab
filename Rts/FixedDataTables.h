// The battle's fixed data tables that the object manager reads: its constants, the detail-level
// distances, the building, scenario element and special object tables (which create the master
// records) and the map's initial nations.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Comun/XMLParser.h"
#include "Rts/LODFactors.h"

class RTSObjectManager;

// "RTSConstants.xml": "Constant" rows of a "Name" and a "Value". A name of the battle's table
// writes its process-wide variable (Rts/BattleConstants.h) as an integer, real or text; the
// constants a file does not name keep their values. Names outside the table are kept by this
// loader alone, for the readers that ask it by name.
class CRTSConstantsLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "Tables\\RTSConstants.xml";
    // Leaves the process-wide values alone: a temporary loader may reload them at any time.
    CRTSConstantsLoader() = default;
    bool Load(const char* file = kFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    // The value as a float, or fallback when no table row, test or initial value gave the
    // constant one (text constants always give fallback).
    float Get(const char* name, float fallback = 0.0f) const;
    bool Has(const char* name) const;
    // The value; a name nothing set gives fallback, and a warning the first time it is asked for.
    float GetOrWarn(const char* name, float fallback) const;
    // True the first time a name is asked about since the last Reset: one warning per name.
    bool FirstWarning(const char* name) const;
    // As a table row would (an integer constant takes the value truncated).
    void Set(const char* name, float value);
    // Every constant back to its initial value; this loader's other names forgotten.
    void Reset();
    // Changes whenever a value may have: readers that keep a value check it.
    std::uint32_t GetVersion() const;

private:
    // Hashed and transparent: asked for by C string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, float, NameHash, std::equal_to<>> m_other;
    mutable std::set<std::string> m_warned;
};

// ---- Names of the object tables

// Theatres of the building and scenario element tables: "EUROPE" 0, "USA" 1, "RUSSIA" 2,
// "AFRICA" 3, "PACIFIC" 4, "ASIA" 5, "COMMON" 6; -1 for any other text or none.
int TheatreFromName(const char* name);

// Debris groups: the tables name a group and the debris code throws the pieces of its number.
constexpr int kDebrisGroupCount = 82;
constexpr int kDefaultBuildingDebrisGroup = 8;
constexpr int kDefaultScenarioElementDebrisGroup = 40;
// "FRAGBUEU_00".."FRAGBUEU_08" give 0, 1, 2, 3, 4, 4, 5, 6, 7; "FRAGBUCO_00".."FRAGBUCO_12" 8..20;
// any other name (or none) 8.
int BuildingDebrisGroupFromName(const char* name);
// "FRAGPREU_00".."FRAGPREU_04" give 21..25, "FRAGPREU_06".."FRAGPREU_19" 26..39 (there is no 05),
// "FRAGPRCO_00".."FRAGPRCO_19" 40..59; any other name (or none) 40.
int ScenarioElementDebrisGroupFromName(const char* name);

// "Buildings.xml": "building_fixed_data" rows ("idbuilding" 0..299, "ambientacion", "isbunker",
// "idPEGroup"). A row without its number is skipped; one outside the table, with a warning.
class CFixedDataBuildingLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "Tables\\Buildings\\Buildings.xml";
    explicit CFixedDataBuildingLoader(RTSObjectManager& owner) : m_owner(owner) {}
    bool Load(const char* file = kFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    RTSObjectManager& m_owner;
};

// "ScnElem.xml" (ISO-8859-1): "scnelem_fixed_data" rows ("idscnelem" 0..999, the theatre under
// "ambientacion" spelled with an accented i before the "on", the debris group and element and
// the element's flags).
class CFixedDataScenarioElementLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "Tables\\Scenario Elements\\ScnElem.xml";
    // The theatre's attribute as the XML reader hands it over: UTF-8, whatever the file's encoding.
    static constexpr const char* kTheatreAttribute = "ambientac\xC3\xADon";
    explicit CFixedDataScenarioElementLoader(RTSObjectManager& owner) : m_owner(owner) {}
    bool Load(const char* file = kFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    RTSObjectManager& m_owner;
};

// "sco%04d.xml": the table of one special object kind, its number the kind's ("idtxtname",
// "oclusivo", "tipoSCO", "changeFlagTime", "supplyRange", "supplyPerSecond"). The battle reads
// kind 0.
class CFixedDataSCOLoader : public CXMLParser {
public:
    static constexpr const char* kFilePattern = "Tables\\Special Control Objects\\sco%04d.xml";
    explicit CFixedDataSCOLoader(RTSObjectManager& owner) : m_owner(owner) {}
    bool Load(int table = 0);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    RTSObjectManager& m_owner;
};

// The counts of a map's objects, written by the last nation load (all 0 before, and reset by
// every load so that a map without them does not inherit the last battle's).
struct T_MapObjectCounters {
    std::int32_t totalUnits = 0;
    std::int32_t infantryUnits = 0;
    std::int32_t vehicleUnits = 0;
    std::int32_t airUnits = 0;
    std::int32_t buildings = 0;
    std::int32_t scenarioElements = 0;
    std::int32_t trees = 0;
};
T_MapObjectCounters& MapObjectCounters();

// A map's "RTSInitialNations.xml", read for a battle started outside the campaign: it starts
// the hand-over record (CMANRTSBattleData) with the map's nations, their fighting sides 0, 1, 2,
// 3, 0, ... in file order and their relations (a status outside 0..3 kept as 4), and writes the
// map's object counts. With the battle-info switch the sides come from the menus' file (the map's
// nations and unit counts are ignored); with the random-army switch (URG_ENABLE) Germany (side 0)
// and the USA (side 1) fight at relation 3 with the configured counts.
class CFixedDataNationLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "RTSInitialNations.xml";
    // The campaign battle id the record starts with: the bit pattern of 12.0f.
    static constexpr float kBattleId = 12.0f;
    // Nation ids a map may name (they index the record's relations).
    static constexpr int kMaxNationId = 46;
    // A "factions" count beyond this is refused.
    static constexpr int kMaxFactions = 47;
    struct T_Faction {
        int id = -1;
        int numUnits = 0;
        int fightingSide = 0;
    };
    struct T_Relation {
        int nation1 = -1;
        int nation2 = -1;
        int status = 4;
    };
    // "objects_information": infantry, vehicle and air units, buildings, scenario elements, trees.
    static constexpr int kObjectCounts = 6;
    enum { kInfantry, kVehicles, kAircraft, kBuildings, kScenarioElements, kTrees };

    // The configured map's file (ID_MAPA) with the configured switches.
    bool Load();
    // The map's file (map folder) with the given switches; false when it cannot be read (the
    // random-army pair then stays in the record).
    bool Load(int map, bool battleInfo, bool randomArmy);
    // The same on a file's bytes already in memory.
    bool LoadBuffer(const char* data, std::size_t size, int map, bool battleInfo, bool randomArmy);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void Clear();
    int GetDeclaredFactions() const { return m_declared; }
    // What the last load put in the record, in file order.
    const std::vector<T_Faction>& GetFactions() const { return m_factions; }
    const std::vector<T_Relation>& GetRelations() const { return m_relations; }
    int GetObjectCount(int index) const { return index >= 0 && index < kObjectCounts ? m_objects[index] : 0; }
    // The units of the map's objects information (the counters' total).
    int GetTotalUnits() const;
    // The relation status stored for a file's status: 0..3 as they are, anything else 4.
    static int RelationStatus(int status) { return status >= 0 && status <= 3 ? status : 4; }

private:
    int m_map = 0;
    bool m_battleInfo = false;
    bool m_randomArmy = false;
    int m_nextSide = 0;
    int m_declared = 0;
    std::vector<T_Faction> m_factions;
    std::vector<T_Relation> m_relations;
    int m_objects[kObjectCounts] = {0, 0, 0, 0, 0, 0};
};
