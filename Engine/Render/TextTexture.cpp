/*
 * Draws a label with GDI and turns it into a texture, or only measures it. Both constructors copy
 * their arguments, let ChooseSize settle on a point size, then make the font again at that size
 * and measure it for the final sides. CTextTexture goes on to draw white on black into the bitmap
 * shared by its instances and copies the lit pixels in the label's colour. The shared bitmap lives
 * as long as some CTextTexture holds a share, and each user draws over what the previous one left.
 */
#include "Engine/Render/TextTexture.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Comun/FastFile.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/FontManager.h"
#include "Engine/Render/Video.h"
#include "Platform/Text/Gdi.h"
#include "Services/Log.h"

namespace {

constexpr int kSharedSide = 1024;

// One memory context and one 1024 x 1024 bitmap serve every label.
struct SharedCanvas {
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    // Points into the memory of dib, so it is valid only until that bitmap is deleted.
    std::uint32_t* bits = nullptr;
    int users = 0;
};

SharedCanvas& Canvas() {
    static SharedCanvas canvas;
    return canvas;
}

void AcquireCanvas() {
    SharedCanvas& c = Canvas();
    // Only the first user builds the canvas; later ones just raise the count. The count rises even
    // if GDI fails, so each acquire needs its release.
    if (c.users++ > 0) return;
    c.dc = CreateCompatibleDC(nullptr);
    SetMapMode(c.dc, MM_TEXT);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = kSharedSide;
    // A negative height makes the rows run from the top down, so the label's row 0 is at bits and
    // row n at bits + n * 1024.
    info.bmiHeader.biHeight = -kSharedSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    c.dib = CreateDIBSection(c.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    c.bits = static_cast<std::uint32_t*>(bits);
}

void ReleaseCanvas() {
    SharedCanvas& c = Canvas();
    // The zero test keeps an unmatched release from driving the count below zero.
    if (c.users == 0 || --c.users > 0) return;
    DeleteDC(c.dc);
    DeleteObject(c.dib);
    c = SharedCanvas{};
}

int FoundFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM param) {
    ++*reinterpret_cast<int*>(param);
    // A non-zero result lets the enumeration go on, so the caller gets the number of matches and
    // not just the first.
    return 1;
}

int CountFamilies(HDC dc, const char* face) {
    LOGFONTA request{};
    request.lfCharSet = BYTE(DEFAULT_CHARSET);
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // always ends in a null.
    std::strncpy(request.lfFaceName, face, LF_FACESIZE - 1);
    int found = 0;
    EnumFontFamiliesExA(dc, &request, &FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The face, installed or brought by its font file; null when neither has it.
HFONT MakeFont(HDC dc, const char* face, const std::string& fontFile, int size, bool bold) {
    if (CountFamilies(dc, face) == 0) {
        if (fontFile.empty() || !CFastFile::Exists(nullptr, fontFile.c_str(), 0)) return nullptr;
        std::string path;
        static std::set<std::string> added;  // a file is added once for the whole process
        if (ResolveLoosePath(fontFile.c_str(), &path) && added.insert(path).second) AddFontResourceA(path.c_str());
        // Counted again because the added file may hold a family of another name; CreateFontA
        // would then quietly substitute a different face.
        if (CountFamilies(dc, face) == 0) return nullptr;
    }
    // Points become pixels at 72 points to the inch: 12 points at 96 dpi give -16. The minus sign
    // asks for character height instead of cell height.
    const int height = -MulDiv(size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_THIN, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

SIZE MeasureWith(HDC dc, HFONT font, const std::string& text) {
    SIZE size{};
    HGDIOBJ previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_LEFT);
    GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size);
    // The old font goes back in because GDI does not delete a font that is still selected, and the
    // callers delete theirs.
    SelectObject(dc, previous);
    return size;
}

}  // namespace

CFontRasterizer::CFontRasterizer(const char* text, std::int8_t pointSize, std::uint32_t colour, const char* face,
                                 const char* fontFile, bool bold, bool fit) {
    Copy(text, pointSize, colour, face, fontFile, bold);
    if (m_text.empty()) return;
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_TEXT);
    if (ChooseSize(dc, fit, 2048)) {
        if (HFONT font = MakeFont(dc, m_face, m_fontFile, m_finalPointSize, m_bold)) {
            const SIZE size = MeasureWith(dc, font, m_text);
            SetSizes(size.cx, size.cy);
            HGDIOBJ previous = SelectObject(dc, font);
            ExtTextOutA(dc, 0, 0, ETO_OPAQUE, nullptr, m_text.data(), UINT(m_text.size()), nullptr);
            SelectObject(dc, previous);
            DeleteObject(font);
            m_textureWidth = TextureSide(m_pixelWidth);
            m_textureHeight = TextureSide(m_pixelHeight);
        }
    }
    DeleteDC(dc);
}

void CFontRasterizer::Release() {
    m_text.clear();
    m_text.shrink_to_fit();
    m_fontFile.clear();
}

void CFontRasterizer::Copy(const char* text, std::int8_t pointSize, std::uint32_t colour, const char* face,
                           const char* fontFile, bool bold) {
    // The last byte of m_face is never written and keeps its initial zero, which ends a face name
    // of 31 or more characters.
    std::strncpy(m_face, face ? face : "", sizeof m_face - 1);
    m_fontFile = fontFile ? fontFile : "";
    m_text = text ? text : "";
    m_colour = colour;
    m_pointSize = pointSize;
    m_finalPointSize = pointSize;
    m_bold = bold;
}

// For example 100 gives 128, 0 gives 2 and 2000 stops at 1024, so the result can be smaller than
// pixels.
std::int32_t CFontRasterizer::TextureSide(std::int32_t pixels) {
    std::int32_t side = 2;
    while (side < pixels && side < CTextTexture::kMaxSide) side *= 2;
    return side;
}

// Pixels become a fraction of the viewport and are then worked back from it: 100 on a width of 800
// gives 0.125 and again 100. The conversion truncates, so rounding in the fraction can cost a
// pixel. With an empty viewport the fractions are 0 and the pixels are taken as given.
void CFontRasterizer::SetSizes(std::int32_t width, std::int32_t height) {
    C_Video* video = C_Video::GetInstancePtr();
    const float screenWidth = float(video->GetViewportWidth()), screenHeight = float(video->GetViewportHeight());
    m_relativeWidth = screenWidth > 0.0f ? float(width) / screenWidth : 0.0f;
    m_relativeHeight = screenHeight > 0.0f ? float(height) / screenHeight : 0.0f;
    m_pixelWidth = screenWidth > 0.0f ? std::int32_t(screenWidth * m_relativeWidth) : width;
    m_pixelHeight = screenHeight > 0.0f ? std::int32_t(screenHeight * m_relativeHeight) : height;
}

bool CFontRasterizer::ChooseSize(void* context, bool fit, std::int32_t widthLimit) {
    HDC dc = static_cast<HDC>(context);
    int size = m_pointSize;
    bool settled = false;
    do {
        HFONT font = size >= 1 ? MakeFont(dc, m_face, m_fontFile, size, m_bold) : nullptr;
        if (!font) {
            C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "No se pudo inicializar la fuente %s", m_face);
            return false;
        }
        const SIZE measured = MeasureWith(dc, font, m_text);
        SetSizes(std::min<LONG>(measured.cx, 1024), std::min<LONG>(measured.cy, 1024));
        // The point size also serves as the limit in pixels for the height: a 20-point label
        // measured 27 pixels high is tried again at 19, then 18, until it is at most 20 high.
        if (m_pixelHeight > m_pointSize || m_pixelWidth > widthLimit)
            --size;  // a size that reaches 0 ends the loop with a failure above
        else
            settled = true;
        DeleteObject(font);
        // The pixel sides still belong to the size just measured, which may be one above this one.
        // That is why the constructors measure again with the final size.
        m_finalPointSize = std::int8_t(std::max(size, 0));
    } while ((fit || m_pixelWidth >= widthLimit) && !settled);
    if (m_finalPointSize < 1) {
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "No se pudo inicializar la fuente %s", m_face);
        return false;
    }
    return true;
}

int CTextTexture::GetSharedUsers() { return Canvas().users; }

CTextTexture::CTextTexture(const char* text, std::int8_t pointSize, std::uint32_t colour, const char* face,
                           const char* fontFile, bool bold, bool fit) {
    Copy(text, pointSize, colour, face, fontFile, bold);
    // An empty label shows the error texture at size 0 and takes no share of the canvas.
    if (m_text.empty()) {
        m_texture = CTexture::GetTexture("KorvexSys\\error.tga", 0);
        m_pixelWidth = m_pixelHeight = 0;
        return;
    }
    AcquireCanvas();
    // Set straight after the acquire, so that each early return below still leaves a share for
    // Release to give back.
    m_holdsShare = true;
    SharedCanvas& canvas = Canvas();
    if (!canvas.bits || !ChooseSize(canvas.dc, fit, kMaxSide)) return;
    HFONT font = MakeFont(canvas.dc, m_face, m_fontFile, m_finalPointSize, m_bold);
    if (!font) {
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "No se pudo inicializar la fuente %s", m_face);
        return;
    }
    const SIZE size = MeasureWith(canvas.dc, font, m_text);
    SetSizes(size.cx, size.cy);

    HGDIOBJ previousBitmap = SelectObject(canvas.dc, canvas.dib);
    HGDIOBJ previousFont = SelectObject(canvas.dc, font);
    // White on black makes each colour channel hold the glyph's coverage, which the copy below
    // reads. The label's own colour is applied only there.
    SetTextColor(canvas.dc, 0xFFFFFF);
    SetBkColor(canvas.dc, 0x000000);
    SetTextAlign(canvas.dc, TA_LEFT);
    ExtTextOutA(canvas.dc, 0, 0, ETO_OPAQUE, nullptr, m_text.data(), UINT(m_text.size()), nullptr);
    // The font and the bitmap both leave the context here, so that the font can be deleted now and
    // the bitmap by the last release.
    SelectObject(canvas.dc, previousFont);
    SelectObject(canvas.dc, previousBitmap);
    DeleteObject(font);

    m_textureWidth = TextureSide(m_pixelWidth);
    m_textureHeight = TextureSide(m_pixelHeight);
    TextureDesc desc;
    desc.kind = 1;
    desc.width = std::uint16_t(m_textureWidth);
    desc.height = std::uint16_t(m_textureHeight);
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_DEFAULT;
    desc.levels = 1;
    // A texture in the default pool can be locked only if it is dynamic, and the copy below needs
    // the lock.
    desc.usage = D3DUSAGE_DYNAMIC;
    m_texture = CTexture::CreateTexture(desc, nullptr);
    if (!m_texture) return;

    D3DLOCKED_RECT locked{};
    if (!m_texture->Lock(0, locked)) return;
    // Swaps red and blue and makes the pixel opaque: a Windows colour of 0x000000FF, pure red,
    // becomes 0xFFFF0000.
    const std::uint32_t lit = 0xFF000000u | (m_colour & 0xFF) << 16 | (m_colour & 0xFF00) | (m_colour >> 16 & 0xFF);
    // A label wider or taller than the texture (or the shared bitmap) is cut, never overrun.
    const int rows = std::min({m_pixelHeight, m_textureHeight, kSharedSide});
    const int cols = std::min({m_pixelWidth, m_textureWidth, kSharedSide});
    for (int row = 0; row < m_textureHeight; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + std::ptrdiff_t(row) * locked.Pitch);
        // The whole texture row is cleared, also outside the label, because a new texture's
        // contents are undefined.
        std::fill(out, out + m_textureWidth, 0u);
        if (row >= rows) continue;
        const std::uint32_t* in = canvas.bits + std::ptrdiff_t(row) * kSharedSide;
        // A pixel counts as lit from a coverage of 16 of 255, so soft glyph edges turn either
        // solid or fully transparent: 0x10 is drawn, 0x0F is not.
        for (int col = 0; col < cols; ++col)
            if (in[col] & 0xF0) out[col] = lit;
    }
    m_texture->Unlock();
}

CTextTexture::~CTextTexture() { Release(); }

void CTextTexture::Release() {
    CFontRasterizer::Release();
    m_texture = nullptr;
    // The flag makes the share go back once, even when Release is called by hand and then again by
    // the destructor.
    if (m_holdsShare) ReleaseCanvas();
    m_holdsShare = false;
}
