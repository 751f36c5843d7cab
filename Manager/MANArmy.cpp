/*
 * Runs an army on the campaign map: a list of units it owns, one of which, the leader, carries the
 * model that stands on the globe. A change to the list takes the army's influence off the AI maps,
 * changes the units, chooses the leader, recomputes the rank and puts the influence back. Being
 * carried is recorded on both sides, in the carrier unit's list and in the army's own state, and
 * both must change together. Merging and splitting move unit ownership through the same add and
 * remove calls. Saving keeps the plain state, while the leader is chosen again after loading.
 */
#include "Manager/MANArmy.h"

#include "Manager/AIWorldState.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/TerritorySerialization.h"
#include "Serialization/Serialization.h"
#include "Config/Config.h"
#include "Services/Log.h"

// Shared by all armies. GetPetroleumCost reads it, where levels 3 and 4 add a surcharge for a
// player's faction.
int CMANArmy::s_campaignDifficulty = 0;

// ---- Helpers --------------------------------------------------------------------------------------

namespace {

constexpr int kTypeParatrooper = 4;
constexpr int kTypeEngineer = 5;
constexpr int kTypeMedical = 6;
constexpr int kTypeGeneral = 11;
constexpr int kTypeSupplying = 26;
constexpr int kTypeFighter = 27;
constexpr int kTypeAirTransport = 31;
constexpr int kTypeSubmarine = 36;
constexpr int kTypeSpy = 38;
constexpr int kTypeHero = 39;

bool FogOfWar() { return C_Config::GetInstancePtr()->FOG_OF_WAR != 0; }

// One level for each 100 points of experience, with the fraction cut off: 250 points give level 2,
// and 60 points give level 0.
int LevelOf(const CMANBaseUnit& unit) { return static_cast<int>(unit.GetExperience() * 0.01f); }

// Ids outside 0 to 999 give null before the table is asked. Callers use null to skip a unit that
// has no battle data.
const TF_RTSUnit* BattleRecordOf(int unitId) {
    if (unitId < 0 || unitId >= 1000) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetUnitData(unitId);
}

// Null for -1, for other ids out of range and before the globe exists. Stored ids that mean "none"
// can therefore be looked up directly.
C_MANTerritory* TerritoryOf(int id) {
    if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

// A unit of a battle table entry by its class and type; null for a class above 4.
std::unique_ptr<CMANBaseUnit> MakeUnit(int unitId, const TF_RTSUnit& record, const TGlobeData* globe) {
    // A negative class is refused as well.
    if (record.idclase < 0 || record.idclase > 4) return nullptr;
    return CMANBaseUnit::Create(unitId, globe);
}

// The territory's workshop operations (refunds come with its own cancellation).
void CancelWorkshopEntries(C_MANTerritory& territory, CMANBaseUnit* unit) {
    territory.CancelRepairUnit(unit);
    territory.CancelUpgradeUnit(unit);
}

void TransferWorkshopEntries(C_MANTerritory& territory, CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& target) {
    territory.TransferUnitMaintenance(unit, target);
}

}  // namespace

// The group is written only on success, so callers give it a starting value. Type 39, the hero,
// belongs to no group and returns false, as does any type below 0 or above 42.
bool GetArmyTypeOfUnitType(int unitType, int& group) {
    if ((unitType >= 0 && unitType <= 15) || unitType == 38) group = UNIT_GROUP_INFANTRY;
    else if (unitType == 23 || unitType == 24) group = UNIT_GROUP_ARMOUR;
    else if (unitType == 18 || unitType == 19) group = UNIT_GROUP_ANTITANK;
    else if (unitType == 16 || unitType == 17) group = UNIT_GROUP_ANTIAIRCRAFT;
    else if (unitType == 20 || unitType == 21) group = UNIT_GROUP_ARTILLERY;
    else if (unitType == 22) group = UNIT_GROUP_RECONNAISSANCE;
    else if (unitType == 25 || unitType == 26) group = UNIT_GROUP_TRANSPORT;
    else if (unitType >= 27 && unitType <= 31) group = UNIT_GROUP_AIRCRAFT;
    else if (unitType >= 32 && unitType <= 37) group = UNIT_GROUP_SHIPS;
    else if (unitType >= 40 && unitType <= 42) group = UNIT_GROUP_ROCKETS;
    else return false;
    return true;
}

// One ship decides for a fleet at once, whatever else is listed. Otherwise spy comes before hero,
// hero before air and air before bomb, so a spy listed with a bomber makes a spy army. Ids without
// a record are ignored, and an empty or null list gives a land army.
EMANArmyKind ChooseArmyKind(int unitCount, const int* unitIds) {
    bool spy = false, hero = false, air = false, bomb = false;
    for (int i = 0; unitIds && i < unitCount; ++i) {
        const TF_RTSUnit* record = BattleRecordOf(unitIds[i]);
        if (!record) continue;
        if (record->idclase == 4) return EMANArmyKind::Naval;
        if (record->idclase == 0 && record->idtipo == kTypeSpy) spy = true;
        if (record->idclase == 0 && record->idtipo == kTypeHero) hero = true;
        if (record->idclase == 2) air = true;
        if (record->idclase == 3) bomb = true;
    }
    if (spy) return EMANArmyKind::Spy;
    if (hero) return EMANArmyKind::Vorodan;
    if (air) return EMANArmyKind::Air;
    if (bomb) return EMANArmyKind::Bomb;
    return EMANArmyKind::Land;
}

// ---- Construction -------------------------------------------------------------------------------

CMANArmy::CMANArmy(int id, int territId, TGlobeData* globeData, int nation, int unitCount, const int* unitIds,
                   const float* experiences)
    : m_idArmy(id),
      m_territId(territId),
      m_previousTerritId(territId),
      m_previousListedTerritId(territId),
      m_nation(nation),
      m_globeData(globeData) {
    int levelSum = 0;
    for (int i = 0; unitIds && i < unitCount; ++i) {
        const TF_RTSUnit* record = BattleRecordOf(unitIds[i]);
        if (!record) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANArmy::CMANArmy", "Unidad %d no cargada", unitIds[i]);
            continue;
        }
        std::unique_ptr<CMANBaseUnit> unit = MakeUnit(unitIds[i], *record, globeData);
        if (!unit) continue;
        // The experience array runs parallel to unitIds, so it must have unitCount entries when it
        // is given.
        if (experiences) unit->AddExperience(experiences[i], nation);
        // Units start hidden; just the leader is shown, after it has been chosen.
        unit->ShowModel(false);
        levelSum += LevelOf(*unit);
        m_units.push_back(std::move(unit));
    }
    if (!m_units.empty()) {
        // The leader is chosen once all units are in, since the choice compares their levels and
        // potential.
        SetLeaderUnit(ChooseLeaderUnit(), false);
        m_leaderUnit->ShowModel(true);
        m_rank = unitCount > 0 ? levelSum / unitCount : 0;
        m_targetHeading = m_heading = GetLeaderRestHeading();
    }
    // A new army becomes visible by fading in.
    if (m_leaderUnit && FogOfWar()) m_leaderUnit->SetAlpha(0.0f);
    // The army stands at the centre of its territory, which is also its rest position. Without a
    // territory the positions keep their initial values.
    vector3<float> centre;
    if (GetTerritoryCentre(centre)) {
        m_squarePosition = centre;
        m_restPosition = centre;
        PlaceLeader(centre, m_heading, true);
    }
    // The fade-in flag is set just for armies of the player's nation.
    if (CMANFactionManager::IsCreated())
        m_fadingIn = CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() == nation;
}

CMANArmy::~CMANArmy() {
    // Carriers drop their entries for this army. They are found through the manager's armies rather
    // than through carrierUnit, which may outlive its unit when a carrier let go of the army
    // without unlinking it; while the army dies its own references are the expired ones. Only an
    // army that was ever aboard can have entries, and every such army sweeps when it dies, so the
    // walk over every unit is left out for the others (a load replaces every army).
    m_carrierUnit = nullptr;
    m_transported = false;
    if (m_everBoarded && CMANArmyManager::IsCreated()) {
        const CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
        for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
            // No counted copy: a load destroys every army, and each destruction walks all slots.
            CMANArmy* other = manager->ArmyAt(id);
            if (!other || other == this) continue;
            for (const auto& unit : other->GetUnits()) {
                auto& carried = unit->GetTransportedArmies();
                carried.erase(std::remove_if(carried.begin(), carried.end(),
                                             [](const std::weak_ptr<CMANArmy>& entry) { return entry.expired(); }),
                              carried.end());
            }
        }
    }
    m_leaderUnit = nullptr;
    m_units.clear();
    // The square is released through m_squareTerritId, the territory it was taken from, which need
    // not be the one the army is in now.
    if (m_squareTerritId != -1) {
        if (C_MANTerritory* territory = TerritoryOf(m_squareTerritId)) territory->ReleaseArmySquares(m_square);
    }
    m_orders.clear();
    m_landNeighbours.clear();
}

// The kind is taken as given and not checked against the units; ChooseArmyKind derives it from the
// same id list.
std::shared_ptr<CMANArmy> CMANArmy::CreateOfKind(EMANArmyKind kind, int id, int territId, TGlobeData* globeData,
                                                 int nation, int unitCount, const int* unitIds,
                                                 const float* experiences) {
    switch (kind) {
        case EMANArmyKind::Naval:
            return std::make_shared<CMANNavalArmy>(id, territId, globeData, nation, unitCount, unitIds, experiences);
        case EMANArmyKind::Spy:
            return std::make_shared<CMANSpyArmy>(id, territId, globeData, nation, unitCount, unitIds, experiences);
        case EMANArmyKind::Vorodan:
            return std::make_shared<CMANVorodanArmy>(id, territId, globeData, nation, unitCount, unitIds,
                                                     experiences);
        case EMANArmyKind::Air:
            return std::make_shared<CMANAirArmy>(id, territId, globeData, nation, unitCount, unitIds, experiences);
        case EMANArmyKind::Bomb:
            return std::make_shared<CMANBombArmy>(id, territId, globeData, nation, unitCount, unitIds, experiences);
        case EMANArmyKind::Land:
            break;
    }
    return std::make_shared<CMANArmy>(id, territId, globeData, nation, unitCount, unitIds, experiences);
}

// Asks in the same order of precedence as ChooseArmyKind.
EMANArmyKind CMANArmy::GetKind() const {
    if (IsNavalArmy()) return EMANArmyKind::Naval;
    if (IsSpy()) return EMANArmyKind::Spy;
    if (IsVorodan()) return EMANArmyKind::Vorodan;
    if (IsAirArmy()) return EMANArmyKind::Air;
    if (IsBombArmy()) return EMANArmyKind::Bomb;
    return EMANArmyKind::Land;
}

// ---- Units ---------------------------------------------------------------------------------------

void CMANArmy::RemoveDeadUnits() {
    // The alive flag is set first, while the dead are still listed. They are then gathered
    // separately, because RemoveUnit erases from m_units and would break a loop over it.
    UpdateAliveState();
    std::vector<CMANBaseUnit*> dead;
    for (const auto& unit : m_units)
        if (unit->GetLife() <= 0.0f) dead.push_back(unit.get());
    const std::shared_ptr<CMANArmy> keep = weak_from_this().lock();  // the manager may let go of us
    for (CMANBaseUnit* unit : dead) {
        // Each dead unit is destroyed when this pointer goes out of scope. As the call does not
        // ask for destruction, the army is not deleted when its last unit goes: it stays, empty
        // and with m_alive false.
        std::unique_ptr<CMANBaseUnit> released;
        RemoveUnit(unit, true, false, &released);
    }
    // The leader may have changed, so it is placed again on its spot.
    if (!m_units.empty()) SetModelPosition(GetLeaderPosition(), true);
}

void CMANArmy::UpdateAliveState() {
    m_alive = std::any_of(m_units.begin(), m_units.end(), [](const auto& unit) { return unit->GetLife() > 0.0f; });
}

void CMANArmy::SetSquare(const square& place, int territId) {
    // place may be the territory's own record, which the release below would change; and an army
    // placed again on the square it holds (after a load) keeps it occupied.
    const square chosen = place;
    const bool same = m_squareTerritId == territId && m_square.m_position.x == chosen.m_position.x &&
                      m_square.m_position.y == chosen.m_position.y && m_square.m_position.z == chosen.m_position.z;
    // Moving to another square, or to none with territory -1, first frees the old one. Boarding
    // relies on this to clear the square it leaves.
    if (m_squareTerritId != -1 && !same) {
        if (C_MANTerritory* territory = TerritoryOf(m_squareTerritId)) territory->ReleaseArmySquares(m_square);
    }
    m_square = chosen;
    m_squareTerritId = territId;
}

void CMANArmy::SaveLeaderPosition() {}
void CMANArmy::RestoreLeaderPosition() {}

// Changes just this army's side of the link. The carrier's list is handled separately, as
// DisembarkArmyTo does with RemoveTransportedArmy.
bool CMANArmy::SetCarrierUnit(CMANBaseUnit* unit) {
    m_carrierUnit = unit;
    m_transported = unit != nullptr;
    return m_transported;
}

// An index out of range gives null, which TakeUnitAt and TakeUnitsAt use as their check.
CMANBaseUnit* CMANArmy::GetUnit(int index) const {
    if (index < 0 || index >= GetNumUnits()) return nullptr;
    return m_units[static_cast<std::size_t>(index)].get();
}

// Compares model ids, not a unique identity: with several units of the same model the first one is
// returned.
CMANBaseUnit* CMANArmy::GetUnitById(int unitId) const {
    for (const auto& unit : m_units)
        if (unit->GetModelId() == unitId) return unit.get();
    return nullptr;
}

bool CMANArmy::HasUnit(const CMANBaseUnit* unit) const {
    return unit && std::any_of(m_units.begin(), m_units.end(), [unit](const auto& held) { return held.get() == unit; });
}

bool CMANArmy::AddUnitOfType(int unitId) {
    if (!CanAddUnit()) return false;
    const TF_RTSUnit* record = BattleRecordOf(unitId);
    if (!record) return false;
    std::unique_ptr<CMANBaseUnit> unit = MakeUnit(unitId, *record, m_globeData);
    if (!unit) return false;
    return AddUnit(unit);
}

bool CMANArmy::AddUnit(int modelId, float experience) {
    std::unique_ptr<CMANBaseUnit> unit = std::make_unique<CMANBaseUnit>(modelId, experience, m_globeData);
    return AddUnit(unit);
}

// The pointer is moved from only on success. After a false result the caller still owns the unit,
// and AdoptUnit, MoveUnitTo and MoveAllUnitsTo depend on that to put it back.
bool CMANArmy::AddUnit(std::unique_ptr<CMANBaseUnit>& unit) {
    if (!unit || !CanAddUnit()) return false;
    // The influence depends on the army's potential, so the old amount must come off before the
    // list changes; taking it off later would subtract a different value from the one added.
    RemoveInfluence();
    CMANBaseUnit* added = unit.get();
    m_units.push_back(std::move(unit));
    added->ShowModel(false);
    CMANBaseUnit* candidate = ChooseLeaderUnit();
    // An army without a leader takes the new unit. Otherwise the leader changes just when the
    // selection rules now prefer another unit.
    if (!m_leaderUnit) {
        ChangeLeader(added);
    } else if (candidate != m_leaderUnit) {
        ChangeLeader(candidate);
    }
    m_rank = ComputeRank();
    AddInfluence();
    return true;
}

void CMANArmy::ChangeLeader(CMANBaseUnit* candidate) {
    CMANBaseUnit* old = m_leaderUnit;
    // Read before the leader is replaced, so that the new one can take over the place of the old
    // one.
    vector3<float> at = GetLeaderPosition();
    if (old) {
        old->ShowModel(false);
        m_targetHeading = m_heading = GetLeaderRestHeading();
    }
    SetLeaderUnit(candidate, true);
    if (!m_leaderUnit) return;
    if (!old) {
        // The first leader stands at the territory's centre, which becomes the rest position.
        m_targetHeading = m_heading = GetLeaderRestHeading();
        vector3<float> centre;
        // Without a centre there is no place to put the first leader; it gets its visibility and
        // alpha and keeps its position.
        if (!GetTerritoryCentre(centre)) {
            if (FogOfWar()) m_leaderUnit->SetAlpha(std::clamp(m_alpha, 0.0f, 1.0f));
            m_leaderUnit->ShowModel(m_shown && !m_transported);
            return;
        }
        at = centre;
        m_restPosition = centre;
    }
    PlaceLeader(at, m_heading, true);
    m_leaderUnit->ShowModel(m_shown && !m_transported);
    if (FogOfWar()) m_leaderUnit->SetAlpha(std::clamp(m_alpha, 0.0f, 1.0f));
}

// The nation's textures must be selected and the pack opened before the model loads. SetLeaderUnit
// calls this when the chosen unit has no model, so ordinary members need none.
void CMANArmy::LoadLeaderModel(CMANBaseUnit& unit) const {
    IMANModelHost* host = GetMANModelHost();
    host->SelectNationTextures(m_nation);
    host->OpenUnitModelPack();
    unit.LoadModel();
    // A model that does not load leaves the unit without one (the resource wrapper logs it).
    host->CloseUnitModelPack();
}

// The one place where the leader is put on the globe. Without a model the point is just
// remembered. With one, the position is read back from the unit, because the placement may settle
// it somewhere other than the requested point.
void CMANArmy::PlaceLeader(const vector3<float>& point, float heading, bool orient) {
    if (!m_leaderUnit) return;
    if (!m_leaderUnit->HasModel()) {
        m_modelPosition = point;
        return;
    }
    m_leaderUnit->PlaceOnGlobe(point, heading, orient);
    m_modelPosition = m_leaderUnit->GetPosition();
}

void CMANArmy::ApplyLeaderLook() {
    if (!m_leaderUnit) return;
    m_leaderUnit->ShowModel(m_shown && !m_transported);
    if (FogOfWar()) m_leaderUnit->SetAlpha(std::clamp(m_alpha, 0.0f, 1.0f));
}

// Without a leader the heading is a quarter turn, pi / 2 in radians.
float CMANArmy::GetLeaderRestHeading() const {
    return m_leaderUnit ? m_leaderUnit->GetRestHeading(m_nation) : 1.5707964f;
}

// On false the output keeps its previous value, so callers must test the result before using it.
bool CMANArmy::GetTerritoryCentre(vector3<float>& centre) const {
    C_MANTerritory* territory = TerritoryOf(m_territId);
    const vector3<float>* found = territory ? territory->GetCenter3DLocation() : nullptr;
    if (!found) return false;
    centre = *found;
    return true;
}

void CMANArmy::DrawLeader() const {
    // A carried army is never drawn, even when its shown flag is set.
    if (!m_leaderUnit || !m_shown || m_transported || !m_leaderUnit->HasModel()) return;
    // Faded out entirely under the fog of war: nothing to draw.
    if (FogOfWar() && m_alpha <= 0.0f) return;
    m_leaderUnit->Draw();
}

// Takes a unit out of the list. With destroy set, its workshop orders are cancelled and it is
// deleted; otherwise it is handed over through released. With neither, it is deleted when the
// function ends. False means the unit was not in this army, and nothing has changed.
bool CMANArmy::RemoveUnit(CMANBaseUnit* unit, bool hide, bool destroy, std::unique_ptr<CMANBaseUnit>* released) {
    const auto found =
        std::find_if(m_units.begin(), m_units.end(), [unit](const auto& held) { return held.get() == unit; });
    if (!unit || found == m_units.end()) return false;
    // Taken off while the unit still counts towards the potential, and added again at the end with
    // the new value.
    RemoveInfluence();
    if (destroy) {
        // This happens before the deletion because the workshop lists are searched by the unit's
        // pointer.
        if (C_MANTerritory* territory = TerritoryOf(m_territId)) CancelWorkshopEntries(*territory, unit);
    }
    std::unique_ptr<CMANBaseUnit> owned = std::move(*found);
    m_units.erase(found);
    if (hide) unit->ShowModel(false);
    if (m_leaderUnit == unit) {
        // The next leader takes the place where the removed one stood.
        const vector3<float> at = GetLeaderPosition();
        m_leaderUnit = nullptr;
        // The unit has already left the list, so it cannot be chosen again. The result is null
        // when no unit remains.
        SetLeaderUnit(ChooseLeaderUnit(), false);
        if (m_leaderUnit) {
            m_targetHeading = m_heading = GetLeaderRestHeading();
            PlaceLeader(at, m_heading, true);
            m_leaderUnit->ShowModel(m_shown && !m_transported);
            if (FogOfWar()) m_leaderUnit->SetAlpha(std::clamp(m_alpha, 0.0f, 1.0f));
        }
    }
    m_rank = ComputeRank();
    if (destroy) {
        // The unit is deleted before the test for an empty army, because DeleteArmy may end this
        // object.
        owned.reset();
        if (m_units.empty()) {
            // An army without units never stays in its slot.
            if (CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->DeleteArmy(this);
            // Leaves at once, because this army may no longer exist. The influence is not added
            // back.
            return true;
        }
    } else if (released) {
        *released = std::move(owned);
    }
    AddInfluence();
    return true;
}

int CMANArmy::UpdateRank() { return m_rank = ComputeRank(); }

// The average level in whole numbers, raised to 1 when it is 0 but a character unit is present.
// Levels 0, 1 and 0 give 1 / 3 = 0, so the rank is 0 without a character and 1 with one.
int CMANArmy::ComputeRank() const {
    if (m_units.empty()) return 0;
    int sum = 0;
    for (const auto& unit : m_units) sum += LevelOf(*unit);
    const int rank = sum / GetNumUnits();
    if (rank == 0 && CountCharacterUnits() > 0) return 1;
    return rank;
}

// The same average without the raise for characters.
int CMANArmy::GetAverageLevel() const {
    if (m_units.empty()) return 0;
    int sum = 0;
    for (const auto& unit : m_units) sum += LevelOf(*unit);
    return sum / GetNumUnits();
}

// A general leads before a character unit, and a character before anyone else. Within each group
// the higher level wins, then the higher potential. On a full tie the first character stays, but
// among generals and other units the later one takes over, so the order of the list matters.
CMANBaseUnit* CMANArmy::ChooseLeaderUnit() const {
    CMANBaseUnit* character = nullptr;
    CMANBaseUnit* general = nullptr;
    CMANBaseUnit* other = nullptr;
    for (const auto& held : m_units) {
        CMANBaseUnit* unit = held.get();
        const int level = LevelOf(*unit);
        const float potential = unit->GetPotencial();
        const int type = unit->GetUnitType();
        if (unit->IsCharacterUnit()) {
            if (!character || level > LevelOf(*character) ||
                (level == LevelOf(*character) && potential > character->GetPotencial()))
                character = unit;
        }
        if (type == kTypeGeneral) {
            if (!general) {
                general = unit;
            } else {
                const int best = LevelOf(*general);
                if (!(level < best || (level == best && potential < general->GetPotencial()))) general = unit;
            }
        } else if (!general) {
            // This candidate is no longer followed once a general has been found, since it could
            // not win any more.
            if (!other) {
                other = unit;
            } else if (type == kTypeSubmarine && other->GetUnitType() != kTypeSubmarine) {
                // a submarine never replaces another kind of unit
            } else if (other->GetUnitType() == kTypeSubmarine) {
                other = unit;
            } else {
                const int best = LevelOf(*other);
                if (!(level < best || (level == best && potential < other->GetPotencial()))) other = unit;
            }
        }
    }
    if (general) return general;
    if (character) return character;
    return other;
}

void CMANArmy::SetLeaderUnit(CMANBaseUnit* unit, bool hideOld) {
    if (unit == m_leaderUnit) return;
    if (!unit) {
        m_leaderUnit = nullptr;
        return;
    }
    // Releasing the old model frees it; should that unit lead again later, its model is loaded
    // anew.
    if (hideOld && m_leaderUnit) m_leaderUnit->ReleaseModel();
    // The model is loaded before the unit becomes leader, so code that places the leader finds it
    // ready, unless loading failed.
    if (!unit->HasModel()) LoadLeaderModel(*unit);
    m_leaderUnit = unit;
}

// With false this is a plain read of the current leader. With true the selection runs again and a
// change swaps the models; code that reorders or inserts units directly calls it afterwards.
CMANBaseUnit* CMANArmy::RefreshLeaderUnit(bool refresh) {
    if (refresh) {
        CMANBaseUnit* candidate = ChooseLeaderUnit();
        if (candidate != m_leaderUnit) {
            if (m_leaderUnit) m_leaderUnit->ShowModel(false);
            ChangeLeader(candidate);
        }
    }
    return m_leaderUnit;
}

// For the influence maps fleets, spies and heroes count nothing and air armies an eighth: a sum of
// 400 is entered as 50. Without the flag the full sum is returned.
float CMANArmy::GetPotencial(bool forInfluence) const {
    float sum = 0.0f;
    for (const auto& unit : m_units) sum += unit->GetPotencial();
    if (forInfluence) {
        if (IsNavalArmy() || IsVorodan() || IsSpy()) return 0.0f;
        if (IsAirArmy()) return sum / 8.0f;
    }
    return sum;
}

int CMANArmy::GetPetroleumCost() const {
    const CMANFaction* faction = GetFaction();
    const bool player = faction && faction->IsControledByOnePlayer();
    // The surcharge applies to each unit that consumes petroleum. At difficulty 3, units using 3,
    // 0 and 4 cost 7 plus 2, which is 9.
    int extra = 0;
    if (player && s_campaignDifficulty == 3) extra = 1;
    if (player && s_campaignDifficulty == 4) extra = 2;
    int sum = 0;
    for (const auto& unit : m_units) {
        const int consumption = unit->GetPetroleumConsumption();
        sum += consumption;
        if (consumption != 0) sum += extra;
    }
    const int supplying = CountUnitsOfType(kTypeSupplying);
    // Each supplying unit takes a tenth off the total, and the fraction is cut: 9 with one such
    // unit becomes 8.1 and then 8.
    if (supplying > 0) sum = static_cast<int>(static_cast<float>(sum) * (1.0f - 0.1f * static_cast<float>(supplying)));
    return sum;
}

float CMANArmy::GetMaintenanceCost() const {
    float sum = 0.0f;
    for (const auto& unit : m_units) {
        const TF_RTSUnit* record = unit->GetUnitRecord();
        // A unit without a record adds nothing to the cost.
        if (record) sum += static_cast<float>(record->valueEighth);
    }
    return sum;
}

float CMANArmy::GetAverageLife() const {
    if (m_units.empty()) return 0.0f;
    float sum = 0.0f;
    for (const auto& unit : m_units) sum += unit->GetLife();
    return sum / static_cast<float>(m_units.size());
}

float CMANArmy::GetAverageMorale() const {
    if (m_units.empty()) return 0.0f;
    float sum = 0.0f;
    for (const auto& unit : m_units) sum += unit->GetMorale();
    return sum / static_cast<float>(m_units.size());
}

// Each level is worth 20 points, averaged over the units: levels 1 and 2 give (20 + 40) / 2 = 30.
float CMANArmy::GetExperienceBonus() const {
    if (m_units.empty()) return 0.0f;
    float sum = 0.0f;
    for (const auto& unit : m_units) sum += 20.0f * static_cast<float>(LevelOf(*unit));
    return sum / static_cast<float>(m_units.size());
}

void CMANArmy::AddMorale(float amount) {
    for (auto& unit : m_units) unit->AddMorale(amount);
}

void CMANArmy::SetLeaderPosition(const vector3<float>& position) {
    if (!m_leaderUnit) {
        m_modelPosition = position;
        return;
    }
    PlaceLeader(position, m_heading, true);
}

void CMANArmy::FaceTowards(const vector3<float>& point, bool flag) {
    if (!m_leaderUnit || !m_leaderUnit->HasModel()) return;
    // The heading is worked out from the present position before the leader moves to the point.
    // m_heading is not changed, so a later placement with that field turns the leader back.
    const float heading = m_leaderUnit->GetHeadingTowards(point - m_leaderUnit->GetPosition());
    PlaceLeader(point, heading, flag);
}

void CMANArmy::SetModelPosition(const vector3<float>& point, bool flag) { PlaceLeader(point, m_heading, flag); }

void CMANArmy::SetModelPosition(const vector3<float>& position) {
    // Goes through the two-argument form when a model exists, so the leader is oriented as well;
    // otherwise the position is just stored.
    if (m_leaderUnit && m_leaderUnit->HasModel()) {
        SetModelPosition(position, true);
        return;
    }
    m_modelPosition = position;
}

vector3<float> CMANArmy::GetLeaderPosition() const {
    // Without a leader the result is the origin, even if a model position was stored earlier.
    if (!m_leaderUnit) return {};
    return m_leaderUnit->HasModel() ? m_leaderUnit->GetPosition() : m_modelPosition;
}

// Moves the leader straight away from the origin: at a length of 12 a lift of 0.075 gives 12.075.
// Repeated calls add up, so each lift belongs after a fresh placement.
void CMANArmy::LiftLeader(float amount) {
    if (!m_leaderUnit) return;
    const float length = m_modelPosition.Length();
    // At the origin there is no direction to lift in, and the division below would fail.
    if (length <= 0.0f) return;
    m_modelPosition = m_modelPosition + m_modelPosition * (amount / length);
    if (!m_leaderUnit->HasModel()) return;
    IMANModelHost* host = GetMANModelHost();
    host->SetPosition(m_leaderUnit->GetModelInstance(), m_modelPosition);
    host->MarkTransformStale(m_leaderUnit->GetModelInstance());
}

void CMANArmy::ResetSquarePosition(bool alsoRest) {
    // Takes the current model position, including any lift already applied, as the new square
    // position.
    m_squarePosition = GetLeaderPosition();
    if (alsoRest) SetRestPosition(m_squarePosition);
}

// ---- Transport -----------------------------------------------------------------------------------

bool CMANArmy::CanEmbarkArmy(const std::weak_ptr<CMANArmy>& army) const {
    const std::shared_ptr<CMANArmy> other = army.lock();
    if (!other || other.get() == this || other->GetNation() != m_nation) return false;
    // The same unit must have free room and accept this kind of army. Room in one unit and the
    // right type in another do not add up.
    return std::any_of(m_units.begin(), m_units.end(), [&army](const auto& unit) {
        return unit->CanLoadMoreArmies() && unit->CanTransport(army);
    });
}

bool CMANArmy::HasTransportUnit() const {
    return std::any_of(m_units.begin(), m_units.end(), [](const auto& unit) { return unit->GetTransportCapacity() > 0; });
}

bool CMANArmy::IsTransportingArmies() const {
    return std::any_of(m_units.begin(), m_units.end(), [](const auto& unit) { return unit->HasTransportedArmies(); });
}

bool CMANArmy::EmbarkArmy(const std::weak_ptr<CMANArmy>& army) {
    const std::shared_ptr<CMANArmy> other = army.lock();
    if (!other) return false;
    bool loaded = false;
    // The first unit that accepts takes the whole army; an army is never divided here.
    for (const auto& unit : m_units) {
        if (!unit->CanTransport(army)) continue;
        if (unit->AddTransportedArmy(army, true)) {
            loaded = true;
            break;
        }
    }
    if (!loaded) {
        // Nothing was loaded, so the army returns to its resting place on the map.
        other->RestorePos();
        return false;
    }
    // Looked up through the army's own territory id, which boarding leaves unchanged. The army
    // must leave both lists, or it would still be found on land.
    if (C_MANTerritory* territory = other->GetTerritory()) {
        territory->RemoveArmy(other);
        territory->RemoveArmyFromIndex(other);
    }
    other->SetDestination(-1);
    other->SetModelPosition(GetLeaderPosition(), false);
    other->SetTransported();
    other->SetShown(false);
    other->SetMoveState(7);
    // Gives its square back to the territory.
    other->SetSquare(square(), -1);
    m_path.reset();
    return true;
}

// Puts an army ashore. The checks and the new listing come first and the link to the carrier is
// cut last, so a refusal along the way leaves the army aboard.
bool CMANArmy::DisembarkArmyTo(const std::weak_ptr<CMANArmy>& army, int territId) {
    const std::shared_ptr<CMANArmy> other = army.lock();
    if (!other) return false;
    C_MANTerritory* target = TerritoryOf(territId);
    // Full: squares there and every one taken (a territory without squares refuses nobody here).
    const bool full = target && target->GetData() && !target->GetData()->squares.empty() && target->AreAllSquaresOccupied();
    // Only a full territory of the army's own nation is refused at this point. For other owners
    // the decision is left to AddArmy.
    if (full && target->GetOwner() == other->GetNation()) return false;
    // Finds the unit that really holds the army, since its entry must be removed from that unit's
    // list.
    CMANBaseUnit* holder = nullptr;
    for (const auto& unit : m_units) {
        for (const auto& entry : unit->GetTransportedArmies())
            if (entry.lock() == other) holder = unit.get();
        if (holder) break;
    }
    if (!holder) return false;
    if (target) {
        // Listed there first, then a square and the arrival: the army stays aboard when refused.
        other->SetDestination(territId);
        if (!target->AddArmy(other, *target->GetCenter(), true)) return false;
        target->PlaceArmyInSquare(other.get(), *target->GetCenter());
        other->SetDestination(territId);
        other->ArriveAtDestination();
    }
    // Both sides of the link are cleared here: the entry in the carrier's list and the carrier
    // pointer in the army.
    holder->RemoveTransportedArmy(army);
    other->SetCarrierUnit(nullptr);
    other->SetTerritId(territId);
    other->SetDestination(territId);
    // Comes after the carrier pointer is cleared, because a leader is not made visible while the
    // army counts as transported.
    other->RefreshLeaderUnit(true);
    other->SetShown(true);
    return true;
}

bool CMANArmy::DisembarkArmyHere(const std::weak_ptr<CMANArmy>& army) { return DisembarkArmyTo(army, m_territId); }

void CMANArmy::DisembarkArmies(int territId) {
    // The entries are copied first, because each landing removes one from the list of its unit.
    std::vector<std::weak_ptr<CMANArmy>> all;
    for (const auto& unit : m_units)
        for (const auto& entry : unit->GetTransportedArmies()) all.push_back(entry);
    for (const auto& entry : all) {
        DisembarkArmyTo(entry, territId);
        // The rest position and destination are set for each army that still exists, whether or
        // not its landing was accepted.
        if (const std::shared_ptr<CMANArmy> other = entry.lock()) {
            other->SetRestPosition(GetLeaderPosition());
            other->SetDestination(territId);
        }
    }
}

void CMANArmy::DisembarkArmiesAutomatically() {
    std::vector<std::weak_ptr<CMANArmy>> all;
    for (const auto& unit : m_units)
        for (const auto& entry : unit->GetTransportedArmies()) all.push_back(entry);
    // Everything except a fleet unloads in the territory where it stands.
    if (!IsNavalArmy()) {
        for (const auto& entry : all) DisembarkArmyHere(entry);
        return;
    }
    // Two or more shores: the player picks one in the order mode.
    CMANArmy::UpdateLandNeighbours(GetTerritory());
    // With exactly one shore there is nothing to choose, so all armies land there. With no shore
    // they stay aboard.
    if (m_landNeighbours.size() == 1)
        for (const auto& entry : all) DisembarkArmyTo(entry, m_landNeighbours.front());
}

// The type of the first unit that could take the army, tested as in CanEmbarkArmy, or -1 when
// there is none or the army is gone.
int CMANArmy::GetTransportUnitType(const std::weak_ptr<CMANArmy>& army) const {
    if (army.expired()) return -1;
    for (const auto& unit : m_units)
        if (unit->CanLoadMoreArmies() && unit->CanTransport(army)) return unit->GetUnitType();
    return -1;
}

// ---- Look (headless: the values only) ------------------------------------------------------------

// ---- Territories ---------------------------------------------------------------------------------

CMANFaction* CMANArmy::GetFaction() const {
    // Null before the faction manager exists, so callers must test it.
    if (!CMANFactionManager::IsCreated()) return nullptr;
    return CMANFactionManager::GetInstancePtr()->GetFaction(m_nation);
}

C_MANTerritory* CMANArmy::GetTerritory() const { return TerritoryOf(m_territId); }
C_MANTerritory* CMANArmy::GetDestinationTerritory() const { return TerritoryOf(m_destinationTerritId); }
C_MANTerritory* CMANArmy::GetListedTerritory() const { return TerritoryOf(m_listedTerritId); }

C_MANTerritory* CMANArmy::GetNextPathTerritory() const {
    if (!m_path || m_path->empty()) return GetTerritory();
    // The last step reachable this turn, or the end of a shorter path. With 2 moves a path of 5
    // steps gives index 1, and a path of 1 step gives index 0.
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(GetMovesPerTurn() - 1), m_path->size() - 1);
    return TerritoryOf((*m_path)[index]);
}

// Entry is open in the nation's own territory, under status 0 with the owner, or under a treaty
// with the owner.
bool CMANArmy::MayEnterTerritory(const C_MANTerritory* territory) const {
    if (!territory) return false;
    const int owner = territory->GetOwner();
    if (owner == m_nation) return true;
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    return factions->HasFactionStatus0(owner, m_nation) || factions->CheckTreatyWith(owner, m_nation);
}

bool CMANArmy::IsFriendlyWithOwner(int owner) const {
    // A spy counts as friendly everywhere, which sets this apart from MayEnterTerritory.
    if (IsSpy() || owner == m_nation) return true;
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    if (factions->HasFactionStatus0(owner, m_nation)) return true;
    const CMANFaction* ownerFaction = factions->GetFaction(owner);
    return ownerFaction && ownerFaction->HasTreatyWith(m_nation);
}

// The plain rule: direct neighbours that are land, whoever owns them. Air and bomb armies replace
// it with a search over their whole range.
void CMANArmy::UpdateLandNeighbours(const C_MANTerritory* territory) {
    m_landNeighbours.clear();
    if (!territory) return;
    for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
        const int id = territory->GetNeighbour(i);
        const C_MANTerritory* neighbour = TerritoryOf(id);
        if (neighbour && !neighbour->IsSeaTerritory()) m_landNeighbours.push_back(id);
    }
}

// Searches the neighbours and not the army's own territory. The first match in neighbour order
// wins.
C_MANTerritory* CMANArmy::FindNeighbourTerritoryWithBuilding(int buildingKind) const {
    const C_MANTerritory* territory = GetTerritory();
    if (!territory) return nullptr;
    for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
        C_MANTerritory* neighbour = TerritoryOf(territory->GetNeighbour(i));
        if (!neighbour) continue;
        for (const CMANBuilding* building : neighbour->GetBuildings())
            if (building && building->GetKind() == buildingKind) return neighbour;
    }
    return nullptr;
}

// Takes up the move to the listed territory again. Without one nothing changes, and the result is
// true in both cases.
bool CMANArmy::ResumeMoveToListedTerritory() {
    if (m_listedTerritId != -1) {
        m_action = 1;
        m_destinationTerritId = m_listedTerritId;
    }
    return true;
}

// ---- Path ----------------------------------------------------------------------------------------

int CMANArmy::UpdateMovesLeft() { return m_movesLeft = GetMovesPerTurn() - GetPathLength(); }

// Where the army will stand on its path after one more turn. From index 1 with 2 moves it is 3 on
// a path of 6 steps, and 2, the last index, on a path of 3. An empty path gives -1.
int CMANArmy::GetTurnPathIndex() const {
    const int length = GetPathLength();
    const int index = static_cast<int>(m_pathIndex) + GetMovesPerTurn();
    return index < length ? index : length - 1;
}

// Indexes start at 0, so 2 moves lead to index 1. The outer max keeps an empty path at 0, where
// the value would otherwise be -1 and wrap in the unsigned field.
void CMANArmy::ResetPathIndexForTurn() {
    const int length = GetPathLength();
    const int wanted = GetMovesPerTurn() - 1;
    m_pathIndex = static_cast<std::uint32_t>(std::max(0, std::min(wanted, length - 1)));
}

// One turn further along the path, or its last step when the turn would go past the end; -1
// without a path.
int CMANArmy::GetNextPathStep() const {
    if (!m_path || m_path->empty()) return -1;
    const std::size_t index = m_pathIndex + static_cast<std::size_t>(GetMovesPerTurn());
    return index < m_path->size() ? (*m_path)[index] : m_path->back();
}

void CMANArmy::SetPath(const MANArmyPath& steps) {
    // Copies the steps into a path that already exists. An army without one stays without;
    // ReplacePath is the call that gives it a new one.
    if (m_path) *m_path = steps;
}

// Takes over ownership and deletes the previous path. A null pointer leaves the army without one.
void CMANArmy::ReplacePath(std::unique_ptr<MANArmyPath> path) { m_path = std::move(path); }

// ---- Counts --------------------------------------------------------------------------------------

int CMANArmy::GetRepairUpgradeState() const {
    bool repair = false, upgrade = false;
    for (const auto& unit : m_units) {
        if (unit->GetServiceState() == 1) repair = true;
        if (unit->GetServiceState() == 2) upgrade = true;
    }
    // A bit mask: 1 for a unit under repair, 2 for one being upgraded, 3 when both occur in the
    // army.
    return (repair ? 1 : 0) | (upgrade ? 2 : 0);
}

int CMANArmy::CountUnitsOfType(int unitType) const {
    return static_cast<int>(std::count_if(m_units.begin(), m_units.end(),
                                          [unitType](const auto& unit) { return unit->GetUnitType() == unitType; }));
}

int CMANArmy::CountParatroopers() const {
    // Paratroopers are counted in land, spy and hero armies; the other kinds report 0.
    if (IsNavalArmy() || IsAirArmy() || IsBombArmy()) return 0;
    return CountUnitsOfType(kTypeParatrooper);
}

int CMANArmy::CountAirTransports(bool onlyLoaded) const {
    if (!IsAirArmy()) return 0;
    int count = 0;
    for (const auto& unit : m_units)
        if (unit->GetUnitType() == kTypeAirTransport && (!onlyLoaded || !unit->GetTransportedArmies().empty()))
            ++count;
    return count;
}

// A general counts only when he is alone. With a second unit the army is an ordinary one, which
// changes the ships that can carry it.
bool CMANArmy::IsSpyOrVorodanOrGeneral() const {
    if (IsSpy() || IsVorodan()) return true;
    return m_units.size() == 1 && m_units.front()->GetUnitType() == kTypeGeneral;
}

void CMANArmy::CountUnitsByGroup(std::array<int, UNIT_GROUP_COUNT>& counts) const {
    counts.fill(0);
    for (const auto& unit : m_units) {
        // Units without a battle record are left out, and so are types that belong to no group, so
        // the counts can add up to less than the number of units.
        if (!unit->GetBattleRecord()) continue;
        int group = -1;
        if (GetArmyTypeOfUnitType(unit->GetUnitType(), group)) ++counts[static_cast<std::size_t>(group)];
    }
}

// Uses the same tests as CountUnitsByGroup, so a group with a count above 0 also finds a unit
// here.
CMANBaseUnit* CMANArmy::FindUnitOfGroup(int group) const {
    for (const auto& unit : m_units) {
        if (!unit->GetBattleRecord()) continue;
        int found = -1;
        if (GetArmyTypeOfUnitType(unit->GetUnitType(), found) && found == group) return unit.get();
    }
    return nullptr;
}

int CMANArmy::CountCharacterUnits() const {
    return static_cast<int>(
        std::count_if(m_units.begin(), m_units.end(), [](const auto& unit) { return unit->IsCharacterUnit(); }));
}

void CMANArmy::ApplyTurnRecovery() {
    const int medics = CountUnitsOfType(kTypeMedical);
    const int engineers = CountUnitsOfType(kTypeEngineer);
    for (const auto& unit : m_units) {
        // The gain grows with the number of medics: two of them give each wounded infantry unit
        // twice LIFE_INCREMENT_MEDICS. Engineers do the same for units of class 1. Units at 100 or
        // more are left alone.
        if (medics > 0 && unit->GetUnitClass() == 0 && unit->GetLife() < 100.0f)
            unit->SetLife(unit->GetLife() + static_cast<float>(medics) * MANConst::LIFE_INCREMENT_MEDICS);
        if (engineers > 0 && unit->GetUnitClass() == 1 && unit->GetLife() < 100.0f)
            unit->SetLife(unit->GetLife() + static_cast<float>(engineers) * MANConst::LIFE_INCREMENT_ENGIS);
    }
    AddMorale(MANConst::MORALE_INCREMENT_PER_TURN);
}

// ---- Merge and split -----------------------------------------------------------------------------

CMANArmy::EMergeCheck CMANArmy::CanMergeInto(const CMANArmy& target) const {
    // The order decides which reason is reported when several apply. Spies and bombs never merge,
    // air armies merge just with each other, and the two armies together must not exceed
    // kMaxUnits.
    if (&target == this) return MERGE_SELF;
    if (target.GetNation() != m_nation) return MERGE_NATION;
    if (IsSpy() || IsBombArmy() || target.IsSpy() || target.IsBombArmy()) return MERGE_KIND;
    if (IsAirArmy() != target.IsAirArmy()) return MERGE_AIR_MIX;
    if (GetNumUnits() + target.GetNumUnits() > kMaxUnits) return MERGE_TOO_MANY;
    return MERGE_OK;
}

namespace {

// The territory whose workshop lists serve the army: for a fleet the first neighbour with a dock,
// else the army's own territory.
C_MANTerritory* WorkshopTerritoryOf(const CMANArmy& army) {
    if (army.IsNavalArmy()) {
        if (C_MANTerritory* dock = army.FindNeighbourTerritoryWithBuilding(10)) return dock;
    }
    return army.GetTerritory();
}

void ReassignWorkshopEntries(CMANBaseUnit* unit, CMANArmy& target) {
    // A unit that is not in the workshop has no entry to move.
    if (unit->GetServiceState() == 0) return;
    C_MANTerritory* territory = WorkshopTerritoryOf(target);
    const std::shared_ptr<CMANArmy> owner = target.GetSelfRef().lock();
    if (territory && owner) TransferWorkshopEntries(*territory, unit, owner);
}

}  // namespace

bool CMANArmy::MoveAllUnitsTo(CMANArmy& target) {
    if (CanMergeInto(target) != MERGE_OK) {
        if (&target == this)
            ZR_LOG(LOG_LEVEL_WARNING, "CMANArmy::MoveAllUnitsTo", "Army %d cannot merge with itself", m_idArmy);
        return false;
    }
    // The number of attempts is fixed at the start, so a unit put back after a refusal is not
    // offered again. An accepted unit leaves the list and the next one slides into its index, so
    // next advances just past refused units. With units A, B and C and B refused, next goes 0, 0,
    // 1 and B remains.
    const int offers = GetNumUnits();
    std::size_t next = 0;  // refused units stay at the front
    for (int i = 0; i < offers && next < m_units.size(); ++i) {
        CMANBaseUnit* unit = m_units[next].get();
        if (!target.CanAddUnit()) {
            ++next;
            continue;
        }
        std::unique_ptr<CMANBaseUnit> released;
        RemoveUnit(unit, true, false, &released);
        if (!target.AddUnit(released)) {
            // Back where it stood: the target changed its mind.
            m_units.insert(m_units.begin() + static_cast<std::ptrdiff_t>(next), std::move(released));
            RefreshLeaderUnit(true);
            ++next;
            continue;
        }
        // Done after the target has accepted the unit, because the entry is assigned to its new
        // army.
        ReassignWorkshopEntries(unit, target);
    }
    // True only when every unit went over. The empty army is not deleted here; that is left to the
    // caller.
    return m_units.empty();
}

bool CMANArmy::MoveUnitTo(CMANBaseUnit* unit, CMANArmy& target) {
    if (&target == this || !unit || !target.CanAddUnit()) return false;
    const auto found =
        std::find_if(m_units.begin(), m_units.end(), [unit](const auto& held) { return held.get() == unit; });
    if (found == m_units.end()) return false;
    // Remembered as an offset, because the iterator is no longer valid once RemoveUnit has erased
    // from the list.
    const std::ptrdiff_t place = found - m_units.begin();
    std::unique_ptr<CMANBaseUnit> released;
    if (!RemoveUnit(unit, true, false, &released) || !released) return false;
    if (!target.AddUnit(released)) {
        m_units.insert(m_units.begin() + place, std::move(released));
        RefreshLeaderUnit(true);
        return false;
    }
    ReassignWorkshopEntries(unit, target);
    return true;
}

// Removes the given units for a split. The whole list is checked before the first one is taken, so
// an invalid request returns an empty result and leaves the army as it was. An army with one unit
// cannot be split.
std::vector<std::unique_ptr<CMANBaseUnit>> CMANArmy::TakeUnits(const std::vector<CMANBaseUnit*>& units) {
    std::vector<std::unique_ptr<CMANBaseUnit>> taken;
    if (units.empty() || m_units.size() <= 1) return taken;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Also rejects repeats: in the list a, b, a the third entry is first found at position 0
        // rather than 2. Taking it twice would put a null into the result.
        if (!HasUnit(units[i]) || std::find(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(i), units[i]) !=
                                      units.begin() + static_cast<std::ptrdiff_t>(i)) {
            ZR_LOG(LOG_LEVEL_WARNING, "CMANArmy::TakeUnits", "Army %d does not hold unit %zu of the split", m_idArmy, i);
            return taken;
        }
    }
    for (CMANBaseUnit* unit : units) {
        std::unique_ptr<CMANBaseUnit> released;
        RemoveUnit(unit, true, false, &released);
        taken.push_back(std::move(released));
    }
    return taken;
}

// The indexes are turned into pointers before anything is removed, since each removal shifts the
// units behind it. One bad index cancels the whole request.
std::vector<std::unique_ptr<CMANBaseUnit>> CMANArmy::TakeUnitsAt(const std::vector<int>& unitIndexes) {
    std::vector<CMANBaseUnit*> units;
    for (const int index : unitIndexes) {
        CMANBaseUnit* unit = GetUnit(index);
        if (!unit) {
            ZR_LOG(LOG_LEVEL_WARNING, "CMANArmy::TakeUnitsAt", "Army %d has no unit at %d", m_idArmy, index);
            return {};
        }
        units.push_back(unit);
    }
    return TakeUnits(units);
}

// Null when the index is out of range. The army may be left without units, and it is not deleted
// for that.
std::unique_ptr<CMANBaseUnit> CMANArmy::TakeUnitAt(int index) {
    std::unique_ptr<CMANBaseUnit> released;
    if (CMANBaseUnit* unit = GetUnit(index)) RemoveUnit(unit, true, false, &released);
    return released;
}

// Null means the unit was accepted. A refused unit is handed back and must be kept by the caller,
// otherwise it is destroyed.
std::unique_ptr<CMANBaseUnit> CMANArmy::AdoptUnit(std::unique_ptr<CMANBaseUnit> unit) {
    if (!unit) return nullptr;
    if (!AddUnit(unit)) return unit;
    return nullptr;
}

std::unique_ptr<CMANBaseUnit> CMANArmy::InsertUnitAt(int index, std::unique_ptr<CMANBaseUnit> unit) {
    if (!unit) return nullptr;
    if (!AddUnit(unit)) return unit;
    // AddUnit has put the unit at the end, so the rotation moves it forward and keeps the order of
    // the others: A, B, C, D with D new and index 1 becomes A, D, B, C. An index out of range is
    // clamped to the nearest valid place.
    const int at = std::clamp(index, 0, GetNumUnits() - 1);
    std::rotate(m_units.begin() + at, m_units.end() - 1, m_units.end());
    // The leader choice walks the list in order: the new place may change it.
    RefreshLeaderUnit(true);
    return nullptr;
}

// ---- Influence ------------------------------------------------------------------------------------

void CMANArmy::SetTerritId(int id) {
    // Staying in the same territory changes nothing. Otherwise the influence is taken off under
    // the old id and added under the new one, so the id must change between the two calls.
    if (id == m_territId) return;
    RemoveInfluence();
    m_territId = id;
    AddInfluence();
}

// The campaign AI's maps follow every change of the army's place or strength.
void CMANArmy::RemoveInfluence() {
    // This does not clear the flag, so a change to the army has to follow with AddInfluence, or
    // the maps would miss its strength.
    if (m_influenceCounted) AI::CMANWorldState::Get().RemoveArmyInfluence(m_nation, m_territId, GetPotencial(true));
}
void CMANArmy::AddInfluence() {
    if (m_influenceCounted) AI::CMANWorldState::Get().AddArmyInfluence(m_nation, m_territId, GetPotencial(true));
}
void CMANArmy::WithdrawInfluence() {
    // Takes the influence off for good: with the flag down, later changes to the army no longer
    // touch the maps. The removal must come first, since it too depends on the flag.
    RemoveInfluence();
    m_influenceCounted = false;
}

// ---- Spy order (least) ---------------------------------------------------------------------------

void CMANArmy::SetOrder(int kind, int territoryId) {
    // Stores the order and its target for the listed kinds. Any other kind is ignored and the
    // earlier order stays in force.
    switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 6:
        case 14:
            m_spyOrder = kind;
            m_spyOrderTerritId = territoryId;
            break;
        default:
            break;
    }
}

// ---- Kinds ---------------------------------------------------------------------------------------

int CMANAirArmy::GetMovesPerTurn() const { return CountUnitsOfType(kTypeFighter) > 0 ? 2 : 4; }


// ---- Saved layout ----------------------------------------------------------------------------------

void CMANArmy::AfterLoad() {
    // The leader pointer is not among the saved members, so it is chosen again from the units, and
    // then its visibility and alpha are set from the loaded state.
    RefreshLeaderUnit(true);
    ApplyLeaderLook();
}

ZR_CLASS_DESCRIPTION(MANArmyOrder) {
    SetClassName("MANArmyOrder");
    SetTypeName("struct MANArmyOrder");
    AddMember(&MANArmyOrder::kind);
    AddMember(&MANArmyOrder::turns);
    AddMember(&MANArmyOrder::target);
}

namespace {

// The unit list, a container of unit pointers: the count (a full 32-bit code), then each unit's
// pointer code; the units' bodies follow later from the archive's queue. Reading fills the units
// the army was made again with from its key, so the count must match them.
class CArmyUnitsStep final : public IMemberDescriptor<CMANArmy> {
public:
    static constexpr std::uint32_t kMaxCode = 0xFFFFFFFFu;

    void Serialize(const CMANArmy& army, CSerializer& archive) const override {
        const auto& units = army.GetUnits();
        archive.WriteValue(static_cast<std::uint32_t>(units.size()), kMaxCode);
        for (const auto& unit : units) {
            CMANBaseUnit* const pointer = unit.get();
            archive.WritePointer(pointer);
        }
    }
    void Unserialize(CMANArmy& army, CSerializer& archive) const override {
        std::uint32_t count = 0;
        // A failed read leaves the army's units untouched.
        if (!archive.ReadValue(count, kMaxCode)) return;
        if (count != static_cast<std::uint32_t>(army.GetNumUnits())) {
            archive.Fail("an army's saved unit count differs from the units it was made again with");
            return;
        }
        for (int i = 0; i < static_cast<int>(count) && !archive.Failed(); ++i) {
            CMANBaseUnit* expected = army.GetUnit(i);
            // The reader is offered the unit already in place and must return that same pointer.
            // Any other one is rejected, because the army owns its units and could not take over a
            // foreign object here.
            CMANBaseUnit* pointer = expected;
            archive.ReadPointer(pointer);
            if (!archive.Failed() && pointer != expected)
                archive.Fail("an army's saved unit is not the unit it was made again with");
        }
        // The leader is rebuilt only when the count and all pointers matched.
        if (!archive.Failed()) army.AfterLoad();
    }
    using IDescriptor<CMANArmy>::Serialize;
    using IDescriptor<CMANArmy>::Unserialize;
};

}  // namespace

// Registers the members that are saved. The leader, the carrier unit, the path and the spy order
// are not among them, so code that runs after loading cannot expect them to come from the archive.
ZR_CLASS_DESCRIPTION(CMANArmy) {
    SetClassName("CMANArmy");
    AddMember(&CMANArmy::m_idArmy);
    AddMember(&CMANArmy::m_territId);
    AddMember(&CMANArmy::m_previousTerritId);
    AddMember(&CMANArmy::m_previousListedTerritId);
    AddMember(&CMANArmy::m_nation);
    AddMember(&CMANArmy::m_destinationTerritId);
    AddMember(&CMANArmy::m_listedTerritId);
    AddMember(&CMANArmy::m_orderedDestinationTerritId);
    AddMember(&CMANArmy::m_action);
    AddMember(&CMANArmy::m_moveState);
    AddMember(&CMANArmy::m_alive);
    AddMember(&CMANArmy::m_moveRegistered);
    AddMember(&CMANArmy::m_squarePosition);
    AddMember(&CMANArmy::m_modelPosition);
    AddMember(&CMANArmy::m_restPosition);
    AddMember(&CMANArmy::m_pathIndex);
    AddMember(&CMANArmy::m_moveFinished);
    AddMember(&CMANArmy::m_placed);
    AddMember(&CMANArmy::m_orders);
    AddMember(&CMANArmy::m_checkStay);
    AddMember(&CMANArmy::m_square);
    AddMember(&CMANArmy::m_squareTerritId);
    AddMember(&CMANArmy::m_moveTarget);
    AddMember(&CMANArmy::m_spareVector);
    AddMember(&CMANArmy::m_moveDirection);
    AddMember(&CMANArmy::m_animatedPosition);
    AddMember(&CMANArmy::m_moveStartTime);
    AddMember(&CMANArmy::m_targetHeading);
    AddMember(&CMANArmy::m_heading);
    AddMember(&CMANArmy::m_movesLeft);
    AddMember(&CMANArmy::m_alpha);
    AddMember(&CMANArmy::m_fadeStartTime);
    AddMember(&CMANArmy::m_fadingIn);
    AddMember(&CMANArmy::m_fadingOut);
    AddMember(&CMANArmy::m_shown);
    AddMember(&CMANArmy::m_transported);
    AddMember(&CMANArmy::m_boardingTerritId);
    // Stands after the nation, alpha, shown and transported members, which AfterLoad uses at the
    // end of this step to choose the leader and set its look. Moving it ahead of them would change
    // what AfterLoad can rely on.
    AddMemberDescriptor(std::make_unique<CArmyUnitsStep>());
    AddMember(&CMANArmy::m_rank);
    AddMember(&CMANArmy::m_landNeighbours);
}
