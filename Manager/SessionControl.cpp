#include "Manager/SessionControl.h"

#include "Engine/Scene/SceneManager.h"

CMANSessionControl* CMANSessionControl::GetInstancePtr() {
    static CMANSessionControl instance;
    return &instance;
}

void CMANSessionControl::RenderScene() {
    m_renderFlags |= kCampaignRenderFlags;
    // The campaign scene is the current scene manager while a campaign runs.
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->Render(m_renderFlags);
}
