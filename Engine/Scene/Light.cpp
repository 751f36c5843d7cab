/*
 * Keeps the scene's list of lights, the global sun values and the directional light that the
 * shader programs and processor-side lighting read. A light has two independent memberships:
 * AddToScene and RemoveFromScene work on the list the installed accessor returns, while Enable and
 * Disable work on the video device's list through the light's own link object. Both lists refer to
 * lights without owning them, so the destructor of the base class leaves both.
 * FillShaderLightFromDevice goes the other way, from the device's first handle back to the light.
 */
#include "Engine/Scene/Light.h"

#include <algorithm>
#include <cmath>

#include "Services/Log.h"

namespace {

SceneLightListAccessor g_lightListAccessor = nullptr;
vector3<float> g_sunDirection{0.0f, -1.0f, 0.0f};
float g_sunIntensity = 1.0f;

// d / |d|, or false when d has no usable length.
bool Normalised(float x, float y, float z, vector3<float>& out) {
    // For (3, 0, 4) the length is 5 and the result (0.6, 0, 0.8). The negated comparison also
    // catches NaN, and on failure the output is left untouched, which lets SetDirection keep its
    // old value.
    const float length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    out = {x / length, y / length, z / length};
    return true;
}

}  // namespace

// ---- Scene light list

CSceneLightList::~CSceneLightList() = default;

bool CSceneLightList::HasLight(const CLuzBase* light) const {
    return std::find(m_lights.begin(), m_lights.end(), light) != m_lights.end();
}

bool CSceneLightList::AddLight(CLuzBase* light) {
    if (!light) return false;
    if (!HasLight(light)) m_lights.push_back(light);
    return true;
}

// Removing a light that is not in the list, or null, changes nothing and still answers true.
bool CSceneLightList::RemoveLight(CLuzBase* light) {
    std::erase(m_lights, light);
    return true;
}

void CSceneLightList::RemoveAllLights() {
    // The last element is read anew on each pass because RemoveFromScene is virtual and may
    // already have shortened this list. Comparing with the remembered pointer drops the light only
    // if it is still there, so every pass makes progress and no other light is popped in its
    // place.
    while (!m_lights.empty()) {
        CLuzBase* last = m_lights.back();
        last->RemoveFromScene();
        // RemoveFromScene acts on the current scene; this list may not be it.
        if (!m_lights.empty() && m_lights.back() == last) m_lights.pop_back();
    }
}

void SetSceneLightListAccessor(SceneLightListAccessor accessor) { g_lightListAccessor = accessor; }

CSceneLightList* GetSceneLightList() { return g_lightListAccessor ? g_lightListAccessor() : nullptr; }

// Stores the direction as given, without normalising it. PublishSunDirection passes the present
// intensity back in so that only the direction changes.
void SetGlobalSunDirection(const vector3<float>& direction, float intensity) {
    g_sunDirection = direction;
    g_sunIntensity = intensity;
}
const vector3<float>& GetGlobalSunDirection() { return g_sunDirection; }
float GetGlobalSunIntensity() { return g_sunIntensity; }
void SetGlobalSunIntensity(float intensity) { g_sunIntensity = intensity; }

// ---- CLuzBase

CLuzBase::CLuzBase(const vector3<float>& diffuse, const vector3<float>& second, float intensity)
    : m_diffuse(diffuse), m_second(second), m_intensity(intensity) {}

// Works on the lists directly instead of calling Disable: the derived part is already gone here,
// and Disable is pure virtual in this class. PeekInstance may answer null, in which case there is
// no device list to leave.
CLuzBase::~CLuzBase() {
    if (CSceneLightList* list = GetSceneLightList(); list && list->HasLight(this)) list->RemoveLight(this);
    // The owner should have disabled it; a pointer left in the device list would dangle.
    if (m_enabled) {
        if (C_Video* video = C_Video::PeekInstance()) video->RemoveLight(&m_videoLink);
        m_enabled = false;
    }
}

bool CLuzBase::AddToScene() {
    CSceneLightList* list = GetSceneLightList();
    if (!list) return false;
    if (list->HasLight(this)) return true;
    return list->AddLight(this);
}

// False means only that no scene list could be reached; a light that was not registered counts as
// removed.
bool CLuzBase::RemoveFromScene() {
    CSceneLightList* list = GetSceneLightList();
    if (!list) return false;
    if (list->HasLight(this)) return list->RemoveLight(this);
    return true;
}

void CLuzBase::SetDiffuse(float r, float g, float b) { m_diffuse = {r, g, b}; }
void CLuzBase::SetSecondColour(float r, float g, float b) { m_second = {r, g, b}; }
void CLuzBase::SetIntensity(float intensity) { m_intensity = intensity; }

// The cast gives null for a null handle and for handles of any other kind, so callers need to test
// only the result.
CLuzBase* CLuzBase::FromVideoLight(IVideoLight* handle) {
    auto* link = dynamic_cast<VideoLink*>(handle);
    return link ? link->owner : nullptr;
}

// ---- CLuzDir

CLuzDir::CLuzDir(const vector3<float>& diffuse, const vector3<float>& second, const vector3<float>& direction,
                 float intensity)
    : CLuzBase(diffuse, second, intensity) {
    if (!Normalised(direction.x, direction.y, direction.z, m_direction)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CLuzDir::CLuzDir", "Direccion de luz nula (%g, %g, %g); se usa (0, -1, 0)",
               double(direction.x), double(direction.y), double(direction.z));
        m_direction = {0.0f, -1.0f, 0.0f};
    }
}

// The flag keeps a light from being added twice, and it takes the answer of AddLight, so a failed
// attempt can be repeated by a later call.
bool CLuzDir::Enable() {
    if (!m_enabled) m_enabled = C_Video::GetInstancePtr()->AddLight(GetVideoLight());
    return m_enabled;
}

// Clears the flag even when no video object exists, so a later Enable adds the light afresh. A
// light that is not enabled is left alone, and the answer is true either way.
bool CLuzDir::Disable() {
    if (m_enabled) {
        if (C_Video* video = C_Video::PeekInstance()) video->RemoveLight(GetVideoLight());
        m_enabled = false;
    }
    return true;
}

void CLuzDir::SetIntensity(float intensity) { m_intensity = intensity; }

// The direction points away from the light, hence the minus sign: light going straight down (0,
// -1, 0) on an upward normal (0, 1, 0) gives f = 1, and a diffuse channel of 0.5 then adds 127.
// Surfaces turned away, edge-on or with a NaN result add nothing. The sums are not limited here,
// so several lights can push them past 255.
void CLuzDir::AccumulateLighting(const vector3<float>& normal, int& red, int& green, int& blue) const {
    const float f = -(m_direction.x * normal.x + m_direction.y * normal.y + m_direction.z * normal.z);
    if (!(f > 0.0f)) return;
    red += static_cast<int>(m_diffuse.x * f * 255.0f);
    green += static_cast<int>(m_diffuse.y * f * 255.0f);
    blue += static_cast<int>(m_diffuse.z * f * 255.0f);
}

void CLuzDir::SetDirection(float x, float y, float z) {
    if (!Normalised(x, y, z, m_direction)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CLuzDir::SetDirection", "Direccion de luz nula (%g, %g, %g) ignorada", double(x),
               double(y), double(z));
    }
}

void CLuzDir::SetLightColour(float r, float g, float b) { m_diffuse = {r, g, b}; }
void CLuzDir::SetLightSecondColour(float r, float g, float b) { m_second = {r, g, b}; }

void CLuzDir::FillShaderLight(T_ShaderLight& light) const {
    light.a[0] = m_diffuse.x, light.a[1] = m_diffuse.y, light.a[2] = m_diffuse.z;
    light.scalar = m_intensity;
    light.b[0] = m_second.x, light.b[1] = m_second.y, light.b[2] = m_second.z;
    light.c[0] = m_direction.x, light.c[1] = m_direction.y, light.c[2] = m_direction.z;
}

// Answers false and leaves the output untouched when there is no video object, no active light or
// a first light of another kind. Only the front entry is looked at, so the order in which lights
// are enabled decides what the shaders get.
bool FillShaderLightFromDevice(T_ShaderLight& light) {
    C_Video* video = C_Video::PeekInstance();
    if (!video || video->GetLights().empty()) return false;
    const auto* dir = dynamic_cast<const CLuzDir*>(CLuzBase::FromVideoLight(video->GetLights().front()));
    if (!dir) return false;
    dir->FillShaderLight(light);
    return true;
}
