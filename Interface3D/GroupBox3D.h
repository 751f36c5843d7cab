// A coloured frame drawn around an area of a window: four corners and rows and columns of edge
// pieces on a grid of 0.3 units. It is picked as a whole, never piece by piece.
#pragma once

#include <vector>

#include "Interface3D/Composed.h"

namespace uInterface {

class Imagen3D;
class Text3D;

class GroupBox3D : public Composed {
public:
    // Columns and rows of edge pieces between the corners (the width and height fields hold them);
    // negative counts are taken as 0 and very large ones are cut to kMaxGroupBoxCells. The caption
    // is only kept: the owner places and draws it.
    GroupBox3D(Composed* parent, const char* name, Text3D* caption, int columns, int rows);
    ~GroupBox3D() override;

    static constexpr int kMaxGroupBoxCells = 512;

    bool HitTest(const T_Ray& ray) override;
    // The first left piece's plane (the top-left corner's when there are no rows).
    const plane3<float>& GetPlane() const override;
    // The box itself when any piece is hit, else none.
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    Text3D* GetCaption() const { return m_caption; }
    int GetColumns() const { return static_cast<int>(m_top.size()); }
    int GetRows() const { return static_cast<int>(m_left.size()); }
    Imagen3D* GetTopLeft() const { return m_topLeft; }
    Imagen3D* GetTopRight() const { return m_topRight; }
    Imagen3D* GetBottomLeft() const { return m_bottomLeft; }
    Imagen3D* GetBottomRight() const { return m_bottomRight; }
    const std::vector<Imagen3D*>& GetTopPieces() const { return m_top; }
    const std::vector<Imagen3D*>& GetBottomPieces() const { return m_bottom; }
    const std::vector<Imagen3D*>& GetLeftPieces() const { return m_left; }
    const std::vector<Imagen3D*>& GetRightPieces() const { return m_right; }

private:
    Imagen3D* MakePiece(const char* texture, float x, float y);
    void Build();

    std::vector<Imagen3D*> m_top;
    std::vector<Imagen3D*> m_bottom;
    std::vector<Imagen3D*> m_left;
    std::vector<Imagen3D*> m_right;
    Imagen3D* m_topRight = nullptr;
    Imagen3D* m_bottomRight = nullptr;
    Imagen3D* m_topLeft = nullptr;
    Imagen3D* m_bottomLeft = nullptr;
    Text3D* m_caption = nullptr;
};

}  // namespace uInterface
