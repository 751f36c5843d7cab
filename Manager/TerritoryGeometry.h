// The globe geometry of the 600 territories: which territories touch ("Neighbours.xml"), each
// territory's geolocation and the squares where its armies stand ("Squares.xml"), and its 3D
// centre ("Centers.xml"). The tables are read, or computed from the globe's territory map and
// the globe model and written when missing.
//
// The computations are free functions over a territory map (width, height, number at a cell),
// a globe ray test and a store of the per-territory results, so that the game (through its
// territory table) and the world generator (on its raster, through CTerritoryGeometryArray) run
// the same code and write the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Comun/XMLParser.h"
#include "Manager/Globe/TerritoryMap.h"

class CMANGlobeTexturesManager;
class GlobeModel;

namespace territorygeometry {
// Territory numbers 1..600; slot 0 of every per-territory table stays empty.
constexpr int kTerritoryCount = 600;
// What a file may hold: every other territory as a neighbour of one territory, and this many
// squares in all territories together (more than the whole ring pass lays on the globe, about
// 167000), so that no file can make the reader allocate without bound.
constexpr int kMaxNeighbours = 600;
constexpr int kMaxSquares = 200000;
// Rings of the square pass and their spacing.
constexpr int kRingCount = 362;
constexpr float kRingStep = 0.008678433f;  // π/362 as a float
constexpr float kPointsPerUnit = 9.090909f;
constexpr float kSphereRadius = 12.68f;
constexpr float kRingStartHeight = 15.0f;
constexpr float kModelRayScale = 20.0f;
// Territories with this many squares or fewer keep them all.
constexpr int kFilterThreshold = 8;
// The probe box standing on a square: 0.11 wide, 0.1 high.
constexpr float kProbeHalfWidth = 0.055f;
constexpr float kProbeHeight = 0.1f;
constexpr int kVersion = 100;
constexpr const char* kWriterVersion = "1.0";
constexpr const char* kNeighboursFile = "Tables\\Territories\\Neighbours.xml";
constexpr const char* kSquaresFile = "Tables\\Territories\\Squares.xml";
constexpr const char* kCentersFile = "Tables\\Territories\\Centers.xml";
}  // namespace territorygeometry

// Where the geometry of each territory lives: the territory table (data records and territory
// objects) in the game, a plain array in the world generator and the tests. Ids are 1..600.
class ITerritoryGeometryStore {
public:
    virtual ~ITerritoryGeometryStore() = default;

    // Neighbour count and list (the list is replaced as a whole; count 0 releases it).
    virtual void SetNeighbours(int id, const std::int32_t* list, int count) = 0;
    virtual int GetNeighbourCount(int id) const = 0;
    virtual const std::int32_t* GetNeighbours(int id) const = 0;

    // Square list: positions in order (new squares are unoccupied).
    virtual void ClearSquares(int id) = 0;
    virtual void AddSquare(int id, const vector3<float>& position) = 0;
    virtual int GetSquareCount(int id) const = 0;
    virtual vector3<float> GetSquarePosition(int id, int index) const = 0;
    virtual void EraseSquare(int id, int index) = 0;

    virtual void SetGeoLocation(int id, float longitude, float latitude) = 0;
    virtual T_GeoLocation GetGeoLocation(int id) const = 0;
    virtual void SetCenter3DLocation(int id, const vector3<float>& center) = 0;
    virtual vector3<float> GetCenter3DLocation(int id) const = 0;
};

// The plain store: 601 slots, slot 0 unused.
class CTerritoryGeometryArray : public ITerritoryGeometryStore {
public:
    struct T_Entry {
        std::vector<std::int32_t> neighbours;
        std::vector<vector3<float>> squares;
        T_GeoLocation geoLocation;
        vector3<float> center{0.0f, 0.0f, 0.0f};
    };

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

    // Null outside 1..600.
    const T_Entry* Entry(int id) const;

private:
    std::array<T_Entry, territorygeometry::kTerritoryCount + 1> m_entries;
};

// The ray test of the square pass: the territory number under the ray on the globe model (−1 on a
// miss, else the number at the hit, with the hit point stored), as GetTerritoryIdAtRay.
using GlobeRayFunction = std::function<int(const T_Ray& ray, vector3<float>* point)>;

// --- Computations -------------------------------------------------------------------------------

// Every neighbour list, by 8-connectivity on the map (columns wrap, rows do not), each list
// ascending; lists[0] stays empty. lists is resized to 601.
void ComputeNeighbourLists(const ITerritoryMap& map, std::vector<std::vector<std::int32_t>>& lists);
// The same into the store, for every territory 1..600.
void CalculateNeighbours(const ITerritoryMap& map, ITerritoryGeometryStore& store);

// Empties every square list, lays the rings of squares (writing "Calculating squares\n" to the
// debugger output) and thins them with FilterSquares.
void CalculateSquares(const ITerritoryMap& map, const GlobeRayFunction& globeRay, ITerritoryGeometryStore& store);
// Drops, in territories with more than 8 squares, the squares whose probe box has fewer than two
// surface corners on the territory.
void FilterSquares(const ITerritoryMap& map, ITerritoryGeometryStore& store);

// The eight corners of the probe box of a square: 0..3 at the top (0.1 out along the square's
// direction from the globe centre), 4..7 at the surface, each group in the order (+,+), (+,−),
// (−,−), (−,+) of (east, north) offsets of 0.055.
void GetSquareProbeBox(const vector3<float>& square, vector3<float> corners[8]);
// Whether at least two of the four surface corners (4..7 of the box) lie on territory id.
bool IsProbeBoxInside(const ITerritoryMap& map, int id, const vector3<float> surfaceCorners[4]);

// The geolocation of every territory from the texture manager's centre angles, then its centre.
void CalculateGeoLocations(const CMANGlobeTexturesManager& textures, const GlobeModel& model,
                           ITerritoryGeometryStore& store);
// The centre of every territory: its geolocation projected on the globe model (left as it is
// when the projection misses).
void CalculateCenters(const GlobeModel& model, ITerritoryGeometryStore& store);
// One territory's centre; false when the projection misses (the centre is left as it is).
bool CalculateCenter(const GlobeModel& model, T_GeoLocation geoLocation, vector3<float>* center);

// The square pass's ray test over a map and a globe model: GetTerritoryIdAtRay.
GlobeRayFunction MakeGlobeRay(const ITerritoryMap& map, const GlobeModel& model);

// Everything the game computes when the three files are missing, in the order of its territory
// table: the neighbours, every geolocation with its centre, then the squares with their filter,
// all over the textures' dense map. The world generator calls this on its own id tiles so that
// the files it writes are the ones the game would write.
void CalculateGeometry(const CMANGlobeTexturesManager& textures, const GlobeModel& model, ITerritoryGeometryStore& store);

// --- Tables -------------------------------------------------------------------------------------

// The three table readers and writers. Each points at a store; a reader applies the data
// elements of a file to the territory of the last "TERRIT_%d" element (elements before the first
// one are ignored with a log line).
class CMANGlobeTerritoriesGeometryTable : public CXMLParser {
public:
    void SetStore(ITerritoryGeometryStore* store) { m_store = store; }
    ITerritoryGeometryStore* GetStore() const { return m_store; }
    bool XmlParseFile(const char* fileName, std::int32_t userValue) override;
    bool ParseText(const char* data, std::size_t size, const char* nameForErrors);
    // The territory the reader applies data elements to; 0 when none yet.
    int GetCurrentTerritory() const { return m_current; }

protected:
    // Takes a "TERRIT_%d" name as the current territory; true when it was one.
    bool TakeTerritoryElement(const char* name);
    // The current territory, or 0 after logging that a data element came first.
    int CurrentForData(const char* element);
    // The root, the version row and the TERRIT_n elements around WriteTerritory.
    void WriteTable(const char* root);
    virtual void WriteTerritory(int id) = 0;

    ITerritoryGeometryStore* m_store = nullptr;
    int m_current = 0;
    // Squares read in this parse, against kMaxSquares.
    int m_squaresRead = 0;
};

class CMANGlobeTerritoriesNeighbours : public CMANGlobeTerritoriesGeometryTable {
public:
    // Clears every neighbour list, then reads the file; false when it cannot be read.
    bool Load(const char* fileName = territorygeometry::kNeighboursFile);
    bool Save(const char* path = territorygeometry::kNeighboursFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void WriteContent() override;

protected:
    void WriteTerritory(int id) override;
};

class CMANGlobeTerritoriesSquares : public CMANGlobeTerritoriesGeometryTable {
public:
    // Empties every square list, then reads the file.
    bool Load(const char* fileName = territorygeometry::kSquaresFile);
    bool Save(const char* path = territorygeometry::kSquaresFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void WriteContent() override;

protected:
    void WriteTerritory(int id) override;
};

class CMANGlobeTerritoriesCenters : public CMANGlobeTerritoriesGeometryTable {
public:
    // Reads the file; clears nothing.
    bool Load(const char* fileName = territorygeometry::kCentersFile);
    bool Save(const char* path = territorygeometry::kCentersFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void WriteContent() override;

protected:
    void WriteTerritory(int id) override;
};
