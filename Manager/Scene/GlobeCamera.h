// The campaign's globe camera: a heading, an elevation, a tilt and a distance, each easing from
// its current value towards a target the player moves with the keys, the screen edges, a
// middle-button drag and the wheel. From the current values it places the scene camera on a
// sphere around the globe and aims the scene's light from the camera frame. Main thread only.
#pragma once

#include <memory>

#include "Comun/Vector.h"

class C_Camera;

// What the camera reads of the player and the window. The shell fills it from its mouse, keys and
// cursor; the default has no input at all (a camera that only eases).
class IGlobeCameraInput {
public:
    virtual ~IGlobeCameraInput() = default;
    // The back buffer's size; the device's by default.
    virtual void GetScreenSize(int& width, int& height) const;
    virtual void GetMouse(int& x, int& y) const { x = y = 0; }
    virtual void SetMouse(int /*x*/, int /*y*/) {}
    // Puts the cursor in the middle of the window and answers where that is.
    virtual void CenterCursor(int& x, int& y);
    virtual bool IsMiddlePressed() const { return false; }
    virtual bool IsMiddleHeld() const { return false; }
    // Camera actions 0..7 of the key bindings: 0/4 up, 1/5 down, 2/6 left, 3/7 right.
    virtual bool IsActionActive(int /*action*/) const { return false; }
    // The wheel's amount since the last frame, cleared by the call (positive: away from the player).
    virtual float TakeWheel() { return 0.0f; }
    // The campaign interface hears that the view changed.
    virtual void NotifyCameraMoved() {}
};

class CMANGameCamera {
public:
    static constexpr float kMinElevation = 0.17453294f;  // 10 degrees
    static constexpr float kMaxElevation = 2.9670599f;   // 170 degrees
    static constexpr float kMinTilt = -1.2217305f;       // -70 degrees
    static constexpr float kResetTilt = -0.87266463f;    // -50 degrees
    static constexpr float kReached = 0.00001f;
    static constexpr int kEdgePixels = 10;

    CMANGameCamera();
    virtual ~CMANGameCamera();
    CMANGameCamera(const CMANGameCamera&) = delete;
    CMANGameCamera& operator=(const CMANGameCamera&) = delete;

    virtual float GetHeading() const { return m_heading; }
    virtual float GetElevation() const { return m_elevation; }
    virtual float GetDistance() const { return m_distance; }

    // Sets up the view (heading pi, elevation pi/4, tilt -50 degrees, half the default distance)
    // and makes its scene camera (made once, kept for the run) current. Only the campaign scene gets one; elsewhere the angles
    // are set and nothing is placed.
    void Reset();
    // Input, easing, scene camera and light: once per campaign frame.
    void Control(float seconds);
    // After a battle: the positions again from the current angles, then one zoom step inwards.
    void Refresh();
    bool IsMoving() const;
    // Takes the angles as the current ones and recomputes the look-at point and the eye.
    void UpdatePositions(float heading, float elevation);
    // One wheel step: a negative amount zooms out, any other in.
    void Zoom(float amount);

    // Targets as the player's input sets them: the heading wraps into [0, 2pi), elevation, tilt and
    // distance are clamped to their ranges.
    void SetTargetHeading(float value);
    void SetTargetElevation(float value);
    void SetTargetTilt(float value);
    void SetTargetDistance(float value);
    float GetTargetHeading() const { return m_targetHeading; }
    float GetTargetElevation() const { return m_targetElevation; }
    float GetTargetTilt() const { return m_targetTilt; }
    float GetTargetDistance() const { return m_targetDistance; }
    float GetTilt() const { return m_tilt; }
    float GetFov() const { return m_fov; }
    const vector3<float>& GetLookAt() const { return m_lookAt; }
    const vector3<float>& GetEye() const { return m_eye; }
    bool WasReset() const { return m_wasReset; }

    // The input read; null puts back the one without input. Not owned.
    void SetInput(IGlobeCameraInput* input);
    // The campaign scene's current camera; null outside the campaign scene.
    static C_Camera* SceneCamera();
    // The camera Reset made (null before). The scenes only borrow it.
    C_Camera* GetOwnCamera() const { return m_camera.get(); }

    // Wraps an angle into [0, 2pi).
    static float WrapAngle(float angle);

private:
    IGlobeCameraInput& Input() const;
    // The scene camera's eye-to-target distance; the current distance without one.
    float ViewDistance() const;
    void PlaceSceneCamera() const;
    void Drag(float seconds);
    void KeysAndEdges(float seconds);
    void Ease(float seconds);
    void AimLight() const;

    float m_heading = 0.0f;
    float m_elevation = 0.0f;
    float m_targetHeading = 0.0f;
    float m_targetElevation = 0.0f;
    float m_tilt = 0.0f;
    float m_targetTilt = 0.0f;
    int m_savedMouseX = 0;
    int m_savedMouseY = 0;
    vector3<float> m_lookAt{};
    vector3<float> m_eye{};
    float m_fov = 0.0f;
    float m_distance = 0.0f;
    float m_targetDistance = 0.0f;
    IGlobeCameraInput* m_input = nullptr;
    std::unique_ptr<C_Camera> m_camera;
    bool m_wasReset = false;
};
