/*
 * Keeps one shared object per building kind and, beside it, that kind's fixed-data record, both
 * found by kind number, which is the building id minus 250. The constructor builds the objects;
 * LoadBuildingFixedData then has the loader fill the records and points each object at its own.
 * CreateCapitalBuildings puts the monuments on their territories and marks them in m_placed.
 * Drawing and picking go by those marks, so neither finds a monument before that call.
 */
#include "Manager/MANBuildingManager.h"

#include <algorithm>
#include <vector>

#include "Comun/Geometry.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

constexpr const char* kKindOutOfRange = "ERROR:Indice de edificio en destrucción de edificio fuera de rango";

// Left squared because the callers just compare distances, and the order is the same without the
// root.
float SquaredDistance(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// ---- Building objects ------------------------------------------------------------------------------

T_BBox8 CMANBuilding::GetBoundingBox(float scale) const {
    // With the default half size 0.05 and a factor of 2 the box reaches 0.1 to each side of the
    // position; m_modelScale takes no part in it.
    const float h = m_halfSize * scale;
    T_BBox2 box;
    box.max = {m_position.x + h, m_position.y + h, m_position.z + h};
    box.min = {m_position.x - h, m_position.y - h, m_position.z - h};
    return GetBoxCorners(box);
}

void CMANBuilding::Move(const vector3<float>& offset) {
    m_position.x += offset.x;
    m_position.y += offset.y;
    m_position.z += offset.z;
}

bool CMANBuilding::IntersectRay(const T_Ray& ray, vector3<float>* point) const {
    return RayBoxIntersection(GetBoundingBox(1.0f), ray, point);
}

// Reached through Draw, which calls DrawBase virtually; one draw of a monument raises both the
// plain count and the base count.
void CMANCapitalBuilding::DrawBase() {
    CMANBuilding::DrawBase();
    if (m_hasBase) ++m_baseDraws;
}

// ---- Manager ---------------------------------------------------------------------------------------

// Nation, capital territory, model number and kind of each capital monument.
const std::array<CMANBuildingManager::T_MonumentPlace, 7> CMANBuildingManager::kMonumentPlaces = {{
    {0, 5, 267, 23},
    {1, 113, 268, 24},
    {2, 17, 269, 25},
    {3, 92, 270, 26},
    {4, 24, 271, 27},
    {5, 34, 272, 28},
    {6, 47, 273, 29},
}};

// The loader gets the manager itself as the store for its records. m_loader is declared last, so
// m_fixedData is already constructed when the loader is.
CMANBuildingManager::CMANBuildingManager() : m_loader(this) {
    // The territories keep pointers to these objects from their first load on, so every kind has
    // its object for the manager's whole life; the monuments wait unplaced until the campaign
    // load puts them on their territories.
    for (int kind = 0; kind < kOrdinaryKinds; ++kind)
        m_buildings[static_cast<std::size_t>(kind)] = std::make_unique<CMANBuilding>(kFirstBuildingId + kind, kind);
    // These kinds, 23 to 29, fill the slots the loop above leaves empty. Their model number is not
    // their id: kind 23 has id 273 but model 267.
    for (const T_MonumentPlace& place : kMonumentPlaces)
        m_buildings[static_cast<std::size_t>(place.kind)] =
            std::make_unique<CMANCapitalBuilding>(place.modelNumber, place.kind);
}

CMANBuildingManager::~CMANBuildingManager() = default;

CMANBuilding* CMANBuildingManager::GetBuildingPtr(int buildingId) {
    // Id 250 gives kind 0 and id 279 gives kind 29; 280 gives 30 and is refused.
    const int kind = buildingId - kFirstBuildingId;
    if (kind < 0 || kind >= kBuildingKinds) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANBuildingManager::GetBuildingPtr", "%s (%d)", kKindOutOfRange, buildingId);
        return nullptr;
    }
    return m_buildings[static_cast<std::size_t>(kind)].get();
}

TF_MANBuilding* CMANBuildingManager::CreateMANBuildingFixedDataRecord(std::int32_t buildingId) {
    return m_fixedData.CreateMANBuildingFixedDataRecord(buildingId);
}

TF_MANBuilding* CMANBuildingManager::GetBuildingFixedData(int kind) const {
    // Takes a kind where GetBuildingPtr takes an id, so passing 255 for kind 5 is refused rather
    // than converted.
    if (kind < 0 || kind >= kBuildingKinds) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANBuildingManager::GetBuildingFixedData", "%s (%d)", kKindOutOfRange, kind);
        return nullptr;
    }
    return m_fixedData.Get(kFirstBuildingId + kind);
}

void CMANBuildingManager::ClearFixedData() {
    // The objects hold plain pointers to the records, so they let go first; clearing the records
    // before this would leave those pointers dangling.
    for (auto& building : m_buildings)
        if (building) building->SetFixedRecord(nullptr);
    m_fixedData.Clear();
}

int CMANBuildingManager::LoadBuildingFixedData() {
    ClearFixedData();
    const int read = m_loader.LoadAll();
    // Runs after the loader, since the records to hand out exist only then. A kind that got no
    // record has its object's pointer set to null.
    for (int kind = 0; kind < kBuildingKinds; ++kind)
        if (m_buildings[static_cast<std::size_t>(kind)])
            m_buildings[static_cast<std::size_t>(kind)]->SetFixedRecord(m_fixedData.Get(kFirstBuildingId + kind));
    return read;
}

int CMANBuildingManager::CreateCapitalBuildings() {
    // Without the territory table the loop still runs: each monument is logged and skipped, and
    // the result is 0.
    CMANGlobeTerritories* table = CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr() : nullptr;
    int placed = 0;
    for (const T_MonumentPlace& place : kMonumentPlaces) {
        C_MANTerritory* territory = table != nullptr ? table->GetTerritPtr(place.territoryId) : nullptr;
        if (territory == nullptr || territory->GetData() == nullptr) {
            ZR_LOG(LOG_LEVEL_ERROR, "CMANBuildingManager::CreateCapitalBuildings",
                   "Territorio %d del monumento %d inexistente: monumento omitido", place.territoryId, place.kind);
            continue;
        }
        CMANBuilding* monument = m_buildings[static_cast<std::size_t>(place.kind)].get();
        // The kind serves as index both into m_placed and into the territory's building list.
        const auto slot = static_cast<std::size_t>(place.kind);
        const auto& standing = territory->GetBuildings();
        // A second call (a reloaded campaign) finds the monument in place.
        if (m_placed[slot] && slot < standing.size() && standing[slot] == monument) continue;
        monument->SetModelScale(kMonumentScale);
        const vector3<float> centre = *territory->GetCenter3DLocation();
        // Position and list entry are both set at the centre first; the two monuments that stand
        // off it are shifted afterwards.
        monument->SetPosition(centre);
        territory->AddCapitalBuilding(monument, centre);
        m_placed[slot] = true;
        ++placed;
        if (place.kind == 24 || place.kind == 25) {
            // These two stand off the centre; the monument has no rotation of its own, so the
            // offset's frame is the globe's.
            monument->Move(place.kind == 24 ? vector3<float>{-0.26f, -0.03f, 0.06f}
                                            : vector3<float>{0.11f, 0.01f, -0.085f});
            std::vector<square>& squares = territory->GetData()->squares;
            const vector3<float> at = monument->GetPosition();
            // Measured from the shifted position, so this must follow the move. The sort reorders
            // the territory's own list, nearest square first, and being stable it keeps squares at
            // equal distance in their former order.
            std::stable_sort(squares.begin(), squares.end(), [&](const square& a, const square& b) {
                return SquaredDistance(a.m_position, at) < SquaredDistance(b.m_position, at);
            });
            // The nearest square becomes the occupied one and the rest are freed, whatever they
            // held before. An empty list is left as it is.
            for (std::size_t i = 0; i < squares.size(); ++i) squares[i].m_occupied = i == 0;
        }
    }
    // Called once after the loop, even when no monument was placed.
    if (CMANFactionManager::IsCreated()) CMANFactionManager::GetInstancePtr()->UpdateCapitals();
    return placed;
}

bool CMANBuildingManager::IsMonumentPlaced(int kind) const {
    // The range test comes first because it also guards the index into m_placed.
    return kind >= CMANBuilding::kFirstCapitalKind && kind <= CMANBuilding::kLastCapitalKind &&
           m_placed[static_cast<std::size_t>(kind)];
}

void CMANBuildingManager::DrawCapitalBuildings() {
    for (int kind = CMANBuilding::kFirstCapitalKind; kind <= CMANBuilding::kLastCapitalKind; ++kind)
        if (IsMonumentPlaced(kind)) m_buildings[static_cast<std::size_t>(kind)]->Draw();
}

int CMANBuildingManager::PickCapitalBuilding(const vector3<float>& point, const T_Ray& ray) const {
    // 31 lies outside the kinds 0 to 29, so it can't be mistaken for a monument.
    int best = kNoMonument;
    float bestDistance = 0.0f;
    for (int kind = CMANBuilding::kFirstCapitalKind; kind <= CMANBuilding::kLastCapitalKind; ++kind) {
        if (!IsMonumentPlaced(kind)) continue;
        vector3<float> hit;
        if (!m_buildings[static_cast<std::size_t>(kind)]->IntersectRay(ray, &hit)) continue;
        // The distance runs from the hit to the caller's point, not along the ray, so the choice
        // depends on which point is passed.
        const float distance = SquaredDistance(hit, point);
        // Kinds rise, so a strict test keeps the lower kind on a tie.
        if (best == kNoMonument || distance < bestDistance) {
            best = kind;
            bestDistance = distance;
        }
    }
    return best;
}

// Kind 9 lies between the factory kinds but is not one of them.
bool CMANBuildingManager::IsFactory(int kind) { return (kind >= 0 && kind <= 8) || kind == 10; }

std::int32_t CMANBuildingManager::GetBuildingtConstructionCost(int kind) const {
    const TF_MANBuilding* record = GetBuildingFixedData(kind);
    // A kind out of range and a kind without a record end here alike; the first has by then also
    // been logged by GetBuildingFixedData. The result -1 stays distinct from a cost of 0.
    if (record == nullptr) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBuildingManager::GetBuildingtConstructionCost",
               "Edificio %d sin datos fijos: coste -1", kind);
        return -1;
    }
    return record->cost;
}

// ---- Class description --------------------------------------------------------------------------

// Nothing of a building is saved through a territory (the territories save their kinds), so this
// layout only matters where a building is written on its own: the record is then a new object read
// in place into the record the building already holds.
ZR_CLASS_DESCRIPTION(CMANBuilding) {
    SetClassName("CMANBuilding");
    AddMember(&CMANBuilding::m_fixedRecord);
}
