/*
 * Input handlers that change a component's pressed or toggled look and then play one shared click;
 * a null component is tolerated throughout.
 */
#include "Interface3D/PulsableIcon.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"

namespace {
void PlayClick() { CampaignServices::Sound().Play2DSound(MANInterfaceManager::kClickSound, 1.0f); }
}  // namespace

void CMANInterfaceFunctions::PlayClickSound(Component* /*component*/) { PlayClick(); }

void CMANInterfaceFunctions::PressButton(Component* component) {
    if (!component) return;
    component->SetPressed(true);
    PlayClick();
}

void CMANInterfaceFunctions::PressIcon(Component* component) {
    // The cast gives null for a null component as well as for another type, so neither case
    // reaches the click.
    auto* icon = dynamic_cast<uInterface::PulsableIcon*>(component);
    if (!icon) return;
    icon->Press();
    PlayClick();
}

void CMANInterfaceFunctions::ToggleBipolarIcon(Component* component) {
    auto* icon = dynamic_cast<uInterface::PulsableIconBipolar*>(component);
    if (!icon) return;
    icon->Toggle();
    PlayClick();
}

// Plays no click here, unlike PressIcon, so a press and its release request the sound once.
void CMANInterfaceFunctions::ReleaseIcon(Component* component) {
    if (auto* icon = dynamic_cast<uInterface::PulsableIcon*>(component)) icon->Release();
}
