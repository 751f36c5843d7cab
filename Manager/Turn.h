// The campaign's clock and end-of-turn sequencer. One turn is one week. While the player plays a
// turn the machine is idle; once the player ends it, Control runs the end-of-turn work one phase per
// frame (faction choices, army actions and moves, battles, army checks, economy and date step, the
// end-of-game test) so the interface keeps drawing between steps.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "Serialization/Descriptor.h"
#include "Services/Singleton.h"

class C_MANTerritory;

class CMANTurn : public ISingleton<CMANTurn>, public CSerializable<CMANTurn> {
public:
    // Phases of the machine. 4, 6, 7, 9 and 10 are never assigned; 7 and 9 step like 5, 10 like 12.
    enum EPhase : std::int32_t {
        kPhaseNetworkSend = 0,
        kPhaseNetworkWait = 1,
        kPhaseSelectActions = 2,
        kPhaseActions = 3,
        kPhaseBattles = 5,
        kPhaseMoves = 8,
        kPhaseEconomy = 11,
        kPhaseWaitWorld = 12,
        kPhaseEndOfGame = 13,
        kPhasePlayerTurn = 14,
        kPhaseTimeLimit = 15,
        kPhaseDecided = 16,
    };

    static constexpr int kTerritoryIds = 600;
    static constexpr int kArmySlots = 2000;
    static constexpr int kFactionSlots = 47;
    static constexpr int kLastScoredYear = 1949;
    static constexpr int kDateTextSize = 64;
    // Steps of the turn nobody sees that one frame runs at most. A count, not a share of the wall
    // time: the frames a turn takes, and so whatever runs once a frame, are the same on every
    // machine and in every run of a seed.
    static constexpr int kUnseenStepsPerFrame = 64;

    // News kinds the machine posts.
    static constexpr int kNewsDefeat = 0;
    static constexpr int kNewsVictory = 1;
    static constexpr int kNewsTimeLimit = 2;
    static constexpr int kNewsHeroDestroyed = 4;
    static constexpr int kNewsDefeatNoHero = 11;
    static constexpr int kNewsBankrupt = 28;

    // Advisor texts the machine posts.
    static constexpr int kAdvisorTurnDone = 21009;
    static constexpr int kAdvisorBankrupt = 21020;
    static constexpr int kAdvisorLowPetroleum = 21047;
    static constexpr int kTurnStartSound = 272;
    static constexpr int kCursorBusy = 46;
    static constexpr int kCursorNormal = 45;
    static constexpr int kContinueQuestionText = 14112;
    static constexpr int kHeroLostAlertText = 11030;

    CMANTurn();
    ~CMANTurn() override = default;
    CMANTurn(const CMANTurn&) = delete;
    CMANTurn& operator=(const CMANTurn&) = delete;

    static CMANTurn* GetInstance() { return GetInstancePtr(); }

    // Per-frame driver and one step of the phase machine.
    void Control();
    void StepControl();

    // Turn 0 of a new campaign: flags, start date from the settings, first refresh of every
    // faction and territory, start technologies.
    void InitNewCampaign();
    // After a saved game has been read into this object: derived state rebuilt, armies put back.
    void InitAfterLoad();

    // The autosave the next player turn starts with (single player only). Set by the campaign
    // start-up; empty does nothing. Kept across ReleaseInstance.
    static void SetAutoSaveHook(std::function<void()> hook);

    // ---- Dates
    static int DaysInMonth(int month, int year);
    void AdvanceDate();
    void SetDate(int day, int month, int year);
    bool IsDateBefore(int day, int month, int year) const;
    // Both build into a static buffer; UpdateDateText is what the interface shows.
    const char* UpdateDateText() const;
    const char* GetDateText() const;
    static const char* OrdinalDay(int day);

    // ---- Camera and interface
    void SaveCameraView();
    void RestoreCameraView();
    C_MANTerritory* GetTurnTerritory() const;
    void RenderBattleScene();
    void RefreshArmyMarkers();
    // The two answers of the game-over question; window may be null.
    void OnContinueAfterGameOver(const char* window);
    void OnLeaveAfterGameOver(const char* window);

    // ---- Phase work (public so the frame-trace tests can reach each step)
    bool WaitFactionsReady();
    bool RefreshTerritories();
    bool WaitWorldState();
    void CheckArmiesAfterMoves();
    void EndTurnEconomy();
    void CheckEndOfGame();
    void GrantStartTechnologies();

    // Where the wall time of one computer turn went: the steps of each phase and, as
    // presentation, the rest of every frame the turn took (drawing, interface, input).
    struct TurnTimes {
        double planningMs = 0.0;      // action selection, the treaty wait
        double pathsMs = 0.0;         // the actions and moves phases
        double battlesMs = 0.0;       // battles and the army checks after them
        double economyMs = 0.0;       // economy, date step, end of game
        double presentationMs = 0.0;  // everything between the steps
        double totalMs = 0.0;
        int frames = 0;
        int pathFrames = 0;    // frames of the actions and moves phases
        int battleFrames = 0;
        int shownMoves = 0;       // moves shown to the player
        int shownMoveFrames = 0;  // frames that animated one
    };
    // The last computer turn finished (zero before the first).
    const TurnTimes& GetLastTurnTimes() const { return m_lastTimes; }

    // ---- Accessors
    int GetTurnNumber() const { return m_turnNumber; }
    int GetDay() const { return m_day; }
    int GetMonth() const { return m_month; }
    int GetYear() const { return m_year; }
    int GetStartDay() const { return m_startDay; }
    int GetStartMonth() const { return m_startMonth; }
    int GetStartYear() const { return m_startYear; }
    int GetPhase() const { return m_phase; }
    void SetPhase(int phase) { m_phase = phase; }
    bool IsPlayerTurn() const { return m_playerTurn; }
    void SetPlayerTurn(bool on) { m_playerTurn = on; }
    const char* GetDateTextBuffer() const { return m_dateText.data(); }
    int GetTerritoryCursor() const { return m_territoryCursor; }
    bool IsResultNewsPosted() const { return m_resultNewsPosted; }
    bool IsHold() const { return m_hold; }
    void SetHold(bool on) { m_hold = on; }
    bool IsContinuedAfterTimeLimit() const { return m_continuedAfterTimeLimit; }
    bool IsNetworkResultShown() const { return m_networkResultShown; }
    const std::array<float, 3>& GetSavedView() const { return m_savedView; }

    // Older names of the player-turn flag, kept for their callers.
    bool IsWaitingForPlayer() const { return m_playerTurn; }
    void SetWaitingForPlayer(bool on) { m_playerTurn = on; }

private:
    friend class CClassDescriptor<CMANTurn>;

    void RebuildDateText();
    void PostAdvisorHints();
    void FinishTurnTimes();

    std::array<float, 3> m_savedView{};
    std::int32_t m_turnNumber = 0;
    std::int32_t m_phase = kPhaseNetworkSend;
    std::int32_t m_day = 1;
    std::int32_t m_month = 9;
    std::int32_t m_year = 1939;
    std::int32_t m_startDay = 1;
    std::int32_t m_startMonth = 9;
    std::int32_t m_startYear = 1939;
    bool m_playerTurn = true;
    std::array<char, kDateTextSize> m_dateText{};
    std::int32_t m_territoryCursor = 1;
    bool m_resultNewsPosted = false;
    bool m_hold = false;
    bool m_continuedAfterTimeLimit = false;
    bool m_networkResultShown = false;
    // Timing of the computer turn in progress (not saved).
    bool m_timing = false;
    std::chrono::steady_clock::time_point m_turnStart{};
    std::chrono::steady_clock::time_point m_lastStepEnd{};
    TurnTimes m_times;
    TurnTimes m_lastTimes;
    std::uint64_t m_armyStepsAtFrameStart = 0;
    std::uint64_t m_shownAtFrameStart = 0;
    std::uint64_t m_shownMovesAtTurnStart = 0;
    std::uint64_t m_shownStepsAtTurnStart = 0;
};

ZR_DECLARE_CLASS_DESCRIPTION(CMANTurn);
