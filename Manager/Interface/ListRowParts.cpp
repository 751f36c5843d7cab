/*
 * Makes the small widgets that list rows show, hiding their concrete classes behind Component
 * pointers. The icon lists and queue lists go through two templates that construct, place and then
 * fill, in that order, because the layout starts from the widget's position. The raw material list
 * and the army icon are made directly, each with its own way of being positioned.
 */
#include "Manager/Interface/ListRowParts.h"

#include <cstdio>

#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/CampaignListWidgets.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/MANTerritory.h"

namespace listrowparts {

namespace {

using namespace uInterface;

// Placed before it is filled: a list lays its icons out from its own position.
template <class W>
W* Placed(W* widget, float x, float y) {
    widget->SetPosition2D(x, y);
    return widget;
}

// An icon list of what stands in the territory.
template <class W>
Component* TerritoryIcons(Composed* row, const char* name, C_MANTerritory& territory, float x, float y, float value) {
    auto* list = Placed(new W(row, name, value), x, y);
    list->SetTerritory(&territory);
    return list;
}

// A list showing one of the territory's construction queues.
template <class W, class Queue>
Component* QueueList(Composed* row, const char* name, Queue& queue, float x, float y, float value) {
    // Queue is taken by reference, so the list receives the address of the object the territory's
    // getter refers to.
    auto* list = Placed(new W(row, name, value), x, y);
    list->SetConstructionQueue(&queue);
    return list;
}

}  // namespace

std::string UnitIconTexture(int unitType) {
    char name[32];
    // Three digits are a minimum, not a limit: 7 gives "Unit007" and 1234 gives "Unit1234". Any
    // int fits in the buffer.
    std::snprintf(name, sizeof name, "Unit%03d", unitType);
    return name;
}

Component* CreateTerritoryArmyIcons(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                    float value) {
    return TerritoryIcons<CArmyIconList_LOT>(row, name, territory, x, y, value);
}

Component* CreateUnitQueue(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                           float value) {
    return QueueList<ConstructionUnitList_LOT>(row, name, territory.GetUnitQueue(), x, y, value);
}

Component* CreateTerritoryBuildingIcons(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                        float value) {
    return TerritoryIcons<CBuildingIconList_LOT>(row, name, territory, x, y, value);
}

Component* CreateBuildingQueue(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                               float value) {
    return QueueList<ConstructionList_LOT>(row, name, territory.GetBuildingQueue(), x, y, value);
}

Component* CreateTerritoryRawList(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                  float value) {
    // This list gets its position through the constructor, so it is already in place when Fill
    // runs; Placed afterwards sets the same position again and returns the widget.
    auto* list = new CEconomyRawList_LOT(row, name, value, vector2<float>{x, y});
    list->Fill(&territory);
    return Placed(list, x, y);
}

// No position is taken here, so placing the icon is left to the caller.
Component* CreateArmyIcon(Composed* row, const char* name, int unitType, int armyId, float width, float height) {
    return new CArmyIcon(row, name, unitType, armyId, width, height);
}

}  // namespace listrowparts
