/*
 * Keeps one device font for each face, height and style asked for, and draws or measures text
 * through it. DrawText and DrawTextW fall back to a cached font when given none, while the
 * rectangle and measuring calls return early without one. The position and rectangle calls share
 * m_drawRect: drawing overwrites it, and the out-parameter extent calls start from what it last
 * held, so their result can depend on earlier calls. On a device reset the manager passes the two
 * notices on to its cached fonts, the lost one before the reset and the other after it.
 */
#include "Engine/Render/TextFont.h"

#include <cstring>

#include "Engine/Render/FontManager.h"

namespace S3D {

TextFont::TextFont(const char* face, std::int32_t height, std::uint32_t style)
    : m_face(face ? face : ""), m_height(height), m_style(style) {}

TextFont::~TextFont() {
    if (m_font) {
        m_font->OnLostDevice();
        m_font->Release();
    }
}

void TextFont::OnLostDevice() {
    if (m_font) m_font->OnLostDevice();
}

void TextFont::OnResetDevice() {
    if (m_font) m_font->OnResetDevice();
}

// The metrics are read again on each call into one member, so the returned reference shows the
// latest reading. Without a device font they stay as they were, zeros at first.
const TEXTMETRICA& TextFont::GetTextMetrics() {
    if (m_font) m_font->GetTextMetricsA(&m_metrics);
    return m_metrics;
}

TextFontManager* TextFontManager::GetInstance() {
    static TextFontManager instance;
    return &instance;
}

TextFontManager::TextFontManager() { RouteFontMessagesToLog(); }

TextFontManager::~TextFontManager() { Clear(); }

// The device is not part of the key, so a hit returns the font made on whichever device was first
// asked. The face is compared byte for byte, so "Arial" and "arial" make two entries.
TRefPtr<TextFont> TextFontManager::GetFont(IDirect3DDevice9* device, const char* face, std::int32_t height,
                                           std::uint32_t style) {
    // Looked up every frame by the screens that draw text: no allocation on a hit.
    const char* name = face ? face : "";
    for (const TRefPtr<TextFont>& font : m_fonts)
        if (font->m_height == height && font->m_style == style && font->m_face == name) return font;
    // The font enters m_fonts only after the device has made it; on failure this reference goes
    // out of scope and the next call tries again.
    TRefPtr<TextFont> font(new TextFont(name, height, style));
    if (FAILED(D3DXCreateFontA(device, height, 0, (style & TEXTFONT_BOLD) ? FW_BOLD : FW_NORMAL, 0,
                               (style & TEXTFONT_ITALIC) ? TRUE : FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, 0, name, &font->m_font)))
        return nullptr;
    m_fonts.push_back(font);
    return font;
}

// The device serves only to find the fallback font; a given font draws on the device it was
// created with.
void TextFontManager::DrawText(IDirect3DDevice9* device, const char* text, float x, float y, D3DCOLOR colour,
                               TextFont* font, DWORD format, bool shadow) {
    TRefPtr<TextFont> use = font ? TRefPtr<TextFont>(font) : GetFont(device, "Tahoma", 10, 0);
    const int left = int(x), top = int(y);
    // The box is set before the text is checked, so an empty text moves it too. Its width of 1024
    // is where DT_WORDBREAK wraps; nothing is cut at its edges because of DT_NOCLIP.
    m_drawRect = RECT{left, top, left + 1024, top + 512};
    if (!text || !*text || !use || !use->m_font) return;
    if (shadow) {
        // A negative (character) height gives the same offset as its cell height would.
        const std::int32_t h = use->m_height < 0 ? -use->m_height : use->m_height;
        // Height 20 gives an offset of 2, so text at x = 100 has its shadow at 102. The offset is
        // added before truncation: height 10 at x = 10.5 gives 11, against 10 for the text.
        const float o = float(h) * 0.1f;
        const int sx = int(x + o), sy = int(y + o);
        RECT shadowRect{sx, sy, sx + 1024, sy + 512};
        // Only the alpha of the colour is kept, so the shadow fades together with the text. It is
        // drawn first so that the text lies over it.
        use->m_font->DrawTextA(nullptr, text, -1, &shadowRect, format | kDrawFlags, colour & 0xFF000000u);
    }
    use->m_font->DrawTextA(nullptr, text, -1, &m_drawRect, format | kDrawFlags, colour);
}

void TextFontManager::DrawTextW(IDirect3DDevice9* device, const WCHAR* text, float x, float y, D3DCOLOR colour,
                                TextFont* font, DWORD format) {
    TRefPtr<TextFont> use = font ? TRefPtr<TextFont>(font) : GetFont(device, "Tahoma", 10, 0);
    const int left = int(x), top = int(y);
    m_drawRect = RECT{left, top, left + 1024, top + 512};
    if (!text || !*text || !use || !use->m_font) return;
    use->m_font->DrawTextW(nullptr, text, -1, &m_drawRect, format | kDrawFlags, colour);
}

void TextFontManager::DrawTextInRect(IDirect3DDevice9*, int left, int top, int right, int bottom, const char* text,
                                     D3DCOLOR colour, TextFont* font, DWORD format) {
    if (!font) return;
    TRefPtr<TextFont> use(font);
    m_drawRect = RECT{left, top, right, bottom};
    if (!text || !*text || !use->m_font) return;
    use->m_font->DrawTextA(nullptr, text, -1, &m_drawRect, format | kDrawFlags, colour);
}

void TextFontManager::DrawTextCentered(IDirect3DDevice9* device, int left, int top, int right, int bottom,
                                       const char* text, D3DCOLOR colour, TextFont* font, bool vertical) {
    DrawTextInRect(device, left, top, right, bottom, text, colour, font,
                   DT_CENTER | DT_WORDBREAK | DT_NOCLIP | (vertical ? DWORD(DT_VCENTER) : DWORD(0)));
}

// Measured in a local rectangle, which leaves m_drawRect alone. Only the last blank is replaced,
// and 3 is taken off whatever comes out: a measured 50 returns 47.
std::int32_t TextFontManager::GetTextWidth(IDirect3DDevice9*, const char* text, float, float, TextFont* font) {
    if (!font) return 0;
    TRefPtr<TextFont> use(font);
    std::string copy = text ? text : "";
    if (!copy.empty() && copy.back() == ' ') copy.back() = '-';  // so that the blank is measured
    RECT rect{0, 0, 0, 0};
    if (!copy.empty() && use->m_font) use->m_font->DrawTextA(nullptr, copy.c_str(), -1, &rect, DT_CALCRECT, 0);
    return rect.right - rect.left - 3;
}

// Right and bottom are not set here. With DT_WORDBREAK in the format, the right edge left by an
// earlier call decides the wrap width, so set the box first when that matters.
void TextFontManager::GetTextExtent(IDirect3DDevice9*, const char* text, float x, float y, TextFont* font, RECT* out,
                                    DWORD format) {
    if (!font) return;
    TRefPtr<TextFont> use(font);
    m_drawRect.left = int(x);
    m_drawRect.top = int(y);
    if (text && *text && use->m_font) {
        // DT_CALCRECT adjusts the rectangle and draws nothing. kDrawFlags is not added here, so
        // the text wraps only if the caller's format asks for it.
        use->m_font->DrawTextA(nullptr, text, -1, &m_drawRect, format | DT_CALCRECT, 0);
    } else if (!text || !*text) {
        m_drawRect.right = m_drawRect.left;
        m_drawRect.bottom = m_drawRect.top;
    }
    if (out) *out = m_drawRect;
}

void TextFontManager::GetTextExtentW(IDirect3DDevice9*, const WCHAR* text, float x, float y, TextFont* font,
                                     RECT* out, DWORD format) {
    if (!font) return;
    TRefPtr<TextFont> use(font);
    m_drawRect.left = int(x);
    m_drawRect.top = int(y);
    const bool empty = !text || text[0] == 0;
    if (!empty && use->m_font) {
        use->m_font->DrawTextW(nullptr, text, -1, &m_drawRect, format | DT_CALCRECT, 0);
    } else if (empty) {
        m_drawRect.right = m_drawRect.left;
        m_drawRect.bottom = m_drawRect.top;
    }
    if (out) *out = m_drawRect;
}

// Goes through the shared box, so this call also moves m_drawRect to the origin.
RECT TextFontManager::GetTextExtent(IDirect3DDevice9* device, const char* text, TextFont* font) {
    RECT out{0, 0, 0, 0};
    if (!font) return out;
    GetTextExtent(device, text, 0.0f, 0.0f, font, &out, 0);
    return out;
}

std::int32_t TextFontManager::GetTextHeight(IDirect3DDevice9*, const char* text, TextFont* font) {
    if (!font) return 0;
    TRefPtr<TextFont> use(font);
    if (!text || !*text || !use->m_font) return 0;
    RECT rect{0, 0, 0, 0};
    use->m_font->DrawTextA(nullptr, text, -1, &rect, DT_CALCRECT, 0);
    return rect.bottom - rect.top;
}

// Must run before the device is reset, since a D3DX font holds device resources that would make
// the reset fail.
int TextFontManager::OnLostDevice() {
    for (const TRefPtr<TextFont>& font : m_fonts) font->OnLostDevice();
    return 0;
}

int TextFontManager::OnResetDevice() {
    for (const TRefPtr<TextFont>& font : m_fonts) font->OnResetDevice();
    return 0;
}

// Drops only the cache's references. A font still held elsewhere lives on, but the device notices
// above no longer reach it.
void TextFontManager::Clear() { m_fonts.clear(); }

}  // namespace S3D
