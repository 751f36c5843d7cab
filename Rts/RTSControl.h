// The battle control: the battle's frame, its render-flag word and the screen texts the frame
// render draws. Least body until the battle lands: the pause toggle, the skip and continue
// requests, the render flags of the battle set-up, and the start view's way back from the white
// flash that every battle entry fades to.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/CameraSequence.h"

// Bits of the render-flag word: a set bit switches that part of the drawing off.
enum : std::uint32_t {
    RENDER_FLAG_WATER = 0x1,
    RENDER_FLAG_WATER_REFLECTIONS = 0x2,
    RENDER_FLAG_WATER_REFRACTIONS = 0x4,
    RENDER_FLAG_TREES = 0x8,
    RENDER_FLAG_SHADOW_MAPS = 0x10,
    RENDER_FLAG_GRASS = 0x20,
    RENDER_FLAG_DETAIL_TEXTURES = 0x40,
    RENDER_FLAG_EXTERIORS = 0x80,
    RENDER_FLAG_SCENE_0x200 = 0x200,
    RENDER_FLAG_HDR = 0x4000,
    RENDER_FLAG_ATMOSPHERICS = 0x8000,
    RENDER_FLAG_CLOUDS = 0x10000,
    RENDER_FLAG_SHOT_TRACES = 0x20000,
    RENDER_FLAG_BLOOM = 0x100000,
    RENDER_FLAG_TREES_A = 0x200000,
    RENDER_FLAG_TREES_B = 0x400000,
    RENDER_FLAG_STENCIL_SHADOWS = 0x10000000,
};

class C_RTSBaseUnit;
class CRTSBaseObject;

// The damage of a unit's weapon. Until the battle units land no unit exists, so every weapon
// does what an explosion without a unit does: 100.
float GetWeaponDamage(const C_RTSBaseUnit* unit, int weapon);

// What an explosion asked of the battle objects.
struct T_ExplosionRecord {
    vector3<float> position{};
    C_RTSBaseUnit* unit = nullptr;
    int weapon = 0;
    float damage = 0.0f;
    bool engineFire = false;
};

class C_RTSControl {
public:
    static C_RTSControl* GetInstancePtr();

    // Battle set-up: reads the configuration's battle and render switches.
    void Init();
    bool IsSetUp() const { return m_setUp; }
    // Battle release: the control is ready for the next battle.
    void Release();
    // One battle frame, then the start phases: a phase advance (continue or skip request) in
    // the loading context starts play.
    void Control(int milliseconds);
    bool OnKeyboard() {
        ++m_keyboardSteps;
        return false;
    }
    bool IsEndMessageOver() const { return m_endMessageOver; }
    // The battle's end: set once its end message time has passed.
    void SetEndMessageOver(bool over) { m_endMessageOver = over; }
    int GetKeyboardCount() const { return m_keyboardSteps; }

    bool IsInputBlocked() const { return m_paused || m_blocked; }
    // Esc in the battle: pause keeps the game speed and sets it to 0; resume gives it back.
    void Pause();
    void Resume();
    void SetSkipRequest() { m_skipRequest = true; }
    bool GetSkipRequest() const { return m_skipRequest; }
    void ClearSkipRequest() { m_skipRequest = false; }
    void SetContinue() { m_continue = true; }
    bool GetContinue() const { return m_continue; }
    void ClearContinue() { m_continue = false; }

    std::uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(std::uint32_t flags) { m_renderFlags = flags; }
    // The render flags the configuration's switches give.
    static std::uint32_t RenderFlagsFromConfig();

    // Screen texts drawn by the frame render after the battle interface.
    void DrawMessageLine() {}
    void DrawSpecialModeTexts() {}
    void DrawTextBox() {}

    int GetFrameCount() const { return m_frames; }

    // The blast on the battle objects within the radius; what is left of it, the largest float
    // while no battle object exists.
    float ApplyAreaDamage(const vector3<float>& position, float radius, float damage, void* target);
    // The consequences of an explosion for the objects around it. Recorded until they exist.
    void ApplyExplosion(const vector3<float>& position, C_RTSBaseUnit* unit, int weapon, float damage, bool engineFire);
    int GetAreaDamageCount() const { return m_areaDamages; }
    const std::vector<T_ExplosionRecord>& GetExplosions() const { return m_explosions; }

    // The view states: 2 the normal view; 0 (as the previous state only) the white flash of the
    // battle entry, gamma ramp 2, which the start transition brings back to ramp 0.
    int GetViewState() const { return m_viewState; }
    int GetPreviousViewState() const { return m_previousViewState; }
    float GetTransitionProgress() const { return m_transitionProgress; }
    bool IsViewTransitionRunning() const {
        return m_transitionProgress < 1.0f && m_viewState != m_previousViewState;
    }

    // The frame on which the start transition begins, and the share of a phase transition that a
    // second of real time runs (three seconds the whole).
    static constexpr int kStartTransitionFrame = 5;
    static constexpr float kPhaseTransitionRate = 0.3333333f;

private:
    void PhaseStep();
    void ViewStep(int milliseconds);

    bool m_setUp = false;
    bool m_paused = false;
    bool m_blocked = false;
    bool m_skipRequest = false;
    bool m_continue = false;
    bool m_endMessageOver = false;
    float m_savedSpeed = 1.0f;
    std::uint32_t m_renderFlags = 0;
    int m_frames = 0;
    int m_keyboardSteps = 0;
    int m_viewState = 2;
    int m_previousViewState = 2;
    float m_transitionProgress = 1.0f;
    int m_areaDamages = 0;
    std::vector<T_ExplosionRecord> m_explosions;

    // ---- Battle keys, camera sequences and picking (BattleKeys.cpp, BattlePicking.cpp)
public:
    // The key part of the keyboard pass: the selection keys, the camera sequence, the test keys.
    void ControlBattleKeys();
    // The player's units anywhere on the map / in the battle interface's drag rectangle.
    void SelectAll();
    void SelectUnitsInDragBox();
    void OpenCameraSequenceOutput();
    void LoadCameraSequence();
    void RecordCameraSequenceStep();
    void ReplayCameraSequenceStep();
    CCameraSequence& GetCameraSequence() { return m_cameraSequence; }
    // The ground under a pixel: the terrain, else the level of the camera's target.
    bool PickGroundPoint(int x, int y, vector3<float>* point);
    // Always true.
    bool PointAlongRay(int x, int y, float distance, vector3<float>* point);
    struct T_PickRequest {
        vector3<float> point{};
        int cellX = 0, cellZ = 0;
        float distance = 0.0f;
        int kind = 0;
        int x = -1, y = -1;  // -1: the cursor
        CRTSBaseObject* object = nullptr;
    };
    void PickUnderCursor(T_PickRequest* request);
    bool PickTerrainPoint(int x, int y, vector3<float>* point, float offset);
    // The scene's camera; false without one.
    static bool GetCameraPosition(vector3<float>* eye);
    // 0 day, 1 dawn, 2 night (test key 53).
    int GetSkySet() const { return m_skySet; }

private:
    CCameraSequence m_cameraSequence;
    int m_skySet = 0;
};
