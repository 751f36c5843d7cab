/*
 * Turns a point into longitude and latitude, those angles into a map column and row, and asks the
 * map for the territory of that cell. It also fills the dense raster, which stores one id per
 * cell, row after row.
 */
#include "Manager/Globe/TerritoryMap.h"

#include <cmath>

#include "Comun/Geometry.h"

CTerritoryRaster::CTerritoryRaster(int width, int height) { Resize(width, height); }

void CTerritoryRaster::Resize(int width, int height) {
    // One non-positive side empties both, so no negative size reaches the casts below.
    if (width <= 0 || height <= 0) width = height = 0;
    m_width = width;
    m_height = height;
    m_cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

void CTerritoryRaster::SetTerritoryAtCell(int x, int y, int id) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    // An id out of range clears the cell to 0 instead of keeping its old value.
    if (id < 0 || id > kGlobeTerritoryCount) id = 0;
    m_cells[static_cast<std::size_t>(y) * m_width + x] = static_cast<std::uint16_t>(id);
}

T_GeoLocation GeoLocationOfPoint(const vector3<float>& point) {
    vector3<float> d = point;
    const float length = d.Length();
    if (length > 0.0f) d /= length;
    T_GeoLocation geo;
    geo.longitude = geometry::TWO_PI - VectorAngleY(d);
    // An angle of 0 gives 2π, which wraps to 0.
    if (geo.longitude >= geometry::TWO_PI) geo.longitude -= geometry::TWO_PI;
    // Rounding can leave y just past 1, where acos would give NaN. Latitude runs from 0 at +y to π
    // at -y.
    geo.latitude = std::acos(Clamp(d.y, -1.0f, 1.0f));
    return geo;
}

bool GeoLocationToCell(const ITerritoryMap& map, float longitude, float latitude, int* x, int* y) {
    const int width = map.GetMapWidth();
    const int height = map.GetMapHeight();
    if (width <= 0 || height <= 0) return false;
    const float column = static_cast<float>(width) * longitude / geometry::TWO_PI;
    const float row = static_cast<float>(height) * latitude / geometry::PI;
    if (!std::isfinite(column) || !std::isfinite(row)) return false;
    // Far-off values only come from bad input; the float to int conversion must stay defined.
    if (std::fabs(column) > 1.0e9f || std::fabs(row) > 1.0e9f) return false;
    // floor rather than trunc, so that a slightly negative longitude is the last column.
    int cx = static_cast<int>(std::floor(column)) % width;
    // The remainder keeps its sign: at width 100, column -1 becomes 99.
    if (cx < 0) cx += width;
    int cy = static_cast<int>(std::floor(row));
    if (cy < 0) cy = 0;
    // Rows don't wrap: latitude π gives row == height, held to the last row.
    if (cy >= height) cy = height - 1;
    *x = cx;
    *y = cy;
    return true;
}

int TerritoryAtGeoLocation(const ITerritoryMap& map, float longitude, float latitude) {
    int x = 0;
    int y = 0;
    if (!GeoLocationToCell(map, longitude, latitude, &x, &y)) return 0;
    return map.GetTerritoryAtCell(x, y);
}

int TerritoryAtPoint(const ITerritoryMap& map, const vector3<float>& point) {
    const T_GeoLocation geo = GeoLocationOfPoint(point);
    return TerritoryAtGeoLocation(map, geo.longitude, geo.latitude);
}
