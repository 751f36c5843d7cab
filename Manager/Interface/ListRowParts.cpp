#include "Manager/Interface/ListRowParts.h"

#include <cstdio>

#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/CampaignListWidgets.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/MANTerritory.h"

namespace listrowparts {

namespace {

using namespace uInterface;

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
    auto* list = new CArmyIconList_LOT(row, name, value);
    list->SetTerritory(&territory);
    return Placed(list, x, y);
}

Component* CreateUnitQueue(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                           float value) {
    auto* queue = new ConstructionUnitList_LOT(row, name, value);
    queue->SetConstructionQueue(&territory.GetUnitQueue());
    return Placed(queue, x, y);
}

Component* CreateTerritoryBuildingIcons(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                        float value) {
    auto* list = new CBuildingIconList_LOT(row, name, value);
    list->SetTerritory(&territory);
    return Placed(list, x, y);
}

Component* CreateBuildingQueue(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                               float value) {
    auto* queue = new ConstructionList_LOT(row, name, value);
    queue->SetConstructionQueue(&territory.GetBuildingQueue());
    return Placed(queue, x, y);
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
