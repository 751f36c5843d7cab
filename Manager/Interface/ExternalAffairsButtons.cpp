/*
 * Turns the name of a nation button into a number, the number into the nation it stands for, and
 * that nation into the button's look. SetHeroButton runs the whole chain for one button, while
 * NationOfButton stops at the nation. Both read the player's nation from the faction manager at
 * the moment of the call and keep nothing between calls.
 */
#include "Manager/Interface/ExternalAffairsButtons.h"

#include <cstdio>
#include <cstring>

#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Window3D.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"

namespace {
constexpr const char* kPrefix = "VorodanBut";

int PlayerNation() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : 0;
}
}  // namespace

int CMANExternalAffairsWindow::ButtonNumber(const char* name) {
    if (!name) return -1;
    const std::size_t prefix = std::strlen(kPrefix);
    // Exactly the prefix and three digits 000..006.
    if (std::strncmp(name, kPrefix, prefix) != 0 || std::strlen(name) != prefix + 3) return -1;
    if (name[prefix] != '0' || name[prefix + 1] != '0') return -1;
    const char digit = name[prefix + 2];
    if (digit < '0' || digit > '6') return -1;
    return digit - '0';
}

// Buttons 0 and playerNation trade places and the rest map to themselves. With the player on 3,
// button 0 gives 3, button 3 gives 0 and button 5 gives 5; with the player on 0 nothing moves.
int CMANExternalAffairsWindow::RepresentedNation(int buttonNumber, int playerNation) {
    if (buttonNumber < 0 || buttonNumber >= kNationButtons) return -1;
    if (buttonNumber == 0) return playerNation;
    return buttonNumber == playerNation ? 0 : buttonNumber;
}

int CMANExternalAffairsWindow::NationOfButton(const uInterface::Component* button) {
    if (!button) return -1;
    return RepresentedNation(ButtonNumber(button->GetName()), PlayerNation());
}

bool CMANExternalAffairsWindow::NationHasTerritory(int nation) {
    if (nation < 0 || !CMANFactionManager::IsCreated()) return false;
    const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
    return faction && faction->GetNumTerritories() != 0;
}

void CMANExternalAffairsWindow::SetHeroButton(uInterface::Component* button) {
    auto* icon = dynamic_cast<uInterface::PulsableIcon*>(button);
    if (!icon) return;
    const int number = ButtonNumber(icon->GetName());
    if (number < 0) return;
    const int player = PlayerNation();
    if (number == 0 && player != 0) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d", kPrefix, player);
        icon->SetTextureName(name);
    } else if (number != 0 && number == player) {
        icon->SetTextureName("VorodanBut000");
    }
    // Without a faction manager no nation counts as holding land, so the button is disabled.
    if (!NationHasTerritory(RepresentedNation(number, player))) icon->Disable();
}
