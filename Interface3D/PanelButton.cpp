/*
 * Moves a scene object between two heights a little each frame and paints one texture over its
 * whole mesh tree. Press and Release just set the target height and the moving flag; Update does
 * the travel and has to be called each frame until it clears that flag.
 */
#include "Interface3D/PanelButton.h"

#include "Engine/Render/Shader.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"

namespace {

// Every material slot of every mesh below the object takes the texture on its first stage, so
// the button shows it whichever pass draws it.
void PutTextureOnTree(CDynamicObject* object, CTexture* texture) {
    if (!object) return;
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(object)) {
        for (std::size_t m = 0; m < meshes->GetMeshCount(); ++m) {
            C_Mesh* mesh = meshes->GetMesh(m);
            if (!mesh) continue;
            if (TRefPtr<CShader> material = mesh->GetShader()) material->SetTexture(0, texture);
            for (int slot = 0; slot < mesh->GetSlotCount(); ++slot)
                if (TRefPtr<CShader> material = mesh->GetShaderSlot(slot)) material->SetTexture(0, texture);
        }
    }
    // Nodes without meshes are passed over, but their children are still visited.
    for (std::uint32_t i = 0; i < object->GetChildCount(); ++i) PutTextureOnTree(object->GetChild(i), texture);
}

}  // namespace

SInterface_Panel_Button::SInterface_Panel_Button(CDynamicObject* bound, float depth) : object(bound) {
    if (object) position = object->GetAffineParts().t;
    target = position;
    restHeight = position.y;
    // With a rest height of 1.0 and a depth of 0.015 the pressed height is 0.985.
    pressedHeight = restHeight - depth;
}

bool SInterface_Panel_Button::IsFullyPressed() const { return position.y <= pressedHeight; }

void SInterface_Panel_Button::Press(bool latch) {
    if (!enabled) return;
    latched = latch;
    target.y = pressedHeight;
    moving = true;
}

// Works on a disabled button too, so one disabled while down can still rise.
void SInterface_Panel_Button::Release() {
    target.y = restHeight;
    moving = true;
}

void SInterface_Panel_Button::Update(float frameMs) {
    if (!moving || !object) return;
    // A negative frame time counts as zero, which keeps the button from moving away from its
    // target.
    const float step = kSpeed * (frameMs > 0.0f ? frameMs : 0.0f);
    if (position.y > target.y) {
        position.y -= step;
        if (position.y <= target.y) position.y = target.y;
    } else {
        position.y += step;
        if (position.y >= target.y) position.y = target.y;
    }
    // The exact comparison holds because the clamps above assign the target itself.
    if (position.y == target.y) moving = false;
    object->SetPosition(position);
}

void SInterface_Panel_Button::SetTexture(CTexture* texture) {
    if (texture == currentTexture) return;
    currentTexture = texture;
    PutTextureOnTree(object, texture);
}
