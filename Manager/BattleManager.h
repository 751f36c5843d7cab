// Campaign battle resolution: the scan for territories where armies of nations at war meet, the
// automatic resolution of a battle as a duel of shots, the hand-back of its outcome to the
// campaign (losses, experience, morale, retreat or destruction of the loser, conquest), and the
// damage a revolt does to foreign armies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Randomizer.h"
#include "Services/Singleton.h"

class CMANArmy;
class CMANBaseUnit;
class C_MANTerritory;

// One fighting unit of a battle: a campaign unit and the values the resolution changes.
struct TAutomaticBattleEntry {
    CMANBaseUnit* unit = nullptr;
    std::int32_t nation = 0;
    std::int32_t model = -1;
    std::int32_t unitClass = 0;  // 0 infantry, 1 vehicle, 2 aircraft, 3 bomb, 4 naval
    std::int32_t unitType = -1;
    float life = 0.0f;
    float experience = 0.0f;
    float morale = 100.0f;
    int Level() const { return static_cast<int>(experience * 0.01f); }
};

// The outcome of a battle: degree 3 none, 4 major victory, 6 minor victory, 8 minor defeat,
// 10 major defeat, 12 heroic victory, told from the viewpoint side; winner 1 attackers,
// 0 defenders, -1 none; the heroic side is the winner's side of a heroic victory, else -1.
struct TAutomaticBattleResult {
    std::int32_t degree = 3;
    std::int32_t winner = -1;
    std::int32_t heroicSide = -1;
    std::uint32_t time = 0;
};

// A battle found in a territory: the nations of both sides (defenders: the owner and the nations
// defending with it) and the fighting units, defenders first.
struct TCampaignBattle {
    std::int32_t territory = 0;
    std::vector<std::int32_t> attackers;
    std::vector<std::int32_t> defenders;
    std::vector<TAutomaticBattleEntry> attackerUnits;
    std::vector<TAutomaticBattleEntry> defenderUnits;
    std::vector<std::shared_ptr<CMANArmy>> armies;  // the armies taking part, by id
    TAutomaticBattleResult result;
};

class CMANBattleManager : public ISingleton<CMANBattleManager> {
public:
    static constexpr std::uint32_t kOrdinaryLimit = 1000000;
    static constexpr std::uint32_t kBombingRunLimit = 50000;
    static constexpr std::uint32_t kRetreatLimit = 65000;

    // The generator is seeded from the game generator, so a seeded game resolves the same way.
    CMANBattleManager();

    // Applies the outcome of the battle just fought to the campaign.
    void ApplyBattleResults(int first, int second, int third);
    int GetAppliedCount() const { return m_applied; }

    // ---- The scan of the battle phase
    void ResetSceneStep();
    // True when no territory holds a battle (the turn phase may go on); otherwise one battle was
    // resolved and applied, and false asks for another pass.
    bool ProcessNextBattle();
    // The battle of a territory, or null: land armies of two nations at war, both placed there,
    // neither out of battle this turn.
    std::unique_ptr<TCampaignBattle> BuildTerritoryBattle(C_MANTerritory& territory) const;
    // Resolves the battle: units' life and experience change in the entries, the result is set.
    void ResolveAutomatically(TCampaignBattle& battle, std::uint32_t limit);
    // Writes the entries back into the campaign units, removes the dead, sends the losers away
    // and lets the territory change owner.
    void ApplyResolvedBattle(TCampaignBattle& battle);
    // Raises the winners' best surviving unit to a hero.
    void PromoteHero(const TCampaignBattle& battle, const std::vector<std::int32_t>& winners);
    // Clears the out-of-battle marks of the turn.
    void EndBattlePhase();
    bool IsOutOfBattle(int armyId) const;

    // ---- Pieces of the resolution, public for their tests
    static TAutomaticBattleResult ResolutionRound(CRandomizer& generator, int nA0, int nD0,
                                                  const std::vector<TAutomaticBattleEntry*>& attackers,
                                                  const std::vector<TAutomaticBattleEntry*>& defenders,
                                                  bool attackerViewpoint, float SA0, float SD0, float SA, float SD);
    // The degree of a decided battle (winner 1 attackers, 0 defenders) seen from the viewpoint.
    static TAutomaticBattleResult GetAutomaticBattleDegree(float SA0, float SD0, float SA, float SD,
                                                           bool attackerViewpoint, int winner);
    static bool IsSideHolding(const std::vector<TAutomaticBattleEntry*>& side, float factor);

    // ---- Uprisings: the units of the foreign armies of the territory lose a share of life.
    void ApplyUprisingDamage(C_MANTerritory& territory, bool revolution);

    CRandomizer& GetRandomizer() { return m_generator; }
    int GetBattleCount() const { return m_battles; }
    int GetConquestCount() const { return m_conquests; }
    const TAutomaticBattleResult& GetLastResult() const { return m_lastResult; }

private:
    CRandomizer m_generator;
    int m_applied = 0;
    int m_battles = 0;
    int m_conquests = 0;
    std::int32_t m_step = 0;
    bool m_readyForNextBattle = true;
    float m_firstValue = 12.0f;
    std::vector<int> m_outOfBattle;  // army ids, sorted
    TAutomaticBattleResult m_lastResult;
};
