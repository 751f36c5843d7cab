/*
 * Keeps a row of tabs and shows the current one in full, the others as headers. After the first, a
 * new tab takes its column from the one before it, so tabs are added from left to right. The first
 * tab is the reference: once it exists, the group reads its position, plane and bounds from it,
 * and without tabs it falls back on its own values. Size and depth go the other way, from the
 * group to its tabs. Picking tries the children first and then the content of the current tab.
 */
#include "Interface3D/FlapGroup3D.h"

#include <algorithm>

#include "Engine/Render/Camera.h"
#include "Interface3D/Flap3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/UICamera.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

// The group is hit this far above its first page: the header row.
constexpr float kHeaderReach = 0.3f;

}  // namespace

FlapGroup3D::FlapGroup3D(Composed* parent, const char* name, float /*unusedX*/, float /*unusedY*/, float sizeX, float sizeY,
                         bool imageTabs)
    : Composed(parent) {
    m_type = UI_TYPE_FLAPGROUP3D;
    SetName(name);
    m_width = sizeX;
    m_height = sizeY;
    m_imageGroup = imageTabs;
    if (parent) m_depth = parent->GetDepth();
}

// The tabs are children: the container deletes them (and each tab its caption).
FlapGroup3D::~FlapGroup3D() = default;

bool FlapGroup3D::IsOwnTab(const Flap3D* tab) const {
    if (!tab) return false;
    // Only the filled part of the array is searched. The pointer is compared and not read, so any
    // address may be asked about.
    return std::find(m_tabs.begin(), m_tabs.begin() + m_tabCount, tab) != m_tabs.begin() + m_tabCount;
}

// Builds the tab at the group's 2D position; the overload with the two unused numbers builds it at
// the plane's origin.
Flap3D* FlapGroup3D::AddTab(const char* name, Imagen3D* caption) { return AddTabCommon(name, caption, true); }

Flap3D* FlapGroup3D::AddTab(const char* name, Imagen3D* caption, float /*unusedA*/, float /*unusedB*/) {
    return AddTabCommon(name, caption, false);
}

Flap3D* FlapGroup3D::AddTabCommon(const char* name, Imagen3D* caption, bool atPosition) {
    if (m_tabCount >= kMaxTabs) {
        ZR_LOG(LOG_LEVEL_WARNING, "uInterface::FlapGroup3D::AddTab", "El grupo de solapas %s ya tiene %d solapas: no se anade %s",
               m_name.c_str(), kMaxTabs, name ? name : "");
        // The caller has handed the caption over, so it is deleted here just as a tab would have
        // done. It leaves its parent first, which would otherwise keep a pointer to it.
        if (caption) {
            caption->SetParent(nullptr);
            delete caption;
        }
        return nullptr;
    }
    // A given caption is not content of the tab.
    if (caption) caption->ExcludeFromFocus();
    int column = 0;
    if (m_tabCount > 0) {
        const Flap3D* previous = m_tabs[static_cast<std::size_t>(m_tabCount - 1)];
        // The next header starts after the previous one and its two elbows. With headers 6 wide,
        // the second tab gets 6 + 0 + 1 = 7, which the tab stores as 8; the third gets 6 + 8 + 1 =
        // 15, stored as 16.
        column = static_cast<int>(previous->GetHeaderWidth()) + previous->GetColumn() + 1;
    }
    Flap3D* tab = atPosition ? new Flap3D(this, name, m_position2D.x, m_position2D.y, caption, m_width, m_height, column, m_imageGroup)
                             : new Flap3D(this, name, caption, m_width, m_height, column, m_imageGroup);
    m_tabs[static_cast<std::size_t>(m_tabCount++)] = tab;
    // The frame was built without the group's depth, so it is passed on once the tab is complete.
    tab->SetDepth(m_depth);
    // The first tab becomes the current one, and the group's bounds can be worked out only from
    // now on.
    if (m_tabCount == 1) {
        m_current = tab;
        UpdateBoundingBox();
    }
    return tab;
}

void FlapGroup3D::SetCurrentTab(Flap3D* tab) {
    // A null or foreign tab is refused and the current one stays, so m_current is set only to a
    // tab from the array.
    if (!IsOwnTab(tab)) {
        ZR_LOG(LOG_LEVEL_WARNING, "uInterface::FlapGroup3D::SetCurrentTab", "La solapa %s no es del grupo %s",
               tab ? tab->GetName() : "(ninguna)", m_name.c_str());
        return;
    }
    m_current = tab;
}

void FlapGroup3D::SelectFirstTab() {
    if (m_tabCount > 0) m_current = m_tabs[0];
}

bool FlapGroup3D::PlaceInCurrentTab(Component* component) {
    if (!component) return false;
    if (!m_current) {
        ZR_LOG(LOG_LEVEL_WARNING, "uInterface::FlapGroup3D::PlaceInCurrentTab", "El grupo de solapas %s no tiene solapas: %s queda fuera",
               m_name.c_str(), component->GetName());
        return false;
    }
    // The group cannot go inside its own tab, nor one of its tabs inside another.
    if (component == this || IsOwnTab(dynamic_cast<Flap3D*>(component))) return false;
    // SetParent takes it out of the group (or any former parent) first.
    component->SetParent(m_current);
    // The component's former place is dropped: it moves by the difference, so its 3D position
    // becomes the tab's. A tab at x 2 and a component at x 5 give a move of -3.
    component->Translate(m_current->GetPosition3D() - component->GetPosition3D());
    return true;
}

void FlapGroup3D::RebuildFrames() {
    for (int i = 0; i < m_tabCount; ++i) {
        Flap3D* tab = m_tabs[static_cast<std::size_t>(i)];
        // The tabs keep their columns. SetDepth has to follow, because SetPageSize creates new
        // pieces that do not have the group's depth yet.
        tab->SetPageSize(m_width, m_height);
        tab->SetDepth(m_depth);
    }
    UpdateBoundingBox();
}

void FlapGroup3D::SetSize(int sizeX, int sizeY) {
    m_width = static_cast<float>(sizeX);
    m_height = static_cast<float>(sizeY);
    RebuildFrames();
}

// The other size passes through int, so a height of 10.5 steps becomes 10.
void FlapGroup3D::ResizeWidth(int sizeX) { SetSize(sizeX, static_cast<int>(m_height)); }

void FlapGroup3D::ResizeHeight(int sizeY) { SetSize(static_cast<int>(m_width), sizeY); }

void FlapGroup3D::UpdateBoundingBox() {
    if (m_tabCount == 0) return;
    Imagen3D* interior = m_tabs[0]->GetPageInterior();
    if (!interior) return;
    m_bounds = interior->GetBoundingBox();
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    // The down direction times a negative reach points up; the page's bounds grow by 0.3 at the
    // top to take in headers. Without a camera they stay those of the page interior.
    const vector3<float> up = CameraDown(*camera) * -kHeaderReach;
    for (int i = 0; i < 4; ++i) m_bounds.corner[i] += up;  // the maximum-y corners
}

const T_BBox8& FlapGroup3D::GetBoundingBox() {
    // Worked out at each call, so a caller sees the first tab's present place even between
    // updates.
    UpdateBoundingBox();
    return m_bounds;
}

const plane3<float>& FlapGroup3D::GetPlane() const {
    if (m_tabCount > 0 && m_tabs[0]->GetPageInterior()) return m_tabs[0]->GetPageInterior()->GetPlane();
    return m_plane;
}

void FlapGroup3D::FollowFirstTab() {
    if (m_tabCount == 0) return;
    m_position3D = m_tabs[0]->GetPosition3D();
    m_position2D = m_tabs[0]->GetPosition2D();
}

void FlapGroup3D::SetPosition3D(float x, float y, float z) {
    // A tab keeps the place its frame was built at; the group follows its first tab.
    for (int i = 0; i < m_tabCount; ++i) m_tabs[static_cast<std::size_t>(i)]->SetPosition3D(x, y, z);
    if (m_tabCount == 0) {
        Component::SetPosition3D(x, y, z);
        return;
    }
    FollowFirstTab();
}

void FlapGroup3D::SetPosition2D(float x, float y) {
    for (int i = 0; i < m_tabCount; ++i) m_tabs[static_cast<std::size_t>(i)]->SetPosition2D(x, y);
    m_position2D = {x, y};
    // Each tab moves its frame and content to the new place here, and the group then reads its 3D
    // position from the first tab.
    UpdatePosition3D();
}

void FlapGroup3D::Translate(const vector3<float>& delta) {
    // Goes over the children, not just the tabs, so components placed directly in the group move
    // as well.
    for (Component* child : m_children) child->Translate(delta);
    if (m_tabCount == 0) {
        m_position3D += delta;
        if (C_Camera* camera = CurrentCamera()) {
            // With no tab to copy from, the 2D position is worked out from the moved 3D point,
            // which keeps the two in step.
            const vector3<float> local = WorldToCamera(*camera, m_position3D);
            m_position2D = {local.x, local.y};
        }
        return;
    }
    FollowFirstTab();
}

void FlapGroup3D::UpdatePosition3D() {
    if (m_tabCount == 0) {
        Component::UpdatePosition3D();
        return;
    }
    for (int i = 0; i < m_tabCount; ++i) m_tabs[static_cast<std::size_t>(i)]->UpdatePosition3D();
    FollowFirstTab();
}

void FlapGroup3D::Update() {
    for (Component* child : m_children) child->Update();
    // After the children's update, so that the position and bounds come from where the first tab
    // is now.
    FollowFirstTab();
    UpdateBoundingBox();
}

void FlapGroup3D::Render() {
    if (!m_visible) return;
    for (int i = 0; i < m_tabCount; ++i) {
        Flap3D* tab = m_tabs[static_cast<std::size_t>(i)];
        // The other tabs show just their headers and come first; the current tab's frame and
        // content are drawn after them. Children that are not tabs are not drawn here.
        if (tab != m_current) tab->RenderHeader();
    }
    if (m_current) m_current->RenderFrame(true);
}

bool FlapGroup3D::HitTest(const T_Ray& ray) {
    if (!AcceptsMouse() || m_tabCount == 0) return false;
    // The headers are asked first, since one may lie outside the group's own bounds, which follow
    // the first page.
    for (int i = 0; i < m_tabCount; ++i)
        if (m_tabs[static_cast<std::size_t>(i)]->HitTest(ray)) return true;
    return Component::HitTest(ray);
}

// A header click goes to its tab; another hit container answers for its subtree (itself when
// that gives none); a click on the page goes to the current tab's content, the group standing
// for the tab itself. The group answers whatever else.
template <class Descend, class DescendTab>
Component* FlapGroup3D::Pick(const T_Ray& ray, Descend descend, DescendTab descendTab) {
    for (Component* child : m_children) {
        if (!Flap3D::IsContent(child) || !child->HitTest(ray)) continue;
        // Tested before the general container case: a tab is a container too, and descending into
        // it would turn a header click into a pick of its content.
        if (dynamic_cast<Flap3D*>(child)) return child;
        if (auto* container = dynamic_cast<Composed*>(child)) {
            Component* found = descend(*container);
            return found ? found : child;
        }
        return child;
    }
    if (m_current && HitTest(ray)) {
        Component* found = descendTab(*m_current);
        // The tab answers with itself when none of its content is hit, and the group takes its
        // place, so a tab comes back only from a click on its header.
        return found == m_current ? this : found;
    }
    return this;
}

Component* FlapGroup3D::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    // With no ray to test, the group itself is the answer.
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return this;
    auto descend = [&event](Composed& c) { return c.GetComponentAt(event); };
    return Pick(ray, descend, [&event](Flap3D& tab) { return tab.GetComponentAt(event); });
}

Component* FlapGroup3D::GetComponentAtRay(const T_Ray& ray) {
    auto descend = [&ray](Composed& c) { return c.GetComponentAtRay(ray); };
    return Pick(ray, descend, [&ray](Flap3D& tab) { return tab.GetComponentAtRay(ray); });
}

}  // namespace uInterface
