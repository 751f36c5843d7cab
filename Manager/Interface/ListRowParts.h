// The widgets the territory, army and character rows borrow from the other campaign lists: the
// icons of a territory's armies and buildings, its two construction queues, its raw materials, and
// a unit's icon. Each is made as a child of the row at a 2D position and measured by its height.
#pragma once

#include <string>

#include "Interface3D/Composed.h"

class C_MANTerritory;

namespace listrowparts {

using uInterface::Component;
using uInterface::Composed;

// The icons of the armies standing in the territory.
Component* CreateTerritoryArmyIcons(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                    float value);
// The territory's unit construction queue.
Component* CreateUnitQueue(Composed* row, const char* name, C_MANTerritory& territory, float x, float y, float value);
// The icons of the territory's buildings.
Component* CreateTerritoryBuildingIcons(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                        float value);
// The territory's building construction queue.
Component* CreateBuildingQueue(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                               float value);
// The raw materials of the territory.
Component* CreateTerritoryRawList(Composed* row, const char* name, C_MANTerritory& territory, float x, float y,
                                  float value);
// The icon of a unit type ("Unit%03d") standing for an army.
Component* CreateArmyIcon(Composed* row, const char* name, int unitType, int armyId, float width, float height);

// "Unit%03d" of the unit type.
std::string UnitIconTexture(int unitType);

}  // namespace listrowparts
