/*
 * Turns formation XML into a map of descriptions keyed by name and answers lookups on it. The name
 * tables have to be filled before a parse, because the element handlers resolve type texts through
 * them. The parser calls those handlers in document order, and two shared fields carry the context
 * from one call to the next: the name of the formation being read and a flag that drops the rest
 * of a rejected one. The free functions scan the constant tables directly and need no manager.
 */
#include "Rts/Ai/FormationInfoManager.h"

#include <algorithm>
#include <cstring>

#include "Services/Log.h"

namespace AI {
namespace {

// Pairs a text from the file with its number. Both tables below use it, so type holds a unit type
// in one and a FormationType in the other.
struct T_TypeName {
    const char* name;
    TipoUnidad type;
};

// 15 (the truck driver) and the air, naval and special types have no name here.
constexpr T_TypeName kUnitTypeNames[] = {
    {"TYPE_INFANTRY_REGULAR", 0},         {"TYPE_INFANTRY_ELITE", 1},
    {"TYPE_INFANTRY_COMMANDO", 2},        {"TYPE_INFANTRY_SNIPER", 3},
    {"TYPE_INFANTRY_PARATROOPER", 4},     {"TYPE_INFANTRY_ENGINEER", 5},
    {"TYPE_INFANTRY_MEDICAL", 6},         {"TYPE_INFANTRY_GUNNER", 7},
    {"TYPE_INFANTRY_ANTIAIRCRAFT_GUNNER", 8}, {"TYPE_INFANTRY_DRIVER", 9},
    {"TYPE_INFANTRY_SPECIAL", 10},        {"TYPE_INFANTRY_GENERAL", 11},
    {"TYPE_INFANTRY_MACHINEGUN", 12},     {"TYPE_INFANTRY_ANTITANK_WEAPON", 13},
    {"TYPE_INFANTRY_MORTAR", 14},         {"TYPE_STATIC_ANTIAIRCRAFT", 16},
    {"TYPE_PROPELLED_ANTIAIRCRAFT", 17},  {"TYPE_STATIC_ANTITANK", 18},
    {"TYPE_PROPELLED_ANTITANK", 19},      {"TYPE_STATIC_ARTILLERY", 20},
    {"TYPE_PROPELLED_ARTILLERY", 21},     {"TYPE_RECONNAISSANCE_VEHICLE", 22},
    {"TYPE_TANK", 23},                    {"TYPE_AMPHIBIOUS", 24},
    {"TYPE_TRANSPORT_VEHICLE", 25},       {"TYPE_SUPPLY_VEHICLE", 26},
};

// A formation without a Type attribute is looked up as NO_TYPE, so it takes the same path as one
// that spells it out.
constexpr T_TypeName kFormationTypeNames[] = {
    {"NO_TYPE", FormationInfo::NO_TYPE},
    {"OFFENSIVE", FormationInfo::OFFENSIVE},
    {"DEFENSIVE", FormationInfo::DEFENSIVE},
    {"NEUTRAL", FormationInfo::NEUTRAL},
};

constexpr const char* kStartElement = "AI::FormationInfoManager::OnStartElement";

}  // namespace

TipoUnidad FormationUnitTypeByName(const std::string& name) {
    for (const T_TypeName& entry : kUnitTypeNames) {
        if (name == entry.name) return entry.type;
    }
    return -1;
}

const char* FormationUnitTypeName(TipoUnidad type) {
    for (const T_TypeName& entry : kUnitTypeNames) {
        if (entry.type == type) return entry.name;
    }
    return nullptr;
}

const std::vector<TipoUnidad>& FormationUnitTypes() {
    // The lambda builds the list on the first call and later calls share it, so the returned
    // reference stays valid. The ascending order comes from kUnitTypeNames itself: a new name has
    // to be inserted there by number.
    static const std::vector<TipoUnidad> types = [] {
        std::vector<TipoUnidad> list;
        for (const T_TypeName& entry : kUnitTypeNames) list.push_back(entry.type);
        return list;
    }();
    return types;
}

bool FormationLevelInfo::IsAllowedType(TipoUnidad type) const {
    return std::find(m_allowedTypes.begin(), m_allowedTypes.end(), type) != m_allowedTypes.end();
}

bool FormationInfo::IsExcludedType(TipoUnidad type) const {
    return std::find(m_excludedTypes.begin(), m_excludedTypes.end(), type) != m_excludedTypes.end();
}

int FormationInfo::GetLevelForType(TipoUnidad type) const {
    // Levels are tried in file order, so a type allowed in levels 0 and 2 goes to level 0.
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        if (m_levels[i].IsAllowedType(type)) return static_cast<int>(i);
    }
    return -1;
}

void FormationInfoManager::FillNameTables() {
    // A repeated call only writes the same entries again.
    for (const T_TypeName& entry : kUnitTypeNames) m_unitTypeNames[entry.name] = entry.type;
    for (const T_TypeName& entry : kFormationTypeNames) m_formationTypeNames[entry.name] = entry.type;
}

bool FormationInfoManager::Init() {
    ZR_LOG(LOG_LEVEL_NORMAL, "AI::FormationInfoManager::Init", "Initializing FormationInfoManager.");
    FillNameTables();
    // A parse that stopped inside a rejected formation leaves the flag set, and it would hide the
    // elements of the next one.
    m_skip = false;
    const std::string path = std::string(kFolder) + kFileName;
    const bool read = XmlParseFile(path.c_str(), 0);
    ZR_LOG(LOG_LEVEL_NORMAL, "AI::FormationInfoManager::Init", "FormationInfoManager correctly initialized.");
    return read;
}

// Needs FillNameTables or Init first: with empty tables no unit type is known and formations get
// NO_TYPE. Descriptions already held stay, except those whose name is read again.
bool FormationInfoManager::ParseText(const std::string& text, const char* nameForErrors) {
    return ParseBuffer(text.data(), text.size(), nameForErrors, 0);
}

void FormationInfoManager::Release() {
    ZR_LOG(LOG_LEVEL_NORMAL, "AI::FormationInfoManager::Release", "Releasing FormationInfoManager.");
    // Ends the life of the descriptions that GetFormationInfo returned pointers to, so no level or
    // layout may use one after this.
    m_descriptions.clear();
    m_unitTypeNames.clear();
    m_currentName.clear();
    ZR_LOG(LOG_LEVEL_NORMAL, "AI::FormationInfoManager::Release", "FormationInfoManager correctly released.");
}

const FormationInfo* FormationInfoManager::GetFormationInfo(int type) const {
    // NO_TYPE (-1) is refused as well: such a formation stays in the map but cannot be fetched by
    // type.
    if (type < FormationInfo::OFFENSIVE || type > FormationInfo::NEUTRAL) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::FormationInfoManager::GetFormationInfo", "Trying to use non existent formation");
        return nullptr;
    }
    for (const auto& [name, info] : m_descriptions) {
        // Map entries do not move when others are inserted, so the pointer lasts until its entry
        // is removed. If formations "A" and "B" both have type 1, "A" is returned.
        if (info.GetType() == type) return &info;
    }
    return nullptr;
}

// Looks the formation up by name on each call, so the handlers edit the entry in the map and not a
// copy.
FormationInfo* FormationInfoManager::Current() {
    if (m_currentName.empty()) return nullptr;
    auto found = m_descriptions.find(m_currentName);
    return found == m_descriptions.end() ? nullptr : &found->second;
}

void FormationInfoManager::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "Formations") == 0) {
        m_currentName.clear();
        m_skip = false;
        return;
    }
    if (m_skip) return;

    if (std::strcmp(name, "Formation") == 0) {
        m_currentName = attributes.GetString("Name", "");
        // Without a name there is no key to store under, so the children are skipped up to the
        // closing Formation tag.
        if (m_currentName.empty()) {
            ZR_LOG(LOG_LEVEL_ERROR, kStartElement, "Empty formation's name.");
            m_skip = true;
            return;
        }
        FormationInfo info;
        info.SetName(m_currentName);
        const std::string typeName = attributes.GetString("Type", "NO_TYPE");
        auto type = m_formationTypeNames.find(typeName);
        info.SetType(type == m_formationTypeNames.end() ? FormationInfo::NO_TYPE : type->second);
        info.SetSupportLevel(static_cast<std::uint32_t>(attributes.GetInt("SupportLevel", 0)));
        // Missing factors read as 0. FormationLevel accepts that: with a ratio of 0 it counts the
        // whole level as one front row.
        info.SetFactors(static_cast<float>(attributes.GetDouble("UnitsPerRowRatio", 0.0)),
                        static_cast<float>(attributes.GetDouble("InRowDistanceFactor", 0.0)),
                        static_cast<float>(attributes.GetDouble("BetweenRowsDistanceFactor", 0.0)),
                        static_cast<float>(attributes.GetDouble("RandomFactor", 0.0)));
        // Stored before the children arrive, because Current() has to find the entry for them. A
        // second formation of the same name replaces the first whole, levels included.
        m_descriptions[m_currentName] = info;
        return;
    }

    const bool excluded = std::strcmp(name, "ExcludedType") == 0;
    const bool level = std::strcmp(name, "FormationLevel") == 0;
    const bool allowed = std::strcmp(name, "AllowedType") == 0;
    if (!excluded && !level && !allowed) return;

    FormationInfo* current = Current();
    if (current == nullptr) {
        // A child element outside any formation has nothing to apply to.
        ZR_LOG(LOG_LEVEL_ERROR, kStartElement, "Element %s outside a formation ignored.", name);
        return;
    }
    if (excluded) {
        const std::string typeName = attributes.GetString("Type", "");
        auto type = m_unitTypeNames.find(typeName);
        if (type == m_unitTypeNames.end()) {
            ZR_LOG(LOG_LEVEL_ERROR, kStartElement, "Trying to use excluded type %s without engine support.",
                   typeName.c_str());
            // An unknown excluded type drops the rest of the formation, while an unknown allowed
            // type is only passed over. What was read before this element stays in the map.
            m_skip = true;
            return;
        }
        current->AddExcludedType(type->second);
    } else if (level) {
        // A level's index is its position in the file. The AllowedType elements that follow go to
        // this level until the next one is added.
        current->AddLevel(FormationLevelInfo(static_cast<float>(attributes.GetDouble("DistanceToNextLevel", 0.0))));
    } else {
        const std::string typeName = attributes.GetString("Type", "");
        auto type = m_unitTypeNames.find(typeName);
        FormationLevelInfo* last = current->GetLastLevel();
        // Neither can place a unit: an unknown name, or a type before the formation has a level.
        if (type == m_unitTypeNames.end()) {
            ZR_LOG(LOG_LEVEL_ERROR, kStartElement, "Allowed type %s of formation %s is unknown: ignored.",
                   typeName.c_str(), m_currentName.c_str());
        } else if (last == nullptr) {
            ZR_LOG(LOG_LEVEL_ERROR, kStartElement, "Allowed type %s of formation %s comes before any level: ignored.",
                   typeName.c_str(), m_currentName.c_str());
        } else {
            last->AddAllowedType(type->second);
        }
    }
}

void FormationInfoManager::OnEndElement(const char* name, std::int32_t) {
    // Lets the next formation be read after a rejected one.
    if (std::strcmp(name, "Formation") == 0) m_skip = false;
}

}  // namespace AI
