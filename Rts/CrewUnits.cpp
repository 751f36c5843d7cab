/*
 * Animates and places the soldiers who serve guns and vehicles: gun crews, seated anti-aircraft
 * gunners and drivers. A gun crew member is tied to his gun and dummy by AssignToGun; Update then
 * moves him with the gun and runs the step for his role, which picks clips from the order and from
 * the gun's ammo and gunner answers. Frames and ends of those clips trigger reports to the gun, so
 * the crew stay in step through the gun and not through each other. Seated figures are put on
 * their seat's transform instead. A thrown man gets an impact clip, and FinishImpact moves him on
 * to the clip after it.
 */
#include "Rts/CrewUnits.h"

#include "Rts/SingledOutIds.h"
#include <algorithm>
#include <cmath>
#include <memory>

#include "Comun/Matrix.h"
#include "Comun/Quaternion.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryCarriedObjects.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/SingledOutIds.h"
#include "Rts/UnitSounds.h"

namespace {

constexpr float kCrewTwoPi = 6.2831853f;
constexpr float kCrewDegree = 0.017453292f;
// The commander's fire-order voices.
constexpr int kCrewFireVoiceFirst = 629;
constexpr int kCrewFireVoiceLast = 632;
// The shell the loader carries: item 3 of his category.
constexpr int kCrewShellItem = 3;

// fmod keeps the sign of its input, so a negative remainder gets one turn added: -0.5 becomes
// about 5.78, and 7.0 becomes about 0.72.
float CrewWrapTwoPi(float a) {
    a = std::fmod(a, kCrewTwoPi);
    return a < 0.0f ? a + kCrewTwoPi : a;
}

// v turned by the unit quaternion q.
vector3<float> CrewRotate(const _TQUATERNION& q, const vector3<float>& v) {
    const vector3<float> u{q.x, q.y, q.z};
    // With t = 2(u x v) the result is v + w*t + u x t. This equals the quaternion rotation only at
    // unit length.
    const vector3<float> t{2.0f * (u.y * v.z - u.z * v.y), 2.0f * (u.z * v.x - u.x * v.z), 2.0f * (u.x * v.y - u.y * v.x)};
    return {v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z),
            v.z + q.w * t.z + (u.x * t.y - u.y * t.x)};
}

// The up axis turned by the inverse of the rotation, minus the world up.
vector3<float> CrewUpOffset(const _TQUATERNION& rotation) {
    // Negating the vector part inverts a unit quaternion. An upright rotation gives (0, 0, 0), so
    // a lift multiplied by this offset moves a figure only when its seat is tilted.
    const _TQUATERNION inverse{-rotation.x, -rotation.y, -rotation.z, rotation.w};
    const vector3<float> up = CrewRotate(inverse, vector3<float>{0.0f, 1.0f, 0.0f});
    return {up.x, up.y - 1.0f, up.z};
}

// The rotation of a transform's upper 3 x 3 (rows are the images of the axes).
_TQUATERNION CrewRotationOf(const T_Matrix44& m) {
    return QuaternionFromColumns({m.m11, m.m12, m.m13}, {m.m21, m.m22, m.m23}, {m.m31, m.m32, m.m33});
}

// Seats a figure: it takes the seat's rotation and stands lift above the seat along its up axis.
void CrewSitOnSeat(C_RTSInfantryUnit& unit, const T_Matrix44& seatTransform, const vector3<float>& seat, float lift) {
    const _TQUATERNION rotation = CrewRotationOf(seatTransform);
    // The full rotation goes to the model because a heading is one angle and cannot hold the tilt
    // of a seat.
    if (CDynamicObject* figureModel = unit.GetModel()) figureModel->SetRotation(rotation);
    const vector3<float> up = CrewUpOffset(rotation);
    unit.SetPosition({seat.x + lift * up.x, seat.y + lift * up.y, seat.z + lift * up.z}, false);
}

float CrewFrameSeconds() {
    // Milliseconds become seconds, 40 giving 0.04. Without an object manager the time is 0, so a
    // fade driven by it stands still.
    return RTSObjectManager::IsCreated() ? static_cast<float>(RTSObjectManager::GetInstancePtr()->GetFrameMs()) * 0.001f
                                         : 0.0f;
}

// The clip after an ended one, by the animation data.
int CrewNextAnimation(int animation) { return CZRInfantry::GetAnimationData(animation).nextAni; }

}  // namespace

bool CrewImpactEnded(C_RTSInfantryUnit& unit) {
    return unit.GetCurrentAnimationGroup() == GANI_IMPACT && unit.HasAnimationEnded();
}

// Meant to be called repeatedly: while the impact clip runs the body is held at terrain height,
// and the call after its end starts the next clip. Outside the impact group it does nothing.
void CrewFinishImpact(C_RTSInfantryUnit& unit, std::int32_t blendMs) {
    if (unit.GetCurrentAnimationGroup() != GANI_IMPACT) return;
    // A thrown soldier lies on the ground until the clip after the impact takes over.
    if (CDynamicObject* body = unit.GetModel()) {
        vector3<float> at = body->GetPosition();
        at.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(at.x, at.z);
        body->SetPosition(at);
    }
    if (!unit.HasAnimationEnded()) return;
    const int next = CrewNextAnimation(unit.GetCurrentAnimation());
    // The qualified name picks the infantry version, so the gunner's own ChangeAnimation, which
    // would set his position again, does not run. A negative next id means no following clip, and
    // the figure keeps the ended one.
    if (next >= 0) unit.C_RTSInfantryUnit::ChangeAnimation(next, blendMs);
}

// ---- The gunner

const char* C_RTSGunnerUnit::OrderName(int value) {
    // The order value is the index, so the names must stay in the order of the constants. They are
    // padded to 15 characters to keep printed columns aligned; a value of 7 or -1 gives the error
    // text.
    static constexpr const char* kNames[7] = {"NONE           ", "STANDBY        ", "ATTACK         ", "ROTATE         ",
                                              "PREPARE TO MOVE", "MOVE           ", "DIE            "};
    return value >= 0 && value < 7 ? kNames[value] : " Error! Bad order.";
}

bool C_RTSGunnerUnit::Ended() const { return HasAnimationEnded(); }

bool C_RTSGunnerUnit::Passed(float frame) const { return figure && figure->HasPassedFrame(frame); }

void C_RTSGunnerUnit::ShowCarried(int slot, bool shown) {
    if (CDynamicObject* object = GetExternalObject(slot)) object->SetVisible(shown);
}

bool C_RTSGunnerUnit::ChangeAnimation(int id, std::int32_t blendMs, float rate) {
    // A request for the current clip changes nothing, not even when that clip has ended. Without a
    // figure the request goes through.
    if (GetCurrentAnimation() == id && figure) return false;
    const bool changed = C_RTSInfantryUnit::ChangeAnimation(id, blendMs, rate);
    const int group = GetAnimationGroupOf(id);
    if (group == GANI_IMPACT || group == GANI_DEAD) {
        // A falling or dead man keeps the place where his model is drawn. The other branch would
        // pull him back to his dummy at the gun.
        if (model) SetPosition(model->GetPosition(), true);
    } else if (placeDummy && !HasAnimationEnded()) {
        SetPosition(placeDummy->GetPosition(), true);
    }
    return changed;
}

void C_RTSGunnerUnit::AssignToGun(C_RTSGunnedVehicleUnit* owner, int role, int state, CDynamicObject* dummy) {
    gun = owner;
    // The offset lets UpdatePlacement rebuild his heading from the gun's. A man at 0.5 beside a
    // gun at 1.0 stores -0.5 wrapped to 5.78; later 1.0 + 5.78 wraps back to 0.5.
    if (gun) headingOffset = CrewWrapTwoPi(GetHeading() - gun->GetHeading());
    crewRole = role;
    placeDummy = dummy;
    if (gun) gunHeading = gun->GetHeading();
    // The starting point for the movement UpdatePlacement measures. Without it the first update
    // would add the whole distance from an old value.
    if (dummy) dummyPosition = dummy->GetPosition();
    SetState(state);
    // Only a loader gets a shell, and only once: a second assignment keeps the object already in
    // the slot.
    if (role != GVC_LOADER || externalObjects[kShellObject]) return;
    // The shell in the loader's hands; without a clone the reload still reports.
    const int category = GetUnitCategory(GetModelNumber());
    if (category < 0 || !LoadExternalMaster(category, kCrewShellItem)) return;
    CDynamicObject* master = GetExternalMaster(category, kCrewShellItem);
    if (!master) return;
    std::unique_ptr<CDynamicObject> clone = modelmasters::CloneModel(*master);
    if (!clone) return;
    // Hidden until the reload clip reaches the frame at which ShellObjectStep shows it.
    clone->SetVisible(false);
    // The raw slot takes the clone over; the unique_ptr no longer deletes it.
    CDynamicObject* object = clone.release();
    externalObjects[kShellObject] = object;
    externalScenes[kShellObject] = modelmasters::AddToScene(object);
}

int C_RTSGunnerUnit::SetOrder(int value) {
    // Dying is final: no later order replaces it, and the caller gets V2G_DIE back instead of 0 or
    // 1.
    if (order == V2G_DIE) return V2G_DIE;
    // A repeated order still counts as new until a role step has cleared the flag. ATTACK after
    // STANDBY returns 1, ATTACK again before the next step returns 1, and after that step it
    // returns 0.
    if (value != order || orderChanged) {
        orderChanged = true;
        order = value;
        return 1;
    }
    orderChanged = false;
    order = value;
    return 0;
}

// Force places the man even when the gun stands still. Once he or the gun is dead nothing moves
// him here, so a body stays where it fell.
void C_RTSGunnerUnit::UpdatePlacement(bool force) {
    if (!gun || gun->IsDead() || IsDead()) return;
    const bool moved = gun->GetHeading() != gunHeading || gun->IsGunTurning();
    const bool rides = gun->CrewRides();
    if (moved || rides || force) {
        if (rides && placeDummy) {
            // A riding man takes the dummy's whole rotation and so tilts with the vehicle. On foot
            // he only turns by heading.
            if (model) model->SetRotation(placeDummy->GetWorldRotation());
        } else {
            SetHeading(CrewWrapTwoPi(gun->GetHeading() + headingOffset));
        }
        gunHeading = gun->GetHeading();
    }
    const vector3<float> dummyNow = placeDummy ? placeDummy->GetPosition() : dummyPosition;
    const bool dummyMoved = dummyNow.x != dummyPosition.x || dummyNow.y != dummyPosition.y || dummyNow.z != dummyPosition.z;
    if (!(moved || gun->IsMoving() || dummyMoved || rides || force)) return;
    C_RTSStaticVehicleUnit* staticGun = RTSCasts::GetStaticVehicleUnit(gun);
    const int gunState = gun->GetState();
    if (staticGun && (gunState == C_RTSStaticVehicleUnit::STATUS_LIMBERING ||
                      gunState == C_RTSStaticVehicleUnit::STATUS_UNLIMBERING)) {
        // During limbering and unlimbering he is set exactly on the dummy, dropping any distance
        // he had from it.
        SetPosition(dummyNow, true);
    } else if (rides) {
        vector3<float> at = dummyNow;
        if (placeDummy) {
            const vector3<float> lift = CrewUpOffset(placeDummy->GetWorldRotation());
            at = {at.x + kRideLift * lift.x, at.y + kRideLift * lift.y, at.z + kRideLift * lift.z};
        }
        SetPosition(at, false);
    } else {
        // Moving by the dummy's step keeps his own distance from it: when the dummy goes from x 10
        // to 10.5, a man at 12 goes to 12.5.
        MoveBy({dummyNow.x - dummyPosition.x, dummyNow.y - dummyPosition.y, dummyNow.z - dummyPosition.z}, true);
    }
    // The early exit above is taken only when the dummy has not moved, so skipping this line there
    // loses no movement.
    dummyPosition = dummyNow;
}

// Placement comes before the role step, so clips are chosen with the man already at his new place.
// A role without a step is only placed.
void C_RTSGunnerUnit::Update() {
    UpdatePlacement(false);
    switch (crewRole) {
        case GVC_LOADER: LoaderStep(); break;
        case GVC_GUNNER: GunLayerStep(); break;
        case GVC_COMMANDER: CommanderStep(); break;
        default: break;
    }
}

void C_RTSGunnerUnit::Report(int event) {
    if (gun) gun->OnGunnerEvent(event);
}

void C_RTSGunnerUnit::LoaderStep() {
    // Both answers are read once, so a report sent further down does not alter the choices made in
    // the same step.
    const bool loaded = gun && gun->IsAmmoReady();
    const bool gunReady = gun && gun->IsGunnerReady();
    if (!loaded) {
        if (Playing(crewanim::kReloadGun)) {
            // From frame 48 the shell counts as in the gun, even if the clip is cut off later.
            if (Passed(48.0f)) shellIn = true;
            // Reported even when the shell never showed (no shell object, a short clip).
            if (Ended()) {
                Report(G2V_AMMO_RELOADED);
                shellIn = false;
            }
        } else if (shellIn) {
            // The clip was replaced after frame 48, so the reload is still reported. Replaced
            // earlier, it reports nothing and the gun stays unloaded.
            Report(G2V_AMMO_RELOADED);
            shellIn = false;
        }
    }
    bool clearChange = true;
    switch (order) {
        case V2G_STANDBY:
            if (orderChanged) {
                if (Playing(crewanim::kReloadGun) && !Ended()) {
                    // A reload in progress is allowed to finish. The change stays pending, so each
                    // later step tries again until the clip ends and he can kneel.
                    clearChange = false;
                } else {
                    Play(crewanim::kKneelWait, 0);
                    RequestPosture(INFANTRY_PS_KNEELING, 0);
                }
            } else if (!Ended()) {
                // An unloaded gun interrupts the idle clip at once instead of waiting for its end.
                if (!loaded) Play(crewanim::kReloadGun);
            } else if (Playing(crewanim::kKneelWait)) {
                // A draw of 0 gives the crane clip; otherwise he draws again next step. When that
                // clip ends, the last branch brings him back to the kneeling wait.
                if (RandomInt(0, 2) == 0) Play(crewanim::kCrane);
            } else {
                Play(crewanim::kKneelWait);
            }
            break;
        case V2G_ATTACK:
            if (orderChanged) {
                RequestPosture(INFANTRY_PS_KNEELING, 0);
                // Unloaded means reload; loaded with the gunner not ready means the shot is near,
                // so he covers his ears; with both ready he waits kneeling.
                Play(!loaded ? crewanim::kReloadGun : !gunReady ? crewanim::kCoverEars : crewanim::kKneelWait);
            } else if (gunReady && loaded && Ended()) {
                Play(crewanim::kKneelWait);
            } else if (!loaded && Playing(crewanim::kKneelWait)) {
                Play(crewanim::kReloadGun);
            } else if (Ended()) {
                if (Playing(crewanim::kReloadGun))
                    Play(crewanim::kCoverEars);
                else if (Playing(crewanim::kCoverEars))
                    Play(crewanim::kReloadGun);
                else
                    Play(loaded ? crewanim::kCoverEars : crewanim::kReloadGun);
            }
            break;
        case V2G_ROTATE:
        case V2G_MOVE:
            // Only a crew that rides changes clip here; on foot the current clip runs on.
            if (orderChanged && gun && gun->CrewRides()) Play(crewanim::kKneelWait);
            break;
        case V2G_PREPARE_TO_MOVE:
            if (orderChanged) Play(crewanim::kPushGun, 0);
            break;
        default: break;
    }
    if (clearChange) orderChanged = false;
    // Comes after the order is handled, so a reload clip replaced in this step hides its shell at
    // once.
    ShellObjectStep();
}

void C_RTSGunnerUnit::ShellObjectStep() {
    CDynamicObject* shell = GetExternalObject(kShellObject);
    // Any other clip resets the shell and its fade, so an interrupted reload leaves no half-faded
    // shell for the next one.
    if (!Playing(crewanim::kReloadGun)) {
        shellOpacity = 1.0f;
        shellFading = false;
        if (shell) {
            shell->SetVisible(false);
            shell->SetAlpha(1.0f);
        }
        return;
    }
    if (Passed(22.0f) && shell) shell->SetVisible(true);
    if (Passed(35.0f)) shellFading = true;
    if (shellFading) {
        // Opacity falls with time and not with the number of frames: a full fade lasts one second,
        // or 25 frames of 40 ms.
        shellOpacity -= CrewFrameSeconds();
        if (shell) shell->SetAlpha(std::max(0.0f, shellOpacity));
    }
    // Frame 56 or full transparency, whichever comes first, ends the display and restores the
    // opacity for the next reload.
    if (Passed(56.0f) || shellOpacity <= 0.0f) {
        shellOpacity = 1.0f;
        shellFading = false;
        if (shell) {
            shell->SetVisible(false);
            shell->SetAlpha(1.0f);
        }
    }
}

void C_RTSGunnerUnit::GunLayerStep() {
    const bool loaded = gun && gun->IsAmmoReady();
    const bool gunReady = gun && gun->IsGunnerReady();
    switch (order) {
        case V2G_STANDBY:
            if (orderChanged) {
                Play(crewanim::kStandWait);
            } else if (Ended()) {
                if (Playing(crewanim::kStandWait)) {
                    const int r = RandomInt(0, 4);
                    // Draws 0 to 3 pick one of four idle clips with consecutive ids. A higher draw
                    // keeps the ended standing clip, and the next step draws again.
                    if (r <= 3) Play(crewanim::kIdleWaitFirst + r);
                } else {
                    Play(crewanim::kStandWait);
                }
            }
            break;
        case V2G_ATTACK:
            if (orderChanged) {
                if (loaded) {
                    // Cleared whenever the shooting clip is started, so each run of it can report
                    // once.
                    readyReported = false;
                    Play(crewanim::kShootGun);
                } else {
                    Play(crewanim::kStandWait);
                }
            } else if (Playing(crewanim::kShootGun)) {
                if (Ended()) {
                    Play(crewanim::kStandWait);
                } else if (!readyReported && Passed(30.0f)) {
                    // Frame 30 of the shooting clip is when the gun learns that the gunner is
                    // ready. The flag stops a second report from the same clip.
                    Report(G2V_GUNNER_READY);
                    readyReported = true;
                }
            } else if (gunReady) {
                Play(crewanim::kStandWait);
            } else if (loaded) {
                Play(crewanim::kShootGun);
                readyReported = false;
            }
            break;
        case V2G_ROTATE:
        case V2G_MOVE:
            if (orderChanged && gun && gun->CrewRides()) Play(crewanim::kStandWait);
            break;
        case V2G_PREPARE_TO_MOVE:
            if (orderChanged) {
                Play(crewanim::kPushGun, 0);
                SetAnimationSpeed(10.0f);
            }
            break;
        default: break;
    }
    // Unlike the loader he never keeps a change pending: a new order replaces his clip at once.
    orderChanged = false;
}

void C_RTSGunnerUnit::CommanderStep() {
    const bool loaded = gun && gun->IsAmmoReady();
    const bool gunReady = gun && gun->IsGunnerReady();
    // The commander stands in for missing men. With nobody at place 1 his fire order reports the
    // gunner ready at frame 30; with nobody at place 0 the end of his search clip reports the
    // reload. Otherwise no crew member would send these reports.
    if (gun && !gun->HasCrewAt(1) && Playing(crewanim::kOrderFire) && Passed(30.0f)) Report(G2V_GUNNER_READY);
    if (gun && !gun->HasCrewAt(0) && Playing(crewanim::kLookForTarget) && Ended()) Report(G2V_AMMO_RELOADED);
    // The carried object shows from frame 14 to frame 153 of the binoculars clip. Every other clip
    // hides it, so an interrupted look does not leave it in his hands.
    if (!Playing(crewanim::kBinoculars)) {
        ShowCarried(kCrewObject, false);
    } else {
        if (Passed(14.0f)) ShowCarried(kCrewObject, true);
        if (Passed(153.0f)) ShowCarried(kCrewObject, false);
    }
    if (!fireVoicePlayed && Playing(crewanim::kOrderFire) && Passed(15.0f)) {
        fireVoicePlayed = true;
        RTSUnitSounds::PlayLocalVoice(*this, kCrewFireVoiceFirst, kCrewFireVoiceLast);
    }
    switch (order) {
        case V2G_STANDBY:
            if (orderChanged) {
                Play(crewanim::kStandWait);
            } else if (Ended()) {
                if (!Playing(crewanim::kStandWait)) {
                    Play(crewanim::kStandWait);
                } else {
                    const int r = RandomInt(0, 5);
                    // Draws 0 to 3 pick an idle clip and 4 the binoculars. Any other draw leaves
                    // him standing until the next step draws again.
                    if (r <= 3)
                        Play(crewanim::kIdleWaitFirst + r);
                    else if (r == 4)
                        Play(crewanim::kBinoculars);
                }
            }
            break;
        case V2G_ATTACK:
            if (orderChanged) {
                Play(loaded && !gunReady ? crewanim::kOrderFire : crewanim::kLookForTarget);
            } else if (loaded && !gunReady && !Playing(crewanim::kOrderFire)) {
                // Interrupts whatever he is playing as soon as the gun is loaded and the gunner
                // not yet ready.
                Play(crewanim::kOrderFire, 0);
                fireVoicePlayed = false;
            } else if (Ended()) {
                // While there is nothing to fire he alternates between searching and standing.
                Play(Playing(crewanim::kLookForTarget) ? crewanim::kStandWait : crewanim::kLookForTarget);
            }
            break;
        case V2G_PREPARE_TO_MOVE:
            if (orderChanged) Play(crewanim::kStandWait);
            break;
        case V2G_ROTATE:
        case V2G_MOVE:
            // A commander whose gun does not carry its crew walks beside it; one who rides stands
            // still.
            if (orderChanged) Play(gun && gun->CrewRides() ? crewanim::kStandWait : crewanim::kWalk);
            break;
        default: break;
    }
    orderChanged = false;
}

// One fading step per call, to be repeated until the state is towing; calls after that return at
// once.
void C_RTSGunnerUnit::BoardGun() {
    if (GetState() == kStateTowing) return;
    if (GetState() != kStateBoarding) SetState(kStateBoarding);
    const float speed = ReadConstant("TRANSPORT_FADE_SPEED", 1.0f);
    if (Fade(-0.2f * speed, 0.0f, 1.0f)) SetState(kStateTowing);
    // Forced, so he stays at his place during the fade even when the gun does not move.
    UpdatePlacement(true);
}

void C_RTSGunnerUnit::LeaveGun() {
    if (GetState() != kStateTowing && GetState() != kStateBoarding) return;
    // Boarding and leaving share this state. LeaveGun called halfway through boarding therefore
    // just turns the fade round.
    SetState(kStateBoarding);
    const float speed = ReadConstant("TRANSPORT_FADE_SPEED", 1.0f);
    if (Fade(0.2f * speed, 0.0f, 1.0f)) SetState(gun && gun->CrewRides() ? kStateRiding : kStateAtGun);
    UpdatePlacement(true);
}

void C_RTSGunnerUnit::ThrowOff() {
    // Must come before the loss of life, because UpdatePlacement does nothing for a dead man.
    UpdatePlacement(true);
    ShowCarried(kShellObject, false);
    // A man faded out by boarding would otherwise fall unseen.
    SetOpacity(1.0f);
    // The remainder gives whole degrees from 0 to 360, turned into radians.
    SetHeading(static_cast<float>(GetRandomizer().GetRandomInt(0, 0xFFFFFFFFu) % 361u) * kCrewDegree);
    Play(crewanim::kImpactFirst + RandomInt(0, 3), 0);
    const vector3<float> at = gun ? gun->GetPositionVector() : GetPositionVector();
    // He loses 100 life, with the gun's position passed along, or his own when he has no gun.
    ModifyLife(-100.0f, nullptr, &at);
    ShowCarried(kShellObject, false);
}

void C_RTSGunnerUnit::FinishImpact() { CrewFinishImpact(*this, 0); }

// ---- The anti-aircraft gunner

bool C_RTSAntiaircraftGunnerUnit::Init(int id, int modelNumber, TF_RTSUnit* record, const vector3<float>& position,
                                       const T_UnitInitValues& values, CDynamicObject* master) {
    // Cleared before the base call, so a failed Init leaves no old gun behind either.
    gun = nullptr;
    if (!C_RTSInfantryUnit::Init(id, modelNumber, record, position, values, master)) return false;
    SetState(16);
    // No seat yet: PlaceOnSeat does nothing until AttachToGun gives him seat 0 or 1.
    seat = -1;
    crewState = 0;
    stateChanged = false;
    for (auto& callback : seatCallbacks)
        callback = std::make_unique<TUnitTimer<C_RTSAntiaircraftGunnerUnit>>(&C_RTSAntiaircraftGunnerUnit::SeatStep,
                                                                                this, 0, 0);
    return true;
}

bool C_RTSAntiaircraftGunnerUnit::Release() {
    // The callbacks point at this unit, so they go before the base class releases it.
    for (auto& callback : seatCallbacks) callback.reset();
    return C_RTSInfantryUnit::Release();
}

void C_RTSAntiaircraftGunnerUnit::ControlPosture() {
    // State 16 is set by Init and left in ThrowOff, so a thrown gunner's posture is no longer
    // controlled.
    if (GetState() == 16) C_RTSInfantryUnit::ControlPosture();
}

void C_RTSAntiaircraftGunnerUnit::AttachToGun(C_RTSVehicleUnit* owner, int seatIndex) {
    gun = owner;
    heightOffset = gun ? GetPositionVector().y - gun->GetPositionVector().y : 0.0f;
    seat = seatIndex;
}

int C_RTSAntiaircraftGunnerUnit::SetCrewState(int state) {
    // State 3 is final. Setting the current state again returns 0 and does not restart the posture
    // request in SeatStep.
    if (crewState == 3 || state == crewState) return 0;
    crewState = state;
    stateChanged = true;
    return 1;
}

// States 1 and 2 act alike: the first step after a change asks for the sitting posture, and later
// steps renew the sitting clip when it ends. In other states only the flag is cleared.
void C_RTSAntiaircraftGunnerUnit::SeatStep() {
    if (crewState == 1 || crewState == 2) {
        if (stateChanged)
            RequestPosture(INFANTRY_PS_SITTING_ON_VEHICLE, 0);
        else if (HasAnimationEnded())
            ChangeAnimation(crewanim::kSitAntiaircraft, 250);
    }
    stateChanged = false;
}

void C_RTSAntiaircraftGunnerUnit::PlaceOnSeat() {
    // With the gun dead he is no longer seated, so he is not put back on a wreck.
    if (seat < 0 || seat > 1 || !gun || gun->IsDead()) return;
    // The callback is called every frame, not on a period.
    if (TUnitTimer<C_RTSAntiaircraftGunnerUnit>* callback = seatCallbacks[static_cast<std::size_t>(seat)].get())
        if (callback->GetTarget()) SeatStep();
    CrewSitOnSeat(*this, gun->GetAAGunnerSeatTransform(seat), gun->GetAAGunnerSeat(seat), kSeatLift);
}

void C_RTSAntiaircraftGunnerUnit::ThrowOff() {
    SetOpacity(1.0f);
    SetState(0);
    // Whole degrees from 0 to 90 only, where the gun crew's ThrowOff uses the full circle.
    SetHeading(static_cast<float>(GetRandomizer().GetRandomInt(0, 0xFFFFFFFFu) % 91u) * kCrewDegree);
    ChangeAnimation(crewanim::kImpactFirst + RandomInt(0, 3), 250);
    const vector3<float> at = gun ? gun->GetPositionVector() : GetPositionVector();
    ModifyLife(-100.0f, nullptr, &at);
}

void C_RTSAntiaircraftGunnerUnit::FinishImpact() {
    // Nothing happens until the impact clip has ended; unlike CrewFinishImpact, the body is not
    // held to the terrain meanwhile.
    if (!CrewImpactEnded(*this)) return;
    const int next = CrewNextAnimation(GetCurrentAnimation());
    if (next >= 0) ChangeAnimation(next, 250);
    // The unit moves to where its first part ended up, even when no clip follows.
    if (CDynamicObject* first = GetPart(0)) SetPosition(first->GetPosition(), true);
}

// ---- Drivers

bool C_RTSDriverUnit::Init(int id, int modelNumber, TF_RTSUnit* record, const vector3<float>& position,
                           const T_UnitInitValues& values, CDynamicObject* master) {
    if (!C_RTSInfantryUnit::Init(id, modelNumber, record, position, values, master)) return false;
    SetState(14);
    // The slot the commander uses for his carried object; a driver keeps it hidden.
    if (CDynamicObject* crewObject = GetExternalObject(C_RTSGunnerUnit::kCrewObject)) crewObject->SetVisible(false);
    return true;
}

bool C_RTSTruckDriverUnit::Init(int id, int modelNumber, TF_RTSUnit* record, const vector3<float>& position,
                                const T_UnitInitValues& values, CDynamicObject* master) {
    if (!C_RTSInfantryUnit::Init(id, modelNumber, record, position, values, master)) return false;
    SetState(14);
    if (CDynamicObject* crewObject = GetExternalObject(C_RTSGunnerUnit::kCrewObject)) crewObject->SetVisible(false);
    return true;
}

// Jeeps have their own pair of clips, so a moving jeep gives kTurnWheelJeep and any other standing
// vehicle kSitWheel.
int C_RTSTruckDriverUnit::WheelAnimation(int vehicleModel, bool moving) {
    if (unit_ids::IsJeepModel(vehicleModel)) return moving ? crewanim::kTurnWheelJeep : crewanim::kSitWheelJeep;
    return moving ? crewanim::kTurnWheel : crewanim::kSitWheel;
}

void C_RTSTruckDriverUnit::SitAtWheel() {
    if (!vehicle) return;
    CrewSitOnSeat(*this, vehicle->GetDriverSeatTransform(), vehicle->GetDriverSeatPosition(), kSeatLift);
    if (model) {
        vector3<float> drawn = model->GetPosition();
        // Only the drawn model is lowered, after the seating; the unit's own position stays as the
        // seating set it.
        drawn.y -= kDrawnLower;
        model->SetPosition(drawn);
    }
    const int wanted = WheelAnimation(vehicle->GetModelNumber(), vehicle->IsMoving());
    // The clip is requested only when it differs, so steady driving does not ask for it again at
    // each call.
    if (GetCurrentAnimation() != wanted) ChangeAnimation(wanted, 250);
}

// Blends into the next clip over 250 ms, where the gunner changes without a blend.
void C_RTSTruckDriverUnit::FinishImpact() { CrewFinishImpact(*this, 250); }
