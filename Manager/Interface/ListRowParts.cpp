#include "Manager/Interface/ListRowParts.h"

#include <cstdio>

#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/CampaignListWidgets.h"
#include "Manager/MANTerritory.h"

namespace listrowparts {

namespace {

using namespace uInterface;

// A unit type's icon that keeps the army it stands for as its element id.
class CListArmyIcon : public CGameElementIcon {
public:
    CListArmyIcon(Composed* parent, const char* name, int unitType, int armyId, float width, float height)
        : CGameElementIcon(parent, name, armyId, width, height, UnitIconTexture(unitType)) {}
};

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
    auto* list = new CArmyIconList(row, name, value);
    list->SetTerritory(territory.GetId());
    list->Fill();
    return Placed(list, x, y);
}

Component* CreateUnitQueue(Composed* row, const char* name, C_MANTerritory& /*territory*/, float x, float y,
                           float value) {
    auto* queue = new ConstructionList(row, name, value);
    queue->LayoutItems();
    return Placed(queue, x, y);
}

Component* CreateTerritoryBuildingIcons(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                        float value) {
    auto* list = new CBuildingIconList(row, name, value);
    list->SetTerritory(territory.GetId());
    list->Fill();
    return Placed(list, x, y);
}

Component* CreateBuildingQueue(Composed* row, const char* name, C_MANTerritory& /*territory*/, float x, float y,
                               float value) {
    auto* queue = new ConstructionList(row, name, value);
    queue->LayoutItems();
    return Placed(queue, x, y);
}

Component* CreateTerritoryRawList(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                  float value) {
    auto* list = new CEconomyRawList(row, name, vector2<float>{x, y}, value);
    list->SetTerritory(territory.GetId());
    list->Refresh();
    return Placed(list, x, y);
}

Component* CreateArmyIcon(Composed* row, const char* name, int unitType, int armyId, float width, float height) {
    return new CListArmyIcon(row, name, unitType, armyId, width, height);
}

}  // namespace listrowparts
