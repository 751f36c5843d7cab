/*
 * Runs a clickable quad whose look follows the mouse and its owner's calls. HitTest does more than
 * answer: it sets or clears the mouse-over flag and lets go of a press that is not latched, and
 * the next Update turns the flag into a texture change. Update then places the quad facing the
 * camera and, when a caption is named, widens it to lie under the caption's words. Changing the
 * texture base goes through LoadResources, which clones the quad again and puts back the size
 * given at construction.
 */
#include "Interface3D/PulsableIcon.h"

#include <algorithm>
#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/Line.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/WindowTextures.h"

namespace uInterface {

namespace {

constexpr float kResizeStep = 0.05f;
// Past the caption's last letter, in world units; and the corner a quad's text starts from.
constexpr float kCaptionMargin = 0.2f;
constexpr int kBoxTopLeftCorner = 2;

// The pictures shown in place of missing files, by look.
constexpr const char* kFallbacks[4] = {"Work In Progress.dds", "Work In Progress_b.dds", "Work In Progress_c.dds",
                                       "Work In Progress_c.dds"};

}  // namespace

// The order matters: LoadResources scales the quad from the width and height, and builds its file
// names from the base, which falls back to the name when no base is given.
PulsableIcon::PulsableIcon(Composed* parent, const char* name, const char* textureBase, float width, float height)
    : Composed(parent) {
    m_width = width;
    m_height = height;
    m_type = UI_TYPE_PULSABLEICON;
    SetName(name);
    SetBase(textureBase && *textureBase ? textureBase : m_name.c_str());
    LoadResources();
    Component::UpdatePosition3D();
    UpdateBoundingBox();
    if (parent) SetDepth(parent->GetDepth());
}

PulsableIcon::~PulsableIcon() = default;

void PulsableIcon::SetBase(const char* base) {
    m_base = base ? base : "";
    const std::size_t dot = m_base.find('.');
    // The first dot ends the base, so "b_ok.dds" gives "b_ok", "b_ok_b", "b_ok_c" and "b_ok_d",
    // while "icon.v2.dds" gives just "icon".
    if (dot != std::string::npos) m_base.resize(dot);
    m_hoverName = m_base + "_b";
    m_pressedName = m_base + "_c";
    m_disabledName = m_base + "_d";
}

const std::string& PulsableIcon::GetLookName(int look) const {
    switch (look) {
        case LOOK_HOVER: return m_hoverName;
        case LOOK_PRESSED: return m_pressedName;
        case LOOK_DISABLED: return m_disabledName;
        default: return m_base;
    }
}

void PulsableIcon::UpdateBoundingBox() {
    if (!m_quad) return;
    m_quad->UpdateBounds();
    m_quad->GetLocalBBox();
    m_bounds = m_quad->GetWorldBBox();
}

void PulsableIcon::ResizeHeight(int direction) {
    // A direction of zero grows the icon, like a positive one.
    m_scaleX += direction < 0 ? -kResizeStep : kResizeStep;
    SetQuadScale(m_scaleY, m_scaleX);
}

void PulsableIcon::ResizeWidth(int direction) {
    m_scaleY += direction < 0 ? -kResizeStep : kResizeStep;
    SetQuadScale(m_scaleY, m_scaleX);
}

void PulsableIcon::LoadResources() {
    m_quad = CUIObjectManager::GetInstance().CloneQuad();
    if (m_quad) m_quad->GetLocalBBox();
    // Earlier resizes are lost here, as the scale starts again from the constructor's height and
    // width.
    SetQuadScale(m_height, m_width);
    for (int look = 0; look < 4; ++look) {
        TRefPtr<CTexture> texture = LoadInterfaceTexture(WindowTexturePath(GetLookName(look) + ".dds"));
        // The replacement is chosen per look, so one missing file does not affect the other three.
        if (!texture) texture = LoadInterfaceTexture(std::string(kWindowTextureFolder) + kFallbacks[look]);
        m_textures[static_cast<std::size_t>(look)] = texture;
    }
    ShowLook(LOOK_NORMAL);
}

bool PulsableIcon::HitTest(const T_Ray& ray) {
    // A hidden icon, or one that takes no mouse, returns before its mouse-over and pressed flags
    // are touched.
    if (!m_acceptsMouse || !m_visible) return false;
    if (RayBoxIntersection(GetBoundingBox(), ray)) {
        SetHover(true);
        return true;
    }
    // Cleared before Release, which reads the flag to choose between the hover and the normal
    // look.
    SetHover(false);
    // A latched icon keeps its pressed look when the mouse leaves; only its owner releases it.
    if (!m_latched) Release();
    return false;
}

void PulsableIcon::Update() {
    if (!m_visible) return;
    Composed::Update();
    if (!m_enabled) {
        // m_hoverShown records that the look was already switched. Without it each update would
        // call ShowLook, which builds a new material every time.
        if (m_hoverShown == 0) {
            ShowLook(LOOK_DISABLED);
            m_hoverShown = 1;
        }
    } else if (m_selected && m_hoverShown == 0) {
        ShowLook(LOOK_HOVER);
        SetLinesColour(-1);
        m_hoverShown = 1;
    } else if (!m_selected && m_hoverShown == 1) {
        // A latched icon may show the hover look while the mouse is over it, and gets its pressed
        // look back here.
        ShowLook(m_latched ? LOOK_PRESSED : LOOK_NORMAL);
        SetLinesColour(0);
        m_hoverShown = 0;
    }
    FaceCamera();
    // Comes after FaceCamera because it measures from the bounds that FaceCamera has just
    // refreshed.
    ReachUnderCaption();
}

void PulsableIcon::SetCaptionName(const std::string& name) {
    // The width is saved just when no caption was set before. Swapping one caption for another
    // would otherwise save the stretched width: an icon 1.0 wide, stretched to 2.4, still goes
    // back to 1.0 when the name is cleared.
    if (m_captionName.empty()) m_ownWidth = m_scaleX;
    m_captionName = name;
    if (name.empty()) SetQuadScale(m_scaleY, m_ownWidth);
}

// Finds the words' end in pixels and turns the distance from the icon's left edge into world
// units. With the left edge at pixel 200, the caption's corner at 400 and words 100 pixels long,
// the end is 500 for left-justified text, 450 for centred and 400 for right-justified. If 100
// pixels measure 2.0 units on the plane, one pixel is 0.02, and the first case gives 300 * 0.02 +
// 0.2 = 6.2.
void PulsableIcon::ReachUnderCaption() {
    if (m_captionName.empty() || !m_parent || !m_quad) return;
    auto* caption = dynamic_cast<Text3D*>(m_parent->FindComponent(m_captionName.c_str()));
    C_Camera* camera = CurrentCamera();
    if (!caption || !camera) return;
    // In the pixels the caption is drawn in: from the icon's left edge to the words' end.
    int leftX = 0, leftY = 0, endX = 0, endY = 0;
    const vector3<float> left = m_bounds.corner[kBoxTopLeftCorner];
    WorldToPixels(*camera, left, &leftX, &leftY);
    WorldToPixels(*camera, caption->GetBoundingBox().corner[kBoxTopLeftCorner], &endX, &endY);
    const int words = caption->GetTextPixelWidth();
    if (caption->GetJustification() == TEXT_JUSTIFY_CENTRE)
        endX += words / 2;
    else if (caption->GetJustification() != TEXT_JUSTIFY_RIGHT)
        endX += words;
    // Back to world units on the icon's plane, through the pick rays of two pixels a row apart.
    constexpr int kProbe = 100;
    T_Ray a, b;
    camera->GetPickRay(&a, leftX, leftY);
    camera->GetPickRay(&b, leftX + kProbe, leftY);
    const vector3<float>& n = camera->GetDirection();
    // The plane faces along the camera's direction and passes through the icon's left corner, so
    // the measured scale is the one at the icon's distance.
    const plane3<float> plane{n.x, n.y, n.z, -Dot(n, left)};
    vector3<float> pa, pb;
    if (!IntersectRayPlane(a, plane, &pa) || !IntersectRayPlane(b, plane, &pb)) return;
    const float perPixel = Distance(pa, pb) / static_cast<float>(kProbe);
    const float width = std::max(m_ownWidth, static_cast<float>(endX - leftX) * perPixel + kCaptionMargin);
    // Turns away an infinite or huge width; the negated test also catches a NaN.
    if (!(width < 1e4f)) return;
    // Differences from rounding are ignored, which spares rescaling the quad and rebuilding its
    // bounds on each update.
    if (std::fabs(width - m_scaleX) > 1e-3f) SetQuadScale(m_scaleY, width);
}

void PulsableIcon::FaceCamera() {
    UpdatePosition3D();
    C_Camera* camera = CurrentCamera();
    if (m_quad) {
        m_quad->SetPosition(m_position3D);
        // Without a camera the quad keeps its last rotation, and the plane below keeps its last
        // value.
        if (camera) m_quad->SetRotation(CameraFacing(*camera));
        UpdateBoundingBox();
    }
    if (camera) {
        const vector3<float>& n = camera->GetDirection();
        m_plane = plane3<float>{n.x, n.y, n.z, -Dot(n, m_position3D)};
    }
}

void PulsableIcon::Render() {
    if (!m_visible) return;
    // The confirmation icon disappears, children and all, while it cannot be used.
    if (!m_enabled && m_name == "b_yes") return;
    if (m_quad) {
        RenderObjectTreeWithShader(*m_quad, m_material.Get(), false);
        RenderObjectTreeWithShader(*m_quad, m_material.Get(), true);
    }
    Composed::Render();
}

void PulsableIcon::ResetState() {
    Release();
    SetHover(false);
}

void PulsableIcon::SetSelected(bool on) {
    // A disabled icon ignores both on and off, so the flag stays as it was when Disable ran.
    if (m_enabled) m_selected = on;
}

void PulsableIcon::Enable() {
    m_enabled = true;
    ShowLook(LOOK_NORMAL);
    // The next update puts the hover look up again when the mouse is still over the icon.
    m_hoverShown = 0;
}

Component* PulsableIcon::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!m_visible || !PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

Component* PulsableIcon::GetComponentAtRay(const T_Ray& ray) {
    // The hit test runs with its side effects, so merely asking for the component can change hover
    // and press.
    return m_visible && HitTest(ray) ? this : nullptr;
}

void PulsableIcon::Press() {
    if (m_pressed) return;
    m_pressed = true;
    ShowLook(LOOK_PRESSED);
}

void PulsableIcon::Release() {
    if (!m_pressed) return;
    m_pressed = false;
    m_latched = false;
    // The hover look only under the mouse: an icon its owner lets go of elsewhere (the unit
    // selected before in a row) would keep it, as no mouse-over ends to take it down.
    ShowLook(m_selected ? LOOK_HOVER : LOOK_NORMAL);
}

void PulsableIcon::PressLatched() {
    // Set before Press, which returns early on an icon already held; that icon becomes latched all
    // the same.
    m_latched = true;
    Press();
}

void PulsableIcon::Disable() {
    m_enabled = false;
    ShowLook(LOOK_DISABLED);
}

vector3<float> PulsableIcon::GetBoundsCentre() const {
    // The face of maximum z: corners 0, 3, 4 and 7 in the engine's order.
    const vector3<float>* c = m_bounds.corner;
    return (c[0] + c[3] + c[4] + c[7]) * 0.25f;
}

void PulsableIcon::SetTextureBase(const std::string& base) {
    if (base.empty()) return;
    SetBase(base.c_str());
    for (auto& texture : m_textures) texture = TRefPtr<CTexture>();
    // m_shown is a raw pointer to a texture that the loop above may just have let go of.
    m_shown = nullptr;
    LoadResources();
}

void PulsableIcon::SetTexture(CTexture* texture) {
    m_material = MakeInterfaceMaterial(texture, nullptr);
    m_shown = texture;
}

void PulsableIcon::SetQuadScale(float y, float x) {
    // The sizes are kept even without a quad, since GetWidth and GetHeight answer from them.
    m_scaleX = x;
    m_scaleY = y;
    if (!m_quad) return;
    m_quad->SetScale({x, y, 1.0f});
    UpdateBoundingBox();
}

void PulsableIcon::SetLinesColour(std::int32_t colour) {
    for (Component* child : m_children)
        if (child->GetType() == UI_TYPE_LINE)
            if (auto* line = dynamic_cast<CLine*>(child)) line->SetColour(colour);
}

void PulsableIcon::SetTextureName(const char* name) {
    if (!name) return;
    SetBase(name);
    LoadResources();
}

// ---- PulsableIconBipolar

bool PulsableIconBipolar::HitTest(const T_Ray& ray) {
    // Unlike the base version, a miss releases nothing, so the icon stays on after the mouse
    // leaves.
    if (!m_acceptsMouse || !m_visible) return false;
    return RayBoxIntersection(GetBoundingBox(), ray);
}

void PulsableIconBipolar::Press() {
    // The first press switches the icon on; the second ends here with the normal look and the
    // mouse-over flag cleared.
    if (m_pressed) {
        Release();
        SetHover(false);
        return;
    }
    m_pressed = true;
    ShowLook(LOOK_PRESSED);
}

void PulsableIconBipolar::Release() {
    if (!m_pressed) return;
    m_pressed = false;
    m_latched = false;
    ShowLook(LOOK_NORMAL);
}

}  // namespace uInterface
