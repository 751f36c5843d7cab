#include "Shell/GameCamera.h"

#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"

CGameCamera* CGameCamera::GetInstancePtr() {
    static CGameCamera camera;
    return &camera;
}

void CGameCamera::Control(float dt) {
    ++m_controls;
    m_lastStep = dt;
}

void CGameCamera::SaveSceneCamera() {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera) return;
    m_savedEye = camera->GetPosition();
    m_savedTarget = camera->GetTarget();
    m_saved = true;
}

void CGameCamera::RestoreSceneCamera() {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera || !m_saved) return;
    camera->SetPosition(&m_savedEye);
    camera->SetTarget(&m_savedTarget);
}
