// The scene the asset viewers draw in: the campaign-style scene (sky, then the registered objects
// lit by light slot 1) pushed over the battle's for as long as a viewer runs, so the viewers need
// nothing of the battle scene.
#pragma once

#include "Engine/Scene/CampaignSceneManager.h"

class CViewerScene : public korvex::CMANSceneManager {
public:
    CViewerScene();
    // Not the campaign: the globe camera must leave it alone.
    bool IsCampaignScene() const override { return false; }
    // The frame always has its sky; the flags asked for are what the scene remembers.
    void Render(unsigned int flags) override;
};
