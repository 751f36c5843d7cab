// What a soldier carries at his bones (weapon, head gear, tools, the general's object, the crew's
// object): the item each slot takes, the items a unit needs loaded, and the files and texture
// folders of the shared masters (12 categories x 25 items).
#pragma once

#include <array>
#include <string>
#include <vector>

struct TF_RTSUnit;

namespace carriedobjects {

constexpr int kCategories = 12;
constexpr int kItems = 25;
constexpr int kSlots = 7;
// The external-object distances in the object manager's detail table.
constexpr int kDetailDistanceIndex = 12;

// A category and item; -1 for none.
struct T_CarriedItem {
    int category = -1;
    int item = -1;
    bool operator==(const T_CarriedItem&) const = default;
};

// "RTS\Models\ObjExtInf\objextinf%02d%03d.e3d", with the detail letter before the dot when not 0.
std::string ModelFile(int category, int item, char letter);
// The texture folder of an item's pictures: the carried objects' own above 9, the units' below.
const char* TextureFolder(int item, bool lowDetail);
// The index of (category, item) in the shared table; -1 outside it.
int TableIndex(int category, int item);
// The item a soldier's slots take. specialHeadItem: the item given to models 10..12 of a category
// (ID_MODEL_INFANTRY_FOR_SPECIAL_INF_UNITS).
std::array<T_CarriedItem, kSlots> ChooseSlots(int model, int unitType, int nation, int weaponModel,
                                              int specialHeadItem);
// The items loaded for a unit of the model and record: its nation's crew objects, its head gear
// (or the general's), then its weapon.
std::vector<T_CarriedItem> ItemsForUnit(int model, const TF_RTSUnit& record);
// Slots 2, 3, 5 and 6 start hidden.
bool StartsHidden(int slot);

}  // namespace carriedobjects
