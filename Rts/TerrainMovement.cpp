// How a ground unit gets where its model sends it: the free destination cell, the ticketed path
// request, the waypoints, and giving way to the units in its way.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitNetwork.h"
#include "Rts/TerrainWorld.h"

namespace {

// The result is squared, which spares the root. Compare it with squared limits only, as the
// callers do with the arrival radius.
float HorizontalDistance2(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

vector3<float> CellCentre(T_MpPto c, bool withHeight) {
    float p[3];
    C_Mapa::GetInstancePtr()->CellToWorld({c.x, c.z}, withHeight, p);
    return {p[0], p[1], p[2]};
}

// Floor, not a plain cast, so that -0.5 falls in cell -1 and not in cell 0. One cell is one world
// unit wide. The input must be finite, which the public move methods check first.
T_MpPto CellAt(const vector3<float>& p) {
    return {static_cast<std::int32_t>(std::floor(p.x)), static_cast<std::int32_t>(std::floor(p.z))};
}

float CellDistance2(T_MpPto a, T_MpPto b) {
    const float dx = static_cast<float>(a.x - b.x), dz = static_cast<float>(a.z - b.z);
    return dx * dx + dz * dz;
}

// Crosses: the segments a0-a1 and b0-b1 on the ground plane.
bool SegmentsCross(const vector3<float>& a0, const vector3<float>& a1, const vector3<float>& b0,
                   const vector3<float>& b1) {
    // The sign tells on which side of the line p-q the point r lies; zero means on the line.
    const auto side = [](const vector3<float>& p, const vector3<float>& q, const vector3<float>& r) {
        return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x);
    };
    const float d1 = side(b0, b1, a0), d2 = side(b0, b1, a1), d3 = side(a0, a1, b0), d4 = side(a0, a1, b1);
    // Each segment must have its ends on different sides of the other. For (0,0)-(2,2) and
    // (0,2)-(2,0) the sides are -4, 4, 4 and -4, so they cross. Zero counts as the negative side,
    // so segments on one line do not cross.
    return ((d1 > 0.0f) != (d2 > 0.0f)) && ((d3 > 0.0f) != (d4 > 0.0f));
}

}  // namespace

// ---- Primitives

bool C_RTSTerrainUnit::FindFreeCell(T_MpPto target, int radius, T_MpPto* out) const {
    // The asked cell is tried first and kept if the whole footprint fits; the search around it
    // runs only after that. A cell off the map fails at once, a radius of zero or less allows no
    // other cell, and out is written only on success.
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    if (!map->IsValidCell(target.x, target.z)) return false;
    const C_Mapa::T_Footprint f = GetFootprint();
    if (map->IsAreaPassable(target.x, target.z, f, false, this, false)) {
        *out = target;
        return true;
    }
    if (radius <= 0) return false;
    C_Mapa::T_Cell found;
    if (!map->FindNearestPassableCell({target.x, target.z}, f, radius, &found, false)) return false;
    *out = {found.x, found.z};
    return true;
}

bool C_RTSTerrainUnit::StartMoveTo(T_MpPto target, int radius, float arrival) {
    // A target equal to the unit's own cell skips the free cell test. The next PathRequestStep
    // then finds cell equal to requestedCell and reports arrival without asking for a path.
    requestedCell = target;
    if (!(target == cell)) {
        T_MpPto free;
        if (!FindFreeCell(target, radius, &free)) return false;
        requestedCell = free;
    }
    // goalCell keeps the cell that was asked for, while requestedCell may be a free one near it.
    // MoveToPoint compares later orders with goalCell, and WaypointStep uses it to tell whether
    // the unit ended exactly where it was sent.
    goalCell = target;
    movePending = true;
    straightWalk = false;
    arrivalHeading = arrival;
    LeaveRetreatState();
    return true;
}

bool C_RTSTerrainUnit::MoveToPoint(const vector3<float>& point, float stopDistance, int radius, float arrival) {
    // NaN and infinity are turned away before CellAt casts them to integers.
    if (!std::isfinite(point.x) || !std::isfinite(point.z) || !std::isfinite(stopDistance)) return false;
    vector3<float> p = point;
    if (stopDistance != 0.0f) {
        const float dx = m_position.x - p.x, dz = m_position.z - p.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        // The point is drawn back along the line to the unit. With the unit at x 0, the point at x
        // 10 and a stop distance of 3, the walk ends at x 7. A unit standing on the point has no
        // direction to draw back along, so the point stays.
        if (length > 0.0f) {
            p.x += dx / length * stopDistance;
            p.z += dz / length * stopDistance;
        }
    }
    const T_MpPto c = CellAt(p);
    // Cleared before the first return, so that after a false result moveKeptWay tells "already
    // going there" from "nothing to do" or "refused".
    moveKeptWay = false;
    if (c == cell) return false;
    // Already on the way there, or a far unit that keeps its path for a goal that moved less than
    // ten cells: nothing new starts, but the unit is going where it was asked.
    if ((c == goalCell && IsOnTheMove()) ||
        (path && C_Mapa::GetInstancePtr()->IsValidCell(c.x, c.z) && CellDistance2(cell, c) > 900.0f &&
         CellDistance2(goalCell, c) < 100.0f)) {
        moveKeptWay = true;
        return false;
    }
    // The unit is not on the move but its last goal was this same cell, for instance because it
    // ended beside it. It does not set off again for it; StopMovement clears goalCell, so after a
    // stop the same order starts a walk.
    if (c == goalCell) return false;
    return StartMoveTo(c, radius, arrival);
}

bool C_RTSTerrainUnit::MoveToUnit(C_RTSBaseUnit* unit, float stopDistance, int radius, float arrival) {
    if (!unit) return false;
    if (unit->IsTerrainUnit()) {
        const TF_RTSUnit* r = unit->GetRecord();
        const C_Mapa* map = C_Mapa::GetInstancePtr();
        const vector3<float>& p = unit->GetPositionVector();
        C_Mapa::T_Footprint f = GetFootprint();
        // A cell around the target from which this unit reaches it.
        C_Mapa::T_Cell found;
        // The search reaches one cell past the target's size: a dimc of 3 gives radius 4, a
        // missing record gives 2. If nothing is passable there, the walk is aimed at the target's
        // own position and the radius of the move decides.
        const int around = std::max(1, r ? r->dimc : 1);
        if (map->FindNearestPassableCell({static_cast<int>(p.x), static_cast<int>(p.z)}, f, around + 1, &found, false))
            return MoveToPoint(CellCentre({found.x, found.z}, false), stopDistance, radius, arrival);
    }
    return MoveToPoint(unit->GetPositionVector(), stopDistance, radius, arrival);
}

bool C_RTSTerrainUnit::MoveToCell(T_MpPto target, float stopDistance, int radius, float arrival) {
    return MoveToPoint(CellCentre(target, false), stopDistance, radius, arrival);
}

bool C_RTSTerrainUnit::GetValidDest(vector3<float>* point) const {
    if (!point || !std::isfinite(point->x) || !std::isfinite(point->z)) return false;
    const T_MpPto c = CellAt(*point);
    T_MpPto free;
    // On failure the point is left untouched, which GetValidFormationDest relies on only to
    // replace it.
    if (!FindFreeCell(c, kFreeCellRadius, &free)) return false;
    // In a free cell the exact x and z are kept and only the height is corrected; otherwise the
    // point moves to the centre of the free cell found.
    if (free == c)
        point->y = C_Mapa::GetInstancePtr()->GetTerrainHeight(point->x, point->z);
    else
        *point = CellCentre(free, true);
    return true;
}

bool C_RTSTerrainUnit::GetValidFormationDest(vector3<float>* point) const {
    // The formation's own position is the second choice. If that fails too, the point already
    // holds the formation's position, so callers must not use it after a false.
    if (GetValidDest(point)) return true;
    if (!IsMarchingInFormation()) return false;
    *point = formation->GetPosition();
    return GetValidDest(point);
}

void C_RTSTerrainUnit::StopMovement() {
    // A client leaves its movement state to the server, and this return comes before any field
    // changes.
    if (IsClient()) return;
    straightWalk = false;
    // The ticket is given back before its number is dropped, since the finder could not be told
    // afterwards.
    if (pathRequest >= 0) RTSPathFinder::Get()->CancelTicket(pathRequest);
    pathRequest = -1;
    // A walk asked for but not yet given its path stops too, or it would set off next step.
    movePending = false;
    // Next cell and destination fall back to where the unit stands, so nothing that reads them
    // still aims at the old way. No event is posted: callers that count the stop as an arrival
    // post kEventAtDest themselves.
    nextCell = destinationCell = cell;
    nextPoint = destinationPoint = m_position;
    goalCell = {0, 0};
    waiting = false;
    ReleasePath();
    waypointIndex = 0;
    // In a formation the length and progress stay, because AdoptPath carries the walked share into
    // the next path and GetFormationSpeed measures the unit's lead by them.
    if (!IsMarchingInFormation()) pathLength = pathProgress = 0.0f;
    speed = 0.0f;
}

void C_RTSTerrainUnit::ReleasePath() {
    // Paths are borrowed from the finder with TakePath and must go back through here. The null
    // left behind is what the other units read as "standing".
    if (path) RTSPathFinder::Get()->GivePath(path);
    path = nullptr;
}

bool C_RTSTerrainUnit::WantsToMove() const {
    if (!HasAIModel()) return false;
    // A walk that is ordered but has no path yet counts as wanting to move. Without it, units
    // behind would take this one for an idle blocker during the ticket wait and order it aside.
    if (movePending) return true;
    return IsTopGoalMovement();
}

float C_RTSTerrainUnit::GetRemainingPathLength() const {
    if (!path) return 0.0f;
    return path->GetLength(static_cast<std::size_t>(std::max(0, waypointIndex))) + HorizontalDistance2(m_position, nextPoint);
}

void C_RTSTerrainUnit::ApplyArrivalHeading() {
    // kNoNumber means no heading was asked for, and the wanted heading then stays as it is.
    if (arrivalHeading != kNoNumber && std::isfinite(arrivalHeading)) {
        // fmod keeps the sign, so a negative rest is lifted by a full turn: -1.0 becomes about
        // 5.28. The result lies between 0 and a full turn.
        float h = std::fmod(arrivalHeading, kTwoPi);
        if (h < 0.0f) h += kTwoPi;
        wantedHeading = h;
    }
}

// ---- The path request and the waypoints

void C_RTSTerrainUnit::AdoptPath(const std::vector<T_MpPto>& cells) {
    // The old length is read before it is overwritten below. The cells must not be empty, since
    // back() is used; both callers check that first.
    const float oldLength = pathLength;
    ReleasePath();
    path = RTSPathFinder::Get()->TakePath();
    path->cells = cells;
    requestedCell = cells.back();
    pathLength = path->GetLength();
    // In a formation the part already walked is added to the new path. With an old length of 100,
    // progress 0.4 and a new path of 80, pathLength becomes 120 and the progress is kept, so a new
    // path does not make the unit look like one just starting.
    if (IsMarchingInFormation() && oldLength > 0.0f)
        pathLength += pathProgress * oldLength;
    else
        pathProgress = 0.0f;
    destinationCell = cells.back();
    destinationPoint = CellCentre(destinationCell, true);
    // The first cell that is not the unit's own: a unit off its cell's centre does not step back.
    waypointIndex = 0;
    // The loop stops at the last cell at the latest, so a path of one cell still has a valid
    // waypoint.
    while (static_cast<std::size_t>(waypointIndex) + 1 < cells.size() && cells[static_cast<std::size_t>(waypointIndex)] == cell)
        ++waypointIndex;
    nextCell = cells[static_cast<std::size_t>(waypointIndex)];
    nextPoint = CellCentre(nextCell, true);
}

void C_RTSTerrainUnit::PathRequestStep() {
    if (IsClient()) return;
    IRTSPathFinder* finder = RTSPathFinder::Get();
    // Tested before any ticket is asked for: a unit pushed or ordered onto its cell needs no
    // search, and a ticket still open is cancelled so that it is not left with the finder.
    if (cell == requestedCell) {
        ApplyArrivalHeading();
        PostMovementEvent(kEventAtDest, true);
        movePending = movementGoalPushed = false;
        if (pathRequest >= 0) finder->CancelTicket(pathRequest);
        pathRequest = -1;
        return;
    }
    // The request spans several steps: the first takes a ticket, a later one redeems it, and only
    // then do waypoints exist.
    if (pathRequest < 0) {
        pathRequest = finder->RequestTicket();
        ticketWaited = false;
        return;
    }
    // Ready the frame after the request: the finder's frame, or this unit's next step when the
    // unit is run outside the manager's frame. A scheduling search is always waited for.
    if (!finder->IsTicketReady(pathRequest) && (!ticketWaited || finder->SchedulesTickets())) {
        ticketWaited = true;
        return;
    }
    const bool hadPath = path != nullptr;
    // The old path goes back before the search, so a failed search leaves the unit without a path.
    ReleasePath();
    const bool found = finder->FindPath(pathRequest, cell, requestedCell, GetFootprint(), this, &pathCells);
    // The ticket is spent and the wish to move answered whether or not a path was found; otherwise
    // the next step would ask again without end.
    movePending = movementGoalPushed = false;
    pathRequest = -1;
    if (!found || pathCells.empty()) {
        (void)hadPath;
        // Clients are told of the lost path as well, before the model hears of it.
        TellPathToClients();
        PostMovementEvent(kEventNoPath, false);
        return;
    }
    AdoptPath(pathCells);
    TellPathToClients();
    PostMovementEvent(kEventStartingMovement, false);
}

void C_RTSTerrainUnit::WaypointStep() {
    const float a2 = ArrivalRadius2();
    // Needs a path, because the cells are read further down. The destination is tested before the
    // next waypoint, so reaching the end closes the walk even with waypoints left over.
    if (HorizontalDistance2(m_position, destinationPoint) < a2) {
        LeaveRetreatState();
        ReleasePath();
        pathProgress = 1.0f;
        pathLength = 0.0f;
        speed = 0.0f;
        ApplyArrivalHeading();
        TellPathToClients();
        // The flag is false when the unit ended on a substitute cell and not on the one asked for.
        PostMovementEvent(kEventAtDest, destinationCell == goalCell);
        return;
    }
    const bool last = static_cast<std::size_t>(waypointIndex) + 1 >= path->cells.size();
    // Waypoints on the way are passed more loosely than the end: three times the squared radius is
    // about 1.7 times the distance. This lets the unit turn early and not brake at each cell. At
    // most one waypoint is passed per call.
    if (!last && HorizontalDistance2(m_position, nextPoint) < 3.0f * a2) {
        ++waypointIndex;
        nextCell = path->cells[static_cast<std::size_t>(waypointIndex)];
        nextPoint = CellCentre(nextCell, true);
        TellPathToClients();
    }
}

void C_RTSTerrainUnit::TellPathToClients() const {
    // Only a server sends; in any other role the call does nothing.
    if (RTSUnitNetwork::IsServer()) RTSUnitNetwork::Network().SendUpdatedPath(GetId());
}

// ---- Giving way

C_RTSTerrainUnit* C_RTSTerrainUnit::InFrontOnCell(int x, int z, float dirX, float dirZ) const {
    const T_MapCell* mapCell = C_Mapa::GetInstancePtr()->GetCell(x, z);
    // The cell's unit flag spares the walk through its objects. dirX and dirZ must be a unit
    // vector along this unit's way.
    if (!mapCell || !mapCell->Has(mapcell::kUnit)) return nullptr;
    for (CRTSBaseObject* object : mapCell->objects) {
        auto* other = dynamic_cast<C_RTSTerrainUnit*>(object);
        if (!other || other == this) continue;
        // A unit sharing the cell but standing behind is no blocker: two soldiers in one cell
        // would otherwise each wait on the other.
        const float along = (other->m_position.x - m_position.x) * dirX + (other->m_position.z - m_position.z) * dirZ;
        if (along > 0.0f) return other;
    }
    return nullptr;
}

bool C_RTSTerrainUnit::GoesFirstPast(const C_RTSTerrainUnit& blocker, float dirX, float dirZ) const {
    // Only two units going the same way that each wait on the other: the one further on goes.
    if (blocker.blockerId != GetId() || !blocker.path) return false;
    float bx = blocker.nextPoint.x - blocker.m_position.x, bz = blocker.nextPoint.z - blocker.m_position.z;
    const float length = std::sqrt(bx * bx + bz * bz);
    // A blocker practically on its next point has no direction to compare, so this unit goes
    // first.
    if (length < 1e-5f) return true;
    bx /= length, bz /= length;
    const float dx = blocker.m_position.x - m_position.x, dz = blocker.m_position.z - m_position.z;
    // How far each has the other in front: the smaller one is ahead.
    const float mine = dx * dirX + dz * dirZ, theirs = -dx * bx - dz * bz;
    if (mine != theirs) return mine < theirs;
    // With equal distances the lower id goes. Both units come to opposite answers, so exactly one
    // of them moves.
    return GetId() < blocker.GetId();
}

bool C_RTSTerrainUnit::FollowsInFile(const C_RTSTerrainUnit& blocker, float r) const {
    // A file needs a friend of the same army heading roughly the same way, with a path and not
    // already giving way. GiveWayStep uses this to hold back a new path.
    if (r > kHeadOnAngle || blocker.GetArmyId() != GetArmyId() || !blocker.path || blocker.IsDestroyed() ||
        blocker.givingWay)
        return false;
    // The friend walks, or waits in turn behind someone of his own.
    return blocker.speed > 0.0f || blocker.blockerId >= 0;
}

void C_RTSTerrainUnit::SetGivingWay(bool on, std::uint32_t now) {
    givingWay = on;
    // The time is renewed only when the flag is raised; step 12 of GiveWayStep drops a flag more
    // than a second old.
    if (on) giveWayTime = now;
}

bool C_RTSTerrainUnit::Replan(C_RTSTerrainUnit* blocker, bool blockerHitAhead) {
    (void)blockerHitAhead;
    const std::uint32_t now = Now();
    // At most one search per second for a unit, since GiveWayStep can ask at every step. The
    // unsigned subtraction stays right when the clock wraps round.
    if (now - lastRepathTime < 1000 || IsClient()) return false;
    // Turned away when the frame's searches are spent: asked again on a later call.
    if (!RTSPathFinder::Get()->AdmitDirectSearch(this)) return false;
    // Set only after the finder admits the search, so a unit turned away does not lose its second.
    lastRepathTime = now;
    // The unit takes itself off the map so that its own cells do not stand in the way of the
    // search. SetOnMap(true) must follow before any return.
    SetOnMap(false);
    std::vector<T_MpPto> cells;
    const bool found =
        RTSPathFinder::Get()->FindPathDirect(CellAt(m_position), destinationCell, GetFootprint(), this, &cells);
    SetOnMap(true);
    if (!found || cells.empty()) return false;
    float newLength = 0.0f;
    // The length is a sum of squared steps: a straight step adds 1, a diagonal one 2.
    for (std::size_t i = 1; i < cells.size(); ++i) newLength += CellDistance2(cells[i - 1], cells[i]);
    // A unit without a path takes whatever is found. Otherwise a detour is weighed against the old
    // way, except in the two deadlocks below.
    bool take = !path;
    // Two units that both give way and both stand still would stay so, hence any path is better.
    // The same holds behind a wreck that is no longer pending.
    if (!take && blocker && givingWay && blocker->givingWay && speed == 0.0f && blocker->speed == 0.0f) take = true;
    if (!take && blocker && blocker->IsDestroyed() && !blocker->wreckPending) take = true;
    if (!take) {
        const float old = GetRemainingPathLength();
        // A short way may grow by up to 10000, a long one by less than half. From 30000, a path of
        // 44000 is taken and one of 46000 refused.
        if (old <= 10000.0f)
            take = newLength - old <= 10000.0f;
        else
            take = newLength - old < old * 0.5f;
    }
    if (!take) return false;
    AdoptPath(cells);
    return true;
}

void C_RTSTerrainUnit::GiveWayStep() {
    if (!path) return;
    const std::uint32_t now = Now();
    const float dirX0 = nextPoint.x - m_position.x, dirZ0 = nextPoint.z - m_position.z;
    const float dirLength = std::sqrt(dirX0 * dirX0 + dirZ0 * dirZ0);
    // On its waypoint the unit has no direction, and the division below needs a length.
    if (dirLength < 1e-5f) return;
    const float dirX = dirX0 / dirLength, dirZ = dirZ0 / dirLength;
    // Angles here start at +z and grow towards +x, so a unit heading along +x has a theta of a
    // quarter turn. HeadingGap is given angles of this form.
    float theta = std::atan2(dirX, dirZ);
    if (theta < 0.0f) theta += kTwoPi;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const TF_RTSUnit* own = GetRecord();
    const float dimz = own ? own->dimz : 1.0f, dimx = own ? own->dimx : 1.0f;

    // 1. The first other unit along a probe.
    const auto probe = [&](float fromX, float fromZ, float toX, float toZ) -> C_RTSTerrainUnit* {
        C_RTSTerrainUnit* hit = nullptr;
        int visited = 0;
        C_Mapa::WalkLine(static_cast<int>(fromX), static_cast<int>(fromZ), static_cast<int>(toX), static_cast<int>(toZ),
                         [&](int x, int z) {
                             // Returning false ends the line walk. It stops after kProbeLength
                             // cells or at the first unit in front.
                             if (++visited > kProbeLength) return false;
                             hit = InFrontOnCell(x, z, dirX, dirZ);
                             return hit == nullptr;
                         });
        return hit;
    };
    C_RTSTerrainUnit* blocker = nullptr;
    bool ahead = false;
    const float reach = static_cast<float>(kProbeLength - 1);
    if (footprintInfantry) {
        // A soldier looks from his centre to his next waypoint and no further.
        blocker = probe(m_position.x, m_position.z, nextPoint.x, nextPoint.z);
        ahead = blocker != nullptr;
    } else {
        // A vehicle looks from the middle of its front edge, so its own length does not use up the
        // probe.
        const float fx = m_position.x + dirX * dimz * 0.5f, fz = m_position.z + dirZ * dimz * 0.5f;
        blocker = probe(fx, fz, fx + dirX * reach, fz + dirZ * reach);
        ahead = blocker != nullptr;
        if (!blocker) {
            // The side direction at theta +- pi/2.
            const float sx = dirZ, sz = -dirX;
            // The second and third lines start at the two front corners. A hit here leaves ahead
            // false: the unit is beside the way, is not treated as a moving blocker close ahead,
            // and may be asked to move in step 10.
            for (float s : {1.0f, -1.0f}) {
                const float cx = fx + sx * s * dimx * 0.5f, cz = fz + sz * s * dimx * 0.5f;
                blocker = probe(cx, cz, cx + dirX * reach, cz + dirZ * reach);
                if (blocker) break;
            }
        }
    }

    // 2. The nearest moving neighbour.
    C_RTSTerrainUnit* neighbour = nullptr;
    {
        std::vector<CRTSBaseObject*> around;
        map->GetUnitsInRadius(m_position.x, m_position.z, static_cast<int>(dimz) + 5, &around);
        float best = 0.0f;
        for (CRTSBaseObject* o : around) {
            C_RTSTerrainUnit* u = dynamic_cast<C_RTSTerrainUnit*>(o);
            // Crews, wrecks and units in states 6 and 8 are left out before distances are
            // compared, so they cannot hide a neighbour that counts.
            if (!u || u == this || u->IsCrew() || u->IsDestroyed() || u->GetState() == 6 || u->GetState() == 8) continue;
            const float d2 = HorizontalDistance2(m_position, u->m_position);
            // Equal distances go to the lower id, so the choice does not depend on the order of
            // the list.
            if (neighbour && (d2 > best || (d2 == best && u->GetId() > neighbour->GetId()))) continue;
            best = d2;
            neighbour = u;
        }
        if (neighbour) {
            const float limit = dimz + 5.0f;
            float bearing = std::atan2(neighbour->m_position.x - m_position.x, neighbour->m_position.z - m_position.z);
            if (bearing < 0.0f) bearing += kTwoPi;
            // Only the nearest is tested. If it stands, is too far off or lies to the side, there
            // is no neighbour at all; the next nearest is not tried.
            if (!neighbour->path || best > limit * limit || HeadingGap(bearing, theta) > kHeadOnAngle) neighbour = nullptr;
        }
    }

    // 3. Blocking episodes.
    if (blocker && blocker->GetId() != blockerId) {
        blockerId = blocker->GetId();
        blockedSince = now;
        waitIncrement = 4000 + GetRandomizer().GetRandomInt(0, 6000);
        nextRepathTime = now + waitIncrement;
    }
    // Forgetting the id makes the same unit count as a new episode if it blocks again.
    if (!blocker) blockerId = -1;
    if (!blocker && !neighbour) return;

    bool mustWait = false, replan = false;
    // r is the gap between the two headings. It stays 0, the same direction, when neither step 4
    // nor 5 applies, as with a moving blocker beside the way.
    float r = 0.0f;
    const auto directionOf = [](const C_RTSTerrainUnit* u) {
        float h = std::atan2(u->nextPoint.x - u->m_position.x, u->nextPoint.z - u->m_position.z);
        return h < 0.0f ? h + kTwoPi : h;
    };
    const float distNext2 = HorizontalDistance2(m_position, nextPoint);
    const auto collision = [](const C_RTSTerrainUnit* u) {
        return static_cast<float>(u->GetRecord() ? std::max(1, u->GetRecord()->dimc) : 1);
    };
    const C_Mapa::T_Footprint footprint = GetFootprint();
    if (blocker) {
        const float dBlock2 = HorizontalDistance2(m_position, blocker->m_position);
        // Both sizes together, doubled: a dimc of 1 against 3 gives 8, so a moving blocker farther
        // off than that is not waited for in this step.
        const float close = 2.0f * (collision(this) + collision(blocker));
        if (blocker->path && ahead && dBlock2 < close * close) {
            // 4. A moving blocker close ahead.
            r = HeadingGap(theta, directionOf(blocker));
            mustWait = true;
            if (r > kHeadOnAngle) {
                if (blocker->waiting) replan = true;
                // An oncoming unit that has a path but stands and does not want to move will not
                // clear the way. Waiting for it is pointless, so the unit checks whether it can
                // still reach its next cell.
                if (blocker->speed == 0.0f && !blocker->WantsToMove()) {
                    mustWait = false;
                    if (!footprintInfantry) {
                        // The next waypoint lies before the blocker. If it is the last one the
                        // unit stops here and reports an arrival that is not exact; if not, it
                        // goes on as long as its footprint fits there.
                        if (distNext2 < dBlock2) {
                            if (nextCell == destinationCell) {
                                StopMovement();
                                ApplyArrivalHeading();
                                PostMovementEvent(kEventAtDest, false);
                                return;
                            }
                            if (!map->IsAreaPassable(nextCell.x, nextCell.z, footprint, true, this, false)) replan = true;
                        } else {
                            replan = true;
                        }
                    } else {
                        const bool strictIn = map->IsCellPassable(nextCell.x, nextCell.z, true, this, false, true, false);
                        const bool looseIn = map->IsCellPassable(nextCell.x, nextCell.z, false, this, false, true, false);
                        const bool adjacent = std::abs(nextCell.x - cell.x) <= 1 && std::abs(nextCell.z - cell.z) <= 1;
                        // The soldier goes on when the strict test lets him in and the cell lies
                        // nearer than the blocker, or when the loose test does and the cell
                        // adjoins his own. Otherwise he plans again.
                        if (!((strictIn && dBlock2 > distNext2) || (looseIn && adjacent))) replan = true;
                    }
                }
            }
        } else if (!blocker->path) {
            // 5. A blocker standing.
            r = HeadingGap(theta, blocker->m_heading);
            // A unit about to move, or in interaction kind 4 or 6, is waited for. Step 10 leaves
            // the same units alone.
            if (blocker->WantsToMove() || blocker->interaction.kind == 4 || blocker->interaction.kind == 6) {
                mustWait = true;
            } else if (HorizontalDistance2(m_position, destinationPoint) <=
                       kBlockedArrivalRadius * kBlockedArrivalRadius) {
                // The last metres are held by someone who stays: stop beside him (rows closing up).
                StopMovement();
                ApplyArrivalHeading();
                PostMovementEvent(kEventAtDest, false);
                return;
            } else {
                const bool in = footprintInfantry
                                    ? map->IsCellPassable(nextCell.x, nextCell.z, false, this, false, true, false)
                                    : map->IsAreaPassable(nextCell.x, nextCell.z, footprint, false, this, false);
                // A soldier that ended up in the cell of a standing one steps out of it: the
                // other stays where he is, so waiting for him or planning again never frees the way.
                const bool sharesCell = footprintInfantry && CellAt(blocker->m_position) == cell;
                // The way is open if the next cell can be entered and lies no farther than the
                // blocker. In any other case the unit waits while it looks for a new path, so that
                // it does not push on meanwhile.
                if (!(in && (distNext2 <= dBlock2 || sharesCell))) {
                    replan = true;
                    mustWait = true;
                }
            }
        }
    }
    // 6. A moving neighbour crossing this unit's way.
    if (neighbour && HorizontalDistance2(m_position, neighbour->m_position) < distNext2 && !neighbour->waiting) {
        const auto line = [](const C_RTSTerrainUnit* u, vector3<float>* rear, vector3<float>* front) {
            const float h = std::atan2(u->nextPoint.x - u->m_position.x, u->nextPoint.z - u->m_position.z);
            const float ux = std::sin(h), uz = std::cos(h);
            // Each line runs from the unit's tail to 500 beyond its length. With a dimz of 4 it
            // goes from 2 behind to 504 ahead, so ways that meet far off count as crossing too.
            const float d = u->GetRecord() ? u->GetRecord()->dimz : 1.0f;
            *rear = {u->m_position.x - ux * 0.5f * d, 0.0f, u->m_position.z - uz * 0.5f * d};
            *front = {u->m_position.x + ux * (d + 500.0f), 0.0f, u->m_position.z + uz * (d + 500.0f)};
        };
        vector3<float> a0, a1, b0, b1;
        line(this, &a0, &a1);
        line(neighbour, &b0, &b1);
        const float dNeighbour2 = HorizontalDistance2(m_position, neighbour->m_position);
        const bool nearerThanBlocker = !blocker || dNeighbour2 < HorizontalDistance2(m_position, blocker->m_position);
        if (SegmentsCross(a0, a1, b0, b1)) {
            // The nearer of the two becomes the one to wait for, and the steps below judge by it.
            if (nearerThanBlocker) blocker = neighbour, blockerId = neighbour->GetId();
            r = HeadingGap(theta, directionOf(neighbour));
            mustWait = true;
        } else if (!footprintInfantry) {
            float bearing = std::atan2(neighbour->m_position.x - m_position.x, neighbour->m_position.z - m_position.z);
            // The lines do not cross, but a vehicle has width. At distance 5 and an angle of 0.3
            // the neighbour is about 1.48 to the side; a dimx of 4 covers 2 on each side, so the
            // vehicle waits.
            const float lateral = std::sqrt(dNeighbour2) * std::fabs(std::sin(bearing - theta));
            if (dimx * 0.5f > lateral) {
                if (nearerThanBlocker) blocker = neighbour, blockerId = neighbour->GetId();
                r = HeadingGap(theta, directionOf(neighbour));
                if (neighbour->waiting)
                    replan = true;
                else
                    mustWait = true;
            }
        }
    }
    // A neighbour that neither crosses nor is in the vehicle's width leaves nothing to wait for.
    if (!blocker) return;

    // Two units going the same way that wait on each other would wait for ever: the one further
    // on goes, the other waits for it.
    if (mustWait && r <= kHeadOnAngle && GoesFirstPast(*blocker, dirX, dirZ)) {
        mustWait = false;
        waiting = false;
    }

    // 7. Waiting.
    if (mustWait) {
        const float dBlock = std::sqrt(HorizontalDistance2(m_position, blocker->m_position));
        const float blockerDimz = blocker->GetRecord() ? blocker->GetRecord()->dimz : 1.0f;
        // For a unit on another course only the wanted speed drops to zero. The waiting flag is
        // raised only if the other does not wait already, so the two do not both hold it.
        if (r > kHeadOnAngle) {
            wantedSpeed = 0.0f;
            if (!blocker->waiting) {
                waiting = true;
                waitMs = kShortWaitMs;
                waitStart = now;
            }
        } else if (dBlock < (dimz + blockerDimz) * 0.5f + 2.0f) {
            speed = wantedSpeed = 0.0f;
            waiting = true;
            waitMs = kShortWaitMs;
            // Within an eighth of a turn the unit takes over the speed of the one in front,
            // provided both drive forwards or both backwards.
            waitStart = now;
        } else if (r < 0.7853982f && wantedSpeed > blocker->speed && (wantedSpeed >= 0.0f) == (blocker->speed >= 0.0f)) {
            wantedSpeed = blocker->speed;
        } else {
            // The rest slow down with the distance: at 18 half the wanted speed is left.
            wantedSpeed *= dBlock / 36.0f;
        }
    }
    // 8. Escalation.
    const float maxSpeed = GetMaxSpeed();
    // Behind a friend of a file the unit keeps its way: the file moves as its head does, and a new
    // path round the friends in front would send its tail to a far crossing.
    const bool inFile = FollowsInFile(*blocker, r);
    // Outside a file, waiting, a wreck or a slow unit in front are enough. After 30 seconds with
    // the same blocker a file no longer protects the old path either.
    const bool escalate = (!inFile && (mustWait || blocker->IsDestroyed() || blocker->speed < 0.75f * maxSpeed ||
                                       (wantedSpeed < maxSpeed && maxSpeed >= 0.8f * blocker->GetMaxSpeed()))) ||
                          now - blockedSince > 30000;
    if (escalate && now > nextRepathTime) {
        // Each new plan makes the next wait a third longer, up to the limit: 6000, 8000, 10666 ms.
        // A lasting jam thus costs fewer and fewer searches.
        waitIncrement = std::min<std::uint32_t>(waitIncrement + waitIncrement / 3, kMaxWaitIncrementMs);
        nextRepathTime = now + waitIncrement;
        replan = true;
    }
    // 9. Re-planning.
    bool newPath = false;
    // Replan can refuse, because of its own one second pause, the search budget or too long a
    // detour. The steps below then still deal with the blocker.
    if (replan) newPath = Replan(blocker, ahead);
    // 10. Asking a blocker met beside the way to move.
    bool asked = false;
    // Asked are only units with no path, no goals and no wish to move, so the order does not break
    // off anything the blocker is doing.
    if (!ahead && !newPath && !blocker->IsDestroyed() && !blocker->path && !blocker->WantsToMove() &&
        blocker->interaction.kind != 4 && blocker->interaction.kind != 6 && !blocker->HasGoals()) {
        // The same unit asked from the same spot within 3 seconds gets no second order, only the
        // giving way flag. Step 11 reads that flag after a longer block.
        const bool again = blocker->GetId() == askedUnitId && m_position == askedFrom && now - blockedSince <= 3000;
        if (!again) {
            // The index is held within the path, so the last cell is used when the waypoint has
            // run past it.
            const T_MpPto ahead1 = path ? path->cells[std::min(path->cells.size() - 1, static_cast<std::size_t>(waypointIndex))]
                                        : nextCell;
            const vector3<float> centre = CellCentre(ahead1, false);
            vector3<float> dir = centre - m_position;
            dir.y = 0.0f;
            const float length = std::sqrt(dir.x * dir.x + dir.z * dir.z);
            vector3<float> target = centre;
            if (length > 0.0f) {
                dir = dir * (1.0f / length);
                // The blocker is sent along the line from this unit to its waypoint, between 30
                // and 60 away. If the waypoint is 4 from the blocker, the target is 30 beyond the
                // blocker; between 30 and 60 the waypoint itself is used.
                const float fromBlocker = std::sqrt(HorizontalDistance2(centre, blocker->m_position));
                if (fromBlocker > 60.0f)
                    target = blocker->m_position + dir * 60.0f;
                else if (fromBlocker < 30.0f)
                    target = blocker->m_position + dir * 30.0f;
            }
            // A client gives no order but keeps the same notes, so its later steps run on the same
            // conditions.
            if (!IsClient()) SendGiveWayOrder(blocker, target);
            // Restarting the clock opens the 3 second window in which the order is not repeated.
            blockedSince = now;
            askedUnitId = blocker->GetId();
            askedFrom = m_position;
            asked = true;
        } else {
            blocker->SetGivingWay(true, now);
        }
    }
    if (asked) return;
    // 11. Giving way in turn.
    const bool blockerIdle = !blocker->IsDestroyed() && !blocker->path && !blocker->WantsToMove() &&
                             blocker->interaction.kind != 4 && blocker->interaction.kind != 6;
    // This unit yields if the blocker is idle or a settled wreck, or after 10 seconds if the
    // blocker gives way itself or waits head-on for this one. When both flags are up and both
    // stand still, Replan accepts any path found.
    const bool flagSelf = blockerIdle || (blocker->IsDestroyed() && !blocker->wreckPending) ||
                          (blocker->givingWay && now - blockedSince > 10000) ||
                          (blocker->blockerId == GetId() && now - blockedSince > 10000 && r > kHeadOnAngle);
    if (flagSelf) {
        SetGivingWay(true, now);
        return;
    }
    // 12. A stale flag of the blocker goes.
    if (blocker->givingWay && now - blocker->giveWayTime > 1000) blocker->givingWay = false;
}

// ---- Marching in formation

float C_RTSTerrainUnit::GetFormationSpeed(float ownLimit) const {
    // Without a formation the unit's own limit holds.
    if (!formation) return ownLimit;
    float s;
    float limit = ownLimit;
    if (formation->HasCommonSpeed()) {
        s = formation->GetSpeedLimit();
    } else {
        // The lead over the formation as a share of the way, positive when the unit is ahead.
        // Progress 0.6 against 0.5 on a length of 50000 gives d = 5000.
        const float c = std::clamp(pathProgress - formation->GetProgress(), -1.0f, 1.0f);
        const float d = pathLength * c;
        const float count = 3.0f * static_cast<float>(formation->GetUnitCount());
        const bool slowVehicle = !footprintInfantry && ownLimit <= formation->GetSpeedLimit();
        // The tolerance grows with the formation: 20 units give 3600, raised to 10000; 40 give
        // 14400; 100 give 90000, cut to 40000. It is never zero, so the divisions below hold.
        float e = std::clamp(count * count, 10000.0f, 40000.0f);
        if (slowVehicle) e *= 1.5f;
        float k;
        // A unit level with the formation or behind gets k of 5 or more and so catches up. Ahead,
        // k falls from 3 to 0 at the tolerance: d of 5000 against 10000 gives 1.5, two and a half
        // times the formation's speed before the limit is applied.
        if (d <= 0.0f) {
            k = (e - d) / e * 5.0f;
        } else if (d <= e) {
            k = (e - d) / e * 3.0f;
        } else {
            const float ratio = ReadConstant("FORMATION_RATIO_TO_BRAKE", 10000.0f);
            // Beyond the tolerance k turns negative and brakes. With a ratio of 40000, d of 20000
            // gives -0.5, half speed. A negative ratio switches the braking off, zero brakes in
            // full.
            k = ratio < 0.0f ? 0.0f : -std::min(ratio > 0.0f ? d / ratio : 1.0f, 1.0f);
        }
        if (slowVehicle) {
            // A slow vehicle may exceed its own limit by up to 40 percent to keep up, but not the
            // formation's: own 5 and formation 6 give 6, not 7.
            limit = std::min(1.4f * ownLimit, formation->GetSpeedLimit());
            s = (k + 1.0f) * formation->GetSpeedLimit();
        } else {
            s = (k + 1.0f) * formation->GetSpeed();
        }
    }
    // The floor is applied last and wins over both speed and limit. With a share of 0.3 and an own
    // limit of 10, a unit far ahead still moves at 3 and does not stop in the others' way.
    return std::max(ReadConstant("MIN_SPEED_PERCENTAGE", 0.3f) * ownLimit, std::min(s, limit));
}
