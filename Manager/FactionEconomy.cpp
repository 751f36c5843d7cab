// The faction's turn economy: incomes, expenses, totals, the balance booked into the credits,
// petroleum, raw materials, the turn statistics, the war entry and the economy phase that drives it.
// Money terms are whole credits: each is truncated to a 32-bit int before it is summed.
#include <algorithm>
#include <cstdint>

#include "Manager/CampaignServices.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/TurnSteps.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// Index of a raw material in the holdings. The three named here bring a turn income in
// UpdateRawMaterialsIncomes and have a fixed price in GetRawMaterialValue.
constexpr int kSilver = 2;
constexpr int kGold = 5;
constexpr int kDiamonds = 12;
constexpr int kPetroleumFactor = 1;
constexpr int kMaintainedKinds = 16;
constexpr std::int32_t kMaxPetroleum = 9999999;
constexpr int kWarDeclaration = 7;
constexpr int kGlobalAlliance = 19;
constexpr int kGeneralType = 11;
constexpr int kBankruptcyNews = 28;
constexpr int kBankruptcyAdvice = 21020;
constexpr int kLowPetroleumAdvice = 21047;
constexpr std::int32_t kLowPetroleum = 100;

// Truncation that saturates: a loaded game's values are refreshed before they are checked, so any
// float (huge, NaN) may arrive here.
std::int32_t Whole(float value) {
    // NaN is the only value unequal to itself. It counts as nothing, because converting it to an
    // int is undefined behaviour.
    if (!(value == value)) return 0;
    // 2147483520 is the largest float below 2^31, so whatever passes both bounds fits an int32.
    // The cast then drops the fraction towards zero: 12.9 gives 12 and -12.9 gives -12.
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Whole turns the stock covers the shortfall: stock 100, consumption 30 and production 10 leave a
// deficit of 20, so 5 turns. Without a deficit the stock itself is returned, not a number of
// turns; that branch also keeps a zero out of the division.
std::int32_t OilForecast(std::int32_t stock, std::int32_t consumption, std::int32_t production) {
    const std::int32_t deficit = consumption - production;
    return deficit > 0 ? stock / deficit : stock;
}

float BuildingMaintenance(int kind) {
    // No building manager, or no record for the kind, means no upkeep, so the statistics can be
    // collected without the tables.
    if (!CMANBuildingManager::IsCreated()) return 0.0f;
    const TF_MANBuilding* record = CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind);
    return record ? record->mcost : 0.0f;
}

// One historical treaty: the first nation takes the kind towards the second; both adds the swap.
struct T_HistoricTreaty {
    int from;
    int to;
    int kind;
    bool both;
};

// A faction applies the rows whose first nation is itself, on its own entry date. The rows with
// false come in mirrored pairs, such as 1 to 3 and 3 to 1, so there each side takes the state only
// when its own date arrives. A new row with false needs its mirror if both sides are to hold the
// treaty.
constexpr T_HistoricTreaty kHistoricTreaties[] = {
    {0, 4, kWarDeclaration, false}, {0, 6, kWarDeclaration, false},
    {1, 4, kWarDeclaration, true},  {1, 6, kWarDeclaration, true},  {1, 5, kWarDeclaration, true},
    {1, 3, kWarDeclaration, false}, {1, 0, kGlobalAlliance, true},  {1, 2, kGlobalAlliance, true},
    {2, 4, kWarDeclaration, true},  {2, 6, kWarDeclaration, true},  {2, 0, kGlobalAlliance, true},
    {3, 0, kWarDeclaration, true},  {3, 2, kWarDeclaration, true},  {3, 1, kWarDeclaration, false},
    {3, 4, kGlobalAlliance, true},  {3, 5, kGlobalAlliance, true},  {3, 6, kGlobalAlliance, true},
    {4, 0, kWarDeclaration, false}, {4, 6, kGlobalAlliance, false},
    {5, 0, kWarDeclaration, true},  {5, 2, kWarDeclaration, true},  {5, 4, kGlobalAlliance, true},
    {5, 6, kGlobalAlliance, true},
    {6, 0, kWarDeclaration, false}, {6, 4, kGlobalAlliance, false},
};

// The year decides before the month and the month before the day: for an entry on day 10 of month
// 6, day 1 of month 7 in the same year counts as reached. The entry day itself counts too.
bool DateReached(const CMANFaction::TurnDate& date, int day, int month, int year) {
    if (date.year != year) return date.year > year;
    if (date.month != month) return date.month > month;
    return date.day >= day;
}

// The record goes to the first nation's faction about the second, which takes the state it names.
void ApplyHistoricTreaty(CMANFactionManager& factions, int from, int to, int kind) {
    CMANFaction* a = factions.GetFaction(from);
    CMANFaction* b = factions.GetFaction(to);
    // An absent or defeated nation on either side drops the row, and the remaining rows still
    // apply.
    if (a == nullptr || b == nullptr || a->IsDefeated() || b->IsDefeated()) return;
    a->AddTreaty(to, CMANFactionManager::MakeTreaty(kind, from, to, -1));
}

}  // namespace

// ---- Small members the economy needs

void CMANFaction::SetBonusFactor(int index, float value) {
    // An index out of range is ignored without a message.
    if (index >= 0 && index < kBonusFactors) m_bonusFactors[index] = value;
}

// The amount may be negative: ResyncUnitsConstructionSpending passes the difference between the
// computed and the recorded spending. The totals are redrawn at once so that the balance and
// forecast follow the change.
void CMANFaction::AddUnitsConstructionSpending(float amount) {
    m_data.unitsConstructionCost += amount;
    UpdateTotals(true);
}

void CMANFaction::AddBuildingConstructionSpending(float amount) {
    m_data.buildingConstructionCost += amount;
    UpdateTotals(true);
}

// The price of one unit for this faction, which rises as the material gets scarcer. An unknown
// index, or a material group switched off in the configuration, is worth 0.
float CMANFaction::GetRawMaterialValue(int rawMaterial) const {
    if (rawMaterial < 0 || rawMaterial >= kRawMaterialCount) return 0.0f;
    const C_Config* config = C_Config::GetInstancePtr();
    if (rawMaterial == kRawMaterialPetroleum) {
        if (!config->USE_OF_OIL) return 0.0f;
        // With a production of 20, a balance of 41 or more pays the plain value, 1 to 40 pays
        // double, and 0 or less pays ten times the value.
        if (m_data.oilBalance > 2 * m_data.oilProduction) return MANConst::OILRESOURCEVALUE;
        if (m_data.oilBalance <= 0) return MANConst::OILRESOURCEVALUE * 10.0f;
        return MANConst::OILRESOURCEVALUE * 2.0f;
    }
    if (!config->USE_OF_RAW) return 0.0f;
    // Silver, gold and diamonds keep one price whatever the faction holds, so they are settled
    // before the scarcity scale.
    if (rawMaterial == kSilver) return MANConst::SILVER_VALUE;
    if (rawMaterial == kGold) return MANConst::GOLD_VALUE;
    if (rawMaterial == kDiamonds) return MANConst::DIAMONDS_VALUE;
    const std::int32_t holding = m_rawMaterials[rawMaterial];
    // The scale for the other materials: holding 0 gives 8 times the base value, 1 gives 6, 2
    // gives 5, and 3 or more gives 3.
    if (holding + 1 > 3) return MANConst::RESOURCEVALUE * 3.0f;
    if (holding == 0) return MANConst::RESOURCEVALUE * 8.0f;
    return MANConst::RESOURCEVALUE * static_cast<float>(7 - holding);
}

// ---- The turn rules of the economy

namespace {

// Passes the calls of the turn-rules interface on to the faction's own members, so code that knows
// only IFactionTurnRules reaches this economy. It holds no state but the date.
class EconomyTurnRules : public IFactionTurnRules {
public:
    // CloseTurnEconomy has no date parameter in the interface, so the date is kept here.
    // RunEconomySteps writes it before its first step; a close made through the interface uses the
    // date last written.
    CMANFaction::TurnDate date;

    void RefreshTurnState(CMANFaction& faction, bool campaignStart) override {
        // The refresh comes first, and the visible territories are then rebuilt from the refreshed
        // faction.
        faction.RefreshTurnState(campaignStart);
        faction.RebuildVisibleTerritories();
    }
    void UpdatePetroleumStock(CMANFaction& faction) override { faction.UpdatePetroleumStock(); }
    void CloseTurnEconomy(CMANFaction& faction) override { faction.CloseTurnEconomy(date); }
    void GainTerritory(CMANFaction& faction, C_MANTerritory* territory, bool conquest, bool report) override {
        faction.GainTerritory(territory, conquest, report);
    }
    void LoseTerritory(CMANFaction& faction, C_MANTerritory* territory, bool loss) override {
        faction.LoseTerritory(territory, loss);
    }
    void AddArmy(CMANFaction& faction, const std::shared_ptr<CMANArmy>& army) override { faction.AddArmy(army); }
    void RemoveArmy(CMANFaction& faction, const CMANArmy* army) override { faction.RemoveArmy(army); }
    bool RegisterArmyMove(CMANFaction& faction, CMANArmy* army) override { return faction.RegisterArmyMove(army); }
    void UnregisterArmyMove(CMANFaction& faction, CMANArmy* army) override { faction.UnregisterArmyMove(army); }
    void AddBuilding(CMANFaction& faction, int kind) override { faction.AddBuilding(kind); }
    void RemoveBuilding(CMANFaction& faction, int kind) override { faction.RemoveBuilding(kind); }
};

// Built on first use and shared: RunEconomySteps sets the date on the same object that
// EconomyRules hands out.
EconomyTurnRules& EconomyRulesState() {
    static EconomyTurnRules rules;
    return rules;
}

ICampaignReports g_nullReports;
ICampaignReports* g_reports = &g_nullReports;

}  // namespace

IFactionTurnRules& CMANFaction::EconomyRules() { return EconomyRulesState(); }

ICampaignReports& CampaignServices::Reports() { return *g_reports; }
// Null brings back the default object, so Reports can return a reference without a check. The
// service is not owned and must outlive its use here.
void CampaignServices::SetReports(ICampaignReports* service) { g_reports = service ? service : &g_nullReports; }


// ---- Totals

void CMANFaction::UpdateTotals(bool recomputeInitialCash) {
    // Derives the sums, the balance and the forecast from the single terms, so it must run after a
    // term changes. Terms are cut before they are added: a repair of 10.9 and an upgrade of 5.9
    // make 15, not 16. The units total comes first because the expenses include it.
    MANFactionData& d = m_data;
    d.unitsTotalCost = static_cast<float>(Whole(d.repairCost) + Whole(d.upgradeCost) + Whole(d.unitsMaintenanceCost));
    // A faction without credits pays no research. The stored cost itself is cleared, not just left
    // out of the sum, so this must stand before the expenses are added up.
    if (d.credits <= 0.0f) d.researchCost = 0.0f;
    d.totalExpenses = static_cast<float>(Whole(d.tradingCost) + Whole(d.loansCost) + Whole(d.territoryLosesCost) +
                                         Whole(d.researchCost) + Whole(d.buildingMaintenanceCost) +
                                         Whole(d.unitsConstructionCost) + Whole(d.buildingConstructionCost) +
                                         Whole(d.unitsTotalCost));
    d.totalIncomes = static_cast<float>(Whole(d.taxIncomes) + Whole(d.rawMaterialsIncomes) + Whole(d.tradingIncomes) +
                                        Whole(d.conquestIncomes) + Whole(d.loansIncomes));
    d.financialBalance = static_cast<float>(Whole(d.totalIncomes) - Whole(d.totalExpenses));
    if (recomputeInitialCash) {
        // Trading and loans are taken back out of the credits because the balance counts them
        // again. With credits 1000, trading cost 50 and trading income 20, the initial cash is
        // 1030, the balance from these terms is -30 and the forecast returns to 1000.
        d.initialCash = d.credits + static_cast<float>(Whole(d.tradingCost) - Whole(d.tradingIncomes) -
                                                       Whole(d.loansIncomes) + Whole(d.loansCost));
    } else {
        // Starts from the cash that CloseTurnEconomy settled, without looking at the current
        // credits.
        d.initialCash = d.settledCash;
    }
    d.cashFlowForecast = static_cast<float>(Whole(d.initialCash) + Whole(d.financialBalance));
}

// Reads the holdings, so CountRawMaterials must have run since the territories last changed.
// Materials other than these three add nothing to the income.
void CMANFaction::UpdateRawMaterialsIncomes() {
    std::int32_t income = 0;
    const struct {
        int index;
        float value;
    } materials[] = {{kGold, MANConst::GOLD_VALUE}, {kSilver, MANConst::SILVER_VALUE}, {kDiamonds, MANConst::DIAMONDS_VALUE}};
    for (const auto& material : materials) {
        const std::int32_t holding = m_rawMaterials[material.index];
        // The running sum is cut after each material, so fractions never carry over: 3 units at
        // 2.5 would add 7.
        if (holding > 0) income = Whole(static_cast<float>(holding) * material.value + static_cast<float>(income));
    }
    m_data.rawMaterialsIncomes = static_cast<float>(income);
    UpdateTotals(true);
}

void CMANFaction::UpdateResearchCost() {
    float cost = 0.0f;
    // With an empty research queue the cost is 0, whatever cost the territories still report.
    if (!m_researchQueue.empty()) {
        for (const C_MANTerritory* territory : m_territories) cost += territory->GetCurrentResearchCost();
    }
    m_data.researchCost = cost;
    UpdateTotals(true);
}

void CMANFaction::SumTaxIncomes() {
    // Summed as floats and stored with the fraction; UpdateTotals cuts only the finished sum.
    float sum = 0.0f;
    for (const C_MANTerritory* territory : m_territories) sum += territory->GetEffectiveIncome();
    m_data.taxIncomes = sum;
    UpdateTotals(true);
}

// ---- Raw materials and petroleum

void CMANFaction::CountRawMaterials() {
    // Petroleum is left out of the reset because it is a stock carried from turn to turn, while
    // the other entries are holdings counted afresh from the territories. They begin at 1 instead
    // of 0 when m_rawMaterialFlag is set.
    for (int i = 0; i < kRawMaterialCount; ++i) {
        if (i != kRawMaterialPetroleum) m_rawMaterials[i] = m_rawMaterialFlag ? 1 : 0;
    }
    m_data.oilProduction = 0;
    for (const C_MANTerritory* territory : m_territories) {
        const TF_MANTerritory* data = territory->GetData();
        if (data == nullptr) continue;
        for (int i = 0; i < kRawMaterialCount; ++i) {
            const std::int32_t value = data->rawMaterials[i];
            if (i == kRawMaterialPetroleum) {
                // A territory's petroleum goes into the production figure, not the stock;
                // UpdatePetroleumStock turns production into stock.
                if (value > 0) m_data.oilProduction += value;
            } else {
                m_rawMaterials[i] += value;
            }
        }
    }
    // Raw-material treaties move a source between the partners once the treaty rules come.
}

// Books one turn of production and consumption, so it must run once a turn and before
// ResetTurnEconomy clears both figures. A faction with no production keeps its stock unchanged,
// whatever it consumes.
void CMANFaction::UpdatePetroleumStock() {
    if (m_data.oilProduction == 0) return;
    std::int32_t& stock = m_rawMaterials[kRawMaterialPetroleum];
    const std::int64_t produced = Whole(static_cast<float>(m_data.oilProduction) * GetBonusFactor(kPetroleumFactor));
    // The sum is formed in 64 bits so that it cannot wrap before it is limited. A stock of 9999990
    // with 50 produced and 10 consumed would reach 10000030 and is held at 9999999. There is no
    // floor at 0, so the stock may become negative.
    const std::int64_t next = static_cast<std::int64_t>(stock) + produced - m_data.oilConsum;
    stock = static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(next, INT32_MIN), kMaxPetroleum));
}

// ---- The turn

void CMANFaction::TakeTurnSnapshot(bool campaignStart) {
    MANFactionData& d = m_data;
    BeforeTurndata& b = m_beforeTurnData;
    b.settledCash = d.settledCash;
    SumTaxIncomes();
    const std::int32_t stock = m_rawMaterials[kRawMaterialPetroleum];
    // The same rule as OilForecast: turns left when there is a deficit, otherwise the stock
    // itself.
    d.oilTurnForecast = (d.oilConsum > d.oilProduction && d.oilConsum != 0) ? stock / (d.oilConsum - d.oilProduction) : stock;
    UpdateTotals(true);
    // This is where the balance reaches the credits: with credits 1000, incomes 200 and expenses
    // 150 they become 1050. A second call in the same turn would book the balance again. At the
    // start of a campaign the credits stay as they were given.
    if (!campaignStart) {
        d.initialCash = d.cashFlowForecast;
        d.credits = d.cashFlowForecast;
    }
    b.taxIncomes = d.taxIncomes;
    b.rawMaterialsIncomes = d.rawMaterialsIncomes;
    b.tradingIncomes = d.tradingIncomes;
    b.loansIncomes = d.loansIncomes;
    b.conquestIncomes = d.conquestIncomes;
    b.buildingConstructionCost = d.buildingConstructionCost;
    b.unitsConstructionCost = d.unitsConstructionCost;
    b.buildingMaintenanceCost = d.buildingMaintenanceCost;
    b.unitsMaintenanceCost = d.unitsMaintenanceCost;
    b.repairCost = d.repairCost;
    b.upgradeCost = d.upgradeCost;
    b.unitsTotalCost = d.unitsTotalCost;
    b.researchCost = d.researchCost;
    b.tradingCost = d.tradingCost;
    b.loansCost = d.loansCost;
    b.territoryLosesCost = d.territoryLosesCost;
    b.totalIncomes = d.totalIncomes;
    b.totalExpenses = d.totalExpenses;
    b.financialBalance = d.financialBalance;
    // Starts from the cash settled at the last close, not from the credits, which have just taken
    // the balance in.
    b.expectedCredits = d.financialBalance + b.settledCash;
}

// The order carries the result. Holdings are counted before their income is drawn, and incomes and
// research cost are set before the snapshot books the balance. Research advances only afterwards,
// so the cost booked belongs to the queue as it stood. RebuildPlaces reads the territories'
// buildable lists, which must be up to date by then.
void CMANFaction::RefreshTurnState(bool campaignStart, bool advanceResearch) {
    MANFactionData& d = m_data;
    d.territoryCount = static_cast<std::int32_t>(m_territories.size());
    for (C_MANTerritory* territory : m_territories) territory->UpdateIsolated();
    CountRawMaterials();
    UpdateRawMaterialsIncomes();
    UpdateResearchCost();
    TakeTurnSnapshot(campaignStart);
    if (advanceResearch) AdvanceResearch();
    RebuildPlaces();
    RefreshTerritoryTotals();
    UpdateAverageTaxRate();
    RefreshActionState();
}

void CMANFaction::RefreshTerritoryTotals() {
    MANFactionData& d = m_data;
    std::int32_t fixedSum = 0;
    float affinity = 0.0f;
    for (const C_MANTerritory* territory : m_territories) {
        // A territory without table data adds no area but still counts in the mean affinity.
        if (const TF_MANTerritory* data = territory->GetData()) fixedSum += data->area;
        affinity += static_cast<float>(territory->GetOwnerAffinity());
    }
    d.territoryFixedSum = fixedSum;
    d.population = C_MANTerritory::SumPopulations(m_territories);
    // No territory: the means are 0, not a division by zero.
    d.averageAffinity = m_territories.empty() ? 0.0f : affinity / static_cast<float>(m_territories.size());
}

// Rebuilds what is derived from the territories and leaves out TakeTurnSnapshot, so that loading a
// game does not book a balance a second time.
void CMANFaction::RefreshAfterLoad() {
    RebuildPlaces();
    UpdateAverageTaxRate();
    RefreshActionState();
}

// A plain mean over the territories, not weighted by population or income: rates of 10 and 20 give
// 15. Without territories it is 0.
void CMANFaction::UpdateAverageTaxRate() {
    float taxRate = 0.0f;
    for (const C_MANTerritory* territory : m_territories) taxRate += territory->GetTaxRate();
    m_averageTaxRate = m_territories.empty() ? 0.0f : taxRate / static_cast<float>(m_territories.size());
}

// Turns the territories' buildable lists round, from territory to kinds into kind to territories.
// The entries are plain pointers in the order of m_territories, so the maps must be rebuilt when
// territories change hands.
void CMANFaction::RebuildPlaces() {
    m_unitPlaces.clear();
    m_buildingPlaces.clear();
    for (C_MANTerritory* territory : m_territories) {
        for (std::int32_t model : territory->GetBuildableUnitTypes()) m_unitPlaces[model].push_back(territory);
        for (std::int32_t kind : territory->GetBuildableBuildingKinds()) m_buildingPlaces[kind].push_back(territory);
    }
    for (auto& group : m_possibleBuildingGroups) group.clear();
    // Group 0 gathers these ten kinds, and each later group holds a single kind from the list
    // below. Looking up with count leaves no empty entry behind for a kind that cannot be built
    // anywhere.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}) {
        if (m_buildingPlaces.count(kind)) m_possibleBuildingGroups[0].push_back(kind);
    }
    // Position matters: group 1 takes kind 9, group 5 takes 15 and group 6 takes 14.
    // kBuildingGroups may not exceed 7, or the loop would read past the end of this array.
    const int singles[] = {9, 11, 12, 13, 15, 14};
    for (int group = 1; group < kBuildingGroups; ++group) {
        const int kind = singles[group - 1];
        if (m_buildingPlaces.count(kind)) m_possibleBuildingGroups[static_cast<std::size_t>(group)].push_back(kind);
    }
}

void CMANFaction::ResetTurnEconomy() {
    MANFactionData& d = m_data;
    // Saved before the balance is cleared below. The credits, the settled cash and the petroleum
    // stock are not touched: only the turn's flows start again.
    d.previousBalance = d.financialBalance;
    d.taxIncomes = d.rawMaterialsIncomes = d.tradingIncomes = d.loansIncomes = d.conquestIncomes = 0.0f;
    d.buildingConstructionCost = d.unitsConstructionCost = d.buildingMaintenanceCost = d.unitsMaintenanceCost = 0.0f;
    d.repairCost = d.upgradeCost = d.unitsTotalCost = d.researchCost = d.tradingCost = d.loansCost = 0.0f;
    d.territoryLosesCost = d.propagandaCost = d.maneuversCost = 0.0f;
    d.totalIncomes = d.totalExpenses = d.financialBalance = d.cashFlowForecast = 0.0f;
    d.oilProduction = d.oilConsum = d.oilBalance = d.oilTurnForecast = 0;
    // The petroleum figures start again: no move is booked any more.
    m_registeredMoves.clear();
    // The items in force age by one turn.
    AgeTreaties();
}

// Draws up the figures of the turn and settles the cash. Maintenance and petroleum consumption are
// added to what the fields already hold, so ResetTurnEconomy must run first; a repeated close
// would count them twice.
void CMANFaction::CloseTurnEconomy(const CMANFaction::TurnDate& date) {
    MANFactionData& d = m_data;
    // The war entry happens once: the flag falls after the first turn on or past the date, even if
    // some rows were dropped. A date skipped over still triggers it, as the test is for reached,
    // not equal.
    if (m_awaitingWarEntry && DateReached(date, m_warEntryDay, m_warEntryMonth, m_warEntryYear)) {
        if (CMANFactionManager::IsCreated()) {
            CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
            for (const T_HistoricTreaty& treaty : kHistoricTreaties) {
                if (treaty.from != m_nation) continue;
                ApplyHistoricTreaty(factions, treaty.from, treaty.to, treaty.kind);
                if (treaty.both) ApplyHistoricTreaty(factions, treaty.to, treaty.from, treaty.kind);
            }
        }
        m_awaitingWarEntry = false;
    }
    SumTaxIncomes();
    UpdateRawMaterialsIncomes();
    UpdateResearchCost();
    // The factor fades by a fixed step at each close and stops at 0.
    m_diplomacyFactor = std::max(0.0f, m_diplomacyFactor - MANConst::DISTRUST_DECREMENT);

    for (const ArmyHandle& handle : m_armies) {
        // Handles are weak, so an army that no longer exists costs nothing.
        if (const auto army = handle.lock()) d.unitsMaintenanceCost += army->GetMaintenanceCost();
    }
    // Production is counted anew here, while consumption goes on from its present value.
    d.oilProduction = 0;
    for (const C_MANTerritory* territory : m_territories) {
        d.buildingMaintenanceCost += territory->GetBuildingMaintenanceCost();
        // Cut per territory, not on the sum: two territories using 1.5 each add 2, not 3.
        d.oilConsum += Whole(territory->GetBuildingOilConsumption());
        if (const TF_MANTerritory* data = territory->GetData()) d.oilProduction += data->rawMaterials[kRawMaterialPetroleum];
    }
    // Taken before the army moves are confirmed below, so petroleum those confirmations book is
    // not in this forecast.
    d.oilTurnForecast = OilForecast(m_rawMaterials[kRawMaterialPetroleum], d.oilConsum, d.oilProduction);
    d.oilBalance = d.oilProduction;
    // Copied first: a confirmation may drop an army from the list.
    const std::vector<ArmyHandle> armies = m_armies;
    for (const ArmyHandle& handle : armies) {
        if (const auto army = handle.lock()) army->ConfirmMoveRegistration();
    }
    d.conquestIncomes = 0.0f;
    d.territoryLosesCost = 0.0f;
    UpdateTotals(true);

    // Runs after the confirmations, so armies dropped by them are no longer counted.
    CollectTurnStatistics();

    // The snapshot took these four costs out of the credits through the balance; here they are
    // added back and the pending advances taken off. With credits 900, costs of 100 and advances
    // of 30, the credits become 970, while the initial and settled cash, which leave the advances
    // out, become 1000.
    const float settled = d.repairCost + d.unitsConstructionCost + d.buildingConstructionCost + d.upgradeCost -
                          m_pendingCreditsA - m_pendingCreditsB + d.credits;
    d.credits = settled;
    d.initialCash = settled + m_pendingCreditsB + m_pendingCreditsA;
    d.settledCash = d.initialCash;
    // Advances and costs are cleared once used, or the next close would settle them again.
    m_pendingCreditsA = m_pendingCreditsB = 0.0f;
    d.unitsConstructionCost = d.buildingConstructionCost = d.repairCost = d.upgradeCost = d.unitsTotalCost = 0.0f;
}

// Recounts from zero, so it may be repeated without doubling anything. It only describes the
// faction and changes no cash.
void CMANFaction::CollectTurnStatistics() {
    MANFactionData& d = m_data;
    d.armyPotential = 0.0f;
    d.unitCount = 0;
    d.unitValueSum = 0.0f;
    d.generalCount = d.specialUnitCount = d.infantryCount = d.vehicleCount = 0;
    d.aerialCount = d.navalCount = d.bombCount = 0;
    d.buildingCount = 0;
    d.buildingUpkeep = 0.0f;
    for (int kind = 0; kind < kBuildingKindCount; ++kind) d.buildingCount += m_buildingCounts[static_cast<std::size_t>(kind)];
    // Upkeep covers only the first 16 kinds, though the count above covers them all. Three
    // buildings of a kind costing 20 add 60.
    for (int kind = 0; kind < kMaintainedKinds; ++kind)
        d.buildingUpkeep += static_cast<float>(m_buildingCounts[static_cast<std::size_t>(kind)]) * BuildingMaintenance(kind);
    for (const ArmyHandle& handle : m_armies) {
        const auto army = handle.lock();
        if (!army) continue;
        d.armyPotential += army->GetPotencial(false);
        d.unitCount += army->GetNumUnits();
        d.unitValueSum += army->GetMaintenanceCost();
        for (const auto& unit : army->GetUnits()) {
            if (!unit) continue;
            switch (unit->GetUnitClass()) {
                case 0:
                    // A general is a class 0 unit of this type and is counted apart, so the
                    // infantry figure leaves generals out.
                    if (unit->GetUnitType() == kGeneralType)
                        ++d.generalCount;
                    else
                        ++d.infantryCount;
                    break;
                case 1: ++d.vehicleCount; break;
                case 2: ++d.aerialCount; break;
                case 3: ++d.bombCount; break;
                case 4: ++d.navalCount; break;
                default: break;
            }
            // Counted on top of the class: a character unit of class 1 raises both the vehicle and
            // the special figure, so the counters do not add up to the number of units.
            if (unit->IsCharacterUnit()) ++d.specialUnitCount;
        }
    }
}

// Brings the figures that depend on the territories up to date after a handover in the middle of a
// turn. It leaves out the snapshot, so the credits stay as they are.
void CMANFaction::RefreshAfterTreatyHandover() {
    m_data.territoryCount = static_cast<std::int32_t>(m_territories.size());
    CountRawMaterials();
    UpdateRawMaterialsIncomes();
    m_data.population = C_MANTerritory::SumPopulations(m_territories);
    SumTaxIncomes();
}

// ---- The economy phase

void CMANFactionManager::EconomySteps::ArmyEndOfTurn() {
    CMANTurnSteps::Record("EndTurnArmyStep");
    if (CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->EndTurnArmyStep();
}
// Affinity and the revolt come after the army index is rebuilt: they weigh the armies that stand
// in the territory now, and a revolt's new owner must not pay for the old owner's queues.
void CMANFactionManager::EconomySteps::TerritoryPayingPass(C_MANTerritory& territory) {
    // The false flag makes both queues pay without completing; TerritoryCompletingPass calls them
    // with true at the end of the phase. The population loss is cleared last, so it still stands
    // during the affinity and insurrection steps.
    const int id = territory.GetId();
    CMANTurnSteps::Record("UpdateTaxIncome", id);
    territory.UpdateTaxIncome();
    CMANTurnSteps::Record("UpdatePopulation", id);
    territory.UpdatePopulation();
    CMANTurnSteps::Record("ProcessBuildingConstructionList", id);
    territory.ProcessBuildingConstructionList(false);
    CMANTurnSteps::Record("ProcessUnitConstructionList", id);
    territory.ArmyConstructionControl(false);
    CMANTurnSteps::Record("ProcessRepairsAndUpgrades", id);
    territory.ProcessUpgradesAndRepairs();
    CMANTurnSteps::Record("RebuildArmyIndex", id);
    territory.RebuildArmyIndex();
    CMANTurnSteps::Record("ApplyTurnAffinity", id);
    territory.ApplyTurnAffinity();
    CMANTurnSteps::Record("CheckInsurrectionOutcome", id);
    territory.CheckInsurrectionOutcome();
    CMANTurnSteps::Record("ClearPopulationLoss", id);
    territory.ClearPopulationLoss();
}
void CMANFactionManager::EconomySteps::TerritoryBuildableLists(C_MANTerritory& territory) {
    // These lists feed RebuildPlaces, so this pass has to end before the factions are refreshed.
    CMANTurnSteps::Record("UpdateBuildableUnits", territory.GetId());
    territory.UpdateBuildableUnits();
    CMANTurnSteps::Record("UpdateBuildableBuildings", territory.GetId());
    territory.UpdateBuildableBuildings();
}
void CMANFactionManager::EconomySteps::UpdateStateTracker() {
    CMANTurnSteps::Record("CMANFactionStateTracker::Update");
    CMANFactionStateTracker::GetInstancePtr()->Update();
}
void CMANFactionManager::EconomySteps::TerritoryCompletingPass(C_MANTerritory& territory) {
    // The second half of the construction queues, run once all factions have closed their economy.
    CMANTurnSteps::Record("CompleteUnitConstruction", territory.GetId());
    territory.ArmyConstructionControl(true);
    CMANTurnSteps::Record("CompleteBuildingConstruction", territory.GetId());
    territory.ProcessBuildingConstructionList(true);
}

// Runs one stage for all territories or factions before the next begins, so no faction is closed
// while another still waits for its refresh. The steps object supplies the army, territory and
// tracker stages, and the faction stages are called directly.
void CMANFactionManager::RunEconomySteps(const CMANFaction::TurnDate& date, EconomySteps& steps) {
    EconomyRulesState().date = date;
    steps.ArmyEndOfTurn();
    CMANTurnSteps::Record("ResetRepairAndUpgradeCosts");
    for (CMANFaction* faction : m_factions) {
        if (faction == nullptr) continue;
        // Cleared before the paying pass processes repairs and upgrades, so the amounts carried to
        // the close do not include last turn's.
        faction->GetFactionData().repairCost = 0.0f;
        faction->GetFactionData().upgradeCost = 0.0f;
    }
    // Without the globe table the territory stages do nothing and the faction stages still run.
    CMANGlobeTerritories* table = CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr() : nullptr;
    const auto forEachTerritory = [table](auto&& step) {
        if (table == nullptr) return;
        // Ascending id order keeps the sequence the same on each run; ids without a territory are
        // passed over.
        for (int id = TF_MANTerritory::kFirstId; id <= TF_MANTerritory::kLastId; ++id) {
            if (C_MANTerritory* territory = table->GetTerritPtr(id)) step(*territory);
        }
    };
    forEachTerritory([&steps](C_MANTerritory& t) { steps.TerritoryPayingPass(t); });
    forEachTerritory([&steps](C_MANTerritory& t) { steps.TerritoryBuildableLists(t); });
    CMANTurnSteps::Record("RefreshAllFactions");
    for (CMANFaction* faction : m_factions) {
        // Books the balance into the credits, so it belongs here once a turn.
        if (faction) faction->RefreshTurnState(false);
    }
    steps.UpdateStateTracker();
    CMANTurnSteps::Record("UpdatePetroleumStocks");
    for (CMANFaction* faction : m_factions) {
        // Must come before the loop below: ResetTurnEconomy zeroes production, and with no
        // production the stock would not move.
        if (faction) faction->UpdatePetroleumStock();
    }
    CMANTurnSteps::Record("CloseTurnEconomy");
    for (CMANFaction* faction : m_factions) {
        if (faction == nullptr) continue;
        MANFactionData& d = faction->GetFactionData();
        // The reset wipes these four costs, but CloseTurnEconomy still needs them to give back
        // what the snapshot charged. Without the copies, credits of 900 after costs of 100 would
        // stay at 900 instead of returning to 1000.
        const float units = d.unitsConstructionCost;
        const float buildings = d.buildingConstructionCost;
        const float repairs = d.repairCost;
        const float upgrades = d.upgradeCost;
        faction->ResetTurnEconomy();
        // The field is 0 after the reset, so adding the saved amount restores it.
        faction->AddUnitsConstructionSpending(units);
        faction->AddBuildingConstructionSpending(buildings);
        d.repairCost = repairs;
        d.upgradeCost = upgrades;
        faction->CloseTurnEconomy(date);
    }
    // Comes after the closes, so units and buildings completed here are not in the maintenance and
    // statistics just collected.
    forEachTerritory([&steps](C_MANTerritory& t) { steps.TerritoryCompletingPass(t); });

    ICampaignReports& reports = CampaignServices::Reports();
    const int player = GetPlayerFactionIndex();
    CMANTurnSteps::Record("Bankruptcy");
    for (int nation = 0; nation < kNationCount; ++nation) {
        CMANFaction* faction = m_factions[static_cast<std::size_t>(nation)];
        if (faction == nullptr) continue;
        // Exactly 0 credits already counts as bankrupt.
        const bool broke = faction->GetCredits() <= 0.0f;
        if (broke && !faction->IsBankrupt())
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANFactionManager::RunEconomySteps", "Nation %d is bankrupt: %.0f credits", nation,
                   faction->GetCredits());
        // The stored flag still holds last turn's state here, so the news goes out only on the
        // turn the player falls into bankruptcy. Setting the flag before this test would silence
        // it; recovering clears the flag, and a later fall is reported again.
        if (broke && nation == player && !faction->IsBankrupt()) {
            reports.QueueNews(kBankruptcyNews, -1, -1);
            reports.QueueAdvisorMessage(kBankruptcyAdvice);
        }
        faction->SetBankrupt(broke);
    }
    CMANTurnSteps::Record("ClearTurnTerritoryLists");
    for (int nation = 0; nation < kNationCount; ++nation) {
        CMANFaction* faction = m_factions[static_cast<std::size_t>(nation)];
        if (faction == nullptr) continue;
        faction->ClearTurnTerritoryLists();
        // Unlike the bankruptcy news, this advice returns each turn the stock is below the limit:
        // 99 brings it, 100 does not.
        if (nation == player && faction->GetPetroleum() < kLowPetroleum) reports.QueueAdvisorMessage(kLowPetroleumAdvice);
    }
}
