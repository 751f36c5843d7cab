// The decorative frame of a group of widgets: nine pictures (four corners, four edges, a centre)
// joined pixel to pixel. A box may take its width from a caption placed at its corner.
#pragma once

#include <array>
#include <vector>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuTitle;

// The nine pieces in their drawing order.
enum FramePiece {
    kFrameTopLeft,
    kFrameLeft,
    kFrameBottomLeft,
    kFrameTopRight,
    kFrameRight,
    kFrameBottomRight,
    kFrameTop,
    kFrameBottom,
    kFrameCentre,
    kFramePieces
};

// Nine pictures laid out as a frame of an outer size; shared by the menu box and the element box.
class CNinePieceFrame {
public:
    // The textures in FramePiece order; missing ones are null.
    explicit CNinePieceFrame(const std::vector<TRefPtr<CTexture>>& textures);
    // Each piece placed in whole pixels right after its neighbour, so that the pieces never gap.
    void Layout(float x, float y, float width, float height);
    void Draw();
    const C_Sprite2D& Piece(FramePiece piece) const { return m_sprites[piece]; }
    CTexture* Texture(FramePiece piece) const { return m_textures[piece].Get(); }

    // Corners are 16 x 16 pixels on 1024 x 768.
    static constexpr float kCornerWidth = 0.015625f;
    static constexpr float kCornerHeight = 0.020833334f;

private:
    std::array<TRefPtr<CTexture>, kFramePieces> m_textures;
    std::array<C_Sprite2D, kFramePieces> m_sprites;
};

class CMenuBox : public Element {
public:
    // The nine textures in FramePiece order. Note the order of the size: height before width.
    CMenuBox(const std::vector<TRefPtr<CTexture>>& nine, CMenuTitle* caption, float x, float y, float height,
             float width);
    ~CMenuBox() override;

    void Draw() override { m_frame.Draw(); }
    bool OnMouseMove(float, float) override { return false; }
    bool OnClick(float, float) override { return false; }
    void ScrollBy(float) override {}

    // The caption's width when there is a caption, else the width given.
    float GetWidth() const;
    float GetHeight() const { return m_height; }
    CMenuTitle* GetCaption() const { return m_caption; }
    const CNinePieceFrame& GetFrame() const { return m_frame; }

private:
    CNinePieceFrame m_frame;
    CMenuTitle* m_caption = nullptr;  // an element of the screen, not owned
    float m_height = 0.0f;
    float m_width = 0.0f;
};

}  // namespace GameMenu
