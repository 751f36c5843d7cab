// The fixed-data record of one campaign territory (ids 1..600), the squares where army and
// building models stand, the initial-army entries read for a new campaign, and the record store
// the table of territories gives the territory loaders.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Vector.h"

// One place on the globe surface of a territory where an army or building model stands. A plain
// value record; its class description (saved order: position, occupied) lives with the territory.
struct square {
    vector3<float> m_position;  // globe-model coordinates
    bool m_occupied = false;    // taken by an army or covered by a building

    square() = default;
    square(const vector3<float>& position, bool occupied) : m_position(position), m_occupied(occupied) {}
};

// One army of a territory's initial armies: its nation (0..6) and its units. unitModels and
// experiences always hold numUnits entries.
struct T_MANInitialArmy {
    std::vector<std::int32_t> unitModels;  // unit model number of each unit (0..999)
    std::vector<float> experiences;        // experience of each unit
    std::int32_t nation = 0;
    std::int32_t numUnits = 0;
};

// Keyword ids of the fixed table.
enum : std::int32_t {
    TERRITORY_TYPE_LAND = 0,
    TERRITORY_TYPE_SEA = 1,
};

enum : std::int32_t {
    OROGRAPHY_LLANURAS = 0,
    OROGRAPHY_MONTE_BAJO = 1,
    OROGRAPHY_MONTANAS = 2,
    OROGRAPHY_LITORAL = 3,
    OROGRAPHY_LAGOS = 4,
    OROGRAPHY_RIOS = 5,
};

enum : std::int32_t {
    ENVIRONMENT_HUMID = 0,
    ENVIRONMENT_DESERT = 1,
    ENVIRONMENT_JUNGLE = 2,
    ENVIRONMENT_SNOWY = 3,
    ENVIRONMENT_HUMID_USA = 4,
    ENVIRONMENT_HUMID_ASIA = 5,
    ENVIRONMENT_DESERT_USA = 6,
    ENVIRONMENT_PLAINS = 7,
    ENVIRONMENT_JUNGLE_ASIA = 8,
    ENVIRONMENT_HUMID_GENERIC = 9,
    ENVIRONMENT_BERLIN = 10,
    ENVIRONMENT_TOKIO = 11,
    ENVIRONMENT_ROMA = 12,
    ENVIRONMENT_WASHIGNTON = 13,
    ENVIRONMENT_LONDRES = 14,
    ENVIRONMENT_MOSCU = 15,
    ENVIRONMENT_PARIS = 16,
    ENVIRONMENT_COUNT = 17,
};

// The fixed and start-date data of one territory. Members hold their creation values until the
// loaders fill them; the record owns every list and array it holds, so freeing the record frees
// them (a replaced record never leaks its armies or neighbours).
struct TF_MANTerritory {
    static constexpr int kFirstId = 1;
    static constexpr int kLastId = 600;
    static constexpr int kSlotCount = 601;  // slot = territory id; slot 0 stays empty
    static constexpr int kNationCount = 47;
    static constexpr int kNobody = 46;  // the nation of territories that belong to nobody
    static constexpr int kRawMaterialCount = 15;
    static constexpr int kPetroleum = 9;
    static constexpr int kBuildingKindCount = 30;
    static constexpr int kMaxUnitsPerArmy = 16;
    // Army keys carry the army index in two digits.
    static constexpr int kMaxInitialArmies = 100;
    static constexpr int kMaxUnitModel = 999;

    static bool IsValidId(std::int32_t id) { return id >= kFirstId && id <= kLastId; }

    std::int32_t id = -1;
    std::int32_t idNation = -1;   // home nation 0..46
    std::int32_t idTxtName = -1;  // name, an id of the text table
    std::int32_t Population = -1;
    float Wealth = -1.0f;
    std::int32_t area = -1;
    std::int32_t orography = OROGRAPHY_LLANURAS;
    std::vector<float> nationValues;  // per-nation values; 47 zeros once the start data is read
    // Raw material index -> 1 present / 0 absent; petroleum (9) holds the production per turn.
    std::int32_t rawMaterials[kRawMaterialCount] = {};
    bool buildings[kBuildingKindCount] = {};  // start buildings by kind

    // Neighbour territory ids (geometry tables). Replace through SetNeighbours.
    std::int32_t numNeighbours = 0;
    std::unique_ptr<std::int32_t[]> neighbours;

    std::vector<std::int32_t> seaNeighbours;

    // Initial armies; numInitialArmies always equals initialArmies.size().
    std::int32_t numInitialArmies = 0;
    std::vector<T_MANInitialArmy> initialArmies;

    std::vector<square> squares;      // first list, from the squares table
    std::vector<square> moreSquares;  // second list, made on demand around the first; not read from tables

    std::int32_t type = TERRITORY_TYPE_LAND;
    bool IsCoast = false;
    std::int32_t Environment = ENVIRONMENT_HUMID;

    TF_MANTerritory() = default;
    TF_MANTerritory(const TF_MANTerritory&) = delete;
    TF_MANTerritory& operator=(const TF_MANTerritory&) = delete;

    bool IsSea() const { return type == TERRITORY_TYPE_SEA; }

    // Replaces the neighbour list with a copy of count ids (count <= 0 empties it).
    void SetNeighbours(const std::int32_t* ids, std::int32_t count);
    void ReleaseNeighbours();
    // The neighbour at index, -1 outside 0..numNeighbours-1.
    std::int32_t GetNeighbour(std::int32_t index) const;

    // Replaces the initial armies (the old entries are freed).
    void SetInitialArmies(std::vector<T_MANInitialArmy> armies);
    void ReleaseInitialArmies();
};

// What the territory loaders need of the table of territories. The table owns the records.
class ITerritoryDataStore {
public:
    virtual ~ITerritoryDataStore() = default;
    // A new record with the creation values in slot id, freeing any record already there; null
    // when id is outside 1..600.
    virtual TF_MANTerritory* CreateTerritoryData(std::int32_t id) = 0;
    // The record in slot id; null when there is none or id is outside 1..600.
    virtual TF_MANTerritory* GetTerritoryData(std::int32_t id) = 0;
    // Sets the owner of territory id to nation with no other effect (the forced owner change).
    virtual void SetTerritoryOwner(std::int32_t id, std::int32_t nation) = 0;
};

// The 601 record slots, for owners that keep them as the table does: slot n holds the record of
// territory n, slot 0 stays empty. Slots() is the raw array the geometry and army readers walk.
class CTerritoryDataSlots {
public:
    CTerritoryDataSlots() = default;
    ~CTerritoryDataSlots() { Clear(); }
    CTerritoryDataSlots(const CTerritoryDataSlots&) = delete;
    CTerritoryDataSlots& operator=(const CTerritoryDataSlots&) = delete;

    // Null (and a log line) outside 1..600; frees the record it replaces.
    TF_MANTerritory* Create(std::int32_t id);
    TF_MANTerritory* Get(std::int32_t id) const { return TF_MANTerritory::IsValidId(id) ? m_slots[id] : nullptr; }
    // Frees every record and empties every slot.
    void Clear();
    TF_MANTerritory* const* Slots() const { return m_slots; }

private:
    TF_MANTerritory* m_slots[TF_MANTerritory::kSlotCount] = {};
};
