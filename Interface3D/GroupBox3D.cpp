/*
 * Builds a frame of image pieces once, in the constructor, and afterwards answers picks for it as
 * one component. The piece lists are sized from the bounded counts before Build runs, and Build
 * takes its loop limits and far edges from those sizes. Positions are absolute, starting at the
 * parent's 2D position.
 */
#include "Interface3D/GroupBox3D.h"

#include <algorithm>

#include "Interface3D/Imagen3D.h"
#include "Interface3D/UICamera.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

constexpr float kGroupBoxPiece = 0.3f;

// The counts become vector sizes, where a negative value would turn into a huge unsigned one. Out
// of range they are logged and clamped: -3 gives 0, 600 gives 512.
int BoundedCount(int n, const char* what, const char* name) {
    if (n >= 0 && n <= GroupBox3D::kMaxGroupBoxCells) return n;
    ZR_LOG(LOG_LEVEL_WARNING, "uInterface::GroupBox3D", "Recuadro %s: %s %d fuera de rango", name, what, n);
    return std::clamp(n, 0, GroupBox3D::kMaxGroupBoxCells);
}

}  // namespace

GroupBox3D::GroupBox3D(Composed* parent, const char* name, Text3D* caption, int columns, int rows) : Composed(parent) {
    // The name is set first because the warnings of BoundedCount print m_name.
    SetName(name);
    const int cols = BoundedCount(columns, "columnas", m_name.c_str());
    const int rws = BoundedCount(rows, "filas", m_name.c_str());
    m_width = static_cast<float>(cols);
    m_height = static_cast<float>(rws);
    m_type = UI_TYPE_GROUPBOX3D;
    m_top.assign(static_cast<std::size_t>(cols), nullptr);
    m_bottom.assign(static_cast<std::size_t>(cols), nullptr);
    m_left.assign(static_cast<std::size_t>(rws), nullptr);
    m_right.assign(static_cast<std::size_t>(rws), nullptr);
    m_caption = caption;
    m_relative = {0.0f, 0.0f};
    if (parent) m_position2D = parent->GetPosition2D();
    Build();
}

// The pieces are children: the container deletes them.
GroupBox3D::~GroupBox3D() = default;

// The piece starts at 1 x 1 and is then scaled, so Build asks it for its world size rather than
// assuming 0.3.
Imagen3D* GroupBox3D::MakePiece(const char* texture, float x, float y) {
    auto* piece = new Imagen3D(this, texture, 1.0f, 1.0f);
    piece->SetScaleKeepAspect(kGroupBoxPiece, kGroupBoxPiece);
    piece->SetPosition2D(x, y);
    return piece;
}

void GroupBox3D::Build() {
    const float x = m_position2D.x, y = m_position2D.y;
    const auto cols = static_cast<float>(m_top.size());
    const auto rows = static_cast<float>(m_left.size());
    // This corner has to be made first: its measured width and height are the grid step for the
    // other pieces.
    m_topLeft = MakePiece("Color_Codo_Arriba_Izq", x, y);
    const float w = m_topLeft->GetWorldWidth();
    const float h = m_topLeft->GetWorldHeight();
    for (std::size_t i = 0; i < m_top.size(); ++i) {
        // i + 1 skips the corner's cell. With a step of 0.3, four columns and two rows, the top
        // pieces start at x + 0.3 to x + 1.2, the right side at x + 1.5 and the bottom row at y -
        // 0.9.
        const float px = x + static_cast<float>(i + 1) * w;
        m_top[i] = MakePiece("Color_Arriba", px, y);
        m_bottom[i] = MakePiece("Color_Abajo", px, y - (rows + 1.0f) * h);
    }
    for (std::size_t j = 0; j < m_left.size(); ++j) {
        const float py = y - static_cast<float>(j + 1) * h;
        m_left[j] = MakePiece("Color_Lateral_Izq", x, py);
        m_right[j] = MakePiece("Color_Lateral_Dch", x + (cols + 1.0f) * w, py);
    }
    m_topRight = MakePiece("Color_Codo_Arriba_Dch", x + (cols + 1.0f) * w, y);
    m_bottomLeft = MakePiece("Color_Codo_Abajo_Izq", x, y - (rows + 1.0f) * h);
    m_bottomRight = MakePiece("Color_Codo_Abajo_Dch", x + (cols + 1.0f) * w, y - (rows + 1.0f) * h);
}

// The box must accept the mouse itself, and then one child accepting the ray is enough. The empty
// area inside the frame has no piece and gives no hit.
bool GroupBox3D::HitTest(const T_Ray& ray) {
    if (!AcceptsMouse()) return false;
    for (Component* child : m_children)
        if (child->HitTest(ray)) return true;
    return false;
}

const plane3<float>& GroupBox3D::GetPlane() const {
    if (!m_left.empty() && m_left.front()) return m_left.front()->GetPlane();
    if (m_topLeft) return m_topLeft->GetPlane();
    // Reached only when there is neither a left piece nor a corner.
    return m_plane;
}

Component* GroupBox3D::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

Component* GroupBox3D::GetComponentAtRay(const T_Ray& ray) { return HitTest(ray) ? this : nullptr; }

}  // namespace uInterface
