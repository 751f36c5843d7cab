// The territory object's geometry operations. Kept apart from TerritoryGeometry.cpp so that the
// world generator links the table code without the territory object.
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/TerritoryGeometry.h"

void C_MANTerritory::SetGeoLocation(float longitude, float latitude) {
    m_geoLocation[0] = longitude;
    m_geoLocation[1] = latitude;
}

void C_MANTerritory::SetCenter3DLocation(const vector3<float>& center) { m_center = center; }

void C_MANTerritory::AddSquare(const vector3<float>& position) {
    if (m_data) m_data->squares.emplace_back(position, false);
}

void C_MANTerritory::CalculateCenter() {
    vector3<float> center;
    if (::CalculateCenter(*GetGlobeModel(), {m_geoLocation[0], m_geoLocation[1]}, &center)) m_center = center;
}

void C_MANTerritory::CalculateGeoLocation() {
    m_center = {0.0f, 0.0f, 0.0f};
    float u = 0.0f;
    float v = 0.0f;
    if (const CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr())
        textures->GetTerritoryCenterAngles(GetId(), &u, &v);
    SetGeoLocation(u, v);
    CalculateCenter();
}

bool C_MANTerritory::IsSquareInside(const vector3<float> corners[4]) const {
    const CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    if (!textures || !corners) return false;
    // The longitude of each corner wraps at 2π, so that a corner on the zero meridian reads
    // column 0 instead of one past the map.
    return IsProbeBoxInside(*textures, GetId(), corners);
}
