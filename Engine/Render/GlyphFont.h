// C_GlyphFont: the engine's own bitmap font. Creation rasterises the characters 32 to 255 of a
// face into one square alpha texture; drawing emits a textured quad per character with a
// one-pixel drop shadow, in-text colour escapes ("^" and a digit), alignment and an optional
// tool-tip box behind the text.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Randomizer.h"
#include "Platform/D3D9/Device.h"

class C_Sprite2D;

enum : std::uint32_t { GLYPHFONT_BOLD = 1, GLYPHFONT_ITALIC = 2 };
enum : int { GLYPHFONT_ALIGN_LEFT = 0, GLYPHFONT_ALIGN_RIGHT = 1, GLYPHFONT_ALIGN_CENTER = 2 };
enum : std::uint32_t { GLYPHFONT_LINEAR = 1 };

class C_GlyphFont {
public:
    static constexpr int kFirstChar = 32;
    static constexpr int kGlyphCount = 224;
    static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x144

    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };
    struct GlyphRect {
        float left, top, right, bottom;  // texture coordinates
    };

    C_GlyphFont();
    ~C_GlyphFont();
    C_GlyphFont(const C_GlyphFont&) = delete;
    C_GlyphFont& operator=(const C_GlyphFont&) = delete;

    bool Create(const char* face, int pointSize, std::uint32_t style);
    // x, y: fractions of the device viewport; height: a fraction of the working surface's height.
    bool DrawText(float x, float y, const char* text, float height, D3DCOLOR colour, int align, std::uint32_t flags,
                  std::uint8_t alpha, bool withBox);
    // Pixels, glyphs at their rasterised size; no shadow, escapes or box.
    bool DrawTextPixels(float x, float y, const char* text, D3DCOLOR colour, std::uint32_t flags);
    // In units of height: the sum of the glyphs' width-to-height ratios times height.
    float GetTextWidth(const char* text, float height) const;
    float GetTextScreenWidth(const char* text) const;
    void Release();

    // The RGB of an escape character (without alpha); '9' draws from the font's own generator.
    std::uint32_t EscapeColour(char c);

    const char* GetFace() const { return m_face; }
    std::uint32_t GetStyle() const { return m_style; }
    IDirect3DTexture9* GetTexture() const { return m_texture; }
    std::uint32_t GetTextureWidth() const { return m_textureWidth; }
    std::uint32_t GetTextureHeight() const { return m_textureHeight; }
    float GetScale() const { return m_scale; }
    // Characters below the first rasterised one have an empty rectangle.
    const GlyphRect& GetGlyph(unsigned char c) const {
        static const GlyphRect kNone{};
        return c < kFirstChar ? kNone : m_glyphs[c - kFirstChar];
    }
    C_Sprite2D* GetTooltipBox() const { return m_tooltipBox; }
    // Device draw calls made by the last DrawText or DrawTextPixels.
    int GetLastDrawCalls() const { return m_lastDrawCalls; }

private:
    bool RecordStateBlocks();
    void BeginDraw(std::uint32_t flags);
    void EndDraw();
    void AddQuad(float left, float top, float right, float bottom, const GlyphRect& g, D3DCOLOR colour);
    void Flush();

    char m_face[160] = {};
    std::uint32_t m_style = 0;
    IDirect3DTexture9* m_texture = nullptr;
    std::uint32_t m_textureWidth = 0, m_textureHeight = 0;
    float m_scale = 1.0f;
    GlyphRect m_glyphs[kGlyphCount] = {};
    IDirect3DStateBlock9* m_drawStateBlock = nullptr;
    IDirect3DStateBlock9* m_savedStateBlock = nullptr;
    C_Sprite2D* m_tooltipBox = nullptr;

    CRandomizer m_random;
    std::vector<Vertex> m_vertices;
    int m_lastDrawCalls = 0;
};
