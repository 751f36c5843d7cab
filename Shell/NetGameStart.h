// The start of a network game up to its load order: the host starts the server and waits for every
// player (and, in a battle set up in the menus, for their units), then sends the seed, the sides
// and the load order; a joiner connects and waits for that order. The multiplayer screens and the
// headless start from the configuration (NETCONNECT) walk the same steps, a frame at a time.
#pragma once

#include <cstdint>
#include <string>

#include "Rts/BattleInfoFile.h"
#include "Shell/GameStateManager.h"

class C_Config;
class CNetControl;
struct T_ClientsInfo_Type;

class CNetGameStart {
public:
    enum class EStep { Idle, WaitingForPlayers, WaitingForUnits, WaitingForLoadOrder, Ready, Failed };
    // How long a start may wait for the other players, ms.
    static constexpr std::uint32_t kDefaultTimeLimitMs = 180000;

    struct TSettings {
        bool hosting = false;
        int kind = 1;  // 0 campaign, 1 battle
        int port = -1;
        std::uint32_t timeLimitMs = kDefaultTimeLimitMs;
    };
    // NETHOST, INTERFACE_MODE and PORT_HOST.
    static TSettings FromConfig(const C_Config& config);

    explicit CNetGameStart(CNetControl& control) : m_control(control) {}

    // Starts the server or connects (CNetControl::Init with the configuration's players and
    // address). False, with the step Failed and a log line, when the game cannot start.
    bool Begin(const TSettings& settings, std::uint32_t nowMs);
    // One frame of the wait: polls the network and moves on. Ready once the load order is sent
    // (host) or received (joiner); Failed, with a log line, at the time limit or a lost host.
    EStep Step(std::uint32_t nowMs);
    // The player left the wait (Escape, the end of the run): Failed with the reason logged.
    void Cancel(const std::string& why);

    EStep GetStep() const { return m_step; }
    const std::string& GetFailure() const { return m_failure; }
    // The battle's seed the host sent (0 before it, and in a campaign).
    std::uint32_t GetSeed() const { return m_seed; }
    bool HasSetup() const { return m_haveSetup; }

private:
    void Fail(const std::string& why);
    void SendLoadOrder();
    // Without the menus' set-up: the map's own armies when they are the players', else an army
    // for each player sent as the set-up. False (Failed, logged) when a player names no army.
    bool GiveSeatsArmies(const T_ClientsInfo_Type& table);
    void SendOwnUnits();
    bool IsBattle() const { return m_settings.kind == 1; }

    CNetControl& m_control;
    TSettings m_settings;
    EStep m_step = EStep::Idle;
    std::uint32_t m_begun = 0;
    std::uint32_t m_seed = 0;
    std::string m_failure;
    RTSInfoToLoadManager::T_BattleInfo_Type m_setup;
    bool m_haveSetup = false;
    bool m_unitsSent = false;
};

// One line for the log once a network battle has loaded: "map M, seed S, sides N:s ..., player P".
std::string NetBattleStartLine();

// The game state of the wait: the first state when the configuration starts a network game
// (NETCONNECT with INTERFACE_MODE 0 or 1); it hands over to the campaign or the battle state.
class CGameStateNetStart : public IGameState {
public:
    static CGameStateNetStart* GetInstancePtr();
    // Whether the configuration asks for the headless network start.
    static bool IsRequested(const C_Config& config);
    void OnEnter() override;
    void Update() override;
    void OnExit() override;

private:
    void Leave(const std::string& why);
    std::uint32_t m_entered = 0;
};

// The game client's wait between two connection attempts: the window's messages are answered.
void NetConnectPause(std::uint32_t ms);
// Whether a joiner gives up connecting: the game quits, Escape is held or the run's time is up.
bool IsNetConnectGivenUp();

// The loadings' end in a network game: the log line, then CNetControl::SetMapLoaded.
void OnNetworkBattleLoaded();
void OnNetworkCampaignLoaded();
