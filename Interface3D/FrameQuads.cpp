/*
 * Builds frames out of child quads and lays them out from the top-left corner, using the current
 * camera's right and down directions for the bar frames and 2D steps for the tiled panel. The
 * constructors store size and position first, then create the pieces, because placement and bounds
 * are read from those members. Afterwards the pieces lead: bar lengths, positions and bounding
 * boxes are copied back into the frame. Mouse picks turn into a ray, and a hit on a piece yields
 * the frame itself.
 */
#include "Interface3D/FrameQuads.h"

#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/UICamera.h"

namespace uInterface {

namespace {

// Without a current camera the x axis stands in, so a frame can still be laid out; Down() falls
// back to negative y in the same way.
vector3<float> Right() {
    C_Camera* camera = CurrentCamera();
    return camera ? CameraRight(*camera) : vector3<float>{1.0f, 0.0f, 0.0f};
}

vector3<float> Down() {
    C_Camera* camera = CurrentCamera();
    return camera ? CameraDown(*camera) : vector3<float>{0.0f, -1.0f, 0.0f};
}

void MoveTo(Component& c, const vector3<float>& p) { c.SetPosition3D(p.x, p.y, p.z); }

}  // namespace

// ---- EmptyQuad

EmptyQuad::EmptyQuad(Composed* parent, const char* name, const vector2<float>& position, float width, float height)
    : Composed(parent) {
    m_width = width;
    m_height = height;
    m_type = UI_TYPE_EMPTYQUAD;
    SetName(name);
    m_position2D = position;
    // Has to run before BuildBars, which takes m_position3D as the origin of the bars. With no
    // bars yet, it stops after the base class's placement.
    UpdatePosition3D();
    BuildBars();
    if (parent) SetDepth(parent->GetDepth());
}

void EmptyQuad::BuildBars() {
    // Built once; a second call replaces the bars rather than stacking more.
    for (Component* bar : {static_cast<Component*>(m_top), static_cast<Component*>(m_bottom),
                           static_cast<Component*>(m_left), static_cast<Component*>(m_right)})
        if (bar) RemoveChild(bar);
    const vector3<float> origin = m_position3D;
    // The top and bottom bars are VertLine objects as long as the width; the sides are HorLine
    // objects as long as the height.
    m_top = new VertLine(this, m_name.c_str(), m_width);
    m_top->ExcludeFromFocus();
    MoveTo(*m_top, origin);
    m_bottom = new VertLine(this, m_name.c_str(), m_width);
    m_bottom->ExcludeFromFocus();
    // The bar's own thickness is taken off so that its lower edge ends at the frame's height: with
    // height 4 and a bar 0.1 thick, it starts 3.9 below the origin. The right bar is pulled in
    // likewise.
    MoveTo(*m_bottom, origin + Down() * (m_height - m_top->GetHeight()));
    m_left = new HorLine(this, m_name.c_str(), m_height);
    m_left->ExcludeFromFocus();
    MoveTo(*m_left, origin);
    m_right = new HorLine(this, m_name.c_str(), m_height);
    m_right->ExcludeFromFocus();
    MoveTo(*m_right, origin + Right() * (m_width - m_left->GetWidth()));
    UpdateBoundingBox();
}

// The side bars span the full height, so their two boxes supply all eight corners. Until both
// exist the bounds stay as they are.
void EmptyQuad::UpdateBoundingBox() {
    if (!m_left || !m_right) return;
    // The engine's corner order: 0, 1, 4 and 5 are the corners of maximum x, from the right bar;
    // 2, 3, 6 and 7 those of minimum x, from the left bar.
    const T_BBox8& right = m_right->GetBoundingBox();
    const T_BBox8& left = m_left->GetBoundingBox();
    for (int i : {0, 1, 4, 5}) m_bounds.corner[i] = right.corner[i];
    for (int i : {2, 3, 6, 7}) m_bounds.corner[i] = left.corner[i];
}

// The side bars decide how far one call goes, and m_height is read back from the left one so that
// frame and bars agree. The top-left corner stays put; the bottom bar moves to the new height by
// the formula of BuildBars.
void EmptyQuad::ResizeHeight(int direction) {
    if (!m_top || !m_bottom || !m_left || !m_right) return;
    m_left->ResizeHeight(direction);
    m_right->ResizeHeight(direction);
    m_height = m_left->GetHeight();
    MoveTo(*m_bottom, m_top->GetPosition3D() + Down() * (m_height - m_top->GetHeight()));
}

void EmptyQuad::ResizeWidth(int direction) {
    if (!m_top || !m_bottom || !m_left || !m_right) return;
    m_top->ResizeWidth(direction);
    m_bottom->ResizeWidth(direction);
    m_width = m_top->GetWidth();
    MoveTo(*m_right, m_top->GetPosition3D() + Right() * (m_width - m_left->GetWidth()));
}

// Tests the bars' boxes directly, without their own HitTest, and does not look at m_acceptsMouse:
// callers check that first.
bool EmptyQuad::OutlineHit(const T_Ray& ray) {
    for (Component* bar : {static_cast<Component*>(m_top), static_cast<Component*>(m_bottom),
                           static_cast<Component*>(m_left), static_cast<Component*>(m_right)})
        if (bar && RayBoxIntersection(bar->GetBoundingBox(), ray)) return true;
    return false;
}

bool EmptyQuad::HitTest(const T_Ray& ray) { return m_acceptsMouse && OutlineHit(ray); }

// Goes over the child list rather than the four bar pointers, so the interior of a BorderQuad
// moves along without an override there.
void EmptyQuad::Translate(const vector3<float>& delta) {
    for (Component* child : m_children) child->Translate(delta);
}

// The base class's position is provisional: once the bars exist they place themselves and the top
// bar's position replaces it. The null check also serves the constructor, which calls this before
// BuildBars.
void EmptyQuad::UpdatePosition3D() {
    Component::UpdatePosition3D();
    if (!m_top || !m_bottom || !m_left || !m_right) return;
    m_top->UpdatePosition3D();
    m_bottom->UpdatePosition3D();
    m_left->UpdatePosition3D();
    m_right->UpdatePosition3D();
    m_position3D = m_top->GetPosition3D();
}

const plane3<float>& EmptyQuad::GetPlane() const { return m_bottom ? m_bottom->GetPlane() : m_plane; }

Component* EmptyQuad::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

// HitTest is virtual, so a BorderQuad uses this unchanged and also answers for its interior. The
// frame is returned, never a bar.
Component* EmptyQuad::GetComponentAtRay(const T_Ray& ray) { return HitTest(ray) ? this : nullptr; }

void EmptyQuad::SetBarsImage(const char* name) {
    if (!name) return;
    SetName(name);
    // The casts give the two bar types one common base, which the list needs. A null name has
    // already returned, leaving name and images unchanged.
    for (Imagen3D* bar : {static_cast<Imagen3D*>(m_top), static_cast<Imagen3D*>(m_bottom),
                          static_cast<Imagen3D*>(m_left), static_cast<Imagen3D*>(m_right)})
        if (bar) bar->SetImage(name);
}

// ---- BorderQuad

BorderQuad::BorderQuad(Composed* parent, const char* name, const vector2<float>& position, float width, float height)
    : EmptyQuad(parent, name, position, width, height) {
    m_type = UI_TYPE_BORDERQUAD;
    // The interior is inset by 0.1 on each side: a 4 x 3 frame gets a 3.8 x 2.8 fill, placed 0.1
    // right and 0.1 down from the corner.
    m_interior = new FillQuad(this, m_name.c_str(), width - 0.2f, height - 0.2f);
    MoveTo(*m_interior, m_position3D + Right() * 0.1f + Down() * 0.1f);
    m_interior->ExcludeFromFocus();
    // The base constructor set the depth before the interior existed, so it is set again here;
    // without a parent the frame keeps its own depth.
    SetDepth(m_depth);
    if (parent) SetDepth(parent->GetDepth());
}

void BorderQuad::ResizeHeight(int direction) {
    if (m_interior) m_interior->ResizeHeight(direction);
    EmptyQuad::ResizeHeight(direction);
}

void BorderQuad::ResizeWidth(int direction) {
    if (m_interior) m_interior->ResizeWidth(direction);
    EmptyQuad::ResizeWidth(direction);
}

// The mouse check comes first because OutlineHit leaves it out. The outline still matters after
// the interior, which stops short of the outer edge.
bool BorderQuad::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    if (m_interior && RayBoxIntersection(m_interior->GetBoundingBox(), ray)) return true;
    return OutlineHit(ray);
}

void BorderQuad::UpdatePosition3D() {
    EmptyQuad::UpdatePosition3D();
    if (m_interior) m_interior->UpdatePosition3D();
}

void BorderQuad::SetBarsImage(const char* name) {
    if (!name) return;
    SetName(name);
    if (m_interior) m_interior->SetImage(name);
    EmptyQuad::SetBarsImage(name);
}

// ---- CBackgroundQuad

CBackgroundQuad::CBackgroundQuad(Composed* parent, const char* name, const vector2<float>& position, float width,
                                 float height)
    : Composed(parent) {
    m_width = width;
    m_height = height;
    m_type = UI_TYPE_BACKGROUNDQUAD;
    SetName(name);
    m_position2D = position;
    // Creates the pieces and places them at m_position2D, so size and position must be set by now;
    // UpdateBoundingBox below needs the placed corners.
    LoadResources();
    Component::UpdatePosition3D();
    UpdateBoundingBox();
    if (parent) SetDepth(parent->GetDepth());
}

void CBackgroundQuad::UpdateBoundingBox() {
    if (!m_topLeft || !m_topRight || !m_bottomLeft || !m_bottomRight) return;
    // The engine's corner order: (max x, max y) 0 and 1, (min x, max y) 2 and 3, (max x, min y)
    // 4 and 5, (min x, min y) 6 and 7.
    const T_BBox8& tr = m_topRight->GetBoundingBox();
    const T_BBox8& tl = m_topLeft->GetBoundingBox();
    const T_BBox8& br = m_bottomRight->GetBoundingBox();
    const T_BBox8& bl = m_bottomLeft->GetBoundingBox();
    for (int i : {0, 1}) m_bounds.corner[i] = tr.corner[i];
    for (int i : {2, 3}) m_bounds.corner[i] = tl.corner[i];
    for (int i : {4, 5}) m_bounds.corner[i] = br.corner[i];
    for (int i : {6, 7}) m_bounds.corner[i] = bl.corner[i];
}

// Deleting comes first because LoadResources appends to the tile lists; without it the old tiles
// would stay in them. The new pieces then need the parent's depth again.
void CBackgroundQuad::Rebuild() {
    DeletePieces();
    LoadResources();
    if (m_parent) SetDepth(m_parent->GetDepth());
}

void CBackgroundQuad::SetHeight(float h) {
    m_height = h;
    Rebuild();
}

void CBackgroundQuad::SetWidth(float w) {
    m_width = w;
    Rebuild();
}

void CBackgroundQuad::LoadResources() {
    auto piece = [this](const char* file, float sx, float sy) {
        auto* image = new Imagen3D(this, file, sx, sy);
        image->ExcludeFromFocus();
        return image;
    };
    m_topLeft = piece("FrameSupIzq.dds", kStep, kStep);
    m_bottomLeft = piece("FrameInfIzq.dds", kStep, kStep);
    m_topRight = piece("FrameSupDch.dds", kStep, kStep);
    m_bottomRight = piece("FrameInfDch.dds", kStep, kStep);
    // The width is rounded up to whole 0.3 pieces, two of which are the corners. Width 2.0 gives
    // 6.67, so n is 7: five tiles, and a panel 2.1 wide. At width 0.5 n is 2 and the corners meet
    // with no tiles between them.
    const int n = static_cast<int>(std::ceil(m_width * 3.3333333f));
    for (int i = 0; i < n - 2; ++i) {
        m_topTiles.push_back(piece("FrameSup.dds", kStep, kStep));
        m_bottomTiles.push_back(piece("FrameInf.dds", kStep, kStep));
    }
    const int m = static_cast<int>(std::ceil(m_height * 3.3333333f));
    for (int i = 0; i < m - 2; ++i) {
        m_leftTiles.push_back(piece("FrameIzq.dds", kStep, kStep));
        m_rightTiles.push_back(piece("FrameDch.dds", kStep, kStep));
    }
    // Fills exactly the area inside the edge tiles: five top and two left tiles give 1.5 x 0.6.
    // Without tiles in a direction its size there is 0.
    m_centre = piece("FrameCtr.dds", static_cast<float>(m_topTiles.size()) * kStep,
                     static_cast<float>(m_leftTiles.size()) * kStep);
    SetPosition2D(m_position2D.x, m_position2D.y);
}

bool CBackgroundQuad::HitTest(const T_Ray& /*ray*/) {
    // A panel behind the widgets: never the component under the mouse.
    return false;
}

void CBackgroundQuad::SetPosition2D(float x0, float y0) {
    m_position2D = {x0, y0};
    // With no pieces loaded the position is just stored; LoadResources applies it later.
    if (!m_topLeft) return;
    // Each piece's quad goes with it, so that the panel's bounds are right at once.
    auto place = [](Imagen3D* image, float x, float y) {
        image->SetPosition2D(x, y);
        image->Update();
    };
    place(m_topLeft, x0, y0);
    // Walks clockwise round the edge, stepping before each placement. With x0 = 0 and five top
    // tiles, these land at 0.3 to 1.5 and the right corner at 1.8. Opposite edges must hold equal
    // tile counts, or the walk would not close at the starting corner.
    float x = x0, y = y0;
    for (Imagen3D* tile : m_topTiles) place(tile, x += kStep, y0);
    place(m_topRight, x += kStep, y0);
    for (Imagen3D* tile : m_rightTiles) place(tile, x, y -= kStep);
    place(m_bottomRight, x, y -= kStep);
    for (Imagen3D* tile : m_bottomTiles) place(tile, x -= kStep, y);
    place(m_bottomLeft, x -= kStep, y);
    for (Imagen3D* tile : m_leftTiles) place(tile, x, y += kStep);
    // The last step brings y back to y0, and x is already x0, so the centre sits one piece in from
    // the top-left corner.
    y += kStep;
    place(m_centre, x + kStep, y - kStep);
}

void CBackgroundQuad::Update() {
    UpdatePosition3D();
    for (Component* child : m_children) child->Update();
}

// Pieces were excluded from focus when made, so the count is for focusable children added besides
// them.
int CBackgroundQuad::GetChildCount() const {
    int count = 0;
    for (const Component* child : m_children)
        if (child->IsFocusable()) ++count;
    return count;
}

Component* CBackgroundQuad::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return GetComponentAtRay(ray);
}

// The panel's own HitTest is constantly false, so the children are asked instead; a hit on one
// returns the panel, not the child.
Component* CBackgroundQuad::GetComponentAtRay(const T_Ray& ray) {
    for (Component* child : m_children)
        if (child->HitTest(ray)) return this;
    return nullptr;
}

void CBackgroundQuad::DeletePieces() {
    DeleteChildren();
    // The pointers must not outlive the children: UpdateBoundingBox and SetPosition2D take null
    // corners to mean that nothing is loaded.
    m_topLeft = m_bottomLeft = m_topRight = m_bottomRight = m_centre = nullptr;
    m_topTiles.clear();
    m_bottomTiles.clear();
    m_leftTiles.clear();
    m_rightTiles.clear();
}

}  // namespace uInterface
