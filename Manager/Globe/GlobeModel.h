// The campaign globe's surface as the campaign world sees it: where a ray meets the globe and
// where a geolocation lies on it. Least form: until the globe meshes land the surface is a sphere
// of radius 12.68 centred at the origin; the mesh model plugs in through IGlobeSurface.
#pragma once

#include "Comun/Primitives.h"
#include "Comun/Vector.h"

// The ray test of a globe surface. direction is normalised; hits farther than maxDistance from
// the origin of the ray miss.
class IGlobeSurface {
public:
    virtual ~IGlobeSurface() = default;
    virtual bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const = 0;
};

// The analytic sphere: the nearest hit in front of the ray's origin.
class CGlobeSphereSurface : public IGlobeSurface {
public:
    explicit CGlobeSphereSurface(float radius) : m_radius(radius) {}
    bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const override;
    float GetRadius() const { return m_radius; }

private:
    float m_radius;
};

class GlobeModel {
public:
    static constexpr float kSphereRadius = 12.68f;
    static constexpr float kMaxRayDistance = 500.0f;
    // Projections start this far out along the direction and aim at the centre.
    static constexpr float kProjectionDistance = 100.0f;

    GlobeModel() = default;
    GlobeModel(const GlobeModel&) = delete;
    GlobeModel& operator=(const GlobeModel&) = delete;

    // The surface the ray tests use: null goes back to the analytic sphere. The model does not
    // own it; whoever sets it clears it before it goes.
    void SetSurface(const IGlobeSurface* surface) { m_surface = surface; }
    const IGlobeSurface* GetSurface() const { return m_surface ? m_surface : &m_sphere; }

    // The surface's ray test with the maximum distance of 500; the hit point into point (which
    // may be null). highDetail picks the mesh's detail once there are meshes; the sphere ignores it.
    bool IntersectRay(const T_Ray& ray, vector3<float>* point, bool highDetail = true) const;

    // With d = (−sin φ·sin θ, cos θ, sin θ·cos φ): the hit of a ray from 100·d towards the centre.
    // False, and point untouched, on a miss.
    bool SurfacePointAtAngles(float heading, float polar, vector3<float>* point) const;
    // The point of a geolocation (longitude, latitude) on the surface; the same direction as
    // SurfacePointAtAngles, so that GeoLocationOfPoint of the result gives the geolocation back.
    bool ProjectGeoLocation(float longitude, float latitude, vector3<float>* point) const;
    // The hit point, or the origin when the ray misses.
    vector3<float> GetSurfacePoint(const T_Ray& ray) const;

private:
    CGlobeSphereSurface m_sphere{kSphereRadius};
    const IGlobeSurface* m_surface = nullptr;
};

// The process's globe model, made on first use.
GlobeModel* GetGlobeModel();
