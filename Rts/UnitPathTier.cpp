/*
 * Carries a ground unit's path state through an archive. A UnitPathTier copies the unit's fields
 * when built; the writer shortens its path to the sending limit and serializes it, while the
 * reader fills it from the stream and applies it only after the whole message has been read. The
 * path is a pointer shared with the unit, so the tier must track which of the two gives it back to
 * the path finder.
 */
#include "Rts/UnitPathTier.h"

#include <algorithm>
#include <limits>

#include "Comun/MathDescriptors.h"
#include "Platform/Net/BitStream.h"
#include "Rts/Mapa.h"
#include "Rts/PathDescriptor.h"
#include "Rts/TerrainUnit.h"
#include "Serialization/ArchiveMessage.h"
#include "Serialization/Coder.h"
#include "Services/Log.h"

namespace {

// After the members: what the unit would index with the values read must fit.
class CTierCheck final : public IMemberDescriptor<UnitPathTier> {
public:
    // Nothing is written to the tier here; a bad index marks the archive as failed. For a path of
    // 12 cells, 0 to 11 pass and 12 fails; with no path only the signed 32-bit limit applies,
    // since ApplyToUnit casts to that type.
    void Unserialize(UnitPathTier& tier, CSerializer& archive) const override {
        if (archive.Failed()) return;
        if (tier.waypointIndex > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            archive.Fail("a waypoint index beyond any path");
        else if (tier.path && tier.waypointIndex >= tier.path->cells.size())
            archive.Fail("a waypoint index past the end of its path");
    }
    using IMemberDescriptor<UnitPathTier>::Serialize;
    using IMemberDescriptor<UnitPathTier>::Unserialize;
};

}  // namespace

ZR_CLASS_DESCRIPTION(UnitPathTier) {
    SetClassName("UnitPathTier");
    // Yields a reference to the pointer itself, so that reading can put another path in the tier.
    AddMemberAt<T_CellPath*>(+[](UnitPathTier& tier) -> T_CellPath*& { return tier.path; },
                             std::make_unique<CPathMPDescriptor>());
    AddMember(&UnitPathTier::finalAngle);
    AddMember(&UnitPathTier::pathPending);
    AddMember(&UnitPathTier::movementGoalPending);
    AddMember(&UnitPathTier::targetCell);
    AddMember(&UnitPathTier::pathLength);
    AddMember(&UnitPathTier::waypointIndex);
    AddMember(&UnitPathTier::waypointCell);
    AddMember(&UnitPathTier::pathEndCell);
    AddMember(&UnitPathTier::waypointPosition);
    AddMember(&UnitPathTier::destinationCell);
    // Must stay last: it compares the index with the path, so both have to be read by then.
    AddMemberDescriptor(std::make_unique<CTierCheck>());
}

// The path is not copied, only pointed to. A negative waypoint index becomes 0, as the tier's
// field is unsigned.
UnitPathTier::UnitPathTier(C_RTSTerrainUnit& owner)
    : unit(&owner),
      path(owner.path),
      finalAngle(owner.arrivalHeading),
      pathPending(owner.movePending),
      movementGoalPending(owner.movementGoalPushed),
      targetCell(owner.requestedCell),
      pathLength(owner.pathLength),
      waypointIndex(static_cast<std::uint32_t>(std::max(owner.waypointIndex, 0))),
      waypointCell(owner.nextCell),
      pathEndCell(owner.destinationCell),
      waypointPosition(owner.nextPoint),
      destinationCell(owner.goalCell) {}

UnitPathTier::~UnitPathTier() {
    // Gives back only a path the unit does not hold: a shortened stretch, or one read but never
    // applied. After ApplyToUnit both pointers are equal and the unit keeps it.
    if (path && path != unit->path) RTSPathFinder::Get()->GivePath(path);
}

void UnitPathTier::LimitPathForSending() {
    if (!path || path->cells.size() <= CPathMPDescriptor::kMaxPoints) return;
    const std::size_t size = path->cells.size();
    // Starts at the current waypoint, or earlier if fewer points than the limit would remain. Were
    // the limit 100, a path of 250 at waypoint 40 would send points 40 to 139, and at waypoint 200
    // points 150 to 249.
    const std::size_t from = std::min<std::size_t>(waypointIndex, size - CPathMPDescriptor::kMaxPoints);
    ZR_LOG(LOG_LEVEL_WARNING, "UnitPathTier::LimitPathForSending",
           "Path of %zu points sent as its %u points from point %zu", size, CPathMPDescriptor::kMaxPoints, from);
    T_CellPath* stretch = RTSPathFinder::Get()->TakePath();
    // The cells are copied before the old path may go back to the finder below, as these iterators
    // point into it.
    const auto first = path->cells.begin() + static_cast<std::ptrdiff_t>(from);
    stretch->cells.assign(first, first + CPathMPDescriptor::kMaxPoints);
    // A stretch taken earlier (a second call) goes back; the unit's own path stays with the unit.
    if (path != unit->path) RTSPathFinder::Get()->GivePath(path);
    path = stretch;
    // Keeps the index on the same cell: waypoint 200 in a stretch starting at 150 becomes 50.
    waypointIndex -= static_cast<std::uint32_t>(from);
}

void UnitPathTier::ApplyToUnit() {
    C_RTSTerrainUnit& owner = *unit;
    // With the same path on both sides, ReleasePath would give up the very path about to be kept.
    // Otherwise the unit lets go of its old path and takes over the tier's, which may be null.
    if (owner.path != path) {
        owner.ReleasePath();
        owner.path = path;
    }
    owner.arrivalHeading = finalAngle;
    owner.movePending = pathPending;
    owner.movementGoalPushed = movementGoalPending;
    owner.requestedCell = targetCell;
    owner.pathLength = pathLength;
    owner.waypointIndex = static_cast<std::int32_t>(waypointIndex);
    owner.nextCell = waypointCell;
    owner.destinationCell = pathEndCell;
    owner.nextPoint = waypointPosition;
    owner.goalCell = destinationCell;
    // The unit arrives by its destination point, which a found path sets from its last cell.
    if (path) {
        // destinationPoint is not among the tier's members, so it is worked out here from the end
        // cell; without a path it keeps its old value.
        float p[3];
        C_Mapa::GetInstancePtr()->CellToWorld({pathEndCell.x, pathEndCell.z}, true, p);
        owner.destinationPoint = {p[0], p[1], p[2]};
    }
}

bool WriteUnitPathUpdate(C_RTSTerrainUnit& unit, CSerializer& archive, ICoder& coder) {
    UnitPathTier tier(unit);
    // Changes only the tier: the unit keeps its full path and index, and the stretch goes back
    // when the tier is destroyed.
    tier.LimitPathForSending();
    return archive.WriteObject(coder, tier);
}

bool ReadUnitPathUpdate(C_RTSTerrainUnit& unit, CSerializer& archive, BitStream& stream) {
    // Starts from the unit's present state. On a failed read ApplyToUnit is not reached, and the
    // destructor returns any path that was read.
    UnitPathTier tier(unit);
    CBitCoder coder(stream);
    // A message cut inside the archive's end marker still reads: its end is checked apart.
    if (!archive.ReadObject(coder, tier) || !ReadArchiveMessageEnd(stream)) return false;
    tier.ApplyToUnit();
    return true;
}
