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

class CMenuScrolledElementBox : public Element {
public:
    // The eight scroll-bar textures (track, hovered, up arrow, hovered, down arrow, hovered, thumb,
    // hovered); the list uses the menu box's area, centred on the screen.
    CMenuScrolledElementBox(const std::vector<TRefPtr<CTexture>>& eight, CMenuBox* box, float x, float y);
    ~CMenuScrolledElementBox() override;
    CMenuScrolledElementBox(const CMenuScrolledElementBox&) = delete;
    CMenuScrolledElementBox& operator=(const CMenuScrolledElementBox&) = delete;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    // The bar's press first; else, inside the list's area, the rows in order.
    bool OnClick(float x, float y) override;
    // A row changed.
    bool IsActive() const override;
    void ScrollBy(float) override {}

    // Places the row under the last one and takes ownership of it.
    void AddElement(Element* row);
    // Deletes every row; the next row goes at the top again with the bar back at its start.
    void Clear();
    bool IsDragging() const;
    // Every frame while the bar is held: the bar's drag, then the rows follow it.
    void Update(float x, float y);

    const std::vector<Element*>& GetRows() const { return m_rows; }
    CMenuScroll* GetScroll() const { return m_scroll.get(); }
    float GetNextX() const { return m_nextX; }
    float GetNextY() const { return m_nextY; }
    struct ClipRect {
        int left = 0, top = 0, width = 0, height = 0;
        bool Contains(int x, int y) const { return left <= x && x < left + width && top <= y && y < top + height; }
    };
    const ClipRect& GetClipRect() const { return m_clip; }

    // Rows are this far apart; one bar position scrolls this much (fractions of the screen height).
    static constexpr float kRowPitch = 0.033854168f;
    static constexpr float kScrollStep = 0.01f;

private:
    void FollowBar();

    std::vector<TRefPtr<CTexture>> m_scrollTextures;
    float m_x = 0.0f, m_y = 0.0f;
    float m_width = 0.0f, m_height = 0.0f;
    float m_nextX = 0.0f, m_nextY = 0.0f;
    float m_firstX = 0.0f, m_firstY = 0.0f;
    CMenuBox* m_box = nullptr;  // an element of the screen, not owned
    std::vector<Element*> m_rows;  // owned
    ClipRect m_clip;
    std::unique_ptr<CMenuScroll> m_scroll;
};

}  // namespace GameMenu
