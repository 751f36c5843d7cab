// The campaign's one table of territories (numbers 1..600; 0 and above 600 name none). Owns the
// territory objects, their data records and the geometry tables, builds them when the campaign
// globe is set up and runs the sweeps over all territories that the campaign start and the turns
// ask for. It is the record store of the territory readers and the geometry store of the
// geometry tables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Manager/Tables/TerritoryData.h"
#include "Manager/Tables/TerritoryDataLoaders.h"
#include "Manager/TerritoryGeometry.h"
#include "Serialization/Descriptor.h"
#include "Services/Singleton.h"

class C_MANTerritory;
class CMANArmy;
template <class C>
class TSpecificFunctor;

class CMANGlobeTerritories : public CSerializable<CMANGlobeTerritories>,
                             public ISingleton<CMANGlobeTerritories>,
                             public ITerritoryDataStore,
                             public ITerritoryGeometryStore {
public:
    static constexpr int kTerritoryCount = 600;
    static constexpr int kSlotCount = kTerritoryCount + 1;  // slot 0 stays empty
    static constexpr int kDisplayModes = 4;
    static constexpr std::int32_t kNoOwner = 46;
    // Nations 7..45 are the non-playable ones that get neutral garrisons.
    static constexpr std::int32_t kFirstNonPlayable = 7;
    static constexpr std::int32_t kLastNonPlayable = 45;
    static constexpr int kListUnits = 1;      // CheckRepeatedUnits: m_units
    static constexpr int kListTempUnits = 2;  // CheckRepeatedUnits: m_tempUnits

    // The campaign interface is told of selection changes through this (it sits above).
    using SelectionNotifier = void (*)(C_MANTerritory* territory);
    static void SetSelectionNotifier(SelectionNotifier notifier);

    CMANGlobeTerritories();
    ~CMANGlobeTerritories() override;
    CMANGlobeTerritories(const CMANGlobeTerritories&) = delete;
    CMANGlobeTerritories& operator=(const CMANGlobeTerritories&) = delete;

    // Null outside 1..600 and before LoadTerritories.
    C_MANTerritory* GetTerritPtr(int number) const;
    // ITerritoryDataStore. A record with its creation values in slot id; a repeated id frees the
    // earlier record (logged). Ids outside 1..600 are refused with a log line (null).
    TF_MANTerritory* CreateTerritoryData(std::int32_t id) override;
    // The content of data-record slot id; null outside 1..600.
    TF_MANTerritory* GetTerritoryData(std::int32_t id) override;
    const TF_MANTerritory* GetTerritoryData(std::int32_t id) const;
    // The start-date loader's owner change: forced, no faction is touched.
    void SetTerritoryOwner(std::int32_t id, std::int32_t nation) override;

    // A land neighbour whose owner is at war with this territory's owner; with armiesRequired, it
    // must also hold a live non-spy army of a nation at war with that owner.
    bool HasEnemyNeighbourTerritory(int number, bool armiesRequired) const;

    // Builds territories, data records and geometry, in a fixed order.
    void LoadTerritories();
    void RecalculateCenters();
    void InitializeInitialArmies();
    void SetOwnersAffinity(float value);
    void RebuildArmyIndexes();
    // Bit 0 (kListUnits): every territory's m_units; bit 1 (kListTempUnits): every territory's
    // m_tempUnits. Logs only.
    void CheckRepeatedUnits(int lists);
    // Owner 46 (not forced) for every territory the globe's textures list no tile for.
    void ReleaseTerritoriesOffGlobe();

    bool IsLoadingUnits() const { return m_loadingUnits; }
    int GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int mode) { m_displayMode = mode; }
    int GetSelectedTerritory() const { return m_selectedTerritory; }
    int GetHoveredTerritory() const { return m_hoveredTerritory; }
    // As the cursor step sets it (tools and tests).
    void SetHoveredTerritory(int number) { m_hoveredTerritory = number; }
    int GetDebugTerritory() const { return m_debugTerritory; }
    TSpecificFunctor<CMANGlobeTerritories>* GetDisplayModeCallback(int mode) const;
    // The army manager registers its army-under-cursor holder when it is built.
    void SetArmyUnderCursor(std::shared_ptr<CMANArmy>* holder) { m_armyUnderCursor = holder; }
    std::shared_ptr<CMANArmy>* GetArmyUnderCursor() const { return m_armyUnderCursor; }
    // The slot arrays (index = territory number); the table owns what they hold.
    C_MANTerritory** GetTerritorySlots() { return m_territories; }
    C_MANTerritory* const* GetTerritorySlots() const { return m_territories; }
    TF_MANTerritory* const* GetDataSlots() const { return m_data; }

    // Display modes (their call-backs): owner colours, nothing, the influence map, the test mode's overlay.
    void DisplayOwnerColours();
    void DisplayNothing();
    void DisplayInfluenceMap();
    void DisplayDebugOverlay();

    // Geometry tables: the reading, computing and writing of TerritoryGeometry.h run over the
    // table's data records and territories.
    CMANGlobeTerritoriesSquares* GetSquaresTable() const { return m_squares; }
    CMANGlobeTerritoriesNeighbours* GetNeighboursTable() const { return m_neighbours; }
    CMANGlobeTerritoriesCenters* GetCentersTable() const { return m_centers; }
    // From the globe's territory map, then Neighbours.xml is written.
    void CalculateNeighbours();
    // From the globe's territory map and model; also filters the squares and writes Squares.xml
    // and Centers.xml.
    void CalculateSquares();
    void FilterSquares();

    // ITerritoryGeometryStore over the data records (neighbours, squares) and the territory
    // objects (geolocation, centre). Ids without a record or territory are ignored.
    void SetNeighbours(int id, const std::int32_t* list, int count) override;
    int GetNeighbourCount(int id) const override;
    const std::int32_t* GetNeighbours(int id) const override;
    void ClearSquares(int id) override;
    void AddSquare(int id, const vector3<float>& position) override;
    int GetSquareCount(int id) const override;
    vector3<float> GetSquarePosition(int id, int index) const override;
    void EraseSquare(int id, int index) override;
    void SetGeoLocation(int id, float longitude, float latitude) override;
    T_GeoLocation GetGeoLocation(int id) const override;
    void SetCenter3DLocation(int id, const vector3<float>& center) override;
    vector3<float> GetCenter3DLocation(int id) const override;

    // Whether a file of the data tree can be opened (opened and closed again).
    static bool DataFileExists(const char* name);

    // --- present (TerritoryDisplay.cpp, TerritorySelection.cpp): colours, selection, mouse
    static constexpr int kSelectedColourBase = 47;
    static constexpr int kMoveColourBase = 94;
    static constexpr int kDefeatedColourNation = 13;
    static constexpr std::uint8_t kMoveFillAlpha = 25;
    static constexpr int kCapitalAdvice = 21039;
    static constexpr int kSoundSelectTerritory = 280;
    static constexpr int kPeaceWarning = 14107;
    static constexpr int kTruceWarning = 14108;
    // The display mode's call-back, every frame.
    void Render();
    // Testing mode only: 0 -> 1 -> 2 -> 3 -> 0.
    void NextDisplayMode();
    void ShowOwnerColors();
    void ShowInfluenceMap();
    void ShowDebugInfo();
    void BlendMoveColor(int number, float v);
    // The nation whose colours territory n shows: its owner, 13 for a defeated playable owner.
    int GetColourNation(int number) const;
    // The territory under the cursor (-1 none) of the frame.
    void UpdateCursor(int* hovered);
    void HandleTerritoryInput(int* hovered);
    void SelectTerritory(int number);
    // Null outside 1..600.
    C_MANTerritory* GetSelectedTerritoryPtr() const;
    // --- end present
private:
    friend class CClassDescriptor<CMANGlobeTerritories>;

    void ReleaseDisplayModeCallbacks();
    void ReleaseDataRecords();
    void ReleaseTerritories();
    void ReleaseGeometryTables();
    void CreateDisplayModeCallbacks();

    int m_displayMode = 0;
    CterritoryFixedDataLoader m_fixedDataLoader;
    CterritoryVariableDataLoader m_startDateLoader;
    int m_selectedTerritory = -1;
    int m_hoveredTerritory = -1;
    C_MANTerritory* m_territories[kSlotCount] = {};  // owned
    TF_MANTerritory* m_data[kSlotCount] = {};        // owned
    TSpecificFunctor<CMANGlobeTerritories>* m_displayModeCallbacks[kDisplayModes] = {};  // owned
    bool m_loadingUnits = false;
    int m_debugTerritory = 0;
    std::shared_ptr<CMANArmy>* m_armyUnderCursor = nullptr;  // the army manager's
    CMANGlobeTerritoriesSquares* m_squares = nullptr;        // owned
    CMANGlobeTerritoriesNeighbours* m_neighbours = nullptr;  // owned
    CMANGlobeTerritoriesCenters* m_centers = nullptr;        // owned
};

ZR_DECLARE_CLASS_DESCRIPTION(CMANGlobeTerritories);

// The globe's InitializeTerritories step of the campaign scene: logs "INICIALIZANDO TERRITORIOS"
// and loads the table once.
void InitializeCampaignTerritories();
