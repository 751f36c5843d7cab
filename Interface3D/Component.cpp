/*
 * Keeps a widget's position, bounds, parent link and event slots in step. The 2D position and
 * m_depth are the base: UpdatePosition3D turns them into a world point on a plane facing the
 * camera, and a world position set from outside goes through UpdatePosition2D and back onto that
 * plane. Without a current camera these conversions do nothing. Picking and measuring first
 * refresh the box from the quad object, which is copied again only when its world matrix has
 * changed.
 */
#include "Interface3D/Component.h"

#include <cmath>
#include <cstring>

#include "Comun/Geometry.h"
#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

// One switch for all components, not one per widget.
bool g_drawBounds = false;

// Corner indices of a box in the engine's corner order (maximum corner first).
constexpr int kMinMinMin = 6;  // (min x, min y, min z)
constexpr int kMaxMinMin = 5;  // (max x, min y, min z)
constexpr int kMaxMinMax = 4;  // (max x, min y, max z)
constexpr int kMaxMaxMax = 0;  // (max x, max y, max z)

constexpr int kWindowModelPack = 33;
constexpr int kWindowTexturePack = 36;


}  // namespace

Component::Component(Composed* parent) : m_parent(parent) {
    // Runs before any derived constructor body, so the container receives a component whose name
    // is still empty and whose type is still UI_TYPE_GENERIC.
    if (m_parent) m_parent->AddChild(this);
}

// Defined here because deleting m_object needs the full CDynamicObject type, which the header only
// declares. It does not detach the component from its parent.
Component::~Component() = default;

void Component::SetEventFunctor(int kind, TVoidFunctor* functor) {
    if (kind < 0 || kind >= UI_EVENT_KIND_COUNT) {
        // Ownership has already passed to this call, so a functor for an unknown slot is deleted
        // here. For a valid slot the former functor is deleted, and null empties the slot.
        delete functor;
        return;
    }
    m_functors[static_cast<std::size_t>(kind)].reset(functor);
}

TVoidFunctor* Component::GetEventFunctor(int kind) const {
    if (kind < 0 || kind >= UI_EVENT_KIND_COUNT) return nullptr;
    return m_functors[static_cast<std::size_t>(kind)].get();
}

bool Component::FireEvent(int kind) {
    TVoidFunctor* functor = GetEventFunctor(kind);
    if (!functor) return false;
    (*functor)(this);
    return true;
}

void Component::UpdateBoundingBox() { RefreshBoundsFrom(m_object.get()); }

// On false m_bounds is left untouched, so an override that alters it after the copy has to restore
// it first.
bool Component::RefreshBoundsFrom(CDynamicObject* object) {
    if (!object) return false;
    object->UpdateBounds();
    const T_Matrix44& world = object->GetWorldMatrix();
    // The comparison is bytewise, so a zero that changes sign only costs one more copy. A new
    // shape under the same matrix is not noticed; ForgetBoundsCache is for that.
    if (m_boundsCacheValid && m_boundsCacheObject == object && std::memcmp(&world, &m_boundsCacheWorld, sizeof world) == 0)
        return false;
    object->GetLocalBBox();
    m_bounds = object->GetWorldBBox();
    m_boundsCacheObject = object;
    m_boundsCacheWorld = world;
    m_boundsCacheValid = true;
    return true;
}

void Component::SetName(const char* name) {
    if (!name) name = "";
    // Keeps at most 258 characters: a name of 300 loses its last 42, and FindComponent then no
    // longer matches the full one.
    m_name.assign(name, strnlen(name, kMaxComponentName));
}

float Component::GetWorldWidth() {
    UpdateBoundingBox();
    // Images and icons hold their quad apart from the component's own object.
    if (!GetObject()) return 1.0f;
    // The two corners differ in x alone, so their distance is the width. The result is never zero,
    // and callers can divide by it.
    const float d = Distance(m_bounds.corner[kMinMinMin], m_bounds.corner[kMaxMinMin]);
    return d <= 0.0001f ? 1.0f : d;
}

float Component::GetWorldHeight() {
    UpdateBoundingBox();
    if (!GetObject()) return 1.0f;
    const float d = Distance(m_bounds.corner[kMaxMinMax], m_bounds.corner[kMaxMaxMax]);
    return d <= 0.0001f ? 1.0f : d;
}

void Component::SetParent(Composed* parent) {
    // With the same parent, only a missing entry in its child list is put right, so repeated calls
    // add no duplicate.
    if (parent == m_parent) {
        if (parent && !parent->HasChild(this)) parent->AddChild(this);
        return;
    }
    // Leave the former parent first: otherwise both would own (and delete) this component.
    if (m_parent) m_parent->DetachChild(this);
    m_parent = parent;
    if (m_parent) m_parent->AddChild(this);
}

bool Component::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    return RayBoxIntersection(GetBoundingBox(), ray);
}

void Component::SetPosition3D(float x, float y, float z) {
    // With a camera, this point survives only in its camera x and y: the calls that follow put it
    // back at m_depth.
    m_position3D = {x, y, z};
    UpdatePosition2D();
}

void Component::SetPosition2D(float x, float y) {
    m_position2D = {x, y};
    UpdatePosition3D();
}

void Component::SetRelativePosition(float x, float y) {
    // Only stored here; PlaceRelativeToParent applies it. For example, (10, 20) is kept as (10,
    // -20), and under a parent at (5, 50) the component lands at (15, 30).
    m_relative = {x, -y};
    UpdatePosition3D();
}

void Component::SetDepth(float depth) {
    // A depth of 100 is stored as 99.5, which with a near plane of 1 puts the component 100.5 in
    // front of the camera.
    m_depth = depth - 0.5f;
    UpdatePosition3D();
}

void Component::PlaceRelativeToParent() {
    if (m_parent) {
        const vector2<float> base = m_parent->GetPosition2D();
        SetPosition2D(base.x + m_relative.x, base.y + m_relative.y);
    }
    UpdatePosition3D();
}

void Component::Translate(const vector3<float>& delta) {
    m_position3D += delta;
    UpdatePosition2D();
}

void Component::UpdatePosition3D() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    // Depth counts from the near plane. For a camera at the origin aligned with the world axes,
    // near plane 1, depth 100 and 2D position (3, 4) give (3, 4, 101).
    const vector3<float> local{m_position2D.x, m_position2D.y, camera->GetNearPlane() + m_depth};
    m_position3D = CameraToWorld(*camera, local);
    const vector3<float>& n = camera->GetDirection();
    // The last term makes the plane pass through the position; in the example above it is -101.
    m_plane = plane3<float>{n.x, n.y, n.z, -Dot(n, m_position3D)};
}

void Component::MoveTo3D(float x, float y, float z) {
    m_position3D = {x, y, z};
    UpdatePosition2D();
    UpdateProjectedPosition2D();
}

void Component::UpdateFromProjectedPosition() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    int w = 0, h = 0;
    ScreenSize(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The screen point of the projected position on the plane 100 units beyond the near plane:
    // the horizontal fraction is taken over the width the vertical field of view spans at that
    // aspect, so the factor follows the camera rather than a fixed 4:3 screen.
    const float tanX = std::tan(camera->GetFovX() * 0.5f);
    const float tanY = std::tan(camera->GetFovY() * 0.5f);
    // On a 1600 by 900 screen whose tangents have the same 16:9 ratio, factor is about 0.548. A
    // projected x of 0.5 then gives pixel 779, and a y of 0.5 gives pixel 450.
    const float factor = tanX > 0.0f && fh > 0.0f ? (tanY / tanX) * (fw / fh) * 0.7306186f / (0.75f * fw / fh) : 0.7306186f;
    const int px = static_cast<int>(fw * (fw / fh * factor * m_projected.x));
    const int py = static_cast<int>(fh * m_projected.y);
    T_Ray ray;
    camera->GetPickRay(&ray, px, py);
    const vector3<float>& n = camera->GetDirection();
    const vector3<float> through = camera->GetPosition() + n * (camera->GetNearPlane() + 100.0f);
    const plane3<float> plane{n.x, n.y, n.z, -Dot(n, through)};
    vector3<float> hit;
    if (!IntersectRayPlane(ray, plane, &hit)) return;
    m_position3D = hit;
    // Moves the hit from the plane at 100 to the one at m_depth, keeping camera x and y. With the
    // default depth of 100 the two planes coincide.
    UpdatePosition2D();
}

void Component::UpdateProjectedPosition2D() {
    // The world point is brought up to date first, since the pixels are computed from it.
    UpdatePosition3D();
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    int w = 0, h = 0;
    ScreenSize(w, h);
    int px = 0, py = 0;
    WorldToPixels(*camera, m_position3D, &px, &py);
    SetProjectedPosition2D(static_cast<float>(px) / static_cast<float>(w), static_cast<float>(py) / static_cast<float>(h));
}

void Component::UpdatePosition2D() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    const vector3<float> local = WorldToCamera(*camera, m_position3D);
    // Goes through the virtual setter, so a widget that overrides SetPosition2D also handles world
    // moves. The camera z is dropped.
    SetPosition2D(local.x, local.y);
}

void Component::MoveToLast() {
    if (m_parent) m_parent->MoveChildToLast(this);
}

void Component::MoveToFirst() {
    if (m_parent) m_parent->MoveChildToFirst(this);
}

void Component::AddToolTipLines(const std::vector<std::string>& lines) {
    m_toolTipLines.insert(m_toolTipLines.end(), lines.begin(), lines.end());
}

const std::vector<std::string>& Component::GetToolTip() {
    // Looks up the first id only, and -1 means no text. The result is stored as a line, even when
    // it is empty, so later calls return it and ignore changed ids until the lines are cleared.
    if (m_toolTipLines.empty() && !m_toolTipIds.empty() && m_toolTipIds.front() != -1) {
        const CTexto* texts = CTexto::GetInstancePtr();
        const char* text = texts ? texts->GetText(m_toolTipIds.front()) : nullptr;
        m_toolTipLines.emplace_back(text ? text : "");
    }
    return m_toolTipLines;
}

Component* Component::FindComponent(const char* name) {
    return name && m_name == name ? this : nullptr;
}

void Component::RenderPass(int pass) {
    if (!m_object || !m_visible) return;
    m_object->RenderShadow(pass);
    // Draws the box as last refreshed; nothing updates it here.
    if (g_drawBounds) DrawBBox3D(m_bounds, 0xFF00FF00u);
}

void Component::NotifyChanged(int what) {
    // The flag stays set until ClearChanged, while the code in what is only handed on to the
    // parent.
    m_changed = true;
    if (m_parent) m_parent->NotifyChanged(what);
}

void Component::MoveTowardsCamera(float distance) {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    m_position3D -= camera->GetDirection() * distance;
    UpdatePosition2D();
}

const T_BBox8& Component::GetBoundingBox() {
    // Virtual, so a widget with its own pick box, such as the check box, is tested against that
    // one.
    UpdateBoundingBox();
    return m_bounds;
}

void Component::SetBoundingBox(const float corners[24]) {
    for (int i = 0; i < 8; ++i) m_bounds.corner[i] = {corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]};
}

Component* Component::GetNextFocus(Component* /*after*/) {
    // A plain component has nothing inside to focus, so it asks its parent for whatever follows
    // itself and ignores the argument.
    return m_parent ? m_parent->GetNextFocus(this) : nullptr;
}

std::unique_ptr<CDynamicObject> Component::LoadWindowModel(const char* name) {
    static constexpr const char* kFolder = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";
    const std::string path = std::string("MAN\\Models\\Interface\\Screen Interface\\Window\\") + (name ? name : "") + ".E3D";
    CResourceManager* resources = GetResourceManager();
    if (!resources) return nullptr;
    const CModelPackScope packs(kWindowTexturePack, kWindowModelPack);
    IModelReader::ResultList* list = resources->LoadModel(path.c_str(), kFolder);
    if (!list || list->empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "uInterface::Component::LoadWindowModel", "No se pudo cargar el modelo %s", path.c_str());
        return nullptr;
    }
    // The first object goes to the caller, who must pass it to SetObject for this component to use
    // it. The others are deleted.
    std::unique_ptr<CDynamicObject> object(list->front());
    for (std::size_t i = 1; i < list->size(); ++i) delete (*list)[i];
    // The list must not keep pointers to objects that were handed over or deleted.
    list->clear();
    SetupModelShaders(object.get(), 0, -1, nullptr);
    object->SetScale({0.5f, 0.5f, 0.5f});
    object->SetPosition(m_position3D);
    return object;
}

void Component::PlaceAtScreenPoint(float fx, float fy) {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    const float b = m_depth + camera->GetNearPlane();
    // Width of the view at distance b. With b = 101 and a horizontal field of 90 degrees it is
    // 202, so fx = 0.25 lands at x = -50.5 and fx = 0.5 in the middle.
    const float w = 2.0f * b * std::tan(camera->GetFovX() / 2.0f);
    const float h = 2.0f * b * std::tan(camera->GetFovY() / 2.0f);
    const vector3<float> p = CameraToWorld(*camera, {fx * w - w / 2.0f, h / 2.0f - fy * h, b});
    // Moves by the difference instead of setting the position, so that a container can carry its
    // children along.
    Translate(p - m_position3D);
}

void Component::SetObject(std::unique_ptr<CDynamicObject> object) {
    m_object = std::move(object);
    // A new object may take the address of the one just deleted, and the old box would then seem
    // current.
    ForgetBoundsCache();
}

std::unique_ptr<CDynamicObject> Component::TakeObject() {
    // The quad leaves with the caller; m_bounds keeps its last values until another object is set.
    ForgetBoundsCache();
    return std::move(m_object);
}

void Component::SetDrawBounds(bool on) { g_drawBounds = on; }

bool Component::GetDrawBounds() { return g_drawBounds; }

}  // namespace uInterface
