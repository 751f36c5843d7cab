/*
 * Keeps a sprite's rectangle in two forms, surface fractions and whole pixels, and draws the pixel
 * form as a clipped textured quad. SetPosition and SetSize start from fractions and derive pixels
 * through UpdatePixelRect; the SetPixel methods go the other way. Render, IsInside and GetLeft,
 * GetTop, GetWidth and GetHeight read only the pixel form. Pixels are not recomputed when the
 * viewport changes size, so a setter working from fractions has to run again after that.
 */
#include "Engine/Render/Sprite2D.h"

#include "Services/Log.h"

namespace {

float SurfaceWidth() { return float(C_Video::GetInstancePtr()->GetViewportWidth()); }
float SurfaceHeight() { return float(C_Video::GetInstancePtr()->GetViewportHeight()); }

}  // namespace

void SnapRectToPixels(float* position, float* width, float* height) {
    if (!position || !width || !height) return;
    const VideoRect& window = C_Video::GetInstancePtr()->GetWindowRect();
    const float vw = float(window.width), vh = float(window.height);
    if (vw <= 0.0f || vh <= 0.0f) return;  // no window yet: nothing to snap to
    // Copied first because position is overwritten below while the far edges still need the
    // original corner.
    const float x = position[0], y = position[1], w = *width, h = *height;
    // Both edges are truncated and the size is their difference, so neighbours sharing an edge
    // still meet. A left of 10.6 pixels and a width of 20.6 give a corner at 10.5 and a width of
    // 31 - 10 = 21.
    const int left = int(x * vw), top = int(y * vh);
    position[0] = (float(left) + 0.5f) / vw;
    position[1] = (float(top) + 0.5f) / vh;
    *width = float(int((x + w) * vw) - left) / vw;
    *height = float(int((y + h) * vh) - top) / vh;
}

void C_Sprite2D::Release() { m_texture = nullptr; }

void C_Sprite2D::UpdatePixelRect() {
    const float w = SurfaceWidth(), h = SurfaceHeight();
    // The conversion truncates toward zero: 0.3 of a 1024-pixel surface is 307.2 and becomes 307.
    m_pixelX = std::int32_t(m_x * w);
    m_pixelY = std::int32_t(m_y * h);
    m_pixelWidth = std::int32_t(m_width * w);
    m_pixelHeight = std::int32_t(m_height * h);
}

void C_Sprite2D::Init(const char*, float width, float height, float uLeft, float vTop, float uRight, float vBottom,
                      int sizeMode, const TRefPtr<CTexture>& texture, int blendMode, bool snap) {
    Release();
    if (!texture) return;
    m_blendMode = blendMode;
    m_uLeft = uLeft;
    m_vTop = vTop;
    m_uRight = uRight;
    m_vBottom = vBottom;
    m_texture = texture;
    // SetSize measures the texture region, so the texture and its coordinates must be stored
    // before this call.
    SetSize(width, height, sizeMode);
    m_x = m_y = 0.0f;
    UpdatePixelRect();
    // Snapping changes the fractions only; the pixel rectangle stays as computed just above.
    if (snap) {
        float position[2] = {0.0f, 0.0f};
        float w = m_width, h = m_height;
        SnapRectToPixels(position, &w, &h);
        m_x = position[0];
        m_y = position[1];
        m_width = w;
        m_height = h;
    }
}

void C_Sprite2D::SetSize(float width, float height, int sizeMode) {
    m_width = width;
    m_height = height;
    if (sizeMode != SPRITE2D_SIZE_AS_GIVEN) {
        const float sw = SurfaceWidth(), sh = SurfaceHeight();
        // Size of the shown region in texels: coordinates 0 to 0.5 on a texture 256 wide give 128.
        const float texelWidth = m_texture ? (m_uRight - m_uLeft) * float(m_texture->GetWidth()) : 0.0f;
        const float texelHeight = m_texture ? (m_vBottom - m_vTop) * float(m_texture->GetHeight()) : 0.0f;
        // The aspect rules divide by the region and the surface: an empty one keeps the given size.
        const bool usable = sw > 0.0f && sh > 0.0f &&
                            (sizeMode == SPRITE2D_SIZE_TEXELS ||
                             (sizeMode == SPRITE2D_SIZE_FROM_HEIGHT && texelHeight != 0.0f) ||
                             (sizeMode == SPRITE2D_SIZE_FROM_WIDTH && texelWidth != 0.0f));
        // The size given by the caller stays in place here, and the pixel rectangle is still
        // updated at the end.
        if (!m_texture || !usable) {
            ZR_LOG(LOG_LEVEL_WARNING, "C_Sprite2D::SetSize", "Size mode %d without a texture region to measure",
                   sizeMode);
        } else if (sizeMode == SPRITE2D_SIZE_FROM_HEIGHT) {
            // The factor sh / sw allows for fractions of width and height covering different pixel
            // counts. On 800 x 600 with a 128 x 64 region, height 0.2 gives 0.75 * 2 * 0.2 = 0.3,
            // which is 240 x 120 pixels and keeps the 2:1 shape.
            m_width = (sh / sw) * (texelWidth / texelHeight) * height;
        } else if (sizeMode == SPRITE2D_SIZE_FROM_WIDTH) {
            m_height = (sw / sh) * (texelHeight / texelWidth) * width;
        } else if (sizeMode == SPRITE2D_SIZE_TEXELS) {
            m_width = texelWidth / sw;
            m_height = texelHeight / sh;
        }
    }
    UpdatePixelRect();
}

void C_Sprite2D::SetPosition(float x, float y) {
    m_x = x;
    m_y = y;
    UpdatePixelRect();
}

// Stores the pixels exactly and derives the fractions, without UpdatePixelRect, whose truncation
// could lose a pixel on the way back. An empty surface gives fraction 0 instead of a division by
// zero.
void C_Sprite2D::SetPixelPosition(int pixelX, int pixelY) {
    const float w = SurfaceWidth(), h = SurfaceHeight();
    m_pixelX = pixelX;
    m_pixelY = pixelY;
    m_x = w > 0.0f ? float(pixelX) / w : 0.0f;
    m_y = h > 0.0f ? float(pixelY) / h : 0.0f;
}

void C_Sprite2D::SetPixelWidth(int pixels) {
    const float w = SurfaceWidth();
    m_pixelWidth = pixels;
    m_width = w > 0.0f ? float(pixels) / w : 0.0f;
}

void C_Sprite2D::SetPixelHeight(int pixels) {
    const float h = SurfaceHeight();
    m_pixelHeight = pixels;
    m_height = h > 0.0f ? float(pixels) / h : 0.0f;
}

void C_Sprite2D::SetTextureCoords(float uLeft, float vTop, float uRight, float vBottom) {
    m_uLeft = uLeft;
    m_vTop = vTop;
    m_uRight = uRight;
    m_vBottom = vBottom;
}

// Can differ from GetX, since it starts from the truncated pixel: 0.3 on a 1024-pixel surface
// comes back as 307 / 1024, about 0.2998.
float C_Sprite2D::GetLeft() const {
    const float w = SurfaceWidth();
    return w > 0.0f ? float(m_pixelX) / w : 0.0f;
}
float C_Sprite2D::GetTop() const {
    const float h = SurfaceHeight();
    return h > 0.0f ? float(m_pixelY) / h : 0.0f;
}
float C_Sprite2D::GetWidth() const {
    const float w = SurfaceWidth();
    return w > 0.0f ? float(m_pixelWidth) / w : 0.0f;
}
float C_Sprite2D::GetHeight() const {
    const float h = SurfaceHeight();
    return h > 0.0f ? float(m_pixelHeight) / h : 0.0f;
}

// The right and bottom edges are outside, so touching sprites never both claim a point: x 10 with
// width 5 covers 10 to 14, and a zero size contains nothing.
bool C_Sprite2D::IsInside(int px, int py) const {
    return m_pixelX <= px && px < m_pixelX + m_pixelWidth && m_pixelY <= py && py < m_pixelY + m_pixelHeight;
}

bool C_Sprite2D::Render(const VideoRect* clipRect) {
    C_Video* video = C_Video::GetInstancePtr();
    float clipLeft = 0.0f, clipTop = 0.0f, clipRight = SurfaceWidth(), clipBottom = SurfaceHeight();
    if (clipRect) {
        clipLeft = float(clipRect->x);
        clipTop = float(clipRect->y);
        clipRight = clipLeft + float(clipRect->width);
        clipBottom = clipTop + float(clipRect->height);
    }
    float left = float(m_pixelX), top = float(m_pixelY), width = float(m_pixelWidth), height = float(m_pixelHeight);
    // These tests are strict, so a sprite with a positive size that only touches the clip edge
    // passes here and is dropped by the trims below.
    if (left > clipRight || top > clipBottom || clipLeft > left + width || clipTop > top + height) return true;

    float uLeft = m_uLeft, vTop = m_vTop, uRight = m_uRight, vBottom = m_vBottom;
    // Each trim moves the texture coordinates in proportion; a side trimmed to nothing draws nothing.
    if (left < clipLeft) {
        const float d = clipLeft - left;
        if (width <= d) return true;
        // Must run before width shrinks, as it divides by the old width. With left -20, width 100,
        // clip edge 0 and u from 0 to 1, d is 20, uLeft becomes 0.2 and 80 pixels remain.
        uLeft += (uRight - uLeft) * d / width;
        width -= d;
        left = clipLeft;
    }
    if (top < clipTop) {
        const float d = clipTop - top;
        if (height <= d) return true;
        vTop += (vBottom - vTop) * d / height;
        height -= d;
        top = clipTop;
    }
    if (left + width > clipRight) {
        const float d = left + width - clipRight;
        if (width <= d) return true;
        // Works from the left edge as already trimmed, so both cuts combine. Continuing that
        // example with a right clip edge of 60, d is 20 of 80 and uRight becomes 0.2 + 0.75 * 0.8
        // = 0.8.
        uRight = uLeft + (1.0f - d / width) * (uRight - uLeft);
        width -= d;
    }
    if (top + height > clipBottom) {
        const float d = top + height - clipBottom;
        if (height <= d) return true;
        vBottom = vTop + (1.0f - d / height) * (vBottom - vTop);
        height -= d;
    }
    const float right = left + width, bottom = top + height;

    video->SetFVF(kFvf);
    video->SetColorOp(0, D3DTOP_MODULATE);
    video->SetColorArg(0, 0, D3DTA_TEXTURE);
    video->SetColorArg(0, 1, D3DTA_DIFFUSE);
    video->SetAlphaOp(0, D3DTOP_MODULATE);
    video->SetAlphaArg(0, 0, D3DTA_TEXTURE);
    video->SetAlphaArg(0, 1, D3DTA_DIFFUSE);
    // Stage 1 adds the specular colour to the textured result and passes alpha through; disabling
    // stage 2 ends the chain.
    video->SetColorOp(1, D3DTOP_ADD);
    video->SetColorArg(1, 0, D3DTA_SPECULAR);
    video->SetColorArg(1, 1, D3DTA_CURRENT);
    video->SetAlphaOp(1, D3DTOP_SELECTARG1);
    video->SetAlphaArg(1, 0, D3DTA_CURRENT);
    video->SetColorOp(2, D3DTOP_DISABLE);
    video->SetWorldMatrix(nullptr, 0);
    video->SetTextureClamp(0, m_clamp != 0);
    if (m_texture) m_texture->Bind(0);
    video->SetBlendMode(m_blendMode);

    const Vertex tl{left, top, 0.0f, 1.0f, m_diffuse, m_specular, uLeft, vTop};
    const Vertex tr{right, top, 0.0f, 1.0f, m_diffuse, m_specular, uRight, vTop};
    const Vertex br{right, bottom, 0.0f, 1.0f, m_diffuse, m_specular, uRight, vBottom};
    const Vertex bl{left, bottom, 0.0f, 1.0f, m_diffuse, m_specular, uLeft, vBottom};
    // Two triangles share the diagonal from top left to bottom right, both clockwise on screen.
    const Vertex vertices[6] = {tl, tr, br, tl, br, bl};
    video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(Vertex));
    return true;
}
