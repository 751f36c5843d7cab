/*
 * Builds and drives a fill quad that hangs behind a window: Update moves it to the anchor node of
 * the parent's frame, turns it to the camera, then refreshes the bounds, the cached position and
 * the plane from the result.
 */
#include "Interface3D/WindowBackground.h"

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/WindowTextures.h"

namespace uInterface {

CWindowBackground::CWindowBackground(Composed* parent, const char* textureName, float width, float height)
    : FillQuad(parent, textureName, width, height) {
    SetMaterialTexture(m_texture.Get());
}

vector3<float> CWindowBackground::GetCentre3D() const {
    // The face of minimum z in the engine's corner order (1, 2, 5, 6), the one towards a camera
    // looking along +z; for a flat quad both faces are the quad.
    const vector3<float>* c = m_bounds.corner;
    return (c[1] + c[2] + c[5] + c[6]) * 0.25f;
}

void CWindowBackground::SetMaterialTexture(CTexture* texture) { m_material = MakeInterfaceMaterial(texture, nullptr); }

void CWindowBackground::SetTextureName(const char* name) {
    // A null name leaves the texture, the name and the material as they were.
    if (!name) return;
    m_texture = LoadInterfaceTextureOrWip(WindowTexturePath(name));
    SetName(name);
    m_imageName = m_name;
    SetMaterialTexture(m_texture.Get());
}

vector3<float> CWindowBackground::GetPosition3D() const { return m_image ? m_image->GetPosition() : m_position3D; }

void CWindowBackground::Update() {
    if (!m_image) return;
    // Without the node the image keeps its last position, but the steps below still run.
    if (m_parent)
        if (CDynamicObject* node = m_parent->FindFrameNode(kAnchorNode)) m_image->SetPosition(node->GetPosition());
    C_Camera* camera = CurrentCamera();
    if (camera) m_image->SetRotation(CameraFacing(*camera));
    UpdateBoundingBox();
    m_position3D = m_image->GetPosition();
    if (camera) {
        const vector3<float>& n = camera->GetDirection();
        // The plane through the quad along the camera's direction: n = (0, 0, 1) at z = 5 gives d
        // = -5.
        m_plane = plane3<float>{n.x, n.y, n.z, -Dot(n, m_position3D)};
    }
}

}  // namespace uInterface
