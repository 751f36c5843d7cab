/*
 * Shows the times of day as a row of icons that act as one component with at most one selected.
 * LoadResources creates the row with a starting selection, and picks through GetComponentAtRay
 * change it. A pick does not alter the icons' look: the hover state follows when RefreshSelection
 * runs. The first icon stands for the list's bounds and position, and LayOut spaces the others
 * after it.
 */
#include "Interface3D/ExIconList.h"

#include <cstring>
#include <iterator>

#include "Comun/Geometry.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/UICamera.h"

namespace uInterface {

namespace {

// The order is the value GetSelectedTimeOfDay answers, Dawn 0 to Night 3, and the names are also
// the icons' names. Its loop is written for four entries and must follow any change here.
const char* const kTimesOfDay[] = {"Dawn", "Day", "Dusk", "Night"};

}  // namespace

ExIconList::ExIconList(Composed* parent, const char* name) : Composed(parent) {
    m_type = UI_TYPE_EXICONLIST;
    SetName(name);
    m_width = 1.0f;
    m_height = 1.0f;
    LoadResources();
    if (parent && !m_icons.empty()) Composed::SetDepth(parent->GetDepth());
}

// The icons are children: the container deletes them.
ExIconList::~ExIconList() = default;

void ExIconList::ClearIcons() {
    for (PulsableIcon* icon : m_icons) RemoveChild(icon);
    m_icons.clear();
    m_selected = nullptr;
}

void ExIconList::LoadResources() {
    // Built once: a second load replaces the icons rather than adding four more.
    ClearIcons();
    const vector2<float> base = m_parent ? m_parent->GetPosition2D() : vector2<float>{0.0f, 0.0f};
    // The relative y is subtracted: a parent at (2, 5) and an offset of (1, 1) give (3, 4).
    m_position2D = {base.x + m_relative.x, base.y - m_relative.y};
    float x = m_position2D.x;
    for (const char* name : kTimesOfDay) {
        auto* icon = new PulsableIcon(this, name, "", 1.0f, 1.0f);
        icon->SetPosition2D(x, m_position2D.y);
        // Steps by the icon's own width, so the gap stays the same between icons of different
        // widths.
        x += icon->GetWorldWidth() + kIconGap;
        m_icons.push_back(icon);
        if (std::strcmp(name, "Dawn") == 0) icon->SetHover(true);
        if (std::strcmp(name, "Day") == 0) m_selected = icon;
    }
    UpdateBoundingBox();
    RefreshSelection();
}

void ExIconList::RefreshSelection() {
    for (PulsableIcon* icon : m_icons) icon->SetHover(icon == m_selected);
}

int ExIconList::GetSelectedIndex() const {
    if (!m_selected) return -1;
    int i = 0;
    for (const PulsableIcon* icon : m_icons) {
        if (icon == m_selected) return i;
        ++i;
    }
    return -1;
}

// Goes by the icon's name, where GetSelectedIndex goes by its place in the row; Dusk gives 2 and
// no selection -1.
int ExIconList::GetSelectedTimeOfDay() const {
    if (!m_selected) return -1;
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(m_selected->GetName(), kTimesOfDay[i]) == 0) return i;
    return -1;
}

void ExIconList::LayOut(float x, float y) {
    float at = x;
    for (PulsableIcon* icon : m_icons) {
        icon->SetPosition2D(at, y);
        at += icon->GetWorldWidth() + kIconGap;
    }
}

void ExIconList::SetPosition2D(float x, float y) {
    m_position2D = {x, y};
    LayOut(x, y);
    Component::UpdatePosition3D();
}

bool ExIconList::HitTest(const T_Ray& ray) {
    if (!AcceptsMouse()) return false;
    for (PulsableIcon* icon : m_icons)
        if (RayBoxIntersection(icon->GetBoundingBox(), ray)) return true;
    return false;
}

Component* ExIconList::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    // Without a ray the selection stays as it was, whereas a ray that misses every icon clears it.
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

Component* ExIconList::GetComponentAtRay(const T_Ray& ray) {
    for (PulsableIcon* icon : m_icons) {
        if (icon->HitTest(ray)) {
            m_selected = icon;
            return this;
        }
    }
    m_selected = nullptr;
    return nullptr;
}

void ExIconList::UpdateBoundingBox() {
    Component::UpdateBoundingBox();
    if (!m_icons.empty()) m_bounds = m_icons.front()->GetBoundingBox();
}

vector2<float> ExIconList::GetPosition2D() const {
    if (m_icons.empty()) return m_position2D;
    PulsableIcon* first = m_icons.front();
    first->UpdatePosition2D();
    return first->GetPosition2D();
}

void ExIconList::SetDepth(float depth) {
    if (!m_icons.empty()) Composed::SetDepth(depth);
}

void ExIconList::Translate(const vector3<float>& delta) {
    if (m_icons.empty()) {
        Component::Translate(delta);
        return;
    }
    // Starts from where the first icon stands, so that the delta is applied to the row's actual
    // place.
    m_position2D = m_icons.front()->GetPosition2D();
    Component::UpdatePosition3D();
    UpdateBoundingBox();
    // The delta is in world space, so it is added to the 3D position, and the 2D one is then
    // derived from the result for LayOut.
    m_position3D += delta;
    UpdatePosition2D();
    for (PulsableIcon* icon : m_icons) icon->Translate(delta);
    LayOut(m_position2D.x, m_position2D.y);
}

void ExIconList::UpdatePosition3D() { Component::UpdatePosition3D(); }

// Keeps x and y of the camera-space point. The icons do not move here; a caller that wants them to
// follow runs LayOut, as Translate does.
void ExIconList::UpdatePosition2D() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    const vector3<float> local = WorldToCamera(*camera, m_position3D);
    m_position2D = {local.x, local.y};
}

void ExIconList::UpdateFromProjectedPosition() {
    if (m_icons.empty()) return;
    PulsableIcon* first = m_icons.front();
    // The first icon converts the projected position, and the whole row is then laid out from its
    // result.
    first->SetProjectedPosition2D(m_projected.x, m_projected.y);
    first->UpdateFromProjectedPosition();
    const vector2<float> p = first->GetPosition2D();
    SetPosition2D(p.x, p.y);
}

}  // namespace uInterface
