/*
 * Keeps the members of a battle group and turns one order for the group into orders for its units.
 * SetOrder gives the order to the formation, to a lone ground unit, or to the AI model, which
 * passes it on through SendOrderWithOffsets or SendOrderToUnits. Members are held by handle and
 * resolved at each use, so a list may hold entries whose unit is gone. m_changed marks the ground
 * offsets as stale until RefreshGroup. Groups enter a process-wide list that UpdateAllGroups
 * steps, and a shared frame number ties those steps to each owner's Update.
 */
#include "Rts/UnitGroup.h"

#include <algorithm>
#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/FixedDataTables.h"
#include "Rts/ObjectManager.h"
#include "Rts/Orders.h"
#include "Comun/FixedDataManager.h"
#include "Rts/UnitAIModel.h"
#include "Services/GameTimer.h"

namespace {

std::unique_ptr<AI::UnitGroupAIModel> LeastGroupAIModel(RTSUnitGroup* group) {
    return std::make_unique<AI::UnitGroupAIModel>(group);
}

// Must not be null: CreateAIModel calls it unchecked, which is why SetAIModelFactory swaps a null
// for the least model.
RTSUnitGroup::AIModelFactory g_groupModelFactory = &LeastGroupAIModel;
RTSUnitGroup::FormationFactory g_formationFactory = nullptr;
RTSUnitGroup::LevelsFormationFactory g_levelsFormationFactory = nullptr;

// Living groups in the order they were made; a group that goes while they are stepped leaves a
// null entry, swept once the step is over.
// Kept for the whole process: groups that live in statics go after the other statics.
std::vector<RTSUnitGroup*>& LiveGroups() {
    static auto* groups = new std::vector<RTSUnitGroup*>();
    return *groups;
}
// Does two jobs: it turns away a nested UpdateAllGroups, and it tells ForgetLiveGroup to blank an
// entry instead of erasing it.
bool g_steppingGroups = false;
RTSUnitGroup::StepBracket g_stepBracket = nullptr;
RTSUnitGroup::RetreatCellsSource g_retreatCells = nullptr;
// Counts the steps of every group, so that an owner's Update does not step a model twice a frame.
std::uint32_t g_groupFrame = 1;

float GroupConstant(const char* name, float fallback) {
    if (!RTSObjectManager::IsCreated()) return fallback;
    return RTSObjectManager::GetInstancePtr()->GetConstants().GetOrWarn(name, fallback);
}

void RegisterLiveGroup(RTSUnitGroup* group) { LiveGroups().push_back(group); }

// Erasing during a step would shift later groups down under the index loop: with entry 2 erased
// while i is 2, the old entry 3 moves to 2 and the loop goes on to 3, missing it. A group that is
// not listed is ignored.
void ForgetLiveGroup(RTSUnitGroup* group) {
    const auto it = std::find(LiveGroups().begin(), LiveGroups().end(), group);
    if (it == LiveGroups().end()) return;
    if (g_steppingGroups)
        *it = nullptr;
    else
        LiveGroups().erase(it);
}

C_RTSTerrainUnit* GroupTerrainUnit(C_RTSBaseUnit* unit) {
    return dynamic_cast<C_RTSTerrainUnit*>(RTSCasts::GetTerrainUnit(unit));
}

// Until aircraft fly their phases: one on the move, with goals, or not fully fuelled is busy.
bool UnitGroupAircraftBusy(const C_RTSAirUnit& aircraft) {
    // The fuel test is exact, so an aircraft at 99.9 still counts as busy.
    const AI::UnitAIModel* model = aircraft.GetAIModel();
    return aircraft.IsMoving() || (model && model->HasGoals()) || aircraft.GetFuel() != 100.0f;
}

// Until ships fire their salvoes: a ship is ready in the battle's clock with no orders queued.
bool UnitGroupShipReady(const C_RTSNavalUnit& ship) {
    // Outside the battle time context no ship is ready, whatever its queue holds.
    const AI::UnitAIModel* model = ship.GetAIModel();
    return GetTimeContext() == TIME_CONTEXT_BATTLE && !(model && model->GetOrderCount() > 0);
}

}  // namespace

// Replaces everything the layout held. Offsets and sizes are parallel lists: the same index in
// each describes the same unit.
void FormationLayout::Set(const std::vector<vector3<float>>& offsets, const std::vector<std::int32_t>& unitSizes,
                          const vector3<float>& at, const vector3<float>& facing) {
    offsetsX.clear(), offsetsY.clear(), offsetsZ.clear();
    for (const vector3<float>& o : offsets) {
        offsetsX.push_back(o.x);
        offsetsY.push_back(o.y);
        offsetsZ.push_back(o.z);
    }
    sizes = unitSizes;
    point = at;
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y + facing.z * facing.z);
    // Written as a negated comparison so that a NaN length also ends up here, since any comparison
    // with NaN is false. It also keeps the division below away from zero.
    if (!(length >= 0.00001f)) {
        direction = {0.0f, 0.0f, 1.0f};
        heading = 0.0f;
        return;
    }
    direction = facing * (1.0f / length);
    // The arguments are x then z, so heading 0 looks along +z and +x gives about 1.571. atan2
    // answers from -pi to pi; the next line lifts negatives by a full turn, so -x becomes about
    // 4.712 instead of -1.571.
    heading = std::atan2(direction.x, direction.z);
    if (heading < 0.0f) heading += 6.2831855f;
}

// Groups that already exist keep the model they have; the new factory serves groups constructed
// afterwards.
void RTSUnitGroup::SetAIModelFactory(AIModelFactory factory) {
    g_groupModelFactory = factory ? factory : &LeastGroupAIModel;
}

void RTSUnitGroup::SetFormationFactory(FormationFactory factory) { g_formationFactory = factory; }

bool RTSUnitGroup::HasFormationFactory() { return g_formationFactory != nullptr; }

void RTSUnitGroup::SetLevelsFormationFactory(LevelsFormationFactory factory) { g_levelsFormationFactory = factory; }

void RTSUnitGroup::SetStepBracket(StepBracket bracket) { g_stepBracket = bracket; }

void RTSUnitGroup::SetRetreatCellsSource(RetreatCellsSource source) { g_retreatCells = source; }

// Walks by index and reads the entry afresh each time, because a group made during a step may
// reallocate the vector and would invalidate an iterator.
void RTSUnitGroup::UpdateAllGroups() {
    if (g_steppingGroups) return;
    g_steppingGroups = true;
    // Advanced before any group is stepped, so UpdateAI stamps each one with the new number and
    // StepModelOnce then sees the frame as done.
    ++g_groupFrame;
    if (g_stepBracket) g_stepBracket(true);
    // Groups made during the step are stepped too: the list only grows meanwhile.
    for (std::size_t i = 0; i < LiveGroups().size(); ++i)
        if (RTSUnitGroup* group = LiveGroups()[i]) group->UpdateAI();
    if (g_stepBracket) g_stepBracket(false);
    // Cleared before the sweep: from here a destroyed group is erased directly, and the null
    // entries left by the step are removed in one go.
    g_steppingGroups = false;
    LiveGroups().erase(std::remove(LiveGroups().begin(), LiveGroups().end(), nullptr), LiveGroups().end());
}

// Only the address is compared and nothing is read through it, so the pointer may belong to a
// group that has been destroyed.
bool RTSUnitGroup::IsLive(const RTSUnitGroup* group) {
    return group && std::find(LiveGroups().begin(), LiveGroups().end(), group) != LiveGroups().end();
}

// The factory is called while this base constructor runs: the group has no members yet, is not in
// the live list, and virtual calls on it reach the RTSUnitGroup versions.
RTSUnitGroup::RTSUnitGroup(int id, RTSArmy* army) : m_id(id), m_army(army) {
    CreateAIModel();
    RegisterLiveGroup(this);
}

// The formation is not copied. The new entries start with zero offsets, and AddUnitsOfGroup leaves
// m_changed set whatever was copied, so the offsets are worked out afresh from the units'
// positions.
RTSUnitGroup::RTSUnitGroup(const RTSUnitGroup& other)
    : m_id(other.m_id),
      m_centre(other.m_centre),
      m_army(other.m_army),
      m_changed(other.m_changed),
      m_allDone(other.m_allDone) {
    CreateAIModel();
    AddUnitsOfGroup(other);
    RegisterLiveGroup(this);
}

// Leaves the live list first, so IsLive already answers false while the formation and the units
// are being let go.
RTSUnitGroup::~RTSUnitGroup() {
    ForgetLiveGroup(this);
    m_formation.reset();
    RemoveAllUnits();
}

// The old formation is gone before the units are counted, so a call that fails for lack of units,
// or because the maker gives null, leaves the group with no formation at all.
bool RTSUnitGroup::FormUp(int type, const vector3<float>& reference, const vector3<float>& facing) {
    if (!g_formationFactory) return false;
    BreakFormation();
    std::vector<C_RTSTerrainUnit*> units;
    for (const Member& member : m_terrain)
        if (C_RTSTerrainUnit* terrain = GroupTerrainUnit(Resolve(member))) units.push_back(terrain);
    if (units.size() < 2) return false;
    m_formation = g_formationFactory(*this, type, reference, facing, units);
    return m_formation != nullptr;
}

bool RTSUnitGroup::FormFromLevels(AI::FormationLayout& levels) {
    if (!g_levelsFormationFactory) return false;
    BreakFormation();
    m_formation = g_levelsFormationFactory(*this, levels);
    return m_formation != nullptr;
}

void RTSUnitGroup::BreakFormation() { m_formation.reset(); }

void RTSUnitGroup::UpdateAI() {
    // Stamped before the model runs, so an Update reached from inside the model's own step does
    // not step it again.
    m_steppedFrame = g_groupFrame;
    if (m_aiModel) m_aiModel->Update(false);
    if (m_formation) m_formation->Update();
}

void RTSUnitGroup::CreateAIModel() { m_aiModel = g_groupModelFactory(this); }

void RTSUnitGroup::AddUnit(C_RTSBaseUnit* unit) {
    if (!unit) return;
    switch (unit->GetUnitClass()) {
        case UNIT_CLASS_INFANTRY:
        case UNIT_CLASS_VEHICLE: {
            const bool known =
                std::any_of(m_terrain.begin(), m_terrain.end(), [unit](const Member& m) { return m.unit.Refers(unit); });
            if (known) return;
            // The offset is zero until RefreshGroup runs, which would place the unit on the
            // order's exact point. Setting m_changed makes SetOrder, FillLayout and Retreat
            // refresh before they use it.
            m_terrain.push_back(Member{RTSUnitHandle(unit), {}});
            if (C_RTSTerrainUnit* terrain = GroupTerrainUnit(unit)) terrain->AddGroup(this);
            m_changed = true;
            return;
        }
        // Aircraft and ships do not touch m_changed, because the centre and offsets are worked out
        // from ground units alone.
        case UNIT_CLASS_AIR:
            if (RTSCasts::GetAirUnit(unit)) m_air.push_back(Member{RTSUnitHandle(unit), {}});
            return;
        default:
            // Only ships: a cast that gives none leaves no empty entry.
            if (RTSCasts::GetNavalUnit(unit)) m_naval.push_back(Member{RTSUnitHandle(unit), {}});
            return;
    }
}

void RTSUnitGroup::AddUnitsOfGroup(const RTSUnitGroup& other) {
    // A copy of the lists: the other group may be this one.
    const std::vector<Member> terrain = other.m_terrain, air = other.m_air, naval = other.m_naval;
    for (const std::vector<Member>* list : {&terrain, &air, &naval})
        for (const Member& member : *list)
            if (C_RTSBaseUnit* unit = Resolve(member)) AddUnit(unit);
    m_changed = true;
}

// Works in two passes: the ground unit and the formation are told while the entry can still be
// resolved, then the entries go. An entry whose unit is gone is still erased and counts as found.
bool RTSUnitGroup::RemoveUnit(int unitId) {
    for (const Member& member : m_terrain)
        if (member.unit.id == unitId)
            if (C_RTSTerrainUnit* terrain = GroupTerrainUnit(Resolve(member))) {
                terrain->RemoveGroup(this);
                // Only a unit that stands in this group's own formation is dropped from it; it may
                // belong to another one.
                if (m_formation && terrain->GetFormation() == m_formation.get()) m_formation->DropUnit(terrain);
            }
    bool found = false;
    for (std::vector<Member>* list : {&m_terrain, &m_air, &m_naval}) {
        const auto end = std::remove_if(list->begin(), list->end(), [unitId](const Member& m) { return m.unit.id == unitId; });
        if (end == list->end()) continue;
        if (list == &m_terrain) m_changed = true;
        list->erase(end, list->end());
        found = true;
    }
    return found;
}

void RTSUnitGroup::RemoveAllUnits() {
    // The formation goes while the members are still listed and still know the group.
    m_formation.reset();
    for (const Member& member : m_terrain)
        if (C_RTSTerrainUnit* terrain = GroupTerrainUnit(Resolve(member))) terrain->RemoveGroup(this);
    if (!m_terrain.empty()) m_changed = true;
    m_terrain.clear();
    m_air.clear();
    m_naval.clear();
}

// A mixed group of three vehicles and two aircraft sends the order to the three vehicles only.
void RTSUnitGroup::SendOrderToUnits(AI::Order order) const {
    if (!m_terrain.empty()) {
        for (const Member& member : m_terrain)
            if (C_RTSBaseUnit* unit = Resolve(member)) SetUnitOrder(unit, order);
        return;
    }
    if (!m_air.empty()) {
        for (const Member& member : m_air) {
            // A busy aircraft is passed over for this order; the call does not keep it for later.
            C_RTSAirUnit* aircraft = RTSCasts::GetAirUnit(Resolve(member));
            if (aircraft && !UnitGroupAircraftBusy(*aircraft)) SetUnitOrder(aircraft, order);
        }
        return;
    }
    for (const Member& member : m_naval) {
        C_RTSNavalUnit* ship = RTSCasts::GetNavalUnit(Resolve(member));
        if (ship && UnitGroupShipReady(*ship)) SetUnitOrder(ship, order);
    }
}

// Needs two passes, as the offsets depend on the finished centre. Units at x 10 and 20 give a
// centre of 15 and offsets of -5 and +5. Entries whose unit is gone count in neither pass.
void RTSUnitGroup::RefreshGroup() {
    vector3<float> sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    for (const Member& member : m_terrain)
        if (const C_RTSBaseUnit* unit = Resolve(member)) sum += unit->GetPositionVector(), ++count;
    // With no ground unit left the centre falls back to the origin, unlike UpdateCenter, which
    // then keeps the old one.
    m_centre = count ? sum * (1.0f / static_cast<float>(count)) : vector3<float>{0.0f, 0.0f, 0.0f};
    for (Member& member : m_terrain)
        if (const C_RTSBaseUnit* unit = Resolve(member)) member.offset = unit->GetPositionVector() - m_centre;
    m_changed = false;
}

void RTSUnitGroup::FillLayout(FormationLayout* layout, const vector3<float>& point, const vector3<float>& direction) {
    if (!layout) return;
    if (m_changed) RefreshGroup();
    std::vector<vector3<float>> offsets;
    std::vector<std::int32_t> sizes;
    offsets.reserve(m_terrain.size());
    sizes.reserve(m_terrain.size());
    for (const Member& member : m_terrain) {
        const C_RTSBaseUnit* unit = Resolve(member);
        // Skipped before either list grows, so offsets and sizes stay in step.
        if (!unit) continue;
        offsets.push_back(member.offset);
        sizes.push_back(unit->GetRecord() ? unit->GetRecord()->dimc : 1);
    }
    layout->Set(offsets, sizes, point, direction);
}

void RTSUnitGroup::AppendIds(const std::vector<Member>& list, std::vector<int>* ids) {
    for (const Member& member : list)
        if (Resolve(member)) ids->push_back(member.unit.id);
}

std::vector<int> RTSUnitGroup::GetTerrainUnitIds() const {
    std::vector<int> ids;
    AppendIds(m_terrain, &ids);
    return ids;
}

std::vector<int> RTSUnitGroup::GetAirUnitIds() const {
    std::vector<int> ids;
    AppendIds(m_air, &ids);
    return ids;
}

std::vector<int> RTSUnitGroup::GetNavalUnitIds() const {
    std::vector<int> ids;
    AppendIds(m_naval, &ids);
    return ids;
}

// Aircraft and ships may be listed more than once, so repeats are dropped here. GetMemberCount
// counts entries instead and can give a larger number.
std::vector<int> RTSUnitGroup::GetMemberIds() const {
    std::vector<int> all;
    for (const std::vector<Member>* list : {&m_terrain, &m_air, &m_naval})
        for (const Member& member : *list)
            if (Resolve(member) && std::find(all.begin(), all.end(), member.unit.id) == all.end())
                all.push_back(member.unit.id);
    return all;
}

bool RTSUnitGroup::IsMember(int unitId) const {
    for (const std::vector<Member>* list : {&m_terrain, &m_air, &m_naval})
        for (const Member& member : *list)
            if (member.unit.id == unitId && Resolve(member)) return true;
    return false;
}

int RTSUnitGroup::GetMemberCount() const {
    int count = 0;
    for (const std::vector<Member>* list : {&m_terrain, &m_air, &m_naval})
        for (const Member& member : *list)
            if (Resolve(member)) ++count;
    return count;
}

// The queue delays nothing in this model: an order enqueued behind others is still carried out at
// once. Orders stay queued until a later one clears them, and the front one is what GoToPos and
// Teleport send again.
void AI::UnitGroupAIModel::AddOrder(const Order& order) {
    std::deque<Order>& orders = m_queue.Orders();
    if (!order.enqueue) orders.clear();
    if (order.pushFront) orders.push_front(order);
    else orders.push_back(order);
    CarryOut(order);
}

ISerializable* AI::UnitGroupAIModel::GetSerializedGroup() const { return m_group; }

// Orders sent with offsets reach ground units alone; the remaining types go through
// SendOrderToUnits with the delay they came with.
void AI::UnitGroupAIModel::CarryOut(const Order& order) {
    if (!m_group) return;
    Order copy = order;
    switch (order.type) {
        case Order::GOTO_POS:
        case Order::GOTO_FORMATION_POS:
        case Order::TACTICAL_GROUP_RETREAT:
            copy.maxDelay = m_group->GetMaxDelay();
            m_group->SendOrderWithOffsets(copy);
            return;
        case Order::TELEPORT:
            // Without a delay the members' starts are not staggered.
            copy.maxDelay = 0;
            m_group->SendOrderWithOffsets(copy);
            return;
        default:
            m_group->SendOrderToUnits(copy);
            return;
    }
}

void RTSUnitGroup::SetOrder(const AI::Order& order) {
    if (m_formation) {
        m_formation->SetOrder(order);
        return;
    }
    std::vector<C_RTSBaseUnit*> ground;
    for (const Member& member : m_terrain)
        if (C_RTSBaseUnit* unit = Resolve(member)) ground.push_back(unit);
    // The lone unit gets the order unshifted and with its own delay. The group's model does not
    // see it, so its queue stays as it was.
    if (ground.size() == 1) {
        SetUnitOrder(ground.front(), order);
        return;
    }
    if (ground.empty() && GetAirUnitIds().empty() && GetNavalUnitIds().empty()) return;
    // Has to come before AddOrder, because the least model sends the order with the offsets
    // straight away.
    if (!ground.empty() && m_changed) RefreshGroup();
    if (m_aiModel) m_aiModel->AddOrder(order);
}

std::int32_t RTSUnitGroup::GetMaxDelay() const { return OrderDelayFor(static_cast<int>(GetTerrainUnitIds().size())); }

// With the fallback values, 5 units give 5 x 150 = 750, while 20 units give 3000 and are capped at
// 2000.
std::int32_t RTSUnitGroup::OrderDelayFor(int count) {
    if (count < 2) return 0;
    float perUnit = 150.0f, most = 2000.0f;
    if (RTSObjectManager::IsCreated()) {
        const CRTSConstantsLoader& constants = RTSObjectManager::GetInstancePtr()->GetConstants();
        perUnit = constants.GetOrWarn("DELAY_PER_GROUP_ELEMENT_FOR_GOAL", perUnit);
        most = constants.GetOrWarn("MAX_DELAY_FOR_GOAL", most);
    }
    // Unsigned whole milliseconds in the table; a bad value counts as none.
    const auto whole = [](float v) { return std::isfinite(v) && v > 0.0f ? static_cast<std::int64_t>(v) : 0; };
    // Each value is cut to a whole number before multiplying, so 150.9 for 4 units gives 600, not
    // 603. The product is 64-bit so that it cannot overflow before the cap applies. A cap that is
    // negative or not finite makes the delay 0.
    return static_cast<std::int32_t>(std::min<std::int64_t>(whole(perUnit) * count, whole(most)));
}

// Uses the offsets as they stand, so callers refresh first where members may have changed. An
// order to x 100, z 50 with an offset of -5 and 3 sends the unit to 95, 53; the order's y is kept.
void RTSUnitGroup::SendOrderWithOffsets(const AI::Order& order) {
    for (const Member& member : m_terrain) {
        C_RTSBaseUnit* unit = Resolve(member);
        if (!unit) continue;
        // A fresh copy for each unit, otherwise the offsets would add up from one member to the
        // next.
        AI::Order copy = order;
        copy.pos3D.x += member.offset.x;
        copy.pos3D.z += member.offset.z;
        SetUnitOrder(unit, copy);
    }
}

bool RTSUnitGroup::SendFrontOrder(std::int32_t maxDelay) {
    const AI::Order* front = m_aiModel ? m_aiModel->GetFrontOrder() : nullptr;
    if (!front) return false;
    // Works on a copy, so the queued order keeps its own delay and started flag, and it stays at
    // the front. The units receive it marked as not yet started.
    AI::Order copy = *front;
    copy.maxDelay = maxDelay;
    copy.started = false;
    SendOrderWithOffsets(copy);
    return true;
}

bool RTSUnitGroup::Retreat() {
    if (!g_retreatCells || !m_army) return false;
    const std::vector<RetreatCell> cells = g_retreatCells(m_army->GetId());
    if (cells.empty()) return false;
    // A group whose members changed since the last refresh has a stale centre and offsets: the
    // distances would be measured from the wrong point and every member sent to one spot.
    if (m_changed) RefreshGroup();
    // A negative table value would let the group "retreat" onto itself.
    const float nearest = std::max(0.0f, GroupConstant("MIN_DISTANCE_TACTICAL_RETREAT", 0.0f));
    constexpr float kFarthest = 150.0f;
    // Stands in when no cell lies within the distance band.
    const RetreatCell* chosen = &cells.front();
    for (const RetreatCell& cell : cells) {
        // The half aims at the middle of the cell: cell 12 is measured to, and later ordered to,
        // 12.5.
        const float dx = static_cast<float>(cell.x) + 0.5f - m_centre.x;
        const float dz = static_cast<float>(cell.z) + 0.5f - m_centre.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // Cells come with the lowest enemy influence first, so the first one in the band wins, not
        // the nearest. With a minimum of 30 and cells at 20, 200, 80 and 40, the one at 80 is
        // chosen.
        if (d > nearest && d <= kFarthest) {
            chosen = &cell;
            break;
        }
    }
    AI::Order order(AI::Order::TACTICAL_GROUP_RETREAT);
    order.pos3D = {static_cast<float>(chosen->x) + 0.5f, 0.0f, static_cast<float>(chosen->z) + 0.5f};
    order.maxDelay = GetMaxDelay();
    // Sent straight to the units rather than through SetOrder, so neither the model's queue nor
    // the formation records the retreat.
    SendOrderWithOffsets(order);
    return true;
}

// Writes out only on success, which lets UpdateCenter pass m_centre itself and keep the last
// centre when no ground unit is left.
bool RTSUnitGroup::ComputeCenter(vector3<float>* out) const {
    vector3<float> sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    for (const Member& member : m_terrain)
        if (const C_RTSBaseUnit* unit = Resolve(member)) sum += unit->GetPositionVector(), ++count;
    if (count == 0 || !out) return false;
    *out = sum * (1.0f / static_cast<float>(count));
    return true;
}

// Works from the stored offsets, not from positions, so the intended shape survives even if the
// units have strayed. Offsets of -6, 0 and 6 that lose the -6 have a mean of 3 and become -3 and
// 3.
void RTSUnitGroup::RecentreOffsets() {
    vector3<float> sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    for (const Member& member : m_terrain)
        if (Resolve(member)) sum += member.offset, ++count;
    if (count == 0) return;
    const vector3<float> mean = sum * (1.0f / static_cast<float>(count));
    for (Member& member : m_terrain)
        if (Resolve(member)) member.offset -= mean;
}

bool RTSUnitGroup::HasGoals() const {
    return (m_aiModel && m_aiModel->HasGoals()) || (m_formation && m_formation->HasGoals());
}

// A new group holds frame 0 while the counter starts at 1, so its first Update steps it even if
// UpdateAllGroups has not run yet.
void RTSUnitGroup::StepModelOnce() {
    if (m_steppedFrame == g_groupFrame) return;
    UpdateAI();
}

void RTSUnitGroup::Update() {
    // Only the centre follows the units here. The offsets keep the shape of the last refresh
    // instead of taking on the units' drift.
    UpdateCenter();
    StepModelOnce();
}

void RTSUnitGroup::RemoveUnit(C_RTSBaseUnit* unit) {
    if (!unit) return;
    const int unitClass = unit->GetUnitClass();
    // Removing by id sets m_changed for a ground unit, and the next order would then rebuild the
    // offsets from current positions. Putting the old flag back keeps the re-centred places, while
    // a group that was already stale stays so.
    const bool wasChanged = m_changed;
    RemoveUnit(unit->GetId());
    if (unitClass == UNIT_CLASS_INFANTRY || unitClass == UNIT_CLASS_VEHICLE) {
        // The rest keep their places: re-centred at once rather than recomputed later.
        RecentreOffsets();
        m_changed = wasChanged;
    }
}

bool RTSUnitGroup::GoToPos() { return SendFrontOrder(GetMaxDelay()); }

bool RTSUnitGroup::Teleport() { return SendFrontOrder(0); }

bool RTSUnitGroup::UpdateCenter() { return ComputeCenter(&m_centre); }

// Does not resolve the handle, so a unit that is gone but still listed gives its last offset. Zero
// may also be the true offset of a member at the centre.
vector3<float> RTSUnitGroup::GetMemberOffset(int unitId) const {
    for (const Member& member : m_terrain)
        if (member.unit.id == unitId) return member.offset;
    return {0.0f, 0.0f, 0.0f};
}

bool RTSUnitGroup::ContainsUnit(const C_RTSBaseUnit* unit) const {
    if (!unit) return false;
    const int unitClass = unit->GetUnitClass();
    // Any other class is looked for among the ships, matching the default case in AddUnit.
    const std::vector<Member>& list = unitClass == UNIT_CLASS_INFANTRY || unitClass == UNIT_CLASS_VEHICLE ? m_terrain
                                      : unitClass == UNIT_CLASS_AIR                                        ? m_air
                                                                                                           : m_naval;
    return std::any_of(list.begin(), list.end(), [unit](const Member& m) { return m.unit.Refers(unit); });
}

// With equal counts and each unit listed once, looking one way is enough: units 1 and 2 against 1
// and 3 fail at unit 2.
bool RTSUnitGroup::HasSameUnits(const RTSUnitGroup& other) const {
    if (GetUnitCount() != other.GetUnitCount()) return false;
    for (const std::vector<Member>* list : {&m_terrain, &m_air, &m_naval})
        for (const Member& member : *list)
            if (const C_RTSBaseUnit* unit = Resolve(member); unit && !other.ContainsUnit(unit)) return false;
    return true;
}

// Builds a new list so that generals keep their link to the group, while the other ground units
// are told to forget it. Entries whose unit is gone are left out too.
void RTSUnitGroup::RemoveAllButGenerals() {
    std::vector<Member> kept;
    for (const Member& member : m_terrain) {
        C_RTSBaseUnit* unit = Resolve(member);
        if (!unit) continue;
        if (unit->GetUnitType() == UNIT_TYPE_GENERAL) {
            kept.push_back(member);
            continue;
        }
        if (C_RTSTerrainUnit* terrain = GroupTerrainUnit(unit)) terrain->RemoveGroup(this);
    }
    m_terrain = std::move(kept);
    m_air.clear();
    m_naval.clear();
    // The generals still carry offsets measured from the centre of the larger group, so these have
    // to be worked out again.
    m_changed = true;
}

// A member whose unit is gone counts as selected, so it cannot hold the answer at false.
// GetAllSelected returns the result of the last call here, not the present state.
bool RTSUnitGroup::AreAllUnitsSelected() {
    m_allSelected = std::all_of(m_terrain.begin(), m_terrain.end(), [](const Member& member) {
        const C_RTSBaseUnit* unit = Resolve(member);
        return !unit || unit->IsSelected();
    });
    return m_allSelected;
}
