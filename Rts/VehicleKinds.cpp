// Reconnaissance, supply and transport vehicles: wandering, refuelling and rearming the units
// around, and carrying soldiers (seats, damage shared with them, getting off in pairs).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/GeneralUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitStatus.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"

namespace {

// Voices of the local player's supply vehicle: fuel full, ammunition full.
constexpr int kSupplyFuelVoiceFirst = 714;
constexpr int kSupplyFuelVoiceLast = 715;
constexpr int kSupplyAmmoVoiceFirst = 718;
constexpr int kSupplyAmmoVoiceLast = 719;

// The unit that gets the event is also its subject; the other unit travels as the object and may
// be null.
void KindsPostEvent(C_RTSBaseUnit& to, int type, C_RTSBaseUnit* object) {
    AI::Event event(type, &to);
    event.object = object;
    to.PostEvent(event);
}

// Partners, passengers and generals are held as ids and looked up here at each use, so a unit that
// is gone has to be expected as null.
C_RTSBaseUnit* KindsUnit(int id) {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetUnit(id) : nullptr;
}

}  // namespace

// ---- Reconnaissance

T_MpPto C_RTSReconVehicleUnit::WanderCell(T_MpPto from, std::uint32_t first, std::uint32_t second) {
    // The span is odd, so the offset runs evenly from -kWanderCells to +kWanderCells. If that were
    // 3, the span would be 7 and a second number of 12 would give 12 % 7 - 3 = 2. The first number
    // moves z, the second x.
    const int span = 2 * kWanderCells + 1;
    return {from.x + static_cast<int>(second % static_cast<std::uint32_t>(span)) - kWanderCells,
            from.z + static_cast<int>(first % static_cast<std::uint32_t>(span)) - kWanderCells};
}

bool C_RTSReconVehicleUnit::RandomMovement() {
    // Two separate statements fix the order of the draws; as arguments of one call their order
    // would be open.
    const std::uint32_t first = GetRandomizer().GetRandomInt(0, 0xFFFFFFFFu);
    const std::uint32_t second = GetRandomizer().GetRandomInt(0, 0xFFFFFFFFu);
    const T_MpPto target = WanderCell(GetCell(), first, second);
    // The target is not checked beforehand. When no move can be started, NO_PATH is posted so that
    // the AI hears of it.
    if (MoveToCell(target, 0.0f, 30, kNoNumber)) return true;
    PostMovementEvent(AI::Event::NO_PATH, false);
    return false;
}

// ---- Supply

float C_RTSSupplyVehicleUnit::SupplyRate(float experience) {
    // Only whole hundreds of experience count: 250 gives level 2 and (2 + 2) * 0.5 * 5 = 10 per
    // second, while a beginner gives 5.
    const int level = static_cast<int>(experience * 0.01f);
    return (2.0f + static_cast<float>(level)) * 0.5f * 5.0f;
}

bool C_RTSSupplyVehicleUnit::IsUnsuppliable(const C_RTSBaseUnit& unit) {
    return unit.GetState() >= 6 && unit.GetState() <= 9;
}

// Starts supplying the unit named by the top goal; SupplyStep does the work over the next frames.
// If there is no such unit or the start fails, FINISHED_INTERACTION still goes out, possibly with
// a null object.
bool C_RTSSupplyVehicleUnit::SupplyUnit() {
    const AI::Goal* goal = TopGoal();
    C_RTSTerrainUnit* target = goal ? dynamic_cast<C_RTSTerrainUnit*>(goal->object.GetUnit()) : nullptr;
    const float reach = ReadConstant("MAX_DIST_SUPPLY", 10.0f);
    if (!target || !StartInteraction(VEHICLE_INTERACTION_SUPPLY, target, reach, reach)) {
        KindsPostEvent(*this, AI::Event::FINISHED_INTERACTION, target);
        return false;
    }
    return true;
}

void C_RTSSupplyVehicleUnit::Control(std::uint32_t elapsedMs) {
    C_RTSCarrierVehicleUnit::Control(elapsedMs);
    // The base class moves the vehicle first, so the range is tested from its new place.
    // Milliseconds become seconds here because the rate is per second.
    if (!IsDead()) SupplyStep(static_cast<float>(elapsedMs) * 0.001f);
}

void C_RTSSupplyVehicleUnit::SupplyStep(float frameSeconds) {
    if (interaction.kind != VEHICLE_INTERACTION_SUPPLY) return;
    C_RTSBaseUnit* target = KindsUnit(interaction.partner);
    // Both stocks must be full to end the work: a unit with full fuel and 40 ammunition is still
    // served.
    if (!target || target->IsDestroyed() || (target->GetFuel() >= 100.0f && target->GetAmmunition() >= 100.0f) ||
        IsUnsuppliable(*target)) {
        FinishInteraction();
        KindsPostEvent(*this, AI::Event::FINISHED_INTERACTION, target);
        return;
    }
    const vector3<float>& a = GetPositionVector();
    const vector3<float>& b = target->GetPositionVector();
    const float dx = a.x - b.x, dz = a.z - b.z;
    // The distance ignores height. Being too far off only posts an event; the interaction itself
    // stays open here. Written with a negation, the test also counts a NaN distance as out of
    // range.
    if (!(std::sqrt(dx * dx + dz * dz) < interaction.value)) {
        KindsPostEvent(*this, AI::Event::INTERACTION_OUT_OF_RANGE, target);
        return;
    }
    // Fuel and ammunition each get the whole amount, not a half: at 10 per second a frame of 0.02
    // s adds 0.2 to both.
    const float amount = SupplyRate(GetExperience()) * frameSeconds;
    if (target->GetFuel() < 100.0f) {
        target->AddFuel(amount);
        // Heard once per filling: a stock already at 100 does not enter this block again.
        if (target->GetFuel() >= 100.0f) RTSUnitSounds::PlayLocalVoice(*this, kSupplyFuelVoiceFirst, kSupplyFuelVoiceLast);
    }
    if (target->GetAmmunition() < 100.0f) {
        target->AddAmmo(amount);
        if (target->GetAmmunition() >= 100.0f)
            RTSUnitSounds::PlayLocalVoice(*this, kSupplyAmmoVoiceFirst, kSupplyAmmoVoiceLast);
    }
    // Counted once per step, whether one stock or both were filled: 5 per second earns 0.5
    // experience per second.
    AddExperience(amount * 0.1f);
}

void C_RTSSupplyVehicleUnit::ApproachInteraction() {
    const AI::Goal* goal = TopGoal();
    C_RTSBaseUnit* object = goal ? goal->object.GetUnit() : nullptr;
    // Only a goal marked with kSupplyGoalNumber is ended this way; other goals go on to the
    // carrier's approach even if their unit is in such a state.
    if (object && IsUnsuppliable(*object) && goal->number == static_cast<float>(kSupplyGoalNumber)) {
        KindsPostEvent(*this, AI::Event::FINISHED_INTERACTION, object);
        return;
    }
    C_RTSCarrierVehicleUnit::ApproachInteraction();
}

// Finds the nearest allied unit whose fuel or ammunition is below the share, 50 with the default
// factor of 0.5. It returns null if nobody needs anything.
C_RTSBaseUnit* C_RTSSupplyVehicleUnit::GetUnitForInteraction() const {
    const int reach = static_cast<int>(ReadConstant("MAX_RANGE_AUTO_SUPPLY", 30.0f));
    const float share = ReadConstant("AUTO_SUPPLY_FACTOR", 0.5f) * 100.0f;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const RTSArmy* army = GetArmy();
    const T_MpPto own = GetCell();
    C_RTSBaseUnit* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    std::vector<CRTSBaseObject*> found;
    // The search covers a square, not a circle: a reach of 30 means 61 by 61 cells, or 3721
    // lookups per call.
    for (int x = own.x - reach; x <= own.x + reach; ++x) {
        for (int z = own.z - reach; z <= own.z + reach; ++z) {
            const T_MapCell* cell = map->GetCell(x, z);
            if (!cell || !cell->Has(mapcell::kUnit)) continue;
            // Emptied for each cell, so units of earlier cells are not weighed again with this
            // cell's distance.
            found.clear();
            cell->GetUnits(&found);
            for (CRTSBaseObject* object : found) {
                C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object);
                if (!unit || unit == this || unit->IsDestroyed() || IsUnsuppliable(*unit)) continue;
                const bool allied = unit->GetArmyId() == GetArmyId() || (army && army->IsAlly(unit->GetArmyId()));
                if (!allied || (unit->GetFuel() >= share && unit->GetAmmunition() >= share)) continue;
                const float distance = C_Mapa::CellDistance({own.x, own.z}, {x, z});
                // With equal distances the unit found first stays.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = unit;
                }
            }
        }
    }
    return best;
}

// ---- Transport

bool C_RTSTransportVehicleUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                                     const T_UnitInitValues& values, CDynamicObject* master) {
    if (!C_RTSCarrierVehicleUnit::Init(id, model, record, position, values, master)) return false;
    // A battle without unit models, or a model without seat dummies, still carries passengers.
    m_seats.MeasureSeats(GetModel());
    if (m_seats.GetCapacity() == 0) m_seats.SetCapacity(kSeatsWithoutModel);
    m_seats.SetListener(this);
    // Control measures damage against this value, so it must hold the starting life before the
    // first frame.
    m_lastLife = GetLife();
    return true;
}

// A general already in command takes the newcomer under him. If the vehicle has none and the
// newcomer is a general, he takes over the vehicle, those already aboard and the hooked gun.
void C_RTSTransportVehicleUnit::OnPassengerSeated(int unitId, int seat) {
    (void)seat;
    C_RTSBaseUnit* passenger = KindsUnit(unitId);
    if (!passenger) return;
    if (C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(KindsUnit(GetGeneral()))) {
        if (general != passenger) general->AssignUnit(passenger);
    } else if (C_RTSGeneralUnit* seatedGeneral = RTSCasts::GetGeneralUnit(passenger)) {
        seatedGeneral->SetTransportId(GetId());
        AssignToGeneral(seatedGeneral);
    }
}

void C_RTSTransportVehicleUnit::OnSeatFreed(int unitId, int seat) {
    (void)seat;
    // Relies on the seat being free already when this is called; otherwise the last passenger
    // would still be counted and the event would not go out.
    if (m_seats.GetPassengerCount() == 0) KindsPostEvent(*this, AI::Event::UNITS_GOT_OFF, nullptr);
    if (RTSObjectManager::IsCreated())
        if (C_RTSBaseUnit* unit = KindsUnit(unitId)) RTSObjectManager::GetInstancePtr()->UnselectUnit(unit);
}

// Only units without a general, those with an id below 0, are handed over, so an existing command
// is not taken away. Anything that is not a general is ignored.
void C_RTSTransportVehicleUnit::AssignToGeneral(C_RTSBaseUnit* general) {
    C_RTSGeneralUnit* commander = RTSCasts::GetGeneralUnit(general);
    if (!commander) return;
    if (GetGeneral() < 0) commander->AssignUnit(this);
    for (int seat = CRTSTransportSeats::kFirstPassengerSeat; seat < m_seats.GetSeatCount(); ++seat) {
        C_RTSTerrainUnit* unit = dynamic_cast<C_RTSTerrainUnit*>(KindsUnit(m_seats.GetPassenger(seat)));
        if (unit && unit != commander && unit->GetGeneral() < 0) commander->AssignUnit(unit);
    }
    if (C_RTSStaticVehicleUnit* gun = GetHookedGun())
        if (gun->GetGeneral() < 0) commander->AssignUnit(gun);
}

// Covers a gun hooked up after the general took command; AssignToGeneral covers one that was there
// before.
void C_RTSTransportVehicleUnit::OnHookedGunChanged(bool hooked) {
    if (!hooked) return;
    C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(KindsUnit(GetGeneral()));
    C_RTSStaticVehicleUnit* gun = GetHookedGun();
    if (general && gun && gun->GetGeneral() < 0) general->AssignUnit(gun);
}

// The whole division lets two seats share a delay: with a step of 500, seats 0 and 1 wait 0, seats
// 2 and 3 wait 500, seats 4 and 5 wait 1000.
std::int32_t C_RTSTransportVehicleUnit::DropDelay(int seat, float delayStep) {
    return seat < 0 ? 0 : static_cast<std::int32_t>(static_cast<float>(seat / 2) * delayStep);
}

// Nobody is put out here: each occupant gets an order to leave, and his seat stays taken for now.
void C_RTSTransportVehicleUnit::GetOffUnits() {
    const float step = ReadConstant("TRANSPORT_DROP_DELAY", 500.0f);
    for (int seat = 0; seat < m_seats.GetSeatCount(); ++seat) {
        C_RTSBaseUnit* unit = KindsUnit(m_seats.GetPassenger(seat));
        if (!unit) continue;
        AI::Order order(AI::Order::GET_OFF_TRANSPORT);
        order.object = this;
        order.maxDelay = DropDelay(seat, step);
        order.enqueue = true;
        // The order goes to the head of the queue, so leaving comes before whatever the unit was
        // told earlier.
        order.pushFront = true;
        // The id is cleared only if it names this vehicle, so a link to another transport
        // survives.
        if (unit->GetUnitType() == UNIT_TYPE_GENERAL && unit->GetTransportId() == GetId()) unit->SetTransportId(-1);
        unit->SetOrder(order);
    }
}

void C_RTSTransportVehicleUnit::Control(std::uint32_t elapsedMs) {
    C_RTSCarrierVehicleUnit::Control(elapsedMs);
    const float life = GetLife();
    // The loss is a share of the life before it: from 80 to 60 is 0.25. Repairs give 0, and the
    // raised life becomes the base for the next loss.
    const float fraction = m_lastLife > 0.0f && life < m_lastLife ? (m_lastLife - life) / m_lastLife : 0.0f;
    m_lastLife = life;
    ControlPassengers(fraction, false);
}

bool C_RTSTransportVehicleUnit::Destroy(bool fromDamage) {
    if (!C_RTSCarrierVehicleUnit::Destroy(fromDamage)) return false;
    // Must come before ControlPassengers, which frees the seats; after that the general could no
    // longer be found through them.
    for (int seat = 0; seat < m_seats.GetSeatCount(); ++seat)
        if (C_RTSBaseUnit* unit = KindsUnit(m_seats.GetPassenger(seat)))
            if (unit->GetUnitType() == UNIT_TYPE_GENERAL && unit->GetTransportId() == GetId()) unit->SetTransportId(-1);
    ControlPassengers(0.0f, true);
    return true;
}

void C_RTSTransportVehicleUnit::ControlDead(std::uint32_t elapsedMs) {
    C_RTSCarrierVehicleUnit::ControlDead(elapsedMs);
    // Catches passengers still listed in a wreck.
    if (m_seats.GetPassengerCount() > 0) ControlPassengers(0.0f, true);
}

void C_RTSTransportVehicleUnit::ControlPassengers(float damageFraction, bool destroyed) {
    // Without the manager the lookups would all give null, and the loop below would take the
    // passengers for deleted and free their seats.
    if (!RTSObjectManager::IsCreated()) return;
    for (int seat = CRTSTransportSeats::kFirstPassengerSeat; seat < m_seats.GetSeatCount(); ++seat) {
        const int id = m_seats.GetPassenger(seat);
        C_RTSInfantryUnit* passenger = RTSCasts::GetInfantryUnit(KindsUnit(id));
        if (!passenger) {
            // A passenger deleted meanwhile frees his seat.
            if (id >= 0) m_seats.FreeSeat(seat);
            continue;
        }
        // The passenger takes his share of the damage before his seat is freed in a wreck.
        passenger->ControlAboard(damageFraction, destroyed);
        // His own step stops at the door: the ride keeps his AI thinking, so that he takes the
        // order to get off.
        if (!destroyed && passenger->GetState() == T_UnitStatus::ABOARD) passenger->UpdateAI(false);
        // A wreck keeps nobody.
        if (destroyed) m_seats.FreeSeat(seat);
    }
}

// Walks the vehicle's outline and picks the usable cell nearest to the passenger. The offset leads
// from the vehicle's position to the middle of that cell. When false is returned, neither output
// has been written.
bool C_RTSTransportVehicleUnit::FindDropCell(const C_RTSBaseUnit& passenger, T_MpPto* cell,
                                             vector3<float>* offset) const {
    const float halfLength = m_record ? m_record->dimz * 0.5f : 0.5f;
    const float halfWidth = m_record ? m_record->dimx * 0.5f : 0.5f;
    const float s = std::sin(GetHeading()), c = std::cos(GetHeading());
    const vector3<float>& p = GetPositionVector();
    const vector3<float>& from = passenger.GetPositionVector();
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const C_Mapa::T_Footprint footprint = GetFootprint();
    float best = std::numeric_limits<float>::max();
    bool found = false;
    // Every half metre along the outline (the corners included).
    const int alongSteps = std::max(1, static_cast<int>(std::ceil(halfLength * 4.0f)));
    // Four steps per unit of half width are two per unit of full width: a half width of 1.25 gives
    // 5 steps of 0.5.
    const int acrossSteps = std::max(1, static_cast<int>(std::ceil(halfWidth * 4.0f)));
    auto consider = [&](float side, float along) {
        // Turns the outline point by the heading: at heading 0 side runs along x and along runs
        // along z.
        const float wx = p.x + side * c + along * s;
        const float wz = p.z - side * s + along * c;
        const T_MpPto candidate{static_cast<int>(wx), static_cast<int>(wz)};
        const T_MapCell* mapCell = map->GetCell(candidate.x, candidate.z);
        if (!mapCell || !map->IsAreaPassable(candidate.x, candidate.z, footprint, false, this, true)) return;
        if (mapCell->Has(mapcell::kScenario)) return;
        std::vector<CRTSBaseObject*> units;
        mapCell->GetUnits(&units);
        for (CRTSBaseObject* object : units) {
            const C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object);
            if (!unit || unit == this) continue;
            const AI::UnitAIModel* ai = unit->GetAIModel();
            const bool moving = ai && ai->HasGoals() && AI::Goal::IsMovementGoal(ai->GetCurrentGoalType());
            // A unit on the move will clear the cell and one in state 9 does not count; anyone
            // else blocks it.
            if (unit->GetState() != 9 && !moving) return;
        }
        const float dx = wx - from.x, dz = wz - from.z;
        const float d2 = dx * dx + dz * dz;
        // With equal distances the earlier point stays, and front and rear are tried before the
        // sides.
        if (d2 < best) {
            best = d2;
            found = true;
            *cell = candidate;
            *offset = {static_cast<float>(candidate.x) + 0.5f - p.x, 0.0f, static_cast<float>(candidate.z) + 0.5f - p.z};
        }
    };
    for (int i = 0; i <= acrossSteps; ++i) {
        const float side = -halfWidth + 2.0f * halfWidth * static_cast<float>(i) / static_cast<float>(acrossSteps);
        consider(side, halfLength);
        consider(side, -halfLength);
    }
    // Starts at 1 and stops one short, since the corners were already tried by the loop above.
    for (int i = 1; i < alongSteps; ++i) {
        const float along = -halfLength + 2.0f * halfLength * static_cast<float>(i) / static_cast<float>(alongSteps);
        consider(-halfWidth, along);
        consider(halfWidth, along);
    }
    return found;
}

// Half of dimz straight back from the vehicle's position, at the vehicle's own height: at heading
// 0 only z becomes smaller. Without a record it is the position itself.
void C_RTSTransportVehicleUnit::GetRearPoint(vector3<float>* point) const {
    const float half = m_record ? m_record->dimz * 0.5f : 0.0f;
    const vector3<float>& p = GetPositionVector();
    *point = {p.x - std::sin(GetHeading()) * half, p.y, p.z - std::cos(GetHeading()) * half};
}

// Passengers are selected one by one through the manager, starting at kFirstPassengerSeat; empty
// or stale seats are passed over.
void C_RTSTransportVehicleUnit::SelectPassengers() {
    if (!RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (int seat = CRTSTransportSeats::kFirstPassengerSeat; seat < m_seats.GetSeatCount(); ++seat)
        if (C_RTSBaseUnit* unit = KindsUnit(m_seats.GetPassenger(seat))) manager->SelectUnit(unit, true, false, true);
}

// Goes through the same seats as SelectPassengers, so both treat the same group.
void C_RTSTransportVehicleUnit::UnselectPassengers() {
    if (!RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (int seat = CRTSTransportSeats::kFirstPassengerSeat; seat < m_seats.GetSeatCount(); ++seat)
        if (C_RTSBaseUnit* unit = KindsUnit(m_seats.GetPassenger(seat))) manager->UnselectUnit(unit);
}
