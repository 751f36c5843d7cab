/*
 * Implements device contexts and GDI objects as heap structs and hands text work to
 * Platform::ScaledFont. A context has one font slot and one bitmap slot; SelectObject fills the
 * slot that matches the object's kind, and the text calls then measure with that font and draw
 * into that bitmap's pixels. Objects count the slots they sit in, so an object must be replaced in
 * its contexts, or the contexts deleted, before DeleteObject accepts it. Both slots start at
 * static stock objects, so a usable context never holds a null slot.
 */
#include "Platform/Text/Gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/Text/FontFace.h"

// HFONT and HBITMAP are the same pointer type, so kind is what tells a font from a bitmap at run
// time; only the members of that kind are filled.
struct HGDIOBJ__ {
    enum Kind { Font, Bitmap } kind;
    explicit HGDIOBJ__(Kind k) : kind(k) {}
    // Font
    std::shared_ptr<Platform::ScaledFont> font;
    // Bitmap
    std::unique_ptr<std::uint32_t[]> pixels;
    int width = 0, height = 0;
    // When false, the first row in memory is the bottom row of the picture.
    bool topDown = true;
    // Number of context slots holding this object, which may be in several contexts at once. Stock
    // objects are not counted.
    int selections = 0;
};

namespace {
// What a new memory context holds before anything is selected: no face and no pixels. Deleting
// them does nothing.
HGDIOBJ__ g_stockFont(HGDIOBJ__::Font);
HGDIOBJ__ g_stockBitmap(HGDIOBJ__::Bitmap);
bool IsStock(HGDIOBJ object) { return object == &g_stockFont || object == &g_stockBitmap; }
}  // namespace

struct HDC__ {
    HGDIOBJ bitmap = &g_stockBitmap;
    HGDIOBJ font = &g_stockFont;
    COLORREF text = 0x000000;
    COLORREF background = 0xFFFFFF;
    int backgroundMode = OPAQUE;
    UINT align = TA_LEFT;
    int mapMode = MM_TEXT;
};

namespace {

// COLORREF keeps red in the low byte and the pixels keep blue there, so the two swap: 0x00112233
// becomes 0x00332211. The top byte comes out 0.
std::uint32_t ToPixel(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// Leaves the slot null, so the caller must refill it or free the context straight away.
void Unselect(HGDIOBJ& slot) {
    if (slot && !IsStock(slot)) --slot->selections;
    slot = nullptr;
}

}  // namespace

HDC CreateCompatibleDC(HDC) { return new HDC__(); }

BOOL DeleteDC(HDC dc) {
    if (!dc) return FALSE;
    // The context does not own what is selected into it; giving back both counts is what lets
    // DeleteObject free those objects later.
    Unselect(dc->bitmap);
    Unselect(dc->font);
    delete dc;
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared before any check, so a refused request leaves the caller with null rather than a
    // stale pointer.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const long height = std::labs(long(h.biHeight));
    // With 32-bit pixels a row needs no padding, so the pitch equals the width everywhere below.
    // The size limit caps a section at 16384 x 16384 x 4 bytes, which is 1 GiB.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || height == 0 || h.biWidth > 16384 ||
        height > 16384)
        return nullptr;
    auto* object = new HGDIOBJ__(HGDIOBJ__::Bitmap);
    object->width = int(h.biWidth);
    object->height = int(height);
    object->topDown = h.biHeight < 0;
    // The trailing () zeroes the pixels. The object owns them, so the pointer given out through
    // bits dies with DeleteObject.
    object->pixels.reset(new std::uint32_t[std::size_t(object->width) * std::size_t(object->height)]());
    if (bits) *bits = object->pixels.get();
    return object;
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, const char* face) {
    // Equal requests may get the same ScaledFont; each handle holds a shared reference, so
    // deleting one handle leaves the others working.
    std::shared_ptr<Platform::ScaledFont> font =
        Platform::ScaledFont::Create(face ? face : "", height, weight == FW_DONTCARE ? FW_NORMAL : weight, italic != 0);
    if (!font) return nullptr;
    auto* object = new HGDIOBJ__(HGDIOBJ__::Font);
    object->font = std::move(font);
    return object;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || !object) return nullptr;
    HGDIOBJ& slot = object->kind == HGDIOBJ__::Font ? dc->font : dc->bitmap;
    // Read before Unselect clears the slot. Selecting the object already in place is harmless: its
    // count goes from 1 to 0 and back to 1.
    HGDIOBJ previous = slot;
    Unselect(slot);
    slot = object;
    if (!IsStock(object)) ++object->selections;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    // Stock objects are static and must never reach delete, yet callers may pass them, since
    // SelectObject hands them out as the previous object.
    if (IsStock(object)) return TRUE;
    if (!object || object->selections > 0) return FALSE;
    delete object;
    return TRUE;
}

int SetMapMode(HDC dc, int mode) {
    if (!dc) return 0;
    const int previous = dc->mapMode;
    dc->mapMode = mode;
    return previous;
}

int GetDeviceCaps(HDC, int index) { return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0; }

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->text;
    dc->text = colour;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->background;
    dc->background = colour;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    if (!dc) return 0;
    const int previous = dc->backgroundMode;
    dc->backgroundMode = mode;
    return previous;
}

UINT SetTextAlign(HDC dc, UINT align) {
    if (!dc) return 0xFFFFFFFFu;
    const UINT previous = dc->align;
    dc->align = align;
    return previous;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
    // The stock font has no ScaledFont behind it, so measuring fails until a real font has been
    // selected.
    if (!dc || !dc->font->font || !size || count < 0 || (!text && count > 0)) return FALSE;
    size->cx = dc->font->font->MeasureWidth(text, std::size_t(count));
    size->cy = dc->font->font->Metrics().height;
    return TRUE;
}

TEXTMETRICA Platform::ToTextMetrics(const FontMetrics& m) {
    // Value-initialised, so the fields not assigned below, such as overhang and external leading,
    // are 0.
    TEXTMETRICA metrics{};
    metrics.tmHeight = m.height;
    metrics.tmAscent = m.ascent;
    metrics.tmDescent = m.descent;
    metrics.tmInternalLeading = m.internalLeading;
    metrics.tmAveCharWidth = m.averageCharWidth;
    metrics.tmMaxCharWidth = m.maxCharWidth;
    metrics.tmWeight = m.weight;
    metrics.tmDigitizedAspectX = metrics.tmDigitizedAspectY = 96;
    metrics.tmFirstChar = 32;
    metrics.tmLastChar = 255;
    metrics.tmDefaultChar = 31;
    metrics.tmBreakChar = 32;
    metrics.tmItalic = m.italic ? 1 : 0;
    metrics.tmPitchAndFamily = 0x06;  // variable pitch, TrueType
    metrics.tmCharSet = 0;
    return metrics;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    if (!dc || !dc->font->font || !metrics) return FALSE;
    *metrics = Platform::ToTextMetrics(dc->font->font->Metrics());
    return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT*, const char* text, UINT count, const int*) {
    if (!dc || !dc->font->font || (!text && count > 0)) return FALSE;
    HGDIOBJ bitmap = dc->bitmap;
    if (!bitmap->pixels) return TRUE;  // a bare memory context draws nowhere
    Platform::ScaledFont& font = *dc->font->font;
    std::uint32_t* rows = bitmap->pixels.get();
    int pitch = bitmap->width;
    // Starts at the last stored row and steps backwards, so row 0 is the top of the picture in
    // both layouts. For a 10 x 4 bottom-up section, rows begins at pixel 30 and row 1 is at 30 -
    // 10 = 20.
    if (!bitmap->topDown) {
        rows += std::ptrdiff_t(bitmap->height - 1) * bitmap->width;
        pitch = -pitch;
    }
    // A new context is in OPAQUE mode, so text fills its cell unless SetBkMode chose otherwise.
    // The fill comes before DrawLine because glyph edges blend with what is already there; the
    // loop bounds clip it to the bitmap, negative x and y included.
    if ((options & ETO_OPAQUE) || dc->backgroundMode == OPAQUE) {
        const int right = std::min(bitmap->width, x + font.MeasureWidth(text, count));
        const int bottom = std::min(bitmap->height, y + font.Metrics().height);
        const std::uint32_t fill = ToPixel(dc->background);
        for (int row = std::max(0, y); row < bottom; ++row)
            for (int col = std::max(0, x); col < right; ++col) rows[std::ptrdiff_t(row) * pitch + col] = fill;
    }
    font.DrawLine(rows, bitmap->width, bitmap->height, pitch, x, y, text, count, ToPixel(dc->text));
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
    // Checked before the cast, which would turn -1 into a count of over four billion.
    if (count < 0) return FALSE;
    return ExtTextOutA(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

int EnumFontFamiliesExA(HDC, const LOGFONTA* font, FONTENUMPROCA callback, LPARAM param, DWORD) {
    if (!font || !callback) return 1;
    // One byte longer than the name field, so a name that uses all 32 bytes still ends in a zero.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font->lfFaceName, LF_FACESIZE);
    if (!Platform::HasFontFamily(face)) return 1;
    LOGFONTA found = *font;
    TEXTMETRICA metrics{};
    return callback(&found, &metrics, TRUETYPE_FONTTYPE, param);
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // The product of two ints fits in 64 bits, so only the final quotient needs a range check.
    const long long product = static_cast<long long>(number) * numerator;
    // Rounds half away from zero.
    long long q = (std::llabs(product) + std::llabs(static_cast<long long>(denominator)) / 2) /
                  std::llabs(static_cast<long long>(denominator));
    // The division works on magnitudes and the sign is put back here: 7 * 1 / 2 gives (7 + 1) / 2
    // = 4, and -7 * 1 / 2 gives -4.
    if ((product < 0) != (denominator < 0)) q = -q;
    if (q > 0x7FFFFFFFLL || q < -0x7FFFFFFFLL) return -1;
    return int(q);
}

int AddFontResourceA(const char* fileName) { return Platform::AddFontFile(fileName); }

BOOL RemoveFontResourceA(const char* fileName) { return Platform::RemoveFontFile(fileName) ? TRUE : FALSE; }
