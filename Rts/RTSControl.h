// The battle control: loads a battle from the hand-over record or a menu set-up, runs it frame by
// frame in a fixed order, ends it through the mission script, the countdown or the pause box, and
// drives the start phases (loading, fly-in, deployment, play) with their view effects.
//
// What the control needs of higher layers (the camera, the voice player, the mission script, the
// battle interface, the network node) goes through IRTSControlServices, whose null defaults let
// the control run headless; the game installs its own at start-up.
//
// Bodies by topic: RTSControl.cpp (object, render flags), RTSControlLoad.cpp, RTSControlFrame.cpp,
// RTSControlEnd.cpp, RTSControlPhases.cpp, RTSControlExplosions.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/AmbientSounds.h"
#include "Rts/BattleSide.h"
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

// The damage an explosion of the unit's weapon carries (C_RTSBaseUnit::GetWeaponDamage); 100,
// what an explosion without a unit does, when there is no unit.
float GetWeaponDamage(const C_RTSBaseUnit* unit, int weapon);

// What an explosion asked of the battle objects.
struct T_ExplosionRecord {
    vector3<float> position{};
    C_RTSBaseUnit* unit = nullptr;
    int weapon = 0;
    float damage = 0.0f;
    bool engineFire = false;
};

// The result of a battle, as the mission script's EvaluateBattle gives it. The heroic side is not
// visible to the scripts.
struct BattleResult {
    std::int32_t victoryDegree = 3;
    std::int32_t fightingSideWinner = -1;
    std::int32_t heroicSide = -1;
};

// The steps of one battle frame, in their order.
enum ERTSFrameStep : int {
    RTS_STEP_NETWORK = 0,
    RTS_STEP_WORLD_STATE,
    RTS_STEP_OBJECTS,
    RTS_STEP_SCENARIO_OBJECTS,
    RTS_STEP_PHYSIC_ELEMENTS,
    RTS_STEP_BULLETS,
    RTS_STEP_INTERFACE,
    RTS_STEP_INTERFACE_ACTIONS,
    RTS_STEP_MAP,
    RTS_STEP_WEATHER,
    RTS_STEP_AMBIENT_SOUND,
    RTS_STEP_AI_DEBUGGER,
    RTS_STEP_CHECK_OVER,
    RTS_STEP_EVALUATE_BY_STRENGTH,
    RTS_STEP_COUNT,
};

// What the battle control asks of the layers above it. Every default does nothing (or answers the
// fallback), which is what a headless tool or a unit test gets.
class IRTSControlServices {
public:
    virtual ~IRTSControlServices() = default;

    // Mission script: IsBattleOver() and EvaluateBattle(); a failed call answers the fallback.
    virtual int CallIsBattleOver(int fallback) { return fallback; }
    virtual BattleResult CallEvaluateBattle(const BattleResult& fallback) { return fallback; }

    // One step of the frame: called for every step in order, before the control's own work for
    // the steps the battle layer owns; the higher layers do theirs here.
    virtual void FrameStep(ERTSFrameStep /*step*/, int /*elapsedMs*/) {}

    // Voices of the application control.
    virtual void PlayVoice(int /*id*/) {}
    // Load: the map is in the battle layer; the scene takes its field, sky, water and weather.
    virtual void OnMapLoaded() {}
    // Load: the battle AI reads its tables (constants and priorities, event filters, formations).
    virtual void InitAI() {}
    // The map's objects stand on its grid (the passability the paths are prepared on).
    virtual void OnMapObjectsPlaced(int /*mapNumber*/) {}
    // Whether the soldiers' animation data was read at start-up; without it no battle is loaded.
    // Headless tests fight without soldiers' clips; the game's services ask the loaded table.
    virtual bool HasUnitAnimationData() { return true; }
    // Load steps of the objects and units: the unit masters with the menu battle's set-up, the
    // campaign's units from the hand-over record, the player's initial set-up, the script export.
    // Each true when done. Without a layer above there are no masters to load: that is no failure.
    virtual bool LoadUnitMasters() { return true; }
    virtual bool CreateCampaignUnits() { return false; }
    virtual void ExportBattleData() {}
    // The end: the surviving units' experience, life and morale back into the hand-over record.
    virtual void WriteBackUnits() {}
    // The object manager's answers, overridable by tests: an army's strength (0 when it does not
    // exist) and the army ids in the manager's order with their fighting sides.
    virtual float GetArmyStrength(int army);
    virtual std::vector<std::pair<int, int>> GetArmySides();
    // Whether some unit on the field can still hurt a unit of an enemy army; true when the
    // manager holds no units at all (nothing to judge).
    virtual bool CanAnyUnitHurtAnEnemy();
    // Release: the object manager's and the AI's battle objects.
    virtual void ReleaseBattleObjects() {}
    // The battle interface: built once the units stand, torn down before they go.
    virtual void LoadInterface() {}
    virtual void ReleaseInterface() {}

    // Input and camera of the application control.
    virtual void ShowMouseCursor(bool /*show*/) {}
    virtual void ResetMouse() {}
    virtual bool IsKeyActionPressed(int /*action*/) { return false; }
    virtual int GetCameraMode() { return 0; }
    // Camera kind 4: flies to the position looking at the target.
    virtual void FlyCamera(const vector3<float>& /*position*/, const vector3<float>& /*target*/) {}
    // Places the camera at once.
    virtual void PlaceCamera(const vector3<float>& /*position*/, const vector3<float>& /*target*/) {}
    // The strategy camera looks at the point from where it is now (the minimap's click).
    virtual void CameraLookAt(const vector3<float>& /*point*/) {}
    virtual void ResetFrameCounter() {}
    // Selects every unit of the player (the end of the fly-in).
    virtual void SelectAllPlayerUnits() {}

    // View: the battle interface's two visibility flags, the scene's effect and letterbox
    // amounts, the noise video over the scene.
    virtual void SetInterfaceVisible(bool /*visible*/) {}
    virtual void SetSceneEffectAmount(float /*amount*/) {}
    virtual void SetSceneLetterbox(float /*amount*/) {}
    virtual void SetNoiseVideo(bool /*playing*/) {}
    // The deployment's start: the battle interface's start-button step.
    virtual void StartButtonStep() {}
    // The battle starts, before any shot: the mission takes the sides' starting strengths.
    virtual void OnBattleStarted() {}
    // The deployment area's outline (x, z) laid on the ground while the player places units, and
    // taken away when the battle starts.
    virtual void ShowPlacementZone(const std::vector<vector2<float>>& /*outline*/) {}
    virtual void HidePlacementZone() {}
    // Network deployment: true when the node declared itself ready.
    virtual bool DeclareReady() { return false; }
    virtual bool IsNetworkGame() { return false; }

    // Text centred in the rectangle in the font "Verdana" of that size.
    virtual void DrawCentredText(const std::string& /*text*/, int /*fontSize*/, int /*left*/, int /*top*/,
                                 int /*right*/, int /*bottom*/) {}
    // The pause box: the window and its buttons from the five textures; open/close and draw.
    virtual void DrawPauseBox(const std::string& /*message*/, float /*hoverX*/, float /*hoverY*/) {}
};

class C_RTSControl {
public:
    static C_RTSControl* GetInstancePtr();

    // The services of the layers above; null puts back the null defaults.
    static void SetServices(IRTSControlServices* services);
    static IRTSControlServices& Services();

    // ---- Loading and release
    // Loads the battle: map, weather, special points, objects, units (the campaign's or the
    // menu set-up's), the countdown and the seeds. False when the map cannot be loaded: the
    // battle is not fought (a campaign battle is then resolved automatically).
    bool Load();
    bool IsLoaded() const { return m_loaded; }
    // A light set-up without loading anything: the state after a load (render flags, end state,
    // view); used where the battle is entered without a map.
    void Init();
    bool IsSetUp() const { return m_setUp; }
    // Ends the battle's objects; every battle singleton is made anew by the next battle.
    void Release();
    // One line of the load log: text and the milliseconds since start, level 15.
    static void LogLoadTime(std::uint32_t start, const char* text);
    // The fly-in sentence from the armies (texts 12683..12694 with the names 12650 + army).
    void BuildIntroText();
    const std::string& GetIntroText() const { return m_introText; }
    // The battle countdown after a load, ms.
    static constexpr float kBattleCountdownMs = 1800000.0f;

    // ---- Frame
    // One battle step in the fixed order of ERTSFrameStep.
    void Control(int milliseconds);
    void ControlScenarioObjects();
    int GetFrameCount() const { return m_frames; }

    // ---- End and result
    // Asks the mission at intervals whether the battle is over; a network battle asks only on the
    // state every player shares (CheckBattleOverInStep), or two players could see two ends.
    void CheckBattleOver();
    void CheckBattleOverInStep();
    void EndBattle(int over);
    void SetBattleResult(int degree, int winner, int heroic);
    void SetBattleResult(const BattleResult& result) {
        SetBattleResult(result.victoryDegree, result.fightingSideWinner, result.heroicSide);
    }
    void EvaluateByStrength();
    void AbandonBattle();
    bool IsEndMessageOver() const;
    void DrawEndText();
    // Unknown degrees become 3; winners outside the judged sides become -1 (heroic sides too).
    static BattleResult SanitizeResult(const BattleResult& result, const std::vector<int>& sides = {0, 1});
    // The strength rule: attackers' strength, total strength and whether the player attacks.
    static BattleResult StrengthResult(float attackers, float total, bool playerAttacks);
    // The voice of a degree; 0 for none.
    static int VoiceOfDegree(int degree);
    int GetBattleOver() const { return m_battleOver; }
    int GetVictoryDegree() const { return m_victoryDegree; }
    int GetFightingSideWinner() const { return m_fightingSideWinner; }
    int GetHeroicSide() const { return m_heroicSide; }
    // The end message may be left: forced by the shell where a battle has nothing to end it.
    void SetEndMessageOver(bool over) { m_endMessageForced = over; }
    // "BATTLE_EVALUATION_INTERVAL" and "BATTLE_OVER_MESSAGE_TIME" of the battle constants, ms.
    void SetEvaluationInterval(std::uint32_t ms) { m_evaluationInterval = ms; }
    void SetEndMessageTime(std::uint32_t ms) { m_endMessageTime = ms; }
    std::uint32_t GetEvaluationInterval() const { return m_evaluationInterval; }
    std::uint32_t GetEndMessageTime() const { return m_endMessageTime; }
    static constexpr std::uint32_t kDefaultEvaluationInterval = 1000;
    static constexpr std::uint32_t kDefaultEndMessageTime = 5000;

    // ---- Start phases, view and pause
    // The last part of the battle key pass: pause detection, view transition, phase step.
    void ControlPhases();
    void BeginFlyIn();
    void EndFlyIn();
    void StartBattle();
    // The player's side record; null when the player's nation has none.
    const T_BattleSide* GetPlayerSide() const;
    // The fighting sides the end judges, ascending: {0, 1} (defenders, attackers) when the side
    // records hold at most one side besides 0, else every side of the records, each its own army.
    std::vector<int> GetFightingSides() const;
    // The summed strength of the armies on a judged fighting side: in a two-sided battle 1 stands
    // for every side but 0.
    float GetSideStrength(int fightingSide) const;
    void SetSides(std::vector<T_BattleSide> sides) { m_sides = std::move(sides); }
    const std::vector<T_BattleSide>& GetSides() const { return m_sides; }
    void SetPlayerNation(int nation) { m_playerNation = nation; }
    int GetPlayerNation() const { return m_playerNation; }
    void DrawIntroText();
    void RequestPhaseAdvance() { m_phaseAdvanceRequested = true; }
    bool IsPhaseAdvanceRequested() const { return m_phaseAdvanceRequested; }
    void CreatePauseBox();
    void OpenPauseBox();
    void ClosePauseBox();
    void RenderPauseBox();
    bool IsPauseBoxShown() const { return m_pauseBoxShown; }
    bool IsPauseBoxPending() const { return m_pauseBoxPending; }
    const std::string& GetPauseBoxMessage() const { return m_pauseBoxMessage; }
    bool IsInputBlocked() const { return m_pauseBoxPending || m_pauseBoxShown; }
    // The box's two buttons, in screen fractions: Yes abandons, No closes the box.
    void PauseBoxHover(int x, int y);
    void PauseBoxClick(int x, int y);
    static constexpr float kBoxButtonWidth = 0.0439453f, kBoxButtonHeight = 0.0585938f;
    static constexpr float kBoxYesX = 0.4f, kBoxYesY = 0.4f, kBoxNoX = 0.4f, kBoxNoY = 0.4716667f;
    // Pause-box textures (data pack slot 8).
    static constexpr const char* kPauseBoxTextures[5] = {
        "RTS\\Textures\\Interface\\Screen Interface\\Ventana_Exit.dds",
        "RTS\\Textures\\Interface\\Screen Interface\\Boton_YES.dds",
        "RTS\\Textures\\Interface\\Screen Interface\\Boton_YES_pushed.dds",
        "RTS\\Textures\\Interface\\Screen Interface\\Boton_NO.dds",
        "RTS\\Textures\\Interface\\Screen Interface\\Boton_NO_pushed.dds",
    };

    // The view states: 2 the normal view, 3 the darkened view; 0 (as the previous state only)
    // the white flash of the battle entry, gamma ramp 2, which the fly-in brings back to ramp 0.
    int GetViewState() const { return m_viewState; }
    int GetPreviousViewState() const { return m_previousViewState; }
    float GetTransitionProgress() const { return m_transitionProgress; }
    bool IsPauseTransition() const { return m_pauseTransition; }
    bool IsPlayerPaused() const { return m_playerPaused; }
    bool IsViewTransitionRunning() const {
        return m_transitionProgress < 1.0f && m_viewState != m_previousViewState;
    }
    // The rendered frame that starts the fly-in, and the share of a phase transition that a
    // second of real time runs (three seconds the whole).
    static constexpr int kStartTransitionFrame = 5;
    static constexpr float kPhaseTransitionRate = 0.3333333f;

    // ---- Shell entry points kept from before the phases
    bool OnKeyboard() {
        ++m_keyboardSteps;
        ControlBattleKeys();
        ControlPhases();
        return false;
    }
    int GetKeyboardCount() const { return m_keyboardSteps; }
    // Esc: the pause box opens, or closes when it is up.
    void Pause() { OpenPauseBox(); }
    void Resume() { ClosePauseBox(); }
    // The window procedure's key and the fifth rendered frame: both ask for a phase advance.
    void SetSkipRequest() { m_phaseAdvanceRequested = true; }
    bool GetSkipRequest() const { return m_phaseAdvanceRequested; }
    void ClearSkipRequest() { m_phaseAdvanceRequested = false; }
    void SetContinue() { m_phaseAdvanceRequested = true; }
    bool GetContinue() const { return m_phaseAdvanceRequested; }
    void ClearContinue() { m_phaseAdvanceRequested = false; }

    std::uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(std::uint32_t flags) { m_renderFlags = flags; }
    // The render flags the configuration's switches give.
    static std::uint32_t RenderFlagsFromConfig();

    // Screen texts drawn by the frame render after the battle interface.
    void DrawMessageLine() {}
    void DrawSpecialModeTexts() {}
    void DrawTextBox() {}

    // ---- Explosions (RTSControlExplosions.cpp)
    // Mines in the square of half-side radius around the point are told of the blast; each
    // building and damageable scenario object there is hit once (target, the object that was hit,
    // at 0.6 of its distance). Returns the smallest horizontal distance to the centre of a cell
    // holding a building or an object that takes no damage; the largest float when none.
    float ApplyAreaDamage(const vector3<float>& position, float radius, float damage, void* target);
    // The units within 15 m of the point (only aircraft for an air burst, engineFire) are
    // knocked down, shaken and hurt; the attacker (unit, with its weapon) gains experience from
    // enemies. damage is the power used without an attacker. Every call is also recorded.
    void ApplyExplosion(const vector3<float>& position, C_RTSBaseUnit* unit, int weapon, float damage, bool engineFire);
    // The target's life change (0 or negative) from a blast at that distance with that power.
    float ComputeExplosionDamage(const C_RTSBaseUnit* attacker, const C_RTSBaseUnit* target, float distance,
                                 float power) const;
    static constexpr float kExplosionRange = 15.0f;
    static constexpr float kKillExperience = 25.0f;
    // The power of a blast whose attacker is missing or destroyed.
    static constexpr float kPowerWithoutAttacker = 90.0f;
    int GetAreaDamageCount() const { return m_areaDamages; }
    const std::vector<T_ExplosionRecord>& GetExplosions() const { return m_explosions; }

    // ---- Battle keys and selection (begin): BattleKeys.cpp, BattlePicking.cpp, CameraSequence.cpp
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

public:
    // The water and forest sounds around the camera, stepped once a frame.
    CRTSAmbientSounds& GetAmbientSounds() { return m_ambientSounds; }

private:
    CRTSAmbientSounds m_ambientSounds;

public:
    // ---- Battle keys and selection (end)

private:
    void ResetBattleState();
    enum EResultSource { kResultFromScript, kResultGiven };
    void FinishBattle(EResultSource source, const BattleResult* given);
    // One look at the end: the mission script, then whether anything can still hurt an enemy.
    void PollBattleEnd();
    void TransitionStep();
    void PauseDetection();
    void PhaseStep();
    void StartPauseTransition();
    // Fly-in geometry: the player's start point and the approach direction.
    bool FlyInPoints(vector3<float>* p1, vector3<float>* dir) const;

    bool m_playerPaused = false;
    bool m_pauseTransition = false;
    bool m_phaseAdvanceRequested = false;
    float m_rampedSpeed = 0.0f;
    std::int32_t m_battleStartTime = 0;
    std::uint32_t m_endTime = 0;
    std::int32_t m_lastEvaluationTime = 0;
    std::uint32_t m_renderFlags = 0;
    std::int32_t m_battleOver = 0;
    std::int32_t m_victoryDegree = 3;
    std::int32_t m_fightingSideWinner = -1;
    std::int32_t m_heroicSide = -1;
    std::int32_t m_skySet = 0;
    int m_viewState = 2;
    int m_previousViewState = 2;
    float m_transitionProgress = 1.0f;
    std::int32_t m_playerNation = -1;
    std::vector<T_BattleSide> m_sides;
    float m_savedSpeed = 1.0f;
    bool m_pauseBoxPending = false;
    bool m_pauseBoxShown = false;
    bool m_pauseBoxCreated = false;
    std::string m_pauseBoxMessage;
    std::string m_introText;

    bool m_setUp = false;
    bool m_loaded = false;
    bool m_endMessageForced = false;
    std::uint32_t m_evaluationInterval = kDefaultEvaluationInterval;
    std::uint32_t m_endMessageTime = kDefaultEndMessageTime;
    float m_hoverX = -1.0f, m_hoverY = -1.0f;
    int m_frames = 0;
    int m_keyboardSteps = 0;
    int m_areaDamages = 0;
    std::vector<T_ExplosionRecord> m_explosions;
};
