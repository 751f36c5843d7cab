// The battle map's cells: objects entering and leaving them, the coarse cells, and the
// passability questions of single cells, footprints and lines.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Rts/BaseObject.h"
#include "Rts/Mapa.h"

using namespace mapcell;
using namespace mapobject;

// Cells are one world unit wide, so the half-unit offset gives the centre: cell (3, 7) becomes x
// 3.5, z 7.5. The height is sampled at that centre, which is why out[0] and out[2] are filled
// before out[1].
void C_Mapa::CellToWorld(T_Cell cell, bool withHeight, float out[3]) const {
    out[0] = static_cast<float>(cell.x) + 0.5f;
    out[2] = static_cast<float>(cell.z) + 0.5f;
    out[1] = withHeight ? GetTerrainHeight(out[0], out[2]) : 0.0f;
}

float C_Mapa::CellDistance(T_Cell a, T_Cell b) {
    const float dx = static_cast<float>(a.x - b.x), dz = static_cast<float>(a.z - b.z);
    return std::sqrt(dx * dx + dz * dz);
}

// ---- Objects in cells

void C_Mapa::AddObjectToCell(int x, int z, CRTSBaseObject* object) {
    if (T_MapCell* cell = GetCell(x, z)) cell->AddObject(object);
}

void C_Mapa::RemoveObjectFromCell(int x, int z, CRTSBaseObject* object) {
    if (T_MapCell* cell = GetCell(x, z)) cell->RemoveObject(object);
}

void C_Mapa::AddScenarioObjectToCell(int x, int z, CRTSBaseObject* object) {
    T_MapCell* cell = GetCell(x, z);
    if (!cell) return;
    cell->AddObject(object);
    // The coarse indices come from integer division: with a coarse size of 8, x 17 falls in coarse
    // column 2. This runs only after the fine cell was found, so the division never sees a
    // position that GetCell turned down.
    if (object) AddToCoarseCell(object, x / m_highLevelCellSize, z / m_highLevelCellSize);
}

void C_Mapa::RemoveScenarioObjectFromCell(int x, int z, CRTSBaseObject* object) {
    T_MapCell* cell = GetCell(x, z);
    // An object that was not in this fine cell leaves both levels untouched.
    if (!cell || !object || !cell->HasObject(object)) return;
    // This must come before the scan below, which would otherwise meet the object in this very
    // cell and always keep the coarse entry.
    cell->RemoveObject(object);
    // The coarse cell keeps the object while another of its fine cells does.
    const int a = x / m_highLevelCellSize, b = z / m_highLevelCellSize;
    const int x0 = a * m_highLevelCellSize, z0 = b * m_highLevelCellSize;
    // The clamp matters for the last coarse cells when the map size is not a multiple of the
    // coarse size; Index would otherwise be asked for cells beyond the grid.
    const int x1 = std::min(m_sizeX, x0 + m_highLevelCellSize), z1 = std::min(m_sizeZ, z0 + m_highLevelCellSize);
    for (int i = x0; i < x1; ++i)
        for (int j = z0; j < z1; ++j)
            if (m_cells[Index(i, j)].HasObject(object)) return;
    RemoveFromCoarseCell(object, a, b);
}

// Sweeps the whole map on both levels, so it needs no position but costs time in proportion to the
// map. Fine cells flagged kEmpty are skipped.
void C_Mapa::ForgetObject(CRTSBaseObject* object) {
    if (!object) return;
    for (T_MapCell& cell : m_cells)
        if (!cell.Has(kEmpty)) cell.RemoveObject(object);
    for (auto& row : m_highLevelCells)
        for (CRTSHighLevelMapCell& cell : row) cell.RemoveObject(object);
}

// The cheaper form of ForgetObject, for a known position. Only the square of r cells around (x, z)
// is cleared, so r must reach every cell the object occupies.
void C_Mapa::ForgetObjectAround(CRTSBaseObject* object, int x, int z, int r) {
    if (!object || r < 0) return;
    const int x0 = std::max(0, x - r), x1 = std::min(m_sizeX - 1, x + r);
    const int z0 = std::max(0, z - r), z1 = std::min(m_sizeZ - 1, z + r);
    if (x0 > x1 || z0 > z1) return;
    for (int i = x0; i <= x1; ++i)
        for (int j = z0; j <= z1; ++j) m_cells[Index(i, j)].RemoveObject(object);
    // Each coarse cell touched by the square drops the object without checking its other fine
    // cells, unlike RemoveScenarioObjectFromCell. With a coarse size of 8, fine columns 6 to 9
    // touch coarse columns 0 and 1.
    for (int a = x0 / m_highLevelCellSize; a <= x1 / m_highLevelCellSize; ++a)
        for (int b = z0 / m_highLevelCellSize; b <= z1 / m_highLevelCellSize; ++b) RemoveFromCoarseCell(object, a, b);
}

// ---- Coarse cells

CRTSHighLevelMapCell* C_Mapa::GetHighLevelCell(int a, int b) {
    if (a < 0 || b < 0 || a >= m_highLevelSizeX || b >= m_highLevelSizeZ) return nullptr;
    // The outer index is the z row b and the inner one the x column a, the reverse of the argument
    // order.
    return &m_highLevelCells[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)];
}

void C_Mapa::AddToCoarseCell(CRTSBaseObject* object, int a, int b) {
    if (CRTSHighLevelMapCell* cell = object ? GetHighLevelCell(a, b) : nullptr) cell->AddObject(object);
}

void C_Mapa::RemoveFromCoarseCell(CRTSBaseObject* object, int a, int b) {
    if (CRTSHighLevelMapCell* cell = object ? GetHighLevelCell(a, b) : nullptr) cell->RemoveObject(object);
}

void C_Mapa::MoveBetweenCoarseCells(CRTSBaseObject* object, int oldA, int oldB, int newA, int newB) {
    CRTSHighLevelMapCell* from = GetHighLevelCell(oldA, oldB);
    CRTSHighLevelMapCell* to = GetHighLevelCell(newA, newB);
    // Both ends are checked before either changes, so a move with one end off the grid leaves the
    // object where it was registered.
    if (!object || !from || !to) return;
    // Removing first keeps a move within one coarse cell harmless; in the other order the object
    // would end up missing from it.
    from->RemoveObject(object);
    to->AddObject(object);
}

// ---- Lookups

CRTSBaseObject* C_Mapa::FindOtherUnit(int x, int z, const CRTSBaseObject* object) const {
    const T_MapCell* cell = GetCell(x, z);
    // The object list is consulted only when the cell carries kUnit, so that flag has to stay in
    // step with the list.
    return cell && cell->Has(kUnit) ? cell->FindOtherUnit(object) : nullptr;
}

bool C_Mapa::CellHasUnit(T_Cell c, const CRTSBaseObject* object) const {
    const T_MapCell* cell = GetCell(c.x, c.z);
    return cell && cell->Has(kUnit) && cell->HasObject(object);
}

bool C_Mapa::CellHasObject(T_Cell c, const CRTSBaseObject* object) const {
    const T_MapCell* cell = GetCell(c.x, c.z);
    return cell && cell->HasObject(object);
}

CRTSBaseObject* C_Mapa::GetCellBridge(int x, int z) const {
    const T_MapCell* cell = GetCell(x, z);
    return cell && cell->Has(kBridge) ? cell->GetBridge() : nullptr;
}

namespace {

// Appends each object once, in the order met.
struct UniqueList {
    // Borrowed, and may be null, in which case Add does nothing. Entries already in the vector are
    // not known to seen, so they can appear a second time.
    std::vector<CRTSBaseObject*>* out;
    std::unordered_set<const CRTSBaseObject*> seen;
    void Add(CRTSBaseObject* object) {
        if (out && seen.insert(object).second) out->push_back(object);
    }
};

}  // namespace

// Searches a square of 2r + 1 cells per side, clipped to the map, not a circle. A unit covering
// several cells is reported once, and either list may be null when the caller does not want it.
void C_Mapa::GetUnitsAround(float x, float z, int r, std::vector<CRTSBaseObject*>* alive,
                            std::vector<CRTSBaseObject*>* destroyed) const {
    const T_Cell c = CellOf(x, z);
    UniqueList live{alive, {}}, dead{destroyed, {}};
    for (int i = std::max(0, c.x - r); i <= std::min(m_sizeX - 1, c.x + r); ++i)
        for (int j = std::max(0, c.z - r); j <= std::min(m_sizeZ - 1, c.z + r); ++j) {
            const T_MapCell& cell = m_cells[Index(i, j)];
            if (!cell.Has(kUnit)) continue;
            for (CRTSBaseObject* o : cell.objects)
                if (IsTerrainUnit(o)) (o->IsDead() ? dead : live).Add(o);
        }
}

namespace {

// Distance is measured between cell indices, not from the exact point. With r = 2, offset (1, 1)
// gives 2 <= 4 and is visited, while (2, 1) gives 5 and is not. The loops are clipped, so
// callbacks may index m_cells directly; a negative r visits nothing.
template <typename Each>
void ForCellsInRadius(int sizeX, int sizeZ, float x, float z, int r, Each&& each) {
    const C_Mapa::T_Cell c = C_Mapa::CellOf(x, z);
    // 64-bit products keep large radii from overflowing.
    const long long r2 = static_cast<long long>(r) * r;
    for (int i = std::max(0, c.x - r); i <= std::min(sizeX - 1, c.x + r); ++i)
        for (int j = std::max(0, c.z - r); j <= std::min(sizeZ - 1, c.z + r); ++j) {
            const long long dx = i - c.x, dz = j - c.z;
            if (dx * dx + dz * dz <= r2) each(i, j);
        }
}

}  // namespace

void C_Mapa::GetUnitsInRadius(float x, float z, int r, std::vector<CRTSBaseObject*>* out) const {
    UniqueList list{out, {}};
    ForCellsInRadius(m_sizeX, m_sizeZ, x, z, r, [&](int i, int j) {
        const T_MapCell& cell = m_cells[Index(i, j)];
        if (!cell.Has(kUnit)) return;
        for (CRTSBaseObject* o : cell.objects)
            if (IsTerrainUnit(o) && !o->IsDead()) list.Add(o);
    });
}

void C_Mapa::GetScenarioObjectsInRadius(float x, float z, int r, std::vector<CRTSBaseObject*>* out) const {
    UniqueList list{out, {}};
    ForCellsInRadius(m_sizeX, m_sizeZ, x, z, r, [&](int i, int j) {
        const T_MapCell& cell = m_cells[Index(i, j)];
        if (!cell.Has(kScenario)) return;
        for (CRTSBaseObject* o : cell.objects)
            if (IsScenario(o) && !o->IsDead()) list.Add(o);
    });
}

// Works without UniqueList: each cell contributes at most its one mine, and a mine held by two
// cells is listed twice. Here out must not be null.
void C_Mapa::GetMinesInRadius(float x, float z, int r, std::vector<CRTSBaseObject*>* out) const {
    ForCellsInRadius(m_sizeX, m_sizeZ, x, z, r, [&](int i, int j) {
        if (CRTSBaseObject* mine = m_cells[Index(i, j)].GetMine()) out->push_back(mine);
    });
}

// ---- Passability

bool C_Mapa::IsOwnerBlocking(const CRTSBaseObject* u) const {
    // Being dead, giving way or halted outweighs the movement state; otherwise only an owner on
    // the move lets others through.
    if (u->IsDead() || u->IsGivingWay() || u->IsHalted()) return true;
    return !u->IsOnTheMove();
}

// Refusals are tried in order: cell off the map, blocked terrain, impassable elements, infantry
// obstacles, then other units. A later stage runs only if the earlier ones let the cell pass.
bool C_Mapa::IsCellPassable(int x, int z, bool strict, const CRTSBaseObject* ignore, bool ignoreUnits,
                            bool infantryObstacles, bool waterIsPassable) const {
    // The map-wide setting can only tighten the caller's choice, never relax it.
    if (m_strictPassability) strict = true;
    const T_MapCell* cell = GetCell(x, z);
    if (!cell) return false;
    if (cell->IsBlocked()) {
        // Ships sail over blocked water, never under a bridge.
        if (!waterIsPassable || !cell->Has(kUnderWater) || cell->Has(kBridge)) return false;
    }
    bool ownerFound = false;
    // Yielding mode skips the impassable elements altogether and also changes how units are judged
    // at the end.
    if (!m_yieldingPassability) {
        const CRTSBaseObject* blocking = nullptr;
        // Only the first impassable element in the list is judged; later ones are not looked at.
        for (const CRTSBaseObject* o : cell->objects)
            if (IsImpassableElement(o)) {
                blocking = o;
                break;
            }
        if (blocking) {
            if (strict) return false;
            // Only a trench's own vehicle makes the trench block.
            const CRTSBaseObject* owner =
                cell->Has(kTrench) && IsTrench(blocking) ? blocking->GetTrenchOwner() : nullptr;
            // Without strict, an impassable element refuses the cell here only through a living
            // trench owner that is blocking. With no owner, or a wrecked one, the cell goes on to
            // the next checks.
            if (owner && !owner->IsWreck()) {
                ownerFound = true;
                if (IsOwnerBlocking(owner)) return false;
            }
        }
    }
    // A trench whose owner has already been judged is exempt, or its elements could refuse the
    // cell the owner just opened.
    if (infantryObstacles && !ownerFound) {
        for (const CRTSBaseObject* o : cell->objects) {
            CRTSBaseObject::T_ElementEntry entry;
            // An element refuses only if it still stands, has an entry, and is neither pisable nor
            // saltableInfanteria. One without an entry is let through.
            if (IsElement(o) && !o->IsFallen() && o->GetElementEntry(&entry) && !entry.pisable &&
                !entry.saltableInfanteria)
                return false;
        }
    }
    if (ignoreUnits) return true;
    // ignore is normally the asking unit, which would otherwise get in its own way. The single
    // unit returned here decides the rest.
    const CRTSBaseObject* u = cell->FindOtherUnit(ignore);
    if (!u) return true;
    // Dead but not turned into a wreck; such a unit refuses the cell in every branch below.
    const bool wreckless = u->IsDead() && !u->IsWreck();
    // Strict normally refuses any other unit; in yielding mode all but the wreckless dead are
    // accepted.
    if (strict) return m_yieldingPassability ? !wreckless : false;
    if (wreckless) return false;
    if (m_yieldingPassability) return true;
    if (u->IsGivingWay() || u->IsHalted()) return false;
    return u->IsOnTheMove();
}

template <typename Test>
bool C_Mapa::TestSquare(int x, int z, int n, Test&& test) const {
    // An empty footprint passes without a single test.
    if (n <= 0) return true;
    const int h = n / 2;
    // Same 25 cells as the general loop, but with the border first, so an obstacle at the edge
    // ends the test early.
    if (n == 5) {
        static constexpr int kOrder[25][2] = {
            {2, 2},   {-2, 2}, {2, -2}, {-2, -2},                   // corners
            {-2, -1}, {-2, 0}, {-2, 1}, {2, -1}, {2, 0}, {2, 1},    // columns
            {-1, -2}, {0, -2}, {1, -2}, {-1, 2}, {0, 2}, {1, 2},    // rows
            {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1},
        };
        for (const auto& d : kOrder)
            if (!test(x + d[0], z + d[1])) return false;
        return true;
    }
    // Even sizes have no middle cell and reach one further to the negative side: n = 4 covers
    // offsets -2 to 1, n = 3 covers -1 to 1.
    const int hi = n % 2 ? h : h - 1;
    for (int dx = -h; dx <= hi; ++dx)
        for (int dz = -h; dz <= hi; ++dz)
            if (!test(x + dx, z + dz)) return false;
    return true;
}

bool C_Mapa::IsAreaPassable(int x, int z, const T_Footprint& f, bool strict, const CRTSBaseObject* ignore,
                            bool ignoreUnits) const {
    // A single cell is tested without the object to ignore.
    if (f.size == 1)
        return IsCellPassable(x, z, strict, nullptr, ignoreUnits, f.checkInfantryObstacles, f.waterIsPassable);
    return TestSquare(x, z, f.size, [&](int i, int j) {
        return IsCellPassable(i, j, strict, ignore, ignoreUnits, f.checkInfantryObstacles, f.waterIsPassable);
    });
}

// Tests only the cells the footprint newly enters, so the old position must already have been
// accepted and the step be at most one cell per axis. Size 3 going from (10, 10) to (11, 11) tests
// column 12 for z 10 to 12, then row 12 for x 10 to 11: five cells instead of nine.
bool C_Mapa::IsAreaStepPassable(int newX, int newZ, int oldX, int oldZ, const T_Footprint& f, bool strict,
                                const CRTSBaseObject* ignore, bool ignoreUnits) const {
    auto test = [&](int i, int j) {
        return IsCellPassable(i, j, strict, ignore, ignoreUnits, f.checkInfantryObstacles, f.waterIsPassable);
    };
    if (f.size == 1)
        return IsCellPassable(newX, newZ, strict, nullptr, ignoreUnits, f.checkInfantryObstacles, f.waterIsPassable);
    // Without movement there is no leading edge, so the whole footprint is tested.
    if (newX == oldX && newZ == oldZ) return IsAreaPassable(newX, newZ, f, strict, ignore, ignoreUnits);
    if (f.size <= 0) return true;
    const int h = f.size / 2;
    const int lo = -h, hi = f.size % 2 ? h : h - 1;
    int rowFrom = newX + lo, rowTo = newX + hi;
    if (newX != oldX) {
        const int column = newX > oldX ? newX + hi : newX - h;
        for (int j = newZ + lo; j <= newZ + hi; ++j)
            if (!test(column, j)) return false;
        // The corner shared by the new column and the new row was tested with the column, so the
        // row leaves it out.
        if (newX > oldX)
            rowTo = newX + hi - 1;
        else
            rowFrom = newX + lo + 1;
    }
    if (newZ != oldZ) {
        const int row = newZ > oldZ ? newZ + hi : newZ - h;
        for (int i = rowFrom; i <= rowTo; ++i)
            if (!test(i, row)) return false;
    }
    return true;
}

bool C_Mapa::IsAreaMostlyPassable(T_Cell c, const T_Footprint& f, bool strict, const CRTSBaseObject* ignore,
                                  bool ignoreUnits, float tolerance) const {
    if (f.size == 1)
        return IsCellPassable(c.x, c.z, strict, nullptr, ignoreUnits, f.checkInfantryObstacles, f.waterIsPassable);
    const int h = f.size / 2;
    // The tolerance is cut to whole 1/1024 steps, matching the 1024 added per refused cell.
    const float limit = static_cast<float>(static_cast<int>(tolerance * 1024.0f));
    // The divisor is the square of the half size, not the number of cells. For size 4 it is 4:
    // with tolerance 0.5 the limit is 512, two refused cells give 512 and pass, a third gives 768
    // and fails.
    const float area = static_cast<float>(h * h);
    int refused = 0;
    return TestSquare(c.x, c.z, f.size, [&](int i, int j) {
        if (IsCellPassable(i, j, strict, ignore, ignoreUnits, f.checkInfantryObstacles, f.waterIsPassable))
            return true;
        refused += 1024;
        return !(static_cast<float>(refused) / area > limit);
    });
}

namespace {

// Searches square rings outwards and returns the closest hit of the first ring that has one. That
// is not always the nearest overall: a corner of ring 3, at 4.24, wins over a straight cell of
// ring 4, at 4.0. Equal distances keep the first met, and out is written only on success.
template <typename Test>
bool NearestRing(int sizeX, int sizeZ, C_Mapa::T_Cell centre, int maxRadius, C_Mapa::T_Cell* out, Test&& test) {
    if (maxRadius < 0) return false;
    // No ring beyond the grid can hold a cell of it.
    maxRadius = std::min(maxRadius, std::max(sizeX, sizeZ) + std::max(std::abs(centre.x), std::abs(centre.z)));
    for (int r = 0; r <= maxRadius; ++r) {
        bool found = false;
        float best = 0.0f;
        for (int dz = -r; dz <= r; ++dz) {
            // The top and bottom rows are walked fully; the rows between jump from the left edge
            // straight to the right one, so no inner cell is tested again.
            const int step = (dz == -r || dz == r || r == 0) ? 1 : 2 * r;
            for (int dx = -r; dx <= r; dx += step) {
                const int x = centre.x + dx, z = centre.z + dz;
                if (x < 0 || z < 0 || x >= sizeX || z >= sizeZ || !test(x, z)) continue;
                const float d = std::sqrt(static_cast<float>(dx * dx + dz * dz));
                if (!found || d < best) {
                    found = true;
                    best = d;
                    *out = {x, z};
                }
            }
        }
        if (found) return true;
    }
    return false;
}

}  // namespace

bool C_Mapa::FindNearestPassableCell(T_Cell centre, const T_Footprint& f, int maxRadius, T_Cell* out,
                                     bool ignoreUnits) const {
    return NearestRing(m_sizeX, m_sizeZ, centre, maxRadius, out,
                       [&](int x, int z) { return IsAreaPassable(x, z, f, false, nullptr, ignoreUnits); });
}

bool C_Mapa::FindNearestMostlyPassableCell(T_Cell centre, const T_Footprint& f, int maxRadius, T_Cell* out,
                                           bool ignoreUnits, float tolerance) const {
    return NearestRing(m_sizeX, m_sizeZ, centre, maxRadius, out, [&](int x, int z) {
        return IsAreaMostlyPassable({x, z}, f, false, nullptr, ignoreUnits, tolerance);
    });
}

// The starting cell is accepted untested, and each further cell is checked as a step from the one
// before. last ends as the furthest cell accepted, or the start if the first step fails.
bool C_Mapa::IsStraightLinePassable(float x, float z, T_Cell target, const T_Footprint& f, T_Cell* last,
                                    bool ignoreUnits) const {
    const T_Cell start = CellOf(x, z);
    T_Cell previous = start;
    if (last) *last = start;
    return WalkLine(start.x, start.z, target.x, target.z, [&](int i, int j) {
        if (i == start.x && j == start.z) return true;
        if (!IsAreaStepPassable(i, j, previous.x, previous.z, f, false, nullptr, ignoreUnits)) return false;
        previous = {i, j};
        if (last) *last = previous;
        return true;
    });
}

// True means no passable cell was met: the line left the map or was still blocked at the target.
// Finding one stores it in firstPassable and returns false.
bool C_Mapa::FindFirstPassableOnLine(float x, float z, T_Cell target, const T_Footprint& f, bool ignoreUnits,
                                     T_Cell* lastBlocked, T_Cell* firstPassable) const {
    const T_Cell start = CellOf(x, z);
    bool result = false;
    bool first = true;
    WalkLine(start.x, start.z, target.x, target.z, [&](int i, int j) {
        // The start is skipped untested but stored, so firstPassable holds it if nothing better
        // turns up.
        if (first) {
            first = false;
            if (firstPassable) *firstPassable = {i, j};
            return true;
        }
        if (!IsValidCell(i, j)) {
            result = true;
            return false;
        }
        if (IsAreaPassable(i, j, f, false, nullptr, ignoreUnits)) {
            if (firstPassable) *firstPassable = {i, j};
            return false;
        }
        if (lastBlocked) *lastBlocked = {i, j};
        // Stays false for blocked cells on the way and turns true only when the target itself is
        // blocked.
        result = i == target.x && j == target.z;
        return true;
    });
    return result;
}

// The start counts too, so an object absent from its own starting cell gets that cell back at
// once. Leaving the map, or a line held by the object to its end, returns false with out
// untouched.
bool C_Mapa::FindFirstCellWithoutUnit(float x, float z, T_Cell target, T_Cell* out,
                                      const CRTSBaseObject* object) const {
    const T_Cell start = CellOf(x, z);
    bool found = false;
    WalkLine(start.x, start.z, target.x, target.z, [&](int i, int j) {
        if (!IsValidCell(i, j)) return false;
        if (CellHasUnit({i, j}, object)) return true;
        if (out) *out = {i, j};
        found = true;
        return false;
    });
    return found;
}

bool C_Mapa::FindFirstCellWithoutObject(float x, float z, T_Cell target, T_Cell* out,
                                        const CRTSBaseObject* object) const {
    const T_Cell start = CellOf(x, z);
    bool found = false;
    WalkLine(start.x, start.z, target.x, target.z, [&](int i, int j) {
        if (!IsValidCell(i, j)) return false;
        if (CellHasObject({i, j}, object)) return true;
        if (out) *out = {i, j};
        found = true;
        return false;
    });
    return found;
}

// Prefers the side facing the target: it walks out of the unit's own cells, then searches up to
// f.size rings around that point. Failing that, it searches around the unit's position; with size
// 3 and radius 4 that means 7 rings. Both searches count units as obstacles, without exempting
// this one.
bool C_Mapa::FindExitCell(const CRTSBaseObject* unit, float x, float z, int radius, T_Cell target,
                          const T_Footprint& f, T_Cell* out) const {
    T_Cell free{};
    if (FindFirstCellWithoutUnit(x, z, target, &free, unit) && FindNearestPassableCell(free, f, f.size, out, false))
        return true;
    return FindNearestPassableCell(CellOf(x, z), f, radius + f.size, out, false);
}
