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

// "RTSConstants.xml": "Constant" rows of a "Name" and a float "Value". A name the table does not
// set keeps its default.
class CRTSConstantsLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "Tables\\RTSConstants.xml";
    CRTSConstantsLoader();
    bool Load(const char* file = kFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    // The value, or fallback when neither the table nor the defaults name it.
    float Get(const char* name, float fallback = 0.0f) const;
    bool Has(const char* name) const;
    // The value; a name neither the table nor the defaults set gives fallback, and a warning
    // the first time it is asked for.
    float GetOrWarn(const char* name, float fallback) const;
    // True the first time a name is asked about since the last Reset: one warning per name.
    bool FirstWarning(const char* name) const;
    void Set(const char* name, float value) {
        m_values[name] = value;
        ++m_version;
    }
    // The defaults only.
    void Reset();
    // Changes whenever a value may have: readers that keep a value check it.
    std::uint32_t GetVersion() const { return m_version; }

private:
    // Hashed and transparent: units ask for constants many times a frame, by C string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, float, NameHash, std::equal_to<>> m_values;
    mutable std::set<std::string> m_warned;
    std::uint32_t m_version = 0;
};

// "Buildings.xml": "building" rows ("idbuilding", "isbunker", "ambientacion", "idPEGroup").
class CFixedDataBuildingLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "Tables\\Buildings\\Buildings.xml";
    explicit CFixedDataBuildingLoader(RTSObjectManager& owner) : m_owner(owner) {}
    bool Load(const char* file = kFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    RTSObjectManager& m_owner;
};

// "ScnElem.xml": "scnelem" rows ("idscnelem" and the element's flags).
class CFixedDataScenarioElementLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "Tables\\Scenario Elements\\ScnElem.xml";
    explicit CFixedDataScenarioElementLoader(RTSObjectManager& owner) : m_owner(owner) {}
    bool Load(const char* file = kFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    RTSObjectManager& m_owner;
};

// "sco%04d.xml": one table per special object model, its number the model's ("idtxtname",
// "oclusivo", "tipoSCO", "changeFlagTime", "supplyRange", "supplyPerSecond"). The battle reads
// table 0.
class CFixedDataSCOLoader : public CXMLParser {
public:
    static constexpr const char* kFilePattern = "Tables\\Special Control Objects\\sco%04d.xml";
    explicit CFixedDataSCOLoader(RTSObjectManager& owner) : m_owner(owner) {}
    bool Load(int table = 0);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    RTSObjectManager& m_owner;
};

// A map's "RTSInitialNations.xml": the factions with their unit counts and relations, and the
// counts of the map's objects. Fighting sides by its own counter ("fightingSide" is not read).
class CFixedDataNationLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "RTSInitialNations.xml";
    struct T_Faction {
        int id = -1;
        int numUnits = 0;
        int fightingSide = 0;
    };
    struct T_Relation {
        int nation1 = -1;
        int nation2 = -1;
        int status = 0;
    };
    // "objects_information": infantry, vehicle and air units, buildings, scenario elements, trees.
    static constexpr int kObjectCounts = 6;
    enum { kInfantry, kVehicles, kAircraft, kBuildings, kScenarioElements, kTrees };

    // The map's file (map folder); false, logged, when it cannot be read.
    bool Load(int map);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void Clear();
    int GetDeclaredFactions() const { return m_declared; }
    const std::vector<T_Faction>& GetFactions() const { return m_factions; }
    const std::vector<T_Relation>& GetRelations() const { return m_relations; }
    int GetObjectCount(int index) const { return index >= 0 && index < kObjectCounts ? m_objects[index] : 0; }
    // The expected unit count: the sum of the factions' units.
    int GetTotalUnits() const;

private:
    int m_declared = 0;
    std::vector<T_Faction> m_factions;
    std::vector<T_Relation> m_relations;
    int m_objects[kObjectCounts] = {0, 0, 0, 0, 0, 0};
};
