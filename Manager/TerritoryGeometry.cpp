/*
 * Builds, stores, loads and saves the per-territory data of the globe: neighbours, geolocation, 3D
 * centre and standing squares. The computations read an ITerritoryMap, and where needed the globe
 * model, and put their results in an ITerritoryGeometryStore; CTerritoryGeometryArray is the store
 * kept in plain memory. CalculateGeometry runs the passes in turn, and the square pass ends by
 * filtering its own output. The table classes move the same store to and from XML: reading
 * remembers the last TERRIT_n element in m_current and applies the data elements that follow to
 * it, while writing goes through WriteTable and WriteTerritory. A table needs SetStore before Load
 * or Save, which otherwise return false.
 */
#include "Manager/TerritoryGeometry.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Comun/Geometry.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryLookup.h"
#include "Platform/Win32/Win32.h"
#include "Services/Log.h"

using namespace territorygeometry;

namespace {

constexpr const char* kSource = "Manager\\TerritoryGeometry";

// The guard of the array store's accessors. It rejects 0 although m_entries has that slot, so a
// "no territory" id reads as empty and a write to it does nothing. The upper end 600 is a valid
// index because the array has 601 slots.
bool ValidTerritory(int id) { return id >= 1 && id <= kTerritoryCount; }

// The rotation matrix about a unit axis and a point turned by it, with the published formulas of
// the rotation-axis matrix and of the row-vector transform (no translation).
struct T_Rotation {
    // First index is the component of the input vector, second the component of the result:
    // m[1][2] is how much of the input y goes into the output z. Swapping the indices would
    // transpose the matrix and turn the other way.
    float m[3][3];
};

// The axis comes by value, so normalising it here leaves the caller's vector alone. The terms
// assume unit length; a longer axis would scale the point as well as turn it. About (1,0,0) the
// entry m[1][2] is +sin, so a positive angle takes +Y towards +Z.
T_Rotation RotationAxis(vector3<float> axis, float angle) {
    axis.SafeNormalize();
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float d = 1.0f - c;
    T_Rotation r;
    r.m[0][0] = d * axis.x * axis.x + c;
    r.m[1][0] = d * axis.x * axis.y - s * axis.z;
    r.m[2][0] = d * axis.x * axis.z + s * axis.y;
    r.m[0][1] = d * axis.y * axis.x + s * axis.z;
    r.m[1][1] = d * axis.y * axis.y + c;
    r.m[2][1] = d * axis.y * axis.z - s * axis.x;
    r.m[0][2] = d * axis.z * axis.x - s * axis.y;
    r.m[1][2] = d * axis.z * axis.y + s * axis.x;
    r.m[2][2] = d * axis.z * axis.z + c;
    return r;
}

vector3<float> Turn(const vector3<float>& v, const T_Rotation& r) {
    return {v.x * r.m[0][0] + v.y * r.m[1][0] + v.z * r.m[2][0], v.x * r.m[0][1] + v.y * r.m[1][1] + v.z * r.m[2][1],
            v.x * r.m[0][2] + v.y * r.m[1][2] + v.z * r.m[2][2]};
}

// A ray from a point towards the globe centre.
T_Ray RayToCentre(const vector3<float>& from) {
    // The globe centre is the origin, so the direction is just the negated position. The point
    // must not be the origin itself, which has no direction to the centre.
    T_Ray ray;
    ray.origin = from;
    ray.direction = -from;
    ray.direction.SafeNormalize();
    return ray;
}

// The number n of a name that is exactly "TERRIT_%d" with n in 1..600, else 0.
int TerritoryElementNumber(const char* name) {
    // sizeof counts the terminating zero, hence the - 1 in both the comparison and the step to the
    // digits.
    static constexpr char kPrefix[] = "TERRIT_";
    if (!name || std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return 0;
    const char* digits = name + sizeof kPrefix - 1;
    // "%d" never writes a leading zero or a sign.
    if (digits[0] < '1' || digits[0] > '9') return 0;
    int value = 0;
    for (const char* at = digits; *at; ++at) {
        if (*at < '0' || *at > '9') return 0;
        // Checking the limit after each digit also bounds the arithmetic: value is at most 600
        // before the next digit, so it cannot pass 6009 however long the name is. "TERRIT_600"
        // gives 600, "TERRIT_601" and "TERRIT_12a" give 0.
        value = value * 10 + (*at - '0');
        if (value > kTerritoryCount) return 0;
    }
    return value;
}

// A list length read from a file: 0 or less is an empty list; more than the list can hold is cut
// to that, with a log line.
int CappedNumber(const CXMLAttributes& attributes, int limit, int id, const char* element) {
    // A missing Number counts as 0 and so as an empty list. The limit may itself be 0, when the
    // squares of a parse are used up; any positive number is then cut to 0 and logged.
    const std::int32_t number = attributes.GetInt("Number", 0);
    if (number <= 0) return 0;
    if (number > limit) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CMANGlobeTerritoriesGeometryTable::OnStartElement",
                   "Territorio %d: %s con Number=%d; se leen %d", id, element, number, limit);
        return limit;
    }
    return number;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The plain store

void CTerritoryGeometryArray::SetNeighbours(int id, const std::int32_t* list, int count) {
    if (!ValidTerritory(id)) return;
    std::vector<std::int32_t>& neighbours = m_entries[static_cast<std::size_t>(id)].neighbours;
    if (!list || count <= 0) {
        // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
        std::vector<std::int32_t>().swap(neighbours);
        return;
    }
    neighbours.assign(list, list + count);
}

int CTerritoryGeometryArray::GetNeighbourCount(int id) const {
    return ValidTerritory(id) ? static_cast<int>(m_entries[static_cast<std::size_t>(id)].neighbours.size()) : 0;
}

// The pointer refers to the entry's own vector and holds only until the next SetNeighbours for
// that id. Pair it with GetNeighbourCount, since an empty list may give null or not.
const std::int32_t* CTerritoryGeometryArray::GetNeighbours(int id) const {
    return ValidTerritory(id) ? m_entries[static_cast<std::size_t>(id)].neighbours.data() : nullptr;
}

void CTerritoryGeometryArray::ClearSquares(int id) {
    if (ValidTerritory(id)) m_entries[static_cast<std::size_t>(id)].squares.clear();
}

void CTerritoryGeometryArray::AddSquare(int id, const vector3<float>& position) {
    if (ValidTerritory(id)) m_entries[static_cast<std::size_t>(id)].squares.push_back(position);
}

int CTerritoryGeometryArray::GetSquareCount(int id) const {
    return ValidTerritory(id) ? static_cast<int>(m_entries[static_cast<std::size_t>(id)].squares.size()) : 0;
}

// A bad id or index gives the origin, which looks like an ordinary position; callers should stay
// below GetSquareCount rather than test the result.
vector3<float> CTerritoryGeometryArray::GetSquarePosition(int id, int index) const {
    if (!ValidTerritory(id)) return {0.0f, 0.0f, 0.0f};
    const std::vector<vector3<float>>& squares = m_entries[static_cast<std::size_t>(id)].squares;
    if (index < 0 || index >= static_cast<int>(squares.size())) return {0.0f, 0.0f, 0.0f};
    return squares[static_cast<std::size_t>(index)];
}

void CTerritoryGeometryArray::EraseSquare(int id, int index) {
    if (!ValidTerritory(id)) return;
    std::vector<vector3<float>>& squares = m_entries[static_cast<std::size_t>(id)].squares;
    if (index < 0 || index >= static_cast<int>(squares.size())) return;
    // Later squares move down by one and keep their order, so a loop that erases must look at the
    // same index again, as FilterSquares does.
    squares.erase(squares.begin() + index);
}

void CTerritoryGeometryArray::SetGeoLocation(int id, float longitude, float latitude) {
    if (ValidTerritory(id)) m_entries[static_cast<std::size_t>(id)].geoLocation = {longitude, latitude};
}

T_GeoLocation CTerritoryGeometryArray::GetGeoLocation(int id) const {
    return ValidTerritory(id) ? m_entries[static_cast<std::size_t>(id)].geoLocation : T_GeoLocation{};
}

void CTerritoryGeometryArray::SetCenter3DLocation(int id, const vector3<float>& center) {
    if (ValidTerritory(id)) m_entries[static_cast<std::size_t>(id)].center = center;
}

vector3<float> CTerritoryGeometryArray::GetCenter3DLocation(int id) const {
    return ValidTerritory(id) ? m_entries[static_cast<std::size_t>(id)].center : vector3<float>{0.0f, 0.0f, 0.0f};
}

// Points into the array inside this object, so it stays valid as long as the store does, even
// while the entry's lists change.
const CTerritoryGeometryArray::T_Entry* CTerritoryGeometryArray::Entry(int id) const {
    return ValidTerritory(id) ? &m_entries[static_cast<std::size_t>(id)] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Neighbours

void ComputeNeighbourLists(const ITerritoryMap& map, std::vector<std::vector<std::int32_t>>& lists) {
    constexpr int kSide = kTerritoryCount + 1;
    // Done before the size check, so an empty map still leaves 601 empty lists and callers can
    // index them by territory number.
    lists.assign(kSide, {});
    const int width = map.GetMapWidth();
    const int height = map.GetMapHeight();
    if (width <= 0 || height <= 0) return;
    // A square table of 601 x 601 bytes: flags[t * 601 + u] is 1 when u touches t. Marking a pair
    // again changes nothing, so no list needs a search for duplicates. If 5 touches 9 and 2, bytes
    // 3014 and 3007 are set and list 5 comes out as 2, 9.
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(kSide) * kSide, 0);
    // Three rows at a time, so that a raster map is read once per cell; the flags do not depend on
    // the order the cells are visited in.
    std::vector<int> rows[3];
    // rows[0] is the row above, rows[1] the current one and rows[2] the one below. On the first
    // and last map row the missing side is given as null in around, so what that buffer holds is
    // not read.
    for (std::vector<int>& row : rows) row.resize(static_cast<std::size_t>(width));
    // A dense raster is read directly; other maps cell by cell.
    const CTerritoryRaster* raster = dynamic_cast<const CTerritoryRaster*>(&map);
    const auto readRow = [&](int y, std::vector<int>& row) {
        if (raster) {
            const std::uint16_t* cells = raster->Cells() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = cells[x];
            return;
        }
        for (int x = 0; x < width; ++x) {
            int id = map.GetTerritoryAtCell(x, y);
            // A map with numbers beyond the table has no neighbours there.
            if (id < 0 || id > kTerritoryCount) id = 0;
            row[static_cast<std::size_t>(x)] = id;
        }
    };
    readRow(0, rows[1]);
    if (height > 1) readRow(1, rows[2]);
    for (int y = 0; y < height; ++y) {
        const std::vector<int>* around[3] = {y > 0 ? &rows[0] : nullptr, &rows[1], y + 1 < height ? &rows[2] : nullptr};
        const std::vector<int>& centre = rows[1];
        for (int x = 0; x < width; ++x) {
            const int t = centre[static_cast<std::size_t>(x)];
            if (t == 0) continue;
            // Inside a territory every cell around is its own: nothing to flag.
            if (x > 0 && x + 1 < width && around[0] && around[2]) {
                const int* up = around[0]->data() + x;
                const int* here = centre.data() + x;
                const int* down = around[2]->data() + x;
                if (up[-1] == t && up[0] == t && up[1] == t && here[-1] == t && here[1] == t && down[-1] == t &&
                    down[0] == t && down[1] == t)
                    continue;
            }
            // Columns wrap because the map closes around the globe: with width 100, column 0 looks
            // at 99, 0 and 1, and column 99 at 98, 99 and 0. Rows stop at the poles.
            const int columns[3] = {x == 0 ? width - 1 : x - 1, x, x + 1 == width ? 0 : x + 1};
            std::uint8_t* flagRow = flags.data() + static_cast<std::size_t>(t) * kSide;
            for (const std::vector<int>* row : around) {
                if (!row) continue;
                for (int column : columns) {
                    const int u = (*row)[static_cast<std::size_t>(column)];
                    // Only the row of t is marked. The opposite pair is marked when the loop
                    // reaches the cell of u, because adjacency here works the same from both
                    // sides.
                    if (u != 0 && u != t) flagRow[u] = 1;
                }
            }
        }
        // Move the window down one row.
        std::swap(rows[0], rows[1]);
        // After both swaps the old current row is above, the old lower row is current, and the old
        // upper buffer sits in rows[2], free to take row y + 2. The order of the two swaps
        // matters. Near the bottom nothing is read and rows[2] goes unused.
        std::swap(rows[1], rows[2]);
        if (y + 2 < height) readRow(y + 2, rows[2]);
    }
    for (int t = 1; t <= kTerritoryCount; ++t) {
        const std::uint8_t* flagRow = flags.data() + static_cast<std::size_t>(t) * kSide;
        for (int u = 1; u <= kTerritoryCount; ++u)
            if (flagRow[u]) lists[static_cast<std::size_t>(t)].push_back(u);
    }
}

// Territories absent from the map are stored too, with count 0, which releases any list left from
// before.
void CalculateNeighbours(const ITerritoryMap& map, ITerritoryGeometryStore& store) {
    std::vector<std::vector<std::int32_t>> lists;
    ComputeNeighbourLists(map, lists);
    for (int t = 1; t <= kTerritoryCount; ++t) {
        const std::vector<std::int32_t>& list = lists[static_cast<std::size_t>(t)];
        store.SetNeighbours(t, list.data(), static_cast<int>(list.size()));
    }
}

// ---------------------------------------------------------------------------------------------
// Squares

void CalculateSquares(const ITerritoryMap& map, const GlobeRayFunction& globeRay, ITerritoryGeometryStore& store) {
    // AddSquare appends, so without this a second run would pile new squares on the old ones.
    for (int t = 1; t <= kTerritoryCount; ++t) store.ClearSquares(t);
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Calculating squares");
    // Starts on the Y axis at 15, outside the sphere of radius 12.68, so that a ray towards the
    // centre meets the surface from outside.
    const vector3<float> start{0.0f, kRingStartHeight, 0.0f};
    const vector3<float> centre{0.0f, 0.0f, 0.0f};
    const vector3<float> xAxis{1.0f, 0.0f, 0.0f};
    const vector3<float> yAxis{0.0f, 1.0f, 0.0f};
    for (int i = 0; i < kRingCount; ++i) {
        const float a = static_cast<float>(i) * kRingStep;
        if (a >= geometry::PI) continue;
        // Tilts the start point from +Y towards +Z. Ring 0 stays at the pole, and ring 181 is a
        // quarter turn, near (0, 0, 15) on the equator.
        const vector3<float> p = Turn(start, RotationAxis(xAxis, a));
        vector3<float> hit;
        if (!IntersectRaySphere(RayToCentre(p), centre, kSphereRadius, &hit)) continue;
        const float radius = std::sqrt(hit.x * hit.x + hit.z * hit.z);
        // The ring's circumference times the density, rounded down, so squares lie about 0.11
        // apart, close to the distance between rings. At the equator 12.68 * 2π * 9.090909 is
        // about 724.3, giving 724 points; ring 1 has radius about 0.11 and gets 6. Ring 0 has
        // radius 0 and lays none.
        const int points = static_cast<int>(radius * geometry::TWO_PI * kPointsPerUnit);
        if (points <= 0) continue;
        const float step = geometry::TWO_PI / static_cast<float>(points);
        for (int j = 0; j < points; ++j) {
            const float angle = static_cast<float>(j) * step;
            if (angle >= geometry::TWO_PI) continue;
            // Turning about Y keeps the height and the distance from the axis, so the whole ring
            // comes from the one point p.
            const vector3<float> q = Turn(p, RotationAxis(yAxis, angle));
            T_Ray ray = RayToCentre(q);
            if (!IntersectRaySphere(ray, centre, kSphereRadius, &hit)) continue;
            // The territory is taken from the hit on the ideal sphere. The model ray below
            // supplies the position, and its own number only tells whether it hit a territory at
            // all.
            const int t = TerritoryAtPoint(map, hit);
            if (t <= 0 || t > kTerritoryCount) continue;
            // Moves the origin from 15 to 300 units out along the same line, so the model is
            // tested from well outside its surface. The direction needs no change, because scaling
            // by a positive factor keeps the line to the centre.
            ray.origin = q * kModelRayScale;
            vector3<float> modelHit;
            // A miss (-1) or a hit without territory (0) adds nothing, and neither does an empty
            // globeRay. The stored point is the one on the model, not the one on the sphere.
            if (globeRay && globeRay(ray, &modelHit) > 0) store.AddSquare(t, modelHit);
        }
    }
    // Runs after all rings because its threshold depends on a territory's full count.
    FilterSquares(map, store);
}

void GetSquareProbeBox(const vector3<float>& square, vector3<float> corners[8]) {
    vector3<float> up = square;
    // A square at the origin has no direction; Y stands in so that the box still has a definite
    // orientation.
    if (!up.SafeNormalize()) up = {0.0f, 1.0f, 0.0f};
    // East: perpendicular to the square's direction and to the globe's axis; at a pole any
    // horizontal direction will do.
    vector3<float> east = Cross(up, vector3<float>{0.0f, 1.0f, 0.0f});
    // At a pole the cross product is close to zero and normalising it would give no usable
    // direction. The negated test also catches a NaN length, which a plain <= would let through.
    if (!(east.Length() > 1e-6f)) east = {1.0f, 0.0f, 0.0f};
    east.SafeNormalize();
    // Already of unit length, since east and up are perpendicular unit vectors. For a square at
    // (0, 0, 12.68), up is +Z and north is +Y.
    const vector3<float> north = Cross(east, up);
    static constexpr float kSigns[4][2] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}};
    for (int c = 0; c < 4; ++c) {
        // The offset lies in the plane tangent to the square's direction. Corners c and c + 4
        // share it, so each top corner is straight above its surface corner; FilterSquares relies
        // on this layout when it passes corners + 4.
        const vector3<float> offset = east * (kSigns[c][0] * kProbeHalfWidth) + north * (kSigns[c][1] * kProbeHalfWidth);
        corners[c] = square + up * kProbeHeight + offset;
        corners[c + 4] = square + offset;
    }
}

bool IsProbeBoxInside(const ITerritoryMap& map, int id, const vector3<float> surfaceCorners[4]) {
    int inside = 0;
    for (int c = 0; c < 4; ++c) {
        // The longitude wraps at 2π (GeoLocationOfPoint): a corner due south of the centre on the
        // zero meridian must read column 0, not one past the map.
        if (TerritoryAtPoint(map, surfaceCorners[c]) == id) ++inside;
    }
    // Two of four lets a square straddle a border evenly. With three corners on other territories
    // or water it is rejected.
    return inside >= 2;
}

// The count is compared with the threshold once, before the territory's loop. A territory with 9
// squares may therefore end with fewer than 8, even none, while one with 8 is not tested at all.
void FilterSquares(const ITerritoryMap& map, ITerritoryGeometryStore& store) {
    for (int t = 1; t <= kTerritoryCount; ++t) {
        if (store.GetSquareCount(t) <= kFilterThreshold) continue;
        int index = 0;
        // The count is read again on each turn because EraseSquare shrinks it. After an erase the
        // index stays, as the next square has moved into that place; advancing would skip it.
        while (index < store.GetSquareCount(t)) {
            vector3<float> corners[8];
            GetSquareProbeBox(store.GetSquarePosition(t, index), corners);
            if (IsProbeBoxInside(map, t, corners + 4)) {
                ++index;
            } else {
                store.EraseSquare(t, index);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Geolocation and centre

bool CalculateCenter(const GlobeModel& model, T_GeoLocation geoLocation, vector3<float>* center) {
    return model.ProjectGeoLocation(geoLocation.longitude, geoLocation.latitude, center);
}

// Uses the geolocations already in the store, so these must be loaded or computed first.
void CalculateCenters(const GlobeModel& model, ITerritoryGeometryStore& store) {
    for (int t = 1; t <= kTerritoryCount; ++t) {
        vector3<float> center;
        if (CalculateCenter(model, store.GetGeoLocation(t), &center)) store.SetCenter3DLocation(t, center);
    }
}

void CalculateGeoLocations(const CMANGlobeTexturesManager& textures, const GlobeModel& model,
                           ITerritoryGeometryStore& store) {
    for (int t = 1; t <= kTerritoryCount; ++t) {
        // Zeroing first means a missed projection leaves the origin rather than a centre from an
        // earlier run. CalculateCenters differs here: it keeps the old centre.
        store.SetCenter3DLocation(t, {0.0f, 0.0f, 0.0f});
        float u = 0.0f;
        float v = 0.0f;
        textures.GetTerritoryCenterAngles(t, &u, &v);
        // The first centre angle is stored as longitude and the second as latitude, the same order
        // in which CalculateCenter receives them.
        store.SetGeoLocation(t, u, v);
        vector3<float> center;
        if (CalculateCenter(model, {u, v}, &center)) store.SetCenter3DLocation(t, center);
    }
}

// The returned function holds references to the map and the model, so both must outlive it.
GlobeRayFunction MakeGlobeRay(const ITerritoryMap& map, const GlobeModel& model) {
    return [&map, &model](const T_Ray& ray, vector3<float>* point) { return GetTerritoryIdAtRay(map, model, ray, point); };
}

// The passes fill separate parts of the store and none reads what another wrote. The ray function
// is a temporary that lasts for the call, while the map and model it refers to belong to the
// caller's objects.
void CalculateGeometry(const CMANGlobeTexturesManager& textures, const GlobeModel& model, ITerritoryGeometryStore& store) {
    const ITerritoryMap& map = textures.GetTerritoryRaster();
    CalculateNeighbours(map, store);
    CalculateGeoLocations(textures, model, store);
    CalculateSquares(map, MakeGlobeRay(map, model), store);
}

// ---------------------------------------------------------------------------------------------
// Tables

bool CMANGlobeTerritoriesGeometryTable::XmlParseFile(const char* fileName, std::int32_t userValue) {
    // Both values carry over between elements, so they start afresh with each parse. Otherwise a
    // data element ahead of the first TERRIT_n would go to the last territory of the previous
    // file, and squares already read would count against the new one.
    m_current = 0;
    m_squaresRead = 0;
    return CXMLParser::XmlParseFile(fileName, userValue);
}

// Parses text in memory with the same fresh state. Unlike the Load methods of neighbours and
// squares, it empties nothing in the store, so SquaresData is added to the squares already there.
bool CMANGlobeTerritoriesGeometryTable::ParseText(const char* data, std::size_t size, const char* nameForErrors) {
    m_current = 0;
    m_squaresRead = 0;
    return ParseBuffer(data, size, nameForErrors, 0);
}

// Any other name leaves the current territory as it is, so several data elements may follow one
// TERRIT_n.
bool CMANGlobeTerritoriesGeometryTable::TakeTerritoryElement(const char* name) {
    const int id = TerritoryElementNumber(name);
    if (id == 0) return false;
    m_current = id;
    return true;
}

int CMANGlobeTerritoriesGeometryTable::CurrentForData(const char* element) {
    if (m_current == 0) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CMANGlobeTerritoriesGeometryTable::OnStartElement",
                   "%s antes del primer TERRIT_n: se ignora", element);
    }
    return m_current;
}

// WriteTerritory uses m_store without a test, so callers must check it first, as the WriteContent
// methods do. A territory without data still gets its TERRIT_n element.
void CMANGlobeTerritoriesGeometryTable::WriteTable(const char* root) {
    OpenElement(root);
    BeginElement("Constant");
    WriteAttribute("Name", "VERSION");
    WriteAttributeInt("Value", kVersion);
    EndEmptyElement();
    char name[32];
    for (int t = 1; t <= kTerritoryCount; ++t) {
        std::snprintf(name, sizeof name, "TERRIT_%d", t);
        OpenElement(name);
        WriteTerritory(t);
        CloseElement();
    }
    CloseElement();
}

// Neighbours.xml

bool CMANGlobeTerritoriesNeighbours::Load(const char* fileName) {
    if (!m_store) return false;
    // A territory without neighbours has no NeighboursData in the file, so its old list would
    // survive the load unless cleared here. If the read fails, the lists stay empty.
    for (int t = 1; t <= kTerritoryCount; ++t) m_store->SetNeighbours(t, nullptr, 0);
    return XmlParseFile(fileName, 0);
}

bool CMANGlobeTerritoriesNeighbours::Save(const char* path) {
    if (!m_store) return false;
    return WriteFile(path, kWriterVersion);
}

// Reads the list from numbered attributes n000, n001 and so on, leaving out bad entries and
// closing the gaps. With Number=3, n000=12, n001 missing and n002=700, the stored list is just 12
// and two are logged as dropped. A second NeighboursData for the same territory replaces the
// first.
void CMANGlobeTerritoriesNeighbours::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                                    std::int32_t /*userValue*/) {
    if (m_store && std::strcmp(name, "NeighboursData") == 0) {
        const int id = CurrentForData(name);
        if (id != 0) {
            const int number = CappedNumber(attributes, kMaxNeighbours, id, name);
            std::vector<std::int32_t> list;
            list.reserve(static_cast<std::size_t>(number));
            int dropped = 0;
            char key[16];
            for (int i = 0; i < number; ++i) {
                std::snprintf(key, sizeof key, "n%03d", i);
                const std::int32_t neighbour = attributes.GetInt(key, -1);
                // A missing or out-of-range number would index the territory table outside.
                if (neighbour < 1 || neighbour > kTerritoryCount) {
                    ++dropped;
                    continue;
                }
                list.push_back(neighbour);
            }
            if (dropped > 0) {
                ZR_LOG_SRC(LOG_LEVEL_WARNING, kSource, "CMANGlobeTerritoriesNeighbours::OnStartElement",
                           "Territorio %d: %d vecinos fuera de 1..600 descartados", id, dropped);
            }
            m_store->SetNeighbours(id, list.data(), static_cast<int>(list.size()));
        }
    }
    // Called for each element, whatever its name; this is what moves the reader on to the next
    // territory.
    TakeTerritoryElement(name);
}

void CMANGlobeTerritoriesNeighbours::WriteContent() {
    if (m_store) WriteTable("TERRITORIES_NEIGHBOURS");
}

// Keys count from 0 in the form OnStartElement looks up, so the two formats must change together.
// With no neighbours nothing is written, which Load reads back as an empty list.
void CMANGlobeTerritoriesNeighbours::WriteTerritory(int id) {
    const int count = m_store->GetNeighbourCount(id);
    const std::int32_t* list = m_store->GetNeighbours(id);
    if (count <= 0 || !list) return;
    BeginElement("NeighboursData");
    WriteAttributeInt("Number", count);
    char key[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "n%03d", i);
        WriteAttributeInt(key, list[i]);
    }
    EndEmptyElement();
}

// Squares.xml

bool CMANGlobeTerritoriesSquares::Load(const char* fileName) {
    if (!m_store) return false;
    // Only the squares are emptied. A geolocation stays until a CenterLocation for its territory
    // replaces it.
    for (int t = 1; t <= kTerritoryCount; ++t) m_store->ClearSquares(t);
    return XmlParseFile(fileName, 0);
}

bool CMANGlobeTerritoriesSquares::Save(const char* path) {
    if (!m_store) return false;
    return WriteFile(path, kWriterVersion);
}

void CMANGlobeTerritoriesSquares::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                                 std::int32_t /*userValue*/) {
    if (m_store && std::strcmp(name, "CenterLocation") == 0) {
        if (const int id = CurrentForData(name)) {
            m_store->SetGeoLocation(id, attributes.GetFloat("longit", 0.0f), attributes.GetFloat("latit", 0.0f));
        }
    } else if (m_store && std::strcmp(name, "SquaresData") == 0) {
        if (const int id = CurrentForData(name)) {
            // The limit is what remains of the budget for the whole parse, not for one territory.
            // After 199990 squares, Number=50 is cut to 10 and later lists to 0. The remainder
            // cannot go negative, because the number added is at most the limit.
            const int number = CappedNumber(attributes, kMaxSquares - m_squaresRead, id, name);
            m_squaresRead += number;
            char keyX[32];
            char keyY[32];
            char keyZ[32];
            for (int i = 0; i < number; ++i) {
                // %03d is a minimum width: index 7 gives square007_x and index 1000 gives
                // square1000_x. The writer uses the same pattern, so long lists match as well.
                std::snprintf(keyX, sizeof keyX, "square%03d_x", i);
                std::snprintf(keyY, sizeof keyY, "square%03d_y", i);
                std::snprintf(keyZ, sizeof keyZ, "square%03d_z", i);
                // A missing coordinate becomes -1 and the square is still added, so the count
                // follows Number; the neighbour reader drops missing entries instead.
                m_store->AddSquare(id, {attributes.GetFloat(keyX, -1.0f), attributes.GetFloat(keyY, -1.0f),
                                        attributes.GetFloat(keyZ, -1.0f)});
            }
        }
    }
    TakeTerritoryElement(name);
}

void CMANGlobeTerritoriesSquares::WriteContent() {
    if (m_store) WriteTable("TERRITORIES_SQUARES");
}

// The geolocation is written for each territory, even when it has no squares; SquaresData appears
// only when there are some.
void CMANGlobeTerritoriesSquares::WriteTerritory(int id) {
    const T_GeoLocation geo = m_store->GetGeoLocation(id);
    BeginElement("CenterLocation");
    WriteAttributeFloat("longit", geo.longitude);
    WriteAttributeFloat("latit", geo.latitude);
    EndEmptyElement();
    const int count = m_store->GetSquareCount(id);
    if (count <= 0) return;
    BeginElement("SquaresData");
    WriteAttributeInt("Number", count);
    char key[32];
    for (int i = 0; i < count; ++i) {
        const vector3<float> p = m_store->GetSquarePosition(id, i);
        std::snprintf(key, sizeof key, "square%03d_x", i);
        WriteAttributeFloat(key, p.x);
        std::snprintf(key, sizeof key, "square%03d_y", i);
        WriteAttributeFloat(key, p.y);
        std::snprintf(key, sizeof key, "square%03d_z", i);
        WriteAttributeFloat(key, p.z);
    }
    EndEmptyElement();
}

// Centers.xml

bool CMANGlobeTerritoriesCenters::Load(const char* fileName) {
    // Nothing is reset, so a territory the file does not mention keeps the centre it had.
    if (!m_store) return false;
    return XmlParseFile(fileName, 0);
}

bool CMANGlobeTerritoriesCenters::Save(const char* path) {
    if (!m_store) return false;
    return WriteFile(path, kWriterVersion);
}

void CMANGlobeTerritoriesCenters::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                                 std::int32_t /*userValue*/) {
    if (m_store && std::strcmp(name, "Center3DLocation") == 0) {
        if (const int id = CurrentForData(name)) {
            // A missing coordinate is read as 0, and the centre is replaced as a whole rather than
            // one component at a time.
            m_store->SetCenter3DLocation(id, {attributes.GetFloat("X", 0.0f), attributes.GetFloat("Y", 0.0f),
                                              attributes.GetFloat("Z", 0.0f)});
        }
    }
    TakeTerritoryElement(name);
}

void CMANGlobeTerritoriesCenters::WriteContent() {
    if (m_store) WriteTable("TERRITORIES_CENTERS");
}

// Written even for a centre at the origin, so a file saved here names all territories, and loading
// it overwrites each centre in the store.
void CMANGlobeTerritoriesCenters::WriteTerritory(int id) {
    const vector3<float> c = m_store->GetCenter3DLocation(id);
    BeginElement("Center3DLocation");
    WriteAttributeFloat("X", c.x);
    WriteAttributeFloat("Y", c.y);
    WriteAttributeFloat("Z", c.z);
    EndEmptyElement();
}
