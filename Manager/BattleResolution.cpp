/*
 * Settles a battle by calculation instead of play, working on the unit entries of the hand-over
 * record. ResolveBattleAutomatically gathers the campaign's bonuses and alliances into a setup,
 * attaches each side's entries, runs the resolution and stores time, degree and winner back in the
 * record. The setup only borrows those entries, so the battle's units must have been written to
 * the record before and the record must outlive the run. Shots, reloads and the tests for a side
 * giving up draw from the generator passed in, so changing the number or order of draws changes
 * the result of a given sequence.
 */
#include "Manager/BattleResolution.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Manager/BattleManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANBattle.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Services/Log.h"

namespace battle_resolution {

constexpr std::int32_t kRadarStation = 13;
constexpr std::int32_t kTypeTacticalBomber = 28;
constexpr std::int32_t kTypeLevelBomber = 29;

// Turns a degree round for the other viewpoint: 4 with 10, 6 with 8. A heroic 12 becomes 10, and
// since 10 goes back to 4, turning twice does not restore it.
int MirrorDegree(int degree) {
    switch (degree) {
        case 4: return 10;
        case 6: return 8;
        case 8: return 6;
        case 10: return 4;
        case 12: return 10;
        default: return degree;
    }
}

// Also true for an empty side, which matters in CMANBattleResolutionRound once the attackers are
// gone.
bool AllAircraft(const TBattleSideList& side) {
    return std::all_of(side.begin(), side.end(),
                       [](const TBattleUnitEntry* e) { return GetAutomaticBattleModelClass(e->model) == kClassAircraft; });
}

// A reload factor of 0 or less (a table that leaves the key at 0) would have aircraft fire every
// millisecond for the whole battle: such a factor counts as 1, with one warning per key.
float ReloadFactor(float factor, const char* key) {
    if (factor > 0.0f && std::isfinite(factor)) return factor;
    static std::vector<const char*> warned;
    // Keys are compared by address and kept for good, so pass string literals.
    if (std::find(warned.begin(), warned.end(), key) == warned.end()) {
        warned.push_back(key);
        ZR_LOG(LOG_LEVEL_WARNING, "GetAutomaticReloadTime", "%s is %g; reloads use 1", key, static_cast<double>(factor));
    }
    return 1.0f;
}

bool IsShip(std::int32_t type) { return type == 32 || type == 33 || type == 34 || type == 35 || type == 37; }

}  // namespace battle_resolution

namespace br = battle_resolution;

// A factor of 1.0 is neutral: ApplyAutomaticShot uses only the distance from 1.
TAutomaticBattleSetup::TAutomaticBattleSetup() {
    for (auto& row : bonuses) row.fill(1.0f);
    alliedWithOwner.fill(false);
}

// Tilts the battle only when exactly one side has a player. With the player attacking, difficulty
// 0 gives k = -0.2 and multipliers of 1.2 against 0.8, difficulty 2 gives 1.0 for both, and
// difficulty 4 gives 0.8 against 1.2.
void SetAutomaticBattleMultipliers(TAutomaticBattleSetup& setup, bool attackerPlayer, bool defenderPlayer,
                                   int difficulty) {
    const float k = (static_cast<float>(difficulty) * 0.5f - 1.0f) * 0.2f;
    setup.attackerMultiplier = 1.0f;
    setup.defenderMultiplier = 1.0f;
    if (attackerPlayer && !defenderPlayer) {
        setup.attackerMultiplier = 1.0f - k;
        setup.defenderMultiplier = 1.0f + k;
    } else if (defenderPlayer && !attackerPlayer) {
        setup.attackerMultiplier = 1.0f + k;
        setup.defenderMultiplier = 1.0f - k;
    }
}

// Takes what the campaign can supply: without a territory there is no radar station and no owner,
// and without the faction manager the bonuses stay at 1 and nobody is allied with the owner.
TAutomaticBattleSetup MakeAutomaticBattleSetup(const std::vector<std::int32_t>& attackers,
                                               const std::vector<std::int32_t>& defenders, std::int32_t territory,
                                               std::int32_t specialWeapon) {
    TAutomaticBattleSetup setup;
    setup.attackers = attackers;
    setup.defenders = defenders;
    setup.specialWeapon = specialWeapon;
    const C_MANTerritory* where =
        CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territory) : nullptr;
    if (where != nullptr) {
        const auto& buildings = where->GetBuildings();
        setup.radarStation = buildings.size() > static_cast<std::size_t>(br::kRadarStation) &&
                             buildings[static_cast<std::size_t>(br::kRadarStation)] != nullptr;
    }
    const CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    if (factions == nullptr) return setup;
    const int owner = where != nullptr ? where->GetOwner() : -1;
    for (int nation = 0; nation < TAutomaticBattleSetup::kNations; ++nation) {
        const CMANFaction* faction = factions->GetFaction(nation);
        if (faction != nullptr)
            for (int index = 0; index < TAutomaticBattleSetup::kBonuses; ++index)
                setup.bonuses[nation][index] = faction->GetBonusFactor(index);
        setup.alliedWithOwner[nation] = owner >= 0 && factions->HasFactionStatus0(nation, owner);
    }
    const auto any = [factions](const std::vector<std::int32_t>& nations, bool local) {
        return std::any_of(nations.begin(), nations.end(), [&](std::int32_t n) {
            const CMANFaction* f = factions->GetFaction(n);
            return f != nullptr && (local ? f->IsLocalPlayer() : f->IsControledByOnePlayer());
        });
    };
    SetAutomaticBattleMultipliers(setup, any(attackers, false), any(defenders, false), CMANArmy::GetCampaignDifficulty());
    // The multipliers ask for any player, the viewpoint for the local one. If the local player is
    // not attacking, the result is seen from the defender's side.
    setup.attackerViewpoint = any(attackers, true);
    return setup;
}

std::int32_t GetAutomaticBattleModelClass(std::int32_t model) {
    const TF_RTSUnit* data = br::UnitData(model);
    return data != nullptr ? data->idclase : -1;
}

// Takes the strengths at the start (SA0, SD0) and now (SA, SD). Say the attacker wins with 400
// against 600, and 250 and 0 remain: it lost 150 of 750, a share of 0.2. It brought 0.4 of the
// total, under 0.75, and the loser's 0.6 exceeds 0.2, so the victory is heroic: 12 for the
// winner's viewpoint, 10 for the loser's.
TAutomaticBattleOutcome GetAutomaticBattleDegree(float SA0, float SD0, float SA, float SD, int viewpointSide,
                                                 int winner) {
    const float Sw0 = winner == 1 ? SA0 : SD0;
    const float Sl0 = winner == 1 ? SD0 : SA0;
    const float Lw = winner == 1 ? SA0 - SA : SD0 - SD;
    const float Ll = winner == 1 ? SD0 - SD : SA0 - SA;
    const float T = Sw0 + Sl0;
    // With no losses at all the loser's share of the losses is taken as 0.
    const float lossShare = (Lw + Ll) > 0.0f ? Lw / (Lw + Ll) : 0.0f;
    const bool heroic = T > 0.0f && Sw0 / T < 0.75f && Sl0 / T > lossShare;
    // The winner's loss as a share of what it brought: a sum of life points against 0.4 would make
    // nearly every victory major.
    const float lostShare = Sw0 > 0.0f ? Lw / Sw0 : 0.0f;
    const bool major = !heroic && lostShare > MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT;
    TAutomaticBattleOutcome outcome;
    outcome.winner = winner;
    if (viewpointSide == winner) outcome.degree = heroic ? 12 : (major ? 4 : 6);
    else outcome.degree = (heroic || major) ? 10 : 8;
    outcome.heroicSide = heroic ? winner : -1;
    return outcome;
}

namespace battle_resolution {
int LevelSum(const TBattleSideList& side) {
    int levels = 0;
    for (const TBattleUnitEntry* e : side) levels += e->GetLevel();
    return levels;
}
}  // namespace battle_resolution

bool IsSideHolding(const TBattleSideList& side, float factor) {
    return IsSideHolding(br::LevelSum(side), side.size(), factor);
}

// The limit slides with the average level: at level 5 it is the MIN constant, at level 0 the MAX
// one. With constants of 0.4 and 0.9, an average of 2.5 gives 0.4 + 2.5 * 0.2 * 0.5 = 0.65. An
// empty side counts as level 0, and a factor equal to the limit does not hold.
bool IsSideHolding(int levelSum, std::size_t count, float factor) {
    const float a = count == 0 ? 0.0f : static_cast<float>(levelSum) / static_cast<float>(count);
    const float minimum = MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT;
    const float maximum = MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT;
    const float limit = minimum - (5.0f - a) * 0.2f * (minimum - maximum);
    return factor > limit;
}

TAutomaticBattleOutcome CMANBattleResolutionRound(CRandomizer& generator, int nA0, int nD0,
                                                  const TBattleSideList& attackers, const TBattleSideList& defenders,
                                                  bool attackerViewpoint, float SA0, float SD0, float SA, float SD) {
    return CMANBattleResolutionRound(generator, nA0, nD0, attackers, defenders, attackerViewpoint, SA0, SD0, SA, SD,
                                     br::LevelSum(attackers), br::LevelSum(defenders));
}

// Tests once whether the battle is over: first for an empty side, then by chance for heavy losses,
// then by each side's will to hold. A default outcome means that it goes on. nA0 and nD0 are the
// entry counts at the start.
TAutomaticBattleOutcome CMANBattleResolutionRound(CRandomizer& generator, int nA0, int nD0,
                                                  const TBattleSideList& attackers, const TBattleSideList& defenders,
                                                  bool attackerViewpoint, float SA0, float SD0, float SA, float SD,
                                                  int attackerLevels, int defenderLevels) {
    int W = -1;
    if (defenders.empty()) {
        W = 1;
    } else if (attackers.empty()) {
        W = 0;
    } else {
        // Shares of strength lost; SA0 and SD0 must be above 0 here.
        const float LA = 1.0f - SA / SA0;
        const float LD = 1.0f - SD / SD0;
        bool decided = false;
        if (LA > 0.55f) {
            // The attacker gives up with a chance of about 1 in n + 1. With 20 starting entries
            // and LA at 0.6, n is 60; it falls to 20 if LD is below 0.48, and to 6 once LA passes
            // 0.7.
            std::uint32_t n = 3u * static_cast<std::uint32_t>(nA0);
            if (LA > 0.7f) n = static_cast<std::uint32_t>(nA0 / 4 + 1);
            else if (LA > 1.25f * LD) n = static_cast<std::uint32_t>(nA0);
            if (br::IsNavalModelNumber(defenders.front()->model) && br::IsNavalModelNumber(attackers.front()->model))
                n = 2;
            // Comes after the naval case, so a defender with the heavier losses raises even that n
            // of 2 to 20 and makes the attacker far less likely to give up.
            if (LD > LA) n = static_cast<std::uint32_t>(static_cast<float>(n) * 10.0f);
            if (generator.Mix() % (n + 1u) == 0) {
                W = 0;
                decided = true;
            }
        } else if (LD > 0.7f && !(defenders.front()->model >= 700 && defenders.front()->model <= 799)) {
            if (generator.GetRandomInt(0, 10) == 0) {
                W = 1;
                decided = true;
            }
        }
        if (!decided) {
            // R compares how well the sides kept their numbers. From 10 against 10 down to 4
            // against 8 it is 1 / 0.5 = 2, so the defenders are tested with 2 and the attackers
            // with 0.5.
            const float R = (static_cast<float>(nA0) / static_cast<float>(nD0)) /
                            (static_cast<float>(attackers.size()) / static_cast<float>(defenders.size()));
            if (!IsSideHolding(attackerLevels, attackers.size(), 1.0f / R)) W = 0;
            // Tested last and overwrites W: if neither side holds, the attacker wins.
            if (!IsSideHolding(defenderLevels, defenders.size(), R)) W = 1;
            if (W < 0) return {};
        }
    }
    TAutomaticBattleOutcome outcome = GetAutomaticBattleDegree(SA0, SD0, SA, SD, attackerViewpoint ? 1 : 0, W);
    // Aircraft alone cannot take ground.
    const bool airAttackers = br::AllAircraft(attackers);
    const bool airDefenders = br::AllAircraft(defenders);
    int finalWinner = W;
    // An attacker made up of aircraft alone loses even after beating the defenders. In the other
    // direction a ground attacker is needed: when the attackers are all gone, their empty list
    // counts as aircraft and defending aircraft keep their victory.
    if (airAttackers && W == 1) finalWinner = 0;
    else if (airDefenders && !airAttackers && W == 0) finalWinner = 1;
    if (finalWinner != W) {
        // The degree was worked out for W, so it has to be turned round with the winner.
        outcome.degree = br::MirrorDegree(outcome.degree);
        outcome.winner = finalWinner;
    }
    return outcome;
}

std::uint32_t GetAutomaticReloadTime(CRandomizer& generator, std::int32_t model, std::int32_t weapon) {
    const TF_RTSWeapon* weaponData = br::WeaponData(weapon);
    if (weaponData == nullptr) return 0;
    std::uint32_t t = weaponData->timerecarga > 0 ? static_cast<std::uint32_t>(weaponData->timerecarga) : 0u;
    const TF_RTSUnit* data = br::UnitData(model);
    if (data == nullptr) return t;
    if (data->idclase == br::kClassAircraft)
        t = static_cast<std::uint32_t>(br::Truncate(
            static_cast<float>(t) *
            br::ReloadFactor(MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER, "AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER")));
    if (data->idtipo == br::kTypeTacticalBomber)
        return static_cast<std::uint32_t>(br::Truncate(
            static_cast<float>(t) * br::ReloadFactor(MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_MULTIPLIER,
                                                     "AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_MULTIPLIER")));
    if (data->idtipo == br::kTypeLevelBomber) {
        // The + 1 makes the maximum itself reachable and keeps the divisor above zero when the
        // constant is 0 or negative.
        const std::int32_t most = std::max<std::int32_t>(MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND, 0);
        return t + generator.Mix() % (static_cast<std::uint32_t>(most) + 1u);
    }
    return t;
}

// Applies one shot: lowers the target's life, raises the shooter's experience and returns the life
// taken. A dead target or a missing table row ends it before any draw from the generator.
float ApplyAutomaticShot(CRandomizer& generator, const TAutomaticBattleSetup& setup, std::int32_t shooterNation,
                         TBattleUnitEntry& shooter, TBattleUnitEntry& target, std::int32_t weapon, std::int32_t side,
                         float damageFactor, float armourFactor) {
    if (!(target.life > 0.0f)) return 0.0f;
    const std::int32_t T = target.unitType;
    // A special weapon's strike is settled elsewhere; here it spares every unit but the weapons.
    // The shot still takes its draws, so the sequence does not depend on who is spared.
    const bool spared = setup.specialWeapon != 0 && T >= 0 && T <= 31;
    const TF_RTSWeapon* weaponData = br::WeaponData(weapon);
    const TF_RTSUnit* shooterData = br::UnitData(shooter.model);
    const TF_RTSUnit* targetData = br::UnitData(target.model);
    if (weaponData == nullptr || shooterData == nullptr || targetData == nullptr) return 0.0f;
    const std::int32_t targetClass = targetData->idclase;

    float e = weaponData->potenciadisparo + shooterData->bonuspotenciadisparo;
    float classBonus = 0.0f;
    if (targetClass == br::kClassInfantry) classBonus = shooterData->bonusVSinfanteria;
    else if (targetClass == br::kClassVehicle) classBonus = shooterData->bonusVSvehiculos;
    else if (targetClass == br::kClassAircraft) classBonus = shooterData->bonusVSaviones;
    // The class bonus is a fraction on top: a power of 50 with a bonus of 0.2 gives 60.
    e = e * (1.0f + classBonus);
    e = e * damageFactor;
    // Armour of 0 (or less) would divide the hit by nothing.
    float h = targetData->blindaje * armourFactor;
    if (!(h >= 0.01f)) h = 0.01f;

    const std::int32_t S = shooter.unitType;
    float f = 0.0f;
    // Adds the part of a bonus above 1, so 1.25 adds a quarter of e. Each bonus is taken from the
    // same e, so several that apply add up instead of multiplying.
    const auto add = [&](std::int32_t nation, int index) {
        const float b = setup.Bonus(nation, index);
        if (b > 1.0f) f += (b - 1.0f) * e;
    };
    const std::int32_t shooterModelNation = shooterData->idnacion;
    const std::int32_t shooterModelType = shooterData->idtipo;
    // This case goes by the nation and type in the shooter's model row, not by shooterNation and
    // unitType. The range test comes first because the nation indexes alliedWithOwner.
    if (shooterModelNation >= 0 && shooterModelNation < TAutomaticBattleSetup::kNations &&
        setup.alliedWithOwner[static_cast<std::size_t>(shooterModelNation)] && setup.radarStation &&
        targetClass == br::kClassAircraft &&
        (shooterModelType == 16 || shooterModelType == 17 || shooterModelType == 27))
        f += (setup.Bonus(shooterModelNation, 6) - 1.0f) * e;
    if (br::IsShip(S) && T == 36) add(shooterNation, 7);
    if (S == 36 && T >= 32 && T <= 37) {
        add(shooterNation, 8);
        add(shooterNation, 9);
        add(shooterNation, 10);
    }
    if (S == 36 && br::IsShip(T)) add(shooterNation, 5);
    if ((S == 32 || S == 33 || S == 35) && T == 36) add(shooterNation, 5);
    if (S != -1 && (T == 23 || T == 24)) {
        add(shooterNation, 11);
        add(shooterNation, 0);
    }
    if (S == 5 && (T == 23 || T == 24)) add(shooterNation, 2);
    if (S == 20 || S == 21) add(shooterNation, 19);
    if (S == 5 && (T == 23 || T == 24)) {
        // The target's nation can lower the hit here; E is held at 0 or above further down.
        const float b = setup.Bonus(targetData->idnacion, 4);
        if (b > 1.0f) f -= (b - 1.0f) * e;
    }

    const float X = MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER;
    const float shooterLevel = static_cast<float>(shooter.GetLevel());
    const float targetLevel = static_cast<float>(target.GetLevel());
    // With f + e at 60 and h at 300 the hit is 20; a level ratio of 2 makes it 40. The draw below
    // picks from 0 to 40 and keeps a tenth, so the shot costs at most 4 life.
    float E = (shooterLevel + X) / (targetLevel + X) * ((f + e) / h * 100.0f);
    // A table of zero experience weight or a broken row must not poison the lives.
    if (!std::isfinite(E) || E < 0.0f) E = 0.0f;
    E = generator.GetRandomFloat(0.0f, E) * 0.1f;
    // An attacker's shot at a target without a naval model takes a second draw, so the number of
    // draws depends on side and target.
    if (side == 1 && !br::IsNavalModelNumber(target.model)) E = E * generator.GetRandomFloat(0.8f, 1.0f);
    if (spared) return 0.0f;

    const float before = target.life;
    target.life = std::clamp(before - E, 0.0f, 100.0f);
    // A kill earns 25, a hit a third of its damage, both divided by level + 1: a kill at level 4
    // is worth 5.
    float gain = target.life > 0.0f ? E / 3.0f : 25.0f;
    gain = std::clamp(gain / (shooterLevel + 1.0f), 0.0f, 100.0f);
    shooter.experience = std::clamp(shooter.experience + gain, 0.0f, 500.0f);

    // Survivors of types 0 to 15 recover part of their life. Both bonuses work on L, the life
    // after the hit: 50 with factors 1.1 and 1.2 rises to 55 and then 65. The returned loss is
    // measured after this.
    if (target.life > 0.0f && T >= 0 && T <= 15) {
        const float L = target.life;
        const float b16 = setup.Bonus(targetData->idnacion, 16);
        const float b17 = setup.Bonus(targetData->idnacion, 17);
        if (b16 > 1.0f) target.life = std::clamp(L + (b16 - 1.0f) * L, 0.0f, 100.0f);
        if (b17 > 1.0f) target.life = std::clamp(target.life + (b17 - 1.0f) * L, 0.0f, 100.0f);
    }
    return before - target.life;
}

TAutomaticBattleOutcome RunAutomaticResolution(CRandomizer& generator, CMANRTSBattleData& record,
                                               const TAutomaticBattleSetup& setup, std::uint64_t limit) {
    CMANAutomaticBattleQueue queue;
    return RunAutomaticResolution(generator, record, setup, limit, queue);
}

void StoreAutomaticBattleOutcome(CMANRTSBattleData& record, const TAutomaticBattleOutcome& outcome) {
    // The time is counted in 64 bits but stored in 32, so it is capped instead of wrapping.
    const std::uint64_t most = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    record.SetBattleTime(static_cast<std::int32_t>(std::min(outcome.time, most)));
    record.SetResult(outcome.degree, outcome.winner, outcome.heroicSide);
}

// Finds each side's entries through the ranges PutBattleUnitIntoRecord noted. Without ranges it
// returns false and leaves the setup as it was; otherwise explicitSides tells the run to use these
// lists, index 0 for defenders and 1 for attackers.
bool CollectAutomaticBattleSides(const CMANBattle& battle, CMANRTSBattleData& record, TAutomaticBattleSetup& setup) {
    if (battle.entryRanges.empty()) return false;
    for (int side = 0; side < 2; ++side) {
        std::vector<TAutomaticBattleSetup::TSideEntry>& out = setup.sideEntries[side];
        out.clear();
        for (const std::int32_t nation : side == 0 ? battle.defenders : battle.attackers) {
            const auto [begin, end] = battle.units.equal_range(nation);
            for (auto it = begin; it != end; ++it) {
                const TBattleEntryRange* range = battle.GetEntryRange(it->second);
                if (range == nullptr) continue;
                CMANRTSBattleData::CNationData* entry = record.GetNation(range->side);
                if (entry == nullptr) continue;
                // The campaign nation travels with each entry, because range->side holds the
                // record's own nation number.
                for (std::int32_t i = 0; i < range->count; ++i)
                    if (TBattleUnitEntry* unit = entry->GetItem(range->first + i)) out.push_back({unit, nation});
            }
        }
    }
    setup.explicitSides = true;
    return true;
}

TAutomaticBattleOutcome ResolveBattleAutomatically(CRandomizer& generator, const CMANBattle& battle,
                                                   CMANRTSBattleData& record, std::uint64_t limit) {
    const std::int32_t territory = battle.territory != nullptr ? battle.territory->GetId() : -1;
    TAutomaticBattleSetup setup = MakeAutomaticBattleSetup(battle.attackers, battle.defenders, territory, battle.specialWeapon);
    CollectAutomaticBattleSides(battle, record, setup);
    const TAutomaticBattleOutcome outcome = RunAutomaticResolution(generator, record, setup, limit);
    StoreAutomaticBattleOutcome(record, outcome);
    return outcome;
}

// ---- the manager's side: the pending battle, its own generator and the one record

void CMANBattleManager::ResolveAutomatically(std::uint32_t limit) {
    const CMANBattle* battle = GetPendingBattle();
    if (battle == nullptr) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleManager::ResolveAutomatically", "No pending battle to resolve");
        return;
    }
    // The outcome is read from the record afterwards, so the returned copy is not needed.
    ResolveBattleAutomatically(m_generator, *battle, *CMANRTSBattleData::GetInstancePtr(), limit);
}

// Builds the setup anew for each shot, so it follows the campaign's current state; without a
// pending battle the neutral setup applies.
float CMANBattleManager::ApplyAutomaticShot(int shooterNation, CMANRTSBattleData::CUnitData& shooter,
                                            CMANRTSBattleData::CUnitData& target, int weaponId, int side,
                                            float damageFactor, float armourFactor) {
    const CMANBattle* battle = GetPendingBattle();
    const TAutomaticBattleSetup setup =
        battle != nullptr ? MakeAutomaticBattleSetup(battle->attackers, battle->defenders,
                                                     battle->territory != nullptr ? battle->territory->GetId() : -1,
                                                     battle->specialWeapon)
                          : TAutomaticBattleSetup{};
    // The leading :: selects the free function; the plain name would find this method first.
    return ::ApplyAutomaticShot(m_generator, setup, shooterNation, shooter, target, weaponId, side, damageFactor,
                                armourFactor);
}
