/*
 * Builds the flat rectangles and thin bars of the interface, each from a quad cloned by the object
 * manager and textured according to the piece's name. A constructor puts the size into the scale
 * before it creates the quad, because creating the quad applies that scale. Resizing changes the
 * scale alone and applies it again. Bounds are read back from the quad, while places on the 2D
 * plane go through the current camera to become world points.
 */
#include "Interface3D/FillQuad.h"

#include <cstring>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/WindowTextures.h"

namespace uInterface {

namespace {

constexpr float kLineThickness = 0.04f;
constexpr float kResizeStep = 0.05f;

}  // namespace

// ---- FillQuad

FillQuad::FillQuad(Composed* parent, const char* name, float width, float height)
    : Imagen3D(parent, name, 1.0f, 1.0f, DeferQuad{}) {
    m_type = UI_TYPE_FILLQUAD;
    m_width = width;
    m_height = height;
    m_scale = {width, height, 1.0f};
    // Called here because a virtual call from the base constructor would not reach this class yet.
    CreateQuad();
    if (parent) {
        // Half a unit nearer the camera than the parent: a parent at depth 3 puts the quad at 2.5.
        m_depth = parent->GetDepth() - 0.5f;
        UpdatePosition3D();
    }
}

bool FillQuad::IsScrollBarPiece(const char* name) {
    static constexpr const char* kPieces[] = {"Control Arriba_barra des", "Control Izda", "Centro_base_des",
                                              "TileDespFijoH", "TileDespFijoV", "BarraDespH", "BarraDespV",
                                              "Control Dcha", "Control Abajo_barra des"};
    if (!name) return false;
    for (const char* piece : kPieces)
        if (std::strcmp(piece, name) == 0) return true;
    return false;
}

void FillQuad::CreateQuad() {
    m_image = CUIObjectManager::GetInstance().CloneQuad();
    ForgetBoundsCache();
    std::string path;
    if (m_name == "FondoVentana")
        path = std::string(kWindowTextureFolder) + "Interior.dds";
    else if (m_name == "FondoVentana2")
        path = std::string(kWindowTextureFolder) + "Color_Marron.dds";
    else
        path = WindowTexturePath(m_name);
    m_texture = LoadInterfaceTexture(path);
    // A name whose texture does not load falls back to the one "FondoVentana2" uses.
    if (!m_texture) m_texture = LoadInterfaceTexture(std::string(kWindowTextureFolder) + "Color_Marron.dds");
    m_imageName = m_name;
    ApplyScale();
    SetMaterial(m_texture.Get(), nullptr);
}

void FillQuad::ResizeHeight(int direction) {
    // A negative direction takes 0.05 off, zero counts as growth. m_height keeps the size given at
    // construction.
    m_scale.y += direction < 0 ? -kResizeStep : kResizeStep;
    ApplyScale();
}

void FillQuad::ResizeWidth(int direction) {
    m_scale.x += direction < 0 ? -kResizeStep : kResizeStep;
    ApplyScale();
}

// The bounds of a scroll bar piece are already 0.3 narrower; taking 0.3 off again would report
// 0.6 less than drawn.
float FillQuad::GetWidth() const { return Imagen3D::GetWidth(); }

void FillQuad::UpdateBoundingBox() {
    if (!m_image) return;
    // Trimmed only when the refresh reports true, since a second trim of the same corners would
    // take off another 0.3.
    if (RefreshBoundsFrom(m_image.get()) && IsScrollBarPiece(m_name.c_str())) {
        // The pick area is 0.3 narrower than the drawn piece, 0.15 off each side along world x.
        float minX = m_bounds.corner[0].x, maxX = m_bounds.corner[0].x;
        // Both extremes are found before a corner moves. They are copies of corner values, so the
        // exact comparison below holds: corners at x 2 and 5 become 2.15 and 4.85.
        for (const auto& c : m_bounds.corner) minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        for (auto& c : m_bounds.corner) {
            if (c.x == minX) c.x += 0.15f;
            else if (c.x == maxX) c.x -= 0.15f;
        }
    }
    ApplyScale();
}

vector3<float> FillQuad::GetCentre3D() const {
    C_Camera* camera = CurrentCamera();
    // Without a camera the result is the quad's own 3D position, not its centre.
    if (!camera) return m_position3D;
    // The 2D position is the top-left corner and y grows upwards: (1, 2) with a scale of 4 by 2
    // gives (3, 1).
    return CameraToWorld(*camera, {m_position2D.x + m_scale.x / 2.0f, m_position2D.y - m_scale.y / 2.0f,
                                   camera->GetNearPlane() + m_depth});
}

// ---- Lines

namespace {

std::string LineTexture(const std::string& name) {
    if (name == "lo") return std::string(kWindowTextureFolder) + "Interior.dds";
    if (name == "l") return std::string(kWindowTextureFolder) + "Color_Interior.dds";
    return std::string(kWindowTextureFolder) + "Color_Gris.dds";
}

// Lines lie 0.1 in front of the surface they edge, 0.11 inside a tab.
void PlaceLine(Component& line, vector3<float>& position, plane3<float>& plane, const vector2<float>& p2D, float depth) {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    // A near plane of 1 and a depth of 5 give z 5.9, or 5.89 inside a tab.
    float z = camera->GetNearPlane() + depth - 0.1f;
    if (line.GetParent() && line.GetParent()->GetType() == UI_TYPE_FLAP3D) z -= 0.01f;
    position = CameraToWorld(*camera, {p2D.x, p2D.y, z});
    const vector3<float>& n = camera->GetDirection();
    // The last term makes the plane pass through the new position.
    plane = plane3<float>{n.x, n.y, n.z, -Dot(n, position)};
}

}  // namespace

InterfaceBar::InterfaceBar(Composed* parent, const char* name, std::int32_t type, float width, float height)
    : Imagen3D(parent, name, 1.0f, 1.0f, DeferQuad{}) {
    m_type = type;
    m_width = width;
    m_height = height;
    m_scale = {width, height, 1.0f};
    CreateQuad();
}

void InterfaceBar::CreateQuad() {
    m_image = CUIObjectManager::GetInstance().CloneQuad();
    ForgetBoundsCache();
    m_texture = LoadInterfaceTexture(LineTexture(m_name));
    m_imageName = m_name;
    ApplyScale();
    SetMaterial(m_texture.Get(), nullptr);
    UpdateBoundingBox();
}

void InterfaceBar::UpdateBoundingBox() {
    RefreshBoundsFrom(m_image.get());
    ApplyScale();
}

void InterfaceBar::UpdatePosition3D() { PlaceLine(*this, m_position3D, m_plane, m_position2D, m_depth); }

// The length goes into the width, so despite the name this bar runs along x.
VertLine::VertLine(Composed* parent, const char* name, float length)
    : InterfaceBar(parent, name, UI_TYPE_VERTLINE, length, kLineThickness) {}

void VertLine::ResizeWidth(int direction) {
    m_scale.x += direction < 0 ? -kResizeStep : kResizeStep;
    ApplyScale();
}

// The length goes into the height, so this bar runs along y.
HorLine::HorLine(Composed* parent, const char* name, float length)
    : InterfaceBar(parent, name, UI_TYPE_HORLINE, kLineThickness, length) {}

void HorLine::ResizeHeight(int direction) {
    m_scale.y += direction < 0 ? -kResizeStep : kResizeStep;
    ApplyScale();
}

}  // namespace uInterface
