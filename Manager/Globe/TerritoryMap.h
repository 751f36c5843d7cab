// The territory map of the campaign globe: an equirectangular grid of W columns by H rows of
// territory numbers (0 none, 1..600), column x at longitude 2π·x/W, row y at polar angle π·y/H
// measured from the north pole (+Y). The game reads it from the globe's id tiles; the world
// generator has it in memory. Both run the geometry computations over this interface.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"

inline constexpr int kGlobeTerritoryCount = 600;

class ITerritoryMap {
public:
    virtual ~ITerritoryMap() = default;
    virtual int GetMapWidth() const = 0;
    virtual int GetMapHeight() const = 0;
    // The territory number at a cell, 0 for none or for a cell outside the map.
    virtual int GetTerritoryAtCell(int x, int y) const = 0;
};

// A dense copy of a territory map: one 16-bit number per cell, rows top to bottom.
class CTerritoryRaster : public ITerritoryMap {
public:
    CTerritoryRaster() = default;
    CTerritoryRaster(int width, int height);

    // Drops the content and makes a map of width x height zero cells (0 x 0 when either is not
    // positive).
    void Resize(int width, int height);
    // Numbers outside 0..600 are stored as 0; cells outside the map are ignored.
    void SetTerritoryAtCell(int x, int y, int id);

    int GetMapWidth() const override { return m_width; }
    int GetMapHeight() const override { return m_height; }
    int GetTerritoryAtCell(int x, int y) const override {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
        return m_cells[static_cast<std::size_t>(y) * m_width + x];
    }
    const std::uint16_t* Cells() const { return m_cells.data(); }
    std::uint16_t* Cells() { return m_cells.data(); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint16_t> m_cells;
};

// Longitude 0..2π and latitude (polar angle from +Y) 0..π of a direction.
struct T_GeoLocation {
    float longitude = 0.0f;
    float latitude = 0.0f;
};

// The geolocation of a point around the globe centre (the origin): d = p/|p|,
// longitude = 2π − VectorAngleY(d), less 2π when that reaches 2π, latitude = acos(d.y).
T_GeoLocation GeoLocationOfPoint(const vector3<float>& point);

// The cell of a geolocation: column trunc(W·λ/2π), row trunc(H·φ/π). The column wraps around
// (a longitude of 2π or one rounded up to W is column 0) and the row is held inside the map (a
// latitude of π is the last row), so that no geolocation falls off the map; false only for an
// empty map or a value that is not a number.
bool GeoLocationToCell(const ITerritoryMap& map, float longitude, float latitude, int* x, int* y);

// The territory number at a geolocation, 0 for none.
int TerritoryAtGeoLocation(const ITerritoryMap& map, float longitude, float latitude);

// The territory number under a point around the globe centre, 0 for none.
int TerritoryAtPoint(const ITerritoryMap& map, const vector3<float>& point);
