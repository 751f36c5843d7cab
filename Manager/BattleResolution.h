// The automatic resolution of a campaign battle: a duel simulation in which every weapon of every
// battle unit fires on its own reload clock. It works on the hand-over record's unit entries in
// place and draws only from the generator it is given, in a fixed order, so that two peers with the
// same generator words resolve a battle alike.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Manager/BattleEventHeap.h"

class CMANBattle;

using TBattleUnitEntry = CMANRTSBattleData::CUnitData;
using TBattleSideList = std::vector<TBattleUnitEntry*>;

// One weapon's next shot. Times are 64-bit: reload additions of level bombers reach millions of
// ms, and a sum past 2^31 must not come out first.
struct TAutomaticBattleEvent {
    std::uint64_t time = 0;
    std::int32_t side = 0;  // 0 defender, 1 attacker
    std::int32_t model = -1;
    TBattleUnitEntry* shooter = nullptr;
    std::int32_t weapon = -1;
    std::int32_t slot = 0;  // place in the model's weapon list; 0 is the main weapon
    std::int32_t nation = 0;
};

// A decided (or undecided, degree 3) battle: degree told from the viewpoint side, winner 1
// attackers / 0 defenders / -1 none, heroic side the winner's of a heroic victory else -1.
struct TAutomaticBattleOutcome {
    std::int32_t degree = 3;
    std::int32_t winner = -1;
    std::int32_t heroicSide = -1;
    std::uint64_t time = 0;
};

// An optional observer of every shot, for traces: called after the target choice and hit roll.
struct TAutomaticShotTrace {
    std::uint64_t time = 0;
    const TBattleUnitEntry* shooter = nullptr;
    const TBattleUnitEntry* target = nullptr;  // null: no eligible target
    std::int32_t weapon = -1;
    bool lucky = false;
    bool fired = false;  // in range or lucky
    bool hit = false;
    float lifeLost = 0.0f;
};
using AutomaticShotObserver = void (*)(void* context, const TAutomaticShotTrace& shot, const CRandomizer& generator);

// What one resolution reads of the campaign besides the record, gathered once before the first
// shot: the sides' nations, the battle's special weapon and territory, the side multipliers and
// the nations' combat bonuses.
struct TAutomaticBattleSetup {
    static constexpr int kNations = 47;
    static constexpr int kBonuses = 20;

    std::vector<std::int32_t> attackers;  // campaign nation ids, in the battle's order
    std::vector<std::int32_t> defenders;
    std::int32_t specialWeapon = 0;  // 0 none, 1 V-1, 2 V-2, 3 atomic bomb
    bool radarStation = false;       // the territory has a building of kind 13
    float attackerMultiplier = 1.0f;  // mA
    float defenderMultiplier = 1.0f;  // mD
    bool attackerViewpoint = false;   // P: an attacking nation is the local human player
    // By nation id: its combat bonus multipliers (1.0 for a nation without a faction), and
    // whether it stands in status 0 with the territory's owner.
    std::array<std::array<float, kBonuses>, kNations> bonuses{};
    std::array<bool, kNations> alliedWithOwner{};
    // When set, each side's entries in firing order with their campaign nations, instead of every
    // entry of each nation's record entry: campaign nations above 7 share entry 7, and only the
    // battle knows which of its entries are whose.
    struct TSideEntry {
        TBattleUnitEntry* entry = nullptr;
        std::int32_t nation = 0;
    };
    bool explicitSides = false;
    std::vector<TSideEntry> sideEntries[2];  // 0 defenders, 1 attackers
    // Sees every shot, for traces; null in the game.
    AutomaticShotObserver observer = nullptr;
    void* observerContext = nullptr;

    TAutomaticBattleSetup();
    float Bonus(int nation, int index) const {
        return nation >= 0 && nation < kNations && index >= 0 && index < kBonuses ? bonuses[nation][index] : 1.0f;
    }
};

// The setup of a battle from the campaign's factions, territories and difficulty. Nations without
// a faction keep bonuses of 1.0 and count as computer players.
TAutomaticBattleSetup MakeAutomaticBattleSetup(const std::vector<std::int32_t>& attackers,
                                               const std::vector<std::int32_t>& defenders, std::int32_t territory,
                                               std::int32_t specialWeapon);
// mA and mD for the difficulty level when one side only has a player.
void SetAutomaticBattleMultipliers(TAutomaticBattleSetup& setup, bool attackerPlayer, bool defenderPlayer,
                                   int difficulty);

// The degree of a battle won by winner (1 attackers, 0 defenders), seen from viewpointSide.
TAutomaticBattleOutcome GetAutomaticBattleDegree(float SA0, float SD0, float SA, float SD, int viewpointSide,
                                                 int winner);
// The flight test: true while the side holds.
bool IsSideHolding(const TBattleSideList& side, float factor);
// The outcome evaluation before every shot; degree 3 means the fight goes on.
TAutomaticBattleOutcome CMANBattleResolutionRound(CRandomizer& generator, int nA0, int nD0,
                                                  const TBattleSideList& attackers, const TBattleSideList& defenders,
                                                  bool attackerViewpoint, float SA0, float SD0, float SA, float SD);
// The same with the sides' sums of entry levels given, so that the simulation need not walk both
// lists before every shot; the sums must be those of the lists.
TAutomaticBattleOutcome CMANBattleResolutionRound(CRandomizer& generator, int nA0, int nD0,
                                                  const TBattleSideList& attackers, const TBattleSideList& defenders,
                                                  bool attackerViewpoint, float SA0, float SD0, float SA, float SD,
                                                  int attackerLevels, int defenderLevels);
// The flight test on a side's level sum and size.
bool IsSideHolding(int levelSum, std::size_t count, float factor);
// A weapon's reload delay for a model, in ms (the level bomber's addition draws once).
std::uint32_t GetAutomaticReloadTime(CRandomizer& generator, std::int32_t model, std::int32_t weapon);
// One hit of a weapon on a target: the target's life falls, the shooter gains experience. Returns
// the target's life lost (negative when its recovery outweighed the hit).
float ApplyAutomaticShot(CRandomizer& generator, const TAutomaticBattleSetup& setup, std::int32_t shooterNation,
                         TBattleUnitEntry& shooter, TBattleUnitEntry& target, std::int32_t weapon, std::int32_t side,
                         float damageFactor, float armourFactor);

// The unit table's class of a model (0 infantry, 1 vehicle, 2 aircraft, 3 bomb, 4 naval); -1 when
// the table has no such model.
std::int32_t GetAutomaticBattleModelClass(std::int32_t model);

// The whole simulation over the record's entries of the setup's nations, up to limit ms (0: the
// ordinary 1,000,000). Queue is any queue of TAutomaticBattleEvent with Push, Pop (earliest first)
// and Empty; the game uses CMANBattleEventHeap, whose order of equal times the draws depend on.
template <class Queue>
TAutomaticBattleOutcome RunAutomaticResolution(CRandomizer& generator, CMANRTSBattleData& record,
                                               const TAutomaticBattleSetup& setup, std::uint64_t limit, Queue& queue);

using CMANAutomaticBattleQueue = CMANBattleEventHeap<TAutomaticBattleEvent>;

// The same simulation over the game's queue.
TAutomaticBattleOutcome RunAutomaticResolution(CRandomizer& generator, CMANRTSBattleData& record,
                                               const TAutomaticBattleSetup& setup, std::uint64_t limit);

// One resolution of a campaign battle with the given generator: the setup from the campaign, the
// simulation over the record's entries, and the result (time, degree, winner, heroic side) left in
// the record. limit in ms, 0 meaning the ordinary 1,000,000.
TAutomaticBattleOutcome ResolveBattleAutomatically(CRandomizer& generator, const CMANBattle& battle,
                                                   CMANRTSBattleData& record, std::uint64_t limit);
// The battle's entries of each side, nation by nation in the side's order and, within a nation, in
// the order its units were written; false (nothing set) when the battle kept no entry ranges.
bool CollectAutomaticBattleSides(const CMANBattle& battle, CMANRTSBattleData& record, TAutomaticBattleSetup& setup);
// Stores an outcome in the record (a time past the record's 32 bits is held at its largest).
void StoreAutomaticBattleOutcome(CMANRTSBattleData& record, const TAutomaticBattleOutcome& outcome);

#include "Manager/BattleResolutionLoop.h"
