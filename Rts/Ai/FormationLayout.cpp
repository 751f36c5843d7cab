/*
 * Arranges a group of units into the levels of a formation description and turns the result to new
 * facings. Build sorts the units into levels by type, lets each level generate its slots behind
 * the one before, centres the whole on the reference point and matches units to slots. Slots are
 * offsets from that reference. The flat lists of offsets and footprints run level by level, which
 * lets Rotate hand each level its own stretch. The level list is owned here until TakeLevels
 * passes it on.
 */
#include "Rts/Ai/FormationLayout.h"

#include <cmath>

#include "Comun/Geometry.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/FormationServices.h"
#include "Rts/PathFinder.h"
#include "Services/Log.h"

namespace AI {
namespace {
// How far a turned slot may move to find passable ground, in cells.
constexpr std::int32_t kPlaceRadius = 20;
}  // namespace

vector3<float> FormationFacing(const vector3<float>& direction) {
    const float length = direction.Length();
    // The negated comparison also catches NaN, for which any such test is false. A zero, NaN or
    // infinite length would otherwise spoil the slots computed from the facing.
    if (!(length >= 0.00001f) || !std::isfinite(length)) return {0.0f, 0.0f, 1.0f};
    return direction / length;
}

float FormationTurn(float angle) {
    // fmod keeps the sign of its input, so a negative angle still needs one full turn added: -pi/2
    // becomes 3*pi/2.
    if (std::fabs(angle) > geometry::TWO_PI) angle = std::fmod(angle, geometry::TWO_PI);
    if (angle < 0.0f) angle += geometry::TWO_PI;
    // A tiny negative angle plus a full turn can round to the full turn itself, which lies outside
    // the range and means no turn.
    if (angle >= geometry::TWO_PI) angle = 0.0f;
    return angle;
}

FormationLayout::~FormationLayout() { DeleteLevels(); }

void FormationLayout::DeleteLevels() {
    if (m_levels == nullptr) return;
    for (FormationLevel& level : *m_levels) level.Clear();
    delete m_levels;
    m_levels = nullptr;
}

void FormationLayout::SetPlacement(const vector3<float>& reference, const vector3<float>& facing) {
    m_reference = reference;
    m_facing = FormationFacing(facing);
    // PlaceRotated measures a turn from this angle, so it has to change together with m_facing.
    m_facingAngle = VectorAngleY(m_facing);
}

void FormationLayout::Build(const FormationInfo* description, const std::vector<C_RTSTerrainUnit*>& units,
                            const vector3<float>& reference, const vector3<float>& facing) {
    const std::size_t n = units.size();
    // The previous layout stays as it was, placement included.
    if (n == 0) return;
    m_description = description;
    m_slotOffsets.clear();
    m_slotOffsets.reserve(n);
    m_footprints.clear();
    m_footprints.reserve(n);
    m_placedSlots.assign(n, vector3<float>{});
    SetPlacement(reference, facing);

    const std::size_t levelCount = description ? description->GetLevelCount() : 0;
    // The list is null before the first Build and after TakeLevels. Otherwise it is reused, and
    // each level is cleared below because GenerateSlots appends to the slots it finds.
    if (m_levels == nullptr) m_levels = new std::vector<FormationLevel>();
    m_levels->resize(levelCount);
    for (std::size_t i = 0; i < levelCount; ++i) {
        (*m_levels)[i].Clear();
        (*m_levels)[i].Init(static_cast<int>(i), description);
    }

    IFormationUnits* access = FormationServices::Units();
    for (C_RTSTerrainUnit* unit : units) {
        if (unit == nullptr || description == nullptr) continue;
        const std::int32_t type = access->GetType(unit);
        if (description->IsExcludedType(type)) continue;
        const int level = description->GetLevelForType(type);
        if (level < 0) {
            // The description forgot the type: the unit stays out of the levels, as an excluded one.
            ZR_LOG(LOG_LEVEL_ERROR, "AI::FormationLayout::Build",
                   "Unit type %d has no level in formation %s: the unit is left out.", type,
                   description->GetName().c_str());
            continue;
        }
        (*m_levels)[static_cast<std::size_t>(level)].AddUnit(unit);
    }
    // Footprints in slot order: level by level.
    for (const FormationLevel& level : *m_levels) {
        // PlaceRotated pairs m_footprints[i] with m_slotOffsets[i], so this loop must follow the
        // same level order as CollectSlots.
        for (C_RTSTerrainUnit* unit : level.GetUnits()) m_footprints.push_back(access->GetFootprint(unit));
    }

    // Runs once all units are in, since a level's spacing depends on its largest unit, and before
    // the offsets are collected, since it ends by shifting the slots.
    GenerateLevelSlots();

    for (FormationLevel& level : *m_levels) {
        level.CollectSlots(&m_slotOffsets);
        level.AssignSlots(m_reference, true);
    }
    m_shownSlots = m_slotOffsets;
}

float FormationLayout::GetMaxRowWidth() const {
    float width = 0.0f;
    if (m_levels == nullptr) return width;
    for (const FormationLevel& level : *m_levels) width = std::max(width, level.GetRowWidth());
    return width;
}

void FormationLayout::GenerateLevelSlots() {
    if (m_levels == nullptr) return;
    // All levels fill the width of the widest one, so a level of small units can put more of them
    // in a row than its own ratio asks for.
    const float width = GetMaxRowWidth();
    vector3<float> centre{};
    int lastLaidOut = -1;
    const std::size_t count = m_levels->size();
    for (std::size_t i = 0; i < count; ++i) {
        FormationLevel& level = (*m_levels)[i];
        if (level.GetUnitCount() > 0) {
            level.GenerateSlots(&centre, m_facing, width);
            lastLaidOut = static_cast<int>(i);
        }
        // The gap comes from the last level that has units, and is added only when the next one
        // has some. With level 0 (gap 4) filled, level 1 (gap 6) empty and level 2 filled, levels
        // 0 and 2 stand 4 apart.
        if (i + 1 < count && lastLaidOut >= 0 && (*m_levels)[i + 1].GetUnitCount() > 0 && m_description) {
            const float gap = m_description->GetLevel(static_cast<std::size_t>(lastLaidOut)).GetDistanceToNextLevel();
            centre = centre - m_facing * gap;
        }
    }
    m_depth = centre.Length();
    // The centre now lies on the last row. Facing (0, 0, 1) with two single-row levels 4 apart
    // leaves it at z = -4, so the shift of +2 puts the rows at z = 2 and z = -2.
    const vector3<float> shift = centre * -0.5f;
    for (FormationLevel& level : *m_levels) level.TranslateSlots(shift);
}

bool FormationLayout::PlaceRotated(const vector3<float>& facing) {
    const vector3<float> to = FormationFacing(facing);
    const float turn = FormationTurn(VectorAngleY(to) - m_facingAngle);
    IFormationPaths* paths = FormationServices::Paths();
    std::vector<vector3<float>> placed;
    placed.reserve(m_slotOffsets.size());
    for (std::size_t i = 0; i < m_slotOffsets.size(); ++i) {
        vector3<float> slot = m_slotOffsets[i];
        // A slot on the reference point has no heading and stays put when turned.
        if (slot.x != 0.0f || slot.z != 0.0f) {
            const float heading = VectorAngleY(vector3<float>{slot.x, 0.0f, slot.z});
            const float r = std::sqrt(slot.x * slot.x + slot.z * slot.z);
            slot = {std::sin(turn + heading) * r, slot.y, std::cos(turn + heading) * r};
        }
        const vector3<float> world = m_reference + slot;
        const T_MpPto cell{static_cast<std::int32_t>(world.x), static_cast<std::int32_t>(world.z)};
        const std::int32_t footprint = i < m_footprints.size() ? m_footprints[i] : 1;
        if (!paths->IsAreaPassable(cell, footprint)) {
            T_MpPto found{};
            // Nothing has been stored yet, so a failed turn leaves the layout unchanged.
            if (!paths->FindNearestPassableCell(cell, footprint, kPlaceRadius, &found)) return false;
            slot.x = static_cast<float>(found.x) + 0.5f - m_reference.x;
            // The half moves the slot to the middle of the cell: a reference x of 10 and a found
            // cell x of 12 give an offset of 2.5.
            slot.z = static_cast<float>(found.z) + 0.5f - m_reference.z;
        }
        placed.push_back(slot);
    }
    m_placedSlots = placed;
    m_shownSlots = placed;
    m_facing = to;
    m_facingAngle = VectorAngleY(to);
    return true;
}

bool FormationLayout::Rotate(const vector3<float>& facing) {
    const float turn = FormationTurn(VectorAngleY(FormationFacing(facing)) - m_facingAngle);
    if (turn < 0.00001f) return true;
    if (!PlaceRotated(facing)) return false;
    if (m_levels == nullptr) return true;
    std::size_t first = 0;
    for (FormationLevel& level : *m_levels) {
        level.CopySlots(m_placedSlots, first);
        // Each level holds as many slots as units, so the unit counts mark where its stretch of
        // the list begins. The arrival order from Build is kept, but units pick their nearest
        // slots anew.
        level.AssignSlots(m_reference, false);
        first += level.GetUnitCount();
    }
    return true;
}

// The caller has to delete the list. A Rotate after this still updates the offsets and the facing,
// but no level.
std::vector<FormationLevel>* FormationLayout::TakeLevels() {
    std::vector<FormationLevel>* levels = m_levels;
    m_levels = nullptr;
    return levels;
}

}  // namespace AI
