// The battle keys' neighbours in the game: the application control's action records, mouse and
// voices, the game camera and the battle interface's drag box.
#pragma once

#include "Rts/BattleKeyServices.h"

class CGameBattleKeyServices final : public IBattleKeyServices {
public:
    bool IsActionHeld(int action) const override;
    bool IsActionPressed(int action) const override;
    void SetActionHeld(int action) override;
    int RegisterKey(int virtualKey) override;
    void GetCursorPosition(int* x, int* y) const override;
    bool GetDragBox(int* x0, int* y0, int* x1, int* y1) const override;
    int GetCameraMode() const override;
    const void* GetFollowedUnit() const override;
    bool FollowWithCamera(CRTSBaseObject* unit) override;
    void RestorePreviousCameraMode() override;
    vector3<float> GetCameraLookAt() const override;
    void LookAt(const vector3<float>& point) override;
    void SetCursor(int kind) override;
    void LookAtSelection() override;
    void ViewFromPoint(const vector3<float>& eye) override;
    void PlayVoice(int first, int last) override;
    void SetPlayerArmy(int army) override;
};

// Installs the game's battle key services (start-up).
void InstallBattleKeyServices();
