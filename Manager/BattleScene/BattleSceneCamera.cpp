// The presentation's camera: it starts above the followed actor (or the battle) at a slant, follows
// it while backing away slowly, and shakes while a V-weapon or the atomic bomb strikes.
#include <cmath>

#include "Engine/Render/Camera.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneRotation.h"
#include "Manager/BattleScene/BattleSceneServices.h"
#include "Services/Log.h"

using battlescene::RotateAboutAxis;
using battlescene::UnitOrZero;

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kFieldOfView = 45.0f * kDegrees;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 1000.0f;

// Where the eye starts, as a factor of the target's distance from the globe centre.
constexpr float kNavalEyeFactor = 1.07f;
constexpr float kActorEyeFactor = 1.09f;
constexpr float kVWeaponEyeFactor = 1.18f;
constexpr float kAtomicEyeFactor = 1.2f;

constexpr float kNavalPitch = 65.0f;
constexpr float kAtomicPitch = 60.0f;
constexpr float kDefaultPitch = 50.0f;

// Backing away: the naval camera to 2 units, tilting as it goes; the others to 6 or 7 units.
constexpr float kNavalLimit = 2.0f;
constexpr float kNavalZoom = 1.005f;
constexpr float kNavalExtra = 0.0001f;
constexpr float kNavalTilt = -0.075f;
constexpr float kActorLimit = 6.0f;
constexpr float kSpecialLimit = 7.0f;
constexpr float kActorZoom = 1.011f;
constexpr float kVWeaponZoom = 1.003f;
constexpr float kAtomicZoom = 1.005f;

constexpr int kShakeSteps = 5;
constexpr float kShakeUnit = 0.0015f;

}  // namespace

void CMANBattleScene::CreateCamera() {
    // A shown presentation always has a followed actor or a special weapon; the battle stands in
    // for a missing actor rather than leaving the camera without a target.
    const bool atBattle = specialWeapon != kWeaponNone || focusActor == nullptr;
    const vector3<float> focus = atBattle ? battlePosition : focusActor->position;
    const vector3<float> eye0{0.0f, 0.0f, -20.0f};
    const vector3<float> origin{0.0f, 0.0f, 0.0f};
    vector3<float> up = UnitOrZero(focus);
    if (up == vector3<float>{}) up = {0.0f, 1.0f, 0.0f};
    C_Camera* made = new C_Camera(&eye0, &origin, &up, kFieldOfView, kNearPlane, kFarPlane);
    services->PushCamera(made);
    // Without a scene to hold it the stack refuses (and frees) the camera: the presentation then
    // runs without one rather than steering a freed camera.
    if (services->GetCurrentCamera() != made) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleScene::CreateCamera", "No camera stack for the battle presentation");
        camera = nullptr;
        return;
    }
    camera = made;
    ++pushedCameras;

    vector3<float> target = focus;
    vector3<float> eye;
    if (state == kStateNaval) {
        target = battlePosition;
        eye = battlePosition * kNavalEyeFactor;
    } else if (specialWeapon == kWeaponNone) {
        eye = focus * kActorEyeFactor;
    } else {
        eye = battlePosition * (specialWeapon == kWeaponAtomic ? kAtomicEyeFactor : kVWeaponEyeFactor);
    }
    camera->SetPosition(&eye);
    camera->SetTarget(&target);
    SetInitialCameraPitch();
}

void CMANBattleScene::SetInitialCameraPitch() {
    if (camera == nullptr) return;
    const float angle = state == kStateNaval ? kNavalPitch : state == kStateAtomic ? kAtomicPitch : kDefaultPitch;
    PitchCamera(angle);
    const vector3<float> target = camera->GetTarget();
    camera->SetTarget(&target);
}

void CMANBattleScene::PitchCamera(float degrees) {
    if (camera == nullptr) return;
    const vector3<float> target = camera->GetTarget();
    const vector3<float> offset = camera->GetPosition() - target;
    const vector3<float> view = UnitOrZero(offset);
    vector3<float> axis = UnitOrZero(Cross(view, vector3<float>{0.0f, 1.0f, 0.0f}));
    // Looking straight along the globe's axis the usual pitch axis vanishes: take one across x.
    if (axis == vector3<float>{}) axis = UnitOrZero(Cross(view, vector3<float>{1.0f, 0.0f, 0.0f}));
    const vector3<float> eye = target + RotateAboutAxis(offset, axis, degrees * kDegrees);
    camera->SetPosition(&eye);
}

void CMANBattleScene::UpdateCamera() {
    if (camera == nullptr) return;
    const vector3<float> previousTarget = camera->GetTarget();
    vector3<float> eye = camera->GetPosition();
    const vector3<float> r = eye - previousTarget;
    vector3<float> target = previousTarget;
    if (state != kStateNaval) {
        if (specialWeapon != kWeaponNone)
            target = battlePosition;
        else if (focusActor != nullptr)
            target = focusActor->position;
    }

    if (state == kStateNaval) {
        if ((eye - target).Length() < kNavalLimit) {
            eye = target + r * kNavalZoom + UnitOrZero(r) * kNavalExtra;
            camera->SetPosition(&eye);
            camera->SetTarget(&target);
            PitchCamera(kNavalTilt);
            eye = camera->GetPosition();
        } else {
            eye = target + r;
        }
    } else {
        const float limit = specialWeapon != kWeaponNone ? kSpecialLimit : kActorLimit;
        const float zoom = specialWeapon == kWeaponNone     ? kActorZoom
                           : specialWeapon == kWeaponAtomic ? kAtomicZoom
                                                            : kVWeaponZoom;
        eye = (eye - target).Length() < limit ? target + r * zoom : target + r;
    }

    if (specialWeapon != kWeaponNone) {
        const std::uint32_t now = Now();
        for (const auto& [start, length] : shakeEvents) {
            if (Rand() % 2 != 0) continue;
            if (now - start >= length) continue;
            eye -= shakeOffset;
            target -= shakeOffset;
            float component[3];
            for (float& value : component) {
                const int steps = Rand() % kShakeSteps;
                const float sign = Rand() % 2 == 0 ? -1.0f : 1.0f;
                value = static_cast<float>(steps) * sign * kShakeUnit;
            }
            shakeOffset = {component[0], component[1], component[2]};
            eye += shakeOffset;
            target += shakeOffset;
        }
    }
    camera->SetPosition(&eye);
    camera->SetTarget(&target);
}
