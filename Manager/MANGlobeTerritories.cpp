/*
 * Builds, holds and frees the campaign's territories and their data records, two parallel tables
 * indexed by territory number 1..600, with a slot 0 that the look-ups refuse. LoadTerritories
 * fills the records through loaders that use this object as their store, then attaches each record
 * to its territory and reads or computes the geometry. Geometry functions outside the class work
 * through the same store methods, which ignore bad numbers or answer them with null or zero. The
 * sweeps over armies and owners need a finished load. Saving covers only the table of territory
 * pointers, which a load checks but never changes.
 */
#include "Manager/MANGlobeTerritories.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/Functors.h"
#include "Comun/Texto.h"
#include "Comun/XMLParser.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryLookup.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ArmyLoader.h"
#include "Platform/Win32/Win32.h"
#include "Serialization/Serialization.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// Process-wide, not per table; null means nobody is told about selection changes, so it is tested
// before the call.
CMANGlobeTerritories::SelectionNotifier g_selectionNotifier = nullptr;

// Guards the indexing of both tables: 1 and 600 pass, 0 and 601 do not. Slot 0 exists in the
// arrays but never counts as a territory.
bool IsTerritoryNumber(int number) { return number >= 1 && number <= CMANGlobeTerritories::kTerritoryCount; }

// The repeated-unit check's function object: records each army of a list under its id and logs
// when an army is met again.
class addUnitsToMultiMapAndLogIfRepeated {
public:
    // Keeps references to the map and the table, so the object must not outlive either;
    // CheckRepeatedUnits makes a new one for each territory and drops it before the map is
    // cleared.
    addUnitsToMultiMapAndLogIfRepeated(std::multimap<std::int32_t, int>& seen, const CMANGlobeTerritories& table,
                                       int territory, const char* listName)
        : m_seen(seen), m_table(table), m_territory(territory), m_listName(listName) {}

    // The count is taken before the army is recorded, so k is the number of earlier sightings. For
    // an army listed in territories 3, 5 and 9: at 3 k is 0 and nothing is logged; at 5 k is 1 and
    // two lines name 3 and 5; at 9 k is 2 and one line names 9.
    void operator()(const std::weak_ptr<CMANArmy>& entry) const {
        const std::shared_ptr<CMANArmy> army = entry.lock();
        // The lists hold weak pointers, so an entry whose army has been deleted is passed over.
        if (!army) return;
        const std::int32_t id = army->GetIdArmy();
        const auto range = m_seen.equal_range(id);
        const int k = static_cast<int>(std::distance(range.first, range.second));
        // A multimap keeps equal keys in insertion order, so range.first is the earliest territory
        // recorded for this army.
        if (k == 1) Log(id, k, " list. First one is in territory ", range.first->second);
        if (k >= 1) Log(id, k, " list. Latest one is in territory ", m_territory);
        m_seen.emplace(id, m_territory);
    }

private:
    void Log(std::int32_t id, int k, const char* which, int territory) const {
        // A territory without a data record is logged with an empty name; its number still
        // identifies it.
        const TF_MANTerritory* data = m_table.GetTerritoryData(territory);
        const char* name = data ? CTexto::GetInstancePtr()->GetText(data->idTxtName) : "";
        ZR_LOG(LOG_LEVEL_NORMAL, "addUnitsToMultiMapAndLogIfRepeated::operator`()'",
               "Unit %d found in %d territories; %s%s%s(%d)", static_cast<int>(id), k, m_listName, which, name, territory);
    }

    std::multimap<std::int32_t, int>& m_seen;
    const CMANGlobeTerritories& m_table;
    int m_territory;
    const char* m_listName;
};

}  // namespace

void CMANGlobeTerritories::SetSelectionNotifier(SelectionNotifier notifier) { g_selectionNotifier = notifier; }

// Allocation failure leaves a null pointer instead of throwing, which is why every use of these
// two tables tests them first. The neighbour table is not made here but on each load.
CMANGlobeTerritories::CMANGlobeTerritories() {
    m_squares = new (std::nothrow) CMANGlobeTerritoriesSquares();
    m_centers = new (std::nothrow) CMANGlobeTerritoriesCenters();
}

// Territories go before the records because each holds a plain pointer to its record; freeing the
// records first would leave those pointers dangling while the territories are being removed from
// their owners.
CMANGlobeTerritories::~CMANGlobeTerritories() {
    ReleaseGeometryTables();
    ReleaseTerritories();
    ReleaseDisplayModeCallbacks();
    ReleaseDataRecords();
    // The loaders go with the members, the start-date one first.
}

// Each pointer is nulled after its delete, so calling this twice does no harm.
void CMANGlobeTerritories::ReleaseGeometryTables() {
    delete m_squares;
    m_squares = nullptr;
    delete m_centers;
    m_centers = nullptr;
    delete m_neighbours;
    m_neighbours = nullptr;
}

// Asks IsCreated first, so that tearing down the table while no faction manager exists neither
// calls on one nor creates one.
void CMANGlobeTerritories::ReleaseTerritories() {
    // A faction must not keep a territory that is going away.
    CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    for (int n = 0; n < kSlotCount; ++n) {
        C_MANTerritory* territory = m_territories[n];
        // The slot is emptied before the owner is notified, so a look-up by number during that
        // call finds null and not a territory about to be deleted.
        m_territories[n] = nullptr;
        if (territory == nullptr) continue;
        if (factions) factions->RemoveTerritoryFromOwner(territory);
        delete territory;
    }
}

// Leaves null in every mode slot, so it can run before the first load, between loads and again on
// destruction.
void CMANGlobeTerritories::ReleaseDisplayModeCallbacks() {
    for (auto*& callback : m_displayModeCallbacks) {
        delete callback;
        callback = nullptr;
    }
}

void CMANGlobeTerritories::ReleaseDataRecords() {
    // A territory never outlives its record's use: detach before freeing.
    for (int n = 0; n < kSlotCount; ++n) {
        if (m_territories[n] != nullptr) m_territories[n]->SetData(nullptr);
        delete m_data[n];
        m_data[n] = nullptr;
    }
}

// ---- Look-ups -------------------------------------------------------------------------------------

C_MANTerritory* CMANGlobeTerritories::GetTerritPtr(int number) const {
    if (!IsTerritoryNumber(number)) return nullptr;
    return m_territories[number];
}

TF_MANTerritory* CMANGlobeTerritories::GetTerritoryData(std::int32_t id) {
    return IsTerritoryNumber(id) ? m_data[id] : nullptr;
}

const TF_MANTerritory* CMANGlobeTerritories::GetTerritoryData(std::int32_t id) const {
    return IsTerritoryNumber(id) ? m_data[id] : nullptr;
}

// Hands out a fresh record for the id. The table keeps ownership, and the caller must accept null,
// which comes back for an id outside 1..600 and when memory runs out.
TF_MANTerritory* CMANGlobeTerritories::CreateTerritoryData(std::int32_t id) {
    if (!IsTerritoryNumber(id)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANGlobeTerritories::CreateTerritoryData",
               "Territory data with id %d ignored: territory ids run from 1 to 600", static_cast<int>(id));
        return nullptr;
    }
    if (m_data[id] != nullptr) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANGlobeTerritories::CreateTerritoryData",
               "Territory data with id %d given again: the later one replaces the earlier", static_cast<int>(id));
        // The territory is detached only if it points at this very record; without that it would
        // keep a pointer to freed memory after the delete below.
        if (m_territories[id] != nullptr && m_territories[id]->GetData() == m_data[id]) m_territories[id]->SetData(nullptr);
        delete m_data[id];
        m_data[id] = nullptr;
    }
    m_data[id] = new (std::nothrow) TF_MANTerritory();
    return m_data[id];
}

// An id outside 1..600 or an empty slot is silently ignored.
void CMANGlobeTerritories::SetTerritoryOwner(std::int32_t id, std::int32_t nation) {
    if (C_MANTerritory* territory = GetTerritPtr(id)) territory->SetOwner(nation, true);
}

// Tests by really opening the file, from the pack that the XML parser's own slot rule picks for
// the name, and closes it again at once. LoadTerritories uses the answer to choose between reading
// geometry and computing it.
bool CMANGlobeTerritories::DataFileExists(const char* name) {
    CDataFile file;
    file.SelectPack(CXMLParser::SlotForName(name), 1);
    const bool exists = file.Open(name);
    file.CloseIfOpen();
    return exists;
}

// ---- Loading --------------------------------------------------------------------------------------

void CMANGlobeTerritories::LoadTerritories() {
    // 1. No display mode and no selection.
    ReleaseDisplayModeCallbacks();
    // -1 stands for no selection. The notifier gets null before the old territories are deleted,
    // so a listener can let go of the one it holds.
    m_selectedTerritory = -1;
    if (g_selectionNotifier) g_selectionNotifier(nullptr);

    // 2. No data records (a second load starts from nothing) and nothing in slot 0.
    ReleaseTerritories();
    // Runs after the territories are gone, so nothing still points at the records being freed.
    ReleaseDataRecords();

    // 3. The 600 territories.
    for (int n = 1; n <= kTerritoryCount; ++n) m_territories[n] = new C_MANTerritory(n);

    // 4-5. Fixed data, then the start date's owners, populations, buildings and the wealth.
    m_fixedDataLoader.SetStore(this);
    // The store must be set before Load, as it is the loader's way to this table's records. The
    // start-date loader follows because its values belong on top of the fixed ones.
    m_fixedDataLoader.Load();
    m_startDateLoader.SetStore(this);
    m_startDateLoader.Load();

    // 6. The initial armies of the start date into the records.
    {
        CMANArmyLoader armies;
        // The army loader gets the record array itself rather than the store, so the records have
        // to exist by now; it works on the same pointers that step 8 hands to the territories.
        armies.SetTerritoryData(m_data);
        armies.Load();
    }

    // 7. Neighbours: read, or computed and written.
    delete m_neighbours;
    // The old table was deleted just above, so a repeated load does not leak. If this allocation
    // fails, the neighbour step is skipped and the load goes on.
    m_neighbours = new (std::nothrow) CMANGlobeTerritoriesNeighbours();
    if (m_neighbours) {
        m_neighbours->SetStore(this);
        if (DataFileExists(territorygeometry::kNeighboursFile)) m_neighbours->Load();
        else CalculateNeighbours();
    }

    // 8. Each territory takes its record.
    for (int n = 1; n <= kTerritoryCount; ++n) {
        C_MANTerritory* territory = m_territories[n];
        // Attaching comes before InitFromData, which reads the record. It also comes after the
        // loaders and the neighbour step, so the record is already filled. The pointer is null for
        // a number that no loader gave a record.
        territory->SetData(m_data[n]);
        territory->InitFromData();
        territory->SetSelected(0);
        territory->UpdateArmyPresence();
    }

    // 9. Sea neighbours, once every neighbour list is there.
    for (int n = 1; n <= kTerritoryCount; ++n) m_territories[n]->CollectSeaNeighbours();

    // 10. Display modes.
    CreateDisplayModeCallbacks();

    // 11.
    m_debugTerritory = 0;
    // These two tables date from the constructor and survive a reload, so only their store is set
    // here, before any Load or Save below uses them.
    if (m_squares) m_squares->SetStore(this);
    if (m_centers) m_centers->SetStore(this);

    // 12. Squares and geolocations: read, or computed (with the centres) and written.
    if (m_squares) {
        if (DataFileExists(territorygeometry::kSquaresFile)) {
            m_squares->Load();
        } else {
            // All geolocations are computed before the squares are, in a loop of their own, so
            // CalculateSquares never meets a territory whose location is still to come.
            for (int n = 1; n <= kTerritoryCount; ++n) m_territories[n]->CalculateGeoLocation();
            CalculateSquares();
        }
    }

    // 13. Centres: read, or computed from the geolocations and written.
    if (m_centers) {
        if (DataFileExists(territorygeometry::kCentersFile)) {
            m_centers->Load();
        } else {
            for (int n = 1; n <= kTerritoryCount; ++n) m_territories[n]->CalculateCenter();
            m_centers->Save();
        }
    }

    // 14.
    ReleaseTerritoriesOffGlobe();
}

// The position in the array is the display mode number that GetDisplayModeCallback takes. The
// functors hold a plain pointer to this object, which owns and deletes them.
void CMANGlobeTerritories::CreateDisplayModeCallbacks() {
    ReleaseDisplayModeCallbacks();
    using Functor = TSpecificFunctor<CMANGlobeTerritories>;
    m_displayModeCallbacks[0] = new (std::nothrow) Functor(this, &CMANGlobeTerritories::DisplayOwnerColours);
    m_displayModeCallbacks[1] = new (std::nothrow) Functor(this, &CMANGlobeTerritories::DisplayNothing);
    m_displayModeCallbacks[2] = new (std::nothrow) Functor(this, &CMANGlobeTerritories::DisplayInfluenceMap);
    // Without PRUEBAS slot 3 stays null, so asking for mode 3 yields null and callers must test
    // the result.
    if (C_Config::GetInstancePtr()->PRUEBAS)
        m_displayModeCallbacks[3] = new (std::nothrow) Functor(this, &CMANGlobeTerritories::DisplayDebugOverlay);
}

// Takes the owner away from every territory that has no texture slots or whose colour code is 0.
// It runs last in the load so that it overrides owners set from the start date. Without a textures
// manager the owners stay as they were loaded.
void CMANGlobeTerritories::ReleaseTerritoriesOffGlobe() {
    const CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    if (textures == nullptr) return;
    const T_TerritoryTextureTable& table = textures->GetTerritoryData();
    for (int n = 1; n <= kTerritoryCount; ++n) {
        C_MANTerritory* territory = m_territories[n];
        if (territory == nullptr) continue;
        const T_TerritoryTextureData& entry = table[static_cast<std::size_t>(n)];
        if (entry.slots.empty() || entry.colorCode == 0) territory->SetOwner(kNoOwner, false);
    }
}

// ---- Geometry -------------------------------------------------------------------------------------

void CMANGlobeTerritories::CalculateNeighbours() {
    // With no textures manager there is no raster to work on, so the method leaves before Save and
    // writes no file. Otherwise the free function of the same name hands its results back through
    // this object as the store.
    const CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    if (textures == nullptr) return;
    ::CalculateNeighbours(textures->GetTerritoryRaster(), *this);
    if (m_neighbours) {
        m_neighbours->SetStore(this);
        m_neighbours->Save();
    }
}

void CMANGlobeTerritories::CalculateSquares() {
    const CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    const GlobeModel* model = GetGlobeModel();
    // Both the territory raster and the globe model are needed for the ray test. Leaving here also
    // skips the two saves, so existing files are not overwritten with nothing.
    if (textures == nullptr || model == nullptr) return;
    // The same ray test as the world generator's, so a recomputed Squares.xml is the shipped one.
    const ITerritoryMap& map = textures->GetTerritoryRaster();
    ::CalculateSquares(map, MakeGlobeRay(map, *model), *this);
    if (m_squares) m_squares->Save();
    if (m_centers) m_centers->Save();
}

// Changes only the squares in memory; unlike CalculateSquares it saves nothing.
void CMANGlobeTerritories::FilterSquares() {
    const CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    if (textures == nullptr) return;
    ::FilterSquares(textures->GetTerritoryRaster(), *this);
}

void CMANGlobeTerritories::RecalculateCenters() {
    for (int n = 1; n <= kTerritoryCount; ++n)
        if (m_territories[n]) m_territories[n]->CalculateCenter();
}

void CMANGlobeTerritories::SetNeighbours(int id, const std::int32_t* list, int count) {
    if (TF_MANTerritory* data = GetTerritoryData(id)) data->SetNeighbours(list, count);
}

int CMANGlobeTerritories::GetNeighbourCount(int id) const {
    const TF_MANTerritory* data = GetTerritoryData(id);
    return data ? data->numNeighbours : 0;
}

// The pointer belongs to the record and is good only while that record and its list live. Read at
// most GetNeighbourCount entries from it; it is null when there is no record.
const std::int32_t* CMANGlobeTerritories::GetNeighbours(int id) const {
    const TF_MANTerritory* data = GetTerritoryData(id);
    return data ? data->neighbours.get() : nullptr;
}

void CMANGlobeTerritories::ClearSquares(int id) {
    if (TF_MANTerritory* data = GetTerritoryData(id)) data->squares.clear();
}

// Goes through the territory, not straight to the record as ClearSquares does, so the record must
// already be attached; otherwise the square is dropped.
void CMANGlobeTerritories::AddSquare(int id, const vector3<float>& position) {
    if (C_MANTerritory* territory = GetTerritPtr(id); territory && territory->GetData()) territory->AddSquare(position);
}

int CMANGlobeTerritories::GetSquareCount(int id) const {
    const TF_MANTerritory* data = GetTerritoryData(id);
    return data ? static_cast<int>(data->squares.size()) : 0;
}

// A bad id or index gives the zero vector, which cannot be told from a real position of zero, so
// check against GetSquareCount first.
vector3<float> CMANGlobeTerritories::GetSquarePosition(int id, int index) const {
    const TF_MANTerritory* data = GetTerritoryData(id);
    if (!data || index < 0 || index >= static_cast<int>(data->squares.size())) return {0.0f, 0.0f, 0.0f};
    return data->squares[static_cast<std::size_t>(index)].m_position;
}

void CMANGlobeTerritories::EraseSquare(int id, int index) {
    TF_MANTerritory* data = GetTerritoryData(id);
    if (!data || index < 0 || index >= static_cast<int>(data->squares.size())) return;
    // Later squares move down by one: after erasing index 2 of 5, the old square 3 is at index 2.
    // A loop that erases must not advance past the index it has just erased.
    data->squares.erase(data->squares.begin() + index);
}

void CMANGlobeTerritories::SetGeoLocation(int id, float longitude, float latitude) {
    if (C_MANTerritory* territory = GetTerritPtr(id)) territory->SetGeoLocation(longitude, latitude);
}

T_GeoLocation CMANGlobeTerritories::GetGeoLocation(int id) const {
    T_GeoLocation result;
    if (C_MANTerritory* territory = GetTerritPtr(id)) {
        // The territory keeps the pair as two floats, longitude first and latitude second.
        const float* geo = territory->GetGeoLocation();
        result.longitude = geo[0];
        result.latitude = geo[1];
    }
    return result;
}

void CMANGlobeTerritories::SetCenter3DLocation(int id, const vector3<float>& center) {
    if (C_MANTerritory* territory = GetTerritPtr(id)) territory->SetCenter3DLocation(center);
}

vector3<float> CMANGlobeTerritories::GetCenter3DLocation(int id) const {
    if (C_MANTerritory* territory = GetTerritPtr(id)) return *territory->GetCenter3DLocation();
    return {0.0f, 0.0f, 0.0f};
}

// ---- Sweeps ---------------------------------------------------------------------------------------

void CMANGlobeTerritories::InitializeInitialArmies() {
    // A saved game brings its own armies.
    if (!C_Config::GetInstancePtr()->savedGameName.empty()) return;
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Loading Units");
    // Raised for the whole sweep and lowered after it, so code called from the loop can tell
    // initial placement from later army creation.
    m_loadingUnits = true;
    for (int n = 1; n <= kTerritoryCount; ++n) {
        C_MANTerritory* territory = m_territories[n];
        if (territory == nullptr) continue;
        territory->InitializePosUnits();
        const std::int32_t owner = territory->GetOwner();
        // Neutral armies go only to non-playable owners whose temporary list is empty. The list is
        // tested after InitializePosUnits, so armies that call leaves there prevent a second set.
        if (owner >= kFirstNonPlayable && owner <= kLastNonPlayable && territory->GetTempUnits().empty())
            territory->CreateNeutralArmies(-1);
    }
    m_loadingUnits = false;
}

void CMANGlobeTerritories::SetOwnersAffinity(float value) {
    for (int n = 1; n <= kTerritoryCount; ++n) {
        C_MANTerritory* territory = m_territories[n];
        // Territories without an owner keep the affinity they have.
        if (territory && territory->GetOwner() != kNoOwner) territory->SetOwnerAffinity(value);
    }
}

// The check only logs and changes no list. The two loops stay separate so that every index is
// rebuilt before the first presence update; merged, early territories would be updated while later
// ones still had old indexes.
void CMANGlobeTerritories::RebuildArmyIndexes() {
    CheckRepeatedUnits(kListUnits | kListTempUnits);
    for (int n = 1; n <= kTerritoryCount; ++n)
        if (m_territories[n]) m_territories[n]->RebuildArmyIndex();
    for (int n = 1; n <= kTerritoryCount; ++n)
        if (m_territories[n]) m_territories[n]->UpdateArmyPresence();
}

// The argument is a bit mask choosing which lists to check. Each list is checked by itself, so an
// army in the units of one territory and the tempUnits of another is not reported, while one found
// twice in units is.
void CMANGlobeTerritories::CheckRepeatedUnits(int lists) {
    struct T_List {
        int bit;
        const char* name;
        bool temp;
    };
    static const T_List kLists[] = {{kListUnits, "units", false}, {kListTempUnits, "tempUnits", true}};
    std::multimap<std::int32_t, int> seen;
    for (const T_List& list : kLists) {
        if ((lists & list.bit) == 0) continue;
        // Number 0 is harmless here: GetTerritPtr answers null for it and the loop moves on.
        for (int n = 0; n <= kTerritoryCount; ++n) {
            C_MANTerritory* territory = GetTerritPtr(n);
            if (territory == nullptr) continue;
            const addUnitsToMultiMapAndLogIfRepeated add(seen, *this, n, list.name);
            const auto& armies = list.temp ? territory->GetTempUnits() : territory->GetUnits();
            for (const auto& entry : armies) add(entry);
        }
        // Forgets the first list's armies, otherwise an army present in both lists would count as
        // repeated.
        seen.clear();
    }
}

// True when a land neighbour's owner has status 3 towards this territory's owner. With
// armiesRequired, that neighbour must also hold a living army, not a spy, whose nation has status
// 3 too. So a neighbour guarded only by a spy gives true without the flag and false with it.
bool CMANGlobeTerritories::HasEnemyNeighbourTerritory(int number, bool armiesRequired) const {
    const C_MANTerritory* territory = GetTerritPtr(number);
    if (territory == nullptr) return false;
    const std::int32_t owner = territory->GetOwner();
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    const std::int32_t count = territory->GetNumNeighbours();
    for (std::int32_t i = 0; i < count; ++i) {
        const C_MANTerritory* neighbour = GetTerritPtr(territory->GetNeighbour(i));
        if (neighbour == nullptr || neighbour->IsSeaTerritory()) continue;
        // Filters on the neighbour's owner before looking at armies, so a hostile army standing in
        // a territory whose owner is not in status 3 does not count.
        if (!factions->HasFactionStatus3(neighbour->GetOwner(), owner)) continue;
        if (!armiesRequired) return true;
        for (const auto& entry : neighbour->GetUnits()) {
            const std::shared_ptr<CMANArmy> army = entry.lock();
            if (!army) continue;
            if (factions->HasFactionStatus3(army->GetNation(), owner) && !army->IsSpy()) return true;
        }
    }
    return false;
}

// Null for a mode out of range and also for a mode whose functor was not created; the table keeps
// ownership.
TSpecificFunctor<CMANGlobeTerritories>* CMANGlobeTerritories::GetDisplayModeCallback(int mode) const {
    if (mode < 0 || mode >= kDisplayModes) return nullptr;
    return m_displayModeCallbacks[mode];
}

// The globe drawing of the display modes comes with the globe rendering.

void InitializeCampaignTerritories() {
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "INICIALIZANDO TERRITORIOS");
    CMANGlobeTerritories::GetInstancePtr()->LoadTerritories();
}

namespace {

using TerritorySlots = C_MANTerritory* [CMANGlobeTerritories::kSlotCount];

// The table of territories: written as the plain array of 601 pointers. Loading never creates or
// drops a territory (the table owns them), so it is read into a copy and every slot must name the
// territory the table already holds there: slot 0 null, slots 1..600 their own territory.
class CTerritoryTableSlots final : public IMemberDescriptor<CMANGlobeTerritories> {
public:
    CTerritoryTableSlots() : m_slots(CreateDataDescriptor<TerritorySlots>()) {}

    // The descriptor takes a real array by reference while the table gives out only a pointer,
    // hence the local copy of the pointers.
    void Serialize(const CMANGlobeTerritories& table, CSerializer& archive) const override {
        C_MANTerritory* const* held = table.GetTerritorySlots();
        TerritorySlots slots;
        std::copy(held, held + CMANGlobeTerritories::kSlotCount, slots);
        m_slots->Serialize(slots, archive);
    }
    void Unserialize(CMANGlobeTerritories& table, CSerializer& archive) const override {
        C_MANTerritory* const* held = table.GetTerritorySlots();
        TerritorySlots read;
        // Starting from the current pointers means the scratch array never holds undefined values,
        // and the table itself stays untouched whatever the archive contains.
        std::copy(held, held + CMANGlobeTerritories::kSlotCount, read);
        m_slots->Unserialize(read, archive);
        // After a read error the slots mean nothing, so the method stops before comparing them and
        // leaves the archive's own error in place.
        if (archive.Failed()) return;
        for (int slot = 0; slot < CMANGlobeTerritories::kSlotCount; ++slot) {
            // Compares object identity, not contents. If slot 5 comes back holding the territory
            // of slot 7, the load is failed at that first mismatch and the remaining slots are not
            // looked at.
            if (read[slot] == held[slot]) continue;
            ZR_LOG(LOG_LEVEL_ERROR, "CMANGlobeTerritories::Unserialize", "slot %d does not name its own territory", slot);
            archive.Fail("a territory table slot names another object");
            return;
        }
    }
    using IDescriptor<CMANGlobeTerritories>::Serialize;
    using IDescriptor<CMANGlobeTerritories>::Unserialize;

private:
    std::unique_ptr<IDataDescriptor<TerritorySlots>> m_slots;
};

}  // namespace

// The slot table is the only member described, so the data records, the geometry, the selection
// and the display modes are not saved through this description and have to come from
// LoadTerritories.
ZR_CLASS_DESCRIPTION(CMANGlobeTerritories) {
    SetClassName("CMANGlobeTerritories");
    AddMemberDescriptor(std::make_unique<CTerritoryTableSlots>());
}
