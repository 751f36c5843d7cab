/*
 * Shows a texture on an object that has its own scale, position and material. CreateQuad clones
 * the interface quad, loads the texture of the component's name and ends in FinishQuad, which
 * applies scale and material; SetModel swaps in a loaded model and joins the same path. The
 * setters change m_scale and hand it to the object through ApplyScale. Update moves and turns the
 * object before measuring its bounds, and does nothing while there is no object.
 */
#include "Interface3D/Imagen3D.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/WindowTextures.h"
#include "Comun/MatrixOps.h"
#include "Services/Log.h"

namespace uInterface {

Imagen3D::Imagen3D(Composed* parent, const char* name, float scaleX, float scaleY) : Component(parent) {
    m_scale = {scaleX, scaleY, 1.0f};
    m_type = UI_TYPE_IMAGEN3D;
    SetName(name);
    m_position3D = parent ? parent->GetPosition3D() : vector3<float>{0.0f, 0.0f, 0.0f};
    CreateQuad();
    UpdateBoundingBox();
}

Imagen3D::Imagen3D(Composed* parent, const char* name, float scaleX, float scaleY, DeferQuad) : Component(parent) {
    m_scale = {scaleX, scaleY, 1.0f};
    m_type = UI_TYPE_IMAGEN3D;
    SetName(name);
    m_position3D = parent ? parent->GetPosition3D() : vector3<float>{0.0f, 0.0f, 0.0f};
}

Imagen3D::Imagen3D(Composed* parent, float width, float height, NoQuad) : Component(parent) {
    m_scale = {width / 2.0f, height / 2.0f, 1.0f};
    m_type = UI_TYPE_IMAGEN3D;
    m_position3D = parent ? parent->GetPosition3D() : vector3<float>{0.0f, 0.0f, 0.0f};
}

Imagen3D::~Imagen3D() = default;

void Imagen3D::UpdateBoundingBox() { RefreshBoundsFrom(m_image.get()); }

// A direction of zero grows the image, as only negative values shrink it. The bounds are not
// refreshed here; GetHeight does that when asked.
void Imagen3D::ResizeHeight(int direction) {
    m_scale.y += direction < 0 ? -0.05f : 0.05f;
    ApplyScale();
}

void Imagen3D::ResizeWidth(int direction) {
    m_scale.x += direction < 0 ? -0.05f : 0.05f;
    ApplyScale();
}

float Imagen3D::GetHeight() const {
    const_cast<Imagen3D*>(this)->UpdateBoundingBox();
    return BoxExtentY(m_bounds);
}

float Imagen3D::GetWidth() const {
    const_cast<Imagen3D*>(this)->UpdateBoundingBox();
    return BoxExtentX(m_bounds);
}

void Imagen3D::UpdatePosition3D() {
    if (!CurrentCamera()) return;
    Component::UpdatePosition3D();
}

void Imagen3D::Update() {
    if (!m_image) return;
    UpdatePosition3D();
    m_image->SetPosition(m_position3D);
    if (C_Camera* camera = CurrentCamera()) m_image->SetRotation(CameraFacing(*camera));
    // Measured last, so that the bounds take in the new position and rotation.
    UpdateBoundingBox();
}

void Imagen3D::Render() {
    if (!m_image || !m_visible) return;
    RenderObjectTreeWithShader(*m_image, m_material.Get(), false);
    RenderObjectTreeWithShader(*m_image, m_material.Get(), true);
}

void Imagen3D::PlaceByMatrix(const vector3<float>& point, const T_Matrix44& matrix) {
    m_position3D = matrix_ops::TransformCoord(point, matrix);
    if (C_Camera* camera = CurrentCamera()) {
        const vector3<float>& n = camera->GetDirection();
        // The fourth term puts the plane through the point: for a direction of (0, 0, 1) and a
        // point (2, 3, 5) it is -5, and 5 - 5 = 0. Without a camera the old plane stays.
        m_plane = plane3<float>{n.x, n.y, n.z, -Dot(n, m_position3D)};
    }
}

// The material is not rebuilt here, so each caller follows with SetMaterial or FinishQuad.
void Imagen3D::LoadTextureOf(const std::string& name, bool ddsRule) {
    m_texture = LoadInterfaceTextureOrWip(ddsRule ? WindowTexturePathDds(name) : WindowTexturePath(name));
    m_imageName = name;
}

void Imagen3D::CreateQuad() {
    m_image = CUIObjectManager::GetInstance().CloneQuad();
    // The cached bounds belong to the object just replaced.
    ForgetBoundsCache();
    LoadTextureOf(m_name, false);
    FinishQuad();
}

void Imagen3D::FinishQuad() {
    if (!m_image) return;
    m_image->GetLocalBBox();
    // A scale of exactly (1, 1, 1) asks for the texture's proportions: a 256 by 128 texture gives
    // (2, 1, 1). That result is stored and is no longer the unit scale, so a later pass through
    // SetModel keeps it.
    if (m_scale.x != 1.0f || m_scale.y != 1.0f || m_scale.z != 1.0f) {
        m_image->SetScale(m_scale);
    } else {
        // A unit scale keeps the texture's proportions.
        m_image->SetPosition(m_position3D);
        const float w = m_texture ? static_cast<float>(m_texture->GetWidth()) : 1.0f;
        const float h = m_texture ? static_cast<float>(m_texture->GetHeight()) : 1.0f;
        m_scale = {h > 0.0f ? w / h : 1.0f, 1.0f, 1.0f};
        m_image->SetScale(m_scale);
    }
    SetMaterial(m_texture.Get(), nullptr);
}

// The height is not multiplied into the width, so the factor must equal the height to keep the
// proportions: a 256 by 128 texture with 1.4 and 1.4 becomes 2.8 by 1.4, but with 1.4 and 1 it
// becomes 2 by 1.4.
void Imagen3D::SetScaleKeepAspect(float height, float factor) {
    const float w = m_texture ? static_cast<float>(m_texture->GetWidth()) : 1.0f;
    const float h = m_texture ? static_cast<float>(m_texture->GetHeight()) : 1.0f;
    m_scale = {(h > 0.0f ? w / h : 1.0f) * factor, height, 1.0f};
    ApplyScale();
    UpdateBoundingBox();
}

void Imagen3D::SetScale(float y, float x) {
    m_scale = {x, y, 1.0f};
    ApplyScale();
    UpdateBoundingBox();
}

void Imagen3D::ScaleX(float f) {
    m_scale.x *= f;
    ApplyScale();
    UpdateBoundingBox();
}

void Imagen3D::ScaleY(float f) {
    m_scale.y *= f;
    ApplyScale();
    UpdateBoundingBox();
}

void Imagen3D::ScaleXY(float fx, float fy) {
    m_scale.x *= fx;
    m_scale.y *= fy;
    ApplyScale();
    UpdateBoundingBox();
}

void Imagen3D::SetMaterial(CTexture* texture, CPixelShader* pixelShader) {
    m_material = MakeInterfaceMaterial(texture, pixelShader);
}

// The scale stays, so a texture of other proportions takes the old shape until SetScaleKeepAspect
// is called.
void Imagen3D::SetImage(const char* name) {
    if (!name || m_name == name) return;
    LoadTextureOf(name, true);
    SetName(name);
    SetMaterial(m_texture.Get(), nullptr);
}

// Unlike SetImage, this leaves the component's name alone and loads even when the name is the
// current one.
void Imagen3D::LoadImage(const char* name) {
    if (!name) return;
    LoadTextureOf(name, true);
    SetMaterial(m_texture.Get(), nullptr);
}

float Imagen3D::GetBoxWidth() const { return BoxExtentX(m_bounds); }

float Imagen3D::GetBoxHeight() {
    UpdateBoundingBox();
    return BoxExtentY(m_bounds);
}

void Imagen3D::SetScaleX(float x) {
    m_scale.x = x;
    ApplyScale();
}

// The image hangs down from its corner, so half the height is subtracted: position (1, 2) with
// scale (0.8, 0.4) gives (1.4, 1.8).
vector2<float> Imagen3D::GetCentre2D() const {
    return {m_position2D.x + m_scale.x / 2.0f, m_position2D.y - m_scale.y / 2.0f};
}

vector3<float> Imagen3D::GetRightEdgePoint() const {
    C_Camera* camera = CurrentCamera();
    return camera ? m_position3D + CameraRight(*camera) * m_scale.x : m_position3D;
}

vector3<float> Imagen3D::GetBottomEdgePoint() const {
    C_Camera* camera = CurrentCamera();
    return camera ? m_position3D + CameraDown(*camera) * m_scale.y : m_position3D;
}

vector3<float> Imagen3D::GetBottomRightPoint() const {
    C_Camera* camera = CurrentCamera();
    return camera ? m_position3D + CameraDown(*camera) * m_scale.y + CameraRight(*camera) * m_scale.x : m_position3D;
}

bool Imagen3D::SetModel(const char* modelPath) {
    // The old object goes before the load is tried, which is why a failure leaves none.
    m_image.reset();
    ForgetBoundsCache();
    CResourceManager* resources = GetResourceManager();
    if (!resources || !modelPath) return false;
    const CModelPackScope packs(kWindowTexturePack, kWindowModelPack);
    IModelReader::ResultList* list = resources->LoadModel(modelPath, kWindowTextureFolder);
    if (!list || list->empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "uInterface::Imagen3D::SetModel", "No se pudo cargar el modelo %s", modelPath);
        return false;
    }
    m_image.reset(list->front());
    // The first object now belongs to m_image; the others are deleted and the list emptied, so
    // that it keeps no pointers to any of them.
    for (std::size_t i = 1; i < list->size(); ++i) delete (*list)[i];
    list->clear();
    SetupModelShaders(m_image.get(), 0, -1, nullptr);
    LoadTextureOf(m_name, false);
    FinishQuad();
    return true;
}

void Imagen3D::ApplyScale() {
    if (m_image) m_image->SetScale(m_scale);
}

}  // namespace uInterface
