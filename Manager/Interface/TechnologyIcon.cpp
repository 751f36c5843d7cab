/*
 * Draws one technology picture with a second quad over it for its state, and spreads the hover
 * light to the icons of its prerequisites. HitTest decides which icon is hovered and flags the
 * needed ones through SetHighlighted; the next Update turns those flags into the overlay and the
 * bar colour, and Render draws the result. SetState picks the pictures for a research state and
 * clears the mouse-over mark so that Update can apply it again. The icons share one hovered
 * pointer and find each other by file name inside the same window tree.
 */
#include "Manager/Interface/TechnologyIcon.h"

#include <cstdio>

#include "Comun/Geometry.h"
#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/WindowTextures.h"
#include "Manager/Tables/TechnologyTable.h"

namespace uInterface {

namespace {

// Text id of technology 0; the others follow in id order, so technology 3 reads text 10072.
constexpr int kNameTextBase = 10069;
constexpr const char* kQueueOverlay = "Tech_queue.dds";
constexpr const char* kResearchOverlay = "Tech_rechearching.dds";
constexpr const char* kMouseOverOverlay = "Tech_mouseover.dds";

// The icon the mouse is over: a pick stops at its first hit, so the icon left behind may never
// be asked again; the next icon hovered lets it go.
CTechnologyIcon* g_hovered = nullptr;

TRefPtr<CTexture> LoadWindowFile(const std::string& file) { return LoadInterfaceTexture(WindowTexturePath(file)); }

}  // namespace

// Filled on the first call and kept for the whole run. The keys are exact file names, so a lookup
// is case-sensitive and needs the ".dds" ending.
const std::map<std::string, int>& CTechnologyIcon::NameTable() {
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> names;
        for (int id = 0; id < kCount; ++id) names.emplace(NameOfTechnology(id), id);
        return names;
    }();
    return table;
}

std::string CTechnologyIcon::NameOfTechnology(int technology) {
    char name[32];
    std::snprintf(name, sizeof name, "Tech_%04d.dds", technology);
    return name;
}

int CTechnologyIcon::TechnologyOfName(const std::string& name) {
    const auto it = NameTable().find(name);
    // Id 0 doubles as the answer for an unknown name: "Tech_0007.dds" gives 7, while
    // "Tech_0041.dds" gives 0 just as "Tech_0000.dds" does.
    return it == NameTable().end() ? 0 : it->second;
}

// Any colour other than the two tested, 0 included, falls through to the last file.
const char* CTechnologyIcon::BarTextureFor(std::int32_t colour) {
    if (colour == kQueuedLineColour) return "Tech_line_queue.dds";
    if (colour == kLitLineColour) return "Tech_line_lit.dds";
    return "Color_Gris.dds";
}

CTechnologyIcon::CTechnologyIcon(Composed* parent, const char* name, float width, float height)
    : PulsableIcon(parent, name, name, width, height) {
    m_type = UI_TYPE_TECHNOLOGYICON;
    m_technology = TechnologyOfName(m_name);
    m_normalName = m_base + ".dds";
    m_overlayQuad = CUIObjectManager::GetInstance().CloneQuad();
    // The clone may be null, so the code that moves or draws the quad tests it first.
    if (m_overlayQuad) m_overlayQuad->SetScale({m_scaleX, m_scaleY, 1.0f});
    m_queueTexture = LoadWindowFile(kQueueOverlay);
    m_researchTexture = LoadWindowFile(kResearchOverlay);
    m_mouseOverTexture = LoadWindowFile(kMouseOverOverlay);
}

CTechnologyIcon::~CTechnologyIcon() {
    // The shared pointer does not own the icon. Left set, it would make the next HitTest of
    // another icon call LeaveHover on a destroyed object.
    if (g_hovered == this) g_hovered = nullptr;
}

void CTechnologyIcon::LoadNormal(const std::string& file) {
    m_normalName = file;
    m_textures[LOOK_NORMAL] = LoadWindowFile(file);
    ShowLook(LOOK_NORMAL);
}

void CTechnologyIcon::ShowOverlay(const char* file) {
    CTexture* texture = m_queueTexture.Get();
    // Compares addresses, not characters: callers must pass one of the overlay constants
    // themselves. Any other pointer gets the queue picture.
    if (file == kResearchOverlay) texture = m_researchTexture.Get();
    if (file == kMouseOverOverlay) texture = m_mouseOverTexture.Get();
    // A new material for the new picture; the old one goes with its last holder.
    m_overlayShader = MakeInterfaceMaterial(texture, nullptr);
    m_overlayName = file;
    m_overlayShown = true;
}

void CTechnologyIcon::SetState(int kind) {
    // Owned is final: a later call, even with kAvailable, returns before anything changes.
    if (m_state == kOwned) return;
    m_state = kind;
    // The next hover shows the mouse-over look again over the new state.
    m_mouseOverShown = false;
    switch (kind) {
        case kAvailable:
            LoadNormal(m_base + ".dds");
            HideOverlay();
            SetLinesColour(0);
            break;
        case kQueued:
            ShowOverlay(kQueueOverlay);
            SetLinesColour(kQueuedLineColour);
            break;
        case kResearching:
            // The bars keep whatever colour they had; only the overlay changes in this state.
            ShowOverlay(kResearchOverlay);
            break;
        case kOwned:
            LoadNormal(m_base + "_d.dds");
            HideOverlay();
            break;
        default:
            break;
    }
}

Component* CTechnologyIcon::FindInTree(const std::string& name) {
    // The icons of one tree share a window: the topmost container holds them all.
    Component* root = this;
    while (root->GetParent()) root = root->GetParent();
    return root->FindComponent(name.c_str());
}

// Together with SetHighlighted this walks the tree: each icon found passes the change on to its
// own prerequisites, until a technology has none.
void CTechnologyIcon::HighlightPrerequisites(bool on) {
    for (std::int32_t prerequisite : MANTechnologies::GetPrerequisites(m_technology)) {
        // A tree without the prerequisite's icon only misses that light.
        if (auto* icon = dynamic_cast<CTechnologyIcon*>(FindInTree(NameOfTechnology(prerequisite))))
            icon->SetHighlighted(on);
    }
}

void CTechnologyIcon::SetHighlighted(bool on) {
    // Ends the walk at an icon already in the wanted state, so a technology reached by two paths
    // is handled once.
    if (m_highlighted == on) return;
    m_highlighted = on;
    // An icon under the mouse keeps what it needs lit.
    if (!on && m_selected) return;
    HighlightPrerequisites(on);
}

void CTechnologyIcon::LeaveHover() {
    if (!m_selected) return;
    m_selected = false;
    // Cleared before the darkening, so the relighting at the end can only concern another icon and
    // never this one.
    if (g_hovered == this) g_hovered = nullptr;
    HighlightPrerequisites(false);
    // Darkening may have reached an icon that a technology under the mouse still needs.
    if (g_hovered) g_hovered->HighlightPrerequisites(true);
}

bool CTechnologyIcon::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse || !m_visible) return false;
    if (RayBoxIntersection(GetBoundingBox(), ray)) {
        // The old icon darkens its chain before this one lights its own, so prerequisites that
        // both need end up lit.
        if (g_hovered && g_hovered != this) g_hovered->LeaveHover();
        SetSelected(true);
        if (m_selected) g_hovered = this;
        HighlightPrerequisites(true);
        return true;
    }
    LeaveHover();
    if (!m_latched) Release();
    return false;
}

void CTechnologyIcon::Update() {
    if (!m_visible) return;
    Composed::Update();
    if (!m_enabled) {
        // The look is changed once on becoming disabled, not at every update; being enabled again
        // rearms it.
        if (!m_disabledShown) {
            ShowLook(LOOK_DISABLED);
            m_disabledShown = true;
        }
    } else {
        m_disabledShown = false;
        const bool lit = m_selected || m_highlighted;
        if (lit && !m_mouseOverShown) {
            ShowOverlay(kMouseOverOverlay);
            SetLinesColour(kLitLineColour);
            m_mouseOverShown = true;
        } else if (!lit && m_mouseOverShown && m_state == kAvailable) {
            // Queued, researched and owned icons keep the look until their next state.
            HideOverlay();
            ShowLook(m_latched ? LOOK_PRESSED : LOOK_NORMAL);
            SetLinesColour(0);
            m_mouseOverShown = false;
        }
    }
    FaceCamera();
    C_Camera* camera = CurrentCamera();
    if (m_overlayQuad) {
        m_overlayQuad->SetPosition(m_position3D);
        // Without a camera the quad keeps its last rotation. The box comes last because it depends
        // on both position and rotation.
        if (camera) m_overlayQuad->SetRotation(CameraFacing(*camera));
        m_overlayQuad->UpdateWorldBBox();
    }
}

void CTechnologyIcon::Render() {
    if (!m_visible) return;
    PulsableIcon::Render();
    if (m_overlayShown && m_overlayQuad) {
        RenderObjectTreeWithShader(*m_overlayQuad, m_overlayShader.Get(), false);
        RenderObjectTreeWithShader(*m_overlayQuad, m_overlayShader.Get(), true);
    }
}

std::vector<std::string> CTechnologyIcon::GetToolTipLines() const {
    const CTexto* texts = CTexto::GetInstancePtr();
    const char* text = texts ? texts->GetText(kNameTextBase + m_technology) : nullptr;
    // The result has one line in either case, an empty one when the text is not found.
    return {text ? text : ""};
}

vector3<float> CTechnologyIcon::GetBoundsCentre() const {
    const vector3<float>* c = m_bounds.corner;
    // Corners 0 and 6 are opposite in the engine's order.
    return (c[0] + c[6]) * 0.5f;
}

void CTechnologyIcon::SetLinesColour(std::int32_t colour) {
    PulsableIcon::SetLinesColour(colour);
    m_linesColour = colour;
    m_barTexture = BarTextureFor(colour);
    TRefPtr<CTexture> texture;
    for (Component* child : m_children) {
        const std::int32_t type = child->GetType();
        if (type != UI_TYPE_VERTLINE && type != UI_TYPE_HORLINE) continue;
        // Loaded at the first bar met and then shared by the others; an icon without bars loads
        // nothing.
        if (!texture) texture = LoadWindowFile(m_barTexture);
        if (auto* bar = dynamic_cast<Imagen3D*>(child)) bar->ShowTexture(texture);
    }
}

}  // namespace uInterface
