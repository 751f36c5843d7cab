/*
 * Lays the units of one formation level out in rows, matches them to slots and passes offsets,
 * orders and states on to them through FormationServices. Init comes first, then the units are
 * added, and then slots are generated or copied in, assigned and applied. The unit, slot and
 * unit-to-slot lists are tied together by index, so a change to one has to respect the others.
 * Slots are offsets from a reference point that callers supply, and the level itself does not
 * store it.
 */
#include "Rts/Ai/FormationLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Comun/Geometry.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/FormationServices.h"
#include "Services/GameTimer.h"

namespace AI {

float FormationArrivalTime(float distance, float maxSpeed) {
    // A unit that cannot move arrives last, yet still sorts among finite times.
    if (!(maxSpeed > 0.0f) || !std::isfinite(maxSpeed)) return std::numeric_limits<float>::max();
    const float time = distance / maxSpeed;
    // The distance may be NaN or the division may overflow. A NaN among the times would break the
    // ordering that the sort in AssignSlots relies on.
    return std::isfinite(time) ? time : std::numeric_limits<float>::max();
}

// Resets the extents but not the units, so it has to run before AddUnit: called later, it would
// leave units with a spacing of 0.
void FormationLevel::Init(int index, const FormationInfo* description) {
    m_index = index;
    m_description = description;
    m_widest = 0.0f;
    m_longest = 0.0f;
}

void FormationLevel::AddUnit(C_RTSTerrainUnit* unit) {
    m_units.push_back(unit);
    IFormationUnits* units = FormationServices::Units();
    // The largest unit sets the spacing for the whole level, so a single wide vehicle spreads all
    // the rows.
    m_widest = std::max(m_widest, units->GetWidth(unit));
    m_longest = std::max(m_longest, units->GetLength(unit));
}

std::uint32_t FormationLevel::GetFrontRowUnits() const {
    const std::uint32_t n = static_cast<std::uint32_t>(m_units.size());
    const float ratio = m_description ? m_description->GetUnitsPerRowRatio() : 0.0f;
    // Without a positive ratio the rows have no shape: one row holds every unit.
    if (!(ratio > 0.0f) || !std::isfinite(ratio)) return n;
    // Picks a row length so that units per row divided by rows comes near the ratio. 12 units at
    // ratio 3 give ceil(sqrt(4)) * 3 = 6, which makes two rows of 6.
    const double k = std::ceil(std::sqrt(static_cast<double>(n) / ratio)) * ratio;
    if (k >= static_cast<double>(n)) return n;
    // The fraction is cut off, which can leave 0: one unit at ratio 0.3 gives 2 * 0.3 = 0.6.
    // GenerateSlots raises such a row to one unit.
    return static_cast<std::uint32_t>(k);
}

float FormationLevel::GetRowWidth() const {
    const float factor = m_description ? m_description->GetInRowDistanceFactor() : 0.0f;
    return factor * m_widest * static_cast<float>(GetFrontRowUnits());
}

// Appends one slot per unit, front row first, and moves rowCentre back along the facing as it
// goes. The level must hold no slots beforehand, or it would end up with more slots than units.
void FormationLevel::GenerateSlots(vector3<float>* rowCentre, const vector3<float>& facing, float rowWidth) {
    const std::size_t n = m_units.size();
    if (n == 0 || m_description == nullptr) return;
    const float s = m_description->GetInRowDistanceFactor() * m_widest;
    const float t = m_description->GetBetweenRowsDistanceFactor() * m_longest;
    const float m = m_description->GetRandomFactor() * s;

    std::size_t perRow;
    if (s > 0.0f) {
        const float fit = rowWidth / s;
        // Comparing before the cast keeps a huge quotient from overflowing the integer. A width of
        // 18 at spacing 3 fits 6 units, so 10 units take two rows, of 6 and 4.
        perRow = fit >= static_cast<float>(n) ? n : static_cast<std::size_t>(std::max(fit, 0.0f));
        // A row narrower than one spacing still holds one unit.
        if (perRow == 0) perRow = 1;
    } else {
        // No spacing to divide the row by: the rows take the shape the ratio gives, so every
        // unit still gets a slot (they stand on one line along the facing's row).
        perRow = std::max<std::size_t>(GetFrontRowUnits(), 1);
    }
    const std::size_t rows = (n + perRow - 1) / perRow;

    // The facing turned a quarter turn on the ground gives the direction along the row: (0, 0, 1)
    // becomes (1, 0, 0).
    const vector3<float> e{facing.z, 0.0f, -facing.x};
    std::size_t generated = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t q = std::min(perRow, n - generated);
        const int half = static_cast<int>(q / 2);
        const bool even = (q % 2) == 0;
        // Keeps each row centred, a shorter last one too. Three units take j = -1..1, at -s, 0 and
        // s. Four take j = -1..2 and are shifted back by half a spacing, to -1.5s, -0.5s, 0.5s and
        // 1.5s.
        const int first = even ? -half + 1 : -half;
        const vector3<float> shift = even ? e * (s / 2.0f) : vector3<float>{};
        for (int j = first; j <= half; ++j) {
            // The jitter moves a slot only forwards or backwards, so the spacing along the row
            // stays exact.
            const float u = m_randomizer.GetRandomFloat(-m, m);
            m_slots.push_back(*rowCentre + e * (static_cast<float>(j) * s) - shift + facing * u);
        }
        generated += q;
        // After the last row the centre stays on it, so the caller adds only the gap between
        // levels.
        if (row + 1 < rows) *rowCentre = *rowCentre - facing * t;
    }
}

void FormationLevel::TranslateSlots(const vector3<float>& by) {
    for (vector3<float>& slot : m_slots) slot += by;
}

void FormationLevel::CollectSlots(std::vector<vector3<float>>* list) const {
    // Appends, so that calls on successive levels build one list in level order.
    list->insert(list->end(), m_slots.begin(), m_slots.end());
}

void FormationLevel::CollectUnits(std::vector<C_RTSTerrainUnit*>* list) const {
    list->insert(list->end(), m_units.begin(), m_units.end());
}

void FormationLevel::AssignSlots(const vector3<float>& reference, bool recomputeArrival) {
    if (m_units.empty()) return;
    IFormationUnits* units = FormationServices::Units();
    // A changed unit count forces a new order even when the caller asks to keep the old one, since
    // the stored entries would no longer match m_units.
    if (recomputeArrival || m_arrival.size() != m_units.size()) {
        m_arrival.clear();
        for (std::size_t i = 0; i < m_units.size(); ++i) {
            const float distance = (units->GetPos(m_units[i]) - reference).Length();
            m_arrival.push_back({m_units[i], static_cast<std::uint32_t>(i),
                                 FormationArrivalTime(distance, units->GetMaxSpeed(m_units[i]))});
        }
        // The unit that needs longest chooses first and gets the slot nearest to it. The stable
        // sort keeps units with equal times, such as several that cannot move, in the order they
        // were added.
        std::stable_sort(m_arrival.begin(), m_arrival.end(),
                         [](const UnitAndTime& a, const UnitAndTime& b) { return a.time > b.time; });
    }
    m_slotOfUnit.assign(m_units.size(), kNoSlot);
    std::vector<bool> taken(m_slots.size(), false);
    for (const UnitAndTime& entry : m_arrival) {
        const vector3<float> at = units->GetPos(entry.unit);
        std::uint32_t best = kNoSlot;
        float bestDistance = 0.0f;
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
            if (taken[slot]) continue;
            const float distance = (reference + m_slots[slot] - at).LengthSq();
            // Squared distances rank the same as real ones and save the root. On a tie the slot
            // with the lower index wins.
            if (best == kNoSlot || distance < bestDistance) {
                best = static_cast<std::uint32_t>(slot);
                bestDistance = distance;
            }
        }
        if (best == kNoSlot) continue;
        taken[best] = true;
        // The entries are sorted by time, so the stored index is needed to get back to the unit's
        // place in m_units.
        m_slotOfUnit[entry.index] = best;
    }
}

void FormationLevel::ApplySlots() {
    IFormationUnits* units = FormationServices::Units();
    for (std::size_t i = 0; i < m_units.size() && i < m_slotOfUnit.size(); ++i) {
        const std::uint32_t slot = m_slotOfUnit[i];
        // A unit without a valid slot keeps the offset it had.
        if (slot < m_slots.size()) units->SetSlotOffset(m_units[i], m_slots[slot]);
    }
}

void FormationLevel::CopySlots(const std::vector<vector3<float>>& list, std::size_t first) {
    const std::size_t n = m_units.size();
    m_slots.clear();
    // A list that ends early gives fewer slots than units, and AssignSlots then leaves the surplus
    // units without one.
    for (std::size_t i = 0; i < n && first + i < list.size(); ++i) m_slots.push_back(list[first + i]);
}

// Keeps the existing unit-to-slot match, so the new list must hold the slots in the same order as
// the old one.
void FormationLevel::CopySlotsAndApply(const std::vector<vector3<float>>& list, std::size_t first) {
    CopySlots(list, first);
    ApplySlots();
}

// The angle is relative to the present slots, and units keep their slot numbers. Unlike
// FormationLayout::PlaceRotated, this does not look at the ground.
void FormationLevel::Rotate(float angle) {
    for (vector3<float>& slot : m_slots) {
        if (slot.x == 0.0f && slot.y == 0.0f && slot.z == 0.0f) continue;
        const float heading = VectorAngleY(vector3<float>{slot.x, 0.0f, slot.z});
        const float r = std::sqrt(slot.x * slot.x + slot.z * slot.z);
        slot = {std::sin(angle + heading) * r, slot.y, std::cos(angle + heading) * r};
    }
    ApplySlots();
}

void FormationLevel::SetUnitsFormation(IRTSFormation* formation) {
    IFormationUnits* units = FormationServices::Units();
    for (C_RTSTerrainUnit* unit : m_units) {
        units->LeaveAllGroups(unit);
        units->SetFormation(unit, formation, m_index);
    }
}

bool FormationLevel::SendGotoFormationPos(const vector3<float>& reference, std::int32_t maxDelay, float orientation,
                                          bool fromPlayer) {
    const int context = GetTimeContext();
    // In these time contexts the units are put in place at once instead of walking there. The
    // result is false then, and true when walking orders were given.
    const bool teleport = context == 5 || context == 6 || context == 7;
    IFormationUnits* units = FormationServices::Units();
    for (C_RTSTerrainUnit* unit : m_units) {
        Order order(teleport ? Order::TELEPORT : Order::GOTO_FORMATION_POS);
        // Reads the offset held for the unit and not m_slots, so ApplySlots has to come before
        // this for new slots to count.
        order.pos3D = reference + units->GetSlotOffset(unit);
        order.maxDelay = maxDelay;
        order.number = orientation;
        order.fromPlayer = fromPlayer;
        units->SetOrder(unit, order);
    }
    return !teleport;
}

void FormationLevel::SetState(State state) {
    m_state = state;
    IFormationUnits* units = FormationServices::Units();
    for (C_RTSTerrainUnit* unit : m_units) {
        // Only a broken level lets its units act on their own, and only an assault makes them
        // offensive. A broken level therefore has a neutral stance.
        units->SetAutonomous(unit, state == BROKEN);
        units->SetStance(unit, state == ASSAULT ? STANCE_OFFENSIVE : STANCE_NEUTRAL);
    }
}

void FormationLevel::Clear() {
    m_widest = 0.0f;
    m_longest = 0.0f;
    // Swapping with an empty vector also gives back the memory, which clear() would keep. The
    // units themselves are not deleted, and the index, description and state stay.
    std::vector<C_RTSTerrainUnit*>().swap(m_units);
    std::vector<vector3<float>>().swap(m_slots);
    std::vector<std::uint32_t>().swap(m_slotOfUnit);
    std::vector<UnitAndTime>().swap(m_arrival);
}

}  // namespace AI
