// The plain pieces windows, scroll bars and panels are built from: a filled rectangle and thin
// horizontal and vertical bars, each a textured interface quad.
#pragma once

#include "Interface3D/Imagen3D.h"

namespace uInterface {

class FillQuad : public Imagen3D {
public:
    // "FondoVentana" and "FondoVentana2" name the window interiors; a dotted name is a file name.
    FillQuad(Composed* parent, const char* name, float width, float height);

    void ResizeHeight(int direction) override;
    void ResizeWidth(int direction) override;
    // The width of the pick area: 0.3 less than drawn for the scroll bar's pieces.
    float GetWidth() const override;
    void UpdateBoundingBox() override;
    void UpdatePosition3D() override { Component::UpdatePosition3D(); }
    void CreateQuad() override;
    // The world point of the quad's centre.
    virtual vector3<float> GetCentre3D() const;

    // The scroll bar's pieces, whose pick area is 0.3 narrower than drawn.
    static bool IsScrollBarPiece(const char* name);

    // Corners on the plane (top-left is the 3D position).
    vector3<float> GetTopRight() const { return GetRightEdgePoint(); }
    vector3<float> GetBottomLeft() const { return GetBottomEdgePoint(); }
    vector3<float> GetBottomRight() const { return GetBottomRightPoint(); }
};

// A bar `length` wide and 0.04 high.
class VertLine : public Imagen3D {
public:
    VertLine(Composed* parent, const char* name, float length);
    float GetWidth() const override { return m_scale.x; }
    float GetHeight() const override { return m_scale.y; }
    void ResizeWidth(int direction) override;
    void UpdateBoundingBox() override;
    void UpdatePosition3D() override;
    void CreateQuad() override;
};

// A bar 0.04 wide and `length` high.
class HorLine : public Imagen3D {
public:
    HorLine(Composed* parent, const char* name, float length);
    float GetWidth() const override { return m_scale.x; }
    float GetHeight() const override { return m_scale.y; }
    void ResizeHeight(int direction) override;
    void UpdateBoundingBox() override;
    void UpdatePosition3D() override;
    void CreateQuad() override;
};

}  // namespace uInterface
