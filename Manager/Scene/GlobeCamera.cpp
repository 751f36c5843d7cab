/*
 * Turns player input into target angles and a target distance, then moves the current values part
 * of the way there each frame and derives the look-at point and the eye from them. Control drives
 * the frame: Drag or KeysAndEdges and Zoom change only targets, Ease changes the current values,
 * and the light is aimed last from the resulting camera frame. Reset must run first, since it sets
 * the starting values and gives the campaign scene its camera. Outside that scene SceneCamera is
 * null and the angles still ease without placing anything.
 */
#include "Manager/Scene/GlobeCamera.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Scene/GlobeCameraConstants.h"
#include "Manager/Scene/MANScene.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// When SafeNormalize fails, the answer is the zero vector, so callers can test the length instead
// of dividing by zero.
vector3<float> Normalised(vector3<float> v) {
    if (!v.SafeNormalize()) return {0.0f, 0.0f, 0.0f};
    return v;
}

// Turns v about the unit axis by angle the way the device's quaternions turn row vectors.
vector3<float> TurnAbout(const vector3<float>& v, const vector3<float>& axis, float angle) {
    // Rodrigues' rotation formula with the angle negated; the axis must be of unit length or the
    // result is also scaled.
    const float c = std::cos(-angle);
    const float s = std::sin(-angle);
    return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0f - c));
}

IGlobeCameraInput& NoInput() {
    static IGlobeCameraInput input;
    return input;
}

}  // namespace

void IGlobeCameraInput::GetScreenSize(int& width, int& height) const { C_Camera::GetScreenSize(width, height); }

void IGlobeCameraInput::CenterCursor(int& x, int& y) {
    int width = 0, height = 0;
    GetScreenSize(width, height);
    x = width / 2;
    y = height / 2;
}

CMANGameCamera::CMANGameCamera() = default;

CMANGameCamera::~CMANGameCamera() = default;

// fmod keeps the sign, so -1 becomes about 5.283 after adding a turn. A tiny negative angle plus a
// turn can round to exactly 2pi, which the last test folds to 0 to keep the range half open.
float CMANGameCamera::WrapAngle(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f) angle += kTwoPi;
    if (angle >= kTwoPi) angle = 0.0f;
    return angle;
}

void CMANGameCamera::SetInput(IGlobeCameraInput* input) { m_input = input; }

IGlobeCameraInput& CMANGameCamera::Input() const { return m_input ? *m_input : NoInput(); }

C_Camera* CMANGameCamera::SceneCamera() {
    // Only the campaign scene looks at the globe; the menus and battles keep their own camera.
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene && scene->IsCampaignScene() ? scene->GetCamera() : nullptr;
}

void CMANGameCamera::SetTargetHeading(float value) { m_targetHeading = WrapAngle(value); }

// A NaN would pass straight through clamp, hence the finite test. Staying 10 degrees off both
// poles also keeps the view from running parallel to the up axis, which would leave the tilt
// without an axis to turn about.
void CMANGameCamera::SetTargetElevation(float value) {
    if (std::isfinite(value)) m_targetElevation = std::clamp(value, kMinElevation, kMaxElevation);
}

void CMANGameCamera::SetTargetTilt(float value) {
    if (std::isfinite(value)) m_targetTilt = std::clamp(value, kMinTilt, 0.0f);
}

void CMANGameCamera::SetTargetDistance(float value) {
    const T_GlobeCameraConstants& c = GetGlobeCameraConstants();
    if (std::isfinite(value)) m_targetDistance = std::clamp(value, c.minDistance, c.maxDistance);
}

// Elevation is measured from the +Y axis, not from the equator: heading pi with elevation pi/4
// gives n = (0, 0.707, -0.707). The look-at point lies on the target sphere and the eye further
// out on the same ray, until the tilt swings it away.
void CMANGameCamera::UpdatePositions(float heading, float elevation) {
    m_heading = heading;
    m_elevation = elevation;
    const float radius = GetGlobeCameraConstants().targetRadius;
    const vector3<float> n = Normalised({-std::sin(elevation) * std::sin(heading), std::cos(elevation),
                                         std::sin(elevation) * std::cos(heading)});
    m_lookAt = n * radius;
    m_eye = n * (radius + m_distance);
    if (m_tilt != 0.0f) {
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        const vector3<float> untilted = m_eye;
        const vector3<float> view = Normalised(m_lookAt - m_eye);
        const vector3<float> axis = Normalised(Cross(view, up));
        // Turning about the look-at point keeps the distance. A negative tilt adds to the eye's
        // angle from +Y: elevation 90 degrees with tilt -50 sees the eye at 140 degrees as viewed
        // from the look-at point.
        m_eye = m_lookAt + TurnAbout(m_eye - m_lookAt, axis, m_tilt);

        // The tilt may not carry the eye past the vertical through the look-at point, where it
        // would look at the globe from below.
        vector3<float> right{};
        if (C_Camera* camera = SceneCamera()) right = camera->GetRight();
        if (right.LengthSq() == 0.0f) right = Cross(up, view);
        // k is horizontal. Its sign does not matter, because the test below only asks whether the
        // eye and the globe's centre lie on the same side of the vertical.
        const vector3<float> k = Normalised(Cross(right, up));
        const float eyeSide = Dot(k, m_eye - m_lookAt);
        const float originSide = Dot(k, vector3<float>{} - m_lookAt);
        if ((eyeSide > 0.0f && originSide > 0.0f) || (eyeSide < 0.0f && originSide < 0.0f)) {
            // Puts the eye almost straight below the look-at point, 0.02 towards its untilted
            // place so that it stays on the outer side. At elevation 170 degrees only about 10
            // degrees of tilt remain.
            const vector3<float> below = m_lookAt - up * m_distance;
            const vector3<float> q = below + Normalised(untilted - below) * 0.02f;
            const vector3<float> toQ = Normalised(q - m_lookAt);
            m_eye = m_lookAt + toQ * m_distance;
            float tilt = -std::acos(std::clamp(Dot(Normalised(untilted - m_lookAt), toQ), -1.0f, 1.0f));
            if (tilt > 0.0f) tilt = 0.0f;
            if (tilt < kMinTilt) tilt = kMinTilt;
            // The target is cut along with the current tilt; otherwise Ease would push towards the
            // unreachable angle every frame.
            m_tilt = m_targetTilt = tilt;
        }
    }
    // Rounding can leave the point just inside the sphere; this pushes it back out to the radius.
    if (m_lookAt.Length() < radius) m_lookAt = Normalised(m_lookAt) * radius;
}

void CMANGameCamera::PlaceSceneCamera() const {
    C_Camera* camera = SceneCamera();
    if (!camera) return;
    camera->SetPosition(&m_eye);
    camera->SetTarget(&m_lookAt);
}

void CMANGameCamera::Reset() {
    int width = 0, height = 0;
    Input().GetScreenSize(width, height);
    // The horizontal field of view grows with the aspect ratio: 1920 x 1080 gives about 1.067
    // radians. A zero height falls back to 0.6.
    m_fov = height > 0 ? 0.6f * static_cast<float>(width) / static_cast<float>(height) : 0.6f;
    const T_GlobeCameraConstants& c = GetGlobeCameraConstants();
    m_distance = m_targetDistance = 0.5f * c.defDistance;
    m_heading = m_targetHeading = kPi;
    m_elevation = m_targetElevation = 0.7853982f;
    m_tilt = m_targetTilt = 0.0f;
    UpdatePositions(m_heading, m_elevation);

    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (scene && scene->IsCampaignScene()) {
        // One camera object for the whole run: a scene that still holds it never holds a freed one.
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        if (!m_camera) {
            m_camera = std::make_unique<C_Camera>(&m_eye, &m_lookAt, &up, m_fov, c.nearPlane, c.farPlane);
        } else {
            m_camera->SetPosition(&m_eye);
            m_camera->SetTarget(&m_lookAt);
            m_camera->SetFovX(m_fov);
            m_camera->SetNearPlane(c.nearPlane);
            m_camera->SetFarPlane(c.farPlane);
        }
        if (scene->GetCamera() != m_camera.get()) scene->SetCamera(m_camera.get());
    }
    // The tilt comes only now because UpdatePositions takes the right axis from the scene camera,
    // which the lines above have just installed.
    m_tilt = m_targetTilt = kResetTilt;
    UpdatePositions(m_heading, m_elevation);
    PlaceSceneCamera();
    m_wasReset = true;
}

// The camera is placed before Zoom, which measures its step from the placed camera. Zoom moves
// only the target, so the step shows as Ease runs.
void CMANGameCamera::Refresh() {
    UpdatePositions(m_heading, m_elevation);
    PlaceSceneCamera();
    Zoom(1.0f);
}

// The distance is compared exactly because Ease snaps it to its target once they are within
// kReached.
bool CMANGameCamera::IsMoving() const {
    return std::fabs(m_heading - m_targetHeading) > kReached || std::fabs(m_elevation - m_targetElevation) > kReached ||
           std::fabs(m_tilt - m_targetTilt) > kReached || m_distance != m_targetDistance;
}

float CMANGameCamera::ViewDistance() const {
    if (C_Camera* camera = SceneCamera()) return (camera->GetPosition() - camera->GetTarget()).Length();
    return m_distance;
}

void CMANGameCamera::Zoom(float amount) {
    const T_GlobeCameraConstants& c = GetGlobeCameraConstants();
    const float d = ViewDistance();
    // The step shrinks near the globe: 20 at the maximum distance, about 7.8 at half of it. It
    // starts from the present distance, not the old target, so quick wheel steps do not add up in
    // full.
    const float step = 20.0f * std::pow(d, 1.35f) / std::pow(c.maxDistance, 1.35f);
    if (amount < 0.0f)
        m_targetDistance = std::min(d + step, c.maxDistance);
    else
        m_targetDistance = std::max(d - step, c.minDistance);
    Input().NotifyCameraMoved();
}

void CMANGameCamera::Drag(float seconds) {
    IGlobeCameraInput& input = Input();
    const float maxDistance = GetGlobeCameraConstants().maxDistance;
    const float d = ViewDistance();
    int x = 0, y = 0;
    input.GetMouse(x, y);
    // At the maximum distance, 100 pixels in a 0.016 s frame turn the heading by 0.064 radians;
    // closer in, the same movement turns it less.
    const float headingStep =
        (d + 4.0f) / (maxDistance + 4.0f) * static_cast<float>(std::abs(x - m_savedMouseX)) * seconds * 0.04f;
    SetTargetHeading(x > m_savedMouseX ? m_targetHeading + headingStep : m_targetHeading - headingStep);
    const float tiltStep =
        (d + 12.0f) / (maxDistance + 12.0f) * static_cast<float>(std::abs(y - m_savedMouseY)) * seconds * 0.04f;
    SetTargetTilt(y > m_savedMouseY ? m_targetTilt + 2.0f * tiltStep : m_targetTilt - 2.0f * tiltStep);
    // Putting the mouse back makes the next frame measure only its own movement. The centre
    // answered below is not needed, as the saved position was taken when the button went down.
    input.SetMouse(m_savedMouseX, m_savedMouseY);
    int cx = 0, cy = 0;
    input.CenterCursor(cx, cy);
    input.NotifyCameraMoved();
}

void CMANGameCamera::KeysAndEdges(float seconds) {
    IGlobeCameraInput& input = Input();
    const float maxDistance = GetGlobeCameraConstants().maxDistance;
    const float d = ViewDistance();
    // One radian per second at the maximum distance, falling linearly towards a tenth of that as
    // the distance nears zero.
    const float speed = (d + (maxDistance - d) * 0.1f) / maxDistance * seconds;
    int width = 0, height = 0, x = 0, y = 0;
    input.GetScreenSize(width, height);
    input.GetMouse(x, y);

    const bool left = x < kEdgePixels || input.IsActionActive(2) || input.IsActionActive(6);
    const bool right = x >= width - kEdgePixels || input.IsActionActive(3) || input.IsActionActive(7);
    if (left || right) {
        // With both sides active, right wins; in the vertical pair below, top wins.
        SetTargetHeading(right ? m_targetHeading + speed : m_targetHeading - speed);
        input.NotifyCameraMoved();
    }
    const bool top = y < kEdgePixels || input.IsActionActive(0) || input.IsActionActive(4);
    const bool bottom = y >= height - kEdgePixels || input.IsActionActive(1) || input.IsActionActive(5);
    if (top || bottom) {
        SetTargetElevation(top ? m_targetElevation - speed : m_targetElevation + speed);
        input.NotifyCameraMoved();
    }
}

void CMANGameCamera::Ease(float seconds) {
    // From 0.125 s upwards k reaches 1 and the value lands on its target, so a long frame cannot
    // overshoot.
    const float k = seconds * 8.0f;
    auto approach = [k](float current, float target) { return k >= 1.0f ? target : current + (target - current) * k; };
    if (std::fabs(m_tilt - m_targetTilt) > kReached) {
        m_tilt = approach(m_tilt, m_targetTilt);
        UpdatePositions(m_heading, m_elevation);
        PlaceSceneCamera();
    }
    if (std::fabs(m_heading - m_targetHeading) > kReached) {
        float heading = m_targetHeading;
        if (k < 1.0f) {
            // Takes the shorter way round: from 6.2 to 0.1 the difference of -6.1 becomes +0.183,
            // and from 0.1 to 6.2 the heading goes down by 0.183 * k and is wrapped afterwards.
            float difference = m_targetHeading - m_heading;
            if (difference < -kPi) difference += kTwoPi;
            if (difference > kPi)
                heading = m_heading - (kTwoPi - difference) * k;
            else
                heading = m_heading + difference * k;
        }
        UpdatePositions(WrapAngle(heading), m_elevation);
        PlaceSceneCamera();
    }
    if (std::fabs(m_elevation - m_targetElevation) > kReached) {
        UpdatePositions(m_heading, approach(m_elevation, m_targetElevation));
        PlaceSceneCamera();
    }
    if (m_targetDistance != m_distance) {
        const float w = seconds * 4.0f;
        m_distance = w >= 1.0f ? m_targetDistance : m_distance + (m_targetDistance - m_distance) * w;
        // A step that no longer changes the float would leave the camera moving for ever.
        if (std::fabs(m_targetDistance - m_distance) <= kReached) m_distance = m_targetDistance;
        // UpdatePositions is not called here, so the scene camera and m_eye are each slid along
        // their own line of sight, which keeps the angles and the look-at point.
        if (C_Camera* camera = SceneCamera()) {
            const vector3<float> target = camera->GetTarget();
            const vector3<float> eye = target + Normalised(camera->GetPosition() - target) * m_distance;
            camera->SetPosition(&eye);
        }
        m_eye = m_lookAt + Normalised(m_eye - m_lookAt) * m_distance;
    }
}

void CMANGameCamera::AimLight() const {
    C_Camera* camera = SceneCamera();
    if (!camera || !CMANScene::IsCreated()) return;
    // With perpendicular unit axes this gives about 0.62 right, 0.74 forward and 0.25 down, so the
    // light turns with the view.
    const vector3<float> light =
        Normalised(camera->GetRight() + camera->GetDirection() * 1.2f - camera->GetUpAxis() * 0.4f);
    if (light.LengthSq() > 0.0f) CMANScene::GetInstancePtr()->SetLightDirection(light);
}

void CMANGameCamera::Control(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
    IGlobeCameraInput& input = Input();
    // The press must be handled before Drag, which measures the mouse against the position saved
    // here.
    if (input.IsMiddlePressed()) {
        input.CenterCursor(m_savedMouseX, m_savedMouseY);
        input.NotifyCameraMoved();
    }
    if (input.IsMiddleHeld())
        Drag(seconds);
    else
        KeysAndEdges(seconds);
    // The wheel is read even during a drag, so its amount does not pile up. Only its sign counts:
    // one step per frame.
    const float wheel = input.TakeWheel();
    if (wheel != 0.0f) Zoom(wheel > 0.0f ? 1.0f : -1.0f);
    Ease(seconds);
    if (C_Camera* camera = SceneCamera()) camera->UpdateAndApply();
    AimLight();
}
