// Spy armies: their orders, the roll of an espionage action against the territory's defences, what
// success and failure do, the reports of both sides and the computer's choice of action.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// The three plain orders that are passed on to the base class; the spy's own kinds are the SPY_
// values.
constexpr int kActionNone = 0;
constexpr int kActionMove = 1;
constexpr int kActionBlocked = 2;
constexpr int kSpyServiceTechnology = 4;
constexpr int kDoubleAgentsTechnology = 28;
constexpr int kMicroCamerasTechnology = 30;
constexpr int kTechnologyCount = 41;
// Building kinds are indices into a territory's building list. The search for something to
// sabotage covers 0..14, so the kind 15 that technology theft requires is outside it.
constexpr int kResearchCentreKind = 15;
constexpr int kAirfieldKind = 11;
constexpr int kLastSabotageSearchKind = 14;
constexpr int kSpyBonusFactor = 13;
constexpr int kSpyDiplomaticEvent = CMANFaction::kEventSpyFailed;
constexpr float kSpyDiplomaticValue = -1.0f;
constexpr int kAdvisorSpySuccess = 21041;
constexpr int kNewsHeroAssassinated = 4;
constexpr int kNewsGeneralKilled = 12;
constexpr int kNewsCharacterKilled = 13;
constexpr int kNewsSpyCaught = 14;
constexpr int kTechnologyNameBase = 10069;
constexpr int kBuildingNameBase = 6250;
constexpr int kNationTerritoryLostBase = 11030;
// Two separate affinity limits: at exactly 200 an insurrection becomes 50 points harder, and the
// computer orders one only below 75.
constexpr int kAffinityForInsurrectionPenalty = 200;
constexpr int kAffinityForInsurrectionOrder = 75;
constexpr float kMaxChance = 100.0f;
constexpr std::uint32_t kSeedA = 0x5A17C0DEu;
constexpr std::uint32_t kSeedB = 0x13579BDFu;
constexpr std::uint32_t kSeedC = 0x2468ACE0u;

// The interface carries working default behaviour, so this plain instance serves whenever no other
// service is set and the pointer is not null.
ICampaignEspionage g_nullEspionage;
ICampaignEspionage* g_espionage = &g_nullEspionage;

// Null for ids outside 1..600 and before the territory table exists, so neighbour and path entries
// can be passed unchecked.
C_MANTerritory* TerritoryOf(int id) {
    if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

CMANFactionManager* Factions() { return CMANFactionManager::GetInstancePtr(); }

CMANFaction* FactionOf(int nation) { return Factions()->GetFaction(nation); }

bool IsPlayable(int nation) { return nation >= 0 && nation < CMANFaction::kMainNations; }

bool AtWar(int a, int b) { return Factions()->HasFactionStatus3(a, b); }

// -1 when there is no faction manager. Report tests for that before comparing, so that no side is
// taken for the local player.
int LocalNation() { return CMANFactionManager::IsCreated() ? Factions()->GetPlayerFactionIndex() : -1; }

float Clamp100(float value) { return std::clamp(value, 0.0f, kMaxChance); }

std::string Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

std::string TerritoryName(const C_MANTerritory* territory) {
    if (territory == nullptr || territory->GetData() == nullptr || territory->GetData()->idTxtName < 0) return "";
    return Text(territory->GetData()->idTxtName);
}

std::string NationName(int nation) {
    const CMANFaction* faction = FactionOf(nation);
    return faction ? Text(faction->GetNameTextId()) : "";
}

CMANBaseUnit* UnitByObjectId(const CMANArmy& army, int objectId) {
    for (const auto& unit : army.GetUnits())
        if (unit && unit->GetObjectId() == objectId) return unit.get();
    return nullptr;
}

bool HasTechnology(int nation, int technology) {
    const CMANFaction* faction = FactionOf(nation);
    return faction && faction->HasTechnology(technology);
}

// A kind outside the list counts as not built, which lets callers try numbers without knowing the
// list's size.
bool HasBuilding(const C_MANTerritory& territory, int kind) {
    const auto& buildings = territory.GetBuildings();
    return kind >= 0 && static_cast<std::size_t>(kind) < buildings.size() && buildings[static_cast<std::size_t>(kind)];
}

// The armies a territory lists, by army id: searches for "the first" army never depend on the
// order the armies arrived in.
std::vector<std::shared_ptr<CMANArmy>> ListedArmies(const C_MANTerritory& territory) {
    // Also drops expired entries and repeats, so an army listed twice is counted once in the
    // defence sums. Removing repeats relies on the sort, which puts equal ids next to each other.
    std::vector<std::shared_ptr<CMANArmy>> armies;
    for (const auto& weak : territory.GetTempUnits())
        if (auto army = weak.lock()) armies.push_back(std::move(army));
    std::sort(armies.begin(), armies.end(), [](const auto& a, const auto& b) { return a->GetIdArmy() < b->GetIdArmy(); });
    armies.erase(std::unique(armies.begin(), armies.end()), armies.end());
    return armies;
}

}  // namespace

// ---- Services -----------------------------------------------------------------------------------------

ICampaignEspionage& CampaignServices::Espionage() { return *g_espionage; }
void CampaignServices::SetEspionage(ICampaignEspionage* service) {
    // Null does not leave the game without a service: it brings the default one back.
    g_espionage = service != nullptr ? service : &g_nullEspionage;
}

// Numbers outside 0..40 and unknown nations are ignored.
void ICampaignEspionage::GrantTechnology(int nation, int technology) {
    if (technology < 0 || technology >= kTechnologyCount) return;
    if (CMANFaction* faction = FactionOf(nation)) faction->GrantTechnology(technology);
}

void ICampaignEspionage::ApplyDiplomaticEvent(int ownerNation, int nation, int event, float value) {
    // The event is entered in the books of the territory's owner, with the spy's nation as the
    // other party.
    if (CMANFaction* owner = FactionOf(ownerNation)) owner->ApplyDiplomaticEvent(event, nation, value);
}

float ICampaignEspionage::GetTechnologyCost(int technology) const {
    // An invalid technology costs 0, which adds no cost penalty to the chance of stealing it.
    if (technology < 0 || technology >= kTechnologyCount) return 0.0f;
    return static_cast<float>(Factions()->GetTechnologyCost(technology));
}

// ---- The spy target of the earlier army form ------------------------------------------------------

void CMANArmy::SetSpyTarget(CMANBaseUnit* unit) {
    // Does nothing for armies that are not spies, and GetSpyTarget answers null for them, so both
    // can be called on any army.
    if (auto* spy = dynamic_cast<CMANSpyArmy*>(this)) spy->SetTargetUnit(unit);
}

CMANBaseUnit* CMANArmy::GetSpyTarget() const {
    const auto* spy = dynamic_cast<const CMANSpyArmy*>(this);
    return spy ? spy->GetTargetUnit() : nullptr;
}

// Takes queued buildings of this kind off the list; a queued unit whose kind has the same number
// stays. For the airfield kind the territory's air armies are detached as well, whether or not one
// was queued.
void C_MANTerritory::RemoveUnitKindFromConstructionList(std::int32_t kind) {
    m_buildingQueue.erase(std::remove_if(m_buildingQueue.begin(), m_buildingQueue.end(),
                                         [kind](const ConstructElem& e) { return !e.m_isUnit && e.m_kind == kind; }),
                          m_buildingQueue.end());
    if (kind == kAirfieldKind) DetachAirArmies();
}

// ---- Construction and orders ----------------------------------------------------------------------

CMANSpyArmy::CMANSpyArmy(int id, int territId, TGlobeData* globeData, int nation, int unitCount, const int* unitIds,
                         const float* experiences)
    : CMANArmy(id, territId, globeData, nation, unitCount, unitIds, experiences),
      // Each spy rolls its own sequence, the same in every run.
      m_randomizer(kSeedA ^ static_cast<std::uint32_t>(id), kSeedB, kSeedC) {}

// The target is kept as ids and not as a pointer, so there is nothing to release here.
CMANSpyArmy::~CMANSpyArmy() = default;

// Accepts the plain orders and the spy actions that need nothing but a territory. Theft, murder,
// assassination and sabotage fall to the default case and change nothing, because their own
// setters must also store what they act on.
void CMANSpyArmy::SetAction(int action, int territId) {
    switch (action) {
        case kActionNone:
        case kActionMove:
        case kActionBlocked:
            CMANArmy::SetAction(action, territId);
            break;
        case SPY_GET_INFO:
        case SPY_INSURRECTION:
        case SPY_PROPAGANDA:
        case SPY_COUNTERESPIONAGE:
            m_action = action;
            m_destinationTerritId = territId;
            break;
        default:
            return;
    }
    // The order the territory's spy counts read.
    m_spyOrder = m_action;
    m_spyOrderTerritId = m_destinationTerritId;
}

// Handles only the two orders aimed at a unit. Any other kind is logged and the current order
// stays as it was.
void CMANSpyArmy::SetSpyOrder(int kind, int territId, const CMANBaseUnit* targetUnit, int targetNation) {
    if (kind != SPY_MURDER && kind != SPY_ASSASSIN) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANSpyArmy::SetSpyOrder", "Orden de espia %d sin objetivo de unidad", kind);
        return;
    }
    m_action = kind;
    m_destinationTerritId = territId;
    m_spyOrder = kind;
    m_spyOrderTerritId = territId;
    SetTargetUnit(targetUnit);
    // Kept besides the unit, because an assassination still needs the nation when the unit can no
    // longer be found.
    m_targetNation = targetNation;
}

// The technology number is stored unchecked; ProcessSpyOrder drops the order if it is outside
// 0..40.
void CMANSpyArmy::SetStealTechnologyOrder(int territId, int technology) {
    m_action = SPY_STEAL_TECHNOLOGY;
    m_destinationTerritId = territId;
    m_spyOrder = m_action;
    m_spyOrderTerritId = territId;
    m_stealTechnology = technology;
}

// The building kind is not checked here. ProcessSpyOrder drops the order when none is set and
// treats a kind out of range as a failure.
void CMANSpyArmy::SetSabotageOrder(int territId, int buildingKind) {
    m_action = SPY_SABOTAGE;
    m_destinationTerritId = territId;
    m_spyOrder = m_action;
    m_spyOrderTerritId = territId;
    m_sabotageBuilding = buildingKind;
}

// Remembers the unit by army id and object id. Both are cleared first, so a null unit, or one that
// belongs to no army, leaves the spy without a target rather than with the previous one.
void CMANSpyArmy::SetTargetUnit(const CMANBaseUnit* unit) {
    m_targetArmyId = kNoTarget;
    m_targetObjectId = kNoTarget;
    if (unit == nullptr || !CMANArmyManager::IsCreated()) return;
    const std::shared_ptr<CMANArmy> army = CMANArmyManager::GetInstancePtr()->GetArmyOfUnit(unit).lock();
    if (!army) return;
    m_targetArmyId = army->GetIdArmy();
    m_targetObjectId = unit->GetObjectId();
}

void CMANSpyArmy::ClearTarget() {
    m_targetArmyId = kNoTarget;
    m_targetObjectId = kNoTarget;
}

// Looks up the army that holds the target now. The remembered army is tried first as the usual
// case; armies queued for deletion do not count, even if the unit is still in them.
std::shared_ptr<CMANArmy> CMANSpyArmy::FindArmyOfUnit() const {
    if (m_targetObjectId == kNoTarget || !CMANArmyManager::IsCreated()) return nullptr;
    const CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
    const auto holds = [&](const std::shared_ptr<CMANArmy>& army) {
        return army && !manager->IsQueuedForDeletion(army.get()) && UnitByObjectId(*army, m_targetObjectId);
    };
    if (std::shared_ptr<CMANArmy> army = manager->GetArmy(m_targetArmyId); holds(army)) return army;
    // Merges and splits move units between armies: the unit is looked for by its object id.
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id)
        if (std::shared_ptr<CMANArmy> army = manager->GetArmy(id); holds(army)) return army;
    return nullptr;
}

// Searched for on each call, so the pointer is good for immediate use only and may be null
// although a target was set.
CMANBaseUnit* CMANSpyArmy::GetTargetUnit() const {
    const std::shared_ptr<CMANArmy> army = FindArmyOfUnit();
    return army ? UnitByObjectId(*army, m_targetObjectId) : nullptr;
}

// To be called while the unit still exists, since its object id is read. Spies with another target
// are untouched; the one that matches loses both target and order.
void CMANSpyArmy::ForgetTargetUnit(const CMANBaseUnit* unit) {
    if (unit == nullptr || m_targetObjectId == kNoTarget || unit->GetObjectId() != m_targetObjectId) return;
    ClearTarget();
    SetAction(kActionNone, m_territId);
}

// ---- Queries ------------------------------------------------------------------------------------------

bool CMANSpyArmy::PerformSpyAction(const std::weak_ptr<CMANArmy>& army) {
    const std::shared_ptr<CMANArmy> target = army.lock();
    if (!target || !HasTechnology(m_nation, kSpyServiceTechnology)) return false;
    if (!AtWar(target->GetNation(), m_nation) || target->GetNumUnits() == 0) return false;
    return target->CountUnitsOfType(MAN_TYPE_INFANTRY_GENERAL) > 0 || target->CountCharacterUnits() > 0 ||
           target->IsVorodan();
}

std::string CMANSpyArmy::GetSpyActionText() const {
    switch (m_action) {
        case SPY_GET_INFO: return Text(10720);
        case SPY_STEAL_TECHNOLOGY: return Text(10721);
        case SPY_MURDER: return Text(10726);
        case SPY_ASSASSIN: return Text(10727);
        case SPY_INSURRECTION: return Text(10722);
        case SPY_SABOTAGE: return Text(10724);
        case SPY_COUNTERESPIONAGE: return Text(10725);
        // Propaganda and the plain orders end here: they show the general text if there is a
        // destination and nothing otherwise.
        default: return GetDestinationTerritory() ? Text(10729) : std::string();
    }
}

// The land counterpart of the fleet's test: the destination or the current step must not be sea,
// but the last step of a path is accepted as it is.
bool CMANSpyArmy::CanContinuePath() const {
    if (!m_path) {
        const C_MANTerritory* destination = TerritoryOf(m_destinationTerritId);
        return destination && !destination->IsSeaTerritory();
    }
    if (m_pathIndex >= m_path->size()) return false;
    if (m_pathIndex + 1 == m_path->size()) return true;
    const C_MANTerritory* step = TerritoryOf((*m_path)[m_pathIndex]);
    return step && !step->IsSeaTerritory();
}

std::shared_ptr<CMANArmy> CMANSpyArmy::FindEnemySpyArmy() const {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr) return nullptr;
    // The list is sorted by id, so with several enemy spies present the lowest id is found, and
    // GetActionChance and ApplySuccess deal with the same one.
    for (const auto& army : ListedArmies(*territory))
        if (army.get() != this && army->IsSpy() && AtWar(army->GetNation(), m_nation)) return army;
    return nullptr;
}

bool CMANSpyArmy::HasEnemySpyArmy() const { return FindEnemySpyArmy() != nullptr; }

// A larger value makes an action easier: it raises the base chance, divides the penalty and lowers
// the rank the computer asks for.
float CMANSpyArmy::GetDifficulty(int kind) {
    switch (kind) {
        case SPY_GET_INFO: return MANConst::DIFFICULTY_SPY_GETINFO;
        case SPY_STEAL_TECHNOLOGY: return MANConst::DIFFICULTY_SPY_STEALTECH;
        case SPY_MURDER: return MANConst::DIFFICULTY_SPY_MURDER;
        case SPY_ASSASSIN: return MANConst::DIFFICULTY_SPY_ASSASSIN;
        case SPY_INSURRECTION: return MANConst::DIFFICULTY_SPY_INSURRECTION;
        // Propaganda never rolls; it shares the insurrection's difficulty for the text only.
        case SPY_PROPAGANDA: return MANConst::DIFFICULTY_SPY_INSURRECTION;
        case SPY_SABOTAGE: return MANConst::DIFFICULTY_SPY_SABOTAGE;
        case SPY_COUNTERESPIONAGE: return MANConst::DIFFICULTY_SPY_COUNTERSPIONAGE;
        default: return 0.0f;
    }
}

float CMANSpyArmy::GetExperienceIncrement(int kind) {
    switch (kind) {
        case SPY_GET_INFO: return MANConst::INCR_EXP_SPY_SUCCESS_GETINFO;
        case SPY_STEAL_TECHNOLOGY: return MANConst::INCR_EXP_SPY_SUCCESS_STEALTECH;
        case SPY_MURDER: return MANConst::INCR_EXP_SPY_SUCCESS_MURDER;
        case SPY_ASSASSIN: return MANConst::INCR_EXP_SPY_SUCCESS_ASSASSIN;
        case SPY_INSURRECTION: return MANConst::INCR_EXP_SPY_SUCCESS_INSURRECTION;
        case SPY_PROPAGANDA: return 0.0f;
        case SPY_SABOTAGE: return MANConst::INCR_EXP_SPY_SUCCESS_SABOTAGE;
        case SPY_COUNTERESPIONAGE: return MANConst::INCR_EXP_SPY_SUCCESS_COUNTERSPIONAGE;
        default: return 0.0f;
    }
}

float CMANSpyArmy::GetBaseChance(float difficulty) const {
    // Each point of difficulty adds 10 to the chance, so a value of 3 gives 30 on top of the part
    // for rank. Rank 0 already counts once, because of the + 1.
    return Clamp100(static_cast<float>(GetRank() + 1) * MANConst::MULTIP_SUCCESS_SPY + difficulty * 10.0f);
}

// Adds up what the owner's armies in the spy's territory take off the chance, in points from 0 to
// 100. Armies of other nations there do not count, and without a territory the penalty is 0.
float CMANSpyArmy::GetCounterEspionagePenalty(float difficulty) const {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr) return 0.0f;
    const int owner = territory->GetOwner();
    const float divisor = MANConst::DIV_FAIL_SPY_PROB;
    int counterSpies = 0;
    int counterRanks = 0;
    int troops = 0;
    int troopRanks = 0;
    float potential = 0.0f;
    for (const auto& army : ListedArmies(*territory)) {
        if (army->GetNation() != owner) continue;
        // Action and order are both looked at, so a spy counts as a guard when either says so.
        // Other spies of the owner fall in with the troops.
        if (army->IsSpy() && (army->GetAction() == SPY_COUNTERESPIONAGE || army->GetOrder() == SPY_COUNTERESPIONAGE)) {
            ++counterSpies;
            counterRanks += army->ComputeRank();
        } else {
            ++troops;
            troopRanks += army->GetRank();
            potential += army->GetPotencial(false);
        }
    }
    float total = 0.0f;
    // A zero divisor constant would divide the first term by nothing: such terms are left out.
    for (int i = 0; i < counterSpies; ++i) {
        const float d = static_cast<float>(i) + divisor;
        // Every further spy adds less, because the divisor grows. With a divisor constant of 1 and
        // two guards of rank 1, the sum is 3 * factor * (1 + 1/2) = 4.5 * factor.
        if (d != 0.0f) total += static_cast<float>(counterRanks + 1) * MANConst::MULTIP_FAIL_SPY_COUNTERSPIONAGE / d;
    }
    // Whole division: ranks 1, 1 and 3 give 1. The test for zero troops avoids dividing by
    // nothing.
    const int averageRank = troops > 0 ? troopRanks / troops : 0;
    for (int i = 0; i < troops; ++i) {
        const float d = static_cast<float>(i) + divisor;
        if (d != 0.0f)
            total += static_cast<float>(averageRank + 1) * MANConst::MULTIP_FAIL_SPY_TROOPS * potential * 0.001f / d;
    }
    // An action without difficulty is as hard as difficulty 1.
    const float bonus = GetFaction() ? GetFaction()->GetBonusFactor(kSpyBonusFactor) : 1.0f;
    return Clamp100(total / (difficulty > 0.0f ? difficulty : 1.0f) * bonus);
}

// The chance in points, 0..100, for one kind of order: base chance less penalty, with an extra
// handicap per kind. It reads the stored target, technology or building, so these must be set
// first.
float CMANSpyArmy::GetActionChance(int kind) const {
    const float difficulty = GetDifficulty(kind);
    const float b = GetBaseChance(difficulty);
    const float p = GetCounterEspionagePenalty(difficulty);
    const C_MANTerritory* territory = GetTerritory();
    switch (kind) {
        case SPY_GET_INFO: {
            const float bonus = GetFaction() ? GetFaction()->GetBonusFactor(kSpyBonusFactor) : 1.0f;
            // The inner clamp cuts the bonus off at 100 before the penalty is taken. A base of 80
            // with bonus 1.5 and penalty 30 gives 100 - 30 = 70, not 90.
            return Clamp100(Clamp100(b * bonus) - p);
        }
        case SPY_STEAL_TECHNOLOGY:
            // Dear technologies are harder to steal: a cost of 500 takes off 35 points.
            return Clamp100(b - (0.07f * CampaignServices::Espionage().GetTechnologyCost(m_stealTechnology) + p));
        case SPY_MURDER: {
            const CMANBaseUnit* target = GetTargetUnit();
            // Whole levels of 100 experience count, 5 points each: 350 experience is level 3 and
            // takes off 15. A target that cannot be found counts as level 0.
            const float level = target ? static_cast<float>(static_cast<int>(target->GetExperience() / 100.0f)) : 0.0f;
            return Clamp100(b - (5.0f * level + p));
        }
        case SPY_ASSASSIN:
            return Clamp100(b - (p + 50.0f));
        case SPY_INSURRECTION: {
            const bool devoted = territory && territory->GetOwnerAffinity() == kAffinityForInsurrectionPenalty;
            return Clamp100(b - (devoted ? p + 50.0f : p));
        }
        case SPY_SABOTAGE: {
            const float factor = m_sabotageBuilding == kAirfieldKind ? 2.0f : 1.0f;
            // A building that costs 400 takes off 20 points, an airfield of that price 40.
            return Clamp100(b - (factor * 0.05f * C_MANTerritory::GetBuildingTableCost(m_sabotageBuilding) + p));
        }
        case SPY_COUNTERESPIONAGE: {
            const std::shared_ptr<CMANArmy> enemy = FindEnemySpyArmy();
            // Here the penalty p is left out and only the rivals' ranks count. An enemy of rank 3
            // against a spy of rank 1 takes off 40 points; an equal, lower or absent enemy takes
            // off nothing.
            const int difference = enemy ? enemy->GetRank() - GetRank() : 0;
            return Clamp100(difference >= 1 ? b - 20.0f * static_cast<float>(difference) : b);
        }
        default:
            return 0.0f;
    }
}

// ---- Carrying out the order ----------------------------------------------------------------------------

void CMANSpyArmy::ProcessSpyOrder() {
    // Cleared first, so that a victim from an earlier order cannot reach this order's report.
    m_victimNation = -1;
    const int kind = m_action;
    if (kind < SPY_GET_INFO || kind > SPY_COUNTERESPIONAGE) return;
    const C_MANTerritory* territory = GetTerritory();
    // Orders without what they act on are dropped before any roll.
    const char* missing = nullptr;
    // The first thing lacking is named in the log. The order is then cancelled without roll,
    // report or diplomatic event.
    if (territory == nullptr) missing = "territorio";
    else if (kind == SPY_STEAL_TECHNOLOGY && (m_stealTechnology < 0 || m_stealTechnology >= kTechnologyCount)) missing = "tecnologia";
    else if ((kind == SPY_MURDER || kind == SPY_ASSASSIN) && m_targetObjectId == kNoTarget) missing = "unidad objetivo";
    else if (kind == SPY_SABOTAGE && m_sabotageBuilding == kNoTarget) missing = "edificio";
    if (missing) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANSpyArmy::ProcessSpyOrder", "Orden %d del espia %d sin %s: descartada", kind,
               m_idArmy, missing);
        ClearTarget();
        SetAction(kActionNone, m_territId);
        m_moveState = 0;
        return;
    }
    // These fail without a roll: the owner takes offence and a failure is reported, but the spy is
    // not put at risk as in ApplyFailure.
    if (kind == SPY_PROPAGANDA || (kind == SPY_SABOTAGE && (m_sabotageBuilding < 0 || m_sabotageBuilding > kLastSabotageKind))) {
        CampaignServices::Espionage().ApplyDiplomaticEvent(territory->GetOwner(), m_nation, kSpyDiplomaticEvent,
                                                           kSpyDiplomaticValue);
        Report(kind, false, nullptr, false);
    } else {
        const float chance = GetActionChance(kind);
        const float roll = static_cast<float>(m_randomizer.GetRandomInt(0, 100));
        const int target = kind == SPY_SABOTAGE ? m_sabotageBuilding : kind == SPY_STEAL_TECHNOLOGY ? m_stealTechnology : -1;
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANSpyArmy::ProcessSpyOrder",
               "Spy army %d of nation %d carries out order %d in territory %d (target %d): %s (chance %.0f, roll %.0f)",
               m_idArmy, m_nation, kind, territory->GetId(), target, chance > roll ? "success" : "failure", chance, roll);
        // Success needs a chance strictly above the roll: 60 against 59 succeeds, 60 against 60
        // fails, and a chance of 0 cannot succeed.
        if (chance > roll) ApplySuccess(kind, chance);
        else ApplyFailure(kind, chance);
    }
    // The order is used up whatever the outcome, so it is not carried out a second time on the
    // next call.
    m_moveState = 0;
    m_action = kActionNone;
    m_spyOrder = kActionNone;
}

// Applies the effect first and then reports it, except for murder, which has to report while the
// victim still exists. The territory is used unchecked; ProcessSpyOrder has already made sure
// there is one.
void CMANSpyArmy::ApplySuccess(int kind, float chance) {
    C_MANTerritory* territory = GetTerritory();
    ICampaignEspionage& espionage = CampaignServices::Espionage();
    std::shared_ptr<CMANArmy> victimArmy;
    bool characterTarget = false;
    bool reported = false;
    switch (kind) {
        case SPY_GET_INFO:
            // Only the local player's own spies reveal a territory on this machine.
            if (m_nation == LocalNation()) territory->UpdatePlayerPresence(true);
            break;
        case SPY_STEAL_TECHNOLOGY:
            espionage.GrantTechnology(m_nation, m_stealTechnology);
            break;
        case SPY_MURDER: {
            victimArmy = FindArmyOfUnit();
            CMANBaseUnit* unit = victimArmy ? UnitByObjectId(*victimArmy, m_targetObjectId) : nullptr;
            if (victimArmy && unit) {
                characterTarget = unit->IsCharacterUnit();
                if (victimArmy->GetNation() == LocalNation())
                    CampaignServices::Reports().QueueNews(characterTarget ? kNewsCharacterKilled : kNewsGeneralKilled,
                                                          victimArmy->GetNation(), -1);
                // The order matters from here on. Spies aiming at the unit drop it while the
                // pointer is still valid, and m_victimNation is set before Report, which decides
                // by it whether the local player is the victim.
                territory->ClearSpyTargets(unit);
                m_victimNation = victimArmy->GetNation();
                Report(kind, true, victimArmy, characterTarget);
                reported = true;
                // RemoveUnit hands the unit over instead of leaving its end open, and the reset
                // destroys it here. The raw pointer must not be used after that.
                std::unique_ptr<CMANBaseUnit> released;
                victimArmy->RemoveUnit(unit, true, false, &released);
                released.reset();
                ClearTarget();
                // An army that lost its last unit is deleted rather than left empty on the map.
                if (victimArmy->GetNumUnits() == 0) CMANArmyManager::GetInstancePtr()->DeleteArmy(victimArmy);
            } else {
                // When the unit is no longer found the action still counts as a success:
                // experience is given and the report names the territory instead of a victim.
                victimArmy.reset();
            }
            break;
        }
        case SPY_ASSASSIN: {
            CMANBaseUnit* unit = GetTargetUnit();
            // The unit's own nation is preferred; the nation stored with the order stands in when
            // the unit is gone or has none.
            m_victimNation = unit && unit->GetNation() >= 0 ? unit->GetNation() : m_targetNation;
            if (unit) territory->ClearSpyTargets(unit);
            Factions()->DeleteVorodanArmy(m_victimNation);
            break;
        }
        case SPY_INSURRECTION:
            // With affinity switched off in the configuration the success changes nothing in the
            // territory, but it is still reported and rewarded.
            if (C_Config::GetInstancePtr()->USE_OF_AFFINITY)
                territory->SetOwnerAffinity(static_cast<float>(territory->GetOwnerAffinity()) +
                                            MANConst::SPY_AFFINITY_INSURRECTION_VALUE);
            break;
        case SPY_SABOTAGE:
            territory->RemoveUnitKindFromConstructionList(m_sabotageBuilding);
            break;
        case SPY_COUNTERESPIONAGE:
            if (const std::shared_ptr<CMANArmy> enemy = FindEnemySpyArmy()) {
                m_victimNation = enemy->GetNation();
                // Counter-espionage is ordered without a target, so nation and unit are filled in
                // here. Report needs them to see that the caught spy's side is the victim.
                m_targetNation = enemy->GetNation();
                SetTargetUnit(enemy->GetLeaderUnit());
                // The enemy spy is only marked dead at this point; its army is not removed here.
                if (auto* spy = dynamic_cast<CMANSpyArmy*>(enemy.get())) spy->m_alive = false;
            }
            break;
        default:
            break;
    }
    // Risky successes teach more: at chance 25 the leader gets four times the increment, at 100
    // exactly once. The test on chance guards the division.
    if (CMANBaseUnit* leader = GetLeaderUnit(); leader && chance > 0.0f)
        leader->AddExperience(100.0f / chance * GetExperienceIncrement(kind), m_nation);
    if (!reported) Report(kind, true, victimArmy, characterTarget);
}

// The spy can be lost, the owner takes offence, and the failure is reported. m_alive has to be
// settled first, because Report picks its texts by it.
void CMANSpyArmy::ApplyFailure(int kind, float chance) {
    const float second = static_cast<float>(m_randomizer.GetRandomInt(0, 100));
    // With chance 40 a second roll of 35 spares the spy, and a roll of 70 kills it only if the
    // next draw is 0. That last draw is made only when needed.
    if (second > chance && m_randomizer.GetRandomInt(0, 1) == 0) m_alive = false;
    // Counter-espionage is the one action whose failure causes no diplomatic event.
    if (kind != SPY_COUNTERESPIONAGE)
        CampaignServices::Espionage().ApplyDiplomaticEvent(GetTerritory()->GetOwner(), m_nation, kSpyDiplomaticEvent,
                                                           kSpyDiplomaticValue);
    Report(kind, false, nullptr, false);
}

// Writes the messages for the local player only, who is either the spy's side, the victim's side
// or neither, but not both.
void CMANSpyArmy::Report(int kind, bool success, const std::shared_ptr<CMANArmy>& victimArmy, bool characterTarget) {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr) return;
    ICampaignEspionage& espionage = CampaignServices::Espionage();
    CTexto* texts = CTexto::GetInstancePtr();
    const int local = LocalNation();
    const int territId = territory->GetId();
    const int owner = territory->GetOwner();
    // -1 stands for no army, so that the report of a lost spy does not point to it.
    const int reportArmy = m_alive ? m_idArmy : -1;
    const std::string territoryName = TerritoryName(territory);
    const CMANBaseUnit* leader = GetLeaderUnit();
    const std::string spyName = leader ? leader->GetCharacter().GetName() : std::string();
    const auto add = [&](int textId, std::initializer_list<const char*> arguments, int armyId) {
        espionage.AddEspionageReport({territId, texts->FormatText(textId, arguments), armyId, kind});
    };
    const bool spySide = local >= 0 && local == m_nation;
    bool victimSide = false;
    if (local >= 0 && local != m_nation) {
        // Actions against a person concern that person's nation; all others concern the owner of
        // the territory, which may be a different one.
        if (kind == SPY_MURDER || kind == SPY_ASSASSIN || kind == SPY_COUNTERESPIONAGE)
            victimSide = local == m_targetNation && (m_targetObjectId != kNoTarget || m_victimNation >= 0);
        else
            victimSide = local == owner;
    }
    if (!success) {
        if (spySide) {
            // Four outcomes share this branch: the spy's side reads 10707 for an escape and 10709
            // for a loss, the other side 10710 and 10708.
            add(m_alive ? 10707 : 10709, {territoryName.c_str()}, reportArmy);
            if (!m_alive) CampaignServices::Reports().QueueNews(kNewsSpyCaught, m_nation, -1);
        }
        if (victimSide) add(m_alive ? 10710 : 10708, {territoryName.c_str()}, reportArmy);
        return;
    }
    // Built only when a technology or building is stored, because the text id is an offset:
    // technology 5 is text 10074.
    const std::string technology = m_stealTechnology >= 0 ? Text(kTechnologyNameBase + m_stealTechnology) : "";
    const std::string building = m_sabotageBuilding >= 0 ? Text(kBuildingNameBase + m_sabotageBuilding) : "";
    const std::string victimName = victimArmy ? NationName(victimArmy->GetNation()) : std::string();
    if (spySide) {
        CampaignServices::Reports().QueueAdvisorMessage(kAdvisorSpySuccess);
        switch (kind) {
            case SPY_GET_INFO: add(10700, {territoryName.c_str()}, reportArmy); break;
            case SPY_STEAL_TECHNOLOGY: add(10701, {territoryName.c_str(), technology.c_str()}, reportArmy); break;
            case SPY_MURDER:
                // The texts that name the victim's nation are used for playable nations only; for
                // the rest the general one with the territory is shown.
                if (victimArmy && IsPlayable(victimArmy->GetNation()))
                    add(characterTarget ? 20610 : 20600, {victimName.c_str(), spyName.c_str()}, reportArmy);
                else
                    add(10703, {territoryName.c_str()}, reportArmy);
                break;
            case SPY_ASSASSIN:
                add(10716, {territoryName.c_str()}, reportArmy);
                if (IsPlayable(m_victimNation)) CampaignServices::Reports().QueueNews(kNewsHeroAssassinated, m_victimNation, -1);
                break;
            case SPY_INSURRECTION: add(10705, {territoryName.c_str()}, reportArmy); break;
            case SPY_SABOTAGE: add(10714, {building.c_str(), territoryName.c_str()}, reportArmy); break;
            case SPY_COUNTERESPIONAGE: add(10711, {territoryName.c_str()}, reportArmy); break;
            default: break;
        }
    }
    // From here on the victim's messages. Successful information gathering has no case below, so
    // the owner does not learn of it.
    if (!victimSide) return;
    switch (kind) {
        case SPY_STEAL_TECHNOLOGY: add(10702, {territoryName.c_str(), technology.c_str()}, reportArmy); break;
        case SPY_MURDER:
            if (local != m_victimNation) break;
            if (victimArmy) add(characterTarget ? 20621 : 20620, {victimName.c_str(), spyName.c_str()}, reportArmy);
            else add(10704, {territoryName.c_str()}, reportArmy);
            break;
        case SPY_ASSASSIN:
            if (local == m_victimNation) add(10715, {territoryName.c_str()}, reportArmy);
            else if (IsPlayable(m_victimNation) && owner >= 0)
                add(kNationTerritoryLostBase + owner, {territoryName.c_str()}, reportArmy);
            break;
        case SPY_INSURRECTION: add(10706, {territoryName.c_str()}, reportArmy); break;
        case SPY_SABOTAGE: add(10713, {building.c_str(), spyName.c_str()}, reportArmy); break;
        case SPY_COUNTERESPIONAGE:
            if (local != m_victimNation) break;
            // No army is attached, since the one this is about has just been caught. The news is
            // added only when it happened on foreign soil.
            add(10712, {territoryName.c_str()}, -1);
            if (owner != local) CampaignServices::Reports().QueueNews(kNewsSpyCaught, m_victimNation, -1);
            break;
        default: break;
    }
}

// ---- The computer's spies -----------------------------------------------------------------------------

std::shared_ptr<CMANArmy> CMANSpyArmy::FindEnemyVorodanTarget() const {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr) return nullptr;
    // The hero army must have a first unit, because RunAutomaticTask passes that unit on as the
    // target.
    for (const auto& army : ListedArmies(*territory))
        if (army->IsVorodan() && AtWar(army->GetNation(), m_nation) && army->GetUnit(0)) return army;
    return nullptr;
}

std::shared_ptr<CMANArmy> CMANSpyArmy::FindEnemyGeneralTarget() const {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr) return nullptr;
    for (const auto& army : ListedArmies(*territory)) {
        // Only the unit in front is looked at, as it is the one that becomes the target. A general
        // further back in the army is not found.
        const CMANBaseUnit* first = army->GetUnit(0);
        if (first && AtWar(army->GetNation(), m_nation) && first->GetUnitType() == MAN_TYPE_INFANTRY_GENERAL) return army;
    }
    return nullptr;
}

std::shared_ptr<CMANArmy> CMANSpyArmy::FindEnemyCharacterTarget() const {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr) return nullptr;
    for (const auto& army : ListedArmies(*territory)) {
        const CMANBaseUnit* first = army->GetUnit(0);
        if (first && AtWar(army->GetNation(), m_nation) && first->IsCharacterUnit()) return army;
    }
    return nullptr;
}

// Needs war with the owner and a building of kind 15 in the territory. Then the lowest-numbered
// technology the owner has and the spy's nation lacks is chosen.
int CMANSpyArmy::FindTechnologyToSteal() const {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr) return kNoTechnologyToSteal;
    const int owner = territory->GetOwner();
    if (!AtWar(owner, m_nation) || !HasBuilding(*territory, kResearchCentreKind)) return kNoTechnologyToSteal;
    for (int technology = 0; technology < kTechnologyCount; ++technology)
        if (HasTechnology(owner, technology) && !HasTechnology(m_nation, technology)) return technology;
    return kNoTechnologyToSteal;
}

// The lowest building kind present wins, so the choice is the same in every run.
int CMANSpyArmy::FindBuildingToSabotage() const {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr || !AtWar(territory->GetOwner(), m_nation)) return kNoBuildingToSabotage;
    for (int kind = 0; kind <= kLastSabotageSearchKind; ++kind)
        if (HasBuilding(*territory, kind)) return kind;
    return kNoBuildingToSabotage;
}

// Prefers a random neighbour held by another playable nation. If there is none, it takes the land
// neighbour with the highest world state value, and with no neighbour to go to it returns the
// present territory.
int CMANSpyArmy::ChooseMoveTerritory() {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr) return m_territId;
    std::vector<int> foreign;
    for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
        const C_MANTerritory* neighbour = TerritoryOf(territory->GetNeighbour(i));
        if (neighbour && IsPlayable(neighbour->GetOwner()) && neighbour->GetOwner() != m_nation)
            foreign.push_back(neighbour->GetId());
    }
    // Sorted and stripped of repeats before the draw, so that the same random number picks the
    // same territory whatever the neighbours' order, and a repeated one has no better odds.
    std::sort(foreign.begin(), foreign.end());
    foreign.erase(std::unique(foreign.begin(), foreign.end()), foreign.end());
    if (!foreign.empty()) return foreign[m_randomizer.Mix() % foreign.size()];
    int best = territory->GetId();
    float bestValue = -999999.0f;
    for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
        const C_MANTerritory* neighbour = TerritoryOf(territory->GetNeighbour(i));
        if (neighbour == nullptr || neighbour->IsSeaTerritory()) continue;
        const float value = CampaignServices::Espionage().GetWorldStateValue(m_nation, neighbour->GetId());
        // Strictly greater, so of two equal values the earlier neighbour is kept.
        if (value > bestValue) {
            bestValue = value;
            best = neighbour->GetId();
        }
    }
    return best;
}

void CMANSpyArmy::LogChoice(int kind) const {
    char line[64];
    std::snprintf(line, sizeof(line), "Spy %d doing order %d", m_idArmy, kind);
    CampaignServices::Espionage().WriteAIDebug(line);
}

// Picks one thing to do for a computer spy. Each branch that finds a task stores the order and
// returns; ProcessSpyOrder rolls for it later. A spy with no task in this territory moves on at
// the end.
void CMANSpyArmy::RunAutomaticTask() {
    const C_MANTerritory* territory = GetTerritory();
    if (territory == nullptr) return;
    ICampaignEspionage& espionage = CampaignServices::Espionage();
    const int owner = territory->GetOwner();
    const int here = territory->GetId();
    const bool service = HasTechnology(m_nation, kSpyServiceTechnology);
    // At home a spy hunts enemy spies first and otherwise joins a hero army that carries nobody
    // yet. Failing both, it leaves for another territory.
    if (owner == m_nation) {
        if (HasTechnology(m_nation, kDoubleAgentsTechnology) && HasEnemySpyArmy()) {
            SetAction(SPY_COUNTERESPIONAGE, here);
            LogChoice(SPY_COUNTERESPIONAGE);
            return;
        }
        if (service) {
            for (const auto& army : ListedArmies(*territory)) {
                if (!army->IsVorodan() || army->IsTransportingArmies()) continue;
                char line[64];
                std::snprintf(line, sizeof(line), "Spy %d join to vorodan %d", m_idArmy, army->GetIdArmy());
                espionage.WriteAIDebug(line);
                army->EmbarkArmy(weak_from_this());
                return;
            }
        }
    } else if (IsPlayable(owner) && AtWar(owner, m_nation)) {
        const int rank = GetRank();
        // The easier the action, the lower the rank needed: a difficulty of 3 asks for rank 2, a
        // difficulty of 1 for rank 4.
        const auto rankFor = [rank](float difficulty) { return static_cast<float>(rank) >= 5.0f - difficulty; };
        if (service && rankFor(MANConst::DIFFICULTY_SPY_ASSASSIN)) {
            if (const auto hero = FindEnemyVorodanTarget()) {
                SetSpyOrder(SPY_ASSASSIN, here, hero->GetUnit(0), hero->GetNation());
                LogChoice(SPY_ASSASSIN);
                return;
            }
        }
        const std::shared_ptr<CMANArmy> general = service ? FindEnemyGeneralTarget() : nullptr;
        if (general && rankFor(MANConst::DIFFICULTY_SPY_MURDER)) {
            SetSpyOrder(SPY_MURDER, here, general->GetUnit(0), general->GetNation());
            LogChoice(SPY_MURDER);
            return;
        }
        // Characters are considered only when there is no general here. The search is therefore
        // kept in a variable above instead of being made inside the condition.
        if (service && !general && rankFor(MANConst::DIFFICULTY_SPY_MURDER)) {
            if (const auto character = FindEnemyCharacterTarget()) {
                SetSpyOrder(SPY_MURDER, here, character->GetUnit(0), character->GetNation());
                LogChoice(SPY_MURDER);
                return;
            }
        }
        if (HasTechnology(m_nation, kMicroCamerasTechnology) && rankFor(MANConst::DIFFICULTY_SPY_STEALTECH)) {
            const int technology = FindTechnologyToSteal();
            if (technology != kNoTechnologyToSteal) {
                SetStealTechnologyOrder(here, technology);
                LogChoice(SPY_STEAL_TECHNOLOGY);
                return;
            }
        }
        // Spies of rank 0 to 2 always find something to do here, so the riskier choices below and
        // the move are left to rank 3 and above.
        if (rank <= 2) {
            SetAction(SPY_GET_INFO, here);
            LogChoice(SPY_GET_INFO);
            return;
        }
        // Half chance, half situation: on any draw but 1, or when neither action is possible, the
        // spy travels on, which keeps experienced spies from staying in one place.
        if (m_randomizer.GetRandomInt(0, 1) == 1) {
            if (service && C_Config::GetInstancePtr()->USE_OF_AFFINITY &&
                territory->GetOwnerAffinity() < kAffinityForInsurrectionOrder && rankFor(MANConst::DIFFICULTY_SPY_INSURRECTION)) {
                SetAction(SPY_INSURRECTION, here);
                LogChoice(SPY_INSURRECTION);
                return;
            }
            const int building = service ? FindBuildingToSabotage() : kNoBuildingToSabotage;
            if (building != kNoBuildingToSabotage && rankFor(MANConst::DIFFICULTY_SPY_SABOTAGE)) {
                SetSabotageOrder(here, building);
                LogChoice(SPY_SABOTAGE);
                return;
            }
        }
    }
    // Common end of every branch that did not return.
    const int target = ChooseMoveTerritory();
    char line[64];
    std::snprintf(line, sizeof(line), "Spy %d moving to territory %d", m_idArmy, target);
    espionage.WriteAIDebug(line);
    MoveArmy(target, nullptr);
}
