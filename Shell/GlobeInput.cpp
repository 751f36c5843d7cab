/*
 * Answers the globe pickers' questions about mouse, camera, cursor, panels and clocks by asking
 * the live singletons afresh on each call; the adapter itself keeps no state. Where the scene, a
 * manager or the camera may be absent, the answer falls back to false, -1, 0 or a zero vector.
 * Queries that fill an output argument report through their result whether it may be used. The one
 * instance is handed to CampaignServices by InstallGlobeInput.
 */
#include "Shell/GlobeInput.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/AdvisorManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/TurnReport.h"
#include "Manager/Scene/MANScene.h"
#include "Net/NetCampaignCommands.h"
#include "Platform/Win32/Win32.h"
#include "Shell/GameCamera.h"
#include "Shell/InputState.h"
#include "Services/GameTimer.h"

namespace {

// Null when there is no current scene manager; the callers here test for that before they use the
// camera.
C_Camera* CurrentCamera() {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

class CShellGlobeInput final : public IMANGlobeInput {
public:
    void SendUnloadArmy(int shipId, int territId, int armyId) override {
        NetCampaignCommands().SendUnloadArmy(shipId, territId, armyId);
    }
    TMANMouseState GetMouse() const override {
        const T_MouseState& mouse = GetMouseState();
        TMANMouseState state;
        const T_MouseButtonState& primary = mouse.buttons[MOUSE_SLOT_PRIMARY];
        state.primaryHeld = primary.down;
        state.doubleClick = mouse.buttons[MOUSE_SLOT_PRIMARY_DOUBLE].pressed;
        // The second press of a double click goes to the double slot alone, so a first press
        // seen here is the player's own, even when both came within one frame (a slow frame):
        // it still selects before the double click opens what it points at.
        state.primaryPressed = primary.pressed;
        state.primaryReleased = primary.released;
        // A negative time becomes 0; cast as it stands, -1 would turn into a hold of about 49
        // days.
        state.primaryHoldMs = primary.heldTime > 0 ? static_cast<std::uint32_t>(primary.heldTime) : 0u;
        state.secondaryPressed = mouse.buttons[MOUSE_SLOT_SECONDARY].pressed;
        return state;
    }
    bool GetMouseRay(T_Ray& ray) const override {
        if (!CMANScene::IsCreated()) return false;
        ray = CMANScene::GetInstancePtr()->GetCursorRay();
        // A zero-length direction means there is no usable ray. The output has been written by
        // then, so go by the result and not by the ray.
        return ray.direction.LengthSq() > 0.0f;
    }
    vector3<float> GetCameraPosition() const override {
        const C_Camera* camera = CurrentCamera();
        return camera ? camera->GetPosition() : vector3<float>{};
    }
    bool GetCursorGlobePoint(vector3<float>& point) const override {
        // The hit pointer is dereferenced only after HasCursorHit; on false the caller's point
        // keeps its old value.
        if (!CMANScene::IsCreated() || !CMANScene::GetInstancePtr()->HasCursorHit()) return false;
        point = *CMANScene::GetInstancePtr()->GetCursorHitPoint();
        return true;
    }
    int GetTerritoryUnderCursor() const override {
        return CMANScene::IsCreated() ? CMANScene::GetInstancePtr()->GetTerritoryUnderCursor() : -1;
    }
    bool IsAdvisorHoldingInput() const override {
        if (!CAdvisorManager::IsCreated()) return false;
        const CAdvisor* advisor = CAdvisorManager::GetInstance().GetAdvisor(0);
        return advisor && advisor->IsMouseOver();
    }
    bool IsMouseOverNetworkPanel() const override {
        return MANInterfaceManager::IsCreated() && MANInterfaceManager::GetInstancePtr()->GetMultiplayerPanel().IsMouseOver();
    }
    bool IsTurnReportShown() const override {
        return CMANTurnReport::IsCreated() &&
               CMANTurnReport::GetInstance()->GetState() == CMANTurnReport::kStatePresenting;
    }
    std::uint64_t GetRealTimeMs() const override { return timeGetTime(); }
    std::uint64_t GetGameClockMs() const override {
        const int now = GetCurrentContextTime();
        return now > 0 ? static_cast<std::uint64_t>(now) : 0u;
    }
    // The globe camera's current distance: the owner colours grow more opaque with it.
    float GetRenderCameraValue() const override { return CGameCamera::GetInstancePtr()->GetGlobeDistance(); }
    int GetScreenHeight() const override {
        C_Video* video = C_Video::PeekInstance();
        return video ? video->GetHeight() : 0;
    }
    bool ProjectToScreen(const vector3<float>& point, float& x, float& y) const override {
        const C_Camera* camera = CurrentCamera();
        if (!camera) return false;
        int px = 0, py = 0;
        // Projection goes into local whole pixels first, so x and y stay untouched when it fails.
        if (!camera->ProjectToPixels(&point, &px, &py)) return false;
        x = static_cast<float>(px);
        y = static_cast<float>(py);
        return true;
    }
};

}  // namespace

void InstallGlobeInput() {
    // Built on the first call and alive until the program exits, so the pointer given to the
    // service stays valid. A second call installs the same address again.
    static CShellGlobeInput input;
    CampaignServices::SetGlobeInput(&input);
}
