// C_Sprite2D: a textured screen rectangle kept in fractions of the working surface (so layouts
// survive resolution changes) together with the whole-pixel rectangle derived from them; it draws
// as two pre-transformed triangles, trimmed with their texture coordinates to a clip rectangle.
#pragma once

#include <cstdint>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"

// Size modes of C_Sprite2D::SetSize.
enum : int {
    SPRITE2D_SIZE_AS_GIVEN = 0,
    SPRITE2D_SIZE_FROM_HEIGHT = 1,  // width follows the texture region's aspect
    SPRITE2D_SIZE_FROM_WIDTH = 2,   // height follows the texture region's aspect
    SPRITE2D_SIZE_TEXELS = 3,       // one texel per pixel
};

// Rounds a fractional rectangle to whole pixels of the window: the corner lands on a pixel centre
// and the size becomes a whole number of pixels. position holds x and y.
void SnapRectToPixels(float* position, float* width, float* height);

class C_Sprite2D {
public:
    static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;  // 0x1C4

    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR diffuse;
        D3DCOLOR specular;
        float u, v;
    };

    C_Sprite2D() = default;
    virtual ~C_Sprite2D() = default;
    C_Sprite2D(const C_Sprite2D&) = delete;
    C_Sprite2D& operator=(const C_Sprite2D&) = delete;

    // Drops the texture reference.
    virtual void Release();
    // clipRect in pixels (x, y, width, height), or null for the whole surface. Always true.
    virtual bool Render(const VideoRect* clipRect = nullptr);

    // Without a texture in the reference the sprite keeps its old geometry and has no texture.
    void Init(const char* name, float width, float height, float uLeft, float vTop, float uRight, float vBottom,
              int sizeMode, const TRefPtr<CTexture>& texture, int blendMode, bool snap);
    void SetSize(float width, float height, int sizeMode);
    void SetPosition(float x, float y);
    void SetPixelPosition(int pixelX, int pixelY);
    void SetPixelWidth(int pixels);
    void SetPixelHeight(int pixels);
    void SetTextureCoords(float uLeft, float vTop, float uRight, float vBottom);
    // Replaces the picture; the geometry stays.
    void SetTexture(const TRefPtr<CTexture>& texture) { m_texture = texture; }
    void SetDiffuse(std::uint32_t colour) { m_diffuse = colour; }
    void SetSpecular(std::uint32_t colour) { m_specular = colour; }
    void SetClamp(bool clamp) { m_clamp = clamp ? 1 : 0; }
    void SetBlendMode(int mode) { m_blendMode = mode; }

    // The pixel rectangle as fractions of the surface.
    float GetLeft() const;
    float GetTop() const;
    float GetWidth() const;
    float GetHeight() const;
    bool IsInside(int px, int py) const;

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetFractionWidth() const { return m_width; }
    float GetFractionHeight() const { return m_height; }
    int GetPixelX() const { return m_pixelX; }
    int GetPixelY() const { return m_pixelY; }
    int GetPixelWidth() const { return m_pixelWidth; }
    int GetPixelHeight() const { return m_pixelHeight; }
    float GetULeft() const { return m_uLeft; }
    float GetVTop() const { return m_vTop; }
    float GetURight() const { return m_uRight; }
    float GetVBottom() const { return m_vBottom; }
    CTexture* GetTexture() const { return m_texture.Get(); }
    int GetBlendMode() const { return m_blendMode; }
    std::uint32_t GetDiffuse() const { return m_diffuse; }
    std::uint32_t GetSpecular() const { return m_specular; }

private:
    void UpdatePixelRect();

    float m_x = 0.0f, m_y = 0.0f, m_width = 0.0f, m_height = 0.0f;
    std::int32_t m_pixelX = 0, m_pixelY = 0, m_pixelWidth = 0, m_pixelHeight = 0;
    float m_uLeft = 0.0f, m_vTop = 0.0f, m_uRight = 1.0f, m_vBottom = 1.0f;
    TRefPtr<CTexture> m_texture;
    std::int32_t m_blendMode = 0;
    std::uint32_t m_diffuse = 0xFFFFFFFFu;
    std::uint32_t m_specular = 0;
    std::uint8_t m_clamp = 1;
};
