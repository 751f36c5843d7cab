// The quads behind a window's widgets: a fill quad that the window places on the node
// "FondoIzq_Arriba" of its frame's top-left piece each frame, rather than by its own position.
#pragma once

#include "Interface3D/FillQuad.h"

namespace uInterface {

class CWindowBackground : public FillQuad {
public:
    static constexpr const char* kAnchorNode = "FondoIzq_Arriba";

    CWindowBackground(Composed* parent, const char* textureName, float width, float height);

    // The centre of the bounds' face towards the camera.
    vector3<float> GetCentre3D() const override;
    // The material over the texture (one stage, blended).
    virtual void SetMaterialTexture(CTexture* texture);
    // A dotted name is the file name; a missing texture shows "Work In Progress.dds".
    virtual void SetTextureName(const char* name);

    // ---- The window places it: the position setters do nothing.
    vector3<float> GetPosition3D() const override;
    void SetPosition2D(float, float) override {}
    void SetPosition3D(float, float, float) override {}
    void UpdatePosition3D() override {}
    void UpdatePosition2D() override {}
    void Update() override;
};

}  // namespace uInterface
