/*
 * Rasterises a Windows font into one texture with GDI and draws text from it as textured quads.
 * Create must succeed first: it fills the glyph rectangles, the texture and two state blocks that
 * the drawing methods rely on. Each draw call runs BeginDraw, which saves the device states and
 * sets its own, then AddQuad per glyph, then EndDraw, which flushes the batch and restores the
 * states. DrawText works in screen fractions with shadows and '^' colour escapes, DrawTextPixels
 * in plain pixels.
 */
#include "Engine/Render/GlyphFont.h"

#include <algorithm>
#include <cstring>

#include "Comun/DataFile.h"
#include "Engine/Render/FontManager.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Platform/Text/Gdi.h"
#include "Services/Log.h"

namespace {

// Six vertices per quad, so a batch holds 512 whole quads, or 256 glyphs with their shadows.
constexpr std::size_t kBatchVertices = 6 * 512;
constexpr int kTooltipPackSlot = 36;
const char* const kTooltipTexture = "MAN\\Textures\\Interface\\Screen Interface\\Window\\caja_tooltip.dds";

// RecordStateBlocks records this list for both blocks, so any state added here is also saved and
// restored around text. A state changed elsewhere during drawing but absent from this list would
// leak to the caller.
void SetDrawStates(IDirect3DDevice9* d, IDirect3DTexture9* texture) {
    d->SetTexture(0, texture);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Pixels whose final alpha is below 8 of 255 are dropped, which covers the empty area around
    // each glyph.
    d->SetRenderState(D3DRS_ALPHAREF, 8);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    d->SetRenderState(D3DRS_CLIPPING, TRUE);
    d->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    for (DWORD stage = 1; stage <= 3; ++stage) {
        d->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

template <class T>
void ReleaseInterface(T*& object) {
    if (object) object->Release();
    // Clearing the pointer lets Release run again, from Create or the destructor, without
    // releasing twice.
    object = nullptr;
}

}  // namespace

// AddQuad flushes before this reserve is exceeded and clearing keeps the storage, so drawing text
// does not reallocate.
C_GlyphFont::C_GlyphFont() : m_random(0x9E3779B9u, 0x7F4A7C15u, 0x2545F491u) { m_vertices.reserve(kBatchVertices); }

C_GlyphFont::~C_GlyphFont() { Release(); }

void C_GlyphFont::Release() {
    ReleaseInterface(m_texture);
    ReleaseInterface(m_drawStateBlock);
    ReleaseInterface(m_savedStateBlock);
    std::memset(m_face, 0, sizeof m_face);
    delete m_tooltipBox;
    m_tooltipBox = nullptr;
}

// Drops the previous font first, so a failed call leaves no usable font rather than the old one.
// The glyphs are drawn into a memory bitmap, their coverage is copied to the texture, then the
// state blocks are recorded. The tooltip box comes last and is optional: without it the result is
// still true.
bool C_GlyphFont::Create(const char* face, int pointSize, std::uint32_t style) {
    Release();
    C_Video* video = C_Video::GetInstancePtr();
    IDirect3DDevice9* device = video->GetDevice();
    if (!device || !face) return false;
    RouteFontMessagesToLog();

    m_scale = 1.0f;
    // For example, 12 points ask for 256 texels a side, 15 for 512 and 41 for 1024.
    const std::uint32_t requested = pointSize >= 41 ? 1024u : pointSize >= 15 ? 512u : 256u;
    std::uint32_t size = requested;
    D3DCAPS9 caps{};
    if (SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.MaxTextureWidth > 0 && caps.MaxTextureWidth < size) {
        // A smaller texture holds smaller glyphs; drawing at rasterised size divides by the scale.
        size = caps.MaxTextureWidth;
        m_scale = float(size) / float(requested);
    }
    if (!video->CreateTexture(size, size, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &m_texture)) {
        m_texture = nullptr;
        return false;
    }
    m_textureWidth = m_textureHeight = size;

    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = LONG(size);
    // The negative height makes the bitmap top-down, so its row 0 is the texture's top row.
    info.bmiHeader.biHeight = -LONG(size);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SetMapMode(dc, MM_TEXT);
    if (!bitmap) {
        DeleteDC(dc);
        ReleaseInterface(m_texture);
        return false;
    }
    SelectObject(dc, bitmap);
    // White on black makes every colour channel equal to the glyph's coverage; the copy below
    // reads the lowest byte as alpha.
    SetTextColor(dc, 0xFFFFFF);
    SetBkColor(dc, 0x000000);
    SetTextAlign(dc, TA_LEFT);

    // Rows that would pass the bottom of the texture are not cut off: the glyphs are rasterised
    // smaller until all 224 fit (drawing scales them to the asked height anyway).
    float rasterScale = m_scale;
    for (int attempt = 0;; ++attempt) {
        // A negative height asks GDI for the character height, not the cell height. At 96 dots per
        // inch, 12 points at scale 1 give -16; at 0.9 the 86.4 is cut to 86 and the result is -14.
        const int height = -MulDiv(pointSize, int(float(GetDeviceCaps(dc, LOGPIXELSY)) * rasterScale), 72);
        HFONT font = CreateFontA(height, 0, 0, 0, (style & GLYPHFONT_BOLD) ? FW_BOLD : FW_NORMAL,
                                 (style & GLYPHFONT_ITALIC) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, face);
        if (!font) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_GlyphFont::Create", "No se pudo crear la fuente %s", face);
            DeleteDC(dc);
            DeleteObject(bitmap);
            ReleaseInterface(m_texture);
            return false;
        }
        HGDIOBJ previous = SelectObject(dc, font);
        // Every attempt starts from a blank bitmap, or the larger glyphs of the last one would
        // show between the new ones.
        std::memset(bits, 0, std::size_t(size) * size * 4);
        int x = 0, y = 0;
        bool fits = true;
        for (int c = kFirstChar; c < kFirstChar + kGlyphCount && fits; ++c) {
            const char ch = char(c);
            SIZE extent{};
            GetTextExtentPoint32A(dc, &ch, 1, &extent);
            // Glyphs are packed left to right with one free texel between them, which keeps linear
            // filtering from picking up a neighbour. In a 256 texture, a glyph 8 wide at x 250
            // needs 259, so it starts the next row.
            if (x + extent.cx + 1 > int(size)) {
                y += extent.cy + 1;
                x = 0;
            }
            if (y + extent.cy > int(size) || extent.cx + 1 > int(size)) {
                fits = false;
                break;
            }
            ExtTextOutA(dc, x, y, ETO_OPAQUE, nullptr, &ch, 1, nullptr);
            const float s = float(size);
            // Rectangles are kept as fractions of the texture: 8 texels at x 64 of 256 run from
            // 0.25 to 0.28125.
            m_glyphs[c - kFirstChar] = GlyphRect{float(x) / s, float(y) / s, float(x + extent.cx) / s, float(y + extent.cy) / s};
            x += extent.cx + 1;
        }
        // GDI does not delete a font that is still selected, so the earlier one goes back in
        // first.
        SelectObject(dc, previous);
        DeleteObject(font);
        if (fits) break;
        // Gives up after 21 attempts, when the scale has shrunk to about 0.12 of its start, or
        // once the height is down to 1 and cannot get smaller.
        if (attempt == 20 || height == -1) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_GlyphFont::Create", "%s %d: the glyphs do not fit a %u texture", face, pointSize,
                   size);
            DeleteDC(dc);
            DeleteObject(bitmap);
            ReleaseInterface(m_texture);
            return false;
        }
        rasterScale *= 0.9f;
    }
    if (rasterScale != m_scale)
        ZR_LOG(LOG_LEVEL_NORMAL, "C_GlyphFont::Create", "%s %d: glyphs rasterised at %.2f of their size to fit %u texels",
               face, pointSize, double(rasterScale / m_scale), size);
    // Now holds both reductions, the texture limit and the shrinking; DrawTextPixels divides by it
    // to get back to the asked size.
    m_scale = rasterScale;

    D3DLOCKED_RECT locked{};
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) {
        // A blank texture would draw nothing while reporting a usable font.
        ZR_LOG(LOG_LEVEL_ERROR, "C_GlyphFont::Create", "%s %d: the glyph texture cannot be locked", face, pointSize);
        DeleteDC(dc);
        DeleteObject(bitmap);
        ReleaseInterface(m_texture);
        return false;
    }
    {
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (std::uint32_t row = 0; row < size; ++row) {
            // The locked rows may be longer than the texels need, so each row starts from Pitch
            // and not from the width.
            auto* out = reinterpret_cast<std::uint16_t*>(static_cast<BYTE*>(locked.pBits) + std::ptrdiff_t(row) * locked.Pitch);
            for (std::uint32_t col = 0; col < size; ++col) {
                // Coverage is cut to the 4 alpha bits of the format and the colour is full white,
                // so the vertex colour alone tints the glyph. Coverage 0x80 becomes 0x8FFF;
                // anything below 16 becomes 0.
                const std::uint32_t a = (pixels[std::size_t(row) * size + col] & 0xFF) >> 4;
                out[col] = a == 0 ? 0 : std::uint16_t(a << 12 | 0x0FFF);
            }
        }
        m_texture->UnlockRect(0);
    }
    // The bitmap is still selected into the context, so the context has to go first.
    DeleteDC(dc);
    DeleteObject(bitmap);

    // Release zeroed m_face, so the byte that is never copied ends a name that was cut.
    std::strncpy(m_face, face, sizeof m_face - 1);
    m_style = style;
    // Has to come after the texture exists, because the recorded states include it.
    if (!RecordStateBlocks()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_GlyphFont::Create", "The device refused the text state blocks");
        Release();
        return false;
    }

    // The textures' data file is shared, so the open pack is remembered, closed for the tooltip's
    // pack and selected again afterwards. If none was open, it is left closed.
    CDataFile& data = CTexture::GetDataFile();
    const int previous = data.IsOpen() ? data.GetSlot() : -1;
    if (previous >= 0) data.Close();
    data.SelectPack(kTooltipPackSlot);
    TRefPtr<CTexture> box = CTexture::GetTexture(kTooltipTexture, TEXLOAD_MIPMAPS);
    if (box && box->GetD3DTexture()) {
        m_tooltipBox = new C_Sprite2D();
        m_tooltipBox->Init("", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, box, 1, true);
    }
    data.CloseIfOpen();
    if (previous >= 0) data.SelectPack(previous);
    return true;
}

// Both blocks record the same list because a block captures only the states it was recorded with.
// The values first recorded in m_savedStateBlock do not matter: BeginDraw overwrites them with the
// device's current ones. On failure Create releases whatever was made.
bool C_GlyphFont::RecordStateBlocks() {
    IDirect3DDevice9* device = C_Video::GetInstancePtr()->GetDevice();
    for (IDirect3DStateBlock9** block : {&m_drawStateBlock, &m_savedStateBlock}) {
        if (FAILED(device->BeginStateBlock())) return false;
        SetDrawStates(device, m_texture);
        if (FAILED(device->EndStateBlock(block))) {
            *block = nullptr;
            return false;
        }
    }
    return true;
}

// Returns the colour without alpha, which DrawText adds. Characters not listed, '7' among them,
// give white, and '9' gives a new colour each time it is met, so such text changes from draw to
// draw.
std::uint32_t C_GlyphFont::EscapeColour(char c) {
    switch (c) {
    case '0': return 0x000000;
    case '1': return 0xFF0000;
    case '2': return 0x00FF00;
    case '3': return 0xFFFF00;
    case '4': return 0x0000FF;
    case '5': return 0x20F9E3;
    case '6': return 0xEC2DDE;
    case '8': return 0xFAB400;
    case '9': {
        // The font's own generator: text drawing must not move the game's random sequence.
        const std::uint32_t r = m_random.GetRandomInt(0, 255), g = m_random.GetRandomInt(0, 255),
                            b = m_random.GetRandomInt(0, 255);
        return r << 16 | g << 8 | b;
    }
    default: return 0xFFFFFF;
    }
}

// The shaders and the vertex format are set outside the recorded list, so EndDraw does not put
// them back.
void C_GlyphFont::BeginDraw(std::uint32_t flags) {
    C_Video* video = C_Video::GetInstancePtr();
    IDirect3DDevice9* device = video->GetDevice();
    video->SetVertexShader(nullptr);
    video->SetPixelShader(nullptr);
    // Capture must come before Apply, or the text's own states would be saved as the caller's.
    m_savedStateBlock->Capture();
    m_drawStateBlock->Apply();
    video->SetFVF(kFvf);
    // Follows Apply because the block sets point filtering; the saved block covers both filters,
    // so this change is undone too.
    if (flags & GLYPHFONT_LINEAR) {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    m_lastDrawCalls = 0;
}

void C_GlyphFont::EndDraw() {
    // The waiting quads must go out while the text states are still set.
    Flush();
    m_savedStateBlock->Apply();
}

void C_GlyphFont::AddQuad(float left, float top, float right, float bottom, const GlyphRect& g, D3DCOLOR colour) {
    // Flushing before the insert keeps a quad's two triangles in the same draw.
    if (m_vertices.size() + 6 > kBatchVertices) Flush();
    const Vertex tl{left, top, 0.9f, 1.0f, colour, g.left, g.top};
    const Vertex tr{right, top, 0.9f, 1.0f, colour, g.right, g.top};
    const Vertex br{right, bottom, 0.9f, 1.0f, colour, g.right, g.bottom};
    const Vertex bl{left, bottom, 0.9f, 1.0f, colour, g.left, g.bottom};
    m_vertices.insert(m_vertices.end(), {tl, tr, br, tl, br, bl});
}

// The quads of a text go out in one draw, in the order they were added, so every shadow still
// lies under its own glyph and over the glyphs before it.
void C_GlyphFont::Flush() {
    if (m_vertices.empty()) return;
    C_Video::GetInstancePtr()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(m_vertices.size() / 3), m_vertices.data(),
                                               sizeof(Vertex));
    ++m_lastDrawCalls;
    m_vertices.clear();
}

// Adds up each glyph's width-to-height ratio times the height, so the result is in the height's
// unit. A glyph 8 by 16 texels at height 0.05 adds 0.025. The texture is square, so its fractions
// keep the true ratio. Null text gives 0.
float C_GlyphFont::GetTextWidth(const char* text, float height) const {
    float width = 0.0f;
    if (!text) return width;
    for (const char* p = text; *p; ++p) {
        if (*p == '^') {  // escapes take no room
            // A lone '^' at the end finishes the text here and in DrawText alike, so measured and
            // drawn widths agree.
            if (!p[1]) break;
            ++p;
            continue;
        }
        // Without the unsigned cast, bytes from 128 up could turn negative and be skipped as
        // control characters.
        const auto c = static_cast<unsigned char>(*p);
        if (c < kFirstChar) continue;
        const GlyphRect& g = GetGlyph(c);
        const float gh = g.bottom - g.top;
        if (gh > 0.0f) width += (g.right - g.left) / gh * height;
    }
    return width;
}

// Sums rasterised texel widths and gives them as a fraction of the viewport width: 200 texels on
// 800 pixels give 0.25. A '^' and the character after it are counted as ordinary glyphs, unlike in
// GetTextWidth.
float C_GlyphFont::GetTextScreenWidth(const char* text) const {
    const float surface = float(C_Video::GetInstancePtr()->GetViewportWidth());
    if (!text || surface <= 0.0f) return 0.0f;
    float texels = 0.0f;
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < kFirstChar) continue;
        const GlyphRect& g = GetGlyph(c);
        texels += (g.right - g.left) * float(m_textureWidth);
    }
    return texels / surface;
}

bool C_GlyphFont::DrawText(float x, float y, const char* text, float height, D3DCOLOR colour, int align,
                           std::uint32_t flags, std::uint8_t alpha, bool withBox) {
    C_Video* video = C_Video::GetInstancePtr();
    IDirect3DDevice9* device = video->GetDevice();
    // Without text, device or a created font nothing is drawn, yet the result is true, so it does
    // not tell whether text appeared.
    if (!text || !device || !m_texture || !m_drawStateBlock || !m_savedStateBlock) return true;
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    const float surfaceWidth = float(video->GetViewportWidth()), surfaceHeight = float(video->GetViewportHeight());
    // The width comes in units of the height (a vertical fraction); x runs across the width.
    const float toHorizontal = viewport.Width > 0 ? surfaceHeight / float(viewport.Width) : 0.0f;
    // On an 800 by 600 surface a width of 0.1 becomes 0.1 * 600 / 800 = 0.075 of the screen
    // across, which is what the alignment subtracts.
    const float w = GetTextWidth(text, height);
    if (align == GLYPHFONT_ALIGN_RIGHT)
        x -= w * toHorizontal;
    else if (align == GLYPHFONT_ALIGN_CENTER)
        x -= w * toHorizontal / 2.0f;

    if (withBox && m_tooltipBox && surfaceWidth > 0.0f) {
        // The box is a tenth taller than the text and wider by its own height, half of that on
        // each side. With height 0.04 and w 0.2 at 800 by 600, b is 0.044, the box is 0.183 wide
        // and starts 0.0165 left of the text. It is rendered before the text so that it lies
        // underneath.
        const float b = height * 1.1f;
        const float aspect = surfaceHeight / surfaceWidth;
        m_tooltipBox->SetSize((w + b) * aspect, b, SPRITE2D_SIZE_AS_GIVEN);
        m_tooltipBox->SetPosition(x - b / 2.0f * aspect, y);
        m_tooltipBox->Render(nullptr);
    }

    BeginDraw(flags);
    float penX = x * float(viewport.Width);
    const float penY = y * float(viewport.Height);
    const float gh = height * surfaceHeight;
    const D3DCOLOR shadow = D3DCOLOR(alpha) << 24;
    // The caller's colour keeps its own alpha up to the first escape; from there on the alpha
    // parameter applies, as it does to the shadow throughout.
    D3DCOLOR current = colour;
    for (const char* p = text; *p; ++p) {
        if (*p == '^') {
            if (!p[1]) break;
            ++p;
            current = D3DCOLOR(alpha) << 24 | EscapeColour(*p);
            continue;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c < kFirstChar) continue;
        const GlyphRect& g = GetGlyph(c);
        const float glyphHeight = g.bottom - g.top;
        // Guards the division below against a glyph with no height.
        if (glyphHeight <= 0.0f) continue;
        const float gw = (g.right - g.left) / glyphHeight * gh;
        // The black shadow sits one pixel right and down at any text size, and does not widen the
        // pen's step.
        AddQuad(penX + 1.0f, penY + 1.0f, penX + 1.0f + gw, penY + 1.0f + gh, g, shadow);
        AddQuad(penX, penY, penX + gw, penY + gh, g, current);
        penX += gw;
    }
    EndDraw();
    return true;
}

// Draws at the font's created size, with no shadow, alignment or escapes: a '^' appears as a
// glyph. y is the top of the text.
bool C_GlyphFont::DrawTextPixels(float x, float y, const char* text, D3DCOLOR colour, std::uint32_t flags) {
    if (!text || !C_Video::GetInstancePtr()->GetDevice() || !m_texture || !m_drawStateBlock || !m_savedStateBlock)
        return true;
    BeginDraw(flags);
    float penX = x;
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < kFirstChar) continue;
        const GlyphRect& g = GetGlyph(c);
        // Dividing by m_scale undoes the smaller rasterising: 8 texels at scale 0.5 are drawn 16
        // pixels wide.
        const float gw = (g.right - g.left) * float(m_textureWidth) / m_scale;
        const float gh = (g.bottom - g.top) * float(m_textureHeight) / m_scale;
        AddQuad(penX, y, penX + gw, y + gh, g, colour);
        penX += gw;
    }
    EndDraw();
    return true;
}
