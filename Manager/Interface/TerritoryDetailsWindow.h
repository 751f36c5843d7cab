// The territory window: "TerritoryDetails" for a territory of the local player (its figures, its
// two construction queues, the building and unit cards, the tax and the automatic tasks) and
// "SpyTerritoryDetails" for one the player knows through espionage, whose tax does nothing. There
// is no controller object: the operations below work on one current territory and on the window,
// whose elements they find by name at every call.
#pragma once

#include <cstdint>
#include <vector>

#include "Manager/Interface/CampaignCardWidgets.h"

class C_MANTerritory;

namespace uInterface {
class Component;
class Window3D;
}  // namespace uInterface

class CMANTerritoryDetailsWindow {
public:
    using Component = uInterface::Component;
    using Window3D = uInterface::Window3D;

    // The terrain names, one per orography kind 0..5, in a block of their own (the texts above
    // 10239 are the statistics').
    static constexpr int kOrographyTexts = 10440;
    static constexpr int kOrographyKinds = 6;
    static constexpr int kTaxAdvice = 21053;
    static constexpr int kTaxAdvicePriority = 1;
    static constexpr std::uint32_t kNegativeAffinityColour = 0xFF0000C8u;
    static constexpr std::uint32_t kAffinityColour = 0xFF000000u;
    // Automatic task codes of the messages.
    static constexpr int kTaskBuildings = 0;
    static constexpr int kTaskUnits = 1;
    static constexpr int kTaskTaxes = 2;
    static constexpr int kUnitCardTabs = 10;

    // The fill of both windows; keepCurrent keeps the current territory instead of taking the
    // globe's selection.
    static void Show(Window3D* window, bool keepCurrent);
    // The elements of the selected main tab; after every change.
    static void Refresh(Window3D* window);
    // The selector entries of the local player's territories, in the faction's order.
    static std::vector<uInterface::ItemSelectionList::Item> GetPlayerTerritorioItemList(float iconSize);
    static void FillUnitCardTabs(Window3D* window, C_MANTerritory* territory);

    // Element handlers.
    static void ManageBuildingConstructionIcons(Component* list);
    static void ReleaseBuildingCard(Component* list);
    // The picked unit card's unit into the current territory's queue.
    static void OrderUnitFromCard(Component* list);
    static void RemoveConstructionElement(Component* list);
    static void OnTaxRateChanged(Component* control);
    static void ToggleAutomaticTaxes(Component* box);
    static void ToggleAutomaticBuildings(Component* box);
    static void ToggleAutomaticUnits(Component* box);
    static void ClearUnitConstructionList(Component* button);
    static void ClearBuildingConstructionList(Component* button);

    static C_MANTerritory* GetCurrentTerritory();
    static void SetCurrentTerritory(C_MANTerritory* territory);
    // Forgets the current territory and the rebuild guard.
    static void Reset();
};
