// The game camera of the battle, the viewers and the campaign globe. Least body until the camera
// lands: its current mode, the frame step, the start of a mode and the scene camera kept across a
// battle.
#pragma once

#include "Comun/Vector.h"

class CGameCamera {
public:
    static CGameCamera* GetInstancePtr();

    // One frame; dt is the clock's raw step in seconds, so the camera moves also while paused.
    void Control(float dt);
    // Start of a mode.
    void Prepare() { ++m_prepares; }
    // Keeps the current scene camera's eye and target / gives them back.
    void SaveSceneCamera();
    void RestoreSceneCamera();

    // Camera kinds 0..4; 2 and 3 follow a unit, so they move after the battle frame.
    int GetCurrentMode() const { return m_mode; }
    void SetCurrentMode(int mode) { m_mode = mode; }

    int GetControlCount() const { return m_controls; }
    int GetPrepareCount() const { return m_prepares; }
    float GetLastStep() const { return m_lastStep; }
    bool HasSavedCamera() const { return m_saved; }
    // CAMARARTS_DEF_NEAR_PLANE: the battle camera's near plane (1.0 until the constants load).
    float GetDefNearPlane() const { return m_defNearPlane; }

private:
    int m_mode = 0;
    int m_controls = 0;
    int m_prepares = 0;
    float m_lastStep = 0.0f;
    bool m_saved = false;
    float m_defNearPlane = 1.0f;
    vector3<float> m_savedEye{};
    vector3<float> m_savedTarget{};
};
