/*
 * Keeps a small globe turned with the campaign camera and turns mouse gestures on it into camera
 * angles. The angles live in the interface services, not here: a click or drag writes them, and
 * the next Update reads the longitude back and rotates the globe. ProcessInput finds the point
 * under the mouse with a ray, then tells press, release and held movement apart, with m_dragging
 * separating a drag from a click. Init has to find the globe first; until then the other methods
 * do nothing.
 */
#include "Manager/Interface/Minimap.h"

#include <algorithm>
#include <cmath>

#include "Comun/Primitives.h"
#include "Engine/Render/CollisionMesh.h"
#include "Comun/Quaternion.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelShaders.h"
#include "Interface3D/UICamera.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Services/Log.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kPickDistance = 100000.0f;
// Every collision attribute counts: a zero mask would hit nothing.
constexpr std::uint32_t kPickFlags = COLLISION_RAY_MASK;
constexpr int kClickSound = 220;
constexpr int kGlobeDrawPass = 3;

float Length3(const vector3<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
}  // namespace

CMANMinimap::CMANMinimap() = default;

CMANMinimap::~CMANMinimap() {
    // Neither object is deleted here: the axis was handed to Init and the globe was found beneath
    // it.
    m_initialised = false;
    m_globe = nullptr;
    m_axis = nullptr;
    m_texture = nullptr;
}

// Brings an angle into [0, 2 pi): 7 becomes about 0.717 and -1 about 5.283. fmod keeps the sign,
// hence the addition; for a tiny negative value that addition can round to 2 pi itself, which the
// last test turns into 0. Infinite or NaN input gives 0.
float CMANMinimap::WrapTwoPi(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    float wrapped = std::fmod(angle, kTwoPi);
    if (wrapped < 0.0f) wrapped += kTwoPi;
    return wrapped >= kTwoPi ? 0.0f : wrapped;
}

// The heading runs from +z towards +x and the longitude is its opposite, so +x has heading pi/2
// and longitude 3 pi/2. A direction of almost no length is taken as +z and gives 0, as does one
// pointing straight along y.
float CMANMinimap::LongitudeFromDirection(const vector3<float>& local) {
    vector3<float> d = local;
    const float length = Length3(d);
    if (length > 1e-6f) {
        d = {d.x / length, d.y / length, d.z / length};
    } else {
        d = {0.0f, 0.0f, 1.0f};
    }
    float heading;
    if (std::fabs(d.x) < 0.00001f)
        heading = d.z >= 0.0f ? 0.0f : kPi;
    else if (std::fabs(d.z) < 0.00001f)
        heading = d.x > 0.0f ? kPi * 0.5f : kPi * 1.5f;
    else
        heading = std::atan2(d.x, d.z);
    heading = WrapTwoPi(heading);
    // Heading 0 would give exactly 2 pi here, outside the range, so the result is wrapped once
    // more.
    return WrapTwoPi(kTwoPi - heading);
}

float CMANMinimap::PolarFromDirection(const vector3<float>& local) {
    // Rounding can carry a unit y a hair past 1, where acos has no answer.
    const float y = std::clamp(local.y, -1.0f, 1.0f);
    // The input must already have unit length. A y of 0 gives pi/2, while 1 and -1 stop at
    // kMinPolar and kMaxPolar.
    return std::clamp(std::acos(y), kMinPolar, kMaxPolar);
}

bool CMANMinimap::Init(CDynamicObject* axis) {
    ZR_LOG(1, "CMANMinimap::Init", "Minimap: Initializing");
    m_axis = axis;
    m_globe = axis ? axis->FindChild("Mapamundi") : nullptr;
    if (m_globe) {
        SetupModelShaders(m_globe, 0, -1, nullptr);
        m_globe->SetCastShadow(false);
    } else {
        // Without the globe the panel stays inert: nothing turns, nothing is picked.
        ZR_LOG(LOG_LEVEL_WARNING, "CMANMinimap::Init", "Minimap: no Mapamundi");
    }
    ZR_LOG(1, "CMANMinimap::Init", "Minimap: Initialized Ok");
    // Set whether or not the globe was found, which is why the methods that use m_globe test it
    // themselves.
    m_initialised = true;
    return true;
}

void CMANMinimap::Release() {}

void CMANMinimap::Update() {
    if (!m_globe) return;
    const float longitude = MANInterfaceServices::Get().GetCameraLongitude();
    _TQUATERNION q;
    // The rotation is absolute, so nothing accumulates between calls. Longitude 0 gives pi plus
    // the offset, 183 degrees, and a growing longitude turns the globe the other way.
    q.FromAxisAngle({0.0f, 1.0f, 0.0f}, kPi - longitude + kGlobeOffset);
    m_globe->SetRotation(q);
}

void CMANMinimap::Render() {
    if (!m_initialised || !m_globe) return;
    RenderObjectTree(*m_globe, kGlobeDrawPass, false);
    RenderObjectTree(*m_globe, kGlobeDrawPass, true);
}

// The hit argument may be null when only the answer matters, as in IsMouseOver, and is written
// only when the ray strikes the globe.
bool CMANMinimap::HitGlobe(const T_Ray& ray, vector3<float>* hit) const {
    if (!m_globe) return false;
    vector3<float> point;
    if (!m_globe->IntersectRay(ray, kPickDistance, &point, nullptr, nullptr, kPickFlags)) return false;
    if (hit) *hit = point;
    return true;
}

bool CMANMinimap::IsMouseOver(const T_Ray& ray) { return HitGlobe(ray, nullptr); }

// Points the camera at the clicked spot by turning the world hit into a direction in the globe's
// own frame. It uses m_globe untested, so callers must check it first, as ProcessInput does.
void CMANMinimap::Click(const vector3<float>& hit) {
    // The world matrix rows are the globe's own axes in world space (row vectors): the local
    // direction is the world one measured along each of them.
    m_globe->InvalidateTransform();
    const T_Matrix44& m = m_globe->GetWorldMatrix();
    const vector3<float> centre{m.m41, m.m42, m.m43};
    vector3<float> d{hit.x - centre.x, hit.y - centre.y, hit.z - centre.z};
    d.SafeNormalize();
    const vector3<float> axes[3] = {{m.m11, m.m12, m.m13}, {m.m21, m.m22, m.m23}, {m.m31, m.m32, m.m33}};
    float local[3];
    for (int i = 0; i < 3; ++i) {
        // Dividing by the axis length takes the globe's scale out: for axis {2, 0, 0} and d = {1,
        // 0, 0} the product 2 becomes 1. A collapsed axis contributes 0 instead of dividing by
        // zero.
        const float scale = Length3(axes[i]);
        local[i] = scale > 1e-12f ? (d.x * axes[i].x + d.y * axes[i].y + d.z * axes[i].z) / scale : 0.0f;
    }
    vector3<float> direction{local[0], local[1], local[2]};
    // PolarFromDirection relies on unit length, which the three separate projections do not
    // guarantee.
    direction.SafeNormalize();
    IMANInterfaceServices& services = MANInterfaceServices::Get();
    services.SetCameraLongitude(LongitudeFromDirection(direction));
    services.SetCameraPolarAngle(PolarFromDirection(direction));
}

void CMANMinimap::ProcessInput() {
    if (!m_initialised || !m_globe) return;
    IMANInterfaceServices& services = MANInterfaceServices::Get();
    const int mouseX = services.GetMouseX();
    const int mouseY = services.GetMouseY();
    T_Ray ray;
    if (!uInterface::PickRay(mouseX, mouseY, &ray)) return;
    vector3<float> hit;
    const bool over = HitGlobe(ray, &hit);

    // The press stores the position from which the first held movement is measured.
    if (services.IsLeftPressed() && over) {
        m_lastMouseX = mouseX;
        m_lastMouseY = mouseY;
        m_pressPoint = hit;
        CampaignServices::Sound().Play2DSound(kClickSound, 1.0f);
    }
    if (services.IsLeftReleased() && over) {
        // A release after a drag only ends the drag.
        if (m_dragging)
            m_dragging = false;
        else
            Click(hit);
        services.ClearInterfaceCaptured();
        return;
    }
    // The frame of the press itself is left out. A held button without movement returns before
    // m_dragging is set, so a still press and release remains a click.
    if (services.IsLeftHeld() && !services.IsLeftPressed() && over) {
        const int dx = mouseX - m_lastMouseX;
        const int dy = mouseY - m_lastMouseY;
        if (dx == 0 && dy == 0) {
            services.ClearInterfaceCaptured();
            return;
        }
        // Vertical movement only makes the gesture a drag; the camera turns with x alone.
        m_dragging = true;
        // A drag of 10 pixels to the right lowers the longitude by about 0.628, and 100 pixels
        // make a full turn.
        const float longitude = services.GetCameraLongitude() - static_cast<float>(dx) * kDragRadiansPerPixel;
        services.SetCameraLongitude(WrapTwoPi(longitude));
        // Moving the reference point along makes each pass apply only the movement since the last
        // one.
        m_lastMouseX = mouseX;
        m_lastMouseY = mouseY;
    }
    services.ClearInterfaceCaptured();
}
