// AI groups: named recipes of unit-type shares read from a table, the requests a plan files for a
// group of a given size, and the distributor that shares an army's free units out among all the
// pending requests at once.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Comun/XMLParser.h"
#include "Rts/Ai/AIResource.h"
#include "Services/Log.h"
#include "Services/Singleton.h"

class CRTSUnitTypeNames;
struct lua_State;

namespace AI {

using TipoUnidad = std::int32_t;

// The battle unit types the distributor knows: 0..42.
constexpr int kAIGroupUnitTypes = 43;
// The resource class a unit type is drawn from (0 for a type outside every class).
int GetResourceClassOfUnitType(int unitType);
// Loader complaints go to the log at level 5 (what the planner's debug trace shows too).
void ReportAIGroupsProblem(const char* function, const char* text);

// A recipe (shares per type, size 0) or a request (numbers of units per type, and the size).
template <typename TType>
class CAIGroup {
public:
    using UnitTypes = std::map<std::int32_t, float>;

    CAIGroup() = default;
    CAIGroup(std::int32_t resourceType, float size) : m_resourceType(resourceType), m_size(size) {}

    float GetNumUnitsOfType(std::int32_t type) const {
        const auto it = m_unitTypes.find(type);
        return it == m_unitTypes.end() ? 0.0f : it->second;
    }
    void DecrementUnitOfType(std::int32_t type) {
        const auto it = m_unitTypes.find(type);
        if (it != m_unitTypes.end()) it->second -= 1.0f;
    }
    // True when no type asks for a whole unit.
    bool Empty() const {
        for (const auto& [type, number] : m_unitTypes) {
            (void)type;
            if (number >= 1.0f) return false;
        }
        return true;
    }
    void SetUnitsOfType(std::int32_t type, float number) { m_unitTypes[type] = number; }
    const UnitTypes& GetUnitTypes() const { return m_unitTypes; }
    std::int32_t GetResourceType() const { return m_resourceType; }
    void SetResourceType(std::int32_t type) { m_resourceType = type; }
    float GetSize() const { return m_size; }
    void SetSize(float size) { m_size = size; }

private:
    UnitTypes m_unitTypes;
    std::int32_t m_resourceType = -1;
    float m_size = 0.0f;
};

using RTSAIGroup = CAIGroup<TipoUnidad>;

// Reads the recipes of "Tables\AI\<file>": AIGroupMaster elements (Name, ResourceType) holding
// UnitType elements (Type, Percentaje).
template <typename TType, typename TConverter>
class CAIGroupsManager : public CXMLParser {
public:
    using TypeConversion = int (TConverter::*)(const std::string&) const;
    using Group = CAIGroup<TType>;

    // Reads the file through the converter's two conversions; a null converter reads nothing.
    bool Init(const char* fileName, const TConverter* converter, TypeConversion unitTypeConversion,
              TypeConversion classConversion) {
        if (!SetConverter(converter, unitTypeConversion, classConversion)) return false;
        const std::string path = std::string("Tables\\AI\\") + (fileName ? fileName : "");
        return XmlParseFile(path.c_str(), 0);
    }
    // The same on a text already in memory.
    bool InitFromText(const std::string& text, const TConverter* converter, TypeConversion unitTypeConversion,
                      TypeConversion classConversion) {
        if (!SetConverter(converter, unitTypeConversion, classConversion)) return false;
        return ParseBuffer(text.data(), text.size(), "AIGroups", 0);
    }

    // The recipe scaled to size: every share times size. An unknown name gives the empty group.
    Group GetAIGroup(const std::string& name, float size) const {
        const auto it = m_groups.find(name);
        if (it == m_groups.end()) {
            ReportAIGroupsProblem("AI::CAIGroupsManager::GetAIGroup",
                                  "Trying to get AI Group from an inexistant AI Group Configuration");
            return Group();
        }
        Group group(it->second.GetResourceType(), size);
        for (const auto& [type, share] : it->second.GetUnitTypes()) group.SetUnitsOfType(type, share * size);
        return group;
    }
    // The recipe itself; null for an unknown name.
    const Group* FindRecipe(const std::string& name) const {
        const auto it = m_groups.find(name);
        return it == m_groups.end() ? nullptr : &it->second;
    }
    const std::map<std::string, Group>& GetRecipes() const { return m_groups; }
    void ClearRecipes() {
        m_groups.clear();
        m_current = nullptr;
        m_inGroup = false;
    }

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t /*userValue*/) override {
        const std::string element(name ? name : "");
        if (element == "AIGroupMaster") {
            const std::string groupName = attributes.GetString("Name", "");
            if (!groupName.empty()) {
                Group recipe(Convert(m_classConversion, attributes.GetString("ResourceType", ""), 0), 0.0f);
                m_groups[groupName] = recipe;
                m_current = &m_groups[groupName];
                m_percentages.clear();
            }
            m_inGroup = true;
        } else if (element == "UnitType") {
            ParseUnitTypeInGroup(attributes);
        }
    }
    void OnEndElement(const char* name, std::int32_t /*userValue*/) override {
        if (std::string(name ? name : "") != "AIGroupMaster") return;
        if (m_current) {
            // The percentages themselves, in double: shares stored as floats would miss the
            // tolerance by their own rounding.
            double sum = 0.0;
            for (const auto& [type, percentage] : m_percentages) {
                (void)type;
                sum += percentage * 0.01;
            }
            if (std::fabs(sum - 1.0) > kSumTolerance + 1e-9)
                ReportAIGroupsProblem("AI::CAIGroupsManager::OnEndElement", "AI Group configuration does not sum 100%");
        }
        m_inGroup = false;
        m_current = nullptr;
        m_percentages.clear();
    }

    static constexpr double kSumTolerance = 0.00001;

protected:
    bool SetConverter(const TConverter* converter, TypeConversion unitTypeConversion, TypeConversion classConversion) {
        if (!converter || !unitTypeConversion || !classConversion) {
            ReportAIGroupsProblem("AI::CAIGroupsManager::Init",
                                  "CAIGroupsManager::Init: Error: NULL pointer received in the conversion helper "
                                  "class pointer");
            return false;
        }
        m_converter = converter;
        m_unitTypeConversion = unitTypeConversion;
        m_classConversion = classConversion;
        m_inGroup = false;
        m_current = nullptr;
        return true;
    }

private:
    int Convert(TypeConversion conversion, const std::string& text, int fallback) const {
        return m_converter && conversion ? (m_converter->*conversion)(text) : fallback;
    }
    void ParseUnitTypeInGroup(const CXMLAttributes& attributes) {
        // A master without a name opens no recipe: its types belong nowhere.
        if (!m_inGroup || !m_current) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, "AI\\Include\\AIGroupsManager",
                       "AI::CAIGroupsManager<enum TipoUnidad,class CRTSTypesStringConverter>::ParseUnitTypeInGroup",
                       "Attempting to add a UnitType without parsing an AIGroup.");
            ReportAIGroupsProblem("AI::CAIGroupsManager::ParseUnitTypeInGroup",
                                  "Attempting to add a UnitType without parsing an AIGroup.");
            return;
        }
        const int type = Convert(m_unitTypeConversion, attributes.GetString("Type", ""), -1);
        const double percentage = attributes.GetDouble("Percentaje", 0.0);
        m_current->SetUnitsOfType(type, static_cast<float>(percentage * 0.01));
        m_percentages[type] = percentage;
    }

    std::map<std::string, Group> m_groups;
    const TConverter* m_converter = nullptr;
    TypeConversion m_unitTypeConversion = nullptr;
    TypeConversion m_classConversion = nullptr;
    Group* m_current = nullptr;
    bool m_inGroup = false;
    // The open recipe's percentages as read, for its sum.
    std::map<int, double> m_percentages;
};

// The battle's recipes, read from "RTSAIGroups.xml" at every battle's AI start.
class CRTSAIGroupsManager : public CAIGroupsManager<TipoUnidad, CRTSUnitTypeNames>,
                            public ISingleton<CRTSAIGroupsManager> {
public:
    static constexpr const char* kFileName = "RTSAIGroups.xml";
    // Init with the battle's type names: what the AI start calls.
    bool Load();
};

// Hands requests an id and keeps its own copy of each requesting group until Process serves it:
// a script's group may be gone by then. The served copies stay readable by id until the next
// Process that serves anything.
template <typename TGroup>
class CAIResourceDistributor {
public:
    virtual ~CAIResourceDistributor() = default;

    unsigned AddResourceRequest(const TGroup& group) {
        ++m_lastRequestId;
        const unsigned id = static_cast<unsigned>(m_lastRequestId);
        m_requests[id] = group;
        return id;
    }
    bool HasBeenProcessed(unsigned id) const { return m_requests.find(id) == m_requests.end(); }
    bool HasPendingRequests() const { return !m_requests.empty(); }
    // What the request received; the empty group for an id never served (or served before the
    // last pass). A copy: nothing the distributor keeps is shared.
    TGroup GetRequestResult(unsigned id) const {
        const auto it = m_results.find(id);
        return it == m_results.end() ? TGroup() : it->second;
    }
    bool HasRequestResult(unsigned id) const { return m_results.find(id) != m_results.end(); }
    std::int32_t GetLastRequestId() const { return m_lastRequestId; }

    virtual void Process(AIResourceManager* pool) = 0;

protected:
    std::map<unsigned, TGroup> m_requests;
    std::map<unsigned, TGroup> m_results;
    std::int32_t m_lastRequestId = 0;
};

class CRTSAIGroupsDistributor : public CAIResourceDistributor<RTSAIGroup> {
public:
    struct DemandRecord {
        RTSAIGroup* group = nullptr;
        float requested = 0.0f;
        float granted = 0.0f;
    };
    struct DemandSlot {
        std::vector<DemandRecord> records;
        float sum = 0.0f;
    };

    // The substitutes are drawn from a generator made from the seed (the battle's).
    explicit CRTSAIGroupsDistributor(std::uint32_t seed);
    void Seed(std::uint32_t seed);

    // Serves every pending request from the pool's free units and empties the pending set. A null
    // pool does nothing.
    void Process(AIResourceManager* pool) override;

    float GetAvailability(int type) const { return type >= 0 && type < kAIGroupUnitTypes ? m_available[type] : 0.0f; }
    const CRandomizer& GetRandomizer() const { return m_random; }

private:
    void CountAvailable(const AIResourceManager& pool);
    void CollectDemands();
    void ShareOut();
    void Substitute();
    void WriteBack();
    static DemandRecord* FindRecord(DemandSlot& slot, const RTSAIGroup* group);

    DemandSlot m_demands[kAIGroupUnitTypes];
    float m_available[kAIGroupUnitTypes] = {};
    std::vector<int> m_candidates;
    CRandomizer m_random;
};

// Script classes: RTSAIGroup, AIResource, RTSUnitAIResource, AIResourceManager,
// RTSAIGroupsManager and RTSAIGroupsDistributor. Once per fresh state.
void RegisterAIGroupsScriptBindings(lua_State* state);

}  // namespace AI
