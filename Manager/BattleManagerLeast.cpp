/*
 * Fights a campaign battle on copies of its units and then carries the outcome back.
 * LeastBuildTerritoryBattle sorts a territory's armies into two sides and makes an entry for each
 * living unit; LeastResolveAutomatically fires their weapons in time order from a queue until a
 * round names a result; ApplyResolvedBattle writes life, experience and morale to the real units
 * and moves or deletes beaten armies. Armies listed in m_outOfBattle are passed over by the scan
 * until EndBattlePhase empties the list. The fight and the uprising damage draw from m_generator,
 * so the order of loops and draws is part of the result.
 */
#include "Manager/BattleManager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Comun/FixedDataManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/ScoreManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Services/Log.h"

namespace {

constexpr int kClassInfantry = 0;
constexpr int kClassVehicle = 1;
constexpr int kClassAircraft = 2;
constexpr int kClassNaval = 4;
constexpr int kTypeSniper = 3;
constexpr int kTypeTacticalBomber = 28;
constexpr int kTypeLevelBomber = 29;
constexpr int kTerritories = 600;
constexpr int kRadarStation = 13;
constexpr float kStartDistance = 1000.0f;
constexpr int kTypeGeneral = 11;
constexpr int kFirstShipType = 32;
constexpr int kLastShipType = 37;
constexpr int kAdvisorNewHero = 21049;
constexpr int kAdvisorNewHeroHint = 21101;

CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// The unit table carries no weapons for some models and no speeds at all: such a unit fires one
// notional gun worth its potential, and moves at its class's pace. The battle tables will give both.
struct TWeapon {
    std::int32_t projectile = 1;  // 0 direct, 1 parabolic, 2 free fall
    float vsInfantry = 1.0f;
    float vsVehicles = 1.0f;
    float vsAircraft = 1.0f;
    float power = 1.0f;
    // Puts the notional gun in reach from its first shot: that falls at 300 ms or later and the
    // gap closes by at least 0.001 per ms, so the distance is at most 999.7 by then.
    float range = kStartDistance;
    std::int32_t reload = 3000;
};

float ClassSpeed(int unitClass) {
    switch (unitClass) {
        case kClassInfantry: return 5.0f;
        case kClassVehicle: return 40.0f;
        case kClassAircraft: return 400.0f;
        case kClassNaval: return 30.0f;
        default: return 5.0f;
    }
}

// The position in the returned list is the weapon's number in the resolution, not its slot in the
// record, because slots without a weapon record are left out.
std::vector<TWeapon> WeaponsOf(const TAutomaticBattleEntry& entry) {
    std::vector<TWeapon> weapons;
    const TF_RTSUnit* record = InRange(entry.model, 0, 999) ? CFixedDataManager::GetInstancePtr()->GetUnitData(entry.model) : nullptr;
    if (record != nullptr) {
        for (std::int32_t id : record->idarma) {
            const TF_RTSWeapon* w = CFixedDataManager::GetInstancePtr()->GetWeaponData(id);
            if (w == nullptr) continue;
            TWeapon weapon;
            weapon.projectile = w->tipoproyectil;
            weapon.vsInfantry = w->VSinfanteria;
            weapon.vsVehicles = w->VSvehiculos;
            weapon.vsAircraft = w->VSaviones;
            weapon.power = w->potenciadisparo + record->bonuspotenciadisparo;
            weapon.range = w->maxalcancedisparo;
            weapon.reload = w->timerecarga;
            weapons.push_back(weapon);
        }
    }
    // Only a unit without any table weapon gets the notional gun; a potential of 50 gives it power
    // 1.5. With no potential either, the list stays empty: the unit never fires but can still be
    // hit.
    if (weapons.empty() && entry.unit != nullptr && entry.unit->GetBasePotential() > 0) {
        TWeapon weapon;
        weapon.power = 1.0f + static_cast<float>(entry.unit->GetBasePotential()) * 0.01f;
        weapons.push_back(weapon);
    }
    return weapons;
}

// An unknown model has no armour; the resolution raises the divisor to at least 1, so 0 does no
// harm there.
float ArmourOf(const TAutomaticBattleEntry& entry) {
    const TF_RTSUnit* record = InRange(entry.model, 0, 999) ? CFixedDataManager::GetInstancePtr()->GetUnitData(entry.model) : nullptr;
    return record != nullptr ? record->blindaje : 0.0f;
}

// A firing event of the resolution's queue.
struct TFiring {
    std::int32_t time = 0;
    std::int32_t side = 0;  // 0 defender, 1 attacker
    // Shooter indexes the side's full entry vector, which keeps its size, and not the list of
    // living units, which shrinks during the fight.
    std::int32_t shooter = 0;
    std::int32_t weapon = 0;
};

// The binary min-heap keyed on time alone, popped as the resolution's draws expect.
class CFiringQueue {
public:
    bool Empty() const { return m_events.empty(); }
    void Push(const TFiring& event) {
        m_events.push_back(event);
        SiftUp(m_events.size() - 1);
    }
    // The queue must not be empty. The hole left by the top sinks to a leaf, with the earlier
    // child moving up each time, and the last event is put there and sifted up. From times 300,
    // 500, 400 it returns 300: 500 moves to the root, 400 fills the leaf and climbs over it,
    // leaving 400, 500.
    TFiring Pop() {
        const TFiring top = m_events.front();
        const TFiring last = m_events.back();
        m_events.pop_back();
        if (m_events.empty()) return top;
        std::size_t hole = 0;
        for (;;) {
            const std::size_t left = 2 * hole + 1;
            if (left >= m_events.size()) break;
            const std::size_t right = left + 1;
            std::size_t child = left;
            // On equal times the right child goes up. Simultaneous shots draw in the order they
            // are popped, so a strict comparison here would change the outcome of a seeded battle.
            if (right < m_events.size() && m_events[right].time <= m_events[left].time) child = right;
            m_events[hole] = m_events[child];
            hole = child;
        }
        m_events[hole] = last;
        SiftUp(hole);
        return top;
    }

private:
    void SiftUp(std::size_t index) {
        const TFiring event = m_events[index];
        while (index > 0) {
            const std::size_t parent = (index - 1) / 2;
            // An event does not climb over a parent with the same time, which also belongs to the
            // fixed pop order.
            if (m_events[parent].time <= event.time) break;
            m_events[index] = m_events[parent];
            index = parent;
        }
        m_events[index] = event;
    }
    std::vector<TFiring> m_events;
};

// Runs from 0 up to and including 1: the highest words round to 4294967296 when turned into a
// float.
float Uniform(CRandomizer& generator) { return static_cast<float>(generator.Mix()) * (1.0f / 4294967296.0f); }

// A reload multiplier of 0 (a table that leaves the key unset) would let a weapon fire without pause.
float Multiplier(float value) { return value > 0.0f ? value : 1.0f; }

// An unknown nation gets 1, which adds nothing in BonusSum.
float Bonus(int nation, int index) {
    const CMANFaction* faction = Factions()->GetFaction(nation);
    return faction != nullptr ? faction->GetBonusFactor(index) : 1.0f;
}

// The nations' combat bonuses on a shot's base damage e: each active multiplier adds (or takes)
// (multiplier - 1) x e. S and T are the shooter's and the target's unit types.
float BonusSum(int shooterNation, int shooterModelNation, int targetModelNation, int S, int T, int targetClass,
               int territoryOwner, bool radar, float e) {
    float f = 0.0f;
    // Bonuses add up on the base damage and do not multiply each other: with e at 2, factors of
    // 1.25 and 1.1 add 0.5 and 0.2. The sum leaves out e itself, which the caller adds.
    const auto add = [&](int nation, int index, float sign = 1.0f) {
        const float b = Bonus(nation, index);
        if (b > 1.0f) f += sign * (b - 1.0f) * e;
    };
    const auto ship = [](int type) { return type == 32 || type == 33 || type == 34 || type == 35 || type == 37; };
    // The radar bonus needs a station in the territory, an aircraft as target, one of three
    // shooter types, and status 0 between the shooter's model nation and the territory's owner.
    if (Factions()->HasFactionStatus0(shooterModelNation, territoryOwner) && radar && targetClass == kClassAircraft &&
        (S == 16 || S == 17 || S == 27))
        f += (Bonus(shooterModelNation, 6) - 1.0f) * e;
    if (ship(S) && T == 36) add(shooterNation, 7);
    if (S == 36 && InRange(T, 32, 37))
        for (int index : {8, 9, 10}) add(shooterNation, index);
    // Type 36 against type 36 takes the three bonuses above but not this one, because ship()
    // leaves 36 out.
    if (S == 36 && ship(T)) add(shooterNation, 5);
    if ((S == 32 || S == 33 || S == 35) && T == 36) add(shooterNation, 5);
    if (S != -1 && (T == 23 || T == 24)) {
        add(shooterNation, 11);
        add(shooterNation, 0);
    }
    if (S == 5 && (T == 23 || T == 24)) add(shooterNation, 2);
    if (S == 20 || S == 21) add(shooterNation, 19);
    // The one bonus that belongs to the target: it is taken off, so the sum can go below zero.
    if (S == 5 && (T == 23 || T == 24)) add(targetModelNation, 4, -1.0f);
    return f;
}

// The nation the model was made for in the unit table, which can differ from the nation that
// fields the unit; -1 for an unknown model.
int ModelNation(int model) {
    const TF_RTSUnit* record = InRange(model, 0, 999) ? CFixedDataManager::GetInstancePtr()->GetUnitData(model) : nullptr;
    return record != nullptr ? record->idnacion : -1;
}

// These models are exempt from two random cuts, on the damage they take as defenders and on their
// reload as defenders. Each exemption also saves a draw.
bool IsHeavyModel(int model) { return InRange(model, 800, 805); }

// Degrees 4 and 10 swap, as do 6 and 8. Degree 12 maps to 10 one way only, since the losing side
// has no heroic degree of its own: mirroring 12 twice ends at 4.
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

// An empty side counts as all aircraft, because all_of is true when there is nothing to test.
bool AllAircraft(const std::vector<TAutomaticBattleEntry*>& side) {
    return std::all_of(side.begin(), side.end(), [](const TAutomaticBattleEntry* e) { return e->unitClass == kClassAircraft; });
}

}  // namespace







bool CMANBattleManager::IsOutOfBattle(int armyId) const {
    // Relies on the list being sorted, which the insertion in ApplyResolvedBattle keeps up.
    return std::binary_search(m_outOfBattle.begin(), m_outOfBattle.end(), armyId);
}

void CMANBattleManager::EndBattlePhase() { m_outOfBattle.clear(); }

// ---- The scan ---------------------------------------------------------------------------------

std::unique_ptr<TCampaignBattle> CMANBattleManager::LeastBuildTerritoryBattle(C_MANTerritory& territory) const {
    std::vector<std::shared_ptr<CMANArmy>> present;
    for (const auto& weak : territory.GetTempUnits()) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        if (!army || army->GetNumUnits() == 0 || !army->IsAlive() || army->IsSpy() || army->IsTransported()) continue;
        // The territory's list may still name an army that stands elsewhere, so the army's own
        // territory id decides.
        if (army->GetTerritId() != territory.GetId() || IsOutOfBattle(army->GetIdArmy())) continue;
        if (CMANArmyManager::IsCreated() && CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(army.get())) continue;
        present.push_back(army);
    }
    if (present.size() < 2) return nullptr;
    // The order of the armies becomes the order of the entries, and with it the order of the draws
    // and of the targets. Sorting by id makes it independent of how the territory lists them.
    std::sort(present.begin(), present.end(), [](const auto& a, const auto& b) { return a->GetIdArmy() < b->GetIdArmy(); });
    CMANFactionManager* factions = Factions();
    const int owner = territory.GetOwner();
    const auto sameSide = [factions](int a, int b) { return a == b || factions->HasFactionStatus0(a, b); };
    // The owner's side defends when it is there; otherwise the first army's nation holds the ground.
    int holder = present.front()->GetNation();
    for (const auto& army : present)
        if (sameSide(army->GetNation(), owner)) {
            holder = owner;
            break;
        }
    auto battle = std::make_unique<TCampaignBattle>();
    battle->territory = territory.GetId();
    std::vector<std::shared_ptr<CMANArmy>> attackers;
    std::vector<std::shared_ptr<CMANArmy>> defenders;
    for (const auto& army : present) {
        const int nation = army->GetNation();
        // Sides are formed around the holder alone. Status 3 in either direction is enough to
        // attack, while a nation that is neither on the holder's side nor hostile to it stays out
        // of the battle.
        if (sameSide(nation, holder)) defenders.push_back(army);
        else if (factions->HasFactionStatus3(nation, holder) || factions->HasFactionStatus3(holder, nation)) attackers.push_back(army);
    }
    if (attackers.empty() || defenders.empty()) return nullptr;
    const auto addSide = [&battle](const std::vector<std::shared_ptr<CMANArmy>>& armies, std::vector<std::int32_t>& nations,
                                   std::vector<TAutomaticBattleEntry>& entries) {
        std::set<std::int32_t> seen;
        for (const auto& army : armies) {
            // A nation is listed once, at its first army, however many armies it has here.
            if (seen.insert(army->GetNation()).second) nations.push_back(army->GetNation());
            battle->armies.push_back(army);
            for (const auto& unit : army->GetUnits()) {
                // Units without life get no entry, but their army is still listed and is cleaned
                // up with the others afterwards.
                if (unit->GetLife() <= 0.0f) continue;
                TAutomaticBattleEntry entry;
                // A bare pointer: it is good only as long as the army kept in the battle's list
                // still holds the unit.
                entry.unit = unit.get();
                entry.nation = army->GetNation();
                entry.model = unit->GetModelId();
                entry.unitClass = unit->GetUnitClass();
                entry.unitType = unit->GetUnitType();
                entry.life = unit->GetLife();
                entry.experience = unit->GetExperience();
                entry.morale = unit->GetMorale();
                entries.push_back(entry);
            }
        }
    };
    addSide(defenders, battle->defenders, battle->defenderUnits);
    addSide(attackers, battle->attackers, battle->attackerUnits);
    return battle;
}



// ---- The resolution -----------------------------------------------------------------------------

bool CMANBattleManager::LeastIsSideHolding(const std::vector<TAutomaticBattleEntry*>& side, float factor) {
    float levels = 0.0f;
    for (const TAutomaticBattleEntry* e : side) levels += static_cast<float>(e->Level());
    const float average = side.empty() ? 0.0f : levels / static_cast<float>(side.size());
    const float minimum = MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT;
    const float maximum = MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT;
    // Moves the limit in a straight line with the side's average level: level 5 gives the minimum
    // constant, level 0 the maximum one, and 2.5 the value halfway between.
    const float limit = minimum - (5.0f - average) * 0.2f * (minimum - maximum);
    return factor > limit;
}

TAutomaticBattleResult CMANBattleManager::LeastBattleDegree(float SA0, float SD0, float SA, float SD,
                                                                   bool attackerViewpoint, int winner) {
    const float sw0 = winner == 1 ? SA0 : SD0;
    const float sl0 = winner == 1 ? SD0 : SA0;
    const float lw = winner == 1 ? SA0 - SA : SD0 - SD;
    const float ll = winner == 1 ? SD0 - SD : SA0 - SA;
    const float total = sw0 + sl0;
    const float lossShare = (lw + ll) > 0.0f ? lw / (lw + ll) : 0.0f;
    // Heroic means that the winner began with less than three quarters of all life and bore a
    // smaller share of the losses than the loser's share of the starting life. With 300 against
    // 500 and losses of 100 and 400, the winner had 0.375 of the total and 0.2 of the losses,
    // against 0.625: heroic.
    const bool heroic = total > 0.0f && sw0 / total < 0.75f && sl0 / total > lossShare;
    const bool major = !heroic && lw > MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT;
    // The degree speaks for the viewing side, the winner field does not: a heroic win of the
    // defenders is 12 seen from their side and 10 seen from the attackers'.
    const bool viewWins = (winner == 1) == attackerViewpoint;
    TAutomaticBattleResult result;
    result.winner = winner;
    if (viewWins) result.degree = heroic ? 12 : (major ? 4 : 6);
    else result.degree = (heroic || major) ? 10 : 8;
    result.heroicSide = heroic ? winner : -1;
    return result;
}

TAutomaticBattleResult CMANBattleManager::LeastResolutionRound(CRandomizer& generator, int nA0, int nD0,
                                                          const std::vector<TAutomaticBattleEntry*>& attackers,
                                                          const std::vector<TAutomaticBattleEntry*>& defenders,
                                                          bool attackerViewpoint, float SA0, float SD0, float SA, float SD) {
    // Judges the state before a shot. An empty result tells the caller to fight on. The generator
    // is touched only in certain bands of loss, so moving a threshold also shifts all later draws.
    int winner = -1;
    if (defenders.empty()) winner = 1;
    else if (attackers.empty()) winner = 0;
    else {
        // Neither side is empty here and only living units were counted, so the starting sums are
        // above zero.
        const float LA = 1.0f - SA / SA0;
        const float LD = 1.0f - SD / SD0;
        if (LA > 0.55f) {
            // The attackers give up with a chance of 1 in n + 1. With 20 units at the start that
            // is 1 in 61, or 1 in 21 when their loss is over 1.25 times the defenders', or 1 in 7
            // above 70 percent. If the defenders have lost even more, n grows tenfold, so 1 in 61
            // becomes 1 in 601.
            int n = 3 * nA0;
            if (LA > 0.7f) n = nA0 / 4 + 1;
            else if (LA > 1.25f * LD) n = nA0;
            if (IsHeavyModel(defenders.front()->model) && IsHeavyModel(attackers.front()->model)) n = 2;
            if (LD > LA) n = static_cast<int>(static_cast<float>(n) * 10.0f);
            if (generator.Mix() % static_cast<std::uint32_t>(n + 1) == 0) winner = 0;
        } else if (LD > 0.7f && !InRange(defenders.front()->model, 700, 799)) {
            // The defenders can give in by chance only while the attackers have lost no more than
            // 55 percent and they themselves more than 70. A front defender of model 700 to 799
            // rules it out.
            if (generator.GetRandomInt(0, 10) == 0) winner = 1;
        }
        if (winner < 0) {
            // Compares how well the two sides have kept their numbers. If 10 met 10 and 5
            // attackers and 10 defenders remain, R is 2: the defenders are tested with 2 and the
            // attackers with 0.5.
            const float R = (static_cast<float>(nA0) / static_cast<float>(nD0)) /
                            (static_cast<float>(attackers.size()) / static_cast<float>(defenders.size()));
            if (!LeastIsSideHolding(attackers, 1.0f / R)) winner = 0;
            // When neither side holds, this second test has the last word and the attackers win.
            if (!LeastIsSideHolding(defenders, R)) winner = 1;
            if (winner < 0) return {};
        }
    }
    TAutomaticBattleResult result = LeastBattleDegree(SA0, SD0, SA, SD, attackerViewpoint, winner);
    const bool airAttackers = AllAircraft(attackers);
    const bool airDefenders = AllAircraft(defenders);
    int finalWinner = winner;
    // Attackers with nothing but aircraft are not given the victory, nor are such defenders
    // against a mixed side. Between two sides of aircraft the defenders end up as winners either
    // way. The degree is mirrored along with the winner, for example 4 to 10.
    if (airAttackers && winner == 1) finalWinner = 0;
    else if (airDefenders && !airAttackers && winner == 0) finalWinner = 1;
    if (finalWinner != winner) {
        result.degree = MirrorDegree(result.degree);
        result.winner = finalWinner;
    }
    return result;
}

void CMANBattleManager::LeastResolveAutomatically(TCampaignBattle& battle, std::uint32_t limit) {
    CRandomizer& g = m_generator;
    // Pointers to the living entries, index 0 for defenders and 1 for attackers. They point into
    // the battle's entry vectors, which therefore must not grow or shrink during the fight.
    std::vector<TAutomaticBattleEntry*> sides[2];
    std::vector<std::vector<TWeapon>> weapons[2];
    CFiringQueue queue;
    float speedSum = 0.0f;
    for (int side : {0, 1}) {
        std::vector<TAutomaticBattleEntry>& entries = side == 0 ? battle.defenderUnits : battle.attackerUnits;
        weapons[side].resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            TAutomaticBattleEntry& entry = entries[i];
            // Skipped entries keep an empty weapon list at their index, so the numbers in the
            // queue still match the entries.
            if (entry.model == -1 || entry.life <= 0.0f) continue;
            sides[side].push_back(&entry);
            weapons[side][i] = WeaponsOf(entry);
            // Each weapon costs one draw and fires first between 300 and 1000 ms.
            for (std::size_t w = 0; w < weapons[side][i].size(); ++w)
                queue.Push({static_cast<std::int32_t>(g.Mix() % 701u + 300u), side, static_cast<std::int32_t>(i), static_cast<std::int32_t>(w)});
            if (side == 1) speedSum += ClassSpeed(entry.unitClass);
        }
    }
    std::vector<TAutomaticBattleEntry*>& defenders = sides[0];
    std::vector<TAutomaticBattleEntry*>& attackers = sides[1];
    // Only the attackers' pace closes the gap. Vehicles alone give 40 / 3600, about 0.011 per ms,
    // so the distance of 1000 is gone after 90000 ms; infantry needs 720000. The floor below comes
    // into play only without attackers, as the slowest class is already above it.
    float v = attackers.empty() ? 0.0f : speedSum / static_cast<float>(attackers.size()) / 3600.0f;
    if (v < 0.001f) v = 0.001f;
    const int nA0 = static_cast<int>(attackers.size());
    const int nD0 = static_cast<int>(defenders.size());
    float SA0 = 0.0f, SD0 = 0.0f;
    for (const auto* e : attackers) SA0 += e->life;
    for (const auto* e : defenders) SD0 += e->life;
    float SA = SA0, SD = SD0;

    CMANFactionManager* factions = Factions();
    const auto anyOf = [factions](const std::vector<std::int32_t>& nations, bool local) {
        return std::any_of(nations.begin(), nations.end(), [&](int n) {
            const CMANFaction* f = factions->GetFaction(n);
            return f != nullptr && (local ? f->IsLocalPlayer() : f->IsControledByOnePlayer());
        });
    };
    const bool hA = anyOf(battle.attackers, false);
    const bool hD = anyOf(battle.defenders, false);
    // Difficulty 2 gives 0 and changes nothing; difficulty 4 gives 0.2, which sets the damage and
    // armour factors to 0.8 for the player's side and 1.2 for the other. They apply only when
    // exactly one side has a nation controlled by a player.
    const float k = (static_cast<float>(CMANArmy::GetCampaignDifficulty()) * 0.5f - 1.0f) * 0.2f;
    float mA = 1.0f, mD = 1.0f;
    if (hA && !hD) {
        mA = 1.0f - k;
        mD = 1.0f + k;
    } else if (hD && !hA) {
        mA = 1.0f + k;
        mD = 1.0f - k;
    }
    // The degree is told from the attackers' side when the local player is among them, and from
    // the defenders' side in all other cases.
    const bool P = anyOf(battle.attackers, true);
    // The defenders keep the ground: a minor result that reads 8 from the attackers' side and 6
    // from the defenders'.
    const auto holds = [&](std::uint32_t time) {
        TAutomaticBattleResult r;
        r.degree = P ? 8 : 6;
        r.winner = 0;
        r.time = time;
        return r;
    };
    // With no weapon on either side the defenders hold at time 0, and the loop may rely on having
    // an event to pop.
    if (queue.Empty()) {
        battle.result = holds(0);
        m_lastResult = battle.result;
        return;
    }
    const float X = MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER;
    const C_MANTerritory* where =
        CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(battle.territory) : nullptr;
    const int owner = where != nullptr ? where->GetOwner() : -1;
    const bool radar = where != nullptr && where->GetBuildings().size() > static_cast<std::size_t>(kRadarStation) &&
                       where->GetBuildings()[kRadarStation] != nullptr;
    for (;;) {
        const TFiring E = queue.Pop();
        const std::uint32_t now = static_cast<std::uint32_t>(E.time);
        // Comes before the shot, on the state left by earlier shots, and may draw. Placed after
        // the shot it would change both the moment a battle ends and the order of the draws.
        TAutomaticBattleResult round = LeastResolutionRound(g, nA0, nD0, attackers, defenders, P, SA0, SD0, SA, SD);
        if (round.degree != 3) {
            round.time = now;
            battle.result = round;
            break;
        }
        // The popped event was the last one: the battle stays undecided and this shot is not
        // fired.
        if (queue.Empty()) {
            battle.result = TAutomaticBattleResult{};
            battle.result.time = now;
            break;
        }
        // Running out of time favours the defenders. The popped shot is dropped, and a limit of 0
        // switches the test off.
        if (limit != 0 && now > limit) {
            battle.result = holds(now);
            break;
        }
        std::vector<TAutomaticBattleEntry>& ownEntries = E.side == 0 ? battle.defenderUnits : battle.attackerUnits;
        TAutomaticBattleEntry& shooter = ownEntries[static_cast<std::size_t>(E.shooter)];
        // Skips the push at the end of the loop, which is how the queue gets shorter as units die.
        if (shooter.life <= 0.0f) continue;  // its weapon never fires again
        const TWeapon& weapon = weapons[E.side][static_cast<std::size_t>(E.shooter)][static_cast<std::size_t>(E.weapon)];
        const float d = std::max(0.0f, kStartDistance - static_cast<float>(E.time) * v);
        // Drawn for each shot, in range or not. One in 501 is lucky: it ignores the range and
        // scores 2 against any target it may choose, which ends the search at once.
        const bool lucky = g.Mix() % 501u == 0;
        std::vector<TAutomaticBattleEntry*>& targets = E.side == 1 ? defenders : attackers;
        if (weapon.range > d || lucky) {
            TAutomaticBattleEntry* target = nullptr;
            float best = 0.0f;
            const int tries = E.weapon == 0 ? 20 : 10;
            // Takes random candidates until one scores at least 1 and otherwise keeps the best
            // seen. With 0.5 against infantry and 1 against vehicles, an infantry unit is kept
            // until a vehicle comes up. The score only picks the target and does not enter the
            // damage.
            for (int t = 0; t < tries && !targets.empty() && best < 1.0f; ++t) {
                TAutomaticBattleEntry* candidate = targets[g.Mix() % targets.size()];
                // Only ships can hit ships; a candidate refused here still uses up a draw and a
                // try.
                if (candidate->unitClass == kClassNaval && shooter.unitClass != kClassNaval) continue;
                float score = 1.0f;
                if (lucky) score = 2.0f;
                else if (candidate->unitClass == kClassInfantry) score = weapon.vsInfantry;
                else if (candidate->unitClass == kClassVehicle) score = weapon.vsVehicles;
                else if (candidate->unitClass == kClassAircraft)
                    score = (E.side == 1 && weapon.vsAircraft == 0.0f) ? 0.01f : weapon.vsAircraft;
                // A score of 0 is never chosen. Attackers' weapons with no value against aircraft
                // get 0.01 instead, so they can still fall back on an aircraft when nothing better
                // is drawn.
                if (score > best) {
                    best = score;
                    target = candidate;
                }
            }
            bool hit = true;
            if (weapon.projectile == 0) {
                float x = d * 0.1f;
                if (shooter.unitType == kTypeSniper) x *= 0.25f;
                // Direct fire hits with a chance of 1 in Q + 1. At distance 500, level 0 and
                // morale 100, Q is 50; level 4 brings it to 10, while morale 0 doubles it. At
                // distance 0 it cannot miss. Other projectiles hit without a draw.
                const auto Q = static_cast<std::uint32_t>(x / static_cast<float>(shooter.Level() + 1) * (1.0f + (100.0f - shooter.morale) * 0.01f));
                hit = g.Mix() % (Q + 1u) == 0;
            }
            if (hit && target != nullptr && target->life > 0.0f) {
                const float damageFactor = E.side == 1 ? mA : mD;
                const float armourFactor = E.side == 1 ? mD : mA;
                const float e = weapon.power * damageFactor;
                // The lower bound of 1 keeps thin or missing armour from multiplying the damage or
                // dividing by zero.
                const float h = std::max(ArmourOf(*target) * armourFactor, 1.0f);
                const float f = BonusSum(shooter.nation, ModelNation(shooter.model), ModelNation(target->model), shooter.unitType,
                                         target->unitType, target->unitClass, owner, radar, e);
                const float shooterSide = static_cast<float>(shooter.Level()) + X;
                const float targetSide = static_cast<float>(target->Level()) + X;
                // An experience term of 0 against a fresh target would divide by nothing.
                const float ratio = targetSide > 0.0f ? shooterSide / targetSide : 1.0f;
                // With equal levels, e at 2, no bonuses and h at 4 this gives 50, of which the
                // draw below leaves between 0 and 5.
                float damage = ratio * ((f + e) / h * 100.0f);
                // Written as a negation so that it catches a value that is not a number as well as
                // a negative one, which the target's own bonus can cause.
                if (!(damage >= 0.0f)) damage = 0.0f;
                damage = Uniform(g) * damage * 0.1f;
                // Attackers lose up to a fifth of their damage to a second draw, unless the target
                // is a heavy model.
                if (E.side == 1 && !IsHeavyModel(target->model)) damage *= 0.8f + 0.2f * Uniform(g);
                const float before = target->life;
                target->life = std::clamp(before - damage, 0.0f, 100.0f);
                (E.side == 1 ? SD : SA) -= before - target->life;
                // A kill is worth 25 whatever the damage; otherwise the gain is a third of the
                // damage. Both shrink with the shooter's level: 6 damage brings 2 at level 0 and 1
                // at level 1.
                float gain = target->life > 0.0f ? damage / 3.0f : 25.0f;
                gain = std::clamp(gain / static_cast<float>(shooter.Level() + 1), 0.0f, 100.0f);
                shooter.experience = std::clamp(shooter.experience + gain, 0.0f, 500.0f);
                if (target->life > 0.0f && InRange(target->unitType, 0, 15)) {
                    // Infantry recovers with its model nation's medical bonuses.
                    const float L = target->life;
                    const int nation = ModelNation(target->model);
                    const float b16 = Bonus(nation, 16), b17 = Bonus(nation, 17);
                    // Both bonuses count from the life left after the hit. With 50 left and
                    // factors of 1.1 and 1.2 the unit goes to 55 and then to 65. A unit at 0 is
                    // not brought back.
                    if (b16 > 1.0f) target->life = std::clamp(L + (b16 - 1.0f) * L, 0.0f, 100.0f);
                    if (b17 > 1.0f) target->life = std::clamp(target->life + (b17 - 1.0f) * L, 0.0f, 100.0f);
                }
                if (target->life <= 0.0f) {
                    // The last unit takes the dead one's place. Targets are drawn by index, so an
                    // erase that keeps the order would make later draws pick other units.
                    const auto it = std::find(targets.begin(), targets.end(), target);
                    *it = targets.back();
                    targets.pop_back();
                }
            }
        }
        // Reload.
        float t = static_cast<float>(weapon.reload);
        // Each factor is cut to whole milliseconds before the next is applied, so folding them
        // into one product would shift the firing times.
        if (shooter.unitClass == kClassAircraft) t = std::trunc(t * Multiplier(MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER));
        // Tactical bombers multiply their reload once more, on top of the factor for their class
        // if they are aircraft. Level bombers add a random extra instead; its modulus is kept at 1
        // or more, so a negative constant adds nothing.
        if (shooter.unitType == kTypeTacticalBomber)
            t = std::trunc(t * Multiplier(MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_MULTIPLIER));
        else if (shooter.unitType == kTypeLevelBomber)
            t += static_cast<float>(g.Mix() % static_cast<std::uint32_t>(std::max(0, MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND) + 1));
        t = std::trunc(t * (E.side == 1 ? mA : mD));
        // Defenders reload in 80 to 100 percent of the time, by one more draw; heavy models take
        // the full time and draw nothing.
        if (E.side == 0 && !IsHeavyModel(shooter.model)) t = std::trunc(t * (0.8f + 0.2f * Uniform(g)));
        // A reload of no time would fire forever at one instant.
        const std::int32_t delay = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::min(t, 2.0e9f)));
        TFiring next = E;
        next.time = E.time + delay;
        if (next.time < E.time) next.time = INT32_MAX;
        queue.Push(next);
    }
    m_lastResult = battle.result;
}

// ---- The hand-back --------------------------------------------------------------------------------

namespace {

// The score history: the side the degree speaks for gets its event, the other side the mirror. A
// victory degree speaks for the winners, a defeat for the losers; an undecided battle counts not.
void RecordBattleScore(const TCampaignBattle& battle, const std::vector<std::int32_t>* winners) {
    const int kind = CMANScoreManager::BattleEventOfDegree(battle.result.degree);
    if (kind < 0 || winners == nullptr) return;
    // Compares addresses, not contents: winners must point at one of this battle's own two lists,
    // since a copy would be taken for the attackers.
    const std::vector<std::int32_t>& losers = winners == &battle.defenders ? battle.attackers : battle.defenders;
    const bool victory = kind <= CMANScoreManager::kMinorVictory;
    // The kind belongs to the first list passed, so a victory names the winners first and a defeat
    // the losers.
    CMANScoreManager::GetInstance()->AddBattleResult(kind, victory ? *winners : losers, victory ? losers : *winners);
}

}  // namespace

void CMANBattleManager::ApplyResolvedBattle(TCampaignBattle& battle) {
    ++m_battles;
    const TAutomaticBattleResult& result = battle.result;
    const auto inList = [](const std::vector<std::int32_t>& list, int nation) {
        return std::find(list.begin(), list.end(), nation) != list.end();
    };
    // Stays null for an undecided battle. From here on that means nobody won: all units take the
    // losers' morale change, and no hero or score follows.
    const std::vector<std::int32_t>* winners = result.winner == 0 ? &battle.defenders : (result.winner == 1 ? &battle.attackers : nullptr);
    for (int side : {0, 1}) {
        for (const TAutomaticBattleEntry& entry : side == 0 ? battle.defenderUnits : battle.attackerUnits) {
            CMANBaseUnit* unit = entry.unit;
            if (unit == nullptr) continue;
            // A unit never gains life from a battle.
            unit->SetLife(entry.life <= 0.0f ? 0.0f : std::min(entry.life, unit->GetLife()));
            if (unit->GetLife() <= 0.0f) continue;
            // The entry began with the unit's own experience, so the difference is what it earned
            // in this fight.
            unit->AddExperience(entry.experience - unit->GetExperience(), entry.nation);
            const bool won = winners != nullptr && inList(*winners, entry.nation);
            unit->SetMorale(unit->GetMorale() +
                            (won ? MANConst::MORAL_DECREMENT_BATTLE_WINNER : MANConst::MORAL_DECREMENT_BATTLE_LOSER));
        }
    }
    // Has to come before the dead units are removed below, because it reads the entries' bare unit
    // pointers.
    if (winners != nullptr) PromoteHero(battle, *winners);
    RecordBattleScore(battle, winners);
    C_MANTerritory* territory =
        CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(battle.territory) : nullptr;
    if (territory != nullptr)
        for (int d : battle.defenders)
            for (int a : battle.attackers) territory->ApplyBattleAffinity(d, a, result.degree);

    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    // Inserts at the sorted place and only once; the lookup in IsOutOfBattle depends on that
    // order.
    const auto mark = [this](int armyId) {
        const auto at = std::lower_bound(m_outOfBattle.begin(), m_outOfBattle.end(), armyId);
        if (at == m_outOfBattle.end() || *at != armyId) m_outOfBattle.insert(at, armyId);
    };
    for (const auto& army : battle.armies) {
        army->RemoveDeadUnits();
        army->UpdateAliveState();
        if (army->GetNumUnits() == 0 || !army->IsAlive()) {
            // An army already queued is not handed over for deletion a second time.
            if (!manager->IsQueuedForDeletion(army.get())) manager->DeleteArmy(army.get());
            continue;
        }
        const bool loser = winners == nullptr || !inList(*winners, army->GetNation());
        // Winners are not marked, so they stay open to another battle in the same phase.
        if (!loser) continue;
        mark(army->GetIdArmy());
        // An undecided battle leaves both sides in place until the next turn.
        if (winners == nullptr) continue;
        const CMANFaction* faction = Factions()->GetFaction(army->GetNation());
        // A beaten army that finds nowhere to go is lost.
        if (!army->TryRetreating(faction != nullptr && faction->IsLocalPlayer())) manager->DeleteArmy(army.get());
    }
    if (territory != nullptr) {
        const int before = territory->GetOwner();
        // Runs after the beaten armies have retreated or been deleted, so the ground is judged by
        // who is left. An owner that differs afterwards counts as one conquest.
        territory->UpdateArmyPresence();
        if (territory->GetOwner() != before) ++m_conquests;
    }
    // Every winning nation may get a general; the rule itself bounds nations, sea and results.
    if (winners != nullptr && territory != nullptr)
        for (int nation : *winners)
            if (CMANFaction* faction = Factions()->GetFaction(nation)) faction->GeneralsGeneratorAfterBattle(territory, result.degree);
}

// The most experienced surviving unit of the winners becomes a hero: playable nations only, and
// never a general, a ship or a unit that already is a hero.
void CMANBattleManager::PromoteHero(const TCampaignBattle& battle, const std::vector<std::int32_t>& winners) {
    CCharacterManager* characters = CCharacterManager::GetInstancePtr();
    // Clears earlier candidates, so that units from another battle cannot compete here.
    characters->Reset(true);
    for (int side : {0, 1}) {
        for (const TAutomaticBattleEntry& entry : side == 0 ? battle.defenderUnits : battle.attackerUnits) {
            CMANBaseUnit* unit = entry.unit;
            if (unit == nullptr || unit->GetLife() <= 0.0f || unit->IsHero()) continue;
            // Checks the entry's nation, so on a side of several nations each one's survivors are
            // considered.
            if (std::find(winners.begin(), winners.end(), entry.nation) == winners.end()) continue;
            const int type = unit->GetUnitType();
            if (type == kTypeGeneral || InRange(type, kFirstShipType, kLastShipType)) continue;
            characters->AddCandidate(unit, entry.nation, 0);
        }
    }
    const CCharacterManager::Candidate best = characters->GetBestMANCharacterCandidate(0, true);
    if (!PromoteBattleHero(best.first, best.second)) return;
    // The two advisor messages are queued only when the hero belongs to the local player's nation.
    if (Factions()->GetPlayerFactionIndex() == best.second) {
        CampaignServices::Reports().QueueAdvisorMessage(kAdvisorNewHero);
        CampaignServices::Reports().QueueAdvisorMessage(kAdvisorNewHeroHint);
    }
}

// ---- Uprisings ------------------------------------------------------------------------------------

void CMANBattleManager::LeastApplyUprisingDamage(C_MANTerritory& territory, bool revolution) {
    const float base = revolution ? MANConst::REVOLUTION_DAMAGE_BASE_FACTOR : MANConst::REVOLT_DAMAGE_BASE_FACTOR;
    // Armies of the territory's original nation are spared, as are spies and the other kinds
    // tested below.
    const int home = territory.GetOriginalNation();
    std::vector<std::shared_ptr<CMANArmy>> armies;
    for (const auto& weak : territory.GetTempUnits())
        if (const auto army = weak.lock()) armies.push_back(army);
    // Highest army id first, then highest unit id, so the same campaign draws alike.
    std::sort(armies.begin(), armies.end(), [](const auto& a, const auto& b) { return a->GetIdArmy() > b->GetIdArmy(); });
    for (const auto& army : armies) {
        if (army->IsVorodan() || army->IsSpy() || army->IsBombArmy() || army->GetNation() == home) continue;
        std::vector<CMANBaseUnit*> units;
        // Sorts a separate list of pointers, so the army's own unit order stays as it is.
        for (const auto& unit : army->GetUnits()) units.push_back(unit.get());
        std::stable_sort(units.begin(), units.end(), [](const CMANBaseUnit* a, const CMANBaseUnit* b) { return a->GetUnitId() > b->GetUnitId(); });
        for (CMANBaseUnit* unit : units) {
            const std::uint32_t r = m_generator.Mix();
            const float life = unit->GetLife();
            // The loss is a share of the present life: the base plus 0 to 5 percent. With a base
            // of 0.10 and a remainder of 3, a unit at 80 loses 13 percent and keeps 69.6. One draw
            // is spent per unit, whatever its life.
            unit->SetLife(life - life * (base + static_cast<float>(r % 6u) * 0.01f));
        }
    }
}
