/*
 * Plays a faction's turn: taxes, then units, research and buildings, then attacks on neighbouring
 * enemy territories. Update runs the steps in that order on the live faction, so a later step sees
 * the queues an earlier one filled. Spending limits come from the faction's record in the AI world
 * state; without a record the unit, research and building steps order nothing, while taxes and
 * attacks still run. AttackTargets and AttackTerritory apply the strength and capital rules of
 * OrderAttacks to one territory at a time. CMANCampaignAI picks this model when no planner loads.
 */
#include "Manager/FactionAIModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/FactionPlannerModel.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/TerritoryRecords.h"
#include "Manager/Tables/ConstantsLoader.h"

namespace {

constexpr int kWar = 3;
constexpr int kResearchCentre = 15;
// The share of the taxes the upkeep of units may take; the rest pays buildings, research and reserves.
constexpr float kUpkeepShareOfIncome = 0.6f;
// Below it the computer taxes its land a twentieth under the steady rate: a new campaign starts
// its people at 50, and a border war soon takes that much from them.
constexpr std::int32_t kLoyalAffinity = 100;

// The groups the faction builds from, taken in turn so that no one kind fills every queue.
constexpr int kBuildGroups[] = {UNIT_GROUP_INFANTRY, UNIT_GROUP_ARMOUR, UNIT_GROUP_ARTILLERY, UNIT_GROUP_ANTITANK,
                                UNIT_GROUP_ANTIAIRCRAFT};
constexpr int kBuildGroupCount = static_cast<int>(sizeof kBuildGroups / sizeof kBuildGroups[0]);

// Without an army manager the answer is false, so callers go on with the army.
bool IsQueuedForDeletion(const CMANArmy& army) {
    return CMANArmyManager::IsCreated() && CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(&army);
}

// A land army free to be given an order this turn.
bool IsFreeLandArmy(const CMANArmy& army) {
    // An army that already has a path is not free, which keeps a march under way from being
    // redirected.
    return army.IsAlive() && army.GetNumUnits() > 0 && !army.IsTransported() && !army.IsSpy() && !army.IsVorodan() &&
           !army.IsNavalArmy() && !army.IsAirArmy() && !army.IsBombArmy() && !army.HavePath() &&
           !IsQueuedForDeletion(army);
}

// The strength the faction's enemies hold in a territory.
float EnemyPotential(const CMANFaction& faction, const C_MANTerritory& territory) {
    // Only armies of factions at war with this one add to the sum, so 0 can also mean that neutral
    // or friendly troops stand there.
    float sum = 0.0f;
    for (const auto& handle : territory.GetTempUnits()) {
        const auto army = handle.lock();
        if (!army || !army->IsAlive() || IsQueuedForDeletion(*army)) continue;
        if (faction.GetFactionStatus(army->GetNation()) == kWar) sum += army->GetPotencial(false);
    }
    return sum;
}

// OrderResearch and Update take this count before and after an order; a fall shows that a queue
// was filled.
int IdleBuildingQueues(const CMANFaction& faction) {
    int count = 0;
    for (const C_MANTerritory* territory : faction.GetTerritoryList())
        if (territory->IsEmptyTheBuildingConstructionQueue()) ++count;
    return count;
}

// The faction's other land armies standing in the territory.
int OwnLandArmiesIn(const CMANFaction& faction, int territoryId) {
    // No army is left out on behalf of the caller, so the army being weighed counts too. That is
    // why callers compare with 2: a count of 1 means it is the last one there.
    int count = 0;
    for (const auto& army : faction.GetArmiesIn(territoryId))
        if (army->IsAlive() && army->GetNumUnits() > 0 && !army->IsSpy() && !army->IsNavalArmy() && !army->IsAirArmy())
            ++count;
    return count;
}

}  // namespace

void CMANFactionTaskModel::Update(int turn) {
    // Clearing first makes a turn that returns early report zeros, while the running totals stay
    // as they were.
    m_last = Counters{};
    if (!CMANFactionManager::IsCreated()) return;
    CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(m_nation);
    if (faction == nullptr || faction->GetTerritoryNumber() == 0) return;
    // Taxes first: the rates set here are the ones the turn's economy collects.
    m_last.taxChanges = ControlTaxes(*faction);
    // A player's faction keeps its armies; only the automatic construction it switched on is done.
    if (!faction->IsControledByOnePlayer() || faction->GetAutoArmies()) m_last.unitOrders = OrderUnits(*faction, turn);
    // Carries the price of a research centre into OrderBuildings, so that the two steps do not
    // spend the same share twice.
    float buildingsSpent = 0.0f;
    if (!faction->IsControledByOnePlayer()) {
        // The number OrderResearch returns also counts a change of research rate, so it cannot
        // tell whether a centre was queued. The drop in idle queues can.
        const int idleBefore = IdleBuildingQueues(*faction);
        m_last.researchOrders = OrderResearch(*faction);
        // A research centre ordered above has taken its cost out of the buildings' share.
        const TF_MANBuilding* centre = CMANBuildingManager::IsCreated()
                                           ? CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kResearchCentre)
                                           : nullptr;
        if (centre != nullptr && IdleBuildingQueues(*faction) < idleBefore)
            buildingsSpent = static_cast<float>(centre->cost);
    }
    // A player's territories take part only where automatic buildings are switched on.
    m_last.buildingOrders = OrderBuildings(*faction, buildingsSpent);
    if (!faction->IsControledByOnePlayer()) m_last.armyMoves = OrderAttacks(*faction);
    m_totals.unitOrders += m_last.unitOrders;
    m_totals.armyMoves += m_last.armyMoves;
    m_totals.researchOrders += m_last.researchOrders;
    m_totals.taxChanges += m_last.taxChanges;
    m_totals.buildingOrders += m_last.buildingOrders;
    // The fixed text takes 85 characters and six 32-bit numbers at most 11 each, 151 in all, so
    // the line fits; snprintf would cut a longer one short.
    char line[192];
    std::snprintf(line, sizeof line,
                  "Faction %d: %d unit orders, %d research orders, %d building orders, %d army moves, %d tax changes",
                  m_nation, m_last.unitOrders, m_last.researchOrders, m_last.buildingOrders, m_last.armyMoves,
                  m_last.taxChanges);
    CampaignServices::AIRuntime().DebugLine(line);
}

float CMANFactionTaskModel::AutomaticTaxRate(const C_MANTerritory& territory) {
    // At the threshold the tax neither raises nor lowers the affinity; below it every point buys loyalty.
    const float threshold = territory.GetSteadyTaxRate();
    const std::int32_t affinity = territory.GetOwnerAffinity();
    // With a steady rate of 0.30, an affinity of 100 gives 0.30, 50 gives 0.25, and -1 or an
    // insurrection gives 0.20. The clamp matters for low steady rates: 0.08 less 0.1 becomes 0,
    // not a negative tax.
    float rate = threshold;
    if (territory.IsInsurrection() || affinity < 0) rate = threshold - 0.1f;
    else if (affinity < kLoyalAffinity) rate = threshold - 0.05f;
    return std::clamp(rate, 0.0f, 1.0f);
}

int CMANFactionTaskModel::ControlTaxes(CMANFaction& faction) {
    // A player's faction leaves to the computer only the territories it switched to automatic taxes.
    const bool player = faction.IsControledByOnePlayer();
    int changes = 0;
    for (C_MANTerritory* territory : faction.GetTerritoryList()) {
        if (territory == nullptr || territory->IsSeaTerritory()) continue;
        if (player && !territory->IsAutomaticTaxesControl()) continue;
        const float rate = AutomaticTaxRate(*territory);
        // A rate that already stands is neither written nor counted, so the result is the number
        // of territories given a new rate.
        if (rate == territory->GetTaxRate()) continue;
        territory->SetTaxRate(rate);
        ++changes;
    }
    return changes;
}

float CMANFactionTaskModel::UnitUpkeepLimit(const CMANFaction& faction) {
    // An income of 1000 allows 600 of upkeep. With no income the limit is 0, and a unit with any
    // upkeep is refused.
    float income = 0.0f;
    for (const C_MANTerritory* territory : faction.GetTerritoryList())
        if (territory != nullptr) income += territory->GetIncome();
    return kUpkeepShareOfIncome * income;
}

float CMANFactionTaskModel::CommittedUnitUpkeep(const CMANFaction& faction) {
    // Units still in the queues are counted with the living armies, because they will need upkeep
    // once built. Without them, orders from earlier turns would be forgotten and the limit
    // overrun.
    float upkeep = 0.0f;
    for (const auto& handle : faction.GetArmies())
        if (const auto army = handle.lock()) upkeep += army->GetMaintenanceCost();
    for (const C_MANTerritory* territory : faction.GetTerritoryList()) {
        if (territory == nullptr) continue;
        for (const ConstructElem& element : territory->GetUnitQueue())
            upkeep += UnitUpkeep(element.m_kind);
    }
    return upkeep;
}

float CMANFactionTaskModel::UnitUpkeep(int model) {
    // The cost is cut to a whole number before an integer division: 100 gives 12, not 12.5, and a
    // cost under 8 gives 0.
    return static_cast<float>(static_cast<int>(C_MANTerritory::GetUnitTableCost(model)) / 8);
}

int CMANFactionTaskModel::OrderUnits(CMANFaction& faction, int turn) {
    const AI::CMANFactionAIData* record = AI::CMANWorldState::Get().GetFactionAIData(faction.GetNation());
    if (record == nullptr) return 0;
    const float budget = record->GetBudget().unitsInvestment;
    // Units are kept as long as they live: no more are ordered than the taxes can keep.
    const float upkeepLimit = UnitUpkeepLimit(faction);
    // Read once, then raised by hand with each accepted order, so the queues are not added up
    // again in the loop.
    float upkeep = CommittedUnitUpkeep(faction);
    float spent = 0.0f;
    int orders = 0;
    // The turn picks the group that goes first: turn 7 starts at index 2, the artillery. Adding
    // the count and taking the remainder again keeps a negative turn in range, so -1 gives 4.
    const int first = (turn % kBuildGroupCount + kBuildGroupCount) % kBuildGroupCount;
    // Each order fills a territory's queue, so the rounds end when no idle territory is left.
    for (bool ordered = true; ordered;) {
        // Another round follows only if this one placed an order. Each order also adds a positive
        // cost to the amount spent, so the budget bounds the rounds too.
        ordered = false;
        for (int k = 0; k < kBuildGroupCount; ++k) {
            const int model = faction.GetBestUnitIdToBuild(kBuildGroups[(first + k) % kBuildGroupCount]);
            if (model < 0) continue;
            const float cost = C_MANTerritory::GetUnitTableCost(model);
            // A cost of zero is refused because it would never use up the budget. A unit that is
            // too dear is skipped without ending the round: with 450 of 500 spent, one at 60 is
            // passed over but one at 50 still fits.
            if (!(cost > 0.0f) || spent + cost > budget) continue;
            if (upkeep + UnitUpkeep(model) > upkeepLimit) continue;
            C_MANTerritory* where = faction.GetTerritoryToBuildUnit(model);
            if (where == nullptr || faction.BuildUnit(model, where) <= 0) continue;
            // Cost and upkeep are charged only once BuildUnit has accepted, so a refused order
            // takes nothing from the other groups.
            spent += cost;
            upkeep += UnitUpkeep(model);
            ++orders;
            ordered = true;
        }
    }
    return orders;
}

int CMANFactionTaskModel::OrderResearch(CMANFaction& faction) {
    const AI::CMANFactionAIData* record = AI::CMANWorldState::Get().GetFactionAIData(faction.GetNation());
    if (record == nullptr) return 0;
    const AI::CMANFactionBudget& budget = record->GetBudget();
    int orders = 0;
    // A research centre when the buildings' share pays for one.
    const TF_MANBuilding* centre =
        CMANBuildingManager::IsCreated() ? CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kResearchCentre) : nullptr;
    if (centre != nullptr && static_cast<float>(centre->cost) <= budget.buildingsInvestment &&
        faction.CanBuildAnyResearchCentre()) {
        // The call's outcome is read from the queues: one idle queue fewer means that the centre
        // was placed.
        const int before = IdleBuildingQueues(faction);
        faction.BuildOneResearchCenter();
        if (IdleBuildingQueues(faction) < before) ++orders;
    }
    // The research rate the research share pays for, all of it when it covers the full rate.
    const float full = faction.CalculateResearchCostPerTurn(1.0f);
    // A share of 30 against a full cost of 120 gives 0.25, and a share of 200 gives 1. A full cost
    // of zero gives 0 and avoids the division.
    const float rate = full > 0.0f ? std::min(1.0f, budget.researchInvestment / full) : 0.0f;
    if (rate != faction.GetResearchLevelRate()) {
        faction.SetResearchLevelRate(rate);
        ++orders;
    }
    return orders;
}

// The amount already spent counts against the budget from the start: with a share of 1000 and 400
// spent on a centre, 600 is left here.
int CMANFactionTaskModel::OrderBuildings(CMANFaction& faction, float spent) {
    const AI::CMANFactionAIData* record = AI::CMANWorldState::Get().GetFactionAIData(faction.GetNation());
    if (record == nullptr || !CMANBuildingManager::IsCreated()) return 0;
    const float budget = record->GetBudget().buildingsInvestment;
    const bool player = faction.IsControledByOnePlayer();
    int orders = 0;
    for (C_MANTerritory* territory : faction.GetTerritoryList()) {
        // A territory whose queue is occupied, by a research centre ordered this turn for
        // instance, is passed over, so each gets at most one building per call.
        if (territory == nullptr || !territory->IsEmptyTheBuildingConstructionQueue()) continue;
        if (player && !territory->IsAutomaticBuildingConstruction()) continue;
        const int kind = territory->GetBestBuildingToBuild();
        if (kind < 0) continue;
        const TF_MANBuilding* building = CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind);
        if (building == nullptr) continue;
        const float cost = static_cast<float>(building->cost);
        // Territories are served in list order. One whose building is too dear is skipped, and a
        // cheaper one further on may still be paid for.
        if (spent + cost > budget) continue;
        if (faction.BuildBuilding(kind, territory) <= 0) continue;
        spent += cost;
        ++orders;
    }
    return orders;
}

int CMANFactionTaskModel::OrderAttacks(CMANFaction& faction) {
    if (!CMANGlobeTerritories::IsCreated()) return 0;
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    // The shared pointers are gathered before any move, so the loop does not depend on the
    // faction's own list staying unchanged, and each army lives until the loop ends.
    std::vector<std::shared_ptr<CMANArmy>> armies;
    for (const auto& handle : faction.GetArmies())
        if (auto army = handle.lock()) armies.push_back(std::move(army));
    int moves = 0;
    for (const auto& army : armies) {
        if (!IsFreeLandArmy(*army)) continue;
        const C_MANTerritory* here = table->GetTerritPtr(army->GetTerritId());
        if (here == nullptr) continue;
        // The capital is never left without a land army of its own.
        if (here == faction.GetCapital() && OwnLandArmiesIn(faction, here->GetId()) < 2) continue;
        const float strength = army->GetPotencial(false);
        int target = -1;
        // Real ranks run from 0 to 2, so 3 lets the first acceptable neighbour win. The enemy
        // strength beside it is compared only once a target has set it.
        int targetRank = 3;
        float targetEnemy = 0.0f;
        for (int k = 0; k < here->GetNumNeighbours(); ++k) {
            const int next = here->GetNeighbour(k);
            const C_MANTerritory* there = table->GetTerritPtr(next);
            if (there == nullptr || there->GetOwner() == C_MANTerritory::kNoOwner) continue;
            if (faction.GetFactionStatus(there->GetOwner()) != kWar) continue;
            const float enemy = EnemyPotential(faction, *there);
            // The army must be strictly stronger. An equal enemy is left alone, and an army of
            // strength 0 does not attack even an empty territory.
            if (!(enemy < strength)) continue;
            // A capital comes first, then an undefended territory, then a defended one. An army of
            // 100 takes a capital held by 80 before an empty neighbour; an army of 50 cannot, and
            // takes the empty one.
            const int rank = there->IsCapitalTerritory() ? 0 : enemy == 0.0f ? 1 : 2;
            // Within a rank the weaker enemy wins, and on a full tie the neighbour met first
            // stays.
            if (rank > targetRank || (rank == targetRank && !(enemy < targetEnemy))) continue;
            // Tested before the candidate is stored, so a neighbour the army cannot reach does not
            // displace the best one found so far.
            if (army->CanMoveArmy(next) <= 0) continue;
            target = next;
            targetRank = rank;
            targetEnemy = enemy;
        }
        if (target >= 0 && army->MoveArmy(target)) ++moves;
    }
    return moves;
}

float CMANFactionTaskModel::EnemyStrength(const CMANFaction& faction, const C_MANTerritory& territory) {
    return EnemyPotential(faction, territory);
}

bool CMANFactionTaskModel::IsEnemyTerritory(const CMANFaction& faction, const C_MANTerritory& territory) {
    // The owner is tested first, so the no-owner value is never passed on as a nation.
    return territory.GetOwner() != C_MANTerritory::kNoOwner && faction.GetFactionStatus(territory.GetOwner()) == kWar;
}

// Lists each territory that at least one free army could beat alone; the strengths of several
// armies are not added up. Whether an army can make the move is not asked here, so AttackTerritory
// may still return 0 for a listed target.
std::vector<C_MANTerritory*> CMANFactionTaskModel::AttackTargets(CMANFaction& faction) {
    struct Target {
        C_MANTerritory* territory;
        int rank;
        float enemy;
    };
    std::vector<Target> targets;
    if (!CMANGlobeTerritories::IsCreated()) return {};
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    for (const auto& handle : faction.GetArmies()) {
        const auto army = handle.lock();
        if (!army || !IsFreeLandArmy(*army)) continue;
        const C_MANTerritory* here = table->GetTerritPtr(army->GetTerritId());
        if (here == nullptr) continue;
        if (here == faction.GetCapital() && OwnLandArmiesIn(faction, here->GetId()) < 2) continue;
        const float strength = army->GetPotencial(false);
        for (int k = 0; k < here->GetNumNeighbours(); ++k) {
            C_MANTerritory* there = table->GetTerritPtr(here->GetNeighbour(k));
            if (there == nullptr || there->IsSeaTerritory() || !IsEnemyTerritory(faction, *there)) continue;
            const float enemy = EnemyPotential(faction, *there);
            if (!(enemy < strength)) continue;
            // Two armies can border the same territory. The rank and enemy strength do not depend
            // on the army, so the first entry serves for both.
            const bool known = std::any_of(targets.begin(), targets.end(),
                                           [there](const Target& t) { return t.territory == there; });
            if (known) continue;
            targets.push_back({there, there->IsCapitalTerritory() ? 0 : enemy == 0.0f ? 1 : 2, enemy});
        }
    }
    // The territory id settles the remaining ties, so the order does not depend on which army
    // found a target first.
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.enemy != b.enemy) return a.enemy < b.enemy;
        return a.territory->GetId() < b.territory->GetId();
    });
    std::vector<C_MANTerritory*> result;
    result.reserve(targets.size());
    for (const Target& t : targets) result.push_back(t.territory);
    return result;
}

// Sends every free neighbouring army that could win alone, not just the strongest, and returns how
// many set off.
int CMANFactionTaskModel::AttackTerritory(CMANFaction& faction, C_MANTerritory& target) {
    if (!CMANGlobeTerritories::IsCreated() || !IsEnemyTerritory(faction, target)) return 0;
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    std::vector<std::shared_ptr<CMANArmy>> armies;
    for (const auto& handle : faction.GetArmies())
        if (auto army = handle.lock()) armies.push_back(std::move(army));
    // Measured once before the first move, so all the armies are judged against the same figure.
    const float enemy = EnemyPotential(faction, target);
    int moves = 0;
    for (const auto& army : armies) {
        if (!IsFreeLandArmy(*army)) continue;
        const C_MANTerritory* here = table->GetTerritPtr(army->GetTerritId());
        if (here == nullptr || !here->IsNeighbour(target.GetId())) continue;
        // Counted afresh for each army, so the check follows whatever the earlier moves have
        // changed.
        if (here == faction.GetCapital() && OwnLandArmiesIn(faction, here->GetId()) < 2) continue;
        if (!(enemy < army->GetPotencial(false))) continue;
        if (army->CanMoveArmy(target.GetId()) <= 0) continue;
        if (army->MoveArmy(target.GetId())) ++moves;
    }
    return moves;
}

void CMANCampaignAI::RegisterFaction(int nation) {
    AI::CMANWorldState& world = AI::CMANWorldState::Get();
    // An existing record is kept, so registering a nation twice does not replace its data.
    if (world.GetFactionAIData(nation) == nullptr) world.CreateFactionAIData(nation, nullptr);
}

// The caller owns the model and gets one in either case, so the result is not null.
std::unique_ptr<IFactionAIModel> CMANCampaignAI::LoadFactionModel(int nation, const std::string& file) {
    // The planner plays the faction; without a usable library the built-in tasks do.
    if (auto planner = CMANFactionPlannerModel::Load(nation, file)) return planner;
    return std::make_unique<CMANFactionTaskModel>(nation);
}
