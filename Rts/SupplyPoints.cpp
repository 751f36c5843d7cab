/*
 * Puts special control objects on the battle map, blocks the cells under them, and runs the supply
 * points that armies capture and that heal, rearm and refuel units. A supply point's Control first
 * settles a finished capture, then adds to the capture time, scans the surroundings when the scan
 * period is over, and supplies the listed units. The scan feeds both halves: it names the
 * capturing army and rebuilds the list that the supplying works through. On a network client the
 * owner is not decided here but taken over from outside. Units are kept in id order, so that runs
 * of the same battle treat them alike.
 */
#include "Rts/SupplyPoints.h"

#include <algorithm>
#include <cmath>

#include "Comun/Texto.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/UnitNetwork.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// Battle time in milliseconds, or 0 while there is no object manager.
std::uint32_t SupplyClock() { return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0u; }

// Gives null for a negative id or without a manager, so -1 can stand for no army.
RTSArmy* SupplyArmy(int armyId) {
    return armyId >= 0 && RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetArmy(armyId) : nullptr;
}

bool SupplyIdLess(const RTSUnitHandle& a, const RTSUnitHandle& b) { return a.id < b.id; }

}  // namespace

// ---- C_RTSSpecialControlObject

C_RTSSpecialControlObject::~C_RTSSpecialControlObject() { C_RTSSpecialControlObject::ReleaseModel(); }

bool C_RTSSpecialControlObject::Create(int id, int number, const vector3<float>& position, float yaw, bool snapToCell,
                                       bool keepHeight) {
    if (!RTSObjectManager::IsCreated()) return false;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    T_SCOMaster* record = manager->GetSCOMaster(number);
    if (!record) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSSpecialControlObject::Create", "No record for special control object %d", number);
        return false;
    }
    // The model is loaded on first use. The record is tested again afterwards, since Init needs
    // the model itself and not just a load that reported success.
    if (!record->model && !manager->LoadSCOMaster(number)) return false;
    if (!record->model) return false;
    m_master = record;
    T_ScenarioInitValues values;
    values.position = position;
    values.heading = yaw;
    values.snapToCell = snapToCell;
    values.fixedHeight = keepHeight;
    if (!Init(id, number, values, record->model)) return false;
    // Set only after Init has succeeded; ReleaseModel takes -1 without a model as nothing to
    // release.
    m_objectType = record->kind;
    return true;
}

bool C_RTSSpecialControlObject::ReleaseModel() {
    // Lets the release be repeated, as happens when derived and base destructors both call it.
    if (m_objectType == -1 && !m_model) return true;
    // Its cells are open again.
    if (m_onMap) SetFootprint(false);
    C_RTSBaseScenarioObject::ReleaseModel();
    m_master = nullptr;
    m_objectType = -1;
    return true;
}

void C_RTSSpecialControlObject::ReleaseFromWorld() {
    SetFootprint(false);
    C_RTSBaseScenarioObject::ReleaseFromWorld();
}

// Frees the cells held so far before taking new ones, so it can be called again for an object
// already on the map. With add false it only frees them.
void C_RTSSpecialControlObject::SetFootprint(bool add) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    if (m_onMap) {
        // Must come before m_cells is cleared: that list is the only record here of which cells to
        // open.
        for (const auto& [x, z] : m_cells)
            if (T_MapCell* cell = map->GetCell(x, z)) cell->flags &= static_cast<std::uint16_t>(~mapcell::kBlocked);
        LeaveCells();
    }
    if (!add) return;
    m_cells.clear();
    float hi[3], lo[3];
    // Bounds that are missing, not finite or reversed are left out; the object then takes just the
    // cell it stands on.
    if (GetWorldBounds(hi, lo) && std::isfinite(hi[0]) && std::isfinite(lo[0]) && std::isfinite(hi[2]) &&
        std::isfinite(lo[2]) && hi[0] >= lo[0] && hi[2] >= lo[2]) {
        // The base's quad; a cell is under it when its centre or a corner is.
        auto inside = [&](float x, float z) { return x >= lo[0] && x <= hi[0] && z >= lo[2] && z <= hi[2]; };
        // The range is rounded outward and kept inside the map, then tested cell by cell. Bounds
        // from 3.2 to 5.1 give columns 3 to 6; 3 and 5 pass by centre or corner, while 6 fails
        // because it starts at 6.0.
        const int x0 = std::max(0, static_cast<int>(std::floor(lo[0])));
        const int z0 = std::max(0, static_cast<int>(std::floor(lo[2])));
        const int x1 = std::min(map->GetSizeX() - 1, static_cast<int>(std::ceil(hi[0])));
        const int z1 = std::min(map->GetSizeZ() - 1, static_cast<int>(std::ceil(hi[2])));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                const float cx = static_cast<float>(x) + 0.5f, cz = static_cast<float>(z) + 0.5f;
                if (inside(cx, cz) || inside(cx - 0.5f, cz - 0.5f) || inside(cx + 0.5f, cz - 0.5f) ||
                    inside(cx - 0.5f, cz + 0.5f) || inside(cx + 0.5f, cz + 0.5f))
                    m_cells.emplace_back(x, z);
            }
    }
    if (map->IsInsideMap(m_position.x, m_position.z)) {
        const std::pair<int, int> own{static_cast<int>(m_position.x), static_cast<int>(m_position.z)};
        // Adds the object's own cell if the test missed it, so a base too small to cover a centre
        // or corner still blocks one cell.
        if (std::find(m_cells.begin(), m_cells.end(), own) == m_cells.end()) m_cells.push_back(own);
    }
    EnterCells();
    for (const auto& [x, z] : m_cells)
        if (T_MapCell* cell = map->GetCell(x, z)) cell->flags |= mapcell::kBlocked;
}

// ---- C_RTSSupplyPoint

C_RTSSupplyPoint::C_RTSSupplyPoint() : C_RTSSpecialControlObject(SCO_TYPE_SUPPLY_POINT) {}

// The qualified call releases this class's part; the base destructor then runs its own release.
C_RTSSupplyPoint::~C_RTSSupplyPoint() { C_RTSSupplyPoint::ReleaseModel(); }

bool C_RTSSupplyPoint::Create(int id, int number, const vector3<float>& position, float yaw, bool snapToCell,
                              bool keepHeight) {
    if (!C_RTSSpecialControlObject::Create(id, number, position, yaw, snapToCell, keepHeight)) return false;
    m_type = SCO_TYPE_SUPPLY_POINT;
    m_flag = m_model ? m_model->FindChild(kFlagNode) : nullptr;
    // Its own draws, the same in every run of the battle.
    const std::uint32_t seed = RTSObjectManager::GetInstancePtr()->GetBattleSeed();
    const auto cellX = static_cast<std::uint32_t>(std::max(0, GetCellX()));
    const auto cellZ = static_cast<std::uint32_t>(std::max(0, GetCellZ()));
    // Battle seed, cell and record number go into the state, so the draws repeat in a replayed
    // battle yet differ between points. Negative cells count as 0.
    m_random.SetState(seed ^ 0x73757070u, cellX * 2654435761u + cellZ, static_cast<std::uint32_t>(number) + 0x632BE5ABu);
    m_random.Mix();
    // A delay between 0 and the full period spreads the first scans of several points over time.
    m_scanDelay = m_random.Mix() % (kScanPeriodMs + 1u);
    m_scanDelayPending = m_scanDelay != 0;
    // The delay puts the last scan into the future, so the first one comes after the delay plus a
    // period; Control reads that gap as signed.
    m_lastScan = m_scanDelayPending ? SupplyClock() + m_scanDelay : 0u;
    // The first army on fighting side 0 owns the point at the start; without one it has no owner.
    RTSArmy* first = nullptr;
    for (RTSArmy* army : RTSObjectManager::GetInstancePtr()->GetArmies())
        if (army && army->GetFightingSide() == 0) {
            first = army;
            break;
        }
    SetOwner(first);
    m_shownOwner = m_ownerArmy;
    m_captureTime = 0.0f;
    m_capturingArmy = -1;
    m_supplied.clear();
    std::vector<std::string> lines;
    CTexto::GetInstancePtr()->GetTextLines(lines, kDescriptionText);
    SetDescription(std::move(lines));
    return true;
}

bool C_RTSSupplyPoint::ReleaseModel() {
    ClearDescription();
    m_flag = nullptr;
    return C_RTSSpecialControlObject::ReleaseModel();
}

void C_RTSSupplyPoint::SetOwner(RTSArmy* army) {
    m_ownerArmy = army ? army->GetId() : -1;
    SetNationId(army ? army->GetFaction() : -1);
}

RTSArmy* C_RTSSupplyPoint::GetOwner() const { return SupplyArmy(m_ownerArmy); }

// An id without a known army is still kept and also serves as the nation id; negative ids become
// -1.
void C_RTSSupplyPoint::SetOwnerArmy(int army) {
    if (RTSArmy* known = SupplyArmy(army)) {
        SetOwner(known);
        return;
    }
    m_ownerArmy = army < 0 ? -1 : army;
    SetNationId(m_ownerArmy);
}

float C_RTSSupplyPoint::CaptureLimitMs() const {
    const float seconds = m_master ? m_master->changeFlagTime : 30.0f;
    // The upper bound keeps the value within a signed 32-bit integer for the cast below, which
    // drops fractions: 1.5 s gives 1500 ms. A time that is not finite counts as 30 s.
    const float ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0f, 0.0f, 2.0e9f) : 30000.0f;
    return static_cast<float>(static_cast<std::int32_t>(ms));
}

// A capture is settled before more time is added, so a count that passes the limit in one step
// takes effect in the next.
void C_RTSSupplyPoint::Control(std::uint32_t elapsedMs) {
    ++m_steps;
    if (RTSUnitNetwork::IsClient()) {
        // The owner comes with the server's snapshots; the flag follows it.
        if (m_ownerArmy != m_shownOwner) {
            SetOwnerArmy(m_ownerArmy);
            m_shownOwner = m_ownerArmy;
        }
    } else if (m_captureTime > CaptureLimitMs()) {
        // Only an army that held the point alone takes it.
        if (RTSArmy* taker = SupplyArmy(m_capturingArmy)) {
            const RTSArmy* player = RTSObjectManager::GetInstancePtr()->GetPlayerArmy();
            // The voice is chosen before SetOwner, because the loss message depends on who owned
            // the point until now.
            if (player && player == taker)
                C_RTSControl::Services().PlayVoice(kVoiceTaken);
            else if (player && player->GetId() == m_ownerArmy)
                C_RTSControl::Services().PlayVoice(kVoiceLost);
            SetOwner(taker);
            m_shownOwner = m_ownerArmy;
        }
        // Reset even when the taker no longer exists, so the next capture starts from zero.
        m_captureTime = 0.0f;
        m_capturingArmy = -1;
    }
    // Time counts only in battle and only for an army other than the owner; the owner's own units
    // add nothing.
    if (m_capturingArmy >= 0 && m_capturingArmy != m_ownerArmy && GetTimeContext() == TIME_CONTEXT_BATTLE)
        m_captureTime += static_cast<float>(elapsedMs);
    const std::uint32_t now = SupplyClock();
    const std::uint32_t since = now - m_lastScan;
    // While the first delay runs the last scan lies ahead of the clock: read the gap as signed.
    const bool due = m_scanDelayPending ? static_cast<std::int32_t>(since) > static_cast<std::int32_t>(kScanPeriodMs)
                                        : since > kScanPeriodMs;
    if (due) {
        // Scanning before supplying means units just listed are served in this same step.
        ScanUnits();
        m_lastScan = now;
        m_scanDelayPending = false;
    }
    Supply(elapsedMs);
}

void C_RTSSupplyPoint::Supply(std::uint32_t elapsedMs) {
    const float perSecond = m_master && std::isfinite(m_master->supplyPerSecond) ? m_master->supplyPerSecond : 1.0f;
    // Scales the rate by the step's length: 2 per second over 50 ms gives 0.1.
    const float amount = perSecond * static_cast<float>(elapsedMs) * 0.001f;
    int healed = 0, rearmed = 0, refuelled = 0;
    // The index advances only past units that stay, since erasing moves the next one into the same
    // place.
    for (std::size_t i = 0; i < m_supplied.size();) {
        C_RTSBaseUnit* unit = m_supplied[i].GetUnit();
        // A unit that died or left the battle is supplied no more.
        if (!unit || unit->IsDead() || unit->IsDestroyed()) {
            m_supplied.erase(m_supplied.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
        // Skips instead of leaving the loop, so dead units further down the list are still
        // removed.
        if (healed >= kUnitsPerTick && rearmed >= kUnitsPerTick && refuelled >= kUnitsPerTick) continue;
        // Healing, ammunition and fuel have separate limits per step, so a unit may be refuelled
        // although the healing places are taken. The list is in id order, and lower ids are served
        // first.
        if (unit->GetLife() < 100.0f && healed < kUnitsPerTick) {
            unit->ModifyLife(amount, nullptr, &m_position);
            ++healed;
        }
        if (unit->GetAmmunition() < 100.0f && rearmed < kUnitsPerTick) {
            unit->AddAmmo(amount);
            ++rearmed;
        }
        if (unit->GetFuel() < 100.0f && refuelled < kUnitsPerTick) {
            unit->AddFuel(amount);
            ++refuelled;
        }
    }
}

// Answers two questions in one pass: which units of the owner or its allies need supply, and
// whether a single army stands at the point.
void C_RTSSupplyPoint::ScanUnits() {
    const float rangeCells = m_master && std::isfinite(m_master->supplyRange) ? m_master->supplyRange : 30.0f;
    // Whole cells only, from 0 to 1000: a range of 12.7 counts as 12.
    const int range = static_cast<int>(std::clamp(rangeCells, 0.0f, 1000.0f));
    std::vector<CRTSBaseObject*> found;
    C_Mapa::GetInstancePtr()->GetUnitsInRadius(m_position.x, m_position.z, range, &found);
    // The living units of an army, by unit id: every run meets them in one order.
    std::vector<C_RTSBaseUnit*> units;
    for (CRTSBaseObject* object : found) {
        C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object);
        if (unit && !unit->IsDead() && !unit->IsDestroyed() && unit->GetArmyId() >= 0 && unit->GetId() >= 0)
            units.push_back(unit);
    }
    std::sort(units.begin(), units.end(), [](const C_RTSBaseUnit* a, const C_RTSBaseUnit* b) { return a->GetId() < b->GetId(); });
    // Sorting by id has put repeated entries of a unit side by side, which std::unique needs to
    // drop them.
    units.erase(std::unique(units.begin(), units.end()), units.end());

    const RTSArmy* owner = GetOwner();
    std::vector<RTSUnitHandle> needy;
    bool contested = false;
    for (C_RTSBaseUnit* unit : units) {
        const int army = unit->GetArmyId();
        if (owner && (army == owner->GetId() || owner->IsAlly(army)) &&
            (unit->GetFuel() < 100.0f || unit->GetAmmunition() < 100.0f || unit->GetLife() < 100.0f))
            needy.emplace_back(unit);
        // Skips only the capture part; needy units are still collected from the rest.
        if (contested) continue;
        if (m_capturingArmy < 0) {
            m_capturingArmy = army;
            m_captureTime = 0.0f;
        }
        // The army kept from the last scan counts too. If it has left and another one stands here,
        // this scan clears the claim and the next names the newcomer.
        if (m_capturingArmy != army) {
            // Two armies in range: nobody takes it, and the count starts again.
            contested = true;
            m_capturingArmy = -1;
            m_captureTime = 0.0f;
        }
    }
    if (units.empty()) m_captureTime = 0.0f;
    const std::uint32_t now = SupplyClock();
    // Compares with the old list, so units already being supplied do not get the interactions a
    // second time. Both comparisons must run before m_supplied is replaced.
    for (const RTSUnitHandle& handle : needy)
        if (std::none_of(m_supplied.begin(), m_supplied.end(), [&](const RTSUnitHandle& h) { return h == handle; }))
            if (C_RTSBaseUnit* unit = handle.GetUnit()) {
                unit->AddInteraction(UnitInteraction(kInterSupply, this, now));
                unit->AddInteraction(UnitInteraction(kInterHeal, this, now));
            }
    // Units that are full, out of range or no longer on the owner's side lose their interactions
    // with this point.
    for (const RTSUnitHandle& handle : m_supplied)
        if (std::none_of(needy.begin(), needy.end(), [&](const RTSUnitHandle& h) { return h == handle; }))
            if (C_RTSBaseUnit* unit = handle.GetUnit()) unit->RemoveInteractionsWith(this);
    std::sort(needy.begin(), needy.end(), SupplyIdLess);
    m_supplied = std::move(needy);
}

// Stores unit ids and leaves out handles whose unit is gone.
T_SupplyPointState C_RTSSupplyPoint::GetSavedState() const {
    T_SupplyPointState state;
    state.ownerArmy = m_ownerArmy;
    for (const RTSUnitHandle& handle : m_supplied)
        if (handle.GetUnit()) state.suppliedUnits.push_back(handle.id);
    state.captureTime = m_captureTime;
    state.capturingArmy = m_capturingArmy;
    return state;
}

// Looks armies and units up by id, so they must exist before this is called; ids that find nothing
// are dropped. A capture time that is negative or not finite becomes 0.
void C_RTSSupplyPoint::RestoreSavedState(const T_SupplyPointState& state) {
    SetOwner(SupplyArmy(state.ownerArmy));
    m_shownOwner = m_ownerArmy;
    m_capturingArmy = SupplyArmy(state.capturingArmy) ? state.capturingArmy : -1;
    m_captureTime = std::isfinite(state.captureTime) && state.captureTime > 0.0f ? state.captureTime : 0.0f;
    m_supplied.clear();
    if (!RTSObjectManager::IsCreated()) return;
    for (const std::int32_t id : state.suppliedUnits)
        if (C_RTSBaseUnit* unit = RTSObjectManager::GetInstancePtr()->GetUnit(id); unit && !unit->IsDead())
            m_supplied.emplace_back(unit);
    // Saved ids may repeat or come in any order; sorting first lets std::unique remove the
    // repeats.
    std::sort(m_supplied.begin(), m_supplied.end(), SupplyIdLess);
    m_supplied.erase(std::unique(m_supplied.begin(), m_supplied.end()), m_supplied.end());
}

// ---- Casts

namespace RTSCasts {

// The scenario type is asked only of scenario objects, and the cast is tried only for the two
// types this class stands behind; others give null.
C_RTSSpecialControlObject* GetSpecialControlObject(CRTSBaseObject* object) {
    if (!IsScenarioObject(object)) return nullptr;
    const int type = object->GetScenarioType();
    return type == SCO_TYPE_SPECIAL || type == SCO_TYPE_SUPPLY_POINT ? dynamic_cast<C_RTSSpecialControlObject*>(object)
                                                                      : nullptr;
}

}  // namespace RTSCasts
