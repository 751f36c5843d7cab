// Two containers of the menu screens. The element box places a caption and a field of the screen
// one under or beside the other and draws a frame behind them; it takes no input. The scrolled
// element box is a clipped, vertically scrolling list of rows it owns, inside the area of a menu
// box, with its own scroll bar at the right edge.
#pragma once

#include <memory>
#include <vector>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuScroll;

class CMenuElementBox : public Element {
public:
    // 0: the field under the caption; 1: the field right of the caption.
    enum Arrangement { kFieldBelow = 0, kFieldBeside = 1 };

    // With a frame: the nine textures in FramePiece order (without a top texture nothing is drawn).
    CMenuElementBox(const std::vector<TRefPtr<CTexture>>& nine, Element* caption, Element* field, float x, float y,
                    int arrangement, float width, float height);
    // Without a frame: only places the two elements.
    CMenuElementBox(Element* caption, Element* field, float x, float y, int arrangement, float width, float height);
    ~CMenuElementBox() override;

    void Draw() override;
    bool OnMouseMove(float, float) override { return false; }
    bool OnClick(float, float) override { return false; }
    bool IsActive() const override { return false; }
    void ScrollBy(float) override {}

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    int GetArrangement() const { return m_arrangement; }
    Element* GetCaption() const { return m_caption; }
    Element* GetField() const { return m_field; }
    const CNinePieceFrame& GetFrame() const { return m_frame; }

    // The size the factories give an element box.
    static constexpr float kWidth = 0.1953125f;
    static constexpr float kHeight = 0.067708336f;

private:
    void PlaceElements(float x, float y);

    CNinePieceFrame m_frame;
    float m_width = 0.0f;
    float m_height = 0.0f;
    int m_arrangement = kFieldBelow;
    Element* m_caption = nullptr;  // elements of the screen, not owned
    Element* m_field = nullptr;
};

}  // namespace GameMenu
