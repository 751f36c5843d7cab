// The look-ups every button handler of the campaign windows starts from.
#pragma once

#include "Interface3D/Component.h"
#include "Interface3D/Window3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANFactionManager.h"

namespace interfacehandlers {

inline MANInterfaceManager& Manager() { return *MANInterfaceManager::GetInstancePtr(); }

inline void PlaySound(int sound) { CampaignServices::Sound().Play2DSound(sound, 1.0f); }

inline CMANFactionManager* Factions() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
}

inline CMANFaction* PlayerFaction() { return Factions() ? Factions()->GetPlayerFaction() : nullptr; }

// The window a widget sits in, however deep.
inline uInterface::Window3D* WindowOf(uInterface::Component* component) {
    for (uInterface::Component* c = component; c; c = c->GetParent())
        if (auto* window = dynamic_cast<uInterface::Window3D*>(c)) return window;
    return nullptr;
}

}  // namespace interfacehandlers
