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

}  // namespace

std::string UnitIconTexture(int unitType) {
    char name[32];
    std::snprintf(name, sizeof name, "Unit%03d", unitType);
    return name;
}

Component* CreateTerritoryArmyIcons(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                    float value) {
    auto* list = Placed(new CArmyIconList_LOT(row, name, value), x, y);
    list->SetTerritory(&territory);
    return list;
}

Component* CreateUnitQueue(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                           float value) {
    auto* queue = Placed(new ConstructionUnitList_LOT(row, name, value), x, y);
    queue->SetConstructionQueue(&territory.GetUnitQueue());
    return queue;
}

Component* CreateTerritoryBuildingIcons(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                        float value) {
    auto* list = Placed(new CBuildingIconList_LOT(row, name, value), x, y);
    list->SetTerritory(&territory);
    return list;
}

Component* CreateBuildingQueue(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                               float value) {
    auto* queue = Placed(new ConstructionList_LOT(row, name, value), x, y);
    queue->SetConstructionQueue(&territory.GetBuildingQueue());
    return queue;
}

Component* CreateTerritoryRawList(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                  float value) {
    auto* list = new CEconomyRawList_LOT(row, name, value, vector2<float>{x, y});
    list->Fill(&territory);
    return Placed(list, x, y);
}

Component* CreateArmyIcon(Composed* row, const char* name, int unitType, int armyId, float width, float height) {
    return new CArmyIcon(row, name, unitType, armyId, width, height);
}

}  // namespace listrowparts
