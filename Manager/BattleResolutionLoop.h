// The simulation loop of the automatic resolution, a template over the firing queue so that the
// benchmark can run the very same loop over another queue. Included by BattleResolution.h only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Comun/FixedDataManager.h"

namespace battle_resolution {

// Plays the battle as a stream of timed shots. The opening pass lists the living entries of both
// sides and gives each known weapon a first event. The loop then pops the earliest event, asks
// CMANBattleResolutionRound whether the fight is over, fires, and pushes the same event back with
// its reload added. Life sums, level sums and target lists are carried along and must change
// together when a shot lands. The steps share one generator, so adding, dropping or moving a draw
// changes the rest of the battle.
constexpr std::uint64_t kOrdinaryLimit = 1000000;
// Metres between the sides at time 0. At the minimum speed below, the gap closes after 1000 /
// 0.001 = 1,000,000 ms, which is just the ordinary limit.
constexpr float kStartDistance = 1000.0f;
constexpr float kMinimumApproachSpeed = 0.001f;  // m per ms
constexpr std::int32_t kClassAircraft = 2;
constexpr std::int32_t kClassNaval = 4;
constexpr std::int32_t kClassInfantry = 0;
constexpr std::int32_t kClassVehicle = 1;
constexpr std::int32_t kTypeSniper = 3;

inline bool IsNavalModelNumber(std::int32_t model) { return model >= 800 && model <= 805; }

inline const TF_RTSUnit* UnitData(std::int32_t model) {
    if (model < 0 || model >= CFixedDataManager::kUnitSlots || !CFixedDataManager::IsCreated()) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetUnitData(model);
}

inline const TF_RTSWeapon* WeaponData(std::int32_t weapon) {
    if (weapon < 0 || weapon >= CFixedDataManager::kWeaponSlots || !CFixedDataManager::IsCreated()) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetWeaponData(weapon);
}

// Negative values and NaN fail the comparison and give 0; converting NaN, or a value of -1 or
// less, to an unsigned integer is undefined.
inline std::uint64_t Truncate(float value) { return value > 0.0f ? static_cast<std::uint64_t>(value) : 0u; }

}  // namespace battle_resolution

template <class Queue>
TAutomaticBattleOutcome RunAutomaticResolution(CRandomizer& generator, CMANRTSBattleData& record,
                                               const TAutomaticBattleSetup& setup, std::uint64_t limit, Queue& queue) {
    namespace br = battle_resolution;
    // As written "no limit" lets a battle whose shots can find no target run for ever.
    if (limit == 0) limit = br::kOrdinaryLimit;

    TBattleSideList lists[2];
    std::vector<const CMANRTSBattleData::CNationData*> taken;
    float speedSum = 0.0f;
    const auto enter = [&](int side, TBattleUnitEntry& unit, std::int32_t nation) {
        // The negated test also leaves out a life of NaN.
        if (unit.model == -1 || !(unit.life > 0.0f)) return;
        lists[side].push_back(&unit);
        const TF_RTSUnit* data = br::UnitData(unit.model);
        // A unit the table does not know stays in its side's list: it can be shot at and its life
        // and level count, but it has no weapon.
        if (data == nullptr) return;
        for (std::size_t slot = 0; slot < data->idarma.size(); ++slot) {
            const std::int32_t weapon = data->idarma[slot];
            if (br::WeaponData(weapon) == nullptr) continue;
            TAutomaticBattleEvent event;
            // First shots fall between 300 and 1000 ms. A weapon skipped above takes no draw.
            event.time = generator.Mix() % 701u + 300u;
            event.side = side;
            event.model = unit.model;
            event.shooter = &unit;
            event.weapon = weapon;
            event.slot = static_cast<std::int32_t>(slot);
            event.nation = nation;
            queue.Push(event);
        }
        if (side == 1) speedSum += data->velmax;
    };
    for (int side = 0; side < 2; ++side) {
        if (setup.explicitSides) {
            for (const TAutomaticBattleSetup::TSideEntry& e : setup.sideEntries[side])
                if (e.entry != nullptr) enter(side, *e.entry, e.nation);
            continue;
        }
        // Side lists and first shots, defenders first. Without the battle's ranges, a record
        // entry shared by several campaign nations fights once, for the first side naming it.
        const std::vector<std::int32_t>& nations = side == 0 ? setup.defenders : setup.attackers;
        for (const std::int32_t nation : nations) {
            CMANRTSBattleData::CNationData* entry = record.GetNation(CMANRTSBattleData::BattleNationOf(nation));
            if (entry == nullptr || std::find(taken.begin(), taken.end(), entry) != taken.end()) continue;
            taken.push_back(entry);
            for (TBattleUnitEntry& unit : entry->units) enter(side, unit, nation);
        }
    }
    TBattleSideList& defenders = lists[0];
    TBattleSideList& attackers = lists[1];
    // The sides' level sums, kept as shooters gain levels and targets fall.
    int levels[2] = {0, 0};
    for (int side = 0; side < 2; ++side)
        for (const TBattleUnitEntry* e : lists[side]) levels[side] += e->GetLevel();

    // The attackers' mean top speed, turned from km/h into metres per ms: 36 / 3600 = 0.01, which
    // closes the 1000 m in 100,000 ms. Attackers without table data add no speed but still count
    // in the mean.
    float v = attackers.empty() ? 0.0f : speedSum / static_cast<float>(attackers.size()) / 3600.0f;
    if (!(v >= br::kMinimumApproachSpeed)) v = br::kMinimumApproachSpeed;

    const int nA0 = static_cast<int>(attackers.size());
    const int nD0 = static_cast<int>(defenders.size());
    float SA0 = 0.0f;
    float SD0 = 0.0f;
    for (const TBattleUnitEntry* e : attackers) SA0 += e->life;
    for (const TBattleUnitEntry* e : defenders) SD0 += e->life;
    float SA = SA0;
    float SD = SD0;
    const float mA = setup.attackerMultiplier;
    const float mD = setup.defenderMultiplier;
    const bool P = setup.attackerViewpoint;

    const auto defendersHold = [P](std::uint64_t time) {
        TAutomaticBattleOutcome outcome;
        outcome.degree = P ? 8 : 6;
        outcome.winner = 0;
        outcome.heroicSide = -1;
        outcome.time = time;
        return outcome;
    };
    if (queue.Empty()) return defendersHold(0);

    for (;;) {
        TAutomaticBattleEvent E = queue.Pop();
        // Asked before the shooter's life is checked, so the event of a fallen shooter can end the
        // battle too.
        TAutomaticBattleOutcome round =
            CMANBattleResolutionRound(generator, nA0, nD0, attackers, defenders, P, SA0, SD0, SA, SD,
                                      levels[1], levels[0]);
        if (round.degree != 3) {
            round.time = E.time;
            return round;
        }
        // The last weapon left still fires: ending "without result" here would leave both sides in
        // the territory, and the scan would find the same battle at every pass.
        if (E.time > limit) return defendersHold(E.time);
        TBattleUnitEntry& shooter = *E.shooter;
        // Falling does not take a unit's events out of the queue; they are dropped here as they
        // come up. The shooter pointer stays usable because the lists only point into the record.
        if (!(shooter.life > 0.0f)) {
            // Its weapon never fires again. With no weapon left in any living hand, nobody can
            // take the ground: the defenders hold.
            if (queue.Empty()) return defendersHold(E.time);
            continue;
        }

        const TF_RTSUnit* shooterData = br::UnitData(E.model);
        const TF_RTSWeapon* weaponData = br::WeaponData(E.weapon);
        const float travelled = static_cast<float>(E.time) * v;
        // With v = 0.01 a shot at 40,000 ms has 400 m travelled and 600 m left; once the sides
        // have met, the distance stays 0.
        const float d = travelled < br::kStartDistance ? br::kStartDistance - travelled : 0.0f;
        // One chance in 501, drawn for weapons in and out of range alike.
        const bool lucky = generator.Mix() % 501u == 0;
        TAutomaticShotTrace trace;
        trace.time = E.time;
        trace.shooter = &shooter;
        trace.weapon = E.weapon;
        trace.lucky = lucky;
        if (weaponData->maxalcancedisparo > d || lucky) {
            trace.fired = true;
            TBattleSideList& targets = E.side == 1 ? defenders : attackers;
            const std::int32_t shooterClass = shooterData != nullptr ? shooterData->idclase : -1;
            const int tries = E.slot == 0 ? 20 : 10;
            float best = 0.0f;
            std::size_t chosen = targets.size();
            // Targets are sampled, not searched: up to 20 random picks for the main weapon and 10
            // for the others, ending early at a score of 1 or more. The same target can be picked
            // twice.
            for (int t = 0; t < tries && best < 1.0f && !targets.empty(); ++t) {
                const std::size_t index = generator.Mix() % static_cast<std::uint32_t>(targets.size());
                const std::int32_t targetClass = GetAutomaticBattleModelClass(targets[index]->model);
                // Only naval shooters can pick naval targets, and a lucky shot is no exception.
                // The pick still uses up a try.
                if (targetClass == br::kClassNaval && shooterClass != br::kClassNaval) continue;
                float score = 1.0f;
                if (lucky) score = 2.0f;
                else if (targetClass == br::kClassInfantry) score = weaponData->VSinfanteria;
                else if (targetClass == br::kClassVehicle) score = weaponData->VSvehiculos;
                else if (targetClass == br::kClassAircraft)
                    score = (E.side == 1 && weaponData->VSaviones == 0.0f) ? 0.01f : weaponData->VSaviones;
                // Strictly greater, so a score of 0 never selects a target and the first of equal
                // scores stays. An attacker's weapon worth 0 against aircraft gets 0.01 above,
                // enough to be chosen when no better target is drawn.
                if (score > best) {
                    best = score;
                    chosen = index;
                }
            }
            bool hit = true;
            // Only projectile type 0 rolls to hit; other types always hit once fired.
            if (weaponData->tipoproyectil == 0) {
                float x = d * 0.1f;
                if (shooterData != nullptr && shooterData->idtipo == br::kTypeSniper) x *= 0.25f;
                const float level = static_cast<float>(shooter.GetLevel());
                // The chance is 1 in Q + 1. At 500 m, level 1 and morale 100, x = 50 and q = 25,
                // so 1 in 26; a sniper has x = 12.5, q = 6.25 and 1 in 7. Morale 50 raises the
                // first q to 37.5, so 1 in 38. At distance 0 the shot always hits.
                const float q = x / (level + 1.0f) * (1.0f + (100.0f - shooter.morale) * 0.01f);
                const std::uint64_t Q = br::Truncate(q);
                hit = static_cast<std::uint64_t>(generator.Mix()) % (Q + 1u) == 0;
            }
            trace.hit = hit;
            // The roll above is drawn even when no target was found.
            if (hit && chosen < targets.size()) {
                TBattleUnitEntry& target = *targets[chosen];
                trace.target = &target;
                const float damageFactor = E.side == 1 ? mA : mD;
                const float armourFactor = E.side == 1 ? mD : mA;
                const int shooterLevel = shooter.GetLevel();
                const float lost = ApplyAutomaticShot(generator, setup, E.nation, shooter, target, E.weapon, E.side,
                                                      damageFactor, armourFactor);
                // The loss can be negative, in which case the target side's life sum rises.
                trace.lifeLost = lost;
                (E.side == 1 ? SD : SA) -= lost;
                // The hit may have raised the shooter's level, so only the difference is added.
                levels[E.side] += shooter.GetLevel() - shooterLevel;
                if (!(target.life > 0.0f)) {
                    levels[1 - E.side] -= target.GetLevel();
                    // Removal moves the last target into the gap. This changes the list's order,
                    // and later random indexes depend on that order.
                    targets[chosen] = targets.back();
                    targets.pop_back();
                }
            }
        }
        if (setup.observer != nullptr) setup.observer(setup.observerContext, trace, generator);

        // Reload; a delay of 0 would fire the weapon for ever at one instant.
        const float base = static_cast<float>(GetAutomaticReloadTime(generator, E.model, E.weapon));
        std::uint64_t t = br::Truncate(base * (E.side == 1 ? mA : mD));
        // Defenders other than models 800 to 805 take one more draw and reload in 80 to 100
        // percent of the time: 5000 ms with u = 0.5 becomes 4500.
        if (E.side == 0 && !br::IsNavalModelNumber(E.model)) {
            const float u = static_cast<float>(generator.Mix()) / 4294967296.0f;
            t = br::Truncate(static_cast<float>(t) * (0.8f + 0.2f * u));
        }
        if (t == 0) t = 1;
        E.time += t;
        // A living shooter's weapon thus has exactly one event waiting, which is why an empty
        // queue above means that no armed unit is left.
        queue.Push(E);
    }
}
