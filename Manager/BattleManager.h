// The campaign battle manager: finds, pass after pass of the battle phase, the next territory where
// hostile armies meet, writes that battle into the hand-over record, has it decided (automatically
// between computer factions, or as the local player chooses) and applies the outcome to the campaign.
// Every random decision of the scan and of the automatic resolution draws from the manager's own
// generator, in a fixed order, so that network peers given the same three state words resolve alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Manager/BattlePresentation.h"
#include "Services/Singleton.h"

class CMANBaseUnit;
class C_MANTerritory;
class CMANBattle;  // one campaign battle, built by the tactical preparation (Manager/MANBattle.h)

// What the battle manager asks of the campaign interface, the globe camera, the music and the
// network game. The defaults are a single-player game with nothing on screen; windows go to the
// campaign windows service.
class IBattleManagerServices {
public:
    virtual ~IBattleManagerServices() = default;
    // Opens the window; the interface records the moment it opened.
    virtual void VisualizeWindow(const std::string& window);
    virtual void EnableButton(const std::string& /*window*/, const std::string& /*button*/, bool /*enabled*/) {}
    virtual void HideButton(const std::string& /*window*/, const std::string& /*button*/) {}
    virtual void SetCursor(int /*kind*/) {}
    virtual void ResetNationBadges() {}
    virtual void HighlightNationBadge(int /*nation*/, int /*kind*/) {}
    virtual void ChangeMusic(const std::string& /*track*/, int /*flag*/) {}
    // Globe camera: target (longitude, latitude in radians) and distance value.
    virtual void SetCameraTarget2D(float /*longitude*/, float /*latitude*/) {}
    virtual void SetCameraDistance(float /*distance*/) {}
    virtual bool IsCameraMoving() const { return false; }
    // The campaign clock (time context 4), ms.
    virtual std::int64_t GetClockMs() const { return 0; }
    virtual bool IsNetworkGame() const;
    // "b_yes": the game goes to the battle state on the interface's next frame.
    virtual void SwitchToBattle() {}
    // Whether an interface is there to press the windows' buttons. Without one, the player's battle
    // is resolved automatically and the statistics close at once, so the campaign never waits on a
    // window nobody can answer.
    virtual bool CanPlayerAnswer() const { return false; }
};

class CMANBattleManager : public ISingleton<CMANBattleManager> {
public:
    static constexpr std::uint32_t kOrdinaryLimit = 1000000;
    static constexpr std::uint32_t kBombingRunLimit = 50000;
    static constexpr std::uint32_t kRetreatLimit = 65000;

    // Steps of the manager: 0 idle, 1 battle prepared, 2 camera travelling, 3 open the
    // attack-resolution window, 5 presentation running (4 is never used).
    enum : std::int32_t { kStepIdle = 0, kStepPrepared = 1, kStepCamera = 2, kStepWindow = 3, kStepScene = 5 };

    // The generator is seeded from the game generator, so a seeded game resolves the same way.
    CMANBattleManager();

    // ---- scan and windows
    // False while busy or after starting one battle (territories scanned 600 down to 1); true when
    // no territory holds a battle.
    bool ProcessNextBattle();
    // Once per campaign frame: the step machine.
    void Control();
    void WaitBeforeAttackResolution();
    void ShowAttackResolution();
    // The player's answers to the attack-resolution window.
    void AnswerFight();
    void AnswerAutomatic();
    void AnswerRetreat();
    void Retreat();
    void StartBattleScene();
    void UpdateBattleScene();
    void SkipBattleScene();
    void RenderBattleScene();
    // The presentation, made on first use by the campaign services' factory; null without one.
    IBattlePresentation* GetBattleScene();
    void ResetSceneStep();
    // The scan found nothing left: the armies kept out of this phase's battles may fight again.
    void EndBattlePhase();
    // The statistics window's "BS_ok": the scan may go on.
    void CloseBattleStatistics();
    void RecordBattleScores(const CMANBattle& battle);
    bool OneSideOnlyAircraft() const;
    bool OneSideUnarmed() const;
    // The log block of a found battle ("createLog").
    std::string BuildBattleLog(const CMANBattle& battle) const;
    // Scores of a degree read from the defenders' side: the kind for an attacking or a defending
    // nation, -1 for none.
    static int BattleScoreKind(int degree, bool attacker);
    // The globe camera's distance value for a territory of k army squares.
    static float BattleCameraDistance(int armySquares);

    CRandomizer& GetRandomizer() { return m_generator; }
    // The move-phase message of the server peer hands its generator words to every client.
    void SetGeneratorState(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    CMANBattle* GetPendingBattle() const { return m_pendingBattle.get(); }
    // The battle the attack-resolution and battle-statistics windows show.
    const CMANBattle* GetCurrentBattle() const { return m_pendingBattle.get(); }
    void SetPendingBattle(std::unique_ptr<CMANBattle> battle);
    std::int32_t GetStepStartTime() const { return m_stepStartTime; }
    std::int32_t GetStep() const { return m_step; }
    // The presentation holds step 5 while it runs.
    void SetStep(std::int32_t step) { m_step = step; }
    bool IsReadyForNextBattle() const { return m_readyForNextBattle; }
    float GetFirstValue() const { return m_firstValue; }
    // Null restores the defaults.
    static void SetServices(IBattleManagerServices* services);
    static IBattleManagerServices& Services();
    // ID_MAN_MOVE_PHASE: a client takes the server's three generator words; words from any other
    // peer are refused.
    bool TakeMovePhaseGenerator(bool fromServer, std::uint32_t a, std::uint32_t b, std::uint32_t c);
    int GetBattleCount() const { return m_battles; }

    // ---- preparation
    // Resets the step as ResetSceneStep does and writes the pending battle's nations and units into
    // the hand-over record.
    void PrepareBattle();
    void WriteBattleUnits();
    void PutUnitIntoBattle(int nation, CMANBaseUnit* unit, bool transported, CMANBaseUnit* carrier);
    void AddNationEntries();

    // ---- resolution
    // One resolution of the pending battle on the hand-over record's entries in place; limit 0
    // means no limit.
    void ResolveAutomatically(std::uint32_t limit);
    // One hit of the shooter's weapon on the target entry; the life the target lost.
    float ApplyAutomaticShot(int shooterNation, CMANRTSBattleData::CUnitData& shooter, CMANRTSBattleData::CUnitData& target,
                             int weaponId, int side, float damageFactor, float armourFactor);

    // ---- application
    // (show statistics, take result, apply).
    void ApplyBattleResults(bool showStatistics, bool takeResult, bool apply);
    void TakeUnitsOutOfBattle();
    // For the end of the battle phase, before the flags are cleared: the armies sent out of battle
    // leave the territories where enemies still stand (as a retreat; lost when they cannot), and the
    // ground they left goes to whoever holds it now.
    void WithdrawBeatenArmies();

    // ---- strikes
    void ApplySpecialWeapon(int weaponUnitType);
    void ApplyBombingRun();
    void ApplyUprisingDamage(C_MANTerritory& territory, bool revolution);

    // ---- statistics
    void ShowBattleStatistics();

private:
    CRandomizer m_generator;
    std::shared_ptr<CMANBattle> m_pendingBattle;  // shared only so this header needs no complete type
    std::int32_t m_stepStartTime = 0;
    std::int32_t m_lastSceneUpdate = 0;
    float m_firstValue = 12.0f;
    std::int32_t m_step = 0;
    bool m_readyForNextBattle = true;
    int m_battles = 0;
    std::unique_ptr<IBattlePresentation> m_scene;
    bool m_sceneMade = false;

};
