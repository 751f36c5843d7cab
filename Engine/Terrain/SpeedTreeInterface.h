// The battle scene's face of the tree manager: it converts the scene's camera (z reversed, the
// view and projection flipped) and clock into what the forest expects and sets the device states
// of the tree pass. It keeps no state of its own.
#pragma once

#include "Engine/Terrain/SpeedTreeManager.h"

class C_Camera;

class SpeedTreeInterface {
public:
    // The manager set up for a battle: fog 300..4000, detail 1..4000, planes 1..200, field of view
    // 45 degrees, the aspect of the working surface.
    void InitBattleTrees();
    void ReleaseTrees();
    void Reset();
    // The battle clock (context 0) in seconds; the frame time is not used.
    void AdvanceWind(float frameTime);
    void SetLight(const float direction[3], const float colour[3], const float ambient[3], float lightScale);
    void SetFog(float start, float end, const float colour[4]);
    void SetLodDistances(float nearDistance, float farDistance);
    void SetNormalMapping(bool on);
    bool SetSelfShadow(bool on);
    void SetForestLighting(const float values[3], float blend);
    void PrepareRenderStates(int value);
    // Culls with the scene camera's far plane set to viewDistance for the pass.
    void Cull(float viewDistance);
    // depthMode 1: depth test on, depth writes off.
    void Render(int depthMode, int value, unsigned int flags);
    void RestoreCullMode();

    static SpeedTreeSettings BattleSettings(float aspect);
    // Position (x, y, -z); projection elements 10 and 11 negated; view elements 2, 6, 8, 9 and 14
    // negated (row by row from 0).
    static void ConvertCamera(const float position[3], const float projection[16], const float view[16],
                              float outPosition[3], float outProjection[16], float outView[16]);
};
