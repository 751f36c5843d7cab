/*
 * Builds a scroll bar from quads (two end buttons, a track with tiles, a thumb and a view beside
 * the bar) and moves the content opposite to the thumb. The pieces share m_children with the
 * content, so the code uses IsPiece to tell them apart. Buttons, track clicks, drags and the wheel
 * end up in Step, which moves the thumb, clamps it and shifts the content by the distance really
 * travelled. HitTest leaves the piece it found in m_underMouse, and OnMousePress acts on that.
 * Update stores the view's screen rectangle, which RenderClipped later uses to cut the content.
 */
#include "Interface3D/ScrollBar3D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/WindowTextures.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

constexpr float kGrid = 0.25f;        // the pieces' size
constexpr float kThumbLength = 0.75f;  // along the bar
constexpr float kLineStep = 0.2f;
constexpr float kWheelScale = 0.01f;
constexpr float kWheelStep = 0.2f;
constexpr float kFitFactor = 3.8f;    // a vertical content this many times shorter than the view fits
// At kLineStep each, 30 steps cover at most 6 units along the bar in one call of ScrollToLimit.
constexpr int kMaxLimitSteps = 30;
constexpr int kMaxTiles = 400;         // a track of 100 units; longer ones are bad input
// Positions come back from the camera transforms with rounding: the limit tests allow for it.
constexpr float kLimitSlack = 1e-4f;

// NaN, infinity and negative values all fail.
bool IsFiniteNonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

ScrollBar3D::ScrollBar3D(Composed* parent, const char* name, float contentLength, float x, float y, float sizeX,
                         float sizeY, bool horizontal, const char* viewTexture)
    : Composed(parent) {
    m_width = sizeX;
    m_height = sizeY;
    if (!IsFiniteNonNegative(contentLength)) {
        ZR_LOG(LOG_LEVEL_WARNING, "uInterface::ScrollBar3D::ScrollBar3D", "Longitud de contenido no valida en %s",
               name ? name : "");
        contentLength = 0.0f;
    }
    m_contentLength = contentLength;
    m_type = UI_TYPE_SCROLLBAR3D;
    m_horizontal = horizontal;
    SetName(name);
    SetPosition2D(x, y);
    LoadLooks();
    // Set before BuildParts, which names the view piece after it.
    m_viewTextureName = viewTexture ? viewTexture : "";
    BuildParts(x, y, sizeX, sizeY);
    m_dragging = false;
    m_underMouse = nullptr;
    if (parent) SetDepth(parent->GetDepth());
    for (FillQuad* piece : m_parts) Sync(piece);
    for (FillQuad* piece : m_tiles) Sync(piece);
    Sync(m_proportional);
    Sync(m_thumb);
    Sync(m_view);
}

ScrollBar3D::~ScrollBar3D() = default;

// The names are indexed by the look constants that Update hands to SetLook, so both lists have to
// keep the same order.
void ScrollBar3D::LoadLooks() {
    static constexpr const char* kHorizontal[kLookCount] = {"Control Dcha", "Control Dcha_b", "Control Izda",
                                                            "Control Izda_b", "BarraDespH", "BarraDespH_b"};
    static constexpr const char* kVertical[kLookCount] = {
        "Control Abajo_barra des",  "Control Abajo_pulsable", "Control Arriba_barra des",
        "Control Arriba_barra des_pulsable", "BarraDespV", "BarraDespV_b"};
    const char* const* names = m_horizontal ? kHorizontal : kVertical;
    for (int i = 0; i < kLookCount; ++i)
        m_looks[static_cast<std::size_t>(i)] =
            LoadInterfaceTextureOrWip(std::string(kWindowTextureFolder) + names[i] + ".dds");
}

FillQuad* ScrollBar3D::MakePiece(const char* name, float width, float height, float x, float y) {
    auto* piece = new FillQuad(this, name, 1.0f, 1.0f);
    // SetScale takes the vertical size first, the reverse of this method's own parameters.
    piece->SetScale(height, width);
    piece->SetPosition2D(x, y);
    piece->UpdateBoundingBox();
    piece->ExcludeFromFocus();
    piece->SetDepth(GetDepth());
    Sync(piece);
    return piece;
}

void ScrollBar3D::Sync(FillQuad* piece) {
    // Runs the piece's Update at once instead of waiting for the bar's next one; null pieces are
    // skipped.
    if (piece) piece->Update();
}

// Rounds the bar up to whole tiles and lays the pieces end to end, with y falling towards the
// bottom. A vertical bar at y = 0 with a track of 1.0 gets its first button at 0, the track from
// -0.25 and its last button at -1.25.
void ScrollBar3D::BuildParts(float x, float y, float sizeX, float sizeY) {
    const float aw = kGrid, ah = kGrid;
    const float asked = m_horizontal ? sizeX : sizeY;
    int n = 1;
    if (std::isfinite(asked) && asked > 0.0f) {
        // On the grid already (1.0 * 4 == 4) stays; anything above takes the next tile.
        n = static_cast<int>(std::ceil(asked * 4.0f - kLimitSlack));
        if (n > kMaxTiles) {
            ZR_LOG(LOG_LEVEL_WARNING, "uInterface::ScrollBar3D::BuildParts", "Barra %s demasiado larga (%f)",
                   m_name.c_str(), static_cast<double>(asked));
            n = kMaxTiles;
        }
    }
    // A tiny positive size can round to zero tiles once the slack is taken off; the bar still gets
    // one.
    n = std::max(1, n);
    const float L = static_cast<float>(n) * kGrid;
    m_trackLength = L;
    // The rounded track length replaces the size asked for along the bar.
    if (m_horizontal)
        m_width = L;
    else
        m_height = L;

    m_parts[0] = MakePiece(m_horizontal ? "Control Izda" : "Control Arriba_barra des", aw, ah, x, y);
    const float trackX = m_horizontal ? x + aw : x;
    const float trackY = m_horizontal ? y : y - ah;
    m_parts[1] = MakePiece("Centro_base_des", m_horizontal ? L : kGrid, m_horizontal ? kGrid : L, trackX, trackY);
    m_tiles.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const float step = static_cast<float>(k) * kGrid;
        if (m_horizontal)
            m_tiles.push_back(MakePiece("TileDespFijoH", kGrid, kGrid, x + aw + step, y));
        else
            m_tiles.push_back(MakePiece("TileDespFijoV", kGrid, kGrid, x, y - ah - step));
    }
    // Zero would divide by zero in the horizontal case below. Taking the track length instead
    // makes that piece as long as the track: L * L / L = L.
    if (m_contentLength == 0.0f) m_contentLength = L;
    if (m_horizontal)
        m_proportional = MakePiece("Centro_bar_des", L * L / m_contentLength, kGrid, trackX, trackY);
    else
        m_proportional = MakePiece("Centro_bar_des", kGrid, m_contentLength / L, trackX, trackY);
    // The thumb starts where the proportional piece does, at the beginning of the track.
    const vector2<float> p = m_proportional->GetPosition2D();
    if (m_horizontal)
        m_thumb = MakePiece("BarraDespH", kThumbLength, kGrid, p.x, p.y);
    else
        m_thumb = MakePiece("BarraDespV", kGrid, kThumbLength, p.x, p.y);
    if (m_horizontal)
        m_parts[2] = MakePiece("Control Dcha", aw, ah, x + aw + L, y);
    else
        m_parts[2] = MakePiece("Control Abajo_barra des", aw, ah, x, y - ah - L);
    // The view spans the track and both buttons, so a track of 1.0 gives 1.5. It sits above a
    // horizontal bar and to the left of a vertical one.
    if (m_horizontal)
        m_view = MakePiece(m_viewTextureName.c_str(), 2.0f * aw + L, sizeY, x, y + sizeY);
    else
        m_view = MakePiece(m_viewTextureName.c_str(), sizeX, 2.0f * ah + L, x - sizeX, y);
}

// ---- Content and children

bool ScrollBar3D::IsPiece(const Component* child) const {
    // Piece pointers may still be null while the bar is being built, so a null child must not
    // match one of them.
    if (!child) return false;
    if (child == m_proportional || child == m_thumb || child == m_view) return true;
    if (std::find(m_parts.begin(), m_parts.end(), child) != m_parts.end()) return true;
    return std::find(m_tiles.begin(), m_tiles.end(), child) != m_tiles.end();
}

int ScrollBar3D::GetChildCount() const {
    // Counts the content alone; the bar's own pieces are left out.
    return static_cast<int>(std::count_if(m_children.begin(), m_children.end(),
                                          [this](const Component* c) { return !IsPiece(c); }));
}

void ScrollBar3D::AddChild(Component* component) {
    // Null, the bar itself and a component already in the list are ignored; a duplicate would be
    // moved twice at each scroll.
    if (!component || component == this || HasChild(component)) return;
    m_children.push_back(component);
    component->SetDepth(GetDepth());
}

void ScrollBar3D::MoveContent(const vector3<float>& delta) {
    for (Component* child : m_children)
        if (!IsPiece(child)) child->Translate(delta);
}

// ---- Content length

void ScrollBar3D::SetContentLength(float length) {
    if (!std::isfinite(length)) {
        ZR_LOG(LOG_LEVEL_WARNING, "uInterface::ScrollBar3D::SetContentLength", "Longitud no valida en %s",
               m_name.c_str());
        length = 0.0f;
    }
    const vector3<float>& track = m_parts[1]->GetScale();
    bool fits = false;
    if (!m_horizontal) {
        // With a view 1.5 high, a length of 0.39 gives 1.482 and fits, while 0.4 gives 1.52 and
        // does not.
        fits = length * kFitFactor <= m_view->GetScale().y;
        if (fits) {
            m_contentLength = 0.0f;
            const vector2<float> p = m_parts[1]->GetPosition2D();
            m_proportional->SetPosition2D(p.x, p.y);
            m_proportional->SetScale(track.y, kGrid);
        } else {
            m_contentLength = length;
            m_proportional->SetScale(length, kGrid);
        }
    } else {
        fits = length <= track.x;
        if (fits) {
            // Zero also makes Step work out a content shift of zero.
            m_contentLength = 0.0f;
            const vector2<float> p = m_parts[1]->GetPosition2D();
            m_proportional->SetPosition2D(p.x, p.y);
            m_proportional->SetScale(kGrid, track.x);
        } else {
            // With a track of 2 and a length of 8 this gives 2 * 2 / 8 = 0.5. That quotient, not
            // the length passed in, is what m_contentLength holds afterwards. The length exceeds
            // the track here, so it cannot be zero.
            m_contentLength = track.x * m_trackLength / length;
            m_proportional->SetScale(kGrid, m_contentLength);
        }
    }
    Sync(m_proportional);
    // Hidden pieces are passed over by the hit tests, so a bar whose content fits takes no clicks
    // on its buttons, track or thumb.
    m_proportional->SetVisible(!fits);
    m_thumb->SetVisible(!fits);
    for (FillQuad* part : m_parts) part->SetVisible(!fits);
    for (FillQuad* tile : m_tiles) tile->SetVisible(!fits);
}

// ---- Steps

vector3<float> ScrollBar3D::ScreenDirection(Direction direction) const {
    C_Camera* camera = CurrentCamera();
    if (!camera) return {0.0f, 0.0f, 0.0f};
    const vector3<float> right = CameraRight(*camera);
    const vector3<float> up = CameraDown(*camera) * -1.0f;
    vector3<float> d{0.0f, 0.0f, 0.0f};
    switch (direction) {
        case kLeft: d = right * -1.0f; break;
        case kRight: d = right; break;
        case kUp: d = up; break;
        case kDown: d = up * -1.0f; break;
    }
    d.Normalize();
    return d;
}

bool ScrollBar3D::AtBottom() const {
    // Positions are top edges, so the limit is the last button's top plus the thumb's height. With
    // that button at -1.25 and a thumb of 0.75, the thumb stops at -0.5.
    return m_thumb->GetPosition2D().y <= m_parts[2]->GetPosition2D().y + m_thumb->GetScale().y + kLimitSlack;
}

bool ScrollBar3D::AtRight() const {
    return m_thumb->GetPosition2D().x >= m_parts[2]->GetPosition2D().x - m_thumb->GetScale().x - kLimitSlack;
}

bool ScrollBar3D::AtLeft() const {
    return m_thumb->GetPosition2D().x <= m_parts[0]->GetPosition2D().x + m_parts[0]->GetScale().x + kLimitSlack;
}

bool ScrollBar3D::AtTop() const {
    return m_thumb->GetPosition2D().y >= m_parts[0]->GetPosition2D().y - m_parts[0]->GetScale().y - kLimitSlack;
}

// Puts the thumb back between the two buttons after a move. It has to run before the new position
// is read, as the content shift is worked out from it.
void ScrollBar3D::ClampThumb() {
    vector2<float> p = m_thumb->GetPosition2D();
    const vector2<float> p0 = m_parts[1]->GetPosition2D();
    const vector2<float> p2 = m_parts[2]->GetPosition2D();
    const vector3<float>& size = m_thumb->GetScale();
    if (m_horizontal) {
        const float lo = p0.x;
        const float hi = std::max(lo, p2.x - size.x);
        p.x = std::clamp(p.x, lo, hi);
    } else {
        const float top = m_parts[0]->GetPosition2D().y - m_parts[0]->GetScale().y;
        // A track shorter than the thumb would put the bottom limit above the top one, and
        // std::clamp needs ordered limits. With a track of 0.25 both limits become the top, and
        // the thumb stays pinned there.
        const float bottom = std::min(top, p2.y + size.y);
        p.y = std::clamp(p.y, bottom, top);
    }
    // The thumb is placed again just when clamping changed something.
    if (p.x != m_thumb->GetPosition2D().x || p.y != m_thumb->GetPosition2D().y) m_thumb->SetPosition2D(p.x, p.y);
}

// Moves the thumb by amount in the given screen direction and the content the other way. With a
// content length of 6 and a view of 1.5, a thumb move of 0.2 shifts the content by 0.2 * 6 / 1.5 =
// 0.8; if the thumb has 0.05 left before its limit, the shift is 0.2.
void ScrollBar3D::Step(Direction direction, float amount) {
    // A negative amount would move the thumb one way and the content the same way.
    if (!(amount > 0.0f) || !std::isfinite(amount)) return;
    const bool along = direction == kLeft || direction == kRight;
    switch (direction) {
        // At the limit nothing moves at all, neither thumb nor content.
        case kLeft: if (AtLeft()) return; break;
        case kRight: if (AtRight()) return; break;
        case kUp: if (AtTop()) return; break;
        case kDown: if (AtBottom()) return; break;
    }
    const vector3<float> d = ScreenDirection(direction);
    const float before = along ? m_thumb->GetPosition2D().x : m_thumb->GetPosition2D().y;
    m_thumb->Translate(d * amount);
    ClampThumb();
    Sync(m_thumb);
    const float after = along ? m_thumb->GetPosition2D().x : m_thumb->GetPosition2D().y;
    if (!MovesContent()) return;
    const float viewSize = along ? m_view->GetScale().x : m_view->GetScale().y;
    // Guards the division below; a view without size leaves the content where it is.
    if (!(viewSize > 0.0f)) return;
    // Only the distance the thumb really moved (a clamped thumb moves the content less).
    const float delta = std::fabs(before - after) * m_contentLength / viewSize;
    if (delta > 0.0f) MoveContent(d * -delta);
}

void ScrollBar3D::ScrollDownBy(float amount) { Step(kDown, amount); }
void ScrollBar3D::LineDown() { Step(kDown, kLineStep); }
void ScrollBar3D::ScrollUpBy(float amount) { Step(kUp, amount); }
void ScrollBar3D::LineUp() { Step(kUp, kLineStep); }
void ScrollBar3D::ScrollLeftBy(float amount) { Step(kLeft, amount); }
void ScrollBar3D::LineLeft() { Step(kLeft, kLineStep); }
void ScrollBar3D::ScrollRightBy(float amount) { Step(kRight, amount); }
void ScrollBar3D::LineRight() { Step(kRight, kLineStep); }

void ScrollBar3D::DragThumb(const vector3<float>& delta) {
    if (m_horizontal)
        DragThumbHorizontal(delta);
    else
        DragThumbVertical(delta);
}

void ScrollBar3D::DragThumbVertical(const vector3<float>& delta) {
    const float length = delta.Length();
    // The length divides further down, so a zero vector, or one holding a NaN, stops here. If the
    // vector is 0.4 long and the thumb has 0.1 left, the content moves by a quarter of the vector.
    if (!(length > 0.0f)) return;
    const float before = m_thumb->GetPosition2D().y;
    m_thumb->Translate(ScreenDirection(kDown) * length);
    ClampThumb();
    Sync(m_thumb);
    // The content follows the vector only as far as the thumb got.
    MoveContent(delta * (std::fabs(before - m_thumb->GetPosition2D().y) / length));
}

void ScrollBar3D::DragThumbHorizontal(const vector3<float>& delta) {
    const float length = delta.Length();
    if (!(length > 0.0f)) return;
    const float before = m_thumb->GetPosition2D().x;
    m_thumb->Translate(ScreenDirection(kRight) * length);
    ClampThumb();
    Sync(m_thumb);
    MoveContent(delta * (std::fabs(before - m_thumb->GetPosition2D().x) / length));
}

// Goes back to the start of the bar, left or top, in line steps rather than one jump, so the
// content comes along with the thumb.
void ScrollBar3D::ScrollToLimit() {
    for (int i = 0; i < kMaxLimitSteps; ++i) {
        if (m_horizontal ? AtLeft() : AtTop()) return;
        const vector2<float> before = m_thumb->GetPosition2D();
        if (m_horizontal)
            LineLeft();
        else
            LineUp();
        // Without a camera a step moves nothing: no point in trying again.
        const vector2<float> after = m_thumb->GetPosition2D();
        if (after.x == before.x && after.y == before.y) return;
    }
}

void ScrollBar3D::OnMouseWheel(const InterfaceInputEvent& event) {
    // A delta of 120 gives a = 1.2 and a step of 1.2 * 0.2 = 0.24. The sign picks the direction
    // and the size goes in as a positive amount, because Step refuses negative ones.
    const float a = event.wheelDelta * kWheelScale;
    if (a == 0.0f || !std::isfinite(a)) return;
    const float amount = std::fabs(a * kWheelStep);
    if (m_horizontal) {
        if (a > 0.0f)
            ScrollRightBy(amount);
        else
            ScrollLeftBy(amount);
    } else {
        if (a > 0.0f)
            ScrollUpBy(amount);
        else
            ScrollDownBy(amount);
    }
}

// ---- Mouse

vector2<float> ScrollBar3D::ProjectToScreen(const vector3<float>& point) const {
    C_Camera* camera = CurrentCamera();
    if (!camera) return {0.0f, 0.0f};
    int w = 0, h = 0;
    ScreenSize(w, h);
    int px = 0, py = 0;
    WorldToPixels(*camera, point, &px, &py);
    return {static_cast<float>(px) / static_cast<float>(std::max(w, 1)),
            static_cast<float>(py) / static_cast<float>(std::max(h, 1))};
}

// Returns false on all paths, even when the press was acted on, so the result does not tell a
// caller whether something happened.
bool ScrollBar3D::OnMousePress(const InterfaceInputEvent& /*event*/, const T_Ray& ray) {
    // Must come first: it sets m_underMouse, which the branches below compare with the pieces.
    if (!HitTest(ray)) return false;
    if (m_underMouse == m_parts[0]) {
        if (m_horizontal)
            LineLeft();
        else
            LineUp();
        m_parts[0]->SetSelected(true);
    } else if (m_underMouse == m_parts[1]) {
        vector3<float> hit;
        if (!IntersectRayPlane(ray, m_thumb->GetPlane(), &hit)) return false;
        const vector2<float> thumb = ProjectToScreen(m_thumb->GetPosition3D());
        const vector2<float> click = ProjectToScreen(hit);
        const vector3<float>& size = m_thumb->GetScale();
        if (m_horizontal) {
            // A click on the track moves the thumb by its own length towards the click. The
            // comparison is with the thumb's top-left corner; a click on the thumb itself does not
            // get here, because HitTest tries the thumb before the track.
            if (click.x <= thumb.x)
                ScrollLeftBy(size.x);
            else
                ScrollRightBy(size.x);
        } else {
            if (click.y <= thumb.y)
                ScrollUpBy(size.y);
            else
                ScrollDownBy(size.y);
        }
    } else if (m_underMouse == m_thumb) {
        vector3<float> hit;
        if (!IntersectRayPlane(ray, m_proportional->GetPlane(), &hit)) return false;
        // The first OnMouseDrag measures its move from this point.
        SetDragAnchor(hit);
        m_thumb->SetSelected(true);
        m_dragging = true;
    } else if (m_underMouse == m_parts[2]) {
        if (m_horizontal)
            LineRight();
        else
            LineDown();
        m_parts[2]->SetSelected(true);
    }
    return false;
}

bool ScrollBar3D::OnMouseDrag(const InterfaceInputEvent& /*event*/, const T_Ray& ray) {
    if (!m_dragging) return false;
    vector3<float> p;
    if (!IntersectRayPlane(ray, m_thumb->GetPlane(), &p)) return false;
    const vector3<float> d = p - m_dragAnchor;
    const vector2<float> anchor = ProjectToScreen(m_dragAnchor);
    const vector2<float> now = ProjectToScreen(p);
    // Only the part of the move along the bar: a sideways move does not push the thumb.
    const float amount = std::fabs(Dot(d, ScreenDirection(m_horizontal ? kRight : kUp)));
    if (m_horizontal) {
        if (now.x <= anchor.x)
            ScrollLeftBy(amount);
        else
            ScrollRightBy(amount);
    } else {
        if (now.y <= anchor.y)
            ScrollUpBy(amount);
        else
            ScrollDownBy(amount);
    }
    // The anchor follows the mouse even while the thumb is held at a limit, so the thumb starts
    // back as soon as the mouse turns round.
    SetDragAnchor(p);
    return false;
}

// Ends a drag and clears the selected flags; the next Update then puts the normal looks back.
bool ScrollBar3D::OnMouseRelease(const InterfaceInputEvent& /*event*/, const T_Ray& /*ray*/) {
    m_parts[0]->SetSelected(false);
    m_parts[2]->SetSelected(false);
    m_thumb->SetSelected(false);
    m_dragging = false;
    return false;
}

void ScrollBar3D::ResetInteraction() {
    m_parts[0]->SetSelected(false);
    m_parts[2]->SetSelected(false);
    m_thumb->SetSelected(false);
    m_dragging = false;
    Composed::ResetInteraction();
}

// ---- Looks and placement

void ScrollBar3D::SetLook(FillQuad* piece, int& current, int wanted) {
    // The current index is remembered so that the material is set when the look changes and not on
    // each update.
    if (current == wanted) return;
    current = wanted;
    piece->SetMaterial(m_looks[static_cast<std::size_t>(wanted)].Get(), nullptr);
}

void ScrollBar3D::Update() {
    SetLook(m_parts[0], m_firstLook, m_parts[0]->IsSelected() ? kFirstPressed : kFirstNormal);
    SetLook(m_parts[2], m_secondLook, m_parts[2]->IsSelected() ? kSecondPressed : kSecondNormal);
    SetLook(m_thumb, m_thumbLook, m_thumb->IsSelected() ? kThumbPressed : kThumbNormal);
    Composed::Update();
    // Where the view is on the screen, taken with the screen's camera: the window draws its
    // content with a camera of its own over a viewport of its own, where the same point
    // projects elsewhere.
    m_screenViewRect = GetViewRect();
    m_haveScreenViewRect = true;
}

void ScrollBar3D::SetViewTexture(const char* name) {
    std::string cut = name ? name : "";
    // A name with the extension and one without it lead to the same file, since ".dds" is added
    // again below.
    const std::size_t dds = cut.find(".dds");
    if (dds != std::string::npos) cut.erase(dds);
    m_viewTextureName = cut;
    m_viewTexture = LoadInterfaceTextureOrWip(std::string(kWindowTextureFolder) + cut + ".dds");
    m_view->SetMaterial(m_viewTexture.Get(), nullptr);
}

vector2<float> ScrollBar3D::GetPosition2D() const {
    // The bar's position is that of its first button; the stored one serves until that button
    // exists.
    return m_parts[0] ? m_parts[0]->GetPosition2D() : m_position2D;
}

const plane3<float>& ScrollBar3D::GetPlane() const { return m_parts[0] ? m_parts[0]->GetPlane() : m_plane; }

void ScrollBar3D::SetPosition3D(float x, float y, float z) {
    // Taken before the base call overwrites m_position3D; afterwards the difference would be lost.
    const vector3<float> offset = vector3<float>{x, y, z} - m_position3D;
    Component::SetPosition3D(x, y, z);
    for (Component* child : m_children) child->Translate(offset);
    for (Component* child : m_children)
        if (IsPiece(child)) child->Update();
}

void ScrollBar3D::Translate(const vector3<float>& delta) {
    Composed::Translate(delta);
    // Read back from the first button, so the bar's own position agrees with where its pieces
    // ended up.
    if (m_parts[0]) m_position3D = m_parts[0]->GetPosition3D();
    UpdatePosition2D();
    for (Component* child : m_children)
        if (IsPiece(child)) child->Update();
}

// ---- Picking

void ScrollBar3D::UpdateBoundingBox() {
    T_BBox2 box{{-FLT_MAX, -FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}};
    bool any = false;
    for (FillQuad* piece : {m_view, m_parts[0], m_parts[2]}) {
        if (!piece || !piece->GetObject()) continue;
        for (const vector3<float>& c : piece->GetBoundingBox().corner) {
            box.min = {std::min(box.min.x, c.x), std::min(box.min.y, c.y), std::min(box.min.z, c.z)};
            box.max = {std::max(box.max.x, c.x), std::max(box.max.y, c.y), std::max(box.max.z, c.z)};
        }
        any = true;
    }
    if (any) m_bounds = GetBoxCorners(box);
}

// Records the piece hit in m_underMouse as a side effect. The thumb comes first because it lies
// over the track. A ray that meets just the overall bounds returns true with m_underMouse null,
// and a press there does nothing.
bool ScrollBar3D::HitTest(const T_Ray& ray) {
    if (!AcceptsMouse()) return false;
    for (FillQuad* piece : {m_thumb, m_parts[0], m_parts[1], m_parts[2], m_view}) {
        // A hidden piece (the content fits) takes no clicks.
        if (piece && piece->IsVisible() && piece->HitTest(ray)) {
            m_underMouse = piece;
            return true;
        }
    }
    m_underMouse = nullptr;
    return RayBoxIntersection(GetBoundingBox(), ray);
}

// The bar answers for its own pieces; content is searched after that. Event is null when the
// caller has just a ray.
Component* ScrollBar3D::ContentAt(const T_Ray& ray, const InterfaceInputEvent* event) {
    for (FillQuad* piece : {m_thumb, m_parts[0], m_parts[1], m_parts[2]}) {
        if (piece && piece->IsVisible() && piece->HitTest(ray)) {
            m_underMouse = piece;
            return this;
        }
    }
    // Content is looked for just where the ray meets the view, so an item scrolled out of it
    // cannot be picked through its own bounds.
    if (m_view && m_view->HitTest(ray)) {
        for (Component* child : m_children) {
            if (IsPiece(child) || !child->HitTest(ray)) continue;
            // A container is asked which of its parts was hit, and its answer is final even when
            // it is null; later children are not tried.
            if (auto* container = dynamic_cast<Composed*>(child))
                return event ? container->GetComponentAt(*event) : container->GetComponentAtRay(ray);
            return child;
        }
    }
    return RayBoxIntersection(GetBoundingBox(), ray) ? this : nullptr;
}

Component* ScrollBar3D::GetComponentAt(const InterfaceInputEvent& event) {
    // A wheel record goes to the bar wherever the mouse is, so turning the wheel over the content
    // scrolls it.
    if (event.kind == UI_EVENT_WHEEL) return this;
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    return ContentAt(ray, &event);
}

Component* ScrollBar3D::GetComponentAtRay(const T_Ray& ray) { return ContentAt(ray, nullptr); }

// ---- Drawing

ScreenRect ScrollBar3D::RectOf(const vector3<float>& topLeft, const vector3<float>& bottomRight) const {
    C_Camera* camera = CurrentCamera();
    if (!camera) return {};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    WorldToPixels(*camera, topLeft, &x0, &y0);
    WorldToPixels(*camera, bottomRight, &x1, &y1);
    const VideoRect& viewport = C_Video::GetInstance().GetViewport();
    // The minimum and the absolute difference keep the rectangle valid when the corners project in
    // reverse. Corners at x 300 and 100 with a viewport offset of 50 give x = 150 and a width of
    // 200.
    return {std::min(x0, x1) + viewport.x, std::min(y0, y1) + viewport.y, std::abs(x1 - x0), std::abs(y1 - y0)};
}

ScreenRect ScrollBar3D::GetViewRect() const {
    if (!m_view) return {};
    return RectOf(m_view->GetPosition3D(), m_view->GetBottomRightPoint());
}

ScreenRect ScrollBar3D::GetBarRect() const {
    if (!m_parts[0] || !m_parts[2]) return {};
    return RectOf(m_parts[0]->GetPosition3D(), m_parts[2]->GetBottomRightPoint());
}

// Draws the children cut to the view, then the bar's visible controls over them without that cut.
// The clip state found on entry is put back in between, so an enclosing clipped view keeps its
// own.
void ScrollBar3D::RenderClipped() {
    if (!m_visible) return;
    C_Video& video = C_Video::GetInstance();
    const VideoClipState saved = video.GetClipState();
    // Until the first Update has stored a rectangle, it is worked out with the current camera.
    ScreenRect clip = m_haveScreenViewRect ? m_screenViewRect : GetViewRect();
    if (saved.enabled) {
        // Inside another clipped view (a bar within a bar) only the overlap shows.
        const int x0 = std::max(clip.x, saved.rect.x), y0 = std::max(clip.y, saved.rect.y);
        const int x1 = std::min(clip.x + clip.width, saved.rect.x + saved.rect.width);
        const int y1 = std::min(clip.y + clip.height, saved.rect.y + saved.rect.height);
        // A clip from 100 to 300 inside one from 250 to 400 leaves x = 250 and a width of 50.
        // Without an overlap the size becomes zero instead of negative.
        clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    video.SetScissorRect(clip.x, clip.y, clip.width, clip.height);
    for (Component* child : m_children) child->RenderAsChild();
    video.RestoreClipState(saved);
    // The tiles go first so that the thumb is drawn after the track it lies on.
    for (FillQuad* tile : m_tiles) tile->Render();
    m_parts[0]->Render();
    m_thumb->Render();
    m_parts[2]->Render();
}

}  // namespace uInterface
