// The formation descriptions: how wide the rows of each formation type are, how far apart its
// rows and levels stand, how much its units jitter, which unit types go into which level and
// which never join. Read from "Tables\AI\Formations.xml" when the battle AI starts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Comun/XMLParser.h"
#include "Serialization/Descriptor.h"
#include "Services/Singleton.h"

namespace AI {

// The battle unit types the formation file can name (the unit table's idtipo).
using TipoUnidad = std::int32_t;

// The 27 names of the file, with their unit types; -1 for any other text.
TipoUnidad FormationUnitTypeByName(const std::string& name);
// The name of a unit type, or null when the file cannot name it.
const char* FormationUnitTypeName(TipoUnidad type);
// Every type the file can name, in ascending order.
const std::vector<TipoUnidad>& FormationUnitTypes();

class FormationLevelInfo {
public:
    FormationLevelInfo() = default;
    explicit FormationLevelInfo(float distanceToNextLevel) : m_distanceToNextLevel(distanceToNextLevel) {}

    bool IsAllowedType(TipoUnidad type) const;
    void AddAllowedType(TipoUnidad type) { m_allowedTypes.push_back(type); }
    const std::vector<TipoUnidad>& GetAllowedTypes() const { return m_allowedTypes; }
    float GetDistanceToNextLevel() const { return m_distanceToNextLevel; }

private:
    friend class CClassDescriptor<FormationLevelInfo>;
    std::vector<TipoUnidad> m_allowedTypes;
    float m_distanceToNextLevel = 0.0f;
};

// A formation description; levels and formations point at the one the manager holds. A snapshot
// carries it, but reading one never changes the manager's (FormationDescriptions.cpp).
class FormationInfo : public CSerializable<FormationInfo> {
public:
    enum FormationType : std::int32_t { NO_TYPE = -1, OFFENSIVE = 0, DEFENSIVE = 1, NEUTRAL = 2 };

    FormationInfo() = default;

    std::int32_t GetType() const { return m_type; }
    const std::string& GetName() const { return m_name; }
    std::size_t GetLevelCount() const { return m_levels.size(); }
    const FormationLevelInfo& GetLevel(std::size_t index) const { return m_levels[index]; }
    const std::vector<FormationLevelInfo>& GetLevels() const { return m_levels; }
    const std::vector<TipoUnidad>& GetExcludedTypes() const { return m_excludedTypes; }
    std::uint32_t GetSupportLevel() const { return m_supportLevel; }
    float GetUnitsPerRowRatio() const { return m_unitsPerRowRatio; }
    float GetInRowDistanceFactor() const { return m_inRowDistanceFactor; }
    float GetBetweenRowsDistanceFactor() const { return m_betweenRowsDistanceFactor; }
    float GetRandomFactor() const { return m_randomFactor; }

    bool IsExcludedType(TipoUnidad type) const;
    // The first level that allows the type, or -1.
    int GetLevelForType(TipoUnidad type) const;

    // Building a description (the loader, and tests).
    void SetType(std::int32_t type) { m_type = type; }
    void SetName(const std::string& name) { m_name = name; }
    void SetSupportLevel(std::uint32_t level) { m_supportLevel = level; }
    void SetFactors(float unitsPerRowRatio, float inRowDistance, float betweenRowsDistance, float random) {
        m_unitsPerRowRatio = unitsPerRowRatio;
        m_inRowDistanceFactor = inRowDistance;
        m_betweenRowsDistanceFactor = betweenRowsDistance;
        m_randomFactor = random;
    }
    void AddLevel(const FormationLevelInfo& level) { m_levels.push_back(level); }
    // Null when the description has no level yet.
    FormationLevelInfo* GetLastLevel() { return m_levels.empty() ? nullptr : &m_levels.back(); }
    void AddExcludedType(TipoUnidad type) { m_excludedTypes.push_back(type); }

private:
    friend class CClassDescriptor<FormationInfo>;
    std::int32_t m_type = NO_TYPE;
    std::string m_name;
    std::vector<FormationLevelInfo> m_levels;
    std::vector<TipoUnidad> m_excludedTypes;
    std::uint32_t m_supportLevel = 0;
    float m_unitsPerRowRatio = 0.0f;
    float m_inRowDistanceFactor = 0.0f;
    float m_betweenRowsDistanceFactor = 0.0f;
    float m_randomFactor = 0.0f;
};

class FormationInfoManager : public ISingleton<FormationInfoManager>, public CXMLParser {
public:
    static constexpr const char* kFolder = "Tables\\AI\\";
    static constexpr const char* kFileName = "Formations.xml";

    static FormationInfoManager* GetInstance() { return GetInstancePtr(); }

    // Fills the name tables and reads the file; false when the file could not be read (what was
    // read before the error stays).
    bool Init();
    void Release();
    // The first description, in name order, of the type; null when none (a type outside 0..2 is
    // logged).
    const FormationInfo* GetFormationInfo(int type) const;

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

    const std::map<std::string, FormationInfo>& GetDescriptions() const { return m_descriptions; }
    const std::map<std::string, std::int32_t>& GetUnitTypeNames() const { return m_unitTypeNames; }
    // Reads a description file already in memory (the same handlers as Init's parse).
    bool ParseText(const std::string& text, const char* nameForErrors);
    // Fills the two name tables as Init does.
    void FillNameTables();

private:
    FormationInfo* Current();

    std::map<std::string, FormationInfo> m_descriptions;
    std::map<std::string, std::int32_t> m_unitTypeNames;
    std::map<std::string, std::int32_t> m_formationTypeNames;
    std::string m_currentName;
    bool m_skip = false;
};

}  // namespace AI

ZR_DECLARE_CLASS_DESCRIPTION(AI::FormationInfo);
ZR_DECLARE_CLASS_DESCRIPTION(AI::FormationLevelInfo);
