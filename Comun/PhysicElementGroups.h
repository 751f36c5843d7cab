// The debris groups: 82 numbered groups of debris models, each read from its own table file. The
// unit, building and scenario-element tables name a group; these functions turn the names into
// the numbers, each table with its own series and its own fallback group.
#pragma once

#include <string>
#include <string_view>

namespace physicgroups {

constexpr int kGroupCount = 82;
// The groups every battle loads: the common scenario-element debris.
constexpr int kCommonFirst = 40;
constexpr int kCommonLast = 59;
// Fallbacks for a missing or unknown name.
constexpr int kUnitFallback = 60;
constexpr int kBuildingFallback = 8;
constexpr int kElementFallback = 40;

// The file stem of a group ("pe010600"); empty outside 0..81.
const char* GroupFileName(int group);
// "Tables\Physic Element Groups\" + stem + ".xml"; empty outside 0..81.
std::string GroupFilePath(int group);

// Unit tables ("idPEGroup" of a unit): "FRAGUNGE_00" 60 ... unknown 60.
int UnitGroup(std::string_view name);
// Building tables ("idPEGroup" of a building): "FRAGBUEU_00" 0 ... unknown 8.
int BuildingGroup(std::string_view name);
// Scenario-element tables ("physicElementGroupId"): "FRAGPREU_00" 21 ... unknown 40.
int ElementGroup(std::string_view name);

// A record that already holds a number: kept when it is a group, else the table's fallback. Lets
// a caller pass a record field whichever form the table keeps it in.
inline int UnitGroup(int group) { return group >= 0 && group < kGroupCount ? group : kUnitFallback; }
inline int BuildingGroup(int group) { return group >= 0 && group < kGroupCount ? group : kBuildingFallback; }
inline int ElementGroup(int group) { return group >= 0 && group < kGroupCount ? group : kElementFallback; }
inline int UnitGroup(const std::string& name) { return UnitGroup(std::string_view(name)); }
inline int BuildingGroup(const std::string& name) { return BuildingGroup(std::string_view(name)); }
inline int ElementGroup(const std::string& name) { return ElementGroup(std::string_view(name)); }
inline int UnitGroup(const char* name) { return UnitGroup(std::string_view(name ? name : "")); }
inline int BuildingGroup(const char* name) { return BuildingGroup(std::string_view(name ? name : "")); }
inline int ElementGroup(const char* name) { return ElementGroup(std::string_view(name ? name : "")); }

}  // namespace physicgroups
