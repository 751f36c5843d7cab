/*
 * Shows the player's research on the technology tree and the research strip, and turns presses on
 * them into research orders. One overload of Fill flattens a faction into two arrays of numbers;
 * the other sets the icons and the strip from such arrays. The press handlers cast the component
 * they get, do nothing when it is of another type, and read the faction's queue after each order
 * to learn whether it was accepted. Starting research changes just the pressed icon or card, while
 * a cancellation fills the window again.
 */
#include "Manager/Interface/ScienceWindow.h"

#include <vector>

#include "Interface3D/Window3D.h"
#include "Manager/Interface/HandlerSupport.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/TechnologyCard.h"
#include "Manager/Interface/TechnologyIcon.h"
#include "Manager/Interface/TechnologyList.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Tables/TechnologyTable.h"
#include "Services/Log.h"

namespace sciencewindow {

using uInterface::CTechnologyIcon;

namespace {

// Falls back to the window itself, so the icon search also works in a window without the scroll
// component. The window must not be null, which FindIcon checks first.
uInterface::Component* TreeOf(uInterface::Window3D* window) {
    uInterface::Component* tree = window->FindComponent(kTree);
    return tree ? tree : window;
}

}  // namespace

// The id is checked before a component name is built from it. A component that is missing, or that
// is not a technology icon, comes back as null from the cast, so callers need just one test.
CTechnologyIcon* FindIcon(uInterface::Window3D* window, int technology) {
    if (!window || !MANTechnologies::IsValidId(technology)) return nullptr;
    return dynamic_cast<CTechnologyIcon*>(TreeOf(window)->FindComponent(CTechnologyIcon::NameOfTechnology(technology).c_str()));
}

// Works in two passes: the first sets each icon to owned or available, the second marks the queued
// ones on top. The order matters, because the first pass is what returns an icon to available once
// its technology has left the queue. With states {3, 0, 0} and queue {2, 1}, icon 0 is owned, icon
// 2 researching and icon 1 queued.
void Fill(uInterface::Window3D* window, const std::int32_t* states, int count, const std::int32_t* queue,
          int queueLength, std::deque<TechnologyElem>* researchQueue) {
    if (!window) return;
    for (int id = 0; id < CTechnologyIcon::kCount; ++id) {
        CTechnologyIcon* icon = FindIcon(window, id);
        if (!icon) continue;
        // A null array, or an id past its end, counts as not owned, so a shorter array may be
        // passed.
        const bool owned = states && id < count && states[id] == CTechnologyIcon::kOwned;
        icon->SetState(owned ? CTechnologyIcon::kOwned : CTechnologyIcon::kAvailable);
    }
    // A null queue skips the loop, and ids without an icon are passed over. If an id occurs twice,
    // its later position decides the state.
    for (int i = 0; queue && i < queueLength; ++i)
        if (CTechnologyIcon* icon = FindIcon(window, queue[i]))
            icon->SetState(i == 0 ? CTechnologyIcon::kResearching : CTechnologyIcon::kQueued);
    // The strip is looked up from the window, not from the tree. The queue is handed over before
    // the turns are updated, so that both show the same research.
    if (auto* strip = dynamic_cast<uInterface::TechnologyList*>(window->FindComponent(kStrip))) {
        strip->SetResearchData(researchQueue);
        strip->UpdateTurnsLeft();
    }
}

// The arrays are local copies that last until the other overload returns, while the strip is given
// the address of the faction's own queue.
void Fill(uInterface::Window3D* window, CMANFaction& faction) {
    std::vector<std::int32_t> states(CTechnologyIcon::kCount, 0);
    for (int id = 0; id < CTechnologyIcon::kCount; ++id)
        if (faction.HasTechnology(id)) states[static_cast<std::size_t>(id)] = CTechnologyIcon::kOwned;
    std::vector<std::int32_t> queue;
    // The queue order is kept: its front element becomes the icon shown as researching.
    for (const TechnologyElem& elem : faction.GetResearchQueue()) queue.push_back(elem.technology);
    Fill(window, states.data(), static_cast<int>(states.size()), queue.data(), static_cast<int>(queue.size()),
         &faction.GetResearchQueue());
}

// Leaves the icons alone. A null window ends the call, while a null faction still reaches the
// strip as a null queue.
void RefreshStrip(uInterface::Window3D* window, CMANFaction* faction) {
    auto* strip = dynamic_cast<uInterface::TechnologyList*>(window ? window->FindComponent(kStrip) : nullptr);
    if (!strip) return;
    strip->SetResearchData(faction ? &faction->GetResearchQueue() : nullptr);
    strip->UpdateTurnsLeft();
}

}  // namespace sciencewindow

// ---- The handlers the window files bind to the tree, the cards and the strip

namespace {

using interfacehandlers::PlayerFaction;

constexpr int kClickSound = MANInterfaceManager::kClickSound;

// Queues a technology (and what it needs) for the player, then tells the other players.
bool QueueResearch(CMANFaction& faction, int technology) {
    // The call's outcome is read back from the queue: a technology that is not in it afterwards
    // counts as refused, and is neither logged nor sent.
    CMANFactionManager::GetInstancePtr()->ResearchTechnology(faction.GetNation(), technology);
    if (!faction.IsInResearchQueue(technology)) return false;
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANInterfaceFunctions::QueueResearch", "The player researches technology %d", technology);
    // The last argument is false for a start and true for the cancellation sent by
    // OnTechIconPressed.
    if (CampaignServices::Network().IsActive())
        CampaignServices::OrderNetwork().SendResearchTech(faction.GetNation(), technology, false);
    return true;
}

}  // namespace

void CMANInterfaceFunctions::OnTechnologyIconPress(Component* component) {
    auto* icon = dynamic_cast<uInterface::CTechnologyIcon*>(component);
    if (!icon) return;
    CMANFaction* faction = PlayerFaction();
    // Owned, queued and researching icons fall through to the sound alone.
    if (faction && icon->GetState() == uInterface::CTechnologyIcon::kAvailable) {
        const int technology = icon->GetTechnologyId();
        // The icon is marked as queued before the order is tried, and set back to available if the
        // order is refused.
        icon->SetState(uInterface::CTechnologyIcon::kQueued);
        if (!QueueResearch(*faction, technology)) icon->SetState(uInterface::CTechnologyIcon::kAvailable);
    }
    interfacehandlers::PlaySound(kClickSound);
}

void MANInterfaceManager::OnTechCardPressed(Component* component) {
    auto* card = dynamic_cast<uInterface::FichaTecnologia*>(component);
    if (!card) return;
    CMANFaction* faction = PlayerFaction();
    // A card asks its own state and id; one that names no technology does nothing.
    if (faction && card->GetState() == 0 && MANTechnologies::IsValidId(card->GetTechnologyId())) {
        // Unlike the tree icon, the card changes state only after the queue has accepted the
        // technology, so a refusal needs no undoing.
        if (QueueResearch(*faction, card->GetTechnologyId())) card->SetState(1);
    }
    interfacehandlers::PlaySound(kClickSound);
}

void MANInterfaceManager::OnTechIconPressed(Component* component) {
    auto* list = dynamic_cast<uInterface::TechnologyList*>(component);
    if (!list) return;
    CMANFaction* faction = PlayerFaction();
    const int technology = list->GetSelectedTechnology();
    if (faction && faction->IsInResearchQueue(technology)) {
        CMANFactionManager::GetInstancePtr()->CancelResearch(faction->GetNation(), technology);
        // The other players are told only when the technology has really left the queue.
        if (!faction->IsInResearchQueue(technology) && CampaignServices::Network().IsActive())
            CampaignServices::OrderNetwork().SendResearchTech(faction->GetNation(), technology, true);
        uInterface::Window3D* window = interfacehandlers::WindowOf(list);
        // The whole window is filled again, since a cancellation can change more than one icon:
        // with queue {4, 9}, dropping 4 makes 4 available and turns 9 from queued into
        // researching.
        if (window) sciencewindow::Fill(window, *faction);
    }
    list->Invalidate();
    interfacehandlers::PlaySound(kClickSound);
}

void MANInterfaceManager::OnTechCardHover(Component* component) {
    // A card without a valid technology leaves the shown name as it is.
    if (auto* card = dynamic_cast<uInterface::FichaTecnologia*>(component))
        if (MANTechnologies::IsValidId(card->GetTechnologyId())) ShowTechnologyName(card->GetTechnologyId());
}

void MANInterfaceManager::OnTechIconHover(Component* component) {
    if (auto* list = dynamic_cast<uInterface::TechnologyList*>(component)) ShowTechnologyName(list->GetSelectedTechnology());
}
