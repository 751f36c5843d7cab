// Where the armies of a battle start, the deployment area of the player's army, and the spreading
// of units around a start cell.
#include <algorithm>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "Comun/Geometry.h"
#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Rts/BattleUnits.h"
#include "Rts/CompoundGroup.h"
#include "Rts/Mapa.h"
#include "Rts/MapPointsManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitGroup.h"
#include "Services/Log.h"

namespace {

// Numbers as a default-formatted stream writes them, whatever the process locale.
std::string StartNumbers(std::initializer_list<float> values, const char* separator) {
    // The default precision is six significant digits: 1234.567 comes out as 1234.57.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    bool first = true;
    for (float v : values) {
        if (!first) out << separator;
        out << v;
        first = false;
    }
    return out.str();
}

// A boundary of the deployment area: the points v with n.v = c.
struct T_SetupLine {
    // Unit normal towards the enemy, with the map's z held in y. As its length is 1, n.v - c is
    // the signed distance from the line, positive on the enemy's side.
    vector2<float> n;
    float c;
};

// Slack for a corner that rounding puts slightly off a boundary it lies on.
constexpr float kOnLine = 1e-3f;

// The dividing lines of an army's deployment area, one towards each enemy start, and the army's
// own start; false when the army has no record.
bool SetupLines(const std::vector<T_BattleSide>& sides, int army, bool log, vector2<float>& p, std::vector<T_SetupLine>& lines) {
    const auto player = std::find_if(sides.begin(), sides.end(), [&](const T_BattleSide& s) { return s.army == army; });
    if (player == sides.end()) return false;
    p = vector2<float>{player->position.x, player->position.z};
    for (const T_BattleSide& s : sides) {
        // A record whose army is -1 counts as side 0 whatever its side field says; the others are
        // enemies when their sides differ.
        const bool enemy = s.army == -1 ? player->side != 0 : s.side != player->side;
        if (!enemy) continue;
        const vector2<float> e{s.position.x, s.position.z};
        const float d = (e - p).Length();
        // An enemy on the player's own start gives no direction to draw a line in.
        if (!(d > 0.0f)) {
            // Logged just when the area is built: IsInSetupArea runs through here for single
            // points and passes false.
            if (log) ZR_LOG(LOG_LEVEL_WARNING, "C_Mapa::BuildSetupArea", "El ejercito %d empieza en el mismo punto", s.army);
            continue;
        }
        const vector2<float> u = (e - p) * (1.0f / d);
        // The line crosses the segment between the two starts at a right angle, at this distance
        // from p.
        const vector2<float> m = p + u * C_Mapa::SetupLineDistance(d);
        lines.push_back({u, u.x * m.x + u.y * m.y});
    }
    return true;
}

}  // namespace

vector3<float> C_Mapa::GetMapCentre() const {
    return {static_cast<float>(m_sizeX) * 0.5f, 0.0f, static_cast<float>(m_sizeZ) * 0.5f};
}

// Turns the list of points by a random step r from 0 to 3 rather than mixing it freely. With four
// points and r = 1, point 0 lands in slot 1 and point 3 in slot 0. The step is returned, so the
// caller can tell which point a slot holds.
int C_Mapa::GetShuffledStartPoints(vector3<float> out[kStartPointCount]) const {
    const int r = static_cast<int>(GetGameRandomizer().Mix() & 3u);
    CRTSMapSpecialPointsManager* points = CRTSMapSpecialPointsManager::GetInstancePtr();
    for (int i = 0; i < kStartPointCount; ++i) {
        CRTSMapSpecialPointsManager::Point p{};
        vector3<float>& slot = out[(r + i) % kStartPointCount];
        if (points->GetStartPoint(i, &p)) {
            slot = {p[0], p[1], p[2]};
        } else {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::GetShuffledStartPoints", "Sin StartPoint de tipo %d: centro del mapa", i);
            // A missing point still fills its slot, so out is complete on return.
            slot = GetMapCentre();
        }
    }
    return r;
}

// Works in two passes, then settles the sides. Armies already standing somewhere claim the start
// point nearest to them first, and the others are dealt what is left, so a drawn army cannot take
// a point that a placed one stands at. The records keep the order of armies.
void C_Mapa::BuildSides(const std::vector<T_SideArmy>& armies, bool network, std::vector<T_BattleSide>* sides) const {
    sides->clear();
    // A network game draws nothing from the randomizer and uses step 0, so the same list of armies
    // gives the same starts.
    const int r = network ? 0 : static_cast<int>(GetGameRandomizer().Mix() & 3u);
    CRTSMapSpecialPointsManager* points = CRTSMapSpecialPointsManager::GetInstancePtr();
    bool exists[kStartPointCount] = {};
    vector3<float> at[kStartPointCount];
    for (int type = 0; type < kStartPointCount; ++type) {
        CRTSMapSpecialPointsManager::Point p{};
        // When the call fails, at holds a point that must not be used; exists guards the reads
        // below.
        exists[type] = points->GetStartPoint(type, &p);
        at[type] = {p[0], p[1], p[2]};
    }
    // The points armies already stand at are theirs: a drawn start would carry the map's lines,
    // laid out towards each other, off to wherever the draw sends them.
    bool taken[kStartPointCount] = {};
    // Start point claimed by each army in the first pass, -1 for none.
    std::vector<int> own(armies.size(), -1);
    for (std::size_t k = 0; k < armies.size() && k < static_cast<std::size_t>(kStartPointCount); ++k) {
        if (!armies[k].placed) continue;
        int best = -1;
        float bestDistance = 0.0f;
        for (int type = 0; type < kStartPointCount; ++type) {
            if (!exists[type] || taken[type]) continue;
            // Squared distance on the ground is enough to compare, and height is left out.
            const float dx = at[type].x - armies[k].standing.x, dz = at[type].z - armies[k].standing.z;
            const float d = dx * dx + dz * dz;
            // Strictly less, so a tie goes to the lower type. Armies choose in list order: one
            // further down gets the nearest point still free, even if it stands closer to a taken
            // one.
            if (best < 0 || d < bestDistance) best = type, bestDistance = d;
        }
        if (best >= 0) taken[best] = true, own[k] = best;
    }
    // Shared by all the armies, so the deal goes on where the last one stopped. With four points
    // and r = 1 the types come out as 0, 3, 2, 1, less those already taken.
    int next = kStartPointCount - 1;  // the end of the shuffled list
    for (std::size_t k = 0; k < armies.size(); ++k) {
        T_BattleSide record;
        record.army = armies[k].army;
        record.side = armies[k].side;
        int type = own[k];
        if (type < 0 && k < static_cast<std::size_t>(kStartPointCount)) {
            // The start points are handed out from the end of the shuffled list.
            for (; next >= 0 && type < 0; --next) {
                const int t = (r + next) % kStartPointCount;
                if (!taken[t]) type = t;
            }
            // Marked even if the map lacks this point: the army then goes to the centre and the
            // type is not dealt again.
            if (type >= 0) taken[type] = true;
        }
        // More armies than start points: the surplus ones share the map's centre.
        if (k >= static_cast<std::size_t>(kStartPointCount) || type < 0) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::BuildSides", "Ejercito %d mas alla del cuarto: centro del mapa", record.army);
            record.position = GetMapCentre();
        } else if (exists[type]) {
            record.position = at[type];
        } else {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::BuildSides", "Sin StartPoint de tipo %d para el ejercito %d: centro del mapa",
                   type, record.army);
            record.position = GetMapCentre();
        }
        sides->push_back(record);
    }
    if (sides->empty()) return;
    // The rest of the battle data needs a side 0. If no record has it, the first record's side is
    // renumbered along with its allies: sides 2, 1, 2 become 0, 1, 0.
    const bool hasDefender =
        std::any_of(sides->begin(), sides->end(), [](const T_BattleSide& s) { return s.side == 0; });
    if (!hasDefender) {
        // Copied before the loop, because the loop changes the first record itself.
        const int firstSide = sides->front().side;
        for (T_BattleSide& s : *sides)
            if (s.side == firstSide) s.side = 0;
    }
}

// The opposite point is the mean of the starts on the other sides: enemies at x = 100 and x = 300
// give 200. Records of side -1 do not count as enemies, and an army without enemies looks at the
// map's centre. Needs the final positions and sides from BuildSides.
void C_Mapa::ComputeOppositePoints(std::vector<T_BattleSide>* sides) const {
    for (T_BattleSide& s : *sides) {
        vector3<float> sum{};
        int count = 0;
        for (const T_BattleSide& o : *sides)
            if (o.side != s.side && o.side != -1) sum += o.position, ++count;
        s.opposite = count > 0 ? sum / static_cast<float>(count) : GetMapCentre();
    }
}

// Writes one line for each side, with its position and opposite point, so it has to run after both
// are set.
void C_Mapa::LogSides(const std::vector<T_BattleSide>& sides) {
    C_Log* log = C_Log::GetInstancePtr();
    log->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 2210, "C_Mapa::PlayerUnitsInitialSetup", "Side final ordering:");
    for (const T_BattleSide& s : sides) {
        const std::string line = "Nation: " + StartNumbers({static_cast<float>(s.army)}, "") +
                                 " Side: " + StartNumbers({static_cast<float>(s.side)}, "") + " Position: (" +
                                 StartNumbers({s.position.x, s.position.y, s.position.z}, ",") +
                                 ") Opposite point: (" +
                                 StartNumbers({s.opposite.x, s.opposite.y, s.opposite.z}, ",") + ")";
        log->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 2212, "C_Mapa::PlayerUnitsInitialSetup", "%s", line.c_str());
    }
}

namespace {

// The member group of the army's slot that carries the formation, with its slot; null without one.
std::shared_ptr<RTSCompoundGroup> MemberOfFormation(const RTSArmy& army, const IRTSGroupFormation* formation, int* slot) {
    // The formation is matched by its address, and the first slot that holds it wins; slot is
    // written only on a match.
    for (int i = 0; i < army.GetGroupSlots(); ++i)
        if (const RTSCompoundGroup* group = army.GetCompoundGroup(i))
            for (const auto& member : group->GetGroups())
                if (member && member->GetFormation() == formation) {
                    *slot = i;
                    return member;
                }
    return nullptr;
}

}  // namespace

// Sets up the opening of the battle in a fixed order: find where each army stands, give out start
// points, work out the opposite points, then line up the terrain units facing them. The order
// matters because the facing needs every side's final position. Both sides and playerNation are
// overwritten, and the formations made here are recorded for ReleaseSetupFormations.
void C_Mapa::PlayerUnitsInitialSetup(std::vector<T_BattleSide>* sides, int* playerNation) {
    m_setupFormations.clear();
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    std::vector<T_SideArmy> armies;
    for (const RTSArmy* army : manager->GetArmies()) {
        if (!army) continue;
        T_SideArmy entry{army->GetId(), army->GetFightingSide()};
        // Units the campaign handed over were spread round their nation's start point: that one.
        const CMANRTSBattleData::CNationData* handed = CMANRTSBattleData::GetInstancePtr()->GetNation(army->GetId());
        CRTSMapSpecialPointsManager::Point point{};
        if (handed && !handed->units.empty() &&
            CRTSMapSpecialPointsManager::GetInstancePtr()->GetStartPoint(handed->startPoint, &point)) {
            entry.placed = true;
            entry.standing = {point[0], point[1], point[2]};
            armies.push_back(entry);
            continue;
        }
        // standing counts the usable units, and spread is the largest x or z offset from the first
        // of them.
        int standing = 0;
        float spread = 0.0f;
        vector3<float> first{};
        for (int id : army->GetUnits()) {
            const C_RTSBaseUnit* unit = manager->GetUnit(id);
            if (!unit || unit->IsDestroyed() || !unit->IsOnMap() || !mapobject::IsTerrainUnit(unit)) continue;
            const vector3<float> p = unit->GetPositionVector();
            // Units of a menu battle wait off their ground until they are lined up here.
            if (p.x < 0.0f || p.z < 0.0f || p.x >= static_cast<float>(m_sizeX) || p.z >= static_cast<float>(m_sizeZ))
                continue;
            if (standing == 0) first = p;
            spread = std::max({spread, std::fabs(p.x - first.x), std::fabs(p.z - first.z)});
            // A sum for now; it becomes a mean once the army is known to be placed.
            entry.standing += p;
            ++standing;
        }
        // Units made on one spot (a menu battle's, to be lined up here) stand nowhere yet.
        if (standing == 1 || (standing > 1 && spread > 0.5f))
            entry.placed = true, entry.standing = entry.standing / static_cast<float>(standing);
        // An army that is not placed may carry a bare sum in standing, which does no harm as
        // BuildSides reads it only when placed is set.
        armies.push_back(entry);
    }
    BuildSides(armies, C_Config::GetInstancePtr()->NETCONNECT, sides);
    *playerNation = manager->GetPlayerArmyId();
    ComputeOppositePoints(sides);

    for (const T_BattleSide& s : *sides) {
        RTSArmy* army = manager->GetArmy(s.army);
        if (!army) continue;
        // The army's aircraft have their base here.
        army->SetPosition(s.position);
        // Direction the army faces, kept level. If the start and the opposite point coincide there
        // is none to normalise, and +z stands in.
        vector3<float> u = s.opposite - s.position;
        u.y = 0.0f;
        if (!u.SafeNormalize()) u = {0.0f, 0.0f, 1.0f};
        // Ships keep their naval points and aircraft their routes: only terrain units line up.
        std::vector<C_RTSBaseUnit*> units;
        for (int id : army->GetUnits()) {
            C_RTSBaseUnit* unit = manager->GetUnit(id);
            if (unit && !unit->IsDestroyed() && unit->IsOnMap() && mapobject::IsTerrainUnit(unit)) units.push_back(unit);
        }
        // A lone unit is left where it is and gets no formation; the army still receives its
        // off-map point.
        if (units.size() < 2) {
            army->SetOffMapPoint(s.position);
            continue;
        }
        // A quarter turn from u on the ground, along which the units of a row are spaced.
        const vector3<float> across{-u.z, 0.0f, u.x};
        const float heading = VectorAngleY(u);
        // Division rounded up: 25 units in rows of 10 would need 3.
        const int rows = (static_cast<int>(units.size()) + kSetupRowLength - 1) / kSetupRowLength;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const int row = static_cast<int>(i) / kSetupRowLength;
            // The last row may be shorter, and it is centred by its own number of units.
            const int inRow = std::min(kSetupRowLength, static_cast<int>(units.size()) - row * kSetupRowLength);
            // Offsets are symmetrical about the start: a row of three stands at -1, 0 and 1 times
            // the spacing.
            const float side = (static_cast<float>(static_cast<int>(i) % kSetupRowLength) - (inRow - 1) * 0.5f) * kSetupSpacing;
            // Row 0 gets the most negative value, and as back is subtracted along u it stands in
            // front, nearest the enemy.
            const float back = (static_cast<float>(row) - (rows - 1) * 0.5f) * kSetupSpacing;
            const vector3<float> slot = s.position + across * side - u * back;
            // A start close to the edge can push slots off the map; the clamp brings them in
            // before a cell is looked up. The inner max keeps the upper bound from falling below
            // the lower one, which std::clamp does not allow.
            T_Cell cell = CellOf(std::clamp(slot.x, 0.0f, static_cast<float>(std::max(0, m_sizeX - 1))),
                                 std::clamp(slot.z, 0.0f, static_cast<float>(std::max(0, m_sizeZ - 1))));
            // The unit's own cell does not count against it.
            if (!FindNearestPassableCell(cell, {1, false, false}, kSetupRowLength * 4, &cell, true)) continue;
            float centre[3];
            CellToWorld(cell, true, centre);
            // Reached only with a passable cell found. A unit without one keeps its place and
            // heading, but still joins the formation below.
            units[i]->SetPosition({centre[0], centre[1], centre[2]});
            units[i]->SetHeading(heading);
        }
        // The side sets out as one formation facing the enemy; the group only hands its units over.
        RTSUnitGroup group(-1, army);
        for (C_RTSBaseUnit* unit : units) group.AddUnit(unit);
        if (IRTSGroupFormation* formation = army->CreateFormation(kStartFormationType, s.position, u, &group, -1)) {
            formation->StandFormed();
            int slot = -1;
            std::shared_ptr<RTSCompoundGroup> member = MemberOfFormation(*army, formation, &slot);
            // The record does not keep the member group alive: it has to be locked before use, and
            // it may have gone by then.
            if (member) m_setupFormations.push_back({s.army, slot, member});
        } else
            ZR_LOG(LOG_LEVEL_WARNING, "C_Mapa::PlayerUnitsInitialSetup", "El ejercito %d empieza sin formacion",
                   s.army);
        army->SetOffMapPoint(s.position);
    }
    LogSides(*sides);
}

// Undoes the opening formations that are still as they were made, then forgets the records, so a
// second call finds nothing to do.
void C_Mapa::ReleaseSetupFormations() {
    // Asking IsCreated first lets this run without an object manager, in which case the records
    // are simply dropped.
    RTSObjectManager* manager = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr() : nullptr;
    for (const T_SetupFormation& record : m_setupFormations) {
        RTSArmy* army = manager ? manager->GetArmy(record.army) : nullptr;
        // The lock also holds the member group through the two calls below, even if the slot gives
        // up its own share.
        const std::shared_ptr<RTSCompoundGroup> member = record.member.lock();
        if (!army || !member) continue;
        // Only while the slot still holds the opening formation: the player may have made a group there.
        RTSCompoundGroup* group = army->GetCompoundGroup(record.slot);
        if (!group || !group->HasMember(member.get())) continue;
        // The formation is broken while its group is still in the slot; deleting the slot comes
        // after.
        member->BreakFormation();
        army->DeleteCompoundGroup(record.slot);
    }
    m_setupFormations.clear();
}

// Half the way to the enemy less 150, but at least 50: starts 600 apart put the line at 150, which
// leaves a strip of 300 between two facing armies, while starts 300 apart would give 0 and get 50.
float C_Mapa::SetupLineDistance(float enemyDistance) { return std::max(50.0f, enemyDistance * 0.5f - 150.0f); }

// Judges a point by the same lines as BuildSetupArea, worked out afresh from sides, so it needs no
// area to have been built and does not look at the blocked flags. An army without a record has no
// area.
bool C_Mapa::IsInSetupArea(const std::vector<T_BattleSide>& sides, int army, float x, float z, float slack) const {
    vector2<float> p{};
    std::vector<T_SetupLine> lines;
    // NaN has to be caught here: every comparison with it is false, so it would slip through all
    // the tests below and count as inside.
    if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(slack) || !SetupLines(sides, army, false, p, lines)) return false;
    // The area is made of whole cells judged by their centres: a point of a cell the line cuts
    // may lie up to a half diagonal beyond it.
    const float margin = std::max(slack, kSetupCellSlack);
    // A larger margin moves the frame outwards, just as it moves the dividing lines towards the
    // enemies. A caller's slack can widen the margin but not bring it under kSetupCellSlack.
    const float border = static_cast<float>(m_borderWidth) - margin;
    if (x < border || z < border || x > static_cast<float>(m_sizeX) - border || z > static_cast<float>(m_sizeZ) - border)
        return false;
    // Beyond one line is enough to be out. Without enemies there are no lines, and the frame alone
    // decides.
    for (const T_SetupLine& l : lines)
        if (l.n.x * x + l.n.y * z - l.c > margin) return false;
    return true;
}

// Blocks the cells beyond any dividing line and stores the area's outline. Everything that can
// fail is tested first, so a false return leaves cells, saved bits and outline as they were.
// RestoreBlockedCells lifts the blocks again.
bool C_Mapa::BuildSetupArea(const std::vector<T_BattleSide>& sides, int playerArmy) {
    vector2<float> p{};
    std::vector<T_SetupLine> lines;
    if (m_cells.empty() || !SetupLines(sides, playerArmy, true, p, lines)) return false;
    const std::size_t dividers = lines.size();

    // Must come before the loop below, which sets the same flag. Building a second time without
    // restoring in between would save this area's blocks as if they were the map's own.
    SaveBlockedCells();
    for (int x = 0; x < m_sizeX; ++x)
        for (int z = 0; z < m_sizeZ; ++z) {
            T_MapCell& cell = m_cells[Index(x, z)];
            if (cell.IsBlocked()) continue;
            const float cx = static_cast<float>(x) + 0.5f, cz = static_cast<float>(z) + 0.5f;
            // The cell is judged by its centre, and one line that puts it on an enemy's side is
            // enough.
            for (std::size_t i = 0; i < dividers; ++i)
                if (lines[i].n.x * cx + lines[i].n.y * cz - lines[i].c > 0.0f) {
                    cell.flags |= mapcell::kBlocked;
                    break;
                }
        }

    // The outline: every crossing of two boundaries that no other boundary cuts away from P.
    const float m = static_cast<float>(m_borderWidth);
    // The frame's four sides join as lines with their normals pointing outwards: -x = -m is the
    // edge x = m, with the map's inside on the negative side, as for the dividing lines.
    lines.push_back({{-1.0f, 0.0f}, -m});
    lines.push_back({{0.0f, -1.0f}, -m});
    lines.push_back({{1.0f, 0.0f}, static_cast<float>(m_sizeX) - m});
    lines.push_back({{0.0f, 1.0f}, static_cast<float>(m_sizeZ) - m});
    struct T_Vertex {
        vector2<float> v;
        float angle;
    };
    std::vector<T_Vertex> vertices;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const T_SetupLine& a = lines[i];
            const T_SetupLine& b = lines[j];
            // Zero when the two normals are parallel: such boundaries have no single crossing, and
            // dividing by it would fail.
            const float det = a.n.x * b.n.y - a.n.y * b.n.x;
            if (std::fabs(det) < 1e-6f) continue;
            // Cramer's rule on the two line equations: x = 200 and y = 150, with normals (1, 0)
            // and (0, 1), give det 1 and the point (200, 150).
            const vector2<float> v{(a.c * b.n.y - b.c * a.n.y) / det, (a.n.x * b.c - b.n.x * a.c) / det};
            bool inside = true;
            for (std::size_t k = 0; k < lines.size() && inside; ++k) {
                // The crossing lies on these two by construction, so testing them would only
                // measure rounding.
                if (k == i || k == j) continue;
                const T_SetupLine& l = lines[k];
                const float sideP = l.n.x * p.x + l.n.y * p.y - l.c;
                const float sideV = l.n.x * v.x + l.n.y * v.y - l.c;
                // The crossing must lie on P's side of the boundary, whichever that is. P can be
                // outside the frame when the start is close to the map's edge, and the test is
                // then reversed.
                inside = sideP <= 0.0f ? sideV <= kOnLine : sideV >= -kOnLine;
            }
            // The angle is the bearing seen from P. Sorting by it turns the crossings, found in
            // pair order, into a walk round the area, which is what an outline needs.
            if (inside) vertices.push_back({v, VectorAngleY(vector3<float>{v.x - p.x, 0.0f, v.y - p.y})});
        }
    std::stable_sort(vertices.begin(), vertices.end(),
                     [](const T_Vertex& a, const T_Vertex& b) { return a.angle < b.angle; });

    C_Log* log = C_Log::GetInstancePtr();
    log->LogNormal(LOG_OUT_FILE, "%s", "Puntos para el area de setup del mapa");
    log->LogNormal(LOG_OUT_FILE, "Punto Jugador:  ( %s )", StartNumbers({p.x, p.y}, ", ").c_str());
    // The outline of an earlier area is dropped, so the points do not pile up.
    m_setupOutline.clear();
    for (const T_Vertex& v : vertices) {
        log->LogNormal(LOG_OUT_FILE, "Punto:  ( %s )   Angulo:  %s", StartNumbers({v.v.x, v.v.y}, ", ").c_str(),
                       StartNumbers({v.angle}, "").c_str());
        m_setupOutline.push_back(v.v);
    }
    return true;
}
