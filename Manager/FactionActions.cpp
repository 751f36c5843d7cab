// What a faction does by itself each turn: the computer's fixed army steps (merging small armies,
// paratroopers, evening out army pairs, generals, repairs and upgrades), then the high-level model
// with the script global "faction" set. A player's faction skips the fixed steps.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Texto.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/StrategicResources.h"
#include "Services/Log.h"

namespace {

// These type values are compared with both GetUnitType of a live unit and idtipo of a unit record,
// so the two sources have to use the same numbering.
constexpr int kGeneralType = 11;
constexpr int kEngineerType = 5;
constexpr int kMedicType = 6;
constexpr int kTransportType = 25;
constexpr int kTroopshipType = 37;
// The limit is inclusive: an army of 7 units still counts as small, one of 8 does not.
constexpr int kSmallArmyUnits = 7;
// The comparison is strict, so a unit with a life of exactly 75 gets no repair order.
constexpr float kRepairBelowLife = 75.0f;
// A share equal to the limit is still allowed: 1 medic among 20 units (0.05) passes, 2 among 30
// (about 0.067) does not.
constexpr float kSupportShareLimit = 0.05f;

// Used whenever no other runtime is set, so AIRuntime has a valid object to return. The pointer
// below is not owned: whoever sets it keeps the object alive until another one, or null, replaces
// it.
ICampaignAIRuntime s_defaultRuntime;
ICampaignAIRuntime* s_runtime = nullptr;

CMANFaction::IWorkshopOrders s_defaultWorkshop;
CMANFaction::IWorkshopOrders* s_workshop = nullptr;

// Turns the weak handles into a snapshot of owning pointers, leaving out armies that are already
// gone. The callers merge, empty and delete armies while they loop; the snapshot keeps each army
// object alive and the iteration valid even if m_armies changes meanwhile.
std::vector<std::shared_ptr<CMANArmy>> LockAll(const std::vector<CMANFaction::ArmyHandle>& handles) {
    std::vector<std::shared_ptr<CMANArmy>> armies;
    armies.reserve(handles.size());
    for (const auto& handle : handles)
        if (auto army = handle.lock()) armies.push_back(std::move(army));
    return armies;
}

// A deleted army can stay in the faction's list until the manager gets to it, so the steps below
// ask here before they touch one. Without a manager nothing counts as queued.
bool IsQueuedForDeletion(const CMANArmy& army) {
    return CMANArmyManager::IsCreated() && CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(&army);
}

// Spy, hero and bomb armies never take part in the merge.
bool MayMergeSmall(const CMANArmy& army, int owner) {
    // The owner handed in is the territory's, not the faction's, so an army standing on land of
    // another nation does not qualify.
    return army.GetNumUnits() <= kSmallArmyUnits && !army.IsSpy() && !army.IsVorodan() && !army.IsBombArmy() &&
           army.GetNation() == owner;
}

// Plain land armies: the only ones that trade units or take a general.
bool IsPlainLandArmy(const CMANArmy& army) {
    return !army.IsSpy() && !army.IsVorodan() && !army.IsBombArmy() && !army.IsAirArmy() && !army.IsNavalArmy();
}

// Accepts null, so the leader of an army that has none can be passed straight in.
bool IsGeneral(const CMANBaseUnit* unit) { return unit != nullptr && unit->GetUnitType() == kGeneralType; }

// One unit from one army to another; a refused unit goes back where it was.
bool TransferUnit(CMANArmy& from, CMANBaseUnit* unit, CMANArmy& to) {
    // Holds the unit while it belongs to neither army. The fallback relies on AddUnit leaving the
    // pointer filled when it refuses; otherwise there would be nothing to hand back to the first
    // army.
    std::unique_ptr<CMANBaseUnit> released;
    if (!from.RemoveUnit(unit, false, false, &released) || !released) return false;
    if (to.AddUnit(released)) return true;
    from.AddUnit(released);
    return false;
}

}  // namespace

// ---- Services and the least model ---------------------------------------------------------------

ICampaignAIRuntime& CampaignServices::AIRuntime() { return s_runtime ? *s_runtime : s_defaultRuntime; }
// Null brings the default runtime back.
void CampaignServices::SetAIRuntime(ICampaignAIRuntime* service) { s_runtime = service; }

// Neither the nation nor the file matters here: each call gives a new least model.
std::unique_ptr<IFactionAIModel> CLeastCampaignAI::LoadFactionModel(int /*nation*/, const std::string& /*file*/) {
    return std::make_unique<CLeastFactionAIModel>();
}

// The default orders simply forward to the faction. AutoRepairAndUpgrade goes through this
// interface rather than calling the faction directly, so a replacement installed with Set receives
// its repair and upgrade orders instead.
bool CMANFaction::IWorkshopOrders::RepairUnit(CMANFaction& faction, const std::shared_ptr<CMANArmy>& army,
                                              CMANBaseUnit* unit) {
    return faction.RepairUnit(army, unit);
}

bool CMANFaction::IWorkshopOrders::UpgradeUnit(CMANFaction& faction, const std::shared_ptr<CMANArmy>& army,
                                               CMANBaseUnit* unit, int newModel) {
    return faction.UpgradeUnit(army, unit, newModel);
}

CMANFaction::IWorkshopOrders& CMANFaction::IWorkshopOrders::Get() { return s_workshop ? *s_workshop : s_defaultWorkshop; }
void CMANFaction::IWorkshopOrders::Set(IWorkshopOrders* orders) { s_workshop = orders; }

// ---- Action selection ---------------------------------------------------------------------------

bool CMANFaction::IsPlayerControlled() const { return IsControledByOnePlayer(); }

// Runs one faction's turn. A faction without a model, or the nobody nation, does nothing at all,
// not even the army steps. The strategic resources are recalculated for players and computers
// alike, ahead of everything else.
void CMANFaction::ActionSelection() {
    if (!m_aiModel || m_nation == kNobody) return;
    if (m_strategicResources) m_strategicResources->Recalculate();
    const bool player = IsPlayerControlled();
    if (!player) {
        // The steps work on each other's results: each reads the armies afresh, so the pairs are
        // evened out after the small armies have merged, and a general chooses among the armies as
        // they stand after both.
        MergeSmallArmies();
        EmbarkParatroopers();
        BalanceArmyPairs();
        PlaceGenerals();
        AutoRepairAndUpgrade();
        // Locked again after the steps above, which may have deleted armies. The queue is asked
        // inside the loop because the task of one army may affect another later in the snapshot.
        for (const auto& army : LockAll(m_armies))
            if (!IsQueuedForDeletion(*army)) army->RunAutomaticTask();
    }
    ICampaignAIRuntime& runtime = CampaignServices::AIRuntime();
    const std::string rule(68, '=');
    runtime.DebugLine("");
    runtime.DebugLine(rule);
    if (player) runtime.DebugLine("AUTOMATIC TASKS OF PLAYER");
    // The faction's name is the text at 13000 plus the nation number, so nation 4 reads text
    // 13004. A missing text is printed as an empty string, since a null must not reach %s.
    const char* name = CTexto::GetInstancePtr()->GetText(13000 + m_nation);
    char line[256];
    std::snprintf(line, sizeof line, "ActionSelection for faction %d %s ", m_nation, name ? name : "");
    runtime.DebugLine(line);
    runtime.DebugLine(rule);
    const int turn = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetAITurnNumber() : 0;
    // The script global points at this faction just for the length of the model's update and is
    // cleared afterwards, so script code run later does not act on the wrong faction.
    runtime.SetScriptFaction(this);
    // A model without the turn interface is passed over silently; the debug lines above have been
    // written by then.
    if (auto* model = dynamic_cast<IFactionTurnModel*>(m_aiModel.get())) model->Update(turn);
    runtime.SetScriptFaction(nullptr);
}

// Keeps the order of m_armies, which decides who counts as the first or second army in the steps
// that use it. Armies carried by others and those waiting for deletion are left out, so no step
// orders them about.
std::vector<std::shared_ptr<CMANArmy>> CMANFaction::GetArmiesIn(int territoryId) const {
    std::vector<std::shared_ptr<CMANArmy>> here;
    for (const auto& handle : m_armies) {
        auto army = handle.lock();
        if (!army || army->GetTerritId() != territoryId || army->IsTransported() || IsQueuedForDeletion(*army)) continue;
        here.push_back(std::move(army));
    }
    return here;
}

void CMANFaction::MergeSmallArmies() {
    // A copy, so the loop does not depend on the faction's own list staying unchanged while armies
    // merge.
    const std::vector<C_MANTerritory*> owned = m_territories;
    for (C_MANTerritory* territory : owned) MergeSmallArmiesIn(territory);
    // GainTerritory takes in no sea territory, so the loop above does not reach the fleets. One
    // sea is handled per call: that of the first naval army in the list.
    for (const auto& army : LockAll(m_armies)) {
        if (!army->IsNavalArmy()) continue;
        if (C_MANTerritory* sea = army->GetTerritory()) MergeSmallArmiesIn(sea);
        break;
    }
}

void CMANFaction::MergeSmallArmiesIn(C_MANTerritory* territory) {
    if (territory == nullptr || !CMANArmyManager::IsCreated()) return;
    // Every merge takes an army away, so the loop ends.
    for (;;) {
        // Read again on each pass, because the last merge has changed which armies stand here and
        // how large they are. Armies of 3, 4 and 6 units can end as one of 13: 3 and 4 make 7,
        // which is still small and merges once more.
        const auto here = GetArmiesIn(territory->GetId());
        if (here.size() < 2) return;
        std::shared_ptr<CMANArmy> first, second;
        for (const auto& army : here) {
            // Empty armies are passed over, so a merge brings together two armies that have units.
            if (army->GetNumUnits() == 0 || !MayMergeSmall(*army, territory->GetOwner())) continue;
            if (!first) first = army;
            else {
                second = army;
                break;
            }
        }
        if (!second) return;
        // Leaving the territory is needed here, as it is for a refused merge below: nothing has
        // changed, so another pass would pick the same pair and the loop would not end.
        if (first->IsNavalArmy() && second->IsNavalArmy() && !CMANNavalArmy::CanMergeFleets(*first, *second)) return;
        if (!CMANArmyManager::GetInstancePtr()->MergeArmies(second, first)) return;
    }
}

void CMANFaction::EmbarkParatroopers() {
    for (C_MANTerritory* territory : m_territories) {
        // When several armies qualify, the last in list order takes each role, so at most one pair
        // embarks per territory and call.
        std::shared_ptr<CMANArmy> paratroopers, transports;
        for (const auto& army : GetArmiesIn(territory->GetId())) {
            if (army->CountParatroopers() > 0) paratroopers = army;
            if (army->CountAirTransports(true) > 0) transports = army;
        }
        // One army may hold both paratroopers and transports and so be picked for both roles; it
        // cannot board itself.
        if (!paratroopers || !transports || paratroopers == transports) continue;
        // The transports take the paratroopers aboard when they have room; nothing reads the result.
        if (transports->CanEmbarkArmy(paratroopers)) transports->EmbarkArmy(paratroopers);
    }
}

// Evens out the first two plain land armies of each territory by trading units one for one. The
// sizes of both stay the same and only the mix of unit groups changes; further armies in the
// territory are left alone.
void CMANFaction::BalanceArmyPairs() {
    for (C_MANTerritory* territory : m_territories) {
        const auto here = GetArmiesIn(territory->GetId());
        if (here.size() < 2) continue;
        std::shared_ptr<CMANArmy> a, b;
        for (const auto& army : here) {
            // With at least two units, neither army is emptied while its traded unit is out.
            if (army->GetNumUnits() <= 1 || !IsPlainLandArmy(*army)) continue;
            if (!a) a = army;
            else {
                b = army;
                break;
            }
        }
        if (!b) continue;
        std::array<int, UNIT_GROUP_COUNT> countA{}, countB{};
        a->CountUnitsByGroup(countA);
        b->CountUnitsByGroup(countB);
        std::vector<int> listA, listB;
        for (int group = 0; group < UNIT_GROUP_COUNT; ++group) {
            // A lead of one is left as it is, since a trade would just turn it round. If a has 4
            // and 1 units of groups 0 and 1, and b has 1 and 3, then listA holds group 0 and listB
            // group 1; one trade gives 3 and 2 against 2 and 2.
            if (countA[group] - countB[group] > 1) listA.push_back(group);
            if (countB[group] - countA[group] > 1) listB.push_back(group);
        }
        // Each surplus of a needs a matching surplus of b. Groups beyond the shorter list stay
        // uneven, and each listed group gives up at most one unit per call.
        for (std::size_t i = 0; i < listA.size() && i < listB.size(); ++i) {
            CMANBaseUnit* u = a->FindUnitOfGroup(listA[i]);
            CMANBaseUnit* v = b->FindUnitOfGroup(listB[i]);
            if (u == nullptr || v == nullptr) continue;
            std::unique_ptr<CMANBaseUnit> takenU, takenV;
            // Both units are taken out before either is put in, so two full armies can still
            // trade. If the second removal fails, the first unit goes back to its own army.
            if (!a->RemoveUnit(u, false, false, &takenU) || !takenU) continue;
            if (!b->RemoveUnit(v, false, false, &takenV) || !takenV) {
                a->AddUnit(takenU);
                continue;
            }
            b->AddUnit(takenU);
            a->AddUnit(takenV);
        }
    }
}

// Sends each general that leads an army to the strongest plain land army in the same territory
// that has no general yet. It joins when there is room; otherwise it changes places with that
// army's leader.
void CMANFaction::PlaceGenerals() {
    for (const auto& general : LockAll(m_armies)) {
        if (general->GetNumUnits() == 0 || IsQueuedForDeletion(*general)) continue;
        CMANBaseUnit* leader = general->RefreshLeaderUnit(false);
        if (!IsGeneral(leader)) continue;
        const auto here = GetArmiesIn(general->GetTerritId());
        if (here.size() < 2) continue;
        // The search starts from the potential of the general's own army, so the general moves
        // only to a stronger one. With 40 at home and armies of 35 and 60 beside it, it goes to
        // the 60; an army of exactly 40 would not draw it away.
        float best = general->GetPotencial(false);
        std::shared_ptr<CMANArmy> strongest;
        for (const auto& army : here) {
            if (army == general || !IsPlainLandArmy(*army) || IsGeneral(army->GetLeaderUnit())) continue;
            const float potential = army->GetPotencial(false);
            if (potential > best) {
                strongest = army;
                best = potential;
            }
        }
        if (!strongest) continue;
        if (strongest->CanAddUnit()) {
            // A general that travelled alone leaves an empty army behind, which is deleted. The
            // snapshot still holds a reference, so the pointer stays valid for the rest of this
            // pass.
            if (TransferUnit(*general, leader, *strongest) && general->GetNumUnits() == 0)
                CMANArmyManager::GetInstancePtr()->DeleteArmy(general.get());
            continue;
        }
        // A full army trades its leader for the general.
        CMANBaseUnit* formerLeader = strongest->GetLeaderUnit();
        if (formerLeader == nullptr) continue;
        std::unique_ptr<CMANBaseUnit> takenGeneral, takenLeader;
        // The general comes out first and then the leader, so the full army has a free place when
        // the general arrives. If the leader cannot be taken out, the general returns to its old
        // army.
        if (!general->RemoveUnit(leader, false, false, &takenGeneral) || !takenGeneral) continue;
        if (!strongest->RemoveUnit(formerLeader, false, false, &takenLeader) || !takenLeader) {
            general->AddUnit(takenGeneral);
            continue;
        }
        strongest->AddUnit(takenGeneral);
        general->AddUnit(takenLeader);
    }
}

void CMANFaction::AutoRepairAndUpgrade() {
    // The credits are looked at once, before the first order. After that the loops go on through
    // the remaining units whatever the orders have cost.
    if (m_data.credits <= 0.0f) return;
    IWorkshopOrders& orders = IWorkshopOrders::Get();
    for (const auto& army : LockAll(m_armies)) {
        if (army->IsTransported() || IsQueuedForDeletion(*army)) continue;
        // The units are listed beforehand because an upgrade may change the army's own unit list,
        // which would break an iteration over it.
        std::vector<CMANBaseUnit*> units;
        for (const auto& unit : army->GetUnits()) units.push_back(unit.get());
        for (CMANBaseUnit* unit : units) {
            // An earlier order may have removed or replaced this unit, so its pointer is checked
            // against the army before it is used.
            if (!army->HasUnit(unit)) continue;
            // From experience level 3 on, an upgrade is tried first, and a successful one ends the
            // unit's turn without a repair. If there is no territory or no model, or the order is
            // refused, the unit still gets the repair check below.
            if (unit->GetExperienceLevel() > 2 && unit->GetUnitType() != kTransportType) {
                if (const C_MANTerritory* territory = army->GetTerritory()) {
                    const int model = unit->GetBestUpgradeType(territory->GetBuildableUnitTypes());
                    if (model >= 0 && orders.UpgradeUnit(*this, army, unit, model)) continue;
                }
            }
            if (unit->GetLife() < kRepairBelowLife) orders.RepairUnit(*this, army, unit);
        }
    }
}

// ---- Unit choices -------------------------------------------------------------------------------

void CMANFaction::RefreshUnitAvailability() {
    // A category at -1 has no unit this faction can place; 0 means it has one but none is counted
    // yet. The marking has to come before the armies are counted, because it writes 0 and would
    // wipe out their counts.
    m_unitCategoryCounts.assign(kUnitCategories, -1);
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    for (int id = GetFirstUnitId(); id >= 0 && id <= GetLastUnitId(); id = GetNextUnitId(id)) {
        const TF_RTSUnit* record = table->GetUnitData(id);
        if (record == nullptr || m_unitPlaces.count(id) == 0) continue;
        const int category = GetUnitCategory(record->idtipo);
        if (category >= 0 && category < kUnitCategories) m_unitCategoryCounts[static_cast<std::size_t>(category)] = 0;
    }
    for (const auto& army : LockAll(m_armies)) CountArmyUnits(*army);
    RefreshAvailableCategories();
}

// Lists the faction's units of one group that have a place to be built. The flag in each pair
// tells whether the army manager has a model for the unit; without a manager each flag is false,
// and the pickers then find nothing.
std::vector<std::pair<int, bool>> CMANFaction::CollectUnitCandidates(int group, bool belowSpies) const {
    std::vector<std::pair<int, bool>> candidates;
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    const CMANArmyManager* armies = CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr() : nullptr;
    for (int id = GetFirstUnitId(); id >= 0 && id <= GetLastUnitId(); id = GetNextUnitId(id)) {
        // Stopping here instead of skipping relies on the ids being walked in rising order.
        if (belowSpies && id >= 980) break;
        const TF_RTSUnit* record = table->GetUnitData(id);
        int unitGroup = -1;
        if (record == nullptr || !GetArmyTypeOfUnitType(record->idtipo, unitGroup) || unitGroup != group) continue;
        if (!IsUnitIdOfFaction(id) || m_unitPlaces.count(id) == 0) continue;
        candidates.emplace_back(id, armies != nullptr && armies->HasUnitModel(id));
    }
    return candidates;
}

// Draws at random and strikes out each rejected candidate, so the loop ends after at most as many
// draws as there are candidates, and -1 means none was fit. The caller's list is used up along the
// way, and the number of random draws depends on the rejections.
int CMANFaction::PickRandomCandidate(std::vector<std::pair<int, bool>>& candidates, bool skipReserved) {
    while (!candidates.empty()) {
        const std::size_t index = m_randomizer.Mix() % candidates.size();
        const auto [id, hasModel] = candidates[index];
        // Units 308 and 309 are passed over just for callers that ask for it: GetRandomUnitId
        // does, GetBestUnitIdToBuild does not.
        if (hasModel && (!skipReserved || (id != 308 && id != 309))) return id;
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return -1;
}

int CMANFaction::GetRandomUnitId(int group) {
    auto candidates = CollectUnitCandidates(group, false);
    return PickRandomCandidate(candidates, true);
}

// A territory is idle when its unit queue is empty. A player's territory must also be left to
// automatic construction; for the computer that switch is not asked.
bool CMANFaction::IsIdleForUnits(const C_MANTerritory* territory) const {
    return territory->GetUnitQueue().empty() && (!IsPlayerControlled() || territory->IsAutomaticUnitConstruction());
}

int CMANFaction::GetBestUnitIdToBuild(int group) {
    // The shares are taken over the units of all the faction's armies, so units still in the
    // queues do not count.
    int medics = 0, engineers = 0, total = 0;
    for (const auto& army : LockAll(m_armies)) {
        medics += army->CountUnitsOfType(kMedicType);
        engineers += army->CountUnitsOfType(kEngineerType);
        total += army->GetNumUnits();
    }
    // Without units there is no share to exceed.
    const bool medicsAllowed = total == 0 || static_cast<float>(medics) / static_cast<float>(total) <= kSupportShareLimit;
    const bool engineersAllowed =
        total == 0 || static_cast<float>(engineers) / static_cast<float>(total) <= kSupportShareLimit;
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    auto candidates = CollectUnitCandidates(group, true);
    // Drops medics or engineers above their share, and any unit that no idle territory can build
    // right now. The record is read without a null check because CollectUnitCandidates keeps only
    // ids that have one.
    std::erase_if(candidates, [&](const std::pair<int, bool>& candidate) {
        const int type = table->GetUnitData(candidate.first)->idtipo;
        if ((type == kMedicType && !medicsAllowed) || (type == kEngineerType && !engineersAllowed)) return true;
        return std::none_of(m_territories.begin(), m_territories.end(), [&](const C_MANTerritory* territory) {
            return IsIdleForUnits(territory) && territory->IsPossibleToBuildUnit(candidate.first);
        });
    });
    // These groups take a random unit among those left; the others take the one with the highest
    // value.
    if (group == 0 || group == 7 || group == 8) return PickRandomCandidate(candidates, false);
    int bestId = -1;
    int bestRank = 0;
    for (const auto& [id, hasModel] : candidates) {
        if (!hasModel) continue;
        const int rank = table->GetUnitData(id)->value;
        // The first candidate is accepted whatever its value, even zero or below. On equal values
        // the earlier one stays.
        if (bestId < 0 || rank > bestRank) {
            bestId = id;
            bestRank = rank;
        }
    }
    return bestId;
}

int CMANFaction::GetNumTransportShips() const {
    int count = 0;
    for (const auto& army : LockAll(m_armies)) count += army->CountUnitsOfType(kTroopshipType);
    return count;
}

// ---- Warnings and switches ----------------------------------------------------------------------

void CMANFaction::UpdatePeaceWarnings(int nation) {
    if (nation == -1) m_peaceWarnings.clear();
    else UpdateTurnTerritoryListA(nation);
}

void CMANFaction::UpdateTruceWarnings(int nation) {
    if (nation == -1) m_truceWarnings.clear();
    else UpdateTurnTerritoryListB(nation);
}

// SetAutomaticFlags sets three switches at once, so this method and the five after it read the
// other two back from the territory and pass them on unchanged.
void CMANFaction::EnableAutomaticBuildingConstruction() {
    for (C_MANTerritory* t : m_territories)
        t->SetAutomaticFlags(true, t->IsAutomaticUnitConstruction(), t->IsAutomaticTaxesControl());
    // Kept on the faction as well, because GainTerritory gives these settings to territories a
    // player's faction wins later.
    m_autoBuildings = true;
}

void CMANFaction::DisableAutomaticBuildingConstruction() {
    for (C_MANTerritory* t : m_territories)
        t->SetAutomaticFlags(false, t->IsAutomaticUnitConstruction(), t->IsAutomaticTaxesControl());
    m_autoBuildings = false;
}

void CMANFaction::EnableAutomaticUnitConstruction() {
    for (C_MANTerritory* t : m_territories)
        t->SetAutomaticFlags(t->IsAutomaticBuildingConstruction(), true, t->IsAutomaticTaxesControl());
    m_autoArmies = true;
}

void CMANFaction::DisableAutomaticUnitConstruction() {
    for (C_MANTerritory* t : m_territories)
        t->SetAutomaticFlags(t->IsAutomaticBuildingConstruction(), false, t->IsAutomaticTaxesControl());
    m_autoArmies = false;
}

void CMANFaction::EnableAutomaticTaxesControl() {
    for (C_MANTerritory* t : m_territories)
        t->SetAutomaticFlags(t->IsAutomaticBuildingConstruction(), t->IsAutomaticUnitConstruction(), true);
    m_autoTaxes = true;
}

void CMANFaction::DisableAutomaticTaxesControl() {
    for (C_MANTerritory* t : m_territories)
        t->SetAutomaticFlags(t->IsAutomaticBuildingConstruction(), t->IsAutomaticUnitConstruction(), false);
    m_autoTaxes = false;
}

// ---- Script queries -----------------------------------------------------------------------------

int CMANFaction::GetNumTerritoriesCanBuildUnits() const {
    return static_cast<int>(std::count_if(m_territories.begin(), m_territories.end(), [this](const C_MANTerritory* t) {
        return IsIdleForUnits(t) && !t->GetBuildableUnitTypes().empty();
    }));
}

// Follows the same rule as IsIdleForUnits, but for buildings: an empty queue and, for a player,
// the territory's own automatic switch.
bool CMANFaction::CanBuildAnyResearchCentre() const {
    const bool player = IsPlayerControlled();
    return std::any_of(m_territories.begin(), m_territories.end(), [player](const C_MANTerritory* t) {
        return t->GetBuildingQueue().empty() && (!player || t->IsAutomaticBuildingConstruction()) &&
               t->CanBuildBuilding(kResearchBuildingKind, true);
    });
}

int CMANFaction::GetTerritoryToBuy() const {
    if (!CMANFactionManager::IsCreated() || !CMANGlobeTerritories::IsCreated()) return -1;
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    const CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    // The first territory that passes is the answer, so the order of this list and of each
    // nation's territories decides; nothing is ranked.
    std::vector<int> nations{m_nation};
    for (int nation : GetNationsInStatus(0))
        if (nation != m_nation) nations.push_back(nation);
    for (int nation : nations) {
        const CMANFaction* owner = factions->GetFaction(nation);
        if (owner == nullptr) continue;
        for (const C_MANTerritory* t : owner->GetTerritoryList()) {
            const TF_MANTerritory* data = t->GetData();
            if (data == nullptr) continue;
            bool wanted = false;
            // One raw material is enough: the territory yields it and this faction has none in
            // stock.
            for (int raw = 0; raw < kRawMaterialCount && !wanted; ++raw)
                wanted = data->rawMaterials[raw] > 0 && GetRawMaterialAmount(raw) <= 0;
            if (!wanted) continue;
            // Sea neighbours count on neither side. With 4 land neighbours, 3 of them ours give
            // 0.75 and pass; 2 of 3 give about 0.67 and do not.
            int land = 0, ours = 0;
            for (int i = 0; i < t->GetNumNeighbours(); ++i) {
                const C_MANTerritory* n = table->GetTerritPtr(t->GetNeighbour(i));
                if (n == nullptr || n->IsSeaTerritory()) continue;
                ++land;
                if (n->GetOwner() == m_nation) ++ours;
            }
            // No land neighbours: no share to judge.
            if (land > 0 && static_cast<float>(ours) / static_cast<float>(land) >= 0.75f) return t->GetId();
        }
    }
    return -1;
}

C_MANTerritory* CMANFaction::GetTerritoryToBuildUnit(int model) const {
    auto canBuild = [this, model](const C_MANTerritory* t) { return IsIdleForUnits(t) && t->IsPossibleToBuildUnit(model); };
    // The capital comes before any other territory, as long as the faction still holds it and it
    // can build the model now.
    if (m_capital && m_capital->GetOwner() == m_nation && HasTerritory(m_capital) && canBuild(m_capital)) return m_capital;
    C_MANTerritory* chosen = nullptr;
    if (!IsMainNation()) {
        // There is no early exit, so the last fitting territory in the list wins. If each of them
        // already holds 5 units or more, the answer is null.
        for (C_MANTerritory* t : m_territories)
            if (canBuild(t) && t->GetNumUnits() < 5) chosen = t;
        return chosen;
    }
    // A main nation takes the territory with the highest measure from the runtime. Equal measures
    // keep the earlier one, and null comes back when none can build the model.
    float best = -99999.0f;
    const ICampaignAIRuntime& runtime = CampaignServices::AIRuntime();
    for (C_MANTerritory* t : m_territories) {
        if (!canBuild(t)) continue;
        const float measure = runtime.GetTerritoryMeasure(m_nation, t->GetId(), 2);
        if (measure > best) {
            best = measure;
            chosen = t;
        }
    }
    return chosen;
}
