/*
 * Shows the inherited selected flag as one of two textures on a camera-facing quad. Callers change
 * the flag, and Update compares it with m_tickShown and swaps the material only when they differ.
 * Picking uses a box wider than the quad, rebuilt from a stored copy of the quad's own box.
 */
#include "Interface3D/CheckBox3D.h"

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/WindowTextures.h"

namespace uInterface {

CheckBox3D::CheckBox3D(Composed* parent, const char* name) : Imagen3D(parent, name, 1.0f, 1.0f, DeferQuad{}) {
    m_type = UI_TYPE_CHECKBOX3D;
    m_width = 0.0f;
    m_height = 0.0f;
    m_selected = false;
    // Has to match the unticked picture LoadResources puts on, because Update swaps only on a
    // difference.
    m_tickShown = 0;
    m_relative = {0.0f, 0.0f};
    SetName(name);
    // Creates the quad that the placement and bounds calls below work on.
    LoadResources();
    Imagen3D::UpdatePosition3D();
    UpdateBoundingBox();
    PlaceRelativeToParent();
}

CheckBox3D::~CheckBox3D() = default;

void CheckBox3D::LoadResources() {
    // The box quad is the image's quad: it is the one drawn, moved and picked.
    m_image = CUIObjectManager::GetInstance().CloneQuad();
    // A new quad could have the old one's address and matrix, which would pass for unchanged.
    ForgetBoundsCache();
    m_scale = {kBoxSize, kBoxSize, kBoxSize};
    if (m_image) m_image->SetScale(m_scale);
    m_unticked = LoadInterfaceTexture(WindowTexturePath("CheckBox_off.dds"));
    m_ticked = LoadInterfaceTexture(WindowTexturePath("CheckBox_on.dds"));
    m_texture = m_unticked;
    SetMaterial(m_unticked.Get(), nullptr);
}

void CheckBox3D::Update() {
    UpdatePosition3D();
    if (m_selected && m_tickShown == 0) {
        SetMaterial(m_ticked.Get(), nullptr);
        m_tickShown = 1;
    } else if (!m_selected && m_tickShown != 0) {
        SetMaterial(m_unticked.Get(), nullptr);
        m_tickShown = 0;
    }
    UpdatePosition3D();
    if (m_image) {
        m_image->SetPosition(m_position3D);
        if (C_Camera* camera = CurrentCamera()) m_image->SetRotation(CameraFacing(*camera));
    }
    UpdateBoundingBox();
}

void CheckBox3D::UpdateBoundingBox() {
    if (!m_image) return;
    // When the quad has not moved, the refresh leaves m_bounds as widened by the last call.
    // Starting again from m_quadBox stops the margin adding up: three calls would otherwise widen
    // the box by 0.9 instead of 0.3.
    if (RefreshBoundsFrom(m_image.get())) m_quadBox = m_bounds;
    m_bounds = m_quadBox;
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    const vector3<float> right = CameraRight(*camera) * kPickMargin;
    // These four corners are on the minimum x side and the other four on the maximum, so each side
    // moves outwards by 0.15.
    for (int i : {2, 3, 6, 7}) m_bounds.corner[i] -= right;
    for (int i : {0, 1, 4, 5}) m_bounds.corner[i] += right;
}

}  // namespace uInterface
