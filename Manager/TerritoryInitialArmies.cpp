// Armies that appear without being built or moved: the start-date armies of a new campaign, the
// garrisons of minor nations and of successful revolts, and the developer's instant construction.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// Turns lists of unit models into armies through CMANArmyManager and offers each one to AddArmy,
// taking it back from the manager when the territory refuses it. Start-date armies and garrisons
// are created with territory and destination -1, so they get a square on entering; the
// construction path sets the territory ids and the square itself before AddArmy. Both routes pass
// m_center as the position. The first two methods finish with RebuildArmyIndex, once their armies
// are in.
constexpr float kIntactHealth = 100.0f;
// One unit per 3000 inhabitants, before GetGarrisonSize truncates and clamps.
constexpr float kInhabitantsPerUnit = 0.00033333333f;
constexpr std::int32_t kMaxGarrison = 4;
constexpr std::int32_t kMinorGarrisonUnit = 700;
constexpr float kNetworkExperience = 100.0f;
constexpr float kMaxRandomExperience = 200.0f;
constexpr int kUnitClassAerial = 2;
constexpr int kUnitClassNaval = 4;
constexpr int kUnitTypeSpy = 38;
constexpr int kUnitTypeAtomicBomb = 42;
constexpr const char* kNoPlaceLine =
    "ATENCIÓN: No se ha inicializado la unidad %d. Unidad destruida en la inicialización(no se ha encontrado sitio)";

// Ids outside 0..kMaxUnitModel give null instead of reaching the data manager, so callers test the
// record before reading its class or type.
const TF_RTSUnit* BattleRecord(std::int32_t unitId) {
    if (unitId < 0 || unitId > TF_MANTerritory::kMaxUnitModel) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetUnitData(unitId);
}

// One naval model decides at once, even behind aircraft. Next the first model's type may make a
// spy or Vorodan army, and only then does the all-aircraft result count. An empty list gives Land,
// and so does a model without a record when no earlier rule applies.
EMANArmyKind KindForUnits(const std::vector<std::int32_t>& models) {
    // The army's class follows its units: all aircraft make an air army, any ship a fleet.
    bool allAir = !models.empty();
    for (std::int32_t model : models) {
        const TF_RTSUnit* record = BattleRecord(model);
        const int unitClass = record ? record->idclase : -1;
        if (unitClass == kUnitClassNaval) return EMANArmyKind::Naval;
        allAir = allAir && unitClass == kUnitClassAerial;
    }
    if (!models.empty()) {
        const TF_RTSUnit* record = BattleRecord(models.front());
        if (record != nullptr && record->idtipo == kUnitTypeSpy) return EMANArmyKind::Spy;
        if (record != nullptr && record->idtipo == kUnitTypeSpy + 1) return EMANArmyKind::Vorodan;
    }
    return allAir ? EMANArmyKind::Air : EMANArmyKind::Land;
}

// Serves the log lines below; an army without units reads as -1.
int FirstUnitId(const CMANArmy& army) {
    const CMANBaseUnit* unit = army.GetUnit(0);
    return unit ? unit->GetModelId() : -1;
}

}  // namespace

std::int32_t C_MANTerritory::GetGarrisonSize(std::int32_t population) {
    // Single precision on purpose: 9000 inhabitants give exactly 3.
    const float product = static_cast<float>(population) * kInhabitantsPerUnit;
    // The cast drops the fraction and the clamp keeps the result in 1..4: 5000 inhabitants give
    // 1.67 and so 1, 20000 give 6.67 and so 4, and a population of 0 still gets one unit.
    const std::int32_t size = static_cast<std::int32_t>(product);
    return std::clamp(size, 1, kMaxGarrison);
}

void C_MANTerritory::InitializePosUnits() {
    if (m_data == nullptr) return;
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (const T_MANInitialArmy& entry : m_data->initialArmies) {
        // The smaller of the stated count and the listed models wins: numUnits 5 with three models
        // gives 3. A negative count becomes 0 in the next line, so the end iterator cannot fall
        // before begin().
        const int count = std::min<int>(entry.numUnits, static_cast<int>(entry.unitModels.size()));
        std::vector<std::int32_t> models(entry.unitModels.begin(), entry.unitModels.begin() + std::max(count, 0));
        // Experiences are passed only when there is one for each model; a shorter list would be
        // read past its end, so it is replaced by null.
        const float* experiences = entry.experiences.size() >= models.size() ? entry.experiences.data() : nullptr;
        const std::shared_ptr<CMANArmy> army = armies->CreateArmy(entry.nation, -1, static_cast<int>(models.size()),
                                                                  models.data(), experiences, KindForUnits(models));
        if (!army) continue;
        // A new army has never stood anywhere: it takes a square when it enters.
        army->SetDestination(-1);
        // The manager already holds the army at this point, so a refused one must be detached
        // there as well. The id is logged first, while the army is still at hand.
        if (!AddArmy(army, m_center, false)) {
            ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::InitializePosUnits", kNoPlaceLine, FirstUnitId(*army));
            armies->DetachArmy(army->GetIdArmy());
        }
    }
    RebuildArmyIndex();
}

// The nation argument only chooses the unit model; the army itself belongs to m_owner, so the
// owner must be set before the call.
void C_MANTerritory::CreateNeutralArmies(std::int32_t nation) {
    if (m_data == nullptr) return;
    const std::int32_t size = GetGarrisonSize(m_population);
    // A negative nation gets the minor garrison unit 700, others the first id of their block of a
    // hundred: nation 3 gives 300.
    const std::int32_t model = nation < 0 ? kMinorGarrisonUnit : nation * 100;
    std::vector<std::int32_t> models(static_cast<std::size_t>(size), model);
    std::vector<float> experiences(static_cast<std::size_t>(size));
    // With the network setting on, each unit gets 100 and the randomizer is not drawn from at all.
    // Otherwise a draw is divided by 2^32 and scaled by 200, so a draw of 2147483648 gives 100.
    const bool network = C_Config::GetInstancePtr()->NETCONNECT;
    for (float& experience : experiences) {
        // In a network game every peer must raise the same garrison.
        experience = network ? kNetworkExperience
                             : static_cast<float>(static_cast<double>(GetGameRandomizer().Mix()) / 4294967296.0 *
                                                  kMaxRandomExperience);
    }
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    const std::shared_ptr<CMANArmy> army =
        armies->CreateArmy(m_owner, -1, size, models.data(), experiences.data(), EMANArmyKind::Land);
    if (army) {
        army->SetDestination(-1);
        if (!AddArmy(army, m_center, false)) {
            ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::CreateNeutralArmies", kNoPlaceLine, FirstUnitId(*army));
            armies->DetachArmy(army->GetIdArmy());
        }
    }
    RebuildArmyIndex();
}

// Empties both queues in one go, with no look at turns, credits or requirements.
void C_MANTerritory::BuildAllUnitsAndBuildings() {
    CMANFaction* owner = CMANFactionManager::GetInstancePtr()->GetFaction(m_owner);
    // The slot lists are indexed by kind and may still be shorter than kBuildingKinds; sizing them
    // first keeps the writes below in range.
    if (m_buildings.size() != static_cast<std::size_t>(kBuildingKinds)) m_buildings.resize(kBuildingKinds, nullptr);
    if (m_buildingHealth.size() != static_cast<std::size_t>(kBuildingKinds)) m_buildingHealth.resize(kBuildingKinds, kIntactHealth);
    for (const ConstructElem& element : m_buildingQueue) {
        if (element.m_kind < 0 || element.m_kind >= kBuildingKinds) continue;
        m_buildings[static_cast<std::size_t>(element.m_kind)] =
            CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(kBuildingObjectBase + element.m_kind);
        m_buildingHealth[static_cast<std::size_t>(element.m_kind)] = kIntactHealth;
        if (owner != nullptr) owner->AddBuildingCount(element.m_kind, 1);
    }
    m_buildingQueue.clear();

    // The work goes on from a copy with the member queue already empty, so nothing called below
    // meets these elements as still pending.
    const std::deque<ConstructElem> units = m_unitQueue;
    m_unitQueue.clear();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (const ConstructElem& element : units) {
        const TF_RTSUnit* record = BattleRecord(element.m_kind);
        const int unitClass = record ? record->idclase : -1;
        const int unitType = record ? record->idtipo : -1;
        // Ships never stand on a land square; they go to a bordering sea territory and skip the
        // rest of the loop.
        if (unitClass == kUnitClassNaval) {
            AddNewNavalUnitToFrontierSeaTerritory(element);
            continue;
        }
        // Types 38..42 always get an army of their own. The others, including a unit without a
        // record (type -1), first try to join an army already here.
        if (unitType < kUnitTypeSpy || unitType > kUnitTypeAtomicBomb) {
            bool joined = false;
            for (const auto& weak : m_tempUnits) {
                const std::shared_ptr<CMANArmy> army = weak.lock();
                if (!army || army->GetNation() != m_owner || !army->HasRoomForUnit()) continue;
                // Aircraft join only air armies and the rest only armies that are not air, so the
                // class chosen by KindForUnits stays true.
                if (army->IsAirArmy() != (unitClass == kUnitClassAerial)) continue;
                if (army->IsSpy() || army->IsVorodan() || army->IsBombArmy()) continue;
                joined = army->AddUnit(element.m_kind);
                if (joined) break;
            }
            if (joined) continue;
        }
        // A new army needs a free square; without one the element is passed over.
        if (AreAllSquaresOccupied()) continue;
        const int models[1] = {element.m_kind};
        const std::shared_ptr<CMANArmy> army =
            armies->CreateArmy(m_owner, GetId(), 1, models, nullptr, KindForUnits({element.m_kind}));
        if (!army || army->GetNumUnits() == 0) {
            ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::BuildAllUnitsAndBuildings", "Ejército no construido");
            if (army) armies->DetachArmy(army.get());
            continue;
        }
        // The ids are set before the army is placed and listed, because it was built here and does
        // not arrive from elsewhere.
        army->SetTerritId(GetId());
        army->SetDestination(GetId());
        army->SetListedTerritId(GetId());
        PlaceArmyInSquare(army.get(), m_center);
        if (!AddArmy(army, m_center, true)) {
            ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::BuildAllUnitsAndBuildings", "UNA UNIDAD SE HA IDO AL CENTRO");
            armies->DetachOrphanedArmy(army);
        }
    }
}
