#include "Shell/GlobeInput.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/Scene/GlobeCamera.h"
#include "Manager/Scene/MANScene.h"
#include "Platform/Win32/Win32.h"
#include "Shell/ActionInput.h"
#include "Shell/Config/Config.h"
#include "Shell/Control.h"
#include "Shell/InputState.h"
#include "Shell/Services/GameTimer.h"

namespace {

class CShellGlobeCameraInput final : public IGlobeCameraInput {
public:
    void GetScreenSize(int& width, int& height) const override {
        C_Video* video = C_Video::PeekInstance();
        width = video ? video->GetWidth() : 0;
        height = video ? video->GetHeight() : 0;
        if (width <= 0 || height <= 0) C_Camera::GetScreenSize(width, height);
    }
    void GetMouse(int& x, int& y) const override {
        x = GetMouseState().x;
        y = GetMouseState().y;
    }
    void SetMouse(int x, int y) override {
        GetMouseState().x = x;
        GetMouseState().y = y;
    }
    void CenterCursor(int& x, int& y) override {
        C_Control::GetInstancePtr()->CenterMouseCursor();
        GetMouse(x, y);
    }
    bool IsMiddlePressed() const override { return GetMouseState().buttons[MOUSE_SLOT_MIDDLE].pressed; }
    bool IsMiddleHeld() const override { return GetMouseState().buttons[MOUSE_SLOT_MIDDLE].down; }
    bool IsActionActive(int action) const override {
        if (action < 0 || action > 7) return false;
        const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
        if (state && state->down) return true;
        CActionInputList* list = CActionInputList::GetInstancePtr();
        return action < list->GetCount() && list->IsKeyActive(action);
    }
    float TakeWheel() override {
        T_MouseState& mouse = GetMouseState();
        const float notches = static_cast<float>(mouse.wheel) / 120.0f;
        mouse.wheel = 0;
        return notches;
    }
};

C_Camera* CurrentCamera() {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

class CShellGlobeInput final : public IMANGlobeInput {
public:
    TMANMouseState GetMouse() const override {
        const T_MouseState& mouse = GetMouseState();
        TMANMouseState state;
        const T_MouseButtonState& primary = mouse.buttons[MOUSE_SLOT_PRIMARY];
        state.primaryHeld = primary.down;
        state.doubleClick = mouse.buttons[MOUSE_SLOT_PRIMARY_DOUBLE].pressed;
        state.primaryPressed = primary.pressed && !state.doubleClick;
        state.primaryReleased = primary.released;
        state.primaryHoldMs = primary.heldTime > 0 ? static_cast<std::uint32_t>(primary.heldTime) : 0u;
        state.secondaryPressed = mouse.buttons[MOUSE_SLOT_SECONDARY].pressed;
        return state;
    }
    bool GetMouseRay(T_Ray& ray) const override {
        if (!CMANScene::IsCreated()) return false;
        ray = CMANScene::GetInstancePtr()->GetCursorRay();
        return ray.direction.LengthSq() > 0.0f;
    }
    vector3<float> GetCameraPosition() const override {
        const C_Camera* camera = CurrentCamera();
        return camera ? camera->GetPosition() : vector3<float>{};
    }
    bool GetCursorGlobePoint(vector3<float>& point) const override {
        if (!CMANScene::IsCreated() || !CMANScene::GetInstancePtr()->HasCursorHit()) return false;
        point = *CMANScene::GetInstancePtr()->GetCursorHitPoint();
        return true;
    }
    int GetTerritoryUnderCursor() const override {
        return CMANScene::IsCreated() ? CMANScene::GetInstancePtr()->GetTerritoryUnderCursor() : -1;
    }
    std::uint64_t GetRealTimeMs() const override { return timeGetTime(); }
    std::uint64_t GetGameClockMs() const override {
        const int now = GetCurrentContextTime();
        return now > 0 ? static_cast<std::uint64_t>(now) : 0u;
    }
    float GetRenderCameraValue() const override {
        const C_Camera* camera = CurrentCamera();
        return camera ? (camera->GetPosition() - camera->GetTarget()).Length() : 0.0f;
    }
    int GetScreenHeight() const override {
        C_Video* video = C_Video::PeekInstance();
        return video ? video->GetHeight() : 0;
    }
    bool ProjectToScreen(const vector3<float>& point, float& x, float& y) const override {
        const C_Camera* camera = CurrentCamera();
        if (!camera) return false;
        int px = 0, py = 0;
        if (!camera->ProjectToPixels(&point, &px, &py)) return false;
        x = static_cast<float>(px);
        y = static_cast<float>(py);
        return true;
    }
};

}  // namespace

IGlobeCameraInput& GetShellGlobeCameraInput() {
    static CShellGlobeCameraInput input;
    return input;
}

void InstallGlobeInput() {
    static CShellGlobeInput input;
    CampaignServices::SetGlobeInput(&input);
}
