// The debris groups: 82 numbered groups of debris models, each read from its own table file. The
// unit, building and scenario-element tables turn the group names they hold into these numbers
// (each table with its own series and fallback group: units 60, buildings 8, elements 40).
#pragma once

#include <string>

namespace physicgroups {

constexpr int kGroupCount = 82;
// The groups every battle loads: the common scenario-element debris.
constexpr int kCommonFirst = 40;
constexpr int kCommonLast = 59;
// Fallbacks for a number outside the groups.
constexpr int kUnitFallback = 60;
constexpr int kBuildingFallback = 8;
constexpr int kElementFallback = 40;

// The file stem of a group ("pe010600"); empty outside 0..81.
const char* GroupFileName(int group);
// "Tables\Physic Element Groups\" + stem + ".xml"; empty outside 0..81.
std::string GroupFilePath(int group);

// A table's group number kept when it is a group, else that table's fallback.
inline int UnitGroup(int group) { return group >= 0 && group < kGroupCount ? group : kUnitFallback; }
inline int BuildingGroup(int group) { return group >= 0 && group < kGroupCount ? group : kBuildingFallback; }
inline int ElementGroup(int group) { return group >= 0 && group < kGroupCount ? group : kElementFallback; }

}  // namespace physicgroups
