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

// What both thin bars share: the quad of the line texture their name picks, the size kept in
// the scale, and a place 0.1 in front of the surface they edge (0.11 inside a tab).
class InterfaceBar : public Imagen3D {
public:
    float GetWidth() const override { return m_scale.x; }
    float GetHeight() const override { return m_scale.y; }
    void UpdateBoundingBox() override;
    void UpdatePosition3D() override;
    void CreateQuad() override;

protected:
    InterfaceBar(Composed* parent, const char* name, std::int32_t type, float width, float height);
};

// A bar `length` wide and 0.04 high.
class VertLine : public InterfaceBar {
public:
    VertLine(Composed* parent, const char* name, float length);
    void ResizeWidth(int direction) override;
};

// A bar 0.04 wide and `length` high.
class HorLine : public InterfaceBar {
public:
    HorLine(Composed* parent, const char* name, float length);
    void ResizeHeight(int direction) override;
};

}  // namespace uInterface
