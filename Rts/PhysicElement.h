// One piece of flying debris: a small model thrown with a velocity and a spin that falls,
// bounces, comes to rest tilted along the ground, lies a while and fades out. The pool of the
// physic elements manager holds 2000 of them; a slot without a scene object is free.
#pragma once

#include <cstdint>
#include <memory>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

class CDynamicObject;
class CRandomizer;
class IRTSPhysicElementServices;
namespace korvex {
class ISceneManager;
}

// The tuning values the step reads from the battle constants.
struct T_PhysicTuning {
    std::uint32_t maxLyingMs = 4000;  // PE_MAXTIME_DESAPARICION
    float fadeHalving = 0.3f;         // PE_UMBRAL_ACELERACION_DESAPARICION
    float settleSpeed = 0.003f;       // PE_VEL_TRASL_SETTLE, units per ms
    float settleTurn = 10.0f;         // PE_VEL_ROT_SETTLE, per second
    float weight = 2.5f;              // PE_GENERIC_WEIGHT
};

// What one frame's step gives each element.
struct T_PhysicStepFrame {
    float dt = 0.0f;            // seconds
    std::uint32_t dtMs = 0;
    std::uint32_t now = 0;      // battle clock
    bool tenthTick = false;     // the control's 100 ms tick
    T_PhysicTuning tuning;
    IRTSPhysicElementServices* services = nullptr;
    CRandomizer* random = nullptr;
};

class CRTSPhysicElement {
public:
    enum : std::int32_t { STATE_LYING = 0, STATE_FLYING = 1 };
    // What the step leaves the manager to do: the pieces that explode go off after every element
    // has stepped, so that their blasts see a settled pool.
    enum EStepResult { STEP_GOES_ON, STEP_RELEASED, STEP_EXPLODES };

    explicit CRTSPhysicElement(std::uint32_t now);
    ~CRTSPhysicElement();
    CRTSPhysicElement(const CRTSPhysicElement&) = delete;
    CRTSPhysicElement& operator=(const CRTSPhysicElement&) = delete;

    bool IsFree() const { return !m_object; }
    // Takes the scene object (owned from now on) and the scene it was added to.
    void Attach(std::unique_ptr<CDynamicObject> object, korvex::ISceneManager* scene);
    // Resets the motion and places the piece (y from the ground when snap), state and rest time.
    void Start(std::int32_t slot, std::int32_t model, const vector3<float>& position, bool snap, std::int32_t state,
               std::uint32_t now, IRTSPhysicElementServices& services);
    // Ends the attached effect, takes the model out of the scene and destroys it: the slot is free.
    void Release(IRTSPhysicElementServices& services);

    void SetPosition(const vector3<float>& p, IRTSPhysicElementServices& services);
    void Move(const vector3<float>& d, IRTSPhysicElementServices& services) { SetPosition(m_position + d, services); }
    // Turns the piece by angle radians about the unit axis.
    void Rotate(const vector3<float>& axis, float angle);
    void SetOrientation(const _TQUATERNION& q);
    _TQUATERNION GetOrientation() const;
    void SetVelocity(const vector3<float>& v) { m_velocity = v; }
    void SetSpin(const vector3<float>& axis, float speed) {
        m_spinAxis = axis;
        m_spinSpeed = speed;
    }
    void SetState(std::int32_t state, std::uint32_t now);
    void SetEffect(std::int32_t handle) { m_effect = handle; }
    // Ends the attached effect with that fade.
    void EndEffect(std::int32_t fadeMs, IRTSPhysicElementServices& services);

    EStepResult Step(const T_PhysicStepFrame& frame);
    // The orientation to settle into from the three lowest supporting corners on the ground, and
    // the first move down toward it.
    void ComputeRestPose(IRTSPhysicElementServices& services);

    // Half the longest edge of the model's box, at most 0.6: the bounce clearance of a piece.
    float GetRadius() const;
    // The eight box corners in the world: top face (max x, max z), (max x, min z), (min x, min z),
    // (min x, max z), then the bottom face in the same order.
    void GetCorners(vector3<float> corners[8]) const;

    std::int32_t GetSlot() const { return m_slot; }
    std::int32_t GetModel() const { return m_model; }
    std::int32_t GetState() const { return m_state; }
    std::uint32_t GetRestTime() const { return m_restTime; }
    std::uint32_t GetCreationTime() const { return m_creationTime; }
    CDynamicObject* GetObject() const { return m_object.get(); }
    const vector3<float>& GetPosition() const { return m_position; }
    const vector3<float>& GetPreviousPosition() const { return m_previousPosition; }
    const vector3<float>& GetVelocity() const { return m_velocity; }
    const vector3<float>& GetAcceleration() const { return m_acceleration; }
    const vector3<float>& GetSpinAxis() const { return m_spinAxis; }
    float GetSpinSpeed() const { return m_spinSpeed; }
    bool IsFading() const { return m_fading; }
    std::int32_t GetEffect() const { return m_effect; }
    bool IsRestPoseDone() const { return m_restPoseDone; }
    float GetAlpha() const { return m_alpha; }
    std::uint32_t GetFadeStart() const { return m_fadeStart; }
    float GetRestHeight() const { return m_restHeight; }
    const _TQUATERNION& GetTargetOrientation() const { return m_targetOrientation; }
    const vector3<float>& GetBoxMin() const { return m_boxMin; }
    const vector3<float>& GetBoxMax() const { return m_boxMax; }
    // Sets the fade going now (lying pieces do after their lying time).
    void BeginFade(std::uint32_t now, IRTSPhysicElementServices& services);

private:
    EStepResult StepFlying(const T_PhysicStepFrame& frame);
    void StepLying(const T_PhysicStepFrame& frame);
    // The index of the lowest corner (the first of equals).
    static int LowestCorner(const vector3<float> corners[8]);

    std::int32_t m_slot = -1;
    std::int32_t m_model = -1;
    std::int32_t m_state = STATE_LYING;
    std::uint32_t m_restTime = 0;
    std::uint32_t m_creationTime = 0;
    std::unique_ptr<CDynamicObject> m_object;
    korvex::ISceneManager* m_scene = nullptr;
    vector3<float> m_previousPosition{};
    vector3<float> m_position{};
    vector3<float> m_velocity{};
    vector3<float> m_acceleration{0.0f, -9.8f, 0.0f};
    vector3<float> m_spinAxis{};
    float m_spinSpeed = 0.0f;
    bool m_fading = false;
    std::int32_t m_effect = -1;
    bool m_restPoseDone = false;
    float m_alpha = 1.0f;
    std::uint32_t m_fadeStart = 0;
    float m_restHeight = 0.0f;
    _TQUATERNION m_targetOrientation{};
    // The model's box about its own origin, unturned.
    vector3<float> m_boxMin{};
    vector3<float> m_boxMax{};
    // Flagged by the 100 ms draw of an exploding piece.
    bool m_explodeFlag = false;
};
