#include "Manager/Globe/GlobeModel.h"

#include <cmath>

#include "Comun/Geometry.h"

bool CGlobeSphereSurface::IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const {
    vector3<float> hit;
    if (!IntersectRaySphere(ray, vector3<float>{0.0f, 0.0f, 0.0f}, m_radius, &hit)) return false;
    if (Distance(ray.origin, hit) > maxDistance) return false;
    if (point) *point = hit;
    return true;
}

bool GlobeModel::IntersectRay(const T_Ray& ray, vector3<float>* point, bool /*highDetail*/) const {
    return GetSurface()->IntersectRay(ray, kMaxRayDistance, point);
}

bool GlobeModel::SurfacePointAtAngles(float heading, float polar, vector3<float>* point) const {
    const float sinPolar = std::sin(polar);
    const vector3<float> d{-std::sin(heading) * sinPolar, std::cos(polar), sinPolar * std::cos(heading)};
    T_Ray ray;
    ray.origin = d * kProjectionDistance;
    ray.direction = -d;
    ray.direction.SafeNormalize();
    vector3<float> hit;
    if (!IntersectRay(ray, &hit)) return false;
    if (point) *point = hit;
    return true;
}

bool GlobeModel::ProjectGeoLocation(float longitude, float latitude, vector3<float>* point) const {
    // longitude = 2π − heading about Y, and sin/cos of 2π − λ are −sin λ / cos λ: the heading
    // formula of SurfacePointAtAngles takes the longitude as it is.
    return SurfacePointAtAngles(longitude, latitude, point);
}

vector3<float> GlobeModel::GetSurfacePoint(const T_Ray& ray) const {
    vector3<float> hit{0.0f, 0.0f, 0.0f};
    if (!IntersectRay(ray, &hit)) return {0.0f, 0.0f, 0.0f};
    return hit;
}

GlobeModel* GetGlobeModel() {
    static GlobeModel model;
    return &model;
}
