// The construction, repair and upgrade orders as messages: the local player's orders change the
// local game and are then sent; a peer's messages are checked (its nation, every id) before the
// same faction operations run.
#include <cstdint>
#include <memory>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Services/Log.h"

namespace {

// Territory ids run from 1, so 0 is refused like 601. The kLast values for territories, armies,
// unit models and building kinds are the last accepted ids, while kLastNation is an exclusive
// bound: PeerNation accepts 0 to 45.
constexpr int kFirstTerritory = 1;
constexpr int kLastTerritory = 600;
constexpr int kLastArmy = 1999;
constexpr int kLastUnitModel = 999;
constexpr int kLastBuildingKind = 29;
constexpr int kLastNation = 46;

// Stands in until SetOrderNetwork installs a service, and again after it is given null, so the
// pointer below is never null and OrderNetwork() can dereference it without a test.
ICampaignOrderNetwork g_nullOrderNetwork;
ICampaignOrderNetwork* g_orderNetwork = &g_nullOrderNetwork;

C_MANTerritory* Territory(int territoryId) {
    // The range and the existence of the singleton are tested before the lookup. Callers see one
    // answer for a bad id and for a campaign whose territories are not created yet: null.
    if (territoryId < kFirstTerritory || territoryId > kLastTerritory || !CMANGlobeTerritories::IsCreated())
        return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territoryId);
}

// The shared pointer keeps the army alive for the whole order, even if the manager drops it
// meanwhile. Null stands for an id outside 0 to 1999 or a missing manager.
std::shared_ptr<CMANArmy> Army(int armyId) {
    if (armyId < 0 || armyId > kLastArmy || !CMANArmyManager::IsCreated()) return nullptr;
    return CMANArmyManager::GetInstancePtr()->GetArmy(armyId);
}

// The result is a bare pointer into the army's own list, so it must not outlive the army or a
// change to its units. With five units the indexes 0 to 4 are valid; an empty army gives null for
// every index.
CMANBaseUnit* UnitOf(const CMANArmy& army, int unitIndex) {
    if (unitIndex < 0 || unitIndex >= static_cast<int>(army.GetUnits().size())) return nullptr;
    return army.GetUnits()[static_cast<std::size_t>(unitIndex)].get();
}

// The same id can pass in one list and fail in the other: 30 is accepted as a unit model, but is
// one past the last building kind.
bool ElementInRange(int elementId, bool unitList) {
    return elementId >= 0 && elementId <= (unitList ? kLastUnitModel : kLastBuildingKind);
}

std::size_t QueueLength(const C_MANTerritory& territory, bool unitList) {
    return unitList ? territory.GetUnitQueue().size() : territory.GetBuildingQueue().size();
}

// Queues the element for the faction in one of its own territories; true when the queue grew.
bool Construct(CMANFaction& faction, C_MANTerritory& territory, int elementId, bool unitList) {
    if (!territory.AcceptsConstructionFrom(faction.GetNation())) return false;
    // Growth is measured because the faction's return values do not give one plain answer: a
    // refusal is 0 or -1, depending on which test failed.
    const std::size_t before = QueueLength(territory, unitList);
    if (unitList) faction.BuildUnit(elementId, &territory);
    else faction.BuildBuilding(elementId, &territory);
    return QueueLength(territory, unitList) > before;
}

// The nation the peer plays; -1 (logged) when it plays none.
int PeerNation(std::uint32_t peer, const char* function) {
    // The messages carry no nation of their own; it is looked up from the peer. Each handler then
    // works with that nation, so a peer's order is tied to the faction it plays.
    const int nation = CampaignServices::Network().GetPeerNation(peer);
    if (nation < 0 || nation >= kLastNation) {
        ZR_LOG(LOG_LEVEL_ERROR, function, "Mensaje de un participante %u sin nacion", peer);
        return -1;
    }
    return nation;
}

}  // namespace

ICampaignOrderNetwork& CampaignServices::OrderNetwork() { return *g_orderNetwork; }
void CampaignServices::SetOrderNetwork(ICampaignOrderNetwork* service) {
    // The service is not owned here: whoever installs it must keep it alive until another one, or
    // null, replaces it.
    g_orderNetwork = service != nullptr ? service : &g_nullOrderNetwork;
}

int CMANFactionManager::OrderConstruction(int territoryId, int elementId, bool unitList) {
    CMANFaction* faction = GetFaction(GetPlayerFactionIndex());
    C_MANTerritory* territory = Territory(territoryId);
    if (faction == nullptr || territory == nullptr || !ElementInRange(elementId, unitList)) return 0;
    // The faction operation repeats this test, but there a refusal writes a warning; here a click
    // on another nation's territory ends quietly with 0.
    if (!territory->AcceptsConstructionFrom(faction->GetNation())) return 0;
    const std::size_t before = QueueLength(*territory, unitList);
    const int result = unitList ? faction->BuildUnit(elementId, territory) : faction->BuildBuilding(elementId, territory);
    // Only an order that really entered the queue goes on to the log and the network. A building
    // that lacks a raw material, for example, leaves the length unchanged, so the -1 is returned
    // and nothing is sent.
    if (QueueLength(*territory, unitList) <= before) return result;
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANFactionManager::OrderConstruction", "The player queued %s %d in territory %d",
           unitList ? "unit" : "building kind", elementId, territoryId);
    if (CampaignServices::Network().IsActive())
        CampaignServices::OrderNetwork().SendInsertInConstructionList(territoryId, elementId, unitList);
    return result;
}

bool CMANFactionManager::OrderDeleteConstruction(int territoryId, int position, bool unitList) {
    CMANFaction* faction = GetFaction(GetPlayerFactionIndex());
    C_MANTerritory* territory = Territory(territoryId);
    if (faction == nullptr || territory == nullptr || !territory->AcceptsConstructionFrom(faction->GetNation()))
        return false;
    const auto& queue = unitList ? territory->GetUnitQueue() : territory->GetBuildingQueue();
    // With three entries the positions 0 to 2 pass; an empty queue refuses every position.
    if (position < 0 || position >= static_cast<int>(queue.size())) return false;
    // The cost has to be read before the removal, since afterwards the entry is gone and the
    // position may name the next one. The message carries it beside the position.
    const float cost = queue[static_cast<std::size_t>(position)].m_cost;
    if (!territory->RemoveFromConstructionList(unitList, position)) return false;
    if (CampaignServices::Network().IsActive())
        CampaignServices::OrderNetwork().SendDeleteInConstructionList(territoryId, cost, position, unitList);
    return true;
}

bool CMANFactionManager::OrderRepairUnit(int armyId, int unitIndex) {
    CMANFaction* faction = GetFaction(GetPlayerFactionIndex());
    const std::shared_ptr<CMANArmy> army = Army(armyId);
    if (faction == nullptr || !army) return false;
    // A bad unit index arrives as null and is refused inside RepairUnit, which also checks that
    // the army belongs to the player's faction.
    const bool done = faction->RepairUnit(army, UnitOf(*army, unitIndex));
    if (done)
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANFactionManager::OrderRepairUnit", "The player repairs unit %d of army %d", unitIndex,
               armyId);
    if (done && CampaignServices::Network().IsActive()) CampaignServices::OrderNetwork().SendRepairUnit(armyId, unitIndex);
    return done;
}

bool CMANFactionManager::OrderUpgradeUnit(int armyId, int unitIndex, int newModel) {
    CMANFaction* faction = GetFaction(GetPlayerFactionIndex());
    const std::shared_ptr<CMANArmy> army = Army(armyId);
    if (faction == nullptr || !army) return false;
    // The new model is passed on unchecked because UpgradeUnit tests its range itself, before it
    // changes anything.
    const bool done = faction->UpgradeUnit(army, UnitOf(*army, unitIndex), newModel);
    if (done)
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANFactionManager::OrderUpgradeUnit", "The player upgrades unit %d of army %d to model %d",
               unitIndex, armyId, newModel);
    // The order is sent only after it succeeded locally, so a refusal for lack of credits produces
    // no message.
    if (done && CampaignServices::Network().IsActive())
        CampaignServices::OrderNetwork().SendUpgradeUnit(armyId, unitIndex, newModel);
    return done;
}

bool CMANFactionManager::HandleInsertInConstructionList(std::uint32_t peer, int territoryId, int elementId,
                                                        bool unitList) {
    constexpr const char* kFunction = "CMANFactionManager::HandleInsertInConstructionList";
    const int nation = PeerNation(peer, kFunction);
    if (nation < 0) return false;
    C_MANTerritory* territory = Territory(territoryId);
    // This test must precede the next one, which dereferences the territory. The element's limit
    // depends on the list the message names.
    if (territory == nullptr || !ElementInRange(elementId, unitList)) {
        ZR_LOG(LOG_LEVEL_ERROR, kFunction, "Territorio %d o elemento %d fuera de rango", territoryId, elementId);
        return false;
    }
    CMANFaction* faction = GetFaction(nation);
    if (faction == nullptr || !territory->AcceptsConstructionFrom(nation)) {
        ZR_LOG(LOG_LEVEL_ERROR, kFunction, "La nacion %d no puede construir en el territorio %d", nation, territoryId);
        return false;
    }
    // Can still be false without a log line here, for instance when a building's technology is
    // missing. The handler sends nothing itself, so a received order is not passed on again.
    return Construct(*faction, *territory, elementId, unitList);
}

bool CMANFactionManager::HandleRepairUnit(std::uint32_t peer, int armyId, int unitIndex) {
    constexpr const char* kFunction = "CMANFactionManager::HandleRepairUnit";
    const int nation = PeerNation(peer, kFunction);
    if (nation < 0) return false;
    const std::shared_ptr<CMANArmy> army = Army(armyId);
    CMANBaseUnit* unit = army ? UnitOf(*army, unitIndex) : nullptr;
    // The army is tested first because its nation is read last. RepairUnit would also refuse a
    // foreign army, but silently; testing here leaves a trace of which ids and nation did not fit.
    if (!army || unit == nullptr || army->GetNation() != nation) {
        ZR_LOG(LOG_LEVEL_ERROR, kFunction, "Ejercito %d o unidad %d no validos para la nacion %d", armyId, unitIndex, nation);
        return false;
    }
    CMANFaction* faction = GetFaction(nation);
    return faction != nullptr && faction->RepairUnit(army, unit);
}

bool CMANFactionManager::HandleUpgradeUnit(std::uint32_t peer, int armyId, int unitIndex, int newModel) {
    constexpr const char* kFunction = "CMANFactionManager::HandleUpgradeUnit";
    const int nation = PeerNation(peer, kFunction);
    if (nation < 0) return false;
    const std::shared_ptr<CMANArmy> army = Army(armyId);
    CMANBaseUnit* unit = army ? UnitOf(*army, unitIndex) : nullptr;
    // The new model is held to 0 to 999 along with the ids, so one log line covers whatever was
    // wrong in the message.
    if (!army || unit == nullptr || army->GetNation() != nation || newModel < 0 || newModel > kLastUnitModel) {
        ZR_LOG(LOG_LEVEL_ERROR, kFunction, "Ejercito %d, unidad %d o modelo %d no validos para la nacion %d", armyId,
               unitIndex, newModel, nation);
        return false;
    }
    CMANFaction* faction = GetFaction(nation);
    // Credits, workshop and service state are judged by the faction operation, exactly as for the
    // local player's order.
    return faction != nullptr && faction->UpgradeUnit(army, unit, newModel);
}
