/*
 * Translates between the detail windows and the concrete list widgets. The functions take a plain
 * component, find out by a dynamic cast what it is, and then read its pick or hand it a territory
 * or a queue. A component of another type or a null one gives the neutral answer, -1, null, 0 or
 * false, so callers need no type check of their own. Nothing is stored here: the picks live in the
 * widgets and the queues in the territory.
 */
#include "Manager/Interface/DetailListAccess.h"

#include <algorithm>
#include <cstring>

#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/CampaignListWidgets.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"

namespace detaillists {

namespace {

bool NameIs(const Component* component, const char* name) {
    return component && std::strcmp(component->GetName(), name) == 0;
}

bool IsUnitStrip(const Component* list) { return NameIs(list, "UC_milistaun") || NameIs(list, "TD_milistaun"); }

}  // namespace

// The army lists keep no unit per row yet: nothing is picked.
const CMANBaseUnit* PickedArmyUnit(Component* /*list*/) { return nullptr; }

int PickedUnitModel(Component* /*list*/) { return -1; }

int PickedUnitCard(Component* list) {
    auto* cards = dynamic_cast<uInterface::ListaFichas*>(list);
    if (!cards) return -1;
    Component* card = cards->GetCardUnderPress();
    if (!card) return -1;
    // A unit card knows its own model. For another kind of card the list is asked instead.
    if (const auto* unit = dynamic_cast<const uInterface::FichaUnidad*>(card)) return unit->GetUnitType();
    return cards->GetUnitType(card);
}

uInterface::FichaEdificio* PickedBuildingCard(Component* list) {
    auto* cards = dynamic_cast<uInterface::CCardList*>(list);
    return cards ? dynamic_cast<uInterface::FichaEdificio*>(cards->GetCardUnderPress()) : nullptr;
}

int PickedQueuePosition(Component* list) {
    const auto* strip = dynamic_cast<const uInterface::ConstructionList*>(list);
    return strip ? strip->GetCurrentPosition() : -1;
}

int PickedQueueElement(Component* list, const C_MANTerritory* territory) {
    const int position = PickedQueuePosition(list);
    if (position < 0 || !territory) return -1;
    const auto& queue = IsUnitStrip(list) ? territory->GetUnitQueue() : territory->GetBuildingQueue();
    if (static_cast<std::size_t>(position) >= queue.size()) return -1;
    return queue[static_cast<std::size_t>(position)].m_kind;
}

int PickedBuildingIcon(Component* list) {
    const auto* icons = dynamic_cast<const uInterface::CBuildingIconList*>(list);
    return icons ? icons->GetSelectedKind() : -1;
}

int PickedRawMaterial(Component* list) {
    const auto* raws = dynamic_cast<const uInterface::CEconomyRawList*>(list);
    return raws ? raws->GetCurrentRaw() : -1;
}

// Icons and cards name a technology themselves and set iconItself, while a list answers with its
// selected entry and leaves it false. The flag may be null and is cleared first, so it is defined
// even when -1 is returned.
int PickedTechnology(Component* element, bool* iconItself) {
    if (iconItself) *iconItself = false;
    if (const auto* icon = dynamic_cast<const uInterface::CTechnologyIcon*>(element)) {
        if (iconItself) *iconItself = true;
        return icon->GetTechnology();
    }
    if (const auto* card = dynamic_cast<const uInterface::FichaTecnologia*>(element)) {
        if (iconItself) *iconItself = true;
        return card->GetTechnology();
    }
    if (const auto* list = dynamic_cast<const uInterface::TechnologyList*>(element)) return list->GetSelectedTechnology();
    return -1;
}

float BindQueue(Component* list, C_MANTerritory* territory, bool unitList) {
    if (!list || !territory) return 0.0f;
    // Bound afresh at every refresh: the strip shows the queue as it stands now.
    if (auto* strip = dynamic_cast<uInterface::CConstructionStrip*>(list))
        strip->SetConstructionQueue(unitList ? &territory->GetUnitQueue() : &territory->GetBuildingQueue());
    list->Invalidate();
    // Read after the rebuild, since the height of a strip with several rows depends on how many
    // icons it got.
    return list->GetHeight();
}

float ShowTerritoryInList(Component* list, C_MANTerritory* territory) {
    auto* campaignList = dynamic_cast<uInterface::CCampaignList*>(list);
    if (!campaignList || !territory) return 0.0f;
    // The territory has to be set before Fill, and the content height is read only once the list
    // is filled.
    campaignList->SetTerritory(territory->GetId());
    campaignList->Fill();
    return campaignList->GetContentHeight();
}

void ShowBuildingCards(Component* list, C_MANTerritory* territory) {
    auto* cards = dynamic_cast<uInterface::ListaFichasEdificios*>(list);
    if (!cards || !territory) return;
    cards->ShowForTerritory(territory);
}

void EnableUnitCards(Component* list, const std::vector<int>& buildable) {
    // The card's own switch: its icon's look and the enabled test of the clicks follow it.
    if (auto* cards = dynamic_cast<uInterface::ListaFichas*>(list)) cards->EnableCards(buildable);
}

bool RemovePickedQueueEntry(Component* list, C_MANTerritory* territory, bool unitList) {
    // The position comes from the strip but the territory and the queue kind come from the caller.
    // They must match what the strip is bound to, or the order would name an element of another
    // queue.
    const int position = PickedQueuePosition(list);
    if (position < 0 || !territory || !CMANFactionManager::IsCreated()) return false;
    // The one deletion road: the queue changes, is reprocessed (a paid front refunded) and the
    // message goes out in a network game.
    if (!CMANFactionManager::GetInstancePtr()->OrderDeleteConstruction(territory->GetId(), position, unitList))
        return false;
    if (auto* strip = dynamic_cast<uInterface::ConstructionList*>(list)) strip->Rebuild();
    return true;
}

}  // namespace detaillists
