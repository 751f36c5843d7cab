/*
 * Draws and measures single-byte text on a Direct3D 9 device, using glyph bitmaps rendered by a
 * ScaledFont. Both text entry points end in Draw, which has Layout cut the text into lines and
 * then walks the bytes of each line. Place copies a glyph into the texture at its first use, and
 * Draw queues a clipped quad for it. Flush sends the queue to the device at the end of the text,
 * or earlier when the texture is full. The state block that Draw captures and applies again has to
 * be dropped through OnLostDevice before a device reset.
 */
#include "Platform/Text/D3DXFont.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Text/FontFace.h"
#include "Platform/Win32/CodePage.h"

namespace {

// The member order is fixed by kFontFvf: position with rhw, diffuse colour, one pair of texture
// coordinates, 28 bytes together. XYZRHW positions are already screen pixels, so no transform is
// applied to them.
struct FontVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kFontFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// start and count are byte positions in the laid-out text. width is in pixels and can leave out
// blanks that count still includes.
struct Line {
    std::size_t start = 0, count = 0;
    int width = 0;
};

// The edges of a glyph's rectangle in the texture, as fractions of its side. They mean nothing
// until present is set.
struct AtlasSlot {
    bool present = false;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Goes by way of UTF-8 because that is what the code page conversion takes. A negative count reads
// up to the zero; otherwise exactly count units are read, zeros included.
std::string Utf16ToCodePage(const WCHAR* text, INT count) {
    std::string utf8;
    for (INT i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
        std::uint32_t cp = text[i];
        // A surrogate pair makes one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // U+1F600. With a negative count, text[i + 1] is at worst the terminating zero, which is
        // no low surrogate.
        if (cp >= 0xD800 && cp < 0xDC00 && (count < 0 || i + 1 < count) && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (std::uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            utf8.push_back(char(cp));
        } else if (cp < 0x800) {
            // The shift binds before the or: U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
            utf8.push_back(char(0xC0 | cp >> 6));
            utf8.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC gives E2 82 AC.
            utf8.push_back(char(0xE0 | cp >> 12));
            utf8.push_back(char(0x80 | (cp >> 6 & 0x3F)));
            utf8.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            utf8.push_back(char(0xF0 | cp >> 18));
            utf8.push_back(char(0x80 | (cp >> 12 & 0x3F)));
            utf8.push_back(char(0x80 | (cp >> 6 & 0x3F)));
            utf8.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return Platform::Utf8ToWindows1252(utf8);
}

class Font final : public ID3DXFont {
public:
    Font(IDirect3DDevice9* device, std::shared_ptr<Platform::ScaledFont> font) : m_device(device), m_font(std::move(font)) {
        m_device->AddRef();
        const int h = m_font->Metrics().height;
        // The side of the glyph texture follows the cell height: 16 takes 256, 17 to 40 take 512,
        // taller cells 1024. The texture itself is made by Place with the first glyph.
        m_atlasSize = h <= 16 ? 256 : h <= 40 ? 512 : 1024;
    }
    ~Font() override {
        OnLostDevice();
        if (m_texture) m_texture->Release();
        m_device->Release();
    }

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // The count is copied first, since m_refs is gone once the object is deleted.
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override {
        if (!device) return D3DERR_INVALIDCALL;
        // The caller gets a reference of its own and has to release it.
        m_device->AddRef();
        *device = m_device;
        return D3D_OK;
    }
    BOOL GetTextMetricsA(TEXTMETRICA* metrics) override;
    INT DrawTextA(ID3DXSprite*, const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR colour) override {
        if (!text) return 0;
        const std::size_t n = count < 0 ? std::strlen(text) : std::size_t(count);
        return Draw(std::string(text, n), rect, format, colour);
    }
    INT DrawTextW(ID3DXSprite*, const WCHAR* text, INT count, RECT* rect, DWORD format, D3DCOLOR colour) override {
        if (!text) return 0;
        return Draw(Utf16ToCodePage(text, count), rect, format, colour);
    }
    // Direct3D 9 refuses a reset while a state block exists. The texture is in the managed pool
    // and may stay. Draw makes a new block when m_saved is null, which leaves OnResetDevice
    // nothing to do.
    HRESULT OnLostDevice() override {
        if (m_saved) m_saved->Release();
        m_saved = nullptr;
        return D3D_OK;
    }
    HRESULT OnResetDevice() override { return D3D_OK; }
    UINT GetLastDrawCalls() override { return m_lastDrawCalls; }

private:
    std::vector<Line> Layout(const std::string& text, DWORD format, int maxWidth);
    INT Draw(const std::string& text, RECT* rect, DWORD format, D3DCOLOR colour);
    bool Place(unsigned char byte);
    void Flush();
    void SetDrawStates();

    ULONG m_refs = 1;
    IDirect3DDevice9* m_device;
    std::shared_ptr<Platform::ScaledFont> m_font;
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DStateBlock9* m_saved = nullptr;
    int m_atlasSize = 256;
    // The next free texel in the current row, and the tallest glyph of that row. Starting at 1
    // leaves a texel free along the top and left edges.
    int m_penX = 1, m_penY = 1, m_rowHeight = 0;
    std::array<AtlasSlot, 256> m_slots{};
    // Quads waiting to be drawn. They refer to places in the texture, so they must be flushed
    // before those places are given to other glyphs.
    std::vector<FontVertex> m_vertices;
    UINT m_lastDrawCalls = 0;
};

BOOL Font::GetTextMetricsA(TEXTMETRICA* metrics) {
    if (!metrics) return FALSE;
    *metrics = Platform::ToTextMetrics(m_font->Metrics());
    return TRUE;
}

// Lines as DrawText breaks them: at line feeds unless single-line, and with DT_WORDBREAK between
// words that would pass the right edge (a single word wider than the rectangle stays whole).
std::vector<Line> Font::Layout(const std::string& text, DWORD format, int maxWidth) {
    // An empty text still gives one line with count 0, and a closing line feed adds an empty last
    // line: "a\n" gives two.
    std::vector<Line> lines;
    const bool single = (format & DT_SINGLELINE) != 0;
    const bool wrap = (format & DT_WORDBREAK) != 0 && !single;
    std::size_t pos = 0;
    const std::size_t size = text.size();
    const auto advance = [&](std::size_t i) { return m_font->Advance(static_cast<unsigned char>(text[i])); };
    while (true) {
        std::size_t end = single ? size : text.find('\n', pos);
        if (end == std::string::npos) end = size;
        std::size_t paragraphEnd = end;
        if (!single && paragraphEnd > pos && text[paragraphEnd - 1] == '\r') --paragraphEnd;
        std::size_t start = pos;
        do {
            std::size_t lineEnd = paragraphEnd, next = paragraphEnd;
            int width = 0;
            if (wrap) {
                std::size_t lastBreak = std::string::npos;
                // With 10 pixels a byte and maxWidth 45, "aa bb" reaches 40 after the first b; the
                // second would make 50, so the line ends at the blank (count 2, width 20) and the
                // next starts at byte 3.
                for (std::size_t i = start; i < paragraphEnd; ++i) {
                    const bool blank = text[i] == ' ';
                    if (blank) lastBreak = i;
                    const int a = advance(i);
                    // A blank is not itself a reason to break, so blanks may run past the edge.
                    // Without a blank since start there is nowhere to break and the word goes on.
                    if (!blank && width + a > maxWidth && lastBreak != std::string::npos && lastBreak >= start &&
                        i > start) {
                        lineEnd = lastBreak;
                        // next passes at least the blank at lastBreak, so start moves forward in
                        // each round and the loop ends.
                        next = lastBreak;
                        while (next < paragraphEnd && text[next] == ' ') ++next;
                        break;
                    }
                    width += a;
                }
            }
            Line line{start, lineEnd - start, 0};
            // lastBreak is the last blank of a run, so "aa  bb" breaks with one blank still in
            // count. Leaving it out of width keeps centred and right-aligned lines in place.
            std::size_t measured = line.count;
            if (wrap && next != paragraphEnd)  // blanks at a break take no room
                while (measured > 0 && text[start + measured - 1] == ' ') --measured;
            for (std::size_t i = 0; i < measured; ++i) line.width += advance(start + i);
            lines.push_back(line);
            start = next;
        } while (start < paragraphEnd);
        if (end >= size) break;
        pos = end + 1;
    }
    return lines;
}

// Makes sure the glyph is in the texture and its slot filled. False means no room, no texture, a
// failed lock or a glyph too large; the slot then stays unset, and Draw restarts the texture and
// tries once more.
bool Font::Place(unsigned char byte) {
    AtlasSlot& slot = m_slots[byte];
    if (slot.present) return true;
    const Platform::GlyphBitmap& g = m_font->Glyph(byte);
    if (!m_texture) {
        if (FAILED(m_device->CreateTexture(UINT(m_atlasSize), UINT(m_atlasSize), 1, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, &m_texture, nullptr)))
            return false;
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(m_texture->LockRect(0, &locked, nullptr, 0))) {
            // A new texture has no defined content, so it is cleared to transparent, row by row
            // because Pitch may exceed the row's own bytes.
            for (int row = 0; row < m_atlasSize; ++row)
                std::memset(static_cast<BYTE*>(locked.pBits) + std::ptrdiff_t(row) * locked.Pitch, 0,
                            std::size_t(m_atlasSize) * 4);
            m_texture->UnlockRect(0);
        }
    }
    // Such a glyph would not fit an empty texture either: with side 256 the limit is 254, a texel
    // being kept free on both sides.
    if (g.width > m_atlasSize - 2 || g.rows > m_atlasSize - 2) return false;
    // At side 256, pen 240 and width 20 give 261, so a new row begins below the tallest glyph of
    // this one.
    if (m_penX + g.width + 1 > m_atlasSize) {
        m_penX = 1;
        m_penY += m_rowHeight + 1;
        m_rowHeight = 0;
    }
    if (m_penY + g.rows + 1 > m_atlasSize) return false;
    if (g.width > 0 && g.rows > 0) {
        RECT area{m_penX, m_penY, m_penX + g.width, m_penY + g.rows};
        D3DLOCKED_RECT locked{};
        if (FAILED(m_texture->LockRect(0, &locked, &area, 0))) return false;
        for (int row = 0; row < g.rows; ++row) {
            // The lock covers just the glyph's area, so pBits points at its top left texel.
            // Coverage goes into alpha and the colour stays white, so that the vertex colour tints
            // it: coverage 0x80 becomes 80FFFFFF.
            auto* out = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + std::ptrdiff_t(row) * locked.Pitch);
            for (int col = 0; col < g.width; ++col)
                out[col] = DWORD(g.coverage[std::size_t(row) * std::size_t(g.width) + std::size_t(col)]) << 24 | 0xFFFFFFu;
        }
        m_texture->UnlockRect(0);
    }
    const float s = float(m_atlasSize);
    slot = AtlasSlot{true, float(m_penX) / s, float(m_penY) / s, float(m_penX + g.width) / s, float(m_penY + g.rows) / s};
    m_penX += g.width + 1;
    m_rowHeight = std::max(m_rowHeight, g.rows);
    return true;
}

// The call has consumed the vertices when it returns, so the queue can be emptied at once. It is
// emptied after a failed call too, which is not counted.
void Font::Flush() {
    if (m_vertices.empty()) return;
    if (SUCCEEDED(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(m_vertices.size() / 3), m_vertices.data(),
                                            sizeof(FontVertex))))
        ++m_lastDrawCalls;
    m_vertices.clear();
}

// Sets up fixed-function drawing of blended, untested quads. It must run after Place, because
// m_texture is null until the first glyph has been placed.
void Font::SetDrawStates() {
    IDirect3DDevice9* d = m_device;
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
    d->SetFVF(kFontFvf);
    d->SetTexture(0, m_texture);
    d->SetTexture(1, nullptr);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // Texture times vertex colour: the white texels pass the colour through, and coverage scales
    // its alpha. Disabling stage 1 ends the chain there.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Glyphs are drawn one texel to a pixel, so point sampling reproduces the coverage exactly.
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

INT Font::Draw(const std::string& text, RECT* rect, DWORD format, D3DCOLOR colour) {
    m_lastDrawCalls = 0;
    if (!rect) return 0;
    const std::vector<Line> lines = Layout(text, format, int(rect->right - rect->left));
    const int lineHeight = m_font->Metrics().height;
    const int total = lineHeight * int(lines.size());
    // Layout reports one line even here, but an empty text has height 0 and its measured rectangle
    // collapses to the top left corner.
    if (text.empty()) {
        if (format & DT_CALCRECT) rect->right = rect->left, rect->bottom = rect->top;
        return 0;
    }
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        // Wrapped text keeps the given right edge unless a single word passes it: in a rectangle
        // 100 wide, lines of 80 leave 100 and a word of 120 widens it to 120. Without wrapping the
        // edge follows the widest line.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || widest > rect->right - rect->left)
            rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    // The block of lines moves as a whole: 40 pixels of text in a height of 100 start 30 below the
    // top. Text taller than the rectangle starts above it and is clipped unless DT_NOCLIP is set.
    if (format & DT_VCENTER)
        top = rect->top + (rect->bottom - rect->top - total) / 2;
    else if (format & DT_BOTTOM)
        top = rect->bottom - total;
    const bool clip = (format & DT_NOCLIP) == 0;
    const float clipL = float(rect->left), clipT = float(rect->top), clipR = float(rect->right),
                clipB = float(rect->bottom);

    // The block is made once and captured anew for each text, so it holds the states as they are
    // now.
    if (!m_saved && FAILED(m_device->CreateStateBlock(D3DSBT_ALL, &m_saved))) m_saved = nullptr;
    if (m_saved) m_saved->Capture();
    bool statesSet = false;
    const int ascent = m_font->Metrics().ascent;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        // Glyph tops are measured up from the baseline: top 10, line height 16 and ascent 13 put
        // the second line's baseline at 39.
        const int baseline = top + int(li) * lineHeight + ascent;
        for (std::size_t i = 0; i < line.count; ++i) {
            const auto byte = static_cast<unsigned char>(text[line.start + i]);
            const Platform::GlyphBitmap& g = m_font->Glyph(byte);
            if (g.width > 0 && g.rows > 0) {
                if (!Place(byte)) {
                    // The glyph texture is full: draw what uses it, then start it again.
                    Flush();
                    // The slots are forgotten after the flush, since the new glyphs overwrite
                    // texels that the queued quads were still using.
                    m_slots = {};
                    m_penX = m_penY = 1;
                    m_rowHeight = 0;
                    if (!Place(byte)) {
                        x += g.advance;
                        continue;
                    }
                }
                // States are touched only once a glyph is really there, so blank text leaves the
                // device as it was.
                if (!statesSet) {
                    SetDrawStates();
                    statesSet = true;
                }
                const AtlasSlot& s = m_slots[byte];
                // Texel centres on pixel centres.
                float l = float(x + g.left) - 0.5f, t = float(baseline - g.top) - 0.5f;
                float r = l + float(g.width), b = t + float(g.rows);
                float u0 = s.u0, v0 = s.v0, u1 = s.u1, v1 = s.v1;
                bool visible = true;
                if (clip) {
                    const float w = r - l, h = b - t;
                    // Texture coordinates are cut in the same proportion as the quad: a glyph from
                    // 98 to 108 clipped at 100 loses 2/10 of its u range.
                    if (l < clipL) u0 += (u1 - u0) * (clipL - l) / w, l = clipL;
                    if (t < clipT) v0 += (v1 - v0) * (clipT - t) / h, t = clipT;
                    // Uses the slot's full range because u0 may have moved already, while w is
                    // still the uncut width.
                    if (r > clipR) u1 -= (s.u1 - s.u0) * (r - clipR) / w, r = clipR;
                    if (b > clipB) v1 -= (s.v1 - s.v0) * (b - clipB) / h, b = clipB;
                    visible = l < r && t < b;
                }
                if (visible) {
                    const FontVertex q[4] = {{l, t, 0.0f, 1.0f, colour, u0, v0},
                                             {r, t, 0.0f, 1.0f, colour, u1, v0},
                                             {r, b, 0.0f, 1.0f, colour, u1, v1},
                                             {l, b, 0.0f, 1.0f, colour, u0, v1}};
                    for (int k : {0, 1, 2, 0, 2, 3}) m_vertices.push_back(q[k]);
                }
            }
            x += g.advance;
        }
    }
    if (statesSet) {
        m_device->SetTexture(0, m_texture);
        Flush();
    }
    if (m_saved) m_saved->Apply();
    return total;
}

}  // namespace

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT, UINT weight, UINT, BOOL italic, DWORD, DWORD,
                        DWORD, DWORD, const char* face, ID3DXFont** font) {
    // The result is cleared before the other checks, so a failed call leaves null behind. On
    // success the new font carries one reference, which belongs to the caller.
    if (!font) return D3DERR_INVALIDCALL;
    *font = nullptr;
    if (!device || !face) return D3DERR_INVALIDCALL;
    std::shared_ptr<Platform::ScaledFont> scaled =
        Platform::ScaledFont::Create(face, height, weight == 0 ? FW_NORMAL : int(weight), italic != 0);
    if (!scaled) return E_FAIL;
    *font = new Font(device, std::move(scaled));
    return D3D_OK;
}
