/*
 * Holds one nation's campaign state: relations, money, raw materials, technologies, territories,
 * armies and building counts. Changes that belong to the turn rules go through IFactionTurnRules,
 * whose base methods here mostly call back into the faction, and Set can swap in another set of
 * rules. Sight is derived state: RebuildVisibleTerritories has to run again after territories,
 * borders, alliances, armies or radar stations change, or IsVisibleB and IsRadarCovered answer for
 * the old situation. The class descriptions near the end fix the saved layout, and
 * CheckLoadedValues tests the ranges of what a load brought in.
 */
#include "Manager/MANFaction.h"

#include <algorithm>
#include <cstdio>

#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/StrategicResources.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Serialization/Serialization.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

bool InNationRange(int nation) { return nation >= 0 && nation < CMANFaction::kNationCount; }

// Keeps the list ascending and without duplicates, which the binary searches on the warning lists
// depend on. Inserting 4 into {2, 5} gives {2, 4, 5}; inserting 5 changes nothing.
void InsertSorted(std::vector<int>& list, int value) {
    const auto at = std::lower_bound(list.begin(), list.end(), value);
    if (at == list.end() || *at != value) list.insert(at, value);
}

template <class T>
void SortUnique(std::vector<T>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Territories are ordered by id so that the lists never depend on addresses.
void SortUniqueById(std::vector<C_MANTerritory*>& list) {
    // Reads the id through each pointer, so null entries must be gone before the call. Repeats of
    // one territory share its id and end up side by side, where unique can drop them.
    std::sort(list.begin(), list.end(), [](const C_MANTerritory* a, const C_MANTerritory* b) { return a->GetId() < b->GetId(); });
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

C_MANTerritory* TerritoryOfId(int id) {
    // Gives null while the territory table does not exist, so callers test the result and need not
    // ask for the table themselves.
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

bool StandsBuilding(const C_MANTerritory& territory, int kind) {
    const auto& buildings = territory.GetBuildings();
    // The list is indexed by kind and may be shorter than the kind asked for; a null slot means
    // that nothing of the kind stands there.
    return kind >= 0 && kind < static_cast<int>(buildings.size()) && buildings[static_cast<std::size_t>(kind)] != nullptr;
}

// Null: the economy rules.
IFactionTurnRules* g_rules = nullptr;

}  // namespace

// ---- Turn rules: the base class keeps the plain lists; the economy rules are the default ---------

IFactionTurnRules& IFactionTurnRules::Get() { return g_rules ? *g_rules : CMANFaction::EconomyRules(); }
// Keeps the bare pointer without owning it, so the rules object must outlive its use here. Null
// brings the economy rules back.
void IFactionTurnRules::Set(IFactionTurnRules* rules) { g_rules = rules; }

// The base rules have no economy to refresh, so sight is the one thing brought up to date, at a
// campaign start or later.
void IFactionTurnRules::RefreshTurnState(CMANFaction& faction, bool /*campaignStart*/) { faction.RebuildVisibleTerritories(); }
void IFactionTurnRules::UpdatePetroleumStock(CMANFaction& /*faction*/) {}
void IFactionTurnRules::CloseTurnEconomy(CMANFaction& /*faction*/) {}

// The conquest and report arguments make no difference in these base rules; the territory just
// enters the list.
void IFactionTurnRules::GainTerritory(CMANFaction& faction, C_MANTerritory* territory, bool /*conquest*/, bool /*report*/) {
    faction.AddTerritory(territory);
}

void IFactionTurnRules::LoseTerritory(CMANFaction& faction, C_MANTerritory* territory, bool /*loss*/) {
    faction.RemoveTerritory(territory);
}

void IFactionTurnRules::AddArmy(CMANFaction& faction, const std::shared_ptr<CMANArmy>& army) {
    // Refusing an army that is already listed keeps it from standing twice in the lists, where it
    // would get two places under the cursor.
    if (!army || faction.IsArmyInFaction(army.get())) return;
    faction.GetArmies().push_back(army);
    // The lists hold weak handles, so being listed does not keep an army alive; its owner must
    // hold the shared pointer elsewhere.
    if (army->IsSpy()) faction.GetSpyArmies().push_back(army);
    if (army->IsVorodan()) faction.SetVorodanArmy(army);
}

// The army pointer is only compared, not followed. Handles whose army no longer exists are swept
// out of both lists in the same pass.
void IFactionTurnRules::RemoveArmy(CMANFaction& faction, const CMANArmy* army) {
    auto drop = [army](std::vector<CMANFaction::ArmyHandle>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [army](const CMANFaction::ArmyHandle& h) {
                                      const auto locked = h.lock();
                                      return !locked || locked.get() == army;
                                  }),
                   list.end());
    };
    auto& armies = faction.GetArmies();
    // The cursor keeps pointing at the same army (or the one after a removed one).
    std::size_t before = 0;
    // Counts the entries before the cursor that are about to go, with the same test as the drop.
    // It must run before the drop, while the positions still match. With armies A, B, C, the
    // cursor at 2 and A removed, the count is 1 and the cursor becomes 1, which is still C.
    for (std::size_t i = 0; i < std::min(faction.GetArmyCursor(), armies.size()); ++i) {
        const auto locked = armies[i].lock();
        if (!locked || locked.get() == army) ++before;
    }
    const std::size_t cursor = faction.GetArmyCursor();
    drop(armies);
    drop(faction.GetSpyArmies());
    // The comparison keeps the unsigned subtraction from wrapping round to a huge index.
    faction.SetArmyCursor(cursor >= before ? cursor - before : 0);
    if (faction.GetVorodanArmy().get() == army) faction.SetVorodanArmy(nullptr);
}

// The base rules keep no register of moves, so each one is accepted and UnregisterArmyMove has
// nothing to undo.
bool IFactionTurnRules::RegisterArmyMove(CMANFaction& /*faction*/, CMANArmy* /*army*/) { return true; }
void IFactionTurnRules::UnregisterArmyMove(CMANFaction& /*faction*/, CMANArmy* /*army*/) {}
// Changes the faction's count alone; the territory's own building list is not touched here.
void IFactionTurnRules::AddBuilding(CMANFaction& faction, int kind) { faction.AddBuildingCount(kind, 1); }
void IFactionTurnRules::RemoveBuilding(CMANFaction& faction, int kind) { faction.AddBuildingCount(kind, -1); }
// An army lives while it has units and one of them has life left.
bool IFactionTurnRules::IsArmyAlive(const CMANArmy& army) { return army.GetNumUnits() > 0 && army.IsAlive(); }
void IFactionTurnRules::ProcessSpyOrder(CMANArmy& army) { army.ProcessSpyOrder(); }
// The army works off its orders; once it is done for the turn its faction's cursor moves on.
bool IFactionTurnRules::ExecuteTurnAction(CMANArmy& army) {
    // False means the army still has work this turn; the cursor then stays, so the same army comes
    // up again.
    const bool done = army.ExecuteTurnAction();
    if (done) {
        // An army without a faction has no cursor to move and just reports that it is done.
        if (CMANFaction* faction = army.GetFaction()) faction->AdvanceArmyCursor();
    }
    return done;
}
void IFactionTurnRules::ArriveAtDestination(CMANArmy& army) { army.ArriveAtDestination(); }
void IFactionTurnRules::ActionSelection(CMANFaction& faction) { faction.ActionSelection(); }

// ---- Construction -------------------------------------------------------------------------------

CMANFaction::CMANFaction(int nation) : m_nation(nation), m_nameTextId(1900 + nation) {
    // 1 leaves a multiplied value as it is, and GetBonusFactor returns the same for an index
    // outside the table.
    std::fill(std::begin(m_bonusFactors), std::end(m_bonusFactors), 1.0f);
    // The configuration must exist before any faction is built, since it is read straight away.
    const C_Config* config = C_Config::GetInstancePtr();
    m_autoBuildings = config->AUTO_BUILDINGS;
    m_autoArmies = config->AUTO_ARMIES;
    m_autoTaxes = config->AUTO_TAX;
    m_autoResearch = config->AUTO_RESEARCH;
    // With the oil option off, the stock starts at 0, so HasRawMaterial says no for petroleum
    // until some is added.
    m_rawMaterials[kRawMaterialPetroleum] = config->USE_OF_OIL ? static_cast<std::int32_t>(MANConst::INITIAL_OIL) : 0;
    // A minor nation starts with a tenth of the sum: 1000 where a main nation would get 10000.
    m_data.credits = nation < kMainNations ? MANConst::INITIAL_CREDITS : 0.1f * MANConst::INITIAL_CREDITS;
    // The two start equal, and AddCredits keeps them so.
    m_data.initialCash = m_data.credits;
    // One list per nation, indexed by nation number. A load can change the size, which is why
    // CheckLoadedValues tests it.
    m_treatyLists.resize(kNationCount);
    m_isLocalPlayer = nation == config->BANDO;
    InitRelations();
    char name[32];
    for (int i = 0; i < kRawMaterialCount; ++i) {
        // Two digits with a leading zero, so index 7 gives RawMaterial07.
        std::snprintf(name, sizeof name, "RawMaterial%02d", i);
        m_rawMaterialNames.emplace_back(name);
    }
    m_buildingCounts.assign(kBuildingKindCount, 0);
    // Here -1 marks a category that can't be built, as opposed to 0 for one that can but has no
    // units. A new faction can therefore build nothing until the entries are changed.
    m_unitCategoryCounts.assign(kUnitCategories, -1);
    CampaignServices::AI().RegisterFaction(nation);
    m_aiModel = CampaignServices::AI().LoadFactionModel(nation, "MANHighLevelAIModel.xml");
    m_armyCursor = 0;
    m_territoryMap.assign(kTerritorySlots, 0.0f);
    // Owned through a plain pointer and deleted in the destructor. CFactionResourcesStep makes
    // sure that a load does not put another object in its place.
    m_strategicResources = new CMANManagerStrategicResources(this);
    // Minor nations carry the defeated flag from the start; IsAlive ignores it for them and goes
    // by their territory count.
    m_defeated = nation >= kMainNations;
    m_lastGeneralTurn = 0;
    // Set only for main nations, and only when HISTORIC_RIGOR is 0.
    m_awaitingWarEntry = config->HISTORIC_RIGOR == 0 && nation < kMainNations;
    InitWarEntryDate();
}

CMANFaction::~CMANFaction() {
    m_rawMaterialNames.clear();
    m_aiModel.reset();
    m_unitPlaces.clear();
    m_buildingPlaces.clear();
    m_territoryMap.clear();
    // The other members release themselves; this one is a plain pointer and would leak without the
    // delete.
    delete m_strategicResources;
    m_strategicResources = nullptr;
}

void CMANFaction::InitRelations() {
    const int rigor = C_Config::GetInstancePtr()->HISTORIC_RIGOR;
    // Splits the main nations into 0 to 2 and 3 upwards. With rigor 1, nation 4 starts allied to 5
    // and hostile to 1.
    auto bloc = [](int n) { return n <= 2 ? 0 : 1; };
    for (int i = 0; i < kNationCount; ++i) {
        FactionRelationship& r = m_relations[i];
        // Cleared before the values are set, because set leaves out index 4, which is agreement 5;
        // that one starts false for every nation.
        std::fill(std::begin(r.flags), std::end(r.flags), false);
        auto set = [&r](int status, int zr, int attitude, bool flags) {
            r.factionStatus = status;
            r.zrStatus = zr;
            r.attitude = attitude;
            // These indexes are agreements 1, 2, 3, 4 and 6 as SetAgreementFlag numbers them.
            for (int f : {0, 1, 2, 3, 5}) r.flags[f] = flags;
        };
        // Tested before the rest, so a row that has kNobody on either side is hostile under every
        // rigor.
        if (i == kNobody || m_nation == kNobody) {
            set(3, 4, -100, false);
        } else if (rigor == 1) {
            if (i < kMainNations && m_nation < kMainNations && bloc(i) == bloc(m_nation)) set(0, 0, 125, true);
            else if (m_nation >= kMainNations || i >= kMainNations) set(1, 2, 75, false);
            else set(3, 4, -100, false);
        } else if (i == m_nation) {
            set(0, 0, 125, true);
        } else {
            set(1, 2, 75, false);
        }
    }
}

void CMANFaction::InitWarEntryDate() {
    struct Date { int day, month, year; };
    // A nation without a case below keeps 0, 0, 0, which is no calendar date and so reads as
    // having none.
    Date date{0, 0, 0};
    switch (m_nation) {
        case 0: case 4: case 6: date = {1, 9, 1939}; break;
        case 2: date = {10, 6, 1940}; break;
        case 5: date = {22, 6, 1941}; break;
        case 1: case 3: date = {7, 12, 1941}; break;
        default: break;
    }
    m_warEntryDay = date.day;
    m_warEntryMonth = date.month;
    m_warEntryYear = date.year;
}

// ---- Identity -----------------------------------------------------------------------------------

bool CMANFaction::IsAlive() const { return IsMainNation() ? !m_defeated : m_data.territoryCount != 0; }

bool CMANFaction::IsControledByOnePlayer() const {
    const ICampaignNetwork& network = CampaignServices::Network();
    // In a network game the network decides who plays the nation; the local flag, set from the
    // configured side, counts only outside one.
    return network.IsActive() ? network.IsNationControlledByPlayer(m_nation) : m_isLocalPlayer;
}

bool CMANFaction::IsMultiplayerActive() const { return CampaignServices::Network().IsActive(); }

float CMANFaction::GetRandomFloat() {
    // Divides by 2^32 to bring the mixed number into 0 to 1: 2147483648 gives 0.5. The cast to
    // float can round a value just below 2^32 up to 1, so callers should allow for both ends.
    return static_cast<float>(static_cast<double>(m_randomizer.Mix()) / 4294967296.0);
}

// ---- Money --------------------------------------------------------------------------------------

void CMANFaction::AddCredits(float amount) {
    // There is no lower limit, so a negative amount takes money away and can carry the credits
    // below zero.
    m_data.credits += amount;
    m_data.initialCash = m_data.credits;
}

void CMANFaction::AddPetroleum(std::int32_t amount) { m_rawMaterials[kRawMaterialPetroleum] += amount; }

// Resets just these four running sums; the other fields of m_data keep their values.
void CMANFaction::ClearTurnFields() {
    m_data.conquestIncomes = 0.0f;
    m_data.territoryLosesCost = 0.0f;
    m_data.unitsConstructionCost = 0.0f;
    m_data.buildingConstructionCost = 0.0f;
}

std::uint32_t CMANFaction::GetAverageAffinityColor() const {
    // An affinity of exactly 0 gets the same colour as a positive one.
    return m_data.averageAffinity < 0.0f ? 0xFF0000C8u : 0xFF000000u;
}

void CMANFaction::RefreshAverageTaxRate() {
    // Without territories the last average stays in place, which also avoids dividing by zero.
    if (m_territories.empty()) return;
    float sum = 0.0f;
    // A plain mean in which each territory weighs the same whatever its size: rates of 10 and 20
    // give 15.
    for (const C_MANTerritory* t : m_territories) sum += t->GetTaxRate();
    m_averageTaxRate = sum / static_cast<float>(m_territories.size());
}

// ---- Raw materials and technologies -------------------------------------------------------------

bool CMANFaction::HasRawMaterial(int rawMaterial) const {
    if (rawMaterial < 0 || rawMaterial >= kRawMaterialCount) return false;
    // The technology stands in for raw material 14 even at a stock of 0, while
    // GetRawMaterialAmount goes on reporting the real stock. Ask this method whether the material
    // can be used and the other how much there is.
    if (rawMaterial == 14 && HasTechnology(kSyntheticRubberTech)) return true;
    return m_rawMaterials[rawMaterial] > 0;
}

int CMANFaction::GetAvailableRawMaterialCount() const {
    int count = 0;
    // Goes through HasRawMaterial, so material 14 is counted when the technology alone provides
    // it.
    for (int i = 0; i < kRawMaterialCount; ++i)
        if (HasRawMaterial(i)) ++count;
    return count;
}

std::int32_t CMANFaction::GetRawMaterialAmount(int rawMaterial) const {
    // An unknown material reads as 0, and SetRawMaterialAmount ignores one, so callers need no
    // range check of their own.
    return rawMaterial >= 0 && rawMaterial < kRawMaterialCount ? m_rawMaterials[rawMaterial] : 0;
}

void CMANFaction::SetRawMaterialAmount(int rawMaterial, std::int32_t amount) {
    if (rawMaterial >= 0 && rawMaterial < kRawMaterialCount) m_rawMaterials[rawMaterial] = amount;
}

bool CMANFaction::HasTechnology(int technology) const {
    // The range test also guards the index; a technology outside the table counts as not held.
    return technology >= 0 && technology < kTechnologyCount && m_technologies[technology];
}

void CMANFaction::SetTechnology(int technology, bool held) {
    if (technology >= 0 && technology < kTechnologyCount) m_technologies[technology] = held;
}

int CMANFaction::GetTechnologyCount() const {
    return static_cast<int>(std::count(std::begin(m_technologies), std::end(m_technologies), true));
}

float CMANFaction::GetBonusFactor(int index) const {
    return index >= 0 && index < kBonusFactors ? m_bonusFactors[index] : 1.0f;
}

// ---- Relations ----------------------------------------------------------------------------------

const FactionRelationship* CMANFaction::GetRelation(int nation) const {
    // The range check for the relation accessors sits here. On null the getters fall back to
    // kNoRelation, 0 or false, and the setters do nothing.
    return InNationRange(nation) ? &m_relations[nation] : nullptr;
}

FactionRelationship* CMANFaction::GetRelation(int nation) {
    return InNationRange(nation) ? &m_relations[nation] : nullptr;
}

int CMANFaction::GetFactionStatus(int nation) const {
    const FactionRelationship* r = GetRelation(nation);
    return r ? r->factionStatus : kNoRelation;
}

void CMANFaction::SetFactionStatus(int nation, int state) {
    if (FactionRelationship* r = GetRelation(nation)) r->factionStatus = state;
}

int CMANFaction::GetRelationState(int nation) const {
    const FactionRelationship* r = GetRelation(nation);
    return r ? r->zrStatus : kNoRelation;
}

int CMANFaction::GetAttitudeTowards(int nation) const {
    const FactionRelationship* r = GetRelation(nation);
    // A nation out of range gives 0, which is also a possible attitude, so the result alone does
    // not show that the nation was bad.
    return r ? r->attitude : 0;
}

void CMANFaction::SetAgreementFlag(int nation, int flag, bool on) {
    FactionRelationship* r = GetRelation(nation);
    // Agreements are numbered 1 to 6 outside and stored at 0 to 5, so agreement 1, the one
    // HasTreatyWith asks about, is flags[0].
    if (r && flag >= 1 && flag <= 6) r->flags[flag - 1] = on;
}

bool CMANFaction::GetAgreementFlag(int nation, int flag) const {
    const FactionRelationship* r = GetRelation(nation);
    return r && flag >= 1 && flag <= 6 && r->flags[flag - 1];
}

std::vector<int> CMANFaction::GetNationsInStatus(int state) const {
    std::vector<int> nations;
    // The faction's own number is not left out. InitRelations can give a nation status 0 towards
    // itself, so a caller that wants the others must skip it, as RebuildVisibleTerritories does.
    for (int i = 0; i < kNationCount; ++i)
        if (m_relations[i].factionStatus == state) nations.push_back(i);
    return nations;
}

int CMANFaction::GetPlayableAlliesCount() const {
    int count = 0;
    for (int i = 0; i < kMainNations; ++i)
        if (i != m_nation && GetFactionStatus(i) == 0) ++count;
    return count;
}

int CMANFaction::GetLivingEnemiesCount(bool minorStart, bool playableEnd) const {
    const CMANFactionManager* manager = CMANFactionManager::GetInstancePtr();
    int count = 0;
    // With both arguments false this runs over every nation below kNobody. minorStart begins after
    // the main nations and playableEnd stops at the last of them, so setting both leaves an empty
    // range and a count of 0.
    for (int i = minorStart ? kMainNations : 0; i <= (playableEnd ? kMainNations - 1 : kNobody - 1); ++i) {
        // Status 3 is the hostile one, as seen from this faction's side; the other's view of it is
        // not asked.
        if (i == m_nation || GetFactionStatus(i) != 3) continue;
        const CMANFaction* other = manager->GetFaction(i);
        // The manager may have no faction for a number, hence the null test before IsAlive.
        if (other && other->IsAlive()) ++count;
    }
    return count;
}

// Capped at the top only, as SubDiplomacyFactor is at the bottom, so amounts are expected to be
// positive. 0.9 plus 0.3 gives 1.0.
void CMANFaction::AddDiplomacyFactor(float amount) { m_diplomacyFactor = std::min(1.0f, m_diplomacyFactor + amount); }
void CMANFaction::SubDiplomacyFactor(float amount) { m_diplomacyFactor = std::max(0.0f, m_diplomacyFactor - amount); }

int CMANFaction::AIMustGiveMoneyToAllied() const {
    // The giver needs more than 3000 credits; exactly 3000 is not enough.
    if (!(m_data.credits > 3000.0f)) return -1;
    const CMANFactionManager* manager = CMANFactionManager::GetInstancePtr();
    for (int i = 0; i < kNationCount; ++i) {
        if (i == m_nation) continue;
        const CMANFaction* other = manager->GetFaction(i);
        // Returns the first match by nation number, not the poorest ally. The alliance is read
        // from the other faction's side. Minor nations start with the defeated flag, so they are
        // passed over for as long as they carry it.
        if (other && other->GetFactionStatus(m_nation) == 0 && other->GetCredits() < 100.0f && !other->IsDefeated()) return i;
    }
    return -1;
}

bool CMANFaction::HasTreatyWith(int nation) const { return GetAgreementFlag(nation, 1); }

void CMANFaction::SetTreatyWith(int nation, bool treaty) { SetAgreementFlag(nation, 1, treaty); }

// ---- Territories --------------------------------------------------------------------------------

bool CMANFaction::IsTerritOwner(int territoryId) const {
    return std::any_of(m_territories.begin(), m_territories.end(), [territoryId](const C_MANTerritory* t) { return t->GetId() == territoryId; });
}

void CMANFaction::AddTerritory(C_MANTerritory* territory) {
    // Null and territories already listed are ignored, so each one stands in the list once and
    // counts once in the average tax rate.
    if (territory && !HasTerritory(territory)) m_territories.push_back(territory);
}

void CMANFaction::RemoveTerritory(C_MANTerritory* territory) {
    const auto at = std::find(m_territories.begin(), m_territories.end(), territory);
    // Touches the list alone: the capital and headquarters pointers stay as they are, and sight is
    // not rebuilt.
    if (at != m_territories.end()) m_territories.erase(at);
}

bool CMANFaction::HasTerritory(const C_MANTerritory* territory) const {
    return std::find(m_territories.begin(), m_territories.end(), territory) != m_territories.end();
}

void CMANFaction::SetCapital(C_MANTerritory* capital) {
    m_capital = capital;
    m_capitalCopy = capital;
}

void CMANFaction::SetHeadquartersTerritory(C_MANTerritory* territory) {
    // Null is ignored, so this call can move the headquarters but not clear it.
    if (territory == nullptr) return;
    // The building itself leaves with the territory's building rules; the faction keeps the count.
    if (m_headquartersTerritory != nullptr && m_headquartersTerritory != territory && m_nation < kMainNations &&
        StandsBuilding(*m_headquartersTerritory, 16 + m_nation))
        IFactionTurnRules::Get().RemoveBuilding(*this, 16 + m_nation);
    // Above, the old count goes only if the building, kind 16 plus the nation, still stands in the
    // old territory. No count is added here for the new one.
    m_headquartersTerritory = territory;
}

float CMANFaction::GetPotencialAroundTerritory(const C_MANTerritory* territory) const {
    if (territory == nullptr) return 0.0f;
    float sum = 0.0f;
    // Adds up the neighbours this nation owns; the strength in the territory itself is left out.
    for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
        C_MANTerritory* neighbour = TerritoryOfId(territory->GetNeighbour(i));
        if (neighbour && neighbour->GetOwner() == m_nation) sum += neighbour->GetArmiesPotencial(true);
    }
    return sum;
}

void CMANFaction::RebuildVisibleTerritories() {
    // The two lists answer different questions: A is radar cover, B is everything seen through
    // land, allies, spies and ships. Radar cover is not merged into B.
    m_visibleTerritoriesA.clear();
    m_visibleTerritoriesB.clear();
    // Entries are gathered freely, with repeats and possible nulls, and tidied once at the end.
    auto& b = m_visibleTerritoriesB;
    b.insert(b.end(), m_borderTerritories.begin(), m_borderTerritories.end());
    b.insert(b.end(), m_territories.begin(), m_territories.end());
    const CMANFactionManager* manager = CMANFactionManager::GetInstancePtr();
    for (int ally : GetNationsInStatus(0)) {
        // This nation can have status 0 towards itself, and its own territories are already in.
        if (ally == m_nation) continue;
        if (const CMANFaction* other = manager->GetFaction(ally)) b.insert(b.end(), other->m_territories.begin(), other->m_territories.end());
    }
    // A spy shows the territory it is in, whoever owns it. Handles of vanished armies lock to null
    // and are skipped.
    for (const auto& handle : m_spyArmies)
        if (const auto army = handle.lock())
            if (C_MANTerritory* t = TerritoryOfId(army->GetTerritId())) b.push_back(t);
    // Of the ordinary armies, just the naval ones add their position.
    for (const auto& handle : m_armies)
        if (const auto army = handle.lock(); army && army->IsNavalArmy())
            if (C_MANTerritory* t = TerritoryOfId(army->GetTerritId())) b.push_back(t);
    // Must come before the sort, which reads the id through each pointer.
    b.erase(std::remove(b.begin(), b.end(), nullptr), b.end());
    SortUniqueById(b);

    // Radar cover: two neighbour steps around every radar station.
    for (C_MANTerritory* station : m_territories) {
        if (!StandsBuilding(*station, kRadarBuildingKind)) continue;
        // Each pass replaces the ring by the neighbours of its members. The second pass leads back
        // to the station and repeats shared neighbours; the sort after the loop removes the
        // doubles.
        std::vector<C_MANTerritory*> ring{station};
        m_visibleTerritoriesA.push_back(station);
        for (int step = 0; step < 2; ++step) {
            std::vector<C_MANTerritory*> next;
            for (C_MANTerritory* t : ring)
                for (int i = 0; i < t->GetNumNeighbours(); ++i)
                    if (C_MANTerritory* n = TerritoryOfId(t->GetNeighbour(i))) next.push_back(n);
            m_visibleTerritoriesA.insert(m_visibleTerritoriesA.end(), next.begin(), next.end());
            // The ring is overwritten rather than extended, so the second pass starts from the
            // first pass's neighbours alone.
            ring = std::move(next);
        }
    }
    SortUniqueById(m_visibleTerritoriesA);
    const auto fill = [](Sight& sight, const std::vector<C_MANTerritory*>& list) {
        // Cleared first, otherwise territories lost from sight since the last rebuild would keep
        // their bits.
        sight.fill(0);
        for (const C_MANTerritory* t : list) {
            const int id = t->GetId();
            // One bit per territory id: id 70 sets bit 6 of word 1. An id beyond the bits stays in
            // the list alone, where IsVisibleB and IsRadarCovered search for it.
            if (id >= 0 && id < kSightWords * 64) sight[static_cast<std::size_t>(id) >> 6] |= std::uint64_t{1} << (id & 63);
        }
    };
    // Filled last, from the finished lists, so that bits and lists agree.
    fill(m_sightA, m_visibleTerritoriesA);
    fill(m_sightB, m_visibleTerritoriesB);
}

bool CMANFaction::IsVisibleB(const C_MANTerritory* territory) const {
    if (!territory) return false;
    const int id = territory->GetId();
    // The bit test saves a search through the list. The search below serves just the ids that have
    // no bit.
    if (id >= 0 && id < kSightWords * 64) return InSight(m_sightB, id);
    return std::find(m_visibleTerritoriesB.begin(), m_visibleTerritoriesB.end(), territory) != m_visibleTerritoriesB.end();
}

bool CMANFaction::IsRadarCovered(int territoryId) const {
    // Same scheme as IsVisibleB, but on the radar list and from an id instead of a pointer.
    if (territoryId >= 0 && territoryId < kSightWords * 64) return InSight(m_sightA, territoryId);
    return std::any_of(m_visibleTerritoriesA.begin(), m_visibleTerritoriesA.end(), [territoryId](const C_MANTerritory* t) { return t->GetId() == territoryId; });
}

// ---- Buildings ----------------------------------------------------------------------------------

int CMANFaction::GetBuildingCount(int kind) const {
    return kind >= 0 && kind < kBuildingKindCount ? m_buildingCounts[static_cast<std::size_t>(kind)] : 0;
}

void CMANFaction::AddBuildingCount(int kind, int delta) {
    // Kinds out of range are ignored here and read as 0 by GetBuildingCount.
    if (kind < 0 || kind >= kBuildingKindCount) return;
    m_buildingCounts[static_cast<std::size_t>(kind)] += delta;
    if (kind == kResearchBuildingKind) {
        m_researchCentreCount += delta;
        // Counts movement in either direction: one centre gained and one lost leave the centre
        // count where it was but raise this by 2.
        m_researchCentreChanges += delta < 0 ? -delta : delta;
    }
}

std::vector<int>& CMANFaction::GetPossibleBuildingGroup(int group) {
    // An out-of-range group is pulled to the nearest valid one, so -1 gives group 0 and the
    // reference is always good. HasPossibleBuildingGroup answers false for such a group, so ask it
    // first when the number is uncertain.
    return m_possibleBuildingGroups[static_cast<std::size_t>(std::clamp(group, 0, kBuildingGroups - 1))];
}

bool CMANFaction::HasPossibleBuildingGroup(int group) const {
    return group >= 0 && group < kBuildingGroups && !m_possibleBuildingGroups[static_cast<std::size_t>(group)].empty();
}

const std::vector<int>& CMANFaction::GetPossibleFactoriesToBuild() {
    // Each call writes this line, so callers that loop should keep the returned reference.
    ZR_LOG(LOG_LEVEL_WARNING, "CMANFaction::GetPossibleFactoriesToBuild", "nPossibleFactories = %d",
           static_cast<int>(m_possibleBuildingGroups[0].size()));
    return m_possibleBuildingGroups[0];
}

// ---- Armies and units ---------------------------------------------------------------------------

bool CMANFaction::IsArmyInFaction(const CMANArmy* army) const {
    // The null test matters: an expired handle locks to null and would otherwise match a null
    // army.
    return army && std::any_of(m_armies.begin(), m_armies.end(), [army](const ArmyHandle& h) { return h.lock().get() == army; });
}

void CMANFaction::AdvanceArmyCursor() {
    // Stops at the list's size, one past the last army, which means that every army has had its
    // turn.
    if (m_armyCursor < m_armies.size()) ++m_armyCursor;
}

void CMANFaction::DetachDeadSpyArmies() {
    IFactionTurnRules& rules = IFactionTurnRules::Get();
    // Gathered first and detached afterwards, because a detach may shrink m_spyArmies, as
    // RemoveArmy does, and that would break the loop over it. The shared pointers also keep each
    // army alive until its own detach is over.
    std::vector<std::shared_ptr<CMANArmy>> dead;
    for (const auto& handle : m_spyArmies)
        if (const auto army = handle.lock(); army && army->IsSpy() && !rules.IsArmyAlive(*army)) dead.push_back(army);
    for (const auto& army : dead) IFactionArmyControl::Get().DetachArmy(army.get());
}

bool CMANFaction::CanBuildArmies() const {
    // A count of 0 is enough: the category can be built, there are just no units of it yet.
    return std::any_of(m_unitCategoryCounts.begin(), m_unitCategoryCounts.end(), [](int c) { return c != -1; });
}

bool CMANFaction::CanBuildCategory(int category) const {
    return category >= 0 && category < kUnitCategories && m_unitCategoryCounts[static_cast<std::size_t>(category)] != -1;
}

void CMANFaction::CountArmyUnits(const CMANArmy& army) {
    for (const auto& unit : army.GetUnits()) {
        const int category = GetUnitCategory(unit->GetUnitType());
        if (category < 0 || category >= kUnitCategories) continue;  // type 15 has no category
        int& entry = m_unitCategoryCounts[static_cast<std::size_t>(category)];
        // Adds to what is already there, so counting afresh needs the entries set back to 0 first.
        // A category marked -1 stays closed even when the army has such units.
        if (entry != -1) ++entry;
    }
}

void CMANFaction::RefreshAvailableCategories() {
    // A copy derived from the counts; it goes stale when an entry changes to or from -1 until this
    // runs again.
    m_availableCategories.clear();
    for (int c = 0; c < kUnitCategories; ++c)
        if (m_unitCategoryCounts[static_cast<std::size_t>(c)] != -1) m_availableCategories.push_back(c);
}

int CMANFaction::GetUnitCategory(int unitType) {
    // The type sets below don't overlap, so the order of the tests does not matter. Together they
    // cover types 0 to 42 except 15; that one and any type beyond give kNoCategory.
    if ((unitType >= 0 && unitType <= 12) || unitType == 38 || unitType == 39) return 0;
    if (unitType == 23 || unitType == 24) return 1;
    if (unitType == 13 || unitType == 18 || unitType == 19) return 2;
    if (unitType == 16 || unitType == 17) return 3;
    if (unitType == 14 || unitType == 20 || unitType == 21) return 4;
    if (unitType == 22) return 5;
    if (unitType == 25 || unitType == 26) return 6;
    if (unitType >= 27 && unitType <= 31) return 7;
    if (unitType >= 32 && unitType <= 37) return 8;
    if (unitType >= 40 && unitType <= 42) return 9;
    return kNoCategory;
}

// First, last and next id form one walk, run while the id is not above the last. For nation 2 it
// goes 200 to 299, 800 to 805, 850 to 852 and ends at 982. A minor nation walks 700 to 749.
int CMANFaction::GetFirstUnitId() const {
    if (m_nation < kMainNations) return m_nation * 100;
    return m_nation == kNobody ? -1 : 700;
}

int CMANFaction::GetLastUnitId() const {
    if (m_nation < kMainNations) return 980 + m_nation;
    // For kNobody the last id, -2, lies below the first, -1, so the walk ends before it starts.
    return m_nation == kNobody ? -2 : 749;
}

// Main nations jump over the gaps between their blocks. After the last id the plain step applies,
// so 982 gives 983 and a loop bounded by GetLastUnitId stops.
int CMANFaction::GetNextUnitId(int id) const {
    if (m_nation >= kMainNations) return id + 1;
    if (id == m_nation * 100 + 99) return 800;
    if (id == 805) return 850;
    if (id == 852) return 980 + m_nation;
    return id + 1;
}

bool CMANFaction::IsUnitIdOfFaction(int id) const {
    if (m_nation == kNobody) return false;
    if (m_nation >= kMainNations) return id >= 700 && id <= 749;
    // Ids 800 to 805 are accepted for every main nation, and 700 to 749 for every minor one, so a
    // yes does not mean that the id belongs to this nation alone.
    return (id >= m_nation * 100 && id <= m_nation * 100 + 99) || (id >= 800 && id <= 805) || id == 980 + m_nation;
}

// ---- Per-turn warnings --------------------------------------------------------------------------

void CMANFaction::UpdateTurnTerritoryListA(int value) { InsertSorted(m_peaceWarnings, value); }
// List B is the truce warnings and list A the peace warnings. InsertSorted makes it harmless to
// add the same value twice in a turn.
void CMANFaction::UpdateTurnTerritoryListB(int value) { InsertSorted(m_truceWarnings, value); }

bool CMANFaction::IsInTurnTerritoryListA(int value) const {
    // Needs the ascending order that InsertSorted keeps; a value pushed in any other way could
    // make this miss entries.
    return std::binary_search(m_peaceWarnings.begin(), m_peaceWarnings.end(), value);
}

bool CMANFaction::IsInTurnTerritoryListB(int value) const {
    return std::binary_search(m_truceWarnings.begin(), m_truceWarnings.end(), value);
}

void CMANFaction::ClearTurnTerritoryLists() {
    m_peaceWarnings.clear();
    m_truceWarnings.clear();
}

// ---- Class descriptions -------------------------------------------------------------------------

namespace {

// Members held as int but saved as enumerations: the code is the value's 32 bits.
class CEnumCodeQuantizer final : public IQuantizer<int> {
public:
    // The whole 32-bit range is allowed, so negative values survive: -1 is written as 0xFFFFFFFF
    // and comes back as -1. Nothing is checked against the enumeration here; CheckLoadedValues
    // does that for the relations and treaties.
    std::uint32_t GetMaxCode() const override { return 0xFFFFFFFFu; }
    std::uint32_t Quantize(const int& value) const override { return static_cast<std::uint32_t>(value); }
    void Dequantize(int& value, std::uint32_t code) const override { value = static_cast<int>(code); }
};

// A hand-written step of the faction's layout.
class CFactionStep final : public IMemberDescriptor<CMANFaction> {
public:
    using Reader = void (*)(CMANFaction&);
    explicit CFactionStep(Reader reader) : m_reader(reader) {}
    // Takes no room in the stream, so adding or removing such a step does not shift the members
    // around it.
    void Serialize(const CMANFaction&, CSerializer&) const override {}
    // The queued action refers to the faction itself, so the faction must still exist when the
    // archive runs its deferred actions.
    void Unserialize(CMANFaction& object, CSerializer& archive) const override {
        // After the whole stream: the refresh reads armies and territories, which come later in a
        // saved game; run mid-read it would depend on the state the load replaces.
        if (!archive.Failed() && m_reader) archive.AddDeferredAction([reader = m_reader, &object] { reader(object); });
    }
    using IDescriptor<CMANFaction>::Serialize;
    using IDescriptor<CMANFaction>::Unserialize;

private:
    Reader m_reader;
};

}  // namespace

// The faction's own strategic-resources object, coded as the plain object pointer. The faction
// owns it, so a stream that names no object or another faction's there is refused rather than
// leaving the faction without its object or two factions sharing one.
class CFactionResourcesStep final : public IMemberDescriptor<CMANFaction> {
public:
    void Serialize(const CMANFaction& object, CSerializer& archive) const override {
        archive.WritePointer(object.m_strategicResources);
    }
    void Unserialize(CMANFaction& object, CSerializer& archive) const override {
        // Read into a local that starts as the present pointer, and never stored back. Even when
        // the load is refused, the faction still has its own object and the destructor deletes the
        // right one.
        CMANManagerStrategicResources* read = object.m_strategicResources;
        archive.ReadPointer(read);
        // An archive that has already failed keeps its first error instead of getting this one on
        // top.
        if (archive.Failed() || read == object.m_strategicResources) return;
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::Unserialize", "Recursos estrategicos ajenos en la faccion %d",
               object.m_nation);
        archive.Fail("a faction's strategic resources are not its own object");
    }
    using IDescriptor<CMANFaction>::Serialize;
    using IDescriptor<CMANFaction>::Unserialize;
};

// The order of the AddMember calls is the saved order, here and in the descriptions below. Moving,
// adding or dropping one changes the layout, and existing saves would no longer match it.
ZR_CLASS_DESCRIPTION(MANFactionData) {
    SetClassName("MANFactionData");
    using D = MANFactionData;
    AddMember(&D::taxIncomes);
    AddMember(&D::rawMaterialsIncomes);
    AddMember(&D::tradingIncomes);
    AddMember(&D::loansIncomes);
    AddMember(&D::conquestIncomes);
    AddMember(&D::buildingConstructionCost);
    AddMember(&D::unitsConstructionCost);
    AddMember(&D::buildingMaintenanceCost);
    AddMember(&D::unitsMaintenanceCost);
    AddMember(&D::repairCost);
    AddMember(&D::upgradeCost);
    AddMember(&D::unitsTotalCost);
    AddMember(&D::researchCost);
    AddMember(&D::tradingCost);
    AddMember(&D::loansCost);
    AddMember(&D::territoryLosesCost);
    AddMember(&D::propagandaCost);
    AddMember(&D::maneuversCost);
    AddMember(&D::totalIncomes);
    AddMember(&D::totalExpenses);
    AddMember(&D::financialBalance);
    AddMember(&D::previousBalance);
    AddMember(&D::initialCash);
    AddMember(&D::cashFlowForecast);
    AddMember(&D::oilProduction);
    AddMember(&D::oilConsum);
    AddMember(&D::oilBalance);
    AddMember(&D::oilTurnForecast);
    AddMember(&D::credits);
    AddMember(&D::territoryCount);
    AddMember(&D::population);
    AddMember(&D::averageAffinity);
    AddMember(&D::territoryFixedSum);
    AddMember(&D::armyPotential);
    AddMember(&D::unitCount);
    AddMember(&D::unitValueSum);
    AddMember(&D::generalCount);
    AddMember(&D::specialUnitCount);
    AddMember(&D::infantryCount);
    AddMember(&D::vehicleCount);
    AddMember(&D::aerialCount);
    // The saved order has the bombs before the ships.
    AddMember(&D::bombCount);
    AddMember(&D::navalCount);
    AddMember(&D::buildingCount);
    AddMember(&D::buildingUpkeep);
    AddMember(&D::settledCash);
}

// Follows MANFactionData up to territoryLosesCost, then goes its own way: it has no propaganda or
// maneuvers cost and ends with the settled cash and expected credits. A change to one layout does
// not carry over to the other.
ZR_CLASS_DESCRIPTION(BeforeTurndata) {
    SetClassName("BeforeTurndata");
    using D = BeforeTurndata;
    AddMember(&D::taxIncomes);
    AddMember(&D::rawMaterialsIncomes);
    AddMember(&D::tradingIncomes);
    AddMember(&D::loansIncomes);
    AddMember(&D::conquestIncomes);
    AddMember(&D::buildingConstructionCost);
    AddMember(&D::unitsConstructionCost);
    AddMember(&D::buildingMaintenanceCost);
    AddMember(&D::unitsMaintenanceCost);
    AddMember(&D::repairCost);
    AddMember(&D::upgradeCost);
    AddMember(&D::unitsTotalCost);
    AddMember(&D::researchCost);
    AddMember(&D::tradingCost);
    AddMember(&D::loansCost);
    AddMember(&D::territoryLosesCost);
    AddMember(&D::totalIncomes);
    AddMember(&D::totalExpenses);
    AddMember(&D::financialBalance);
    AddMember(&D::settledCash);
    AddMember(&D::expectedCredits);
}

ZR_CLASS_DESCRIPTION(MANTerritoryZone) {
    SetClassName("MANTerritoryZone");
    AddMember(&MANTerritoryZone::first);
    AddMember(&MANTerritoryZone::second);
}

ZR_CLASS_DESCRIPTION(FactionRelationship) {
    SetClassName("FactionRelationship");
    // Both states are held as int but coded as enumerations, so each needs the quantizer; attitude
    // is a true number and goes without.
    AddMember(&FactionRelationship::factionStatus)->SetQuantizer("integral", new CEnumCodeQuantizer);
    AddMember(&FactionRelationship::zrStatus)->SetQuantizer("integral", new CEnumCodeQuantizer);
    AddMember(&FactionRelationship::attitude);
    AddMember(&FactionRelationship::flags);
    AddMember(&FactionRelationship::treaties);
}

ZR_CLASS_DESCRIPTION(TTreaty) {
    SetClassName("TTreaty");
    AddMember(&TTreaty::kind)->SetQuantizer("integral", new CEnumCodeQuantizer);
    AddMember(&TTreaty::state)->SetQuantizer("integral", new CEnumCodeQuantizer);
    AddMember(&TTreaty::receives);
    AddMember(&TTreaty::turnsLeft);
    AddMember(&TTreaty::duration);
    AddMember(&TTreaty::firstNation);
    AddMember(&TTreaty::secondNation);
    AddMember(&TTreaty::amount);
    // Resource and technology are coded as enumerations too. TreatyFault checks them for every
    // treaty, whatever its kind.
    AddMember(&TTreaty::resource)->SetQuantizer("integral", new CEnumCodeQuantizer);
    AddMember(&TTreaty::technology)->SetQuantizer("integral", new CEnumCodeQuantizer);
    AddMember(&TTreaty::date);
}

ZR_CLASS_DESCRIPTION(TechnologyElem) {
    SetClassName("TechnologyElem");
    AddMember(&TechnologyElem::textId);
    AddMember(&TechnologyElem::technology);
    AddMember(&TechnologyElem::turns);
    AddMember(&TechnologyElem::name);
    AddMember(&TechnologyElem::pointsLeft);
}

// The nation number is not among the members, so a stream must be read into a faction already
// built for the right nation. The territory and army lists, the building counts and the sight are
// not saved here either and have to come from elsewhere.
ZR_CLASS_DESCRIPTION(CMANFaction) {
    SetClassName("CMANFaction");
    using F = CMANFaction;
    AddMember(&F::m_relations);
    // Loaded with whatever length the stream gives, although the rules index it by nation; run
    // CheckLoadedValues before using it.
    AddMember(&F::m_treatyLists);
    AddMember(&F::m_researchQueue);
    AddMember(&F::m_data);
    AddMember(&F::m_beforeTurnData);
    AddMember(&F::m_rawMaterials);
    AddMember(&F::m_technologies);
    AddMember(&F::m_autoBuildings);
    AddMember(&F::m_autoArmies);
    AddMember(&F::m_autoTaxes);
    AddMember(&F::m_autoResearch);
    AddMember(&F::m_researchPointsPerTurn);
    AddMember(&F::m_technologyTag);
    AddMember(&F::m_highestTechnologyLevel);
    AddMember(&F::m_researchLevelRate);
    AddMember(&F::m_queuedResearchTurns);
    AddMember(&F::m_queuedResearchCost);
    AddMember(&F::m_researchCentreChanges);
    // Writes nothing; reading refreshes the research spending and the player's Science window.
    AddMemberDescriptor(
        std::make_unique<CFactionStep>([](CMANFaction& faction) { faction.UpdateScienceWindowAfterLoad(); }));
    AddMember(&F::m_territoryLost);
    AddMemberDescriptor(std::make_unique<CFactionResourcesStep>());
    AddMember(&F::m_defeated);
    AddMember(&F::m_lastGeneralTurn);
    AddMember(&F::m_diplomacyFactor);
}

// ---- Checks after a load ------------------------------------------------------------------------

namespace {

// Both ends belong to the range.
bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

// A treaty's enumerations and nation ids; what is wrong, or null.
const char* TreatyFault(const TTreaty& treaty) {
    // Stops at the first thing wrong. The text returned is a literal, so the caller may keep the
    // pointer.
    if (!InRange(treaty.kind, 0, TreatyKind::kLastKind)) return "clase de tratado";
    if (!InRange(treaty.state, TreatyState::kInForce, TreatyState::kCancelled)) return "estado de tratado";
    if (!InRange(treaty.firstNation, 0, CMANFaction::kNationCount - 1) ||
        !InRange(treaty.secondNation, 0, CMANFaction::kNationCount - 1))
        return "nacion de tratado";
    if (!InRange(treaty.resource, 0, CMANFaction::kRawMaterialCount - 1)) return "materia prima de tratado";
    // Besides the real technologies, the start tag is accepted as a value of its own.
    if (!InRange(treaty.technology, 0, CMANFaction::kTechnologyCount - 1) && treaty.technology != CMANFaction::kTechnologyTagStart)
        return "tecnologia de tratado";
    return nullptr;
}

}  // namespace

// Returns true with an empty error when everything fits; otherwise it stops at the first fault and
// describes that one. It reads and never repairs, so the caller has to decide what becomes of a
// bad load.
bool CMANFaction::CheckLoadedValues(std::string& error) const {
    error.clear();
    char text[160];
    // Always returns false, so a check can report and leave in one statement. A message longer
    // than the buffer is cut off, not overrun.
    const auto fault = [&](const char* what, int index, long long value) {
        std::snprintf(text, sizeof text, "Faccion %d: %s %d fuera de rango (%lld)", m_nation, what, index, value);
        error = text;
        return false;
    };
    for (int nation = 0; nation < kNationCount; ++nation) {
        const FactionRelationship& relation = m_relations[nation];
        // The limits span the values InitRelations hands out: status 0 to 3 and attitude level 0
        // to 4.
        if (!InRange(relation.factionStatus, 0, 3)) return fault("estado de relacion", nation, relation.factionStatus);
        if (!InRange(relation.zrStatus, 0, 4)) return fault("nivel de actitud", nation, relation.zrStatus);
        if (!InRange(relation.attitude, kAttitudeMin, kAttitudeMax)) return fault("actitud", nation, relation.attitude);
        // For a treaty the number in brackets is its kind, whichever field was at fault; the text
        // names the field.
        for (const TTreaty& treaty : relation.treaties)
            if (const char* what = TreatyFault(treaty)) return fault(what, nation, treaty.kind);
    }
    // The rules index the lists by nation.
    if (m_treatyLists.size() != static_cast<std::size_t>(kNationCount))
        return fault("listas de tratados", kNationCount, static_cast<long long>(m_treatyLists.size()));
    // Safe to index by nation only because the size was checked just above.
    for (int nation = 0; nation < kNationCount; ++nation)
        for (const TTreaty& treaty : m_treatyLists[static_cast<std::size_t>(nation)])
            if (const char* what = TreatyFault(treaty)) return fault(what, nation, treaty.kind);
    // Stricter than the check below: a queued entry must be a real technology, and the start tag
    // is not accepted.
    for (const TechnologyElem& elem : m_researchQueue)
        if (!InRange(elem.technology, 0, kTechnologyCount - 1)) return fault("tecnologia en cola", 0, elem.technology);
    const auto tag = static_cast<std::int32_t>(m_technologyTag);
    if (!InRange(tag, 0, kTechnologyCount - 1) && tag != kTechnologyTagStart) return fault("tecnologia", 0, tag);
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    // The message shows 0, not the rate, because the report takes whole numbers.
    if (!(m_researchLevelRate >= 0.0f && m_researchLevelRate <= 1.0f))
        return fault("tasa de investigacion", 0, 0);
    return true;
}
