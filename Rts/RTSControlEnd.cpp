// The end of a battle: the mission script's poll, the countdown's strength rule, the pause box's
// abandon, the result with its voice and the end text.
#include <algorithm>

#include "Comun/MANRTSBattleData.h"
#include "Comun/Texto.h"
#include "Engine/Render/Video.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

// Decides when a battle is over and with what result, then announces it. CheckBattleOver and
// CheckBattleOverInStep lead to PollBattleEnd, which asks the script and otherwise may let
// EvaluateByStrength compare the armies. EndBattle(1), EvaluateByStrength and AbandonBattle meet
// in FinishBattle, which stores the result, writes the units back and sets m_battleOver to 1. That
// flag is the shared guard: the checks return early on it, DrawEndText draws nothing without it,
// and IsEndMessageOver counts real time from the m_endTime stored with it.
int C_RTSControl::VoiceOfDegree(int degree) {
    switch (degree) {
        case 4: return 422;
        case 6: return 421;
        case 8: return 420;
        case 10: return 419;
        case 12: return 423;
        // Zero means nothing to say, and SetBattleResult then plays no voice. The degree 3 of an
        // abandoned battle ends here.
        default: return 0;
    }
}

// Each field is checked on its own, so an unknown degree does not discard a valid winner.
BattleResult C_RTSControl::SanitizeResult(const BattleResult& result, const std::vector<int>& sides) {
    BattleResult clean = result;
    if (!IsBattleResultDegree(clean.victoryDegree)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::SanitizeResult", "Grado de resultado desconocido %d: sin resultado",
               clean.victoryDegree);
        clean.victoryDegree = BATTLE_NO_RESULT;
    }
    const auto judged = [&sides](int side) { return std::find(sides.begin(), sides.end(), side) != sides.end(); };
    if (!judged(clean.fightingSideWinner)) {
        // A winner of -1 is the normal way to say nobody won, so it is not logged.
        if (clean.fightingSideWinner != -1)
            ZR_LOG(LOG_LEVEL_ERROR, "C_RTSControl::SanitizeResult", "Bando ganador desconocido %d",
                   clean.fightingSideWinner);
        clean.fightingSideWinner = -1;
    }
    if (!judged(clean.heroicSide)) clean.heroicSide = -1;
    return clean;
}

// Side 1 attacks and side 0 defends. The attackers need more than nine tenths of the total
// strength: 95 of 100 gives winner 1, 80 of 100 gives winner 0. Degree 6 goes with the player's
// side winning and 8 with it losing. A total of zero skips the division and leaves the defenders
// the winners.
BattleResult C_RTSControl::StrengthResult(float attackers, float total, bool playerAttacks) {
    const bool high = total > 0.0f && attackers / total > 0.9f;
    if (playerAttacks) return high ? BattleResult{6, 1, -1} : BattleResult{8, 0, -1};
    return high ? BattleResult{8, 1, -1} : BattleResult{6, 0, -1};
}

void C_RTSControl::CheckBattleOver() {
    if (m_battleOver == 1 || Services().IsNetworkGame()) return;
    const std::int32_t clock = GetContextTime(TIME_CONTEXT_BATTLE);
    // The unsigned cast turns a clock that has gone back into a huge difference, so the poll runs
    // at once instead of waiting for the clock to catch up.
    if (static_cast<std::uint32_t>(clock - m_lastEvaluationTime) <= m_evaluationInterval) return;
    m_lastEvaluationTime = clock;
    PollBattleEnd();
}

// Polls without waiting for the interval, but restarts it, so CheckBattleOver does not ask again
// straight away.
void C_RTSControl::CheckBattleOverInStep() {
    if (m_battleOver == 1 || GetTimeContext() != TIME_CONTEXT_BATTLE) return;
    m_lastEvaluationTime = GetContextTime(TIME_CONTEXT_BATTLE);
    PollBattleEnd();
}

void C_RTSControl::PollBattleEnd() {
    if (Services().CallIsBattleOver(0) == 1) {
        EndBattle(1);
        return;
    }
    // Leftovers that cannot touch each other would wait for the countdown: it is decided now, as
    // the countdown's end would decide it. Only once the battle runs: the deployment fires nothing.
    if (GetTimeContext() != TIME_CONTEXT_BATTLE || Services().CanAnyUnitHurtAnEnemy()) return;
    ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::PollBattleEnd", "No unit left can hurt an enemy: the battle is decided by strength");
    EvaluateByStrength();
}

// Does not test whether the battle is already over: a second call with 1 would finish it again, so
// the polling callers check m_battleOver beforehand. Values other than 1 only change the flag.
void C_RTSControl::EndBattle(int over) {
    if (over == 1) FinishBattle(kResultFromScript, nullptr);
    m_battleOver = over;
}

// Every way to the end passes here once. The result comes from the script, or is given (the
// strength rule, an abandon): a given result is the only one stored and voiced.
void C_RTSControl::FinishBattle(EResultSource source, const BattleResult* given) {
    m_endTime = GetLastRealTime();
    // Only the script's answer is sanitized. A given result is copied as it stands, so the pointer
    // must not be null for kResultGiven but need not outlive the call.
    const BattleResult result = source == kResultFromScript
                                    ? SanitizeResult(Services().CallEvaluateBattle(BattleResult{3, -1, -1}),
                                                     GetFightingSides())
                                    : *given;
    SetBattleResult(result);
    ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::FinishBattle", "The battle ends: degree %d, winning side %d",
           result.victoryDegree, result.fightingSideWinner);
    Services().WriteBackUnits();
    // The length is measured on the battle clock, in thousandths of a second, unlike m_endTime,
    // which is real time.
    const std::int32_t battleTime = GetContextTime(TIME_CONTEXT_BATTLE) - m_battleStartTime;
    CMANRTSBattleData::GetInstancePtr()->SetBattleTime(battleTime);
    ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::FinishBattle", "The battle lasted %.1f battle-seconds",
           static_cast<double>(battleTime) / 1000.0);
    m_previousViewState = 2;
    m_viewState = 3;
    m_transitionProgress = 0.0f;
    m_playerPaused = false;
    m_pauseTransition = false;
    // Set here as well as in EndBattle, because the strength rule and an abandon do not pass
    // through EndBattle.
    m_battleOver = 1;
}

void C_RTSControl::SetBattleResult(int degree, int winner, int heroic) {
    m_victoryDegree = degree;
    m_fightingSideWinner = winner;
    m_heroicSide = heroic;
    CMANRTSBattleData::GetInstancePtr()->SetResult(degree, winner, heroic);
    if (const int voice = VoiceOfDegree(degree)) Services().PlayVoice(voice);
}

// Negative sides and repeats are dropped. With at most one side other than 0 the answer is the
// fixed pair {0, 1}, even for an empty list: sides 0 and 2 give {0, 1}, while 2, 0 and 1 give {0,
// 1, 2}.
std::vector<int> C_RTSControl::GetFightingSides() const {
    std::vector<int> sides;
    for (const T_BattleSide& side : m_sides)
        if (side.side >= 0 && std::find(sides.begin(), sides.end(), side.side) == sides.end()) sides.push_back(side.side);
    const auto others = std::count_if(sides.begin(), sides.end(), [](int side) { return side != 0; });
    if (others <= 1) return {0, 1};
    std::sort(sides.begin(), sides.end());
    return sides;
}

float C_RTSControl::GetSideStrength(int fightingSide) const {
    const std::vector<int> judged = GetFightingSides();
    const bool twoSided = judged.size() == 2 && judged[0] == 0 && judged[1] == 1;
    float sum = 0.0f;
    for (const T_BattleSide& side : m_sides) {
        // In a two-sided battle any nonzero side counts as side 1, to match the fixed pair of
        // GetFightingSides. Otherwise the numbers must be equal.
        const bool on = twoSided ? (side.side != 0) == (fightingSide != 0) : side.side == fightingSide;
        if (on) sum += Services().GetArmyStrength(side.army);
    }
    return sum;
}

void C_RTSControl::EvaluateByStrength() {
    if (m_battleOver == 1) return;
    const std::vector<int> sides = GetFightingSides();
    const T_BattleSide* player = GetPlayerSide();
    BattleResult result;
    if (sides.size() <= 2) {
        const float attackers = GetSideStrength(1);
        const float total = attackers + GetSideStrength(0);
        // Without a player the result is told as the defenders would see it.
        result = StrengthResult(attackers, total, player != nullptr && player->side != 0);
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::EvaluateByStrength", "Fin de la cuenta atras: %.1f de %.1f, grado %d",
               attackers, total, result.victoryDegree);
    } else {
        // Each side its own army: the strongest wins (the lowest side of equals); the result is
        // told from the player's side, or the defenders' without a player.
        float total = 0.0f, best = -1.0f;
        int winner = sides.front();
        for (const int side : sides) {
            const float strength = GetSideStrength(side);
            total += strength;
            // The strict comparison over ascending sides leaves a tie to the lower one: strengths
            // 40, 70 and 70 for sides 0, 1 and 2 make side 1 the winner. Starting best at -1 lets
            // a side of zero strength be chosen too.
            if (strength > best) best = strength, winner = side;
        }
        const int told = player != nullptr ? player->side : 0;
        result = BattleResult{winner == told ? BATTLE_MINOR_VICTORY : BATTLE_MINOR_DEFEAT, winner, -1};
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSControl::EvaluateByStrength",
               "Fin de la cuenta atras: bando %d con %.1f de %.1f, grado %d", winner, best, total, result.victoryDegree);
    }
    FinishBattle(kResultGiven, &result);
}

void C_RTSControl::AbandonBattle() {
    if (m_battleOver == 1) return;
    // An abandoned battle has no result, whatever the script would say.
    const BattleResult none{3, -1, -1};
    FinishBattle(kResultGiven, &none);
    if (GetTimeContext() != TIME_CONTEXT_BATTLE) m_phaseAdvanceRequested = true;
}

// A forced message counts as over even while the battle still runs. Otherwise the real time since
// the end must exceed m_endMessageTime.
bool C_RTSControl::IsEndMessageOver() const {
    if (m_endMessageForced) return true;
    return m_battleOver == 1 && static_cast<std::uint32_t>(GetLastRealTime() - m_endTime) > m_endMessageTime;
}

void C_RTSControl::DrawEndText() {
    if (m_battleOver != 1) return;
    const C_Video* video = C_Video::PeekInstance();
    if (video == nullptr) return;
    const int w = video->GetWidth();
    const int h = video->GetHeight();
    const float hf = static_cast<float>(h);
    // The degree itself is the text's number. The side margins are a tenth of the height, not of
    // the width: at 1024 by 768 the text runs from 76 to 947.
    Services().DrawCentredText(CTexto::GetInstancePtr()->GetText(m_victoryDegree), static_cast<int>(hf * 0.078125f),
                               static_cast<int>(0.1f * hf), static_cast<int>(hf * 0.41666666f),
                               static_cast<int>(static_cast<float>(w) - 0.1f * hf), h);
}
