// Text fonts: S3D::TextFont wraps one device font of a face, a height and a style;
// S3D::TextFontManager shares them by (face, height, style) and offers the text calls of the
// interface and the debug overlays: a line at a position with an optional drop shadow, text in a
// rectangle, and the width, height and rectangle a text takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceObject.h"
#include "Platform/D3D9/Device.h"
#include "Platform/Text/D3DXFont.h"

namespace S3D {

enum : std::uint32_t { TEXTFONT_BOLD = 1, TEXTFONT_ITALIC = 2 };

class TextFont : public CMMObject {
public:
    TextFont(const char* face, std::int32_t height, std::uint32_t style);
    ~TextFont() override;

    void OnLostDevice();
    void OnResetDevice();
    const TEXTMETRICA& GetTextMetrics();

    const std::string& GetFace() const { return m_face; }
    std::int32_t GetHeight() const { return m_height; }
    std::uint32_t GetStyle() const { return m_style; }
    ID3DXFont* GetD3DXFont() const { return m_font; }

private:
    friend class TextFontManager;
    TEXTMETRICA m_metrics{};
    std::string m_face;
    std::int32_t m_height = 0;
    std::uint32_t m_style = 0;
    ID3DXFont* m_font = nullptr;
};

class TextFontManager {
public:
    // Every drawing call adds these to the caller's format.
    static constexpr DWORD kDrawFlags = DT_NOCLIP | DT_WORDBREAK;  // 0x110

    static TextFontManager* GetInstance();

    // None when the device font cannot be made (nothing is cached then).
    TRefPtr<TextFont> GetFont(IDirect3DDevice9* device, const char* face, std::int32_t height, std::uint32_t style);

    // Without a font: "Tahoma" at height 10. With shadow, a black copy at height / 10 down and right.
    void DrawText(IDirect3DDevice9* device, const char* text, float x, float y, D3DCOLOR colour, TextFont* font,
                  DWORD format = 0, bool shadow = false);
    void DrawTextW(IDirect3DDevice9* device, const WCHAR* text, float x, float y, D3DCOLOR colour, TextFont* font,
                   DWORD format);
    void DrawTextInRect(IDirect3DDevice9* device, int left, int top, int right, int bottom, const char* text,
                        D3DCOLOR colour, TextFont* font, DWORD format);
    void DrawTextCentered(IDirect3DDevice9* device, int left, int top, int right, int bottom, const char* text,
                          D3DCOLOR colour, TextFont* font, bool vertical);
    // A trailing blank is measured as '-'; the empty text gives -3; 0 without a font.
    std::int32_t GetTextWidth(IDirect3DDevice9* device, const char* text, float x, float y, TextFont* font);
    void GetTextExtent(IDirect3DDevice9* device, const char* text, float x, float y, TextFont* font, RECT* out,
                       DWORD format);
    void GetTextExtentW(IDirect3DDevice9* device, const WCHAR* text, float x, float y, TextFont* font, RECT* out,
                        DWORD format);
    // The rectangle of the text measured from (0, 0) with no format; empty without a font or text.
    RECT GetTextExtent(IDirect3DDevice9* device, const char* text, TextFont* font);
    std::int32_t GetTextHeight(IDirect3DDevice9* device, const char* text, TextFont* font);
    void SetDrawRect(const RECT& rect) { m_drawRect = rect; }
    // The drawing box of the interface's text boxes (the next draws start from it).
    void SetTextBox(int left, int top, int right, int bottom) { m_drawRect = RECT{left, top, right, bottom}; }
    const RECT& GetDrawRect() const { return m_drawRect; }

    int OnLostDevice();
    int OnResetDevice();
    void Clear();
    std::size_t GetFontCount() const { return m_fonts.size(); }

private:
    TextFontManager();
    ~TextFontManager();
    TextFontManager(const TextFontManager&) = delete;
    TextFontManager& operator=(const TextFontManager&) = delete;

    std::vector<TRefPtr<TextFont>> m_fonts;
    RECT m_drawRect{0, 0, 256, 128};
};

}  // namespace S3D
