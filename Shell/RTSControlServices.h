// What the battle control asks of the game: the mission script, the voices, the camera, the
// input, the view effects and the texts. Installed at start-up for every mode that can battle.
#pragma once

#include "Rts/RTSControl.h"

class CGameRTSControlServices : public IRTSControlServices {
public:
    int CallIsBattleOver(int fallback) override;
    BattleResult CallEvaluateBattle(const BattleResult& fallback) override;
    void PlayVoice(int id) override;
    void OnMapLoaded() override;
    void InitAI() override;
    void FrameStep(ERTSFrameStep step, int elapsedMs) override;
    void OnMapObjectsPlaced(int mapNumber) override;
    bool HasUnitAnimationData() override;
    void ExportBattleData() override;
    // The object manager's steps of the load and the end.
    bool LoadUnitMasters() override;
    bool CreateCampaignUnits() override;
    void WriteBackUnits() override;
    void ReleaseBattleObjects() override;
    void LoadInterface() override;
    void ReleaseInterface() override;
    void ShowMouseCursor(bool show) override;
    void ResetMouse() override;
    bool IsKeyActionPressed(int action) override;
    int GetCameraMode() override;
    void FlyCamera(const vector3<float>& position, const vector3<float>& target) override;
    void PlaceCamera(const vector3<float>& position, const vector3<float>& target) override;
    void CameraLookAt(const vector3<float>& point) override;
    // The battle starts: the start button goes.
    void StartButtonStep() override;
    void OnBattleStarted() override;
    void ShowPlacementZone(const std::vector<vector2<float>>& outline) override;
    void HidePlacementZone() override;
    void ResetFrameCounter() override;
    bool IsNetworkGame() override;
    bool DeclareReady() override;
    void DrawCentredText(const std::string& text, int fontSize, int left, int top, int right, int bottom) override;
    void DrawPauseBox(const std::string& message, float hoverX, float hoverY) override;
};

void InstallRTSControlServices();
// The battle control's load with the scene's demo models on the loaded map; false when the map
// did not load.
bool LoadFoughtBattle();
