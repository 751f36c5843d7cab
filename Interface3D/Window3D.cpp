/*
 * Builds a framed window out of 3D pieces, keeps it facing the current camera, animates its depth,
 * finds the child under the mouse and draws it. Pieces store offsets from the window's plane
 * position; UpdatePosition3D turns these and the depth into world points, so it has to run after
 * either changes. Open, Close and their siblings only set a state and a start time, and Update
 * then moves the depth until the state is back to open. RenderWindow draws frame, content and
 * title through different cameras, and the picking code has to match them for clicks to land where
 * things show.
 */
#include "Interface3D/Window3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "Comun/Geometry.h"
#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/Button3D.h"
#include "Interface3D/DraggableItemList.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Title3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIClock.h"
#include "Interface3D/WindowBackground.h"
#include "Interface3D/WindowSkin.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

// Distance between neighbouring tiles. Widths and heights are counted in tiles, so 10 rows add 5
// units.
constexpr float kTileStep = 0.5f;
// Where the first tile after a corner begins, measured from the window's origin at its top left.
constexpr float kFrameStart = 1.5f;
// Depths are added to the camera's near plane. An open window rests at 25, starts opening at 27,
// and is put at 101 before it disappears.
constexpr float kOpenDepth = 25.0f;
constexpr float kStepDepth = 27.0f;
constexpr float kHiddenDepth = 101.0f;
constexpr float kFastRate = 10.03f;
constexpr float kSlowRate = 10.005f;
constexpr float kFrameFovFactor = 0.975f;  // the frame's camera against the current one
constexpr std::int32_t kRenderTargetFormat = 21;    // A8R8G8B8

// The smallest power of two not below the size, at least 2.
int RenderTargetSide(int pixels) {
    // A size of 600 gives 1024. The doubling ends at 16384, even for a larger size.
    int side = 2;
    while (side < pixels && side < (1 << 14)) side <<= 1;
    return side;
}

// Climbs from the component through its parents, so a component counts as inside itself and null
// is inside nothing.
bool IsInside(const Component* component, const Component* root) {
    for (const Component* c = component; c; c = c->GetParent())
        if (c == root) return true;
    return false;
}

// A camera of the same kind as the current one, view angle narrowed by the factor.
C_Camera* CopyCamera(const C_Camera& camera, float fovFactor) {
    // The caller owns the copy: GetComponentAt wraps it in a unique_ptr, RenderWindow leaves it to
    // PopAndDeleteCamera.
    C_Camera* copy = new C_Camera(camera);
    copy->SetFovX(camera.GetFovX() * fovFactor);
    copy->Update();
    return copy;
}

// The world point under a pixel of the camera, on the plane through `on` facing the camera.
bool PointUnderPixel(const C_Camera& camera, int px, int py, const vector3<float>& on, vector3<float>* point) {
    T_Ray ray;
    camera.GetPickRay(&ray, px, py);
    const vector3<float>& n = camera.GetDirection();
    return IntersectRayPlane(ray, plane3<float>{n.x, n.y, n.z, -Dot(n, on)}, point);
}

// A flat camera that maps the world into the viewport rectangle exactly as the current camera
// maps it into the same pixels of the whole screen: what is drawn through it lies where the
// current camera's pick ray finds it.
std::unique_ptr<CFlatCamera> ViewportCamera(const C_Camera& camera, const vector3<float>& on, int left, int top, int right,
                                            int bottom) {
    // Both corner pixels are projected onto the plane. Their midpoint becomes the aim, and their
    // difference, measured along the camera's right and down axes, the extents in world units.
    vector3<float> a, b;
    if (!PointUnderPixel(camera, left, top, on, &a) || !PointUnderPixel(camera, right, bottom, on, &b)) return nullptr;
    const vector3<float> target = (a + b) * 0.5f;
    const float width = std::fabs(Dot(b - a, CameraRight(camera)));
    const float height = std::fabs(Dot(b - a, CameraDown(camera)));
    // Written as negations so that NaN is refused along with zero. The caller then falls back to
    // m_renderCamera.
    if (!(width > 0.0f) || !(height > 0.0f)) return nullptr;
    // The eye keeps the main camera's direction and distance but slides sideways to stand in front
    // of the rectangle's centre.
    const vector3<float> eye = target - camera.GetForward() * Distance(camera.GetPosition(), target);
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    auto flat = std::make_unique<CFlatCamera>(&eye, &target, &up, 1.5707964f, camera.GetNearPlane(), 10000.0f);
    // The flat camera keeps its vertical extent in the horizontal field and the reverse.
    flat->SetFovXOnly(height);
    flat->SetFovYOnly(width);
    flat->Update();
    return flat;
}

}  // namespace

// ---- Construction

Window3D::Window3D(Composed* parent, const char* name, int sizeX, int sizeY, const vector2<float>& position,
                   std::int32_t type, std::int32_t titleTextId, const char* background)
    : Composed(parent) {
    InitMembers(name, static_cast<float>(sizeX), static_cast<float>(sizeY), type, background);
    m_titleTextId = titleTextId;
    BuildFrame(type);
    // An id of 0 or more takes the caption from the text table, empty when the table or the text
    // is absent. A negative id still gives a title to the two tiled types below; other types then
    // have none.
    if (titleTextId >= 0) {
        const CTexto* texts = CTexto::GetInstancePtr();
        const char* text = texts ? texts->GetText(titleTextId) : nullptr;
        m_caption = text ? text : "";
        CreateTitle();
    } else if (type == WINDOW_TYPE_TILED || type == WINDOW_TYPE_TILED_ALT) {
        // CreateTitle compares with exactly -1, so any other negative id is brought to that value
        // first.
        m_titleTextId = -1;
        m_caption = "Unknown Window";
        CreateTitle();
    }
    FinishConstruction(position.x, position.y);
}

// The sizes come height first here, the reverse of the constructor above, and no title is created.
Window3D::Window3D(Composed* parent, const char* name, int sizeY, int sizeX, std::int32_t type, const char* background)
    : Composed(parent) {
    InitMembers(name, static_cast<float>(sizeX), static_cast<float>(sizeY), type, background);
    BuildFrame(type);
    FinishConstruction(0.0f, 0.0f);
}

// Builds no frame: pieces, backgrounds, title and close button stay unset, which is why the other
// methods test for them.
Window3D::Window3D(Composed* parent, const char* background) : Composed(parent) {
    InitMembers("", 0.0f, 0.0f, 0, background);
    FinishConstruction(0.0f, 0.0f);
}

void Window3D::InitMembers(const char* name, float width, float height, std::int32_t type, const char* background) {
    m_state = WINDOW_STATE_OPEN;
    m_backgroundName = background ? background : "";
    m_width = width;
    m_height = height;
    m_type = type;
    SetName(name);
}

// The render camera comes last because it is aimed at the background's centre, which the position
// calls settle. The window starts invisible although its state is open; Open shows it.
void Window3D::FinishConstruction(float x, float y) {
    SetPlanePosition(x, y);
    UpdatePosition3D();
    UpdateBoundingBox();
    m_dragAnchor = {0.0f, 0.0f, 0.0f};
    m_visible = false;
    m_state = WINDOW_STATE_OPEN;
    m_changed = true;
    UpdateRenderCamera();
}

Window3D::~Window3D() {
    ReleaseFrame();
    if (m_visible) ReleaseRenderTarget();
    m_controls.clear();
    m_draggedItem = nullptr;
    m_lastPicked = nullptr;
}

// ---- Frame

void Window3D::BuildFrame(std::int32_t type) {
    auto& skin = CWindowSkin::GetInstance();
    switch (type) {
    case WINDOW_TYPE_TILED:
    case WINDOW_TYPE_TILED_ALT:
        BuildFrameTiled();
        // Has to precede CreateBackgrounds, which measures the quads between nodes of pieces that
        // must already stand in the world.
        UpdatePosition3D();
        CreateBackgrounds();
        break;
    case WINDOW_TYPE_TILED_SINGLE:
        BuildFrameTiledSingle();
        UpdatePosition3D();
        CreateBackgrounds();
        break;
    case WINDOW_TYPE_NUMBERED:
        // The names are drawn (the variant sequence advances) but nothing is built.
        for (int i = 0; i < 4; ++i) skin.DrawVariant();
        break;
    default:
        break;
    }
    if (m_background) m_background->ExcludeFromFocus();
    if (m_content) m_content->ExcludeFromFocus();
    UpdatePosition3D();
}

// The pattern must hold a single %d. A call advances the skin's variant sequence even if the name
// is thrown away, so adding, removing or reordering calls changes the variants of the tiles that
// follow.
std::string Window3D::TileName(const char* pattern) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, CWindowSkin::GetInstance().DrawVariant());
    return name;
}

// Unlike PlaceEdge, this keeps the name and offsets even when the model does not load, so users of
// a corner have to test its object.
void Window3D::PlaceCorner(WindowPiece& piece, const char* name, float ox, float oy) {
    piece.name = name;
    piece.object = CWindowSkin::GetInstance().LoadPiece(*this, name);
    piece.offsetX = ox;
    piece.offsetY = oy;
    piece.world = m_position3D;
}

void Window3D::PlaceEdge(std::vector<WindowPiece>& list, const std::string& name, float ox, float oy) {
    WindowPiece piece;
    piece.name = name;
    piece.object = CWindowSkin::GetInstance().LoadPiece(*this, name.c_str());
    if (!piece.object) return;  // logged; the grid keeps its place
    piece.offsetX = ox;
    piece.offsetY = oy;
    // Only provisional: the next UpdatePosition3D with a camera replaces it with the piece's own
    // point.
    piece.world = m_position3D;
    list.push_back(std::move(piece));
}

// The frame builders differ only in their piece names, run lengths and close button.
struct Window3D::FrameRecipe {
    // Corner names are loaded as they stand; the members ending in Tile are patterns for TileName.
    const char* topLeft;
    const char* topRight;
    const char* topTile;
    const char* leftTile;
    const char* rightTile;
    const char* bottomLeft;
    const char* bottomRight;
    const char* bottomTile;
    bool closeButton;
};

// Draws left, then right, for each row. On entry y is the first row's offset, on return that of
// the bottom corners: a height of 10 takes it from 1.5 to 6.5. A fractional height rounds up, so
// 2.5 gives three rows.
void Window3D::BuildSides(float xr, float& y, const char* left, const char* right) {
    for (int r = 0; static_cast<float>(r) < m_height; ++r) {
        PlaceEdge(m_left, TileName(left), 0.0f, y);
        PlaceEdge(m_right, TileName(right), xr, y);
        y += kTileStep;
    }
}

// A run of n tiles takes n + 1 draws: the next tile's name is drawn right after a tile is placed.
namespace {

// Returns the x after the last tile, where the next piece belongs: four tiles from 1.5 end at 3.5.
// With n at 0 or less nothing is placed, but one name is still drawn.
float BuildRun(int n, float x, float y, const std::function<void(const std::string&, float, float)>& place,
               const std::function<std::string()>& draw) {
    std::string name = draw();
    for (int i = 0; i < n; ++i) {
        place(name, x, y);
        x += kTileStep;
        name = draw();
    }
    return x;
}

}  // namespace

// The top edge is two equal runs. A width of 10 gives half = 4, so the runs end at 3.5 and 5.5 and
// the right corner stands at 5.5. The minimum width of 2 gives half = 0, a top edge without tiles.
void Window3D::BuildFrameTiled() {
    if (m_width < 2.0f) m_width = 2.0f;
    const int half = static_cast<int>(m_width * 0.5f - 1.0f);
    auto top = [this](const std::string& name, float x, float y) { PlaceEdge(m_top, name, x, y); };
    auto bottom = [this](const std::string& name, float x, float y) { PlaceEdge(m_bottom, name, x, y); };
    auto topName = [this] { return TileName("Arriba_Tile00%d"); };
    PlaceCorner(m_topLeft, "ArribaIzq", 0.0f, 0.0f);
    float x = BuildRun(half, kFrameStart, 0.0f, top, topName);
    TileName("Titulo_Tile00%d");  // drawn, not placed
    x = BuildRun(half, x, 0.0f, top, topName);
    PlaceCorner(m_topRight, "ArribaDch", x, 0.0f);
    const float xr = x;
    float y = kFrameStart;
    BuildSides(xr, y, "Izquierda_Tile00%d", "Derecha_Tile00%d");
    PlaceCorner(m_bottomLeft, "AbajoIzq", 0.0f, y);
    PlaceCorner(m_bottomRight, "AbajoDch", xr, y);
    BuildRun(static_cast<int>(m_width) - 1, kFrameStart, y, bottom, [this] { return TileName("Abajo_Tile00%d"); });
    CreateCloseButton();
}

// Follows the plan of BuildFrameTiled with three title pieces between the runs. For a width of 10
// they stand at 3.5, 4.0 and 4.5, the second run starts at 5.0 and the right corner is at 7.0.
void Window3D::BuildFrameTiledTitled() {
    if (m_width < 2.0f) m_width = 2.0f;
    const int half = static_cast<int>(m_width * 0.5f - 1.0f);
    auto top = [this](const std::string& name, float x, float y) { PlaceEdge(m_top, name, x, y); };
    auto bottom = [this](const std::string& name, float x, float y) { PlaceEdge(m_bottom, name, x, y); };
    auto topName = [this] { return TileName("Arriba_Tile00%d"); };
    PlaceCorner(m_topLeft, "ArribaIzq", 0.0f, 0.0f);
    float x = BuildRun(half, kFrameStart, 0.0f, top, topName);
    // GetTitleAnchor finds this piece and the closing one by their names, so a change of name has
    // to be made there too.
    PlaceEdge(m_top, "Titulo_MarcoIzq", x, 0.0f);
    x += kTileStep;
    PlaceEdge(m_top, TileName("Titulo_Tile00%d"), x, 0.0f);
    x += kTileStep;
    PlaceEdge(m_top, "Titulo_MarcoDch", x, 0.0f);
    x += kTileStep;
    x = BuildRun(half, x, 0.0f, top, topName);
    PlaceCorner(m_topRight, "ArribaDch", x, 0.0f);
    const float xr = x;
    float y = kFrameStart;
    BuildSides(xr, y, "Izquierda_Tile00%d", "Derecha_Tile00%d");
    PlaceCorner(m_bottomLeft, "AbajoIzq", 0.0f, y);
    PlaceCorner(m_bottomRight, "AbajoDch", xr, y);
    BuildRun(static_cast<int>(m_width), kFrameStart, y, bottom, [this] { return TileName("Abajo_Tile00%d"); });
    CreateCloseButton();
}

namespace {

using FrameRecipe = Window3D::FrameRecipe;

// The initialisers go by position and must keep the order of FrameRecipe's members; the last one
// decides whether a close button is made.
const FrameRecipe kSingle{"ArribaIzq", "ArribaDch", "Arriba_Tile00%d", "Izquierda_Tile00%d", "Derecha_Tile00%d",
                          "AbajoIzq", "AbajoDch", "Abajo_Tile00%d", true};
const FrameRecipe kNumberedTB{"ArribaIzq_T", "ArribaDch_T", "Arriba00%d_T", "Izquierda00%d", "Derecha00%d",
                              "AbajoIzq_B", "AbajoDch_B", "Abajo00%d_B", true};
const FrameRecipe kNumberedB{"ArribaIzq", "ArribaDch", "Arriba00%d", "Izquierda00%d", "Derecha00%d",
                             "AbajoIzq_B", "AbajoDch_B", "Abajo00%d_B", false};
const FrameRecipe kNumberedT{"ArribaIzq_T", "ArribaDch_T", "Arriba00%d_T", "Izquierda00%d", "Derecha00%d",
                             "AbajoIzq", "AbajoDch", "Abajo00%d", false};

}  // namespace

// The builders with one top run and one bottom run, each trunc(W) tiles.
void Window3D::BuildSimpleFrame(const FrameRecipe& recipe) {
    // With a single run a width of 10 puts the right corner at 1.5 + 10 * 0.5 = 6.5, further out
    // than BuildFrameTiled does for the same width.
    const int count = static_cast<int>(m_width);
    auto top = [this](const std::string& name, float x, float y) { PlaceEdge(m_top, name, x, y); };
    auto bottom = [this](const std::string& name, float x, float y) { PlaceEdge(m_bottom, name, x, y); };
    PlaceCorner(m_topLeft, recipe.topLeft, 0.0f, 0.0f);
    const float xr = BuildRun(count, kFrameStart, 0.0f, top, [this, &recipe] { return TileName(recipe.topTile); });
    PlaceCorner(m_topRight, recipe.topRight, xr, 0.0f);
    float y = kFrameStart;
    BuildSides(xr, y, recipe.leftTile, recipe.rightTile);
    PlaceCorner(m_bottomLeft, recipe.bottomLeft, 0.0f, y);
    PlaceCorner(m_bottomRight, recipe.bottomRight, xr, y);
    BuildRun(count, kFrameStart, y, bottom, [this, &recipe] { return TileName(recipe.bottomTile); });
    if (recipe.closeButton) CreateCloseButton();
}

void Window3D::BuildFrameTiledSingle() { BuildSimpleFrame(kSingle); }
void Window3D::BuildFrameNumberedTB() { BuildSimpleFrame(kNumberedTB); }
void Window3D::BuildFrameNumberedB() { BuildSimpleFrame(kNumberedB); }
void Window3D::BuildFrameNumberedT() { BuildSimpleFrame(kNumberedT); }

// Called last by the builders, since the button belongs to the top-right piece, which must already
// be there.
void Window3D::CreateCloseButton() {
    m_closeButton = std::make_unique<BasicButton3D>(this, "boton_Cerrar", BASIC_BUTTON_CLOSE);
    m_closeButton->UpdateBoundingBox();
}

// One rotation for all pieces keeps the frame flat to the screen. Update repeats it because the
// camera may have turned.
void Window3D::FacePieces() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    const _TQUATERNION q = CameraFacing(*camera);
    for (WindowPiece* corner : {&m_topLeft, &m_topRight, &m_bottomLeft, &m_bottomRight})
        if (corner->object) corner->object->SetRotation(q);
    for (auto* list : {&m_top, &m_bottom, &m_left, &m_right})
        for (WindowPiece& piece : *list)
            if (piece.object) piece.object->SetRotation(q);
}

// On failure the output is left untouched; GetTitleStart and GetTitleEnd put their fallback there
// beforehand and count on that.
bool Window3D::GetNodePosition(const WindowPiece& piece, const char* node, vector3<float>* out) {
    if (!piece.object || !node) return false;
    CDynamicObject* found = piece.object->FindChild(node);
    if (!found) return false;
    *out = found->GetPosition();
    return true;
}

// Searches the top-left piece alone, and gives null without that piece or without a name.
CDynamicObject* Window3D::FindFrameNode(const char* name) {
    return m_topLeft.object && name ? m_topLeft.object->FindChild(name) : nullptr;
}

void Window3D::CreateBackgrounds() {
    FacePieces();
    vector3<float> topLeft, topRight, bottomLeft;
    const bool haveTopLeft = GetNodePosition(m_topLeft, "FondoIzq_Arriba", &topLeft);
    // Fallback size, kept for a direction whose corner nodes are not found: 10 tiles give 5 units.
    float w = m_width * kTileStep, h = m_height * kTileStep;
    if (haveTopLeft && GetNodePosition(m_topRight, "FondoDch_Arriba", &topRight)) w = Distance(topLeft, topRight);
    if (haveTopLeft && GetNodePosition(m_bottomLeft, "FondoIzq_Abajo", &bottomLeft)) h = Distance(topLeft, bottomLeft);
    // Two quads of the same size on the same spot: m_background is drawn with the frame and aims
    // the render camera, m_content takes the render target's texture and gives the screen
    // rectangle.
    m_background = new CWindowBackground(this, m_backgroundName.c_str(), w, h);
    m_background->SetDepth(m_depth);
    m_content = new CWindowBackground(this, m_backgroundName.c_str(), w, h);
    PlaceBackgrounds();
}

void Window3D::PlaceBackgrounds() {
    vector3<float> anchor;
    if (!GetNodePosition(m_topLeft, "FondoIzq_Arriba", &anchor)) return;
    for (CWindowBackground* quad : {m_background, m_content})
        if (quad && quad->GetObject()) quad->GetObject()->SetPosition(anchor);
}

void Window3D::CreateTitle() {
    const std::int32_t id = m_titleTextId == -1 ? 100 : m_titleTextId;
    m_title = new Title3D(this, "TitleCaption", id);
}

// Leaves the backgrounds and the title alone; Rebuild has to remove the backgrounds itself.
void Window3D::ReleaseFrame() {
    m_closeButton.reset();  // its quad is a part of the top-right piece
    SetObject(nullptr);
    for (WindowPiece* corner : {&m_topLeft, &m_topRight, &m_bottomLeft, &m_bottomRight}) *corner = WindowPiece{};
    m_top.clear();
    m_bottom.clear();
    m_left.clear();
    m_right.clear();
}

// A negative id keeps the previous caption text, but the title is still created again.
void Window3D::SetTitleTextId(std::int32_t id) {
    if (m_title) RemoveChild(m_title);  // forgets m_title
    m_title = nullptr;
    m_titleTextId = id;
    if (id >= 0) {
        const CTexto* texts = CTexto::GetInstancePtr();
        const char* text = texts ? texts->GetText(id) : nullptr;
        m_caption = text ? text : "";
    }
    CreateTitle();
    UpdatePosition3D();
}

// For faction 3 the component named "sello_0.dds" loads "sello_3.dds". An image that the window
// does not have, or a component of another class under that name, is skipped.
void Window3D::SetFactionStamp(int faction) {
    char name[64];
    static constexpr const char* kStamps[][2] = {{"sello_0.dds", "sello_%d.dds"}, {"MarcaAgua_0.dds", "MarcaAgua_%d.dds"}};
    for (const auto& stamp : kStamps) {
        auto* image = dynamic_cast<Imagen3D*>(FindComponent(stamp[0]));
        if (!image) continue;
        std::snprintf(name, sizeof name, stamp[1], faction);
        image->LoadImage(name);
        image->SetAcceptsMouse(false);
    }
}

// ---- Position and size

void Window3D::SetPlanePosition(float x, float y) {
    m_position2D = {x, y};
    UpdatePosition3D();
    PlaceBackgrounds();
}

void Window3D::MoveToScreenPoint(float fx, float fy) {
    if (!CurrentCamera()) return;
    PlaceAtScreenPoint(fx, fy);
}

// A new size builds the frame and both backgrounds again.
void Window3D::Rebuild(float* size, int value) {
    ReleaseFrame();
    *size = static_cast<float>(value);
    // BuildFrame creates new backgrounds, so the old ones have to go first or both pairs would be
    // children of the window.
    if (m_background) RemoveChild(m_background);
    if (m_content) RemoveChild(m_content);
    BuildFrame(m_type);
    UpdateBoundingBox();
}

void Window3D::ResizeHeight(int h) { Rebuild(&m_height, h); }

void Window3D::ResizeWidth(int w) { Rebuild(&m_width, w); }

// The pieces take their depth from m_depth inside UpdatePosition3D, so the assignment has to come
// before that call.
void Window3D::SetDepth(float depth) {
    for (Component* child : m_children) child->SetDepth(depth);
    m_depth = depth;
    UpdatePosition3D();
}

// Refuses a move that would push the window's origin past the left edge of the screen or its frame
// past the right one. The top and bottom are not limited here, so KeepOnScreen can bring in a
// window from above. A non-finite delta is refused because it would stay in every later position.
// Without a camera the edges are not checked.
bool Window3D::TryTranslate(const vector3<float>& delta) {
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y) || !std::isfinite(delta.z)) return false;
    C_Camera* camera = CurrentCamera();
    if (camera) {
        int w = 0, h = 0;
        ScreenSize(w, h);
        int px = 0, py = 0;
        WorldToPixels(*camera, m_position3D + delta, &px, &py);
        if (px < 0) return false;
        // The last bottom tile stands for the right side of the frame; the corner is used only
        // when there are no bottom tiles.
        const WindowPiece* far = !m_bottom.empty() ? &m_bottom.back() : (m_bottomRight.object ? &m_bottomRight : nullptr);
        if (far && far->object) {
            far->object->UpdateBounds();
            const T_BBox8& box = far->object->GetWorldBBox();
            int right = px;
            for (const auto& corner : box.corner) {
                int cx = 0, cy = 0;
                WorldToPixels(*camera, corner + delta, &cx, &cy);
                right = std::max(right, cx);
            }
            if (right > w) return false;
        }
    }
    Composed::Translate(delta);
    return true;
}

void Window3D::Translate(const vector3<float>& delta) { TryTranslate(delta); }

void Window3D::PlacePiece(WindowPiece& piece) {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    // Offsets grow downwards while the plane's y grows upwards, hence the minus: an origin at y =
    // 3 and an offset of 6.5 give -3.5. With a near plane of 1, depth 25 lies 26 in front of the
    // camera.
    piece.world = CameraToWorld(*camera, {m_position2D.x + piece.offsetX, m_position2D.y - piece.offsetY,
                                          camera->GetNearPlane() + m_depth});
    if (piece.object) piece.object->SetPosition(piece.world);
}

void Window3D::UpdatePosition3D() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    m_position3D = CameraToWorld(*camera, {m_position2D.x, m_position2D.y, camera->GetNearPlane() + m_depth});
    for (WindowPiece* corner : {&m_topLeft, &m_topRight, &m_bottomLeft, &m_bottomRight}) PlacePiece(*corner);
    for (auto* list : {&m_top, &m_bottom, &m_left, &m_right})
        for (WindowPiece& piece : *list) PlacePiece(piece);
    const vector3<float>& n = camera->GetForward();
    // The camera-facing plane through the window's origin; the drag handlers intersect the mouse
    // ray with it, so it has to follow each change of position.
    m_plane = plane3<float>{n.x, n.y, n.z, -Dot(n, m_position3D)};
    // The backgrounds lie on the frame's node: they follow every move and depth change.
    PlaceBackgrounds();
}

void Window3D::UpdateBoundingBox() {
    // The box around the four corner pieces (the window faces the camera, so it is the frame's).
    bool any = false;
    vector3<float> lo{0.0f, 0.0f, 0.0f}, hi{0.0f, 0.0f, 0.0f};
    for (WindowPiece* corner : {&m_topRight, &m_topLeft, &m_bottomRight, &m_bottomLeft}) {
        if (!corner->object) continue;
        corner->object->UpdateBounds();
        for (const auto& c : corner->object->GetWorldBBox().corner) {
            if (!any) {
                // The first corner seeds both limits. Starting from the zero vectors would stretch
                // the box to the world's origin.
                lo = hi = c;
                any = true;
                continue;
            }
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        }
    }
    // A window without corner pieces keeps its former bounds.
    if (any) m_bounds = GetBoxCorners(T_BBox2{hi, lo});
}

const T_BBox8& Window3D::GetBoundingBox() {
    UpdateBoundingBox();
    return m_bounds;
}

void Window3D::GetScreenRect(int* x, int* y, int* w, int* h) {
    *x = *y = *w = *h = 0;
    C_Camera* camera = CurrentCamera();
    if (!camera || !m_content) return;
    const vector3<float> p = m_content->GetPosition3D();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    WorldToPixels(*camera, p, &x1, &y1);
    // The quad's position is its top-left corner. Going its width to the right and its height down
    // along the camera's axes reaches the opposite corner, which holds because the window faces
    // the camera.
    const vector3<float> q = p + CameraRight(*camera) * m_content->GetWidth() + CameraDown(*camera) * m_content->GetHeight();
    WorldToPixels(*camera, q, &x2, &y2);
    *x = x1;
    *y = y1;
    *w = x2 - x1;
    *h = y2 - y1;
}

vector3<float> Window3D::GetCentre() {
    // The factor 0.125 averages the eight box corners; a piece without a model stands in with its
    // stored world point.
    auto centre = [](WindowPiece& piece) {
        if (!piece.object) return piece.world;
        piece.object->UpdateBounds();
        const T_BBox8& box = piece.object->GetWorldBBox();
        vector3<float> sum{0.0f, 0.0f, 0.0f};
        for (const auto& c : box.corner) sum += c;
        return sum * 0.125f;
    };
    return (centre(m_topLeft) + centre(m_bottomRight)) * 0.5f;
}

vector3<float> Window3D::GetTitleStart() {
    vector3<float> p = m_position3D;
    GetNodePosition(m_topLeft, "IniTitulo", &p);
    return p;
}

// Falls back in steps: without its own node the end equals the title's start, and without that
// node the window's origin.
vector3<float> Window3D::GetTitleEnd() {
    vector3<float> p = GetTitleStart();
    GetNodePosition(m_topRight, "FinTitulo", &p);
    return p;
}

vector3<float> Window3D::GetTitleAnchor() {
    const WindowPiece* left = nullptr;
    const WindowPiece* right = nullptr;
    for (const WindowPiece& piece : m_top) {
        if (piece.name == "Titulo_MarcoIzq") left = &piece;
        if (piece.name == "Titulo_MarcoDch") right = &piece;
    }
    // Only BuildFrameTiledTitled places both title pieces; windows from the other builders answer
    // with the title's start.
    if (!left || !right || !m_topLeft.object || !m_bottomLeft.object) return GetTitleStart();
    vector3<float> up = m_topLeft.world - m_bottomLeft.world;
    // Tested before Normalize, which has no direction to give for a zero vector. Upwards is taken
    // from the two left corners, and the anchor lies 0.2 units above the middle of the title
    // pieces.
    if (up.Length() <= 0.0f) return GetTitleStart();
    up.Normalize();
    return (left->world + right->world) * 0.5f + up * 0.2f;
}

vector3<float> Window3D::SpreadOnBottomEdge(const char* name) {
    vector3<float> a, b;
    vector3<float> answer{0.0f, 0.0f, 0.0f};
    if (!GetNodePosition(m_bottomLeft, "Ini_Boton", &a) || !GetNodePosition(m_bottomRight, "Fin_Boton", &b)) return answer;
    vector3<float> span = b - a;
    const float length = span.Length();
    if (length <= 0.0f) return answer;
    // Only the bottom buttons share the edge: the window's other children keep their places (a
    // window with content and a button would otherwise lay every label along its bottom).
    std::vector<Component*> buttons;
    for (Component* child : m_children)
        if (child->GetType() == UI_TYPE_BUTTON3D) buttons.push_back(child);
    // Equal gaps on both sides of each button: two buttons on an edge of 9 units get a step of 3
    // and stand at 3 and 6. All of them are moved; the name only selects whose position is
    // returned, and a zero vector means that none matched.
    const float step = length / static_cast<float>(buttons.size() + 1);
    span.Normalize();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const vector3<float> p = a + span * (step * static_cast<float>(i + 1));
        buttons[i]->SetPosition3D(p.x, p.y, p.z);
        if (name && std::strcmp(buttons[i]->GetName(), name) == 0) answer = p;
    }
    return answer;
}

// ---- Opening, closing, state

void Window3D::MarkStart() { m_startTime = InterfaceTime(); }

// Clears the drag and pick pointers when the window goes away, so that opening it again does not
// resume an old drag.
void Window3D::ForgetTransient() {
    m_draggedItem = nullptr;
    m_lastPicked = nullptr;
    m_dragging = false;
    m_dragAnchor = {0.0f, 0.0f, 0.0f};
}

// CreateRenderTarget restores the depth it finds, so the starting depth is set before it. The time
// is marked after it, so that the work of making the target does not count as elapsed animation.
void Window3D::Open() {
    SetDepth(kStepDepth);
    CreateRenderTarget();
    MarkStart();
    SetVisible(true);
    m_state = WINDOW_STATE_OPENING;
    m_enabled = true;
    Composed::SetPending();
}

void Window3D::Close() {
    MarkStart();
    m_state = WINDOW_STATE_CLOSING;
    if (m_closeButton) m_closeButton->Unhighlight();
    ForgetTransient();
}

// Differs from Close only in the state it sets, and Update handles both states in the same branch.
void Window3D::Dismiss() {
    MarkStart();
    m_state = WINDOW_STATE_CLOSED;
    if (m_closeButton) m_closeButton->Unhighlight();
    ForgetTransient();
}

// Skips the animation: at depth 101 the next Update goes straight to the closing branch's last
// step and releases the render target.
void Window3D::Hide() {
    Dismiss();
    SetDepth(kHiddenDepth);
    SetVisible(false);
}

// Unlike Open, this leaves the depth, visibility and render target as they are and only runs the
// opening animation from the current depth.
void Window3D::BringToFront() {
    MarkStart();
    m_state = WINDOW_STATE_OPENING;
}

void Window3D::SendBack() {
    MarkStart();
    m_state = WINDOW_STATE_PUSHED_BACK;
}

void Window3D::Update() {
    UpdateRenderCamera();
    // The start time stays for the whole state: every frame takes the whole elapsed time again,
    // which makes the animation accelerate.
    const float e = static_cast<float>(InterfaceTime() - m_startTime);
    const float d = m_depth;
    switch (m_state) {
    case WINDOW_STATE_CLOSED:
    case WINDOW_STATE_CLOSING:
        // From depth 25 a close takes three updates: the first moves the window to 27, the second
        // to 101, the third hides it and frees its target. The state then returns to open, which
        // here means that no animation is running.
        if (d < kStepDepth) {
            SetDepth(kStepDepth);
        } else if (d < 100.0f) {
            SetDepth(kHiddenDepth);
        } else {
            SetVisible(false);
            ReleaseRenderTarget();
            m_state = WINDOW_STATE_OPEN;
        }
        break;
    case WINDOW_STATE_OPENING:
        if (d > kStepDepth) {
            // The fast part is clamped at 27, so that the slow part below always starts from
            // there.
            SetDepth(std::max(d - e * kFastRate, kStepDepth));
        } else if (d > kOpenDepth) {
            // With updates at e = 0.02, 0.04, 0.06 and 0.08 the depth goes from 27 to about 26.8,
            // 26.4, 25.8 and then 25, where the overshoot is cut off. The update after that sets
            // the state to open.
            const float next = d - e * kSlowRate;
            if (next <= kOpenDepth) {
                SetDepth(kOpenDepth);
                // Done on arrival, because the pixels that the window covers depend on its depth
                // and are final only now.
                KeepOnScreen();
            } else {
                SetDepth(next);
            }
        } else {
            m_state = WINDOW_STATE_OPEN;
        }
        break;
    case WINDOW_STATE_PUSHED_BACK:
        // The last step may end a little beyond 27; the first opening branch brings such a depth
        // back to 27.
        if (d < kStepDepth)
            SetDepth(d + e * kSlowRate);
        else
            m_state = WINDOW_STATE_OPEN;
        break;
    default:
        break;
    }
    // Rotation comes before PlaceBackgrounds: the quads hang on a node of the top-left piece, and
    // turning the piece moves that node.
    FacePieces();
    Composed::Update();
    PlaceBackgrounds();
    if (m_title) m_title->SetPosition2D(m_position2D.x, m_position2D.y);
}

void Window3D::KeepOnScreen() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    vector3<float> up = camera->GetUpAxis();
    // A camera not yet placed has no axes: its up would normalise to NaN and the window would
    // keep that position for good (and never draw again).
    if (!(up.Length() > 1e-6f)) return;
    up.Normalize();
    // Bounded besides: a window far above the screen still ends.
    int top = 0;
    // Lowers the window 0.25 units at a time until its origin is no longer above the screen. A
    // move refused by TryTranslate ends the whole method, since repeating it would be refused
    // again.
    for (int step = 0; step < 100000; ++step) {
        int px = 0;
        WorldToPixels(*camera, m_position3D, &px, &top);
        if (top >= 0) break;
        if (!TryTranslate(up * -0.25f)) return;
    }
    // A window reaching below the screen (its bottom buttons with it) rises while its top stays
    // on: at a small resolution a tall window's buttons stay within reach.
    int width = 0, height = 0;
    ScreenSize(width, height);
    // Pixels gained by one step of 0.25 upwards. The loop below uses it to foresee the top's next
    // place; a value of 0 or less would mean that rising brings nothing.
    const float stepPixels = [&] {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        WorldToPixels(*camera, m_position3D, &x0, &y0);
        WorldToPixels(*camera, m_position3D + up * 0.25f, &x1, &y1);
        return static_cast<float>(y0 - y1);
    }();
    if (!(stepPixels > 0.0f) || !m_bottomLeft.object) return;
    for (int step = 0; step < 1000; ++step) {
        m_bottomLeft.object->UpdateBounds();
        int bottom = 0;
        for (const auto& corner : m_bottomLeft.object->GetWorldBBox().corner) {
            int cx = 0, cy = 0;
            WorldToPixels(*camera, corner, &cx, &cy);
            bottom = std::max(bottom, cy);
        }
        int px = 0;
        WorldToPixels(*camera, m_position3D, &px, &top);
        // On a screen 600 high, a bottom at 620, a top at 50 and steps of 8 pixels give three
        // rises, to 596 and 26. The window also stops when one more step would take its top off
        // the screen, even if its bottom is still below.
        if (bottom <= height || static_cast<float>(top) - stepPixels < 0.0f) return;
        if (!TryTranslate(up * 0.25f)) return;
    }
}

void Window3D::NotifyChanged(int) { m_changed = true; }

// ---- Input

void Window3D::Unselect() {
    for (Component* child : m_children) child->Unselect();
}

void Window3D::OnMouseDown(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray) || !m_visible) return;
    m_dragging = true;
    m_selected = true;
    vector3<float> hit;
    // The anchor is the world point under the pointer; OnMouseMove shifts the window by the
    // distance from it.
    if (IntersectRayPlane(ray, m_plane, &hit)) m_dragAnchor = hit;
}

void Window3D::OnMouseUp(const InterfaceInputEvent&) {
    m_selected = false;
    if (m_dragging) {
        m_dragging = false;
        m_dragAnchor = {0.0f, 0.0f, 0.0f};
    }
}

void Window3D::OnMouseMove(const InterfaceInputEvent& event) {
    if (!m_dragging) return;
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return;
    vector3<float> hit;
    if (!IntersectRayPlane(ray, m_plane, &hit)) return;
    // Translate drops TryTranslate's answer and the anchor advances in any case, so a distance
    // refused at a screen edge is not made up later.
    Translate(hit - m_dragAnchor);
    m_dragAnchor = hit;
}

// Tells whether a pixel lies on the part that serves as a handle: the top tiles, both top corners
// or the title.
bool Window3D::IsOverTopEdge(int x, int y) {
    T_Ray ray;
    if (!PickRay(x, y, &ray)) return false;
    // The pieces' world boxes: the frame models carry no collision meshes, which the scene
    // object's own ray test needs.
    const auto hit = [&ray](CDynamicObject* object) {
        if (!object) return false;
        vector3<float> boxMax, boxMin;
        object->GetBoundingBox(boxMax, boxMin);
        return IntersectRayBox(T_BBox2{boxMax, boxMin}, ray) != BOX_FACE_NONE;
    };
    for (WindowPiece& piece : m_top)
        if (hit(piece.object.get())) return true;
    for (WindowPiece* corner : {&m_topLeft, &m_topRight})
        if (hit(corner->object.get())) return true;
    // The title plate lies on the top edge: a player drags the window by it.
    return m_title && m_title->IsVisible() && m_title->HitTest(ray);
}

Component* Window3D::GetComponentAt(const InterfaceInputEvent& event) {
    // During a drag the dragged item takes the event, whatever else lies under the pointer.
    if (m_draggedItem) {
        m_lastPicked = m_draggedItem;
        m_lastPickX = event.mouseX;
        m_lastPickY = event.mouseY;
        return m_draggedItem;
    }
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return nullptr;
    m_lastRay = ray;
    Component* answer = nullptr;
    if (m_closeButton) {
        // The close button is drawn with the frame's camera: it is tried with that camera's ray
        // through the pointer, so a click lands on it where it shows.
        if (C_Camera* current = CurrentCamera()) {
            std::unique_ptr<C_Camera> frame(CopyCamera(*current, kFrameFovFactor));
            T_Ray frameRay;
            frame->GetPickRay(&frameRay, event.mouseX, event.mouseY);
            if (m_closeButton->HitTest(frameRay)) answer = m_closeButton.get();
        }
    }
    if (!answer) answer = Pick(ray, [&event](Composed& c) { return c.GetComponentAt(event); });
    m_lastPicked = answer;
    m_lastPickX = event.mouseX;
    m_lastPickY = event.mouseY;
    return answer;
}

// For a caller that already has a ray. The close button is tried with that same ray, and the last
// picked component is left as it was.
Component* Window3D::GetComponentAtRay(const T_Ray& ray) {
    if (m_draggedItem) return m_draggedItem;
    m_lastRay = ray;
    if (m_closeButton && m_closeButton->HitTest(ray)) return m_closeButton.get();
    return Pick(ray, [&ray](Composed& c) { return c.GetComponentAtRay(ray); });
}

// Goes through the children in order and returns the first one hit that is no background.
// Background quads are only remembered, the narrowest winning: with hits on quads of widths 8 and
// 3 the second is the answer, unless a label is hit too.
Component* Window3D::Pick(const T_Ray& ray, const std::function<Component*(Composed&)>& ask) {
    Component* candidate = nullptr;
    float best = 1e7f;
    for (Component* child : m_children) {
        if (child == m_background || child == m_content) continue;
        if (!child->HitTest(ray)) continue;
        if (std::strstr(child->GetName(), "MarcaAgua")) continue;  // watermarks are never picked
        const std::int32_t type = child->GetType();
        auto* container = dynamic_cast<Composed*>(child);
        bool background = false;
        if (container)
            background = type == UI_TYPE_EMPTYQUAD || type == UI_TYPE_BORDERQUAD || type == UI_TYPE_BACKGROUNDQUAD;
        else
            background = type == UI_TYPE_FILLQUAD;
        // A container's answer is final even when it is null; the children after it are not tried.
        if (!background) return container ? ask(*container) : child;
        if (child->GetWidth() < best) {
            best = child->GetWidth();
            candidate = child;
        }
    }
    return candidate;
}

Component* Window3D::GetComponentAtPoint(int x, int y) {
    InterfaceInputEvent event;
    event.mouseX = x;
    event.mouseY = y;
    return GetComponentAt(event);
}

void Window3D::DropDraggedItem(Component* item, int x, int y) {
    if (!m_draggedItem || !item) return;
    auto* source = dynamic_cast<CDraggableItemList*>(item->GetParent());
    if (!source) return;
    T_Ray ray;
    if (PickRay(x, y, &ray)) {
        for (Component* child : m_children) {
            auto* target = dynamic_cast<CDraggableItemList*>(child);
            if (!target || target == source || !child->HitTest(ray)) continue;
            // The payload is taken from the source and accepted in one expression, and the return
            // keeps a second list under the pointer from receiving it as well.
            target->AcceptDrop(source->TakeDragPayload());
            return;
        }
    }
    // No other list was hit, or there was no ray: the source takes its own payload back, so that
    // the item is not lost.
    source->AcceptDrop(source->TakeDragPayload());
}

// Dragged, picked and registered components may sit deep inside the removed one, so they are
// tested by climbing their parents. The component and its parent links must therefore still be
// intact when this is called.
void Window3D::ForgetComponent(Component* component) {
    if (component) {
        if (IsInside(m_draggedItem, component)) m_draggedItem = nullptr;
        if (IsInside(m_lastPicked, component)) m_lastPicked = nullptr;
        if (component == m_title) m_title = nullptr;
        if (component == m_background) m_background = nullptr;
        if (component == m_content) m_content = nullptr;
        m_controls.erase(std::remove_if(m_controls.begin(), m_controls.end(),
                                        [component](Component* c) { return IsInside(c, component); }),
                         m_controls.end());
    }
    Composed::ForgetComponent(component);
}

// Takes over both functors in every case: without a close button they are deleted here, and only
// once when both arguments are the same object.
bool Window3D::SetCloseFunctors(TVoidFunctor* release, TVoidFunctor* press) {
    if (!m_closeButton) {
        delete release;
        if (press != release) delete press;
        return false;
    }
    // One functor cannot be owned by two slots.
    if (press == release) press = nullptr;
    m_closeButton->SetEventFunctor(UI_EVENT_LEFT_UP, release);
    m_closeButton->SetEventFunctor(UI_EVENT_LEFT_DOWN, press);
    return true;
}

// The list does not own its entries. A control registered twice is listed twice, and
// UnregisterControl removes one entry per call.
void Window3D::RegisterControl(Component* control) {
    if (control) m_controls.push_back(control);
}

void Window3D::UnregisterControl(Component* control) {
    auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it != m_controls.end()) m_controls.erase(it);
}

void Window3D::ResetControlFunctors() {
    for (Component* control : m_controls)
        if (auto* button = dynamic_cast<Button3D*>(control)) button->ClearEventFunctors();
}

// ---- Rendering

void Window3D::UpdateRenderCamera() {
    C_Camera* camera = CurrentCamera();
    // Without a background there is nothing to aim at, and the previous render camera, if there is
    // one, stays.
    if (!camera || !m_background) return;
    const vector3<float> target = m_background->GetCentre3D();
    // On the line from the background's centre towards the main camera, looking at the centre.
    const vector3<float> eye = target - camera->GetForward() * Distance(camera->GetPosition(), target);
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    m_renderCamera = std::make_unique<CFlatCamera>(&eye, &target, &up, 1.5707964f, camera->GetNearPlane(), 10000.0f);
    // The flat camera keeps its vertical extent in the horizontal field and the reverse.
    m_renderCamera->SetFovXOnly(m_background->GetHeight());
    m_renderCamera->SetFovYOnly(m_background->GetWidth());
    m_renderCamera->Update();
}

bool Window3D::CreateRenderTarget() {
    if (!m_content) return false;
    // The target has to fit the window at its resting place, so the measuring is done at depth 25
    // and not at the depth from which it starts opening.
    const float saved = m_depth;
    SetDepth(kOpenDepth);
    for (CWindowBackground* quad : {m_background, m_content})
        if (quad) quad->Update();
    int x = 0, y = 0, w = 0, h = 0;
    GetScreenRect(&x, &y, &w, &h);
    w = std::max(1, w);
    h = std::max(1, h);
    // A content area of 600 x 400 pixels gives a 1024 x 512 texture and ratios of about 1.707 and
    // 1.28.
    const int tw = RenderTargetSide(w), th = RenderTargetSide(h);
    m_rtInfo = {tw, th, w, h, static_cast<float>(tw) / static_cast<float>(w), static_cast<float>(th) / static_cast<float>(h)};
    char name[64];
    // The name carries only the size, so windows whose sides round to the same powers of two ask
    // for the same name.
    std::snprintf(name, sizeof name, "Window3DRTTexture_%d_%d", tw, th);
    m_renderTarget = CResourceManager::CreateRenderTarget(static_cast<std::uint16_t>(tw), static_cast<std::uint16_t>(th),
                                                          kRenderTargetFormat, name);
    // The depth comes back either way: the opening animation starts from where it was.
    SetDepth(saved);
    if (!m_renderTarget) {
        ZR_LOG(LOG_LEVEL_ERROR, "uInterface::Window3D::CreateRenderTarget", "No se pudo crear el render target %s", name);
        return false;
    }
    // The engine halves targets beyond its largest side: the ratios follow the texture made.
    m_rtInfo.textureWidth = m_renderTarget->GetWidth();
    m_rtInfo.textureHeight = m_renderTarget->GetHeight();
    m_rtInfo.ratioX = static_cast<float>(m_rtInfo.textureWidth) / static_cast<float>(w);
    m_rtInfo.ratioY = static_cast<float>(m_rtInfo.textureHeight) / static_cast<float>(h);
    m_content->SetMaterial(m_renderTarget.Get(), nullptr);
    return true;
}

void Window3D::ReleaseRenderTarget() {
    // The content quad was given the texture as its material, so it has to let go of it too.
    if (m_content) m_content->SetMaterial(nullptr, nullptr);
    m_renderTarget = nullptr;
}

// Called twice for a frame: with true before the content is drawn, and with false afterwards, so
// that the corners lie over it.
void Window3D::RenderCorners(bool first) {
    // Before the frame, the top-left piece also goes through its opaque drawing.
    if (first && m_topLeft.object) m_topLeft.object->Render(2, false);
    for (WindowPiece* corner : {&m_topLeft, &m_topRight, &m_bottomLeft, &m_bottomRight})
        if (corner->object) corner->object->RenderShadow(2);
}

void Window3D::RenderWindow() {
    C_Video* video = C_Video::PeekInstance();
    korvex::ISceneManager* scene = GetSceneManager();
    C_Camera* current = CurrentCamera();
    if (!video || !scene || !current) return;
    video->ResetRenderStates();
    float* tint = video->GetShaderColor();
    tint[0] = tint[1] = tint[2] = 0.5f;
    tint[3] = 1.0f;
    video->SetZEnable(true);

    // One camera serves two passes. After the first it is taken off with PopCamera, which must
    // leave it alive for the second push; PopAndDeleteCamera then frees it at the end.
    C_Camera* frameCamera = CopyCamera(*current, kFrameFovFactor);
    scene->PushCamera(frameCamera);
    RenderCorners(true);
    for (auto* list : {&m_top, &m_bottom, &m_left, &m_right})
        for (WindowPiece& piece : *list)
            if (piece.object) piece.object->RenderShadow(2);
    // Buttons stand on the frame and are drawn with its camera, so the content loop below leaves
    // them out.
    for (Component* child : m_children)
        if (child->GetType() == UI_TYPE_BUTTON3D) child->Render();
    if (m_background) m_background->Render();
    scene->PopCamera();

    video->SetZEnable(false);
    const VideoRect saved = video->GetViewport();
    int x = 0, y = 0, w = 0, h = 0;
    GetScreenRect(&x, &y, &w, &h);
    // The margins follow the viewport: at 1024 x 768 they are 14, 28 and 3 pixels. The rectangle
    // then reaches 14 pixels further to the left and right and 3 further up, while its bottom
    // stays where it was.
    const int k1 = static_cast<int>(static_cast<float>(saved.width) * 0.014139827f);
    const int k2 = static_cast<int>(static_cast<float>(saved.width) * 0.028279655f);
    const int m = static_cast<int>(static_cast<float>(saved.height) * 0.00501002f);
    // The content's viewport, cut to the screen's: a window partly (or, before its camera is
    // known, wholly) off the screen draws only what lies on it.
    const long long left = std::max<long long>(static_cast<long long>(x) - k1, saved.x);
    const long long top = std::max<long long>(static_cast<long long>(y) - m, saved.y);
    const long long right = std::min<long long>(static_cast<long long>(x) - k1 + w + k2, saved.x + saved.width);
    const long long bottom = std::min<long long>(static_cast<long long>(y) - m + h + m, saved.y + saved.height);
    // With an empty rectangle only the content is left out; the frame and the title are still
    // drawn.
    if (right > left && bottom > top) {
        video->SetViewportRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                               static_cast<int>(bottom - top));
        // Refreshes the camera that is used below when no fitted one can be made.
        UpdateRenderCamera();
        // The content is drawn through a camera fitted to the widened viewport, not one that
        // stretches the background over it: the widgets then show where they are picked.
        std::unique_ptr<CFlatCamera> content;
        if (m_background)
            content = ViewportCamera(*current, m_background->GetCentre3D(), static_cast<int>(left), static_cast<int>(top),
                                     static_cast<int>(right), static_cast<int>(bottom));
        // The scene deletes the camera that is popped, so the fitted one is released to it and the
        // member is pushed as a copy. The flag keeps push and pop paired when neither exists.
        bool pushed = true;
        if (content)
            scene->PushCamera(content.release());
        else if (m_renderCamera)
            scene->PushCamera(new CFlatCamera(*m_renderCamera));
        else
            pushed = false;
        for (Component* child : m_children) {
            if (child->GetType() == UI_TYPE_BUTTON3D || child == m_background || child == m_content || child == m_title)
                continue;
            child->RenderAsChild();
        }
        // The full viewport has to be back before the lines, corners and title, which are not
        // confined to the content area.
        video->SetViewportRect(saved.x, saved.y, saved.width, saved.height);
        if (pushed) scene->PopAndDeleteCamera();
    }
    video->SetZEnable(true);

    // No camera is pushed here, so lines go through the current one and are not cut at the
    // content's viewport.
    for (Component* child : m_children)
        if (child->GetType() == UI_TYPE_LINE) child->Render();

    scene->PushCamera(frameCamera);
    RenderCorners(false);
    video->SetZEnable(false);
    // The title plate stands over the frame's top edge, above the content's viewport: it is
    // drawn on the whole screen, over the frame, through the frame's camera, so that it lies on
    // the top bar where the frame's title nodes are drawn and not below it.
    // Its pieces are drawn with the depth test on: the frame's depth is cleared first, or the top
    // bar, nearer the camera, would hide the plate behind its caption.
    if (m_title && m_title->IsVisible()) {
        video->ClearDepth(0);
        m_title->RenderAsChild();
    }
    scene->PopAndDeleteCamera();

    // Drawn last and without the depth test, so that the window does not cover the item being
    // dragged.
    if (m_draggedItem) m_draggedItem->Render();
}

}  // namespace uInterface
