// The application of a decided battle: the result goes from the hand-over record into the pending
// battle, the battle entries back into the campaign units, then strikes and raids, the dead, the
// losers kept out of further battles, diplomacy, heroes, generals and the record's reset.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Manager/AIWorldState.h"
#include "Manager/BattleApplication.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBattle.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

// Carries a decided battle back into the campaign. ApplyBattleResults takes the outcome from the
// record, has the units' lives, experience and morale written back, promotes a hero, clears away
// the dead and flags the losers; WithdrawBeatenArmies later reads that flag and moves or deletes
// the flagged armies. The pending battle and the shared record are the common state, so the record
// may be reset only after the last step that reads it. Army influence is taken off before the dead
// are removed and put back at the new strength afterwards.
constexpr int kCoastalGuns = 12;
constexpr int kDiplomaticEventBattle = 4;
constexpr int kNewsNewHero = 10;
constexpr int kNewsGeneralFallen = 12;
constexpr int kNewsHeroFallen = 13;
constexpr int kAdvisorNewHero = 21049;
constexpr int kAdvisorNewHeroHint = 21101;
constexpr int kAdvisorSurvivors = 21036;
constexpr int kAdvisorSurvivorsExperience = 21040;
constexpr int kAdvisorSurvivorsMorale = 21109;
constexpr int kAdvisorSurvivorsCoast = 21108;
constexpr int kAdvisorRaidSuffered = 21037;
constexpr int kAdvisorRaidRepair = 21038;

CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }

bool Contains(const std::vector<int>& list, int nation) { return std::find(list.begin(), list.end(), nation) != list.end(); }

bool IsShipButSubmarine(int type) {
    return type == MAN_TYPE_BATTLESHIP || type == MAN_TYPE_CRUISER || type == MAN_TYPE_AIRCRAFT_CARRIER ||
           type == MAN_TYPE_DESTROYER || type == MAN_TYPE_TROOPSHIP;
}

// The list is indexed by building kind; a null slot, or a kind past the end, means there is no
// such building.
bool HasBuilding(const C_MANTerritory& territory, int kind) {
    const auto& buildings = territory.GetBuildings();
    return static_cast<std::size_t>(kind) < buildings.size() && buildings[static_cast<std::size_t>(kind)] != nullptr;
}

// Only 0 selects the defenders; every other value selects the attackers. Losers must remain its
// exact mirror.
const std::vector<int>& Winners(const CMANBattle& battle) {
    return battle.fightingSideWinner == 0 ? battle.defenders : battle.attackers;
}
const std::vector<int>& Losers(const CMANBattle& battle) {
    return battle.fightingSideWinner == 0 ? battle.attackers : battle.defenders;
}

// The territory's armies as they stand now, gone ones left out.
std::vector<std::shared_ptr<CMANArmy>> ArmiesOf(C_MANTerritory& territory) {
    // The returned pointers keep the armies alive, so callers can delete armies or change the
    // territory's list while walking this copy.
    std::vector<std::shared_ptr<CMANArmy>> armies;
    for (const auto& weak : territory.GetTempUnits())
        if (auto army = weak.lock()) armies.push_back(std::move(army));
    return armies;
}

// The campaign's army-list bookkeeping around a battle: the working list loses its gone entries and
// the second list is made from it again.
void RefreshArmyLists(C_MANTerritory& territory) {
    auto& list = territory.GetTempUnits();
    for (std::size_t i = 0; i < list.size();) {
        if (list[i].expired()) {
            // The last entry fills the gap, so the index stays put to check the entry just moved
            // in. The list's order is not kept.
            list[i] = list.back();
            list.pop_back();
            continue;
        }
        ++i;
    }
    territory.RebuildArmyIndex();
}

void PostAdvisor(int message, int a, int b, int c) { CampaignServices::TerritoryEvents().AddAdvisorMessage(message, a, b, c, -1); }

}  // namespace

// ---- Taking the units out of the battle -------------------------------------------------------------

void TakeUnitOutOfBattle(CMANBattle& battle, TBattleRunningIndexes& running, CMANBaseUnit& unit, CMANArmy& army) {
    const int n = army.GetNation();
    const int side = CMANRTSBattleData::BattleNationOf(n);
    const CMANRTSBattleData::CNationData* entries = CMANRTSBattleData::GetInstancePtr()->GetNation(side);
    if (entries == nullptr) return;
    // The entries written for the unit at preparation; a unit never written (or written under
    // another nation) leaves the battle as it came.
    const TBattleEntryRange* range = battle.GetEntryRange(&unit);
    // The range's indexes mean something only within the nation entry they were written under, so
    // a different side makes them unusable.
    if (range == nullptr || range->side != side) {
        ZR_LOG(LOG_LEVEL_WARNING, "TakeUnitOutOfBattle", "Unit %d of nation %d has no battle entries", unit.GetObjectId(), n);
        return;
    }
    const int type = unit.GetUnitType();
    int count = 0;
    float lifeSum = 0.0f;
    float experienceSum = 0.0f;
    for (int i = range->first; i < range->first + range->count; ++i) {
        const CMANRTSBattleData::CUnitData* entry = entries->GetItem(i);
        // Fallen entries add neither life nor experience, and the negated test leaves out a life
        // of NaN as well.
        if (entry == nullptr || !(entry->life > 0.0f)) continue;
        ++count;
        lifeSum += entry->life;
        experienceSum += entry->experience;
    }
    running[static_cast<std::size_t>(side)] = range->first + range->count;

    const int player = Factions()->GetPlayerFactionIndex();
    const std::vector<int>& winners = Winners(battle);
    // The campaign nation decides the side's fortune: nations above 7 share the record's entry 7
    // but not each other's victories.
    const bool won = Contains(winners, n);
    if (count > 0) {
        // Life is divided by the full number of entries a unit stands for, not by the survivors:
        // with a factor of 10 and six entries left at 80, the sum of 480 gives 48. The lower bound
        // of 1 prevents a division by zero.
        const int factor = std::max(1, GetRTSUnitsDivision(type));
        const float L = lifeSum / static_cast<float>(factor);
        // The lower value wins, so a battle never heals a unit: 48 replaces 70, but a unit already
        // at 40 stays there.
        unit.SetLife(std::min(L, unit.GetLife()));

        C_MANTerritory* territory = battle.territory;
        // Surface ships that fought at sea, or in a territory with coastal guns, now pass the guns
        // of hostile territories in range.
        if (territory != nullptr && IsShipButSubmarine(type) &&
            (territory->IsSeaTerritory() || HasBuilding(*territory, kCoastalGuns))) {
            std::vector<std::int32_t> inRange;
            territory->CollectTerritoriesInRange(1, inRange);
            std::sort(inRange.begin(), inRange.end());
            for (std::int32_t id : inRange) {
                const C_MANTerritory* guns = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
                if (guns == nullptr || !HasBuilding(*guns, kCoastalGuns) || guns->GetOwner() == n) continue;
                if (!Factions()->HasFactionStatus3(n, guns->GetOwner())) continue;
                const float life = unit.GetLife();
                // Each hostile gun territory takes its share of what the one before it left: with
                // a share of 0.1, two of them turn 100 into 90 and then 81.
                unit.SetLife(std::max(0.0f, life - life * MANConst::COASTAL_GUNS_NETWORK_BONUS_AFFECTOR));
            }
        }

        // Experience is averaged over the survivors only, and the unit gets the difference:
        // survivors at 40 and 60 average 50, so a unit at 30 gains 20. The gain is negative when
        // the average is below the unit's own value.
        float gain = experienceSum / static_cast<float>(count) - unit.GetExperience();
        // A battle that wrote back no number for experience teaches nothing.
        if (!std::isfinite(gain)) gain = 0.0f;
        // Added after the check for a finite gain, so a general keeps this bonus even when the
        // entries gave no usable experience.
        if (type == MAN_TYPE_INFANTRY_GENERAL) gain += won ? 20.0f : 5.0f;
        unit.AddExperience(gain, n);
        // Both constants are added, so morale falls only if their values are negative.
        unit.SetMorale(unit.GetMorale() +
                       (won ? MANConst::MORAL_DECREMENT_BATTLE_WINNER : MANConst::MORAL_DECREMENT_BATTLE_LOSER));

        // Only a heroic victory yields candidates: winning units of nations 0 to 6 that are not
        // generals, ships or already heroes. ApplyBattleResults picks from them once the units are
        // back.
        if (battle.heroicSide != -1 && n >= 0 && n <= 6 && won && type != MAN_TYPE_INFANTRY_GENERAL &&
            !(type >= MAN_TYPE_BATTLESHIP && type <= MAN_TYPE_TROOPSHIP) && !unit.IsHero())
            CCharacterManager::GetInstancePtr()->AddCandidate(&unit, n, 0);
    } else {
        // With no living entry the unit dies here, but it stays in its army until RemoveDeadUnits,
        // so the result table and the news can still use it.
        unit.SetLife(0.0f);
    }
    // Entered after the coastal guns have fired, so the table shows the final life.
    AddToBattleTable(battle.resultTables[n], unit);
    if (unit.GetLife() <= 0.0f && n == player) {
        if (unit.IsHero())
            CampaignServices::TerritoryEvents().AddNews(kNewsHeroFallen, -1, -1);
        else if (type == MAN_TYPE_INFANTRY_GENERAL)
            CampaignServices::TerritoryEvents().AddNews(kNewsGeneralFallen, n, -1);
    }
}

void CMANBattleManager::TakeUnitsOutOfBattle() {
    CMANBattle* battle = GetPendingBattle();
    if (battle == nullptr) return;
    TBattleRunningIndexes running{};
    // All lives are written back before any army is judged below. In a single pass an army could
    // be ranked, or kept alive, on the old lives of units not yet handled.
    for (const auto& [nation, unit] : battle->units) {
        if (!battle->IsOnASide(nation)) continue;
        CMANArmy* army = battle->GetUnitArmy(unit);
        if (army == nullptr) continue;
        TakeUnitOutOfBattle(*battle, running, *unit, *army);
    }
    // The battle's log block again, now with the lives it left.
    C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 157, "createLog", "%s", BuildBattleLog(*battle).c_str());
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    for (const auto& pair : battle->units) {
        CMANArmy* army = battle->GetUnitArmy(pair.second);
        if (army == nullptr) continue;
        // An army comes up once for each of its units here, so these steps must bear being
        // repeated.
        army->UpdateAliveState();
        if (army->IsAlive())
            army->UpdateRank();
        else
            manager->DeleteArmy(army);
    }
}

// ---- The end of the battle phase ----------------------------------------------------------------------

namespace {

// Another army at war with this one, still able to fight, stands in the territory.
bool EnemyStands(C_MANTerritory& territory, const CMANArmy& army) {
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    for (const auto& weak : territory.GetTempUnits()) {
        const std::shared_ptr<CMANArmy> other = weak.lock();
        if (!other || other.get() == &army || !other->IsAlive() || other->IsSpy() || other->IsVorodan()) continue;
        // A queued army can still be in the territory's list and count as alive, so it has to be
        // asked about separately.
        if (manager->IsQueuedForDeletion(other.get())) continue;
        // Hostility in either direction is enough; the status is not assumed to be mutual.
        if (Factions()->HasFactionStatus3(army.GetNation(), other->GetNation()) ||
            Factions()->HasFactionStatus3(other->GetNation(), army.GetNation()))
            return true;
    }
    return false;
}

}  // namespace

void CMANBattleManager::WithdrawBeatenArmies() {
    if (!CMANArmyManager::IsCreated()) return;
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    // Territories that lost a beaten army, by retreat or by deletion; the same one can be entered
    // several times.
    std::vector<C_MANTerritory*> left;
    // By army id, so every peer moves the same armies in the same order.
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
        const std::shared_ptr<CMANArmy> army = manager->GetArmy(id);
        if (!army || !army->IsOutOfBattle()) continue;
        // Cleared before the checks below, so an army that is allowed to stay is also free to
        // fight again.
        army->SetOutOfBattle(false);
        // Fleets met in a land territory only sat out; they are not beaten.
        if (army->IsNavalArmy() || manager->IsQueuedForDeletion(army.get()) || !army->IsAlive()) continue;
        C_MANTerritory* here = army->GetTerritory();
        // Checked against the present positions, which earlier retreats in this loop have already
        // changed. Of two beaten armies hostile to each other, the first may have to leave and the
        // second may then stay.
        if (here == nullptr || !EnemyStands(*here, *army)) continue;
        const CMANFaction* faction = Factions()->GetFaction(army->GetNation());
        // An army that cannot retreat is deleted. Its territory was read beforehand, because after
        // a retreat the army stands somewhere else.
        if (!army->TryRetreating(faction != nullptr && faction->IsLocalPlayer())) manager->DeleteArmy(army.get());
        left.push_back(here);
    }
    // The ground the beaten left goes to whoever holds it now.
    std::sort(left.begin(), left.end(), [](const C_MANTerritory* a, const C_MANTerritory* b) { return a->GetId() < b->GetId(); });
    left.erase(std::unique(left.begin(), left.end()), left.end());
    for (C_MANTerritory* territory : left) territory->UpdateArmyPresence();
}

// ---- The application --------------------------------------------------------------------------------

void CMANBattleManager::ApplyBattleResults(bool showStatistics, bool takeResult, bool apply) {
    CMANBattle* battle = GetPendingBattle();
    if (battle == nullptr || battle->territory == nullptr) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBattleManager::ApplyBattleResults", "No pending battle to apply");
        return;
    }
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    CMANFactionManager* factions = Factions();
    C_MANTerritory& territory = *battle->territory;
    const CMANFaction* playerFaction = factions->GetPlayerFaction();
    const int playerNation = playerFaction != nullptr ? playerFaction->GetNation() : -1;
    const int player = factions->GetPlayerFactionIndex();

    if (takeResult) {
        // A battle that reaches this point without a result is resolved now, so the fields copied
        // below hold a decided outcome.
        if (record->GetVictoryDegree() == BATTLE_NO_RESULT) ResolveAutomatically(kOrdinaryLimit);
        battle->victoryDegree = record->GetVictoryDegree();
        battle->fightingSideWinner = record->GetFightingSideWinner();
        battle->heroicSide = record->GetHeroicSide();
        // When a special weapon was used, the degree is set from the player's side whatever the
        // record says: major victory as attacker, major defeat as defender. The winner and the
        // heroic side stay as copied.
        if (battle->specialWeapon != 0 && playerNation != -1) {
            if (battle->IsAttacker(playerNation))
                battle->victoryDegree = BATTLE_MAJOR_VICTORY;
            else if (battle->IsDefender(playerNation))
                battle->victoryDegree = BATTLE_MAJOR_DEFEAT;
        }
        // Every attacker and defender pair takes the diplomatic event in both directions; pairs
        // still in status 1 or 2 are also put at war.
        for (int a : battle->attackers) {
            for (int d : battle->defenders) {
                if (CMANFaction* fa = factions->GetFaction(a)) fa->ApplyDiplomaticEvent(kDiplomaticEventBattle, d, -1.0f);
                if (CMANFaction* fd = factions->GetFaction(d)) fd->ApplyDiplomaticEvent(kDiplomaticEventBattle, a, -1.0f);
                if (factions->HasFactionStatus1(a, d) || factions->HasFactionStatus2(a, d)) factions->DeclareWar(a, d);
            }
        }
        RefreshArmyLists(territory);
    }
    // With apply false, only the outcome has been taken over. The record is not reset, so a later
    // call can still read the unit entries.
    if (!apply) return;

    // Strikes and raids.
    if (battle->specialWeapon != 0) {
        // The strike sorts the army list; walk the armies as they stood.
        const std::vector<std::shared_ptr<CMANArmy>> armies = ArmiesOf(territory);
        std::vector<int> seen;
        for (const auto& army : armies) {
            // An army listed more than once strikes only once.
            if (Contains(seen, army->GetIdArmy())) continue;
            seen.push_back(army->GetIdArmy());
            if (!army->IsBombArmy() || army->GetNation() == territory.GetOwner()) continue;
            for (const auto& unit : army->GetUnits()) {
                const int type = unit->GetUnitType();
                if (type >= MAN_TYPE_V1_BOMB && type <= MAN_TYPE_ATOMIC_BOMB) {
                    ApplySpecialWeapon(type);
                    // One strike per army: its first bomb sets the kind, and further bombs in the
                    // same army are not counted.
                    break;
                }
            }
        }
        TakeUnitsOutOfBattle();
    } else if (battle->bombingRun) {
        ApplyBombingRun();
    }
    AI::CMANWorldState& world = AI::CMANWorldState::Get();
    for (const auto& army : ArmiesOf(territory)) world.RemoveArmyInfluence(army->GetNation(), army->GetTerritId(), army->GetPotencial(true));
    // In ordinary battles and raids the influence has to go first, at the strength from before the
    // losses. An army worth 100 that drops to 60 has 100 taken off above and 60 added near the
    // end.
    if (battle->specialWeapon == 0) TakeUnitsOutOfBattle();

    // Hero promotion.
    CCharacterManager* characters = CCharacterManager::GetInstancePtr();
    // Must follow the write-back, which is where this battle's candidates are entered.
    const CCharacterManager::Candidate best = characters->GetBestMANCharacterCandidate(0, true);
    if (CMANBaseUnit* hero = best.first) {
        const int n = best.second;
        hero->GetCharacter().Init(hero, hero->GetUnitType(), n, MAN_CHARACTER_HERO);
        hero->SetHero(true);
        if (n == player) CampaignServices::TerritoryEvents().AddNews(kNewsNewHero, n, -1);
        // Lifts a new hero to at least 100 experience: 70 gains 30, while 130 is left alone.
        if (hero->GetExperience() < 100.0f) hero->AddExperience(100.0f - hero->GetExperience(), n);
        if (n == player) {
            PostAdvisor(kAdvisorNewHero, 1, 1, 1);
            PostAdvisor(kAdvisorNewHeroHint, 1, 1, 1);
        }
    }

    // The player's survivors hear from the advisor.
    const TF_MANTerritory* data = territory.GetData();
    const bool coastal = data != nullptr && data->IsCoast && !territory.IsSeaTerritory();
    for (const std::vector<int>* side : {&battle->attackers, &battle->defenders}) {
        for (int nation : *side) {
            const auto [from, to] = battle->units.equal_range(nation);
            for (auto it = from; it != to; ++it) {
                if (nation != player || !(it->second->GetLife() > 0.0f)) continue;
                PostAdvisor(kAdvisorSurvivors, 1, 0, 2);
                PostAdvisor(kAdvisorSurvivorsExperience, 1, 0, 0);
                PostAdvisor(kAdvisorSurvivorsMorale, 1, 0, 0);
                if (coastal) PostAdvisor(kAdvisorSurvivorsCoast, 1, 0, 1);
            }
        }
    }
    if (battle->bombingRun && !territory.IsSeaTerritory() && territory.GetOwner() == player) {
        PostAdvisor(kAdvisorRaidSuffered, 1, 0, 2);
        PostAdvisor(kAdvisorRaidRepair, 1, 0, 2);
    }

    // The dead go; an army without a living unit goes with them.
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    // Each loop over the armies asks for a fresh list, since the steps before it may have removed
    // some.
    for (const auto& army : ArmiesOf(territory)) {
        army->RemoveDeadUnits();
        if (!army->IsAlive()) manager->DeleteArmy(army.get());
    }
    // The losers (after a raid the raiders) fight no more battles this turn.
    const std::vector<int>& away = battle->bombingRun ? battle->attackers : Losers(*battle);
    for (const auto& army : ArmiesOf(territory))
        if (Contains(away, army->GetNation())) army->SetOutOfBattle(true);
    for (const auto& army : ArmiesOf(territory))
        world.AddArmyInfluence(army->GetNation(), army->GetTerritId(), army->GetPotencial(true));
    // The second list again. Who holds the ground is settled once the beaten have left
    // (WithdrawBeatenArmies): the beaten still stand here.
    territory.RebuildArmyIndex();

    // Shown before the reset at the end, while the record still holds the battle.
    if (showStatistics) ShowBattleStatistics();
    for (int d : battle->defenders) {
        for (int a : battle->attackers) {
            territory.ApplyBattleAffinity(d, a, battle->victoryDegree);
            // War is declared for every pair here, whatever its status. The earlier declaration
            // covers only status 1 or 2 and runs only when the result is taken.
            factions->DeclareWar(a, d);
        }
    }
    // Raids bring the winners no new generals.
    if (!battle->bombingRun) {
        for (int nation : Winners(*battle))
            if (CMANFaction* faction = factions->GetFaction(nation))
                faction->GeneralsGeneratorAfterBattle(&territory, battle->victoryDegree);
    }
    if (showStatistics) Services().ResetNationBadges();
    // Has to stay last: the write-back above reads the unit entries from this record.
    record->Reset();
}
