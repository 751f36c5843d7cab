// Environment sets: the climates a battle can have ("Humid", "Desert", ...), read from
// "Tables\EnvironmentSets.xml" on first use. One set is current; climate-dependent code keys its
// choices on the current set's name.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Comun/XMLParser.h"
#include "Services/Singleton.h"

constexpr const char* kEnvironmentSetsFile = "Tables\\EnvironmentSets.xml";

struct T_EnvironmentSet {
    std::string id;
    // Kept with the set; -1 when the table gives none.
    float treeLODFactor = -1.0f;
};

using EnvironmentSetMap = std::map<std::string, std::unique_ptr<T_EnvironmentSet>>;

// The table's reader, bound to a manager's map.
class CEnvironmentSetsXMLLoader : public CXMLParser {
public:
    explicit CEnvironmentSetsXMLLoader(EnvironmentSetMap& sets) : m_sets(sets) {}

    // Every "EnvironmentSet" element, at any depth, defines one set; the first definition of an id
    // stays. An unreadable treeLODFactor is logged and stored as -1.
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* /*name*/, std::int32_t /*userValue*/) override {}
    bool XmlParseFile(const char* fileName, std::int32_t userValue) override;

private:
    EnvironmentSetMap& m_sets;
};

class CEnvironmentSetsManager : public ISingletonStatic<CEnvironmentSetsManager> {
public:
    // Told the name of every activation while a battle field is up: the terrain loads its climate.
    // The scene is the current scene manager's battle field (never null when called).
    using TerrainHook = void (*)(void* mapField, const char* name);

    CEnvironmentSetsManager() = default;
    ~CEnvironmentSetsManager() override = default;

    // Deletes every set (the current one with them), then reads the table.
    void Load();
    // Makes the named set current, reading the table first when the name is unknown; the name
    // reaches the battle terrain whether or not the set exists.
    void ActivateSet(const char* name);
    // The same without the terrain; the set's position in the map (end() when it does not exist).
    EnvironmentSetMap::const_iterator SelectSet(const char* name);

    const T_EnvironmentSet* GetCurrentSet() const { return m_current; }
    // Empty when no set is current.
    const std::string& GetCurrentSetId() const;
    const EnvironmentSetMap& GetSets() const { return m_sets; }
    // Drops every set (tests and shutdown).
    void Clear();

    static void SetTerrainHook(TerrainHook hook);

private:
    EnvironmentSetMap m_sets;
    const T_EnvironmentSet* m_current = nullptr;
};
