// A coloured 3D line segment of the interface (the edges drawn around icons and markers). It keeps
// its end points in the world and in camera space, so it follows the camera like the quads do.
#pragma once

#include <cstdint>

#include "Interface3D/Component.h"

namespace uInterface {

class CLine : public Component {
public:
    // World points; the colour is handed unchanged to the line drawing.
    CLine(Composed* parent, const vector3<float>& start, const vector3<float>& end, std::int32_t colour);

    // ---- Component operations
    // A slab around the segment, 0.2 high above it and 0.1 beyond each end and on each side.
    void UpdateBoundingBox() override;
    bool HitTest(const T_Ray& ray) override;
    // Moves both end points; the camera-space copies follow. The 3D position is left alone.
    void Translate(const vector3<float>& delta) override;
    // The end points again from their camera-space copies (the line follows the camera).
    void UpdatePosition3D() override;
    void UpdatePosition2D() override {}
    void Update() override { UpdatePosition3D(); }
    void Render() override;

    // ---- Line operations
    virtual void SetStart(const vector3<float>& point);
    virtual void SetEnd(const vector3<float>& point);
    virtual void SetCameraPoints(const vector3<float>& a, const vector3<float>& b);
    virtual void SetColour(std::int32_t colour) { m_colour = colour; }
    virtual std::int32_t GetColour() const { return m_colour; }
    virtual vector2<float> GetStart2D() const { return m_start2D; }
    virtual vector2<float> GetEnd2D() const { return m_end2D; }
    virtual const vector3<float>& Start() const { return m_start; }
    virtual const vector3<float>& StartInCamera() const { return m_startCamera; }
    virtual const vector3<float>& End() const { return m_end; }
    virtual const vector3<float>& EndInCamera() const { return m_endCamera; }

    // ---- The names the campaign interface uses
    void SetEndPoints(const vector3<float>& start, const vector3<float>& end);
    const vector3<float>& GetStart() const { return Start(); }
    const vector3<float>& GetEnd() const { return End(); }

private:
    void ToCameraSpace();

    vector3<float> m_start;
    vector3<float> m_end;
    vector3<float> m_startCamera{0.0f, 0.0f, 0.0f};
    vector3<float> m_endCamera{0.0f, 0.0f, 0.0f};
    vector2<float> m_start2D{0.0f, 0.0f};
    vector2<float> m_end2D{0.0f, 0.0f};
    std::int32_t m_colour = 0;
};

}  // namespace uInterface
