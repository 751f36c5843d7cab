// Rectangular frames made of many small interface quads: an outline of four bars, the outline
// with a filled interior, and a tiled panel of corner, edge and centre pieces. Window definitions
// place them as decoration and backgrounds; picking treats the outlined ones as background.
#pragma once

#include <vector>

#include "Interface3D/Composed.h"

namespace uInterface {

class FillQuad;
class HorLine;
class Imagen3D;
class VertLine;

// Four bars around an empty interior: only the bars are hit.
class EmptyQuad : public Composed {
public:
    // The bars share the name, so their texture follows the line rules ("lo", "l" or other).
    EmptyQuad(Composed* parent, const char* name, const vector2<float>& position, float width, float height);

    void UpdateBoundingBox() override;
    void ResizeHeight(int direction) override;
    void ResizeWidth(int direction) override;
    bool HitTest(const T_Ray& ray) override;
    // Moves the bars; the quad's own 3D position follows the top bar at the next placement.
    void Translate(const vector3<float>& delta) override;
    void UpdatePosition3D() override;
    const plane3<float>& GetPlane() const override;
    int GetChildCount() const override { return 0; }
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    virtual void BuildBars();
    // Renames the quad and gives every bar the image of the name.
    virtual void SetBarsImage(const char* name);

    VertLine* GetTopBar() const { return m_top; }
    VertLine* GetBottomBar() const { return m_bottom; }
    HorLine* GetLeftBar() const { return m_left; }
    HorLine* GetRightBar() const { return m_right; }

protected:
    bool OutlineHit(const T_Ray& ray);

    VertLine* m_top = nullptr;
    VertLine* m_bottom = nullptr;
    HorLine* m_left = nullptr;
    HorLine* m_right = nullptr;
};

// The outline with a filled interior: hit anywhere inside.
class BorderQuad : public EmptyQuad {
public:
    BorderQuad(Composed* parent, const char* name, const vector2<float>& position, float width, float height);

    void ResizeHeight(int direction) override;
    void ResizeWidth(int direction) override;
    bool HitTest(const T_Ray& ray) override;
    void UpdatePosition3D() override;
    void SetBarsImage(const char* name) override;

    FillQuad* GetInterior() const { return m_interior; }

private:
    FillQuad* m_interior = nullptr;
};

// A panel tiled from 0.3 x 0.3 pieces: four corners, edge tiles and a centre stretched inside.
// Never picked itself.
class CBackgroundQuad : public Composed {
public:
    static constexpr float kStep = 0.3f;

    CBackgroundQuad(Composed* parent, const char* name, const vector2<float>& position, float width, float height);

    void UpdateBoundingBox() override;
    // A new size rebuilds every piece.
    void SetHeight(float h) override;
    void SetWidth(float w) override;
    void LoadResources() override;
    bool HitTest(const T_Ray& ray) override;
    // Lays the pieces out from the top-left corner.
    void SetPosition2D(float x, float y) override;
    void Update() override;
    int GetChildCount() const override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    virtual void DeletePieces();

    std::size_t GetTopTileCount() const { return m_topTiles.size(); }
    std::size_t GetLeftTileCount() const { return m_leftTiles.size(); }
    Imagen3D* GetCentrePiece() const { return m_centre; }
    Imagen3D* GetTopLeftPiece() const { return m_topLeft; }
    Imagen3D* GetBottomRightPiece() const { return m_bottomRight; }

private:
    void Rebuild();

    Imagen3D* m_topLeft = nullptr;
    Imagen3D* m_bottomLeft = nullptr;
    Imagen3D* m_topRight = nullptr;
    Imagen3D* m_bottomRight = nullptr;
    Imagen3D* m_centre = nullptr;
    std::vector<Imagen3D*> m_topTiles;
    std::vector<Imagen3D*> m_bottomTiles;
    std::vector<Imagen3D*> m_leftTiles;
    std::vector<Imagen3D*> m_rightTiles;
};

}  // namespace uInterface
