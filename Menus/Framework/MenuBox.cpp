/*
 * Draws a resizable frame from nine pictures and uses it as the background of a menu box, with an
 * optional caption that sets its width. CMenuBox places the caption first, then has the frame lay
 * out its pieces once in the constructor; Draw only paints the sprites where Layout put them.
 */
#include "Menus/Framework/MenuBox.h"

#include "Menus/Framework/MenuTitle.h"

namespace GameMenu {

namespace {

// The caption's frame is one pixel column (on 1024) wider than the caption.
constexpr float kCaptionMargin = 0.0009765625f;

}  // namespace

CNinePieceFrame::CNinePieceFrame(const std::vector<TRefPtr<CTexture>>& textures) {
    // An empty list means a frame without pictures and is accepted silently; only a partly filled
    // one is logged.
    if (!textures.empty() && textures.size() < std::size_t(kFramePieces))
        MenuLog("CNinePieceFrame::CNinePieceFrame", "A frame with %u of its nine pictures",
                unsigned(textures.size()));
    for (std::size_t i = 0; i < std::size_t(kFramePieces) && i < textures.size(); ++i) m_textures[i] = textures[i];
}

// Each piece is placed at the real pixel edge of a neighbour already laid out, so rounding of the
// fractions cannot open gaps. The order matters for that reason: a piece must be sized and placed
// before another one reads its edges. Width and height need to cover at least two corners.
void CNinePieceFrame::Layout(float x, float y, float width, float height) {
    const float edgeWidth = width - 2.0f * kCornerWidth;
    const float edgeHeight = height - 2.0f * kCornerHeight;
    auto init = [&](FramePiece piece, float w, float h) {
        // Starts the piece at (0, 0); the call of at that follows gives it its place.
        InitMenuSprite(m_sprites[piece], m_textures[piece], w, h, 0.0f, 0.0f);
    };
    auto at = [&](FramePiece piece, int px, int py) { m_sprites[piece].SetPixelPosition(px, py); };
    auto right = [&](FramePiece piece) { return m_sprites[piece].GetPixelX() + m_sprites[piece].GetPixelWidth(); };
    auto below = [&](FramePiece piece) { return m_sprites[piece].GetPixelY() + m_sprites[piece].GetPixelHeight(); };
    auto left = [&](FramePiece piece) { return m_sprites[piece].GetPixelX(); };
    auto top = [&](FramePiece piece) { return m_sprites[piece].GetPixelY(); };

    InitMenuSprite(m_sprites[kFrameTopLeft], m_textures[kFrameTopLeft], kCornerWidth, kCornerHeight, x, y);
    init(kFrameTop, edgeWidth, kCornerHeight);
    at(kFrameTop, right(kFrameTopLeft), top(kFrameTopLeft));
    init(kFrameTopRight, kCornerWidth, kCornerHeight);
    at(kFrameTopRight, right(kFrameTop), top(kFrameTopLeft));
    init(kFrameLeft, kCornerWidth, edgeHeight);
    at(kFrameLeft, left(kFrameTopLeft), below(kFrameTopLeft));
    init(kFrameRight, kCornerWidth, edgeHeight);
    at(kFrameRight, left(kFrameTopRight), below(kFrameTopRight));
    init(kFrameBottomLeft, kCornerWidth, kCornerHeight);
    at(kFrameBottomLeft, left(kFrameLeft), below(kFrameLeft));
    init(kFrameBottom, edgeWidth, kCornerHeight);
    at(kFrameBottom, right(kFrameBottomLeft), top(kFrameBottomLeft));
    init(kFrameBottomRight, kCornerWidth, kCornerHeight);
    at(kFrameBottomRight, right(kFrameBottom), top(kFrameBottom));
    // The fractions alone could round differently, so the pixel sizes of the top and left edges
    // are copied over them to make the centre fit exactly.
    init(kFrameCentre, m_sprites[kFrameTop].GetFractionWidth(), m_sprites[kFrameLeft].GetFractionHeight());
    m_sprites[kFrameCentre].SetPixelWidth(m_sprites[kFrameTop].GetPixelWidth());
    m_sprites[kFrameCentre].SetPixelHeight(m_sprites[kFrameLeft].GetPixelHeight());
    at(kFrameCentre, left(kFrameTop), top(kFrameLeft));
}

void CNinePieceFrame::Draw() {
    IMenuCanvas& canvas = Canvas();
    for (C_Sprite2D& sprite : m_sprites)
        if (sprite.GetTexture()) canvas.DrawSprite(sprite, nullptr);
}

CMenuBox::CMenuBox(const std::vector<TRefPtr<CTexture>>& nine, CMenuTitle* caption, float x, float y, float height,
                   float width)
    : m_frame(nine), m_caption(caption), m_height(height), m_width(width) {
    float frameWidth = width;
    if (m_caption) {
        // The caption is moved to the box's corner, replacing any position it had. A caption 200
        // pixels wide on 1024 gets a frame of 201.
        m_caption->SetPosition(x, y);
        frameWidth = m_caption->GetWidth() + kCaptionMargin;
    }
    m_frame.Layout(x, y, frameWidth, height);
}

CMenuBox::~CMenuBox() = default;

// With a caption this is the caption's width without the margin, so it is slightly less than the
// frame's. The caption is read at each call and must live as long as the box is asked.
float CMenuBox::GetWidth() const { return m_caption ? m_caption->GetWidth() : m_width; }

}  // namespace GameMenu
