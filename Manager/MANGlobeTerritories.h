// The campaign's one table of territories (numbers 1..600; 0 and above 600 name none). Owns the
// territory objects, their data records and the geometry tables, builds them when the campaign
// globe is set up and runs the sweeps over all territories that the campaign start and the turns
// ask for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Serialization/Descriptor.h"
#include "Shell/Services/Singleton.h"

class C_MANTerritory;
class CMANArmy;
class CMANGlobeTerritoriesSquares;
class CMANGlobeTerritoriesNeighbours;
class CMANGlobeTerritoriesCenters;
class CterritoryFixedDataLoader;
class CterritoryVariableDataLoader;
struct TF_MANTerritory;
template <class C>
class TSpecificFunctor;

class CMANGlobeTerritories : public CSerializable<CMANGlobeTerritories>, public ISingleton<CMANGlobeTerritories> {
public:
    static constexpr int kTerritoryCount = 600;
    static constexpr int kSlotCount = kTerritoryCount + 1;  // slot 0 stays empty
    static constexpr int kDisplayModes = 4;
    static constexpr std::int32_t kNoOwner = 46;

    // File names as the data-file service takes them.
    static constexpr const char* kFixedDataFile = "Tables\\Territories\\Territories_FixedData.xml";
    static constexpr const char* kNeighboursFile = "Tables\\Territories\\Neighbours.xml";
    static constexpr const char* kSquaresFile = "Tables\\Territories\\Squares.xml";
    static constexpr const char* kCentersFile = "Tables\\Territories\\Centers.xml";

    CMANGlobeTerritories();
    ~CMANGlobeTerritories() override;
    CMANGlobeTerritories(const CMANGlobeTerritories&) = delete;
    CMANGlobeTerritories& operator=(const CMANGlobeTerritories&) = delete;

    // Null outside 1..600 and before LoadTerritories.
    C_MANTerritory* GetTerritPtr(int number) const;
    // The content of data-record slot id; the caller passes 1..600 (null otherwise).
    TF_MANTerritory* GetTerritoryData(int id) const;
    // A new record with its creation values in slot id; a repeated id frees the earlier record.
    // Ids outside 1..600 are refused with a log line (null).
    TF_MANTerritory* CreateTerritoryData(int id);
    // The start-date loader's owner change (forced: no faction is touched yet).
    void SetTerritoryOwner(int id, std::int32_t owner, bool forced);
    // A land neighbour whose owner is at war with this territory's owner; with armiesRequired, it
    // must also hold a live non-spy army of a nation at war with that owner.
    bool HasEnemyNeighbourTerritory(int number, bool armiesRequired) const;

    // Builds territories, data records and geometry, in a fixed order.
    void LoadTerritories();
    void RecalculateCenters();
    void InitializeInitialArmies();
    void SetOwnersAffinity(float value);
    void RebuildArmyIndexes();
    // Bit 0: every territory's m_units; bit 1: every territory's m_tempUnits. Logs only.
    void CheckRepeatedUnits(int lists);
    // Owner 46 (not forced) for every territory the globe's textures list no tile for.
    void ReleaseTerritoriesOffGlobe();

    bool IsLoadingUnits() const { return m_loadingUnits; }
    int GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int mode) { m_displayMode = mode; }
    int GetSelectedTerritory() const { return m_selectedTerritory; }
    int GetHoveredTerritory() const { return m_hoveredTerritory; }
    int GetDebugTerritory() const { return m_debugTerritory; }
    TSpecificFunctor<CMANGlobeTerritories>* GetDisplayModeCallback(int mode) const;
    // The army manager registers its army-under-cursor holder when it is built.
    void SetArmyUnderCursor(std::shared_ptr<CMANArmy>* holder) { m_armyUnderCursor = holder; }
    std::shared_ptr<CMANArmy>* GetArmyUnderCursor() const { return m_armyUnderCursor; }
    C_MANTerritory** GetTerritorySlots() { return m_territories; }
    TF_MANTerritory** GetDataSlots() { return m_data; }

    // Display modes; least bodies until the globe drawing lands.
    void DisplayOwnerColours();
    void DisplayNothing();
    void DisplayInfluenceMap();
    void DisplayDebugOverlay();

    // Geometry tables: the reading, computing and writing of TerritoryGeometry.h run over the
    // table's data records and territories (MANGlobeTerritories.cpp).
    CMANGlobeTerritoriesSquares* GetSquaresTable() const { return m_squares; }
    CMANGlobeTerritoriesNeighbours* GetNeighboursTable() const { return m_neighbours; }
    CMANGlobeTerritoriesCenters* GetCentersTable() const { return m_centers; }
    void CalculateNeighbours();
    // Also filters the squares and writes Squares.xml and Centers.xml.
    void CalculateSquares();
    void FilterSquares();

private:
    friend class CClassDescriptor<CMANGlobeTerritories>;

    void ReleaseDisplayModeCallbacks();
    void ReleaseDataRecords();
    void ReleaseTerritories();

    int m_displayMode = 0;
    CterritoryFixedDataLoader* m_fixedDataLoader = nullptr;  // owned
    CterritoryVariableDataLoader* m_startDateLoader = nullptr;  // owned
    int m_selectedTerritory = -1;
    int m_hoveredTerritory = -1;
    C_MANTerritory* m_territories[kSlotCount] = {};
    TF_MANTerritory* m_data[kSlotCount] = {};
    TSpecificFunctor<CMANGlobeTerritories>* m_displayModeCallbacks[kDisplayModes] = {};
    bool m_loadingUnits = false;
    int m_debugTerritory = 0;
    std::shared_ptr<CMANArmy>* m_armyUnderCursor = nullptr;
    CMANGlobeTerritoriesSquares* m_squares = nullptr;
    CMANGlobeTerritoriesNeighbours* m_neighbours = nullptr;
    CMANGlobeTerritoriesCenters* m_centers = nullptr;
};

ZR_DECLARE_CLASS_DESCRIPTION(CMANGlobeTerritories);
