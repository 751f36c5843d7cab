/*
 * Runs the computer's part of a campaign turn as a phase machine that moves on a little each
 * frame. Control calls StepControl, which leads from the network exchange through planning, moves,
 * battles, the wait for the AI world data and the economy to the end-of-game check, which hands
 * the turn to the player. The phase, the hold flag and the player's turn flag decide whether a
 * frame does anything; once the player's turn flag is cleared the next sequence begins. Outside
 * effects go through the replaceable turn services and two hooks. InitNewCampaign and
 * InitAfterLoad prepare this state, and rely on the order of their steps.
 */
#include "Manager/Turn.h"
#include "Manager/TurnEndHook.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "Comun/Texto.h"
#include "Manager/AIWorldState.h"
#include "Manager/AdvisorManager.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/ScoreManager.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/TurnSteps.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// Kept in a function so that it exists from its first use, even when a hook is set during static
// initialisation. There is one slot: setting a hook replaces the previous one, and an empty hook
// is tested for and skipped by Control.
std::function<void()>& AutoSaveHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(int)>& TurnEndHook() {
    static std::function<void(int)> hook;
    return hook;
}

ICampaignTurnServices g_nullTurn;
// Never null: SetTurn(nullptr) puts the default object back, so callers use Services() without a
// check. The pointer does not own its service, which must outlive its use here or be replaced
// first.
ICampaignTurnServices* g_turn = &g_nullTurn;

ICampaignTurnServices& Services() { return *g_turn; }

C_MANTerritory* Territory(int id) {
    // Id 0, negative ids and ids past kTerritoryIds give null, as does any id before the globe's
    // territories are created. Neighbour ids and the cursor can therefore be passed in unchecked,
    // provided the result is tested.
    if (id < 1 || id > CMANTurn::kTerritoryIds || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

template <class Step>
void ForEachTerritory(Step&& step) {
    // Visits ids in ascending order and skips those without a territory. A step that moves
    // something to a higher id can meet it again later in the same pass.
    for (int id = 1; id <= CMANTurn::kTerritoryIds; ++id)
        if (C_MANTerritory* territory = Territory(id)) step(*territory);
}

CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }

template <class Step>
void ForEachFaction(Step&& step) {
    CMANFactionManager* factions = Factions();
    for (int nation = 0; nation < CMANTurn::kFactionSlots; ++nation)
        if (CMANFaction* faction = factions->GetFaction(nation)) step(nation, *faction);
}

bool FogOfWar() { return C_Config::GetInstancePtr()->FOG_OF_WAR; }

void UpdateStateTracker() { CMANFactionStateTracker::GetInstancePtr()->Update(); }

// The main nations (0..6) the faction is in the given relation state with.
int CountMainRelations(const CMANFaction& faction, int state) {
    int count = 0;
    for (int nation = 0; nation < CMANFaction::kMainNations; ++nation)
        if (nation != faction.GetNation() && faction.GetFactionStatus(nation) == state) ++count;
    return count;
}
int CountRelations(const CMANFaction& faction, int state) {
    int count = 0;
    for (int nation = 0; nation < CMANTurn::kFactionSlots; ++nation)
        if (nation != faction.GetNation() && faction.GetFactionStatus(nation) == state) ++count;
    return count;
}

}  // namespace

// These are the registered fields. The phase, the player's turn flag and the start date are not
// among them, and the date text is built again from day, month and year by InitAfterLoad, so a new
// field that must survive a load needs its own line here.
ZR_CLASS_DESCRIPTION(CMANTurn) {
    SetClassName("CMANTurn");
    AddMember(&CMANTurn::m_turnNumber);
    AddMember(&CMANTurn::m_day);
    AddMember(&CMANTurn::m_month);
    AddMember(&CMANTurn::m_year);
    AddMember(&CMANTurn::m_resultNewsPosted);
}

CMANTurn::CMANTurn() { RebuildDateText(); }

void CMANTurn::SetAutoSaveHook(std::function<void()> hook) { AutoSaveHook() = std::move(hook); }

void SetCampaignTurnEndHook(std::function<void(int turn)> hook) { TurnEndHook() = std::move(hook); }

// ---- Dates --------------------------------------------------------------------------------------

int CMANTurn::DaysInMonth(int month, int year) {
    // A month outside 1..12 gives 0. February follows the Gregorian rule: 1940 has 29 days, 1900
    // has 28 and 2000 has 29.
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        case 2: return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
        default: return 0;
    }
}

// A turn is one week. Seven days are fewer than any month has, so one subtraction is enough: 28
// December 1939 becomes day 35, which is past 31, and so 4 January 1940. The length must be read
// before the month changes, because it is the old month's days that are taken off.
void CMANTurn::AdvanceDate() {
    m_day += 7;
    const int length = DaysInMonth(m_month, m_year);
    if (m_day > length) {
        m_day -= length;
        if (++m_month > 12) {
            m_month = 1;
            ++m_year;
        }
    }
}

// Neither checks the date nor refreshes the stored text; RebuildDateText has to follow once the
// date is final.
void CMANTurn::SetDate(int day, int month, int year) {
    m_day = day;
    m_month = month;
    m_year = year;
}

// Strictly before: the same day gives false.
bool CMANTurn::IsDateBefore(int day, int month, int year) const {
    if (m_year != year) return m_year < year;
    if (m_month != month) return m_month < month;
    return m_day < day;
}

// The result lies in a static buffer that the next call overwrites, so two ordinals cannot be used
// in one expression. Days 11, 12 and 13 keep "th" because just the listed days get another suffix.
const char* CMANTurn::OrdinalDay(int day) {
    static char buffer[24];
    const char* suffix = "th";
    if (day == 1 || day == 21 || day == 31) suffix = "st";
    else if (day == 2 || day == 22) suffix = "nd";
    else if (day == 3 || day == 23) suffix = "rd";
    std::snprintf(buffer, sizeof buffer, "%d%s", day, suffix);
    return buffer;
}

const char* CMANTurn::UpdateDateText() const {
    static char buffer[kDateTextSize * 2];
    static const char* const kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                   "July",    "August",   "September", "October", "November", "December"};
    const CTexto* texts = CTexto::GetInstancePtr();
    // The language is recognised by its word for January. English takes the built-in month names
    // and an ordinal day, as in "1st September 1939"; Spanish puts DE between the parts; other
    // languages get the plain day, month and year. The table ids start at 12660 for January, so
    // September is 12659 + 9 = 12668.
    const char* january = texts->GetText(12660);
    const bool monthValid = m_month >= 1 && m_month <= 12;
    if (std::strcmp(january, "JANUARY") == 0) {
        std::snprintf(buffer, sizeof buffer, "%s %s %d", OrdinalDay(m_day), monthValid ? kEnglishMonths[m_month - 1] : "", m_year);
    } else {
        char day[16];
        std::snprintf(day, sizeof day, "%d", m_day);
        const char* monthName = texts->GetText(12659 + m_month);
        if (std::strcmp(january, "ENERO") == 0)
            std::snprintf(buffer, sizeof buffer, "%s DE %s DE %d", day, monthName, m_year);
        else
            std::snprintf(buffer, sizeof buffer, "%s %s %d", day, monthName, m_year);
    }
    return buffer;
}

// The month comes first here, from a second run of texts that starts at 10600 for January. The
// pointer is good until the next call, which writes to the same static buffer.
const char* CMANTurn::GetDateText() const {
    static char buffer[kDateTextSize * 2];
    std::snprintf(buffer, sizeof buffer, "%s %s %d", CTexto::GetInstancePtr()->GetText(10599 + m_month), OrdinalDay(m_day), m_year);
    return buffer;
}

// Copies the text out of UpdateDateText's static buffer into the turn's own, cut to its size if
// need be. It must run after every date change, or the stored text keeps the old date.
void CMANTurn::RebuildDateText() {
    std::snprintf(m_dateText.data(), m_dateText.size(), "%s", UpdateDateText());
}

// ---- Services ------------------------------------------------------------------------------------

bool ICampaignTurnServices::IsNetworkGame() const { return CampaignServices::Network().IsActive(); }
bool ICampaignTurnServices::IsNationPlayed(int nation) const { return CampaignServices::Network().IsNationControlledByPlayer(nation); }
void ICampaignTurnServices::PostNews(int kind, int keyA, int keyB) { CampaignServices::Reports().QueueNews(kind, keyA, keyB); }

// The campaign's own score history, when the start-up made it.
int ICampaignTurnServices::GetScoreTurnCount() const {
    // Without a score manager the count is 0, which keeps the score-based hints of
    // PostAdvisorHints silent.
    return CMANScoreManager::IsCreated() ? CMANScoreManager::GetInstancePtr()->GetTurnCount() : 0;
}

void ICampaignTurnServices::UpdateTurnScore() {
    if (CMANScoreManager::IsCreated()) CMANScoreManager::GetInstancePtr()->UpdateTurnScore();
}
void ICampaignTurnServices::PostAdvisorMessage(int textId, int level, int repeatMode, int mood) {
    if (CAdvisorManager::IsCreated()) CAdvisorManager::GetInstance().AddMessage(textId, level, repeatMode, mood);
}
void ICampaignTurnServices::RestartAdvisorCycle() {
    if (CAdvisorManager::IsCreated()) CAdvisorManager::GetInstance().RestartCycle();
}
void ICampaignTurnServices::Play2DSound(int sound, float volume) { CampaignServices::Sound().Play2DSound(sound, volume); }

ICampaignTurnServices& CampaignServices::Turn() { return *g_turn; }
void CampaignServices::SetTurn(ICampaignTurnServices* service) { g_turn = service != nullptr ? service : &g_nullTurn; }

// ---- Frame driver -------------------------------------------------------------------------------

void CMANTurn::Control() {
    // Called once a frame. The check for a defeated network client comes before the early return,
    // so the client can leave the session during the player's turn or a hold too, once the
    // countdown has reached 0.
    ICampaignTurnServices& services = Services();
    if (services.IsNetworkGame() && services.IsNetworkClient()) {
        const CMANFaction* player = Factions()->GetPlayerFaction();
        if (player != nullptr && player->IsDefeated() && services.GetTurnCountdown() == 0) services.ShutdownNetwork();
    }
    // A hold in the middle of a sequence leaves m_timing set, so its length is later counted as
    // presentation time. The player's own turn is not counted, because FinishTurnTimes has cleared
    // m_timing by then.
    if (m_hold || m_playerTurn) return;
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const Clock::time_point stepStart = Clock::now();
    m_armyStepsAtFrameStart = CMANFactionManager::GetArmySteps();
    m_shownAtFrameStart = CMANArmy::GetShownMoveSteps();
    // The first frame of a sequence clears the times and notes the running totals. Later frames
    // add the gap since the last step ended, which is the time spent outside this method, to the
    // presentation time.
    if (!m_timing) {
        m_timing = true;
        m_times = TurnTimes{};
        m_turnStart = stepStart;
        m_shownMovesAtTurnStart = CMANArmy::GetShownMoves();
        m_shownStepsAtTurnStart = CMANArmy::GetShownMoveSteps();
    } else {
        m_times.presentationMs += ms(stepStart - m_lastStepEnd);
    }
    // Taken before the step, which may change m_phase. It keeps the loop within one phase and
    // charges the frame's time to the phase that did the work.
    const int phase = m_phase;
    StepControl();
    // The steps nobody sees (an army that stands or moves out of the player's sight, a battle
    // resolved without him) run several to a frame; a shown move, a battle the player is asked
    // about, a panel pause or a wait ends the frame's steps.
    for (int steps = 1; steps < kUnseenStepsPerFrame && !m_playerTurn && !m_hold && m_phase == phase; ++steps) {
        const std::uint64_t armySteps = CMANFactionManager::GetArmySteps();
        const std::uint64_t shown = CMANArmy::GetShownMoveSteps();
        if (phase == kPhaseActions || phase == kPhaseMoves) {
            // Stops when a move was shown since the frame began, or when the last step moved no
            // army and so repeating it gains nothing. The army count is renewed on each pass while
            // the shown count is not: with 100 steps before and 101 after the first step the loop
            // goes on, and if the next step leaves it at 101 the loop ends.
            if (shown != m_shownAtFrameStart || armySteps == m_armyStepsAtFrameStart) break;
        } else if (phase == kPhaseBattles) {
            const CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
            // Another battle step runs in this frame just when the last one left the battle
            // manager idle and ready for the next battle. A battle still in progress gets its next
            // step in a later frame.
            if (battles->GetStep() != CMANBattleManager::kStepIdle || !battles->IsReadyForNextBattle()) break;
        } else {
            break;
        }
        m_armyStepsAtFrameStart = armySteps;
        StepControl();
    }
    m_lastStepEnd = Clock::now();
    ++m_times.frames;
    const double step = ms(m_lastStepEnd - stepStart);
    switch (phase) {
        case kPhaseSelectActions: case kPhaseNetworkSend: case kPhaseNetworkWait: case 10: case kPhaseWaitWorld:
            m_times.planningMs += step;
            break;
        case kPhaseActions: case kPhaseMoves:
            m_times.pathsMs += step;
            ++m_times.pathFrames;
            break;
        case kPhaseBattles: case 7: case 9:
            m_times.battlesMs += step;
            ++m_times.battleFrames;
            break;
        default:
            m_times.economyMs += step;
            break;
    }
    // The flag was clear when the frame began, so finding it set means that this frame handed the
    // turn to the player and the sequence's times are complete.
    if (m_playerTurn) FinishTurnTimes();
    // Phase 14 with the player's turn flag clear: the player has ended a turn that followed an
    // end-of-turn sequence, and the next sequence starts. The frame that enters phase 14 sets the
    // flag, so the autosave waits for the end of the player's turn.
    if (m_phase != kPhasePlayerTurn || m_playerTurn) return;
    RefreshArmyMarkers();
    // The new sequence's first step runs in the next frame. Network games are not autosaved here,
    // and a campaign with no hook set simply goes on.
    m_phase = kPhaseNetworkSend;
    if (!services.IsNetworkGame()) {
        if (const std::function<void()>& save = AutoSaveHook()) save();
    }
    services.Play2DSound(kTurnStartSound, 1.0f);
    services.PostAdvisorMessage(kAdvisorTurnDone, 1, 1, 0);
}

// Does one step of the current phase. A phase that still waits leaves m_phase as it is and is run
// again on the next call, so whatever stands outside its condition must bear being repeated.
void CMANTurn::StepControl() {
    ICampaignTurnServices& services = Services();
    CMANFactionManager* factions = Factions();
    switch (m_phase) {
        case kPhaseNetworkSend:
            if (services.IsNetworkGame()) {
                services.SendEndOfTurnState();
                m_phase = kPhaseNetworkWait;
            } else {
                m_phase = kPhaseSelectActions;
            }
            break;
        case kPhaseNetworkWait:
            // Also moves on when the network game has ended during the wait; otherwise the turn
            // would hang on an exchange that nobody completes.
            if (!services.IsNetworkGame() || services.IsTurnExchangeComplete()) {
                if (services.IsNetworkGame()) services.SendPlayingState();
                m_phase = kPhaseSelectActions;
            }
            break;
        case kPhaseSelectActions:
            // The view is kept before the computer's moves and battles can shift the camera;
            // CheckEndOfGame puts it back when the sequence ends.
            SaveCameraView();
            services.SetMouseCursor(kCursorBusy);
            factions->SetAITurnNumber(m_turnNumber);
            CMANTurnSteps::Record("SelectActionsAllFactions");
            factions->SelectActionsAllFactions();
            CMANTurnSteps::Record("ResetActionCursors");
            factions->ResetActionCursors();
            // RefreshTerritories walks on from this cursor and leaves it past the last id, so
            // without the reset the next turn would rebuild no army index.
            m_territoryCursor = 1;
            m_phase = kPhaseActions;
            break;
        case kPhaseActions:
            if (WaitFactionsReady()) m_phase = kPhaseMoves;
            break;
        case kPhaseMoves:
            if (RefreshTerritories()) m_phase = kPhaseBattles;
            break;
        case kPhaseBattles:
        case 7:
        case 9:
            CheckArmiesAfterMoves();
            break;
        case 10:
        case kPhaseWaitWorld:
            if (WaitWorldState()) m_phase = kPhaseEconomy;
            break;
        case kPhaseEconomy:
            EndTurnEconomy();
            break;
        case kPhaseEndOfGame:
            CheckEndOfGame();
            if (services.IsNetworkGame()) services.SendReadyState();
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANTurn::StepControl", "parando musica por ser news phase");
            services.StopMusic();
            break;
        case kPhaseTimeLimit:
            // The flag makes the time limit apply once: the next CheckEndOfGame skips that branch.
            // The phase itself stays, so clearing the player's turn flag merely brings the step
            // back here until OnContinueAfterGameOver sets the player's phase.
            m_continuedAfterTimeLimit = true;
            m_playerTurn = true;
            break;
        case kPhaseDecided:
            // A decided game stands still except on the network host, which has to go on for the
            // others. Control tests for the player's phase after the step, so the host's next
            // sequence is set up in the same frame.
            if (services.IsNetworkGame() && services.IsNetworkServer()) m_phase = kPhasePlayerTurn;
            break;
        default:
            break;
    }
}

void CMANTurn::FinishTurnTimes() {
    m_timing = false;
    m_times.totalMs = std::chrono::duration<double, std::milli>(m_lastStepEnd - m_turnStart).count();
    // The army counters run on over the whole session, so a turn's figures are the differences
    // from the totals noted at its start.
    m_times.shownMoves = static_cast<int>(CMANArmy::GetShownMoves() - m_shownMovesAtTurnStart);
    m_times.shownMoveFrames = static_cast<int>(CMANArmy::GetShownMoveSteps() - m_shownStepsAtTurnStart);
    m_lastTimes = m_times;
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANTurn::Control",
           "Computer turn on the way to turn %d: %.0f ms in %d frames (planning %.0f, paths %.0f in %d frames, "
           "battles %.0f in %d frames, economy %.0f, presentation %.0f; %d moves shown in %d steps)",
           m_turnNumber, m_times.totalMs, m_times.frames, m_times.planningMs, m_times.pathsMs, m_times.pathFrames,
           m_times.battlesMs, m_times.battleFrames, m_times.economyMs, m_times.presentationMs, m_times.shownMoves,
           m_times.shownMoveFrames);
}

// ---- Waiting phases -----------------------------------------------------------------------------

bool CMANTurn::WaitFactionsReady() {
    CMANFactionManager* factions = Factions();
    // Asked again each frame until all actions are done. The army actions are therefore processed
    // once per turn, on the frame that leaves the phase.
    if (!factions->AreAllActionsDone()) return false;
    CMANTurnSteps::Record("ProcessArmyActions");
    factions->ProcessArmyActions();
    CMANTurnSteps::Record("ResetActionCursors");
    factions->ResetActionCursors();
    return true;
}

bool CMANTurn::RefreshTerritories() {
    CMANFactionManager* factions = Factions();
    if (!factions->StepFactionMoves()) return false;
    CMANTurnSteps::Record("FinishFactionMoves");
    factions->FinishFactionMoves();
    CMANTurnSteps::Record("RebuildArmyIndex");
    // The index rebuild waits until every faction's moves are finished, as armies may still change
    // territory before that. The cursor ends at kTerritoryIds + 1, for which GetTurnTerritory
    // returns null until the next planning phase.
    for (; m_territoryCursor <= kTerritoryIds; ++m_territoryCursor)
        if (C_MANTerritory* territory = Territory(m_territoryCursor)) territory->RebuildArmyIndex();
    return true;
}

bool CMANTurn::WaitWorldState() { return !m_playerTurn && AI::CMANWorldState::Get().IsReady(); }

// ---- Battles and the army checks ----------------------------------------------------------------

void CMANTurn::CheckArmiesAfterMoves() {
    // One battle per frame; the phase holds until no territory has one left.
    if (!CMANBattleManager::GetInstancePtr()->ProcessNextBattle()) return;
    CMANTurnSteps::Record("CheckAirArmies");
    // Air units are dealt with first, because this can move or destroy them; the indexes are then
    // rebuilt, so the stay check below works on the lists as they are afterwards.
    ForEachTerritory([](C_MANTerritory& territory) { territory.MoveUnitsToAirfieldOrDestroy(); });
    CMANTurnSteps::Record("RebuildAllArmyIndexes");
    if (CMANGlobeTerritories::IsCreated()) CMANGlobeTerritories::GetInstancePtr()->RebuildArmyIndexes();
    CMANTurnSteps::Record("CheckArmiesStay");

    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    CMANFactionManager* factions = Factions();
    const int player = factions->GetPlayerFactionIndex();
    ForEachTerritory([&](C_MANTerritory& territory) {
        // Copied: a retreat or a deletion changes the territory's list.
        std::vector<std::shared_ptr<CMANArmy>> listed;
        for (const auto& handle : territory.GetUnits())
            if (auto army = handle.lock()) listed.push_back(std::move(army));
        for (const auto& army : listed) {
            // An army in the copied list may have been deleted or have gone elsewhere while an
            // earlier one was handled; it is then no longer this territory's concern.
            if (armies->IsQueuedForDeletion(army.get()) || army->GetTerritId() != territory.GetId()) continue;
            const bool mayStay = army->MayEnterTerritory(&territory);
            // An air army that has the right to be here but finds no airfield counts as one that
            // may not stay.
            const bool stranded = army->IsAirArmy() && !territory.HasAirfield() && mayStay;
            // Leaves alone an army that neither carries the check flag nor is Vorodan, and one
            // that may stay and is not stranded. For example, a flagged ground army in a territory
            // it may enter just loses its flag, while a flagged air army there without an airfield
            // has to retreat.
            if (!(army->GetCheckStay() || army->IsVorodan()) || (mayStay && !stranded)) {
                army->SetCheckStay(false);
                continue;
            }
            const CMANFaction* owner = factions->GetFaction(army->GetNation());
            if (army->TryRetreating(owner != nullptr && owner->IsLocalPlayer())) {
                army->SetCheckStay(false);
                continue;
            }
            // The nation is noted before the army is deleted, as the messages below need it. The
            // player's own Vorodan army is deleted without these messages.
            const bool foreignHero = army->IsVorodan() && army->GetNation() != player;
            const int heroNation = army->GetNation();
            armies->DeleteArmy(army.get());
            if (!foreignHero) continue;
            // The news entry appears only if the player owns the territory, while the alert is
            // queued wherever a foreign Vorodan army is lost. Its text id is the base plus the
            // nation, and a territory without data gives an empty name.
            if (player >= 0 && territory.GetOwner() == player) Services().PostNews(kNewsHeroDestroyed, heroNation, -1);
            const TF_MANTerritory* data = territory.GetData();
            const char* name = data != nullptr ? CTexto::GetInstancePtr()->GetText(data->idTxtName) : "";
            Services().QueueAlert(CTexto::GetInstancePtr()->FormatText(kHeroLostAlertText + heroNation, {name}));
        }
    });
    CMANTurnSteps::Record("ResetCandidates");
    if (CCharacterManager::IsCreated()) CCharacterManager::GetInstancePtr()->Reset(false);
    m_phase = kPhaseWaitWorld;
}

// ---- Economy and date step ----------------------------------------------------------------------

void CMANTurn::EndTurnEconomy() {
    CMANFactionManager* factions = Factions();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    // Steps 1 to 9 (army step, territory passes, faction refresh and accounts, bankruptcy and
    // petroleum warnings) are the faction manager's economy loops; they close on today's date.
    factions->RunEconomyPhase(CMANFaction::TurnDate{m_day, m_month, m_year});

    CMANTurnSteps::Record("AdvanceDate");
    // The accounts above close on the week that has passed; the rest of the method, including the
    // score's year test, sees the new date. A turn played on 1 September 1939 is closed under that
    // date and the next one begins on 8 September.
    ++m_turnNumber;
    AdvanceDate();
    RebuildDateText();

    // Armies whose units are all dead go.
    CMANTurnSteps::Record("DeleteDeadArmies");
    for (int id = 0; id < kArmySlots; ++id) {
        const auto army = armies->GetArmy(id);
        if (!army || !army->IsAlive() || armies->IsQueuedForDeletion(army.get())) continue;
        army->UpdateAliveState();
        // One unit with life above 0 keeps the army. An army with no units, or with nothing but
        // empty slots, counts as dead and is deleted as well.
        bool living = false;
        for (const auto& unit : army->GetUnits())
            if (unit && unit->GetLife() > 0.0f) living = true;
        if (!living) armies->DeleteArmy(army.get());
    }
    CMANTurnSteps::Record("UpdatePlayerPresence");
    ForEachTerritory([](C_MANTerritory& territory) { territory.UpdatePlayerPresence(false); });

    CMANTurnSteps::Record("PurgeDeletedArmies");
    // Runs after the dead armies were marked and before visibility, ranks and transport are worked
    // out, so that those passes deal with the armies that remain.
    armies->PurgeDeletedArmies();
    armies->UpdateArmiesVisibility();
    armies->RefreshArmyRanks();
    armies->UpdateTransportedArmies(-1);
    armies->ResetRestPositions();
    armies->ResetUnitOrigins();
    if (FogOfWar()) armies->ApplyArmiesAlpha(true);

    // The date has already advanced, so a week that crosses from the last scored year into the
    // next is not scored. CheckEndOfGame uses the same year for the time limit.
    if (m_year <= kLastScoredYear) {
        CMANTurnSteps::Record("UpdateTurnScore");
        Services().UpdateTurnScore();
    }

    CMANTurnSteps::Record("ResetFinishedMoves");
    armies->ResetFinishedMoves();
    armies->ApplyArmiesTurnRecovery();
    CMANTurnSteps::Record("UpdateFactions");
    AI::CMANWorldState::Get().UpdateFactions();

    if (Services().IsNetworkGame()) Services().BeginTurnExchange();
    m_phase = kPhaseEndOfGame;
}

// ---- End of game --------------------------------------------------------------------------------

void CMANTurn::CheckEndOfGame() {
    CMANTurnSteps::Record("CheckEndOfGame");
    ICampaignTurnServices& services = Services();
    CMANFactionManager* factions = Factions();
    services.SetMouseCursor(kCursorNormal);
    bool won = false;
    const bool decided = factions->CheckVictory(won);
    // The time limit counts only while the game is undecided. This branch leaves the player's turn
    // flag clear, so the next frame runs the time-limit phase, which sets it.
    if (!decided && m_year > kLastScoredYear && !m_continuedAfterTimeLimit) {
        services.PostNews(kNewsTimeLimit, -1, -1);
        m_phase = kPhaseTimeLimit;
    } else {
        bool wonAgain = false;
        const int player = factions->GetPlayerFactionIndex();
        // Once a host has been shown its defeat, m_networkResultShown keeps every later turn on
        // this ordinary path, so the game goes on for the others without repeating the result. The
        // posted flag is cleared here, so a later victory is announced again.
        if (m_networkResultShown || !factions->CheckVictory(wonAgain)) {
            m_resultNewsPosted = false;
            services.ShowTurnReport();
            m_phase = kPhasePlayerTurn;
        } else if (wonAgain) {
            // The flag keeps the victory news from being posted again while the result stands. It
            // is a registered field.
            if (!m_resultNewsPosted) {
                services.PostNews(kNewsVictory, player, -1);
                m_resultNewsPosted = true;
            }
            m_phase = kPhaseDecided;
        } else {
            services.ClearNews();
            const CMANFaction* faction = factions->GetPlayerFaction();
            // The news about the Vorodan army goes ahead of the defeat news, and also appears when
            // there is no player faction to ask.
            if (faction == nullptr || !faction->GetVorodanArmy()) services.PostNews(kNewsDefeatNoHero, player, -1);
            services.PostNews(kNewsDefeat, player, -1);
            m_phase = kPhaseDecided;
            if (services.IsNetworkGame() && services.IsNetworkServer()) m_networkResultShown = true;
        }
        m_playerTurn = true;
    }
    // Taking the count also starts it afresh, so each sequence reports its own changes. The set-up
    // and load methods take it and drop the result for that reason.
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANTurn::CheckEndOfGame", "Territories that changed owner on the way to turn %d: %d",
           m_turnNumber, C_MANTerritory::TakeOwnerChangeCount());
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANTurn::CheckEndOfGame", "The player's turn %d begins (%s)", m_turnNumber,
           GetDateText());
    // Called on each outcome, including the time limit, where the player does not have the turn
    // yet. The number is that of the new turn, since EndTurnEconomy has already raised it.
    if (const std::function<void(int)>& ended = TurnEndHook()) ended(m_turnNumber);
    RestoreCameraView();
    services.PostAdvisorMessage(kAdvisorTurnDone, 1, 1, 0);
    PostAdvisorHints();
    services.RestartAdvisorCycle();
}

void CMANTurn::PostAdvisorHints() {
    ICampaignTurnServices& services = Services();
    const CMANFaction* faction = Factions()->GetPlayerFaction();
    if (faction == nullptr) return;
    const float credits = faction->GetCredits();
    // Both bounds are excluded: 599 credits bring the hints, while 600, 0 or a debt do not. The
    // hint 21016 needs some raw material in stock, and 21018 needs automatic research to be on.
    if (credits > 0.0f && credits < 600.0f) {
        bool anyRawMaterial = false;
        for (int material = 0; material < CMANFaction::kRawMaterialCount; ++material)
            if (faction->GetRawMaterialAmount(material) > 0) anyRawMaterial = true;
        for (int text : {21013, 21014, 21015}) services.PostAdvisorMessage(text, 1, 1, 2);
        if (anyRawMaterial) services.PostAdvisorMessage(21016, 1, 1, 2);
        services.PostAdvisorMessage(21017, 1, 1, 2);
        if (faction->IsGlobalAutomaticTechResearch()) services.PostAdvisorMessage(21018, 1, 1, 2);
        services.PostAdvisorMessage(21019, 1, 1, 2);
    }
    const int recorded = services.GetScoreTurnCount();
    // These hints belong to the early campaign, from 2 to 9 recorded turns. The research hint
    // further down starts at 4 and also needs an empty queue and credits above 0.
    if (recorded >= 2 && recorded <= 9) {
        services.PostAdvisorMessage(21043, 1, 1, 0);
        services.PostAdvisorMessage(21042, 1, 1, 1);
    }
    if (recorded >= 4 && recorded <= 9 && faction->GetResearchQueue().empty() && credits > 0.0f)
        services.PostAdvisorMessage(21034, 1, 1, 0);
    if (CountMainRelations(*faction, 3) > 2 && CountMainRelations(*faction, 0) == 0) services.PostAdvisorMessage(21098, 1, 0, 2);
    if (CountRelations(*faction, 3) >= 7 && CountRelations(*faction, 2) == 0) services.PostAdvisorMessage(21099, 1, 0, 2);
    // Looks for one land territory of the player with a sea neighbour and stops at the first. Sea
    // territories the player holds do not count, and a neighbour id without a territory is passed
    // over. Holding no land at all also brings the hint.
    bool coast = false;
    for (const C_MANTerritory* territory : faction->GetTerritories()) {
        if (territory == nullptr || territory->IsSeaTerritory()) continue;
        for (int k = 0; k < territory->GetNumNeighbours() && !coast; ++k) {
            const C_MANTerritory* next = Territory(territory->GetNeighbour(k));
            coast = next != nullptr && next->IsSeaTerritory();
        }
        if (coast) break;
    }
    if (!coast) services.PostAdvisorMessage(21105, 1, 0, 0);
}

// Resumes play after a result or the time limit. Setting the player's phase matters as much as the
// flag: it is what lets Control start a new sequence when this turn ends.
void CMANTurn::OnContinueAfterGameOver(const char* window) {
    Services().ShowTurnReport();
    m_phase = kPhasePlayerTurn;
    m_playerTurn = true;
    if (window != nullptr) Services().HideWindow(window);
}

void CMANTurn::OnLeaveAfterGameOver(const char* window) {
    // Parks the machine in the decided phase, so that no new sequence starts on a local game while
    // the exit is under way.
    m_phase = kPhaseDecided;
    if (window != nullptr) Services().HideWindow(window);
    Services().RequestExit();
}

// ---- Campaign start and load --------------------------------------------------------------------

void CMANTurn::InitNewCampaign() {
    ICampaignTurnServices& services = Services();
    CMANFactionManager* factions = Factions();
    C_MANTerritory::TakeOwnerChangeCount();  // the start owners are no change
    m_networkResultShown = false;
    m_continuedAfterTimeLimit = false;
    m_timing = false;
    m_hold = false;
    m_turnNumber = 0;
    // The player moves first. The phase already stands at the start of a sequence, so ending the
    // first turn goes straight into it, without passing through the player's phase and its
    // autosave.
    m_playerTurn = true;
    m_phase = kPhaseNetworkSend;

    // Sets the nation's start date, or returns false and leaves the date alone for any other
    // number, such as a player index of -1. The local game then falls back to 1 September 1939.
    const auto startOf = [this](int nation) {
        switch (nation) {
            case 0: case 4: case 6: SetDate(1, 9, 1939); return true;
            case 1: case 3: SetDate(7, 12, 1941); return true;
            case 2: SetDate(10, 6, 1940); return true;
            case 5: SetDate(22, 6, 1941); return true;
            default: return false;
        }
    };
    if (C_Config::GetInstancePtr()->HISTORIC_RIGOR != 0) {
        SetDate(1, 9, 1939);
    } else if (services.IsNetworkGame()) {
        // The first nation in this order that a player took decides.
        for (int nation : {1, 3, 5, 2, 0, 6, 4})
            if (services.IsNationPlayed(nation) && startOf(nation)) break;
    } else if (!startOf(factions->GetPlayerFactionIndex())) {
        SetDate(1, 9, 1939);
    }
    RebuildDateText();
    // Kept apart from the running date, because GrantStartTechnologies at the end of the set-up
    // works from the start date. These must be copied after the date is chosen.
    m_startDay = m_day;
    m_startMonth = m_month;
    m_startYear = m_year;

    ForEachFaction([](int, CMANFaction& faction) { faction.CountRawMaterials(); });
    ForEachTerritory([](C_MANTerritory& territory) {
        territory.SetStartTaxRate();
        territory.UpdateBuildableUnits();
        territory.UpdateBuildableBuildings();
    });
    factions->RefreshAllFactions(true);
    UpdateStateTracker();
    factions->UpdatePetroleumStocks();
    // The accounts are closed once on the start date, before any turn is played, so each faction
    // has an economy record when the player first acts.
    const CMANFaction::TurnDate today{m_day, m_month, m_year};
    ForEachFaction([&today](int, CMANFaction& faction) { faction.CloseTurnEconomy(today); });
    CMANArmyManager::GetInstancePtr()->UpdateArmiesVisibility();
    AI::CMANWorldState::Get().UpdateFactions();
    services.ClearTurnReport();

    m_resultNewsPosted = false;
    GrantStartTechnologies();
}

void CMANTurn::GrantStartTechnologies() {
    // A campaign that starts in 1939 grants nothing; a later one passes its start date on, so the
    // set-up must have stored that date first.
    if (m_startYear == 1939) return;
    Factions()->GrantStartTechnologies(CMANFaction::TurnDate{m_startDay, m_startMonth, m_startYear});
}

void CMANTurn::InitAfterLoad() {
    m_timing = false;
    C_MANTerritory::TakeOwnerChangeCount();  // the saved owners are no change
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    // The rank refresh below chooses each army's leader again, which turns it to the leader's rest
    // heading; the headings were saved and stand.
    std::vector<std::pair<float, float>> headings(kArmySlots);
    for (int id = 0; id < kArmySlots; ++id)
        if (const auto army = armies->GetArmy(id)) headings[id] = {army->GetHeading(), army->GetTargetHeading()};
    // The saved units keep their object ids; the counter the next unit takes its id from goes
    // past all of them, so no two units share an id after a load (the counter is not saved).
    std::int32_t nextObjectId = CMANBaseObject::GetObjectCounter();
    for (int id = 0; id < kArmySlots; ++id) {
        const auto army = armies->GetArmy(id);
        if (!army) continue;
        for (const auto& unit : army->GetUnits())
            if (unit && unit->GetObjectId() >= nextObjectId) nextObjectId = unit->GetObjectId() + 1;
    }
    CMANBaseObject::SetObjectCounter(nextObjectId);
    ForEachTerritory([](C_MANTerritory& territory) {
        territory.UpdateBuildableUnits();
        territory.UpdateBuildableBuildings();
    });
    // What a saved game does not hold is rebuilt; the saved economy record and the before-turn
    // snapshot stand as they were saved (taken again, they would move with whatever changed
    // since the turn began).
    ForEachFaction([](int, CMANFaction& faction) { faction.RefreshAfterLoad(); });
    RebuildDateText();
    // The tracker is not saved: it starts again from the loaded holdings, so what the discarded
    // new-campaign set-up held and the saved game does not is no loss and raises no alert.
    CMANFactionStateTracker::GetInstancePtr()->Init();
    UpdateStateTracker();
    ForEachFaction([](int, CMANFaction& faction) { faction.ClearTurnTerritoryLists(); });

    armies->UpdateArmiesVisibility();
    armies->RefreshArmyRanks();
    armies->UpdateTransportedArmies(-1);
    if (FogOfWar()) armies->ApplyArmiesAlpha(true);
    AI::CMANWorldState& world = AI::CMANWorldState::Get();

    // Every army on the globe is listed in its territory again and takes back the square it was
    // saved on (the squares' taken flags are not saved); orders in flight are not resumed after a
    // load. Nothing saved changes otherwise, so saving again gives the same bytes.
    for (int id = 0; id < kArmySlots; ++id) {
        const auto army = armies->GetArmy(id);
        // Transported armies have no square of their own to take back, and those awaiting deletion
        // must not be listed again.
        if (!army || army->IsTransported() || armies->IsQueuedForDeletion(army.get())) continue;
        C_MANTerritory* territory = Territory(army->GetTerritId());
        if (territory == nullptr) continue;
        // Taken out before being put back, so an army that is already listed does not appear
        // twice. Its path and destination are dropped in between, so RestoreArmy places an army
        // that has no order.
        territory->RemoveArmy(army);
        Services().ClearPathMarkers(id);
        if (army->HavePath()) army->DropPath();
        army->SetDestination(-1);
        territory->RestoreArmy(army);
    }
    // Has to come after the rank refresh and the placing above, as a heading set earlier could be
    // turned again.
    for (int id = 0; id < kArmySlots; ++id)
        if (const auto army = armies->GetArmy(id)) army->RestoreHeadings(headings[id].first, headings[id].second);
    // The campaign AI's maps and army resources are not saved: laid again from the loaded armies.
    world.RebuildArmies();
    world.UpdateFactions();
    // Visibility and fog are worked out a second time, because the armies have been placed in
    // their territories since the first pass.
    armies->UpdateArmiesVisibility();
    if (FogOfWar()) armies->ApplyArmiesAlpha(true);
}

// ---- Camera and interface -----------------------------------------------------------------------

void CMANTurn::SaveCameraView() {
    // Filled with the stored view first, and written back only if the service reports one; without
    // a camera the earlier view stays.
    float view[3] = {m_savedView[0], m_savedView[1], m_savedView[2]};
    if (Services().GetCameraView(view)) m_savedView = {view[0], view[1], view[2]};
}

void CMANTurn::RestoreCameraView() {
    const float view[3] = {m_savedView[0], m_savedView[1], m_savedView[2]};
    Services().SetCameraView(view);
}

// Null whenever the cursor is not on an existing territory, as after the moves are finished.
C_MANTerritory* CMANTurn::GetTurnTerritory() const { return Territory(m_territoryCursor); }

void CMANTurn::RenderBattleScene() {
    if (Services().IsBattlePresentation()) Services().RenderBattleScene();
}

void CMANTurn::RefreshArmyMarkers() { Services().RefreshArmyMarkers(); }
