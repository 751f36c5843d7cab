/*
 * Runs two kinds of window button and the texture swap they share. BasicButton3D borrows a node of
 * the window's top right frame corner and changes its picture straight from the ray test. Button3D
 * owns its model and only notes the hit in m_selected, so a hover shows once Update runs. Both end
 * in PutOwnTextureOn, which gives the part's first mesh materials of its own. Button3D's
 * m_mouseOverShown follows m_selected, so that hovering swaps a texture on entry and exit, not on
 * every frame.
 */
#include "Interface3D/Button3D.h"

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/Primitives.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/Window3D.h"
#include "Interface3D/WindowSkin.h"
#include "Interface3D/WindowTextures.h"

namespace uInterface {

namespace {

// The first mesh object of a tree, depth first.
CDynamicMeshObject* FirstMeshObject(CDynamicObject* object) {
    // Null ends the search, so callers may pass a missing part. A mesh object that holds no meshes
    // is skipped, but its children are still searched.
    if (!object) return nullptr;
    if (auto* mesh = dynamic_cast<CDynamicMeshObject*>(object); mesh && mesh->GetMeshCount() > 0) return mesh;
    for (std::uint32_t i = 0; i < object->GetChildCount(); ++i)
        if (CDynamicMeshObject* found = FirstMeshObject(object->GetChild(i))) return found;
    return nullptr;
}

TRefPtr<CTexture> LoadButtonTexture(const std::string& base) {
    return LoadInterfaceTexture(std::string(kWindowTextureFolder) + base + ".dds");
}

}  // namespace

// The materials a model comes with are shared by every copy of it, so the mesh gets materials of
// their own description (an equal texture still shares one): each button shows its own picture,
// on every pass.
void PutOwnTextureOn(CDynamicObject* part, CTexture* texture) {
    CDynamicMeshObject* mesh = FirstMeshObject(part);
    if (!mesh) return;
    C_Mesh* first = mesh->GetMesh(0);
    if (!first) return;
    // Held before any slot changes, because its stage 0 texture tells WithColourMap which map to
    // replace in each material.
    const TRefPtr<CShader> shared = first->GetShader();
    // The colour map the slots sample, wherever their stage order puts it.
    const TRefPtr<CTexture> diffuse = shared && shared->GetDesc().count > 0 ? shared->GetDesc().stages[0].texture : TRefPtr<CTexture>();
    const auto retextured = [texture, &diffuse](const TRefPtr<CShader>& m) { return WithColourMap(m, diffuse.Get(), texture); };
    for (const int slot : {MESH_SLOT_LIT, MESH_SLOT_LIT_PLAIN, MESH_SLOT_UNLIT})
        if (slot < first->GetSlotCount())
            if (TRefPtr<CShader> material = first->GetShaderSlot(slot)) first->SetShaderSlot(retextured(material), slot);
    if (shared) first->SetShader(retextured(shared));
}

// ---- BasicButton3D

BasicButton3D::BasicButton3D(Window3D* window, const char* name, std::int32_t kind) : Component(nullptr) {
    // The base was given null so that it would not call AddChild. Setting the pointer by hand
    // keeps GetParent working without making the button a child of the window.
    m_parent = window;
    m_window = window;
    SetName(name);
    // Must be set before LoadResources, which picks the model node and the texture pair by it.
    m_type = kind;
    m_selected = false;
    m_width = 0.0f;
    m_height = 0.0f;
    m_relative = {0.0f, 0.0f};
    LoadResources();
    m_visible = false;
    m_selected = false;
}

BasicButton3D::~BasicButton3D() = default;  // the part belongs to the window's model

// A missing corner or node leaves m_part null, and then HitTest reports no hit and Render draws
// nothing.
void BasicButton3D::AttachModelPart() {
    const char* node = m_type == BASIC_BUTTON_HELP ? "Boton_Ayuda" : m_type == BASIC_BUTTON_CLOSE ? "Boton_Cancelar" : nullptr;
    if (!node || !m_window) return;
    CDynamicObject* corner = m_window->GetTopRight().object.get();
    m_part = corner ? corner->FindChild(node) : nullptr;
    // The cache compares the object's address and matrix, and neither proves that the part is the
    // same one.
    ForgetBoundsCache();
}

void BasicButton3D::LoadResources() {
    AttachModelPart();
    if (m_type == BASIC_BUTTON_HELP) {
        m_highlight = LoadButtonTexture("boton_ayuda_on");
        m_normal = LoadButtonTexture("boton_ayuda_off");
    } else if (m_type == BASIC_BUTTON_CLOSE) {
        m_highlight = LoadButtonTexture("boton_cancelar_on");
        m_normal = LoadButtonTexture("boton_cancelar_off");
    }
}

void BasicButton3D::UpdateBoundingBox() { RefreshBoundsFrom(m_part); }

const T_BBox8& BasicButton3D::GetBoundingBox() {
    UpdateBoundingBox();
    return m_bounds;
}

bool BasicButton3D::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    // A frame's button part is a plain mesh with nothing to intersect below it: its world box,
    // the button's square, is what the pointer is over.
    const bool hit = m_part && (m_part->IntersectRay(ray, 99999.0f, nullptr, nullptr, nullptr, 0) ||
                                RayBoxIntersection(GetBoundingBox(), ray));
    if (hit) {
        // Textures are swapped only when the state changes, since each swap builds new materials
        // for the mesh.
        if (!m_selected) {
            m_selected = true;
            SetTexture(m_highlight.Get());
        }
        return true;
    }
    if (m_selected) {
        m_selected = false;
        SetTexture(m_normal.Get());
    }
    return false;
}

void BasicButton3D::Render() {
    if (!m_part) return;
    m_part->RenderShadow(-1);
    UpdateBoundingBox();
    DrawBBox3D(m_bounds, 0xFF0000u);
}

void BasicButton3D::OnMouseUp(const InterfaceInputEvent&) {
    if (m_type == BASIC_BUTTON_HELP) {
        m_selected = false;
    } else if (m_type == BASIC_BUTTON_CLOSE) {
        m_selected = false;
        // Closing only hides the window; neither the window nor this button is deleted here.
        if (m_window) m_window->SetVisible(false);
    }
}

void BasicButton3D::OnMouseDown(const InterfaceInputEvent&) { m_selected = true; }

void BasicButton3D::SetTexture(CTexture* texture) {
    m_shown = texture;
    PutOwnTextureOn(m_part, texture);
}

void BasicButton3D::Unhighlight() {
    m_selected = false;
    SetTexture(m_normal.Get());
}

// ---- Button3D

Button3D::Button3D(Window3D* window, const char* name, const char* textureName, const std::vector<std::string>& toolTips)
    : Component(window) {
    m_type = UI_TYPE_BUTTON3D;
    // The name comes first because SpreadOnBottomEdge below looks the button's place up by it.
    SetName(name);
    if (window) window->RegisterControl(this);
    m_textureName = textureName ? textureName : "";
    m_toolTipLines = toolTips;
    LoadModelAndTextures();
    if (window) {
        const vector3<float> p = window->SpreadOnBottomEdge(m_name.c_str());
        m_position3D = p;
    }
    // Keeps the camera x and y of the place just given and moves the point onto the plane at
    // m_depth.
    UpdatePosition2D();
    UpdateBoundingBox();
    m_visible = false;
    m_selected = false;
    m_pressed = false;
    m_mouseOverShown = 0;
}

Button3D::~Button3D() {
    // The cast gives null when there is no parent or the parent is not a Window3D, and then there
    // is nothing to leave.
    if (auto* window = dynamic_cast<Window3D*>(m_parent)) window->UnregisterControl(this);
}

void Button3D::LoadModelAndTextures() {
    SetObject(nullptr);
    m_textures.clear();
    SetObject(CWindowSkin::GetInstance().LoadPiece(*this, kModel));
    std::string base = m_textureName;
    // Everything from ".dds" on is cut: "boton.dds" becomes "boton", which loads "boton.dds",
    // "boton_b.dds" and "boton_c.dds" as looks 0, 1 and 2.
    if (const std::size_t dds = base.find(".dds"); dds != std::string::npos) base.erase(dds);
    m_textures.push_back(LoadButtonTexture(base));
    m_textures.push_back(LoadButtonTexture(base + "_b"));
    m_textures.push_back(LoadButtonTexture(base + "_c"));
    ShowLook(0);
}

// An index outside the loaded textures passes null on, yet it is still recorded as the shown look.
void Button3D::ShowLook(int look) {
    m_shownLook = look;
    SetTexture(look >= 0 && look < static_cast<int>(m_textures.size()) ? m_textures[static_cast<std::size_t>(look)].Get() : nullptr);
}

void Button3D::SetTexture(CTexture* texture) {
    CDynamicObject* face = m_object ? m_object->FindChild("Boton") : nullptr;
    // Without a "Boton" node the first mesh of the whole model takes the texture; without a model
    // the call does nothing.
    PutOwnTextureOn(face ? face : m_object.get(), texture);
}

bool Button3D::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    m_selected = RayBoxIntersection(GetBoundingBox(), ray);
    return m_selected;
}

// Unlike the base, takes the depth as given: 100 stays 100 here and becomes 99.5 in
// Component::SetDepth.
void Button3D::SetDepth(float depth) {
    m_depth = depth;
    UpdatePosition3D();
}

void Button3D::Update() {
    UpdatePosition3D();
    // Acts only while the two flags disagree, so a pressed look stays in place until the pointer
    // enters or leaves.
    if (m_selected && !m_mouseOverShown) {
        ShowLook(1);
        m_mouseOverShown = 1;
    } else if (!m_selected && m_mouseOverShown) {
        ShowLook(0);
        m_mouseOverShown = 0;
    }
    UpdatePosition3D();
    C_Camera* camera = CurrentCamera();
    if (m_object) {
        // The object is moved and turned before UpdateBoundingBox, which copies the box from its
        // world matrix.
        m_object->SetPosition(m_position3D);
        if (camera) m_object->SetRotation(CameraFacing(*camera));
    }
    UpdateBoundingBox();
    if (camera) {
        const vector3<float>& n = camera->GetDirection();
        m_plane = plane3<float>{n.x, n.y, n.z, -Dot(n, m_position3D)};
    }
}

void Button3D::Render() {
    if (m_object) m_object->RenderShadow(2);
}

void Button3D::ClearEventFunctors() {
    // The slots own their functors, so this deletes them and pointers obtained from
    // GetEventFunctor become invalid.
    for (auto& functor : m_functors) functor.reset();
}

void Button3D::SetTextureName(const char* name) {
    m_textureName = name ? name : "";
    LoadModelAndTextures();
}

void Button3D::Press() {
    if (m_pressed) return;
    m_pressed = true;
    ShowLook(2);
}

void Button3D::Release() {
    if (!m_pressed) return;
    m_pressed = false;
    ShowLook(1);
    // Both hover flags are set together so that the next Update sees no change and leaves look 1
    // alone. If the pointer has gone, the next HitTest clears m_selected and Update returns to
    // look 0.
    m_mouseOverShown = 1;
    m_selected = true;
}

void Button3D::ResetLook() {
    if (m_shownLook != 2) return;
    m_pressed = false;
    ShowLook(1);
    m_mouseOverShown = 1;
    // Sets m_selected, the hover flag, and not m_pressed, which was cleared above.
    SetPressed(true);
}

}  // namespace uInterface
