#include "Manager/Globe/GlobeModel.h"

#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Render/Shader.h"
#include "Engine/Scene/ObjGlobe.h"

bool CGlobeSphereSurface::IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const {
    vector3<float> hit;
    if (!IntersectRaySphere(ray, vector3<float>{0.0f, 0.0f, 0.0f}, m_radius, &hit)) return false;
    if (Distance(ray.origin, hit) > maxDistance) return false;
    if (point) *point = hit;
    return true;
}

bool CGlobeMeshSurface::IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const {
    return m_model && m_model->IntersectRay(ray, maxDistance, point);
}

GlobeModel::GlobeModel() { m_visible.fill(1); }
GlobeModel::~GlobeModel() = default;

const IGlobeSurface* GlobeModel::GetSurface() const { return m_surface ? m_surface : &m_sphere; }
bool GlobeModel::LoadModels(const char*, const char*, const char*) { return false; }
bool GlobeModel::SetModels(std::unique_ptr<C_ObjGlobe>, std::unique_ptr<C_ObjGlobe>) { return false; }
void GlobeModel::ReleaseModels() {}
void GlobeModel::SelectDetail(bool) {}
void GlobeModel::SetScale(const vector3<float>&) {}
void GlobeModel::SetPosition(const vector3<float>&) {}
void GlobeModel::UpdateTileBoxes() {}
bool GlobeModel::GetModelTileBox(int, vector3<float>*, vector3<float>*) const { return false; }
bool GlobeModel::GetWorldTileBox(int, vector3<float>*, vector3<float>*) const { return false; }
vector3<float> GlobeModel::GetTileCentre(int) const { return {0.0f, 0.0f, 0.0f}; }
void GlobeModel::UpdateVisibility(const C_Camera&) {}
void GlobeModel::SetAllVisible() { m_visible.fill(1); m_visibleCount = kTiles; }
bool GlobeModel::SetTileMaterial(int, TRefPtr<CShader>) { return false; }
bool GlobeModel::SetTileMaterial(bool, int, TRefPtr<CShader>) { return false; }
void GlobeModel::Render(int, const C_Camera*) {}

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
