// What the detail windows and the territory window ask of the campaign lists, cards and queues:
// the entry the player picked, a territory given to a list, a queue bound to a strip. Every call
// of those windows into the lists goes through here, so the lists can change without the windows.
#pragma once

#include <vector>

class C_MANTerritory;
class CMANBaseUnit;

namespace uInterface {
class Component;
class FichaEdificio;
}  // namespace uInterface

namespace detaillists {

using uInterface::Component;

// The unit of the picked row of an army's unit list ("AIRU_units"); null when none.
const CMANBaseUnit* PickedArmyUnit(Component* list);
// The unit model of the picked entry of a transported-units or upgrade list; -1 when none.
int PickedUnitModel(Component* list);
// The unit model of the picked card of a unit card list; -1 when none.
int PickedUnitCard(Component* list);
// The picked card of a building card list; null when none.
uInterface::FichaEdificio* PickedBuildingCard(Component* list);
// The element id (unit model or building kind) of the picked entry of a construction strip over
// the territory's queue, or of the war ministry's global queues; -1 when none.
int PickedQueueElement(Component* list, const C_MANTerritory* territory);
// The position of the picked entry of a construction strip; -1 when none.
int PickedQueuePosition(Component* list);
// The building kind of the picked icon of a territory's building icons; -1 when none.
int PickedBuildingIcon(Component* list);
// The raw material of the picked row of a raw-material list; -1 when none.
int PickedRawMaterial(Component* list);
// The technology of a technology icon or card, or of the picked entry of a research list; -1
// when none. iconItself tells whether the component was the icon (not a list).
int PickedTechnology(Component* element, bool* iconItself);

// The strip shows the territory's unit or building queue; the result is the strip's height.
float BindQueue(Component* list, C_MANTerritory* territory, bool unitList);
// The building icons, the armies or the raw materials of the territory; the list's height.
float ShowTerritoryInList(Component* list, C_MANTerritory* territory);
// The building cards the territory may order.
void ShowBuildingCards(Component* list, C_MANTerritory* territory);
// Enables the cards whose unit model is in the list, disables the others.
void EnableUnitCards(Component* list, const std::vector<int>& buildable);
// Takes the picked entry out of the strip and the same element out of the territory's queue;
// false when nothing was picked.
bool RemovePickedQueueEntry(Component* list, C_MANTerritory* territory, bool unitList);

}  // namespace detaillists
