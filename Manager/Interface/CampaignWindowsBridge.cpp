/*
 * Passes requests to show a window or open a negotiation on to the campaign's managers, after
 * checking that they exist.
 */
#include "Manager/Interface/CampaignWindowsBridge.h"

#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"
#include "Manager/Interface/InterfaceServices.h"

void CCampaignWindowsBridge::VisualizeWindow(const std::string& name, int mode) {
    MANInterfaceManager* manager = Manager();
    // False both without a manager and when the manager could not show the window, so the main
    // menu fallback covers the two cases.
    const bool shown = manager && manager->VisualizeWindow(name, mode);
    // Without its window file the menu key still takes the player back to the main menu.
    if (!shown && name == kInGameMenu) MANInterfaceServices::Get().RequestExit();
}

void CCampaignWindowsBridge::ShowDiplomacy(int playerNation, int otherNation) {
    MANInterfaceManager* manager = Manager();
    // IsCreated is asked before the instance pointer is dereferenced below. A nation cannot
    // negotiate with itself, so equal numbers end here.
    if (!manager || !CMANFactionManager::IsCreated() || playerNation == otherNation) return;
    CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    CMANFaction* player = factions.GetFaction(playerNation);
    CMANFaction* other = factions.GetFaction(otherNation);
    if (!player || !other) return;
    CMANTreatyNegotiation::GetInstance().OpenNegotiation(player, other);
}
